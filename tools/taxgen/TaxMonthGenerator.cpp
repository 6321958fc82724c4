#include "tools/taxgen/TaxMonthGenerator.h"

#include "tools/taxgen/TaxRandom.h"

#include "intake/uCommonProcs_TaxFiles.h"
#include "intake/uResource.h"
#include "intake/uTaxRules.h"
#include "platform/text/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QHashFunctions>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace taxgen {

size_t qHash(const TExpectedKey& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.Okved, key.Category, key.Kbk, key.Oktmo, key.Status);
}

namespace {

QByteArray cp(const char16_t* s)
{
    return text::toCp1251(QStringView(s));
}

QByteArray withoutBlanks(QByteArray code)
{
    return code.replace(' ', QByteArrayView());
}

void appendNumber(QByteArray& out, std::uint64_t n, int width = 0)
{
    char digits[24];
    int k = 0;
    do {
        digits[k++] = char('0' + n % 10);
        n /= 10;
    } while (n);
    for (int i = k; i < width; ++i)
        out += '0';
    while (k)
        out += digits[--k];
}

// An amount in ten-thousandths with the given number of decimals (the amount has no finer part).
void appendAmount(QByteArray& out, std::int64_t amount, int decimals, char separator)
{
    if (amount < 0)
        out += '-';
    const std::uint64_t magnitude = amount < 0 ? 0 - std::uint64_t(amount) : std::uint64_t(amount);
    appendNumber(out, magnitude / 10000);
    if (decimals == 0)
        return;
    out += separator;
    std::uint64_t fraction = magnitude % 10000;
    if (decimals == 2)
        fraction /= 100;
    appendNumber(out, fraction, decimals);
}

struct TKeys
{
    QByteArray idFile = cp(u"ИдФайл"), infoType = cp(u"ТипИнф"), formatVersion = cp(u"ВерсФорм"),
               programVersion = cp(u"ВерсПрог"), recipient = cp(u"ИдПол"), senderName = cp(u"НаимОтпр"),
               senderPhone = cp(u"ТелОтпр"), senderJob = cp(u"ДолжнОтпр"), senderFio = cp(u"ФИООтпр"),
               documentCount = cp(u"КолДок"), idDoc = cp(u"ИдДок"), dateDoc = cp(u"ДатаДок");
    QByteArray infoTypeValue = cp(u"ПЛАТЕЖИ"), senderNameValue = cp(u"УФНС России по Зареченской области"),
               senderJobValue = cp(u"Начальник отдела"), senderFioValue = cp(u"Соколова А. П.");
};

const TKeys& keys()
{
    static const TKeys k;
    return k;
}

constexpr const char* kSubaccounts[] = {"1000", "2100", "2200", "3000", "4000"};
constexpr const char* kUnknownKbk = "18210999999991000110";
constexpr const char* kUnknownOkato = "65999999999";
constexpr const char* kUnknownOktmo = "65888888";
constexpr const char* kUnknownSmallCode = "77"; // a category or status
constexpr const char* kUnknownAttribute = "55555:7";

class TMonthWriter
{
public:
    TMonthWriter(const TOptions& options, TResult& result)
        : m_options(options), m_book(options.Book ? *options.Book : DemoBook()), m_result(result),
          m_rng(options.Seed), m_skipRng(options.Seed ^ 0xC3A5C85C97CB3127ull), m_debtors(options.Seed)
    {
        for (const QByteArray& code : m_book.OkvedTree)
            m_okvedByDigits.insert(QByteArray(code).replace('.', QByteArray()), code);
    }
    std::vector<TExpectedDebtor> debtors() const { return m_debtors.expected(); }

