/*
 * Picks the mask function by the value's type and passes the locale on to it. Null gives an empty
 * string, and types without a mask function, such as text, show their own text whatever the mask
 * is. plain() takes the same path with a default mask.
 */
#include "platform/report/expr/DisplayFormat.h"

namespace report {

QString DisplayFormat::plain(const Value& value, const QLocale& locale)
{
    return DisplayFormat().apply(value, locale);
}

QString DisplayFormat::apply(const Value& value, const QLocale& locale) const
{
    switch (value.type()) {
    case Value::Type::Null:
        return {};
    case Value::Type::Number: {
        // Digits and scale are passed as they are, without a detour through double that could
        // change them.
        const Value::Decimal d = value.decimal();
        return m_mask.formatDecimal(d.digits, d.scale, locale);
    }
    case Value::Type::Real:
        return m_mask.formatReal(value.toReal(), locale);
    case Value::Type::Date:
        return m_mask.formatDate(value.toDate(), locale);
    case Value::Type::DateTime:
        return m_mask.formatDateTime(value.toDateTime(), locale);
    case Value::Type::Time:
        return m_mask.formatTime(value.toTime(), locale);
    default:
        return value.toText();
    }
}

} // namespace report
