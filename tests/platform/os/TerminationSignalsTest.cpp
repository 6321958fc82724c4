#include "platform/os/TerminationSignals.h"

#include <QEventLoop>
#include <QTimer>

#include <csignal>
#include <gtest/gtest.h>

TEST(TerminationSignalsTest, ASignalBecomesACallOnTheEventLoop)
{
    for (int signal : {SIGTERM, SIGHUP}) {
        int calls = 0;
        os::TerminationSignals termination([&calls] { ++calls; });
        std::raise(signal);
        EXPECT_EQ(calls, 0); // never inside the handler
        QEventLoop loop;
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(calls, 1) << signal;
    }
}
