// The debtor attributes read from the tax files: the records the lines make, their values, and what the
// books make of them.
#include "TaxFixtures.h"
#include "intake/uDebtors.h"
#include "intake/uOktmoRecoding.h"
#include "intake/uTaxFastPaths.h"
#include "intake/uTaxFileReader.h"
#include "platform/text/Cp1251.h"

#include <QBuffer>

#include <memory>

namespace {

// A record as "v|v|...", "-" for a value not met.
QString recordText(const TDebtorKindInfo& kind, const TDebtorRecord& record)
{
    QStringList values;
    // The width follows the kind's Codes: the legal records below show seven values and the
    // individual ones eight, so the same index means another attribute in each. Set, not the value
    // itself, decides on "-", so an attribute met with nothing after its colon would print as an
    // empty field.
    for (std::size_t i = 0; i < kind.Codes.size(); ++i)
        values << (record.Set[i] ? text::fromCp1251(record.Values[i]) : QStringLiteral("-"));
    return values.join(QLatin1Char('|'));
}

// The records the assembler hands on for the files' texts, read as the load reads them.
QStringList assemble(TDebtorKind kindId, const QStringList& files, TOktmoRecodingTable& recoding)
{
    const TDebtorKindInfo& kind = DebtorKindInfo(kindId);
    QStringList records;
    // One assembler serves all the files while each file gets its own reader, so a record left
    // waiting at one file's end is still there when the next begins. The callback turns the record
    // into text at once and keeps no reference to it.
    TDebtorAssembler assembler(kind, recoding,
                               [&](const TDebtorRecord& r) { records << recordText(kind, r); });
    for (const QString& text : files) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(taxBytes(text));
        buffer->open(QIODevice::ReadOnly);
        TTaxFileReader reader(std::move(buffer), QStringLiteral("TAX.txt"));
        while (reader.readLine())
            assembler.line(reader.line());
        // Called once per file, after its last line: this is what hands on a completed record that
        // no "@@@" has closed. Nothing more is called after the last file, so a record still
        // waiting then never reaches the list.
        assembler.endOfFile();
    }
    return records;
}

// The first "@@@" closes the file's own keys, and ИДДОК:1 opens a document that stays open. A
// case's text therefore begins inside document 1 and has to write its own "@@@" before it starts
// ИДДОК:2.
const QString kHeader = QStringLiteral("ИДФАЙЛ:1\nКОЛДОК:1\n@@@\nИДДОК:1\nДАТАДОК:01.02.2024\n");

struct TAssemblyCase
{
    const char* name;
    TDebtorKind kind;
    QStringList files;
    QStringList records;
};

} // namespace

