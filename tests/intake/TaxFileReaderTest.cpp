/*
 * Checks how the tax file reader turns bytes into lines, lines into keys and values, and those
 * into a header and documents. The tests feed it from memory and go in the order a caller does:
 * readHeader first, then nextDocument, and nextAttribute until it returns false. Many of them
 * repeat the same input with blocks of 16 or 17 bytes and of 1 MiB, because the result must not
 * depend on where a block ends. The last test works on real files, for the line count, the CRC and
 * the error on a missing file.
 */
#include "TaxFixtures.h"
#include "core/uCommonProcs_Crc.h"
#include "intake/ETaxFileError.h"
#include "intake/uTaxFastPaths.h"
#include "intake/uTaxFileReader.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace {

// The reader takes ownership of the buffer, so a test needs to hold just the returned pointer. The
// default block of 1 MiB takes in these small inputs whole; tests that care about block borders
// pass a smaller size.
std::unique_ptr<TTaxFileReader> readerOf(const QByteArray& bytes, qsizetype blockSize = 1 << 20)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return std::make_unique<TTaxFileReader>(std::move(buffer), QStringLiteral("TAX.txt"), blockSize);
}

// Returns a converted copy, so the text stays valid after the reader moves on to its next line.
QByteArray utf8Line(const TTaxLine& line)
{
    return text::fromCp1251(line.Text).toUtf8();
}

TEST(TaxFileReader, SplitsLinesTheSameWhateverTheBlockSize)
{
    const QByteArray longLine(100, 'x');
    // Mixes both line ends with the awkward cases: an empty line still counts, a "\r" without "\n"
    // after it stays in the text, and the last line needs no end. The 100-byte line is longer than
    // the 16 and 17 byte blocks, so it must be put together from several reads.
    const QByteArray bytes = "first\r\nsecond\n\r\nwith\rcr\r\n" + longLine + "\r\n" +
                             text::toCp1251(u"ИдДок:Я") + "\r\nlast without end";
    const QList<QByteArray> expected = {"first",   "second",          "", "with\rcr", longLine,
                                        "ИдДок:Я", "last without end"};
    for (qsizetype block : {qsizetype(16), qsizetype(17), qsizetype(1) << 20}) {
        auto reader = readerOf(bytes, block);
        QList<QByteArray> lines;
        while (reader->readLine())
            lines << utf8Line(reader->line());
        EXPECT_EQ(lines, expected) << "block " << block;
        EXPECT_EQ(reader->lineNumber(), expected.size());
        // At the end the position covers the line ends as well as the text, so it equals the size
        // of the input.
        EXPECT_EQ(reader->position(), bytes.size());
    }
}

