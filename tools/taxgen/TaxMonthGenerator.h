#pragma once

#include "intake/uBookMaps.h"
#include "intake/uLoadPipeline.h"
#include "intake/uResource.h"
#include "tools/taxgen/TaxDebtorGenerator.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

// Synthetic monthly tax-service files of the demo region (db/demo), for the demo, the tests and the
// benchmarks: realistic documents with the demo books' codes, and the sums they are meant to load to.
namespace taxgen {

struct TTerritory
{
    QByteArray Oktmo;        // as the book keeps it: "65 601 404"
    QList<QByteArray> Okato; // the ОКАТО codes linked to it, as the book keeps them
};

// The codes of the demo books that the files use.
struct TDemoBook
{
    QList<QByteArray> Kbk;   // КБК with characters 14 to 17 zeroed, as the book keeps them
    QList<QByteArray> Okved; // "01.11"; the documents cut to four digits find them
    QList<QByteArray> OkvedTree; // every ОКВЭД code of the demo book: the ones above with their parents
    std::vector<TTerritory> Territories;
    QList<QByteArray> Categories; // "1"
    QList<QByteArray> Statuses;   // "1"
    QByteArray OwnOktmo;          // the setting OKTMO_CODE of the demo: the whole region
};
const TDemoBook& DemoBook();

// The demo books as a load reads them, the schema's "0" rows included, for reading the files back without
// a database. An ID names its book and code ("KBK:18210102010010000110").
struct TDemoMaps
{
    TBookMaps Maps;
    QHash<QString, QString> OkatoIds; // ОКАТО code without blanks = budget recipient ID

    // The ID of a code, empty when the book lacks it.
    QString idOf(TBook book, const QByteArray& code) const;
};
TDemoMaps DemoBookMaps(const TDemoBook& book = DemoBook());

struct TFaults
{
    bool BadAmount = false;   // one money value that is no number
    bool UnknownCode = false; // one document with a КБК the book lacks, and a debtor of each kind with one
    bool MissingEnd = false;  // one document without its "@@@" (the next one then carries on in it)
    bool CutOff = false;      // the last file ends inside its last document, without a final line end
    // Codes the books lack, one document each. The expected rows keep that document's drawn codes (a file
    // with such a code never passes the check, so never loads), but for the ОКВЭД, which the load files
    // under "0".
    bool UnknownOkato = false, UnknownOktmo = false, UnknownCategory = false, UnknownStatus = false,
         UnknownOkved = false;
    bool MissingDate = false; // the last document of the first file without its ДАТАДОК line
    bool UnknownAttribute = false; // one document with a five-character attribute no file may carry
    bool TwoBadAmounts = false;    // one document with two money values that are no numbers
};

// The codes of one document when the options name them instead of the draws: its taxpayer's and its
// КБК groups' (codes of the book, a territory by its index in the book).
struct TDocumentKeys
{
    QByteArray Okved, Category, Status;
    std::size_t Territory = 0;
    QList<QByteArray> Kbk;
};

struct TOptions
{
    QString Folder;
    int Files = 1;
    std::int64_t Documents = 1000; // in all files
    std::int64_t Bytes = 0;        // when above 0, replaces Documents: files of about this many bytes in all
    std::uint64_t Seed = 1;
    int Month = 2; // the reporting period
    int Year = 2024;
    // The ОКВЭД grouping length of the load the expected rows are for (DemoLoadOrder's).
    int GroupingLength = 4;
    TFaults Faults;
    // Keeps what a reception check reads of the documents in error (TResult::Reception), for the error
    // files it must leave.
    bool RecordReception = false;
    // The share of payment records, in percent, whose КБК the book lacks, drawn apart from the rest of
    // the month: the same seed gives the same month with only those codes changed.
    int SkippedPercent = 0;
    // The books the documents draw on; the demo's when null.
    const TDemoBook* Book = nullptr;
    // When set, the keys of the document of this number in the month, drawn no more.
    std::function<TDocumentKeys(std::int64_t document)> Keys;
};

// A content row as the books' codes name it. The ОКВЭД is the book's code that the document's value cut
// to the grouping length finds, or "0";
// the КБК is zeroed as the load keys it; an unknown КБК is kept as such.
struct TExpectedKey
{
    QByteArray Okved, Category, Kbk, Oktmo, Status;
    bool operator==(const TExpectedKey&) const = default;
};
size_t qHash(const TExpectedKey& key, size_t seed = 0) noexcept;

struct TExpectedRow
{
    TExpectedKey Key;
    std::int32_t PayCount = 0;
    std::array<std::int64_t, 40> Sums{}; // ten-thousandths, in the order of the indicator codes
};

enum class TFaultKind
{
    BadAmount,
    UnknownCode,
    MissingEnd,
    CutOff,
    UnknownOkato,
    UnknownOktmo,
    UnknownCategory,
    UnknownStatus,
    UnknownOkved,
    MissingDate,
    UnknownAttribute,
    TwoBadAmounts // one fault per bad value
};

struct TInjectedFault
{
    TFaultKind Kind;
    QString File;
    QByteArray DocumentId; // Windows-1251
    QByteArray Line;       // the line written, for a bad amount or an unknown code
};

// A line of a document as a reception check meets it.
struct TReceptionLine
{
    QByteArray Key, Value;
    bool Error = false; // a bad money value or an unknown attribute
    bool Money = false;
    bool Swallowed = false; // read in place of a missing date, never examined
};
// What a reception check reads as one document: from an ИДДОК line to the "@@@" it stops at.
struct TReceptionDocument
{
    QByteArray Id, Date; // Windows-1251
    std::vector<TReceptionLine> Lines;
    bool hasError() const;
};
struct TReceptionFile
{
    QString Path;
    std::vector<std::pair<QByteArray, QByteArray>> Header; // key, value as written
    std::int64_t DeclaredDocuments = 0;
    bool CutOff = false;
    std::vector<TReceptionDocument> Documents; // only those with an error
};

struct TResult
{
    QStringList Files;
    std::vector<TExpectedRow> Rows; // in the order the keys first came
    std::vector<TInjectedFault> Faults;
    std::vector<TReceptionFile> Reception; // with TOptions::RecordReception
    std::vector<TExpectedDebtor> Debtors; // the rows the debtor loads of the month store
    std::int64_t Documents = 0;
    std::int64_t Bytes = 0;
};

// Content rows by the IDs a load gives them (ОКВЭД, КБК, category, ОКТМО, status), for comparing
// what a month was meant to load to with what was read.
using TIdKey = std::tuple<QString, QString, QString, QString, QString>;
struct TIdSums
{
    std::int64_t PayCount = 0;
    std::array<std::int64_t, 40> Sums{};
    bool operator==(const TIdSums&) const = default;
};
using TIdRows = std::map<TIdKey, TIdSums>;
// What the month was meant to load to (a record without a known КБК has an empty ID).
TIdRows ExpectedRowsByIds(const TDemoMaps& demo, const TResult& month);
// What an aggregate of read records holds.
TIdRows RowsByIds(const std::vector<TContent>& contents);

// The load order of a month the generator wrote into the folder with the default period
// (02.2024): the whole demo region, grouping length 4, every detail, state date 10.03.2024.
TLoadOrder DemoLoadOrder(const QString& folder);

// Writes the files into the folder (which must exist). The same options give the same bytes.
TResult GenerateMonth(const TOptions& options);

// "TAX" + office + the territory's 8 digits + MM + YY + the file's number of three digits + ".txt".
QString TaxFileName(const QByteArray& territoryDigits, int month, int year, int number);

} // namespace taxgen