    // Where the faults go among all the documents of the month.
    void placeFaults(std::int64_t documents)
    {
        m_badAt = documents / 3;
        m_unknownAt = documents / 2;
        m_missingAt = documents / 4;
        m_okatoAt = documents * 5 / 8;
        m_oktmoAt = documents * 11 / 16;
        m_categoryAt = documents * 3 / 4;
        m_statusAt = documents * 13 / 16;
        m_okvedAt = documents * 7 / 8;
        m_attributeAt = documents * 3 / 8;
        m_twoBadAt = documents * 9 / 16;
    }
    // Writes one file of the given number of documents; the last file of a cut-off month ends inside
    // its last document.
    void writeFile(const QString& path, std::int64_t documents, int number, bool last);
    // The document body, for an estimate of the size of documents.
    std::int64_t sampleBytes(int documents);

private:
    struct TDocumentPlan
    {
        bool badAmount = false, unknownKbk = false, missingEnd = false, cutOff = false,
             fullAttributes = false;
        bool unknownOkato = false, unknownOktmo = false, unknownCategory = false, unknownStatus = false,
             unknownOkved = false, missingDate = false, unknownAttribute = false, twoBadAmounts = false;
    };

    void line(const QByteArray& key, QByteArrayView value)
    {
        m_out += key;
        m_out += ':';
        m_out += value;
        m_out += "\r\n";
        record(key, value.toByteArray());
    }
    void record(const QByteArray& key, const QByteArray& value, bool error = false, bool money = false)
    {
        if (!m_counting || !m_options.RecordReception)
            return;
        m_reading.Lines.push_back({key, value, error, money, m_swallowNext});
        m_swallowNext = false;
    }
    void fault(TFaultKind kind, const QByteArray& documentId, const QByteArray& line)
    {
        if (m_counting)
            m_result.Faults.push_back({kind, m_path, documentId, line});
    }
    void writeHeader(std::int64_t documents, int number);
    void writeDocument(const TDocumentPlan& plan);
    void writeMoney(const TExpectedKey& key, int badAmounts);
    void badLine(const QByteArray& code, const QByteArray& value, TFaultKind kind);
    TExpectedRow& row(const TExpectedKey& key);
    void flush(bool force);
    // The book's code a load files a 10100 value under at the grouping length, "0" when the book has none.
    QByteArray groupedOkved(const QByteArray& value) const
    {
        return m_okvedByDigits.value(OkvedGroupCode(value, m_options.GroupingLength), "0");
    }

