// The reception benchmark: the reception check of a generated month against a fresh embedded database
// with the demo books, as its dialog runs it (on the thread of an event loop, the queue served every 8th
// document), beside reading and aggregating the same files as the parse benchmark does, both on one core
// in the same run.
//
//   vetlan-bench-reception [--size-mb N] [--files N] [--repeat N] [--limit R]
//
// The check reads each file twice (its CRC, its documents) and the headers once more, the parse once.
// Exits 1 when a file fails or holds an error, or the ratio is below the limit.
#include "BenchSupport.h"
#include "MonthParse.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCreateDatabase.h"
#include "core/uDbContext.h"
#include "intake/uReceptionCheck.h"
#include "intake/uTaxFileReader.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using bench::seconds;
using bench::TClock;
using bench::TParse;

// A benchmark month was never checked: a question or a failure is printed.
class TEventLoopHost : public ICheckHost
{
public:
    TRepeatAnswer askRepeat(const QString& text) override
    {
        std::printf("question: %s\n", qPrintable(text));
        return TRepeatAnswer::YesToAll;
    }
    void fileFailed(const QString& text) override
    {
        std::printf("failed: %s\n",
                    qPrintable(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
    }
    void idle() override { QCoreApplication::processEvents(); }
};

struct TReception
{
    double seconds = 0;
    std::size_t failed = 0;
    qint64 payments = 0, errors = 0;
};

TReception receive(TDbContext& ctx, const QStringList& files)
{
    TEventLoopHost host;
    TReception result;
    const TClock::time_point start = TClock::now();
    TReceptionCheck check(ctx, host);
    check.run(files);
    result.seconds = seconds(start);
    result.failed = check.failedFiles().size();
    result.payments = check.progress().PaymentCount;
    result.errors = check.progress().ErrorCount;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reception benchmark"));
    parser.addHelpOption();
    const QCommandLineOption sizeOption(QStringLiteral("size-mb"), QStringLiteral("Size of the month."),
                                        QStringLiteral("MB"), QStringLiteral("1024"));
    const QCommandLineOption filesOption(QStringLiteral("files"), QStringLiteral("Files of the month."),
                                         QStringLiteral("N"), QStringLiteral("4"));
    const QCommandLineOption repeatOption(QStringLiteral("repeat"),
                                          QStringLiteral("Runs of each; the best counts."),
                                          QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption limitOption(QStringLiteral("limit"), QStringLiteral("Lowest ratio that passes."),
                                         QStringLiteral("R"), QStringLiteral("0.6"));
    parser.addOptions({sizeOption, filesOption, repeatOption, limitOption});
    parser.process(app);
    const int repeat = qMax(1, parser.value(repeatOption).toInt());
    const double limit = parser.value(limitOption).toDouble();

    bench::pinToOneCore();
    try {
        QTemporaryDir work;
        const QString folder = work.filePath(QStringLiteral("month"));
        QDir().mkpath(folder);
        taxgen::TOptions options;
        options.Folder = folder;
        options.Files = qMax(1, parser.value(filesOption).toInt());
        options.Bytes = parser.value(sizeOption).toLongLong() * 1024 * 1024;
        options.Seed = 2024;
        const TClock::time_point generated = TClock::now();
        const taxgen::TResult month = taxgen::GenerateMonth(options);
        std::printf("generated %lld documents in %.1f s\n", qlonglong(month.Documents), seconds(generated));

        const QString database = work.filePath(QStringLiteral("Vetlan.fdb"));
        CreateVetlanDatabase(database, QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
        TDbContext ctx;
        ctx.appPath = work.path() + QLatin1Char('/');
        QDir().mkpath(ctx.queryDir());
        for (const char* name : {"NhiOKVED_s.sql", "GetFile_s.sql", "UpdateOkatoIndexStatistics_q.sql"})
            if (!QFile::copy(QStringLiteral(VETLAN_SOURCE_DIR "/query/") + QLatin1String(name),
                             ctx.queryDir() + QLatin1String(name)))
                throw EVetlan(QStringLiteral("cannot copy the query ") + QLatin1String(name));
        SetLogFileName(work.filePath(QStringLiteral("Log.log")));
        ctx.fibdbVetlan.connect({database, QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});

        qint64 lines = 0;
        for (const QString& path : month.Files)
            lines += TTaxFileReader::countLines(path); // the page cache holds the files from here on
        const taxgen::TDemoMaps demo = taxgen::DemoBookMaps();
        TParse bestParse;
        TReception best;
        for (int i = 0; i < repeat; ++i) {
            TParse p = bench::parseMonth(demo, month.Files);
            if (i == 0 || p.seconds < bestParse.seconds)
                bestParse = std::move(p);
            const TReception r = receive(ctx, month.Files);
            if (r.failed != 0 || r.errors != 0) {
                std::printf("reception: %zu files failed, %lld errors\n", r.failed, qlonglong(r.errors));
                return 1;
            }
            if (i == 0 || r.seconds < best.seconds)
                best = r;
        }

        const double mb = double(month.Bytes) / (1024.0 * 1024.0);
        const double parseRate = mb / bestParse.seconds, receptionRate = mb / best.seconds;
        const double ratio = receptionRate / parseRate;
        std::printf("files: %lld, %.1f MB, %lld lines, %lld documents, %lld payment records, %lld payments "
                    "received\n",
                    qlonglong(month.Files.size()), mb, qlonglong(lines), qlonglong(bestParse.documents),
                    qlonglong(bestParse.records), qlonglong(best.payments));
        std::printf("read and aggregate:    %8.1f MB/s %11.0f lines/s (%.2f s)\n", parseRate,
                    double(lines) / bestParse.seconds, bestParse.seconds);
        std::printf("reception check:       %8.1f MB/s %11.0f lines/s (%.2f s)\n", receptionRate,
                    double(lines) / best.seconds, best.seconds);
        std::printf("ratio:                 %8.2f (limit %.2f) %s\n", ratio, limit,
                    ratio >= limit ? "PASS" : "FAIL");
        return ratio >= limit ? 0 : 1;
    } catch (const EVetlan& e) {
        std::printf("error: %s\n", qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
    }
    return 1;
}
