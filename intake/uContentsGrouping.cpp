/*
 * Builds the SELECT that sums one resource's CONTENTS_TBL rows by the classification levels a user
 * picked, and keeps the rules of that picking. TGroupChoice moves items between an offered and a
 * chosen list so that at most one level each of КБК, ОКТМО and ОКВЭД is chosen.
 * GroupedContentsSelect relies on this, since it adds one set of name joins per kind. Captions and
 * most SQL fragments come from one table indexed by the enum value, and the FROM clause must
 * supply the table aliases those fragments use.
 */
#include "intake/uContentsGrouping.h"

#include "core/EVetlan.h"
#include "intake/uResource.h"

#include <algorithm>

namespace {

struct TItemText
{
    const char* caption;
    const char* select; // what the item adds to the select list, after ", "
    const char* group;  // its GROUP BY terms
};

// Looks the item up by its enum value with no range check, so the rows must stand in the order of
// TGroupItem: Oktmo1 has the value 2 and takes the third row. A new enumerator needs its row at
// the same place.
const TItemText& itemText(TGroupItem item)
{
    // The КБК type joins characters 4 to 13 of the code: 18210102010011000110 gives 1 01 02010 01.
    // The name is in the GROUP BY too, so codes alike in those characters but named differently
    // stay separate rows. The ОКВЭД rows have no SQL, as GroupedContentsSelect builds it from
    // okvedLength.
    static const TItemText texts[] = {
        {"Код вида дохода по БК",
         "SUBSTRING(k.CODE FROM 4 FOR 1) || ' ' || SUBSTRING(k.CODE FROM 5 FOR 2) || ' ' || "
         "SUBSTRING(k.CODE FROM 7 FOR 5) || ' ' || SUBSTRING(k.CODE FROM 12 FOR 2) as KBK_TYPE_CODE, "
         "k.NAME as KBK_NAME",
         "SUBSTRING(k.CODE FROM 4 FOR 1), SUBSTRING(k.CODE FROM 5 FOR 2), SUBSTRING(k.CODE FROM 7 FOR 5), "
         "SUBSTRING(k.CODE FROM 12 FOR 2), k.NAME"},
        {"Полный код КБК", "k.CODE as KBK_CODE, k.NAME as KBK_NAME", "k.CODE, k.NAME"},
        {"ОКТМО - первый уровень (ХХ)", "SUBSTRING(br.OKTMO_CODE FROM 1 FOR 2) as OKTMO_CODE, br1.NAME as OKTMO_NAME",
         "SUBSTRING(br.OKTMO_CODE FROM 1 FOR 2), br1.NAME"},
        {"ОКТМО - второй уровень (ХХ ХХХ)",
         "SUBSTRING(br.OKTMO_CODE FROM 1 FOR 6) || ' 000' as OKTMO_CODE, br1.NAME as OKTMO_NAME, "
         "SUBSTRING(br.OKTMO_CODE FROM 1 FOR 6) || ' 000' as MR_GO_CODE, br111.NAME as MR_GO_NAME",
         "SUBSTRING(br.OKTMO_CODE FROM 1 FOR 6), br1.NAME, br111.NAME"},
        {"ОКТМО - третий уровень (ХХ ХХХ ХХХ)",
         "SUBSTRING(br.OKTMO_CODE FROM 1 FOR 10) as OKTMO_CODE, br.OKATO_CODE as OKATO_CODE, br1.NAME as OKTMO_NAME, "
         "SUBSTRING(br.OKTMO_CODE FROM 1 FOR 6) || ' 000' as MR_GO_CODE, br111.NAME as MR_GO_NAME",
         "SUBSTRING(br.OKTMO_CODE FROM 1 FOR 10), br.OKATO_CODE, br1.NAME, SUBSTRING(br.OKTMO_CODE FROM 1 FOR 6), "
         "br111.NAME"},
        {"ОКВЭД - класс (ХХ)", nullptr, nullptr},
        {"ОКВЭД - подкласс (ХХ.Х)", nullptr, nullptr},
        {"ОКВЭД - группа (ХХ.ХХ)", nullptr, nullptr},
        {"ОКВЭД - подгруппа (ХХ.ХХ.Х)", nullptr, nullptr},
        {"ОКВЭД - вид (ХХ.ХХ.ХХ)", nullptr, nullptr},
        {"Категория налогоплательщика",
         "SUBSTRING(tc.CODE FROM 1 FOR 2) || ' - ' || tc.NAME as CATEGORY_NAME", "SUBSTRING(tc.CODE FROM 1 FOR 2), tc.NAME"},
        {"Статус налогоплательщика", "SUBSTRING(ts.CODE FROM 1 FOR 2) || ' - ' || ts.NAME as STATUS_NAME",
         "SUBSTRING(ts.CODE FROM 1 FOR 2), ts.NAME"},
    };
    return texts[static_cast<int>(item)];
}

enum class TKind
{
    Kbk,
    Oktmo,
    Okved,
    Single
};

TKind kindOf(TGroupItem item)
{
    switch (item) {
    case TGroupItem::KbkType:
    case TGroupItem::KbkFull:
        return TKind::Kbk;
    case TGroupItem::Oktmo1:
    case TGroupItem::Oktmo2:
    case TGroupItem::Oktmo3:
        return TKind::Oktmo;
    case TGroupItem::OkvedClass:
    case TGroupItem::OkvedSubclass:
    case TGroupItem::OkvedGroup:
    case TGroupItem::OkvedSubgroup:
    case TGroupItem::OkvedKind:
        return TKind::Okved;
    default:
        return TKind::Single;
    }
}

constexpr TGroupItem kAllItems[] = {TGroupItem::KbkType,       TGroupItem::KbkFull,    TGroupItem::Oktmo1,
                                    TGroupItem::Oktmo2,        TGroupItem::Oktmo3,     TGroupItem::OkvedClass,
                                    TGroupItem::OkvedSubclass, TGroupItem::OkvedGroup, TGroupItem::OkvedSubgroup,
                                    TGroupItem::OkvedKind,     TGroupItem::Category,   TGroupItem::Status};

// The characters of the ОКВЭД code ("47.11.1") a level keeps.
int okvedLength(TGroupItem item)
{
    // The dots count as characters: from 47.11.10 a class keeps 47, a subclass 47.1, a group
    // 47.11, a subgroup 47.11.1, and the last level all 8.
    switch (item) {
    case TGroupItem::OkvedClass:
        return 2;
    case TGroupItem::OkvedSubclass:
        return 4;
    case TGroupItem::OkvedGroup:
        return 5;
    case TGroupItem::OkvedSubgroup:
        return 7;
    default:
        return 8;
    }
}

} // namespace

