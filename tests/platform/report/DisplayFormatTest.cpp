#include "platform/report/expr/DisplayFormat.h"

#include "ReportTestSupport.h"

using namespace report;

struct FormatCase
{
    Value value;
    const char* format;
    const char* expected;
};

TEST(DisplayFormatTest, NumbersAndDatesInTheLocale)
{
    const FormatCase cases[] = {
        {Value::number(12345678, -4), "#,##0.00", "1 234,57"},
        {Value::number(-12345678, -4), "#,##0.00", "-1 234,57"},
        {Value::number(-40, -4), "#,##0.00", "0,00"}, // no "-0,00"
        {Value::number(5, -1), "0", "1"},             // half away from zero
        {Value::number(-5, -1), "0", "-1"},
        {Value(2.5), "0", "3"},
        {Value(1000), "#,##0.## руб.", "1 000 руб."},
        {Value::number(125, -2), "#,##0.##", "1,25"},
        {Value::number(3, 0), "000", "003"},
        {Value::number(1234500, -4), "", "123,45"}, // no format: the value's own digits
        {Value(QDate(2024, 3, 5)), "dd.MM.yyyy", "05.03.2024"},
        {Value(QDate(2024, 3, 5)), "#,##0.00", "05.03.2024"}, // a number mask leaves a date alone
        {Value(QStringLiteral("abc")), "#,##0.00", "abc"},
        {Value(), "#,##0.00", ""},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(test::groups(DisplayFormat(QString::fromUtf8(c.format)).apply(c.value, test::russian())),
                  QString::fromUtf8(c.expected))
            << c.value.toText().toStdString() << " as " << c.format;
}
