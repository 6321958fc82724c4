/*
 * Turns the attribute lines of tax documents into payment records whose keys are integers rather
 * than ID strings. The constructor indexes the books once; readDocuments then resets the state for
 * each document, feeds it line by line and hands the finished records to the handler. Code lines
 * set values that stay current until a later line replaces them, a КБК line opens a record from
 * the current values, and money lines add to the last opened record, so line order decides where
 * an amount belongs.
 */
#include "intake/uPaymentRecordBuilder.h"

#include "intake/uBookMaps.h"
#include "intake/uOktmoRecoding.h"
#include "intake/uTaxFastPaths.h"
#include "intake/uTaxFileReader.h"
#include "intake/uTaxRules.h"
#include "platform/text/Cp1251.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// Bounds the grouping length and also sizes the buffer in setOkved, so the clamped option stays
// within that buffer.
constexpr int kMaxGroupingLength = 16;

} // namespace

TPaymentRecordBuilder::TPaymentRecordBuilder(const TBookMaps& maps, const TPaymentRecordOptions& options,
                                             IOktmoRecoding& recoding, TOkatoResolver okato, TLogSink log)
    : m_options(options), m_recoding(recoding), m_okato(std::move(okato)), m_log(std::move(log))
{
    m_options.GroupingLength = qBound(1, m_options.GroupingLength, kMaxGroupingLength);
    m_okvedIndex = internBook(maps, int(TBook::Okved));
    m_kbkIndex = internBook(maps, int(TBook::Kbk));
    m_oktmoIndex = internBook(maps, int(TBook::Oktmo));
    m_categoryIndex = internBook(maps, int(TBook::Category));
    m_statusIndex = internBook(maps, int(TBook::Status));
    m_okvedZero = m_okvedIndex.find("0");
    m_categoryZero = m_categoryIndex.find("0");
    m_statusZero = m_statusIndex.find("0");
    m_ownOktmo = m_oktmoIndex.find(TBookMaps::keyOf(TBook::Oktmo, text::toCp1251(options.OwnOktmoCode)));
}

TPaymentRecordBuilder::~TPaymentRecordBuilder() = default;

// Equal IDs get equal indexes whichever book or resolver they come from, so keys can be compared
// as integers; an empty ID is -1.
std::int32_t TPaymentRecordBuilder::intern(const QString& id)
{
    if (id.isEmpty())
        return -1;
    const auto it = m_idIndex.constFind(id);
    if (it != m_idIndex.constEnd())
        return *it;
    const auto index = static_cast<std::int32_t>(m_ids.size());
    m_ids.push_back(id);
    m_idIndex.insert(id, index);
    return index;
}

TCodeIndex TPaymentRecordBuilder::internBook(const TBookMaps& maps, int book)
{
    TCodeIndex index;
    const QHash<QByteArray, QString>& map = maps.map(static_cast<TBook>(book));
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        index.insert(it.key(), intern(it.value()));
    return index;
}

const QString& TPaymentRecordBuilder::idText(std::int32_t index) const
{
    static const QString empty;
    return index >= 0 && std::size_t(index) < m_ids.size() ? m_ids[std::size_t(index)] : empty;
}

TContent TPaymentRecordBuilder::content(const TContentKey& key, std::int32_t payCount,
                                        const std::array<std::int64_t, kIndicatorCount>& sums) const
{
    TContent c;
    c.OkvedId = idText(key.Okved);
    c.KbkId = idText(key.Kbk);
    c.CategoryId = idText(key.Category);
    c.OktmoId = idText(key.Oktmo);
    c.StatusId = idText(key.Status);
    c.PayCount = payCount;
    c.Sums = sums;
    return c;
}

TContent TPaymentRecordBuilder::content(const TPaymentRecord& record) const
{
    return content(record.Key, record.PayCount, record.Sums);
}

void TPaymentRecordBuilder::TKeptValue::keep(QByteArrayView value)
{
    // Copying a fixed kShort bytes reads past the end of a shorter value, which works only because
    // the reader pads its data by at least that much; Size marks the real end.
    static_assert(kShort <= TTaxFileReader::kPadding);
    Size = value.size();
    if (Size <= kShort)
        std::memcpy(Short.data(), value.data(), kShort);
    else
        Long = value.toByteArray();
}

