/*
 * Checks the rules that turn the raw bytes of a tax file into amounts, codes, dates and key
 * classes. The plain rules are held against tables of examples. The fast paths are then held
 * against the plain rules, on random bytes or on every five-digit key, so the tables back both.
 * The random generators have fixed seeds, so a failing text comes up again on the next run.
 */
#include "intake/uTaxFastPaths.h"
#include "intake/uTaxRules.h"

#include <QByteArray>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <random>
#include <utility>

namespace {

// The text followed by the padding a reader's line has: digits, which a parser must not take in.
QByteArrayView padded(const char* text)
{
    // The buffer is static so that the returned view stays valid after the return, but the next
    // call overwrites it. Only one padded view can be in use at a time.
    static QByteArray buffer;
    buffer = QByteArray(text) + QByteArray(32, '7');
    // The view ends before the padding, so a parser that takes in a 7 has read past its value.
    return QByteArrayView(buffer.constData(), qsizetype(std::strlen(text)));
}

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// An amount is a whole number of ten-thousandths, so 1234,56 is 12345600. An empty optional means
// that the text must be refused.
struct TMoneyCase
{
    const char* text;
    std::optional<std::int64_t> tenThousandths;
};

TEST(TaxRules, MoneyIsExactDecimalOrUnreadable)
{
    // Comma and point both serve as the decimal mark, but only one may occur, so 1,234.56 is
    // refused. In 12,3456789 the decimals 3456 are kept and the fifth, 7, rounds them up to
    // 123457. The negative limit reaches one unit further than the positive one, so ...5808 is
    // readable only with a minus.
    const TMoneyCase cases[] = {
        {"1234,56", 12345600},
        {"1234.56", 12345600},
        {"12,3456789", 123457},
        {"0", 0},
        {"-5,5", -55000},
        {"+7", 70000},
        {"007.10", 71000},
        {"0.00005", 1},  // half away from zero
        {"0.000049", 0}, // only the fifth decimal decides
        {"-0.00005", -1},
        {"922337203685477.5807", kMax},
        {"-922337203685477.5808", kMin},
        {"922337203685477.5808", std::nullopt},
        {"922337203685477.58075", std::nullopt}, // rounds past the limit
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {"1,234.56", std::nullopt},
        {"1e3", std::nullopt},
        {"1 000", std::nullopt},
        {".5", std::nullopt},
        {"5.", std::nullopt},
        {"-", std::nullopt},
        {"--5", std::nullopt},
    };
    for (const TMoneyCase& c : cases) {
        EXPECT_EQ(ParseTaxAmount(QByteArrayView(c.text)), c.tenThousandths) << c.text;
        EXPECT_EQ(ParseTaxAmountPadded(padded(c.text)), c.tenThousandths) << c.text;
    }
}

// The word-at-a-time parser agrees with the plain one on any text, whatever bytes follow it.
TEST(TaxRules, PaddedMoneyParserAgreesWithThePlainOne)
{
    std::mt19937 random(17);
    // The digits are repeated so that many random texts come close to being numbers, and the few
    // other characters spoil them in varied places.
    const char alphabet[] = "0123456789012345678901234567890123456789.,+- a";
    for (int i = 0; i < 200000; ++i) {
        const int length = int(random() % 22);
        QByteArray text;
        // The size less one leaves out the terminating zero of the array.
        for (int k = 0; k < length; ++k)
            text += alphabet[random() % (sizeof alphabet - 1)];
        if (i % 2) { // the usual shape, at and past its limits: 1 to 14 digits, a point, 0 to 5 decimals
            text.clear();
            for (int k = 0, whole = 1 + int(random() % 14); k < whole; ++k)
                text += char('0' + random() % 10);
            const int decimals = int(random() % 7) - 1; // -1: no point
            if (decimals >= 0)
                text += random() % 2 ? '.' : ',';
            for (int k = 0; k < decimals; ++k)
                text += char('0' + random() % 10);
        }
        QByteArray buffer = text;
        // The first twelve characters of the alphabet are all digits, so reading past the end
        // would change the number instead of merely stopping the parser.
        for (int k = 0; k < 32; ++k)
            buffer += alphabet[random() % 12];
        const QByteArrayView value(buffer.constData(), text.size());
        ASSERT_EQ(ParseTaxAmountPadded(value), ParseTaxAmount(value)) << text.toStdString();
    }
}

// The points are dropped before the cut, so 01.11.1 gives 0111 at length 4 and all of its five
// digits at length 6. A code shorter than the length stays as it is. Values such as 00.00, A1 and
// 1.11 become "0", while an empty value stays empty.
TEST(TaxRules, OkvedCodeOfADocument)
{
    struct Case
    {
        const char* value;
        int length;
        const char* code;
    } const cases[] = {
        {"00.00", 4, "0"},  {"01.11.1", 4, "0111"}, {"01.11.1", 6, "01111"}, {"01", 4, "01"},
        {"01.11", 2, "01"}, {"A1", 4, "0"},         {"1.11", 4, "0"},        {"A0", 4, "A0"}, // ends with 0
        {"", 4, ""},        {"99.99", 4, "9999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OkvedGroupCode(QByteArrayView(c.value), c.length), QByteArray(c.code))
            << c.value << " / " << c.length;
}

TEST(TaxRules, KbkDetailAndOktmoMunicipality)
{
    // Characters 13 to 16, counted from zero, become zeros as far as the value reaches. A value of
    // 13 characters is unchanged, one of 15 has its last two zeroed, and the length never changes.
    const char* kbk[][2] = {
        {"18210102010011000110", "18210102010010000110"}, {"1821010201001", "1821010201001"},
        {"182101020100110", "182101020100100"},           {"1821010201001123", "1821010201001000"},
        {"18210102010011234", "18210102010010000"},       {"", ""},
    };
    for (const auto& c : kbk)
        EXPECT_EQ(ZeroKbkDetail(QByteArrayView(c[0])), QByteArray(c[1])) << c[0];

    // Blanks are dropped first and then eight digits are kept, so a blank in an odd place, as in
    // 4670100 5, does no harm. An 11-digit value falls back to its first eight, and a shorter one
    // is kept whole.
    const char* oktmo[][2] = {
        {"46701000", "46701000"},       {"46 701 000", "46701000"}, {"46701000123", "46701000"},
        {"46 701 000 123", "46701000"}, {"4670", "4670"},           {"4670100 5", "46701005"},
    };
    for (const auto& c : oktmo)
        EXPECT_EQ(OktmoKey(QByteArrayView(c[0])), QByteArray(c[1])) << c[0];
}

TEST(TaxRules, FormingDateTextOfIdFile)
{
    // The text after the last asterisk is taken whole, including the digits that follow the date.
    const char* cases[][2] = {
        {"7701**20240301123", "20240301123"},
        {"*20250110", "20250110"},
        {"20240301", "20240301"}, // no "*": the whole value
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IdFileDateText(QString::fromLatin1(c[0])), QString::fromLatin1(c[1])) << c[0];
}

} // namespace

// The vector scans give the portable rules' answers on any bytes, in every unit the processor has.
TEST(TaxRules, VectorScansAgreeWithThePortableRules)
{
    std::mt19937 random(23);
    // The last two bytes lie above 127 and are negative where char is signed, which a scan
    // comparing signed bytes could take for small values.
    const char alphabet[] = "\n\r0123456789.,:+- a\xC0\xFF";
    const TNewlineMasks plainMasks = NewlineMasksOf(TVectorUnit::Portable);
    char bytes[192];
    // Three words of 64 bits hold one bit for each of the 192 bytes.
    std::uint64_t plain[3], fast[3];
    for (int i = 0; i < 30000; ++i) {
        for (char& b : bytes)
            b = alphabet[random() % (sizeof alphabet - 1)];
        plainMasks(bytes, 3, plain);
        for (const TVectorUnit unit : {TVectorUnit::Sse2, TVectorUnit::Avx2}) {
            if (!VectorUnitSupported(unit))
                continue;
            NewlineMasksOf(unit)(bytes, 3, fast);
            ASSERT_TRUE(std::equal(plain, plain + 3, fast)) << int(unit);
        }
        std::uint64_t bits = 0;
        for (int w = 0; w < 3; ++w)
            bits += std::uint64_t(std::popcount(plain[w]));
        // The count is held against a bit count made here, independent of the function under test.
        ASSERT_EQ(CountMaskBits(plain, 3), qint64(bits));
        const TByteClasses16 classes = ClassifyBytes16(bytes), plainClasses = ClassifyBytes16Portable(bytes);
        ASSERT_EQ(classes.digits, plainClasses.digits);
        ASSERT_EQ(classes.points, plainClasses.points);
    }
    // The portable masks served as the reference above, so they are checked against the bytes
    // themselves, for the last round's buffer. Bit b of word w stands for byte 64 * w + b, so byte
    // 70 is bit 6 of word 1.
    for (int w = 0; w < 3; ++w)
        for (int b = 0; b < 64; ++b)
            ASSERT_EQ((plain[w] >> b) & 1, std::uint64_t(bytes[64 * w + b] == '\n'));
}

// The class of a key read a word at a time is what the indicator rules say of every five-digit key, and
// any key with a byte that is no digit is another code.
TEST(TaxRules, KeyClassAgreesWithTheIndicatorRules)
{
    // These six keys have classes of their own, which are laid over the answer of the indicator
    // rules below.
    const std::pair<const char*, int> named[] = {{"10100", tax_code::Okved},    {"10200", tax_code::Status},
                                                 {"10300", tax_code::Category}, {"20100", tax_code::Okato},
                                                 {"20200", tax_code::Oktmo},    {"20300", tax_code::Kbk}};
    char key[6];
    for (int n = 0; n < 100000; ++n) {
        std::snprintf(key, sizeof key, "%05d", n);
        const QByteArrayView view(key, 5);
        // A negative slot means that the key is no indicator with a place of its own. Only then is
        // it asked whether it is one to skip.
        int expected = IndicatorSlot(view);
        if (expected < 0)
            expected = IsSkippedIndicator(view) ? tax_code::Skipped : tax_code::Other;
        for (const auto& [code, codeClass] : named)
            if (view == QByteArrayView(code))
                expected = codeClass;
        ASSERT_EQ(TaxCodeClassOf(key), expected) << key;
    }
    // The slash and the colon stand right before 0 and right after 9 in ASCII, and B3 is the digit
    // 3 with its top bit set, so a careless range check or mask would let them through. The
    // literals are split because a hex escape would otherwise take in the digits after it.
    for (const char* other : {"3010a", "/0100", ":0100", "30 00", "3010/", "\xB3" "0100", "3\xC0" "100"})
        EXPECT_EQ(TaxCodeClassOf(other), tax_code::Other) << other;
}
