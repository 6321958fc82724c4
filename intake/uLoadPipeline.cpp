/*
 * Loads a folder of tax files into the database as one resource of a period. run() wraps
 * execute(), which takes the load lock, removes unfinished loads, creates the resource, sums the
 * files' records in memory, writes the sums to a work table and has finish() move them on. A
 * file's sums join the load's only after its link to the resource is committed. The resource's own
 * insert stays uncommitted until the first such commit, so removeResource() either rolls it back
 * or deletes the resource. Other threads steer the load with hold(), release() and terminate(),
 * which checkPoint() obeys.
 */
#include "intake/uLoadPipeline.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Crc.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Records.h"
#include "core/uCommonProcs_Scripts.h"
#include "core/uDbContext.h"
#include "intake/uBookMaps.h"
#include "intake/uCommonProcs_Okato.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uCommonProcs_TaxFiles.h"
#include "intake/uContentAggregate.h"
#include "intake/uTaxFileReader.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/text/AppendParts.h"
#include "platform/text/Cp1251.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <chrono>
#include <memory>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kCancelHint = QStringLiteral("Для отмены процесса загрузки файлов нажмите \"Отмена\".");
// The indicators follow these, so slot 0 is parameter 8 and slot 5 is parameter 13. saveContents()
// binds by these positions.
constexpr int kFixedParams = 8; // ID, RESOURCE_ID, five book IDs, PAY_COUNT

fb::Value idOrNull(const QString& id)
{
    return id.isEmpty() ? fb::Value() : fb::Value(id);
}

// The work table's insert, whose parameters must be the fixed ones and the indicators in their order.
void prepareInsert(fb::Statement& insert, const QString& sql)
{
    insert.prepare(sql);
    if (insert.paramCount() != kFixedParams + kIndicatorCount)
        throw EVetlan(QStringLiteral("Неверное число параметров в InsertContentTmp_q.sql"));
    // Values are bound by position later, so the names are compared here: two columns swapped in
    // the script would otherwise take each other's sums without any error.
    for (int slot = 0; slot < kIndicatorCount; ++slot) {
        if (insert.paramNames()[kFixedParams + slot].compare(IndicatorColumnName(slot),
                                                             Qt::CaseInsensitive) != 0)
            throw EVetlan(QStringLiteral("Неверный порядок параметров в InsertContentTmp_q.sql"));
    }
}

// Adds the seconds of its scope to a stage's time.
class TStageTimer
{
public:
    explicit TStageTimer(double& seconds) : m_seconds(seconds), m_start(std::chrono::steady_clock::now()) {}
    ~TStageTimer()
    {
        // Added in the destructor, so a stage left by a return or an exception is counted too, and
        // several scopes on one counter add up.
        m_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }
    // A copy would add the same span of time twice.
    TStageTimer(const TStageTimer&) = delete;
    TStageTimer& operator=(const TStageTimer&) = delete;

private:
    double& m_seconds;
    std::chrono::steady_clock::time_point m_start;
};

// The fixed parts of a skipped record's log entry and of its file's list.
struct TSkippedTexts
{
    QByteArray logEntry = text::toCp1251(u"Пропущена запись: ИДДОК= ");
    QByteArray listHead = text::toCp1251(u"Пропущены записи: \r\n");
    QByteArray listEntry = text::toCp1251(u"ИДДОК=");
    QByteArray oktmo = text::toCp1251(u"; ОКТМО=");
    QByteArray kbk = text::toCp1251(u"; КБК=");
};

const TSkippedTexts& skippedTexts()
{
    // Converted once, at the first skipped record, and shared by the later ones.
    static const TSkippedTexts texts;
    return texts;
}

QString withoutTrailingSeparator(QString folder)
{
    // The size test keeps a bare root: "/" stays whole, while "/data//" becomes "/data".
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

} // namespace

QString TLoadProgress::stageText() const
{
    // The load assigns this text while a window on another thread may be reading it, and a QString
    // cannot be copied safely during an assignment.
    QMutexLocker lock(&m_mutex);
    return m_stageText;
}

void TLoadProgress::setStageText(const QString& text)
{
    QMutexLocker lock(&m_mutex);
    m_stageText = text;
}

