#pragma once

#include "core/EVetlan.h"
#include "platform/fb/Database.h"

#include <QString>

#include <cstdint>
#include <vector>

// A restore that did not put the backup in place. The database is as it was unless
// returned() is false; then safetyCopy() names the backup of it taken just before.
class ERestoreFailed : public EVetlan
{
public:
    ERestoreFailed(const QString& reason, bool returned, const QString& safetyCopy = {})
        : EVetlan(reason), m_returned(returned), m_safetyCopy(safetyCopy)
    {
    }
    bool returned() const { return m_returned; }
    const QString& safetyCopy() const { return m_safetyCopy; }

private:
    bool m_returned;
    QString m_safetyCopy;
};

// The automatic backup file beside the database: <folder of the database>/999.fbk.
QString AutomaticBackupFile(const QString& databaseName);

// Backs the database up into the file through the services (on a server its paths are the
// server's). The backup goes to a file beside it first and replaces the old one in one rename, only
// after the service's closing line: a failed backup or replacement leaves the last good one. Errors
// as fb::Error or EVetlan.
void BackupDatabase(const fb::ConnectParams& params, const QString& backupFile);

// Other attachments of the database than this connection's and the program's own (its windows'
// connections, by attachment ID); the services' are counted.
int OtherAttachmentCount(fb::Database& db, const std::vector<std::int64_t>& programsOwn = {});

// Restores the database of the parameters from the backup file; its connection must be closed.
// The backup is restored into a new file beside the database and checked first; the database
// is then backed up into a safety copy of its own (<database>.old, .old2 when that is the file restored)
// and is given back from it when putting the backup in place fails. Throws ERestoreFailed.
void RestoreDatabase(const fb::ConnectParams& params, const QString& backupFile);
