#pragma once

#include "intake/uBookMaps.h"
#include "intake/uCodeIndex.h"
#include "intake/uCommonProcs_Okato.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class IOktmoRecoding;
class TDbContext;
class TTaxFileReader;
struct TTaxDocument;

// A money value of a document that the check could not accept.
struct TBadMoney
{
    QString File; // full path
    QString IdDoc;
    QString DateDoc;
    QString Code;
    QString Value;
};

// What a check could not resolve, for the results window: each code once, in the order met.
struct TCheckFindings
{
    QStringList UnknownOkato, UnknownOktmo, UnknownOkved, UnknownKbk, UnknownCategories, UnknownStatuses;
    std::vector<TBadMoney> BadMoney;

    bool isEmpty() const;
};

enum class TRepeatAnswer
{
    Yes,
    No,
    NoToAll,
    YesToAll
};

// The text in double quotes, as the checks name files and codes.
QString Quoted(const QString& text);

// Whether a file that a format check registered is checked again. The memory starts as Yes (nothing
// remembered); No to all and Yes to all answer every later file without asking, No only this one.
bool RepeatWanted(TRepeatAnswer& memory, const std::function<TRepeatAnswer()>& ask);

class ICheckHost;
// Checks the files in turn with one memory of the repeat answers, serving the host's events before each;
// false once cancelled is set.
bool CheckEachFile(const QStringList& paths, ICheckHost& host, const bool& cancelled,
                   const std::function<void(const QString&, TRepeatAnswer&)>& checkPath);

// The sum of the КОЛДОК of the files; a file that cannot be read is logged and counts nothing.
std::int64_t GetAllFilesRecordCount(const QStringList& paths);

// The ОКАТО index statistics before a file is checked, for SYSDBA only: only the plans gain from it, so a
// failure is logged.
void UpdateOkatoIndexStatisticsAsSysdba(TDbContext& ctx);

// What runs a check must offer. The check runs on the caller's thread and calls idle() often, so a host
// on the GUI thread serves its events there (and may call cancel()).
class ICheckHost
{
public:
    virtual ~ICheckHost() = default;
    // "Файл ... уже успешно проходил контроль формата. Желаете повторить контроль?"
    virtual TRepeatAnswer askRepeat(const QString& text) = 0;
    // A file failed for a reason of its own (no ДАТАДОК, cut short, an error while reading or
    // registering, a repeated ИДФАЙЛ); the run goes on.
    virtual void fileFailed(const QString& text) = 0;
    virtual void stage(const QString& /*text*/) {}
    virtual void idle() {}
};

// Counters a progress window reads between idle() calls. 64 bits: a region's month passes 2 GiB.
struct TCheckProgress
{
    std::int64_t TotalDocCount = 0, TotalSize = 0, ProcessedBytes = 0;
    std::int64_t FileLineCount = 0, FileLinesRead = 0;
    std::int64_t FileDocCount = 0, FileDocNo = 0, DocsProcessed = 0;
    std::int64_t ErrorCount = 0, PaymentCount = 0;
};

// The format check of tax-service files against the reference books: every file that passes is
// registered by name and CRC-32, which lets the load take it.
class TFormatCheck
{
public:
    TFormatCheck(TDbContext& ctx, ICheckHost& host, IOktmoRecoding& recoding);
    ~TFormatCheck();
    TFormatCheck(const TFormatCheck&) = delete;
    TFormatCheck& operator=(const TFormatCheck&) = delete;

    // Checks the files in order; returns when done or cancelled. Throws only when the books cannot be
    // read; an error of one file fails that file.
    void run(const QStringList& paths);
    // Takes effect at the next group of a document or the next file.
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }

    const TCheckFindings& findings() const { return m_findings; }
    const TCheckProgress& progress() const { return m_progress; }
    int passedFiles() const { return m_passed; }
    int failedFiles() const { return m_failed; }
    int skippedFiles() const { return m_skipped; }

    // The closing message of a run: "Ошибок в файлах не обнаружено!" only when every file passed.
    static QString summaryText(int passed, int failed);
    // One line per finding, as the runner prints them.
    static QStringList findingLines(const TCheckFindings& findings);

private:
    struct TGroup;

    void checkPath(const QString& path, TRepeatAnswer& memory);
    // False when the file failed; throws on an error of the file.
    bool checkFile(const QString& path, TTaxFileReader& reader, const QString& crc);
    bool checkDocument(const QString& path, TTaxFileReader& reader, const TTaxDocument& document);
    bool evaluate(const QString& path, const TTaxDocument& document, TGroup& group);
    // The books whose codes are looked up by each line, as the load looks them up.
    void indexBooks();
    // Whether the database named the ОКАТО code known earlier in the run: false when it is unknown or not
    // asked yet.
    bool okatoKnownSoFar(QByteArrayView code) const;
    bool knownOkato(const QByteArray& code);
    // A repeated ИДФАЙЛ: the message, empty when there is none.
    QString repeatedIdFile(const QString& path, const QString& crc, const QString& idFile);
    void registerOutcome(const QString& path, const QString& crc, const QString& knownId, bool passed);
    void addUnknown(QStringList& list, QSet<QByteArray>& seen, const QByteArray& code);

    TDbContext& m_ctx;
    ICheckHost& m_host;
    IOktmoRecoding& m_recoding;
    TBookMaps m_books;
    TCodeIndex m_kbkIndex, m_categoryIndex, m_statusIndex;
    std::optional<TOkatoCache> m_okatoCache; // during a run
    QHash<QByteArray, bool> m_okatoAnswers;
    QSet<QByteArray> m_seenOkato, m_seenOktmo, m_seenKbk, m_seenCategory, m_seenStatus;
    QHash<QString, QString> m_idFiles; // ИДФАЙЛ = the first file of the run that carried it
    TCheckFindings m_findings;
    TCheckProgress m_progress;
    int m_passed = 0, m_failed = 0, m_skipped = 0;
    bool m_cancelled = false;
};