// One file being loaded: its header values, its records summed, what it dropped.
struct TLoadPipeline::TFileState
{
    // registeredId is the ID under which the format check registered this name and CRC; empty
    // means that there is no such registration.
    QString name, path, crcText, registeredId;
    TVetlanFile header;
    std::int64_t documentsRead = 0;
    // BytesRead as it stood when the file began. Progress inside the file is counted from here,
    // and a file that is skipped or fails is moved to its end from here.
    std::int64_t bytesBefore = 0;
    QByteArray skippedText; // Windows-1251
    // Kept apart from the load's sums until the file is committed, so a file that fails leaves
    // nothing in them.
    std::unique_ptr<TContentAggregate> aggregate;
};

TLoadPipeline::TLoadPipeline(TDbContext& ctx, ILoadHost& host, const TLoadOrder& order,
                             IOktmoRecoding& recoding)
    : m_ctx(ctx), m_host(host), m_order(order), m_recoding(recoding)
{
}

TLoadPipeline::~TLoadPipeline() = default;

void TLoadPipeline::hold()
{
    QMutexLocker lock(&m_holdMutex);
    m_held = true;
}

void TLoadPipeline::release()
{
    QMutexLocker lock(&m_holdMutex);
    m_held = false;
    m_released.wakeAll();
}

void TLoadPipeline::terminate()
{
    // The flag is set before the mutex is taken. A waiter in checkPoint() tests it under that
    // mutex, so it either sees the flag or is already asleep when the wake comes; a wake without
    // the mutex could fall between its test and its sleep and be lost.
    m_terminate = true;
    QMutexLocker lock(&m_holdMutex);
    m_released.wakeAll();
}

bool TLoadPipeline::checkPoint()
{
    // Called before the flags are read, so a hold or a terminate made inside idle() counts in this
    // same call.
    m_host.idle();
    // Without a hold no mutex is taken, which matters because this runs for each document and each
    // saved row.
    if (!m_held.load())
        return !m_terminate.load();
    m_recordLog.flush(); // the log is whole while the load waits
    QMutexLocker lock(&m_holdMutex);
    // A loop, since a wake may be spurious or a new hold() may follow release() at once. A
    // terminate ends the wait even while the load is held.
    while (m_held.load() && !m_terminate.load())
        m_released.wait(&m_holdMutex);
    return !m_terminate.load();
}

void TLoadPipeline::stage(const QString& text, bool log)
{
    if (log)
        WriteLog(text);
    m_progress.setStageText(text);
    note(text);
}

void TLoadPipeline::note(const QString& line)
{
    if (!m_notes)
        return;
    // Remembered so that execute() can show the last line of the reading stage again after the
    // save.
    m_lastNote = line;
    m_host.note(line);
}

void TLoadPipeline::run()
{
    if (m_ran)
        throw EVetlan(QStringLiteral("Загрузка уже выполнена.")); // a fault of the caller, not of the data
    // Set before the work starts, so a run that failed cannot be repeated on the same object
    // either.
    m_ran = true;
    TLoadEnd end;
    try {
        end.Outcome = execute();
    } catch (const fb::Error& e) {
        // The engine's text says what was refused, not what the load was doing: the step comes first.
        end.Outcome = TLoadOutcome::Failed;
        end.ErrorText =
            m_operation.isEmpty() ? ErrorMessage(e) : m_operation + QStringLiteral(": ") + ErrorMessage(e);
    } catch (const std::exception& e) {
        end.Outcome = TLoadOutcome::Failed;
        end.ErrorText = ErrorMessage(e);
    } catch (...) {
        end.Outcome = TLoadOutcome::Failed;
        end.ErrorText = QStringLiteral("Неизвестная ошибка");
    }
    // After an exception the aggregate is still here, although the builder it was made with was
    // local to execute() and is gone. It is dropped before the clean-up.
    m_contents.reset();
    end.PassedOver = m_passedOver;
    if (end.Outcome == TLoadOutcome::Loaded) {
        end.DocumentsLoaded = m_documentsLinked;
        end.RowsLoaded = m_rowsMoved;
    }
    if (end.Outcome == TLoadOutcome::Failed) {
        WriteLog(end.ErrorText);
        // A clean-up that fails too is added below the first error and does not replace it.
        try {
            removeResource();
        } catch (const std::exception& e) {
            const QString text = ErrorMessage(e);
            WriteLog(text);
            end.ErrorText += kCrLf + text;
        }
    }
    // The lock is given up after the clean-up, so no other load can take it while this one's
    // resource is still being removed.
    if (m_lock && m_lock->isActive()) {
        try {
            m_lock->rollback();
        } catch (const std::exception& e) {
            WriteLog(ErrorMessage(e));
        }
    }
    end.ResourceId = m_resourceId;
    // Success, a stop and a failure all come down to this one call, made when the clean-up is over
    // and the lock has been rolled back.
    m_host.loadEnded(end);
}

