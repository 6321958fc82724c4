// The debtor load and deletion on the demo region's database, with the generator's months.
#include "DebtorRows.h"
#include "TaxFixtures.h"
#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Crc.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Records.h"
#include "core/uCommonProcs_Reports.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uDebtors.h"
#include "intake/uLoadPipeline.h"
#include "intake/uOktmoRecoding.h"
#include "platform/fb/DataSet.h"
#include "platform/report/Report.h"
#include "platform/report/data/FbDataSetSource.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

// Stands in for the user and the windows of a debtor command. It hands over the files or the
// resource a test has set, keeps the captions, window lines and protocol text for later checks,
// and merely counts the backups and restores asked for.
class TTestDebtorHost : public IDebtorHost
{
public:
    explicit TTestDebtorHost(TDbContext& ctx) : m_ctx(ctx) {}

    bool chooseFiles(TPeriodFiles& choice) override
    {
        // Returning true means the choice was confirmed, so no test here covers a cancelled choice
        // of files.
        choice = files;
        return true;
    }
    // An empty id stands for a choice the user left without picking a month.
    QString chooseResource(const TDebtorKindInfo&) override { return resource; }
    void setCaption(const QString& text) override { captions << text; }
    void windowLine(const QString& text) override { lines << text; }
    // The protocol as it prints: its template over its query, to PDF and read back.
    void showProtocol(const TDebtorKindInfo& kind) override
    {
        // The kind's protocol name serves twice: for the .fr3 template in the reports folder and
        // for the named query that fills it.
        report::Report report;
        report.loadFromFile(ReportsPath(m_ctx) + kind.Protocol + QStringLiteral(".fr3"));
        // Kept open in this scope because the export further down reads its rows through the data
        // source.
        fb::DataSet rows;
        OpenNamedDataSet(m_ctx, rows, kind.Protocol, {});
        report.setDataSource(QStringLiteral("DataSet"), std::make_shared<report::FbDataSetSource>(rows));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("protocol.pdf"));
        report.exportToPdf(pdf);
        QProcess p;
        // With -layout the columns keep their places on the line, and the final dash sends the
        // text to standard output. The pdftotext program has to be on the path.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Fails too when the program could not be started, so a missing tool shows up here and not
        // just as an empty protocol.
        EXPECT_TRUE(p.waitForFinished(30000));
        // Text is added to what earlier protocols left, while the counter tells whether a further
        // one was shown.
        protocol += QString::fromUtf8(p.readAllStandardOutput());
        ++protocols;
    }
    void backupDatabase() override { ++backups; }
    void restoreDatabase() override { ++restores; }

    TPeriodFiles files;
    QString resource;
    QStringList captions, lines;
    QString protocol;
    int protocols = 0, backups = 0, restores = 0;

private:
    TDbContext& m_ctx;
};

// The revenue load of a month, its files registered as the format check does.
class TRevenueHost : public ILoadHost
{
public:
    // Both questions get yes, so the load never waits for a person, and an error message fails the
    // test at once.
    bool askSkipFile(const QString&) override { return true; }
    bool askFileError(const QString&) override { return true; }
    void showError(const QString& text) override { ADD_FAILURE() << text.toStdString(); }
    // The end is copied because the test looks at it after run() has returned.
    void loadEnded(const TLoadEnd& e) override { end = e; }
    TLoadEnd end;
};

} // namespace

