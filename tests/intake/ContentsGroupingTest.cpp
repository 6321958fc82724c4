// The grouping dialog's item rules and the grouped select's text.
#include "intake/uContentsGrouping.h"

#include <gtest/gtest.h>

namespace {

// Joins the captions in list order, so one string comparison covers both which items are present
// and where they stand.
QString captions(const std::vector<TGroupItem>& items)
{
    QStringList texts;
    for (TGroupItem item : items)
        texts << GroupItemCaption(item);
    return texts.join(QStringLiteral("; "));
}

// The payment count and the 40 indicator codes, summed in every grouped select whatever the items.
// There is no comma at the end: the part that follows brings its own.
const char* const kSums =
    "SELECT SUM(PAY_COUNT) PAY_COUNT, SUM(C30100) C30100, SUM(C30110) C30110, SUM(C30120) C30120, "
    "SUM(C30130) C30130, SUM(C30140) C30140, SUM(C30200) C30200, SUM(C30210) C30210, SUM(C30220) C30220, "
    "SUM(C30230) C30230, SUM(C30240) C30240, SUM(C30300) C30300, SUM(C30310) C30310, SUM(C30320) C30320, "
    "SUM(C30330) C30330, SUM(C30340) C30340, SUM(C40100) C40100, SUM(C40110) C40110, SUM(C40120) C40120, "
    "SUM(C40130) C40130, SUM(C40140) C40140, SUM(C40200) C40200, SUM(C40300) C40300, SUM(C40400) C40400, "
    "SUM(C40600) C40600, SUM(C40610) C40610, SUM(C40620) C40620, SUM(C40630) C40630, SUM(C40700) C40700, "
    "SUM(C40710) C40710, SUM(C40720) C40720, SUM(C40730) C40730, SUM(C40800) C40800, SUM(C40810) C40810, "
    "SUM(C40820) C40820, SUM(C40830) C40830, SUM(C50000) C50000, SUM(C50100) C50100, SUM(C50200) C50200, "
    "SUM(C50300) C50300, SUM(C50400) C50400";
// The aliases o, k, br, tc and ts are what the expected fragments below refer to. Left joins keep
// a contents row whose reference has no match, so its amounts still enter the sums.
const char* const kFrom =
    " FROM CONTENTS_TBL c left join OKVED_TBL o on o.ID = c.OKVED_ID left join KBK_TBL k on k.ID = c.KBK_ID"
    " left join BUDGET_RECIPIENT_TBL br on br.ID = c.BUDGET_RECIPIENT_ID"
    " left join TAXPAYER_CATEGORY_TBL tc on tc.ID = c.TAXPAYER_CATEGORY_ID"
    " left join TAXPAYER_STATUS_TBL ts on ts.ID = c.TAXPAYER_STATUS_ID";
// Ends in a space after GROUP BY, so a case's grouping terms follow at once, without a leading
// comma.
const char* const kWhere = " where c.RESOURCE_ID = :RES_ID GROUP BY ";

} // namespace

