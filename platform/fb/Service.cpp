/*
 * Runs Firebird services such as backup, restore and user management over one service manager
 * attachment. The order is attach(), a start request, then reading the output until it ends, after
 * which the next service may start. m_handle tells whether there is an attachment, and m_running
 * whether output is still to be read by nextLine(). Errors of a start or an output query go
 * through fail(), which waits for the service to finish before it throws, so that the attachment
 * can be used again.
 */
#include "platform/fb/Service.h"

#include "platform/fb/Internal.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtGlobal>

#include <ibase.h>

#include <optional>
#include <utility>

namespace fb {

using detail::Status;

// "host/3050:/data/a.fdb" gives "host/3050", the part before the first colon.
QString serverOfDatabaseName(const QString& databaseName)
{
    // The same rule as the connection's: a name without a server part stays local.
    const qsizetype colon = databaseName.indexOf(QLatin1Char(':'));
    // No colon gives -1 and a leading colon gives 0; both leave no server name. A colon at the
    // very end leaves no path.
    if (colon <= 0 || colon == databaseName.size() - 1)
        return {};
    return databaseName.left(colon);
}

QString pathOfDatabaseName(const QString& databaseName)
{
    // For "host:/data/a.fdb" the server takes 4 characters, and the path starts at 5, past the
    // colon.
    const QString server = serverOfDatabaseName(databaseName);
    return server.isEmpty() ? databaseName : databaseName.mid(server.size() + 1);
}

Service::Service() = default;

Service::~Service()
{
    // detach() throws when the engine reports a failure, and an exception leaving a destructor
    // would end the program.
    try {
        detach();
    } catch (...) {
        // Closing quietly: the handle is released either way.
    }
}

// The source is left without a handle, so its destructor has nothing to detach.
Service::Service(Service&& other) noexcept
    : m_libraryName(std::move(other.m_libraryName)), m_client(std::exchange(other.m_client, nullptr)),
      m_handle(std::exchange(other.m_handle, nullptr)), m_running(std::exchange(other.m_running, false))
{
}

Service& Service::operator=(Service&& other) noexcept
{
    // Without this check a self-move would detach the very handle it is about to keep.
    if (this != &other) {
        release();
        m_libraryName = std::move(other.m_libraryName);
        m_client = std::exchange(other.m_client, nullptr);
        m_handle = std::exchange(other.m_handle, nullptr);
        m_running = std::exchange(other.m_running, false);
    }
    return *this;
}

// The quiet counterpart of detach(), for the noexcept move assignment: a failure is swallowed and
// the state is cleared in either case.
void Service::release() noexcept
{
    // m_client is set together with m_handle, so a handle guarantees that the client can be
    // dereferenced below.
    if (!m_handle)
        return;
    Status st(*m_client);
    {
        detail::EngineCallGuard guard;
        m_handle->detach(&st);
    }
    // A successful detach gives up the interface itself; after a failed one the reference is still
    // held and has to be dropped here.
    if (st.failed())
        m_handle->release();
    m_handle = nullptr;
    m_running = false;
}

// Builds the parameter block with the credentials, then attaches to the local or the remote
// service manager. The members are set last, so a failed attach leaves the object unattached.
void Service::attach(const ServiceParams& params)
{
    const QString operation = QStringLiteral("attach service manager");
    if (m_handle)
        detail::misuse(operation, QStringLiteral("The service manager is already attached"));
    detail::Client& client = detail::Client::get(m_libraryName);
    Status st(client);
    Firebird::IXpbBuilder* spb =
        client.util()->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_ATTACH, nullptr, 0);
    // Without a builder there is nothing to fill or dispose, so this failure is thrown at once.
    st.check(operation);
    spb->insertString(&st, isc_spb_user_name, params.userName.toUtf8().constData());
    spb->insertString(&st, isc_spb_password, params.password.toUtf8().constData());
    if (!params.role.isEmpty())
        spb->insertString(&st, isc_spb_sql_role_name, params.role.toUtf8().constData());
    // Every text of the services' requests is UTF-8 from here on.
    spb->insertTag(&st, isc_spb_utf8_filename);
    // A local service must not fall through to a server of this machine with these credentials.
    if (params.server.isEmpty())
        spb->insertString(&st, isc_spb_config, "Providers = Engine12");
    // The server part goes in front as in a database name: "host/3050" becomes
    // "host/3050:service_mgr".
    const QByteArray name = params.server.isEmpty()
                                ? QByteArrayLiteral("service_mgr")
                                : (params.server + QStringLiteral(":service_mgr")).toUtf8();
    Firebird::IService* handle = nullptr;
    if (!st.failed()) {
        detail::EngineCallGuard guard;
        handle = client.provider()->attachServiceManager(&st, name.constData(), spb->getBufferLength(&st),
                                                         spb->getBuffer(&st));
    }
    // Disposed before the check, because the check may throw and the builder would leak.
    spb->dispose();
    st.check(operation);
    m_client = &client;
    m_handle = handle;
}