// Prepares the demo database and a program folder holding the installed queries and report
// templates, then replaces the dialog windows with recorders. A test usually calls generate(),
// which also sets the host's files, then load() or DeleteDebtors, and compares the tables,
// messages and host counters.
class DebtorsLoadTest : public DemoDbFixture
{
protected:
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        // Whatever queries the base fixture left are removed first, so the commands run on the
        // installed ones. A test may still replace one with writeQuery.
        QDir(ctx.queryDir()).removeRecursively();
        CopyInstalledQueries(ctx.appPath);
        ASSERT_TRUE(InstallSqlDecryptor(ctx));
        const QDir reports(QStringLiteral(VETLAN_SOURCE_DIR "/Reports"));
        QDir().mkpath(ctx.appPath + QStringLiteral("Reports"));
        // showProtocol loads its templates from this folder, so a refused load could not print
        // without the copies.
        for (const QString& name : reports.entryList(QDir::Files))
            QFile::copy(reports.filePath(name), ctx.appPath + QStringLiteral("Reports/") + name);
        SetLogFileName(ctx.appPath + QStringLiteral("Logs/Log.log"));
        // Several tests expect RESOURCE_TBL to be empty after a refusal, which holds only if no
        // month is there at the start.
        emptyLoadedMonths();
        // Messages and questions are recorded, and a question gets whatever the answer member
        // holds at that moment. An error text fails the test.
        SetDialogWindows({[this](const QString& text, const QString&, bool) { messages << text; },
                          [this](const QString& question, const QString&) {
                              questions << question;
                              return answer;
                          },
                          [](const QString& text) { ADD_FAILURE() << text.toStdString(); },
                          [](const QString&, const QString&) { return false; }});
    }
    void TearDown() override
    {
        // The recorders hold a pointer to this test object, so the ordinary windows must be put
        // back before it is destroyed.
        InstallDialogWindows();
        SetLogFileName({});
    }

    // A month of the generator's; the host chooses its files.
    taxgen::TResult generate(bool faults = false)
    {
        taxgen::TOptions options;
        options.Folder = m_files.path();
        options.Files = 2;
        options.Documents = 4000;
        // A fixed seed keeps the generated month the same from run to run.
        options.Seed = 11;
        options.Faults.UnknownCode = faults;
        const taxgen::TResult month = taxgen::GenerateMonth(options);
        // The period given here, month 2 of 2024, is the one the messages name as 2.2024.
        host.files = {month.Files, QDate(2024, 3, 10), 2024, 2};
        return month;
    }
    TDebtorLoadEnd load(TDebtorKind kind)
    {
        // A new, empty recoding table for each load, so that nothing carries over from one load to
        // the next.
        TOktmoRecodingTable recoding;
        return LoadDebtors(ctx, host, kind, recoding, QDateTime::currentDateTime());
    }

    QStringList stored() { return StoredDebtorLines(ctx); }
    static QStringList expected(const std::vector<taxgen::TExpectedDebtor>& debtors)
    {
        return ExpectedDebtorLines(QString::fromUtf8(taxgen::ExpectedDebtorsText(debtors)));
    }
    // The first column of every row, sorted.
    QStringList column(const QString& sql)
    {
        // Takes the query's rows in a transaction of its own and sorts them, so the queries need
        // no order by.
        QStringList out;
        fb::Transaction t(ctx.fibdbVetlan);
        t.start();
        fb::Statement q(ctx.fibdbVetlan, t);
        q.prepare(sql);
        q.open();
        while (q.fetch())
            out << q.value(0).toString();
        q.close();
        t.commit();
        out.sort();
        return out;
    }
    qint64 count(const QString& sql) { return queryValue(sql).toInt64(); }

    QTemporaryDir m_files;
    // Bound to the context of the base fixture, which is constructed before this member.
    TTestDebtorHost host{ctx};
    QStringList messages, questions;
    // Yes unless a test says otherwise. A test that sets it to false has to set it back before a
    // deletion that should go through.
    bool answer = true;
};

TEST_F(DebtorsLoadTest, BothKindsOfAMonthStoreTheGeneratorsRowsAndASecondLoadOfAKindIsRefused)
{
    const taxgen::TResult month = generate();
    // Makes sure there is something to compare: two empty lists would match as well.
    ASSERT_GT(month.Debtors.size(), 100u);
    const TDebtorLoadEnd legal = load(TDebtorKind::Legal);
    const TDebtorLoadEnd person = load(TDebtorKind::Individual);
    EXPECT_TRUE(legal.Loaded);
    EXPECT_TRUE(person.Loaded);
    // The second kind joins the resource the first load made for the month and does not open
    // another.
    EXPECT_EQ(legal.ResourceId, person.ResourceId);
    EXPECT_EQ(stored(), expected(month.Debtors));
    // Each successful load asks for one backup and one restore, so two loads give two of both.
    EXPECT_EQ(host.backups, 2);
    EXPECT_EQ(host.restores, 2);
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Загрузка должников - Физические лица завершена!\n\r"
                                                        "Загружено записей: %1")
                                             .arg(person.Stored)))
        << messages.last().toStdString();
    // A debtors-only month is a resource of its own that the revenue load has not finished.
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where IS_LOADED = 0")), 1);

    // Cleared so that the comparison below sees the messages of the repeated load alone.
    messages.clear();
    const TDebtorLoadEnd again = load(TDebtorKind::Legal);
    EXPECT_FALSE(again.Loaded);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Должники - Юридические лица и ИП за отчётный период  2.2024 уже загружены")});
    EXPECT_EQ(stored(), expected(month.Debtors));
    // Still two, so the refusal came before any backup was asked for.
    EXPECT_EQ(host.backups, 2);
}

