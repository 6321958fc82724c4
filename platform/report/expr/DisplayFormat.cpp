#include "platform/report/expr/DisplayFormat.h"

#include <cmath>

namespace report {

namespace {

bool isDigitPlace(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

QString grouped(const QString& digits, const QString& separator)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

} // namespace

DisplayFormat::DisplayFormat(const QString& format) : m_format(format)
{
    int first = -1, last = -1;
    for (int i = 0; i < format.size(); ++i) {
        if (isDigitPlace(format[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return;
    m_number = true;
    m_prefix = format.left(first);
    m_suffix = format.mid(last + 1);
    const QString core = format.mid(first, last - first + 1);
    const int point = int(core.indexOf(QLatin1Char('.')));
    const QString whole = point < 0 ? core : core.left(point);
    const QString fraction = point < 0 ? QString() : core.mid(point + 1);
    m_grouping = whole.contains(QLatin1Char(','));
    m_minInt = int(whole.count(QLatin1Char('0')));
    m_minFrac = int(fraction.count(QLatin1Char('0')));
    m_maxFrac = m_minFrac + int(fraction.count(QLatin1Char('#')));
}

QString DisplayFormat::plain(const Value& value, const QLocale& locale)
{
    switch (value.type()) {
    case Value::Type::Number:
    case Value::Type::Real: {
        QString text = value.toText();
        return text.replace(QLatin1Char('.'), locale.decimalPoint());
    }
    default:
        return value.toText();
    }
}

QString DisplayFormat::apply(const Value& value, const QLocale& locale) const
{
    if (value.isNull())
        return {};
    if (m_format.isEmpty())
        return plain(value, locale);
    const Value::Type type = value.type();
    if (m_number && value.isNumeric()) {
        Value::Decimal d;
        if (type == Value::Type::Number) {
            d = roundDecimal(value.decimal(), m_maxFrac);
        } else {
            const double scaled = std::round(value.toReal() * std::pow(10.0, m_maxFrac));
            if (!std::isfinite(scaled) || std::abs(scaled) > 9e18)
                return plain(value, locale);
            d = {qint64(scaled), -m_maxFrac};
        }
        const bool negative = d.digits < 0;
        const quint64 magnitude = negative ? 0 - quint64(d.digits) : quint64(d.digits);
        const int decimals = -d.scale;
        QString digits = QString::number(magnitude).rightJustified(decimals + 1, QLatin1Char('0'));
        QString whole = digits.left(digits.size() - decimals);
        QString fraction = digits.right(decimals);
        while (fraction.size() > m_minFrac && fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        if (whole == u"0" && m_minInt == 0)
            whole.clear();
        whole = whole.rightJustified(m_minInt, QLatin1Char('0'));
        if (m_grouping)
            whole = grouped(whole, locale.groupSeparator());
        QString number = whole;
        if (!fraction.isEmpty())
            number += locale.decimalPoint() + fraction;
        if (number.isEmpty())
            number = QStringLiteral("0");
        const bool zero = magnitude == 0;
        return m_prefix + (negative && !zero ? QStringLiteral("-") : QString()) + number + m_suffix;
    }
    if (!m_number) {
        if (type == Value::Type::Date)
            return locale.toString(value.toDate(), m_format);
        if (type == Value::Type::DateTime)
            return locale.toString(value.toDateTime(), m_format);
        if (type == Value::Type::Time)
            return locale.toString(value.toTime(), m_format);
    }
    return plain(value, locale);
}

} // namespace report