TEST(TaxFileReader, KeysAndValuesAreTrimmedAndTerminatorIsTheTrimmedLine)
{
    // The first colon splits the line, so "a:b:c:d:e" gives key "a" and value "b:c:d:e". Without a
    // colon the key is empty and the whole trimmed line is the value. That is why "@@@" between
    // blanks is a terminator, while "@@@:" is a line with key "@@@" and no value. ДАТАДОК puts its
    // colon in the eighth byte and НАИМОТПР in the ninth, on either side of the border of an
    // eight-byte word.
    struct Case
    {
        QString line;
        QString key, value;
        bool terminator;
    } const cases[] = {
        {QStringLiteral("  20300 : 18210102010011000110"), QStringLiteral("20300"),
         QStringLiteral("18210102010011000110"), false},
        {QStringLiteral("ИДФАЙЛ:  X:Y "), QStringLiteral("ИДФАЙЛ"), QStringLiteral("X:Y"), false},
        {QStringLiteral("\t@@@  "), QString(), QStringLiteral("@@@"), true},
        {QStringLiteral("@@@:"), QStringLiteral("@@@"), QString(), false},
        {QStringLiteral("==="), QString(), QStringLiteral("==="), false},
        // The colon at each side of the first eight bytes, in short lines and with later colons.
        {QStringLiteral(":value long"), QString(), QStringLiteral("value long"), false},
        {QStringLiteral("a:b:c:d:e"), QStringLiteral("a"), QStringLiteral("b:c:d:e"), false},
        {QStringLiteral("ДАТАДОК:01.03.2024"), QStringLiteral("ДАТАДОК"), QStringLiteral("01.03.2024"),
         false},
        {QStringLiteral("НАИМОТПР:x:y"), QStringLiteral("НАИМОТПР"), QStringLiteral("x:y"), false},
        {QStringLiteral("12:3"), QStringLiteral("12"), QStringLiteral("3"), false},
        {QStringLiteral("1234567:"), QStringLiteral("1234567"), QString(), false},
        {QStringLiteral("no colon in this line"), QString(), QStringLiteral("no colon in this line"), false},
    };
    for (const Case& c : cases) {
        auto reader = readerOf(taxBytes(c.line + QLatin1Char('\n')));
        ASSERT_TRUE(reader->readLine());
        EXPECT_EQ(text::fromCp1251(reader->line().Key), c.key) << c.line.toStdString();
        EXPECT_EQ(text::fromCp1251(reader->line().Value), c.value) << c.line.toStdString();
        EXPECT_EQ(reader->line().isTerminator(), c.terminator) << c.line.toStdString();
    }
}

// The reader tests a code line's key and finds other lines' colon a word at a time, and skips trimming
// when the bytes that could be blanks are none: random short lines of the bytes that matter split as the
// plain rule splits them.
TEST(TaxFileReader, SplitsRandomLinesAsThePlainRule)
{
    // The braces add no closing zero byte, so sizeof gives exactly the number of characters to
    // pick from. The bytes with the high bit set matter to word-wide comparisons, where a signed
    // or carrying step could mistake them.
    const char alphabet[] = {':', ' ', '\t', '\r', '\x01', 'a', '0', '@', '\xC0', '\xFF'};
    std::uint32_t seed = 12345;
    // A linear congruential generator on unsigned 32-bit values, where overflow wraps by
    // definition. The low bits of such a generator repeat after short periods, so the shift drops
    // eight of them before the modulo. The fixed seed gives the same lines on each run.
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    QByteArray bytes;
    QList<QByteArray> texts;
    for (int i = 0; i < 20000; ++i) {
        QByteArray text;
        // Half of the lines get this start. One character in eight is drawn from the alphabet
        // instead, which yields near misses such as four digits and a blank before the colon.
        if (next(2)) { // mostly a code line: five digits and a colon
            for (int j = 0; j < 5; ++j)
                text += next(8) ? char('0' + next(10)) : alphabet[next(sizeof alphabet)];
            text += next(8) ? ':' : alphabet[next(sizeof alphabet)];
        }
        // With the six-byte start a line can reach 25 bytes, more than the 16-byte block used
        // below.
        const std::uint32_t size = next(20);
        for (std::uint32_t j = 0; j < size; ++j)
            text += alphabet[next(sizeof alphabet)];
        while (text.endsWith('\r'))
            text.chop(1); // the reader takes it for the line end's
        texts << text;
        bytes += text + (next(2) ? "\r\n" : "\n");
    }
    bytes.chop(bytes.endsWith("\r\n") ? 2 : 1); // the last line without an end
    for (qsizetype block : {qsizetype(16), qsizetype(1) << 20}) {
        auto reader = readerOf(bytes, block);
        for (const QByteArray& text : texts) {
            // A missing line or a wrong text stops the test at once, since later lines would be
            // compared out of step. Wrong keys and values are merely recorded, and the hex dump
            // makes control characters visible.
            ASSERT_TRUE(reader->readLine());
            const TTaxLine& line = reader->line();
            const qsizetype colon = text.indexOf(':');
            // The plain rule, written without shortcuts: cut at the first colon and trim both
            // sides. Its results are the reference for the reader's faster way.
            const QByteArrayView key =
                colon < 0 ? QByteArrayView() : TrimBlanks(QByteArrayView(text).first(colon));
            const QByteArrayView value =
                TrimBlanks(colon < 0 ? QByteArrayView(text) : QByteArrayView(text).sliced(colon + 1));
            ASSERT_EQ(line.Text, text) << text.toHex().toStdString();
            EXPECT_EQ(line.HasColon, colon >= 0) << text.toHex().toStdString();
            EXPECT_EQ(line.Key, key) << text.toHex().toStdString();
            EXPECT_EQ(line.Value, value) << text.toHex().toStdString();
        }
        EXPECT_FALSE(reader->readLine());
    }
}

