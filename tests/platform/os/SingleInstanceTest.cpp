/*
 * Plays two program instances within one process: the second, under the same key, fails to become
 * primary, and the first hears of it as a signal on its event loop.
 */
#include "platform/os/SingleInstance.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

TEST(SingleInstanceTest, SecondInstanceRaisesTheFirstAndEnds)
{
    const QString key = QUuid::createUuid().toString();
    os::SingleInstance first(key);
    ASSERT_TRUE(first.tryBecomePrimary());
    bool raised = false;
    QEventLoop loop;
    QObject::connect(&first, &os::SingleInstance::activationRequested, &loop, [&] {
        raised = true;
        loop.quit();
    });
    QTimer::singleShot(0, [&] {
        os::SingleInstance second(key);
        EXPECT_FALSE(second.tryBecomePrimary());
    });
    // Ends the loop after five seconds if no activation arrives.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(raised);

    os::SingleInstance other(QUuid::createUuid().toString());
    EXPECT_TRUE(other.tryBecomePrimary());
}
