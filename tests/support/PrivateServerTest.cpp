#include "PrivateServer.h"

#include "platform/fb/Database.h"
#include "platform/fb/Error.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>
#include <signal.h>

namespace {

// Signal 0 is not delivered; it only asks whether the pid can be signalled. An ended child that
// nobody has waited for still counts as alive.
bool alive(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

bool endsWithin(qint64 pid, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (alive(pid) && clock.elapsed() < ms)
        QThread::msleep(50);
    // Asked once more, so that an end during the last sleep counts.
    return !alive(pid);
}

// The system completes the connection from the listen queue, so both ends can be waited for in
// turn on one thread.
bool accepts(QTcpServer& server)
{
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    return client.waitForConnected(2000) && server.waitForNewConnection(2000);
}

class PrivateServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PrivateServer::available())
            GTEST_SKIP() << "the server tests need the package firebird3.0-server";
    }
};

} // namespace

// A listener stands in for the system's server: the private one neither takes its port nor
// stops it, and answers only with its own SYSDBA password.
TEST_F(PrivateServerTest, RunsBesideAnotherServerAndLeavesItAlone)
{
    QTcpServer system;
    ASSERT_TRUE(system.listen(QHostAddress::LocalHost));
    QTemporaryDir dir;
    QProcessEnvironment onItsPort;
    onItsPort.insert(QStringLiteral("FB_PORT"), QString::number(system.serverPort()));
    const FbServerRun taken =
        RunFbServerScript({QStringLiteral("start"), dir.filePath(QStringLiteral("s"))}, onItsPort);
    EXPECT_NE(taken.exitCode, 0);
    EXPECT_TRUE(taken.err.contains(QStringLiteral("another server holds"))) << taken.err.toStdString();
    EXPECT_TRUE(system.isListening());
    {
        PrivateServer server;
        ASSERT_TRUE(server.isRunning()) << server.failure().toStdString();
        EXPECT_NE(server.port(), system.serverPort());
        const QString db = server.remoteName(server.folder() + QStringLiteral("/probe.fdb"));
        fb::Database wrong;
        // Differs from the create() below only in the password, so a throw here with success there
        // comes down to the password.
        EXPECT_THROW(wrong.create({db, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), {}}),
                     fb::Error);
        fb::Database right;
        right.create({db, QStringLiteral("SYSDBA"), server.sysdbaPassword(), {}});
        EXPECT_TRUE(right.isRemote());
        right.disconnect();
        EXPECT_TRUE(accepts(system));
    }
    EXPECT_TRUE(accepts(system));
}

// A stale pid file never makes stop end another process, and a server whose owner ended stops.
TEST_F(PrivateServerTest, StopsOnlyItsOwnServer)
{
    QProcess stranger;
    stranger.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(stranger.waitForStarted());
    const qint64 strangerPid = stranger.processId();
    QTemporaryDir dir;
    QFile pidFile(dir.filePath(QStringLiteral("server.pid")));
    ASSERT_TRUE(pidFile.open(QIODevice::WriteOnly));
    pidFile.write(QByteArray::number(strangerPid) + '\n');
    pidFile.close();
    EXPECT_EQ(RunFbServerScript({QStringLiteral("stop"), dir.path()}).exitCode, 0);
    EXPECT_FALSE(stranger.waitForFinished(300)) << "stop ended a process that is not its server";

    QProcessEnvironment owned;
    owned.insert(QStringLiteral("FB_OWNER_PID"), QString::number(strangerPid));
    const FbServerRun run =
        RunFbServerScript({QStringLiteral("start"), dir.filePath(QStringLiteral("s"))}, owned);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // From "PID=4711", a line break and more, this takes 4711. Without a PID line it gives 0,
    // which the assertion below catches.
    const qint64 server =
        run.out.section(QStringLiteral("PID="), 1).section(QLatin1Char('\n'), 0, 0).toLongLong();
    ASSERT_GT(server, 0);
    EXPECT_TRUE(alive(server));
    stranger.kill();
    // Reaps the killed child: until then its pid still exists, and a check like alive() would take
    // the owner for running.
    stranger.waitForFinished();
    EXPECT_TRUE(endsWithin(server, 10000));
}
