/*
 * Generates months of tax files into temporary folders, reads them back through the intake's own
 * classes, and compares the result with what the generator says it meant. The shared path is
 * readBack(): the reader cuts files into documents, the builder turns documents into payment
 * records, and the aggregate sums the records into rows, which are then keyed by the demo books'
 * IDs. The month tests differ in options such as seed, faults and block size. Two further tests
 * check the code books that the months draw on, one against the demo SQL scripts and one for its
 * shape.
 */
#include "tools/taxgen/TaxMonthGenerator.h"

#include "intake/uContentAggregate.h"
#include "intake/uOktmoRecoding.h"
#include "intake/uPaymentRecordBuilder.h"
#include "intake/uTaxFastPaths.h"
#include "intake/uTaxFileReader.h"
#include "platform/text/Cp1251.h"
#include "tools/taxgen/RealRegion.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace {

// What one pass over a month's files yields. The count of documents handed over is kept apart from
// the sum the headers declare, so that a test can compare the two, and ends holds one entry per
// file in the order of the files.
struct TReadBack
{
    taxgen::TIdRows rows;
    QStringList log;
    qint64 documents = 0, declared = 0;
    QList<TTaxFileEnd> ends;
    int recordsWithoutKbk = 0;
};

// One builder and one aggregate serve all the files, so the rows are sums over the whole month and
// not per file. The block size is a parameter so that a test can force lines to be cut between two
// blocks.
TReadBack readBack(const taxgen::TDemoMaps& demo, const QStringList& files,
                   qsizetype blockSize = TTaxFileReader::kDefaultBlockSize)
{
    // Declared before the builder because the builder's log callback writes into it by reference.
    TReadBack back;
    TOktmoRecodingTable recoding;
    TPaymentRecordOptions options;
    options.GroupingLength = 4;
    options.OwnOktmoCode = QString::fromLatin1(taxgen::DemoBook().OwnOktmo);
    // An ОКАТО code that the demo maps lack gives the container's default value, so the lookup
    // itself reports nothing.
    TPaymentRecordBuilder builder(
        demo.Maps, options, recoding, [&demo](const QString& okato) { return demo.OkatoIds.value(okato); },
        [&back](const QString& text) { back.log << text; });
    TContentAggregate aggregate(builder);
    for (const QString& path : files) {
        TTaxFileReader reader(path, blockSize);
        // The header stands before the first document in the file, so it is read first on the same
        // reader.
        back.declared += reader.readHeader().DocumentCount;
        builder.readDocuments(reader, [&](const TTaxDocument&, TPaymentRecords records) {
            ++back.documents;
            for (const TPaymentRecord& r : records) {
                // Such a record is only counted here. It still goes to the aggregate like the
                // others.
                back.recordsWithoutKbk += r.hasKbk() ? 0 : 1;
                aggregate.add(r);
            }
            // True keeps the reading going to the end of the file.
            return true;
        });
        // Taken after the documents are read, as only then is it known how the file ended.
        back.ends << reader.end();
    }
    back.rows = taxgen::RowsByIds(aggregate.contents());
    return back;
}

// A file that cannot be opened gives empty bytes rather than a failure.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The plain month, with no faults asked for: 400 documents over three files must give an empty
// log, three complete ends and exactly the expected rows.
TEST(TaxMonthGenerator, ReadsBackToTheSumsItMeant)
{
    QTemporaryDir dir;
    taxgen::TOptions options;
    options.Folder = dir.path();
    options.Files = 3;
    options.Documents = 400;
    options.Seed = 11;
    const taxgen::TResult result = taxgen::GenerateMonth(options);

    ASSERT_EQ(result.Files.size(), 3);
    for (const QString& path : result.Files) {
        const QString name = QFileInfo(path).fileName();
        EXPECT_EQ(name.size(), 26);
        EXPECT_EQ(name.mid(7, 2), QStringLiteral("65")); // the region's prefix
        EXPECT_EQ(name.mid(15, 4), QStringLiteral("0224"));
    }
    const taxgen::TDemoMaps demo = taxgen::DemoBookMaps();
    const TReadBack back = readBack(demo, result.Files);
    EXPECT_TRUE(back.log.isEmpty()) << back.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(back.documents, 400);
    EXPECT_EQ(back.declared, 400);
    EXPECT_EQ(back.ends, (QList<TTaxFileEnd>(3, TTaxFileEnd::Complete)));
    // Guards the equality below, which two empty sets of rows would satisfy as well.
    EXPECT_GT(back.rows.size(), 100u);
    EXPECT_TRUE(back.rows == taxgen::ExpectedRowsByIds(demo, result));

    // The same options in another folder must give the same bytes, since the content depends on
    // the seed and not on the folder.
    QTemporaryDir again;
    options.Folder = again.path();
    const taxgen::TResult repeated = taxgen::GenerateMonth(options);
    EXPECT_EQ(fileBytes(repeated.Files[0]), fileBytes(result.Files[0]));
}

