// vetlan-load as its users run it: a child process on a real database, killed where it stands or set up
// to fail, then run again.
#include "ContentsLines.h"
#include "DebtorRows.h"
#include "SignalChild.h"
#include "TaxFixtures.h"
#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Crc.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uResource.h"
#include "tools/taxgen/TaxMonthGenerator.h"
#include "platform/text/Cp1251.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <map>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TRun
{
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString out, err;
    int entriesRead = 0;       // log entries taken from the child before it was killed
    bool reachedEntry = false; // it was killed, or died, at the entry the test meant
};

QString readUtf8(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The sums as the generator writes them: ten-thousandths with four decimals, "0.0000" for none.
} // namespace

class LoadRunnerTest : public DemoDbFixture
{
protected:
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        QDir(ctx.queryDir()).removeRecursively();
        CopyInstalledQueries(ctx.appPath);
        emptyLoadedMonths();

        // A small month with a КБК the book lacks, which the load skips.
        QProcess generator;
        generator.start(QStringLiteral(VETLAN_TAXGEN_TOOL),
                        {QStringLiteral("--files"), QStringLiteral("3"), QStringLiteral("--documents"),
                         QStringLiteral("300"), QStringLiteral("--seed"), QStringLiteral("7"),
                         QStringLiteral("--faults"), QStringLiteral("unknown-code"),
                         QStringLiteral("--expected"), m_work.filePath(QStringLiteral("expected.csv")),
                         QStringLiteral("--grouping"), QStringLiteral("4"), folder()});
        ASSERT_TRUE(generator.waitForFinished(30000));
        ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
        m_files = QDir(folder()).entryList(QDir::Files, QDir::Name);
        ASSERT_EQ(m_files.size(), 3);
        for (const QString& name : m_files)
            execSql(QStringLiteral("insert into VETLAN_FILE_TBL (NAME, CRC32) values (?, ?)"),
                    {name, CRC32Text(FileCRC32(QDir(folder()).filePath(name)))});