    const TOptions& m_options;
    const TDemoBook& m_book;
    QHash<QByteArray, QByteArray> m_okvedByDigits; // the book's codes by their digits
    TResult& m_result;
    TRandom m_rng;
    TRandom m_skipRng;
    TDebtorWriter m_debtors;
    QFile m_file;
    QByteArray m_out;
    bool m_counting = true; // false while sampling
    QHash<TExpectedKey, qsizetype> m_rowIndex;
    std::int64_t m_documentNumber = 0;
    std::int64_t m_badAt = -1, m_unknownAt = -1, m_missingAt = -1;
    std::int64_t m_okatoAt = -1, m_oktmoAt = -1, m_categoryAt = -1, m_statusAt = -1, m_okvedAt = -1;
    std::int64_t m_attributeAt = -1, m_twoBadAt = -1;
    TReceptionDocument m_reading; // the document a reception check reads now
    bool m_swallowNext = false;
    bool m_firstFile = true;
    bool m_afterMissingEnd = false;
    QString m_path;
    QByteArray m_documentId, m_lastLine;
};

TExpectedRow& TMonthWriter::row(const TExpectedKey& key)
{
    const auto it = m_rowIndex.constFind(key);
    if (it != m_rowIndex.constEnd())
        return m_result.Rows[*it];
    m_rowIndex.insert(key, qsizetype(m_result.Rows.size()));
    TExpectedRow& added = m_result.Rows.emplace_back();
    added.Key = key;
    return added;
}

void TMonthWriter::flush(bool force)
{
    if (!m_counting) {
        m_out.clear();
        return;
    }
    if (!force && m_out.size() < (qsizetype(1) << 20))
        return;
    if (m_file.write(m_out) != m_out.size())
        throw std::runtime_error(
            qPrintable(QStringLiteral("cannot write %1: %2").arg(m_path, m_file.errorString())));
    m_result.Bytes += m_out.size();
    m_out.clear();
}

void TMonthWriter::writeHeader(std::int64_t documents, int number)
{
    const std::size_t headerStart = m_reading.Lines.size();
    const TKeys& k = keys();
    // Formed on the first day of the month after the period.
    const int formingMonth = m_options.Month == 12 ? 1 : m_options.Month + 1;
    const int formingYear = m_options.Month == 12 ? m_options.Year + 1 : m_options.Year;
    QByteArray idFile = "6500**";
    appendNumber(idFile, std::uint64_t(formingYear), 4);
    appendNumber(idFile, std::uint64_t(formingMonth), 2);
    idFile += "01";
    appendNumber(idFile, std::uint64_t(100000 + number), 6);
    line(k.idFile, idFile);
    line(k.infoType, k.infoTypeValue);
    line(k.formatVersion, "4.01");
    line(k.programVersion, "2.3.1");
    line(k.recipient, withoutBlanks(m_book.OwnOktmo));
    line(k.senderName, k.senderNameValue);
    line(k.senderPhone, "8-800-000-00-65");
    line(k.senderJob, k.senderJobValue);
    line(k.senderFio, k.senderFioValue);
    QByteArray count;
    appendNumber(count, std::uint64_t(documents));
    line(k.documentCount, count);
    m_out += "@@@\r\n";
    if (m_counting && m_options.RecordReception) {
        for (std::size_t i = headerStart; i < m_reading.Lines.size(); ++i)
            m_result.Reception.back().Header.emplace_back(m_reading.Lines[i].Key, m_reading.Lines[i].Value);
        m_reading = TReceptionDocument();
    }
}

void TMonthWriter::badLine(const QByteArray& code, const QByteArray& value, TFaultKind kind)
{
    m_lastLine = code + ':' + value;
    m_out += m_lastLine + "\r\n";
    record(code, value, true, true);
    if (m_counting)
        m_result.Faults.push_back({kind, m_path, m_documentId, m_lastLine});
}

void TMonthWriter::writeMoney(const TExpectedKey& key, int badAmounts)
{
    // The first bad value as a mistyped amount, the second with a blank among its digits.
    const TFaultKind badKind = badAmounts > 1 ? TFaultKind::TwoBadAmounts : TFaultKind::BadAmount;
    const char* const badValues[] = {"12,3a4", "1 234,56"};
    int bad = 0;
    // A handful of distinct indicator codes in the table's order.
    bool chosen[kIndicatorCount] = {};
    const int lines = 2 + int(m_rng.below(6));
    for (int i = 0; i < lines; ++i)
        chosen[m_rng.below(kIndicatorCount)] = true;
    for (int slot = 0; slot < kIndicatorCount; ++slot) {
        if (!chosen[slot])
            continue;
        const QByteArray code(IndicatorCodes[slot].Code);
        if (bad < badAmounts) {
            badLine(code, badValues[bad++], badKind);
            continue;
        }
        int decimals = 2;
        const std::uint64_t form = m_rng.below(100);
        if (form < 5)
            decimals = 4;
        else if (form < 10)
            decimals = 0;
        std::int64_t amount = std::int64_t(m_rng.below(form < 50 ? 100000 : 10000000)) * 100; // kopecks
        if (decimals == 4)
            amount += std::int64_t(m_rng.below(100));
        else if (decimals == 0)
            amount = amount / 10000 * 10000;
        if (m_rng.percent(2))
            amount = -amount;
        QByteArray value;
        appendAmount(value, amount, decimals, m_rng.percent(10) ? ',' : '.');
        m_lastLine = code + ':' + value;
        m_out += m_lastLine + "\r\n";
        if (m_counting) {
            TExpectedRow& r = row(key);
            r.Sums[slot] += amount;
            ++r.PayCount;
        }
    }
    // Fewer codes drawn than bad values: the rest under the last code of the table.
    while (bad < badAmounts)
        badLine(QByteArray(IndicatorCodes[kIndicatorCount - 1].Code), badValues[bad++], badKind);
}

void TMonthWriter::writeDocument(const TDocumentPlan& plan)
{
    const TKeys& k = keys();
    const TDemoBook& book = m_book;
    const std::optional<TDocumentKeys> named =
        m_options.Keys ? std::optional(m_options.Keys(m_documentNumber)) : std::nullopt;

    QByteArray id;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t r = m_rng.next();
        id += QByteArray::number(qulonglong(r & 0xFFFFFFFFull), 16).rightJustified(8, '0').toUpper();
        if (i < 3)
            id += '-';
    }
    m_documentId = id;
    const bool carriedOn = plan.fullAttributes;
    if (!carriedOn) {
        m_reading = TReceptionDocument();
        m_reading.Id = id;
    }
    // In a document that lost its "@@@" this line is an attribute of five characters that no file may carry.
    if (carriedOn) {
        m_out += k.idDoc + ':' + id + "\r\n";
        record(k.idDoc, id, true);
    } else {
        line(k.idDoc, id);
    }
    QByteArray date;
    appendNumber(date, 1 + m_rng.below(28), 2);
    date += '.';
    appendNumber(date, std::uint64_t(m_options.Month), 2);
    date += '.';
    appendNumber(date, std::uint64_t(m_options.Year), 4);
    if (plan.missingDate) {
        fault(TFaultKind::MissingDate, id, QByteArray());
        m_swallowNext = !carriedOn;
    } else {
        line(k.dateDoc, date);
        if (!carriedOn)
            m_reading.Date = date;
    }

