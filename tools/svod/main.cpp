// Opens a summary without a window, through the parameters of the window that shows the query and the
// same query files, and prints its rows as CSV (a header of the column titles, then one line per row):
//
//   vetlan-svod --database PATH [--user NAME --password TEXT] [--app FOLDER] --query NAME --resource ID
//               [--kbk ID] [--oktmo CODE] [--okved-group G] [--status ID] [--category ID]
//               [--okved CODE]
//   vetlan-svod --database PATH [--app FOLDER] --dynamics --year Y --indicator CODE [--kbk ID]
//               [--oktmo CODE] [--category ID] [--status ID] [--okved TEXT]
//
// The dynamics prints an indicator's months, quarters and year per district, or per settlement of the
// district of --oktmo, through the select its window opens; --okved takes the codes beginning with TEXT.
//
// The ОКТМО code is NN NNN NNN, or its 8 digits, or 11 digits (the settlement's 8 are taken); the group
// is a section letter or a class, taken as written ("_" and "%" are no patterns). For a query of the
// window by ОКТМО the code names the district whose settlements it sums.
// Exits 0 when the summary opened; a resource the database does not hold, a refused filter or a failed
// opening goes to the standard error and the log (exit 1); a command line it cannot use, to the standard
// error (exit 2).
#include "analysis/uDynamics.h"
#include "analysis/uSvodFilters.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Records.h"
#include "core/uDbContext.h"
#include "intake/uResource.h"
#include "platform/fb/DataSet.h"
#include "tools/RunnerDatabase.h"
#include "tools/RunnerOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

QString csvField(const QString& s)
{
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')))
        return s;
    QString quoted = s;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void printLine(const QStringList& fields)
{
    QStringList out;
    for (const QString& f : fields)
        out << csvField(f);
    std::printf("%s\n", out.join(QLatin1Char(',')).toUtf8().constData());
}

void printRows(const fb::DataSet& ds)
{
    QStringList header;
    for (const auto& column : ds.fields())
        header << column.name;
    printLine(header);
    for (int row = 0; row < ds.totalRowCount(); ++row) {
        QStringList line;
        for (int f = 0; f < ds.fieldCount(); ++f)
            line << ds.rowValue(row, f).toString();
        printLine(line);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunRunner([&app] {
        QCommandLineParser parser;
        parser.setApplicationDescription(QStringLiteral("Prints a summary as CSV"));
        const TRunnerDatabase db(QStringLiteral("Program folder (query files, key)."));
        const QCommandLineOption query(QStringLiteral("query"), QStringLiteral("Summary query name."),
                                       QStringLiteral("NAME"));
        const QCommandLineOption resource(QStringLiteral("resource"), QStringLiteral("Resource ID."),
                                          QStringLiteral("ID"));
        const QCommandLineOption kbk(QStringLiteral("kbk"), QStringLiteral("КБК ID."), QStringLiteral("ID"));
        const QCommandLineOption oktmo(QStringLiteral("oktmo"), QStringLiteral("ОКТМО code."),
                                       QStringLiteral("CODE"));
        const QCommandLineOption okvedGroup(QStringLiteral("okved-group"),
                                            QStringLiteral("ОКВЭД section or class."), QStringLiteral("G"));
        const QCommandLineOption status(QStringLiteral("status"), QStringLiteral("Taxpayer status ID."),
                                        QStringLiteral("ID"));
        const QCommandLineOption category(QStringLiteral("category"), QStringLiteral("Taxpayer category ID."),
                                          QStringLiteral("ID"));
        const QCommandLineOption okved(QStringLiteral("okved"), QStringLiteral("ОКВЭД code."),
                                       QStringLiteral("CODE"));
        const QCommandLineOption dynamics(QStringLiteral("dynamics"),
                                          QStringLiteral("The dynamics of an indicator over a year."));
        const QCommandLineOption year(QStringLiteral("year"), QStringLiteral("Year of the dynamics."),
                                      QStringLiteral("Y"));
        const QCommandLineOption indicator(QStringLiteral("indicator"),
                                           QStringLiteral("Indicator code of the dynamics."),
                                           QStringLiteral("CODE"));
        db.addTo(parser);
        parser.addOptions(
            {query, resource, kbk, oktmo, okvedGroup, status, category, okved, dynamics, year, indicator});
        ParseCommandLine(parser, app);

        // The filters both kinds of output take.
        const auto readFilters = [&](auto& filters) {
            if (parser.isSet(kbk))
                filters.KbkId = RecordIdValue(parser, kbk);
            if (parser.isSet(oktmo))
                filters.OktmoCode = OktmoValue(parser, oktmo);
            if (parser.isSet(status))
                filters.StatusId = RecordIdValue(parser, status);
            if (parser.isSet(category))
                filters.CategoryId = RecordIdValue(parser, category);
        };
        if (parser.isSet(dynamics)) {
            TDynamicsFilters filters{QString::number(IntegerValue(parser, year, 1951, 2099)),
                                     RequiredValue(parser, indicator)};
            if (IndicatorSlot(filters.IndicatorCode) < 0)
                throw ERunnerUsage(QStringLiteral("Показатель ") + filters.IndicatorCode +
                                   QStringLiteral(" (--indicator) не входит в число показателей"));
            readFilters(filters);
            filters.OkvedText = parser.value(okved);
            db.check(parser);
            TDbContext ctx;
            db.open(parser, ctx);
            fb::DataSet ds;
            RunStep(QStringLiteral("Открытие динамики показателя ") + filters.IndicatorCode,
                    [&] { OpenDynamics(ctx, ds, DynamicsSelect(ctx, filters)); });
            printRows(ds);
            return 0;
        }

        const QString queryName = RequiredValue(parser, query);
        TSvodFilters filters{RecordIdValue(parser, resource), {}, {}, parser.value(okvedGroup)};
        readFilters(filters);
        filters.OkvedCode = parser.value(okved);
        db.check(parser);

        TDbContext ctx;
        db.open(parser, ctx);
        // A resource the database lacks would open as an empty month.
        if (!ExistsDuplicate(ctx, QStringLiteral("RESOURCE_TBL"), QStringLiteral("ID"), {},
                             filters.ResourceId))
            throw EVetlan(
                QStringLiteral("Ресурс %1 (--resource) не найден в базе данных.").arg(filters.ResourceId));
        const std::optional<TSvodWindow> window = SvodWindowOfQuery(queryName);
        if (!window)
            throw EVetlan(QStringLiteral("Свода ") + queryName +
                          QStringLiteral(" нет среди сводов программы"));
        fb::DataSet svod;
        RunStep(QStringLiteral("Открытие свода ") + queryName,
                [&] { OpenNamedDataSet(ctx, svod, queryName, SvodParamsOf(*window)(ctx, filters), true); });
        if (!svod.isActive())
            return 1; // the missing file has been told
        printRows(svod);
        return 0;
    });
}
