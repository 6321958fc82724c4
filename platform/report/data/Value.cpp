/*
 * Implements the report's value type: conversions, text form, ordering and exact decimal
 * arithmetic. A decimal is digits times ten to the scale, so 12.34 is 1234 with scale -2.
 * Arithmetic runs in 128 bits and is narrowed back to 64 only after a range check, and the add and
 * multiply functions report failure instead of wrapping. Conversions that do not apply give a zero
 * or empty value rather than an error.
 */
#include "platform/report/data/Value.h"

#include <cmath>
#include <limits>

namespace report {

namespace {

using Wide = __int128;

// Expects a small n: a 64-bit number times 10^18 is about 9.2e36, still below the 128-bit limit of
// about 1.7e38.
Wide pow10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

bool fits(Wide v)
{
    return v >= std::numeric_limits<std::int64_t>::min() && v <= std::numeric_limits<std::int64_t>::max();
}

// Both at the finer scale; scales are bounded (the database gives at most 18 digits).
void align(Value::Decimal a, Value::Decimal b, Wide& da, Wide& db, int& scale)
{
    // The smaller scale has more decimals: 1.5 (15, -1) and 1.25 (125, -2) become 150 and 125 at
    // scale -2. Scaling up loses no digits.
    scale = std::min(a.scale, b.scale);
    da = Wide(a.digits) * pow10(a.scale - scale);
    db = Wide(b.digits) * pow10(b.scale - scale);
}

} // namespace

// Only an exact number gives its digits; a Real yields the default Decimal, so callers check the
// type first.
Value::Decimal Value::decimal() const
{
    if (const auto* d = std::get_if<Decimal>(&m_data))
        return *d;
    return {};
}

double Value::toReal() const
{
    if (const auto* d = std::get_if<Decimal>(&m_data))
        return double(d->digits) * std::pow(10.0, d->scale);
    if (const auto* r = std::get_if<double>(&m_data))
        return *r;
    return 0;
}

bool Value::toBool() const
{
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(m_data);
    case Type::Number:
        return decimal().digits != 0;
    case Type::Real:
        return std::get<double>(m_data) != 0;
    case Type::Text:
        // Any non-empty text counts as true, even "0" or "False".
        return !std::get<QString>(m_data).isEmpty();
    case Type::Null:
        return false;
    default:
        // Dates and times are true by being present.
        return true;
    }
}

QDate Value::toDate() const
{
    if (const auto* d = std::get_if<QDate>(&m_data))
        return *d;
    if (const auto* dt = std::get_if<QDateTime>(&m_data))
        return dt->date();
    return {};
}

QDateTime Value::toDateTime() const
{
    if (const auto* dt = std::get_if<QDateTime>(&m_data))
        return *dt;
    // A plain date becomes the start of its day, which also lets it be compared with a timestamp.
    if (const auto* d = std::get_if<QDate>(&m_data))
        return d->startOfDay();
    return {};
}

QTime Value::toTime() const
{
    if (const auto* t = std::get_if<QTime>(&m_data))
        return *t;
    if (const auto* dt = std::get_if<QDateTime>(&m_data))
        return dt->time();
    return {};
}

