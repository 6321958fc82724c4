/*
 * Loads the Firebird client library at run time and turns its results and texts into Qt terms.
 * Client::get() gives one Client per library name, which holds the library's interfaces. A Status
 * made from it receives the outcome of engine calls, and check() throws an Error built from the
 * status vector when one failed. EngineCallGuard keeps the program's signal handlers across an
 * engine call, and the text helpers convert between QString and the connection's character set.
 */
#include "platform/fb/Internal.h"
#include "platform/text/Cp1251.h"

#include <QHash>
#include <QStringDecoder>

#include <cerrno>
#include <dlfcn.h>
#include <ibase.h>
#include <utility>

namespace fb::detail {

Client& Client::get(const QString& libraryName)
{
    static std::mutex mutex;
    static QHash<QString, Client*> loaded; // loaded libraries stay for the process's life
    // Held through the loading, so two threads asking for one name get the same Client. A failed
    // load is not stored, and the next call tries again.
    std::lock_guard lock(mutex);
    if (Client* client = loaded.value(libraryName))
        return *client;

    // RTLD_NOW makes unresolved symbols fail here instead of at some later call.
    void* handle = dlopen(libraryName.toLocal8Bit().constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle)
        throw Error(Error::Kind::ClientLibrary, QStringLiteral("load client library"),
                    QStringLiteral("Cannot load the Firebird client library %1: %2")
                        .arg(libraryName, QString::fromLocal8Bit(dlerror())));
    using MasterFn = Firebird::IMaster* (*)();
    auto getMaster = reinterpret_cast<MasterFn>(dlsym(handle, "fb_get_master_interface"));
    if (!getMaster)
        throw Error(Error::Kind::ClientLibrary, QStringLiteral("load client library"),
                    QStringLiteral("%1 is not a Firebird 3 client library").arg(libraryName));
    auto* client = new Client(getMaster());
    loaded.insert(libraryName, client);
    return *client;
}

Client::Client(Firebird::IMaster* master)
    : m_master(master), m_util(master->getUtilInterface()), m_provider(master->getDispatcher())
{
}

// Signal handlers belong to the whole process, so handlers installed during the guarded call would
// replace the program's own. Those found here are put back by the destructor.
EngineCallGuard::EngineCallGuard()
{
    ::sigaction(SIGINT, nullptr, &m_int);
    ::sigaction(SIGTERM, nullptr, &m_term);
    errno = 0;
}

EngineCallGuard::~EngineCallGuard()
{
    for (auto [signal, saved] : {std::pair{SIGINT, &m_int}, std::pair{SIGTERM, &m_term}}) {
        struct sigaction now
        {
        };
        if (::sigaction(signal, nullptr, &now) == 0 && now.sa_handler != saved->sa_handler)
            ::sigaction(signal, saved, nullptr);
    }
}

Status::Status(Client& client) : m_client(client), m_status(client.master()->getStatus()), m_wrapper(m_status)
{
}

Status::~Status()
{
    // The library allocated the status, so it is released by its own dispose() and not by delete.
    m_status->dispose();
}

bool Status::failed() const
{
    // A status may carry warnings as well; only the error bit counts, so a warning passes check().
    return (m_status->getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

void Status::check(const QString& operation, const QString& sql)
{
    if (failed())
        throw error(operation, sql);
}

static QString decodeMessage(const char* text)
{
    // Engine messages are ASCII; the values quoted in them may come in UTF-8 or in the
    // connection character set.
    const QByteArray bytes(text);
    // UTF-8 goes first because it can be recognised: the CP1251 bytes CF F0 ("Пр") are not valid
    // UTF-8, so they raise the error flag and are decoded again as CP1251.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString utf8 = decoder.decode(bytes);
    return decoder.hasError() ? text::fromCp1251(bytes) : utf8;
}

Error Status::error(const QString& operation, const QString& sql) const
{
    char buffer[4096];
    m_client.util()->formatStatus(buffer, sizeof buffer, m_status);
    QString text = decodeMessage(buffer).trimmed();

    std::vector<long> codes;
    int sqlCode = 0;
    QString sqlState;
    const intptr_t* v = m_status->getErrors();
    // The vector is a run of tags with their arguments, closed by isc_arg_end. A wrong step would
    // read an argument as a tag, so every case must skip exactly what its tag carries.
    while (v && *v != isc_arg_end) {
        const intptr_t type = *v++;
        switch (type) {
        case isc_arg_gds: {
            const long code = static_cast<long>(*v++);
            codes.push_back(code);
            // The number is looked at without moving on. For gds, isc_sqlerr, number, -803 the SQL
            // code becomes -803, and the next round skips the number pair by the default case.
            if (code == isc_sqlerr && v[0] == isc_arg_number)
                sqlCode = static_cast<int>(v[1]);
            break;
        }
        case isc_arg_cstring:
            // This tag has two arguments, a length and a pointer; the others handled here have
            // one.
            v += 2;
            break;
        case isc_arg_sql_state:
            sqlState = QString::fromLatin1(reinterpret_cast<const char*>(*v++));
            break;
        default:
            ++v;
            break;
        }
    }
    Error e(Error::Kind::Server, operation, text);
    e.setEngineDetails(std::move(codes), sqlCode, std::move(sqlState));
    e.setSql(sql);
    return e;
}

void misuse(const QString& operation, const QString& text)
{
    throw Error(Error::Kind::Misuse, operation, text);
}

QByteArray encodeText(const QString& text, unsigned charset)
{
    // Any character set other than UTF-8 is treated as CP1251, here and in decodeText().
    if (charset == kCharsetUtf8)
        return text.toUtf8();
    return text::toCp1251(text);
}

QString decodeText(const char* data, unsigned length, unsigned charset)
{
    if (charset == kCharsetUtf8)
        return QString::fromUtf8(data, length);
    return text::fromCp1251(QByteArrayView(data, length));
}

} // namespace fb::detail
