/*
 * Drives a Firebird transaction through a core object that it shares with the database connection.
 * Parameter names are turned into a parameter block, start() opens the engine's transaction with
 * that block, and commit, retaining commit and rollback all go through finish(). The connection's
 * mutex is held whenever the handle is examined or changed, and the connection keeps a weak entry
 * for a started core until it is finished. New parameters take effect at the next start(), not on
 * a running transaction.
 */
#include "platform/fb/Transaction.h"

#include "platform/fb/Database.h"
#include "platform/fb/Internal.h"

#include <ibase.h>

namespace fb {

using detail::Status;

namespace {

// An empty list gives an empty block, without even the version byte. Otherwise the version byte
// comes first and one tag follows per name in the given order, so " Read " and "NOWAIT" give three
// bytes: version, read, nowait.
QByteArray buildTpb(const QStringList& names)
{
    static const std::pair<const char*, char> tags[] = {
        {"read", isc_tpb_read},
        {"write", isc_tpb_write},
        {"wait", isc_tpb_wait},
        {"nowait", isc_tpb_nowait},
        {"concurrency", isc_tpb_concurrency},
        {"consistency", isc_tpb_consistency},
        {"read_committed", isc_tpb_read_committed},
        {"rec_version", isc_tpb_rec_version},
        {"no_rec_version", isc_tpb_no_rec_version},
    };
    if (names.isEmpty())
        return {};
    QByteArray tpb(1, static_cast<char>(isc_tpb_version3));
    for (const QString& name : names) {
        const QString key = name.trimmed().toLower();
        bool found = false;
        for (const auto& [text, tag] : tags) {
            if (key == QLatin1String(text)) {
                tpb.append(tag);
                found = true;
            }
        }
        if (!found)
            detail::misuse(QStringLiteral("transaction parameters"),
                           QStringLiteral("Unknown transaction parameter: %1").arg(name));
    }
    return tpb;
}

} // namespace

Transaction::Transaction(Database& database)
    : m_database(database), m_core(std::make_shared<detail::TransactionCore>())
{
    m_core->connection = database.core();
}

Transaction::~Transaction()
{
    // An exception leaving a destructor would end the program, so a failed rollback is swallowed
    // here.
    try {
        if (isActive())
            rollback();
    } catch (...) {
    }
}

void Transaction::setParams(const QStringList& names)
{
    // Built before either member is touched: if a name is rejected, the previous block and names
    // both stay in force.
    m_tpb = buildTpb(names);
    m_params = names;
}

bool Transaction::isActive() const
{
    std::lock_guard lock(m_core->connection->mutex);
    return m_core->active();
}

void Transaction::start()
{
    auto& conn = *m_core->connection;
    std::lock_guard lock(conn.mutex);
    if (!conn.connected())
        detail::misuse(QStringLiteral("start transaction"), QStringLiteral("The database is not connected"));
    if (m_core->active())
        detail::misuse(QStringLiteral("start transaction"),
                       QStringLiteral("The transaction is already active"));
    Status st(*conn.client);
    Firebird::ITransaction* handle = conn.attachment->startTransaction(
        &st, static_cast<unsigned>(m_tpb.size()), reinterpret_cast<const unsigned char*>(m_tpb.constData()));
    // Checked before the handle is stored, so a failed start leaves the core as it was and adds
    // nothing to the connection's list.
    st.check(QStringLiteral("start transaction"));
    m_core->handle = handle;
    m_core->generation = conn.generation;
    conn.transactions.push_back(m_core);
}

void Transaction::commit()
{
    finish(true, false);
}

void Transaction::commitRetaining()
{
    finish(true, true);
}

void Transaction::rollback()
{
    finish(false, false);
}

void Transaction::finish(bool commit, bool retaining)
{
    const QString operation = commit ? QStringLiteral("commit") : QStringLiteral("rollback");
    auto& conn = *m_core->connection;
    std::lock_guard lock(conn.mutex);
    if (!m_core->active())
        detail::misuse(operation, QStringLiteral("The transaction is not active"));
    Status st(*conn.client);
    if (commit && retaining)
        m_core->handle->commitRetaining(&st);
    else if (commit)
        m_core->handle->commit(&st);
    else
        m_core->handle->rollback(&st);
    st.check(operation); // on failure the handle stays ours and stays active
    // A retaining commit keeps both the handle and the list entry, since the transaction goes on.
    // The other endings drop both, and the same pass sweeps out entries whose cores no longer
    // exist.
    if (!retaining) {
        m_core->handle = nullptr;
        std::erase_if(conn.transactions, [this](const auto& w) { return w.lock() == m_core || w.expired(); });
    }
}

} // namespace fb