// The plain line split and every vector unit of the processor, in large blocks and in blocks that cut
// lines, read the same month to the same rows, log and ends.
TEST(TaxMonthGenerator, EveryVectorUnitReadsTheSameMonth)
{
    QTemporaryDir dir;
    taxgen::TOptions options;
    options.Folder = dir.path();
    options.Files = 2;
    options.Documents = 3000;
    options.Seed = 29;
    options.SkippedPercent = 5;
    options.Faults.BadAmount = options.Faults.MissingEnd = options.Faults.CutOff = true;
    options.Faults.UnknownOkato = options.Faults.UnknownOktmo = options.Faults.UnknownOkved = true;
    const taxgen::TResult month = taxgen::GenerateMonth(options);
    const taxgen::TDemoMaps demo = taxgen::DemoBookMaps();
    // Without the skipped records it is the same month but for their КБК, of the same length.
    QTemporaryDir plainDir;
    options.Folder = plainDir.path();
    options.SkippedPercent = 0;
    const taxgen::TResult withoutSkipped = taxgen::GenerateMonth(options);
    ASSERT_EQ(withoutSkipped.Files.size(), month.Files.size());
    for (qsizetype f = 0; f < month.Files.size(); ++f) {
        const QByteArray a = fileBytes(month.Files[f]), b = fileBytes(withoutSkipped.Files[f]);
        // Equal sizes and equal counts of line ends with differing bytes show that the skipped
        // records change codes in place and neither add nor drop a line.
        ASSERT_EQ(a.size(), b.size());
        EXPECT_NE(a, b);
        EXPECT_EQ(a.count('\n'), b.count('\n'));
    }

    // The chosen vector unit outlives this test, and a failed ASSERT returns from the function at
    // once, so the reset is left to a destructor.
    struct TRestore
    {
        ~TRestore() { UseVectorUnit(TVectorUnit::Avx2); } // the widest the processor has
    } restore;
    // The portable split in default blocks is the reading that the others are measured against.
    UseVectorUnit(TVectorUnit::Portable);
    const TReadBack plain = readBack(demo, month.Files);
    // The month must really hold skipped records and logged faults, or the comparisons below would
    // agree without having tested them.
    ASSERT_GT(plain.recordsWithoutKbk, 100);
    ASSERT_FALSE(plain.log.isEmpty());
    // Portable is in the list again because its reading in small blocks has not been compared yet.
    for (const TVectorUnit unit : {TVectorUnit::Portable, TVectorUnit::Sse2, TVectorUnit::Avx2}) {
        if (!VectorUnitSupported(unit))
            continue;
        UseVectorUnit(unit);
        for (const qsizetype block : {qsizetype(100), qsizetype(4096), TTaxFileReader::kDefaultBlockSize}) {
            SCOPED_TRACE(testing::Message() << "unit " << int(unit) << ", block " << block);
            const TReadBack back = readBack(demo, month.Files, block);
            EXPECT_TRUE(back.rows == plain.rows);
            EXPECT_EQ(back.log, plain.log);
            EXPECT_EQ(back.documents, plain.documents);
            EXPECT_EQ(back.ends, plain.ends);
            EXPECT_EQ(back.recordsWithoutKbk, plain.recordsWithoutKbk);
        }
    }
}

