#pragma once

#include "core/uBackupRestore.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

// The row count of every table of the database, by table name.
inline QMap<QString, qint64> RowCounts(const fb::ConnectParams& params)
{
    fb::Database db;
    db.connect(params);
    QMap<QString, qint64> counts;
    fb::Transaction tra(db);
    tra.start();
    QStringList tables;
    {
        fb::Statement q(db, tra);
        q.prepare(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                 "where RDB$SYSTEM_FLAG = 0 and RDB$VIEW_BLR is null"));
        q.open();
        while (q.fetch())
            tables << q.value(0).toString();
        q.close();
    }
    for (const QString& table : tables) {
        fb::Statement q(db, tra);
        q.prepare(QStringLiteral("select count(*) from \"") + table + QLatin1Char('"'));
        q.open();
        q.fetch();
        counts.insert(table, q.value(0).toInt64());
        q.close();
    }
    tra.commit();
    return counts;
}

inline void ExecSql(const fb::ConnectParams& params, const QString& sql)
{
    fb::Database db;
    db.connect(params);
    fb::Transaction tra(db);
    tra.start();
    fb::Statement q(db, tra);
    q.prepare(sql);
    q.execute();
    tra.commit();
}

// A backup, a change, a restore of the backup: the change is gone and every table holds the rows
// it held; a backup file cut in half is refused and leaves the database and the folder as they were.
inline void CheckBackupAndRestore(const fb::ConnectParams& params, const QString& folder)
{
    const QString fbk = folder + QStringLiteral("/Backup.fbk");
    const QMap<QString, qint64> before = RowCounts(params);
    ASSERT_FALSE(before.isEmpty());
    BackupDatabase(params, fbk);
    ASSERT_TRUE(QFile::exists(fbk));
    const QStringList files = QDir(folder).entryList(QDir::Files);

    ExecSql(params, QStringLiteral("delete from PARAMETERS"));
    ASSERT_NE(RowCounts(params), before);
    RestoreDatabase(params, fbk);
    EXPECT_EQ(RowCounts(params), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), files);

    // Half of a good backup file: the engine restores it "successfully", only the output stops early.
    QFile whole(fbk);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    const QString cut = folder + QStringLiteral("/Cut.fbk");
    QFile half(cut);
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write(bytes.left(bytes.size() / 2));
    half.close();
    ExecSql(params, QStringLiteral("delete from PARAMETERS where NAME = 'REGION_CODE'"));
    const QMap<QString, qint64> changed = RowCounts(params);
    const QStringList withCut = QDir(folder).entryList(QDir::Files);
    try {
        RestoreDatabase(params, cut);
        ADD_FAILURE() << "a cut backup file was restored";
    } catch (const ERestoreFailed& e) {
        EXPECT_TRUE(e.returned());
        EXPECT_TRUE(e.message().contains(cut));
    }
    EXPECT_EQ(RowCounts(params), changed);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), withCut);
}
