#pragma once

#include "core/uCommonProcs_Log.h"
#include "intake/uBookMaps.h"
#include "intake/uPaymentRecordBuilder.h"

#include <QDate>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TContentAggregate;
class TDbContext;
class IOktmoRecoding;
class TTaxFileReader;
struct TTaxDocument;
namespace fb {
class Transaction;
}

// What the load dialog hands to a load, copied at its start.
struct TLoadOrder
{
    QString Folder;                // the files' folder
    QString Prefix;                // the territory prefix of the files' names
    TPaymentRecordOptions Options; // the detail of the key and the own ОКТМО
    QDate StateDate;
    int Year = 0, Month = 0;
    QString ReceiverFio, ReceiverJobTitle, ReceiverPhone, ReceiverEmail;
    // Load into the period's resource when it has one without contents (a debtor load's), not a new one.
    bool ReusePeriodResource = false;
    bool LogOkatoBook = true; // the "Загрузка справочника ОКАТО..." log line
};

// The counters a progress window reads at its own pace, written by the load alone. 64 bits: a
// region's month passes 2 GiB.
struct TLoadProgress
{
    std::atomic<std::int64_t> FileLineCount{0}, FileLinesRead{0};
    std::atomic<std::int64_t> DocumentsRead{0}, DeclaredDocuments{100}, DocumentsDone{0};
    std::atomic<std::int64_t> RecordsAdded{0}, RecordsSkipped{0};
    std::atomic<std::int64_t> BytesRead{0}, TotalBytes{0};
    std::atomic<std::int64_t> AggregateKeys{0};

    QString stageText() const;
    void setStageText(const QString& text);

private:
    mutable QMutex m_mutex;
    QString m_stageText;
};

// Where a load's time went, in seconds: the load benchmark prints it beside its yardsticks.
struct TLoadTimes
{
    double Read = 0;          // the files: their lines, CRC, documents and links
    double SaveRows = 0;      // the work rows
    double Finish = 0;        // the totals steps
    double UpdateScripts = 0; // the books' update scripts
    double Move = 0;          // the work rows into the contents, and the loaded flag
    double Statistics = 0;    // the index statistics
};

enum class TLoadOutcome
{
    Loaded,     // the resource is loaded and marked so
    Stopped,    // stopped by an answer: the resource and its work rows are gone
    Terminated, // ended at the window's request: the resource and its work rows are gone
    Failed      // an error outside the per-file handling: the resource and its work rows are gone
};

// A file the load passed over, or stopped at, and why.
struct TPassedFile
{
    QString Name;
    QString Reason;
};

struct TLoadEnd
{
    TLoadOutcome Outcome = TLoadOutcome::Failed;
    QString ResourceId;
    QString ErrorText; // empty unless Failed
    // What reached the resource: the documents of its files and its content rows; 0 unless Loaded.
    std::int64_t DocumentsLoaded = 0, RowsLoaded = 0;
    // Every file a question was asked about, in order, whatever the answer: a Loaded end with any is a
    // month loaded in part; a Stopped one's last is the file it stopped at.
    std::vector<TPassedFile> PassedOver;
};

// What runs a load must offer: the questions and error boxes (each blocks until answered) and the end
// notice, which the load sends exactly once, whatever way it ends. A host whose load was asked to
// terminate should answer at once (Cancel, No) instead of showing anything.
class ILoadHost
{
public:
    virtual ~ILoadHost() = default;
    // "... будет пропущен." with OK (true: go on with the next file) or Cancel (false: stop).
    virtual bool askSkipFile(const QString& text) = 0;
    // "Продолжить загрузку ресурса, пропустив указанный файл?": Yes (true) or No (false: stop).
    virtual bool askFileError(const QString& text) = 0;
    virtual void showError(const QString& text) = 0;
    // At each check point; a host on the GUI thread serves its events here.
    virtual void idle() {}
    // A host that lists the load's steps as lines (the stages, each file, each document) says so here;
    // note() is then called with each line, on the load's thread.
    virtual bool notesWanted() const { return false; }
    virtual void note(const QString& line) { (void)line; }
    // Once the load holds the load lock and its period is free, before it writes anything: a host that
    // prepares the database for the load does it here, so that a refused load leaves nothing. An error
    // ends the load as failed.
    virtual void loadLocked() {}
    virtual void loadEnded(const TLoadEnd& end) = 0;
};