        m_expected = expectedLines(m_work.filePath(QStringLiteral("expected.csv")));
        ASSERT_FALSE(m_expected.isEmpty());
    }

    QString folder() const { return m_work.filePath(QStringLiteral("files")); }
    QString logPath() const { return ctx.appPath + QStringLiteral("Logs/Log.log"); }

    // The runner on the test's database, which the test lets go meanwhile (the embedded engine opens a
    // file in one process at a time). With killAfter >= 0 the log is a pipe: the child waits at each entry
    // until the test takes it; once killAfter entries are taken, it is killed where it waits for the next
    // (by SIGKILL), or sent the signal and its entries taken until it ends.
    // Options given are added after the test's own, whose values they then replace.
    TRun runLoad(int killAfter = -1, int signal = SIGKILL, const QStringList& options = {})
    {
        QDir().mkpath(QFileInfo(logPath()).absolutePath());
        QFile::remove(logPath());
        if (killAfter >= 0) {
            EXPECT_EQ(mkfifo(QFile::encodeName(logPath()).constData(), 0600), 0);
        }
        ctx.fibdbVetlan.disconnect();
        QProcess child;
        child.setStandardOutputFile(m_work.filePath(QStringLiteral("out.txt")));
        child.setStandardErrorFile(m_work.filePath(QStringLiteral("err.txt")));
        child.start(QStringLiteral(VETLAN_LOAD_TOOL),
                    QStringList{QStringLiteral("--database"), databasePath(), QStringLiteral("--app"), ctx.appPath,
                     QStringLiteral("--grouping"), QStringLiteral("4"), QStringLiteral("--period"),
                     QStringLiteral("02.2024"), QStringLiteral("--state-date"), QStringLiteral("10.03.2024")} +
                        options + QStringList{folder()});
        EXPECT_TRUE(child.waitForStarted());
        TRun run;
        if (killAfter >= 0) {
            run.entriesRead = takeEntries(child, killAfter);
            run.reachedEntry = run.entriesRead == killAfter && waitsToLog(child);
            if (signal == SIGKILL) {
                child.kill();
            } else {
                // A child already dead of the pipe was not stopped by the signal.
                run.reachedEntry = SignalChild(child, signal) && run.reachedEntry;
                SignalChild(child, signal); // a second one changes nothing
                takeEntries(child, std::numeric_limits<int>::max());
            }
        }
        if (child.state() != QProcess::NotRunning) {
            EXPECT_TRUE(child.waitForFinished(60000));
        }
        run.status = child.exitStatus();
        run.exitCode = child.exitCode();
        run.out = readUtf8(m_work.filePath(QStringLiteral("out.txt")));
        run.err = readUtf8(m_work.filePath(QStringLiteral("err.txt")));
        if (killAfter >= 0)
            QFile::remove(logPath());
        connect();
        return run;
    }

    // vetlan-check on a folder of the test's database; its standard output.
    TRun runCheck(const QString& files, const QStringList& more = {})
    {
        ctx.fibdbVetlan.disconnect();
        QProcess child;
        child.start(QStringLiteral(VETLAN_CHECK_TOOL),
                    QStringList{QStringLiteral("--database"), databasePath(), QStringLiteral("--app"), ctx.appPath,
                                QStringLiteral("--period"), QStringLiteral("02.2024")} +
                        more + QStringList{files});
        EXPECT_TRUE(child.waitForFinished(60000));
        TRun run;
        run.status = child.exitStatus();
        run.exitCode = child.exitCode();
        run.out = QString::fromUtf8(child.readAllStandardOutput());
        run.err = QString::fromUtf8(child.readAllStandardError());
        connect();
        return run;
    }
    // A month of the generator's in a folder of its own.
    void generate(const QString& folder, const QStringList& options)
    {
        QDir(folder).removeRecursively();
        QProcess generator;
        generator.start(QStringLiteral(VETLAN_TAXGEN_TOOL),
                        QStringList{QStringLiteral("--files"), QStringLiteral("3"), QStringLiteral("--documents"),
                                    QStringLiteral("300"), QStringLiteral("--seed"), QStringLiteral("7")} +
                            options + QStringList{folder});
        ASSERT_TRUE(generator.waitForFinished(30000));
        ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    }

    // Takes the child's log entries one opening of the pipe at a time, until `count` are taken.
    int takeEntries(QProcess& child, int count)
    {
        int taken = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (taken < count && std::chrono::steady_clock::now() < deadline) {
            const int fd = ::open(QFile::encodeName(logPath()).constData(), O_RDONLY | O_NONBLOCK);
            if (fd < 0)
                break;
            QByteArray data;
            bool writerGone = false;
            while (!writerGone && std::chrono::steady_clock::now() < deadline) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 100) == 0) {
                    if (child.waitForFinished(0) || child.state() == QProcess::NotRunning)
                        break;
                    continue;
                }
                char buffer[4096];
                for (;;) {
                    const ssize_t n = ::read(fd, buffer, sizeof buffer);
                    if (n > 0) {
                        data.append(buffer, n);
                        continue;
                    }
                    writerGone = n == 0; // no writer: the entry is whole
                    break;
                }
            }
            ::close(fd);
            // Each entry ends with an empty line; an opening that brought two means the child went on.
            taken += int(data.count("\r\n\r\n"));
            if (!writerGone)
                break;
        }
        return taken;
    }

    // Whether the child has come to its next entry and waits there for the test to take it (the kernel's
    // wait of an opening of a pipe that nobody reads). The test's closing of the pipe races with the
    // child's next opening: a child that won it dies writing that entry (SIGPIPE), where it would have
    // been killed.
    static bool waitsToLog(QProcess& child)
    {
        const QString wchan = QStringLiteral("/proc/%1/wchan").arg(child.processId());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (child.waitForFinished(0) || child.state() == QProcess::NotRunning)
                return true;
            if (readUtf8(wchan).trimmed() == QLatin1String("wait_for_partner"))
                return true;
            ::usleep(2000);
        }
        return false;
    }

    QStringList contentsLines() { return ContentsLines(ctx); }

    // The rows of a generator's --expected file, sorted; none when it cannot be read.
    static QStringList expectedLines(const QString& csv)
    {
        QFile expected(csv);
        EXPECT_TRUE(expected.open(QIODevice::ReadOnly)) << csv.toStdString();
        QStringList rows = QString::fromUtf8(expected.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!rows.isEmpty())
            rows.removeFirst(); // the column names
        rows.sort();
        return rows;
    }

    std::int64_t count(const QString& sql) { return queryValue(sql).toInt64(); }

    // The loaded month goes, as the resources viewer would delete it.
    void deleteLoadedMonth()
    {
        const QString id =
            queryValue(QStringLiteral("select first 1 ID from RESOURCE_TBL where IS_LOADED = 1")).toString();
        ASSERT_FALSE(id.isEmpty());
        DeleteLoadedResource(ctx, id);
    }

    // Exit 2 is a month loaded without the files it passed over.
    void expectLoadedOnce(const TRun& run, int exitCode = 0)
    {
        EXPECT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, exitCode) << run.err.toStdString();
        EXPECT_TRUE(contentsLines() == m_expected) << "contents differ from the generator's";
        EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TMP_TBL")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where IS_LOADED = 1")), 1);
    }

    QTemporaryDir m_work;
    QStringList m_files, m_expected;
};

