#include "BackupRestoreChecks.h"

#include "PrivateServer.h"
#include "core/uCreateDatabase.h"

#include <QDir>

#include <gtest/gtest.h>

// On a server the files are the server's: the services write and restore them by its paths.
TEST(BackupRestoreServerTest, ServerBackupAndRestoreKeepEveryTableAndACutFileChangesNothing)
{
    if (!PrivateServer::available())
        GTEST_SKIP() << "the server tests need the package firebird3.0-server";
    PrivateServer server;
    ASSERT_TRUE(server.isRunning()) << server.failure().toStdString();
    const QString folder = server.folder() + QStringLiteral("/db");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/Vetlan.fdb");
    CreateVetlanDatabase(path, QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
    CheckBackupAndRestore({server.remoteName(path), QStringLiteral("SYSDBA"), server.sysdbaPassword(), {}}, folder);
}
