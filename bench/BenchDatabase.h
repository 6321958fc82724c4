#pragma once

// What the database benchmarks share.

#include "core/uCommonProcs_Crc.h"
#include "core/uDbContext.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QFileInfo>
#include <QStringList>

namespace bench {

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
