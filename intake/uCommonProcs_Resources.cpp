/*
 * Keeps the resource rows of reporting periods in the Firebird database, along with the registered
 * files, contents and debtor rows that refer to them. Most work goes through named queries whose
 * values are bound by position; a few lookups carry their SQL here. A load holds the transaction
 * from TakeLoadLock while it asks LoadedPeriodRefusal or clears what interrupted loads left, and
 * does its writes in a separate transaction begun with StartLoadWriting. Functions that are handed
 * a transaction leave its commit or rollback to the caller.
 */
#include "intake/uCommonProcs_Resources.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Records.h"
#include "core/uDbContext.h"
#include "intake/uCommonProcs_TaxFiles.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace {

// The tables whose rows keep a resource.
constexpr const char* kResourceTables[] = {"DEB_URF_TBL", "DEB_FIF_TBL", "CONTENTS_TBL"};

// Matches on the bare file name and the CRC text, so the same file in two folders gives one
// answer. An inactive data set means the query could not be run and is raised; an empty one is the
// ordinary answer "not registered" and gives a default value, which the two callers turn into
// text.
fb::Value registeredFileField(TDbContext& ctx, const QString& filePath, const QString& crcText,
                              const QString& field)
{
    fb::DataSet ds;
    OpenNamedDataSet(ctx, ds, QStringLiteral("GetFile"), {QFileInfo(filePath).fileName(), crcText});
    if (!ds.isActive())
        throw EVetlan(QStringLiteral("Не найден файл GetFile_s.sql"));
    if (ds.isEmpty())
        return {};
    return ds.value(field);
}

} // namespace

QString FindLoadedFileId(TDbContext& ctx, const QString& filePath, const QString& crcText)
{
    return registeredFileField(ctx, filePath, crcText, QStringLiteral("ID")).toString();
}

QString FindLoadedFileResource(TDbContext& ctx, const QString& filePath, const QString& crcText)
{
    return registeredFileField(ctx, filePath, crcText, QStringLiteral("RESOURCE_ID")).toString();
}

namespace {

// The order is that of the parameters of InsertResource, with the ID first and the loaded flag as
// the literal 0. UpdateResource needs the ID last and so builds its own list: a new field has to
// be added to both.
TParamValues resourceValues(const TResourceRow& r)
{
    return {r.id, r.stateDate,    r.formingDate,      r.year,          r.month,
            0,    r.receiverName, r.receiverJobTitle, r.receiverPhone, r.receiverEmail};
}

} // namespace

void InsertResource(TDbContext& ctx, const TResourceRow& r)
{
    ExecNamedQueryOnce(ctx, QStringLiteral("InsertResource"), resourceValues(r));
}

// Nothing is committed here, so a rollback by the caller takes the new row away with the rest of
// its writes.
void InsertResource(TDbContext& ctx, const TResourceRow& r, fb::Transaction& transaction)
{
    TNamedQuery query(ctx, transaction);
    ExecNamedQuery(ctx, query, QStringLiteral("InsertResource"), resourceValues(r));
}

void UpdateResource(TDbContext& ctx, const TResourceRow& r, fb::Transaction& transaction)
{
    TNamedQuery query(ctx, transaction);
    ExecNamedQuery(ctx, query, QStringLiteral("UpdateResource"),
                   {r.stateDate, r.formingDate, r.year, r.month, 0, r.receiverName, r.receiverJobTitle,
                    r.receiverPhone, r.receiverEmail, r.id});
    // An update that matches no row is no database error, so the row count is what reveals an
    // unknown ID. The throw leaves the caller's transaction open for the caller to roll back.
    if (query.statement().affectedRows() != 1)
        throw EVetlan(QStringLiteral("Информационный ресурс ") + r.id + QStringLiteral(" не найден."));
}

void DeleteLoadedResource(TDbContext& ctx, const QString& resourceId)
{
    // Debtor rows share the resource row with the revenue contents. If either table refers to it,
    // only the contents and file links go and the row itself stays.
    const bool debtors =
        ExistsDuplicate(ctx, QStringLiteral("DEB_URF_TBL"), QStringLiteral("RESOURCE_ID"), {}, resourceId) ||
        ExistsDuplicate(ctx, QStringLiteral("DEB_FIF_TBL"), QStringLiteral("RESOURCE_ID"), {}, resourceId);
    // Half a deletion would leave files marked loaded with no contents, blocking their reload.
    fb::Transaction transaction(ctx.fibdbVetlan);
    transaction.start();
    try {
        // The query is local to the try block, so on an error it is destroyed before the handler
        // rolls the transaction back.
        TNamedQuery query(ctx, transaction);
        ExecNamedQuery(ctx, query, QStringLiteral("DeleteContents"), {resourceId});
        ExecNamedQuery(ctx, query, QStringLiteral("UnloadFiles"), {resourceId});
        // The row goes last, after the contents and file links that refer to it.
        if (!debtors)
            ExecNamedQuery(ctx, query, QStringLiteral("DeleteResource"), {resourceId});
        transaction.commit();
    } catch (...) {
        // A failure may come when the transaction is no longer active; the check keeps a rollback
        // error from replacing the original one.
        if (transaction.isActive())
            transaction.rollback();
        throw;
    }
}