void TPaymentRecordBuilder::beginDocument(const TTaxDocument& document)
{
    // Records are reused between documents, so only the sums marked in Slots are zeroed: bits 1010
    // clear slot 1, then slot 3. The keys stay, as openRecord overwrites them whole.
    for (std::size_t r = 0; r < m_recordCount; ++r) {
        TPaymentRecord& record = m_records[r];
        for (std::uint64_t bits = record.Slots; bits; bits &= bits - 1)
            record.Sums[std::size_t(std::countr_zero(bits))] = 0;
        record.Slots = 0;
        record.PayCount = 0;
    }
    m_recordCount = 0;
    m_document = &document;
    m_okatoCode.Size = 0;
    m_kbkCode.Size = 0;
    m_okved = m_okvedZero;
    m_category = m_categoryZero;
    m_status = m_statusZero;
    m_oktmo = -1;
}

void TPaymentRecordBuilder::setOkved(QByteArrayView value)
{
    if (m_okvedMemo.find(value, m_okved))
        return;
    char buffer[std::max<qsizetype>(kMaxGroupingLength, TCodeIndex::kPaddedBytes)] = {};
    const QByteArrayView code = OkvedGroupCode(value, m_options.GroupingLength, buffer);
    const std::int32_t index = code.isEmpty() ? -1 : m_okvedIndex.findPadded(code);
    // An empty or unknown code falls back to the "0" entry, and that answer is remembered too.
    m_okved = index >= 0 ? index : m_okvedZero;
    m_okvedMemo.remember(value, m_okved);
}

void TPaymentRecordBuilder::setOkato(QByteArrayView value)
{
    m_okatoCode.keep(value);
    if (value.isEmpty() || !m_okato)
        return;
    std::int32_t index;
    const auto it = m_okatoAnswers.constFind(QByteArray::fromRawData(value.data(), value.size()));
    if (it != m_okatoAnswers.constEnd()) {
        index = *it;
    } else {
        // The resolver runs once per distinct code, since an empty answer is stored as -1 as well.
        // An ID outside the books gets a new index here.
        index = intern(m_okato(text::fromCp1251(value)));
        m_okatoAnswers.insert(value.toByteArray(), index);
    }
    // A code that names no municipality leaves the one found by an earlier line.
    if (index >= 0)
        m_oktmo = index;
}

// Tries the recoding first, then the book, then the default replacement. If A is recoded to B and
// the book lacks B, both A and B are counted and the default is looked up; if that fails too, the
// current municipality stays.
void TPaymentRecordBuilder::setOktmo(QByteArrayView value)
{
    // Only a code found as it stands is remembered: a recoded or replaced one is counted every time.
    std::int32_t found;
    if (m_oktmoMemo.find(value, found)) {
        m_oktmo = found;
        return;
    }
    char buffer[TCodeIndex::kPaddedBytes] = {};
    QByteArrayView code(buffer, OktmoKey(value, buffer));
    const QByteArray recoded = m_recoding.newCode(code);
    if (!recoded.isEmpty()) {
        // Counted before the next line, which overwrites the buffer that code views.
        m_recoding.count(code);
        code = QByteArrayView(buffer, OktmoKey(recoded, buffer));
    }
    std::int32_t index = m_oktmoIndex.findPadded(code);
    if (index >= 0 && recoded.isEmpty())
        m_oktmoMemo.remember(value, index);
    if (index < 0) {
        m_recoding.count(code);
        const QByteArray replacement = m_recoding.defaultReplacement();
        if (!replacement.isEmpty()) {
            char other[TCodeIndex::kPaddedBytes] = {};
            index = m_oktmoIndex.findPadded(QByteArrayView(other, OktmoKey(replacement, other)));
        }
    }
    if (index >= 0)
        m_oktmo = index;
}

std::int32_t TPaymentRecordBuilder::kbkIndex(QByteArrayView value)
{
    std::int32_t index;
    if (m_kbkMemo.find(value, index))
        return index;
    char buffer[TTaxFileReader::kPadding];
    QByteArray heap;
    index = m_kbkIndex.findPadded(ZeroKbkDetailPadded(value, buffer, heap));
    m_kbkMemo.remember(value, index);
    return index;
}