// Unlike release(), it throws when the engine reports a failure. Without an attachment it does
// nothing.
void Service::detach()
{
    if (!m_handle)
        return;
    Status st(*m_client);
    {
        detail::EngineCallGuard guard;
        m_handle->detach(&st);
    }
    if (st.failed())
        throw st.error(QStringLiteral("detach service manager"));
    m_handle = nullptr;
    m_running = false;
}

// Hands a finished request to the service manager and returns once the service is started, not
// when it is done. Callers must then read the output to its end, or the next start is refused as
// misuse.
void Service::start(const QByteArray& spb, const QString& operation)
{
    if (!m_handle)
        detail::misuse(operation, QStringLiteral("The service manager is not attached"));
    if (m_running)
        detail::misuse(operation, QStringLiteral("A service is still running"));
    Status st(*m_client);
    {
        detail::EngineCallGuard guard;
        m_handle->start(&st, static_cast<unsigned>(spb.size()),
                        reinterpret_cast<const unsigned char*>(spb.constData()));
    }
    if (st.failed())
        fail(st, operation);
    // Set after the engine has accepted the request, so that a refused start does not block a
    // later one.
    m_running = true;
}

// A service that fails hands its error over a moment before the engine counts it finished, and a start in
// that moment is refused as "Service is currently busy": the error is thrown once the service is over.
void Service::fail(const Status& st, const QString& operation)
{
    // The error is taken from the status before waiting, and waitFinished() works with statuses of
    // its own.
    const Error error = st.error(operation);
    try {
        waitFinished(operation);
    } catch (const Error&) {
        // The service's own error is the one to tell.
    }
    throw error;
}

namespace {

// A start request built by the client's own builder, copied out so the builder is disposed here.
class StartRequest
{
public:
    // If the check throws, the destructor does not run, so dispose() is not called on a builder
    // that was not obtained.
    StartRequest(detail::Client& client, Status& st, unsigned char action)
        : m_st(st), m_builder(client.util()->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_START, nullptr, 0))
    {
        m_st.check(QStringLiteral("service request"));
        m_builder->insertTag(&m_st, action);
    }
    ~StartRequest() { m_builder->dispose(); }
    StartRequest(const StartRequest&) = delete;
    StartRequest& operator=(const StartRequest&) = delete;

    void text(unsigned char tag, const QString& value)
    {
        m_builder->insertString(&m_st, tag, value.toUtf8().constData());
    }
    void number(unsigned char tag, int value) { m_builder->insertInt(&m_st, tag, value); }
    void tag(unsigned char tag) { m_builder->insertTag(&m_st, tag); }
    // The buffer belongs to the builder, so the bytes must be copied before this object goes.
    QByteArray bytes()
    {
        const unsigned length = m_builder->getBufferLength(&m_st);
        const unsigned char* buffer = m_builder->getBuffer(&m_st);
        m_st.check(QStringLiteral("service request"));
        return QByteArray(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(length));
    }

private:
    // A reference, so the status must outlive the request; callers declare it first.
    Status& m_st;
    Firebird::IXpbBuilder* m_builder;
};

} // namespace