QString GroupItemCaption(TGroupItem item)
{
    return QString::fromUtf8(itemText(item).caption);
}

TGroupChoice::TGroupChoice() : m_offered(std::begin(kAllItems), std::end(kAllItems)) {}

// A chosen Category or Status stays in m_offered, so the second search is what refuses it a second
// time; an item of the other kinds is already off the offer once chosen.
bool TGroupChoice::canAdd(TGroupItem item) const
{
    return std::find(m_offered.begin(), m_offered.end(), item) != m_offered.end() &&
           std::find(m_chosen.begin(), m_chosen.end(), item) == m_chosen.end();
}

void TGroupChoice::add(TGroupItem item)
{
    if (!canAdd(item))
        return;
    m_chosen.push_back(item);
    const TKind kind = kindOf(item);
    if (kind != TKind::Single)
        std::erase_if(m_offered, [kind](TGroupItem offered) { return kindOf(offered) == kind; });
}

void TGroupChoice::remove(int chosenIndex)
{
    if (chosenIndex < 0 || chosenIndex >= int(m_chosen.size()))
        return;
    const TGroupItem item = m_chosen[chosenIndex];
    const TKind kind = kindOf(item);
    // A Single item was not taken off the offer by add, so putting it back would list it twice.
    if (kind != TKind::Single)
        for (TGroupItem sibling : kAllItems)
            if (kindOf(sibling) == kind)
                m_offered.push_back(sibling);
    m_chosen.erase(m_chosen.begin() + chosenIndex);
}

