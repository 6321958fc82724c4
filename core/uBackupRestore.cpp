#include "core/uBackupRestore.h"

#include "core/uCommonProcs_Log.h"
#include "platform/fb/Error.h"
#include "platform/fb/Service.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

// The lines a complete run of each service ends with: a cut backup file restores without an
// error, the output merely stops early.
const QLatin1String kBackupClosing("closing file, committing, and finishing");
const QLatin1String kRestoreClosing("finishing, closing, and going home");

fb::ServiceParams serviceParams(const fb::ConnectParams& params)
{
    return {fb::serverOfDatabaseName(params.databaseName), params.userName, params.password, params.role};
}

// Runs the started service to its end, logging its output; true when the closing line came.
bool logServiceOutput(fb::Service& service, QLatin1String closing)
{
    bool closed = false;
    service.readToEnd([&](const QString& line) {
        WriteLog(line);
        if (line.contains(closing))
            closed = true;
    });
    return closed;
}

// A file the server wrote beside the database, gone when it exists.
void removeQuietly(const QString& path)
{
    if (QFile::exists(path) && !QFile::remove(path))
        WriteLog(QStringLiteral("Cannot delete ") + path);
}

fb::ConnectParams withPath(const fb::ConnectParams& params, const QString& path)
{
    fb::ConnectParams p = params;
    const QString server = fb::serverOfDatabaseName(params.databaseName);
    p.databaseName = server.isEmpty() ? path : server + QLatin1Char(':') + path;
    return p;
}

// The restored file is accepted only when the engine opens it.
bool opens(const fb::ConnectParams& params)
{
    try {
        fb::Database db;
        db.connect(params);
        db.disconnect();
        return true;
    } catch (const fb::Error& e) {
        WriteLog(e.text());
        return false;
    }
}

// A database file of ours that is to go: dropped by its server, or deleted when the engine
// cannot open it.
void dropQuietly(const fb::ConnectParams& params)
{
    const QString path = fb::pathOfDatabaseName(params.databaseName);
    if (!QFile::exists(path))
        return;
    try {
        fb::Database db;
        db.connect(params);
        db.drop();
    } catch (const fb::Error& e) {
        WriteLog(e.text());
        removeQuietly(path);
    }
}

// Restores the file over the database path with replace; true when the closing line came.
bool restoreInto(fb::Service& service, const QString& backupFile, const QString& path)
{
    service.startRestore(backupFile, path, true);
    return logServiceOutput(service, kRestoreClosing);
}

} // namespace

QString AutomaticBackupFile(const QString& databaseName)
{
    const QString path = fb::pathOfDatabaseName(databaseName);
    return QFileInfo(path).absolutePath() + QStringLiteral("/999.fbk");
}

void BackupDatabase(const fb::ConnectParams& params, const QString& backupFile)
{
    const QString partial = backupFile + QStringLiteral(".tmp");
    removeQuietly(partial);
    WriteLog(QStringLiteral("Database backing up started..."));
    try {
        fb::Service service;
        service.attach(serviceParams(params));
        service.startBackup(fb::pathOfDatabaseName(params.databaseName), partial);
        if (!logServiceOutput(service, kBackupClosing))
            throw EVetlan(QStringLiteral("Резервная копия не создана: служба резервирования не завершила работу."));
        service.detach();
    } catch (...) {
        removeQuietly(partial);
        throw;
    }
    // rename(2) puts the new file in place of the old at once: there is never a moment without one.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(backupFile).constData()) != 0) {
        removeQuietly(partial);
        throw EVetlan(QStringLiteral("Не удалось записать файл резервной копии ") + backupFile);
    }
    WriteLog(QStringLiteral("Database backed up!"));
}

int OtherAttachmentCount(fb::Database& db, const std::vector<std::int64_t>& programsOwn)
{
    fb::Transaction tra(db);
    tra.setParams({QStringLiteral("read"), QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                   QStringLiteral("nowait")});
    tra.start();
    fb::Statement q(db, tra);
    q.prepare(QStringLiteral("select MON$ATTACHMENT_ID from MON$ATTACHMENTS "
                             "where MON$ATTACHMENT_ID <> current_connection and MON$SYSTEM_FLAG = 0"));
    q.open();
    int n = 0;
    while (q.fetch())
        if (std::find(programsOwn.begin(), programsOwn.end(), q.value(0).toInt64()) == programsOwn.end())
            ++n;
    q.close();
    tra.commit();
    return n;
}

void RestoreDatabase(const fb::ConnectParams& params, const QString& backupFile)
{
    const QString path = fb::pathOfDatabaseName(params.databaseName);
    const QString trial = path + QStringLiteral(".new");
    // Its own, even beside a fresh backup: the way back must not be the file being restored (a user may
    // restore the safety copy a failed restore left).
    const QString oldCopy = path + QStringLiteral(".old");
    const QString safety = QFileInfo(backupFile).absoluteFilePath() == QFileInfo(oldCopy).absoluteFilePath()
                               ? path + QStringLiteral(".old2")
                               : oldCopy;
    fb::Service service;
    try {
        service.attach(serviceParams(params));
        // A cut or damaged file is caught here, before the database is touched.
        WriteLog(QStringLiteral("Restoring database started..."));
        const bool complete = restoreInto(service, backupFile, trial);
        if (!complete || !opens(withPath(params, trial))) {
            dropQuietly(withPath(params, trial));
            throw ERestoreFailed(QStringLiteral("Файл ") + backupFile +
                                     QStringLiteral(" не является полной резервной копией базы данных."),
                                 true);
        }
        dropQuietly(withPath(params, trial));
        WriteLog(QStringLiteral("Creating backup copy of DB..."));
        BackupDatabase(params, safety);
        WriteLog(QStringLiteral("Backup copy successfully created..."));
    } catch (const ERestoreFailed&) {
        throw;
    } catch (const fb::Error& e) {
        dropQuietly(withPath(params, trial));
        throw ERestoreFailed(e.text(), true);
    } catch (const EVetlan& e) {
        throw ERestoreFailed(e.message(), true);
    }

    QString reason;
    try {
        if (restoreInto(service, backupFile, path)) {
            service.detach();
            WriteLog(QStringLiteral("Database restored!"));
            removeQuietly(safety);
            return;
        }
        reason = QStringLiteral("Служба восстановления не завершила работу.");
    } catch (const fb::Error& e) {
        reason = e.text();
    }
    WriteLog(reason);
    WriteLog(QStringLiteral("Restoring backup copy of DB..."));
    try {
        if (restoreInto(service, safety, path)) {
            WriteLog(QStringLiteral("Backup copy successfully restored..."));
            removeQuietly(safety);
            throw ERestoreFailed(reason, true);
        }
    } catch (const fb::Error& e) {
        WriteLog(e.text());
    }
    throw ERestoreFailed(reason, false, safety);
}
