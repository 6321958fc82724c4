/*
 * Covers the main program from its parts up to a whole start. First come the plain functions:
 * territory levels, trimming and writing the log, error filtering and the connection entries. Then
 * the region clean-up runs on a test database, and FormCreate runs in a program folder of its own,
 * with timers answering the dialogs that would block it. The splash screen comes last. The log
 * file name is shared by the whole process, so the tests that set it in this process clear it when
 * they end.
 */
#include "ErrorBoxCloser.h"
#include "MessageBoxAnswerer.h"
#include "Screenshot.h"
#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uInstallation.h"
#include "core/uStartup.h"
#include "core/uVetlanState.h"
#include "core/ufrmLogin.h"
#include "core/ufrmOptions.h"
#include "core/ufrmSplashScreen.h"
#include "core/ufrmVetlanMain.h"
#include "platform/fb/Statement.h"
#include "platform/text/IniFile.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace {

// Takes the links the program hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // A slot, because the desktop services call the handler by its name; that is why the class has
    // Q_OBJECT and the moc file is included at the end.
    void open(const QUrl& url) { urls << url; }
};

// A failed ASSERT leaves only this helper, and the calling test goes on. The file is closed on
// return, so the callers can measure or read it at once.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

TEST(TerritoryLevelTest, LevelFollowsTheCode)
{
    // Neighbouring codes can differ in level: 65 812 000 gives 1 but 65 846 000 gives 2, and 65
    // 916 000 gives 1 but 65 937 000 gives 2. Digits in the last group matter too: 65 620 000 is
    // 1, 65 620 101 is 2. An empty code gives 2.
    const std::pair<const char*, int> cases[] = {
        {"65", 0},         {"65 000 000", 0}, {"65 620 000", 1}, {"65 812 000", 1},
        {"65 916 000", 1}, {"65 701 000", 2}, {"65 550 000", 2}, {"65 846 000", 2},
        {"65 620 101", 2}, {"65 400 000", 0}, {"", 2},           {"65 937 000", 2},
    };
    for (const auto& [code, level] : cases)
        EXPECT_EQ(TerritoryLevel(QString::fromLatin1(code)), level) << code;
}

TEST(TrimLogFileTest, OnlyALogOverOneMebibyteIsCutToItsSecondHalf)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("Log.log"));
    // A missing file is told apart from an empty one by -1.
    EXPECT_EQ(GetFileSizeSafe(log), -1);
    TrimLogFile(log); // a missing log is no error

    // Exactly at the limit: the log must stay as it is.
    QByteArray exact(1048576, 'a');
    writeBytes(log, exact);
    TrimLogFile(log);
    EXPECT_EQ(GetFileSizeSafe(log), 1048576);

    QByteArray over = QByteArray(524289, 'a') + QByteArray(524289, 'b'); // 1048578 bytes
    // Leaves 1048577 bytes, one over the limit: 524289 of "a" and 524288 of "b".
    over.chop(1);
    writeBytes(log, over);
    TrimLogFile(log);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray kept = f.readAll();
    // Half of 1048577 is 524288.5, which rounds up to 524289 bytes dropped. That is exactly the
    // run of "a", so 524288 bytes of "b" remain.
    EXPECT_EQ(kept.size(), 1048577 - qRound64(1048577 * 0.5));
    EXPECT_EQ(kept.count('a'), 0); // the second half, exactly
    // No working copy may be left beside the log.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("tmp.log"))));
}