TLoadOutcome TLoadPipeline::execute()
{
    m_stop = false;
    m_notes = m_host.notesWanted();
    // Set ahead of each group of steps, because run() puts it before an engine error: a refusal
    // here reads "Блокировка загрузки: " and then the engine's text.
    m_operation = QStringLiteral("Блокировка загрузки");
    lockLoad();
    m_operation = QStringLiteral("Удаление незавершённых загрузок");
    // The lock must be held first: without it, an unfinished resource could belong to a load that
    // is still running.
    DeleteNonLoadedResources(m_ctx);
    // Under the lock: a load of the same period started meanwhile waits for this one, then sees it.
    m_operation = QStringLiteral("Проверка отчетного периода");
    const QString refusal = LoadedPeriodRefusal(m_ctx, m_order.StateDate, m_order.Year, m_order.Month);
    if (!refusal.isEmpty())
        throw EVetlan(refusal);
    m_operation = QStringLiteral("Подготовка загрузки");
    m_host.loadLocked();
    stage(QStringLiteral("Обновление статистики индексов для ОКАТО..."));
    updateStatistics(QStringLiteral("UpdateOkatoIndexStatistics"));
    stage(QStringLiteral("Загрузка справочников..."));
    m_operation = QStringLiteral("Загрузка справочников");
    LoadBookMaps(m_ctx, m_books, m_order.LogOkatoBook);

    WriteLog(QStringLiteral("Создание ресурса в БД..."));
    m_operation = QStringLiteral("Создание информационного ресурса");
    createResource();

    // Declared before the builder, whose callback holds a reference to the cache, so the cache is
    // destroyed after it.
    TOkatoCache okatoCache(m_ctx);
    TPaymentRecordBuilder builder(
        m_books, m_order.Options, m_recoding,
        [&okatoCache](const QString& code) { return GetBudgetRecipientByOkato(okatoCache, code); },
        [this](const QString& text) { m_recordLog.add(text); });

    m_contents = std::make_unique<TContentAggregate>(builder);
    stage(QStringLiteral("Загрузка данных..."));
    m_operation = QStringLiteral("Загрузка данных");
    {
        // The scope covers the whole loop over the files, so time spent on hold or waiting for an
        // answer counts as reading.
        const TStageTimer timer(m_times.Read);
        loadFiles(builder);
    }
    // stage() replaces m_lastNote on the next line, so the last line of the reading is kept here
    // to be shown again once the rows are saved.
    const QString beforeSave = m_lastNote;
    stage(QStringLiteral("Сохранение данных в базу..."));
    m_operation = QStringLiteral("Сохранение данных в базу");

    // m_terminate is the cancel, m_stop a "no" to a question about a file. A question asked after
    // a cancel may be answered "no" unseen and set both, so the outcome is decided by m_terminate
    // first.
    if (m_terminate.load() || m_stop) {
        // Nothing of a stopped load may stay: not its resource, not its work rows.
        m_contents.reset();
        removeResource();
        return m_terminate.load() ? TLoadOutcome::Terminated : TLoadOutcome::Stopped;
    }
    // A month of skipped files is no month: it must not stand as a loaded, empty resource.
    if (m_filesLinked == 0)
        throw EVetlan(QStringLiteral("Ни один файл не был загружен: информационный ресурс не создан."));
    updateStatistics(QStringLiteral("UpdateContentsTmpIndexStatistics"));
    bool saved = false;
    {
        const TStageTimer timer(m_times.SaveRows);
        saved = saveContents();
    }
    if (saved && !beforeSave.isEmpty())
        note(beforeSave);
    // Both calls return false only for a terminate; their other failures throw and end in run().
    // The work rows may be committed by now, so the resource has to be removed here.
    if (!saved || !finish()) {
        m_contents.reset();
        removeResource();
        return TLoadOutcome::Terminated;
    }
    stage(QStringLiteral("Завершено!"));
    return TLoadOutcome::Loaded;
}

