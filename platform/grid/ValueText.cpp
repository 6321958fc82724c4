/*
 * Carries field values between typed text, fb::Value and shown text, and puts them in order. Typed
 * numbers pass through splitNumber, on which parseDecimal and parseDouble both build;
 * exactFieldValue then fits a decimal to a field's scale. The parsers answer nullopt for text they
 * can't read in full. Decimals are kept as integer digits with a power-of-ten scale (12.5 is 125
 * with scale -1), so two of them compare without floating point.
 */
#include "platform/grid/ValueText.h"

#include "platform/text/DisplayMask.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace grid {

namespace {

// The client library's type codes (ibase.h); fb::Column keeps them without the null flag.
constexpr unsigned kVarying = 448, kText = 452, kDouble = 480, kFloat = 482, kLong = 496, kShort = 500,
                   kTimestamp = 510, kBlob = 520, kDFloat = 530, kTime = 560, kDate = 570, kInt64 = 580,
                   kBoolean = 32764;
constexpr unsigned kCharsetOctets = 1, kCharsetUnicodeFss = 3, kCharsetUtf8 = 4;
constexpr int kBlobText = 1;

// Gives 1 for zero or a negative n. The result fits 128 bits up to n = 38.
__int128 pow10(int n)
{
    __int128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// The plain, the no-break and the narrow no-break space, so that numbers with grouped thousands
// can be read back.
bool isBlank(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}

// "12.5" -> digits and decimals, with the sign, blanks dropped; nullopt for anything else.
struct ParsedNumber
{
    bool negative = false;
    QString integer, fraction;
};

// Blanks are skipped anywhere, but a sign counts only before the first digit or separator. "-1
// 234,50" gives negative, "1234" and "50"; "1.2.3", "5-" and a lone "-" are refused. Either part
// may come back empty, though not both, so callers must cope with ",5" and "5,".
std::optional<ParsedNumber> splitNumber(QStringView text)
{
    ParsedNumber n;
    int i = 0;
    const int size = static_cast<int>(text.size());
    while (i < size && isBlank(text[i]))
        ++i;
    if (i < size && (text[i] == u'-' || text[i] == u'+')) {
        n.negative = text[i] == u'-';
        ++i;
    }
    bool point = false;
    for (; i < size; ++i) {
        const QChar c = text[i];
        if (isBlank(c))
            continue;
        if (c == u'.' || c == u',') {
            if (point)
                return std::nullopt;
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            (point ? n.fraction : n.integer).append(c);
        } else {
            return std::nullopt;
        }
    }
    if (n.integer.isEmpty() && n.fraction.isEmpty())
        return std::nullopt;
    return n;
}

} // namespace

FieldKind fieldKind(const fb::Column& column)
{
    switch (column.sqlType) {
    case kText:
    case kVarying:
        return column.charset == kCharsetOctets ? FieldKind::Bytes : FieldKind::Text;
    case kBlob:
        return column.subType == kBlobText ? FieldKind::Text : FieldKind::Bytes;
    case kShort:
    case kLong:
    case kInt64:
        return FieldKind::Exact;
    case kFloat:
    case kDouble:
    case kDFloat:
        return FieldKind::Float;
    case kDate:
        return FieldKind::Date;
    case kTime:
        return FieldKind::Time;
    case kTimestamp:
        return FieldKind::Timestamp;
    case kBoolean:
        return FieldKind::Bool;
    // An unlisted type code is treated as raw bytes, not as text.
    default:
        return FieldKind::Bytes;
    }
}

bool isStringField(const fb::Column& column)
{
    return (column.sqlType == kText || column.sqlType == kVarying) && column.charset != kCharsetOctets;
}

int fieldCharLength(const fb::Column& column)
{
    if (!isStringField(column))
        return 0;
    // The column's length counts bytes, so it is divided by the widest character of the charset:
    // 40 bytes of UTF-8 hold 10 characters. Other charsets count as one byte per character.
    const int bytesPerChar = column.charset == kCharsetUtf8         ? 4
                             : column.charset == kCharsetUnicodeFss ? 3
                                                                    : 1;
    return static_cast<int>(column.length) / bytesPerChar;
}

std::optional<fb::Value::Scaled> parseDecimal(QStringView text)
{
    const auto n = splitNumber(text);
    if (!n)
        return std::nullopt;
    // Trailing zeros go first, so that "12.50" becomes 125 with scale -1 and "3.00" still fits a
    // field without decimals.
    QString fraction = n->fraction;
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    const QString all = n->integer + fraction;
    // int64 holds every 18-digit number.
    QString significant = all;
    // Leading zeros must not use up the 18 digits; the last one stays, so that "000" still reads
    // as 0.
    while (significant.size() > 1 && significant.startsWith(u'0'))
        significant.remove(0, 1);
    // The fraction has its own limit because 0.00…01 has one significant digit but a deep scale.
    // Together the two tests keep the scale between -18 and 0.
    if (significant.size() > 18 || fraction.size() > 18)
        return std::nullopt;
    bool ok = false;
    const qint64 digits = significant.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return fb::Value::Scaled{n->negative ? -digits : digits, -static_cast<int>(fraction.size())};
}

// With a field scale of -2, 1.5 (15, scale -1) is widened to 150 with scale -2, while 1.255 (scale
// -3) is refused because -3 is below -2.
std::optional<fb::Value> exactFieldValue(const fb::Value::Scaled& number, int fieldScale)
{
    // A positive field scale counts as 0, a whole number.
    const int scale = std::min(0, fieldScale);
    if (number.scale < scale)
        return std::nullopt;
    try {
        return fb::Value::scaled(fb::Value::scaled(number.digits, number.scale).toScaled(scale), scale);
    } catch (const std::exception&) {
        return std::nullopt; // beyond 18 digits
    }
}

QString exactFieldProblem(const fb::Column& field, const QString& text)
{
    return field.scale >= 0 ? QStringLiteral("В поле можно ввести только целое число: «%1»").arg(text)
                            : QStringLiteral("В поле можно ввести не больше %1 знаков после запятой: «%2»")
                                  .arg(-field.scale)
                                  .arg(text);
}

std::optional<double> parseDouble(QStringView text)
{
    const auto n = splitNumber(text);
    if (!n)
        return std::nullopt;
    bool ok = false;
    const QString plain = (n->negative ? QStringLiteral("-") : QString()) +
                          (n->integer.isEmpty() ? QStringLiteral("0") : n->integer) + u'.' +
                          (n->fraction.isEmpty() ? QStringLiteral("0") : n->fraction);
    const double v = plain.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

std::optional<QDate> parseDate(QStringView text)
{
    const QString t = text.trimmed().toString();
    // The first pattern that gives a valid date wins. A day the calendar lacks, such as
    // 31.02.2024, fits a pattern but is still refused.
    for (const char* pattern : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(pattern));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

std::optional<QTime> parseTime(QStringView text)
{
    const QString t = text.trimmed().toString();
    for (const char* pattern : {"hh:mm:ss", "h:mm:ss", "hh:mm", "h:mm", "hh:mm:ss.zzz"}) {
        const QTime v = QTime::fromString(t, QLatin1String(pattern));
        if (v.isValid())
            return v;
    }
    return std::nullopt;
}

// The first blank after trimming parts the date from the time; parseTime trims again, so several
// blanks between them do no harm. A date alone means midnight, but a time that can't be read
// refuses the whole text.
std::optional<QDateTime> parseTimestamp(QStringView text)
{
    const QStringView t = text.trimmed();
    const qsizetype blank = t.indexOf(u' ');
    const auto date = parseDate(blank < 0 ? t : t.left(blank));
    if (!date)
        return std::nullopt;
    if (blank < 0)
        return QDateTime(*date, QTime(0, 0));
    const auto time = parseTime(t.mid(blank + 1));
    if (!time)
        return std::nullopt;
    return QDateTime(*date, *time);
}

std::optional<bool> parseBool(QStringView text)
{
    const QString t = text.trimmed().toString().toLower();
    if (t == u"1" || t == u"true" || t == u"да")
        return true;
    if (t == u"0" || t == u"false" || t == u"нет")
        return false;
    return std::nullopt;
}

// The millisecond form is the last pattern parseTime tries, so the two must change together or
// such a literal would no longer read back.
QString literalText(const fb::Value& value)
{
    if (value.type() == fb::Value::Type::Timestamp && value.toDateTime().time().msec() != 0)
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
    if (value.type() == fb::Value::Type::Time && value.toTime().msec() != 0)
        return value.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    return value.toString();
}

// Brings both sides to the finer scale before comparing: for 1.5 and 1.25 (15, scale -1 and 125,
// scale -2) x becomes 150 against 125, and the result is 1.
int compareScaled(fb::Value::Scaled a, fb::Value::Scaled b)
{
    __int128 x = a.digits, y = b.digits;
    // Scales are at most 18 apart, so the wider side stays within 128 bits.
    if (a.scale > b.scale)
        x *= pow10(a.scale - b.scale);
    else if (b.scale > a.scale)
        y *= pow10(b.scale - a.scale);
    // No branch on the values: a filter tests one per row, and which way it goes is the data's.
    return int(x > y) - int(x < y);
}

const QCollator& textCollator()
{
    // The root order (English has no tailoring): Latin before Cyrillic, as the Windows string order the
    // users know; ICU's Russian order would put Cyrillic first.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::English, QLocale::UnitedStates));
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    return collator;
}

int compareValues(const fb::Value& a, const fb::Value& b)
{
    using T = fb::Value::Type;
    const T ta = a.type(), tb = b.type();
    if (ta == T::Null || tb == T::Null)
        return ta == tb ? 0 : ta == T::Null ? -1 : 1;
    // Two decimals must be caught before the general numeric case: a double holds whole numbers
    // exactly only up to 2^53, so large neighbouring values would compare as equal there.
    if (ta == T::Integer && tb == T::Integer)
        return compareScaled(a.asScaled(), b.asScaled());
    const auto numeric = [](T t) {
        return t == T::Integer || t == T::Double;
    };
    if (numeric(ta) && numeric(tb)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (ta == tb) {
        switch (ta) {
        case T::Date: {
            const QDate x = a.toDate(), y = b.toDate();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        case T::Time: {
            const QTime x = a.toTime(), y = b.toTime();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        case T::Timestamp: {
            const QDateTime x = a.toDateTime(), y = b.toDateTime();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        case T::Bool:
            return int(a.toBool()) - int(b.toBool());
        default:
            break;
        }
    }
    // Reached by two values of one kind without a case above, such as texts, and by values of
    // different kinds, such as a date against a number.
    return textCollator().compare(a.toString(), b.toString());
}

// Builds a mask for this one value; when many values share a format, build the mask once and call
// the other overload.
QString displayText(const fb::Value& value, const QString& displayFormat, const QLocale& locale)
{
    return displayText(value, text::DisplayMask(displayFormat), locale);
}

QString displayText(const fb::Value& value, const text::DisplayMask& mask, const QLocale& locale)
{
    using T = fb::Value::Type;
    switch (value.type()) {
    case T::Null:
        return {};
    case T::Integer: {
        const fb::Value::Scaled s = value.asScaled();
        return mask.formatDecimal(s.digits, s.scale, locale);
    }
    case T::Double:
        return mask.formatReal(value.toDouble(), locale);
    case T::Date:
        return mask.formatDate(value.toDate(), locale);
    case T::Time:
        return mask.formatTime(value.toTime(), locale);
    case T::Timestamp:
        return mask.formatDateTime(value.toDateTime(), locale);
    default:
        return value.toString();
    }
}

} // namespace grid