// One row per step: what the drop-down offers and the list holds after it.
TEST(ContentsGroupingTest, OneKbkFormOneOktmoAndOneOkvedLevelAtATime)
{
    // One choice lives through all the steps, so each row starts from the state the row before it
    // left; moving or dropping a row changes what the later ones must expect. With nothing chosen
    // yet there is nothing to apply.
    TGroupChoice choice;
    EXPECT_FALSE(choice.canApply());
    const struct
    {
        bool add;            // else remove
        // Read only when adding; the removing rows carry a filler here, just as the adding rows
        // carry 0 for the index.
        TGroupItem item;     // to add
        // Position in the chosen list, not in the drop-down. Both removals take 0: first the OKVED
        // group goes, then the full KBK code, which has moved up into its place.
        int index;           // to remove
        // Choosing one OKVED level or one KBK form withdraws its whole family, while the category
        // stays on offer even when chosen. Removing the item brings the family back at the end of
        // the list, so after the last step the order is OKTMO, category, status, OKVED, KBK.
        const char* offered; // after the step
        const char* chosen;
    } steps[] = {
        {true, TGroupItem::OkvedGroup, 0,
         "Код вида дохода по БК; Полный код КБК; ОКТМО - первый уровень (ХХ); ОКТМО - второй уровень (ХХ ХХХ); "
         "ОКТМО - третий уровень (ХХ ХХХ ХХХ); Категория налогоплательщика; Статус налогоплательщика",
         "ОКВЭД - группа (ХХ.ХХ)"},
        {true, TGroupItem::KbkFull, 0,
         "ОКТМО - первый уровень (ХХ); ОКТМО - второй уровень (ХХ ХХХ); ОКТМО - третий уровень (ХХ ХХХ ХХХ); "
         "Категория налогоплательщика; Статус налогоплательщика",
         "ОКВЭД - группа (ХХ.ХХ); Полный код КБК"},
        {true, TGroupItem::Category, 0,
         "ОКТМО - первый уровень (ХХ); ОКТМО - второй уровень (ХХ ХХХ); ОКТМО - третий уровень (ХХ ХХХ ХХХ); "
         "Категория налогоплательщика; Статус налогоплательщика",
         "ОКВЭД - группа (ХХ.ХХ); Полный код КБК; Категория налогоплательщика"},
        {true, TGroupItem::Category, 0, // a second time changes nothing
         "ОКТМО - первый уровень (ХХ); ОКТМО - второй уровень (ХХ ХХХ); ОКТМО - третий уровень (ХХ ХХХ ХХХ); "
         "Категория налогоплательщика; Статус налогоплательщика",
         "ОКВЭД - группа (ХХ.ХХ); Полный код КБК; Категория налогоплательщика"},
        {false, TGroupItem::Category, 0,
         "ОКТМО - первый уровень (ХХ); ОКТМО - второй уровень (ХХ ХХХ); ОКТМО - третий уровень (ХХ ХХХ ХХХ); "
         "Категория налогоплательщика; Статус налогоплательщика; ОКВЭД - класс (ХХ); ОКВЭД - подкласс (ХХ.Х); "
         "ОКВЭД - группа (ХХ.ХХ); ОКВЭД - подгруппа (ХХ.ХХ.Х); ОКВЭД - вид (ХХ.ХХ.ХХ)",
         "Полный код КБК; Категория налогоплательщика"},
        {false, TGroupItem::Category, 0,
         "ОКТМО - первый уровень (ХХ); ОКТМО - второй уровень (ХХ ХХХ); ОКТМО - третий уровень (ХХ ХХХ ХХХ); "
         "Категория налогоплательщика; Статус налогоплательщика; ОКВЭД - класс (ХХ); ОКВЭД - подкласс (ХХ.Х); "
         "ОКВЭД - группа (ХХ.ХХ); ОКВЭД - подгруппа (ХХ.ХХ.Х); ОКВЭД - вид (ХХ.ХХ.ХХ); Код вида дохода по БК; "
         "Полный код КБК",
         "Категория налогоплательщика"},
    };
    for (const auto& step : steps) {
        if (step.add)
            choice.add(step.item);
        else
            choice.remove(step.index);
        EXPECT_EQ(captions(choice.offered()), QString::fromUtf8(step.offered));
        EXPECT_EQ(captions(choice.chosen()), QString::fromUtf8(step.chosen));
        // Holds after the removals too, since the category remains in the list to the end.
        EXPECT_TRUE(choice.canApply());
    }
    // The category is still on offer at this point, so being offered does not mean that an item
    // can be added: canAdd() also looks at what is already chosen.
    EXPECT_FALSE(choice.canAdd(TGroupItem::Category));
    EXPECT_TRUE(choice.canAdd(TGroupItem::Status));
}

