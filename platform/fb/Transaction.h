#pragma once

#include <QStringList>

#include <memory>

namespace fb {

class Database;
namespace detail {
struct TransactionCore;
}

// A transaction of one Database. Its parameters are given as names (read, write, wait, nowait,
// concurrency, consistency, read_committed, rec_version, no_rec_version); no names means the
// engine's defaults (concurrency, write, wait).
class Transaction
{
public:
    explicit Transaction(Database& database);
    ~Transaction(); // rolls back when still active
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void setParams(const QStringList& names); // checked here, so a bad name fails early
    const QStringList& params() const { return m_params; }

    void start();
    void commit();
    void commitRetaining();
    void rollback();
    bool isActive() const;

    Database& database() const { return m_database; }
    std::shared_ptr<detail::TransactionCore> core() const { return m_core; }

private:
    void finish(bool commit, bool retaining);

    Database& m_database;
    QStringList m_params;
    QByteArray m_tpb;
    std::shared_ptr<detail::TransactionCore> m_core;
};

} // namespace fb
