/*
 * Runs tax file text through the reader and the record builder and checks the payment records,
 * summed rows and log lines that come out. Most cases build the bytes of a small file and pass
 * them to read(), which gathers the results in a TRun; expectContent and badMoney then state what
 * should be there. The recoding table in the TRun is input and output at once: a case fills it
 * before reading and looks at its counters afterwards. The CodeIndex cases instead drive the code
 * lookup and its memo directly, partly with pseudo-random codes from a fixed seed. The last case
 * adds a handmade record to the aggregate to reach the limit of a sum.
 */
#include "TaxFixtures.h"
#include "intake/ETaxFileError.h"
#include "intake/uCodeIndex.h"
#include "intake/uContentAggregate.h"
#include "intake/uOktmoRecoding.h"
#include "intake/uPaymentRecordBuilder.h"
#include "intake/uTaxFileReader.h"

#include <QBuffer>

#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>

namespace {

// The ids that the expected rows are compared with, looked up by kind and code. They are
// initialised before main runs, so fixtureId must work without anything that a test sets up.
const QString kOwn = fixtureId("OKTMO", QStringLiteral("46 000 000"));
const QString k701 = fixtureId("OKTMO", QStringLiteral("46 701 000"));
const QString k702 = fixtureId("OKTMO", QStringLiteral("46 702 000"));
const QString k999 = fixtureId("OKTMO", QStringLiteral("46 999 000"));
const QString kKbk1 = fixtureId("KBK", QStringLiteral("18210102010010000110"));
const QString kKbk2 = fixtureId("KBK", QStringLiteral("18210601030100000110"));
const QString kOkved0 = fixtureId("OKVED", QStringLiteral("0"));
const QString kOkved0111 = fixtureId("OKVED", QStringLiteral("01.11"));
const QString kCat0 = fixtureId("CAT", QStringLiteral("0"));
const QString kCat2 = fixtureId("CAT", QStringLiteral("2"));
const QString kSt0 = fixtureId("ST", QStringLiteral("0"));
const QString kSt1 = fixtureId("ST", QStringLiteral("1"));

// The closing "@@@" ends the header, so a test can append the lines of its first document
// directly.
const QString kHeader = QStringLiteral("ИДФАЙЛ:4600**20240301123456\nКОЛДОК:1\n@@@\n");

// With this grouping length the code 01.11.1 is expected to resolve to the id of 01.11. The own
// code, kOwn above, is the territory of documents that name none that is found.
TPaymentRecordOptions fixtureOptions()
{
    TPaymentRecordOptions options;
    options.GroupingLength = 4;
    options.OwnOktmoCode = QStringLiteral("46 000 000");
    return options;
}

struct TRun
{
    QStringList log;
    // Set up before read() and changed by it: the builder gets this very object, so replacements
    // entered here apply to the run and the counts can be read here afterwards.
    TOktmoRecodingTable recoding;
    std::vector<std::vector<TContent>> documents; // the records of each document
    std::vector<bool> hasKbk;                     // of every record in turn
    std::vector<TContent> rows;                   // summed
    TTaxFileEnd end = TTaxFileEnd::Complete;
};

// Takes the bytes through the whole chain: header, documents, records, summed rows. The header is
// read first so that the reader stands at the documents when readDocuments starts. The builder and
// the aggregate live only for this call, so whatever a test needs later is copied into the run.
void read(TRun& run, const QByteArray& bytes, const TPaymentRecordOptions& options = fixtureOptions())
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    TTaxFileReader reader(std::move(buffer), QStringLiteral("TAX.txt"));
    (void)reader.readHeader();
    // Knows two ОКАТО codes. Any other gives a null string, which stands for "not found" and must
    // leave the territory of the document as it was.
    const TOkatoResolver okato = [](const QString& code) {
        if (code == QLatin1String("46401000000"))
            return k701;
        if (code == QLatin1String("46402000000"))
            return k702;
        return QString();
    };
    TPaymentRecordBuilder builder(fixtureBooks(), options, run.recoding, okato,
                                  [&run](const QString& text) { run.log << text; });
    TContentAggregate aggregate(builder);
    // Called once for each document handed over, also for one without records: that one still adds
    // an empty vector, so the index in documents matches the order of delivery. Each record goes
    // both to its document and to the aggregate, so the details and the summed rows come from the
    // same pass.
    builder.readDocuments(reader, [&](const TTaxDocument&, TPaymentRecords records) {
        std::vector<TContent>& document = run.documents.emplace_back();
        for (const TPaymentRecord& r : records) {
            document.push_back(builder.content(r));
            run.hasKbk.push_back(r.hasKbk());
            aggregate.add(r);
        }
        return true;
    });
    // Taken after the last document: the rows are complete, and the way the file ended is known,
    // only now.
    run.rows = aggregate.contents();
    run.end = reader.end();
}

