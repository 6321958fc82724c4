#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace Firebird {
class IService;
}

namespace fb {

namespace detail {
class Client;
class Status;
} // namespace detail

struct ServiceParams
{
    // Empty for the embedded engine; otherwise the server part of a database name ("host",
    // "host/port").
    QString server;
    QString userName;
    QString password; // never logged
    QString role;
};

// The server part of a database name ("host:path", "host/port:path"), empty for a local file.
QString serverOfDatabaseName(const QString& databaseName);
// The path part: the file as the server names it.
QString pathOfDatabaseName(const QString& databaseName);

// An account of the server's security database.
struct ServerUser
{
    QString userName, firstName, middleName, lastName;
};

// One attachment to the service manager, running one service at a time. Move-only; the
// destructor detaches quietly. Paths given to a service are paths on the server.
class Service
{
public:
    Service();
    ~Service();
    Service(Service&& other) noexcept;
    Service& operator=(Service&& other) noexcept;
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    void setLibraryName(const QString& name) { m_libraryName = name; }

    void attach(const ServiceParams& params);
    void detach();
    bool isAttached() const { return m_handle != nullptr; }

    // Starts a backup of the database into the file, without garbage collection, with the
    // verbose output read by nextLine().
    void startBackup(const QString& database, const QString& backupFile);
    // Starts a restore of the file into a new database (page size and buffers of the backup);
    // with replace an existing database file is overwritten.
    void startRestore(const QString& backupFile, const QString& database, bool replace);
    // The next line of the running service's output; false once it has ended. The server's
    // refusal comes as fb::Error.
    [[nodiscard]] bool nextLine(QString& line);
    // Reads the output to its end, handing each line over; returns the last line.
    QString readToEnd(const std::function<void(const QString&)>& onLine);

    // The server's accounts, through its security service. The names travel as UTF-8.
    std::vector<ServerUser> users();
    // Adds the account; an empty password is refused by the server.
    void addUser(const ServerUser& user, const QString& password);
    // Changes the names and, when it is not empty, the password.
    void modifyUser(const ServerUser& user, const QString& password);
    void deleteUser(const QString& userName);

private:
    void runSecurity(unsigned char action, const ServerUser& user, const QString& password);
    void start(const QByteArray& spb, const QString& operation);
    void release() noexcept;
    void waitFinished(const QString& operation);
    [[noreturn]] void fail(const detail::Status& st, const QString& operation);

    QString m_libraryName = QStringLiteral("libfbclient.so.2");
    detail::Client* m_client = nullptr;
    Firebird::IService* m_handle = nullptr;
    bool m_running = false;
};

} // namespace fb