int DeleteNonLoadedResources(TDbContext& ctx)
{
    QStringList ids;
    {
        // The IDs are copied out and the data set destroyed before the first deletion, so no
        // cursor stays open over rows that are being removed.
        fb::DataSet ds;
        OpenNamedDataSet(ctx, ds, QStringLiteral("NonLoadedResources"), {});
        if (!ds.isActive())
            throw EVetlan(QStringLiteral("Не найден файл NonLoadedResources_s.sql"));
        const int id = ds.fieldIndex(QStringLiteral("ID"));
        for (int row = 0; row < ds.totalRowCount(); ++row)
            ids << ds.rowValue(row, id).toString();
    }
    // Work rows first: a resource whose deletion is cut short keeps its file links, so the next
    // load still finds it.
    for (const QString& id : ids) {
        // Each resource is removed by itself: if the third fails, the first two stay removed and
        // the exception ends the run without a count.
        WriteLog(QStringLiteral("Удаление ресурса незавершённой загрузки ") + id);
        ExecNamedQueryOnce(ctx, QStringLiteral("DeleteContentsTmp"), {id});
        DeleteLoadedResource(ctx, id);
    }
    return int(ids.size());
}

void StartLoadWriting(fb::Transaction& transaction)
{
    // The parameters must be set before the start. With rec_version a read takes the last
    // committed version of a row even while another client has a newer uncommitted one.
    transaction.setParams({QStringLiteral("write"), QStringLiteral("wait"), QStringLiteral("read_committed"),
                           QStringLiteral("rec_version")});
    transaction.start();
}

std::unique_ptr<fb::Transaction> TakeLoadLock(TDbContext& ctx)
{
    auto lock = std::make_unique<fb::Transaction>(ctx.fibdbVetlan);
    // Here nowait, unlike StartLoadWriting: a second load should learn at once that the lock is
    // taken, not hang until the first one ends.
    lock->setParams({QStringLiteral("write"), QStringLiteral("nowait"), QStringLiteral("read_committed"),
                     QStringLiteral("rec_version")});
    lock->start();
    try {
        TNamedQuery query(ctx, *lock);
        ExecNamedQuery(ctx, query, QStringLiteral("LockLoad"), {});
        query.statement().close();
        // Moving the pointer out leaves the transaction at the same address, so the query's
        // reference to it holds until the query is destroyed. The transaction is returned still
        // active, since ending it would give up the lock.
        return lock;
    } catch (const fb::Error& e) {
        // These three engine codes mean that another client holds the row. The null return
        // destroys the transaction; any other code is a real failure and is raised.
        constexpr long kDeadlock = 335544336, kLockConflict = 335544345, kUpdateConflict = 335544451;
        if (e.hasEngineCode(kDeadlock) || e.hasEngineCode(kLockConflict) || e.hasEngineCode(kUpdateConflict))
            return nullptr;
        throw;
    }
}

int CleanUpNonLoadedResources(TDbContext& ctx)
{
    const std::unique_ptr<fb::Transaction> lock = TakeLoadLock(ctx);
    // -1 keeps "a load is running" apart from 0, "nothing was left to remove".
    if (!lock)
        return -1;
    const int removed = DeleteNonLoadedResources(ctx);
    // The rollback only releases the lock. The deletions ran in transactions of their own and are
    // already committed. Should one throw, the pointer's destructor frees the lock instead.
    lock->rollback();
    return removed;
}

bool FindPeriodResource(TDbContext& ctx, const QString& table, int year, int month)
{
    // A period may hold a debtor resource beside the revenue one: any of its resources with rows counts.
    const QStringList ids = PeriodResources(ctx, year, month);
    // Stops at the first resource with rows; a period without resources gives false.
    return std::any_of(ids.cbegin(), ids.cend(), [&](const QString& id) {
        return ExistsDuplicate(ctx, table, QStringLiteral("RESOURCE_ID"), {}, id);
    });
}

QStringList PeriodResources(TDbContext& ctx, int year, int month)
{
    QStringList ids;
    // Reads in its own read-only transaction, so a resource that a caller has inserted but not yet
    // committed is not in the list.
    fb::Transaction transaction(ctx.fibdbVetlan);
    transaction.setParams({QStringLiteral("read"), QStringLiteral("read_committed"), QStringLiteral("rec_version")});
    transaction.start();
    fb::Statement query(ctx.fibdbVetlan, transaction);
    query.prepare(QStringLiteral("select ID from RESOURCE_TBL where FOR_YEAR = ? and FOR_MONTH = ? order by ID"));
    query.setParam(0, year);
    query.setParam(1, month);
    query.open();
    while (query.fetch())
        ids << query.value(0).toString();
    query.close();
    transaction.commit();
    return ids;
}