// Filled by position in braces. The five ids have the same type, so two of them swapped would
// still compile; keep the order okved, kbk, category, oktmo, status.
struct TExpected
{
    QString okved, kbk, category, oktmo, status;
    std::map<QString, std::int64_t> sums; // indicator code = ten-thousandths; every other sum 0
    int payCount;
};

void expectContent(const TContent& c, const TExpected& e)
{
    EXPECT_EQ(c.OkvedId, e.okved);
    EXPECT_EQ(c.KbkId, e.kbk);
    EXPECT_EQ(c.CategoryId, e.category);
    EXPECT_EQ(c.OktmoId, e.oktmo);
    EXPECT_EQ(c.StatusId, e.status);
    EXPECT_EQ(c.PayCount, e.payCount);
    // Walks all slots, not the expected sums, so an amount that landed in a wrong slot shows
    // twice: as a missing sum and as one that should be 0. The keys of e.sums must therefore be
    // codes found in IndicatorCodes.
    for (int slot = 0; slot < kIndicatorCount; ++slot) {
        const QString code = QString::fromLatin1(IndicatorCodes[slot].Code);
        const auto it = e.sums.find(code);
        EXPECT_EQ(c.Sums[slot], it == e.sums.end() ? 0 : it->second) << code.toStdString();
    }
}

// The log line for a refused amount. ОКАТО and КБК are those read so far in the document, as
// written there, and are empty if their line has not come yet. The amount itself is not named.
QString badMoney(const QString& document, const QString& okato, const QString& kbk)
{
    return QStringLiteral("Пропущена запись: ИДДОК= %1; ОКАТО=%2; КБК=%3 - неверное денежное выражение.")
        .arg(document, okato, kbk);
}

