#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

class TDbContext;
struct TPeriod;
namespace fb {
class Transaction;
}

// The ID of the file registered by the format check under its name (no folder) and CRC-32
// text, empty when none. Both throw when the query cannot be run: a file must never pass for
// unregistered or not loaded because the question could not be asked.
QString FindLoadedFileId(TDbContext& ctx, const QString& filePath, const QString& crcText);
// The resource the registered file was loaded into; empty when it is not loaded or not
// registered. A link to a resource whose load never finished does not count.
QString FindLoadedFileResource(TDbContext& ctx, const QString& filePath, const QString& crcText);

struct TResourceRow
{
    QString id;
    QDate stateDate;
    QDate formingDate;
    int year = 0, month = 0;
    QString receiverName, receiverJobTitle, receiverPhone, receiverEmail;
};
// Adds the resource of a period, not yet loaded. Throws on a database error.
void InsertResource(TDbContext& ctx, const TResourceRow& row);
// The same in the caller's transaction, which the caller commits.
void InsertResource(TDbContext& ctx, const TResourceRow& row, fb::Transaction& transaction);

// Rewrites a resource's row with the row's values, its loaded flag back to 0, in the caller's
// transaction. Throws when no row has the ID.
void UpdateResource(TDbContext& ctx, const TResourceRow& row, fb::Transaction& transaction);

// Removes a resource's contents and releases its files, and its row unless debtor rows refer
// to it; all in one transaction, rolled back on an error, which is raised.
void DeleteLoadedResource(TDbContext& ctx, const QString& resourceId);
// Removes what interrupted revenue loads left (their work rows, file links and resources), through
// DeleteLoadedResource; debtor resources are left alone. The caller holds the load lock, so that
// no load running elsewhere loses its resource. Gives the number of resources removed.
int DeleteNonLoadedResources(TDbContext& ctx);
// Starts a transaction of a load's writes: it waits for a lock another client holds instead of failing
// at once.
void StartLoadWriting(fb::Transaction& transaction);
// The load lock, held while the transaction given lives (rolled back at its end); null when another load
// holds it. Any other error is raised.
std::unique_ptr<fb::Transaction> TakeLoadLock(TDbContext& ctx);
// DeleteNonLoadedResources under the load lock, skipped while a load runs anywhere: the number of
// resources removed, or -1 when a load held the lock.
int CleanUpNonLoadedResources(TDbContext& ctx);
// Whether a resource of the period has rows in the table (a period may also hold a debtor
// resource without them).
bool FindPeriodResource(TDbContext& ctx, const QString& table, int year, int month);
// The IDs of every resource of the period.
QStringList PeriodResources(TDbContext& ctx, int year, int month);
// The period of a resource (FOR_YEAR, FOR_MONTH), read in one lookup; zeros when no row has the ID.
TPeriod ResourcePeriod(TDbContext& ctx, const QString& resourceId);

// The files of a debtor load and the period the user confirmed for them.
struct TPeriodFiles
{
    QStringList Files;
    QDate StateDate;
    int Year = 0, Month = 0;
};
// The resource of the period for the debtor load: the period's first one, or a new one added in the
// caller's transaction, so that a load that fails leaves none; created tells which. The caller holds the
// load lock, so that no revenue load running elsewhere has its resource taken.
QString EnsurePeriodResource(TDbContext& ctx, const TPeriodFiles& period, fb::Transaction& transaction,
                             bool& created);
// Removes each resource that none of the debtor tables and the contents refer to; gives how many went.
int DeleteEmptyResources(TDbContext& ctx, const QStringList& resourceIds);
// The refusal of a load that finds the load lock held.
QString LoadRunningText();
// Why a revenue load of the state date or the period may not run: the message when a resource of the year
// with that state date or period already has contents, empty when the load may run. Every load asks it
// under the load lock, so that two loads of one period cannot both pass it.
QString LoadedPeriodRefusal(TDbContext& ctx, const QDate& stateDate, int year, int month);
// The CRC-32 text under which a file of this name is registered, empty when none is: a file found by
// name but not by its CRC has changed since its check.
QString FindRegisteredFileCrc(TDbContext& ctx, const QString& filePath);