    // A document carrying on in one that lost its "@@@" must set every attribute again, or it would
    // keep the other one's.
    const bool full = plan.fullAttributes;
    TExpectedKey key;
    key.Okved = "0";
    QByteArray debtorOkved = "0"; // the debtor lines name the drawn code, whatever the grouping
    if (named || full || m_rng.percent(95)) {
        debtorOkved = named ? named->Okved : m_rng.pickSkewed(book.Okved);
        QByteArray value = debtorOkved;
        if (!named && m_rng.percent(30)) {
            value += '.';
            value += char('1' + m_rng.below(9));
        }
        if (plan.unknownOkved) {
            debtorOkved = "0";
            value = "99.99";
            fault(TFaultKind::UnknownOkved, id, "10100:" + value);
        }
        key.Okved = groupedOkved(value);
        line("10100", value);
    }
    key.Status = named ? named->Status : m_rng.pick(book.Statuses);
    if (plan.unknownStatus) {
        line("10200", kUnknownSmallCode);
        fault(TFaultKind::UnknownStatus, id, QByteArray("10200:") + kUnknownSmallCode);
    } else {
        line("10200", key.Status);
    }
    key.Category = named ? named->Category : m_rng.pick(book.Categories);
    if (plan.unknownCategory) {
        line("10300", kUnknownSmallCode);
        fault(TFaultKind::UnknownCategory, id, QByteArray("10300:") + kUnknownSmallCode);
    } else {
        line("10300", key.Category);
    }
    // An unknown territory code before the document's own: the group it opens is looked up at the
    // next territory line.
    if (plan.unknownOkato) {
        line("20100", kUnknownOkato);
        fault(TFaultKind::UnknownOkato, id, QByteArray("20100:") + kUnknownOkato);
    }
    if (plan.unknownOktmo) {
        line("20200", kUnknownOktmo);
        fault(TFaultKind::UnknownOktmo, id, QByteArray("20200:") + kUnknownOktmo);
    }

    if (plan.unknownAttribute) {
        m_out += QByteArray(kUnknownAttribute) + "\r\n";
        record(QByteArray(kUnknownAttribute).left(5), QByteArray(kUnknownAttribute).mid(6), true);
        fault(TFaultKind::UnknownAttribute, id, kUnknownAttribute);
    }

