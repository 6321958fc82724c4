#include "analysis/uSvodFilters.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Records.h"


QString OktmoLevelMask(const QString& c)
{
    if (c.size() < 10)
        return c.left(2) + QStringLiteral(" ___ ___");
    if (c.endsWith(QLatin1String("00 000")))
        return c.left(4) + QStringLiteral("__ ___");
    if (c.endsWith(QLatin1String("000")))
        return c.left(6) + QStringLiteral(" ___");
    if (c.endsWith(QLatin1String("00")))
        return c.left(8) + QStringLiteral("__");
    return c;
}

QString KbkMaskOfCode(const QString& kbkCode)
{
    QString head = kbkCode.left(13);
    for (int i = qMin<int>(head.size(), 13) - 1; i >= 4 && head[i] == QLatin1Char('0'); --i)
        head[i] = QLatin1Char('_');
    return head + QString(7, QLatin1Char('_'));
}

QString OkvedGroupKey(const QString& okvedGroup)
{
    if (okvedGroup.size() == 1 && okvedGroup[0].isLetter())
        return okvedGroup;
    return okvedGroup.left(2);
}

TParamValues SvodKbkParams(TDbContext& ctx, const TSvodFilters& f)
{
    auto textOrNull = [](const QString& s) {
        return s.isEmpty() ? fb::Value() : fb::Value(s);
    };
    QString kbkMask;
    if (!f.KbkId.isEmpty()) {
        const fb::Value code = GetFieldById(ctx, QStringLiteral("KBK_TBL"), QStringLiteral("CODE"), f.KbkId);
        if (code.isNull() || code.toString().size() != 20)
            throw EVetlan(QStringLiteral("КБК с идентификатором ") + f.KbkId +
                          QStringLiteral(" нет в справочнике КБК: свод не построен"));
        kbkMask = KbkMaskOfCode(code.toString());
    }
    return {textOrNull(f.ResourceId), textOrNull(kbkMask),
            textOrNull(f.OktmoCode.isEmpty() ? QString() : OktmoLevelMask(f.OktmoCode)),
            textOrNull(f.OkvedGroup.isEmpty() ? QString() : OkvedGroupKey(f.OkvedGroup))};
}
