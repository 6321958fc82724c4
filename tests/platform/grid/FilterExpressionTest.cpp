/*
 * Checks the filter language from text to matching rows, along with its errors and its LIKE
 * patterns. A text is parsed without knowing the fields, then bound to a data set, and only then
 * asked row by row whether it matches. Syntax errors therefore come from parse() with a position,
 * while unknown fields and constants that do not fit a field's type come from bind().
 */
#include "platform/grid/FilterExpression.h"

#include "GridFixture.h"
#include "platform/grid/Error.h"
#include "platform/grid/LikePattern.h"

#include <QStringList>

using grid::FilterExpression;

class FilterExpressionTest : public GridFixture
{
protected:
    void SetUp() override { makeSampleTable(); }

    // The IDs of the rows that pass, in row order.
    QString passing(const QString& text)
    {
        FilterExpression e = FilterExpression::parse(text);
        e.bind(ds);
        QStringList ids;
        const int id = ds.fieldIndex(QStringLiteral("ID"));
        for (int r = 0; r < ds.totalRowCount(); ++r)
            if (e.matches(ds, r))
                ids << ds.rowValue(r, id).toString();
        return ids.join(u',');
    }
};

TEST_F(FilterExpressionTest, ConditionsPassTheRowsTheyDescribe)
{
    // NULL takes in more than nulls: [CODE] = NULL passes row 4 (null) and row 3 (empty), and
    // [NAME] = NULL passes the blanks of row 4 as well. The reverse does not hold: [CODE]=''
    // passes row 3 but not row 4.
    const struct
    {
        const char* text;
        // A null field fails <> as well: [AMOUNT] <>'100' leaves out row 3 (null) along with row 4
        // (100), while 100.0001 in row 5 counts as different.
        const char* ids;
    } cases[] = {
        // what the grid tools build
        {"[CODE] = NULL", "3,4"},
        {"[NAME] = NULL", "3,4"},
        {"[CODE] <> NULL", "1,2,5"},
        {"[CODE]  = '101'", "1"},
        {"[NAME]  = 'O''Brien'", "1"},
        {"[CODE]  = '101' AND [NAME]  = 'O''Brien'", "1"},
        {"[NAME] LIKE '%нн%'", "2,5"},
        {"[NAME] LIKE '%Ан%'", "2"},
        {"([CODE] LIKE '__' OR [CODE] LIKE '_' OR [CODE]='')", "3,5"},
        {"([CODE] LIKE '_' OR [CODE]='')", "3,5"},
        {"Substring([CODE],1,2)='10'", "1,2"},
        {"Substring([CODE],2,3)='01'", "1"},
        {"Substring([OKTMO],1,11)='12 345 000'", "1"},
        {"[QTY] >=5 AND [QTY]<=10", "1,4,5"},
        // numbers against an exact field, whatever the separator and scale
        {"[AMOUNT] >'1000'", "1"},
        {"[AMOUNT] = '1 234,50'", "1"},
        {"[AMOUNT] = '1234.5000'", "1"},
        {"[AMOUNT] <0", "2"},
        {"[AMOUNT] >'100'", "1,5"},
        {"[AMOUNT] <>'100'", "1,2,5"},
        {"[RATE] >'0,5'", "4"},
        {"[D] >='01.01.2024' AND [D]<='31.03.2024'", "1,2"},
        {"[D] <'2024-01-01'", "4"},
        // what the other windows build: bare names, numbers, lower-case keywords
        {"IS_ACTIVE = 1", "1,3,4"},
        {"CODE='102'", "2"},
        {"(OKTMO like '__ ___ 000') and (not (OKTMO like '__ _00 ___'))", "1"},
        {"(IS_ACTIVE = 1) And ([CODE] = '101' oR [CODE] = NULL)", "1,3,4"},
        {"NOT ([CODE] = NULL)", "1,2,5"},
        {"[CODE] = 101", "1"},
        {"[QTY] = [QTY]", "1,2,4,5"},
        {"[QTY] < [AMOUNT]", "1,4,5"},
        {"'a' = 'a'", "1,2,3,4,5"},
        {"NULL = [CODE]", "3,4"},
        // texts compare case-sensitively, ordered as the user reads them
        {"[NAME] = 'анна'", "5"},
        {"[NAME] > 'А' AND [NAME] < 'Б'", "2,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(passing(QString::fromUtf8(c.text)), QString::fromLatin1(c.ids)) << c.text;
}

TEST_F(FilterExpressionTest, TextsItCannotUseAreRefusedWithThePlace)
{
    // Positions count from 0. An unclosed quote or square bracket is reported where it opens (9
    // for [CODE] = 'abc), something missing at the end of the text (8 for [CODE] =), and an
    // unexpected word or operator where it starts.
    const struct
    {
        const char* text;
        int position; // -1: refused when bound to the fields
    } cases[] = {
        {"[CODE] = 'abc", 9},       {"[CODE] =", 8},
        {"[CODE] '101'", 7},        {"([CODE] = '1'", 13},
        {"[CODE] = '1' xyz", 13},   {"[CODE] > NULL", 7},
        {"[CODE LIKE 'a'", 0},      {"[CODE] LIKE [NAME]", 12},
        {"[CODE] = '1' AND", 16},   {"Substring([CODE],a,2)='1'", 17},
        {"[CODE] # 1", 7},          {"[NOPE] = 1", -1},
        {"[AMOUNT] > 'abc'", -1},   {"[QTY] = '1,5,7'", -1},
        {"[D] = '32.13.2024'", -1}, {"[D] = 5", -1},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        try {
            FilterExpression e = FilterExpression::parse(text);
            // Reached only when parse() accepted the text, which is right just for the cases
            // marked -1.
            ASSERT_EQ(c.position, -1) << c.text << " was read";
            e.bind(ds);
            ADD_FAILURE() << c.text << " was bound";
        } catch (const grid::Error& e) {
            // A refusal at binding has no expected place, so only its message is checked.
            if (c.position >= 0) {
                EXPECT_EQ(e.position(), c.position) << c.text;
            }
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    // Blank text is not an error; it gives an empty expression.
    EXPECT_TRUE(FilterExpression::parse(QStringLiteral("   ")).isEmpty());
}

// Nesting is bounded: deep enough for any filter a clerk writes, and a pasted text of thousands of
// brackets is refused instead of exhausting the stack.
TEST_F(FilterExpressionTest, NestingBeyondItsBoundIsRefusedAndNeverExhaustsTheStack)
{
    const auto nested = [](int depth, const QString& open, const QString& inner, const QString& close) {
        return open.repeated(depth) + inner + close.repeated(depth);
    };
    EXPECT_EQ(passing(nested(63, QStringLiteral("("), QStringLiteral("[QTY] = 5"), QStringLiteral(")"))), "4,5");
    // 63 is odd, so the NOTs amount to one. Row 3 passes although its QTY is null: the comparison
    // is false there and NOT makes it true, whereas <> would fail on the null.
    EXPECT_EQ(passing(nested(63, QStringLiteral("NOT "), QStringLiteral("[QTY] = 5"), QString())), "1,2,3");
    // 63 levels are read and 65 refused, which pins the bound from both sides. The long chain of
    // NOTs is otherwise well formed, so only the bound can refuse it.
    for (const QString& text :
         {nested(65, QStringLiteral("("), QStringLiteral("[QTY] = 5"), QStringLiteral(")")),
          nested(100000, QStringLiteral("("), QString(), QString()),
          nested(100000, QStringLiteral("NOT "), QStringLiteral("[QTY] = 5"), QString()),
          nested(100000, QStringLiteral("Substring("), QStringLiteral("[CODE]"), QStringLiteral(",1,1)")) +
              QStringLiteral("='1'")}) {
        EXPECT_THROW(FilterExpression::parse(text), grid::Error) << text.left(40).toStdString();
    }
}

TEST(LikePatternTest, WildcardsMatchAsInSql)
{
    // A pattern must cover the whole text: a%c fails on abcd because of the d left over. Each _
    // takes exactly one character, so _%_ needs at least two, while % may take none. In %a%b% a b
    // must follow an a, hence no match for bxa. Case counts, so AB% does not match ab.
    const struct
    {
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {
        {"abc", "abc", true},
        {"abc", "abcd", false},
        {"___", "abc", true},
        {"___", "ab", false},
        {"ab%", "abc", true},
        {"ab%", "xab", false},
        {"%bc", "abc", true},
        {"%b%", "abc", true},
        {"%b%", "ac", false},
        {"a%c", "abbbc", true},
        {"a%c", "abcd", false},
        {"a_c%", "abcd", true},
        {"%a%b%", "xxaxxbxx", true},
        {"%a%b%", "bxa", false},
        {"%", "", true},
        {"_%_", "a", false},
        {"__ ___ 000", "12 345 000", true},
        {"__ _00 ___", "12 345 000", false},
        {"AB%", "ab", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid::LikePattern(QString::fromUtf8(c.pattern)).matches(QString::fromUtf8(c.text)), c.match)
            << c.pattern << " / " << c.text;
}