// For a legal debtor 60500 is the completing attribute, for an individual 50700. Take the case
// with three files: the end of the first hands on "1|A" because 60500 was met; 60400:2 of the
// second waits and is completed by 60500:B of the third, giving "2|B"; 60400:3 finds no 60500 and
// is dropped.
TEST(DebtorAssemblyTest, LinesMakeTheRecordsTheStateRulesGive)
{
    const TDebtorKind legal = TDebtorKind::Legal, person = TDebtorKind::Individual;
    // In the first case 18210102010011000110 comes out as 18210102010010000110, its 14th character
    // turned to 0, while the codes of 19 and 21 characters stay as they were. The second 60700
    // hands on the record so far and keeps every value but the КБК and 70000, so the next 70000
    // fills the second record only.
    const TAssemblyCase cases[] = {
        {"a repeated КБК keeps the debtor and changes only the КБК and its bound attribute",
         legal,
         {kHeader + "60400:7701\n60500:ООО Альфа\n60600:1\n60700:18210102010011000110\n60800:46701000\n"
                    "60900:01.11\n70000:x\n60700:18210601030101000110\n70000:y\n@@@\n"},
         {"7701|ООО Альфа|1|18210102010010000110|46 701 000|01.11|x",
          "7701|ООО Альфа|1|18210601030100000110|46 701 000|01.11|y"}},
        {"a repeated code other than the КБК begins another debtor",
         legal,
         {kHeader + "60400:1\n60500:A\n60700:K1\n60400:2\n60500:B\n@@@\n"},
         {"1|A|-|K1|-|-|-", "2|B|-|-|-|-|-"}},
        {"the КБК is zeroed only at 20 characters; the ОКТМО keyed by its first 8 digits",
         legal,
         {kHeader + "60500:A\n60700:1821010201001100011\n60800:46701000123\n@@@\n" +
          "ИДДОК:2\n60500:B\n60700:182101020100110001100\n60800:46 701 000\n@@@\n"},
         {"-|A|-|1821010201001100011|46 701 000|-|-", "-|B|-|182101020100110001100|46 701 000|-|-"}},
        {"an undetermined ОКВЭД is \"0\"; the others stay with their dots",
         legal,
         {kHeader + "60500:1\n60900:00.00\n@@@\nИДДОК:2\n60500:2\n60900:AB\n@@@\nИДДОК:3\n60500:3\n60900:AB0\n@@@\n"
                    "ИДДОК:4\n60500:4\n60900:47.11\n@@@\nИДДОК:5\n60500:5\n60900:471\n@@@\n"},
         {"-|1|-|-|-|0|-", "-|2|-|-|-|0|-", "-|3|-|-|-|AB0|-", "-|4|-|-|-|47.11|-", "-|5|-|-|-|471|-"}},
        {"a document without its completing attribute carries its values into the next one",
         legal,
         {kHeader + "60400:1\n60600:3\n@@@\nИДДОК:2\n10100:01.11\n60500:A\n60700:K\n@@@\n"},
         {"1|A|3|K|-|-|-"}},
        {"a repeated code ends the record a document left waiting, without its completing attribute",
         legal,
         {kHeader + "60400:1\n60700:K1\n@@@\nИДДОК:2\n60400:2\n60500:B\n@@@\n"},
         {"1|-|-|K1|-|-|-", "2|B|-|-|-|-|-"}},
        {"a file's end ends a completed record; a waiting one carries into the next file, the last is dropped",
         legal,
         {kHeader + "60400:1\n60500:A\n", kHeader + "60400:2\n", kHeader + "60500:B\n@@@\nИДДОК:2\n60400:3\n"},
         {"1|A|-|-|-|-|-", "2|B|-|-|-|-|-"}},
        {"a blank-padded \"@@@\" ends the document; other kinds' codes and document keys pass",
         legal,
         {kHeader + "50500:9\n60500:A\n20300:18210102010011000110\n  @@@  \nИДДОК:2\n60500:B\n@@@\n"},
         {"-|A|-|-|-|-|-", "-|B|-|-|-|-|-"}},
        {"a person's repeated КБК keeps his other attributes",
         person,
         {kHeader + "50500:7702\n50700:Иванов\n50800:18210601030101000110\n50900:46702000\n60000:x\n60100:a\n"
                    "60200:b\n60300:c\n50800:18210102010011000110\n60000:y\n@@@\n"},
         {"7702|Иванов|18210601030100000110|46 702 000|x|a|b|c",
          "7702|Иванов|18210102010010000110|46 702 000|y|a|b|c"}},
    };
    for (const TAssemblyCase& c : cases) {
        // A new, empty table for each case: the ОКТМО is then only regrouped, 46701000 to "46 701
        // 000", and no replacement or count passes from one case to the next.
        TOktmoRecodingTable recoding;
        EXPECT_EQ(assemble(c.kind, c.files, recoding), c.records) << c.name;
    }
}

// Both spellings must meet the same key: 46701000 is it already, and "46 701 000 555" becomes it
// once the spaces are dropped and the first 8 digits kept. Each is replaced by 46702000 and
// written as "46 702 000", so the old code is counted twice.
TEST(DebtorAssemblyTest, ARecodedOktmoIsReplacedAndCountedUnderItsOldCode)
{
    TOktmoRecodingTable recoding;
    recoding.Table.insert("46701000", "46702000");
    const QStringList records =
        assemble(TDebtorKind::Individual,
                 {kHeader + "50700:A\n50900:46701000\n@@@\nИДДОК:2\n50700:B\n50900:46 701 000 555\n@@@\n"},
                 recoding);
    EXPECT_EQ(records, QStringList({"-|A|-|46 702 000|-|-|-|-", "-|B|-|46 702 000|-|-|-|-"}));
    EXPECT_EQ(recoding.countOf("46701000"), 2);
}

namespace {

TDebtorBooks resolutionBooks()
{
    TDebtorBooks books;
    books.Kbk.add("18210102010010000110", QStringLiteral("KBK:1"));
    books.Kbk.add("18210102010010000110", QStringLiteral("KBK:second")); // the first of two wins
    books.Kbk.add(QByteArrayView(text::toCp1251(u"кбк-а")), QStringLiteral("KBK:letters"));
    // The books hold the ОКТМО in its grouped form, as the assembler writes it into a record. The
    // recoding table's default comes without spaces, so 46999000 has to be grouped before it can
    // find "46 999 000" here.
    books.Oktmo.add("46 701 000", QStringLiteral("OKTMO:1"));
    books.Oktmo.add("46 999 000", QStringLiteral("OKTMO:default"));
    // The row that an unknown or missing ОКВЭД falls back to; the cases expecting OKVED:0 depend
    // on it.
    books.Okved.add("0", QStringLiteral("OKVED:0"));
    books.Okved.add("01.11", QStringLiteral("OKVED:1"));
    return books;
}

TDebtorRecord legalRecord(const char* kbk, const char* oktmo, const char* okved)
{
    TDebtorRecord r;
    // A null pointer leaves Set false, which stands for an attribute the file never gave; it is
    // not the same as one given with an empty value. Values are kept in Cp1251, hence the
    // conversion from the UTF-8 literals.
    const auto put = [&r](int index, const char* value) {
        if (!value)
            return;
        r.Values[std::size_t(index)] = text::toCp1251(QString::fromUtf8(value));
        r.Set[std::size_t(index)] = true;
    };
    // Indexes 3, 4 and 5 are the places of 60700, 60800 and 60900 among the legal kind's codes. An
    // individual's КБК and ОКТМО stand at 2 and 3, so this helper does not fit that kind.
    put(3, kbk);
    put(4, oktmo);
    put(5, okved);
    return r;
}

struct TResolveCase
{
    const char* name;
    const char* kbk;
    const char* oktmo;
    const char* okved;
    const char* defaultReplacement;
    TDebtorResolution expected;
    const char* countedAs; // the code the default replacement was counted under; null: none
};

} // namespace

