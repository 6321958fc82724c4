/*
 * Drives the backup and restore actions through the program's main window, on a fresh database in
 * a temporary folder for each test. The sender chooses the path: a null sender runs the silent
 * pair on DB/999.fbk, a menu action goes through a file dialog and message boxes. A modal dialog
 * holds the action's call until it is closed, so the objects that answer it are built before the
 * call and read after it. Each test then compares what must survive or change: row counts, the
 * files beside the database, the messages, the open windows and the connection.
 */
#include "BackupRestoreChecks.h"
#include "ErrorBoxCloser.h"
#include "MessageBoxAnswerer.h"
#include "Screenshot.h"
#include "TestFiles.h"
#include "core/uBackupRestoreActions.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCreateDatabase.h"
#include "core/uVetlanState.h"
#include "core/ufrmAdmUsers.h"
#include "core/ufrmVetlanMain.h"
#include "platform/fb/Error.h"
#include "platform/text/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMetaObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Picks the file in the next file dialog that opens, or cancels it when the name is empty.
class FileDialogAnswerer
{
public:
    // Must exist before the action is called: the action waits inside the dialog's own event loop,
    // and only a timer started earlier gets to run there. The lambda holds this object's address
    // and is connected to its timer, so the answering ends when the object goes out of scope.
    FileDialogAnswerer(const QString& file, const QString& screenshot) : m_file(file)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, screenshot] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // Ticks before the dialog is up, or while a message box is the active modal widget,
            // find no file dialog and do nothing.
            if (!dialog || !dialog->isVisible())
                return;
            // The dialog may refuse an accept until its folder is read: try again on the next tick.
            if (!m_seen) {
                // Later ticks only retry the accept; the caption, the filters and the picture are
                // taken from the first tick that sees the dialog.
                m_seen = true;
                caption = dialog->windowTitle();
                filter = dialog->nameFilters().join(QLatin1Char(';'));
                SaveScreenshot(*dialog, screenshot);
            }
            if (m_file.isEmpty()) {
                dialog->reject();
                return;
            }
            // Typed as a user types it: the name edit takes a whole path.
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(m_file);
            // Called by name because accept is a protected member of QFileDialog.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        m_timer.start();
    }
    // Both stay empty when no dialog came up, so a comparison with the expected text also proves
    // that the dialog was shown.
    QString caption, filter;

private:
    QString m_file;
    bool m_seen = false;
    // Declared last and so destroyed first: no tick can reach the members above once they are
    // gone.
    QTimer m_timer;
};

} // namespace

class BackupRestoreWindowTest : public ::testing::Test
{
protected:
    // Declared before the state and the window, so the folder is removed only after both are
    // destroyed.
    QTemporaryDir app;
    QString appPath() const { return app.path() + QLatin1Char('/'); }
    QString db() const { return appPath() + QStringLiteral("DB/Vetlan.fdb"); }
    fb::ConnectParams params() const { return {db(), QStringLiteral("SYSDBA"), QStringLiteral("x"), {}}; }
    TVetlanState state;
    std::unique_ptr<TfrmVetlanMain> window;