// Killed at each stage, the load leaves what the next load cleans up, and the next load loads the whole
// month; the debtor resources, which keep flag 0, stay.
TEST_F(LoadRunnerTest, AKilledLoadLosesNothingOnItsReload)
{
    execSql(QStringLiteral("insert into RESOURCE_TBL (ID, STATE_DATE, FOR_YEAR, FOR_MONTH) "
                           "values ('DEBTORS', '2024-03-01', 2024, 2)"));
    execSql(QStringLiteral("insert into DEB_URF_TBL (RESOURCE_ID) values ('DEBTORS')"));
    // A debtor load elsewhere has just made its resource and written nothing yet.
    execSql(QStringLiteral("insert into RESOURCE_TBL (ID, STATE_DATE, FOR_YEAR, FOR_MONTH) "
                           "values ('DEBTOR_RUNNING', '2024-04-01', 2024, 3)"));
    // A file the format check never saw: passed over, its documents not counted as loaded.
    const QString unchecked = m_files[0].left(19) + QStringLiteral("009.txt");
    QFile::copy(QDir(folder()).filePath(m_files[0]), QDir(folder()).filePath(unchecked));
    const QStringList skip{QStringLiteral("--skip-unchecked")};

    const TRun plain = runLoad(-1, SIGKILL, skip);
    expectLoadedOnce(plain, 2);
    EXPECT_TRUE(plain.out.contains(QStringLiteral("passed over \"%1\": не был отконтролирован").arg(unchecked)))
        << plain.out.toStdString();
    EXPECT_TRUE(plain.out.contains(
        QStringLiteral("documents 300, rows written %1, records skipped 1").arg(m_expected.size())))
        << plain.out.toStdString();
    EXPECT_TRUE(plain.err.contains(QStringLiteral("не был отконтролирован"))) << plain.err.toStdString();
    const QStringList entries = ReadCp1251File(logPath()).split(QStringLiteral("\r\n\r\n"));
    deleteLoadedMonth();

    struct TStage
    {
        QString name;
        QString entry; // the child is killed while waiting to log it
        int links;     // files linked to the interrupted resource when it died
    };
    std::vector<TStage> stages;
    for (int i = 0; i < int(m_files.size()); ++i)
        stages.push_back({QStringLiteral("reading file %1").arg(i + 1),
                          QStringLiteral("Загрузка файла \"%1\"...").arg(m_files[i]), i});
    stages.push_back({QStringLiteral("saving"), QStringLiteral("Сохранение данных в базу..."), 3});
    stages.push_back({QStringLiteral("finishing"), QStringLiteral("Завершение загрузки данных..."), 3});
    stages.push_back({QStringLiteral("moving"), QStringLiteral("Перенос данных..."), 3});
    for (const TStage& stage : stages) {
        SCOPED_TRACE(stage.name.toStdString());
        int at = 0;
        while (at < entries.size() && !entries[at].endsWith(stage.entry))
            ++at;
        ASSERT_LT(at, entries.size());

        TRun killed;
        for (int attempt = 0; attempt < 5 && !killed.reachedEntry; ++attempt) {
            killed = runLoad(at, SIGKILL, skip);
            if (!killed.reachedEntry) {
                // It died earlier, on an entry it wrote as the test let go of the pipe: a kill of its own,
                // whose reload must hold as well.
                expectLoadedOnce(runLoad(-1, SIGKILL, skip), 2);
                deleteLoadedMonth();
            }
        }
        ASSERT_TRUE(killed.reachedEntry);
        EXPECT_EQ(killed.status, QProcess::CrashExit);
        EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID is not null")),
                  stage.links);
        // Its work rows died with it: what stays is a resource that no reader takes for a loaded month,
        // there once a file's link has committed it, beside the two debtor resources.
        EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TBL")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where IS_LOADED = 1")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), stage.links > 0 ? 3 : 2);

        expectLoadedOnce(runLoad(-1, SIGKILL, skip), 2);
        EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL f join RESOURCE_TBL r on "
                                       "r.ID = f.RESOURCE_ID where r.IS_LOADED = 1")),
                  3);
        EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where IS_LOADED = 0 and ID in "
                                       "('DEBTORS', 'DEBTOR_RUNNING')")),
                  2);
        EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where IS_LOADED = 0")), 2);
        EXPECT_EQ(count(QStringLiteral("select count(*) from DEB_URF_TBL")), 1);
        deleteLoadedMonth();
    }
}

