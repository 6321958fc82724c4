/*
 * Exercises fb::Service over the network against a server that each test starts for itself, and
 * skips where the server package is not installed. One test backs up a database, restores it into
 * a second file and compares row counts, then tries a wrong password. The other takes one account
 * through its whole life on a single attachment, with refused requests in between. Both derive the
 * server's address from a remote database name.
 */
#include "platform/fb/Service.h"

#include "PrivateServer.h"
#include "platform/fb/Database.h"
#include "platform/fb/Error.h"
#include "platform/fb/Script.h"
#include "platform/fb/ScriptSplitter.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Works in a transaction of its own that is committed before returning, so a count leaves none
// open on the connection. A count without grouping gives exactly one row even for an empty table,
// hence the single fetch.
qint64 countRows(fb::Database& db)
{
    fb::Transaction tra(db);
    tra.start();
    fb::Statement q(db, tra);
    q.prepare(QStringLiteral("select count(*) from T"));
    q.open();
    q.fetch();
    const qint64 n = q.value(0).toInt64();
    q.close();
    tra.commit();
    return n;
}

} // namespace

// The files of a server database are the server's: the services name them by the server's paths.
TEST(ServiceServerTest, BackupAndRestoreRunOnTheServersFilesAndAWrongPasswordIsRefused)
{
    if (!PrivateServer::available())
        GTEST_SKIP() << "the server tests need the package firebird3.0-server";
    PrivateServer server;
    ASSERT_TRUE(server.isRunning()) << server.failure().toStdString();
    const QString path = server.folder() + QStringLiteral("/S.fdb");
    const QString name = server.remoteName(path);
    fb::Database db;
    db.create({name, QStringLiteral("SYSDBA"), server.sysdbaPassword(), {}});
    {
        // The block ends the transaction object's life before the rows are counted and the backup
        // starts.
        fb::Transaction tra(db);
        tra.start();
        // The first commit is needed: Firebird lets a new table be filled only once its creation
        // is committed.
        fb::runScript(tra, fb::splitScript(QStringLiteral(
                               "create table T (ID integer not null primary key); commit;"
                               "insert into T select rdb$relation_id from rdb$relations; commit;")));
    }
    const qint64 rows = countRows(db);
    // The remote name is taken apart: its server part goes into the attachment, its path part into
    // the backup request below.
    const fb::ServiceParams params{fb::serverOfDatabaseName(name), QStringLiteral("SYSDBA"),
                                   server.sysdbaPassword(), {}};

    fb::Service service;
    service.attach(params);
    const QString fbk = server.folder() + QStringLiteral("/S.fbk");
    service.startBackup(fb::pathOfDatabaseName(name), fbk);
    EXPECT_TRUE(service.readToEnd({}).contains(QLatin1String("closing file, committing, and finishing")));
    const QString copy = server.folder() + QStringLiteral("/copy.fdb");
    service.startRestore(fbk, copy, false);
    QString all;
    // The closing message is looked for in all of the output, so it need not be the very last
    // line.
    service.readToEnd([&](const QString& line) { all += line + QLatin1Char('\n'); });
    EXPECT_TRUE(all.contains(QLatin1String("finishing, closing, and going home")));
    service.detach();

    fb::Database restored;
    restored.connect({server.remoteName(copy), QStringLiteral("SYSDBA"), server.sysdbaPassword(), {}});
    EXPECT_EQ(countRows(restored), rows);

    fb::Service wrong;
    // Caught by hand instead of with EXPECT_THROW, because the error itself is examined: it must
    // be of the Server kind and must not repeat the password that was tried.
    try {
        wrong.attach({params.server, QStringLiteral("SYSDBA"), QStringLiteral("not-the-password"), {}});
        FAIL() << "a wrong password was accepted";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.kind(), fb::Error::Kind::Server);
        EXPECT_FALSE(e.text().contains(QLatin1String("not-the-password")));
    }
    EXPECT_FALSE(wrong.isAttached());
}

TEST(ServiceServerTest, AccountsAreAddedListedChangedAndDeletedAndRefusalsComeAsErrors)
{
    if (!PrivateServer::available())
        GTEST_SKIP() << "the server tests need the package firebird3.0-server";
    PrivateServer server;
    ASSERT_TRUE(server.isRunning()) << server.failure().toStdString();
    // No such database has to exist; the path only completes a name from which the server part is
    // taken.
    const QString address = fb::serverOfDatabaseName(server.remoteName(QStringLiteral("/x.fdb")));
    fb::Service service;
    service.attach({address, QStringLiteral("SYSDBA"), server.sysdbaPassword(), {}});
    service.addUser({QStringLiteral("clerk"), QStringLiteral("Анна"), QStringLiteral("Ивановна"),
                     QStringLiteral("Петрова")},
                    QStringLiteral("clerk-pw"));
    // Asks the server for its list anew at each call, so it sees the effect of the request just
    // made. Names are compared exactly: the account added as "clerk" is listed as "CLERK".
    auto find = [&](const QString& name) -> std::optional<fb::ServerUser> {
        for (const fb::ServerUser& u : service.users())
            if (u.userName == name)
                return u;
        return std::nullopt;
    };
    auto clerk = find(QStringLiteral("CLERK"));
    ASSERT_TRUE(clerk.has_value());
    EXPECT_EQ(clerk->firstName, QStringLiteral("Анна"));
    EXPECT_EQ(clerk->lastName, QStringLiteral("Петрова"));
    EXPECT_TRUE(find(QStringLiteral("SYSDBA")).has_value());

    // A refusal is over when it comes: the next request on the attachment starts at once, every round.
    for (int round = 0; round < 10; ++round) {
        // The name is already taken, so the add is refused in each of the ten rounds, and the
        // listing right after it is the request that must start.
        EXPECT_THROW(service.addUser({QStringLiteral("clerk"), {}, {}, {}}, QStringLiteral("other")), fb::Error);
        EXPECT_TRUE(find(QStringLiteral("CLERK")).has_value()) << round;
    }
    service.modifyUser({QStringLiteral("clerk"), QStringLiteral("Анна"), {}, QStringLiteral("Сидорова")},
                       QStringLiteral("new-pw"));
    EXPECT_EQ(find(QStringLiteral("CLERK"))->lastName, QStringLiteral("Сидорова"));
    fb::Service asClerk;
    // Logging in with the new password is the proof that modifyUser changed it; the list of users
    // cannot show that.
    asClerk.attach({address, QStringLiteral("clerk"), QStringLiteral("new-pw"), {}});
    asClerk.detach();

    service.deleteUser(QStringLiteral("clerk"));
    EXPECT_FALSE(find(QStringLiteral("CLERK")).has_value());
    // Deleting an account that is already gone must raise an error, not pass silently.
    EXPECT_THROW(service.deleteUser(QStringLiteral("clerk")), fb::Error);
}