TEST_F(DebtorsLoadTest, AnUnknownKbkRefusesTheLoadWithItsProtocolAndLeavesNothing)
{
    // The month contains a budget code that the reference table lacks.
    generate(true);
    const TDebtorLoadEnd end = load(TDebtorKind::Legal);
    EXPECT_FALSE(end.Loaded);
    // The exact number depends on the generated month, so the test asks for some errors and then
    // looks for the same number in the message.
    EXPECT_GT(end.Errors, 0);
    EXPECT_EQ(host.protocols, 1);
    EXPECT_TRUE(host.protocol.contains(QStringLiteral("Протокол ошибок загрузки должников - Юридические лица и ИП")));
    // The code as it was looked up: its detail zeroed.
    EXPECT_TRUE(host.protocol.contains(QStringLiteral("18210999999990000110"))) << host.protocol.toStdString();
    EXPECT_TRUE(host.protocol.contains(QStringLiteral("нет в справочнике")));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Из-за ошибок (%1) данные не могут быть загружены").arg(end.Errors)));
    EXPECT_EQ(count(QStringLiteral("select count(*) from DEB_URF_TBL")), 0);
    // The resource made for the load went with it; the work table was emptied.
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DEB_URF_TMP_TBL")), 0);
    // A backup belongs to a load that goes through, and this one stopped at the check of its rows.
    EXPECT_EQ(host.backups, 0);

    // A protocol query that finds nothing prints nothing, yet the refusal is told.
    writeQuery(QStringLiteral("ControlProtocol_Errors_DEB_FIF_s.sql"),
               QStringLiteral("select * from DEB_FIF_TMP_TBL where 1 = 0"));
    // From here the list holds the messages of the second load alone, which makes the exact count
    // below possible.
    messages.clear();
    EXPECT_FALSE(load(TDebtorKind::Individual).Loaded);
    // The counter stays at the one protocol of the first load, although this load was refused too.
    EXPECT_EQ(host.protocols, 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("данные не могут быть загружены")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from DEB_FIF_TBL")), 0);
}

TEST_F(DebtorsLoadTest, FilesWithoutDebtorsSaySoAndLeaveNoResource)
{
    // A small file written by hand with a single document that gives no legal-entity debtor.
    const QString file = writeTaxFile(m_files.path(), taxgen::TaxFileName("65000000", 2, 2024, 1),
                                      taxBytes(QStringLiteral("ИдФайл:6500**20240301100001\nКолДок:1\n@@@\n"
                                                              "ИдДок:1\nДатаДок:01.02.2024\n20300:18210102010011000110\n"
                                                              "30100:1.00\n50500:только лицо\n@@@\n")));
    host.files = {{file}, QDate(2024, 3, 10), 2024, 2};
    EXPECT_FALSE(load(TDebtorKind::Legal).Loaded);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().endsWith(QStringLiteral(": В выбранных файлах нет данных о должниках - Юридические лица и ИП")))
        << messages.front().toStdString();
    // Finding nothing to load leaves the resource table as empty as it was before.
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 0);
    EXPECT_EQ(host.backups, 0);
}

