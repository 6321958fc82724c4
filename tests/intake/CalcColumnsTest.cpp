// Calculated columns: the expression language from text to SQL, each accepted expression evaluated by
// the server over a small month, the names a column may take and the Contents.ini lines read back.
#include "VetlanDbFixture.h"
#include "intake/uCalcColumns.h"
#include "platform/fb/DataSet.h"

#include <cmath>
#include <optional>

namespace {

using TCell = std::optional<double>; // none: an empty cell
constexpr TCell kEmpty = std::nullopt;

} // namespace

class CalcColumnsTest : public VetlanDbFixture
{
protected:
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        emptyLoadedMonths();
        execSql(QStringLiteral("insert into RESOURCE_TBL (ID, STATE_DATE, FOR_YEAR, FOR_MONTH) "
                               "values ('CALC', '2024-02-10', 2024, 1)"));
        const QString unknown(32, QLatin1Char('0'));
        execSql(QStringLiteral("update or insert into BUDGET_RECIPIENT_TBL (ID, OKTMO_CODE, NAME) "
                               "values ('R1', '46 401 000', 'Первый') matching (ID)"));
        // Two rows: empty amounts and a zero divisor in each.
        const char* rows[] = {"10.5, null, 0, 4", "null, 2, 3, null"};
        int id = 0;
        for (const char* amounts : rows)
            execSql(QStringLiteral("insert into CONTENTS_TBL (ID, RESOURCE_ID, KBK_ID, BUDGET_RECIPIENT_ID, "
                                   "C30100, C30110, C30200, C30210) values (?, 'CALC', ?, 'R1', ") +
                        QString::fromLatin1(amounts) + QLatin1Char(')'),
                    {QString::number(++id), unknown});
    }

    // The expression's value in each row, as the server computes it.
    std::vector<TCell> evaluate(const QString& sql)
    {
        fb::Transaction t(ctx.fibdbVetlan);
        t.start();
        fb::Statement q(ctx.fibdbVetlan, t);
        q.prepare(QStringLiteral("select ") + sql + QStringLiteral(" from CONTENTS_TBL order by ID"));
        q.open();
        std::vector<TCell> cells;
        while (q.fetch())
            cells.push_back(q.value(0).isNull() ? kEmpty : TCell(q.value(0).toDouble()));
        t.commit();
        return cells;
    }
};

