#pragma once

// What the database benchmarks share.

#include "core/EVetlan.h"
#include "core/uCommonProcs_Crc.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uDbContext.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QFileInfo>
#include <QStringList>

#include <vector>

namespace bench {

// The context a window or a named query of the installation works in: its query files and key, and the
// connection to the database.
inline void connectInstalled(TDbContext& ctx, const QString& database)
{
    ctx.appPath = QStringLiteral(VETLAN_APP_DIR "/");
    if (!InstallSqlDecryptor(ctx))
        throw EVetlan(QStringLiteral("no SqlKey.ini in ") + ctx.appPath);
    ctx.fibdbVetlan.connect({database, QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
}

// Every row of a statement of one parameter, in a transaction of its own.
inline std::vector<std::vector<fb::Value>> fetchAll(TDbContext& ctx, const QString& sql, const fb::Value& param)
{
    fb::Transaction t(ctx.fibdbVetlan);
    t.start();
    fb::Statement q(ctx.fibdbVetlan, t);
    q.prepare(sql);
    q.setParam(0, param);
    q.open();
    std::vector<std::vector<fb::Value>> rows;
    while (q.fetch())
        rows.push_back(q.takeRow());
    q.close();
    t.commit();
    return rows;
}

// Registers the files as the format check leaves them, so that a load takes them.
inline void registerFiles(TDbContext& ctx, const QStringList& files)
{
    fb::Transaction t(ctx.fibdbVetlan);
    t.start();
    fb::Statement q(ctx.fibdbVetlan, t);
    q.prepare(QStringLiteral("insert into VETLAN_FILE_TBL (NAME, CRC32) values (?, ?)"));
    for (const QString& path : files) {
        q.setParam(0, QFileInfo(path).fileName());
        q.setParam(1, CRC32Text(FileCRC32(path)));
        q.execute();
    }
    t.commit();
}

} // namespace bench