// SIGTERM in the middle of the files stops the load as its window's cancel does: it ends at once with
// 128 + 15 and its message, leaves nothing of the month, and the next load loads it whole.
TEST_F(LoadRunnerTest, SigtermStopsTheLoadAndLeavesNothing)
{
    expectLoadedOnce(runLoad());
    const QStringList entries = ReadCp1251File(logPath()).split(QStringLiteral("\r\n\r\n"));
    deleteLoadedMonth();
    // While reading, and while saving and finishing, which run on for seconds on a region's month.
    for (const QString& entry : {QStringLiteral("Загрузка файла \"%1\"...").arg(m_files[1]),
                                 QStringLiteral("Сохранение данных в базу..."),
                                 QStringLiteral("Завершение загрузки данных..."), QStringLiteral("Перенос данных...")}) {
        SCOPED_TRACE(entry.toStdString());
        int at = 0;
        while (at < entries.size() && !entries[at].endsWith(entry))
            ++at;
        ASSERT_LT(at, entries.size());

        TRun stopped;
        for (int attempt = 0; attempt < 5 && !stopped.reachedEntry; ++attempt) {
            const auto started = std::chrono::steady_clock::now();
            stopped = runLoad(at, SIGTERM);
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
            if (!stopped.reachedEntry) {
                // It died earlier, of the pipe the test let go of (see waitsToLog): its reload must hold too.
                expectLoadedOnce(runLoad());
                deleteLoadedMonth();
            }
        }
        ASSERT_TRUE(stopped.reachedEntry);
        EXPECT_EQ(stopped.status, QProcess::NormalExit);
        EXPECT_EQ(stopped.exitCode, 128 + SIGTERM) << stopped.err.toStdString();
        EXPECT_TRUE(stopped.err.contains(QStringLiteral("прервана по сигналу завершения")))
            << stopped.err.toStdString();
        EXPECT_TRUE(stopped.out.contains(QStringLiteral(": terminated"))) << stopped.out.toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID is not null")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TMP_TBL")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TBL")), 0);
    }
    expectLoadedOnce(runLoad());
}

// A load that cannot go on ends with exit code 1 and its message on the standard error and in the log,
// never by a signal, and leaves nothing behind.
TEST_F(LoadRunnerTest, InducedFailuresExitOneWithTheirMessage)
{
    const QString query = ctx.queryDir();
    const QString move = query + QStringLiteral("InsertContentsFromTmp_q.sql");
    struct TCase
    {
        const char* name;
        std::function<void()> induce;
        QString message;
    };
    const TCase cases[] = {
        {"no book query", [&] { QFile::remove(query + QStringLiteral("NhiKBK_s.sql")); },
         QStringLiteral("Не найден файл NhiKBK_s.sql")},
        {"no file query", [&] { QFile::remove(query + QStringLiteral("GetFile_s.sql")); },
         QStringLiteral("Не найден файл GetFile_s.sql")},
        {"another enciphered query in the move's place",
         [&] {
             QFile::remove(move);
             QFile::copy(query + QStringLiteral("UpdateContentTmpSumList_q.sql"), move);
         },
         QStringLiteral("Перенос данных не удался: перенесено строк 0 из %1").arg(m_expected.size())},
        {"a plain query in the move's place",
         [&] {
             QFile::remove(move);
             QFile::copy(QStringLiteral(VETLAN_SOURCE_DIR "/query/InsertContentsFromTmp_q.sql"), move);
         },
         QStringLiteral("Файл запроса InsertContentsFromTmp_q.sql не расшифровывается в текст SQL.")},
        // An engine error names the step it ended (last: the trigger stays).
        {"the resource refused by the database",
         [&] {
             execSql(QStringLiteral("create or alter trigger RESOURCE_REFUSED for RESOURCE_TBL active before insert "
                                    "position 99 as begin exception RESOURCE_REFUSED; end"));
         },
         QStringLiteral("Создание информационного ресурса: ")},
    };
    execSql(QStringLiteral("create exception RESOURCE_REFUSED 'Ресурс отклонён'"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(query).removeRecursively();
        CopyInstalledQueries(ctx.appPath);
        c.induce();
        const TRun run = runLoad();
        EXPECT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_TRUE(ReadCp1251File(logPath()).contains(c.message));
        EXPECT_TRUE(run.out.contains(QStringLiteral("documents 0, rows written 0"))) << run.out.toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TMP_TBL")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TBL")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID is not null")),
                  0);
    }
}

