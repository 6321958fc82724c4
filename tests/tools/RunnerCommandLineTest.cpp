// Every runner refuses a command line it cannot use before it opens or writes anything, naming the option
// in words; a refused load with --register is simply run again.
#include "TestFiles.h"
#include "VetlanDbFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace {

struct TRun
{
    // run() gives -1 for a runner that crashed, a code no case below expects.
    int exitCode = -1;
    QString out, err;
};

} // namespace

// Runs the command-line tools as child processes on the demo database. Each test has its own
// program folder with the installed queries and a folder of two generated files, while the
// database is shared by the suite, hence the emptying in SetUp. The fixture and the children take
// turns on that database: run() disconnects, waits for the child and connects again.
class RunnerCommandLineTest : public DemoDbFixture
{
protected:
    void SetUp() override
    {
        // Comes first: it sets ctx.appPath, from which queryDir() and logPath() follow, and opens
        // the connection that emptyLoadedMonths() needs.
        VetlanDbFixture::SetUp();
        // QFile::copy does not overwrite, so the copies the base class made from the source tree
        // have to go before the installed ones can take their place.
        QDir(ctx.queryDir()).removeRecursively();
        CopyInstalledQueries(ctx.appPath);
        emptyLoadedMonths();
        // The last counts of the registering test rest on the 2 files asked for here.
        ASSERT_EQ(run(VETLAN_TAXGEN_TOOL, {QStringLiteral("--files"), QStringLiteral("2"),
                                           QStringLiteral("--documents"), QStringLiteral("100"), folder()})
                      .exitCode,
                  0);
    }

    QString folder() const { return m_work.filePath(QStringLiteral("files")); }
    QString logPath() const { return ctx.appPath + QStringLiteral("Logs/Log.log"); }
    // The database and program folder options of the test's database.
    QStringList database() const
    {
        return {QStringLiteral("--database"), databasePath(), QStringLiteral("--app"), ctx.appPath};
    }
    // The options in more come after the defaults, so a case overrides one by giving it again:
    // with --period 13.2024 the line holds 02.2024 first and 13.2024 later, and the expected
    // message names the later value. The folder stays last, which lets a case cut it off with
    // mid(0, size() - 1).
    QStringList load(const QStringList& more = {}) const
    {
        return database() +
               QStringList{QStringLiteral("--period"), QStringLiteral("02.2024"),
                           QStringLiteral("--state-date"), QStringLiteral("10.03.2024")} +
               more + QStringList{folder()};
    }

    // A runner as a child, in a working folder of its own, the test's database let go meanwhile.
    TRun run(const char* tool, const QStringList& arguments)
    {
        // No statement or transaction on ctx.fibdbVetlan may be kept open across a call of run().
        // execSql() and queryValue() commit their own before they return, so they can be used
        // freely before and after.
        ctx.fibdbVetlan.disconnect();
        QProcess child;
        // Kept apart from the program folder and the generated files, so that anything a runner
        // writes under a relative name shows up as a stray file in m_cwd.
        child.setWorkingDirectory(m_cwd.path());
        child.start(QString::fromUtf8(tool), arguments);
        // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a
        // function that returns one. It also lets connect() below run after a timeout.
        EXPECT_TRUE(child.waitForFinished(60000));
        TRun r;
        r.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
        r.out = QString::fromUtf8(child.readAllStandardOutput());
        r.err = QString::fromUtf8(child.readAllStandardError());
        connect();
        return r;
    }
    std::int64_t count(const QString& sql) { return queryValue(sql).toInt64(); }

    // Fresh for each test, as gtest builds a new fixture object for each.
    QTemporaryDir m_work, m_cwd;
};