TEST(PaymentRecordBuilder, BuildsTheRecordsOfTheNormalPath)
{
    TRun run;
    read(run, taxBytes(QStringLiteral("ИДФАЙЛ:4600**20240301123456\n"
                                      "ТИПИНФ:ПЛАТЕЖИ\n"
                                      "КОЛДОК:2\n"
                                      "@@@\n"
                                      "ИДДОК:0001\n"
                                      "ДАТАДОК:01.03.2024\n"
                                      "10100:01.11.1\n"
                                      "10200:1\n"
                                      "10300:2\n"
                                      "20100:46402000000\n"
                                      "20200:46701000\n"
                                      "20300:18210102010011000110\n"
                                      "30100:1234,56\n"
                                      "30200:1000.00\n"
                                      "50500:123\n"
                                      "@@@\n"
                                      "ИДДОК:0002\n"
                                      "ДАТАДОК:01.03.2024\n"
                                      "10100:00.00\n"
                                      "20200:46799000\n"
                                      "20300:18210102010011000110\n"
                                      "30100:0.0001\n"
                                      "20300:18210601030101000110\n"
                                      "40100:12,3456789\n"
                                      "@@@\n"
                                      "===\n")));
    EXPECT_TRUE(run.log.isEmpty()) << run.log.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(run.documents.size(), 2u);
    ASSERT_EQ(run.documents[0].size(), 1u);
    ASSERT_EQ(run.documents[1].size(), 2u);
    // The ОКТМО line comes after the ОКАТО line, so it names the territory.
    expectContent(run.documents[0][0],
                  {kOkved0111, kKbk1, kCat2, k701, kSt1, {{"30100", 12345600}, {"30200", 10000000}}, 2});
    // An unknown ОКТМО: the own municipality, for the rest of the document.
    expectContent(run.documents[1][0], {kOkved0, kKbk1, kCat0, kOwn, kSt0, {{"30100", 1}}, 1});
    // Digits past the fourth decimal are rounded, not cut: 12,3456789 is 123456.789
    // ten-thousandths and gives 123457.
    expectContent(run.documents[1][1], {kOkved0, kKbk2, kCat0, kOwn, kSt0, {{"40100", 123457}}, 1});
    // Counted per line, not per record: the unknown code stands once in the document although two
    // records take their territory from it.
    EXPECT_EQ(run.recoding.countOf("46799000"), 1);
    EXPECT_EQ(qsizetype(run.rows.size()), 3);
    EXPECT_EQ(run.end, TTaxFileEnd::Complete);

    // With the details switched off the ids stay empty even though the document names both codes;
    // "0" would be wrong here, as that is the id used when the detail is on and the line is
    // absent.
    TPaymentRecordOptions noCategory = fixtureOptions();
    noCategory.CategoryDetail = false;
    noCategory.OkvedDetail = false;
    TRun coarse;
    read(coarse,
         taxBytes(kHeader + QStringLiteral("ИДДОК:1\nДАТАДОК:01.03.2024\n10100:01.11\n10300:2\n"
                                           "20200:46701000\n20300:18210102010011000110\n30100:1\n@@@\n")),
         noCategory);
    ASSERT_EQ(coarse.documents.size(), 1u);
    expectContent(coarse.documents[0][0], {QString(), kKbk1, QString(), k701, kSt0, {{"30100", 10000}}, 1});
}

// Keys count in any letter case and with blanks around them, and an empty line or "===" before the
// first document does no harm. Keys of four or six characters are passed over: neither 99 reaches
// a sum.
TEST(PaymentRecordBuilder, ReadsMixedCaseLfOnlyAndACutOffLastDocument)
{
    TRun run;
    read(run, taxBytes(QStringLiteral("ИдФайл:  7701**20240301   \n"
                                      "КолДок : 3\n"
                                      "@@@\n"
                                      "\n"
                                      "===\n"
                                      "ИдДок:A\n"
                                      "ДатаДок:01.03.2024\n"
                                      "  20300 : 18210102010011000110\n"
                                      " 30100:5\n"
                                      "3010:99\n"
                                      "301000:99\n"
                                      "ИДДОК:B\n"
                                      "@@@\n"
                                      "ИДДОК:C\n"
                                      "ДАТАДОК:01.03.2024\n"
                                      "20300:18210102010011000110\n"
                                      "30100:1"),
                       "\n"));
    // Without "@@@" before it, the ИДДОК line is a five-character key of document A: a bad money value.
    ASSERT_EQ(run.documents.size(), 2u);
    EXPECT_EQ(run.log.size(), 2);
    EXPECT_EQ(run.log.value(0),
              badMoney(QStringLiteral("A"), QString(), QStringLiteral("18210102010011000110")));
    EXPECT_EQ(run.end, TTaxFileEnd::DocumentCutShort);
    // Documents A and C resolve to the same ids and share a row: 5 + 1 is 60000 ten-thousandths
    // from two payments. The amount of C counts although the file stops right after it without a
    // line end or "@@@".
    ASSERT_EQ(qsizetype(run.rows.size()), 1);
    expectContent(run.rows[0], {kOkved0, kKbk1, kCat0, kOwn, kSt0, {{"30100", 60000}}, 2});
}

