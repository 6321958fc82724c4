/*
 * Runs a shared table of masks and values through text::DisplayMask, formatting each value by its
 * kind in the Russian locale, and compares both the shown text and the sheet code.
 */
#include "platform/text/DisplayMask.h"

#include "DisplayMaskCases.h"

#include <gtest/gtest.h>

using namespace mask_cases;

TEST(DisplayMaskTest, EveryValueReadsAsTheTableSaysAndTheWorkbookCodeMatches)
{
    for (const Case& c : kCases) {
        const text::DisplayMask mask(QString::fromUtf8(c.mask));
        // Stays empty if a kind has no case below, so a row of a newly added kind fails unless its
        // expected text is empty.
        QString shown;
        switch (c.value.kind) {
        case MaskValue::Decimal:
            shown = mask.formatDecimal(c.value.digits, c.value.scale, russian());
            break;
        case MaskValue::Real:
            shown = mask.formatReal(c.value.real, russian());
            break;
        case MaskValue::Date:
            shown = mask.formatDate(c.value.date, russian());
            break;
        case MaskValue::DateTime:
            shown = mask.formatDateTime(QDateTime(c.value.date, c.value.time), russian());
            break;
        case MaskValue::Time:
            shown = mask.formatTime(c.value.time, russian());
            break;
        }
        EXPECT_EQ(groups(shown), QString::fromUtf8(c.text)) << c.mask;
        EXPECT_EQ(mask.sheetCode(), QString::fromUtf8(c.code)) << c.mask;
    }
}