void TLoadPipeline::lockLoad()
{
    // The lock is an open transaction kept in m_lock until run() ends. A null result is reported
    // as a load already running.
    m_lock = TakeLoadLock(m_ctx);
    if (!m_lock)
        throw EVetlan(LoadRunningText());
}

void TLoadPipeline::createResource()
{
    TResourceRow row;
    // Under the load lock, past the clean-up and the period's check: a resource of the period left now has
    // no contents and no load of its own.
    if (m_order.ReusePeriodResource)
        row.id = LookupByFields(m_ctx, QStringLiteral("RESOURCE_TBL"),
                                {QStringLiteral("FOR_YEAR"), QString::number(m_order.Year),
                                 QStringLiteral("FOR_MONTH"),
                                 QStringLiteral("%1").arg(m_order.Month, 2, 10, QLatin1Char('0'))},
                                QStringLiteral("ID"))
                     .toString();
    // An empty ID means that reuse was not ordered or found nothing, and the resource then gets a
    // new one. The month is looked up as two digits: 3 becomes "03".
    const bool reuse = !row.id.isEmpty();
    if (!reuse)
        row.id = NewRecordId();
    row.stateDate = m_order.StateDate;
    row.formingDate = QDate::currentDate();
    row.year = m_order.Year;
    row.month = m_order.Month;
    row.receiverName = m_order.ReceiverFio;
    row.receiverJobTitle = m_order.ReceiverJobTitle;
    row.receiverPhone = m_order.ReceiverPhone;
    row.receiverEmail = m_order.ReceiverEmail;
    // A failed insert or update ends the load: nothing may be written for a resource that does not exist.
    auto insert = std::make_unique<fb::Transaction>(m_ctx.fibdbVetlan);
    StartLoadWriting(*insert);
    if (reuse)
        UpdateResource(m_ctx, row, *insert);
    else
        InsertResource(m_ctx, row, *insert);
    // The transaction stays open and goes to the first file that is saved, so the resource and its
    // first linked file commit together. If no file is ever linked, a rollback is enough to leave
    // nothing behind.
    m_resourceInsert = std::move(insert);
    // Set after the insert has succeeded: when it throws, the ID stays empty and removeResource()
    // finds nothing to delete.
    m_resourceId = row.id;
}

fb::Transaction& TLoadPipeline::writeTransaction(std::unique_ptr<fb::Transaction>& own)
{
    // While the resource's insert is pending, the caller must write in its transaction, since
    // others cannot see the uncommitted row. Otherwise a new transaction is placed in own, which
    // the caller has to keep as long as it uses the reference.
    if (m_resourceInsert)
        return *m_resourceInsert;
    own = std::make_unique<fb::Transaction>(m_ctx.fibdbVetlan);
    StartLoadWriting(*own);
    return *own;
}

void TLoadPipeline::committed(fb::Transaction& transaction)
{
    // Must follow each commit of a transaction from writeTransaction(). Without it the next writer
    // would get a finished transaction, and removeResource() would take the committed resource for
    // a pending one and leave it in the database.
    if (m_resourceInsert.get() == &transaction)
        m_resourceInsert.reset();
}

void TLoadPipeline::loadFiles(TPaymentRecordBuilder& builder)
{
    WriteLog(QStringLiteral("Начало загрузки файлов..."));
    const QDir dir(m_order.Folder);
    const QStringList names = TaxFileNames(m_order.Folder, m_order.Prefix);
    // The sizes are summed up front, so BytesRead can be shown against the whole folder from the
    // first file on.
    std::int64_t total = 0;
    for (const QString& name : names)
        total += QFileInfo(dir.filePath(name)).size();
    m_progress.DocumentsRead = 0;
    m_progress.DeclaredDocuments = 100;
    m_progress.TotalBytes = total;
    m_progress.BytesRead = 0;

    const QString insertPath = ResolvePathNoCase(m_ctx.queryDir() + QStringLiteral("InsertContentTmp_q.sql"));
    m_insertSql = ReadTextFile(insertPath);
    if (m_insertSql.trimmed().isEmpty())
        throw EVetlan(QStringLiteral("Не найден файл InsertContentTmp_q.sql"));
    {
        // A work table that cannot be written ends the load before its files are read, not after.
        fb::Statement insert(m_ctx.fibdbVetlan, *m_lock);
        // The statement is prepared but not executed, so the lock's own transaction can serve for
        // it.
        prepareInsert(insert, m_insertSql);
    }

    for (const QString& name : names) {
        // False means that the load is to stop; a file that was merely passed over returns true.
        if (!loadFile(builder, name) || m_terminate.load())
            break;
    }
}