// A refused amount costs its own line and nothing more: the record keeps its earlier sums, and
// later lines are still read. An amount before the КБК line has no record to go to, so it is
// refused even if the number is good.
TEST(PaymentRecordBuilder, LogsBadAndEarlyAmountsAndAddsNothingForThem)
{
    TRun run;
    read(run, taxBytes(kHeader + QStringLiteral("ИДДОК:M\n"
                                                "ДАТАДОК:01.03.2024\n"
                                                "20100:46401000000\n"
                                                "30100:100\n"
                                                "20300:18210102010011000110\n"
                                                "30100:12a\n"
                                                "30200:1,234.56\n"
                                                "99999:7\n"
                                                "99998:x\n"
                                                "30300:\n"
                                                "30110:-5,5\n"
                                                "40100:922337203685477.5807\n"
                                                "40100:0.0001\n"
                                                "60400:anything\n"
                                                "@@@\n"
                                                "ИДДОК:N\n"
                                                "ДАТАДОК:01.03.2024\n"
                                                "30100:1\n"
                                                "@@@\n")));
    const QString okato = QStringLiteral("46401000000");
    const QString kbk = QStringLiteral("18210102010011000110");
    const QString m = QStringLiteral("M");
    // The text does not name the amount, so five of the lines for M are equal and their number is
    // what counts. The first lacks the КБК because the amount came before it. The line for N has
    // no ОКАТО: the value of M must not carry over into the next document.
    EXPECT_EQ(run.log,
              (QStringList{badMoney(m, okato, QString()), badMoney(m, okato, kbk), badMoney(m, okato, kbk),
                           badMoney(m, okato, kbk), badMoney(m, okato, kbk), badMoney(m, okato, kbk),
                           badMoney(QStringLiteral("N"), QString(), QString())}));
    ASSERT_EQ(run.documents.size(), 2u);
    ASSERT_EQ(run.documents[0].size(), 1u);
    EXPECT_TRUE(run.documents[1].empty());
    // 922337203685477.5807 is exactly the largest 64-bit value in ten-thousandths. The 0.0001
    // after it would overflow, so it is refused and the sum stays. Two payments are left: that one
    // and the -5,5.
    expectContent(run.documents[0][0],
                  {kOkved0,
                   kKbk1,
                   kCat0,
                   k701,
                   kSt0,
                   {{"30110", -55000}, {"40100", std::numeric_limits<std::int64_t>::max()}},
                   2});
}

// The log names the document's values as they were, whatever their length.
TEST(PaymentRecordBuilder, LogNamesLongValuesWhole)
{
    // Lengths just below, at and just above 64, and one far beyond, so that a cut or a slip at
    // that size shows in the log line.
    for (const qsizetype length : {qsizetype(63), qsizetype(64), qsizetype(65), qsizetype(200)}) {
        const QString okato(length, QLatin1Char('4'));
        // The prefix has 13 characters, so the filler brings the КБК to exactly the wanted length,
        // the same as that of the ОКАТО.
        const QString kbk = QStringLiteral("1821010201001") + QString(length - 13, QLatin1Char('7'));
        TRun run;
        read(run, taxBytes(kHeader + QStringLiteral("ИДДОК:L\nДАТАДОК:01.03.2024\n20100:%1\n20300:%2\n"
                                                    "30100:bad\n@@@\n")
                                         .arg(okato, kbk)));
        EXPECT_EQ(run.log, QStringList{badMoney(QStringLiteral("L"), okato, kbk)}) << length;
    }
}

