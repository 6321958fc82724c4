/*
 * Attaches to a Firebird database or creates one, reads facts about it, and ends the connection by
 * detach or drop. Connecting and creating share one path: build the parameter block, attach, store
 * the handle in the shared core, then ask the server who is logged in. Transactions are reached
 * through that same core, so both ways of ending the connection roll them back first. The core's
 * mutex guards the handle and is let go before the disconnect callback runs.
 */
#include "platform/fb/Database.h"

#include "platform/fb/Internal.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QDir>
#include <QFile>

#include <ibase.h>

namespace fb {

using detail::Status;

// The variable counts as set even when its text is empty; the change holds for the whole process.
void useLockFolderIfUnset(const QString& folder)
{
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    QDir().mkpath(folder);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

// Before a detach: the transactions still active are rolled back and given up.
static void rollBackTransactions(detail::ConnectionCore& core, Status& st)
{
    for (auto& weak : core.transactions) {
        auto tra = weak.lock();
        if (tra && tra->active()) {
            tra->handle->rollback(&st);
            // A successful rollback frees the engine's handle itself; after a failed one it still
            // has to be released here.
            if (st.failed())
                tra->handle->release();
            // The same status goes on to the next rollback and then to the detach or drop, so this
            // error is wiped, not reported.
            st.reset();
        }
        // Inactive transactions lose their handle too, so none keeps a pointer into the ending
        // attachment.
        if (tra)
            tra->handle = nullptr;
    }
    core.transactions.clear();
}

Database::Database() : m_core(std::make_shared<detail::ConnectionCore>()) {}

Database::~Database()
{
    // A failed detach makes disconnect throw, and an exception leaving a destructor would end the
    // program.
    try {
        disconnect();
    } catch (...) {
        // Closing quietly: the attachment is released either way.
    }
}

bool Database::isConnected() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->connected();
}

void Database::connect(const ConnectParams& params)
{
    attach(params, false);
}

void Database::create(const ConnectParams& params)
{
    attach(params, true);
}

void Database::attach(const ConnectParams& params, bool create)
{
    const QString operation = create ? QStringLiteral("create database") : QStringLiteral("connect");
    if (isConnected())
        detail::misuse(operation, QStringLiteral("The database is already connected"));

    detail::Client& client = detail::Client::get(m_libraryName);
    Status st(client);
    Firebird::IXpbBuilder* dpb = client.util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
    st.check(operation);
    // The server reads DPB strings in the connection character set.
    const unsigned charset = params.utf8 ? detail::kCharsetUtf8 : detail::kCharsetWin1251;
    auto insert = [&](unsigned char tag, const QString& value) {
        const QByteArray bytes = detail::encodeText(value, charset);
        dpb->insertString(&st, tag, bytes.constData());
    };
    insert(isc_dpb_user_name, params.userName);
    insert(isc_dpb_password, params.password);
    // Has to agree with charset above: the server goes by this name, the core by that number.
    dpb->insertString(&st, isc_dpb_lc_ctype, params.utf8 ? "UTF8" : "WIN1251");
    if (!params.role.isEmpty())
        insert(isc_dpb_sql_role_name, params.role);
    // A file the embedded engine cannot open would next be tried on a server of this machine,
    // with these credentials: a name without a server part stays with the embedded engine.
    const qsizetype colon = params.databaseName.indexOf(QLatin1Char(':'));
    // With "/data/a.fdb" colon is -1 and the embedded engine is forced; with "host:/data/a.fdb" it
    // is 4 and the providers stay as configured. A colon at either end names no server.
    if (colon <= 0 || colon == params.databaseName.size() - 1)
        dpb->insertString(&st, isc_dpb_config, "Providers = Engine12");
    if (create) {
        dpb->insertInt(&st, isc_dpb_page_size, 8192);
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
        dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1251");
        if (params.pageBuffers > 0)
            dpb->insertInt(&st, isc_dpb_set_page_buffers, params.pageBuffers);
    }
    const QByteArray name = detail::encodeText(params.databaseName);
    Firebird::IAttachment* att = nullptr;
    if (!st.failed()) {
        const unsigned length = dpb->getBufferLength(&st);
        const unsigned char* buffer = dpb->getBuffer(&st);
        detail::EngineCallGuard guard;
        att = create ? client.provider()->createDatabase(&st, name.constData(), length, buffer)
                     : client.provider()->attachDatabase(&st, name.constData(), length, buffer);
    }
    // The buffer belongs to the builder, so this waits until the attach is over; it comes before
    // the check because a throw there would leak the builder.
    dpb->dispose();
    st.check(operation);

    {
        std::lock_guard lock(m_core->mutex);
        m_core->client = &client;
        m_core->attachment = att;
        m_core->charset = charset;
        // A transaction of an earlier connection holds the old number, so it stays inactive
        // although the attachment is set again.
        ++m_core->generation;
    }
    m_params = params;

    // The core is filled by now, so an ordinary transaction and statement can run on this object.
    // When they fail, the new attachment is given up and the caller gets the error without a
    // half-open connection.
    try {
        Transaction tra(*this);
        tra.setParams({QStringLiteral("read"), QStringLiteral("read_committed"),
                       QStringLiteral("rec_version"), QStringLiteral("nowait")});
        tra.start();
        Statement q(*this, tra);
        q.prepare(QStringLiteral("select current_user, "
                                 "rdb$get_context('SYSTEM', 'NETWORK_PROTOCOL') from rdb$database"));
        q.open();
        q.fetch();
        m_userName = q.value(0).toString().trimmed();
        // The server gives no network protocol for an embedded connection, so null means local.
        m_remote = !q.value(1).isNull();
        q.close();
        tra.commit();
    } catch (...) {
        disconnect();
        throw;
    }
    // Outside the try: an exception from the callback reaches the caller with the connection still
    // open.
    if (afterConnect)
        afterConnect(*this);
}

void Database::disconnect()
{
    std::unique_lock lock(m_core->mutex);
    if (!m_core->connected())
        return;
    Status st(*m_core->client);
    rollBackTransactions(*m_core, st);
    {
        detail::EngineCallGuard guard;
        m_core->attachment->detach(&st);
    }
    const bool failed = st.failed();
    if (failed) // a lost connection cannot be detached: give the handle up all the same
        m_core->attachment->release();
    m_core->attachment = nullptr;
    // The callback runs without the mutex, so other threads are not held up by it.
    lock.unlock();
    if (afterDisconnect)
        afterDisconnect(*this);
    // Thrown last: the object is already disconnected and the callback has run when the caller
    // sees the error.
    if (failed)
        throw st.error(QStringLiteral("disconnect"));
}

void Database::drop()
{
    std::unique_lock lock(m_core->mutex);
    if (!m_core->connected())
        detail::misuse(QStringLiteral("drop database"), QStringLiteral("The database is not connected"));
    Status st(*m_core->client);
    rollBackTransactions(*m_core, st);
    {
        detail::EngineCallGuard guard;
        m_core->attachment->dropDatabase(&st);
    }
    // A refused drop throws here, before the pointer is cleared: the object stays connected, but
    // its transactions are already gone.
    st.check(QStringLiteral("drop database"));
    m_core->attachment = nullptr;
    lock.unlock();
    if (afterDisconnect)
        afterDisconnect(*this);
}

bool Database::isRemote() const
{
    // Learned during attach and kept after a disconnect, so it then still describes the last
    // connection.
    return m_remote;
}

DatabaseInfo Database::info()
{
    std::lock_guard lock(m_core->mutex);
    if (!m_core->connected())
        detail::misuse(QStringLiteral("database info"), QStringLiteral("The database is not connected"));
    const unsigned char items[] = {isc_info_firebird_version,  isc_info_ods_version,
                                   isc_info_ods_minor_version, isc_info_page_size,
                                   isc_info_attachment_id,     isc_info_end};
    unsigned char buffer[1024];
    Status st(*m_core->client);
    m_core->attachment->getInfo(&st, sizeof items, items, sizeof buffer, buffer);
    st.check(QStringLiteral("database info"));

    DatabaseInfo info;
    info.remote = m_remote;
    const unsigned char* p = buffer;
    const unsigned char* end = buffer + sizeof buffer;
    // Each entry is a tag byte, a two-byte length with the low byte first, and the value. Three
    // bytes must remain for the tag and length; a value running past the buffer ends the loop with
    // what was read so far.
    while (p + 3 <= end && *p != isc_info_end) {
        const unsigned char item = *p++;
        const int length = p[0] | (p[1] << 8);
        p += 2;
        if (p + length > end)
            break;
        auto number = [&] {
            std::int64_t v = 0;
            // Goes from the last byte to the first, as the low byte comes first: 00 20 00 00 gives
            // 0, 0, 32, then 32 * 256 = 8192.
            for (int i = length - 1; i >= 0; --i)
                v = (v << 8) | p[i];
            return v;
        };
        switch (item) {
        case isc_info_firebird_version:
            // A count, then length-prefixed texts: the first is the engine's own.
            if (length >= 2 && p[0] >= 1 && 2 + p[1] <= length)
                info.serverVersion = QString::fromLatin1(reinterpret_cast<const char*>(p + 2), p[1]);
            break;
        case isc_info_ods_version:
            info.odsMajor = static_cast<int>(number());
            break;
        case isc_info_ods_minor_version:
            info.odsMinor = static_cast<int>(number());
            break;
        case isc_info_page_size:
            info.pageSize = static_cast<int>(number());
            break;
        case isc_info_attachment_id:
            info.attachmentId = number();
            break;
        default:
            break;
        }
        // The cases leave p at the value's start, so this steps over known and unknown items
        // alike.
        p += length;
    }
    return info;
}

} // namespace fb
