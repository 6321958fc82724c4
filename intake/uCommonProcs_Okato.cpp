#include "intake/uCommonProcs_Okato.h"

#include "core/uCommonProcs_NamedQuery.h"
#include "core/uDbContext.h"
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
QString onlyRecipient(TDbContext& ctx, const QString& pattern)
{
    fb::DataSet ds;
    OpenNamedDataSet(ctx, ds, QStringLiteral("NhiOKTMO_BY_OKATO"), {pattern});
    if (!ds.isActive() || ds.recordCount() != 1)
        return {};
    return ds.value(QStringLiteral("BUDGET_RECIPIENT_ID")).toString();
}

void link(TDbContext& ctx, const QString& code, const QString& id)
{
    ExecNamedQueryOnce(ctx, QStringLiteral("InsertAbsentOKATO"), {});
    ExecNamedQueryOnce(ctx, QStringLiteral("UpdateOkato"), {code, id});
}

} // namespace

void TOkatoCache::add(const QString& code, const QString& id)
{
    if (m_ids.size() > kMaxEntries)
        m_ids.clear();
    m_ids.insert(code, id);
}

QString GetBudgetRecipientByOkato(TDbContext& ctx, TOkatoCache& cache, const QString& code)
{
    const QString cached = cache.find(code);
    if (!cached.isEmpty())
        return cached;
    if (!allDigits(code))
        return {};
    QString id = onlyRecipient(ctx, code);
    if (!id.isEmpty()) {
        link(ctx, code, id);
    } else {
        QString stripped = code;
        while (stripped.endsWith(QLatin1Char('0')))
            stripped.chop(1);
        if (stripped != code && stripped.size() >= 2) {
            id = onlyRecipient(ctx, stripped + QLatin1Char('%'));
            if (!id.isEmpty())
                link(ctx, stripped.leftJustified(11, QLatin1Char('0')), id);
        }
    }
    if (!id.isEmpty())
        cache.add(code, id);
    return id;
}