// A territory once found stays until another line finds one; a line that finds nothing must not
// reset it to the own municipality. For an ОКТМО the order is the code itself or its recoding,
// then the default replacement, then the own code if the document has no territory yet. Blanks are
// dropped and the first eight digits decide: "46 701 000 123" is 46701000.
TEST(PaymentRecordBuilder, TerritoryRule)
{
    struct Case
    {
        const char* name;
        QString lines;
        QByteArray recodeFrom, recodeTo, defaultReplacement;
        QString oktmo;
        // Holds codes as the file wrote them, before any replacement: for 46705000 recoded to
        // 46702000 the count is kept under 46705000. Codes that are found directly are not
        // counted.
        std::vector<std::pair<QByteArray, int>> counts;
    } const cases[] = {
        {"blanks and 11 digits name the municipality",
         QStringLiteral("20200:46 701 000 123\n"),
         {},
         {},
         {},
         k701,
         {}},
        {"recoded", QStringLiteral("20200:46705000\n"), "46705000", "46702000", {}, k702, {{"46705000", 1}}},
        {"default replacement",
         QStringLiteral("20200:46799000\n"),
         {},
         {},
         "46999000",
         k999,
         {{"46799000", 1}}},
        {"unknown, no default", QStringLiteral("20200:46799000\n"), {}, {}, {}, kOwn, {{"46799000", 1}}},
        {"ОКАТО found", QStringLiteral("20100:46402000000\n"), {}, {}, {}, k702, {}},
        {"later lines that find nothing keep the territory",
         QStringLiteral("20200:46701000\n20100:11111111111\n20200:46799000\n"),
         {},
         {},
         {},
         k701,
         {{"46799000", 1}}},
        {"a later line that finds one replaces it",
         QStringLiteral("20200:46701000\n20100:46402000000\n"),
         {},
         {},
         {},
         k702,
         {}},
    };
    for (const Case& c : cases) {
        TRun run;
        // An empty recodeFrom means the case has no recoding; inserting it would put an empty code
        // into the table.
        if (!c.recodeFrom.isEmpty())
            run.recoding.Table.insert(c.recodeFrom, c.recodeTo);
        run.recoding.DefaultReplacement = c.defaultReplacement;
        // The lines of the case stand before the КБК and the amount, so the territory is settled
        // when the record begins.
        read(run, taxBytes(kHeader + QStringLiteral("ИДДОК:1\nДАТАДОК:01.03.2024\n") + c.lines +
                           QStringLiteral("20300:18210102010011000110\n30100:1\n@@@\n")));
        ASSERT_EQ(run.documents.size(), 1u) << c.name;
        ASSERT_EQ(run.documents[0].size(), 1u) << c.name;
        EXPECT_EQ(run.documents[0][0].OktmoId, c.oktmo) << c.name;
        EXPECT_EQ(run.recoding.counts(), c.counts) << c.name;
    }
}

TEST(PaymentRecordBuilder, CodesResolvingToTheSameIdsMakeOneRow)
{
    TRun run;
    // "A0" and "99.99" are unknown ОКВЭД codes, and a document without one has "0": all three are the
    // row of "0". The КБК differs only in characters 14 to 17.
    read(run, taxBytes(kHeader + QStringLiteral("ИДДОК:1\nДАТАДОК:01.03.2024\n10100:A0\n20200:46701000\n"
                                                "20300:18210102010011000110\n30100:1\n@@@\n"
                                                "ИДДОК:2\nДАТАДОК:01.03.2024\n10100:99.99\n20200:46701000\n"
                                                "20300:18210102010012100110\n30100:2\n@@@\n"
                                                "ИДДОК:3\nДАТАДОК:01.03.2024\n20200:46701000\n"
                                                "20300:18210102010010000110\n30100:3\n30200:4\n@@@\n")));
    // One row from three documents: 1 + 2 + 3 for 30100, 4 for 30200, and four payments in all.
    // Rows are keyed by the ids, so codes that differ only as text must not split them.
    ASSERT_EQ(qsizetype(run.rows.size()), 1);
    expectContent(run.rows[0], {kOkved0, kKbk1, kCat0, k701, kSt0, {{"30100", 60000}, {"30200", 40000}}, 4});
}

// An unknown code and an absent line are not the same. Category 7 and status 9 are not found and
// give empty ids, whereas without the lines both would be "0". An unknown КБК still opens a
// record, and its amount counts; only hasKbk tells that the code was not found.
TEST(PaymentRecordBuilder, UnknownCodesGiveEmptyIds)
{
    TRun run;
    read(run,
         taxBytes(kHeader + QStringLiteral("ИДДОК:1\nДАТАДОК:01.03.2024\n10300:7\n10200:9\n20200:46701000\n"
                                           "20300:18299999999990000110\n30100:1\n@@@\n")));
    ASSERT_EQ(run.documents.size(), 1u);
    ASSERT_EQ(run.documents[0].size(), 1u);
    EXPECT_EQ(run.hasKbk, std::vector<bool>{false});
    expectContent(run.documents[0][0],
                  {kOkved0, QString(), QString(), k701, QString(), {{"30100", 10000}}, 1});
}

