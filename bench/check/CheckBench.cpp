// The check benchmark: the format check of a generated month against a fresh embedded database with the
// demo books, every file registered as it passes, beside reading and aggregating the same files as the
// parse benchmark does, both on one core in the same run.
//
//   vetlan-bench-check [--size-mb N] [--files N] [--repeat N] [--limit R]
//
// The check reads each file three times (its CRC, its line count, its documents), the parse once. Exits 1
// when a file fails the check or the ratio is below the limit.
#include "BenchSupport.h"
#include "MonthBench.h"
#include "intake/uFormatCheck.h"
#include "intake/uOktmoRecoding.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

using bench::seconds;
using bench::TClock;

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
    bench::TMonthBench run(app, QStringLiteral("Check benchmark"));
    return run.runBest("check and register:", [&run]() -> bench::TMonthBench::TRun {
        const TCheck c = check(run.ctx, run.month.Files);
        if (c.failed != 0 || c.passed != int(run.month.Files.size()) || c.registered != c.passed)
            return {0, 0,
                    QStringLiteral("check: %1 files passed, %2 failed, %3 registered of %4")
                        .arg(c.passed)
                        .arg(c.failed)
                        .arg(c.registered)
                        .arg(run.month.Files.size())};
        return {c.seconds, c.payments, {}};
    });
}
