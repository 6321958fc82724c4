#include "platform/os/TerminationSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>
#include <gtest/gtest.h>

TEST(TerminationSignalsTest, ASignalBecomesACallOnTheEventLoop)
{
    for (int signal : {SIGTERM, SIGHUP}) {
        int calls = 0;
        os::TerminationSignals termination([&calls] { ++calls; });
        std::raise(signal);
        EXPECT_EQ(calls, 0); // never inside the handler
        QElapsedTimer clock;
        clock.start();
        while (calls == 0 && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(calls, 1) << signal;
    }
}