TEST(TaxMonthGenerator, FaultsHaveTheirEffectAndNoOther)
{
    QTemporaryDir dir;
    taxgen::TOptions options;
    options.Folder = dir.path();
    options.Files = 2;
    options.Documents = 200;
    options.Seed = 5;
    // The braces set the first four switches in the order of their declaration, so reordering the
    // members of that struct would change which faults are asked for here.
    options.Faults = {true, true, true, true};
    const taxgen::TResult result = taxgen::GenerateMonth(options);
    ASSERT_EQ(result.Faults.size(), 4u);

    const taxgen::TDemoMaps demo = taxgen::DemoBookMaps();
    const TReadBack back = readBack(demo, result.Files);
    // The expected rows already take the faults into account, so this also shows that the other
    // documents kept their sums.
    EXPECT_TRUE(back.rows == taxgen::ExpectedRowsByIds(demo, result));
    // The document that lost its "@@@" swallows the next one.
    EXPECT_EQ(back.documents, 199);
    EXPECT_EQ(back.recordsWithoutKbk, 1);
    // The cut falls in the second file, and the first must still end complete.
    EXPECT_EQ(back.ends, (QList<TTaxFileEnd>{TTaxFileEnd::Complete, TTaxFileEnd::DocumentCutShort}));
    for (const taxgen::TInjectedFault& f : result.Faults) {
        const QString id = text::fromCp1251(f.DocumentId);
        // The ID is matched with the label before it and the semicolon after it, so that document
        // 12 is not found in a line about document 123.
        const auto mentions = [&](const QString& s) {
            return s.contains(QStringLiteral("ИДДОК= ") + id + u';');
        };
        const qsizetype logged = std::count_if(back.log.begin(), back.log.end(), mentions);
        switch (f.Kind) {
        case taxgen::TFaultKind::BadAmount:
        case taxgen::TFaultKind::MissingEnd: // the next document's ИДДОК line is read as a bad amount
            EXPECT_EQ(logged, 1) << id.toStdString();
            break;
        case taxgen::TFaultKind::UnknownCode:
            // An unknown code leaves no log line that names the document. What it does to the sums
            // is covered by the row comparison above.
            EXPECT_EQ(logged, 0);
            break;
        case taxgen::TFaultKind::CutOff:
            EXPECT_TRUE(back.log.last().contains(id));
            break;
        default: // the check's faults, not asked for
            ADD_FAILURE() << int(f.Kind);
            break;
        }
    }
}

