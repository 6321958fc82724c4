// Writes a synthetic month of tax-service files for the demo region:
//
//   vetlan-taxgen [--files N] [--documents N | --size-mb N] [--seed N] [--period MM.YYYY]
//                 [--faults bad-amount,unknown-code,missing-end,cut-off,unknown-okato,unknown-oktmo,
//                           unknown-category,unknown-status,unknown-okved,missing-date]
//                 [--expected FILE [--grouping N]] <folder>
//
// unknown-code is a КБК the book lacks; the other unknown codes each go in one document of their own.
//
// --expected writes the content rows the files are meant to load to at the ОКВЭД grouping length of
// --grouping (6 unless given, as the load's), every detail on, one per line: ОКВЭД;category;КБК;ОКТМО;status;PAY_COUNT and the 40 sums with four decimals. A
// record of a КБК the book lacks is one the load skips, so it has no row.
#include "intake/uResource.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <stdexcept>

namespace {

QByteArray amountText(std::int64_t amount)
{
    const bool negative = amount < 0;
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(amount) : std::uint64_t(amount);
    return (negative ? "-" : "") + QByteArray::number(qulonglong(magnitude / 10000)) + '.' +
           QByteArray::number(qulonglong(magnitude % 10000)).rightJustified(4, '0');
}

void writeExpected(const QString& path, const taxgen::TResult& result)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(
            qPrintable(QStringLiteral("cannot create %1: %2").arg(path, file.errorString())));
    QByteArray text = "OKVED;CATEGORY;KBK;OKTMO;STATUS;PAY_COUNT";
    for (const TIndicatorCode& c : IndicatorCodes)
        text += ";C" + QByteArray(c.Code);
    text += '\n';
    const QList<QByteArray>& book = taxgen::DemoBook().Kbk;
    for (const taxgen::TExpectedRow& row : result.Rows) {
        if (!book.contains(row.Key.Kbk))
            continue;
        text += row.Key.Okved + ';' + row.Key.Category + ';' + row.Key.Kbk + ';' + row.Key.Oktmo + ';' +
                row.Key.Status + ';' + QByteArray::number(row.PayCount);
        for (std::int64_t sum : row.Sums)
            text += ';' + amountText(sum);
        text += '\n';
    }
    file.write(text);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Synthetic monthly tax-service files of the demo region"));
    parser.addHelpOption();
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
                                    QStringLiteral("bad-amount,unknown-code,missing-end,cut-off,unknown-okato,unknown-oktmo,"
                                                   "unknown-category,unknown-status,unknown-okved,missing-date"));
    const QCommandLineOption expected(QStringLiteral("expected"),
                                      QStringLiteral("File of the expected rows."), QStringLiteral("FILE"));
    const QCommandLineOption grouping(QStringLiteral("grouping"),
                                      QStringLiteral("ОКВЭД grouping length of the expected rows, 2 to 6."),
                                      QStringLiteral("N"), QStringLiteral("6"));
    parser.addOptions({files, documents, size, seed, period, faults, expected, grouping});
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder of the files."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    taxgen::TOptions options;
    options.Folder = parser.positionalArguments().front();
    bool ok = true;
    options.Files = parser.value(files).toInt(&ok);
    bool allOk = ok && options.Files > 0;
    options.Documents = parser.value(documents).toLongLong(&ok);
    allOk = allOk && ok && options.Documents >= 0;
    if (parser.isSet(size)) {
        options.Bytes = parser.value(size).toLongLong(&ok) * 1024 * 1024;
        allOk = allOk && ok && options.Bytes > 0;
    }
    options.Seed = parser.value(seed).toULongLong(&ok);
    allOk = allOk && ok;
    options.GroupingLength = parser.value(grouping).toInt(&ok);
    allOk = allOk && ok && options.GroupingLength >= 2 && options.GroupingLength <= 6;
    const QStringList mmyyyy = parser.value(period).split(QLatin1Char('.'));
    if (mmyyyy.size() == 2) {
        options.Month = mmyyyy[0].toInt(&ok);
        allOk = allOk && ok && options.Month >= 1 && options.Month <= 12;
        options.Year = mmyyyy[1].toInt(&ok);
        allOk = allOk && ok && options.Year >= 2000 && options.Year <= 2099;
    } else {
        allOk = false;
    }
    for (const QString& fault : parser.value(faults).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (fault == QLatin1String("bad-amount"))
            options.Faults.BadAmount = true;
        else if (fault == QLatin1String("unknown-code"))
            options.Faults.UnknownCode = true;
        else if (fault == QLatin1String("missing-end"))
            options.Faults.MissingEnd = true;
        else if (fault == QLatin1String("cut-off"))
            options.Faults.CutOff = true;
        else if (fault == QLatin1String("unknown-okato"))
            options.Faults.UnknownOkato = true;
        else if (fault == QLatin1String("unknown-oktmo"))
            options.Faults.UnknownOktmo = true;
        else if (fault == QLatin1String("unknown-category"))
            options.Faults.UnknownCategory = true;
        else if (fault == QLatin1String("unknown-status"))
            options.Faults.UnknownStatus = true;
        else if (fault == QLatin1String("unknown-okved"))
            options.Faults.UnknownOkved = true;
        else if (fault == QLatin1String("missing-date"))
            options.Faults.MissingDate = true;
        else
            allOk = false;
    }
    if (!allOk) {
        std::fprintf(stderr, "vetlan-taxgen: invalid option value\n");
        return 2;
    }

    try {
        QDir().mkpath(options.Folder);
        const taxgen::TResult result = taxgen::GenerateMonth(options);
        if (parser.isSet(expected))
            writeExpected(parser.value(expected), result);
        std::printf("%lld documents, %lld bytes in %lld files, %lld content rows\n",
                    (long long)result.Documents, (long long)result.Bytes, (long long)result.Files.size(),
                    (long long)result.Rows.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vetlan-taxgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