// Find gives -1 for whatever is not in the index. Codes match at full length: a shorter one, a
// trailing blank or a doubled digit is another code. Latin and Cyrillic letters match in either
// case.
TEST(CodeIndex, FindsCodesWhateverTheirCaseAndOnlyThem)
{
    const QByteArray longCode = QByteArray(24, '1') + "ABC";
    TCodeIndex index;
    index.insert(QByteArrayView("AZ09"), 1);
    index.insert(text::toCp1251(u"ЯБ"), 2);
    index.insert(longCode, 3);
    // These four bytes stand right beside the Latin letters and differ from one another by the
    // same bit as upper and lower case. Folding by that bit without a check of the range would
    // make "`{@[" find this code.
    index.insert(QByteArrayView("@[`{"), 4);
    index.insert(QByteArrayView("7"), 5);
    index.insert(text::toCp1251(u"я"), 6);
    index.insert(text::toCp1251(u"Я"), 7); // a repeated code keeps its first value
    struct Case
    {
        QByteArray code;
        std::int32_t value;
    } const cases[] = {
        {"AZ09", 1},
        {"az09", 1},
        {"aZ09", 1},
        {"Az09", 1},
        {text::toCp1251(u"яб"), 2},
        {text::toCp1251(u"ЯБ"), 2},
        {longCode, 3},
        {QByteArray(24, '1') + "abc", 3},
        {QByteArray(24, '1') + "AB", -1},
        // The bytes next to the Latin letters are no letters: they match only themselves.
        {"@[`{", 4},
        {"`{@[", -1},
        {"AZ0", -1},
        {"AZ09 ", -1},
        {"", -1},
        {"7", 5},
        {text::toCp1251(u"я"), 6},
        {text::toCp1251(u"Я"), 6},
        {"8", -1},
        {QByteArray(1, '\0'), -1},
        {"77", -1},
    };
    // The failure text is in hex, as codes may hold a zero byte or bytes of cp1251.
    for (const Case& c : cases)
        EXPECT_EQ(index.find(c.code), c.value) << c.code.toHex().toStdString();
}

// findPadded reads whole words past a code's end: over random codes of the bytes that matter, whatever
// follows them, it agrees with find.
TEST(CodeIndex, PaddedLookupAgreesWithThePlainOne)
{
    // Mostly bytes that upper-casing keeps, as most codes are: a code with one other goes the plain way.
    const char alphabet[] = {'1', '0', 'A', 'Z', '{', '@', '\0',   '9',
                             '1', '0', '1', '0', 'a', 'z', '\xC0', '\xE0'};
    // A fixed seed gives the same codes on every run, so a failure can be repeated. The unsigned
    // arithmetic wraps at 32 bits by design, and the shift drops the low bits, which repeat with a
    // short period in such a generator.
    std::uint32_t seed = 777;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    // Seven times out of eight the draw skips the last four entries, the lower-case letters and
    // the two bytes above ASCII. Each byte is thus one of them with a chance of 1/8 * 4/16 = 1/32,
    // and most codes hold none. sizeof counts entries here because they are single chars.
    const auto randomByte = [&] {
        return alphabet[next(next(8) ? sizeof alphabet - 4 : sizeof alphabet)];
    };
    const auto randomCode = [&] {
        QByteArray code;
        for (std::uint32_t i = 0, size = next(30); i < size; ++i)
            code += randomByte();
        return code;
    };
    TCodeIndex index;
    std::vector<QByteArray> inserted;
    for (int i = 0; i < 300; ++i) {
        // About a third of the codes are single bytes. Repeats are welcome: the first value is
        // kept, and both lookups must give it.
        inserted.push_back(next(3) ? randomCode() : QByteArray(1, randomByte()));
        index.insert(inserted.back(), i);
    }
    for (int i = 0; i < 20000; ++i) {
        // Half the lookups are codes of the index in another case or with bytes changed.
        QByteArray code = next(2) ? randomCode() : inserted[next(std::uint32_t(inserted.size()))];
        // The check for an empty code comes first, as next(0) would divide by zero.
        if (!code.isEmpty() && next(2))
            code[next(std::uint32_t(code.size()))] = randomByte();
        // The filler must lie in the same buffer right behind the code, because findPadded may
        // read it; the view passed on covers the code alone. The filler comes from the same
        // alphabet, so a lookup that let it count would find wrong codes.
        const QByteArray padded = code + QByteArray(TCodeIndex::kPaddedBytes, randomByte());
        ASSERT_EQ(index.findPadded(QByteArrayView(padded).first(code.size())), index.find(code))
            << code.toHex().toStdString();
    }
}

