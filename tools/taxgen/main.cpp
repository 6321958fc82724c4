// Writes a synthetic month of tax-service files for the demo region:
//
//   vetlan-taxgen [--files N] [--documents N | --size-mb N] [--seed N] [--period MM.YYYY]
//                 [--faults bad-amount,unknown-code,missing-end,cut-off,unknown-okato,unknown-oktmo,
//                           unknown-category,unknown-status,unknown-okved,missing-date,unknown-attribute,
//                           two-bad-amounts]
//                 [--expected FILE [--grouping N]] [--expected-errors DIR] [--expected-debtors FILE]
//                 [--region-size demo|real [--content-rows N] [--database PATH [--app FOLDER]]] <folder>
//
// A real-size region's books are added to the database given; its month spreads over so many content
// rows (at a grouping of 4 or more) instead of a number of documents.
//
// unknown-code is a КБК the book lacks, in a payment record and in a debtor of each kind; the other unknown
// codes each go in one document of their own.
//
// --expected writes the content rows the files are meant to load to at the ОКВЭД grouping length of
// --grouping (6 unless given, as the load's), every detail on, one per line: ОКВЭД;category;КБК;ОКТМО;status;PAY_COUNT and the 40 sums with four decimals. A
// record of a КБК the book lacks is one the load skips, so it has no row.
//
// --expected-errors writes into DIR the error files a reception check of the month must leave in
// "Error Files".
// --expected-debtors writes the debtor rows the two debtor loads of the month store, one per line:
// URF or FIF, then a value per attribute code of the kind in ascending code order, the КБК, ОКТМО and
// ОКВЭД as the books have them, empty for a value the record never met. With unknown-code each kind has a
// debtor whose КБК the book lacks: both loads are refused, and the file has no row.
#include "intake/uResource.h"
#include "tools/RunnerOptions.h"
#include "tools/taxgen/ReceptionErrors.h"
#include "tools/taxgen/RegionOptions.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

QByteArray amountText(std::int64_t amount)
{
    const bool negative = amount < 0;
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(amount) : std::uint64_t(amount);
    return (negative ? "-" : "") + QByteArray::number(qulonglong(magnitude / 10000)) + '.' +
           QByteArray::number(qulonglong(magnitude % 10000)).rightJustified(4, '0');
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        throw std::runtime_error(
            qPrintable(QStringLiteral("cannot write %1: %2").arg(path, file.errorString())));
}

