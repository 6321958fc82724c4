// The load benchmark: a demo month loaded end to end into a fresh embedded database, against a bare
// prepared insert of the same final rows into CONTENTS_TBL in one transaction, in the same run.
//
//   vetlan-bench-load [--size-mb N] [--files N] [--limit R] [--skipped-percent P] [--skipped-limit R]
//                     [--repeat N]
//   vetlan-bench-load --content-rows N[,N...] [--files N] [--limit R] [--repeat N]
//
// The floor of a load is a memchr line scan of its files plus the bare insert of its final rows; the
// load's time is printed stage by stage against it. The same month with a share of its payment records
// skipped (a КБК the book lacks) is loaded too, and its speed compared with the plain month's. Exits 1
// when a load fails, its sums differ from the generator's, or a ratio is beyond its limit.
//
// With --content-rows, months of the real-size region aggregating to each number of content rows are
// loaded instead, each into a fresh database with the region's books, and every figure's growth from one
// size to the next is held against linear growth by a fifth more.
#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "LoadBenchMonth.h"
#include "RealMonth.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_Records.h"
#include "core/uCreateDatabase.h"
#include "core/uDbContext.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uCommonProcs_TaxFiles.h"
#include "intake/uLoadPipeline.h"
#include "intake/uOktmoRecoding.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using bench::generate;
using bench::openDatabase;
using bench::seconds;
using bench::statusKb;
using bench::TClock;

// Answers every question "go on" and prints it: a benchmark month has none.
class TConsoleHost : public ILoadHost
{
public:
    // Prints the text, so a question that does turn up shows in the output, and answers true
    // without waiting for input.
    bool askSkipFile(const QString& text) override
    {
        std::printf("question: %s\n", qPrintable(text));
        return true;
    }
    // Answers false where askSkipFile answers true. An unattended run gets an answer at once, and
    // the outcome is then judged from what loadEnded received.
    bool askFileError(const QString& text) override
    {
        std::printf("question: %s\n", qPrintable(text));
        return false;
    }
    void showError(const QString& text) override { std::printf("error: %s\n", qPrintable(text)); }
    // Keeps a copy of the result. load() looks at it once pipeline.run() has returned and takes
    // the outcome, the resource id and the error text from it.
    void loadEnded(const TLoadEnd& end) override { this->end = end; }
    TLoadEnd end;
};

// The one column order shared by the select in finalRows and the insert in bareInsertSeconds.
// Position 0 is RESOURCE_ID, 1 to 6 are the other keys and PAY_COUNT, and the indicators start at
// 7. Both the parameter count and checkSums rely on that 7, so a column added here must change
// them too.
QString columnList()
{
    QString list = QStringLiteral("RESOURCE_ID, OKVED_ID, KBK_ID, TAXPAYER_CATEGORY_ID, BUDGET_RECIPIENT_ID, "
                                  "TAXPAYER_STATUS_ID, PAY_COUNT");
    // Indicators follow in slot order, so slot 0 is read back at position 7, slot 1 at 8 and so
    // on.
    for (int slot = 0; slot < kIndicatorCount; ++slot)
        list += QStringLiteral(", ") + IndicatorColumnName(slot);
    return list;
}

// Reads back what one load left in CONTENTS_TBL, in columnList() order. The rows come in no set
// order, which is enough for summing them and for inserting them again.
std::vector<std::vector<fb::Value>> finalRows(TDbContext& ctx, const QString& resourceId)
{
    return bench::fetchAll(ctx, QStringLiteral("select ") + columnList() +
                                    QStringLiteral(" from CONTENTS_TBL where RESOURCE_ID = ?"),
                           resourceId);
}

