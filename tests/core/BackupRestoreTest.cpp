#include "BackupRestoreChecks.h"
#include "TestFiles.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCreateDatabase.h"
#include "platform/fb/Error.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProgramDatabase
{
    QTemporaryDir dir;
    fb::ConnectParams params;

    ProgramDatabase()
    {
        params = {dir.filePath(QStringLiteral("Vetlan.fdb")), QStringLiteral("SYSDBA"), QStringLiteral("x"), {}};
        CreateVetlanDatabase(params.databaseName, QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
    }
};

} // namespace

TEST(BackupRestoreTest, EmbeddedBackupAndRestoreKeepEveryTableAndACutFileChangesNothing)
{
    ProgramDatabase p;
    CheckBackupAndRestore(p.params, p.dir.path());
}

TEST(BackupRestoreTest, AFailedBackupLeavesTheLastGoodOne)
{
    ProgramDatabase p;
    const QString fbk = p.dir.filePath(QStringLiteral("Backup.fbk"));
    {
        QFile old(fbk);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the last good backup");
    }
    fb::ConnectParams missing = p.params;
    missing.databaseName = p.dir.filePath(QStringLiteral("none.fdb"));
    EXPECT_THROW(BackupDatabase(missing, fbk), fb::Error);
    QFile old(fbk);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the last good backup"));
    old.close();
    EXPECT_FALSE(QFile::exists(fbk + QStringLiteral(".tmp")));

    // A good backup over the old file replaces it.
    BackupDatabase(p.params, fbk);
    EXPECT_GT(QFileInfo(fbk).size(), 1000);
    EXPECT_EQ(AutomaticBackupFile(p.params.databaseName), p.dir.filePath(QStringLiteral("999.fbk")));
}

// The new file takes the old one's place in one step; where it cannot, what stood there stays and the
// error names the file.
TEST(BackupRestoreTest, AReplacementThatFailsKeepsWhatStoodThere)
{
    ProgramDatabase p;
    const QString target = p.dir.filePath(QStringLiteral("Taken.fbk"));
    ASSERT_TRUE(QDir().mkpath(target));
    {
        QFile inside(target + QStringLiteral("/kept.txt"));
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    }
    try {
        BackupDatabase(p.params, target);
        ADD_FAILURE() << "a backup was reported written in place of a folder";
    } catch (const EVetlan& e) {
        EXPECT_TRUE(e.message().contains(target)) << e.message().toStdString();
    }
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/kept.txt")));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".tmp")));
}

// The safety copy a failed restore leaves is a backup the user may restore: it is never overwritten by the
// restore's own copy.
TEST(BackupRestoreTest, TheSafetyCopyOfAFailedRestoreRestoresAsItWas)
{
    ProgramDatabase p;
    const QString left = p.params.databaseName + QStringLiteral(".old");
    const QMap<QString, qint64> before = RowCounts(p.params);
    BackupDatabase(p.params, left);
    ExecSql(p.params, QStringLiteral("delete from PARAMETERS"));
    RestoreDatabase(p.params, left);
    EXPECT_EQ(RowCounts(p.params), before);
    EXPECT_TRUE(QFile::exists(left));
    EXPECT_FALSE(QFile::exists(p.params.databaseName + QStringLiteral(".old2")));
}

TEST(BackupRestoreTest, OtherAttachmentsAreCounted)
{
    ProgramDatabase p;
    fb::Database db;
    db.connect(p.params);
    EXPECT_EQ(OtherAttachmentCount(db), 0);
    {
        fb::Database other;
        other.connect(p.params);
        EXPECT_EQ(OtherAttachmentCount(db), 1);
        // A connection of the program's own windows is no other user's.
        EXPECT_EQ(OtherAttachmentCount(db, {other.info().attachmentId}), 0);
        EXPECT_NE(other.info().attachmentId, db.info().attachmentId);
    }
    EXPECT_EQ(OtherAttachmentCount(db), 0);
}

// A final restore that fails after the trial passed gives the database back from the copy taken just before,
// and the error says it is as it was. Here the chosen file is named as that copy's partial file, so taking
// the copy removes it from under the final restore.
TEST(BackupRestoreTest, AFailedFinalRestoreGivesTheOldDatabaseBack)
{
    ProgramDatabase p;
    QTemporaryDir logs;
    SetLogFileName(logs.filePath(QStringLiteral("Log.log")));
    const QString fbk = p.params.databaseName + QStringLiteral(".old.tmp");
    BackupDatabase(p.params, fbk);
    ExecSql(p.params, QStringLiteral("delete from PARAMETERS where NAME = 'REGION_CODE'"));
    const QMap<QString, qint64> changed = RowCounts(p.params);
    try {
        RestoreDatabase(p.params, fbk);
        ADD_FAILURE() << "a restore from a file gone was reported done";
    } catch (const ERestoreFailed& e) {
        EXPECT_TRUE(e.returned()) << e.message().toStdString();
    }
    EXPECT_EQ(RowCounts(p.params), changed);
    const QString log = ReadCp1251File(LogFileName());
    EXPECT_TRUE(log.contains(QStringLiteral("Backup copy successfully restored..."))) << log.toStdString();
    EXPECT_FALSE(QFile::exists(p.params.databaseName + QStringLiteral(".old")));
    SetLogFileName({});
}
