#pragma once

// The fast paths of the reader and the money parser, each beside the portable rule it must give the same
// answer as (the tests hold them to it on random input). Not a public header: it brings the machine's
// vector instructions, and only the reader's callers in intake include it, for the line loop to stay
// inline in theirs.

#include "intake/uCodeIndex.h"
#include "intake/uTaxFileReader.h"
#include "intake/uTaxRules.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A bit per "\n" among the 32 bytes at p, the first byte lowest: the portable rule.
inline std::uint32_t Newlines32Portable(const char* p)
{
    std::uint32_t mask = 0;
    for (int i = 0; i < 32; ++i)
        mask |= std::uint32_t(p[i] == '\n') << i;
    return mask;
}

inline std::uint32_t Newlines32(const char* p)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    return std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a, lf))) |
           (std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(b, lf))) << 16);
#else
    return Newlines32Portable(p);
#endif
}

// Which of the 16 bytes at p are digits and which are a point ("." or ","), a bit each, the first byte
// lowest.
struct TByteClasses16
{
    unsigned digits = 0, points = 0;
};

inline TByteClasses16 ClassifyBytes16Portable(const char* p)
{
    TByteClasses16 c;
    for (int i = 0; i < 16; ++i) {
        c.digits |= unsigned(p[i] >= '0' && p[i] <= '9') << i;
        c.points |= unsigned(p[i] == '.' || p[i] == ',') << i;
    }
    return c;
}

inline TByteClasses16 ClassifyBytes16(const char* p)
{
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Digits: (byte - '0') below 10 unsigned, as a signed comparison shifted by 0x80.
    const __m128i shifted = _mm_xor_si128(_mm_sub_epi8(bytes, _mm_set1_epi8('0')), _mm_set1_epi8(char(0x80)));
    return {unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(shifted, _mm_set1_epi8(char(0x80 + 10))))),
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')),
                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')))))};
#else
    return ClassifyBytes16Portable(p);
#endif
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

// What a five-byte key is, for the loops that read every attribute line: by the key / 10 when it is five
// digits ending in 0, an indicator slot (0 and up), a code of the document or a record or a debtor code;
// any other key is another code. The same answers as IndicatorSlot and IsSkippedIndicator.
namespace tax_code {

enum TClass : std::int8_t
{
    Other = -1,
    Skipped = -2,
    Okved = -3,    // 10100
    Status = -4,   // 10200
    Category = -5, // 10300
    Okato = -6,    // 20100
    Oktmo = -7,    // 20200
    Kbk = -8       // 20300
};

struct TClasses
{
    std::array<std::int8_t, 10000> byTens;

    TClasses()
    {
        byTens.fill(Other);
        char code[6];
        for (int n = 0; n < 10000; ++n) {
            std::snprintf(code, sizeof code, "%05d", n * 10);
            const QByteArrayView view(code, 5);
            const int slot = IndicatorSlot(view);
            if (slot >= 0)
                byTens[std::size_t(n)] = static_cast<std::int8_t>(slot);
            else if (IsSkippedIndicator(view))
                byTens[std::size_t(n)] = Skipped;
        }
        byTens[1010] = Okved;
        byTens[1020] = Status;
        byTens[1030] = Category;
        byTens[2010] = Okato;
        byTens[2020] = Oktmo;
        byTens[2030] = Kbk;
    }
};

inline const TClasses kClasses;

} // namespace tax_code

// The class of a five-byte key, read a word at a time.
inline int TaxCodeClassOf(const char* key)
{
    std::uint32_t first4;
    std::memcpy(&first4, key, sizeof first4);
    // A byte is no digit when its high bit is set, when adding 0x46 sets it (above '9') or when subtracting
    // '0' does (below '0'); the lowest such byte is always found, and none ever spills into its neighbour.
    const std::uint32_t notDigits = (first4 | (first4 + 0x46464646u) | (first4 - 0x30303030u)) & 0x80808080u;
    if (notDigits != 0 || key[4] != '0')
        return tax_code::Other;
    return tax_code::kClasses.byTens[tax_detail::parseFourDigits(first4)];
}

