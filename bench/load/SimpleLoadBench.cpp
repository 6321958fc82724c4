// The simple load's benchmark: one generated month loaded through the worker thread and through the
// window on the GUI thread (offscreen), each into a fresh embedded database, in the same run.
//
//   vetlan-bench-simple-load [--size-mb N] [--files N] [--limit R] [--stall-limit S] [--repeat N]
//
// Prints the two times, their ratio, and the longest span between two rounds of served events with the
// stage it fell in. Exits 1 when a load fails, the two loads' rows differ, the ratio is beyond its limit
// or the longest stall outside the finishing statements is.
#include "BenchSupport.h"
#include "ContentsLines.h"
#include "LoadBenchMonth.h"
#include "core/uCommonProcs_Log.h"
#include "intake/uLoadDataThread.h"
#include "intake/uOktmoRecoding.h"
#include "intake/ufrmSimpleLoading.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

namespace {

using bench::seconds;
using bench::TClock;

// The result of one load through either host. The stall fields are filled by windowLoad and stay 0
// and empty for the worker.
struct TRun
{
    double seconds = 0;
    // The contents as text lines, so that the loads of two separate databases can be compared
    // directly.
    QStringList rows;
    qint64 stallMs = 0;
    QString stallStage;
};

// Loads through the worker thread while this thread runs an event loop, and returns when the
// thread has finished.
TRun workerLoad(TDbContext& ctx, const QString& folder)
{
    TOktmoRecodingTable recoding;
    QWidget owner;
    TLoadDataThread thread(ctx, taxgen::DemoLoadOrder(folder), recoding, &owner);
    // Set before the thread starts, so a question from the load is answered without a dialog. It
    // says yes to skipping a file and no to anything else.
    thread.setAnswerer([](TLoadDataThread::TQuestion question, const QString& text) {
        std::printf("question: %s\n", qPrintable(text));
        return question == TLoadDataThread::TQuestion::SkipFile;
    });
    TLoadEnd end;
    QEventLoop loop;
    // The loop is the receiver of both connections and belongs to this thread, so signals from the
    // worker are queued to it. The result is thus written on this thread without a lock, and a
    // loaded signal sent before finished is handled before the loop quits. Connecting before
    // start() means neither can be missed.
    QObject::connect(&thread, &TLoadDataThread::loaded, &loop, [&](const TLoadEnd& e) { end = e; });
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit);
    const auto start = TClock::now();
    thread.start();
    loop.exec();
    TRun run;
    // Includes starting the thread and delivering its last signals, as a user of the worker would
    // wait for them too.
    run.seconds = seconds(start);
    if (end.Outcome != TLoadOutcome::Loaded)
        throw EVetlan(QStringLiteral("worker load failed: ") + end.ErrorText);
    // Read after the clock has stopped, so collecting the rows does not count in the load's time.
    run.rows = ContentsLines(ctx);
    return run;
}

