#pragma once

// What the benchmarks of a check share: their options, a generated month of the demo region, and a fresh
// embedded database with the demo books reached through the installation tree's query files. Their
// targets define VETLAN_SOURCE_DIR and VETLAN_APP_DIR.

#include "BenchSupport.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Crypt.h"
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
        ctx.appPath = QStringLiteral(VETLAN_APP_DIR "/");
        if (!InstallSqlDecryptor(ctx))
            throw EVetlan(QStringLiteral("no SqlKey.ini in ") + ctx.appPath);
        SetLogFileName(work.filePath(QStringLiteral("Log.log")));
        ctx.fibdbVetlan.connect({database, QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
        for (const QString& path : month.Files)
            lines += TTaxFileReader::countLines(path);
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
