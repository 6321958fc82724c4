/*
 * Runs SQL update files through the write transaction, logs the outcome and clears the files away
 * so that they do not run again. UpdateDatabaseDdl hands one file to RunScriptFile, which splits
 * it into statements; UpdateDatabaseDml hands a numbered series to RunNumberedScripts. Both
 * runners catch database errors, roll back and end in finish(), which deletes a file that
 * succeeded and renames one that failed.
 */
#include "core/uCommonProcs_Scripts.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Log.h"
#include "core/uDbContext.h"
#include "platform/fb/Error.h"
#include "platform/fb/Script.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Called while another error is being handled: a rollback that fails as well is logged, so the
// script file still gets its turn in finish().
void rollbackQuietly(fb::Transaction& transaction)
{
    try {
        if (transaction.isActive())
            transaction.rollback();
    } catch (const fb::Error& e) {
        WriteLog(e.text());
    }
}

// A failed script stays beside the program under a name that does not run again.
void keepFailed(const QString& fileName)
{
    const QString kept = fileName + QStringLiteral(".failed");
    // QFile::rename does not overwrite, so the copy left by an earlier failure has to go first.
    QFile::remove(kept);
    if (!QFile::rename(fileName, kept))
        WriteLog(QStringLiteral("Cannot rename %1 to %2").arg(fileName, kept));
    else
        WriteLog(QStringLiteral("Script kept as %1").arg(kept));
}

void finish(const QString& fileName, bool ran, bool deleteFile)
{
    if (!deleteFile)
        return;
    if (ran)
        QFile::remove(fileName);
    else
        keepFailed(fileName);
}

} // namespace

bool RunScriptFile(TDbContext& ctx, const QString& fileName, bool deleteFile, QStringList* report)
{
    bool ran = false;
    try {
        const fb::ScriptSplit script = fb::splitScript(ReadTextFile(fileName));
        if (!script.ok()) {
            WriteLog(QStringLiteral("Script %1 is not valid (line %2): %3")
                         .arg(fileName)
                         .arg(script.errorLine)
                         .arg(script.error));
        } else {
            const QStringList lines = fb::runScript(ctx.fibtaWrite, script);
            // The script may have ended its transaction itself, hence the check before the commit.
            if (ctx.fibtaWrite.isActive())
                ctx.fibtaWrite.commit();
            // Set after the commit, so a commit that throws counts as a failed run and the file is
            // kept.
            ran = true;
            for (const QString& line : lines)
                WriteLog(QFileInfo(fileName).fileName() + QStringLiteral(": ") + line);
            if (report)
                *report << lines;
        }
    } catch (const fb::Error& e) {
        WriteLog(QStringLiteral("%1: %2").arg(fileName, e.text()));
        rollbackQuietly(ctx.fibtaWrite);
    } catch (const EVetlan& e) {
        WriteLog(e.message());
    }
    finish(fileName, ran, deleteFile);
    return ran;
}

bool RunNumberedScripts(TDbContext& ctx, const QString& basePath)
{
    bool any = false;
    // Numbering starts at 0 and ends at the first gap: with files 0, 1 and 3, the last is not run.
    // A failed file does not stop the next one.
    for (int n = 0;; ++n) {
        const QString fileName = basePath + QString::number(n) + QStringLiteral(".sql");
        if (!QFileInfo::exists(fileName))
            break;
        any = true;
        bool ran = false;
        try {
            ctx.execAndCommit(ReadTextFile(fileName));
            ran = true;
        } catch (const fb::Error& e) {
            WriteLog(QStringLiteral("%1: %2").arg(fileName, e.text()));
            rollbackQuietly(ctx.fibtaWrite);
        } catch (const EVetlan& e) {
            WriteLog(e.message());
        }
        finish(fileName, ran, true);
    }
    // True means that a file was found, even if its script failed.
    return any;
}

bool UpdateDatabaseDdl(TDbContext& ctx)
{
    const QString fileName = ctx.appPath + QStringLiteral("DDLToUpdate.sql");
    // For a user other than SYSDBA the file is left where it is, for a later start under that
    // name.
    if (ctx.fibdbVetlan.userName() != QLatin1String("SYSDBA") || !QFileInfo::exists(fileName))
        return false;
    WriteLog(QStringLiteral("Updating DB DDL..."));
    return RunScriptFile(ctx, fileName, true);
}

bool UpdateDatabaseDml(TDbContext& ctx)
{
    // RunNumberedScripts would also return false without file 0; asking first spares the log line.
    if (!QFileInfo::exists(ctx.appPath + QStringLiteral("DMLToUpdate0.sql")))
        return false;
    WriteLog(QStringLiteral("Updating DB DML..."));
    return RunNumberedScripts(ctx, ctx.appPath + QStringLiteral("DMLToUpdate"));
}
