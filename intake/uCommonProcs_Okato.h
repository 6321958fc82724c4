#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <utility>

class TDbContext;
class TNamedQueries;

// The ОКАТО codes one load or check has resolved, emptied when it would pass 51 entries, and the
// queries that resolve them, read and prepared once for the run. The load and the check remember
// every code's answer for their whole run before they ask here, so the emptying never sends a code
// to the database twice in a run; it only bounds this map.
class TOkatoCache
{
public:
    static constexpr int kMaxEntries = 50;

    explicit TOkatoCache(TDbContext& ctx);
    ~TOkatoCache();
    TOkatoCache(const TOkatoCache&) = delete;
    TOkatoCache& operator=(const TOkatoCache&) = delete;

    QString find(const QString& code) const { return m_ids.value(code); }
    void add(const QString& code, const QString& id);
    int size() const { return static_cast<int>(m_ids.size()); }
    TNamedQueries& queries() { return *m_queries; }
    // True at the run's first link of a found code, false after.
    bool firstLink() { return !std::exchange(m_linked, true); }

private:
    QHash<QString, QString> m_ids;
    bool m_linked = false;
    std::unique_ptr<TNamedQueries> m_queries;
};

// The budget recipient of an ОКАТО code, empty when none: the exact code, else its prefix
// without trailing zeros; a code found by prefix is linked to the recipient in the book. Only
// a code of digits is looked up, and a prefix of fewer than 2 digits is never searched, so no
// value of a file can widen the match.
QString GetBudgetRecipientByOkato(TOkatoCache& cache, const QString& code);
