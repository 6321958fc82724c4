// A binary of its own: the engine takes signals over at its first call in a process, which must be this
// test's.
#include "platform/fb/Database.h"

#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>

namespace {
void ignoreSignal(int) {}
} // namespace

// A signal that interrupted the caller's last wait leaves errno at EINTR: the engine's opening of its
// shared files then spun for ever (a hang here is that fault). And its first call hooked SIGTERM to shut
// its attachments down behind the program's back, where the program's own handler must stay.
TEST(EngineSignalsTest, AnInterruptedWaitNeitherHangsNorLosesTheProgramsHandler)
{
    struct sigaction mine
    {
    }, before{}, after{};
    mine.sa_handler = ignoreSignal;
    sigemptyset(&mine.sa_mask);
    ASSERT_EQ(::sigaction(SIGTERM, &mine, &before), 0);
    QTemporaryDir dir;
    const fb::ConnectParams params{dir.filePath(QStringLiteral("signals.fdb")),
                                   QStringLiteral("SYSDBA"),
                                   QStringLiteral("embedded"),
                                   {}};
    {
        fb::Database db;
        errno = EINTR;
        db.create(params);
        errno = EINTR;
        db.disconnect();
        errno = EINTR;
        db.connect(params);
        errno = EINTR;
        db.disconnect();
    }
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, &ignoreSignal);
    ::sigaction(SIGTERM, &before, nullptr);
}
