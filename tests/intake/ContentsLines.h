/*
 * Reads the rows of CONTENTS_TBL back as text, with ids replaced by codes through joins, so that a
 * test can compare what a load stored with an expected list of strings. ContentsLines builds the
 * query, runs it in a transaction of its own and passes the indicator columns to
 * ExpectedAmountText. The context's database must already be connected.
 */
#pragma once

#include "core/uDbContext.h"
#include "intake/uResource.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QStringList>

#include <cstdint>

// An amount as the generator's --expected file writes it: ten-thousandths with four decimals.
inline QString ExpectedAmountText(const fb::Value& value)
{
    const std::int64_t amount = value.isNull() ? 0 : value.toAmount();
    // Negating as unsigned keeps the smallest 64-bit value defined, where a signed minus would
    // overflow.
    const std::uint64_t magnitude = amount < 0 ? 0 - std::uint64_t(amount) : std::uint64_t(amount);
    // The sign is written apart because integer division drops it below one: -50 gives "-0.0050",
    // while 12345 gives "1.2345".
    return (amount < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 10000) +
           QLatin1Char('.') + QString::number(magnitude % 10000).rightJustified(4, QLatin1Char('0'));
}

// CONTENTS_TBL in the generator's --expected lines, sorted.
inline QStringList ContentsLines(TDbContext& ctx)
{
    // The reading loop relies on this column order: codes at 0 to 4, the count at 5, indicators
    // from 6.
    QString sql = QStringLiteral("select o.CODE, c.CODE, k.CODE, b.OKTMO_CODE, s.CODE, t.PAY_COUNT");
    for (int slot = 0; slot < kIndicatorCount; ++slot)
        sql += QStringLiteral(", t.") + IndicatorColumnName(slot);
    sql += QStringLiteral(" from CONTENTS_TBL t left join OKVED_TBL o on o.ID = t.OKVED_ID join KBK_TBL "
                          "k on k.ID = t.KBK_ID"
                          " left join TAXPAYER_CATEGORY_TBL c on c.ID = t.TAXPAYER_CATEGORY_ID"
                          " join BUDGET_RECIPIENT_TBL b on b.ID = t.BUDGET_RECIPIENT_ID"
                          " left join TAXPAYER_STATUS_TBL s on s.ID = t.TAXPAYER_STATUS_ID");
    fb::Transaction t(ctx.fibdbVetlan);
    t.start();
    fb::Statement q(ctx.fibdbVetlan, t);
    q.prepare(sql);
    q.open();
    QStringList lines;
    while (q.fetch()) {
        QStringList fields;
        for (int i = 0; i < 5; ++i)
            fields << q.value(i).toString();
        fields << QString::number(q.value(5).toInt64());
        for (int slot = 0; slot < kIndicatorCount; ++slot)
            fields << ExpectedAmountText(q.value(6 + slot));
        lines << fields.join(QLatin1Char(';'));
    }
    q.close();
    t.commit();
    // The query has no order by, so sorting makes the result repeatable.
    lines.sort();
    return lines;
}
