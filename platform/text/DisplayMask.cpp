/*
 * Turns a mask into number sections, or treats it as a date pattern when its first section has no
 * digit place, and renders values through it. The constructor splits the mask at semicolons,
 * tokenizes the parts and keeps at most three sections; an empty section list marks a mask that is
 * not numeric. Both number formatters round, pick a section by the rounded sign and zero, round
 * the original value again to that section's decimals and pass plain digit strings to
 * formatDigits. Dates and times walk the mask text itself, without sections.
 */
#include "platform/text/DisplayMask.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>

namespace text {

namespace {

// Holds for n up to 38, the largest power of ten in a signed 128-bit integer; n of 0 or less gives
// 1.
__int128 pow10(int n)
{
    __int128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// QString::number takes no 128-bit integer, so digits are peeled off from the right and prepended.
// Zero has its own branch because the loop would leave the text empty.
QString digitsOf(unsigned __int128 v)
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

// Commas and points carry their text too, because one outside the digit run is shown as a literal.
struct Item
{
    enum Kind
    {
        Literal,
        Digit,
        Comma,
        Point
    } kind;
    QString text;
    bool zero = false;
};

// Quoted text becomes one literal, so 0, # and separators inside it are not read as places. An
// unclosed quote runs to the end.
std::vector<Item> tokenize(QStringView s)
{
    std::vector<Item> items;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = s.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? s.size() : end;
            items.push_back({Item::Literal, s.mid(i + 1, stop - i - 1).toString()});
            // The loop's increment then steps over the closing quote.
            i = stop;
        } else if (c == u'0' || c == u'#') {
            items.push_back({Item::Digit, {}, c == u'0'});
        } else if (c == u',') {
            items.push_back({Item::Comma, QStringLiteral(",")});
        } else if (c == u'.') {
            items.push_back({Item::Point, QStringLiteral(".")});
        } else {
            items.push_back({Item::Literal, QString(c)});
        }
    }
    return items;
}

// nullopt: no digit place, so no number section.
std::optional<DisplayMask::Section> parseSection(QStringView s)
{
    const std::vector<Item> items = tokenize(s);
    // The number runs from the first to the last digit place. A separator after the last place is
    // plain text: the point of "0." ends up in the suffix.
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (items[i].kind == Item::Digit) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return std::nullopt;
    // ",0.##" groups: a separator just before the first digit belongs to the number.
    while (first > 0 && (items[first - 1].kind == Item::Comma || items[first - 1].kind == Item::Point))
        --first;
    DisplayMask::Section sec;
    for (int i = 0; i < first; ++i)
        sec.prefix += items[i].text;
    bool point = false;
    int intPlaces = 0, firstZero = -1, frac = 0;
    QString fracLiterals;
    // A literal's distance from the right is known only when all integer places are counted, so
    // the count on its left is kept until after the loop.
    std::vector<std::pair<int, QString>> literalsAfter; // by integer places to the left
    for (int i = first; i <= last; ++i) {
        const Item& it = items[i];
        switch (it.kind) {
        case Item::Digit:
            if (!point) {
                if (it.zero && firstZero < 0)
                    firstZero = intPlaces;
                ++intPlaces;
            } else {
                ++frac;
                // The last 0 decides, so a # before it is shown as well: "0.#0" gives minFrac 2.
                if (it.zero)
                    sec.minFrac = frac;
            }
            break;
        case Item::Comma:
            if (!point)
                sec.grouping = true;
            break;
        case Item::Point:
            point = true;
            break;
        case Item::Literal:
            if (point)
                fracLiterals += it.text;
            else if (intPlaces > 0)
                literalsAfter.emplace_back(intPlaces, it.text);
            else
                sec.prefix += it.text;
            break;
        }
    }
    sec.maxFrac = frac;
    // Counted from the first 0 to the end of the integer part: "#,##0" has firstZero 3 of 4
    // places, which gives 1, and "0##" gives 3.
    sec.minInt = firstZero < 0 ? 0 : intPlaces - firstZero;
    // In "00 000" the space has 2 of 5 places on its left and is stored as 3 from the right, so it
    // stays put when a value has more digits than the mask: 1234567 shows as 1234 567.
    for (const auto& [placesLeft, literal] : literalsAfter)
        if (placesLeft < intPlaces)
            sec.embedded.emplace_back(intPlaces - placesLeft, literal);
        else
            fracLiterals.prepend(literal);
    sec.suffix = fracLiterals;
    for (int i = last + 1; i < static_cast<int>(items.size()); ++i)
        sec.suffix += items[i].text;
    return sec;
}

// Semicolons inside quotes do not split. The quotes stay in the parts because tokenize needs them,
// and because a part of two bare quotes (blank text) must differ from an empty part (repeat the
// first section). There is at least one part, even for an empty mask.
QStringList splitSections(const QString& mask)
{
    QStringList parts;
    QString current;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;
    return parts;
}

// Rounds digits * 10^scale half away from zero to the given decimals: the integer digits ("" for 0) and
// exactly `decimals` fraction digits.
void roundedDigits(__int128 digits, int scale, int decimals, bool& negative, bool& zero, QString& integer,
                   QString& fraction)
{
    negative = digits < 0;
    unsigned __int128 magnitude = negative ? static_cast<unsigned __int128>(-digits) : digits;
    // Decimal digits to drop, or to append when negative; at most 38, the limit of pow10. 12345
    // with scale -2 and 1 decimal drops one digit: 1234 with rest 5, rounded to 1235 and split
    // into 123 and 5.
    const int shift = -scale - decimals;
    if (shift > 0) {
        const auto divisor = static_cast<unsigned __int128>(pow10(shift));
        const unsigned __int128 rest = magnitude % divisor;
        magnitude /= divisor;
        if (rest * 2 >= divisor)
            ++magnitude;
    } else if (shift < 0) {
        magnitude *= static_cast<unsigned __int128>(pow10(-shift));
    }
    // Judged after rounding, so -0.004 at two decimals counts as zero.
    zero = magnitude == 0;
    // Padding leaves at least one digit for the integer part: 5 with two decimals becomes 005,
    // split into 0 and 05.
    const QString text = digitsOf(magnitude).rightJustified(decimals + 1, u'0');
    integer = text.left(text.size() - decimals);
    fraction = text.right(decimals);
    if (integer == u"0")
        integer.clear();
}

void roundedReal(double value, int decimals, bool& negative, bool& zero, QString& integer, QString& fraction)
{
    negative = value < 0;
    // 'f' rounds half to even on exact binary halves; nudge by the value's own precision so that 2.5
    // reads as the user typed it and rounds away from zero.
    const double magnitude = std::abs(value);
    // 1.005 is stored slightly below its decimal value; the nudge lifts it above, so two decimals
    // give 1.01, not 1.00.
    const QString text =
        QString::number(magnitude * (1 + 4 * std::numeric_limits<double>::epsilon()), 'f', decimals);
    const qsizetype point = text.indexOf(u'.');
    integer = point < 0 ? text : text.left(point);
    fraction = point < 0 ? QString() : text.mid(point + 1);
    // The rounded digits are scanned, not the value, since 0.004 may have become all zeros.
    zero = true;
    for (QChar c : integer + fraction)
        if (c != u'0')
            zero = false;
    if (integer == u"0")
        integer.clear();
}

// A quote inside the text closes the quoting, stands as a backslash-escaped quote, and reopens it.
// Empty text gives no quotes at all.
QString quoted(const QString& literal)
{
    if (literal.isEmpty())
        return {};
    return u'"' + QString(literal).replace(u'"', QStringLiteral("\"\\\"\"")) + u'"';
}

} // namespace

