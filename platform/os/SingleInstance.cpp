/*
 * Decides whether this process is the first for its key and home directory, with a lock file and a
 * local socket that share one derived name. The lock makes the decision; the socket only carries
 * the request to come forward. The winner listens and turns each message starting with "raise"
 * into activationRequested(), which needs a running event loop.
 */
#include "platform/os/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace os {

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent)
{
    // Per user: two users of one machine each run their own program.
    const QByteArray id = (key + QLatin1Char('|') + QDir::homePath()).toUtf8();
    // Hashing gives a fixed 23-character name without separators, so it fits both a file name and
    // a socket name whatever the key contains.
    m_name = QStringLiteral("vetlan-") +
             QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().left(16));
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryBecomePrimary()
{
    const QString folder = QDir::tempPath();
    m_lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + m_name + QStringLiteral(".lock"));
    // Zero turns off expiry by age, so a primary that runs for days keeps its lock.
    m_lock->setStaleLockTime(0); // a lock left by a crashed instance is taken over
    if (!m_lock->tryLock(0)) {
        QLocalSocket socket;
        socket.connectToServer(m_name);
        if (socket.waitForConnected(1000)) {
            socket.write("raise\n");
            // The caller is about to end, so the message has to leave the process before this
            // returns.
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        }
        m_lock.reset();
        return false;
    }
    // Holding the lock proves that a socket file of this name is a leftover, which would make
    // listen() fail.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            // Frees each client when it disconnects; otherwise it would stay as a child of the
            // server.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().startsWith("raise"))
                    emit activationRequested();
            });
        }
    });
    m_server->listen(m_name);
    return true;
}

} // namespace os
