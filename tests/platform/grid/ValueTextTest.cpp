/*
 * Checks both directions of a grid cell's text: parseDecimal reading typed numbers, displayText
 * showing values through a mask, and literalText producing text that the parse functions read
 * back. The mask cases come from a shared table that the report formatter's tests run too, so one
 * change to the table binds both.
 */
#include "platform/grid/ValueText.h"

#include "../text/DisplayMaskCases.h"

#include <QLocale>

#include <gtest/gtest.h>

using grid::parseDecimal;

TEST(ValueTextTest, TypedNumbersReadExactly)
{
    // The value is digits times a power of ten: 1234.5 is 12345 with scale -1. Trailing zeros
    // after the separator are dropped, so 1 234,50 gives the same pair and 007.000 gives 7 with
    // scale 0.
    const struct
    {
        const char* text;
        std::optional<fb::Value::Scaled> value;
    } cases[] = {
        {"1234.5", fb::Value::Scaled{12345, -1}},
        {"1 234,50", fb::Value::Scaled{12345, -1}},
        {" -0,0001 ", fb::Value::Scaled{-1, -4}},
        {"+7", fb::Value::Scaled{7, 0}},
        {",5", fb::Value::Scaled{5, -1}},
        {"007.000", fb::Value::Scaled{7, 0}},
        {"999999999999999999", fb::Value::Scaled{999999999999999999LL, 0}},
        {"9999999999999999999", std::nullopt}, // does not fit
        {"1,5,7", std::nullopt},
        {"1.2.3", std::nullopt},
        {"12a", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseDecimal(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(ValueTextTest, CellsShowTheirValuesByTheOneMaskTable)
{
    using namespace mask_cases;
    for (const Case& c : kCases) {
        fb::Value v;
        switch (c.value.kind) {
        case MaskValue::Decimal:
            v = fb::Value::scaled(c.value.digits, c.value.scale);
            break;
        case MaskValue::Real:
            v = fb::Value(c.value.real);
            break;
        case MaskValue::Date:
            v = fb::Value(c.value.date);
            break;
        case MaskValue::DateTime:
            v = fb::Value(QDateTime(c.value.date, c.value.time));
            break;
        case MaskValue::Time:
            v = fb::Value(c.value.time);
            break;
        }
        EXPECT_EQ(groups(grid::displayText(v, QString::fromUtf8(c.mask), russian())),
                  QString::fromUtf8(c.text))
            << c.mask;
    }
    // Text is shown as it stands even under a numeric mask; read as a number, 0101 would lose its
    // leading zero.
    EXPECT_EQ(grid::displayText(fb::Value(QStringLiteral("0101")), QStringLiteral("#,##0.00"), russian()),
              QStringLiteral("0101"));
    // A null value shows as nothing, not as the 0 the mask could suggest.
    EXPECT_EQ(grid::displayText(fb::Value(), QStringLiteral("0"), russian()), QString());
}

TEST(ValueTextTest, LiteralsReadBackToTheirValues)
{
    const fb::Value stamp(QDateTime(QDate(2024, 2, 1), QTime(10, 20, 30, 450)));
    EXPECT_EQ(grid::parseTimestamp(grid::literalText(stamp)), stamp.toDateTime());
    const fb::Value plain(QDateTime(QDate(2024, 2, 1), QTime(10, 20, 30)));
    EXPECT_EQ(grid::literalText(plain), QStringLiteral("01.02.2024 10:20:30"));
    EXPECT_EQ(grid::parseDate(grid::literalText(fb::Value(QDate(2023, 12, 31)))), QDate(2023, 12, 31));
    // An amount counts ten-thousandths, so -12345 stands for -1.2345 and must come back with scale
    // -4.
    EXPECT_EQ(grid::parseDecimal(grid::literalText(fb::Value::amount(-12345))),
              (fb::Value::Scaled{-12345, -4}));
}
