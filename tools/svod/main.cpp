// Opens a summary without a window, through the parameters of the window that shows the query and the
// same query files, and prints its rows as CSV (a header of the column titles, then one line per row):
//
//   vetlan-svod --database PATH [--user NAME --password TEXT] [--app FOLDER] --query NAME --resource ID
//               [--kbk ID] [--oktmo CODE] [--okved-group G] [--status ID] [--category ID]
//               [--okved CODE]
//
// The ОКТМО code is NN NNN NNN, or its 8 digits, or 11 digits (the settlement's 8 are taken); the group
// is a section letter or a class, taken as written ("_" and "%" are no patterns). For a query of the
// window by ОКТМО the code names the district whose settlements it sums.
// Exits 0 when the summary opened; a refused filter or a failed opening goes to the standard error and
// the log.
#include "analysis/uSvodFilters.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Log.h"
#include "core/uDbContext.h"
#include "platform/fb/DataSet.h"
#include "tools/RunnerDatabase.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

void tell(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints a summary as CSV"));
    parser.addHelpOption();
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
    db.addTo(parser);
    parser.addOptions({query, resource, kbk, oktmo, okvedGroup, status, category, okved});
    parser.process(app);
    if (!db.isSet(parser) || !parser.isSet(query) || !parser.isSet(resource))
        parser.showHelp(2);

    try {
        TDbContext ctx;
        db.open(parser, ctx);

        const QString oktmoCode = parser.isSet(oktmo) ? OktmoCodeInLayout(parser.value(oktmo)) : QString();
        const TSvodFilters filters{.ResourceId = parser.value(resource),
                                   .KbkId = parser.value(kbk),
                                   .OktmoCode = oktmoCode,
                                   .OkvedGroup = parser.value(okvedGroup),
                                   .StatusId = parser.value(status),
                                   .CategoryId = parser.value(category),
                                   .OkvedCode = parser.value(okved)};
        const std::optional<TSvodWindow> window = SvodWindowOfQuery(parser.value(query));
        if (!window)
            throw EVetlan(QStringLiteral("Свода ") + parser.value(query) +
                          QStringLiteral(" нет среди сводов программы"));
        fb::DataSet svod;
        OpenNamedDataSet(ctx, svod, parser.value(query), SvodParamsOf(*window)(ctx, filters), true);
        if (!svod.isActive())
            return 1; // the missing file has been told
        QStringList header;
        for (const auto& column : svod.fields())
            header << column.name;
        printLine(header);
        for (int row = 0; row < svod.totalRowCount(); ++row) {
            QStringList line;
            for (int f = 0; f < svod.fieldCount(); ++f)
                line << svod.rowValue(row, f).toString();
            printLine(line);
        }
        return 0;
    } catch (const EVetlan& e) {
        tell(e.message());
        WriteLog(e.message());
    } catch (const std::exception& e) {
        const QString text = ErrorMessage(e);
        tell(text);
        WriteLog(text);
    }
    return 1;
}