DisplayMask::DisplayMask(const QString& mask) : m_mask(mask)
{
    const QStringList parts = splitSections(mask);
    const auto first = parseSection(parts.first());
    if (!first)
        return;
    m_sections.push_back(*first);
    for (int i = 1; i < parts.size() && i < 3; ++i) {
        const auto s = parseSection(parts[i]);
        // An empty section stands for the first; a section without digits shows its text.
        if (s)
            m_sections.push_back(*s);
        else if (parts[i].isEmpty())
            m_sections.push_back(m_sections.front());
        else {
            // The whole text goes into the prefix; the negative minInt makes formatDigits and
            // sheetCode stop after it.
            Section literal;
            for (const Item& it : tokenize(parts[i]))
                literal.prefix += it.text;
            literal.minInt = -1; // no digits at all
            m_sections.push_back(literal);
        }
    }
}

// m_sections must not be empty; both formatters deal with that case before the call. With fewer
// than three sections a zero takes the first.
const DisplayMask::Section& DisplayMask::sectionFor(bool negative, bool zero, bool& signShown) const
{
    signShown = true;
    if (zero && m_sections.size() >= 3)
        return m_sections[2];
    // The negative section's own text stands for the sign: "0;(0)" shows -5 as (5).
    if (negative && !zero && m_sections.size() >= 2) {
        signShown = false;
        return m_sections[1];
    }
    return m_sections[0];
}

