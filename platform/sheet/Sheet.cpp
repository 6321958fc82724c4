#include "platform/sheet/Sheet.h"

namespace sheet {

int Sheet::addStyle(const Style& style)
{
    for (size_t i = 0; i < styles.size(); ++i)
        if (styles[i] == style)
            return static_cast<int>(i);
    styles.push_back(style);
    return static_cast<int>(styles.size()) - 1;
}

} // namespace sheet