bool TLoadPipeline::loadFile(TPaymentRecordBuilder& builder, const QString& name)
{
    TFileState file;
    file.name = name;
    file.path = QDir(m_order.Folder).filePath(name);
    file.bytesBefore = m_progress.BytesRead.load();
    try {
        // A separate pass over the file, because the line count and the CRC are needed before the
        // first document is read.
        const TTaxFileReader::TScan scan = TTaxFileReader::scanFile(file.path);
        m_progress.FileLineCount = scan.Lines;
        m_progress.FileLinesRead = 0;
        WriteLog(QStringLiteral("Загрузка файла \"") + name + QStringLiteral("\"..."));
        m_progress.setStageText(QStringLiteral("Файл \"") + name + QStringLiteral("\"..."));
        note(m_progress.stageText());

        file.crcText = CRC32Text(scan.Crc);
        TTaxFileReader reader(file.path);
        file.header = reader.readHeader();
        m_progress.DeclaredDocuments = file.header.DocumentCount;
        m_progress.DocumentsRead = 0;

        file.registeredId = FindLoadedFileId(m_ctx, file.path, file.crcText);
        // Both stay empty for a file that may be loaded: one registered under this name with this
        // very CRC and not yet linked to a resource.
        QString skip, reason;
        if (file.registeredId.isEmpty()) {
            skip = QStringLiteral("Файл \"") + name +
                   QStringLiteral("\" не был отконтролирован на корректность формата и будет пропущен.");
            // A file checked under its name whose bytes are no longer the ones checked: cut or changed.
            const QString checkedCrc = FindRegisteredFileCrc(m_ctx, file.path);
            if (checkedCrc.isEmpty()) {
                reason = QStringLiteral("не был отконтролирован на корректность формата");
            } else {
                reason = QStringLiteral("изменён после контроля формата (CRC %1, при контроле %2)")
                             .arg(file.crcText, checkedCrc);
                WriteLog(QStringLiteral("Файл \"") + name + QStringLiteral("\" ") + reason);
            }
        } else if (!FindLoadedFileResource(m_ctx, file.path, file.crcText).isEmpty()) {
            skip = QStringLiteral("Файл \"") + name + QStringLiteral("\" уже был загружен и будет пропущен.");
            reason = QStringLiteral("уже был загружен");
        }
        if (!skip.isEmpty()) {
            // A skipped file still moves the progress on by its declared documents and its size,
            // or the totals would never be reached. With 300 bytes before it and a size of 200,
            // BytesRead goes to 500.
            m_progress.DocumentsDone += file.header.DocumentCount;
            m_progress.BytesRead = file.bytesBefore + QFileInfo(file.path).size();
            m_passedOver.push_back({name, reason});
            if (m_host.askSkipFile(skip + kCrLf + kCancelHint))
                return true;
            m_stop = true;
            return false;
        }
        const QString textFault = TTaxFileReader::textFault(file.path);
        if (!textFault.isEmpty())
            throw EVetlan(textFault);

        file.aggregate = std::make_unique<TContentAggregate>(builder);
        readDocuments(builder, reader, file);
        // Tested before the completeness checks: a cancel leaves the reader in mid-file, which
        // they would report as a damaged file.
        if (m_terminate.load())
            return false; // the window's cancel: the file is left unwritten
        // A file whose documents are not all read is not loaded in part.
        if (reader.end() != TTaxFileEnd::Complete)
            throw EVetlan(reader.endMessage());
        if (file.documentsRead != file.header.DocumentCount)
            throw EVetlan(TTaxFileReader::documentCountMessage(file.path, file.header.DocumentCount,
                                                               file.documentsRead));
        saveFile(file);
        m_progress.DocumentsDone += file.header.DocumentCount;
        m_progress.DocumentsRead = 0;
        m_progress.AggregateKeys = m_contents->size();
        return true;
    } catch (const std::exception& e) {
        m_recordLog.flush();
        const QString message = ErrorMessage(e);
        WriteLog(message);
        // The failed file's aggregate was not merged, so the count falls back from both aggregates
        // to what m_contents holds.
        m_progress.AggregateKeys = m_contents->size();
        m_progress.BytesRead = file.bytesBefore + QFileInfo(file.path).size();
        const QString question = QStringLiteral("Во время загрузки файла произошла ошибка:") + kCrLf +
                                 message + kCrLf + kCrLf +
                                 QStringLiteral("Продолжить загрузку ресурса, пропустив указанный файл?");
        m_passedOver.push_back({name, message});
        // Yes goes on with the next file. No ends the whole load, and execute() then removes what
        // the earlier files have put into the database.
        if (m_host.askFileError(question))
            return true;
        m_stop = true;
        return false;
    }
}