// The items must hold at most one of each kind: the last ОКВЭД and the last ОКТМО item decide the
// name joins.
QString GroupedContentsSelect(const std::vector<TGroupItem>& items, const std::vector<TCalcColumn>& calcColumns)
{
    QString sql = QStringLiteral("SELECT SUM(PAY_COUNT) PAY_COUNT");
    for (int slot = 0; slot < kIndicatorCount; ++slot) {
        const QString column = IndicatorColumnName(slot).toUpper();
        sql += QStringLiteral(", SUM(") + column + QStringLiteral(") ") + column;
    }
    for (const TCalcColumn& column : calcColumns) {
        const std::optional<QString> expression = CalcExpressionSql(column.expression);
        if (!expression)
            throw EVetlan(QStringLiteral("Некорректное вычисляемое выражение: ") + column.expression);
        QString name = column.name;
        // A quote inside a quoted SQL name is written twice, or it would end the name early.
        name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        sql += QStringLiteral(", SUM(") + *expression + QStringLiteral(") as \"") + name + QLatin1Char('"');
    }
    QStringList groups;
    // Category stands for no level chosen, as it belongs to neither kind.
    TGroupItem okvedLevel = TGroupItem::Category, oktmoLevel = TGroupItem::Category;
    for (TGroupItem item : items) {
        if (kindOf(item) == TKind::Okved) {
            okvedLevel = item;
            const QString code = QStringLiteral("SUBSTRING(o.CODE FROM 1 FOR %1)").arg(okvedLength(item));
            sql += QStringLiteral(", ") + code + QStringLiteral(" as OKVED_CODE, o1.NAME as OKVED_NAME");
            groups << code + QStringLiteral(", o1.NAME");
            continue;
        }
        if (kindOf(item) == TKind::Oktmo)
            oktmoLevel = item;
        sql += QStringLiteral(", ") + QString::fromUtf8(itemText(item).select);
        groups << QString::fromUtf8(itemText(item).group);
    }
    // Left joins keep the contents rows whose ID finds no match; inner joins would drop their sums
    // from the totals.
    sql += QStringLiteral(" FROM CONTENTS_TBL c"
                          " left join OKVED_TBL o on o.ID = c.OKVED_ID"
                          " left join KBK_TBL k on k.ID = c.KBK_ID"
                          " left join BUDGET_RECIPIENT_TBL br on br.ID = c.BUDGET_RECIPIENT_ID"
                          " left join TAXPAYER_CATEGORY_TBL tc on tc.ID = c.TAXPAYER_CATEGORY_ID"
                          " left join TAXPAYER_STATUS_TBL ts on ts.ID = c.TAXPAYER_STATUS_ID");
    // o1 is the ОКВЭД row of the shortened code and gives the group its name: for a class, 47.11.1
    // joins the row 47. The code must be unique there, as a second match would count the sums
    // twice.
    if (okvedLevel != TGroupItem::Category)
        sql += QStringLiteral(" left join OKVED_TBL o1 on o1.CODE = SUBSTRING(o.CODE FROM 1 FOR %1)")
                   .arg(okvedLength(okvedLevel));
    const QString district = QStringLiteral("SUBSTRING(br.OKTMO_CODE FROM 1 FOR 6) || ' 000'");
    // br1 names the chosen level and br111 its district; the aliases must match the fragments in
    // itemText. For 45 301 555 the first level joins 45 000 000, the second 45 301 000 under both
    // aliases, and the third 45 301 555 as br1 and 45 301 000 as br111.
    switch (oktmoLevel) {
    case TGroupItem::Oktmo1:
        sql += QStringLiteral(" left join BUDGET_RECIPIENT_TBL br1 on br1.OKTMO_CODE = "
                              "SUBSTRING(br.OKTMO_CODE FROM 1 FOR 2) || ' 000 000'");
        break;
    case TGroupItem::Oktmo2:
        sql += QStringLiteral(" left join BUDGET_RECIPIENT_TBL br1 on br1.OKTMO_CODE = ") + district +
               QStringLiteral(" left join BUDGET_RECIPIENT_TBL br111 on br111.OKTMO_CODE = ") + district;
        break;
    case TGroupItem::Oktmo3:
        sql += QStringLiteral(" left join BUDGET_RECIPIENT_TBL br1 on br1.OKTMO_CODE = "
                              "SUBSTRING(br.OKTMO_CODE FROM 1 FOR 10)"
                              " left join BUDGET_RECIPIENT_TBL br111 on br111.OKTMO_CODE = ") +
               district;
        break;
    default:
        break;
    }
    sql += QStringLiteral(" where c.RESOURCE_ID = :RES_ID");
    // Without items the select has no GROUP BY and returns one row of totals.
    if (!groups.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
    return sql;
}
