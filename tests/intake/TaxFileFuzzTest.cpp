/*
 * Damages a generated month file in 1500 random ways and sends each result through the reader, the
 * record builder and the aggregate. Every round starts again from the same undamaged bytes, so the
 * edits of one round don't pile up in the next. The random generator has a fixed start, which lets
 * a failing round number be reproduced. After the run, the line and document counts are checked
 * against the number of lines the damaged bytes can hold.
 */
#include "TaxFixtures.h"
#include "intake/ETaxFileError.h"
#include "intake/uContentAggregate.h"
#include "intake/uOktmoRecoding.h"
#include "intake/uPaymentRecordBuilder.h"
#include "intake/uTaxFileReader.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

// Random damage to real-looking files must never crash the reader, nor keep it reading past the end:
// every call that reads moves it on by a line or ends.
TEST(TaxFileFuzz, DamagedFilesEndCleanly)
{
    QTemporaryDir dir;
    taxgen::TOptions options;
    options.Folder = dir.path();
    options.Documents = 40;
    options.Faults = {true, true, true, true};
    const taxgen::TResult month = taxgen::GenerateMonth(options);
    QFile file(month.Files.front());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray seed = file.readAll();

    const QByteArray alphabet = "\r\n:@ 0123456789.,-" + text::toCp1251(u"ИДДОКдаток");
    std::mt19937 rng(20240301);
    const TBookMaps maps = fixtureBooks();
    for (int round = 0; round < 1500; ++round) {
        QByteArray bytes = seed;
        const int edits = 1 + int(rng() % 12);
        // Checks for empty bytes before each edit, because a truncation at 0 leaves nothing and
        // the modulo by size below would then divide by zero.
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const qsizetype at = qsizetype(rng() % bytes.size());
            switch (rng() % 5) {
            case 0:
                bytes[at] = char(rng());
                break;
            case 1:
                bytes.insert(at, alphabet[qsizetype(rng() % alphabet.size())]);
                break;
            case 2:
                bytes.remove(at, qsizetype(rng() % 64));
                break;
            case 3:
                // mid() makes its own copy of up to 199 bytes before the insert, so the array can
                // take in a piece of itself. This repeats whole lines or parts of them, such as a
                // second document start inside a document.
                bytes.insert(at, bytes.mid(qsizetype(rng() % bytes.size()), qsizetype(rng() % 200)));
                break;
            default:
                bytes.truncate(at);
                break;
            }
        }
        // An upper bound, not the exact count: "a\nb\n" gives 3 here though it splits into two
        // lines. The extra one covers a last line without an end.
        const qint64 lines = bytes.count('\n') + 1;

        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        // Blocks of 16 to 79 bytes make lines straddle block borders at places that change from
        // round to round.
        TTaxFileReader reader(std::move(buffer), QStringLiteral("TAX.txt"), 16 + qsizetype(rng() % 64));
        TOktmoRecodingTable recoding;
        TPaymentRecordBuilder builder(maps, TPaymentRecordOptions(), recoding, nullptr,
                                      [](const QString&) {});
        TContentAggregate aggregate(builder);
        qint64 documents = 0;
        try {
            (void)reader.readHeader();
            builder.readDocuments(reader, [&](const TTaxDocument&, TPaymentRecords records) {
                ++documents;
                for (const TPaymentRecord& r : records)
                    aggregate.add(r);
                return true;
            });
        } catch (const ETaxFileError&) {
            // A damaged КОЛДОК or an absurd sum is an error of the file: the callers report it.
        }
        // Checked after a caught error too, since the reader outlives the try block.
        ASSERT_LE(reader.lineNumber(), lines) << "round " << round;
        ASSERT_LE(documents, lines) << "round " << round;
    }
}

} // namespace