void TLoadPipeline::readDocuments(TPaymentRecordBuilder& builder, TTaxFileReader& reader, TFileState& file)
{
    builder.readDocuments(reader, [&](const TTaxDocument& document, TPaymentRecords records) {
        // The load alone writes the counters and the window only shows them: plain stores, not the
        // locked instructions of ++ and =, four of them for every document.
        constexpr auto relaxed = std::memory_order_relaxed;
        m_progress.DocumentsRead.store(m_progress.DocumentsRead.load(relaxed) + 1, relaxed);
        for (const TPaymentRecord& record : records) {
            // A record is summed only with both codes. One that lacks either is counted, logged
            // and listed for its file, but it does not fail the file.
            if (record.hasKbk() && record.hasOktmo()) {
                file.aggregate->add(record);
                continue;
            }
            m_progress.RecordsSkipped.store(m_progress.RecordsSkipped.load(relaxed) + 1, relaxed);
            skipRecord(builder, document, record, file);
        }
        // Counted even when the document's records were skipped, because loadFile() compares this
        // number with the one declared in the header.
        ++file.documentsRead;
        m_progress.AggregateKeys.store(m_contents->size() + file.aggregate->size(), relaxed);
        m_progress.FileLinesRead.store(reader.lineNumber(), relaxed);
        m_progress.BytesRead.store(file.bytesBefore + reader.position(), relaxed);
        if (m_notes)
            note(QStringLiteral("Обработка документа ") + text::fromCp1251(document.Id) +
                 QStringLiteral("..."));
        // A hold or a cancel takes effect between two documents, never in the midst of one
        // document's records.
        return checkPoint();
    });
    m_recordLog.flush();
}

void TLoadPipeline::skipRecord(const TPaymentRecordBuilder& builder, const TTaxDocument& document,
                               const TPaymentRecord& record, TFileState& file)
{
    // Built in Windows-1251, as the log and the database take them, each with one growth of its buffer:
    // a month with many unknown codes spends little on them.
    const TSkippedTexts& texts = skippedTexts();
    // Both references may point into m_skippedCodes, and the second lookup may insert there, so
    // the container has to keep its entries in place when it grows.
    const QByteArray& oktmo = skippedCode(builder, TBook::Oktmo, record.Key.Oktmo);
    const QByteArray& kbk = skippedCode(builder, TBook::Kbk, record.Key.Kbk);
    m_recordLog.addCp1251({texts.logEntry, document.Id, texts.oktmo, oktmo, texts.kbk, kbk});
    if (file.skippedText.isEmpty())
        file.skippedText = texts.listHead;
    // Document 15 with ОКТМО 12345678 and no КБК gives "ИДДОК=15; ОКТМО=12345678; КБК=;" and a
    // line end.
    text::appendParts(file.skippedText,
                      {texts.listEntry, document.Id, texts.oktmo, oktmo, texts.kbk, kbk, ";\r\n"});
}

const QByteArray& TLoadPipeline::skippedCode(const TPaymentRecordBuilder& builder, TBook book,
                                             std::int32_t index)
{
    static const QByteArray none;
    // A negative index means that the record has no such code; the text then shows nothing after
    // the equals sign.
    if (index < 0)
        return none;
    // The index alone is the key, as it is for builder.idText(): one index stands for one ID,
    // whichever book it belongs to.
    const auto known = m_skippedCodes.find(index);
    if (known != m_skippedCodes.end())
        return known->second;
    const QString& id = builder.idText(index);
    std::optional<QString> code = m_books.codeOf(book, id);
    // The loaded books are asked first and the database only for an ID they do not hold. The
    // answer is kept, so an index costs one query at most.
    if (!code) {
        code = book == TBook::Oktmo
                   ? GetFieldById(m_ctx, QStringLiteral("BUDGET_RECIPIENT_TBL"), QStringLiteral("OKTMO_CODE"),
                                  id)
                         .toString()
                   : GetFieldById(m_ctx, QStringLiteral("KBK_TBL"), QStringLiteral("CODE"), id).toString();
    }
    return m_skippedCodes.emplace(index, text::toCp1251(*code)).first->second;
}

