#pragma once

#include "core/uDbContext.h"
#include "platform/fb/Database.h"
#include "platform/os/SystemFacts.h"

#include <QStringList>

namespace text {
class IniFile;
}

// The start-up's rules that need no window: where the database is, what the log gets after a connect,
// the first run's clean-up, which errors are shown.

// The database of [DB] Path: a server's host:path as it stands, else a local path ("\" a
// separator) made absolute against the current folder.
QString ResolveDatabasePath(const QString& path);

// The territory level of an ОКТМО code: 0 the region, 1 a municipal district, 2 a city
// district or settlement.
int TerritoryLevel(const QString& oktmoCode);
// A log over 1 MiB is cut to its second half.
void TrimLogFile(const QString& fileName);
// The system's number and date formats, five name=value lines.
QStringList CurrentFormatSettings();
// Whether an unhandled error is shown to the user (some are only logged).
bool ExceptionIsShown(const QString& senderClass, const QString& message);

struct TConnectionFacts
{
    QString userName, version, databasePath;
    fb::DatabaseInfo database;
    QString osName, fileSystem;
    os::MemoryStatus memory;
};
// The five entries the log gets after every connect.
QStringList ConnectionLogEntries(const TConnectionFacts& facts);

// The first run's clean-up of the territory books by the region of DB.ini. Runs only when
// [DB] Cleared reads 0 and the region begins with two digits.
enum class TCleanupResult
{
    NotNeeded,
    Done,
    BadRegion
};
TCleanupResult FirstRunCleanup(TDbContext& ctx, text::IniFile& dbIni);

// Writes ConnectionLogEntries of the open connection to the log.
void LogConnection(fb::Database& db);
