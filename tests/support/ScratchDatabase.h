#pragma once

#include "platform/fb/Database.h"

#include <QTemporaryDir>

// A fresh, empty embedded database in a folder of its own, removed with the object.
struct ScratchDatabase
{
    QTemporaryDir dir;
    fb::Database db;
    QString path;

    ScratchDatabase() : path(dir.filePath(QStringLiteral("scratch.fdb")))
    {
        // The embedded engine checks no password; any will do.
        db.create({path, QStringLiteral("SYSDBA"), QStringLiteral("embedded"), {}});
    }
};
