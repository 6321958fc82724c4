/*
 * Builds a new database file by running folders of SQL scripts against it, one file after another
 * with a commit after each. CreateVetlanDatabase creates the file and hands one transaction to
 * runFolder, first for the schema and then, if asked, for the demo data that builds on it. A
 * failure at any step ends in an exception and the removal of the file.
 */
#include "core/uCreateDatabase.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Files.h"
#include "platform/fb/Database.h"
#include "platform/fb/Error.h"
#include "platform/fb/Script.h"
#include "platform/fb/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void runFolder(fb::Transaction& transaction, const QString& folder)
{
    const QDir dir(folder);
    // The order is by text, not by number: 10.sql would run before 2.sql, so numbered names need
    // leading zeros.
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        const QString file = dir.filePath(name);
        const fb::ScriptSplit script = fb::splitScript(ReadTextFile(file));
        if (!script.ok())
            throw EVetlan(
                QStringLiteral("%1, строка %2: %3").arg(file).arg(script.errorLine).arg(script.error));
        try {
            fb::runScript(transaction, script);
            transaction.commit();
        } catch (const fb::Error& e) {
            throw EVetlan(QStringLiteral("%1 (%2): %3").arg(file, e.operation(), e.text()));
        }
    }
}

} // namespace

void CreateVetlanDatabase(const QString& path, const QString& dbDir, bool withDemo)
{
    // Checked before the try block, so the handler below cannot delete a database that was there
    // before the call.
    if (QFileInfo::exists(path))
        throw EVetlan(QStringLiteral("Файл базы данных уже существует: %1").arg(path));
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        fb::Database db;
        // A month of a real region adds a million rows with random IDs to the contents and their
        // indexes: under the server's 16 MB of cache every insert waits on a page read.
        db.create({.databaseName = path,
                   .userName = QStringLiteral("SYSDBA"),
                   .password = QStringLiteral("embedded"),
                   .pageBuffers = kVetlanPageBuffers});
        fb::Transaction transaction(db);
        runFolder(transaction, dbDir + QStringLiteral("/schema"));
        if (withDemo)
            runFolder(transaction, dbDir + QStringLiteral("/demo"));
        if (transaction.isActive())
            transaction.commit();
        db.disconnect();
    } catch (...) {
        // The transaction and the connection were declared inside the try block and are already
        // destroyed here, before the file is removed.
        QFile::remove(path);
        throw;
    }
}
