/*
 * Converts between UTF-16 and code page 1251 and upper-cases text in that code page, by table
 * lookup. The encoding pages are computed from the decoding table at compile time, so the two
 * directions agree. Decoding and upper-casing keep the length, one unit per byte. Encoding puts
 * '?' for what the code page lacks, so it can lose text, and gives at most one byte per code unit.
 */
#include "platform/text/Cp1251.h"

#include <QChar>

#include <array>
#include <cstdint>
#include <cstring>

namespace text {
namespace {

// Bytes 0x80..0xFF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr char16_t kHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // F8
};

// The reverse mapping, one 256-entry page per high byte of the code unit; 0 means "not in the code page"
// (no character above 0x7F encodes to 0).
using EncodePage = std::array<unsigned char, 256>;

// Turns the table round for one high byte: U+0416 stands at index 70, so page 0x04 holds 0x80 + 70
// = 0xC6 at 0x16. Slots that no character fills stay 0.
constexpr EncodePage makePage(char16_t high)
{
    EncodePage page{};
    for (int i = 0; i < 128; ++i) {
        if ((kHigh[i] >> 8) == high)
            page[kHigh[i] & 0xFF] = static_cast<unsigned char>(0x80 + i);
    }
    return page;
}

constexpr EncodePage kPage00 = makePage(0x00);
constexpr EncodePage kPage04 = makePage(0x04);
constexpr EncodePage kPage20 = makePage(0x20);
constexpr EncodePage kPage21 = makePage(0x21);

// A character with another high byte would decode but come back as '?'. This list, the four pages
// and the cases in encodeUnit have to change together.
constexpr bool pagesCoverTable()
{
    for (char16_t c : kHigh) {
        const int high = c >> 8;
        if (high != 0x00 && high != 0x04 && high != 0x20 && high != 0x21)
            return false;
    }
    return true;
}
static_assert(pagesCoverTable(), "every character of the table needs its encode page");

// Takes units from 0x80 up: the pages have no entries for ASCII, so 'A' would give '?' here, and
// toCp1251 copies such units itself. U+2116 selects page 0x21 and finds 0xB9 at 0x16.
char encodeUnit(char16_t u)
{
    unsigned char b = 0;
    switch (u >> 8) {
    case 0x00:
        b = kPage00[u & 0xFF];
        break;
    case 0x04:
        b = kPage04[u & 0xFF];
        break;
    case 0x20:
        b = kPage20[u & 0xFF];
        break;
    case 0x21:
        b = kPage21[u & 0xFF];
        break;
    default:
        break;
    }
    return b ? static_cast<char>(b) : '?';
}

constexpr std::array<unsigned char, 256> makeUpper()
{
    // Starts as the identity, so digits, signs and capitals map to themselves.
    std::array<unsigned char, 256> upper{};
    for (int b = 0; b < 256; ++b)
        upper[b] = static_cast<unsigned char>(b);
    for (int b = 'a'; b <= 'z'; ++b)
        upper[b] = static_cast<unsigned char>(b - 0x20);
    for (int b = 0xE0; b <= 0xFF; ++b)
        upper[b] = static_cast<unsigned char>(b - 0x20);
    // Letters outside the two contiguous alphabets: lower-case byte, upper-case byte.
    constexpr unsigned char pairs[][2] = {
        {0xB8, 0xA8}, {0x90, 0x80}, {0x83, 0x81}, {0x9A, 0x8A}, {0x9C, 0x8C},
        {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xBC, 0xA3},
        {0xB4, 0xA5}, {0xBA, 0xAA}, {0xBF, 0xAF}, {0xB3, 0xB2}, {0xBE, 0xBD},
    };
    // No single offset serves these: 0xB8 is 0x10 above its capital, 0xB3 only 1.
    for (const auto& p : pairs)
        upper[p[0]] = p[1];
    return upper;
}

constexpr std::array<unsigned char, 256> kUpper = makeUpper();

// Counts the bytes before the first one from 0x80 up. The mask tests the top bit of eight bytes at
// once, in either byte order; the second loop finds the exact place in the word that failed, or
// finishes a tail under eight bytes. With 11 bytes and the first high one at 9, one word passes
// and the loop goes from 8 to 9.
qsizetype asciiPrefix(const unsigned char* p, qsizetype n)
{
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull)
            break;
    }
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

} // namespace

QString fromCp1251(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    const qsizetype ascii = asciiPrefix(p, n);
    // Empty input leaves here too.
    if (ascii == n)
        return QString::fromLatin1(bytes); // vectorised by Qt

    // Left uninitialized because the two loops together write each of the n units.
    QString out(n, Qt::Uninitialized);
    auto* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < ascii; ++i)
        o[i] = p[i];
    for (qsizetype i = ascii; i < n; ++i) {
        const unsigned char c = p[i];
        o[i] = c < 0x80 ? char16_t(c) : kHigh[c - 0x80];
    }
    return out;
}

QByteArray toCp1251(QStringView text)
{
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    // Room for the worst case, one byte per unit. A surrogate pair takes two units and writes one
    // byte, so k can end below n and the rest is cut off.
    QByteArray out(n, Qt::Uninitialized);
    char* o = out.data();
    qsizetype k = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        if (u < 0x80) {
            o[k++] = static_cast<char>(u);
            continue;
        }
        // A pair is one character outside the BMP: one '?'. A lone surrogate encodes to '?' as well.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
            ++i;
        o[k++] = encodeUnit(u);
    }
    out.truncate(k);
    return out;
}

// Expects code page 1251 bytes; in UTF-8 text it would change parts of multibyte characters.
QByteArray upperCp1251(QByteArray bytes)
{
    auto* p = reinterpret_cast<unsigned char*>(bytes.data()); // detaches once
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i)
        p[i] = kUpper[p[i]];
    return bytes;
}

} // namespace text