// ParseTaxAmount for a value followed in memory by at least 16 readable bytes (a reader's line): the
// common shape, up to 12 digits, a point and up to 4 decimals, a word at a time; anything else through
// ParseTaxAmount.
[[gnu::always_inline]] inline std::optional<std::int64_t> ParseTaxAmountPadded(QByteArrayView value)
{
    const qsizetype n = value.size();
    const char* const p = value.data();
    // One call of the plain parser for every other value keeps the common path short.
    if (n >= 1 && n <= 16) {
        const TByteClasses16 classes = ClassifyBytes16(p);
        const unsigned digits = classes.digits, points = classes.points;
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

// A КБК value of a reader's line with its characters 14 to 17 made "0", readable as TCodeIndex::findPadded
// reads a code: a short value is copied with the line's padding into the buffer, a longer one into heap.
inline QByteArrayView ZeroKbkDetailPadded(QByteArrayView value, char (&buffer)[TTaxFileReader::kPadding],
                                          QByteArray& heap)
{
    static_assert(TTaxFileReader::kPadding >= TCodeIndex::kPaddedBytes);
    char* kbk = buffer;
    if (value.size() > TTaxFileReader::kPadding) {
        heap = value.toByteArray();
        kbk = heap.data();
    } else {
        std::memcpy(buffer, value.data(), sizeof buffer);
    }
    ZeroKbkDetailInPlace(kbk, value.size());
    return QByteArrayView(kbk, value.size());
}

// The line loop runs once per line of a region's month: it stays inline in the callers' loops.

[[gnu::always_inline]] inline void TTaxFileReader::setLine(const char* begin, const char* end)
{
    if (end > begin && end[-1] == '\r')
        --end;
    m_line.Text = QByteArrayView(begin, end - begin);
    ++m_lineNumber;
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const qsizetype size = end - begin;
    // The padding lets the first eight bytes be read whatever the line's length.
    std::uint64_t word;
    std::memcpy(&word, begin, sizeof word);
    // Most lines are five digits, a colon and a value with no blank at its ends: nothing to search for or
    // trim. A byte is no digit when its high bit is set, when adding 0x46 sets it (above '9') or when
    // subtracting '0' does (below '0'); the lowest such byte is always found. A line of six bytes has its
    // end or the padding at byte 6: a blank.
    constexpr std::uint64_t kFive = 0xFFFFFFFFFFull;
    const std::uint64_t key = word & kFive;
    const bool digitKey = ((key | (key + 0x46 * kOnes) | (key - 0x30 * kOnes)) & 0x80 * kOnes & kFive) == 0;
    // An empty line at the buffer's start has no byte before its end: its own end is tested instead.
    if (digitKey & (((word >> 40) & 0xFF) == ':') & !IsBlankByte(begin[6]) &
        !IsBlankByte(end[size > 0 ? -1 : 0])) {
        m_line.HasColon = true;
        m_line.Key = QByteArrayView(begin, 5);
        m_line.Value = QByteArrayView(begin + 6, size - 6);
        return;
    }
    // Keys are short: the colon is mostly within the first eight bytes. The lowest marked byte of the
    // zero-byte test is always a true colon.
    const std::uint64_t x = word ^ (kOnes * ':');
    const int inWord = size < 8 ? int(size) : 8;
    const std::uint64_t within = ~((~std::uint64_t(0) << (4 * inWord)) << (4 * inWord)); // no shift by 64
    const std::uint64_t hit = (x - kOnes) & ~x & (kOnes * 0x80) & within;
    const char* colon;
    if (hit) {
        colon = begin + (std::countr_zero(hit) >> 3);
    } else {
        colon = begin + inWord;
        while (colon < end && *colon != ':')
            ++colon;
    }
    // Mostly no blank is next to the colon or at the line's ends: then there is nothing to trim. An
    // empty key tests the colon, an empty value the line end after it, and an empty line its end.
    m_line.HasColon = colon < end;
    if (m_line.HasColon) {
        if (!(IsBlankByte(*begin) | IsBlankByte(colon[colon > begin ? -1 : 0]) | IsBlankByte(colon[1]) |
              IsBlankByte(end[-1]))) {
            m_line.Key = QByteArrayView(begin, colon - begin);
            m_line.Value = QByteArrayView(colon + 1, end - colon - 1);
        } else {
            m_line.Key = TrimBlanks(QByteArrayView(begin, colon - begin));
            m_line.Value = TrimBlanks(QByteArrayView(colon + 1, end - colon - 1));
        }
    } else {
        m_line.Key = QByteArrayView();
        m_line.Value =
            IsBlankByte(*begin) | IsBlankByte(end[size > 0 ? -1 : 0]) ? TrimBlanks(m_line.Text) : m_line.Text;
    }
}

// Most lines are shorter than 32 bytes: their end is found without a loop. The padding past m_filled is
// zeros, so no line end is found beyond the bytes read.
[[gnu::always_inline]] inline bool TTaxFileReader::readLine()
{
    const char* const data = m_buffer.get();
    const std::uint32_t mask = Newlines32(data + m_begin);
    if (mask == 0)
        return readLongLine();
    const char* const end = data + m_begin + std::countr_zero(mask);
    setLine(data + m_begin, end);
    m_begin = end - data + 1;
    return true;
}

[[gnu::always_inline]] inline bool TTaxFileReader::nextAttribute()
{
    if (!m_inDocument)
        return false;
    if (!readLine()) {
        m_inDocument = false;
        m_end = TTaxFileEnd::DocumentCutShort;
        return false;
    }
    if (m_line.isTerminator()) {
        m_inDocument = false;
        return false;
    }
    return true;
}