// Besides mixed case, the input has blanks after a value, a blank before the colon of "КолДок : 3"
// and a key the header has no field for. The unknown key is passed over without an error.
TEST(TaxFileReader, ReadsEveryHeaderKeyWhateverItsCase)
{
    auto reader = readerOf(taxBytes(QStringLiteral("ИдФайл:  7701**20240301   \n"
                                                   "ТипИнф:ПЛАТЕЖИ\n"
                                                   "ИдПол:46000000\n"
                                                   "НаимОтпр:УФНС по тестовой области\n"
                                                   "ТелОтпр:8-000\n"
                                                   "ДолжнОтпр:Начальник отдела\n"
                                                   "ФиоОтпр:Иванов И.И.\n"
                                                   "ВерсФорм:4.01\n"
                                                   "ВерсПрог:1.0.0\n"
                                                   "КолДок : 3\n"
                                                   "Прочее:x\n"
                                                   "@@@\n"
                                                   "ИДДОК:1\n"),
                                    "\n"));
    const TVetlanFile header = reader->readHeader();
    EXPECT_EQ(header.FileName, QStringLiteral("TAX.txt"));
    EXPECT_EQ(header.IdFile, QStringLiteral("7701**20240301"));
    EXPECT_EQ(header.InfoType, QStringLiteral("ПЛАТЕЖИ"));
    EXPECT_EQ(header.RecipientId, QStringLiteral("46000000"));
    EXPECT_EQ(header.SenderName, QStringLiteral("УФНС по тестовой области"));
    EXPECT_EQ(header.SenderPhone, QStringLiteral("8-000"));
    EXPECT_EQ(header.SenderJobTitle, QStringLiteral("Начальник отдела"));
    EXPECT_EQ(header.SenderFio, QStringLiteral("Иванов И.И."));
    EXPECT_EQ(header.FormatVersion, QStringLiteral("4.01"));
    EXPECT_EQ(header.ProgramVersion, QStringLiteral("1.0.0"));
    EXPECT_EQ(header.DocumentCount, 3);
    // The terminator itself lands in ErrorLines, while "Прочее:x" does not. The expected list
    // therefore has one entry even for a well-formed header.
    EXPECT_EQ(header.ErrorLines, QStringList{QStringLiteral("@@@")});
    // Complete is already the answer here, though the ИДДОК line after the terminator has not been
    // read.
    EXPECT_EQ(reader->end(), TTaxFileEnd::Complete);
}

