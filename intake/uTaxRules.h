#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

// The value rules of the tax-service files, on the Windows-1251 bytes of a value. Pure functions:
// the reader, the record builder, the checks and the debtor load share them.

// A blank is any byte up to ' ' (tab, CR and the other control bytes too), as the files' trimming goes.
inline bool IsBlankByte(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}
inline QByteArrayView TrimBlanks(QByteArrayView bytes)
{
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    while (begin < end && IsBlankByte(*begin))
        ++begin;
    while (end > begin && IsBlankByte(end[-1]))
        --end;
    return QByteArrayView(begin, end - begin);
}

// A money value in ten-thousandths: [+-]?digits[.digits], a "," read as "."; more than four decimals are
// rounded half away from zero. Empty when the text is not such a number or does not fit in 64 bits.
// Inline: every money line of a month passes here (the reader's lines through ParseTaxAmountPadded,
// uTaxFastPaths.h).
[[gnu::always_inline]] inline std::optional<std::int64_t> ParseTaxAmount(QByteArrayView value)
{
    // Beyond this integer part no amount fits in 64-bit ten-thousandths.
    constexpr std::uint64_t kMaxWhole = std::numeric_limits<std::int64_t>::max() / 10000;
    constexpr std::uint64_t kScale[5] = {10000, 1000, 100, 10, 1};
    const auto* p = reinterpret_cast<const unsigned char*>(value.data());
    const unsigned char* const end = p + value.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const unsigned char* const digits = p;
    while (p < end && *p == '0') // leading zeros never overflow
        ++p;
    const unsigned char* const significant = p;
    std::uint64_t whole = 0;
    while (p < end && unsigned(*p - '0') < 10) {
        whole = whole * 10 + unsigned(*p - '0');
        ++p;
    }
    const auto wholeDigits = p - significant;
    if (p == digits || wholeDigits > 19 || (wholeDigits >= 15 && whole > kMaxWhole))
        return std::nullopt;
    std::uint64_t fraction = 0;
    bool roundUp = false;
    if (p < end && (*p == '.' || *p == ',')) {
        ++p;
        int n = 0;
        for (; p < end && unsigned(*p - '0') < 10; ++p, ++n) {
            if (n < 4)
                fraction = fraction * 10 + unsigned(*p - '0');
            else if (n == 4)
                roundUp = *p >= '5';
        }
        if (n == 0)
            return std::nullopt;
        fraction *= kScale[n < 4 ? n : 4];
    }
    if (p != end)
        return std::nullopt;
    const std::uint64_t magnitude = whole * 10000 + fraction + (roundUp ? 1 : 0);
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1u : 0u);
    if (magnitude > limit)
        return std::nullopt;
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

// Whether an ОКВЭД value names no activity and stands for "0": it begins with "00", or it is not empty and
// neither begins with two digits nor ends with "0" ("AB0" passes).
bool OkvedUndetermined(QByteArrayView value);
// The ОКВЭД of a document from a 10100 value: "0" for an undetermined value; otherwise the value without its dots cut to groupingLength
// characters (empty for an empty value, which the record then takes as "0").
QByteArray OkvedGroupCode(QByteArrayView value, int groupingLength);
// The same into a buffer of at least groupingLength bytes; the result views the buffer or a literal.
QByteArrayView OkvedGroupCode(QByteArrayView value, int groupingLength, char* buffer);

// A КБК with its characters 14 to 17 made "0"; a shorter value has only the characters it holds replaced.
QByteArray ZeroKbkDetail(QByteArrayView kbk);
void ZeroKbkDetailInPlace(char* kbk, qsizetype size);

// The municipality part of an ОКТМО value: blanks removed, the first 8 characters. Files carry 8 or 11
// digits; the last three of an 11-digit code name a place inside the municipality.
inline constexpr qsizetype kOktmoKeyLength = 8;
QByteArray OktmoKey(QByteArrayView code);
// The same into a buffer of kOktmoKeyLength bytes; gives the length written.
qsizetype OktmoKey(QByteArrayView code, char* buffer);

// The part of an ИДФАЙЛ value that begins with the forming date YYYYMMDD: the text after its first "*"
// with any further leading "*" removed; the whole value when it holds no "*".
QString IdFileDateText(const QString& idFile);
