#pragma once

#include <QHash>
#include <QString>

class TDbContext;

// The ОКАТО codes one load or check has resolved; emptied when it would pass 51 entries.
class TOkatoCache
{
public:
    static constexpr int kMaxEntries = 50;

    QString find(const QString& code) const { return m_ids.value(code); }
    void add(const QString& code, const QString& id);
    int size() const { return static_cast<int>(m_ids.size()); }

private:
    QHash<QString, QString> m_ids;
};

// The budget recipient of an ОКАТО code, empty when none: the exact code, else its prefix
// without trailing zeros; a code found by prefix is linked to the recipient in the book. Only
// a code of digits is looked up, and a prefix of fewer than 2 digits is never searched, so no
// value of a file can widen the match.
QString GetBudgetRecipientByOkato(TDbContext& ctx, TOkatoCache& cache, const QString& code);
