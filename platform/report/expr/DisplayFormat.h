#pragma once

#include "platform/report/data/Value.h"
#include "platform/text/DisplayMask.h"

#include <QLocale>
#include <QString>

namespace report {

// How a text object shows its values: the program's display mask (text::DisplayMask), so that a
// report prints a value as the list shows it. A mask that does not fit the value's kind leaves the
// value as it would be shown without one.
class DisplayFormat
{
public:
    DisplayFormat() = default;
    explicit DisplayFormat(const QString& format) : m_mask(format) {}

    QString apply(const Value& value, const QLocale& locale) const;

    // Without a format: numbers with their own digits and the locale's decimal point, dates as dd.mm.yyyy.
    static QString plain(const Value& value, const QLocale& locale);

private:
    text::DisplayMask m_mask;
};

} // namespace report
