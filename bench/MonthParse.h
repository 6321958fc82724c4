/*
 * Times the path from tax files to summed content rows: the reader feeds the builder, whose
 * payment records go into one aggregate across all the files. The result carries the time, the
 * counts and the sums by ID.
 */
#pragma once

// Reading a month of tax-service files and summing them into content rows, as a load does, without a
// database: the parse benchmark's measure, and the yardstick of the check benchmark.

#include "BenchSupport.h"
#include "intake/uContentAggregate.h"
#include "intake/uOktmoRecoding.h"
#include "intake/uPaymentRecordBuilder.h"
#include "intake/uTaxFileReader.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QStringList>

namespace bench {

struct TParse
{
    double seconds = 0;
    // Records counts what the builder delivered, rows what the aggregate holds: of three records,
    // one lacking its ОКТМО, three are counted and two added.
    qint64 documents = 0, records = 0, logLines = 0;
    qsizetype rows = 0;
    long peakKb = 0;
    taxgen::TIdRows sums;
};

inline TParse parseMonth(const taxgen::TDemoMaps& demo, const QStringList& files)
{
    TParse result;
    TOktmoRecodingTable recoding;
    TPaymentRecordOptions options;
    options.GroupingLength = 4;
    options.OwnOktmoCode = QString::fromLatin1(taxgen::DemoBook().OwnOktmo);
    const TClock::time_point start = TClock::now();
    TPaymentRecordBuilder builder(
        demo.Maps, options, recoding, [&demo](const QString& okato) { return demo.OkatoIds.value(okato); },
        [&result](const QString&) { ++result.logLines; });
    TContentAggregate aggregate(builder);
    for (const QString& path : files) {
        TTaxFileReader reader(path);
        (void)reader.readHeader();
        builder.readDocuments(reader, [&](const TTaxDocument&, TPaymentRecords records) {
            ++result.documents;
            // A separate pass over the document's records, so that the prefetches are under way
            // before the first add needs its data.
            for (const TPaymentRecord& r : records)
                aggregate.prefetch(r);
            for (const TPaymentRecord& r : records) {
                ++result.records;
                if (r.hasKbk() && r.hasOktmo())
                    aggregate.add(r);
            }
            return true;
        });
    }
    // The clock stops before the sums are converted, which is not part of the measured work.
    result.seconds = seconds(start);
    result.rows = aggregate.size();
    // The peak belongs to the whole process, and is read before RowsByIds can raise it; -1 when
    // unknown.
    result.peakKb = statusKb("VmHWM:");
    result.sums = taxgen::RowsByIds(aggregate.contents());
    return result;
}

} // namespace bench