void Service::startBackup(const QString& database, const QString& backupFile)
{
    const QString operation = QStringLiteral("start backup");
    // start() checks this as well, but m_client is dereferenced before that call and is null
    // without an attachment.
    if (!m_handle)
        detail::misuse(operation, QStringLiteral("The service manager is not attached"));
    Status st(*m_client);
    StartRequest request(*m_client, st, isc_action_svc_backup);
    request.text(isc_spb_dbname, database);
    request.text(isc_spb_bkp_file, backupFile);
    request.number(isc_spb_options, isc_spb_bkp_no_garbage_collect);
    // Asks the service for its progress lines, which nextLine() then hands out.
    request.tag(isc_spb_verbose);
    start(request.bytes(), operation);
}

void Service::startRestore(const QString& backupFile, const QString& database, bool replace)
{
    const QString operation = QStringLiteral("start restore");
    if (!m_handle)
        detail::misuse(operation, QStringLiteral("The service manager is not attached"));
    Status st(*m_client);
    StartRequest request(*m_client, st, isc_action_svc_restore);
    request.text(isc_spb_bkp_file, backupFile);
    request.text(isc_spb_dbname, database);
    // One of the two is sent each time: with create the server refuses a database file that
    // already exists.
    request.number(isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    request.tag(isc_spb_verbose);
    start(request.bytes(), operation);
}

// Asks the server for one line and waits for the service to finish when there are no more. When it
// returns false the caller's line is left untouched.
bool Service::nextLine(QString& line)
{
    const QString operation = QStringLiteral("service output");
    if (!m_handle)
        detail::misuse(operation, QStringLiteral("The service manager is not attached"));
    // Calling again after the end is harmless: it returns false without a query.
    if (!m_running)
        return false;
    const unsigned char request[] = {isc_info_svc_line};
    // The answer's length is 16 bits: a buffer of 65536 bytes or more wraps it and hangs the query.
    unsigned char answer[16384];
    Status st(*m_client);
    m_handle->query(&st, 0, nullptr, sizeof request, request, sizeof answer, answer);
    if (st.failed())
        fail(st, operation);
    if (answer[0] != isc_info_svc_line) {
        waitFinished(operation);
        return false;
    }
    // The answer is the item's tag, a 2-byte length with the low byte first, then the text. Length
    // bytes 5 and 1 mean 5 + 256 = 261 bytes of text, starting at offset 3.
    const unsigned length = answer[1] | (answer[2] << 8);
    // A length of zero ends the output, as does one above 16381, the room left after the 3 leading
    // bytes.
    if (length == 0 || length > sizeof answer - 3) {
        waitFinished(operation);
        return false;
    }
    line = QString::fromUtf8(reinterpret_cast<const char*>(answer + 3), static_cast<qsizetype>(length));
    return true;
}

// The output may end a moment before the server counts the service finished; a start in that moment is
// refused as "Service is currently busy". The server may hand the service's error over with any answer
// meanwhile: the first one is thrown once the service is over. The wait is bounded: a server that never
// counts it finished refuses the next start, which tells so.
void Service::waitFinished(const QString& operation)
{
    // Cleared before anything can throw, so the object accepts a new start even when the wait ends
    // in an error.
    m_running = false;
    std::optional<Error> error;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const unsigned char request[] = {isc_info_svc_running};
        // Zeroed so that an answer the server did not fill in reads as not running.
        unsigned char answer[16] = {};
        Status st(*m_client);
        m_handle->query(&st, 0, nullptr, sizeof request, request, sizeof answer, answer);
        if (st.failed() && !error)
            error = st.error(operation);
        // A lost attachment answers nothing: nothing runs there any more.
        const bool running =
            answer[0] == isc_info_svc_running && (answer[1] | answer[2] | answer[3] | answer[4]);
        // The answer carries a 4-byte number after its tag, and any nonzero byte in it means
        // running. The loop asks every 5 ms and gives up after 30 seconds without raising an error
        // of its own.
        if (!running || clock.elapsed() > 30000)
            break;
        QThread::msleep(5);
    }
    if (error)
        throw *error;
}

// An empty onLine is allowed and just drains the output. If onLine throws, the service still
// counts as running, and the rest must be read before another start. The result is empty when
// there was no output.
QString Service::readToEnd(const std::function<void(const QString&)>& onLine)
{
    QString line, last;
    while (nextLine(line)) {
        if (onLine)
            onLine(line);
        last = line;
    }
    return last;
}

