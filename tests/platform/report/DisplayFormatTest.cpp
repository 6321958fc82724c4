/*
 * Runs the shared mask table through the report's DisplayFormat: each case's value is built as a
 * report Value by its kind, formatted, and compared with the expected text. The grid's tests run
 * the same table, so a cell and a report must show a value alike.
 */
#include "platform/report/expr/DisplayFormat.h"

#include "../text/DisplayMaskCases.h"
#include "ReportTestSupport.h"

using namespace report;

TEST(DisplayFormatTest, ReportsShowValuesByTheOneMaskTable)
{
    using namespace mask_cases;
    for (const Case& c : kCases) {
        Value v;
        switch (c.value.kind) {
        case MaskValue::Decimal:
            v = Value::number(c.value.digits, c.value.scale);
            break;
        case MaskValue::Real:
            v = Value(c.value.real);
            break;
        case MaskValue::Date:
            v = Value(c.value.date);
            break;
        case MaskValue::DateTime:
            v = Value(QDateTime(c.value.date, c.value.time));
            break;
        case MaskValue::Time:
            v = Value(c.value.time);
            break;
        }
        EXPECT_EQ(groups(DisplayFormat(QString::fromUtf8(c.mask)).apply(v, russian())),
                  QString::fromUtf8(c.text))
            << c.mask;
    }
    // A numeric mask leaves text alone, and an empty value below gives an empty string.
    EXPECT_EQ(DisplayFormat(QStringLiteral("#,##0.00")).apply(Value(QStringLiteral("abc")), russian()),
              QStringLiteral("abc"));
    EXPECT_EQ(DisplayFormat(QStringLiteral("#,##0.00")).apply(Value(), russian()), QString());
}
