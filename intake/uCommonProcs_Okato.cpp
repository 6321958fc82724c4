#include "intake/uCommonProcs_Okato.h"

#include "core/uCommonProcs_NamedQuery.h"
#include "platform/fb/DataSet.h"

namespace {

bool allDigits(const QString& code)
{
    if (code.isEmpty())
        return false;
    for (QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The recipient when exactly one matches.
QString onlyRecipient(TNamedQueries& queries, const QString& pattern)
{
    const fb::DataSet& ds = queries.open(QStringLiteral("NhiOKTMO_BY_OKATO"), {pattern});
    if (!ds.isActive() || ds.recordCount() != 1)
        return {};
    return ds.value(QStringLiteral("BUDGET_RECIPIENT_ID")).toString();
}

// The book's own codes join the links at the run's first found code, once: the run reads the books as
// they stood when it began, so a second pass would find nothing new. A code found as it stands is a link
// already; only one found by its prefix gets a link of its own.
void link(TOkatoCache& cache, const QString& code, const QString& id, bool byPrefix)
{
    if (cache.firstLink())
        cache.queries().exec(QStringLiteral("InsertAbsentOKATO"), {});
    if (byPrefix)
        cache.queries().exec(QStringLiteral("UpdateOkato"), {code, id});
}

} // namespace

TOkatoCache::TOkatoCache(TDbContext& ctx) : m_queries(std::make_unique<TNamedQueries>(ctx)) {}

TOkatoCache::~TOkatoCache() = default;

void TOkatoCache::add(const QString& code, const QString& id)
{
    if (m_ids.size() > kMaxEntries)
        m_ids.clear();
    m_ids.insert(code, id);
}

QString GetBudgetRecipientByOkato(TOkatoCache& cache, const QString& code)
{
    const QString cached = cache.find(code);
    if (!cached.isEmpty())
        return cached;
    if (!allDigits(code))
        return {};
    QString id = onlyRecipient(cache.queries(), code);
    if (!id.isEmpty()) {
        link(cache, code, id, false);
    } else {
        QString stripped = code;
        while (stripped.endsWith(QLatin1Char('0')))
            stripped.chop(1);
        if (stripped != code && stripped.size() >= 2) {
            id = onlyRecipient(cache.queries(), stripped + QLatin1Char('%'));
            if (!id.isEmpty())
                link(cache, stripped.leftJustified(11, QLatin1Char('0')), id, true);
        }
    }
    if (!id.isEmpty())
        cache.add(code, id);
    return id;
}
