#pragma once

// What the benchmarks of a check share: their options, a generated month of the demo region, and a fresh
// embedded database with the demo books reached through the installation tree's query files. Their
// targets define VETLAN_SOURCE_DIR and VETLAN_APP_DIR.

#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "MonthParse.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCreateDatabase.h"
#include "core/uDbContext.h"
#include "intake/uTaxFileReader.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace bench {

class TMonthBench
{
public:
    // Reads --size-mb, --files, --repeat and --limit; --help prints them and ends the program.
    TMonthBench(QCoreApplication& app, const QString& description)
    {
        QCommandLineParser parser;
        parser.setApplicationDescription(description);
        parser.addHelpOption();
        const QCommandLineOption sizeOption(QStringLiteral("size-mb"), QStringLiteral("Size of the month."),
                                            QStringLiteral("MB"), QStringLiteral("1024"));
        const QCommandLineOption filesOption(QStringLiteral("files"), QStringLiteral("Files of the month."),
                                             QStringLiteral("N"), QStringLiteral("4"));
        const QCommandLineOption repeatOption(QStringLiteral("repeat"),
                                              QStringLiteral("Runs of each; the best counts."),
                                              QStringLiteral("N"), QStringLiteral("3"));
        const QCommandLineOption limitOption(QStringLiteral("limit"),
                                             QStringLiteral("Lowest ratio that passes."), QStringLiteral("R"),
                                             QStringLiteral("0.6"));
        parser.addOptions({sizeOption, filesOption, repeatOption, limitOption});
        parser.process(app);
        repeat = qMax(1, parser.value(repeatOption).toInt());
        limit = parser.value(limitOption).toDouble();
        m_files = qMax(1, parser.value(filesOption).toInt());
        m_bytes = parser.value(sizeOption).toLongLong() * 1024 * 1024;
    }

    // Generates the month, makes the database and connects to it, and reads the files once so that the
    // page cache holds them. Throws on an error.
    void prepare()
    {
        const QString folder = work.filePath(QStringLiteral("month"));
        QDir().mkpath(folder);
        taxgen::TOptions options;
        options.Folder = folder;
        options.Files = m_files;
        options.Bytes = m_bytes;
        options.Seed = 2024;
        const TClock::time_point generated = TClock::now();
        month = taxgen::GenerateMonth(options);
        std::printf("generated %lld documents in %.1f s\n", qlonglong(month.Documents), seconds(generated));

        const QString database = work.filePath(QStringLiteral("Vetlan.fdb"));
        CreateVetlanDatabase(database, QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
        SetLogFileName(work.filePath(QStringLiteral("Log.log")));
        connectInstalled(ctx, database);
        for (const QString& path : month.Files)
            lines += TTaxFileReader::countLines(path);
    }

    // The check's rate beside reading and aggregating the same files; 0 when the ratio reaches the limit.
    int printRatio(const TParse& parse, const char* what, double checkSeconds, qint64 payments) const
    {
        const double mb = double(month.Bytes) / (1024.0 * 1024.0);
        const double parseRate = mb / parse.seconds, checkRate = mb / checkSeconds;
        const double ratio = checkRate / parseRate;
        std::printf("files: %lld, %.1f MB, %lld lines, %lld documents, %lld payment records, %lld payments "
                    "checked\n",
                    qlonglong(month.Files.size()), mb, qlonglong(lines), qlonglong(parse.documents),
                    qlonglong(parse.records), qlonglong(payments));
        std::printf("read and aggregate:    %8.1f MB/s %11.0f lines/s (%.2f s)\n", parseRate,
                    double(lines) / parse.seconds, parse.seconds);
        std::printf("%-22s %8.1f MB/s %11.0f lines/s (%.2f s)\n", what, checkRate, double(lines) / checkSeconds,
                    checkSeconds);
        std::printf("ratio:                 %8.2f (limit %.2f) %s\n", ratio, limit, ratio >= limit ? "PASS" : "FAIL");
        return ratio >= limit ? 0 : 1;
    }

    // One run of the benchmarked check: its time, the payments it checked, and why it did not pass whole
    // (empty when it did).
    struct TRun
    {
        double seconds = 0;
        qint64 payments = 0;
        QString failure;
    };
    // On one core: prepares, then runs the check `repeat` times beside reading the same files, the best of
    // each counting; the program's exit code.
    int runBest(const char* what, const std::function<TRun()>& once)
    {
        pinToOneCore();
        try {
            prepare();
            const taxgen::TDemoMaps demo = taxgen::DemoBookMaps();
            TParse bestParse;
            TRun best;
            for (int i = 0; i < repeat; ++i) {
                TParse p = parseMonth(demo, month.Files);
                if (i == 0 || p.seconds < bestParse.seconds)
                    bestParse = std::move(p);
                TRun r = once();
                if (!r.failure.isEmpty()) {
                    std::printf("%s\n", qPrintable(r.failure));
                    return 1;
                }
                if (i == 0 || r.seconds < best.seconds)
                    best = std::move(r);
            }
            return printRatio(bestParse, what, best.seconds, best.payments);
        } catch (const EVetlan& e) {
            std::printf("error: %s\n", qPrintable(e.message()));
        } catch (const std::exception& e) {
            std::printf("error: %s\n", e.what());
        }
        return 1;
    }
    int repeat = 3;
    double limit = 0.6;
    QTemporaryDir work;
    taxgen::TResult month;
    TDbContext ctx;
    qint64 lines = 0;

private:
    int m_files = 4;
    qint64 m_bytes = 0;
};

} // namespace bench
