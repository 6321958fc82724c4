#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace fb {

namespace detail {
struct ConnectionCore;
}

// The embedded engine needs a lock folder the user can write: this one, unless FIREBIRD_LOCK
// already names another. Call before the first connection.
void useLockFolderIfUnset(const QString& folder);

// Facts of the server and the database, read after a connect for the connection log.
struct DatabaseInfo
{
    QString serverVersion;
    int odsMajor = 0;
    int odsMinor = 0;
    int pageSize = 0;
    bool remote = false;
    // The server's number of this attachment: CURRENT_CONNECTION, MON$ATTACHMENT_ID.
    std::int64_t attachmentId = 0;
};

struct ConnectParams
{
    QString databaseName; // a path (embedded) or host:path / host/port:path (a server)
    QString userName;
    QString password;
    QString role;
    // The connection character set; UTF8 for texts that Windows-1251 cannot hold.
    bool utf8 = false;
    // On create: the database's own page cache, in pages, kept in its header; 0 leaves the server's.
    int pageBuffers = 0;
};

// One attachment to a database, with the connection character set WIN1251 (or UTF8) and dialect 3.
// The same object may be used from the GUI thread and from a worker: calls are serialised.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setLibraryName(const QString& name) { m_libraryName = name; }
    const QString& libraryName() const { return m_libraryName; }

    void connect(const ConnectParams& params);
    // Creates the database file (page size 8192, default character set WIN1251) and stays
    // connected to it.
    void create(const ConnectParams& params);
    // Rolls back the transactions still active, then detaches. Quiet when not connected.
    void disconnect();
    bool isConnected() const;
    // Deletes the database file of this connection on its server, which ends the connection.
    void drop();

    const QString& databaseName() const { return m_params.databaseName; }
    // The user as the server knows it (CURRENT_USER), the role as given.
    const QString& userName() const { return m_userName; }
    const QString& role() const { return m_params.role; }
    // Kept for the service manager, which logs in anew; never logged.
    const QString& password() const { return m_params.password; }
    bool isRemote() const;

    DatabaseInfo info();

    std::function<void(Database&)> afterConnect;
    std::function<void(Database&)> afterDisconnect;

    std::shared_ptr<detail::ConnectionCore> core() const { return m_core; }

private:
    void attach(const ConnectParams& params, bool create);

    std::shared_ptr<detail::ConnectionCore> m_core;
    QString m_libraryName = QStringLiteral("libfbclient.so.2");
    ConnectParams m_params;
    QString m_userName;
    bool m_remote = false;
};

} // namespace fb
