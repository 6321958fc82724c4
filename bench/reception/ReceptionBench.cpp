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
#include "MonthParse.h"
#include "core/EVetlan.h"
#include "intake/uReceptionCheck.h"

#include <QCoreApplication>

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
    bench::TMonthBench run(app, QStringLiteral("Reception benchmark"));
    const int repeat = run.repeat;

    bench::pinToOneCore();
    try {
        run.prepare();
        TDbContext& ctx = run.ctx;
        const taxgen::TResult& month = run.month;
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

        return run.printRatio(bestParse, "reception check:", best.seconds, best.payments);
    } catch (const EVetlan& e) {
        std::printf("error: %s\n", qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
    }
    return 1;
}