void TLoadPipeline::saveFile(TFileState& file)
{
    // The link commits only when the file's rows can join the load's; they join once it has.
    m_contents->checkMerge(*file.aggregate);
    std::unique_ptr<fb::Transaction> own;
    fb::Transaction& transaction = writeTransaction(own);
    TNamedQuery update(m_ctx, transaction);
    // The list is in the column's Windows-1251 already: its bytes go into the blob as they stand.
    ExecNamedQuery(m_ctx, update, QStringLiteral("UpdateFile"),
                   {fb::Value(m_resourceId), file.name,
                    withoutTrailingSeparator(QDir::toNativeSeparators(m_order.Folder)), file.crcText,
                    file.header.IdFile, file.header.SenderName, file.header.DocumentCount, file.documentsRead,
                    file.skippedText.isEmpty() ? fb::Value() : fb::Value::bytes(file.skippedText),
                    file.registeredId});
    // Exactly one registered row must have taken the resource's ID. The throw comes before the
    // commit, so a file whose registration has gone is neither linked nor counted.
    if (update.statement().affectedRows() != 1)
        throw EVetlan(QStringLiteral("Файл \"") + file.name + QStringLiteral("\" не зарегистрирован."));
    transaction.commit();
    committed(transaction);
    // Counters and sums change after the commit: if it throws, neither of them includes the file.
    m_documentsLinked += file.documentsRead;
    ++m_filesLinked;
    m_contents->merge(*file.aggregate);
    file.aggregate.reset();
}

bool TLoadPipeline::saveContents()
{
    const std::vector<TContent> rows = m_contents->contents();
    m_contents.reset();
    // From here on the document counters count rows of the work table.
    m_progress.DeclaredDocuments = std::int64_t(rows.size());
    m_progress.DocumentsRead = 0;
    if (rows.empty())
        return true; // no file was linked: the resource may not be in the database yet

    // At least one file is linked by now, so the resource is committed and the rows can go into a
    // transaction of their own. They share one commit: the table gets them all or none.
    fb::Transaction transaction(m_ctx.fibdbVetlan);
    StartLoadWriting(transaction);
    fb::Statement insert(m_ctx.fibdbVetlan, transaction);
    prepareInsert(insert, m_insertSql);
    const fb::Value resource(m_resourceId);
    std::int64_t index = 0;
    for (const TContent& row : rows) {
        // A stop asked during the save takes effect here too; the rows written so far roll back.
        if (!checkPoint())
            return false;
        insert.setParam(0, NewRecordId());
        insert.setParam(1, resource);
        insert.setParam(2, idOrNull(row.OkvedId));
        insert.setParam(3, idOrNull(row.KbkId));
        insert.setParam(4, idOrNull(row.CategoryId));
        insert.setParam(5, idOrNull(row.OktmoId));
        insert.setParam(6, idOrNull(row.StatusId));
        // Sums of 0, 0 and 500 are written as null, null and 500, and the payment count is kept.
        // If all of them are 0, each column is null and the count is written as 0.
        bool anyAmount = false;
        for (int slot = 0; slot < kIndicatorCount; ++slot) {
            const std::int64_t sum = row.Sums[std::size_t(slot)];
            // A column that no amount reached stays null; its count is kept only with an amount.
            anyAmount = anyAmount || sum != 0;
            insert.setParam(kFixedParams + slot, sum != 0 ? fb::Value::amount(sum) : fb::Value());
        }
        // Bound after the loop although it stands before the indicators, since the loop decides
        // whether there was an amount.
        insert.setParam(7, anyAmount ? row.PayCount : 0);
        insert.execute();
        m_progress.DocumentsRead = ++index;
    }
    transaction.commit();
    m_progress.RecordsAdded += index;
    // The rows are committed already, so a false here leaves it to execute() to delete them.
    return checkPoint();
}

