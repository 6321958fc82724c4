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

void link(TNamedQueries& queries, const QString& code, const QString& id)
{
    queries.exec(QStringLiteral("InsertAbsentOKATO"), {});
    queries.exec(QStringLiteral("UpdateOkato"), {code, id});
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
        link(cache.queries(), code, id);
    } else {
        QString stripped = code;
        while (stripped.endsWith(QLatin1Char('0')))
            stripped.chop(1);
        if (stripped != code && stripped.size() >= 2) {
            id = onlyRecipient(cache.queries(), stripped + QLatin1Char('%'));
            if (!id.isEmpty())
                link(cache.queries(), stripped.leftJustified(11, QLatin1Char('0')), id);
        }
    }
    if (!id.isEmpty())
        cache.add(code, id);
    return id;
}
