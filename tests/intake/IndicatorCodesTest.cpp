/*
 * Holds the indicator code table to the SQL script that seeds the column descriptions, and checks
 * the helpers built on that table. The first test reads the script as text and needs no database.
 * It walks the inserts and the table side by side, because a slot number stands for the same code
 * in titles, column names and sums. The other two tests pin the helpers' results for chosen slots
 * and codes, among them codes just outside the sets and a sum that would overflow.
 */
#include "intake/uResource.h"
#include "platform/text/Cp1251.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <limits>

namespace {

// The schema seeds the column descriptions by hand; they must name the codes as this table does, in its
// order, or the summaries' titles and the loaded columns part ways.
TEST(IndicatorCodes, SchemaSeedsTheSameCodesAndNames)
{
    QFile file(QStringLiteral(VETLAN_SOURCE_DIR "/db/schema/190_columns.sql"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString sql = text::fromCp1251(file.readAll());
    static const QRegularExpression insert(QStringLiteral(
        R"(INSERT INTO COLUMNS_TBL \(ID, CODE, NAME\) VALUES \('(\w+)', '(\d+)', '([^']*)'\);)"));
    int slot = 0;
    for (auto it = insert.globalMatch(sql); it.hasNext(); ++slot) {
        const QRegularExpressionMatch m = it.next();
        // Stops before the table is read past its end when the script holds more rows than the
        // table.
        ASSERT_LT(slot, kIndicatorCount);
        const QString code = QString::fromLatin1(IndicatorCodes[slot].Code);
        EXPECT_EQ(m.captured(2), code);
        // The id is "C" and the code padded with zeros to 31 digits, 32 characters in all: 30100
        // follows 26 zeros.
        EXPECT_EQ(m.captured(1), QLatin1Char('C') + code.rightJustified(31, QLatin1Char('0')));
        EXPECT_EQ(m.captured(3), IndicatorDescription(slot)) << code.toStdString();
    }
    // Catches a missing row, and also one written in a form the pattern does not match.
    EXPECT_EQ(slot, kIndicatorCount);
}

TEST(IndicatorCodes, TitlesColumnsAndCodeSets)
{
    EXPECT_EQ(IndicatorTitle(0), QStringLiteral("Начислено|всего|30100"));
    EXPECT_EQ(IndicatorTitle(20), QStringLiteral("Из общей суммы задолженности|Недоимка по налогу|40200"));
    EXPECT_EQ(
        IndicatorTitle(23),
        QStringLiteral("Из общей суммы задолженности|Сумма непогашенной отсрочки (рассрочки)|всего|40600"));
    // Two commas: the last one parts the middle level from the detail.
    EXPECT_EQ(IndicatorTitle(34),
              QStringLiteral("Из общей суммы задолженности|Остаток непогашенной задолженности, "
                             "приостановленной к взысканию|по налоговым санкциям|40830"));
    EXPECT_EQ(IndicatorColumnName(39), QStringLiteral("c50400"));

    // A code has to match whole: "3010" and "30100 " are refused. 40500 and 10100 are in neither
    // set.
    struct Case
    {
        const char* code;
        bool indicator, skipped;
    } const cases[] = {
        {"30100", true, false}, {"50400", true, false},   {"40500", false, false},
        {"3010", false, false}, {"30100 ", false, false}, {"50500", false, true},
        {"60400", false, true}, {"70000", false, true},   {"10100", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsIndicatorCode(QString::fromLatin1(c.code)), c.indicator) << c.code;
        EXPECT_EQ(IsSkippedIndicator(QString::fromLatin1(c.code)), c.skipped) << c.code;
    }
}

TEST(IndicatorCodes, AddIndicatorAmountCountsKnownCodesAndNeverWraps)
{
    TContent content;
    EXPECT_TRUE(AddIndicatorAmount(content, QStringLiteral("30200"), 5));
    // An unknown code is no error: the call returns true, and sum and count stay as they were.
    EXPECT_TRUE(AddIndicatorAmount(content, QStringLiteral("99999"), 5));
    EXPECT_EQ(content.Sums[5], 5);
    EXPECT_EQ(content.PayCount, 1);
    // 5 plus the largest value would overflow, so the call returns false and changes nothing.
    EXPECT_FALSE(
        AddIndicatorAmount(content, QStringLiteral("30200"), std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(content.Sums[5], 5);
    EXPECT_EQ(content.PayCount, 1);
}

} // namespace