    // The queries, the log name, the database and the DB.ini naming it are all in place before
    // FormCreate runs. The application path is set between the window's construction and
    // FormCreate for the same reason.
    void SetUp() override
    {
        CopyInstalledQueries(appPath());
        SetLogFileName(appPath() + QStringLiteral("Logs/Log.log"));
        CreateVetlanDatabase(db(), QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
        ASSERT_TRUE(text::IniFile(appPath() + QStringLiteral("DB.ini")).writeString(u"DB", u"Path", db()));
        window = std::make_unique<TfrmVetlanMain>(state);
        state.ctx.appPath = appPath();
        window->splashMilliseconds = 0;
        ASSERT_TRUE(window->FormCreate());
    }
    // The log name is not a member of the fixture and would outlive it, pointing into a folder
    // about to be removed; it is cleared once the window is gone.
    void TearDown() override
    {
        window->close();
        window.reset();
        SetLogFileName({});
    }

    // The administration is SYSDBA's: another user of the same database is refused it by the menu's rules.
    void loginAs(const QString& user)
    {
        // The books go before the connection they were opened on. Only the user name changes for
        // the new connection, and the books come back for SYSDBA alone, so a test must not expect
        // them open under another user.
        state.books.close();
        state.ctx.fibdbVetlan.disconnect();
        state.login.params.userName = user;
        state.ctx.fibdbVetlan.connect(state.login.params);
        if (user == QLatin1String("SYSDBA")) // another user has no rights of his own here
            state.books.open(state.ctx);
    }
    // The menu's own actions as the sender: the manual operations, as the main block binds them.
    QAction* action(const char* name) { return window->menuAction(QString::fromLatin1(name)); }
    QString log() { return ReadCp1251File(LogFileName()); }
    // Plain files only. A list holding just Vetlan.fdb shows that no backup, safety copy or
    // partial file was left beside the database.
    QStringList dbFolder() { return QDir(appPath() + QStringLiteral("DB")).entryList(QDir::Files); }
};

TEST_F(BackupRestoreWindowTest, TheAutomaticPairRebuildsTheDatabaseSilentlyAndLeavesNoFile)
{
    const QMap<QString, qint64> before = RowCounts(params());
    // Hidden administration: the debtor commands' pair does nothing.
    loginAs(QStringLiteral("CLERK"));
    // A null sender means the automatic mode: no dialog, and the fixed name 999.fbk in the
    // database's folder. For CLERK even that file must not appear.
    actAdmBackupDBExecute(state, nullptr);
    EXPECT_FALSE(QFile::exists(appPath() + QStringLiteral("DB/999.fbk")));

    loginAs(QStringLiteral("SYSDBA"));
    // Answers any box that comes up and keeps its text, so an unexpected message is reported at
    // the end and does not hang the test.
    MessageBoxAnswerer boxes(QMessageBox::Ok);
    actAdmBackupDBExecute(state, nullptr);
    EXPECT_TRUE(QFile::exists(appPath() + QStringLiteral("DB/999.fbk")));
    actAdmRestoreDBExecute(state, nullptr);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    // The restore has removed both 999.fbk and its own safety copy.
    EXPECT_EQ(dbFolder(), QStringList{QStringLiteral("Vetlan.fdb")});
    EXPECT_TRUE(state.ctx.fibdbVetlan.isConnected());
    EXPECT_TRUE(state.books.fibdsNhiKBK.isActive());
    EXPECT_EQ(window->statusText(0), QStringLiteral("65 000 000 - Зареченская область"));
    EXPECT_EQ(RowCounts(params()), before);

    const QString text = log();
    // Each search starts where the previous line was found, so the lines must come in this order;
    // the two "Database backing up started..." are told apart by the lines between them. A missing
    // line sets this to -1, which makes the next search begin at the last character, so the lines
    // after it are reported too.
    qsizetype at = 0;
    // The restore takes a safety copy of its own even from a fresh backup: 999.fbk is the file restored.
    for (const char* line :
         {"Database backing up started...", "Database backed up!", "Connection closed",
          "Restoring database started...", "Creating backup copy of DB...", "Database backing up started...",
          "Database backed up!", "Backup copy successfully created...", "Database restored!",
          "Connection opened."}) {
        at = text.indexOf(QString::fromLatin1(line), at);
        EXPECT_GE(at, 0) << line;
    }
}

TEST_F(BackupRestoreWindowTest, ManualBackupAndACutRestoreFromTheMenu)
{
    window->updateActions();
    ASSERT_TRUE(action("actAdmBackupDB")->isEnabled());
    ASSERT_TRUE(action("actAdmRestoreDB")->isEnabled());
    // Kept in the application folder, not in DB, so that the listing of the database's folder is
    // not changed by it.
    const QString fbk = app.filePath(QStringLiteral("Backup.fbk"));
    {
        MessageBoxAnswerer boxes(QMessageBox::Ok);
        // The file dialog comes first and the message box after it, so both answerers must be
        // alive during the one call. The block ends them before the restore below brings its own.
        FileDialogAnswerer pick(fbk, QStringLiteral("backup-save-dialog.png"));
        actAdmBackupDBExecute(state, action("actAdmBackupDB"));
        EXPECT_EQ(pick.filter, QStringLiteral("Backup файлы (*.fbk)"));
        EXPECT_EQ(pick.caption, QStringLiteral("Резервирование базы данных"));
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Резервная копия успешно создана.")});
        EXPECT_EQ(boxes.captions, QStringList{QStringLiteral("Сообщение")});
        EXPECT_EQ(boxes.icons, QList<QMessageBox::Icon>{QMessageBox::Information}) << "a success is no warning";
    }
    ASSERT_TRUE(QFile::exists(fbk));

    QFile whole(fbk);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    QFile half(app.filePath(QStringLiteral("Cut.fbk")));
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    // A backup of 3000 bytes would leave 1000: the start of the file is good and the data stops
    // early.
    half.write(bytes.left(bytes.size() / 3));
    half.close();

    const QMap<QString, qint64> before = RowCounts(params());
    {
        MessageBoxAnswerer boxes(QMessageBox::Yes);
        ErrorBoxCloser errors;
        FileDialogAnswerer pick(half.fileName(), QStringLiteral("restore-open-dialog.png"));
        actAdmRestoreDBExecute(state, action("actAdmRestoreDB"));
        // Stops the test here if there was no error box, since the next lines read the first
        // entry.
        ASSERT_EQ(errors.shown.size(), 1);
        EXPECT_TRUE(errors.shown[0].startsWith(QStringLiteral("Во время восстановления базы данных произошла ошибка.")));
        EXPECT_TRUE(errors.shown[0].contains(half.fileName())) << errors.shown[0].toStdString();
        EXPECT_EQ(boxes.texts,
                  (QStringList{QStringLiteral("Восстановить базу данных из файла %1? Текущие данные "
                                              "будут заменены.")
                                   .arg(half.fileName()),
                               QStringLiteral("База данных возвращена к исходному состоянию.")}));
    }
    // RowCounts opens a connection of its own, so this reads the database as it now stands and not
    // through the window's connection.
    EXPECT_EQ(RowCounts(params()), before);
    EXPECT_EQ(dbFolder(), QStringList{QStringLiteral("Vetlan.fdb")});
    EXPECT_TRUE(state.books.fibdsNhiKBK.isActive());

    // A cancelled dialog does nothing.
    FileDialogAnswerer cancel({}, QStringLiteral("restore-cancel.png"));
    // No message answerer is alive here: a question asked after the cancelled dialog would leave
    // this call waiting.
    actAdmRestoreDBExecute(state, action("actAdmRestoreDB"));
    EXPECT_TRUE(state.ctx.fibdbVetlan.isConnected());
}

// The users window's own connection is the administrator's, not another user's.
TEST_F(BackupRestoreWindowTest, TheUsersWindowsConnectionStopsNoRestore)
{
    // Writes the 999.fbk that the restore with a null sender takes below.
    actAdmBackupDBExecute(state, nullptr);
    actAdminUsersExecute(state);
    ASSERT_EQ(state.mdiArea->subWindowList().size(), 1);
    MessageBoxAnswerer boxes(QMessageBox::Ok);
    actAdmRestoreDBExecute(state, nullptr);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    // The test closes nothing itself: the users window was closed by the restore.
    EXPECT_TRUE(state.mdiArea->subWindowList().isEmpty());
    EXPECT_EQ(dbFolder(), QStringList{QStringLiteral("Vetlan.fdb")});
    EXPECT_TRUE(state.ctx.fibdbVetlan.isConnected());
}

// The question comes before anything is closed; No leaves the windows, the connection and the data as
// they were.
TEST_F(BackupRestoreWindowTest, TheRestoreQuestionAnsweredNoChangesNothing)
{
    const QString fbk = app.filePath(QStringLiteral("Backup.fbk"));
    BackupDatabase(params(), fbk);
    // Makes the database differ from the backup. Without this a restore carried out in spite of No
    // would give the same counts and go unnoticed.
    ExecSql(params(), QStringLiteral("delete from PARAMETERS where NAME = 'REGION_CODE'"));
    const QMap<QString, qint64> before = RowCounts(params());
    actAdminUsersExecute(state);
    {
        MessageBoxAnswerer boxes(QMessageBox::No);
        // Read while the box is still up, as its default button cannot be asked for afterwards. It
        // stays false if no box is found, so that case fails the check too.
        bool defaultNo = false;
        boxes.beforeAnswer = [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                defaultNo = box->defaultButton() == box->button(QMessageBox::No);
        };
        FileDialogAnswerer pick(fbk, QStringLiteral("restore-question.png"));
        actAdmRestoreDBExecute(state, action("actAdmRestoreDB"));
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(defaultNo) << "a click on Enter must not replace the database";
        EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("Восстановить базу данных из файла ")));
    }
    // The users window is still open, so the question was asked before any window was closed.
    EXPECT_EQ(state.mdiArea->subWindowList().size(), 1);
    EXPECT_TRUE(state.ctx.fibdbVetlan.isConnected());
    EXPECT_TRUE(state.books.fibdsNhiKBK.isActive());
    EXPECT_EQ(RowCounts(params()), before);
    EXPECT_EQ(dbFolder(), QStringList{QStringLiteral("Vetlan.fdb")});
}

