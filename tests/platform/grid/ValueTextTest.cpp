#include "platform/grid/ValueText.h"

#include <QLocale>

#include <gtest/gtest.h>

using grid::formatDecimal;
using grid::numberFormat;
using grid::parseDecimal;

TEST(ValueTextTest, TypedNumbersReadExactly)
{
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

TEST(ValueTextTest, NumbersShowRoundedInTheLocale)
{
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    const QString g = ru.groupSeparator(), d = ru.decimalPoint();
    EXPECT_EQ(formatDecimal(12345678, -4, numberFormat(QString()), ru), QStringLiteral("1234") + d + "5678");
    EXPECT_EQ(formatDecimal(12345678, -4, numberFormat(QStringLiteral("#,##0.00")), ru),
              QStringLiteral("1") + g + "234" + d + "57");
    EXPECT_EQ(formatDecimal(-12345, -4, numberFormat(QStringLiteral("0.00")), ru),
              QStringLiteral("-1") + d + "23");
    EXPECT_EQ(formatDecimal(-50, -4, numberFormat(QStringLiteral("0.00")), ru),
              QStringLiteral("-0") + d + "01");
    EXPECT_EQ(formatDecimal(-49, -4, numberFormat(QStringLiteral("0.00")), ru),
              QStringLiteral("0") + d + "00");
    EXPECT_EQ(formatDecimal(5, 0, numberFormat(QStringLiteral("#,##0.00 р.")), ru),
              QStringLiteral("5") + d + "00 р.");
    // Beyond 64 bits, as a footer sum may be.
    const __int128 big = static_cast<__int128>(1) << 100;
    EXPECT_EQ(formatDecimal(big, -4, numberFormat(QStringLiteral("0")), ru),
              QStringLiteral("126765060022822940149670321")); // 2^100 / 10^4, rounded
}

TEST(ValueTextTest, LiteralsReadBackToTheirValues)
{
    const fb::Value stamp(QDateTime(QDate(2024, 2, 1), QTime(10, 20, 30, 450)));
    EXPECT_EQ(grid::parseTimestamp(grid::literalText(stamp)), stamp.toDateTime());
    const fb::Value plain(QDateTime(QDate(2024, 2, 1), QTime(10, 20, 30)));
    EXPECT_EQ(grid::literalText(plain), QStringLiteral("01.02.2024 10:20:30"));
    EXPECT_EQ(grid::parseDate(grid::literalText(fb::Value(QDate(2023, 12, 31)))), QDate(2023, 12, 31));
    EXPECT_EQ(grid::parseDecimal(grid::literalText(fb::Value::amount(-12345))),
              (fb::Value::Scaled{-12345, -4}));
}
