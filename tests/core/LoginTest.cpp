/*
 * Checks the login dialog at three depths: the sorting of connection errors alone, the dialog on a
 * database name that is never connected to, and the dialog on a running Firebird server. Widgets
 * are reached by object name and timers are awaited by serving events. The server tests share one
 * server and one extra user, made before the first of them; a failure there is kept in a static
 * text that fails each test's set-up. A fresh temporary folder stands in for the program folder in
 * each dialog test, so DB.ini and the log start out absent.
 */
#include "ErrorBoxCloser.h"
#include "Screenshot.h"
#include "ServerDatabaseSuite.h"
#include "TestFiles.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCreateDatabase.h"
#include "core/uDbContext.h"
#include "core/uVetlanState.h"
#include "core/ufrmErrorBox.h"
#include "core/ufrmLogin.h"
#include "core/ufrmVetlanMain.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"
#include "platform/text/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The name must exist in the dialog: findChild gives null for an unknown one, and the callers use
// the pointer at once.
QLineEdit* edit(QWidget& dialog, const char* name)
{
    return dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
}

QPushButton* button(QWidget& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Serves events until the condition holds or the time is up; a busy machine may delay a timer.
bool waitFor(const std::function<bool()>& condition, int ms = 3000)
{
    QElapsedTimer clock;
    clock.start();
    // processEvents comes back as soon as nothing is pending, so this loop polls the condition and
    // does not sleep for the full 20 ms.
    while (!condition() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, since the last round of events may have met the condition just as the time
    // ran out.
    return condition();
}

} // namespace

TEST(LoginErrorTest, WrongCredentialsAreToldByTheEngineCode)
{
    // This text lacks the "user name and password" wording of the next error, so the details set
    // below have to decide.
    fb::Error wrong(fb::Error::Kind::Server, QStringLiteral("connect"),
                    QStringLiteral("Your login is refused"));
    wrong.setEngineDetails({335544472L}, 0, QStringLiteral("28000"));
    // No engine details are set here: the text is all there is to go by.
    fb::Error byText(
        fb::Error::Kind::Server, QStringLiteral("connect"),
        QStringLiteral("Your user name and password are not defined. Ask your database administrator"));
    fb::Error other(fb::Error::Kind::Server, QStringLiteral("connect"),
                    QStringLiteral("Unable to complete network request"));
    // Details are present but with another code, so having a code is not enough to blame the
    // credentials.
    other.setEngineDetails({335544721L}, 0, {});
    EXPECT_EQ(ClassifyLoginError(wrong), TLoginFailure::WrongCredentials);
    EXPECT_EQ(ClassifyLoginError(byText), TLoginFailure::WrongCredentials);
    EXPECT_EQ(ClassifyLoginError(other), TLoginFailure::Other);
}

// A context that is not connected, in an empty program folder. The path ends in a slash because
// file names are appended to it directly.
class LoginDialogTest : public ::testing::Test
{
protected:
    QTemporaryDir app;
    TDbContext ctx;
    void SetUp() override { ctx.appPath = app.path() + QLatin1Char('/'); }
};

TEST_F(LoginDialogTest, ButtonNeedsBothBoxesAndAPendingUpdateFixesSysdba)
{
    // Written before the dialog is made, which takes the name into its box when it opens.
    ASSERT_TRUE(text::IniFile(ctx.appPath + QStringLiteral("DB.ini"))
                    .writeString(u"User", u"LoginName", QStringLiteral("ivanov")));
    {
        TfrmLogin dialog(ctx, QStringLiteral("nowhere.fdb"));
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Регистрация пользователя"));
        EXPECT_EQ(edit(dialog, "edtUserName")->text(), QStringLiteral("ivanov"));
        QPushButton* ok = button(dialog, "btnOK");
        // Blanks alone count as empty in either box, while " s " counts as filled: only the last
        // row enables the button.
        const std::tuple<const char*, const char*, bool> cases[] = {{"ivanov", "", false},
                                                                    {"ivanov", "   ", false},
                                                                    {"  ", "secret", false},
                                                                    {"ivanov", " s ", true}};
        for (const auto& [user, password, enabled] : cases) {
            edit(dialog, "edtUserName")->setText(QString::fromLatin1(user));
            edit(dialog, "edtPassword")->setText(QString::fromLatin1(password));
            EXPECT_EQ(ok->isEnabled(), enabled) << user << "/" << password;
        }
        SaveScreenshot(dialog, QStringLiteral("vetlan-login.png"));
    }
    // The file stays empty, so its mere presence in the program folder is what the next dialog
    // reacts to.
    QFile ddl(ctx.appPath + QStringLiteral("DDLToUpdate.sql"));
    ASSERT_TRUE(ddl.open(QIODevice::WriteOnly));
    ddl.close();
    TfrmLogin dialog(ctx, QStringLiteral("nowhere.fdb"));
    dialog.show();
    // DB.ini still holds "ivanov": the pending update goes before the stored name, and the box is
    // locked.
    EXPECT_EQ(edit(dialog, "edtUserName")->text(), QStringLiteral("SYSDBA"));
    EXPECT_FALSE(edit(dialog, "edtUserName")->isEnabled());
}

// The dialog comes while its owner, the main window, is still hidden: it is placed by the screen.
TEST_F(LoginDialogTest, ComesInTheMiddleOfTheScreen)
{
    // Its middle is near (100, 50), far from that of any usual screen, so a dialog centred on its
    // owner would fail below.
    QWidget hiddenOwner;
    hiddenOwner.setGeometry(0, 0, 200, 100);
    TfrmLogin dialog(ctx, QStringLiteral("nowhere.fdb"), &hiddenOwner);
    dialog.show();
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The distance is the horizontal plus the vertical offset: 25 and 15 pixels make 40 and still
    // pass.
    EXPECT_LE((dialog.frameGeometry().center() - middle).manhattanLength(), 40)
        << dialog.frameGeometry().center().x() << "," << dialog.frameGeometry().center().y();
}

TEST_F(LoginDialogTest, CapsLockWarningFollowsTheTypedLetters)
{
    TfrmLogin dialog(ctx, QStringLiteral("nowhere.fdb"));
    dialog.show();
    QLineEdit* password = edit(dialog, "edtPassword");
    // The events carry their own letter and modifiers, so the test does not need the real Caps
    // Lock key. A capital without Shift means that it is on.
    QKeyEvent upper(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("A"));
    QApplication::sendEvent(password, &upper);
    EXPECT_TRUE(waitFor([&] { return dialog.capsLockWarningShown(); }));
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("a"));
    QApplication::sendEvent(password, &shifted); // Shift with Caps Lock gives lower case
    // Expects the wait to fail: the warning must stay for the whole 700 ms, so a passing run
    // spends all of that time here.
    EXPECT_FALSE(waitFor([&] { return !dialog.capsLockWarningShown(); }, 700));
    QKeyEvent lower(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(password, &lower);
    EXPECT_TRUE(waitFor([&] { return !dialog.capsLockWarningShown(); }));
}

// A private Firebird server on loopback with a database of db/ and a user in the role OPERATOR.
class ServerTest : public ServerDatabaseSuite
{
protected:
    // Runs once, before any fixture object exists. The user is created only on a running server;
    // the order of the conditions keeps a null s_server from being used.
    static void SetUpTestSuite()
    {
        StartServer(true);
        if (s_server && s_server->isRunning() &&
            !s_server->setOperator(s_database, QStringLiteral("OPUSER"), QStringLiteral("op-secret")))
            s_failure = QStringLiteral("cannot create the OPERATOR user");
    }

    void SetUp() override
    {
        // Without a server the context and the log name stay unset.
        if (!ServerReady())
            return;
        ASSERT_TRUE(s_failure.isEmpty()) << s_failure.toStdString();
        ctx.appPath = app.path() + QLatin1Char('/');
        SetLogFileName(ctx.appPath + QStringLiteral("Logs/Log.log"));
    }
    // The log name outlives the test, so it is cleared before the temporary folder goes.
    void TearDown() override { SetLogFileName({}); }

    QTemporaryDir app;
    TDbContext ctx;
    static inline QString s_failure;
};

TEST_F(ServerTest, WrongPasswordKeepsTheDialogOpenAndARightOneConnectsAsOperator)
{
    // Has to exist before the click, because the error box comes up during it.
    ErrorBoxCloser boxes;
    TfrmLogin dialog(ctx, remoteName());
    dialog.show();
    edit(dialog, "edtUserName")->setText(QStringLiteral("opuser"));
    edit(dialog, "edtPassword")->setText(QStringLiteral("wrong"));
    // click() returns after the button's handler has run, so the box has already been shown and
    // closed on the next line.
    button(dialog, "btnOK")->click();
    ASSERT_EQ(boxes.shown.size(), 1);
    // Only the beginning is compared; what follows the blank lines is left open.
    EXPECT_TRUE(boxes.shown[0].startsWith(
        QStringLiteral("Неверное имя или пароль пользователя. \r\n\r\n\r\n\r\n\r\n")))
        << boxes.shown[0].toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(ctx.fibdbVetlan.isConnected());

    // The same dialog goes on, and the user name typed before is still in its box.
    edit(dialog, "edtPassword")->setText(QStringLiteral("op-secret"));
    button(dialog, "btnOK")->click();
    ASSERT_TRUE(ctx.fibdbVetlan.isConnected());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Typed in lower case, reported in upper case; DB.ini, checked below, keeps the typed form.
    EXPECT_EQ(ctx.fibdbVetlan.userName(), QStringLiteral("OPUSER"));
    EXPECT_TRUE(ctx.fibdbVetlan.isRemote());
    fb::Transaction t(ctx.fibdbVetlan);
    t.start();
    fb::Statement q(ctx.fibdbVetlan, t);
    // Asks the server itself, since a connection under the right name could still lack the role.
    q.prepare(QStringLiteral("select current_role from rdb$database"));
    q.execute();
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("OPERATOR"));
    t.commit();
    // The name is kept as typed.
    EXPECT_EQ(text::IniFile(ctx.appPath + QStringLiteral("DB.ini")).readString(u"User", u"LoginName"),
              QStringLiteral("opuser"));
    // The refused attempt must be in the log, but neither of the two passwords typed.
    QFile log(LogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.contains("Error: "));
    EXPECT_FALSE(logged.contains("op-secret"));
    EXPECT_FALSE(logged.contains("wrong"));
}