namespace {

// A window with unsaved work: it stays open when asked to close.
class StubbornWindow : public QWidget
{
public:
    // Starts false to hold up the restore; the test sets it to true before it ends.
    bool mayClose = false;

protected:
    // An ignored close event is how Qt learns that the window refuses to close.
    void closeEvent(QCloseEvent* event) override { mayClose ? event->accept() : event->ignore(); }
};

} // namespace

// Another user's connection refuses the restore before the user's windows close; a window that stays
// open stops it with a message. Either way the database and the connection stay.
TEST_F(BackupRestoreWindowTest, ARestoreIsRefusedWhileAnotherConnectionIsAttached)
{
    actAdmBackupDBExecute(state, nullptr);
    actAdminUsersExecute(state);
    {
        // The message must count 1: only this connection, not the main one or the users window's.
        // It ends with the block, so the second attempt gets past this check and comes to the
        // windows.
        fb::Database other;
        other.connect(params());
        MessageBoxAnswerer boxes(QMessageBox::Ok);
        actAdmRestoreDBExecute(state, nullptr);
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("подключены другие пользователи (1)")));
        EXPECT_EQ(state.mdiArea->subWindowList().size(), 1)
            << "the windows close only once the restore can run";
    }

    auto* stubborn = new StubbornWindow;
    state.ShowMdiChild(stubborn);
    {
        MessageBoxAnswerer boxes(QMessageBox::Ok);
        actAdmRestoreDBExecute(state, nullptr);
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral(
                                   "Восстановление базы данных отменено: не все окна программы закрыты.")});
    }
    EXPECT_TRUE(state.ctx.fibdbVetlan.isConnected());
    EXPECT_TRUE(state.books.fibdsNhiKBK.isActive());
    // A completed restore removes this file; here it is still there for another try.
    EXPECT_TRUE(QFile::exists(appPath() + QStringLiteral("DB/999.fbk")));
    // Otherwise the window would still refuse when TearDown closes the main window.
    stubborn->mayClose = true;
}