    const TTerritory& territory =
        book.Territories[named ? named->Territory : m_rng.skewed(book.Territories.size())];
    key.Oktmo = territory.Oktmo;
    const std::uint64_t how = m_rng.below(4);
    if (how == 1) {
        line("20100", withoutBlanks(m_rng.pick(territory.Okato)));
    } else {
        if (how == 2) {
            // An ОКАТО line that the later ОКТМО line overrides.
            const TTerritory& other = book.Territories[m_rng.below(book.Territories.size())];
            line("20100", withoutBlanks(m_rng.pick(other.Okato)));
        }
        QByteArray oktmo = withoutBlanks(territory.Oktmo);
        if (m_rng.percent(30))
            appendNumber(oktmo, 1 + m_rng.below(999), 3);
        line("20200", oktmo);
    }
    if (m_rng.percent(5) || plan.unknownKbk) {
        const QByteArray& kbk = m_rng.pick(book.Kbk);
        m_debtors.writeDocument(m_out, {kbk, territory.Oktmo, debtorOkved, plan.unknownKbk}, m_counting);
    }

    const int groups = named ? int(named->Kbk.size()) : 1 + int(m_rng.below(3));
    for (int g = 0; g < groups; ++g) {
        key.Kbk = named ? named->Kbk[g] : m_rng.pickSkewed(book.Kbk);
        QByteArray raw = key.Kbk;
        if (plan.unknownKbk && g == 0) {
            raw = kUnknownKbk;
            key.Kbk = QByteArray(kUnknownKbk).replace(13, 4, "0000");
            if (m_counting)
                m_result.Faults.push_back({TFaultKind::UnknownCode, m_path, id, "20300:" + raw});
        } else {
            raw.replace(13, 4, kSubaccounts[m_rng.below(std::size(kSubaccounts))]);
            if (m_options.SkippedPercent > 0 && m_skipRng.percent(m_options.SkippedPercent)) {
                key.Kbk = QByteArray(kUnknownKbk).replace(13, 4, "0000");
                raw = QByteArray(kUnknownKbk).replace(13, 4, raw.mid(13, 4));
            }
        }
        line("20300", raw);
        writeMoney(key, g == 0 ? (plan.twoBadAmounts ? 2 : plan.badAmount ? 1 : 0) : 0);
    }
    if (plan.cutOff) {
        // The last line loses its line end as well.
        m_out.chop(2);
        if (m_counting)
            m_result.Faults.push_back({TFaultKind::CutOff, m_path, id, m_lastLine});
        return;
    }
    if (plan.missingEnd) {
        if (m_counting)
            m_result.Faults.push_back({TFaultKind::MissingEnd, m_path, id, QByteArray()});
        return;
    }
    m_out += "@@@\r\n";
    if (m_counting && m_options.RecordReception && m_reading.hasError())
        m_result.Reception.back().Documents.push_back(std::move(m_reading));
    m_reading = TReceptionDocument();
}

void TMonthWriter::writeFile(const QString& path, std::int64_t documents, int number, bool last)
{
    m_path = path;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(
            qPrintable(QStringLiteral("cannot create %1: %2").arg(path, m_file.errorString())));
    if (m_options.RecordReception) {
        TReceptionFile& reception = m_result.Reception.emplace_back();
        reception.Path = path;
        reception.DeclaredDocuments = documents;
        reception.CutOff = m_options.Faults.CutOff && last && documents > 0;
    }
    m_reading = TReceptionDocument();
    writeHeader(documents, number);
    const TFaults& faults = m_options.Faults;
    for (std::int64_t i = 0; i < documents; ++i, ++m_documentNumber) {
        TDocumentPlan plan;
        plan.fullAttributes = m_afterMissingEnd;
        plan.badAmount = faults.BadAmount && m_documentNumber == m_badAt;
        plan.unknownKbk = faults.UnknownCode && m_documentNumber == m_unknownAt;
        // Never the last document of a file: the next one is what carries on in it.
        plan.missingEnd =
            faults.MissingEnd && m_documentNumber >= m_missingAt && i + 1 < documents && m_missingAt >= 0;
        if (plan.missingEnd)
            m_missingAt = -1;
        plan.cutOff = faults.CutOff && last && i + 1 == documents;
        plan.unknownOkato = faults.UnknownOkato && m_documentNumber == m_okatoAt;
        plan.unknownOktmo = faults.UnknownOktmo && m_documentNumber == m_oktmoAt;
        plan.unknownCategory = faults.UnknownCategory && m_documentNumber == m_categoryAt;
        plan.unknownStatus = faults.UnknownStatus && m_documentNumber == m_statusAt;
        plan.unknownOkved = faults.UnknownOkved && m_documentNumber == m_okvedAt;
        plan.missingDate = faults.MissingDate && m_firstFile && i + 1 == documents;
        plan.unknownAttribute = faults.UnknownAttribute && m_documentNumber == m_attributeAt;
        plan.twoBadAmounts = faults.TwoBadAmounts && m_documentNumber == m_twoBadAt;
        m_afterMissingEnd = plan.missingEnd;
        writeDocument(plan);
        if (m_counting)
            ++m_result.Documents;
        flush(false);
    }
    if (!(faults.CutOff && last && documents > 0))
        m_out += "===\r\n";
    flush(true);
    m_file.close();
    m_firstFile = false;
    m_result.Files << path;
}