// Compares the complete text of the select; nothing is sent to a server. Single-item cases pin
// down each item's own fragments, and the last case shows how several items and calculated columns
// combine.
TEST(ContentsGroupingTest, GroupedSelectByEachItemAndACombination)
{
    const QString okved5 = QStringLiteral("SUBSTRING(o.CODE FROM 1 FOR 5)");
    const struct
    {
        // Their order decides the order of the selected columns and of the grouping terms, but not
        // that of the joins: in the last case the OKTMO item precedes the OKVED one, yet the OKVED
        // join comes first.
        std::vector<TGroupItem> items;
        // Name and typed expression. Each comes out ahead of the items' columns, wrapped in SUM
        // and therefore absent from the grouping terms. The sum is taken over the rows' own
        // results: 1/2 over three rows gives 1.5, not 0.5.
        std::vector<TCalcColumn> calc;
        // Codes are cut by character position, separators included. An OKVED code 01.11.12 gives
        // 01, 01.1, 01.11, 01.11.1 and 01.11.12 for lengths 2, 4, 5, 7 and 8. The KBK type takes
        // characters 4 to 13, so 18210102010011000110 reads 1 01 02010 01.
        const char* select; // after the sums
        // Joined a second time to name the shortened code, which belongs to another row than the
        // one the contents refer to. For 46 401 000 the first level looks up 46 000 000 and the
        // second 46 401 000, the cut part being padded with zeros to a full code.
        const char* joins;  // after the fixed ones
        // SQL wants each selected column that is not summed to be covered here, which is why the
        // names stand beside the codes. Constant pieces such as the padding ' 000' or the ' - '
        // between code and name need no term of their own.
        const char* group;
    } cases[] = {
        {{TGroupItem::KbkType}, {},
         ", SUBSTRING(k.CODE FROM 4 FOR 1) || ' ' || SUBSTRING(k.CODE FROM 5 FOR 2) || ' ' || SUBSTRING(k.CODE FROM 7 "
         "FOR 5) || ' ' || SUBSTRING(k.CODE FROM 12 FOR 2) as KBK_TYPE_CODE, k.NAME as KBK_NAME",
         "",
         "SUBSTRING(k.CODE FROM 4 FOR 1), SUBSTRING(k.CODE FROM 5 FOR 2), SUBSTRING(k.CODE FROM 7 FOR 5), "
         "SUBSTRING(k.CODE FROM 12 FOR 2), k.NAME"},
        {{TGroupItem::KbkFull}, {}, ", k.CODE as KBK_CODE, k.NAME as KBK_NAME", "", "k.CODE, k.NAME"},
        {{TGroupItem::Oktmo1}, {}, ", SUBSTRING(br.OKTMO_CODE FROM 1 FOR 2) as OKTMO_CODE, br1.NAME as OKTMO_NAME",
         " left join BUDGET_RECIPIENT_TBL br1 on br1.OKTMO_CODE = SUBSTRING(br.OKTMO_CODE FROM 1 FOR 2) || ' 000 000'",
         "SUBSTRING(br.OKTMO_CODE FROM 1 FOR 2), br1.NAME"},
        {{TGroupItem::Oktmo2}, {},
         ", SUBSTRING(br.OKTMO_CODE FROM 1 FOR 6) || ' 000' as OKTMO_CODE, br1.NAME as OKTMO_NAME, "
         "SUBSTRING(br.OKTMO_CODE FROM 1 FOR 6) || ' 000' as MR_GO_CODE, br111.NAME as MR_GO_NAME",
         " left join BUDGET_RECIPIENT_TBL br1 on br1.OKTMO_CODE = SUBSTRING(br.OKTMO_CODE FROM 1 FOR 6) || ' 000'"
         " left join BUDGET_RECIPIENT_TBL br111 on br111.OKTMO_CODE = SUBSTRING(br.OKTMO_CODE FROM 1 FOR 6) || ' 000'",
         "SUBSTRING(br.OKTMO_CODE FROM 1 FOR 6), br1.NAME, br111.NAME"},
        {{TGroupItem::Oktmo3}, {},
         ", SUBSTRING(br.OKTMO_CODE FROM 1 FOR 10) as OKTMO_CODE, br.OKATO_CODE as OKATO_CODE, br1.NAME as "
         "OKTMO_NAME, SUBSTRING(br.OKTMO_CODE FROM 1 FOR 6) || ' 000' as MR_GO_CODE, br111.NAME as MR_GO_NAME",
         " left join BUDGET_RECIPIENT_TBL br1 on br1.OKTMO_CODE = SUBSTRING(br.OKTMO_CODE FROM 1 FOR 10)"
         " left join BUDGET_RECIPIENT_TBL br111 on br111.OKTMO_CODE = SUBSTRING(br.OKTMO_CODE FROM 1 FOR 6) || ' 000'",
         "SUBSTRING(br.OKTMO_CODE FROM 1 FOR 10), br.OKATO_CODE, br1.NAME, SUBSTRING(br.OKTMO_CODE FROM 1 FOR 6), "
         "br111.NAME"},
        {{TGroupItem::OkvedClass}, {}, ", SUBSTRING(o.CODE FROM 1 FOR 2) as OKVED_CODE, o1.NAME as OKVED_NAME",
         " left join OKVED_TBL o1 on o1.CODE = SUBSTRING(o.CODE FROM 1 FOR 2)", "SUBSTRING(o.CODE FROM 1 FOR 2), o1.NAME"},
        {{TGroupItem::OkvedSubclass}, {}, ", SUBSTRING(o.CODE FROM 1 FOR 4) as OKVED_CODE, o1.NAME as OKVED_NAME",
         " left join OKVED_TBL o1 on o1.CODE = SUBSTRING(o.CODE FROM 1 FOR 4)", "SUBSTRING(o.CODE FROM 1 FOR 4), o1.NAME"},
        {{TGroupItem::OkvedGroup}, {}, ", SUBSTRING(o.CODE FROM 1 FOR 5) as OKVED_CODE, o1.NAME as OKVED_NAME",
         " left join OKVED_TBL o1 on o1.CODE = SUBSTRING(o.CODE FROM 1 FOR 5)", "SUBSTRING(o.CODE FROM 1 FOR 5), o1.NAME"},
        {{TGroupItem::OkvedSubgroup}, {}, ", SUBSTRING(o.CODE FROM 1 FOR 7) as OKVED_CODE, o1.NAME as OKVED_NAME",
         " left join OKVED_TBL o1 on o1.CODE = SUBSTRING(o.CODE FROM 1 FOR 7)", "SUBSTRING(o.CODE FROM 1 FOR 7), o1.NAME"},
        {{TGroupItem::OkvedKind}, {}, ", SUBSTRING(o.CODE FROM 1 FOR 8) as OKVED_CODE, o1.NAME as OKVED_NAME",
         " left join OKVED_TBL o1 on o1.CODE = SUBSTRING(o.CODE FROM 1 FOR 8)", "SUBSTRING(o.CODE FROM 1 FOR 8), o1.NAME"},
        {{TGroupItem::Category}, {}, ", SUBSTRING(tc.CODE FROM 1 FOR 2) || ' - ' || tc.NAME as CATEGORY_NAME", "",
         "SUBSTRING(tc.CODE FROM 1 FOR 2), tc.NAME"},
        {{TGroupItem::Status}, {}, ", SUBSTRING(ts.CODE FROM 1 FOR 2) || ' - ' || ts.NAME as STATUS_NAME", "",
         "SUBSTRING(ts.CODE FROM 1 FOR 2), ts.NAME"},
        // the joins keep their order whatever the items' order
        {{TGroupItem::Category, TGroupItem::Oktmo1, TGroupItem::OkvedGroup},
         {{QStringLiteral("Сумма"), QStringLiteral("30100+30110")}, {QStringLiteral("Доля"), QStringLiteral("1/2")}},
         ", SUM(COALESCE(C30100, 0) + COALESCE(C30110, 0)) as \"Сумма\", SUM(CAST(1 AS NUMERIC(18, 4)) / NULLIF(2, "
         "0)) as \"Доля\", SUBSTRING(tc.CODE FROM 1 FOR 2) || ' - ' || tc.NAME as CATEGORY_NAME, "
         "SUBSTRING(br.OKTMO_CODE FROM 1 FOR 2) as OKTMO_CODE, br1.NAME as OKTMO_NAME, SUBSTRING(o.CODE FROM 1 FOR 5) "
         "as OKVED_CODE, o1.NAME as OKVED_NAME",
         " left join OKVED_TBL o1 on o1.CODE = SUBSTRING(o.CODE FROM 1 FOR 5)"
         " left join BUDGET_RECIPIENT_TBL br1 on br1.OKTMO_CODE = SUBSTRING(br.OKTMO_CODE FROM 1 FOR 2) || ' 000 000'",
         "SUBSTRING(tc.CODE FROM 1 FOR 2), tc.NAME, SUBSTRING(br.OKTMO_CODE FROM 1 FOR 2), br1.NAME, "
         "SUBSTRING(o.CODE FROM 1 FOR 5), o1.NAME"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(captions(c.items).toStdString());
        // The pieces are joined in the order of the statement, so a changed space or a swapped
        // join fails the case. The select part is read as UTF-8 because calculated columns bring
        // Cyrillic aliases; the fixed parts are plain ASCII.
        EXPECT_EQ(GroupedContentsSelect(c.items, c.calc),
                  QString::fromLatin1(kSums) + QString::fromUtf8(c.select) + QString::fromLatin1(kFrom) +
                      QString::fromUtf8(c.joins) + QString::fromLatin1(kWhere) + QString::fromUtf8(c.group));
    }
}