void writeExpected(const QString& path, const taxgen::TResult& result, const taxgen::TDemoBook& books)
{
    QByteArray text = "OKVED;CATEGORY;KBK;OKTMO;STATUS;PAY_COUNT";
    for (const TIndicatorCode& c : IndicatorCodes)
        text += ";C" + QByteArray(c.Code);
    text += '\n';
    const QSet<QByteArray> book(books.Kbk.begin(), books.Kbk.end());
    for (const taxgen::TExpectedRow& row : result.Rows) {
        if (!book.contains(row.Key.Kbk))
            continue;
        text += row.Key.Okved + ';' + row.Key.Category + ';' + row.Key.Kbk + ';' + row.Key.Oktmo + ';' +
                row.Key.Status + ';' + QByteArray::number(row.PayCount);
        for (std::int64_t sum : row.Sums)
            text += ';' + amountText(sum);
        text += '\n';
    }
    writeFile(path, text);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunRunner([&app] {
        QCommandLineParser parser;
        parser.setApplicationDescription(QStringLiteral("Synthetic monthly tax-service files of the demo region"));
        const QCommandLineOption files(QStringLiteral("files"), QStringLiteral("Number of files."),
                                       QStringLiteral("N"), QStringLiteral("1"));
        const QCommandLineOption documents(QStringLiteral("documents"), QStringLiteral("Documents in all files."),
                                           QStringLiteral("N"), QStringLiteral("1000"));
        const QCommandLineOption size(QStringLiteral("size-mb"), QStringLiteral("Size of all files instead."),
                                      QStringLiteral("MB"));
        const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed."), QStringLiteral("N"),
                                      QStringLiteral("1"));
        const QCommandLineOption period(QStringLiteral("period"), QStringLiteral("Reporting period."),
                                        QStringLiteral("MM.YYYY"), QStringLiteral("02.2024"));
        const QCommandLineOption faults(QStringLiteral("faults"), QStringLiteral("Faults to put in."),
                                        QStringLiteral("bad-amount,unknown-code,missing-end,cut-off,unknown-okato,"
                                                       "unknown-oktmo,unknown-category,unknown-status,unknown-okved,"
                                                       "missing-date,unknown-attribute,two-bad-amounts"));
        const QCommandLineOption expected(QStringLiteral("expected"), QStringLiteral("File of the expected rows."),
                                          QStringLiteral("FILE"));
        const QCommandLineOption grouping(QStringLiteral("grouping"),
                                          QStringLiteral("ОКВЭД grouping length of the expected rows, 2 to 6."),
                                          QStringLiteral("N"), QStringLiteral("6"));
        const QCommandLineOption expectedErrors(
            QStringLiteral("expected-errors"),
            QStringLiteral("Folder of the reception error files expected."), QStringLiteral("DIR"));
        const QCommandLineOption expectedDebtors(QStringLiteral("expected-debtors"),
                                                 QStringLiteral("File of the expected debtor rows."),
                                                 QStringLiteral("FILE"));
        parser.addOptions(
            {files, documents, size, seed, period, faults, expected, grouping, expectedErrors, expectedDebtors});
        const TRegionOptions region;
        region.addTo(parser);
        parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder of the files."));
        ParseCommandLine(parser, app);
        taxgen::TOptions options;
        options.Folder = SinglePositional(parser, QStringLiteral("директория для файлов"));
        options.Files = IntegerValue(parser, files, 1, 999);
        options.Documents = IntegerValue(parser, documents, 0, std::numeric_limits<int>::max());
        if (parser.isSet(size))
            options.Bytes = std::int64_t(IntegerValue(parser, size, 1, 1024 * 1024)) * 1024 * 1024;
        bool ok = false;
        options.Seed = parser.value(seed).toULongLong(&ok);
        if (!ok)
            throw ERunnerUsage(QStringLiteral("Неверное значение --seed \"%1\": ожидается целое число без знака.")
                                   .arg(parser.value(seed)));
        const TRunnerPeriod reporting = PeriodValue(parser, period);
        options.Month = reporting.Month;
        options.Year = reporting.Year;
        options.GroupingLength = IntegerValue(parser, grouping, 2, 6);
        const std::pair<const char*, bool taxgen::TFaults::*> kinds[] = {
            {"bad-amount", &taxgen::TFaults::BadAmount},
            {"unknown-code", &taxgen::TFaults::UnknownCode},
            {"missing-end", &taxgen::TFaults::MissingEnd},
            {"cut-off", &taxgen::TFaults::CutOff},
            {"unknown-okato", &taxgen::TFaults::UnknownOkato},
            {"unknown-oktmo", &taxgen::TFaults::UnknownOktmo},
            {"unknown-category", &taxgen::TFaults::UnknownCategory},
            {"unknown-status", &taxgen::TFaults::UnknownStatus},
            {"unknown-okved", &taxgen::TFaults::UnknownOkved},
            {"missing-date", &taxgen::TFaults::MissingDate},
            {"unknown-attribute", &taxgen::TFaults::UnknownAttribute},
            {"two-bad-amounts", &taxgen::TFaults::TwoBadAmounts},
        };
        for (const QString& fault : parser.value(faults).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const auto kind = std::find_if(std::begin(kinds), std::end(kinds),
                                           [&fault](const auto& k) { return fault == QLatin1String(k.first); });
            if (kind == std::end(kinds))
                throw ERunnerUsage(QStringLiteral("Неверное значение --faults \"%1\": нет такой ошибки, ожидаются %2.")
                                       .arg(fault, faults.valueName()));
            options.Faults.*(kind->second) = true;
        }

        region.apply(parser, options);

        if (!QDir().mkpath(options.Folder))
            throw EVetlan(QStringLiteral("Не удалось создать директорию %1").arg(options.Folder));
        options.RecordReception = parser.isSet(expectedErrors);
        const taxgen::TResult result = taxgen::GenerateMonth(options);
        if (parser.isSet(expected))
            writeExpected(parser.value(expected), result, options.Book ? *options.Book : taxgen::DemoBook());
        if (parser.isSet(expectedErrors))
            taxgen::WriteExpectedReceptionErrors(parser.value(expectedErrors), result);
        if (parser.isSet(expectedDebtors))
            writeFile(parser.value(expectedDebtors), taxgen::ExpectedDebtorsText(result.Debtors));
        std::printf("%lld documents, %lld bytes in %lld files, %lld content rows\n",
                    (long long)result.Documents, (long long)result.Bytes, (long long)result.Files.size(),
                    (long long)result.Rows.size());
        return 0;
    });
}