std::int64_t TMonthWriter::sampleBytes(int documents)
{
    m_counting = false;
    std::int64_t bytes = 0;
    for (int i = 0; i < documents; ++i) {
        writeDocument(TDocumentPlan());
        bytes += m_out.size();
        m_out.clear();
    }
    m_counting = true;
    return bytes;
}

} // namespace

bool TReceptionDocument::hasError() const
{
    return std::any_of(Lines.begin(), Lines.end(), [](const TReceptionLine& l) { return l.Error; });
}

const TDemoBook& DemoBook()
{
    static const TDemoBook book = [] {
        TDemoBook b;
        // The main taxes, trades and places first: the generator draws the first entries more often.
        b.Kbk = {"18210102010010000110", "18210101012020000110", "18210602010020000110",
                 "18210604012020000110", "18210606042040000110", "18210601020040000110",
                 "18210102020010000110", "18210102030010000110", "18210604011020000110",
                 "18210606032040000110", "18210503010010000110", "18210601030100000110",
                 "18210601030130000110", "18210606033100000110", "18210606043100000110"};
        b.Okved = {"47.11", "84.11", "85.14", "10.71", "85.11", "01.11", "10.51", "01.41"};
        b.OkvedTree = {"01", "01.1",  "01.11", "01.4", "01.41", "10", "10.5",  "10.51", "10.7",  "10.71",
                       "47", "47.1",  "47.11", "84",   "84.1",  "84.11", "85", "85.1", "85.11", "85.14"};
        b.Territories = {
            {"65 701 000", {"65 401 000", "65 401 000 000", "65 401 560 000"}},
            {"65 601 101", {"65 220 501", "65 220 501 000"}},
            {"65 602 101", {"65 224 551", "65 224 551 000"}},
            {"65 601 404", {"65 220 804", "65 220 804 001", "65 220 804 002"}},
            {"65 601 407", {"65 220 807", "65 220 807 001"}},
            {"65 602 402", {"65 224 802", "65 224 802 001", "65 224 802 002"}},
            {"65 601 000", {"65 220 000"}},
            {"65 602 000", {"65 224 000"}},
            {"65 000 000", {"65 000 000"}},
        };
        b.Categories = {"1", "2", "3"};
        b.Statuses = {"1", "2", "3"};
        b.OwnOktmo = "65 000 000";
        return b;
    }();
    return book;
}

namespace {

const char* bookName(TBook book)
{
    switch (book) {
    case TBook::Okved:
        return "OKVED";
    case TBook::Kbk:
        return "KBK";
    case TBook::Oktmo:
        return "OKTMO";
    case TBook::Category:
        return "CAT";
    case TBook::Status:
        return "ST";
    }
    return "";
}

QString demoId(TBook book, const QByteArray& code)
{
    return QString::fromLatin1(bookName(book)) + QLatin1Char(':') + QString::fromLatin1(code);
}

} // namespace

QString TDemoMaps::idOf(TBook book, const QByteArray& code) const
{
    return Maps.map(book).contains(TBookMaps::keyOf(book, code)) ? demoId(book, code) : QString();
}

