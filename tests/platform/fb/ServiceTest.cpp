/*
 * Exercises fb::Service with no server named, on scratch files in temporary folders. A service is
 * attached once and then runs one job after another: each is started and its output read to the
 * end before the next. The tests cover a backup and restore round trip, errors from misuse and
 * from missing files, a new job straight after a failed one, and the splitting of database names
 * into server and path.
 */
#include "platform/fb/Service.h"

#include "ScratchDatabase.h"
#include "platform/fb/Error.h"
#include "platform/fb/Script.h"
#include "platform/fb/ScriptSplitter.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QFile>
#include <QStringList>

#include <functional>
#include <gtest/gtest.h>

namespace {

// The table's name is joined into the text because SQL takes no parameter in its place; it must be
// a plain identifier, as nothing quotes it here.
qint64 countRows(fb::Database& db, const QString& table)
{
    fb::Transaction tra(db);
    tra.start();
    fb::Statement q(db, tra);
    q.prepare(QStringLiteral("select count(*) from ") + table);
    q.open();
    q.fetch();
    const qint64 n = q.value(0).toInt64();
    q.close();
    tra.commit();
    return n;
}

// The first member, the server, stays empty, just as serverOfDatabaseName gives it for a plain
// local path.
fb::ServiceParams embedded()
{
    return {{}, QStringLiteral("SYSDBA"), QStringLiteral("embedded"), {}};
}

} // namespace

TEST(ServiceTest, BackupThenRestoreIntoANewFileKeepsTheRowsAndEndsWithTheClosingLines)
{
    ScratchDatabase s;
    {
        fb::Transaction tra(s.db);
        tra.start();
        fb::runScript(tra, fb::splitScript(QStringLiteral(
                               "create table T (ID integer not null primary key, NAME varchar(50)); commit;"
                               "insert into T select rdb$relation_id, rdb$relation_name from rdb$relations;"
                               "commit;")));
    }
    const qint64 rows = countRows(s.db, QStringLiteral("T"));
    // Without this the comparison at the end could hold for nothing: an empty table would give 0
    // on both sides.
    ASSERT_GT(rows, 10);
    s.db.disconnect();

    const QString fbk = s.dir.filePath(QStringLiteral("копия.fbk")); // a Cyrillic path travels as UTF-8
    fb::Service service;
    service.attach(embedded());
    service.startBackup(s.path, fbk);
    QStringList lines;
    // The output comes two ways: line by line through the callback, and as the returned text,
    // which must hold the closing message of the backup.
    const QString last = service.readToEnd([&](const QString& line) { lines << line; });
    EXPECT_GT(lines.size(), 5);
    EXPECT_TRUE(last.contains(QLatin1String("closing file, committing, and finishing")))
        << last.toStdString();
    EXPECT_TRUE(QFile::exists(fbk));

    const QString copy = s.dir.filePath(QStringLiteral("copy.fdb"));
    service.startRestore(fbk, copy, false);
    // The backup's lines are dropped first, so the search below sees the restore's output alone.
    lines.clear();
    service.readToEnd([&](const QString& line) { lines << line; });
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QLatin1String("finishing, closing, and going home")));
    service.detach();
    EXPECT_FALSE(service.isAttached());

    fb::Database restored;
    restored.connect({copy, QStringLiteral("SYSDBA"), QStringLiteral("embedded"), {}});
    EXPECT_EQ(countRows(restored, QStringLiteral("T")), rows);
}