// The load of one folder into a new resource (or the period's one without contents, when the order says
// so), with no knowledge of windows. run() is called once, on any thread; hold, release and terminate may
// be called from any other thread while it runs.
class TLoadPipeline
{
public:
    TLoadPipeline(TDbContext& ctx, ILoadHost& host, const TLoadOrder& order, IOktmoRecoding& recoding);
    ~TLoadPipeline();
    TLoadPipeline(const TLoadPipeline&) = delete;
    TLoadPipeline& operator=(const TLoadPipeline&) = delete;

    void run();

    // Takes effect at the next check point: after each document, after the file loop, before each row of
    // the save and between the steps of the finishing, up to the move.
    void hold();
    void release();
    void terminate();
    bool terminationRequested() const { return m_terminate.load(); }

    const TLoadProgress& progress() const { return m_progress; }
    // Meaningful once run() has returned.
    const TLoadTimes& times() const { return m_times; }
    const QString& resourceId() const { return m_resourceId; }

private:
    struct TFileState;

    TLoadOutcome execute();
    void lockLoad();
    void createResource();
    // The transaction a write of the load runs in: the resource's own insert until that first commits.
    fb::Transaction& writeTransaction(std::unique_ptr<fb::Transaction>& own);
    void committed(fb::Transaction& transaction);
    void loadFiles(TPaymentRecordBuilder& builder);
    // False when the load is to stop.
    bool loadFile(TPaymentRecordBuilder& builder, const QString& name);
    void readDocuments(TPaymentRecordBuilder& builder, TTaxFileReader& reader, TFileState& file);
    // Logs a record without a КБК or an ОКТМО and lists it in its file's skipped-records text.
    void skipRecord(const TPaymentRecordBuilder& builder, const TTaxDocument& document,
                    const TPaymentRecord& record, TFileState& file);
    // A code a skipped record's texts name, in Windows-1251: from the books the load holds, from the
    // database only for an ID they lack, once per ID. Holds for the load.
    const QByteArray& skippedCode(const TPaymentRecordBuilder& builder, TBook book, std::int32_t index);
    // Links the file to the resource and adds its rows to the load's.
    void saveFile(TFileState& file);
    // Writes the load's rows into the work table, once per key. False when termination was asked.
    bool saveContents();
    // The totals, the books' scripts and the move. False when termination was asked before the move.
    bool finish();
    void removeResource();
    // Index statistics, for the user SYSDBA only.
    void updateStatistics(const QString& query);
    // False when termination was asked; waits while held.
    bool checkPoint();
    void stage(const QString& text, bool log = true);
    void note(const QString& line);

    TDbContext& m_ctx;
    ILoadHost& m_host;
    TLoadOrder m_order;
    IOktmoRecoding& m_recoding;
    TLoadProgress m_progress;
    TLoadTimes m_times;
    TBookMaps m_books;
    // The builder's index of an ID = its code; a code stays in place while others are added.
    std::unordered_map<std::int32_t, QByteArray> m_skippedCodes;
    // The entries of the records read (skipped, bad amounts), flushed before any other entry of the load.
    TLogBatch m_recordLog;
    QString m_resourceId;
    bool m_stop = false;
    bool m_notes = false; // the host lists the steps
    QString m_lastNote;   // written again after the save's line
    bool m_ran = false;
    std::int64_t m_documentsLinked = 0, m_rowsMoved = 0;
    int m_filesLinked = 0;
    std::vector<TPassedFile> m_passedOver;
    QString m_operation; // the step running, which names an engine error that ends the load
    QString m_insertSql;
    // The rows of the files loaded so far; a file's rows join them when its link is committed.
    std::unique_ptr<TContentAggregate> m_contents;
    std::unique_ptr<fb::Transaction> m_lock; // held while the load runs
    // The resource's insert, committed with the first file's link or with the move: a resource that
    // reached the database has links or is loaded, so an interrupted load's is always known as one.
    std::unique_ptr<fb::Transaction> m_resourceInsert;

    std::atomic<bool> m_terminate{false};
    QMutex m_holdMutex;
    QWaitCondition m_released;
    std::atomic<bool> m_held{false}; // read without the mutex at every check point
};