TEST(WriteLogTest, EntriesAreWholeAndFollowTheFormat)
{
    QTemporaryDir dir;
    SetLogFileName(dir.filePath(QStringLiteral("Logs/Log.log"))); // the folder is created
    std::vector<std::thread> threads;
    // Eight threads with 50 entries each make the 400 counted below. The long tail of "x" gives an
    // entry torn by another thread more room to show.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                WriteLog(QStringLiteral("Поток %1 запись %2 %3")
                             .arg(t)
                             .arg(i)
                             .arg(QString(200, QLatin1Char('x'))));
        });
    // All writers must be done before the file is read, and a std::thread still joinable when
    // destroyed would end the process.
    for (auto& t : threads)
        t.join();
    QFile f(LogFileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString all = text::fromCp1251(f.readAll());
    SetLogFileName({});
    // Each entry ends in two line ends, so the blank line separates them; the empty piece after
    // the last one is skipped.
    const QStringList entries = all.split(QStringLiteral("\r\n\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(entries.size(), 400);
    // Anchored at both ends, so a piece of a foreign entry before or after the text fails the
    // match.
    const QRegularExpression entry(
        QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d: Поток \\d запись \\d+ x{200}$"));
    for (const QString& e : entries)
        ASSERT_TRUE(entry.match(e).hasMatch()) << e.toStdString();
}

// The process's locale is read once, at its start: each locale gets a process of its own. That
// process runs the test again from its start, so the log's path is handed down by the environment.
class WriteLogDeathTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(WriteLogDeathTest, TheStampIsTheSameWhateverTheLocale)
{
    // In this style the child process is started anew and not just forked, so it reads LC_ALL at
    // its own start.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    // The parent finds the variable unset and stores its path. The child inherits it and keeps it,
    // although its own temporary folder is a different one.
    if (!qEnvironmentVariableIsSet("VETLAN_TEST_LOG"))
        qputenv("VETLAN_TEST_LOG", dir.filePath(QStringLiteral("Log.log")).toUtf8());
    const QString log = qEnvironmentVariable("VETLAN_TEST_LOG");
    QFile::remove(log);
    // A null value means the variable was not set, which is not the same as set to an empty text;
    // the restoring below depends on it.
    const QByteArray kept = qgetenv("LC_ALL");
    qputenv("LC_ALL", GetParam());
    // The stamp has whole seconds: an entry written at 12:00:05.7 reads 12:00:05, which would lie
    // before the start without this second of slack.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The block runs in the child only. The parent sees its exit code and then reads the file it
    // left.
    EXPECT_EXIT(
        {
            SetLogFileName(log);
            WriteLog(QStringLiteral("Ошибка:\r\nвторая строка\nтретья"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    if (kept.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", kept);
    // Must go, or the next locale would take the path in this test's folder, which is deleted by
    // then.
    qunsetenv("VETLAN_TEST_LOG");

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString entry = text::fromCp1251(f.readAll());
    // The stamp takes 19 characters and the colon with its blank 2 more, so anything longer has
    // some text.
    ASSERT_GT(entry.size(), 21);
    const QDateTime stamp = QDateTime::fromString(entry.left(19), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    EXPECT_TRUE(stamp >= before && stamp <= after) << entry.toStdString();
    // The lone line feed has become CR LF, while the pair that was already there is not doubled.
    EXPECT_EQ(entry.mid(19).toStdString(), ": Ошибка:\r\nвторая строка\r\nтретья\r\n\r\n");
}

// The two write dates differently, so a stamp that followed the locale would fail to parse in the
// fixed form.
INSTANTIATE_TEST_SUITE_P(Locales, WriteLogDeathTest, ::testing::Values("en_US.UTF-8", "ru_RU.UTF-8"));

TEST(ExceptionFilterTest, SomeErrorsAreOnlyLogged)
{
    // The last value tells whether a box is shown. The same grid message is quiet from TDBGridEh
    // and shown from TfrmGrid, so the sender counts, in any letter case. The list index message is
    // quiet from a plain QWidget too, whatever its case or number.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"TDBGridEh", "Canvas does not allow drawing", false},
        {"TDBGRIDEH", "Grid index out of range", false},
        {"TfrmGrid", "Grid index out of range", true},
        {"QWidget", "List index out of bounds (5)", false},
        {"QWidget", "list INDEX out of BOUNDS", false},
        {"QWidget", "violation of FOREIGN KEY constraint", true},
    };
    for (const auto& [sender, message, shown] : cases)
        EXPECT_EQ(ExceptionIsShown(QString::fromLatin1(sender), QString::fromLatin1(message)), shown)
            << message;
}

TEST(ConnectionLogTest, EntriesNeverDivideByZero)
{
    TConnectionFacts facts;
    facts.userName = QStringLiteral("SYSDBA");
    facts.version = QStringLiteral("0.1.0.0");
    facts.databasePath = QStringLiteral("/data/Vetlan.fdb");
    // These become "ODS: 12.0", "PageSize: 8192" and "IsRemoteConnect: NO" in the third entry.
    facts.database = {QStringLiteral("LI-V3.0.11"), 12, 0, 8192, false};
    facts.osName = QStringLiteral("Debian");
    facts.fileSystem = QStringLiteral("ext4");
    // The ull suffix is needed: 8 << 30 does not fit an int. With 2 of 8 GiB free the load is (8 -
    // 2) / 8 = 75 %.
    facts.memory.totalPhysical = 8ull << 30;
    facts.memory.availablePhysical = 2ull << 30; // 75 % in use; no swap at all
    const QStringList entries = ConnectionLogEntries(facts);
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0], QStringLiteral("Connection opened. Username: SYSDBA. Version: 0.1.0.0"));
    EXPECT_EQ(entries[1], QStringLiteral("DB: /data/Vetlan.fdb"));
    EXPECT_EQ(entries[2],
              QStringLiteral("Firebird Version: LI-V3.0.11  ODS: 12.0  PageSize: 8192  IsRemoteConnect: NO"));
    EXPECT_EQ(entries[3], QStringLiteral("Windows version: Debian. File system: ext4."));
    // The memory report is one log entry of 20 lines, so it gets a single stamp.
    const QStringList lines = entries[4].split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines[0], QStringLiteral("\tMemory load: 75%"));
    EXPECT_EQ(lines[3], QStringLiteral("\t\t\tRAM load: 75%"));
    // A total of zero must read as a load of 0 %, here for the paging file and below for the
    // address space.
    EXPECT_EQ(lines[6], QStringLiteral("\t\t\tPaging file load: 0%"));
    EXPECT_EQ(lines[15], QStringLiteral("\t\t\tAddress space load: 0%"));
    // Only the two ends are compared; how the figure between them is written is left open.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\t\t\tPhysical memory: ")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" Kbytes")));
}

class MainWindowTest : public VetlanDbFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, because the log path is built from ctx.appPath.
        VetlanDbFixture::SetUp();
        SetLogFileName(ctx.appPath + QStringLiteral("Logs/Log.log"));
    }
    void TearDown() override { SetLogFileName({}); }

    text::IniFile dbIni() { return text::IniFile(ctx.appPath + QStringLiteral("DB.ini")); }
};

TEST_F(MainWindowTest, FirstRunCleanupTakesTheRegionFromDbIniOnce)
{
    fb::Transaction t(ctx.fibdbVetlan);
    t.start();
    fb::Statement q(ctx.fibdbVetlan, t);
    q.prepare(
        QStringLiteral("insert into BUDGET_RECIPIENT_TBL (OKTMO_CODE, NAME, OKATO_CODE) values (?, ?, ?)"));
    // One region to keep and one to be removed, so that the clean-up can fail in both directions.
    for (const auto& [oktmo, okato] :
         {std::pair{"65 000 000", "65 000 000"}, std::pair{"66 000 000", "66 000 000"}}) {
        q.setParam(0, QString::fromLatin1(oktmo));
        q.setParam(1, QStringLiteral("Территория"));
        q.setParam(2, QString::fromLatin1(okato));
        q.execute();
    }
    // Other transactions see the rows only after the commit.
    t.commit();
    ExecNamedQueryOnce(ctx, QStringLiteral("InsertAbsentOKATO"), {});

    text::IniFile ini = dbIni();
    EXPECT_EQ(FirstRunCleanup(ctx, ini), TCleanupResult::NotNeeded); // Cleared absent reads 1

    // A region without a leading code is refused. Nothing is deleted and the flag stays 0, so the
    // clean-up can run again once the entry is corrected.
    ASSERT_TRUE(ini.writeString(u"DB", u"Region", QStringLiteral("Сахалинская область")));
    ASSERT_TRUE(ini.writeInteger(u"DB", u"Cleared", 0));
    EXPECT_EQ(FirstRunCleanup(ctx, ini), TCleanupResult::BadRegion);
    // The default is 1 on purpose: a key that had vanished would not pass for the expected 0.
    EXPECT_EQ(ini.readInteger(u"DB", u"Cleared", 1), 0);
    EXPECT_EQ(queryValue(QStringLiteral("select count(*) from BUDGET_RECIPIENT_TBL")).toInt64(), 2);

    // With the code in front, REGION_NAME takes the whole text and REGION_CODE only "65".
    ASSERT_TRUE(ini.writeString(u"DB", u"Region", QStringLiteral("65 Сахалинская область")));
    EXPECT_EQ(FirstRunCleanup(ctx, ini), TCleanupResult::Done);
    EXPECT_EQ(GetParameter(ctx, QStringLiteral("REGION_NAME")).toString(),
              QStringLiteral("65 Сахалинская область"));
    EXPECT_EQ(GetParameter(ctx, QStringLiteral("REGION_CODE")).toString(), QStringLiteral("65"));
    EXPECT_EQ(
        queryValue(QStringLiteral("select count(*) from BUDGET_RECIPIENT_TBL where OKTMO_CODE like '66%'"))
            .toInt64(),
        0);
    // The counterpart of the check above: the clean-up must not take the region's own row along.
    EXPECT_EQ(
        queryValue(QStringLiteral("select count(*) from BUDGET_RECIPIENT_TBL where OKTMO_CODE like '65%'"))
            .toInt64(),
        1);
    EXPECT_EQ(queryValue(QStringLiteral("select count(*) from OKATO_OKTMO_TBL where OKATO_CODE like '66%'"))
                  .toInt64(),
              0);
    // The entry is cut down to the code.
    EXPECT_EQ(ini.readString(u"DB", u"Region"), QStringLiteral("65"));
    EXPECT_EQ(ini.readInteger(u"DB", u"Cleared", 0), 1);
    // The flag is now 1, so a second call changes nothing.
    EXPECT_EQ(FirstRunCleanup(ctx, ini), TCleanupResult::NotNeeded);
}

// A program folder of its own with DB.ini and the query files, as an installation has it.
class StartupTest : public ::testing::Test
{
protected:
    QTemporaryDir app;
    // Ends in a slash, since the callers append file names directly.
    QString appPath() const { return app.path() + QLatin1Char('/'); }

    void SetUp() override
    {
        CopyInstalledQueries(appPath());
        SetLogFileName(appPath() + QStringLiteral("Logs/Log.log"));
    }
    void TearDown() override { SetLogFileName({}); }

    QString log() { return ReadCp1251File(LogFileName()); }
};

TEST_F(StartupTest, StartsOnTheDemoDatabaseAndShowsTheTerritory)
{
    const QString db = appPath() + QStringLiteral("DB/Vetlan.fdb");
    CreateVetlanDatabase(db, QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
    text::IniFile ini(appPath() + QStringLiteral("DB.ini"));
    ASSERT_TRUE(ini.writeString(u"DB", u"Path", db));
    ASSERT_TRUE(ini.writeString(u"DB", u"Region", QStringLiteral("65 Зареченская область")));
    // Asks for the region clean-up during the start; the flag is read back as 1 below.
    ASSERT_TRUE(ini.writeInteger(u"DB", u"Cleared", 0));
    {
        // The block ends the life of the window and the state before the log is read, so that the
        // closing entry is in it.
        TVetlanState state;
        TfrmVetlanMain window(state);
        // Has to be set before FormCreate, which finds DB.ini and the query files through it.
        state.ctx.appPath = appPath();
        window.splashMilliseconds = 0;
        ASSERT_TRUE(window.FormCreate());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Ветлан"));
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.statusText(0), QStringLiteral("65 000 000 - Зареченская область"));
        // The territory code 65 000 000 is that of a whole region, hence level 0.
        EXPECT_EQ(state.login.MunicipalityLevel, 0);
        // The connection was made without asking, unlike in the tests that answer a login dialog.
        EXPECT_FALSE(state.login.LoggedInByDialog);
        // SYSDBA by itself: the administration without the server's accounts, and the options.
        EXPECT_TRUE(window.findChild<QMenu*>(QStringLiteral("miAdmin"))->menuAction()->isVisible());
        EXPECT_FALSE(window.menuAction(QStringLiteral("actAdminUsers"))->isVisible());
        EXPECT_TRUE(window.menuAction(QStringLiteral("actAdmBackupDB"))->isVisible());
        EXPECT_TRUE(window.findChild<QMenu*>(QStringLiteral("miService"))->menuAction()->isVisible());
        EXPECT_TRUE(state.books.fibdsNhiKBK.isActive());
        EXPECT_GT(state.books.fibdsNhiColumns.recordCount(), 0);
        EXPECT_EQ(ini.readInteger(u"DB", u"Cleared", 0), 1);
        // The installation's fixed text is read whole beside the territory, at every width that has room.
        auto* fixed = window.findChild<QLabel*>(QStringLiteral("stbPanel1"));
        auto* territory = window.findChild<QLabel*>(QStringLiteral("stbPanel0"));
        ASSERT_TRUE(fixed && territory);
        // Takes the text that is delivered with the program, so a longer one put there later is
        // measured here as well.
        fixed->setText(
            TInstallation::read(QStringLiteral(VETLAN_SOURCE_DIR "/dist/Installation.ini")).statusText);
        // Guards the test itself: a short text would fit at any width and prove nothing.
        ASSERT_GT(fixed->fontMetrics().horizontalAdvance(fixed->text()), 200);
        for (int width : {1280, 1000, 800}) {
            SCOPED_TRACE(width);
            window.resize(width, 600);
            // The new text and size only post layout requests; they are delivered here, so that
            // the widths read next are current.
            QApplication::sendPostedEvents();
            // Compares the room inside the label's frame with the text's width, so a text cut
            // short fails.
            EXPECT_GE(fixed->contentsRect().width(), fixed->fontMetrics().horizontalAdvance(fixed->text()));
            // The fixed text may not crowd out the territory: at a width of 800 the territory
            // needs more than 400 pixels.
            EXPECT_GT(territory->width(), width / 2);
        }
        SaveScreenshot(window, QStringLiteral("vetlan-main.png"));
        window.close();
    }
    const QString text = log();
    EXPECT_TRUE(text.contains(QStringLiteral("Connection opened. Username: SYSDBA. Version: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("IsRemoteConnect: NO")));
    EXPECT_TRUE(text.contains(QStringLiteral("\tMemory load: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Connection closed")));
}

TEST_F(StartupTest, ADamagedQueryKeyIsShownAndLoggedAndTheStartGoesOn)
{
    const QString db = appPath() + QStringLiteral("DB/Vetlan.fdb");
    CreateVetlanDatabase(db, QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
    text::IniFile ini(appPath() + QStringLiteral("DB.ini"));
    ASSERT_TRUE(ini.writeString(u"DB", u"Path", db));
    // The blank and the exclamation mark do not belong to base64, so the key cannot be read.
    writeBytes(appPath() + QStringLiteral("SqlKey.ini"),
               "[SqlKey]\r\nExponent=AQAB\r\nModulus=not base64!\r\n");
    ErrorBoxCloser boxes;
    TVetlanState state;
    TfrmVetlanMain window(state);
    state.ctx.appPath = appPath();
    window.splashMilliseconds = 0;
    // The damaged key must not stop the start: the window opens and shows its territory as usual.
    ASSERT_TRUE(window.FormCreate());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.statusText(0), QStringLiteral("65 000 000 - Зареченская область"));
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(boxes.shown[0].contains(QStringLiteral("SqlKey.ini"))) << boxes.shown[0].toStdString();
    // The log names the window's class as the sender and the file with its full path.
    EXPECT_TRUE(log().contains(QStringLiteral("Sender: TfrmVetlanMain; Error: В файле ") + appPath() +
                               QStringLiteral("SqlKey.ini")))
        << log().toStdString();
    window.close();
}

TEST_F(StartupTest, WithoutATerritoryTheOptionsDialogOpensWithNoSplashOverIt)
{
    const QString db = appPath() + QStringLiteral("DB/Vetlan.fdb");
    CreateVetlanDatabase(db, QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
    {
        // A context of its own, gone before the program opens the same database file.
        TDbContext other;
        other.fibdbVetlan.connect({db, QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
        fb::Transaction t(other.fibdbVetlan);
        t.start();
        fb::Statement q(other.fibdbVetlan, t);
        q.prepare(QStringLiteral("delete from PARAMETERS where CODE = 'OKTMO_NAME'"));
        q.execute();
        // Without the commit the program would still find the territory's name.
        t.commit();
    }
    text::IniFile ini(appPath() + QStringLiteral("DB.ini"));
    ASSERT_TRUE(ini.writeString(u"DB", u"Path", db));
    TVetlanState state;
    TfrmVetlanMain window(state);
    state.ctx.appPath = appPath();
    window.splashMilliseconds = 0;
    int dialogs = 0;
    bool splashOver = false;
    QTimer answer;
    answer.setInterval(20);
    // FormCreate waits inside the options dialog, so the answer has to come from a timer served by
    // the dialog's event loop.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* options = qobject_cast<TfrmOptions*>(w); options && options->isVisible()) {
                ++dialogs;
                // Looks for a visible splash screen while the dialog is open. One sighting is
                // enough, as the flag is never set back.
                for (QWidget* other : QApplication::topLevelWidgets())
                    splashOver = splashOver || (qobject_cast<TfrmSplashScreen*>(other) && other->isVisible());
                // As if the dialog had stored the territory; it is left with Cancel.
                SetParameter(state.ctx, QStringLiteral("OKTMO_NAME"), QStringLiteral("OKTMO_NAME"),
                             QStringLiteral("string"), QStringLiteral("Зареченская область"));
                // Cancel does not end the start here, because the name is in the database by now.
                options->reject();
            }
    });
    answer.start();
    ASSERT_TRUE(window.FormCreate());
    // Once the territory is known the dialog is not opened again.
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(splashOver);
    EXPECT_EQ(window.statusText(0), QStringLiteral("65 000 000 - Зареченская область"));
    window.close();
}

TEST_F(StartupTest, WithoutAutomaticConnectionTheLoginDialogOpensAndCancelEnds)
{
    text::IniFile ini(appPath() + QStringLiteral("DB.ini"));
    // No such file exists, so the automatic connection fails and the login dialog has to come.
    ASSERT_TRUE(ini.writeString(u"DB", u"Path", appPath() + QStringLiteral("nowhere/none.fdb")));
    TVetlanState state;
    TfrmVetlanMain window(state);
    state.ctx.appPath = appPath();
    bool asked = false;
    QTimer cancel;
    cancel.setInterval(20);
    // Cancels from within the dialog's event loop; otherwise FormCreate would wait for ever.
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* login = qobject_cast<TfrmLogin*>(w); login && login->isVisible()) {
                asked = true;
                login->reject();
            }
    });
    cancel.start();
    EXPECT_FALSE(window.FormCreate());
    EXPECT_TRUE(asked);
    // The flag tells that the dialog was used, not that the login succeeded: it is set even after
    // a cancel.
    EXPECT_TRUE(state.login.LoggedInByDialog);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(log().contains(QStringLiteral("Automatic connection failed: ")));
}

TEST(SplashScreenTest, DotsGrowTillTheyAreSetBackAndEscCloses)
{
    TfrmSplashScreen splash(nullptr);
    splash.show();
    const QString base = QStringLiteral("Загрузка приложения");
    qsizetype longest = 0;
    bool setBack = false;
    QElapsedTimer clock;
    clock.start();
    // A tick every 200 ms: about 17 of them before 20 dots set it back.
    while (!setBack && clock.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Lets time pass between looks without keeping the processor busy; 10 ms is far below a
        // tick, so no step of the dots is missed.
        QThread::msleep(10);
        const QString text = splash.loadingText();
        ASSERT_TRUE(text.startsWith(base + QStringLiteral("..."))) << text.toStdString();
        // A text shorter than the longest seen so far means the dots were set back. It has to be
        // compared before the longest is updated.
        setBack = longest > text.size();
        longest = std::max(longest, text.size());
    }
    EXPECT_TRUE(setBack);
    // The dots grow from 3 to 19, and the tick that would bring the 20th sets them back.
    EXPECT_EQ(longest, base.size() + 19); // never 20 dots
    SaveScreenshot(splash, QStringLiteral("vetlan-splash.png"));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&splash, &esc);
    EXPECT_FALSE(splash.isVisible());
}

// The desktop's answer to which program takes mail links, from an xdg-mime of the test's own put first on
// the search path: a name, or nothing when none is set up.
class MailProgramOnPath
{
public:
    // The script prints the given name, or nothing at all for an empty one. The old search path is
    // kept first, to be put back later.
    explicit MailProgramOnPath(const char* program) : m_path(qgetenv("PATH"))
    {
        QFile script(m_dir.filePath(QStringLiteral("xdg-mime")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("#!/bin/sh\n") +
                     (*program ? QByteArray("echo ") + program + '\n' : "exit 0\n"));
        // Closed before use, so that the whole script is in the file when it is run.
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        // The own folder goes in front and the rest stays, so other programs are still found.
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_path);
    }
    // Runs before the members are destroyed, so the search path no longer names the folder when
    // that is deleted.
    ~MailProgramOnPath() { qputenv("PATH", m_path); }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

// A click on the maker's address writes to the support address in the mail program; with none set up a
// box says so and shows the address.
TEST(SplashScreenTest, TheMakersAddressIsShownAndAClickMailsSupport)
{
    TInstallation inst;
    // The two addresses differ, so the test can tell the one shown from the one written to.
    inst.email = QStringLiteral("office@maker.example");
    inst.supportEmail = QStringLiteral("support@maker.example");
    for (const char* program : {"thunderbird.desktop", ""}) {
        SCOPED_TRACE(program);
        // Set up before the splash screen and undone at the end of each round, after the screen is
        // gone.
        MailProgramOnPath desktop(program);
        TfrmSplashScreen splash(nullptr, inst);
        splash.show();
        auto* label = splash.findChild<QLabel*>(QStringLiteral("lblEmail"));
        ASSERT_TRUE(label);
        // The label holds markup for the link; the document turns it into the text a user reads.
        QTextDocument shown;
        shown.setHtml(label->text());
        EXPECT_EQ(shown.toPlainText(), inst.email);

        UrlCatcher mail;
        // Sends mail links to the catcher, so no real mail program opens during the test.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "open");
        MessageBoxAnswerer ok(QMessageBox::Ok);
        // Half the text's width from the left, not half the label's: the label may be wider than
        // the link in it.
        const QPoint onText(label->fontMetrics().horizontalAdvance(inst.email) / 2, label->height() / 2);
        // A link is followed on the release, and only after a press on it, so both events are
        // sent.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // By the release the button is already up, so the set of held buttons is empty.
            QMouseEvent click(type, onText, label->mapToGlobal(onText), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(label, &click);
        }
        // Unset while the catcher still exists, so that no handler for a destroyed object stays
        // behind.
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        // With a program set up there is one mail link and no box; without one it is the other way
        // round.
        if (*program) {
            EXPECT_EQ(mail.urls, QList<QUrl>{QUrl(QStringLiteral("mailto:support@maker.example"))});
            EXPECT_TRUE(ok.texts.isEmpty());
        } else {
            EXPECT_TRUE(mail.urls.isEmpty());
            ASSERT_EQ(ok.texts.size(), 1);
            EXPECT_EQ(ok.texts[0], QStringLiteral("Почтовая программа не настроена: письмо не создано.\r\n"
                                                  "Напишите, пожалуйста, по адресу support@maker.example"));
        }
    }
}

#include "MainWindowTest.moc"