TDemoMaps DemoBookMaps(const TDemoBook& book)
{
    TDemoMaps demo;
    const auto add = [&demo](TBook b, const QList<QByteArray>& codes) {
        for (const QByteArray& code : codes + QList<QByteArray>{"0"})
            demo.Maps.add(b, QByteArrayView(code), demoId(b, code));
    };
    add(TBook::Okved, book.OkvedTree);
    add(TBook::Kbk, book.Kbk);
    add(TBook::Category, book.Categories);
    add(TBook::Status, book.Statuses);
    for (const TTerritory& t : book.Territories) {
        demo.Maps.add(TBook::Oktmo, QByteArrayView(t.Oktmo), demoId(TBook::Oktmo, t.Oktmo));
        for (const QByteArray& okato : t.Okato)
            demo.OkatoIds.insert(QString::fromLatin1(withoutBlanks(okato)), demoId(TBook::Oktmo, t.Oktmo));
    }
    return demo;
}

QString TaxFileName(const QByteArray& territoryDigits, int month, int year, int number)
{
    return QStringLiteral("TAX6500%1%2%3%4.txt")
        .arg(QString::fromLatin1(territoryDigits))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(year % 100, 2, 10, QLatin1Char('0'))
        .arg(number, 3, 10, QLatin1Char('0'));
}

TResult GenerateMonth(const TOptions& options)
{
    TResult result;
    TMonthWriter writer(options, result);
    const int files = qMax(1, options.Files);
    std::int64_t documents = options.Documents;
    if (options.Bytes > 0) {
        constexpr int kSample = 2000;
        TOptions sampleOptions = options;
        sampleOptions.Seed = options.Seed ^ 0x5A5A5A5A5A5A5A5Aull;
        TResult scratch;
        TMonthWriter sampler(sampleOptions, scratch);
        const std::int64_t perDocument = qMax<std::int64_t>(1, sampler.sampleBytes(kSample) / kSample);
        documents = qMax<std::int64_t>(1, options.Bytes / perDocument);
    }
    writer.placeFaults(documents);
    const QByteArray territory = withoutBlanks(DemoBook().OwnOktmo);
    const QDir folder(options.Folder);
    std::int64_t left = documents;
    for (int f = 0; f < files; ++f) {
        const std::int64_t inFile = left / (files - f);
        left -= inFile;
        writer.writeFile(folder.filePath(TaxFileName(territory, options.Month, options.Year, f + 1)), inFile,
                         f + 1, f + 1 == files);
    }
    result.Debtors = writer.debtors();
    return result;
}

TIdRows ExpectedRowsByIds(const TDemoMaps& demo, const TResult& month)
{
    TIdRows rows;
    for (const TExpectedRow& r : month.Rows) {
        TIdSums& s = rows[{demo.idOf(TBook::Okved, r.Key.Okved), demo.idOf(TBook::Kbk, r.Key.Kbk),
                           demo.idOf(TBook::Category, r.Key.Category), demo.idOf(TBook::Oktmo, r.Key.Oktmo),
                           demo.idOf(TBook::Status, r.Key.Status)}];
        s.PayCount += r.PayCount;
        for (int i = 0; i < 40; ++i)
            s.Sums[i] += r.Sums[i];
    }
    return rows;
}

TIdRows RowsByIds(const std::vector<TContent>& contents)
{
    TIdRows rows;
    for (const TContent& c : contents) {
        TIdSums& s = rows[{c.OkvedId, c.KbkId, c.CategoryId, c.OktmoId, c.StatusId}];
        s.PayCount += c.PayCount;
        s.Sums = c.Sums;
    }
    return rows;
}

TLoadOrder DemoLoadOrder(const QString& folder)
{
    TLoadOrder order;
    order.Folder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    order.Options.GroupingLength = 4;
    order.Options.OwnOktmoCode = QString::fromLatin1(DemoBook().OwnOktmo);
    order.Prefix = TerritoryPrefix(order.Options.OwnOktmoCode, 0);
    order.StateDate = QDate(2024, 3, 10);
    order.Year = 2024;
    order.Month = 2;
    return order;
}

} // namespace taxgen