// A revenue load running elsewhere holds the load lock: neither command touches the database meanwhile.
TEST_F(DebtorsLoadTest, BothCommandsWaitForTheLoadLock)
{
    generate();
    // The deletion needs something it could delete, or it might stop for want of rows and prove
    // nothing about the lock.
    ASSERT_TRUE(load(TDebtorKind::Legal).Loaded);
    host.resource = column(QStringLiteral("select ID from RESOURCE_TBL")).value(0);
    // The lock lasts as long as the returned transaction is held, so it has to be kept in a
    // variable. A null result means the lock was not obtained.
    const std::unique_ptr<fb::Transaction> running = TakeLoadLock(ctx);
    ASSERT_NE(running, nullptr);
    messages.clear();
    EXPECT_FALSE(load(TDebtorKind::Individual).Loaded);
    EXPECT_FALSE(DeleteDebtors(ctx, host, TDebtorKind::Legal, QDateTime::currentDateTime()));
    // One message from the load and one from the deletion, both with the same text.
    EXPECT_EQ(messages, QStringList(2, LoadRunningText()));
    EXPECT_EQ(count(QStringLiteral("select count(*) from DEB_FIF_TBL")), 0);
    EXPECT_GT(count(QStringLiteral("select count(*) from DEB_URF_TBL")), 0);
    // The deletion looks at the lock before it asks the user, so nobody confirms something that
    // cannot be carried out.
    EXPECT_TRUE(questions.isEmpty());
}

