// Summaries of a generated region month, each opened as its window opens it (the enciphered query, the
// parameters of its window, every row fetched), timed beside isql-fb running the same SQL on the same
// database:
//
//   vetlan-bench-svod [--size-mb N] [--limit R] [--query NAME]...
//   vetlan-bench-svod --content-rows N[,N...] [--limit R] [--query NAME]...
//
// The summary by КБК unless queries are named. Both sides attach, run and fetch once per query. Exits 1
// when a ratio (ours / isql-fb) is above the limit.
//
// With --content-rows, months of the real-size region of each number of content rows instead, each loaded
// into a fresh database with the region's books; the summaries by КБК of every kind unless named, the
// limit 1.1 unless given, and each time's growth from one size to the next held against linear growth by
// a fifth more.
#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "RealMonth.h"
#include "analysis/uSvodFilters.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCreateDatabase.h"
#include "core/uDbContext.h"
#include "intake/uLoadPipeline.h"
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
#include <vector>

namespace {

using bench::seconds;
using bench::TClock;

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

struct TSvodRun
{
    int rows = 0;
    double ours = 0, theirs = 0;
};

// One summary opened as its window opens it, then its statement run by isql-fb.
TSvodRun runSummary(const QTemporaryDir& work, const QString& database, const QString& resourceId,
                    const QString& query)
{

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
        bench::connectInstalled(ctx, database);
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
    return {rows, ours, seconds(start)};
}

// The month's files loaded into the database as the load window loads them; the resource loaded.
QString loadMonth(const QTemporaryDir& work, const QString& database, const QStringList& files,
                  const QString& folder, bool realRegion)
{
    TDbContext ctx;
    SetLogFileName(work.filePath(QStringLiteral("Log.log")));
    bench::connectInstalled(ctx, database);
    if (realRegion)
        taxgen::AddRealRegionBooks(ctx.fibdbVetlan);
    bench::registerFiles(ctx, files);
    const TLoadEnd end = bench::loadRegisteredMonth(ctx, folder);
    std::printf("%lld content rows loaded\n", qlonglong(end.RowsLoaded));
    return end.ResourceId;
}

bool withinLimit(const QString& query, const TSvodRun& run, double limit)
{
    const double ratio = run.ours / run.theirs;
    std::printf("%s: %d rows, %.3f s; isql-fb: %.3f s\nratio: %.3f (limit %.2f) %s\n", qPrintable(query), run.rows,
                run.ours, run.theirs, ratio, limit, ratio <= limit ? "PASS" : "FAIL");
    return ratio <= limit;
}

// The summaries by КБК of every kind.
const QStringList kSummariesByKbk = {
    QStringLiteral("SvodChargeEnterKBK"),         QStringLiteral("SvodChargeEnterKBK_OKVED"),
    QStringLiteral("SvodChargeEnterMRGO_KBK"),    QStringLiteral("SvodChargeEnterOKVED_KBK"),
    QStringLiteral("SvodChargeStructureKBK"),     QStringLiteral("SvodEnterStructureKBK"),
    QStringLiteral("SvodEnterRatingKBK"),         QStringLiteral("SvodDebtsKBK")};

int realRegion(const std::vector<std::int64_t>& sizes, QStringList names, double limit)
{
    if (names.isEmpty())
        names = kSummariesByKbk;
    QTemporaryDir work;
    bool passed = true;
    std::vector<std::vector<TSvodRun>> runs;
    std::vector<double> rowCounts;
    for (std::size_t n = 0; n < sizes.size(); ++n) {
        const QString folder = work.filePath(QStringLiteral("month%1").arg(n));
        const bench::TRealMonth month = bench::generateRealMonth(folder, sizes[n], 2);
        std::printf("\nmonth of %lld content rows: %lld documents, %.1f MB\n", qlonglong(month.Rows),
                    qlonglong(month.Documents), double(month.Bytes) / (1 << 20));
        const QString database = work.filePath(QStringLiteral("Vetlan%1.fdb").arg(n));
        CreateVetlanDatabase(database, QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
        const QString resourceId = loadMonth(work, database, month.Files, folder, true);
        for (const QString& file : month.Files)
            QFile::remove(file);
        std::vector<TSvodRun> size;
        for (const QString& query : names) {
            size.push_back(runSummary(work, database, resourceId, query));
            passed = withinLimit(query, size.back(), limit) && passed;
        }
        runs.push_back(size);
        rowCounts.push_back(double(month.Rows));
        QFile::remove(database);
    }
    for (std::size_t n = 1; n < runs.size(); ++n) {
        const double sizeRatio = rowCounts[n] / rowCounts[n - 1];
        std::printf("\nfrom %.0f to %.0f content rows (%.1f times as many):\n", rowCounts[n - 1], rowCounts[n],
                    sizeRatio);
        bench::TGrowth growth;
        for (qsizetype q = 0; q < names.size(); ++q) {
            const TSvodRun &a = runs[n - 1][std::size_t(q)], &b = runs[n][std::size_t(q)];
            growth.print(qPrintable(names[q] + QStringLiteral(" (s)")), a.ours, b.ours, sizeRatio);
            growth.print(qPrintable(names[q] + QStringLiteral(", isql-fb (s)")), a.theirs, b.theirs, sizeRatio);
        }
        passed = passed && growth.passed;
    }
    return passed ? 0 : 1;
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
    const QCommandLineOption limit(QStringLiteral("limit"),
                                   QStringLiteral("Highest ratio accepted (1.2; 1.1 with --content-rows)."),
                                   QStringLiteral("R"));
    const QCommandLineOption queries(QStringLiteral("query"), QStringLiteral("Summary query name."),
                                     QStringLiteral("NAME"));
    const QCommandLineOption contentRows(QStringLiteral("content-rows"),
                                         QStringLiteral("Months of the real-size region of so many content "
                                                        "rows, smaller first, instead."),
                                         QStringLiteral("N,N"));
    parser.addOptions({sizeMb, limit, queries, contentRows});
    parser.process(app);

    try {
        if (parser.isSet(contentRows))
            return realRegion(bench::contentRowSizes(parser.value(contentRows)), parser.values(queries),
                              parser.isSet(limit) ? parser.value(limit).toDouble() : 1.1);
        const double maxRatio = parser.isSet(limit) ? parser.value(limit).toDouble() : 1.2;
        QTemporaryDir work;
        const QString folder = work.filePath(QStringLiteral("month"));
        QDir().mkpath(folder);
        taxgen::TOptions options;
        options.Folder = folder;
        options.Files = 2;
        options.Bytes = parser.value(sizeMb).toLongLong() << 20;
        const taxgen::TResult month = taxgen::GenerateMonth(options);
        std::printf("month: %lld documents, %.1f MB\n", qlonglong(month.Documents),
                    double(month.Bytes) / (1 << 20));

        const QString database = work.filePath(QStringLiteral("Vetlan.fdb"));
        CreateVetlanDatabase(database, QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
        const QString resourceId = loadMonth(work, database, month.Files, folder, false);

        QStringList names = parser.values(queries);
        if (names.isEmpty())
            names << QStringLiteral("SvodChargeEnterKBK");
        bool passed = true;
        for (const QString& query : names)
            passed = withinLimit(query, runSummary(work, database, resourceId, query), maxRatio) && passed;
        return passed ? 0 : 1;
    } catch (const EVetlan& e) {
        std::printf("error: %s\n", qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
    }
    return 1;
}
