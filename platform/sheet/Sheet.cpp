#include "platform/sheet/Sheet.h"

#include <algorithm>

namespace sheet {

namespace {

// The sheet's character: a digit of its standard font, 7 pixels at 96 dpi, and 5 pixels of margin.
constexpr double kCharPixels = 7, kMarginPixels = 5;

} // namespace

double sheetChars(int pixels, int dpi)
{
    const double at96 = pixels * 96.0 / (dpi > 0 ? dpi : 96);
    return std::max(1.0, (at96 - kMarginPixels) / kCharPixels);
}

double sheetPoints(double chars)
{
    return (chars * kCharPixels + kMarginPixels) * 72.0 / 96.0;
}

int Sheet::addStyle(const Style& style)
{
    for (size_t i = 0; i < styles.size(); ++i)
        if (styles[i] == style)
            return static_cast<int>(i);
    styles.push_back(style);
    return static_cast<int>(styles.size()) - 1;
}

} // namespace sheet
