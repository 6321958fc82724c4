/*
 * Builds one SQL select that turns an indicator's cumulative monthly sums into amounts per month,
 * quarter and year for each territory. DynamicsSelect checks the indicator and the year first,
 * then collects the conditions and their bound values side by side and nests two selects: the
 * inner one groups the contents by territory into the sums M1 to M12, the outer one subtracts
 * neighbouring sums. The 17 amounts and the names in kPeriods run in the same order, which pairs
 * each amount with its title.
 */
#include "analysis/uDynamics.h"

#include "analysis/uSvodFilters.h"
#include "core/EVetlan.h"
#include "intake/uResource.h"

namespace {

// DynamicsSelect matches its amounts to these names by position: a quarter stands right after its
// three months and the year comes last.
const char* const kPeriods[] = {"январь",       "февраль",       "март",         "I-й квартал", "апрель",
                                "май",          "июнь",          "II-й квартал", "июль",        "август",
                                "сентябрь",     "III-й квартал", "октябрь",      "ноябрь",      "декабрь",
                                "IV-й квартал", "итого за год"};

QString month(int k)
{
    return QStringLiteral("d.M%1").arg(k);
}

// The amount of month k from the cumulative sums: January's own, later ones the rise since the month
// before, 0 for a month without data.
QString increment(int k)
{
    // Sums of 10, 25 and 45 for the first three months give 10, 15 and 20. With 0 in M3 the third
    // amount is 0 and not -25.
    if (k == 1)
        return month(1);
    return QStringLiteral("iif(%1 = 0, 0, %1 - %2)").arg(month(k), month(k - 1));
}

QString sumOfMonths(int from, int to)
{
    // Both ends are included: 4 and 6 give the rises of April, May and June joined by plus signs.
    QStringList terms;
    for (int k = from; k <= to; ++k)
        terms << increment(k);
    return terms.join(QStringLiteral(" + "));
}

// SQL text of a title as an alias.
QString alias(const QString& title)
{
    // The copy is there because replace changes its string in place; a quote inside a quoted SQL
    // name is written twice.
    return QLatin1Char('"') + QString(title).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace

bool IsDynamicsYear(const QString& year)
{
    if (year.isEmpty())
        return false;
    // toInt would also take a sign or blanks around the number, so each character is checked
    // first.
    for (const QChar ch : year)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    // A number too long for int becomes 0 here and fails the range.
    const int y = year.toInt();
    return y > 1950 && y < 2100;
}

QStringList DynamicsTitles(const QString& indicatorCode)
{
    QStringList titles{QStringLiteral("Код по ОКТМО"), QStringLiteral("Муниципальное образование")};
    for (const char* period : kPeriods)
        titles << indicatorCode + QLatin1Char('|') + QString::fromUtf8(period);
    return titles;
}

TDynamicsSelect DynamicsSelect(TDbContext& ctx, const TDynamicsFilters& f)
{
    // The code is spliced in as a column's name: only an indicator's own code may be.
    if (IndicatorSlot(f.IndicatorCode) < 0)
        throw EVetlan(QStringLiteral("Показатель \"") + f.IndicatorCode +
                      QStringLiteral("\" не входит в число показателей информационного ресурса"));
    if (!IsDynamicsYear(f.Year))
        throw EVetlan(QStringLiteral("Год \"") + f.Year + QStringLiteral("\" указан неверно"));
    const QString column = QStringLiteral("c.C") + f.IndicatorCode;
    const bool perSettlement = !f.OktmoCode.isEmpty();
    TDynamicsSelect s;
    QStringList where;
    if (!f.KbkId.isEmpty()) {
        where << QStringLiteral("c.KBK_ID in (select k.ID from KBK_TBL k where k.CODE like ?)");
        // Each value is added together with its condition, since binding goes by position: the
        // order of Params must stay that of the question marks.
        s.Params.emplace_back(KbkMaskOfId(ctx, f.KbkId));
    }
    if (perSettlement) {
        where << QStringLiteral("b.OKTMO_CODE like ?");
        s.Params.emplace_back(DistrictSettlementsMask(f.OktmoCode));
    }
    if (!f.CategoryId.isEmpty()) {
        where << QStringLiteral("c.TAXPAYER_CATEGORY_ID = ?");
        s.Params.emplace_back(f.CategoryId);
    }
    if (!f.StatusId.isEmpty()) {
        where << QStringLiteral("c.TAXPAYER_STATUS_ID = ?");
        s.Params.emplace_back(f.StatusId);
    }
    if (!f.OkvedText.isEmpty()) {
        where << QStringLiteral("c.OKVED_ID in (select o.ID from OKVED_TBL o where o.CODE starting with ?)");
        s.Params.emplace_back(f.OkvedText);
    }
    where << QStringLiteral("coalesce(%1, 0) <> 0").arg(column) << QStringLiteral("r.FOR_YEAR = ?");
    // The year goes last because its question mark closes the where clause; the condition on the
    // column has none.
    s.Params.emplace_back(qint64(f.Year.toInt()));

    const QString key = perSettlement ? QStringLiteral("b.OKTMO_CODE")
                                      : QStringLiteral("substring(b.OKTMO_CODE from 1 for 6)");
    // Grouping is by code alone, so a settlement's name has to pass through an aggregate.
    QStringList inner{key + QStringLiteral(" as K"),
                      perSettlement ? QStringLiteral("max(b.NAME) as N") : QStringLiteral("null as N")};
    // The first arg puts the month into both places of %1, the second the column into %2.
    for (int k = 1; k <= 12; ++k)
        inner << QStringLiteral("sum(iif(r.FOR_MONTH = %1, coalesce(%2, 0), 0)) as M%1").arg(k).arg(column);

    // A district is named by its own row; a code with "00" in characters 5 and 6 has none.
    const QString name = perSettlement
                             ? QStringLiteral("d.N")
                             : QStringLiteral("case when substring(d.K from 5 for 2) = '00' then '' else "
                                              "(select first 1 x.NAME from BUDGET_RECIPIENT_TBL x "
                                              "where x.OKTMO_CODE = d.K || ' 000') end");
    const QStringList titles = DynamicsTitles(f.IndicatorCode);
    QStringList outer{QStringLiteral("d.K as ") + alias(titles[0]),
                      name + QStringLiteral(" as ") + alias(titles[1])};
    const QString amounts[] = {increment(1),      increment(2),  increment(3),  sumOfMonths(1, 3),
                               increment(4),      increment(5),  increment(6),  sumOfMonths(4, 6),
                               increment(7),      increment(8),  increment(9),  sumOfMonths(7, 9),
                               increment(10),     increment(11), increment(12), sumOfMonths(10, 12),
                               sumOfMonths(1, 12)};
    // The first two titles belong to the code and the name, hence i + 2: amount 3, the first
    // quarter, takes title 5.
    for (int i = 0; i < 17; ++i)
        outer << amounts[i] + QStringLiteral(" as ") + alias(titles[i + 2]);
    s.Sql = QStringLiteral("select ") + outer.join(QStringLiteral(",\n  ")) +
            QStringLiteral("\nfrom (select ") + inner.join(QStringLiteral(",\n    ")) +
            QStringLiteral("\n  from CONTENTS_TBL c\n"
                           "  join RESOURCE_TBL r on r.ID = c.RESOURCE_ID\n"
                           "  join BUDGET_RECIPIENT_TBL b on b.ID = c.BUDGET_RECIPIENT_ID\n"
                           "  where ") +
            where.join(QStringLiteral("\n    and ")) + QStringLiteral("\n  group by ") + key +
            QStringLiteral(") d\norder by d.K");
    return s;
}