// integer has no leading zero and is empty for 0; fraction has exactly maxFrac digits of the
// section.
QString DisplayMask::formatDigits(bool negative, bool zero, const QString& integer, const QString& fraction,
                                  const Section& s, const QLocale& locale) const
{
    if (s.minInt < 0)
        return s.prefix;
    // Zeros are added before the separators go in, so they are grouped too: 12 under "0,000"
    // becomes 0012, then 0,012 where the locale groups by comma.
    QString digits = integer;
    if (digits.size() < s.minInt)
        digits = digits.rightJustified(s.minInt, u'0');
    QString whole;
    if (s.grouping) {
        const int n = static_cast<int>(digits.size());
        for (int i = 0; i < n; ++i) {
            // n - i digits are still to come, so 1234567 gets separators before indexes 1 and 4.
            if (i > 0 && (n - i) % 3 == 0)
                whole += locale.groupSeparator();
            whole += digits[i];
        }
    } else if (!s.embedded.empty()) {
        // From the right: a literal stands only where a digit is shown to its left.
        const int n = static_cast<int>(digits.size());
        for (int placed = 0; placed < n; ++placed) {
            for (const auto& [position, literal] : s.embedded)
                if (position == placed && placed > 0)
                    whole.prepend(literal);
            whole.prepend(digits[n - 1 - placed]);
        }
    } else {
        whole = digits;
    }
    QString frac = fraction;
    // Under "0.0##" the fraction 500 is cut to 5, and 000 to 0.
    while (frac.size() > s.minFrac && frac.endsWith(u'0'))
        frac.chop(1);
    QString number = whole;
    if (!frac.isEmpty())
        number += locale.decimalPoint() + frac;
    // "#.##" leaves nothing of a zero, so one 0 is shown; 0.5 under the same mask has a fraction
    // and stays .5.
    if (number.isEmpty())
        number = QStringLiteral("0");
    const QString sign = negative && !zero ? locale.negativeSign() : QString();
    return sign + s.prefix + number + s.suffix;
}

QString DisplayMask::formatDecimal(__int128 digits, int scale, const QLocale& locale) const
{
    bool negative = false, zero = false;
    QString integer, fraction;
    if (m_sections.empty()) {
        // Taking all decimals of the scale rounds nothing away. A positive scale appends zeros: 12
        // with scale 3 is 12000.
        roundedDigits(digits, scale, std::max(0, -scale), negative, zero, integer, fraction);
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
        QString number = integer.isEmpty() ? QStringLiteral("0") : integer;
        if (!fraction.isEmpty())
            number += locale.decimalPoint() + fraction;
        return (negative && !zero ? locale.negativeSign() : QString()) + number;
    }
    // The first section's decimals decide which section applies: -0.004 under "0.00;(0.00);none"
    // rounds to zero and shows none, not (0.00).
    roundedDigits(digits, scale, m_sections[0].maxFrac, negative, zero, integer, fraction);
    bool signShown = true;
    const Section& s = sectionFor(negative, zero, signShown);
    // Starts again from the original digits: the chosen section may have other decimals, and
    // rounding a rounded value could shift the last digit.
    roundedDigits(digits, scale, s.maxFrac, negative, zero, integer, fraction);
    return formatDigits(negative && signShown, zero, integer, fraction, s, locale);
}

QString DisplayMask::formatReal(double value, const QLocale& locale) const
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (m_sections.empty()) {
        // Fifteen significant digits hide binary noise, so 0.1 + 0.2 shows as 0.3.
        QString text = QString::number(value, 'g', 15);
        text.replace(u'.', locale.decimalPoint());
        return text.replace(u'-', locale.negativeSign());
    }
    bool negative = false, zero = false;
    QString integer, fraction;
    roundedReal(value, m_sections[0].maxFrac, negative, zero, integer, fraction);
    bool signShown = true;
    const Section& s = sectionFor(negative, zero, signShown);
    roundedReal(value, s.maxFrac, negative, zero, integer, fraction);
    return formatDigits(negative && signShown, zero, integer, fraction, s, locale);
}