// A folder whose files are all passed over makes no month: a load of a loaded folder for another period
// fails and the first month stays the only one.
TEST_F(LoadRunnerTest, AFolderOfSkippedFilesIsRefusedAndMakesNoResource)
{
    expectLoadedOnce(runLoad());
    const TRun again =
        runLoad(-1, SIGKILL,
                {QStringLiteral("--skip-unchecked"), QStringLiteral("--period"), QStringLiteral("03.2024"),
                 QStringLiteral("--state-date"), QStringLiteral("10.04.2024")});
    EXPECT_EQ(again.status, QProcess::NormalExit);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("Ни один файл не был загружен"))) << again.err.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 1);
    EXPECT_TRUE(contentsLines() == m_expected) << "contents differ from the generator's";
}

// A month checked in two halves: the load of the first half stops at the unchecked file, or loads the half
// told to pass it over and says so; once the rest is checked, no second resource of the period is made.
TEST_F(LoadRunnerTest, AMonthCheckedInPartsIsLoadedOnceAndNeverTwice)
{
    execSql(QStringLiteral("delete from VETLAN_FILE_TBL where NAME = ?"), {m_files[2]});
    const TRun stopped = runLoad();
    EXPECT_EQ(stopped.exitCode, 1) << stopped.err.toStdString();
    EXPECT_TRUE(stopped.out.contains(QStringLiteral("stopped at \"%1\": не был отконтролирован").arg(m_files[2])))
        << stopped.out.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 0);

    const TRun part = runLoad(-1, SIGKILL, {QStringLiteral("--skip-unchecked")});
    EXPECT_EQ(part.exitCode, 2) << part.err.toStdString();
    EXPECT_TRUE(part.out.contains(QStringLiteral("passed over \"%1\": не был отконтролирован").arg(m_files[2])))
        << part.out.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where IS_LOADED = 1")), 1);

    execSql(QStringLiteral("insert into VETLAN_FILE_TBL (NAME, CRC32) values (?, ?)"),
            {m_files[2], CRC32Text(FileCRC32(QDir(folder()).filePath(m_files[2])))});
    for (const QStringList& options : {QStringList(), QStringList{QStringLiteral("--skip-unchecked")}}) {
        const TRun second = runLoad(-1, SIGKILL, options);
        EXPECT_EQ(second.exitCode, 1);
        EXPECT_TRUE(second.err.contains(QStringLiteral("Данные по состоянию на указанную дату уже загружены.")))
            << second.err.toStdString();
    }
    // Another state date of the same period is refused as well.
    const TRun otherDate = runLoad(-1, SIGKILL, {QStringLiteral("--state-date"), QStringLiteral("11.03.2024")});
    EXPECT_EQ(otherDate.exitCode, 1);
    EXPECT_TRUE(otherDate.err.contains(QStringLiteral("Данные за указанный отчетный период уже загружены.")))
        << otherDate.err.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID is not null")), 2);
}

// A file cut, changed since its check or never checked stops the load, naming the file and why; passed
// over on request, the month loads without it and the exit code says it is not whole.
TEST_F(LoadRunnerTest, AFileNotAsCheckedStopsTheLoadOrIsNamedAsPassedOver)
{
    const struct
    {
        const char* name;
        int file;
        const char* reason;
    } cases[] = {
        {"changed", 1, "изменён после контроля формата"},
        {"cut", 2, "изменён после контроля формата"},
        {"unchecked", 0, "не был отконтролирован"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(folder()).filePath(m_files[c.file]);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray original = file.readAll();
        file.close();
        const QString crc = CRC32Text(FileCRC32(path));
        if (QLatin1String(c.name) == QLatin1String("unchecked")) {
            execSql(QStringLiteral("delete from VETLAN_FILE_TBL where NAME = ?"), {m_files[c.file]});
        } else {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QLatin1String(c.name) == QLatin1String("cut") ? original.left(original.size() / 2)
                                                                      : original + "\r\n");
            file.close();
        }

        const TRun stopped = runLoad();
        EXPECT_EQ(stopped.exitCode, 1) << stopped.err.toStdString();
        const QString named = QStringLiteral("\"%1\": %2").arg(m_files[c.file], QString::fromUtf8(c.reason));
        EXPECT_TRUE(stopped.out.contains(QStringLiteral("stopped at ") + named)) << stopped.out.toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 0);
        if (QLatin1String(c.name) != QLatin1String("unchecked")) {
            EXPECT_TRUE(ReadCp1251File(logPath()).contains(
                QStringLiteral("\"%1\" %2").arg(m_files[c.file], QString::fromUtf8(c.reason))))
                << "the log names the change";
        }

        const TRun part = runLoad(-1, SIGKILL, {QStringLiteral("--skip-unchecked")});
        EXPECT_EQ(part.exitCode, 2) << part.err.toStdString();
        EXPECT_TRUE(part.out.contains(QStringLiteral("passed over ") + named)) << part.out.toStdString();
        EXPECT_TRUE(part.out.contains(QStringLiteral(": loaded"))) << part.out.toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID is not null")), 2);

        deleteLoadedMonth();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(original);
        file.close();
        if (QLatin1String(c.name) == QLatin1String("unchecked"))
            execSql(QStringLiteral("insert into VETLAN_FILE_TBL (NAME, CRC32) values (?, ?)"), {m_files[c.file], crc});
    }
}