// Shared by adding, changing and deleting an account: sends the request, then reads until the
// service ends.
void Service::runSecurity(unsigned char action, const ServerUser& user, const QString& password)
{
    const QString operation = QStringLiteral("security service");
    if (!m_handle)
        detail::misuse(operation, QStringLiteral("The service manager is not attached"));
    Status st(*m_client);
    StartRequest request(*m_client, st, action);
    request.text(isc_spb_sec_username, user.userName);
    // A deletion sends the user name alone. Otherwise the three names are sent even when empty,
    // while an empty password is left out so that a change keeps the old one.
    if (action != isc_action_svc_delete_user) {
        if (!password.isEmpty())
            request.text(isc_spb_sec_password, password);
        request.text(isc_spb_sec_firstname, user.firstName);
        request.text(isc_spb_sec_middlename, user.middleName);
        request.text(isc_spb_sec_lastname, user.lastName);
    }
    start(request.bytes(), operation);
    // The server's refusal comes with the end of the output.
    readToEnd({});
}

void Service::addUser(const ServerUser& user, const QString& password)
{
    runSecurity(isc_action_svc_add_user, user, password);
}

void Service::modifyUser(const ServerUser& user, const QString& password)
{
    runSecurity(isc_action_svc_modify_user, user, password);
}

void Service::deleteUser(const QString& userName)
{
    runSecurity(isc_action_svc_delete_user, ServerUser{userName, {}, {}, {}}, {});
}

std::vector<ServerUser> Service::users()
{
    const QString operation = QStringLiteral("list users");
    if (!m_handle)
        detail::misuse(operation, QStringLiteral("The service manager is not attached"));
    Status st(*m_client);
    StartRequest request(*m_client, st, isc_action_svc_display_user);
    start(request.bytes(), operation);
    // The list is fetched here with its own query item instead of by nextLine(), so the flag is
    // not needed to guard the output.
    m_running = false;
    std::vector<ServerUser> result;
    // Parts are joined before parsing, since an entry may be split between two answers.
    QByteArray all;
    // The list may come in parts: each answer holds a 2-byte length of what it carries.
    for (;;) {
        const unsigned char items[] = {isc_info_svc_get_users};
        unsigned char answer[16384];
        m_handle->query(&st, 0, nullptr, sizeof items, items, sizeof answer, answer);
        if (st.failed())
            fail(st, operation);
        if (answer[0] != isc_info_svc_get_users)
            break;
        const unsigned length = answer[1] | (answer[2] << 8);
        if (length == 0 || length > sizeof answer - 3)
            break;
        all.append(reinterpret_cast<const char*>(answer + 3), static_cast<qsizetype>(length));
    }
    // Waits before parsing, so a late error of the service is thrown instead of returning a
    // partial list.
    waitFinished(operation);
    const auto* p = reinterpret_cast<const unsigned char*>(all.constData());
    const auto* end = p + all.size();
    // Each entry is a tag followed by its value. Numbers take 4 bytes without a length; texts have
    // a 2-byte length, low byte first. A user name SYSDBA thus takes 1 + 2 + 6 = 9 bytes.
    while (p < end) {
        const unsigned char tag = *p++;
        if (tag == isc_spb_sec_userid || tag == isc_spb_sec_groupid || tag == isc_spb_sec_admin) {
            p += 4;
            continue;
        }
        // A cut-off entry ends the parsing, and the accounts read so far are returned.
        if (p + 2 > end)
            break;
        const unsigned length = p[0] | (p[1] << 8);
        p += 2;
        if (p + length > end)
            break;
        const QString value =
            QString::fromUtf8(reinterpret_cast<const char*>(p), static_cast<qsizetype>(length));
        // Moved on before the switch, so a text with an unknown tag is skipped by its length.
        p += length;
        switch (tag) {
        // A user name opens a new account, and the names that follow belong to it until the next
        // one. Names before the first user name are dropped.
        case isc_spb_sec_username:
            result.push_back({value, {}, {}, {}});
            break;
        case isc_spb_sec_firstname:
            if (!result.empty())
                result.back().firstName = value;
            break;
        case isc_spb_sec_middlename:
            if (!result.empty())
                result.back().middleName = value;
            break;
        case isc_spb_sec_lastname:
            if (!result.empty())
                result.back().lastName = value;
            break;
        default:
            break;
        }
    }
    return result;
}

} // namespace fb
