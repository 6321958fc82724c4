/*
 * Raises real signals in the test process and checks that the callback runs later, from the event
 * loop, exactly once.
 */
#include "platform/os/TerminationSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>
#include <gtest/gtest.h>

TEST(TerminationSignalsTest, ASignalBecomesACallOnTheEventLoop)
{
    for (int signal : {SIGTERM, SIGHUP}) {
        int calls = 0, received = 0;
        os::TerminationSignals termination([&](int s) {
            ++calls;
            received = s;
        });
        // The handler has run when raise returns: received() already knows the number, while the
        // callback waits for processEvents.
        std::raise(signal);
        EXPECT_EQ(calls, 0); // never inside the handler
        EXPECT_EQ(os::TerminationSignals::received(), signal);
        QElapsedTimer clock;
        clock.start();
        while (calls == 0 && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(calls, 1) << signal;
        EXPECT_EQ(received, signal);
    }
}