// Only the КБК and the ОКТМО can add to Errors, one each: a missing КБК with an unknown ОКТМО
// makes 2, while an unknown ОКВЭД still makes 0. A default counts as a replacement only when the
// book has it; 46555000 is not there, so that row gets an error and no count.
TEST(ResolveDebtorRowTest, CodesResolveOrCountAsErrors)
{
    const TDebtorKindInfo& legal = DebtorKindInfo(TDebtorKind::Legal);
    const TDebtorBooks books = resolutionBooks();
    const TResolveCase cases[] = {
        {"every code known", "18210102010010000110", "46 701 000", "01.11", "",
         {"KBK:1", "OKTMO:1", "OKVED:1", 0}, nullptr},
        {"codes compare without regard to case", "КБК-А", "46 701 000", "01.11", "",
         {"KBK:letters", "OKTMO:1", "OKVED:1", 0}, nullptr},
        {"no КБК and an unknown ОКТМО without a default: two errors", nullptr, "46 888 000", "01.11", "",
         {"", "", "OKVED:1", 2}, nullptr},
        {"an unknown КБК alone: one error", "18299999999990000110", "46 701 000", "01.11", "",
         {"", "OKTMO:1", "OKVED:1", 1}, nullptr},
        {"an unknown ОКТМО takes the default, counted under its own code", "18210102010010000110", "46 888 000",
         "01.11", "46999000", {"KBK:1", "OKTMO:default", "OKVED:1", 0}, "46888000"},
        {"a missing ОКТМО takes the default, counted under an empty code", "18210102010010000110", nullptr,
         "01.11", "46999000", {"KBK:1", "OKTMO:default", "OKVED:1", 0}, ""},
        {"a default the book lacks is an error, never a null territory", "18210102010010000110", "46 888 000",
         "01.11", "46555000", {"KBK:1", "", "OKVED:1", 1}, nullptr},
        {"an unknown or missing ОКВЭД is \"0\", never an error", "18210102010010000110", "46 701 000", "99.99",
         "", {"KBK:1", "OKTMO:1", "OKVED:0", 0}, nullptr},
        {"a missing ОКВЭД", "18210102010010000110", "46 701 000", nullptr, "", {"KBK:1", "OKTMO:1", "OKVED:0", 0},
         nullptr},
    };
    for (const TResolveCase& c : cases) {
        TOktmoRecodingTable recoding;
        // The default sits in the same table that collects the counts, so the table is made anew
        // for each case; otherwise the check for a single count would see earlier replacements.
        recoding.DefaultReplacement = c.defaultReplacement;
        const TDebtorResolution r = ResolveDebtorRow(legal, legalRecord(c.kbk, c.oktmo, c.okved), books, recoding);
        EXPECT_EQ(r.KbkId, QString::fromLatin1(c.expected.KbkId.toLatin1())) << c.name;
        EXPECT_EQ(r.OktmoId, c.expected.OktmoId) << c.name;
        EXPECT_EQ(r.OkvedId, c.expected.OkvedId) << c.name;
        EXPECT_EQ(r.Errors, c.expected.Errors) << c.name;
        if (c.countedAs) {
            // This has to stop the test on a mismatch, because front() of an empty list below
            // would be undefined.
            ASSERT_EQ(recoding.counts().size(), 1u) << c.name;
            EXPECT_EQ(recoding.counts().front().first, QByteArray(c.countedAs)) << c.name;
        } else {
            EXPECT_TRUE(recoding.counts().empty()) << c.name;
        }
    }
}

// The books do hold an ОКВЭД "0", yet a person gets neither that fallback nor an error: the legal
// kind's rule must not be applied to a kind without the attribute.
TEST(ResolveDebtorRowTest, APersonHasNoOkved)
{
    const TDebtorKindInfo& person = DebtorKindInfo(TDebtorKind::Individual);
    TDebtorRecord r;
    r.Values[2] = "18210102010010000110";
    r.Values[3] = "46 701 000";
    r.Set[2] = r.Set[3] = true;
    TOktmoRecodingTable recoding;
    const TDebtorResolution ids = ResolveDebtorRow(person, r, resolutionBooks(), recoding);
    EXPECT_EQ(ids.Errors, 0);
    EXPECT_EQ(ids.KbkId, QStringLiteral("KBK:1"));
    EXPECT_TRUE(ids.OkvedId.isEmpty());
}
