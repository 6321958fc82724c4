/*
 * Runs SQL script files against the test database and checks what each one leaves behind: rows and
 * tables, the file itself or its ".failed" name, and the log. Scripts and log both live under
 * ctx.appPath, which the fixture helpers take as their base. The first test calls RunScriptFile
 * directly, the second goes through UpdateDatabaseDdl and UpdateDatabaseDml. There the DDL step
 * has to come first, because the DML files insert into the table it creates.
 */
#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_Scripts.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/text/Cp1251.h"

#include <QFileInfo>

class ScriptsTest : public VetlanDbFixture
{
protected:
    void SetUp() override
    {
        // The base set-up goes first because the log path is built from ctx.appPath.
        VetlanDbFixture::SetUp();
        SetLogFileName(ctx.appPath + QStringLiteral("Logs/Log.log"));
    }
    // The log name is held outside the fixture, so it is reset here to keep this test's path from
    // reaching the next one.
    void TearDown() override { SetLogFileName({}); }

    bool exists(const QString& relative) const { return QFileInfo::exists(ctx.appPath + relative); }

    // Firebird stores unquoted names in upper case, so the name must be passed that way, as in
    // SCRIPT_BAD.
    bool tableExists(const QString& name)
    {
        return queryValue(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = ?"),
                          {name})
                   .toInt64() == 1;
    }

    std::int64_t scalar(const QString& sql) { return queryValue(sql).toInt64(); }

    QString log() { return ReadCp1251File(LogFileName()); }
};

TEST_F(ScriptsTest, ScriptFileRunsDeletesOrIsKeptWhenItFails)
{
    // The trigger body holds both terminators inside a quoted text, so splitting on a bare ";" or
    // "^" would break it. The last insert has no commit after it, which leaves ending the
    // transaction to the runner.
    writeFile(QStringLiteral("ok.sql"),
              QStringLiteral("create table SCRIPT_T (ID integer, NAME varchar(20));\n"
                             "commit;\n"
                             "set term ^ ;\n"
                             "create trigger SCRIPT_T_BI for SCRIPT_T before insert as\n"
                             "begin new.NAME = 'Имя;^'; end^\n"
                             "set term ; ^\n"
                             "commit work;\n"
                             "insert into SCRIPT_T (ID) values (1);\n"));
    EXPECT_TRUE(RunScriptFile(ctx, ctx.appPath + QStringLiteral("ok.sql"), true));
    EXPECT_FALSE(exists(QStringLiteral("ok.sql")));
    // The insert gives only an ID, so a row with this name shows that the trigger was created
    // whole and fired.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from SCRIPT_T where NAME = 'Имя;^'")), 1);
    EXPECT_FALSE(ctx.fibtaWrite.isActive());

    // Not valid: nothing runs.
    writeFile(QStringLiteral("invalid.sql"),
              QStringLiteral("create table SCRIPT_BAD (ID integer);\ninsert into X values ('open"));
    // The create table is complete in itself, but the unclosed quote after it makes the whole file
    // invalid.
    EXPECT_FALSE(RunScriptFile(ctx, ctx.appPath + QStringLiteral("invalid.sql"), true));
    EXPECT_FALSE(tableExists(QStringLiteral("SCRIPT_BAD")));
    EXPECT_TRUE(exists(QStringLiteral("invalid.sql.failed")));

    // Failing: what ran after the last commit is rolled back, the file kept.
    writeFile(QStringLiteral("failing.sql"), QStringLiteral("insert into SCRIPT_T (ID) values (2);\n"
                                                            "insert into NO_SUCH_TABLE values (1);\n"));
    // The first insert succeeds and the second fails, so a count of 0 for ID 2 shows the rollback.
    // Even with the delete flag set, the file is renamed, not removed.
    EXPECT_FALSE(RunScriptFile(ctx, ctx.appPath + QStringLiteral("failing.sql"), true));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from SCRIPT_T where ID = 2")), 0);
    EXPECT_TRUE(exists(QStringLiteral("failing.sql.failed")));
    EXPECT_FALSE(ctx.fibtaWrite.isActive());
    EXPECT_TRUE(log().contains(QStringLiteral("NO_SUCH_TABLE"))) << log().toStdString();

    // Without the delete flag the caller's file stays where it is.
    writeFile(QStringLiteral("keep.sql"), QStringLiteral("insert into NO_SUCH_TABLE values (1);"));
    EXPECT_FALSE(RunScriptFile(ctx, ctx.appPath + QStringLiteral("keep.sql"), false));
    EXPECT_TRUE(exists(QStringLiteral("keep.sql")));
}

TEST_F(ScriptsTest, UpdatesAtStartRunOnceAndAGapEndsTheSeries)
{
    // With no update files present, both steps report that they did nothing.
    EXPECT_FALSE(UpdateDatabaseDdl(ctx));
    EXPECT_FALSE(UpdateDatabaseDml(ctx));

    writeFile(QStringLiteral("DDLToUpdate.sql"),
              QStringLiteral("create table UPD_T (ID integer);\ncommit;\n"));
    // The statement has no closing semicolon and must still run, as the sum below shows.
    writeFile(QStringLiteral("DMLToUpdate0.sql"), QStringLiteral("insert into UPD_T (ID) values (1)"));
    writeFile(QStringLiteral("DMLToUpdate1.sql"), QStringLiteral("insert into UPD_NOWHERE (ID) values (1)"));
    writeFile(QStringLiteral("DMLToUpdate2.sql"), QStringLiteral("insert into UPD_T (ID) values (2)"));
    writeFile(QStringLiteral("DMLToUpdate4.sql"), QStringLiteral("insert into UPD_T (ID) values (4)"));
    EXPECT_TRUE(UpdateDatabaseDdl(ctx));
    // The result is true although file 1 fails: a failed file is set aside and the series goes on
    // to file 2.
    EXPECT_TRUE(UpdateDatabaseDml(ctx));
    EXPECT_FALSE(exists(QStringLiteral("DDLToUpdate.sql")));
    EXPECT_FALSE(exists(QStringLiteral("DMLToUpdate0.sql")));
    EXPECT_TRUE(exists(QStringLiteral("DMLToUpdate1.sql.failed")));
    EXPECT_FALSE(exists(QStringLiteral("DMLToUpdate2.sql")));
    EXPECT_TRUE(exists(QStringLiteral("DMLToUpdate4.sql"))); // after the gap at 3
    // Files 0 and 2 give 1 + 2 = 3; had file 4 run as well, the sum would be 7.
    EXPECT_EQ(scalar(QStringLiteral("select sum(ID) from UPD_T")), 3);
    const QString text = log();
    EXPECT_TRUE(text.contains(QStringLiteral("Updating DB DDL...")));
    EXPECT_TRUE(text.contains(QStringLiteral("Updating DB DML...")));
    // The DDL file was deleted after its run, so a second start finds nothing to do.
    EXPECT_FALSE(UpdateDatabaseDdl(ctx));
}