TEST(ServiceTest, TheServersRefusalsComeAsErrorsAndMisuseIsCaughtFirst)
{
    QTemporaryDir dir;
    fb::Service service;
    // Nothing is attached yet, so the request must fail without any job being started.
    EXPECT_THROW(service.startBackup(QStringLiteral("x.fdb"), QStringLiteral("x.fbk")), fb::Error);

    service.attach(embedded());
    // A second attach on an attached object is refused, and the first attachment must stay usable,
    // as the rest of the test runs on it.
    EXPECT_THROW(service.attach(embedded()), fb::Error);
    // A missing database is told when the output is read.
    try {
        service.startBackup(dir.filePath(QStringLiteral("none.fdb")),
                            dir.filePath(QStringLiteral("none.fbk")));
        // Given an empty callback, readToEnd still reads the output through and raises the error.
        service.readToEnd({});
        FAIL() << "a backup of a missing database succeeded";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.kind(), fb::Error::Kind::Server);
    }
    // The attachment survives a failed service and runs the next one.
    ScratchDatabase s;
    // A sound database, with the test's own connection closed, for the backup that must succeed
    // after the failed one.
    s.db.disconnect();
    service.startBackup(s.path, s.dir.filePath(QStringLiteral("ok.fbk")));
    EXPECT_TRUE(service.readToEnd({}).contains(QLatin1String("closing file")));

    // The move hands the attachment over: the new object reports it, and the old one must report
    // itself detached.
    fb::Service moved(std::move(service));
    EXPECT_TRUE(moved.isAttached());
    EXPECT_FALSE(service.isAttached());
}

// A refused service may tell its error a moment before the engine counts it finished: the next one on the
// same attachment must start all the same, however soon it comes.
TEST(ServiceTest, TheNextServiceStartsAtOnceAfterARefusedOne)
{
    ScratchDatabase s;
    s.db.disconnect();
    // Only a stem: with .fbk or .fdb added it names files that are not there, which makes both
    // jobs below fail.
    const QString missing = s.dir.filePath(QStringLiteral("none"));
    fb::Service service;
    service.attach(embedded());
    struct Refusal
    {
        const char* what;
        // Starts the job but does not read its output. The lambdas hold the service and the stem
        // by reference, so both are declared before this array.
        std::function<void()> start;
    } refusals[] = {
        {"a restore of a missing file",
         [&] {
             service.startRestore(missing + QStringLiteral(".fbk"), missing + QStringLiteral(".fdb"), false);
         }},
        {"a backup of a missing database",
         [&] {
             service.startBackup(missing + QStringLiteral(".fdb"), missing + QStringLiteral(".fbk"));
         }},
    };
    for (const Refusal& refusal : refusals) {
        // The moment is short: one round in a few dozen meets it.
        for (int round = 0; round < 40; ++round) {
            // Start and reading stand in one block because the refusal may come from either; the
            // test accepts both.
            EXPECT_THROW(
                {
                    refusal.start();
                    service.readToEnd({});
                },
                fb::Error)
                << refusal.what;
            try {
                // The same backup file is named in all 80 rounds, 40 for each refusal, so from the
                // second one on it is written over.
                service.startBackup(s.path, s.dir.filePath(QStringLiteral("ok.fbk")));
                EXPECT_TRUE(service.readToEnd({}).contains(QLatin1String("closing file"))) << refusal.what;
            } catch (const fb::Error& e) {
                // Caught here so that the message names the refusal and the round, which a bare
                // exception would not tell.
                FAIL() << "after " << refusal.what << ", round " << round << ": " << e.text().toStdString();
            }
        }
    }
}

TEST(ServiceTest, TheServerPartOfADatabaseName)
{
    struct Case
    {
        const char* name;
        const char* server;
        const char* path;
    } cases[] = {
        {"/srv/db/Vetlan.fdb", "", "/srv/db/Vetlan.fdb"},
        {"localhost:/srv/db/Vetlan.fdb", "localhost", "/srv/db/Vetlan.fdb"},
        {"127.0.0.1/3051:/srv/Vetlan.fdb", "127.0.0.1/3051", "/srv/Vetlan.fdb"},
        {"DB/Vetlan.fdb", "", "DB/Vetlan.fdb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fb::serverOfDatabaseName(QString::fromUtf8(c.name)), QString::fromUtf8(c.server)) << c.name;
        EXPECT_EQ(fb::pathOfDatabaseName(QString::fromUtf8(c.name)), QString::fromUtf8(c.path)) << c.name;
    }
}