// Goes through the mask in runs of one repeated letter, case ignored; the run's length picks the
// form.
QString DisplayMask::formatMoment(QDate date, QTime time, const QLocale& locale) const
{
    QString out;
    // Set by an h run and cleared by the next date or time letter. Separators and quoted text
    // leave it alone, so mm is minutes in "hh:mm" and the month in "dd.mm".
    bool afterHour = false;
    const QString& p = m_mask;
    const auto two = [](int v) {
        return QString::number(v).rightJustified(2, u'0');
    };
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p[i].toLower();
        if (c == u'"' || c == u'\'') {
            const qsizetype end = p.indexOf(p[i], i + 1);
            const qsizetype stop = end < 0 ? p.size() : end;
            out += p.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        qsizetype n = 1;
        while (i + n < p.size() && p[i + n].toLower() == c)
            ++n;
        switch (c.unicode()) {
        case u'd':
            if (n == 1)
                out += QString::number(date.day());
            else if (n == 2)
                out += two(date.day());
            else if (n == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (n == 4)
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else
                out += date.toString(QStringLiteral("dd.MM.yyyy"));
            afterHour = false;
            break;
        case u'm':
            if (afterHour && n <= 2) {
                out += n == 1 ? QString::number(time.minute()) : two(time.minute());
            } else if (n == 1) {
                out += QString::number(date.month());
            } else if (n == 2) {
                out += two(date.month());
            } else {
                out += locale.standaloneMonthName(date.month(),
                                                  n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            }
            afterHour = false;
            break;
        case u'y':
            out += n <= 2 ? two(date.year() % 100) : QString::number(date.year()).rightJustified(4, u'0');
            afterHour = false;
            break;
        case u'h':
            out += n == 1 ? QString::number(time.hour()) : two(time.hour());
            afterHour = true;
            break;
        case u'n':
            out += n == 1 ? QString::number(time.minute()) : two(time.minute());
            afterHour = false;
            break;
        case u's':
            out += n == 1 ? QString::number(time.second()) : two(time.second());
            afterHour = false;
            break;
        case u'z':
            out +=
                n >= 3 ? QString::number(time.msec()).rightJustified(3, u'0') : QString::number(time.msec());
            afterHour = false;
            break;
        default:
            // Copied from the mask and not from c, which is lower-cased, so other letters keep
            // their case.
            out += p.mid(i, n);
            break;
        }
        i += n;
    }
    return out;
}

QString DisplayMask::formatDate(QDate date, const QLocale& locale) const
{
    if (!date.isValid())
        return {};
    if (m_mask.isEmpty() || isNumber())
        return date.toString(QStringLiteral("dd.MM.yyyy"));
    return formatMoment(date, QTime(0, 0), locale);
}

QString DisplayMask::formatDateTime(const QDateTime& value, const QLocale& locale) const
{
    if (!value.isValid())
        return {};
    if (m_mask.isEmpty() || isNumber())
        return value.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    return formatMoment(value.date(), value.time(), locale);
}

QString DisplayMask::formatTime(QTime time, const QLocale& locale) const
{
    if (!time.isValid())
        return {};
    if (m_mask.isEmpty() || isNumber())
        return time.toString(QStringLiteral("hh:mm:ss"));
    // Date letters in the mask still need a valid day and get this fixed one.
    return formatMoment(QDate(1899, 12, 30), time, locale);
}

QString DisplayMask::sheetCode() const
{
    QStringList codes;
    for (const Section& s : m_sections) {
        if (s.minInt < 0) {
            codes << quoted(s.prefix);
            continue;
        }
        QString whole;
        const int zeros = s.minInt;
        if (s.grouping) {
            // Padded to four places so that the comma has a digit before it: one zero gives ###0,
            // then #,##0. One comma is enough, as spreadsheets repeat the grouping.
            whole = QString(std::max(0, 4 - zeros), u'#') + QString(zeros, u'0');
            whole.insert(whole.size() - 3, u',');
        } else {
            // The places as they stood, the literals between them quoted.
            int places = zeros;
            // A literal needs a place on its left, hence the + 1: "## 000" has minInt 3 and a
            // literal at 3, so four places are written.
            for (const auto& e : s.embedded)
                places = std::max(places, e.first + 1);
            for (int placed = 0; placed < std::max(places, 1); ++placed) {
                for (const auto& [position, literal] : s.embedded)
                    if (position == placed && placed > 0)
                        whole.prepend(quoted(literal));
                whole.prepend(placed < zeros ? u'0' : u'#');
            }
        }
        QString code = quoted(s.prefix) + whole;
        if (s.maxFrac > 0)
            code += u'.' + QString(s.minFrac, u'0') + QString(s.maxFrac - s.minFrac, u'#');
        codes << code + quoted(s.suffix);
    }
    return codes.join(u';');
}

} // namespace text
