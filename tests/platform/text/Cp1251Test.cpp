#include "platform/text/Cp1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

QByteArray allBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    return bytes;
}

QByteArray byte(int b)
{
    return QByteArray(1, static_cast<char>(b));
}

TEST(Cp1251, DecodesEveryByteAsQt)
{
    QStringDecoder qt("windows-1251");
    ASSERT_TRUE(qt.isValid());
    for (int b = 0; b < 256; ++b) {
        // Unassigned in the code page; we keep it as the C1 control, which Qt on Debian also gives.
        const QString expected = b == 0x98 ? QString(QChar(0x98)) : QString(qt(byte(b)));
        EXPECT_EQ(text::fromCp1251(byte(b)), expected) << "byte " << std::hex << b;
    }
}

TEST(Cp1251, DecodesLongMixedTextAsQt)
{
    // Runs of ASCII of every length before, between and after Cyrillic, so each path meets the others.
    QStringDecoder qt("windows-1251");
    QByteArray bytes;
    for (int run = 0; run < 20; ++run)
        bytes += QByteArray(run, 'a' + run) + QByteArray::fromHex("cff0e8e2e5f2b8a8");
    bytes += QByteArray(17, 'z');
    EXPECT_EQ(text::fromCp1251(bytes), QString(qt(bytes)));
    // One letter at every offset of ASCII text, so each byte of a machine word gets its turn.
    for (int at = 0; at < 24; ++at) {
        QByteArray one(24, 'a');
        one[at] = '\xe9';
        EXPECT_EQ(text::fromCp1251(one), QString(qt(one))) << "offset " << at;
    }
    EXPECT_EQ(text::fromCp1251(QByteArray(40, 'x')), QString(40, u'x'));
    EXPECT_TRUE(text::fromCp1251({}).isEmpty());
}

TEST(Cp1251, EncodesEveryBmpCharacterAsQt)
{
    // Qt substitutes 0x1A for what it cannot encode; we write '?'. So a character must give Qt's byte when
    // Qt's byte decodes back to it, and '?' otherwise.
    QStringEncoder toQt("windows-1251");
    QStringDecoder fromQt("windows-1251");
    for (char32_t c = 0x0; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString s(QChar(static_cast<char16_t>(c)));
        const QByteArray qt = toQt(s);
        const bool mapped = qt.size() == 1 && QString(fromQt(qt)) == s;
        const QByteArray expected = c == 0x98 ? byte(0x98) : mapped ? qt : QByteArray("?");
        ASSERT_EQ(text::toCp1251(s), expected) << "U+" << std::hex << unsigned(c);
    }
}

TEST(Cp1251, RoundTrips)
{
    const QString phrase = QString::fromUtf8("Привет ёЁ №€");
    const QByteArray bytes = QByteArray::fromHex("cff0e8e2e5f220b8a820b988");
    EXPECT_EQ(text::toCp1251(phrase), bytes);
    EXPECT_EQ(text::fromCp1251(bytes), phrase);
    // No byte is lost, 0x98 included: files are read as text and written back unchanged.
    EXPECT_EQ(text::toCp1251(text::fromCp1251(allBytes())), allBytes());
}

TEST(Cp1251, UnencodableCharacterIsOneQuestionMark)
{
    const struct
    {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QString::fromUtf8("日本"), "??"},
        {QString::fromUtf8("a😀b"), "a?b"}, // a surrogate pair is one character
        {QString(QChar(0xD800)) + u'x', "?x"},
        {QString(QChar(0xDC00)), "?"},
        {QString(u'a') + QChar(0xD800), "a?"}, // high surrogate at the end
        {QString::fromUtf8("Ёж日"), QByteArray::fromHex("a8e63f")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::toCp1251(c.text), c.bytes) << c.text.toStdString();
}

TEST(Cp1251, UpperCasesAsUnicodeDoes)
{
    // A byte maps to the upper case of its character when the code page has it, else stays.
    for (int b = 0; b < 256; ++b) {
        const QString upper = text::fromCp1251(byte(b)).toUpper();
        const QByteArray encoded = text::toCp1251(upper);
        const QByteArray expected =
            upper.size() == 1 && text::fromCp1251(encoded) == upper ? encoded : byte(b);
        EXPECT_EQ(text::upperCp1251(byte(b)), expected) << "byte " << std::hex << b;
    }
    EXPECT_EQ(text::upperCp1251(text::toCp1251(QString::fromUtf8("ёжик Hello-1, ї"))),
              text::toCp1251(QString::fromUtf8("ЁЖИК HELLO-1, Ї")));
}

} // namespace
