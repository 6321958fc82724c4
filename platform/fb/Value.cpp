#include "platform/fb/Value.h"

#include "platform/fb/Error.h"

#include <cmath>
#include <limits>

namespace fb {

namespace {

// Indexed by the exponent. 10^18 is the largest power of ten that fits in 64 signed bits, which is
// why rescale() tests for exponents above 18 before indexing.
constexpr std::int64_t kPow10[] = {1,
                                   10,
                                   100,
                                   1000,
                                   10000,
                                   100000,
                                   1000000,
                                   10000000,
                                   100000000,
                                   1000000000,
                                   10000000000LL,
                                   100000000000LL,
                                   1000000000000LL,
                                   10000000000000LL,
                                   100000000000000LL,
                                   1000000000000000LL,
                                   10000000000000000LL,
                                   100000000000000000LL,
                                   1000000000000000000LL};

[[noreturn]] void conversionError(const QString& text)
{
    throw Error(Error::Kind::Misuse, QStringLiteral("convert value"), text);
}

// Returns the digits that express the same value at another scale. 12.5 as {125, -1} becomes
// 125000 at scale -4; {12345, -4}, which is 1.2345, becomes 123 at scale -2.
std::int64_t rescale(Value::Scaled v, int scale)
{
    if (v.scale == scale)
        return v.digits;
    if (v.scale > scale) { // multiply: exact unless it overflows
        const int k = v.scale - scale;
        if (k > 18)
            conversionError(QStringLiteral("Scale out of range"));
        std::int64_t result;
        if (__builtin_mul_overflow(v.digits, kPow10[k], &result))
            conversionError(QStringLiteral("Numeric value out of range"));
        return result;
    }
    const int k = scale - v.scale;
    if (k > 18)
        return 0;
    const std::int64_t p = kPow10[k];
    // Division truncates toward zero and the remainder takes the sign of the digits, so both signs
    // round outward. -125 by 10 gives q = -12 and r = -5; 5 >= 10 - 5 holds, and the result is
    // -13.
    const std::int64_t q = v.digits / p;
    const std::int64_t r = v.digits % p;
    // Half away from zero; r and p are exact, so no overflow in the comparison.
    if (r >= 0 ? r >= p - r : -r >= p + r)
        return r >= 0 ? q + 1 : q - 1;
    return q;
}

} // namespace

// An invalid date leaves the variant in its first state, so the value is null rather than a Date
// holding nothing. The QTime and QDateTime constructors keep the same rule.
Value::Value(QDate v)
{
    if (v.isValid())
        m_data = v;
}

Value::Value(QTime v)
{
    if (v.isValid())
        m_data = v;
}

Value::Value(QDateTime v)
{
    if (v.isValid())
        m_data = v;
}

Value Value::scaled(std::int64_t digits, int scale)
{
    Value v;
    v.m_data = Scaled{digits, scale};
    return v;
}

// A named function rather than a constructor, so that raw bytes are asked for explicitly and stay
// distinct from text.
Value Value::bytes(QByteArray b)
{
    Value v;
    v.m_data = std::move(b);
    return v;
}

void Value::notScaled()
{
    conversionError(QStringLiteral("Not an exact number"));
}

std::int64_t Value::toScaled(int scale) const
{
    switch (type()) {
    case Type::Integer:
        return rescale(std::get<Scaled>(m_data), scale);
    case Type::Bool:
        return rescale(Scaled{std::get<bool>(m_data) ? 1 : 0, 0}, scale);
    case Type::Double: {
        // Multiplying by 10^-scale moves the wanted decimals before the point: 1.25 at scale -4
        // becomes 12500. std::round also rounds halves away from zero, as rescale() does.
        const double d = std::round(std::get<double>(m_data) * std::pow(10.0, -scale));
        // Written as a negated "less than" so that NaN, for which every such comparison is false,
        // is refused too. The limit lies a little below 2^63, so the cast that follows stays in
        // range.
        if (!(std::fabs(d) < 9.2e18))
            conversionError(QStringLiteral("Numeric value out of range"));
        return static_cast<std::int64_t>(d);
    }
    case Type::Text: {
        // A number written with "." (a "," is read as "."), as amounts come in files.
        QString t = std::get<QString>(m_data).trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool negative = t.startsWith(QLatin1Char('-'));
        if (negative || t.startsWith(QLatin1Char('+')))
            t.remove(0, 1);
        const qsizetype dot = t.indexOf(QLatin1Char('.'));
        QString intPart = dot < 0 ? t : t.left(dot);
        QString frac = dot < 0 ? QString() : t.mid(dot + 1);
        // One side of the point may be empty, so ".5" and "5." pass, but a lone "." does not. A
        // second point is refused, which also turns away "1.234,56" once its comma has become a
        // point.
        if ((intPart.isEmpty() && frac.isEmpty()) || frac.contains(QLatin1Char('.')))
            conversionError(QStringLiteral("Not a number: %1").arg(std::get<QString>(m_data)));
        bool ok = true;
        // isDigit() accepts the digits of other scripts as well, so the code limit narrows it to 0
        // to 9.
        for (QChar c : intPart + frac)
            ok = ok && c.isDigit() && c.unicode() < 128;
        // Eighteen digits fit in 64 bits whatever they are, so the parse below cannot overflow.
        // Leading and trailing zeros count toward the limit.
        if (!ok || intPart.size() + frac.size() > 18)
            conversionError(QStringLiteral("Not a number: %1").arg(std::get<QString>(m_data)));
        const std::int64_t digits = (intPart + frac).toLongLong();
        // The number of decimals becomes the scale. "-12,5" gives digits 125 with one decimal, so
        // {-125, -1}, and at scale -4 the result is -125000.
        return rescale(Scaled{negative ? -digits : digits, -static_cast<int>(frac.size())}, scale);
    }
    default:
        conversionError(QStringLiteral("Not a number"));
    }
}

double Value::toDouble() const
{
    switch (type()) {
    case Type::Null:
        return 0;
    case Type::Double:
        return std::get<double>(m_data);
    case Type::Integer: {
        const Scaled s = std::get<Scaled>(m_data);
        // The negated scale is the table index, so this needs a scale from -18 to 0.
        return static_cast<double>(s.digits) / static_cast<double>(kPow10[-s.scale]);
    }
    case Type::Bool:
        return std::get<bool>(m_data) ? 1 : 0;
    case Type::Text: {
        bool ok = false;
        const double d =
            std::get<QString>(m_data).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            conversionError(QStringLiteral("Not a number"));
        return d;
    }
    default:
        conversionError(QStringLiteral("Not a number"));
    }
}

bool Value::toBool() const
{
    switch (type()) {
    case Type::Null:
        return false;
    case Type::Bool:
        return std::get<bool>(m_data);
    case Type::Integer:
        return std::get<Scaled>(m_data).digits != 0;
    case Type::Double:
        return std::get<double>(m_data) != 0;
    case Type::Text: {
        const QString t = std::get<QString>(m_data).trimmed().toLower();
        // Besides the two words, a whole number other than 0 counts as true. Text that does not
        // parse as one gives 0 and so reads as false, without an error.
        return t == QLatin1String("true") || (t != QLatin1String("false") && t.toLongLong() != 0);
    }
    default:
        conversionError(QStringLiteral("Not a boolean"));
    }
}

QString Value::toString() const
{
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Integer: {
        const Scaled s = std::get<Scaled>(m_data);
        if (s.scale == 0)
            return QString::number(s.digits);
        const bool negative = s.digits < 0;
        // Through unsigned so that INT64_MIN prints too.
        const quint64 magnitude =
            negative ? 0 - static_cast<quint64>(s.digits) : static_cast<quint64>(s.digits);
        // Padded to at least one digit more than the decimals, so that something stands before the
        // point: {5, -4} becomes "00005" and then "0.0005". The sign is added last to keep it out
        // of the padding.
        QString digits = QString::number(magnitude).rightJustified(-s.scale + 1, QLatin1Char('0'));
        digits.insert(digits.size() + s.scale, QLatin1Char('.'));
        return negative ? QLatin1Char('-') + digits : digits;
    }
    case Type::Double:
        // Seventeen significant digits are enough to read the same double back.
        return QString::number(std::get<double>(m_data), 'g', 17);
    case Type::Bool:
        return std::get<bool>(m_data) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Text:
        return std::get<QString>(m_data);
    case Type::Bytes:
        return QString::fromLatin1(std::get<QByteArray>(m_data));
    case Type::Date:
        return std::get<QDate>(m_data).toString(QStringLiteral("dd.MM.yyyy"));
    case Type::Time:
        return std::get<QTime>(m_data).toString(QStringLiteral("hh:mm:ss"));
    case Type::Timestamp:
        return std::get<QDateTime>(m_data).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    return {};
}

QByteArray Value::toBytes() const
{
    // Bytes are handed out unchanged. Going through toString() would read them as Latin-1 and
    // encode them as UTF-8, which alters each byte above 127.
    if (auto* b = std::get_if<QByteArray>(&m_data))
        return *b;
    return toString().toUtf8();
}

QDate Value::toDate() const
{
    switch (type()) {
    case Type::Date:
        return std::get<QDate>(m_data);
    case Type::Timestamp:
        return std::get<QDateTime>(m_data).date();
    case Type::Text:
        // Text that does not fit the pattern gives an invalid date, just as a type without a date
        // does; callers tell by isValid().
        return QDate::fromString(std::get<QString>(m_data).trimmed(), QStringLiteral("dd.MM.yyyy"));
    default:
        return {};
    }
}

QTime Value::toTime() const
{
    switch (type()) {
    case Type::Time:
        return std::get<QTime>(m_data);
    case Type::Timestamp:
        return std::get<QDateTime>(m_data).time();
    default:
        return {};
    }
}

QDateTime Value::toDateTime() const
{
    switch (type()) {
    case Type::Timestamp:
        return std::get<QDateTime>(m_data);
    case Type::Date:
        // A date without a time becomes midnight of that day.
        return QDateTime(std::get<QDate>(m_data), QTime(0, 0));
    default:
        return {};
    }
}

bool Value::operator==(const Value& other) const
{
    const Type a = type(), b = other.type();
    if (a == Type::Integer && b == Type::Integer) {
        const Scaled x = std::get<Scaled>(m_data), y = std::get<Scaled>(other.m_data);
        if (x.scale == y.scale)
            return x.digits == y.digits;
        // Compare at the finer scale; a value that cannot be brought there differs.
        try {
            // The finer scale is the smaller number, and going there only multiplies, so nothing
            // is rounded away. {15, -1} and {150, -2} meet at -2 as 150 and 150.
            const int fine = std::min(x.scale, y.scale);
            return rescale(x, fine) == rescale(y, fine);
        } catch (const Error&) {
            return false;
        }
    }
    if ((a == Type::Integer || a == Type::Double) && (b == Type::Integer || b == Type::Double))
        return toDouble() == other.toDouble();
    // The variants are equal only when they hold the same alternative with equal contents. Two
    // nulls are therefore equal, while a Date and a Timestamp at its midnight differ.
    return m_data == other.m_data;
}

} // namespace fb
