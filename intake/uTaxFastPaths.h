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

// The vector unit that splits lines: the widest the processor has, unless a test chose another.
enum class TVectorUnit
{
    Portable,
    Sse2,
    Avx2
};
bool VectorUnitSupported(TVectorUnit unit);
TVectorUnit UsedVectorUnit();
// For the readers made from now on; a unit the processor lacks gives the widest it has.
void UseVectorUnit(TVectorUnit unit);

// A bit per "\n" of each 64 bytes from p, the first byte lowest, into masks[0] to masks[words - 1]: the
// reader marks a whole block's line ends at once, so that finding a line's end is a bit search.
using TNewlineMasks = void (*)(const char* p, qsizetype words, std::uint64_t* masks);
TNewlineMasks NewlineMasksOf(TVectorUnit unit);
// The bits set in masks[0] to masks[words - 1].
qint64 CountMaskBits(const std::uint64_t* masks, qsizetype words);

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

// The class of a key of five digits.
[[gnu::always_inline]] inline int TaxCodeClassOfDigits(const char* key)
{
    std::uint32_t first4;
    std::memcpy(&first4, key, sizeof first4);
    return key[4] != '0' ? int(tax_code::Other)
                         : tax_code::kClasses.byTens[tax_detail::parseFourDigits(first4)];
}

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

[[gnu::always_inline]] inline bool TTaxFileReader::splitLine(const char* begin, const char* end,
                                                             TTaxLine& line)
{
    if (end > begin && end[-1] == '\r')
        --end;
    line.Text = QByteArrayView(begin, end - begin);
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
        line.HasColon = true;
        line.Key = QByteArrayView(begin, 5);
        line.Value = QByteArrayView(begin + 6, size - 6);
        return true;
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
    line.HasColon = colon < end;
    if (line.HasColon) {
        if (!(IsBlankByte(*begin) | IsBlankByte(colon[colon > begin ? -1 : 0]) | IsBlankByte(colon[1]) |
              IsBlankByte(end[-1]))) {
            line.Key = QByteArrayView(begin, colon - begin);
            line.Value = QByteArrayView(colon + 1, end - colon - 1);
        } else {
            line.Key = TrimBlanks(QByteArrayView(begin, colon - begin));
            line.Value = TrimBlanks(QByteArrayView(colon + 1, end - colon - 1));
        }
    } else {
        line.Key = QByteArrayView();
        line.Value =
            IsBlankByte(*begin) | IsBlankByte(end[size > 0 ? -1 : 0]) ? TrimBlanks(line.Text) : line.Text;
    }
    return false;
}

[[gnu::always_inline]] inline void TTaxFileReader::setLine(const char* begin, const char* end)
{
    splitLine(begin, end, m_line);
    ++m_lineNumber;
}

// The line ends of the buffer are marked once per block: a line's end is the first mark from its start.
[[gnu::always_inline]] inline bool TTaxFileReader::readLine()
{
    const qsizetype begin = m_begin;
    qsizetype word = begin >> 6;
    std::uint64_t bits = m_masks[std::size_t(word)] & (~std::uint64_t(0) << (begin & 63));
    while (bits == 0) {
        if (++word >= m_maskWords)
            return readAcross();
        bits = m_masks[std::size_t(word)];
    }
    const qsizetype end = (word << 6) + std::countr_zero(bits);
    char* const data = m_buffer.get();
    setLine(data + begin, data + end);
    m_begin = end + 1;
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

// The attribute loop keeps its place in locals, the line ends of the current word of marks among them:
// the next line's end is a bit search away, not a store and a load through the reader.
template <typename F> [[gnu::always_inline]] inline void TTaxFileReader::readAttributes(F&& handle)
{
    if (!m_inDocument)
        return;
    TTaxLine line;
    const char* data = m_buffer.get();
    const std::uint64_t* masks = m_masks.get();
    qsizetype begin = m_begin;
    qsizetype word = begin >> 6;
    std::uint64_t bits = masks[std::size_t(word)] & (~std::uint64_t(0) << (begin & 63));
    qint64 lines = 0;
    for (;;) {
        while (bits == 0 && ++word < m_maskWords)
            bits = masks[std::size_t(word)];
        bool digitKey = false;
        if (bits != 0) {
            const qsizetype end = (word << 6) + std::countr_zero(bits);
            bits &= bits - 1;
            digitKey = splitLine(data + begin, data + end, line);
            begin = end + 1;
            ++lines;
        } else {
            m_begin = begin;
            m_lineNumber += lines;
            lines = 0;
            if (!readAcross()) {
                m_inDocument = false;
                m_end = TTaxFileEnd::DocumentCutShort;
                return;
            }
            line = m_line;
            data = m_buffer.get();
            masks = m_masks.get();
            begin = m_begin;
            word = begin >> 6;
            bits = masks[std::size_t(word)] & (~std::uint64_t(0) << (begin & 63));
        }
        if (line.isTerminator())
            break;
        handle(line, digitKey);
    }
    m_inDocument = false;
    m_begin = begin;
    m_lineNumber += lines;
    m_line = line;
}