// A file whose documents the reader would not find fails the check, saying why, and a registered one stops
// the load with the same message: none passes with its documents unread.
TEST_F(LoadRunnerTest, AFileTheReaderCannotReadFailsTheCheckAndStopsTheLoad)
{
    const QString path = QDir(folder()).filePath(m_files[0]);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    const QString text = text::fromCp1251(original);
    const QRegularExpression countLine(QStringLiteral("КОЛДОК:(\\d+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const int declared = countLine.match(text).captured(1).toInt();
    ASSERT_GT(declared, 0);
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary += char(i * 7);
    QByteArray utf16("\xFF\xFE");
    utf16 += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);

    const struct
    {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"UTF-8", text.toUtf8(), QStringLiteral("он записан в кодировке UTF-8.")},
        {"UTF-16", utf16, QStringLiteral("он записан в кодировке UTF-16.")},
        {"CR only", QByteArray(original).replace("\r\n", "\r"),
         QStringLiteral("его строки не оканчиваются символами CR LF.")},
        {"LF only", QByteArray(original).replace("\r\n", "\n"),
         QStringLiteral("его строки не оканчиваются символами CR LF.")},
        {"empty", QByteArray(), QStringLiteral("Файл \"%1\" пуст.").arg(m_files[0])},
        {"binary", binary, QStringLiteral("в его заголовке есть нулевые байты.")},
        {"count off by one",
         text::toCp1251(QString(text).replace(countLine, QStringLiteral("КОЛДОК:%1").arg(declared + 1))),
         QStringLiteral("В файле \"%1\" прочитано документов: %2, а в заголовке указано КОЛДОК: %3.")
             .arg(m_files[0])
             .arg(declared)
             .arg(declared + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        const QString crc = CRC32Text(FileCRC32(path));

        const TRun check = runCheck(folder());
        EXPECT_EQ(check.exitCode, 1);
        EXPECT_TRUE(check.out.contains(c.message)) << check.out.toStdString();
        EXPECT_TRUE(check.out.contains(QStringLiteral("Файлов прошли контроль: 0, не прошли контроль: 1")))
            << check.out.toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where CRC32 = '%1'").arg(crc)), 0);

        // Registered by an earlier check that did not look.
        execSql(QStringLiteral("update VETLAN_FILE_TBL set CRC32 = ? where NAME = ?"), {crc, m_files[0]});
        const TRun load = runLoad();
        EXPECT_EQ(load.exitCode, 1) << load.err.toStdString();
        EXPECT_TRUE(load.err.contains(c.message)) << load.err.toStdString();
        const QString stoppedAt =
            load.out.section(QStringLiteral("stopped at \"%1\": ").arg(m_files[0]), 1).section(u'\n', 0, 0);
        EXPECT_TRUE(stoppedAt.contains(c.message)) << load.out.toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 0);
    }
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(original);
    file.close();
    execSql(QStringLiteral("update VETLAN_FILE_TBL set CRC32 = ? where NAME = ?"),
            {CRC32Text(FileCRC32(path)), m_files[0]});
    expectLoadedOnce(runLoad());
}

// The check refuses a folder it cannot read or that holds no tax file, as its window does.
TEST_F(LoadRunnerTest, TheCheckRefusesAFolderWithoutFilesItCanRead)
{
    const QString empty = m_work.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(empty));
    const QString notAFolder = QDir(folder()).filePath(m_files[0]);
    const struct
    {
        QString folder;
        QString message;
    } cases[] = {
        // The system's reason, in the words of the locale the runner inherits.
        {m_work.filePath(QStringLiteral("missing")), QString::fromLocal8Bit(std::strerror(ENOENT))},
        {notAFolder, QString::fromLocal8Bit(std::strerror(ENOTDIR))},
        {empty, QStringLiteral("В указанной директории нет файлов из ФНС")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const TRun run = runCheck(c.folder);
        EXPECT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(QStringLiteral("Файлов прошли контроль"))) << run.out.toStdString();
    }
}

