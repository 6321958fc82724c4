// The load benchmark: a demo month loaded end to end into a fresh embedded database, against a bare
// prepared insert of the same final rows into CONTENTS_TBL in one transaction, in the same run.
//
//   vetlan-bench-load [--size-mb N] [--files N] [--documents N] [--limit R]
//
// Exits 1 when the load fails, its sums differ from the generator's, or the ratio is below the limit.
#include "BenchSupport.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Crc.h"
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
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

using bench::seconds;
using bench::statusKb;
using bench::TClock;

// Answers every question "go on" and prints it: a benchmark month has none.
class TConsoleHost : public ILoadHost
{
public:
    bool askSkipFile(const QString& text) override
    {
        std::printf("question: %s\n", qPrintable(text));
        return true;
    }
    bool askFileError(const QString& text) override
    {
        std::printf("question: %s\n", qPrintable(text));
        return false;
    }
    void showError(const QString& text) override { std::printf("error: %s\n", qPrintable(text)); }
    void loadEnded(const TLoadEnd& end) override { this->end = end; }
    TLoadEnd end;
};

QString columnList()
{
    QString list = QStringLiteral("RESOURCE_ID, OKVED_ID, KBK_ID, TAXPAYER_CATEGORY_ID, BUDGET_RECIPIENT_ID, "
                                  "TAXPAYER_STATUS_ID, PAY_COUNT");
    for (int slot = 0; slot < kIndicatorCount; ++slot)
        list += QStringLiteral(", ") + IndicatorColumnName(slot);
    return list;
}

std::vector<std::vector<fb::Value>> finalRows(TDbContext& ctx, const QString& resourceId)
{
    fb::Transaction t(ctx.fibdbVetlan);
    t.start();
    fb::Statement q(ctx.fibdbVetlan, t);
    q.prepare(QStringLiteral("select ") + columnList() +
              QStringLiteral(" from CONTENTS_TBL where RESOURCE_ID = ?"));
    q.setParam(0, resourceId);
    q.open();
    std::vector<std::vector<fb::Value>> rows;
    while (q.fetch())
        rows.push_back(q.row());
    q.close();
    t.commit();
    return rows;
}

// The engine's limit: the same rows under another resource, one prepared insert, one transaction.
double bareInsertSeconds(TDbContext& ctx, std::vector<std::vector<fb::Value>> rows)
{
    const QString resourceId = NewRecordId();
    InsertResource(ctx, {resourceId, QDate::currentDate(), QDate::currentDate(), 2024, 2, {}, {}, {}, {}});
    const auto start = TClock::now();
    fb::Transaction t(ctx.fibdbVetlan);
    t.start();
    fb::Statement q(ctx.fibdbVetlan, t);
    QString params = QStringLiteral("?");
    for (int i = 1; i < 7 + kIndicatorCount; ++i)
        params += QStringLiteral(", ?");
    q.prepare(QStringLiteral("insert into CONTENTS_TBL (ID, ") + columnList() +
              QStringLiteral(") values (?, ") + params + QLatin1Char(')'));
    for (std::vector<fb::Value>& row : rows) {
        q.setParam(0, NewRecordId());
        q.setParam(1, resourceId);
        for (int i = 1; i < int(row.size()); ++i)
            q.setParam(i + 1, row[std::size_t(i)]);
        q.execute();
    }
    t.commit();
    return seconds(start);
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
    const QCommandLineOption limit(QStringLiteral("limit"), QStringLiteral("Lowest ratio accepted."),
                                   QStringLiteral("R"), QStringLiteral("0.4"));
    parser.addOptions({sizeMb, files, limit});
    parser.process(app);

    try {
        QTemporaryDir work;
        const QString folder = work.filePath(QStringLiteral("month"));
        QDir().mkpath(folder);
        taxgen::TOptions options;
        options.Folder = folder;
        options.Files = parser.value(files).toInt();
        options.Bytes = parser.value(sizeMb).toLongLong() << 20;
        const taxgen::TResult month = taxgen::GenerateMonth(options);
        std::printf("month: %d files, %lld documents, %.1f MB, %zu keys meant\n", int(month.Files.size()),
                    qlonglong(month.Documents), double(month.Bytes) / (1 << 20), month.Rows.size());

        const QString database = work.filePath(QStringLiteral("Vetlan.fdb"));
        CreateVetlanDatabase(database, QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
        TDbContext ctx;
        ctx.appPath = QStringLiteral(VETLAN_APP_DIR "/");
        if (!InstallSqlDecryptor(ctx))
            throw EVetlan(QStringLiteral("no SqlKey.ini in ") + ctx.appPath);
        SetLogFileName(work.filePath(QStringLiteral("Log.log")));
        ctx.fibdbVetlan.connect({database, QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
        {
            fb::Transaction t(ctx.fibdbVetlan);
            t.start();
            fb::Statement q(ctx.fibdbVetlan, t);
            q.prepare(QStringLiteral("insert into VETLAN_FILE_TBL (NAME, CRC32) values (?, ?)"));
            for (const QString& path : month.Files) {
                q.setParam(0, QFileInfo(path).fileName());
                q.setParam(1, CRC32Text(FileCRC32(path)));
                q.execute();
            }
            t.commit();
        }

        const TLoadOrder order = taxgen::DemoLoadOrder(folder);
        TConsoleHost host;
        TOktmoRecodingTable recoding;
        TLoadPipeline pipeline(ctx, host, order, recoding);
        const auto start = TClock::now();
        pipeline.run();
        const double loadSeconds = seconds(start);
        if (host.end.Outcome != TLoadOutcome::Loaded) {
            std::printf("load failed: %s\n", qPrintable(host.end.ErrorText));
            return 1;
        }
        const long peakKb = statusKb("VmHWM");
        auto rows = finalRows(ctx, host.end.ResourceId);
        const double rowCount = double(rows.size());
        // Column totals against the generator's: every key of the demo month is in the books.
        std::array<std::int64_t, kIndicatorCount> meant{}, loaded{};
        for (const taxgen::TExpectedRow& r : month.Rows)
            for (int i = 0; i < kIndicatorCount; ++i)
                meant[std::size_t(i)] += r.Sums[std::size_t(i)];
        for (const std::vector<fb::Value>& row : rows)
            for (int i = 0; i < kIndicatorCount; ++i)
                if (!row[std::size_t(7 + i)].isNull())
                    loaded[std::size_t(i)] += row[std::size_t(7 + i)].toAmount();
        if (meant != loaded) {
            std::printf("the loaded sums differ from the generator's\n");
            return 1;
        }
        const double bare = bareInsertSeconds(ctx, std::move(rows));
        const double loadRate = rowCount / loadSeconds, bareRate = rowCount / bare;
        std::printf("load: %.2f s, %.0f rows/s, %.0f documents/s, %.1f MB/s\n", loadSeconds, loadRate,
                    double(month.Documents) / loadSeconds, double(month.Bytes) / (1 << 20) / loadSeconds);
        std::printf("bare insert of the %.0f final rows: %.2f s, %.0f rows/s\n", rowCount, bare, bareRate);
        const double ratio = loadRate / bareRate;
        std::printf("ratio: %.3f (limit %s)\npeak memory: %ld kB\n", ratio, qPrintable(parser.value(limit)),
                    peakKb);
        return ratio >= parser.value(limit).toDouble() ? 0 : 1;
    } catch (const EVetlan& e) {
        std::printf("error: %s\n", qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
    }
    return 1;
}