void TPaymentRecordBuilder::openRecord(QByteArrayView value)
{
    m_kbkCode.keep(value);
    // The own municipality stands in for a document that named none so far.
    if (m_oktmo < 0)
        m_oktmo = m_ownOktmo;

    if (m_recordCount == m_records.size())
        m_records.emplace_back();
    TPaymentRecord& record = m_records[m_recordCount++];
    // A detail switched off is -1 in every key, so records differing only in it get equal keys.
    // The current values are copied, so later code lines affect only later records.
    record.Key.Okved = m_options.OkvedDetail ? m_okved : -1;
    record.Key.Kbk = kbkIndex(value);
    record.Key.Category = m_options.CategoryDetail ? m_category : -1;
    record.Key.Oktmo = m_oktmo;
    record.Key.Status = m_options.StatusDetail ? m_status : -1;
}

void TPaymentRecordBuilder::logBadMoney()
{
    m_log(QStringLiteral("Пропущена запись: ИДДОК= %1; ОКАТО=%2; КБК=%3 - неверное денежное выражение.")
              .arg(text::fromCp1251(m_document->Id), text::fromCp1251(m_okatoCode.view()),
                   text::fromCp1251(m_kbkCode.view())));
}

[[gnu::always_inline]] inline void TPaymentRecordBuilder::addMoney(int slot, QByteArrayView value)
{
    // The amount is parsed before the slot is tested, so a malformed one is logged even on a line
    // whose sum is not kept. A money line before the first КБК line has no record and is logged
    // the same way.
    const std::optional<std::int64_t> amount = ParseTaxAmountPadded(value);
    if (!amount || m_recordCount == 0) {
        logBadMoney();
        return;
    }
    if (slot < 0)
        return;
    TPaymentRecord& record = m_records[m_recordCount - 1];
    std::int64_t sum;
    // On overflow the record keeps its former sum and count.
    if (__builtin_add_overflow(record.Sums[slot], *amount, &sum)) {
        logBadMoney();
        return;
    }
    record.Sums[slot] = sum;
    // The mark lets beginDocument find this sum; without it the amount would carry over into a
    // later document. Amounts 100 and 250 in slot 3 leave a sum of 350, one mark and a PayCount of
    // 2.
    record.Slots |= std::uint64_t(1) << slot;
    ++record.PayCount;
}

[[gnu::always_inline]] inline void TPaymentRecordBuilder::addLine(const TTaxLine& line, bool digitKey)
{
    if (!digitKey && line.Key.size() != 5)
        return;
    const int codeClass = digitKey ? TaxCodeClassOfDigits(line.Key.data()) : TaxCodeClassOf(line.Key.data());
    // Money lines are most of a file: they are tested first.
    if (codeClass >= 0) {
        addMoney(codeClass, line.Value);
        return;
    }
    switch (codeClass) {
    case tax_code::Okved:
        setOkved(line.Value);
        return;
    case tax_code::Category:
        // Only an empty value means "0" here; an unknown code keeps the lookup's own result,
        // unlike in setOkved.
        m_category = line.Value.isEmpty() ? m_categoryZero : m_categoryIndex.findPadded(line.Value);
        return;
    case tax_code::Status:
        m_status = line.Value.isEmpty() ? m_statusZero : m_statusIndex.findPadded(line.Value);
        return;
    case tax_code::Okato:
        setOkato(line.Value);
        return;
    case tax_code::Oktmo:
        setOktmo(line.Value);
        return;
    case tax_code::Kbk:
        openRecord(line.Value);
        return;
    case tax_code::Other:
        addMoney(-1, line.Value);
        return;
    default: // a debtor code
        return;
    }
}

void TPaymentRecordBuilder::readDocuments(TTaxFileReader& reader, const DocumentHandler& handler)
{
    TTaxDocument document;
    while (reader.nextDocument(document)) {
        // Must precede the lines, as it clears the former document's records; the view given to
        // the handler therefore holds only until the next document.
        beginDocument(document);
        reader.readAttributes([this](const TTaxLine& line, bool digitKey) { addLine(line, digitKey); });
        if (!handler(document, TPaymentRecords(m_records.data(), m_recordCount)))
            return;
    }
    // Reached only when the documents ran out; a handler returning false ends the reading without
    // this message.
    if (reader.end() != TTaxFileEnd::Complete)
        m_log(reader.endMessage());
}
