// The check benchmark: the format check of a generated month against a fresh embedded database with the
// demo books, every file registered as it passes, beside reading and aggregating the same files as the
// parse benchmark does, both on one core in the same run.
//
//   vetlan-bench-check [--size-mb N] [--files N] [--repeat N] [--limit R]
//
// The check reads each file three times (its CRC, its line count, its documents), the parse once. Exits 1
// when a file fails the check or the ratio is below the limit.
#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "MonthParse.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCreateDatabase.h"
#include "core/uDbContext.h"
#include "intake/uFormatCheck.h"
#include "intake/uOktmoRecoding.h"
#include "intake/uTaxFileReader.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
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

// A benchmark month is clean: every failure is printed, and a question would mean a file left registered.
class TConsoleHost : public ICheckHost
{
public:
    TRepeatAnswer askRepeat(const QString& text) override
    {
        std::printf("question: %s\n", qPrintable(text));
        return TRepeatAnswer::YesToAll;
    }
    void fileFailed(const QString& text) override
    {
        std::printf("failed: %s\n", qPrintable(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
    }
};

struct TCheck
{
    double seconds = 0;
    int passed = 0, failed = 0;
    qint64 payments = 0, errors = 0, registered = 0;
};

void execute(TDbContext& ctx, const QString& sql)
{
    fb::Transaction t(ctx.fibdbVetlan);
    t.start();
    fb::Statement q(ctx.fibdbVetlan, t);
    q.prepare(sql);
    q.execute();
    t.commit();
}

qint64 registeredFiles(TDbContext& ctx)
{
    fb::Transaction t(ctx.fibdbVetlan);
    t.start();
    fb::Statement q(ctx.fibdbVetlan, t);
    q.prepare(QStringLiteral("select count(*) from VETLAN_FILE_TBL"));
    q.open();
    const qint64 count = q.fetch() ? q.row().front().toInt64() : 0;
    q.close();
    t.commit();
    return count;
}

// Every run starts from no registered file, so each registers them all anew.
TCheck check(TDbContext& ctx, const QStringList& files)
{
    execute(ctx, QStringLiteral("delete from VETLAN_FILE_TBL"));
    TConsoleHost host;
    TOktmoRecodingTable recoding;
    TCheck result;
    const TClock::time_point start = TClock::now();
    TFormatCheck formatCheck(ctx, host, recoding);
    formatCheck.run(files);
    result.seconds = seconds(start);
    result.passed = formatCheck.passedFiles();
    result.failed = formatCheck.failedFiles();
    result.payments = formatCheck.progress().PaymentCount;
    result.errors = formatCheck.progress().ErrorCount;
    for (const QString& line : TFormatCheck::findingLines(formatCheck.findings()))
        std::printf("finding: %s\n", qPrintable(line));
    result.registered = registeredFiles(ctx);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Check benchmark"));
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
        SetLogFileName(work.filePath(QStringLiteral("Log.log")));
        bench::connectInstalled(ctx, database);

        qint64 lines = 0;
        for (const QString& path : month.Files)
            lines += TTaxFileReader::countLines(path); // the page cache holds the files from here on
        const taxgen::TDemoMaps demo = taxgen::DemoBookMaps();
        TParse bestParse;
        TCheck bestCheck;
        for (int i = 0; i < repeat; ++i) {
            TParse p = bench::parseMonth(demo, month.Files);
            if (i == 0 || p.seconds < bestParse.seconds)
                bestParse = std::move(p);
            const TCheck c = check(ctx, month.Files);
            if (c.failed != 0 || c.passed != int(month.Files.size()) || c.registered != c.passed) {
                std::printf("check: %d files passed, %d failed, %lld registered of %lld\n", c.passed, c.failed,
                            qlonglong(c.registered), qlonglong(month.Files.size()));
                return 1;
            }
            if (i == 0 || c.seconds < bestCheck.seconds)
                bestCheck = c;
        }

        const double mb = double(month.Bytes) / (1024.0 * 1024.0);
        const double parseRate = mb / bestParse.seconds, checkRate = mb / bestCheck.seconds;
        const double ratio = checkRate / parseRate;
        std::printf("files: %lld, %.1f MB, %lld lines, %lld documents, %lld payment records, %lld payments "
                    "checked\n",
                    qlonglong(month.Files.size()), mb, qlonglong(lines), qlonglong(bestParse.documents),
                    qlonglong(bestParse.records), qlonglong(bestCheck.payments));
        std::printf("read and aggregate:    %8.1f MB/s %11.0f lines/s (%.2f s)\n", parseRate,
                    double(lines) / bestParse.seconds, bestParse.seconds);
        std::printf("check and register:    %8.1f MB/s %11.0f lines/s (%.2f s)\n", checkRate,
                    double(lines) / bestCheck.seconds, bestCheck.seconds);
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