TPeriod ResourcePeriod(TDbContext& ctx, const QString& resourceId)
{
    // Uses the context's shared read transaction, starting it when needed and leaving it active,
    // so later reads can go on in it.
    if (!ctx.fibtaRead.isActive())
        ctx.fibtaRead.start();
    fb::Statement query(ctx.fibdbVetlan, ctx.fibtaRead);
    query.prepare(QStringLiteral("select FOR_YEAR, FOR_MONTH from RESOURCE_TBL where ID = ?"));
    query.setParam(0, resourceId);
    query.open();
    TPeriod period;
    if (query.fetch())
        period = {int(query.value(0).toInt64()), int(query.value(1).toInt64())};
    query.close();
    return period;
}

QString EnsurePeriodResource(TDbContext& ctx, const TPeriodFiles& period, fb::Transaction& transaction,
                             bool& created)
{
    // The list holds name and value pairs: the field, then the text it must equal. The lookup is
    // not given the caller's transaction.
    const QString found = LookupByFields(ctx, QStringLiteral("RESOURCE_TBL"),
                                         {QStringLiteral("FOR_YEAR"), QString::number(period.Year),
                                          QStringLiteral("FOR_MONTH"), QString::number(period.Month)},
                                         QStringLiteral("ID"))
                              .toString();
    created = found.isEmpty();
    if (!created)
        return found;
    const QString id = NewRecordId();
    // The state date is stored as the first of its month, so 15.04.2024 becomes 01.04.2024. The
    // receiver fields stay empty. A resource that was found is returned as it is, with none of
    // these values written to it.
    InsertResource(ctx,
                   {id,
                    QDate(period.StateDate.year(), period.StateDate.month(), 1),
                    QDate::currentDate(),
                    period.Year,
                    period.Month,
                    {},
                    {},
                    {},
                    {}},
                   transaction);
    return id;
}

int DeleteEmptyResources(TDbContext& ctx, const QStringList& resourceIds)
{
    int deleted = 0;
    for (const QString& id : resourceIds) {
        // One referring row in any of the three tables keeps the resource. Unlike
        // DeleteLoadedResource, this removes no contents, only a row that nothing there points to.
        const bool used = std::any_of(std::begin(kResourceTables), std::end(kResourceTables), [&](const char* table) {
            return ExistsDuplicate(ctx, QString::fromLatin1(table), QStringLiteral("RESOURCE_ID"), {}, id);
        });
        if (used)
            continue;
        ExecNamedQueryOnce(ctx, QStringLiteral("DeleteResource"), {id});
        ++deleted;
    }
    return deleted;
}

QString LoadRunningText()
{
    return QStringLiteral("В базе данных уже выполняется загрузка данных. Дождитесь её завершения.");
}

QString LoadedPeriodRefusal(TDbContext& ctx, const QDate& stateDate, int year, int month)
{
    fb::DataSet resources;
    OpenNamedDataSet(ctx, resources, QStringLiteral("ResourceOfYear"), {QString::number(year)});
    if (!resources.isActive())
        throw EVetlan(QStringLiteral("Не найден файл ResourceOfYear_s.sql"));
    const int stateDateField = resources.fieldIndex(QStringLiteral("STATE_DATE"));
    const int forMonth = resources.fieldIndex(QStringLiteral("FOR_MONTH"));
    const int forYear = resources.fieldIndex(QStringLiteral("FOR_YEAR"));
    // The state date is tested before the period, so a row matching both gives the state date
    // message. A match without contents does not end the search; the next row is tried.
    for (int row = 0; row < resources.totalRowCount(); ++row) {
        QString refusal;
        if (resources.rowValue(row, stateDateField).toDate() == stateDate)
            refusal = QStringLiteral("Данные по состоянию на указанную дату уже загружены.\r\n"
                                     "Выберите другую дату или отмените загрузку ресурса.");
        else if (resources.rowValue(row, forMonth).toString().toInt() == month &&
                 resources.rowValue(row, forYear).toString().toInt() == year)
            refusal = QStringLiteral("Данные за указанный отчетный период уже загружены.\r\n"
                                     "Выберите другой период или отмените загрузку ресурса.");
        // A resource without contents (the debtor load's) leaves the period free.
        if (!refusal.isEmpty() && FindPeriodResource(ctx, QStringLiteral("CONTENTS_TBL"), year, month))
            return refusal;
    }
    return {};
}

QString FindRegisteredFileCrc(TDbContext& ctx, const QString& filePath)
{
    fb::Transaction transaction(ctx.fibdbVetlan);
    transaction.setParams(
        {QStringLiteral("read"), QStringLiteral("read_committed"), QStringLiteral("rec_version")});
    transaction.start();
    fb::Statement query(ctx.fibdbVetlan, transaction);
    // Only the name is compared. If a file was registered with CRC A and then rewritten so that
    // its CRC is B, FindLoadedFileId finds nothing for B while this still gives A, which tells a
    // changed file from an unknown one.
    query.prepare(QStringLiteral("select first 1 CRC32 from VETLAN_FILE_TBL where NAME = ?"));
    query.setParam(0, QFileInfo(filePath).fileName());
    query.open();
    const QString crc = query.fetch() ? query.value(0).toString() : QString();
    query.close();
    transaction.commit();
    return crc;
}