// The memo answers only for the very value remembered, whatever follows it in memory, and holds every
// value of up to kPaddedBytes until another takes its slot.
TEST(CodeIndex, MemoAnswersOnlyForTheValueRemembered)
{
    std::uint32_t seed = 4242;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    // The bytes behind the value are drawn from the same three as the value, so they could pass
    // for a part of it. Each call may draw another filler, which must not change the answer.
    const auto padded = [&](const QByteArray& value) {
        return value + QByteArray(TCodeIndex::kPaddedBytes, char(next(3)));
    };
    TValueMemo memo;
    std::map<QByteArray, std::int32_t> remembered;
    std::vector<QByteArray> values;
    for (std::int32_t i = 0; i < 5000; ++i) {
        QByteArray value;
        for (std::uint32_t k = 0, size = next(28); k < size; ++k)
            value += char(next(3)); // few bytes, so that values share prefixes and differ by their size
        values.push_back(value);
        const QByteArray bytes = padded(value);
        memo.remember(QByteArrayView(bytes).first(value.size()), i);
        // A value that comes up again takes the newer number, here as in the memo.
        remembered[value] = i;
        std::int32_t index = -1;
        // Asked right after remembering, nothing can have taken the slot yet, so a miss is allowed
        // only for a value longer than kPaddedBytes, and for that one it is required.
        EXPECT_EQ(memo.find(QByteArrayView(bytes).first(value.size()), index),
                  value.size() <= TCodeIndex::kPaddedBytes);
        const QByteArray& other = values[next(std::uint32_t(values.size()))];
        const QByteArray otherBytes = padded(other);
        // For an earlier value a miss is fine, as its slot may have gone to another. A hit must
        // give the last number remembered for exactly that value.
        if (memo.find(QByteArrayView(otherBytes).first(other.size()), index)) {
            EXPECT_EQ(index, remembered[other]) << other.toHex().toStdString();
        }
    }
}

TEST(PaymentRecordBuilder, AggregateRefusesASumThatWouldOverflow)
{
    TOktmoRecodingTable recoding;
    // No document is read here, so the builder gets neither a resolver nor a log.
    const TPaymentRecordBuilder builder(fixtureBooks(), fixtureOptions(), recoding, nullptr, nullptr);
    TPaymentRecord record;
    record.Key.Kbk = 0;
    record.Sums[3] = std::numeric_limits<std::int64_t>::max();
    // The bit in Slots and the index in Sums name the same slot and have to be set together.
    record.Slots = 1u << 3;
    record.PayCount = 1;
    TContentAggregate aggregate(builder);
    aggregate.add(record);
    try {
        // Twice the largest value does not fit in 64 bits, so this call must throw; the next line
        // is reached only if it did not.
        aggregate.add(record);
        ADD_FAILURE() << "the sum wrapped";
    } catch (const ETaxFileError& e) {
        EXPECT_EQ(e.kind(), ETaxFileError::Kind::SumOverflow);
    }
    // The refused record leaves no trace: neither the sum nor the payment count of the existing
    // row has moved.
    ASSERT_EQ(aggregate.size(), 1);
    const std::vector<TContent> rows = aggregate.contents();
    EXPECT_EQ(rows[0].Sums[3], std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(rows[0].PayCount, 1);
}

} // namespace