// Every accepted text becomes the SQL shown and gives, in both rows, the value worked out by hand; every
// other text is refused before any SQL runs.
TEST_F(CalcColumnsTest, ExpressionsBecomeTheirSqlAndTheServerGivesTheirValues)
{
    const struct
    {
        const char* text;
        const char* sql; // nullptr: refused
        TCell first, second;
    } cases[] = {
        {"30100+30110", "COALESCE(C30100, 0) + COALESCE(C30110, 0)", 10.5, 2},
        {"C30100*2", "C30100 * 2", 21, kEmpty},
        {"c30100*2", "C30100 * 2", 21, kEmpty},
        // a code both named and bare is the column both times, never the number 30100
        {"C30100+30100", "C30100 + COALESCE(C30100, 0)", 21, kEmpty},
        // the decimal comma of amounts, never a second column
        {"30100*1,5", "COALESCE(C30100, 0) * 1.5", 15.75, 0},
        {"1/2", "CAST(1 AS NUMERIC(18, 4)) / NULLIF(2, 0)", 0.5, 0.5},
        // a zero divisor empties its own cell only
        {"30100/30200", "CAST(COALESCE(C30100, 0) AS NUMERIC(18, 4)) / NULLIF(COALESCE(C30200, 0), 0)", kEmpty, 0},
        {"30100/(30200-3)",
         "CAST(COALESCE(C30100, 0) AS NUMERIC(18, 4)) / NULLIF(COALESCE(C30200, 0) - 3, 0)", -3.5, kEmpty},
        {"2*(30100+1)/4", "CAST(2 * (COALESCE(C30100, 0) + 1) AS NUMERIC(18, 4)) / NULLIF(4, 0)", 5.75, 0.5},
        {" -(30100-30110)*2 ", "(-(COALESCE(C30100, 0) - COALESCE(C30110, 0))) * 2", -21, 4},
        {"30100 - -30110", "COALESCE(C30100, 0) - (-COALESCE(C30110, 0))", 10.5, 2},
        {"30100-(30110-30210)", "COALESCE(C30100, 0) - (COALESCE(C30110, 0) - COALESCE(C30210, 0))", 14.5, -2},
        {"+30210*C30200", "COALESCE(C30210, 0) * C30200", 0, 0},
        // not among the 40 codes: numbers, as the dialog's samples are
        {"20700+20800-20900", "20700 + 20800 - 20900", 20600, 20600},
        {"130100", "130100", 130100, 130100},
        {"30100.5", "30100.5", 30100.5, 30100.5},
        {"", nullptr, {}, {}},
        {"   ", nullptr, {}, {}},
        {"30100*", nullptr, {}, {}},
        {"(30100", nullptr, {}, {}},
        {"30100)", nullptr, {}, {}},
        {"30100 30110", nullptr, {}, {}},
        {"30100;", nullptr, {}, {}},
        {"30100 -- x", nullptr, {}, {}},
        {"30100/*x*/", nullptr, {}, {}},
        {"SUM(30100)", nullptr, {}, {}},
        {"C30100+x", nullptr, {}, {}},
        {"\"C30100\"", nullptr, {}, {}},
        {"30100+'1'", nullptr, {}, {}},
        {"C99999", nullptr, {}, {}},
        {"C301000", nullptr, {}, {}},
        {"С30100", nullptr, {}, {}}, // a Cyrillic letter
        {"1,5,3", nullptr, {}, {}},
        {"1..2", nullptr, {}, {}},
        {"1e5", nullptr, {}, {}},
        {"1234567890123", nullptr, {}, {}},
        {"0,1234567", nullptr, {}, {}},
        {":RES_ID", nullptr, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QString> sql = CalcExpressionSql(QString::fromUtf8(c.text));
        if (!c.sql) {
            EXPECT_FALSE(sql.has_value()) << sql->toStdString();
            continue;
        }
        ASSERT_TRUE(sql.has_value());
        EXPECT_EQ(*sql, QString::fromLatin1(c.sql));
        const std::vector<TCell> cells = evaluate(*sql);
        ASSERT_EQ(cells.size(), 2u);
        for (int row = 0; row < 2; ++row) {
            const TCell expected = row == 0 ? c.first : c.second;
            EXPECT_EQ(cells[row].has_value(), expected.has_value()) << "row " << row;
            if (cells[row] && expected)
                EXPECT_NEAR(*cells[row], *expected, 1e-9) << "row " << row;
        }
    }
}

TEST_F(CalcColumnsTest, NamesThatWouldLoseTheSetAreRefused)
{
    const QStringList taken{QStringLiteral("PAY_COUNT"), QStringLiteral("C30100"), QStringLiteral("Итого")};
    const struct
    {
        const char* name;
        bool accepted;
    } cases[] = {
        {"Сумма начислений по налогу на доходы физических лиц", true}, // longer than the server's aliases
        {"Доля, %", true},
        {"", false},
        {"  ", false},
        {"Итог\"о", false},
        {"a=b", false},
        {"[CalcColumns]", false},
        {"x]", false},
        {"две\nстроки", false},
        {"итого", false}, // case aside, another calculated column
        {"pay_count", false},
        {"c30100", false},
    };
    for (const auto& c : cases) {
        const QString error = CalcColumnNameError(QString::fromUtf8(c.name), taken);
        EXPECT_EQ(error.isEmpty(), c.accepted) << c.name << ": " << error.toStdString();
    }
}

// The columns' values come in front of the contents' own fields; the long Cyrillic name is a field of
// the open select, and a line spoiled by hand is set apart, not applied.
TEST_F(CalcColumnsTest, ContentsSelectCarriesTheColumnsAndSpoiledLinesAreSetApart)
{
    const TCalcColumnsRead read = ReadCalcColumnLines(
        {QStringLiteral("Сумма начислений по налогу на доходы физических лиц=30100+30110"),
         QStringLiteral("Доля=30100/30200"), QStringLiteral("испорчено"), QStringLiteral("Плохое=30100+SUM(1)"),
         QStringLiteral("доля=1"), QStringLiteral("PAY_COUNT=2")},
        {QStringLiteral("PAY_COUNT")});
    ASSERT_EQ(read.columns.size(), 2u);
    EXPECT_EQ(read.refused, (QStringList{QStringLiteral("испорчено"), QStringLiteral("Плохое=30100+SUM(1)"),
                                         QStringLiteral("доля=1"), QStringLiteral("PAY_COUNT=2")}));
    EXPECT_EQ(CalcColumnTitle(read.columns[1]), QStringLiteral("Доля (30100/30200)"));

    const QString select = CalcColumnsSelect(
        QStringLiteral("  select c.PAY_COUNT from CONTENTS_TBL c where c.RESOURCE_ID = :RES_ID order by c.ID"),
        read.columns);
    EXPECT_EQ(select, QStringLiteral("  select COALESCE(C30100, 0) + COALESCE(C30110, 0) as \"Сумма начислений по "
                                     "налогу на доходы физических лиц\", CAST(COALESCE(C30100, 0) AS "
                                     "NUMERIC(18, 4)) / NULLIF(COALESCE(C30200, 0), 0) as \"Доля\", c.PAY_COUNT "
                                     "from CONTENTS_TBL c where c.RESOURCE_ID = :RES_ID order by c.ID"));
    fb::DataSet ds;
    ds.setDatabase(ctx.fibdbVetlan);
    ds.setTransaction(ctx.fibtaRead);
    ds.setSelectSql(select);
    ds.prepare();
    ds.setParam(0, QStringLiteral("CALC"));
    ds.open();
    ASSERT_EQ(ds.totalRowCount(), 2);
    const int longName = ds.fieldIndex(read.columns[0].name);
    ASSERT_GE(longName, 0);
    EXPECT_DOUBLE_EQ(ds.rowValue(0, longName).toDouble(), 10.5);
    EXPECT_TRUE(ds.rowValue(0, ds.fieldIndex(QStringLiteral("Доля"))).isNull());
}
