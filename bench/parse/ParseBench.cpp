// The parse benchmark: reading a month of tax-service files and summing them into content rows, against
// only scanning the same bytes line by line with memchr, both on one core in the same run.
//
//   vetlan-bench-parse [--size-mb N] [--files N] [--repeat N] [--limit R] [--dir FOLDER]
//
// Without --dir it generates a demo month of the given size (1024 MB by default) into a temporary folder
// and checks the sums against the ones the generator meant. Exits 1 when the ratio is below the limit.
#include "BenchSupport.h"
#include "MonthParse.h"
#include "intake/uTaxFileReader.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>

namespace {

using bench::seconds;
using bench::statusKb;
using bench::TClock;
using bench::TParse;
using bench::TScan;

// Reads in blocks of the tax reader's own default size, so the baseline's block size follows that
// constant if it is changed.
TScan scan(const QStringList& files)
{
    return bench::scanLines(files, TTaxFileReader::kDefaultBlockSize);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption sizeOption(QStringLiteral("size-mb"), QStringLiteral("Size of the month."),
                                        QStringLiteral("MB"), QStringLiteral("1024"));
    const QCommandLineOption filesOption(QStringLiteral("files"), QStringLiteral("Files of the month."),
                                         QStringLiteral("N"), QStringLiteral("4"));
    const QCommandLineOption repeatOption(QStringLiteral("repeat"),
                                          QStringLiteral("Runs of each; the best counts."),
                                          QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption limitOption(QStringLiteral("limit"), QStringLiteral("Lowest ratio that passes."),
                                         QStringLiteral("R"), QStringLiteral("0.5"));
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Folder of an existing month."),
                                       QStringLiteral("FOLDER"));
    parser.addOptions({sizeOption, filesOption, repeatOption, limitOption, dirOption});
    parser.process(app);
    // toInt gives 0 for text that is no number, and qMax turns that into one run. With no run at
    // all the best results would never be filled in, and the rates below divide by their seconds.
    const int repeat = qMax(1, parser.value(repeatOption).toInt());
    // Text that is no number becomes 0 here, a limit that every measured ratio passes.
    const double limit = parser.value(limitOption).toDouble();

    // Done before any work starts, so that the scan and the parse are held to the same core.
    bench::pinToOneCore();
    const taxgen::TDemoMaps demo = taxgen::DemoBookMaps();
    QStringList files;
    // Declared outside the try block and filled only without --dir: the temporary folder has to
    // outlive every scan and parse, and is removed with its files when main returns.
    std::optional<QTemporaryDir> scratch;
    // Set only when a month is generated. Its presence later decides whether there are expected
    // sums to compare with.
    std::optional<taxgen::TResult> month;
    try {
        if (parser.isSet(dirOption)) {
            const QDir dir(parser.value(dirOption));
            for (const QString& name : dir.entryList({QStringLiteral("TAX*.txt")}, QDir::Files, QDir::Name))
                files << dir.filePath(name);
        } else {
            scratch.emplace();
            taxgen::TOptions options;
            options.Folder = scratch->path();
            options.Files = qMax(1, parser.value(filesOption).toInt());
            // toLongLong comes first so that the product is 64-bit: the default 1024 gives
            // 1073741824 bytes, and 2048 would already overflow an int.
            options.Bytes = parser.value(sizeOption).toLongLong() * 1024 * 1024;
            // The seed is fixed, so runs with the same options ask the generator for the same
            // month.
            options.Seed = 2024;
            const TClock::time_point start = TClock::now();
            month = taxgen::GenerateMonth(options);
            files = month->Files;
            std::printf("generated %lld documents in %.1f s\n", (long long)month->Documents, seconds(start));
        }
        qint64 bytes = 0;
        for (const QString& path : files)
            bytes += QFileInfo(path).size();
        // The byte count is the numerator of both rates, so an empty month ends here, with 2
        // rather than the 1 of a failed limit.
        if (files.isEmpty() || bytes == 0) {
            std::fprintf(stderr, "no TAX*.txt files\n");
            return 2;
        }
        // The high-water mark up to this point, which includes generating the month when there was
        // no --dir.
        const long baseKb = statusKb("VmHWM:");

        (void)scan(files); // the page cache holds the files from here on
        TScan bestScan;
        TParse bestParse;
        for (int i = 0; i < repeat; ++i) {
            // Scan and parse take turns within each round, so a slow spell of the machine is less
            // likely to fall on one side only.
            const TScan s = scan(files);
            // The first run is taken unconditionally, because there is no earlier time to compare
            // it with.
            if (i == 0 || s.seconds < bestScan.seconds)
                bestScan = s;
            TParse p = bench::parseMonth(demo, files);
            // The result carries the sums as well as the time, so it is moved; p is not used
            // afterwards.
            if (i == 0 || p.seconds < bestParse.seconds)
                bestParse = std::move(p);
        }

        const double mb = double(bytes) / (1024.0 * 1024.0);
        const double scanRate = mb / bestScan.seconds;
        const double parseRate = mb / bestParse.seconds;
        // The size cancels out, leaving scan seconds divided by parse seconds. For 1024 MB scanned
        // in 0.5 s and parsed in 0.8 s the rates are 2048 and 1280 MB/s and the ratio 0.625, which
        // passes the default 0.5.
        const double ratio = parseRate / scanRate;
        std::printf(
            "files: %lld, %.1f MB, %lld lines, %lld documents, %lld payment records, %lld content rows\n",
            (long long)files.size(), mb, (long long)bestScan.lines, (long long)bestParse.documents,
            (long long)bestParse.records, (long long)bestParse.rows);
        std::printf("memchr line scan:      %8.1f MB/s (%.2f s)\n", scanRate, bestScan.seconds);
        std::printf("read and aggregate:    %8.1f MB/s (%.2f s)\n", parseRate, bestParse.seconds);
        std::printf("ratio:                 %8.2f (limit %.2f) %s\n", ratio, limit,
                    ratio >= limit ? "PASS" : "FAIL");
        std::printf("peak memory: %.1f MB before reading, %.1f MB after (%lld content rows)\n",
                    baseKb / 1024.0, bestParse.peakKb / 1024.0, (long long)bestParse.rows);
        if (bestParse.logLines)
            std::printf("log lines: %lld\n", (long long)bestParse.logLines);
        if (month) {
            // Only the sums of the fastest parse were kept, so they are the ones compared. A
            // difference returns 1 even when the ratio passed.
            const bool same = bestParse.sums == taxgen::ExpectedRowsByIds(demo, *month);
            std::printf("sums as the generator meant: %s\n", same ? "yes" : "NO");
            if (!same)
                return 1;
        }
        return ratio >= limit ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
