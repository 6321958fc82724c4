#pragma once

#include "platform/report/data/Value.h"

#include <QLocale>
#include <QString>

namespace report {

// How a text object shows its values. A number mask ("#,##0.00", "0.0 %", "# ##0 руб.") has
// digits "0" (always shown) and "#" (shown when needed), "," for digit groups and "." for the
// decimal point, both printed as the locale has them, and any text around them. Any other
// format is a date and time pattern (dd.MM.yyyy, MMMM yyyy, hh:mm) for dates. A format that
// does not fit the value's kind leaves the value as it would be shown without one.
class DisplayFormat
{
public:
    DisplayFormat() = default;
    explicit DisplayFormat(const QString& format);

    QString apply(const Value& value, const QLocale& locale) const;

    // Without a format: numbers with the locale's decimal point, dates as dd.MM.yyyy.
    static QString plain(const Value& value, const QLocale& locale);

private:
    QString m_format;
    bool m_number = false;
    QString m_prefix, m_suffix;
    bool m_grouping = false;
    int m_minInt = 0, m_minFrac = 0, m_maxFrac = 0;
};

} // namespace report