// Each row of the table is one run of a tool with the exit code and words it must give. Code 2
// goes with a command line refused for what it says, 1 with a refusal that depends on the files or
// the database, and 0 with the help. To add a case, add a row; the checks in the loop depend only
// on the code.
TEST_F(RunnerCommandLineTest, ACommandLineItCannotUseIsRefusedInWordsAndChangesNothing)
{
    // A path that is never made. Cases pass it as a folder, a database or the generator's target,
    // and the loop checks after each run that it still does not exist.
    const QString missing = m_work.filePath(QStringLiteral("missing"));
    const QStringList checkOf = database() + QStringList{folder()};
    // An engine error is told with the step it ended.
    const QString notADatabase = QDir(folder()).filePath(QDir(folder()).entryList(QDir::Files).value(0));
    const struct
    {
        const char* name;
        const char* tool;
        QStringList arguments;
        int exitCode;
        // Only a part of the output: looked for in out when exitCode is 0, otherwise in err.
        QString words;
    } cases[] = {
        {"createdb --help", VETLAN_CREATEDB_TOOL, {QStringLiteral("--help")}, 0, QStringLiteral("--demo")},
        {"createdb, no file", VETLAN_CREATEDB_TOOL, {}, 2, QStringLiteral("Не задан аргумент: файл базы данных.")},
        {"createdb, unknown option",
         VETLAN_CREATEDB_TOOL,
         {QStringLiteral("--demos"), QStringLiteral("x.fdb")},
         2,
         QStringLiteral("Неизвестный параметр «demos».")},
        {"load, month 13", VETLAN_LOAD_TOOL, load({QStringLiteral("--period"), QStringLiteral("13.2024")}), 2,
         QStringLiteral("Неверное значение --period \"13.2024\"")},
        {"load, no such date", VETLAN_LOAD_TOOL,
         load({QStringLiteral("--state-date"), QStringLiteral("31.02.2024")}), 2,
         QStringLiteral("Неверное значение --state-date \"31.02.2024\": ожидается существующая дата")},
        {"load, grouping 7", VETLAN_LOAD_TOOL, load({QStringLiteral("--grouping"), QStringLiteral("7")}), 2,
         QStringLiteral("Неверное значение --grouping \"7\": ожидается целое число от 2 до 6.")},
        {"load, debtors of no kind", VETLAN_LOAD_TOOL, load({QStringLiteral("--debtors"), QStringLiteral("ALL")}), 2,
         QStringLiteral("Неверное значение --debtors \"ALL\": ожидается URF или FIF.")},
        {"load, ОКТМО of 5 digits", VETLAN_LOAD_TOOL,
         load({QStringLiteral("--oktmo"), QStringLiteral("65000")}), 2,
         QStringLiteral("Неверное значение --oktmo \"65000\"")},
        {"load, no period", VETLAN_LOAD_TOOL, database() + QStringList{folder()}, 2,
         QStringLiteral("Не задан параметр --period")},
        {"load, period without its value", VETLAN_LOAD_TOOL,
         database() + QStringList{QStringLiteral("--period")}, 2,
         QStringLiteral("Отсутствует значение после «--period».")},
        {"load, no folder", VETLAN_LOAD_TOOL, load().mid(0, load().size() - 1), 2,
         QStringLiteral("Не задан аргумент: директория с файлами.")},
        {"load, a folder that is not there", VETLAN_LOAD_TOOL, load().mid(0, load().size() - 1) << missing, 1,
         QString::fromLocal8Bit(std::strerror(ENOENT))},
        {"load, a database that is not there", VETLAN_LOAD_TOOL,
         QStringList{QStringLiteral("--database"), missing, QStringLiteral("--period"),
                     QStringLiteral("02.2024"), QStringLiteral("--state-date"), QStringLiteral("10.03.2024"),
                     folder()},
         1, QStringLiteral("Не найден файл базы данных %1 (--database).").arg(missing)},
        {"load, a database file that is none", VETLAN_LOAD_TOOL,
         QStringList{QStringLiteral("--database"), notADatabase, QStringLiteral("--app"), ctx.appPath,
                     QStringLiteral("--period"), QStringLiteral("02.2024"), QStringLiteral("--state-date"),
                     QStringLiteral("10.03.2024"), folder()},
         1, QStringLiteral("Подключение к базе данных %1: ").arg(notADatabase)},
        {"check, period 99", VETLAN_CHECK_TOOL,
         QStringList{QStringLiteral("--period"), QStringLiteral("99.2024")} + checkOf, 2,
         QStringLiteral("Неверное значение --period \"99.2024\"")},
        {"check, repeat maybe", VETLAN_CHECK_TOOL,
         QStringList{QStringLiteral("--repeat"), QStringLiteral("maybe")} + checkOf, 2,
         QStringLiteral("Неверное значение --repeat \"maybe\"")},
        {"check, a period without files", VETLAN_CHECK_TOOL,
         QStringList{QStringLiteral("--period"), QStringLiteral("03.2024")} + checkOf, 1,
         QStringLiteral("В указанной директории нет файлов из ФНС за период 03.2024")},
        {"taxgen, no files",
         VETLAN_TAXGEN_TOOL,
         {QStringLiteral("--files"), QStringLiteral("0"), missing},
         2,
         QStringLiteral("Неверное значение --files \"0\"")},
        {"taxgen, a fault it does not know",
         VETLAN_TAXGEN_TOOL,
         {QStringLiteral("--faults"), QStringLiteral("bad-amount,typo"), missing},
         2,
         QStringLiteral("Неверное значение --faults \"typo\"")},
        {"svod, a resource ID of another shape", VETLAN_SVOD_TOOL,
         database() + QStringList{QStringLiteral("--query"), QStringLiteral("SvodChargeEnterMRGO_KBK"),
                                  QStringLiteral("--resource"), QStringLiteral("R1")},
         2, QStringLiteral("Неверное значение --resource \"R1\"")},
        {"svod, a resource the database lacks", VETLAN_SVOD_TOOL,
         database() + QStringList{QStringLiteral("--query"), QStringLiteral("SvodChargeEnterMRGO_KBK"),
                                  QStringLiteral("--resource"),
                                  QStringLiteral("F00D0000000000000000000000000000")},
         1, QStringLiteral("Ресурс F00D0000000000000000000000000000 (--resource) не найден в базе данных.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier run may have left a log, so it is removed first; one found afterwards is then
        // from this case.
        QFile::remove(logPath());
        const TRun r = run(c.tool, c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE((c.exitCode == 0 ? r.out : r.err).contains(c.words))
            << r.out.toStdString() << r.err.toStdString();
        if (c.exitCode == 2) {
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
            EXPECT_FALSE(QFileInfo::exists(logPath())) << "a refused command line writes nothing";
        }
        // Checked for each code, so a runner that got past its command line must leave the working
        // folder empty too.
        EXPECT_TRUE(QDir(m_cwd.path()).isEmpty()) << "nothing made in the working folder";
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
    // SetUp emptied both tables, so a row found here would come from one of the runs above.
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL")), 0);
}

// A load refused after its lock registers nothing, so the same command with --register is run again; run
// twice once the refusal is gone, it loads the month once.
TEST_F(RunnerCommandLineTest, TheSameRegisteringLoadRunAgainAfterARefusalLoadsTheMonthOnce)
{
    // A loaded month of the same period stands in the way.
    execSql(QStringLiteral("insert into RESOURCE_TBL (ID, STATE_DATE, FOR_YEAR, FOR_MONTH, IS_LOADED) "
                           "values ('F00D0000000000000000000000000000', '2024-03-01', 2024, 2, 1)"));
    // RESOURCE_ID repeats the ID inserted above, which gives that resource its contents. The other
    // two IDs are taken from whatever rows the tables hold, and RDB$DATABASE, which has exactly
    // one row, makes this insert a single row.
    execSql(
        QStringLiteral("insert into CONTENTS_TBL (ID, RESOURCE_ID, KBK_ID, BUDGET_RECIPIENT_ID, PAY_COUNT) "
                       "select 'F00D0000000000000000000000000001', 'F00D0000000000000000000000000000', "
                       "(select first 1 ID from KBK_TBL), (select first 1 ID from BUDGET_RECIPIENT_TBL), 1 "
                       "from RDB$DATABASE"));
    // One list serves all three runs, so their different results come from the state of the
    // database and not from the command.
    const QStringList command = load({QStringLiteral("--register")});
    const TRun refused = run(VETLAN_LOAD_TOOL, command);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Данные за указанный отчетный период уже загружены.")))
        << refused.err.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL")), 0)
        << "a refused load registers nothing";

    // Contents go before the resource they refer to, the order emptyLoadedMonths() keeps as well.
    // Both deletes are committed before the next child starts.
    execSql(QStringLiteral("delete from CONTENTS_TBL"));
    execSql(QStringLiteral("delete from RESOURCE_TBL"));
    const TRun loaded = run(VETLAN_LOAD_TOOL, command);
    EXPECT_EQ(loaded.exitCode, 0) << loaded.err.toStdString();
    // Now the month loaded by the run before stands in the way, not the rows inserted by hand.
    const TRun again = run(VETLAN_LOAD_TOOL, command);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("уже загружены"))) << again.err.toStdString();
    // The third run must add nothing: one loaded resource, and the 2 files of SetUp registered
    // once, where a second registration would make 4. The last count, also 2, shows that each
    // registered file is tied to a resource.
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where IS_LOADED = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID is not null")), 2);
}