// A refused deletion leaves the database as it was, what an interrupted revenue load left included; the
// deletion that runs takes that too.
TEST_F(DebtorsLoadTest, EveryRefusedDeletionLeavesTheDatabaseAsItWas)
{
    generate();
    ASSERT_TRUE(load(TDebtorKind::Legal).Loaded);
    const QString month = column(QStringLiteral("select ID from RESOURCE_TBL")).value(0);
    // January's revenue load, interrupted: its resource not loaded, its file linked to it.
    const QString left = NewRecordId();
    InsertResource(ctx, {left, QDate(2024, 2, 1), QDate::currentDate(), 2024, 1, {}, {}, {}, {}});
    execSql(QStringLiteral("insert into VETLAN_FILE_TBL (NAME, CRC32, RESOURCE_ID) values (?, ?, ?)"),
            {taxgen::TaxFileName("65000000", 1, 2024, 1), QStringLiteral("0A1B2C3D"), left});
    // Puts the resources, the file links and the row counts of four tables into one string, so a
    // single comparison shows any change among them. The coalesce is needed because joining text
    // to NULL gives NULL in SQL, which would hide the name of an unlinked file.
    const auto snapshot = [&] {
        QStringList rows = column(QStringLiteral("select ID || ' ' || IS_LOADED from RESOURCE_TBL"));
        rows << column(
            QStringLiteral("select NAME || ' ' || coalesce(RESOURCE_ID, '-') from VETLAN_FILE_TBL"));
        for (const char* table : {"DEB_URF_TBL", "DEB_FIF_TBL", "CONTENTS_TBL", "CONTENTS_TMP_TBL"})
            rows << QStringLiteral("%1 %2")
                        .arg(QString::fromLatin1(table))
                        .arg(count(QStringLiteral("select count(*) from ") + QString::fromLatin1(table)));
        return rows.join(u'\n').toStdString();
    };
    const std::string before = snapshot();
    // Each case names the resource chosen, the kind, whether a load holds the lock, the user's
    // answer and the messages expected. Since a refusal must change nothing, the cases share one
    // database and one snapshot.
    const struct
    {
        const char* refusal;
        QString resource;
        TDebtorKind kind;
        bool locked, yes;
        QStringList told;
    } cases[] = {
        {"nothing chosen", {}, TDebtorKind::Legal, false, true, {}},
        {"a load holds the lock", month, TDebtorKind::Legal, true, true, {LoadRunningText()}},
        {"nothing to delete",
         month,
         TDebtorKind::Individual,
         false,
         true,
         {QStringLiteral("По должникам - Физические лица\rЗа отчётный период  2.2024 нет данных!")}},
        {"the user's No", month, TDebtorKind::Legal, false, false, {}},
    };
    for (const auto& c : cases) {
        // Adds the name of the case to a failure, as the checks in the loop are the same for all
        // of them.
        SCOPED_TRACE(c.refusal);
        host.resource = c.resource;
        answer = c.yes;
        messages.clear();
        // Declared inside the loop, so the lock taken for one case is let go before the next
        // begins.
        const std::unique_ptr<fb::Transaction> running = c.locked ? TakeLoadLock(ctx) : nullptr;
        EXPECT_FALSE(DeleteDebtors(ctx, host, c.kind, QDateTime::currentDateTime()));
        // The list is empty where the user stopped the command, by choosing nothing or by
        // answering No: there is nothing to tell then.
        EXPECT_EQ(messages, c.told);
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(host.backups, 1); // the load's

    answer = true;
    host.resource = month;
    // The same month and kind as in the refused cases, now with no lock held and the answer Yes.
    ASSERT_TRUE(DeleteDebtors(ctx, host, TDebtorKind::Legal, QDateTime::currentDateTime()));
    // Both resources are gone: the month's, which held nothing but these debtors, and the one left
    // by the interrupted load.
    EXPECT_EQ(column(QStringLiteral("select ID from RESOURCE_TBL")), QStringList());
    EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID is not null")), 0);
}

TEST_F(DebtorsLoadTest, AFailureMidInsertStoresNothingAndTheMonthLoadsAfterwards)
{
    const QString file = writeTaxFile(m_files.path(), taxgen::TaxFileName("65000000", 2, 2024, 1),
                                      legalDebtorDocuments(25000));
    host.files = {{file}, QDate(2024, 3, 10), 2024, 2};
    // The sequence counts the inserts for the trigger. With 25000 documents the exception comes at
    // row 15000, well after the first 10000 have been reported.
    execSql(QStringLiteral("create sequence DEB_FAIL_SEQ"));
    execSql(QStringLiteral("create exception DEB_FAIL 'row 15000 refused'"));
    execSql(QStringLiteral("create trigger DEB_URF_FAIL for DEB_URF_TBL before insert as begin "
                           "if (gen_id(DEB_FAIL_SEQ, 1) = 15000) then exception DEB_FAIL; end"));
    EXPECT_ANY_THROW(load(TDebtorKind::Legal));
    // The rows inserted before the failure are gone as well, and so is the resource made for them.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DEB_URF_TBL")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 0);
    // Progress is told every 10000 rows: 10000 stored leaves 15000 of 25000. The next line would
    // come at 20000, which the failed load never reached.
    EXPECT_TRUE(host.lines.contains(QStringLiteral("Загружено записей: 10000     Осталось: 15000")));
    EXPECT_FALSE(host.lines.contains(QStringLiteral("Загружено записей: 20000     Осталось: 5000")));
    // The trigger goes first, because Firebird refuses to drop an exception or a sequence that a
    // trigger still depends on.
    execSql(QStringLiteral("drop trigger DEB_URF_FAIL"));
    execSql(QStringLiteral("drop exception DEB_FAIL"));
    execSql(QStringLiteral("drop sequence DEB_FAIL_SEQ"));

    // Without this, lines left by the failed load could satisfy the checks below.
    host.lines.clear();
    const TDebtorLoadEnd end = load(TDebtorKind::Legal);
    EXPECT_TRUE(end.Loaded);
    EXPECT_EQ(end.Stored, 25000);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DEB_URF_TBL")), 25000);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DEB_URF_TBL where C70000 = '25000.00'")), 1);
    // The last 5000 rows do not fill a step of 10000, yet they get a line of their own: 20000 with
    // 5000 left, then 25000 with none left.
    for (const char* line : {"Проверено  записей 10000      Ошибок 0     Файл 1 из 1",
                             "Загружено записей: 20000     Осталось: 5000", "Загружено записей: 25000     Осталось: 0"})
        EXPECT_TRUE(host.lines.contains(QString::fromUtf8(line))) << line;
}

