#include "platform/fb/Database.h"
#include "platform/fb/Error.h"

#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Stands in for a server of this machine on a free loopback port: counts and drops every caller.
class Listener
{
public:
    Listener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), length) != 0 || ::listen(m_fd, 4) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] {
            pollfd p{m_fd, POLLIN, 0};
            while (!m_stop)
                if (::poll(&p, 1, 50) > 0) {
                    ::close(::accept(m_fd, nullptr, nullptr));
                    ++calls;
                }
        });
    }
    ~Listener()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_fd);
    }
    int port() const { return m_port; }
    std::atomic<int> calls{0};

private:
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

// Alone in its program: the client library reads its configuration from the root set here once,
// whose server port is the listener's.
TEST(LocalNameTest, AFileTheEngineCannotOpenIsNeverTriedOnAServer)
{
    Listener server;
    ASSERT_GT(server.port(), 0);
    QTemporaryDir root;
    const QString engine = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
    // A part missing here would be logged to the system's log folder.
    for (const char* name : {"plugins", "intl", "firebird.msg"})
        ASSERT_TRUE(
            QFile::link(engine + QLatin1Char('/') + QLatin1String(name), root.filePath(QLatin1String(name))));
    QFile conf(root.filePath(QStringLiteral("firebird.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("RemoteServicePort = " + QByteArray::number(server.port()) +
               "\nProviders = Remote, Engine12, Loopback\n");
    conf.close();
    qputenv("FIREBIRD", QFile::encodeName(root.path()));

    QTemporaryDir missing;
    fb::Database db;
    EXPECT_THROW(db.connect({missing.filePath(QStringLiteral("none/Vetlan.fdb")),
                             QStringLiteral("SYSDBA"),
                             QStringLiteral("secret"),
                             {}}),
                 fb::Error);
    EXPECT_EQ(server.calls, 0) << "the name was tried on the server";
}