TEST(TaxFileReader, DocumentCountMustBeAnInteger)
{
    // Blanks around the number are accepted, and so is a negative number: -1 comes back as it
    // stands. 2147483648 is one above the largest 32-bit int and must be an error, not wrap to a
    // negative count. An empty value is an error as well, not zero.
    struct Case
    {
        QString value;
        bool readable;
        int count;
    } const cases[] = {
        {QStringLiteral(" 12 "), true, 12},       {QStringLiteral("-1"), true, -1},
        {QStringLiteral("abc"), false, 0},        {QStringLiteral(""), false, 0},
        {QStringLiteral("2147483648"), false, 0}, {QStringLiteral("1.0"), false, 0},
    };
    for (const Case& c : cases) {
        auto reader =
            readerOf(taxBytes(QStringLiteral("ИДФАЙЛ:1\nКОЛДОК:") + c.value + QStringLiteral("\n@@@\n")));
        if (c.readable) {
            EXPECT_EQ(reader->readHeader().DocumentCount, c.count) << c.value.toStdString();
            continue;
        }
        try {
            (void)reader->readHeader();
            ADD_FAILURE() << "no error for " << c.value.toStdString();
        } catch (const ETaxFileError& e) {
            EXPECT_EQ(e.kind(), ETaxFileError::Kind::BadDocumentCount);
            // КОЛДОК is on the second line of the input, and the error must carry that number.
            EXPECT_EQ(e.lineNumber(), 2);
        }
    }
}

TEST(TaxFileReader, DocumentsSpendTheirDateLineAndEndAtTheEndOfTheFile)
{
    // The blank line and "===" between the header and the first ИДДОК are skipped. Once a document
    // is open, it takes lines up to "@@@", which makes ИДДОК:B an attribute line of A. The line
    // right after an ИДДОК is used up as the date line whatever its key, so C loses 10100:01.11
    // and keeps 20300:2. D runs into the end of the file without "@@@".
    auto reader = readerOf(taxBytes(QStringLiteral("КОЛДОК:3\n"
                                                   "@@@\n"
                                                   "\n"
                                                   "===\n"
                                                   "ИдДок:A\n"
                                                   "ДатаДок:01.03.2024\n"
                                                   "20300:1\n"
                                                   "ИДДОК:B\n" // no "@@@" before it: a line of A
                                                   "@@@\n"
                                                   "ИДДОК:C\n"
                                                   "10100:01.11\n" // taken as C's date line
                                                   "20300:2\n"
                                                   "@@@\n"
                                                   "ИДДОК:D\n"
                                                   "ДАТАДОК:02.03.2024\n"
                                                   "30100:1"),
                                    "\n"));
    (void)reader->readHeader();

    // Keeps copies of what the reader showed, because its current line changes with each read.
    struct Seen
    {
        QByteArray id;
        bool hasDate;
        QList<QByteArray> lines;
    };
    QList<Seen> seen;
    TTaxDocument document;
    // nextAttribute returns false at the document's end, after which nextDocument looks for the
    // next ИДДОК.
    while (reader->nextDocument(document)) {
        Seen s{document.Id, document.HasDateLine, {}};
        while (reader->nextAttribute())
            s.lines << reader->line().Text.toByteArray();
        seen << s;
    }
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].id, "A");
    EXPECT_TRUE(seen[0].hasDate);
    EXPECT_EQ(seen[0].lines, (QList<QByteArray>{"20300:1", text::toCp1251(u"ИДДОК:B")}));
    EXPECT_EQ(seen[1].id, "C");
    EXPECT_FALSE(seen[1].hasDate);
    EXPECT_EQ(seen[1].lines, QList<QByteArray>{"20300:2"});
    EXPECT_EQ(seen[2].id, "D");
    // The cut document still delivers the lines it has, including the last one without a line end.
    // That it was cut shows in end() alone, so a caller has to ask for it after the loop.
    EXPECT_EQ(seen[2].lines, QList<QByteArray>{"30100:1"});
    EXPECT_EQ(reader->end(), TTaxFileEnd::DocumentCutShort);
    EXPECT_FALSE(reader->endMessage().isEmpty());
}

