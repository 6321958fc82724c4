#include "platform/grid/ValueText.h"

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

__int128 pow10(int n)
{
    __int128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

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

QString groupDigits(const QString& digits, const QString& separator)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3 * separator.size());
    const int size = static_cast<int>(digits.size());
    for (int i = 0; i < size; ++i) {
        if (i > 0 && (size - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

QString int128Digits(unsigned __int128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + static_cast<int>(v % 10)));
        v /= 10;
    }
    return s;
}

// A display format's date pattern (dd.mm.yyyy hh:nn:ss, letters in any case) in Qt's letters: "m" after
// "h" is minutes too.
QString qtDatePattern(const QString& pattern)
{
    QString out;
    bool afterHour = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i].toLower();
        if (c == u'm') {
            out += afterHour ? u'm' : u'M';
        } else if (c == u'n') {
            out += u'm';
        } else {
            out += pattern[i] == u'D' || pattern[i] == u'Y' ? c : pattern[i];
            if (c == u'h')
                afterHour = true;
            else if (c == u'd' || c == u'y')
                afterHour = false;
        }
    }
    return out;
}

bool looksLikeDatePattern(const QString& format)
{
    for (QChar c : format) {
        const QChar l = c.toLower();
        if (l == u'd' || l == u'y' || l == u'h' || l == u'n')
            return true;
    }
    return false;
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
    QString fraction = n->fraction;
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    const QString all = n->integer + fraction;
    // int64 holds every 18-digit number.
    QString significant = all;
    while (significant.size() > 1 && significant.startsWith(u'0'))
        significant.remove(0, 1);
    if (significant.size() > 18 || fraction.size() > 18)
        return std::nullopt;
    bool ok = false;
    const qint64 digits = significant.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return fb::Value::Scaled{n->negative ? -digits : digits, -static_cast<int>(fraction.size())};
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

QString literalText(const fb::Value& value)
{
    if (value.type() == fb::Value::Type::Timestamp && value.toDateTime().time().msec() != 0)
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
    if (value.type() == fb::Value::Type::Time && value.toTime().msec() != 0)
        return value.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    return value.toString();
}

int compareScaled(fb::Value::Scaled a, fb::Value::Scaled b)
{
    __int128 x = a.digits, y = b.digits;
    // Scales are at most 18 apart, so the wider side stays within 128 bits.
    if (a.scale > b.scale)
        x *= pow10(a.scale - b.scale);
    else if (b.scale > a.scale)
        y *= pow10(b.scale - a.scale);
    return x < y ? -1 : x > y ? 1 : 0;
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
    return textCollator().compare(a.toString(), b.toString());
}

NumberFormat numberFormat(const QString& displayFormat)
{
    NumberFormat f;
    if (displayFormat.isEmpty())
        return f;
    const auto isPattern = [](QChar c) {
        return c == u'#' || c == u'0' || c == u',' || c == u'.';
    };
    int first = 0;
    while (first < displayFormat.size() && !isPattern(displayFormat[first]))
        ++first;
    int last = first;
    while (last < displayFormat.size() && isPattern(displayFormat[last]))
        ++last;
    f.prefix = displayFormat.left(first);
    f.suffix = displayFormat.mid(last);
    const QString pattern = displayFormat.mid(first, last - first);
    const qsizetype point = pattern.indexOf(u'.');
    f.grouping = pattern.left(point < 0 ? pattern.size() : point).contains(u',');
    f.decimals = point < 0 ? 0 : static_cast<int>(pattern.size() - point - 1);
    return f;
}

QString formatDecimal(__int128 digits, int scale, const NumberFormat& format, const QLocale& locale)
{
    int decimals = format.decimals < 0 ? std::max(0, -scale) : format.decimals;
    // To the shown decimals, half away from zero.
    const bool negative = digits < 0;
    unsigned __int128 magnitude = negative ? static_cast<unsigned __int128>(-digits) : digits;
    const int shift = -scale - decimals; // > 0: drop digits; < 0: add zeros
    if (shift > 0) {
        const unsigned __int128 divisor = static_cast<unsigned __int128>(pow10(shift));
        const unsigned __int128 rest = magnitude % divisor;
        magnitude /= divisor;
        if (rest * 2 >= divisor)
            ++magnitude;
    } else if (shift < 0) {
        magnitude *= static_cast<unsigned __int128>(pow10(-shift));
    }
    QString text = int128Digits(magnitude).rightJustified(decimals + 1, u'0');
    QString integer = text.left(text.size() - decimals);
    const QString fraction = text.right(decimals);
    if (format.grouping)
        integer = groupDigits(integer, locale.groupSeparator());
    QString out = integer;
    if (decimals > 0)
        out += locale.decimalPoint() + fraction;
    if (negative && magnitude != 0)
        out.prepend(locale.negativeSign());
    return format.prefix + out + format.suffix;
}

QString displayText(const fb::Value& value, const QString& displayFormat, const QLocale& locale)
{
    using T = fb::Value::Type;
    switch (value.type()) {
    case T::Null:
        return {};
    case T::Integer: {
        const fb::Value::Scaled s = value.asScaled();
        return formatDecimal(s.digits, s.scale, numberFormat(displayFormat), locale);
    }
    case T::Double: {
        const double d = value.toDouble();
        if (displayFormat.isEmpty())
            return locale.toString(d, 'g', 15);
        const NumberFormat f = numberFormat(displayFormat);
        QString text = locale.toString(d, 'f', std::max(0, f.decimals));
        if (!f.grouping)
            text.remove(locale.groupSeparator());
        return f.prefix + text + f.suffix;
    }
    case T::Date:
        return value.toDate().toString(looksLikeDatePattern(displayFormat) ? qtDatePattern(displayFormat)
                                                                           : QStringLiteral("dd.MM.yyyy"));
    case T::Timestamp:
        return value.toDateTime().toString(looksLikeDatePattern(displayFormat)
                                               ? qtDatePattern(displayFormat)
                                               : QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    default:
        return value.toString();
    }
}

} // namespace grid