bool TLoadPipeline::finish()
{
    stage(QStringLiteral("Завершение загрузки данных..."));
    m_operation = QStringLiteral("Завершение загрузки данных");
    {
        const TStageTimer timer(m_times.Finish);
        ExecNamedQueryOnce(m_ctx, QStringLiteral("UpdateContentSumList"), {m_resourceId}, true);
    }
    if (!checkPoint())
        return false;
    {
        const TStageTimer timer(m_times.Finish);
        ExecNamedQueryOnce(m_ctx, QStringLiteral("UpdateContentTmpSumList"), {m_resourceId}, true);
    }
    if (!checkPoint())
        return false;
    // The books' own update scripts: one that fails is logged there, and the load's data stand.
    for (const QString& script : {QStringLiteral("UPDATE_KBK.sql"), QStringLiteral("UPDATE_OKVED.sql")}) {
        const TStageTimer timer(m_times.UpdateScripts);
        const QString path = ResolvePathNoCase(m_ctx.queryDir() + script);
        // A script that is not in the folder is passed over without an error.
        if (QFileInfo::exists(path))
            (void)RunScriptFile(m_ctx, path, false);
        if (!checkPoint())
            return false;
    }
    m_progress.DocumentsRead = 0;
    m_progress.DeclaredDocuments = 0;
    WriteLog(QStringLiteral("Перенос данных..."));
    updateStatistics(QStringLiteral("UpdateContentsIndexStatistics"));
    if (!checkPoint())
        return false;

    // The move, the clean-up of this load's work rows and the loaded flag: all or nothing.
    m_operation = QStringLiteral("Перенос данных");
    // No check point follows: once the move has begun, a cancel no longer undoes the load, and
    // finish() returns true.
    const TStageTimer timer(m_times.Move);
    std::unique_ptr<fb::Transaction> own;
    fb::Transaction& transaction = writeTransaction(own);
    TNamedQuery query(m_ctx, transaction);
    ExecNamedQuery(m_ctx, query, QStringLiteral("InsertContentsFromTmp"), {m_resourceId}, true);
    // Read before the query object is used again, as the delete below brings its own count.
    const auto moved = std::int64_t(query.statement().affectedRows());
    ExecNamedQuery(m_ctx, query, QStringLiteral("DeleteContentsTmp"), {m_resourceId});
    const auto workRows = std::int64_t(query.statement().affectedRows());
    // Each work row is a key of its own: a move that took fewer has lost sums.
    if (moved != workRows)
        throw EVetlan(QStringLiteral(
                          "Перенос данных не удался: перенесено строк %1 из %2 (InsertContentsFromTmp_q.sql)")
                          .arg(moved)
                          .arg(workRows));
    ExecNamedQuery(m_ctx, query, QStringLiteral("SetResourceLoaded"), {1, m_resourceId});
    transaction.commit();
    committed(transaction);
    m_rowsMoved = moved;
    return true;
}

void TLoadPipeline::updateStatistics(const QString& query)
{
    // For any other user nothing is run and nothing is logged.
    if (m_ctx.fibdbVetlan.userName().toUpper() != QStringLiteral("SYSDBA"))
        return;
    // Only the plans gain from it: a failure is logged and the load goes on.
    const TStageTimer timer(m_times.Statistics);
    try {
        ExecNamedQueryOnce(m_ctx, query, {});
    } catch (const std::exception& e) {
        WriteLog(ErrorMessage(e));
    }
}

void TLoadPipeline::removeResource()
{
    // This holds until the first file is linked. For a reused resource the rollback undoes just
    // the update, so its earlier row stays as it was.
    if (m_resourceInsert) {
        // Nothing of the resource was committed: its insert goes with its transaction.
        if (m_resourceInsert->isActive())
            m_resourceInsert->rollback();
        m_resourceInsert.reset();
        return;
    }
    // The load ended before createResource() had finished, so there is nothing to remove.
    if (m_resourceId.isEmpty())
        return;
    // Here the resource was committed together with a linked file, so a rollback can no longer
    // undo it: the work rows and the resource are deleted by its ID.
    ExecNamedQueryOnce(m_ctx, QStringLiteral("DeleteContentsTmp"), {m_resourceId});
    DeleteLoadedResource(m_ctx, m_resourceId);
}