// The message names the cut document by its ИДДОК however often the buffer moved on after that line.
TEST(TaxFileReader, TheMessageOfACutDocumentNamesItsId)
{
    // Fifty lines after the ИДДОК push it far out of a 16-byte block, so the id has to be kept
    // apart from the buffer. The first document is closed properly, and its id must not turn up in
    // the message.
    QString lines;
    for (int i = 0; i < 50; ++i)
        lines += QStringLiteral("30100:%1\n").arg(i);
    const QByteArray bytes = taxBytes(QStringLiteral("КОЛДОК:2\n@@@\nИДДОК:FIRST\nДАТАДОК:01.03.2024\n@@@\n"
                                                     "ИДДОК:CUT-0042\n"
                                                     "ДАТАДОК:02.03.2024\n") +
                                      lines);
    for (qsizetype block : {qsizetype(16), qsizetype(17), qsizetype(64), qsizetype(1) << 20}) {
        auto reader = readerOf(bytes, block);
        (void)reader->readHeader();
        TTaxDocument document;
        // The loops discard the content, since the message is checked after the file has been read
        // to its end.
        while (reader->nextDocument(document)) {
            while (reader->nextAttribute()) {
            }
        }
        EXPECT_EQ(reader->endMessage(),
                  QStringLiteral("Неожиданный конец файла \"TAX.txt\": документ ИДДОК=CUT-0042 не закрыт "
                                 "строкой \"@@@\"."))
            << block;
    }
}

TEST(TaxFileReader, HeaderWithoutTerminatorIsTheWholeFile)
{
    // With no "@@@" the header goes on to the end of the file and takes in the ИДДОК and ДАТАДОК
    // lines. The count of 2 is still read, but no document can follow, and end() tells this case
    // from a cut document.
    auto reader = readerOf(taxBytes(QStringLiteral("ИДФАЙЛ:1\nКОЛДОК:2\nИДДОК:1\nДАТАДОК:01.03.2024\n")));
    EXPECT_EQ(reader->readHeader().DocumentCount, 2);
    TTaxDocument document;
    EXPECT_FALSE(reader->nextDocument(document));
    EXPECT_EQ(reader->end(), TTaxFileEnd::HeaderCutShort);
}

TEST(TaxFileReader, CountsLinesAsItSplitsThemAndReportsAMissingFile)
{
    QTemporaryDir dir;
    const QString path = writeTaxFile(dir.path(), QStringLiteral("TAX.txt"), "a\r\nb\nc");
    // A requested block of 2 bytes puts the "\r" and the "\n" of the first line on different sides
    // of a border. The "c" without an end counts as the third line.
    EXPECT_EQ(TTaxFileReader::countLines(path, 2), 3);
    // The closing "\n" ends the second, empty line and does not open a third.
    EXPECT_EQ(TTaxFileReader::countLines(writeTaxFile(dir.path(), QStringLiteral("E.txt"), "a\n\n")), 2);
    // Lines across blocks, and the CRC of the same reading.
    QByteArray bytes;
    // Lengths run from 0 to 69, so some lines are longer than a 64-byte block, and every third
    // line ends in a bare "\n". With the unfinished "end" this makes 301 lines. The CRC is checked
    // against FileCRC32 of the same file, so it must not depend on the block size.
    for (int i = 0; i < 300; ++i)
        bytes += QByteArray(i % 70, char('0' + i % 10)) + (i % 3 ? "\r\n" : "\n");
    const QString long_ = writeTaxFile(dir.path(), QStringLiteral("L.txt"), bytes + "end");
    for (const qsizetype block : {64, 128, 4096}) {
        const TTaxFileReader::TScan scan = TTaxFileReader::scanFile(long_, block);
        EXPECT_EQ(scan.Lines, 301) << block;
        EXPECT_EQ(scan.Crc, FileCRC32(long_)) << block;
        EXPECT_EQ(TTaxFileReader::countLines(long_, block), 301) << block;
    }
    try {
        // Opening happens in the constructor, so the error comes before any read call.
        TTaxFileReader reader(dir.filePath(QStringLiteral("absent.txt")));
        ADD_FAILURE() << "opened a missing file";
    } catch (const ETaxFileError& e) {
        EXPECT_EQ(e.kind(), ETaxFileError::Kind::CannotOpen);
    }
}

} // namespace