TEST_F(ServerTest, StartUpRunsOnTheServerDatabaseThroughTheDialog)
{
    CopyInstalledQueries(ctx.appPath);
    ASSERT_TRUE(
        text::IniFile(ctx.appPath + QStringLiteral("DB.ini")).writeString(u"DB", u"Path", remoteName()));

    // Declared before the window, which refers to it, so that it is destroyed after the window.
    TVetlanState state;

    TfrmVetlanMain window(state);
    state.ctx.appPath = ctx.appPath;
    window.splashMilliseconds = 0;
    // FormCreate does not return while the login dialog waits for an answer. The timer fires
    // inside the dialog's own event loop and fills it in from there.
    QTimer typist;
    typist.setInterval(20);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* login = qobject_cast<TfrmLogin*>(w); login && login->isVisible()) {
                edit(*login, "edtUserName")->setText(QStringLiteral("OPUSER"));
                edit(*login, "edtPassword")->setText(QStringLiteral("op-secret"));
                button(*login, "btnOK")->click();
            }
    });
    typist.start();
    ASSERT_TRUE(window.FormCreate());
    EXPECT_TRUE(state.login.LoggedInByDialog);
    EXPECT_EQ(state.ctx.fibdbVetlan.userName(), QStringLiteral("OPUSER"));
    // A menu's entry in the bar is shown or hidden through its menuAction; the menu widget itself
    // is invisible until it is opened.
    EXPECT_FALSE(window.findChild<QMenu*>(QStringLiteral("miAdmin"))->menuAction()->isVisible());
    EXPECT_FALSE(window.findChild<QMenu*>(QStringLiteral("miService"))->menuAction()->isVisible());
    EXPECT_EQ(window.statusText(0), QStringLiteral("65 000 000 - Зареченская область"));
    EXPECT_TRUE(state.books.fibdsNhiOKTMO.isActive());
    window.close();
}