// The engine's limit: the same rows under another resource, one prepared insert, one transaction.
double bareInsertSeconds(TDbContext& ctx, const std::vector<std::vector<fb::Value>>& rows)
{
    // The rows go in under a new resource id, apart from the loaded ones. Its resource record is
    // made before the clock starts and so is not part of the measured time.
    const QString resourceId = NewRecordId();
    InsertResource(ctx, {resourceId, QDate::currentDate(), QDate::currentDate(), 2024, 2, {}, {}, {}, {}});
    // The time covers starting the transaction, preparing the statement, the inserts and the
    // commit. With no rows it is just the cost of the empty transaction and the prepare.
    const auto start = TClock::now();
    fb::Transaction t(ctx.fibdbVetlan);
    t.start();
    fb::Statement q(ctx.fibdbVetlan, t);
    // Builds 7 + kIndicatorCount marks, one for each column of columnList(): the first here, the
    // rest in the loop from 1. The mark for ID stands in the statement text itself.
    QString params = QStringLiteral("?");
    for (int i = 1; i < 7 + kIndicatorCount; ++i)
        params += QStringLiteral(", ?");
    q.prepare(QStringLiteral("insert into CONTENTS_TBL (ID, ") + columnList() +
              QStringLiteral(") values (?, ") + params + QLatin1Char(')'));
    for (const std::vector<fb::Value>& row : rows) {
        // Every row needs its own ID, as finalRows does not read that column. Making the id is
        // therefore part of the measured time.
        q.setParam(0, NewRecordId());
        q.setParam(1, resourceId);
        // Starts at 1 to leave out the old RESOURCE_ID in row[0], replaced by the new one above.
        // ID comes first in the insert, so values shift by one: row[1], OKVED_ID, goes to
        // parameter 2, and row[7], the first indicator, to parameter 8.
        for (int i = 1; i < int(row.size()); ++i)
            q.setParam(i + 1, row[std::size_t(i)]);
        q.execute();
    }
    // The commit stays inside the timing, since a load's time includes getting its rows committed
    // as well.
    t.commit();
    return seconds(start);
}

// What is kept of one load. The best run is copied whole, so the stage times always belong to the
// same run as the total.
struct TLoadRun
{
    // Wall time of pipeline.run() alone, without opening the database or reading the results back.
    double seconds = 0;
    TLoadTimes times;
    QString resourceId;
    std::int64_t skipped = 0;
    double skippedTextMb = 0; // the skipped-records texts the load stored with its files
};

// Runs one load on the calling thread and gathers its figures. It throws EVetlan when the outcome
// is not Loaded, so a returned run is always a finished load with a resource id to read rows by.
TLoadRun load(TDbContext& ctx, const QString& folder)
{
    TConsoleHost host;
    TOktmoRecodingTable recoding;
    TLoadPipeline pipeline(ctx, host, taxgen::DemoLoadOrder(folder), recoding);
    // The pipeline is already built here, so its construction is left out of the time.
    const auto start = TClock::now();
    pipeline.run();
    TLoadRun run;
    run.seconds = seconds(start);
    // Checked after the time is taken. The exception ends the whole benchmark through the catch in
    // main, with exit code 1.
    if (host.end.Outcome != TLoadOutcome::Loaded)
        throw EVetlan(QStringLiteral("load failed: ") + host.end.ErrorText);
    run.times = pipeline.times();
    run.resourceId = host.end.ResourceId;
    run.skipped = pipeline.progress().RecordsSkipped.load();
    fb::Transaction t(ctx.fibdbVetlan);
    t.start();
    fb::Statement q(ctx.fibdbVetlan, t);
    // The sum covers the whole table, with no filter by resource, because every load here runs in
    // a fresh database. Over no rows, or nothing but nulls, SQL's sum is null, which coalesce
    // turns into 0. The byte count becomes MB below: 3145728 bytes give 3.0.
    q.prepare(QStringLiteral("select coalesce(sum(octet_length(SKIPPED_RECORDS)), 0) from VETLAN_FILE_TBL"));
    q.open();
    if (q.fetch())
        run.skippedTextMb = double(q.row()[0].toInt64()) / (1 << 20);
    q.close();
    t.commit();
    return run;
}

using TTotals = std::array<std::int64_t, kIndicatorCount>;

// Column totals the month is meant to load to: every key of the demo month is in the books but the
// skipped records' КБК.
TTotals meantTotals(const taxgen::TResult& month)
{
    // Built on the first call and kept, so checking the sums after repeated loads does not build
    // the maps again.
    static const taxgen::TDemoMaps demo = taxgen::DemoBookMaps();
    TTotals meant{};
    for (const taxgen::TExpectedRow& r : month.Rows) {
        // A key whose КБК has no id in the demo books cannot reach CONTENTS_TBL, so its sums are
        // left out of what is expected. This lets the same check serve both the plain and the
        // skipping month.
        if (demo.idOf(TBook::Kbk, r.Key.Kbk).isEmpty())
            continue;
        for (int i = 0; i < kIndicatorCount; ++i)
            meant[std::size_t(i)] += r.Sums[std::size_t(i)];
    }
    return meant;
}