TEST_F(DebtorsLoadTest, ADebtorsOnlyMonthThenItsRevenueLoadLoseTheirDebtorsKindByKind)
{
    const taxgen::TResult month = generate();
    ASSERT_TRUE(load(TDebtorKind::Legal).Loaded);
    // The month holds debtors only: the debtor choice lists it, the choice of loaded months does not.
    EXPECT_EQ(column(QStringLiteral("select ID from RESOURCE_TBL where IS_LOADED = 1")), QStringList());
    // Opens the same named query that lists the months for a deletion of legal entities.
    fb::DataSet choice;
    OpenNamedDataSet(ctx, choice, QStringLiteral("DebtorResources_URF"), {});
    ASSERT_EQ(choice.totalRowCount(), 1);

    // Registers the generated files by name and by the checksum of their actual contents.
    // RESOURCE_ID stays null, since no load has taken them yet.
    for (const QString& path : month.Files)
        execSql(QStringLiteral("insert into VETLAN_FILE_TBL (NAME, CRC32) values (?, ?)"),
                {QFileInfo(path).fileName(), CRC32Text(FileCRC32(path))});
    TRevenueHost revenueHost;
    TOktmoRecodingTable recoding;
    TLoadPipeline(ctx, revenueHost, taxgen::DemoLoadOrder(m_files.path()), recoding).run();
    // run() has finished the load by the time it returns, so the outcome is already in the host.
    // The error text is printed if the load failed.
    ASSERT_EQ(revenueHost.end.Outcome, TLoadOutcome::Loaded) << revenueHost.end.ErrorText.toStdString();
    ASSERT_TRUE(load(TDebtorKind::Individual).Loaded);
    EXPECT_EQ(stored(), expected(month.Debtors));
    // The debtors-only resource and the one of the revenue load now stand side by side for the
    // same month.
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 2);

    // The legal entities go, from whichever resource of the month; the persons and the contents stay.
    host.resource = revenueHost.end.ResourceId;
    ASSERT_TRUE(DeleteDebtors(ctx, host, TDebtorKind::Legal, QDateTime::currentDateTime()));
    EXPECT_EQ(questions.last(), QStringLiteral("Вы действительно хотите удалить\rДолжники - Юридические лица и ИП\r"
                                               "За отчётный период  2.2024"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from DEB_URF_TBL")), 0);
    EXPECT_GT(count(QStringLiteral("select count(*) from DEB_FIF_TBL")), 0);
    EXPECT_GT(count(QStringLiteral("select count(*) from CONTENTS_TBL")), 0);
    // A resource holding nothing now is gone; the persons' and the contents' stay.
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL r where not exists "
                                   "(select 1 from DEB_FIF_TBL d where d.RESOURCE_ID = r.ID) and not exists "
                                   "(select 1 from CONTENTS_TBL c where c.RESOURCE_ID = r.ID)")),
              0);
    // Two debtor loads and one deletion. The revenue load runs on a host of its own and adds
    // nothing to this counter.
    EXPECT_EQ(host.backups, 3);
    EXPECT_TRUE(host.lines.last().endsWith(QStringLiteral("Удаление должников - Юридические лица и ИП\r"
                                                          "За отчётный период  2.2024 завершено")));

    // A month without the kind's debtors says so and rebuilds nothing.
    messages.clear();
    EXPECT_FALSE(DeleteDebtors(ctx, host, TDebtorKind::Legal, QDateTime::currentDateTime()));
    EXPECT_EQ(messages, QStringList{QStringLiteral("По должникам - Юридические лица и ИП\r"
                                                   "За отчётный период  2.2024 нет данных!")});
    // Finding no rows of the kind ends the command before a backup is asked for, so the count
    // stays at three.
    EXPECT_EQ(host.backups, 3);

    // Answered No, nothing goes.
    answer = false;
    EXPECT_FALSE(DeleteDebtors(ctx, host, TDebtorKind::Individual, QDateTime::currentDateTime()));
    EXPECT_GT(count(QStringLiteral("select count(*) from DEB_FIF_TBL")), 0);

    answer = true;
    ASSERT_TRUE(DeleteDebtors(ctx, host, TDebtorKind::Individual, QDateTime::currentDateTime()));
    EXPECT_EQ(count(QStringLiteral("select count(*) from DEB_FIF_TBL")), 0);
    // The revenue resource stays although the month has no debtors left, because its contents
    // still belong to it.
    EXPECT_EQ(column(QStringLiteral("select ID from RESOURCE_TBL")), QStringList{revenueHost.end.ResourceId});
}