// The generator's expected rows are those of a load at the grouping they are written for: the default
// one, as the load's, and a shorter one.
TEST_F(LoadRunnerTest, TheExpectedRowsFollowTheGroupingOfTheLoad)
{
    std::map<QString, QStringList> loaded;
    for (const QString& grouping : {QStringLiteral("6"), QStringLiteral("4")}) {
        SCOPED_TRACE(grouping.toStdString());
        const QString csv = m_work.filePath(QStringLiteral("expected-") + grouping + QStringLiteral(".csv"));
        QStringList options{QStringLiteral("--faults"), QStringLiteral("unknown-code"), QStringLiteral("--expected"),
                            csv};
        if (grouping != QStringLiteral("6"))
            options << QStringLiteral("--grouping") << grouping;
        generate(folder(), options); // the fixture's files again, byte for byte
        const TRun run = runLoad(-1, SIGKILL, {QStringLiteral("--grouping"), grouping});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        loaded[grouping] = contentsLines();
        EXPECT_TRUE(loaded[grouping] == expectedLines(csv)) << "contents differ from the generator's";
        deleteLoadedMonth();
    }
    EXPECT_NE(loaded[QStringLiteral("6")], loaded[QStringLiteral("4")]) << "the grouping changes nothing here";
}

// A month of the real-size region loads to the rows the generator meant, into the books it added to
// the database; adding them again adds nothing.
TEST_F(LoadRunnerTest, ARealSizeMonthLoadsToTheRowsItWasSpreadOver)
{
    execSql(QStringLiteral("delete from VETLAN_FILE_TBL"));
    const QString csv = m_work.filePath(QStringLiteral("real.csv"));
    std::int64_t territories = 0;
    for (const char* seed : {"3", "4"}) {
        QDir(folder()).removeRecursively();
        ctx.fibdbVetlan.disconnect();
        QProcess generator;
        generator.start(QStringLiteral(VETLAN_TAXGEN_TOOL),
                        {QStringLiteral("--region-size"), QStringLiteral("real"), QStringLiteral("--content-rows"),
                         QStringLiteral("3000"), QStringLiteral("--database"), databasePath(), QStringLiteral("--app"),
                         ctx.appPath, QStringLiteral("--files"), QStringLiteral("2"), QStringLiteral("--seed"),
                         QString::fromLatin1(seed), QStringLiteral("--expected"), csv, QStringLiteral("--grouping"),
                         QStringLiteral("4"), folder()});
        ASSERT_TRUE(generator.waitForFinished(30000));
        ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
        connect();
        const std::int64_t now = count(QStringLiteral("select count(*) from BUDGET_RECIPIENT_TBL"));
        EXPECT_TRUE(territories == 0 || now == territories);
        territories = now;
    }
    EXPECT_GT(territories, 500);

    const TRun run = runLoad(-1, SIGKILL, {QStringLiteral("--register")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList rows = expectedLines(csv);
    EXPECT_EQ(rows.size(), 3000);
    EXPECT_TRUE(contentsLines() == rows) << "contents differ from the generator's";
}

// A log that cannot be written stops nothing: the runner says so once, on the standard error.
TEST_F(LoadRunnerTest, ALogThatCannotBeWrittenIsToldOnceAndTheLoadGoesOn)
{
    QFile::remove(logPath());
    ASSERT_TRUE(QDir().mkpath(logPath())); // a folder where the log belongs
    const TRun run = runLoad();
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err.count(QStringLiteral("Произошла ошибка при попытке записи данных в файл.")), 1)
        << run.err.toStdString();
    EXPECT_TRUE(contentsLines() == m_expected);
}

TEST_F(LoadRunnerTest, TheCheckPrintsTheFaultsOfASeededMonthAndRegistersACleanOneForTheLoad)
{
    const QString seeded = m_work.filePath(QStringLiteral("seeded"));
    generate(seeded, {QStringLiteral("--faults"),
                      QStringLiteral("bad-amount,unknown-code,missing-end,cut-off,unknown-okato,unknown-oktmo,"
                                     "unknown-category,unknown-status,unknown-okved,missing-date")});
    TRun run = runCheck(seeded);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 10) << run.out.toStdString();
    const QString first = QFileInfo(m_files[0]).fileName(), last = QFileInfo(m_files[2]).fileName();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Отсутствует дата документа '")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("' в файле '") + first + QStringLiteral("'. Файл будет пропущен!")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Во время проверки файла произошла ошибка: Неожиданный конец "
                                                   "файла \"") + last + QStringLiteral("\": документ ИДДОК=")));
    EXPECT_EQ(lines.mid(2, 5), (QStringList{QStringLiteral("Неизвестный ОКАТО: 65999999999"),
                                            QStringLiteral("Неизвестный ОКТМО: 65888888"),
                                            QStringLiteral("Неизвестный КБК: 18210999999990000110"),
                                            QStringLiteral("Неизвестная категория налогоплательщика: 77"),
                                            QStringLiteral("Неизвестный статус налогоплательщика: 77")}));
    EXPECT_TRUE(lines[7].contains(QStringLiteral("атрибут ИдДок")));
    EXPECT_TRUE(lines[8].endsWith(QStringLiteral("значение \"12,3a4\"")));
    EXPECT_EQ(lines[9], QStringLiteral("Файлов прошли контроль: 0, не прошли контроль: 3"));

    // The fixture's month without its unknown КБК, as the check leaves it: no file is registered yet.
    execSql(QStringLiteral("delete from VETLAN_FILE_TBL"));
    generate(folder(), {QStringLiteral("--faults"), QStringLiteral("unknown-okved"), QStringLiteral("--expected"),
                        m_work.filePath(QStringLiteral("expected.csv")), QStringLiteral("--grouping"),
                        QStringLiteral("4")});
    run = runCheck(folder());
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Файлов прошли контроль: 3, не прошли контроль: 0\n"));
    run = runLoad();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile expected(m_work.filePath(QStringLiteral("expected.csv")));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    QStringList rows = QString::fromUtf8(expected.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    rows.removeFirst();
    rows.sort();
    EXPECT_TRUE(contentsLines() == rows) << "contents differ from the generator's";

    // Checked again, the loaded files stay loaded.
    run = runCheck(folder(), {QStringLiteral("--repeat"), QStringLiteral("yes")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(queryValue(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID is not null"))
                  .toInt64(),
              3);
}

// --debtors: each kind of a generated month stores what the generator's --expected-debtors lists; a load
// killed in the middle of its inserts leaves nothing, and the month loads whole afterwards.
TEST_F(LoadRunnerTest, TheDebtorLoadStoresTheExpectedRowsAndAKilledOneLeavesNothing)
{
    const QString expectedFile = m_work.filePath(QStringLiteral("debtors.txt"));
    generate(folder(), {QStringLiteral("--documents"), QStringLiteral("3000"), QStringLiteral("--expected-debtors"),
                        expectedFile});
    for (const char* kind : {"URF", "FIF"}) {
        const TRun run = runLoad(-1, SIGKILL, {QStringLiteral("--debtors"), QString::fromLatin1(kind)});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("debtors %1: loaded").arg(QString::fromLatin1(kind))))
            << run.out.toStdString();
    }
    const QStringList expected = ExpectedDebtorLines(readUtf8(expectedFile));
    ASSERT_GT(expected.size(), 100);
    EXPECT_EQ(StoredDebtorLines(ctx), expected);

    // 25000 debtors, killed while it waits to log its 20000th row.
    QDir(folder()).removeRecursively();
    QDir().mkpath(folder());
    writeTaxFile(folder(), taxgen::TaxFileName("65000000", 2, 2024, 1), legalDebtorDocuments(25000));
    for (const char* table : {"DEB_URF_TBL", "DEB_FIF_TBL", "RESOURCE_TBL"})
        execSql(QStringLiteral("delete from ") + QString::fromLatin1(table));
    const QStringList debtors{QStringLiteral("--debtors"), QStringLiteral("URF")};
    EXPECT_EQ(runLoad(-1, SIGKILL, debtors).exitCode, 0);
    const QStringList entries = ReadCp1251File(logPath()).split(QStringLiteral("\r\n\r\n"));
    int at = 0;
    while (at < entries.size() && !entries[at].endsWith(QStringLiteral("Загружено записей: 20000     Осталось: 5000")))
        ++at;
    ASSERT_LT(at, entries.size());
    for (const char* table : {"DEB_URF_TBL", "RESOURCE_TBL"})
        execSql(QStringLiteral("delete from ") + QString::fromLatin1(table));

    TRun killed;
    for (int attempt = 0; attempt < 5 && !killed.reachedEntry; ++attempt)
        killed = runLoad(at, SIGKILL, debtors);
    ASSERT_TRUE(killed.reachedEntry);
    EXPECT_EQ(killed.status, QProcess::CrashExit);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DEB_URF_TBL")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 0);

    const TRun reload = runLoad(-1, SIGKILL, debtors);
    EXPECT_EQ(reload.exitCode, 0) << reload.err.toStdString();
    EXPECT_TRUE(reload.out.contains(QStringLiteral("records checked 25000, errors 0, rows stored 25000")))
        << reload.out.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from DEB_URF_TBL")), 25000);
}