// The five scripts are joined into one text and each code is sought with its quotes, so that a
// short code is not found inside a longer one.
TEST(TaxMonthGenerator, UsesTheCodesOfTheDemoBooks)
{
    QString demo;
    for (const char* name : {"020_kbk.sql", "030_okved.sql", "040_oktmo.sql", "050_taxpayer_categories.sql",
                             "060_taxpayer_statuses.sql"}) {
        QFile file(QStringLiteral(VETLAN_SOURCE_DIR "/db/demo/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        demo += text::fromCp1251(file.readAll());
    }
    const taxgen::TDemoBook& book = taxgen::DemoBook();
    QList<QByteArray> codes = book.Kbk + book.Okved;
    for (const taxgen::TTerritory& t : book.Territories)
        codes += t.Okato + QList<QByteArray>{t.Oktmo};
    for (const QByteArray& code : codes)
        EXPECT_TRUE(demo.contains(QLatin1Char('\'') + QString::fromLatin1(code) + QLatin1Char('\'')))
            << code.data();
    // These must open a VALUES list, which is stricter than standing in quotes anywhere in the
    // scripts.
    for (const QByteArray& code : book.Categories + book.Statuses)
        EXPECT_TRUE(
            demo.contains(QStringLiteral("VALUES ('") + QString::fromLatin1(code) + QLatin1Char('\'')))
            << code.data();
    EXPECT_TRUE(demo.contains(QLatin1Char('\'') + QString::fromLatin1(book.OwnOktmo) + QLatin1Char('\'')));
}

// The real-size region's books hang together as the load reads them: every code once, in its book's
// shape, every ОКВЭД section there with each code's parent, every ОКАТО code naming one territory.
TEST(TaxMonthGenerator, TheRealSizeRegionsBooksHaveTheShapeOfARegions)
{
    const taxgen::TDemoBook& book = taxgen::RealRegionBook();
    EXPECT_EQ(book.Kbk.size(), 300);
    for (const QByteArray& kbk : book.Kbk) {
        // The four zeros at positions 13 to 16 are what ZeroKbkDetail() leaves there, so the book
        // holds codes in the form that a file's code is reduced to.
        EXPECT_TRUE(kbk.size() == 20 && kbk.startsWith("182") && kbk.mid(13, 4) == "0000") << kbk.data();
        EXPECT_EQ(book.Kbk.count(kbk), 1) << kbk.data();
    }
    EXPECT_GE(book.OkvedTree.size(), 1900);
    const QSet<QByteArray> tree(book.OkvedTree.begin(), book.OkvedTree.end());
    // A set drops duplicates, so equal sizes mean that no code occurs twice.
    EXPECT_EQ(tree.size(), book.OkvedTree.size());
    // A leaf such as 01.11 needs its parents 01.1 and 01 in the tree, which are its first four and
    // first two characters.
    for (const QByteArray& leaf : book.Okved)
        EXPECT_TRUE(tree.contains(leaf) && leaf.size() == 5 && tree.contains(leaf.left(4)) &&
                    tree.contains(leaf.left(2)))
            << leaf.data();
    for (const char* cls : {"01", "05", "35", "36", "41", "45", "49", "55", "58", "64", "68", "69", "77", "84",
                            "85", "86", "90", "94", "97", "99"})
        EXPECT_TRUE(tree.contains(cls)) << cls;

    EXPECT_GE(book.Territories.size(), 590u);
    QHash<QByteArray, QByteArray> territoryOfOkato;
    QSet<QByteArray> oktmo;
    for (const taxgen::TTerritory& t : book.Territories) {
        EXPECT_TRUE(t.Oktmo.size() == 10 && t.Oktmo.startsWith("65 ")) << t.Oktmo.data();
        oktmo.insert(t.Oktmo);
        // The default value is the territory's own code, so an ОКАТО code not seen before passes,
        // and one already entered under another territory fails.
        for (const QByteArray& okato : t.Okato)
            EXPECT_EQ(territoryOfOkato.value(okato, t.Oktmo), t.Oktmo) << okato.data();
        for (const QByteArray& okato : t.Okato)
            territoryOfOkato.insert(okato, t.Oktmo);
    }
    EXPECT_EQ(qsizetype(oktmo.size()), qsizetype(book.Territories.size()));
    EXPECT_EQ(book.Categories, taxgen::DemoBook().Categories);
    EXPECT_EQ(book.Statuses, taxgen::DemoBook().Statuses);
}

// A month spread over the real-size region's keys reads back to exactly the content rows asked for,
// whatever their number; another seed spreads them over other keys.
TEST(TaxMonthGenerator, ARealSizeMonthAggregatesToTheContentRowsAskedFor)
{
    const taxgen::TDemoMaps demo = taxgen::DemoBookMaps(taxgen::RealRegionBook());
    // One, two and three rows are the smallest spreads, and 4000 is large enough to compare two
    // seeds.
    for (const std::int64_t rows : {std::int64_t(1), std::int64_t(2), std::int64_t(3), std::int64_t(4000)}) {
        SCOPED_TRACE(rows);
        QTemporaryDir dir;
        taxgen::TOptions options;
        options.Folder = dir.path();
        options.Files = 2;
        options.Seed = 17;
        // This call rewrites the options to suit the number of rows, which is why no document
        // count is set above. It is repeated below after the seed changes.
        taxgen::SpreadOverContentRows(options, rows);
        const taxgen::TResult month = taxgen::GenerateMonth(options);
        EXPECT_EQ(std::int64_t(month.Rows.size()), rows);
        const TReadBack back = readBack(demo, month.Files);
        EXPECT_TRUE(back.log.isEmpty()) << back.log.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(std::int64_t(back.rows.size()), rows);
        EXPECT_TRUE(back.rows == taxgen::ExpectedRowsByIds(demo, month));

        // For one to three rows the limit rows / 10 below would be 0, and no count of shared keys
        // is less than that.
        if (rows < 4000)
            continue;
        options.Seed = 18;
        taxgen::SpreadOverContentRows(options, rows);
        QTemporaryDir other;
        options.Folder = other.path();
        const taxgen::TResult reseeded = taxgen::GenerateMonth(options);
        std::int64_t shared = 0;
        QSet<taxgen::TExpectedKey> keys;
        for (const taxgen::TExpectedRow& r : month.Rows)
            keys.insert(r.Key);
        for (const taxgen::TExpectedRow& r : reseeded.Rows)
            shared += keys.contains(r.Key) ? 1 : 0;
        // Fewer than 400 of the 4000 keys may occur under both seeds.
        EXPECT_LT(shared, rows / 10);
    }
}

} // namespace
