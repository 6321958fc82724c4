#pragma once

#include <QString>
#include <QStringList>

class TDbContext;

// Runs a script file (SET TERM, comments, COMMIT) on fibtaWrite and commits. False when the
// script is not valid or a statement failed: the failure is logged and rolled back. With the
// delete flag the file is deleted once it ran; a file that failed is kept as <file>.failed,
// so a failed update is never lost. The rows a SELECT of the script returns (what it left undone and
// why, one line each) are logged and, when asked, handed back.
[[nodiscard]] bool RunScriptFile(TDbContext& ctx, const QString& fileName, bool deleteFile,
                                 QStringList* report = nullptr);
// Runs <base>0.sql, <base>1.sql, ... (each file one statement) while they exist, each
// committed on its own; a run file is deleted, a failed one kept as .failed. True when at
// least one file existed.
[[nodiscard]] bool RunNumberedScripts(TDbContext& ctx, const QString& basePath);

// The update scripts beside the program, run once at start: DDLToUpdate.sql (for SYSDBA only)
// and DMLToUpdate<N>.sql. True when they ran something.
[[nodiscard]] bool UpdateDatabaseDdl(TDbContext& ctx);
[[nodiscard]] bool UpdateDatabaseDml(TDbContext& ctx);
