#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <bit>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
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
// Inline: every money line of a month passes here.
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

namespace tax_detail {

inline std::uint64_t load8(const char* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Eight ASCII digits, the first in the lowest byte, as a number: three multiplications instead of a
// loop whose exit the processor cannot foresee.
inline std::uint64_t parseEightDigits(std::uint64_t w)
{
    w -= 0x3030303030303030ull;
    w = w * 10 + (w >> 8);
    return (((w & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
            (((w >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
           32;
}

// The first n (1 to 8) bytes at p as the last bytes of an eight-digit number led by zeros. The shifts are
// split in two, as one by 64 is undefined.
inline std::uint64_t parseLeadingDigits(const char* p, int n)
{
    const std::uint64_t zeros = (0x3030303030303030ull >> (4 * n)) >> (4 * n);
    return parseEightDigits((load8(p) << (8 * (8 - n))) | zeros);
}

// Four ASCII digits, the first in the lowest byte, as a number.
inline std::uint32_t parseFourDigits(std::uint32_t w)
{
    w -= 0x30303030u;
    w = w * 10 + (w >> 8); // the first two digits in the lowest byte, the last two in the third
    return (w & 0xFF) * 100 + ((w >> 16) & 0xFF);
}

// The first n (0 to 4) bytes at p, digits, as the first of four digits followed by zeros.
inline std::uint32_t parseDecimals(const char* p, int n)
{
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    const std::uint32_t keep = std::uint32_t((std::uint64_t(1) << (8 * n)) - 1);
    return parseFourDigits((w & keep) | (0x30303030u & ~keep));
}

} // namespace tax_detail

// ParseTaxAmount for a value followed in memory by at least 16 readable bytes (a reader's line): the
// common shape, up to 12 digits, a point and up to 4 decimals, a word at a time; anything else through
// ParseTaxAmount.
[[gnu::always_inline]] inline std::optional<std::int64_t> ParseTaxAmountPadded(QByteArrayView value)
{
    const qsizetype n = value.size();
    const char* const p = value.data();
    // One call of the plain parser for every other value keeps the common path short.
    if (n >= 1 && n <= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Digits: (byte - '0') below 10 unsigned, as a signed comparison shifted by 0x80.
        const __m128i shifted =
            _mm_xor_si128(_mm_sub_epi8(bytes, _mm_set1_epi8('0')), _mm_set1_epi8(char(0x80)));
        const unsigned digits =
            unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(shifted, _mm_set1_epi8(char(0x80 + 10)))));
        const unsigned points = unsigned(_mm_movemask_epi8(_mm_or_si128(
            _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')))));
        const unsigned within = (1u << n) - 1;
        const unsigned point = points & within;
        // All digits but at most one point, with 1 to 12 digits before it and, when there is one, 1 to 4
        // after it: tested together, so that a value costs one branch.
        const int whole = std::countr_zero(point | (1u << n));
        const int decimals = int(n) - whole - (point != 0);
        const bool plain = (((digits | point) & within) == within) & ((point & (point - 1)) == 0) &
                           (unsigned(whole - 1) < 12) & (unsigned(decimals - (point != 0)) < 4);
        if (plain) {
            std::uint64_t integer;
            if (whole <= 8)
                integer = tax_detail::parseLeadingDigits(p, whole);
            else
                integer = tax_detail::parseLeadingDigits(p, whole - 8) * 100000000ull +
                          tax_detail::parseEightDigits(tax_detail::load8(p + whole - 8));
            // Without a point no decimal is read: the bytes past the value are only loaded.
            return std::int64_t(integer * 10000 + tax_detail::parseDecimals(p + whole + 1, decimals));
        }
    }
    return ParseTaxAmount(value);
}

// The ОКВЭД of a document from a 10100 value: "0" for a value that begins with "00" or matches neither
// "begins with two digits" nor "ends with 0"; otherwise the value without its dots cut to groupingLength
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