QString Value::toText() const
{
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Number: {
        const Decimal d = decimal();
        if (d.scale == 0)
            return QString::number(d.digits);
        const bool negative = d.digits < 0;
        // Negated as unsigned, because the smallest 64-bit number has no positive signed
        // counterpart.
        const quint64 magnitude = negative ? 0 - quint64(d.digits) : quint64(d.digits);
        // Pads so that at least one digit stands before the point: -5 with scale -2 becomes "005",
        // then "0" and "05", and the text "-0.05".
        QString digits = QString::number(magnitude).rightJustified(1 - d.scale, QLatin1Char('0'));
        QString whole = digits.left(digits.size() + d.scale);
        QString fraction = digits.right(-d.scale);
        // Trailing zeros go, so 12.50 shows as "12.5" and 12.00 as "12" without a point.
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        QString text = negative ? QStringLiteral("-") + whole : whole;
        return fraction.isEmpty() ? text : text + QLatin1Char('.') + fraction;
    }
    case Type::Real:
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3.
        return QString::number(std::get<double>(m_data), 'g', 15);
    case Type::Text:
        return std::get<QString>(m_data);
    case Type::Date:
        return std::get<QDate>(m_data).toString(QStringLiteral("dd.MM.yyyy"));
    case Type::DateTime:
        return std::get<QDateTime>(m_data).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case Type::Time:
        return std::get<QTime>(m_data).toString(QStringLiteral("hh:mm:ss"));
    case Type::Bool:
        return std::get<bool>(m_data) ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

// Returns -1, 0 or 1. The pairs are tried from most exact to least, and the order of the checks
// matters: two exact numbers must be caught before the general numeric case turns them into
// doubles.
int Value::compare(const Value& a, const Value& b)
{
    const Type ta = a.type(), tb = b.type();
    // Null equals null and sorts before everything else.
    if (ta == Type::Null || tb == Type::Null)
        return ta == tb ? 0 : (ta == Type::Null ? -1 : 1);
    if (ta == Type::Number && tb == Type::Number) {
        Wide da, db;
        int scale;
        align(a.decimal(), b.decimal(), da, db, scale);
        return da < db ? -1 : (da > db ? 1 : 0);
    }
    if (a.isNumeric() && b.isNumeric()) {
        const double x = a.toReal(), y = b.toReal();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == Type::Text && tb == Type::Text) {
        // Case-sensitive and independent of the locale, unlike the comparison of names elsewhere
        // in the engine.
        const int c = std::get<QString>(a.m_data).compare(std::get<QString>(b.m_data));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const bool timeA = ta == Type::Date || ta == Type::DateTime,
               timeB = tb == Type::Date || tb == Type::DateTime;
    if (timeA && timeB) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == Type::Time && tb == Type::Time)
        return a.toTime() < b.toTime() ? -1 : (b.toTime() < a.toTime() ? 1 : 0);
    if (ta == Type::Bool && tb == Type::Bool)
        return int(a.toBool()) - int(b.toBool());
    // Types with no common ground sort by their order in the enum, so text "5" and number 5 are
    // not equal.
    return ta < tb ? -1 : (ta > tb ? 1 : 0);
}

// Exact sum at the finer of the two scales. On false the result does not fit 64 bits and sum is
// left unchanged.
bool addDecimal(Value::Decimal a, Value::Decimal b, Value::Decimal& sum)
{
    Wide da, db;
    int scale;
    align(a, b, da, db, scale);
    const Wide s = da + db;
    if (!fits(s))
        return false;
    sum = {std::int64_t(s), scale};
    return true;
}

bool multiplyDecimal(Value::Decimal a, Value::Decimal b, Value::Decimal& product)
{
    // The product of two 64-bit numbers fits in 128 bits, and the scales add: 1.5 * 0.25 is 15 *
    // 25 = 375 with scale -3, or 0.375.
    Wide p = Wide(a.digits) * Wide(b.digits);
    int scale = a.scale + b.scale;
    // Keep at most 8 decimals: more carries no meaning in a printed report.
    while (scale < -8) {
        // Each pass drops one digit, and the remainder has the sign of p, hence the two tests: 15
        // with scale -9 becomes 2 with scale -8, and -15 becomes -2.
        const Wide q = p / 10, r = p % 10;
        p = q + (r >= 5 ? 1 : (r <= -5 ? -1 : 0));
        ++scale;
    }
    if (!fits(p))
        return false;
    product = {std::int64_t(p), scale};
    return true;
}

Value::Decimal roundDecimal(Value::Decimal value, int decimals)
{
    // A value with no more decimals than asked for is returned as it is, not padded with zeros.
    if (-value.scale <= decimals)
        return value;
    const Wide divisor = pow10(-value.scale - decimals);
    Wide q = Wide(value.digits) / divisor;
    const Wide r = Wide(value.digits) % divisor;
    // Halves go away from zero: 12.345 to 2 decimals has divisor 10, q 1234 and r 5, so q becomes
    // 1235, or 12.35; -12.345 gives -12.35.
    if (r * 2 >= divisor)
        ++q;
    else if (r * 2 <= -divisor)
        --q;
    return {std::int64_t(q), -decimals};
}

} // namespace report
