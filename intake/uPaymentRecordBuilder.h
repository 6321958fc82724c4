#pragma once

#include "intake/uCodeIndex.h"
#include "intake/uResource.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class IOktmoRecoding;
class TBookMaps;
class TTaxFileReader;
struct TTaxDocument;
struct TTaxLine;

// The detail a load was started with.
struct TPaymentRecordOptions
{
    bool OkvedDetail = true;
    bool CategoryDetail = true;
    bool StatusDetail = true;
    int GroupingLength = 6; // ОКВЭД grouping length, 2 to 6
    QString OwnOktmoCode;   // the setting OKTMO_CODE: the territory of a document that names none
};

// The identity of a content row: its five reference-book IDs (the resource being the load's own), each
// as an index into the IDs of the builder that made it; -1 for an empty ID. Two codes that resolve to
// the same IDs (an unknown ОКВЭД falls back to "0") give the same key.
struct TContentKey
{
    std::int32_t Okved = -1;
    std::int32_t Kbk = -1;
    std::int32_t Category = -1;
    std::int32_t Oktmo = -1;
    std::int32_t Status = -1;

    bool operator==(const TContentKey&) const = default;
};

// A payment record of a document: the amounts of its money lines (ten-thousandths, in indicator slots)
// under the key of its content row. TPaymentRecordBuilder::content names its IDs.
struct TPaymentRecord
{
    TContentKey Key;
    std::int32_t PayCount = 0;
    std::uint64_t Slots = 0; // a bit per indicator slot that received an amount
    std::array<std::int64_t, kIndicatorCount> Sums{};

    // Records without a КБК ID or an ОКТМО ID are dropped by the loads.
    bool hasKbk() const { return Key.Kbk >= 0; }
    bool hasOktmo() const { return Key.Oktmo >= 0; }
};

// The payment records of one document; they hold until the builder reads the next one.
using TPaymentRecords = std::span<const TPaymentRecord>;

// ОКАТО code as the file has it -> budget recipient ID, empty when none.
using TOkatoResolver = std::function<QString(const QString& okato)>;
using TLogSink = std::function<void(const QString& text)>;

// Turns the attribute lines of documents into payment records: a 20300 line opens a record from the
// values met so far in its document, and the money lines after it add to it. One builder serves one
// load: it resolves each code through the books' maps and keeps what the ОКАТО resolver answered for the
// rest of the load.
class TPaymentRecordBuilder
{
public:
    using DocumentHandler = std::function<bool(const TTaxDocument& document, TPaymentRecords records)>;

    // The maps are copied; the recoding is used and counted for as long as the builder lives, its table
    // unchanged meanwhile (a code found as it stands is remembered). Bad money values and a file cut short
    // are written to the log.
    TPaymentRecordBuilder(const TBookMaps& maps, const TPaymentRecordOptions& options,
                          IOktmoRecoding& recoding, TOkatoResolver okato, TLogSink log);
    ~TPaymentRecordBuilder();

    // Reads every document of the reader, whose header has been read, and hands each one's records to
    // the handler; stops after a document when the handler gives false.
    void readDocuments(TTaxFileReader& reader, const DocumentHandler& handler);

    // The ID of an index of a key; empty for -1.
    const QString& idText(std::int32_t index) const;
    // The record with its IDs named.
    TContent content(const TPaymentRecord& record) const;
    TContent content(const TContentKey& key, std::int32_t payCount,
                     const std::array<std::int64_t, kIndicatorCount>& sums) const;

private:
    void beginDocument(const TTaxDocument& document);
    // A line of the reader: its bytes are followed by the reader's padding. digitKey: its key is known to
    // be five digits.
    void addLine(const TTaxLine& line, bool digitKey);

    std::int32_t intern(const QString& id);
    TCodeIndex internBook(const TBookMaps& maps, int book);

    void setOkved(QByteArrayView value);
    void setOkato(QByteArrayView value);
    void setOktmo(QByteArrayView value);
    void openRecord(QByteArrayView kbk);
    std::int32_t kbkIndex(QByteArrayView kbk);
    void addMoney(int slot, QByteArrayView value);
    void logBadMoney();

    TPaymentRecordOptions m_options;
    IOktmoRecoding& m_recoding;
    TOkatoResolver m_okato;
    TLogSink m_log;

    std::vector<QString> m_ids;
    QHash<QString, std::int32_t> m_idIndex;
    TCodeIndex m_okvedIndex, m_kbkIndex, m_oktmoIndex, m_categoryIndex, m_statusIndex;
    TValueMemo m_okvedMemo, m_kbkMemo, m_oktmoMemo;
    QHash<QByteArray, std::int32_t> m_okatoAnswers;
    std::int32_t m_okvedZero = -1, m_categoryZero = -1, m_statusZero = -1, m_ownOktmo = -1;

    // A value the log may name once the reader's buffer has moved on. A short one is copied with the
    // padding that follows a reader's line, a fixed size and so no call; a longer one into Long.
    struct TKeptValue
    {
        static constexpr qsizetype kShort = 64;
        std::array<char, kShort> Short;
        QByteArray Long;
        qsizetype Size = 0;

        void keep(QByteArrayView value);
        QByteArrayView view() const { return Size <= kShort ? QByteArrayView(Short.data(), Size) : Long; }
    };

    // The document being read, while readDocuments runs, and its values that the log names.
    const TTaxDocument* m_document = nullptr;
    TKeptValue m_okatoCode, m_kbkCode;
    std::int32_t m_okved = -1, m_category = -1, m_status = -1, m_oktmo = -1;
    // The records of the document are the first m_recordCount; the rest are spare, all their sums 0: a
    // record is reused without clearing its whole row of sums, only the slots it received.
    std::vector<TPaymentRecord> m_records;
    std::size_t m_recordCount = 0;
};
