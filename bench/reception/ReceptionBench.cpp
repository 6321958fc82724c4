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
#include "MonthBench.h"
#include "intake/uReceptionCheck.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

using bench::seconds;
using bench::TClock;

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
    bench::TMonthBench run(app, QStringLiteral("Reception benchmark"));
    return run.runBest("reception check:", [&run]() -> bench::TMonthBench::TRun {
        const TReception r = receive(run.ctx, run.month.Files);
        if (r.failed != 0 || r.errors != 0)
            return {0, 0, QStringLiteral("reception: %1 files failed, %2 errors").arg(r.failed).arg(r.errors)};
        return {r.seconds, r.payments, {}};
    });
}
