// Summaries of a generated region month, each opened as its window opens it (the enciphered query, the
// parameters of its window, every row fetched), timed beside isql-fb running the same SQL on the same
// database:
//
//   vetlan-bench-svod [--size-mb N] [--limit R] [--query NAME]...
//
// The summary by КБК unless queries are named. Both sides attach, run and fetch once per query. Exits 1
// when a ratio (ours / isql-fb) is above the limit.
#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "analysis/uSvodFilters.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCreateDatabase.h"
#include "core/uDbContext.h"
#include "intake/uLoadPipeline.h"
#include "intake/uOktmoRecoding.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/SqlScanner.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using bench::seconds;
using bench::TClock;

class TQuietHost : public ILoadHost
{
public:
    bool askSkipFile(const QString&) override { return false; }
    bool askFileError(const QString&) override { return false; }
    void showError(const QString& text) override { std::printf("error: %s\n", qPrintable(text)); }
    void loadEnded(const TLoadEnd& e) override { end = e; }
    TLoadEnd end;
};

// The query with its parameters written in as literals, for a client that binds none.
QString withLiterals(QString sql, const QStringList& names, const TParamValues& values)
{
    for (int i = 0; i < names.size(); ++i) {
        const QString literal =
            values[std::size_t(i)].isNull()
                ? QStringLiteral("NULL")
                : QLatin1Char('\'') + values[std::size_t(i)].toString() + QLatin1Char('\'');
        sql.replace(QRegularExpression(QStringLiteral(":") + names[i] + QStringLiteral("\\b")), literal);
    }
    return sql;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Summary by КБК benchmark"));
    parser.addHelpOption();
    const QCommandLineOption sizeMb(QStringLiteral("size-mb"), QStringLiteral("Month size in MB."),
                                    QStringLiteral("N"), QStringLiteral("32"));
    const QCommandLineOption limit(QStringLiteral("limit"), QStringLiteral("Highest ratio accepted."),
                                   QStringLiteral("R"), QStringLiteral("1.2"));
    const QCommandLineOption queries(QStringLiteral("query"), QStringLiteral("Summary query name."),
                                     QStringLiteral("NAME"));
    parser.addOptions({sizeMb, limit, queries});
    parser.process(app);

    try {
        QTemporaryDir work;
        const QString folder = work.filePath(QStringLiteral("month"));
        QDir().mkpath(folder);
        taxgen::TOptions options;
        options.Folder = folder;
        options.Files = 2;
        options.Bytes = parser.value(sizeMb).toLongLong() << 20;
        const taxgen::TResult month = taxgen::GenerateMonth(options);

        const QString database = work.filePath(QStringLiteral("Vetlan.fdb"));
        CreateVetlanDatabase(database, QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
        const fb::ConnectParams connect{database, QStringLiteral("SYSDBA"), QStringLiteral("x"), {}};
        QString resourceId;
        {
            TDbContext ctx;
            ctx.appPath = QStringLiteral(VETLAN_APP_DIR "/");
            if (!InstallSqlDecryptor(ctx))
                throw EVetlan(QStringLiteral("no SqlKey.ini in ") + ctx.appPath);
            SetLogFileName(work.filePath(QStringLiteral("Log.log")));
            ctx.fibdbVetlan.connect(connect);
            bench::registerFiles(ctx, month.Files);
            TQuietHost host;
            TOktmoRecodingTable recoding;
            TLoadPipeline pipeline(ctx, host, taxgen::DemoLoadOrder(folder), recoding);
            pipeline.run();
            if (host.end.Outcome != TLoadOutcome::Loaded)
                throw EVetlan(QStringLiteral("the load failed: ") + host.end.ErrorText);
            resourceId = host.end.ResourceId;
            std::printf("month: %lld documents, %.1f MB, %lld content rows\n", qlonglong(month.Documents),
                        double(month.Bytes) / (1 << 20), qlonglong(host.end.RowsLoaded));
        }

        QStringList names = parser.values(queries);
        if (names.isEmpty())
            names << QStringLiteral("SvodChargeEnterKBK");
        bool withinLimit = true;
        for (const QString& query : names) {
            const std::optional<TSvodWindow> window = SvodWindowOfQuery(query);
            if (!window)
                throw EVetlan(QStringLiteral("no summary ") + query);
            // The window's opening from the menu: the region's own territory by the setting.
            const TSvodFilters filters{.ResourceId = resourceId,
                                       .OktmoCode = QString::fromLatin1(taxgen::DemoBook().OwnOktmo)};
            QStringList occurrences;
            TParamValues params;
            QString sql;
            int rows = 0;
            double ours = 0;
            {
                const auto start = TClock::now();
                TDbContext ctx;
                ctx.appPath = QStringLiteral(VETLAN_APP_DIR "/");
                if (!InstallSqlDecryptor(ctx))
                    throw EVetlan(QStringLiteral("no SqlKey.ini in ") + ctx.appPath);
                ctx.fibdbVetlan.connect(connect);
                const TParamValues slotValues = SvodParamsOf(*window)(ctx, filters);
                fb::DataSet svod;
                OpenNamedDataSet(ctx, svod, query, slotValues, true);
                rows = svod.totalRowCount();
                ours = seconds(start);
                occurrences = svod.paramNames();
                params = BindByDistinctNames(occurrences, slotValues);
                sql = DecryptSqlText(ctx, ReadTextFile(ctx.queryDir() + query + QStringLiteral("_s.sql")));
            }

            const QString script = work.filePath(query + QStringLiteral(".sql"));
            {
                QFile f(script);
                if (!f.open(QIODevice::WriteOnly))
                    throw EVetlan(QStringLiteral("cannot write ") + script);
                // The same statement the data layer sends: its long titles shortened as it shortens them.
                f.write((fb::shortenLongIdentifiers(withLiterals(sql, occurrences, params)).sql.trimmed() +
                         QStringLiteral(";\n"))
                            .toUtf8());
            }
            const auto start = TClock::now();
            QProcess isql;
            isql.setStandardOutputFile(QProcess::nullDevice());
            isql.start(QStringLiteral("isql-fb"),
                       {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                        QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i"), script,
                        database});
            if (!isql.waitForFinished(600000) || isql.exitCode() != 0)
                throw EVetlan(QStringLiteral("isql-fb failed: ") +
                              QString::fromLocal8Bit(isql.readAllStandardError()));
            const double theirs = seconds(start);
            const double ratio = ours / theirs;
            std::printf("%s: %d rows, %.3f s; isql-fb: %.3f s\nratio: %.3f (limit %s)\n", qPrintable(query),
                        rows, ours, theirs, ratio, qPrintable(parser.value(limit)));
            withinLimit = withinLimit && ratio <= parser.value(limit).toDouble();
        }
        return withinLimit ? 0 : 1;
    } catch (const EVetlan& e) {
        std::printf("error: %s\n", qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
    }
    return 1;
}