// Compares totals by column, not row by row, so neither the order nor the number of rows matters.
// Amounts are whole integers and must match exactly, with no tolerance.
void checkSums(const TTotals& meant, const std::vector<std::vector<fb::Value>>& rows)
{
    // Starts from zeros, and a null cell adds nothing: values of 100, null and 50 in one column
    // total 150.
    TTotals loaded{};
    for (const std::vector<fb::Value>& row : rows)
        for (int i = 0; i < kIndicatorCount; ++i)
            if (!row[std::size_t(7 + i)].isNull())
                loaded[std::size_t(i)] += row[std::size_t(7 + i)].toAmount();
    if (meant != loaded)
        throw EVetlan(QStringLiteral("the loaded sums differ from the generator's"));
}

// The figures kept for one month size. The load and the bare insert are each the fastest of their
// own repeats, so they may come from different ones. Rows and MB are doubles because they are used
// in divisions.
struct TSizeRun
{
    TLoadRun load;
    double bare = 0, scan = 0;
    double rows = 0, mb = 0;
    // The process's peak resident memory in KB, as an absolute mark. Users of it subtract the mark
    // taken before the first month.
    long peakKb = 0;
};

// The real-size region's months, one size after another, each size's best run kept.
int realRegion(const std::vector<std::int64_t>& sizes, int files, int repeats, double maxRatio)
{
    // Holds the months, databases and log, and is deleted with its contents when the function
    // returns.
    QTemporaryDir work;
    SetLogFileName(work.filePath(QStringLiteral("Log.log")));
    // VmHWM is a high-water mark that never falls during the run. The figures of the sizes are
    // therefore comparable only when the sizes rise: after a larger month, a smaller one would
    // still show the larger one's peak.
    const long baseKb = statusKb("VmHWM");
    bool passed = true;
    std::vector<TSizeRun> runs;
    for (std::size_t n = 0; n < sizes.size(); ++n) {
        const QString folder = work.filePath(QStringLiteral("month%1").arg(n));
        const bench::TRealMonth month = bench::generateRealMonth(folder, sizes[n], files);
        std::printf("\n%lld content rows meant: %d files, %lld documents, %.1f MB\n", qlonglong(month.Rows),
                    int(month.Files.size()), qlonglong(month.Documents), double(month.Bytes) / (1 << 20));
        TSizeRun size;
        size.mb = double(month.Bytes) / (1 << 20);
        for (int i = 0; i < repeats; ++i) {
            std::vector<std::vector<fb::Value>> rows;
            {
                // Lives in the inner block so that it is destroyed before the database file is
                // removed below. The rows are declared outside the block because their count is
                // needed after it.
                TDbContext ctx;
                bench::openRealDatabase(ctx, work.filePath(QStringLiteral("Vetlan%1-%2.fdb").arg(n).arg(i)),
                                        month.Files);
                const TLoadRun run = load(ctx, folder);
                if (i == 0)
                    size.peakKb = statusKb("VmHWM"); // before the benchmark's own copy of the rows
                // The first repeat is taken as it is, since the kept time starts at 0 and nothing
                // could be below it. Repeats of 12.4, 11.9 and 12.1 s keep the 11.9 s run with its
                // stage times.
                if (i == 0 || run.seconds < size.load.seconds)
                    size.load = run;
                rows = finalRows(ctx, run.resourceId);
                // Every repeat is checked, not just the one kept, so a wrong load cannot hide
                // behind a faster one.
                checkSums(month.Totals, rows);
                const double b = bareInsertSeconds(ctx, rows);
                if (i == 0 || b < size.bare)
                    size.bare = b;
            }
            // Removed after each repeat, so the disk holds no more than one of these databases at
            // a time.
            QFile::remove(work.filePath(QStringLiteral("Vetlan%1-%2.fdb").arg(n).arg(i)));
            size.rows = double(rows.size());
        }
        size.scan = bench::scanLines(month.Files).seconds;
        // Two more scans after the first, keeping the fastest of the three.
        for (int i = 0; i < 2; ++i)
            size.scan = std::min(size.scan, bench::scanLines(month.Files).seconds);
        // The month is no longer needed once it has been scanned, and deleting it makes room for
        // the next, larger one. It must not move above the scans, which read these files.
        for (const QString& file : month.Files)
            QFile::remove(file);

        const TLoadTimes& t = size.load.times;
        // The part of the total that no stage accounts for. With a load of 10.0 s and stages
        // adding up to 8.5 s it is 1.5 s.
        const double other =
            size.load.seconds - t.Read - t.SaveRows - t.Finish - t.UpdateScripts - t.Move - t.Statistics;
        std::printf("load: %.2f s, %.0f rows, %.0f rows/s, %.1f MB/s\n", size.load.seconds, size.rows,
                    size.rows / size.load.seconds, size.mb / size.load.seconds);
        std::printf("  read %.2f s, save of the work rows %.2f s, finishing %.2f s, move %.2f s, update "
                    "scripts %.2f s, statistics %.2f s, other %.2f s\n",
                    t.Read, t.SaveRows, t.Finish, t.Move, t.UpdateScripts, t.Statistics, other);
        std::printf("memchr line scan: %.2f s; bare insert of the %.0f final rows: %.2f s; floor %.2f s\n",
                    size.scan, size.rows, size.bare, size.scan + size.bare);
        // With a load of 9.0 s, a scan of 0.5 s and a bare insert of 4.5 s the ratio is 9.0 / 5.0
        // = 1.80, within the default limit of 2.0. A ratio equal to the limit passes.
        const double ratio = size.load.seconds / (size.scan + size.bare);
        const bool ok = ratio <= maxRatio;
        // One failed size fails the run, but the remaining sizes are still loaded and printed.
        passed = passed && ok;
        std::printf("load / floor: %.2f (limit %.2f) %s\n", ratio, maxRatio, ok ? "PASS" : "FAIL");
        // A peak 204800 KB above the start prints as 200.0 MB and, over 1000000 rows, as 210 bytes
        // per row.
        std::printf("peak memory of the load: %.1f MB above the start, %.0f bytes per content row\n",
                    (size.peakKb - baseKb) / 1024.0, (size.peakKb - baseKb) * 1024.0 / size.rows);
        runs.push_back(size);
    }
    // Compares each size with the one before it. With a single size there is no pair, and the
    // verdict rests on the ratio to the floor alone.
    for (std::size_t n = 1; n < runs.size(); ++n) {
        const TSizeRun& a = runs[n - 1];
        const TSizeRun& b = runs[n];
        // Uses the rows really loaded, not the number asked for: 100000 and then 400000 rows give
        // 4.0, the factor each figure's growth is measured against.
        const double sizeRatio = b.rows / a.rows;
        std::printf("\nfrom %.0f to %.0f content rows (%.1f times as many):\n", a.rows, b.rows, sizeRatio);
        // A new one for each pair. Its passed flag is read after the last print, so that it covers
        // every figure of the pair.
        bench::TGrowth growth;
        const TLoadTimes &s = a.load.times, &l = b.load.times;
        growth.print("the load (s)", a.load.seconds, b.load.seconds, sizeRatio);
        growth.print("read (s)", s.Read, l.Read, sizeRatio);
        growth.print("save of the work rows (s)", s.SaveRows, l.SaveRows, sizeRatio);
        growth.print("finishing (s)", s.Finish, l.Finish, sizeRatio);
        growth.print("move (s)", s.Move, l.Move, sizeRatio);
        growth.print("update scripts (s)", s.UpdateScripts, l.UpdateScripts, sizeRatio);
        growth.print("statistics (s)", s.Statistics, l.Statistics, sizeRatio);
        growth.print("bare insert (s)", a.bare, b.bare, sizeRatio);
        // Both peaks are taken above the starting mark. Otherwise the fixed memory of the process
        // would make the growth look smaller than it is.
        growth.print("peak memory (MB)", (a.peakKb - baseKb) / 1024.0, (b.peakKb - baseKb) / 1024.0, sizeRatio);
        passed = passed && growth.passed;
    }
    return passed ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Load benchmark"));
    parser.addHelpOption();
    const QCommandLineOption sizeMb(QStringLiteral("size-mb"), QStringLiteral("Month size in MB."),
                                    QStringLiteral("N"), QStringLiteral("64"));
    const QCommandLineOption files(QStringLiteral("files"), QStringLiteral("Number of files."),
                                   QStringLiteral("N"), QStringLiteral("4"));
    const QCommandLineOption limit(
        QStringLiteral("limit"),
        QStringLiteral("Highest load time accepted, in floors (scan + bare insert)."), QStringLiteral("R"),
        QStringLiteral("2.0"));
    const QCommandLineOption skipped(QStringLiteral("skipped-percent"),
                                     QStringLiteral("Payment records skipped in the month compared with the "
                                                    "plain one; 0 leaves it out."),
                                     QStringLiteral("P"), QStringLiteral("5"));
    const QCommandLineOption skippedLimit(QStringLiteral("skipped-limit"),
                                          QStringLiteral("Lowest speed of the skipping month accepted, in "
                                                         "the plain month's."),
                                          QStringLiteral("R"), QStringLiteral("0.9"));
    const QCommandLineOption repeat(QStringLiteral("repeat"),
                                    QStringLiteral("Loads of each month, each into a fresh database; the "
                                                   "best counts."),
                                    QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption contentRows(QStringLiteral("content-rows"),
                                         QStringLiteral("Months of the real-size region of so many content "
                                                        "rows, smaller first, instead."),
                                         QStringLiteral("N,N"));
    parser.addOptions({sizeMb, files, limit, skipped, skippedLimit, repeat, contentRows});
    // Ends the process itself for --help and for an unknown option, so the code below sees parsed
    // options.
    parser.process(app);
    // Text that is not a number converts to 0 and so becomes one load. At least one is needed, as
    // the figures below come from the first repeat.
    const int repeats = qMax(1, parser.value(repeat).toInt());
    // Kept within 0 to 100: 150 becomes 100, and text that is not a number becomes 0, which leaves
    // the skipping month out.
    const int skippedPercent = qBound(0, parser.value(skipped).toInt(), 100);

    try {
        // This mode returns here and uses just --files, --limit and --repeat of the other options.
        // The size in MB and the two skipped options have no effect on it.
        if (parser.isSet(contentRows))
            return realRegion(bench::contentRowSizes(parser.value(contentRows)), parser.value(files).toInt(),
                              repeats, parser.value(limit).toDouble());
        QTemporaryDir work;
        SetLogFileName(work.filePath(QStringLiteral("Log.log")));
        // The shift turns MB into bytes in 64 bits: 64 gives 67108864.
        const std::int64_t bytes = parser.value(sizeMb).toLongLong() << 20;
        const int fileCount = parser.value(files).toInt();
        const QString folder = work.filePath(QStringLiteral("month"));
        const taxgen::TResult month = generate(folder, bytes, fileCount, 0);
        std::printf("month: %d files, %lld documents, %.1f MB, %zu keys meant\n", int(month.Files.size()),
                    qlonglong(month.Documents), double(month.Bytes) / (1 << 20), month.Rows.size());
        const QString skippedFolder = work.filePath(QStringLiteral("skipped"));
        // Stays empty when the share is 0. The number of passes, the speed comparison and the last
        // memory figure all depend on whether it holds a month.
        std::optional<taxgen::TResult> skippedMonth;
        if (skippedPercent > 0)
            skippedMonth = generate(skippedFolder, bytes, fileCount, skippedPercent);

        // Taken after the months are generated, so whatever the generator needed is already in the
        // mark. It is printed beside the later peaks, not subtracted from them.
        const long baseKb = statusKb("VmHWM");
        TLoadRun best, bestSkipped;
        std::vector<std::vector<fb::Value>> rows;
        double bare = 0;
        long peakKb = 0;
        // The plain loads first: the peak after the first is what a month's keys take; the skipped
        // records' texts come on top of it in the other month.
        for (int pass = 0; pass < (skippedMonth ? 2 : 1); ++pass) {
            for (int i = 0; i < repeats; ++i) {
                TDbContext ctx;
                // The second pass runs only when skippedMonth holds a value, so reading it here is
                // valid.
                const taxgen::TResult& m = pass == 0 ? month : *skippedMonth;
                // Pass and repeat are both in the name, so no load meets a database left by
                // another one.
                openDatabase(ctx, work.filePath(QStringLiteral("Vetlan%1-%2.fdb").arg(pass).arg(i)), m);
                const TLoadRun run = load(ctx, pass == 0 ? folder : skippedFolder);
                if (pass == 0 && i == 0)
                    peakKb = statusKb("VmHWM"); // before the benchmark's own copy of the rows
                TLoadRun& kept = pass == 0 ? best : bestSkipped;
                if (i == 0 || run.seconds < kept.seconds)
                    kept = run;
                const std::vector<std::vector<fb::Value>> loaded = finalRows(ctx, run.resourceId);
                checkSums(meantTotals(m), loaded);
                // The floor is measured for the plain month alone. The skipping month is judged by
                // its speed against the plain one, so its rows are just checked.
                if (pass > 0)
                    continue;
                rows = loaded;
                const double b = bareInsertSeconds(ctx, rows);
                if (i == 0 || b < bare)
                    bare = b;
            }
        }
        // The mark covers everything up to here, including the benchmark's own row copies, so it
        // can never be below the peak after the first plain load.
        const long skippedPeakKb = statusKb("VmHWM");
        bench::TScan scan = bench::scanLines(month.Files);
        // The scan is short, so it is run four times in all and the fastest counts.
        for (int i = 0; i < 3; ++i) {
            const bench::TScan s = bench::scanLines(month.Files);
            if (s.seconds < scan.seconds)
                scan = s;
        }

        const double rowCount = double(rows.size());
        const double mb = double(month.Bytes) / (1 << 20);
        std::printf("load: %.2f s, %.0f rows, %.0f documents/s, %.1f MB/s\n", best.seconds, rowCount,
                    double(month.Documents) / best.seconds, mb / best.seconds);
        const TLoadTimes& t = best.times;
        const double other =
            best.seconds - t.Read - t.SaveRows - t.Finish - t.UpdateScripts - t.Move - t.Statistics;
        std::printf("  read %.2f s, save of the work rows %.2f s, finishing %.2f s, move %.2f s, update "
                    "scripts %.2f s, statistics %.2f s, other %.2f s\n",
                    t.Read, t.SaveRows, t.Finish, t.Move, t.UpdateScripts, t.Statistics, other);
        std::printf("memchr line scan: %.2f s; bare insert of the %.0f final rows: %.2f s; floor %.2f s\n",
                    scan.seconds, rowCount, bare, scan.seconds + bare);
        const double ratio = best.seconds / (scan.seconds + bare);
        const double maxRatio = parser.value(limit).toDouble();
        const bool passed = ratio <= maxRatio;
        std::printf("load / floor: %.2f (limit %.2f) %s\n", ratio, maxRatio, passed ? "PASS" : "FAIL");
        // Starts as true so that without a skipping month the exit code depends on the plain ratio
        // alone.
        bool skippedPassed = true;
        if (skippedMonth) {
            // Speeds in bytes: the two months differ only in the skipped records' КБК.
            const double plainRate = double(month.Bytes) / best.seconds;
            const double skippedRate = double(skippedMonth->Bytes) / bestSkipped.seconds;
            // A speed ratio, so here higher is better and the limit is a lower bound. If 64 MB
            // load in 8.0 s plain and in 8.5 s with skipping, it is 7.53 / 8.00 = 0.94, which
            // passes 0.9.
            const double skippedRatio = skippedRate / plainRate;
            const double minRatio = parser.value(skippedLimit).toDouble();
            skippedPassed = skippedRatio >= minRatio;
            std::printf("with %d %% of the records skipped (%lld records, %.1f MB of skipped-records texts "
                        "stored): %.2f s (read %.2f s); speed / plain: %.2f (limit %.2f) %s\n",
                        skippedPercent, qlonglong(bestSkipped.skipped), bestSkipped.skippedTextMb,
                        bestSkipped.seconds, bestSkipped.times.Read, skippedRatio, minRatio,
                        skippedPassed ? "PASS" : "FAIL");
        }
        std::printf("peak memory: %.1f MB before the loads, %.1f MB after the plain ones (%.0f content keys)",
                    baseKb / 1024.0, peakKb / 1024.0, rowCount);
        if (skippedMonth)
            std::printf(", %.1f MB after the skipping ones", skippedPeakKb / 1024.0);
        std::printf("\n");
        return passed && skippedPassed ? 0 : 1;
    } catch (const EVetlan& e) {
        std::printf("error: %s\n", qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
    }
    // Reached only after an exception was printed above.
    return 1;
}