// Loads through the window on the calling thread. The click handler is called directly and the
// results are read right after it, so the time spans the whole handler.
TRun windowLoad(TDbContext& ctx, const QString& folder)
{
    TOktmoRecodingTable recoding;
    TfrmSimpleLoading window(ctx, taxgen::DemoLoadOrder(folder), recoding);
    window.show();
    const auto start = TClock::now();
    window.btnStartClick();
    TRun run;
    run.seconds = seconds(start);
    // No stored result counts as a failure just like an outcome other than Loaded. The message
    // then has no error text to add, hence the second check.
    if (!window.loadEnd() || window.loadEnd()->Outcome != TLoadOutcome::Loaded)
        throw EVetlan(QStringLiteral("window load failed: ") +
                      (window.loadEnd() ? window.loadEnd()->ErrorText : QString()));
    run.rows = ContentsLines(ctx);
    run.stallMs = window.longestStallMs();
    run.stallStage = window.longestStallStage();
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin while being built. A value
    // already set is kept, so the benchmark can also be run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simple load benchmark"));
    parser.addHelpOption();
    const QCommandLineOption sizeMb(QStringLiteral("size-mb"), QStringLiteral("Month size in MB."),
                                    QStringLiteral("N"), QStringLiteral("64"));
    const QCommandLineOption files(QStringLiteral("files"), QStringLiteral("Number of files."),
                                   QStringLiteral("N"), QStringLiteral("4"));
    const QCommandLineOption limit(QStringLiteral("limit"),
                                   QStringLiteral("Highest window time accepted, in the worker's."),
                                   QStringLiteral("R"), QStringLiteral("1.25"));
    const QCommandLineOption stallLimit(
        QStringLiteral("stall-limit"),
        QStringLiteral("Longest span accepted between two served event rounds, in seconds, outside the "
                       "finishing statements."),
        QStringLiteral("S"), QStringLiteral("0.25"));
    const QCommandLineOption repeat(QStringLiteral("repeat"),
                                    QStringLiteral("Loads through each host, each into a fresh database; "
                                                   "the best counts."),
                                    QStringLiteral("N"), QStringLiteral("1"));
    parser.addOptions({sizeMb, files, limit, stallLimit, repeat});
    parser.process(app);
    const int repeats = qMax(1, parser.value(repeat).toInt());

    try {
        QTemporaryDir work;
        SetLogFileName(work.filePath(QStringLiteral("Log.log")));
        const QString folder = work.filePath(QStringLiteral("month"));
        const taxgen::TResult month =
            bench::generate(folder, parser.value(sizeMb).toLongLong() << 20, parser.value(files).toInt(), 0);
        std::printf("month: %d files, %lld documents, %.1f MB\n", int(month.Files.size()),
                    qlonglong(month.Documents), double(month.Bytes) / (1 << 20));
        TRun worker, window;
        // The hosts take turns within a repeat, worker first, so a slow drift of the machine
        // touches both and not just the one that runs later.
        for (int i = 0; i < repeats; ++i) {
            for (const bool gui : {false, true}) {
                TDbContext ctx;
                bench::openDatabase(
                    ctx, work.filePath(QStringLiteral("Vetlan%1-%2.fdb").arg(int(gui)).arg(i)), month);
                const TRun run = gui ? windowLoad(ctx, folder) : workerLoad(ctx, folder);
                TRun& kept = gui ? window : worker;
                // The first repeat is always taken, because the kept time starts at 0. The run is
                // copied whole, so the window's stall figures belong to its fastest run.
                if (i == 0 || run.seconds < kept.seconds)
                    kept = run;
            }
        }
        // Compares text and order line by line, so one differing line is enough to fail the run.
        const bool sameRows = worker.rows == window.rows;
        std::printf("worker: %.2f s; window: %.2f s; %lld rows each: %s\n", worker.seconds, window.seconds,
                    qlonglong(worker.rows.size()), sameRows ? "the same" : "DIFFERENT");
        // A window time of 9.2 s against 8.0 s for the worker gives 1.15, within the default limit
        // of 1.25.
        const double ratio = window.seconds / worker.seconds;
        const double maxRatio = parser.value(limit).toDouble();
        std::printf("window / worker: %.2f (limit %.2f) %s\n", ratio, maxRatio,
                    ratio <= maxRatio ? "PASS" : "FAIL");
        // A single finishing statement serves nothing while it runs: its stall is shown, not judged.
        const bool finishing = window.stallStage == QStringLiteral("Завершение загрузки данных...");
        // Milliseconds to seconds, the unit of the limit: 180 ms become 0.18, which passes the
        // default 0.25.
        const double stall = double(window.stallMs) / 1000.0;
        const double maxStall = parser.value(stallLimit).toDouble();
        // The stage is recognised by its displayed text, so a change of that text in the window
        // must be made here too, or finishing stalls will be judged against the limit.
        const bool stallPassed = finishing || stall <= maxStall;
        std::printf("longest stall: %.3f s in \"%s\" (limit %.2f s outside the finishing statements) %s\n",
                    stall, qPrintable(window.stallStage), maxStall,
                    finishing     ? "not judged"
                    : stallPassed ? "PASS"
                                  : "FAIL");
        // All three conditions must hold. They are checked after everything is printed, so a
        // failed run still shows its figures.
        return sameRows && ratio <= maxRatio && stallPassed ? 0 : 1;
    } catch (const EVetlan& e) {
        std::printf("error: %s\n", qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
    }
    return 1;
}
