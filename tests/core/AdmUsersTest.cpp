/*
 * Drives the window of the server's accounts and its card as a user would, then checks the outcome
 * through the window, through separate logins and in the program's database. Cards and message
 * boxes are answered by helpers that must live before an action is triggered, since the trigger
 * returns after they have closed. The AdmUsersServerTest cases share one server, where accounts
 * outlive the test that added them, so the cases use different names. The embedded engine and a
 * change of SYSDBA's own password have setups of their own. Test passwords share a prefix within a
 * case, by which the log is searched for them.
 */
#include "MessageBoxAnswerer.h"
#include "PrivateServer.h"
#include "Screenshot.h"
#include "ServerDatabaseSuite.h"
#include "TestFiles.h"
#include "core/uBackupRestore.h"
#include "core/uBackupRestoreActions.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCreateDatabase.h"
#include "core/uDbContext.h"
#include "core/uVetlanState.h"
#include "core/ufrmAdmUser.h"
#include "core/ufrmAdmUsers.h"
#include "core/ufrmLogin.h"
#include "core/ufrmVetlanMain.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"
#include "platform/grid/DataGrid.h"
#include "platform/text/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Gives null for an unknown name, and the callers use the result unchecked, so the name must be
// one the form really has.
QLineEdit* edit(QWidget& w, const char* name)
{
    return w.findChild<QLineEdit*>(QString::fromLatin1(name));
}

QPushButton* button(QWidget& w, const char* name)
{
    return w.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Plays every card that shows while it lives: play fills it and closes it, as a user would.
class CardPlayer
{
public:
    // The timer ticks inside the event loop of the modal card, which is what lets play run while
    // the test itself waits in trigger(). The player must therefore be made before the action is
    // triggered.
    explicit CardPlayer(std::function<void(TfrmAdmUser& card, int showing)> play) : m_play(std::move(play))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* card = qobject_cast<TfrmAdmUser*>(w); card && card->isVisible()) {
                    // Counted before the call, so play gets 1 for the first showing and 2 when a
                    // card comes back.
                    m_play(*card, ++shown);
                    // A card that play left open is rejected. Otherwise the next tick would count
                    // the same showing again, and a save that did not go through would hold the
                    // test in the card.
                    if (card->isVisible())
                        card->reject();
                }
        });
        m_timer.start();
    }
    // Tests read this after the trigger: 1 means the card was accepted at once, 2 that it was
    // shown again after a refusal.
    int shown = 0;

private:
    std::function<void(TfrmAdmUser&, int)> m_play;
    QTimer m_timer;
};

// What is typed into a card, as UTF-8 literals. The last name stands before the middle one, so
// mind the order in the braces.
struct TypedUser
{
    const char *name, *first, *last, *middle, *password, *confirmation;
};

// Fills the card without saving it. The name is typed only where its field is enabled; on an
// existing account it is locked, so u.name is passed over and may be empty.
void type(TfrmAdmUser& card, const TypedUser& u)
{
    if (edit(card, "edtUserName")->isEnabled())
        edit(card, "edtUserName")->setText(QString::fromUtf8(u.name));
    edit(card, "edtFirstName")->setText(QString::fromUtf8(u.first));
    edit(card, "edtLastName")->setText(QString::fromUtf8(u.last));
    edit(card, "edtPatronymic")->setText(QString::fromUtf8(u.middle));
    edit(card, "edtPassword")->setText(QString::fromUtf8(u.password));
    edit(card, "edtConfirmPassword")->setText(QString::fromUtf8(u.confirmation));
}

// Clicking a disabled button does nothing in Qt, so a card whose passwords differ is not saved
// this way.
void save(TfrmAdmUser& card)
{
    button(card, "btnSave")->click();
}

// Reads the current row, so what it shows depends on the last select, add, edit or delete. A
// missing field and the lack of a current row both give an empty text, the same as an empty value.
QString cell(const TfrmAdmUsers& w, const char* field)
{
    const int f = w.dsUsers.fieldIndex(QString::fromLatin1(field));
    const int at = w.dsUsers.currentPosition();
    return f < 0 || at < 0 ? QString() : w.dsUsers.value(at, f).toString();
}

// Reads the rows by number instead of stepping through the data set, so the list can be compared
// before and after an action that depends on the current row.
QStringList listed(const TfrmAdmUsers& w)
{
    QStringList names;
    const int f = w.dsUsers.fieldIndex(QStringLiteral("USER_NAME"));
    for (int at = 0; f >= 0 && at < w.dsUsers.rowCount(); ++at)
        names << w.dsUsers.value(at, f).toString();
    return names;
}

// Makes the account's row current, which is the one actEdit and actDelete work on. Names are
// listed in upper case: an account typed as clerk is found as CLERK.
bool select(TfrmAdmUsers& w, const QString& name)
{
    return w.dsUsers.locate(QStringLiteral("USER_NAME"), fb::Value(name));
}

// Works the states out now, instead of leaving them to whenever the window would next update them,
// so the answer fits the row just selected.
bool enabled(TfrmAdmUsers& w, const char* action)
{
    w.alAdmUsersUpdate();
    return w.action(QString::fromLatin1(action))->isEnabled();
}

} // namespace

// The users window on the embedded engine: its accounts are no one's logins, so nothing is listed
// and none is added.
TEST(AdmUsersEmbeddedTest, TheEmbeddedEngineListsAndAddsNoAccount)
{
    QTemporaryDir app;
    TDbContext ctx;
    // The closing slash is needed, as file names are appended to appPath directly.
    ctx.appPath = app.path() + QLatin1Char('/');
    CopyInstalledQueries(ctx.appPath);
    const QString db = app.filePath(QStringLiteral("Vetlan.fdb"));
    CreateVetlanDatabase(db, QStringLiteral(VETLAN_SOURCE_DIR "/db"), false);
    // A plain path with no server name opens the file in the embedded engine, which does not check
    // the password; "x" is enough.
    const fb::ConnectParams params{db, QStringLiteral("SYSDBA"), QStringLiteral("x"), {}};
    ctx.fibdbVetlan.connect(params);
    TfrmAdmUsers w(ctx, params, {});
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Администрирование пользователей"));
    EXPECT_TRUE(listed(w).isEmpty());
    // Adding is off on this engine, and with no row there is nothing to edit; refreshing stays
    // possible.
    EXPECT_FALSE(enabled(w, "actAddNew"));
    EXPECT_FALSE(enabled(w, "actEdit"));
    EXPECT_TRUE(enabled(w, "actRefresh"));
}

// A private server with the program's database; the window over a main connection as SYSDBA.
class AdmUsersServerTest : public ServerDatabaseSuite
{
protected:
    // Runs once for the suite, so accounts and roles made by one test are still on the server in
    // the next.
    static void SetUpTestSuite() { StartServer(false); }

    void SetUp() override
    {
        if (!ServerReady())
            return;
        ctx.appPath = app.path() + QLatin1Char('/');
        CopyInstalledQueries(ctx.appPath);
        // Each test logs into its own temporary folder, so a search for passwords reads the lines
        // of that test alone.
        SetLogFileName(ctx.appPath + QStringLiteral("Logs/Log.log"));
        ctx.fibdbVetlan.connect(sysdba());
    }
    void TearDown() override
    {
        ctx.fibdbVetlan.disconnect();
        // The folder goes with the fixture, so the log must stop pointing into it.
        SetLogFileName({});
    }

    // The service manager is reached by server, not by database, so the server's part is cut out
    // of the database name.
    static fb::ServiceParams service()
    {
        return {fb::serverOfDatabaseName(remoteName()), QStringLiteral("SYSDBA"),
                s_server->sysdbaPassword(), {}};
    }
    // The callback stands in for the main window, which keeps the password of its own login.
    // keptPassword stays empty as long as the password changed is another account's.
    std::unique_ptr<TfrmAdmUsers> open()
    {
        return std::make_unique<TfrmAdmUsers>(ctx, sysdba(), [this](const QString& p) { keptPassword = p; });
    }

    // The role as the program's database grants it.
    static bool hasRole(const QString& user)
    {
        // A connection of its own sees what has been committed, whatever transaction the window
        // has open. Privilege M marks membership in a role, whose name then stands in the
        // relation's column. The user is compared as stored, so pass it in upper case.
        fb::Database db;
        db.connect(sysdba());
        fb::Transaction t(db);
        t.start();
        fb::Statement q(db, t);
        q.prepare(QStringLiteral("select count(*) from rdb$user_privileges where rdb$relation_name = 'OPERATOR' "
                                 "and rdb$user = ? and rdb$privilege = 'M'"));
        q.setParam(0, fb::Value(user));
        q.execute();
        const bool granted = q.value(0).toInt64() > 0;
        t.commit();
        return granted;
    }
    // The role a login of that name and password works in.
    static QString roleOfLogin(const QString& user, const QString& password)
    {
        // Asks for OPERATOR at login. Firebird lets a user without the grant in under the role
        // NONE, so the role has to be read back; a wrong password throws fb::Error instead.
        fb::Database db;
        db.connect({remoteName(), user, password, QStringLiteral("OPERATOR")});
        fb::Transaction t(db);
        t.start();
        fb::Statement q(db, t);
        q.prepare(QStringLiteral("select current_role from rdb$database"));
        q.execute();
        const QString role = q.value(0).toString().trimmed();
        t.commit();
        return role;
    }
    static QString addressShown() { return fb::serverOfDatabaseName(remoteName()); }

    // Adds an account that is expected to pass at the first showing. A failed ASSERT here ends
    // this helper and not the test that called it.
    void add(TfrmAdmUsers& w, const TypedUser& u)
    {
        CardPlayer player([&](TfrmAdmUser& card, int) {
            type(card, u);
            save(card);
        });
        w.action(QStringLiteral("actAddNew"))->trigger();
        ASSERT_EQ(player.shown, 1);
    }
    QString log() { return ReadCp1251File(LogFileName()); }

    QTemporaryDir app;
    TDbContext ctx;
    QString keptPassword;
};

TEST_F(AdmUsersServerTest, ANameTypedInLowerCaseLogsInAsOperatorAndIsChangedWithANewPassword)
{
    auto w = open();
    w->resize(900, 400);
    w->show();
    // SYSDBA is listed with the other accounts; it may be edited but not deleted.
    ASSERT_TRUE(select(*w, QStringLiteral("SYSDBA"))) << listed(*w).join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(enabled(*w, "actDelete"));
    EXPECT_TRUE(enabled(*w, "actEdit"));

    {
        CardPlayer player([&](TfrmAdmUser& card, int) {
            EXPECT_EQ(card.windowTitle(), QStringLiteral("Пользователь"));
            EXPECT_FALSE(button(card, "btnSave")->isEnabled());
            // The two passwords differ, which alone keeps Save disabled: making them equal two
            // lines below enables it. The apostrophe in the last name has to come through
            // unchanged.
            type(card, {"clerk", "Анна", "О'Брайен", "Ивановна", "Secret-1", "Secret-2"});
            EXPECT_FALSE(button(card, "btnSave")->isEnabled());
            edit(card, "edtConfirmPassword")->setText(QStringLiteral("Secret-1"));
            EXPECT_TRUE(button(card, "btnSave")->isEnabled());
            SaveScreenshot(card, QStringLiteral("adm-user-card-new.png"));
            save(card);
        });
        w->action(QStringLiteral("actAddNew"))->trigger();
        EXPECT_EQ(player.shown, 1);
    }
    // No select is needed: after an add the new account is the current row, with its name turned
    // into upper case.
    EXPECT_EQ(cell(*w, "USER_NAME"), QStringLiteral("CLERK"));
    EXPECT_EQ(cell(*w, "LAST_NAME"), QStringLiteral("О'Брайен"));
    EXPECT_EQ(cell(*w, "FIRST_NAME"), QStringLiteral("Анна"));
    EXPECT_EQ(cell(*w, "MIDDLE_NAME"), QStringLiteral("Ивановна"));
    EXPECT_TRUE(hasRole(QStringLiteral("CLERK")));
    // The login uses the lower-case name as the user would type it, and the role shows that the
    // grant reached the right account.
    EXPECT_EQ(roleOfLogin(QStringLiteral("clerk"), QStringLiteral("Secret-1")), QStringLiteral("OPERATOR"));
    SaveScreenshot(*w, QStringLiteral("adm-users-window.png"));

    // Only the last name is to change, yet a password is asked for, and it is set.
    {
        CardPlayer player([&](TfrmAdmUser& card, int) {
            EXPECT_FALSE(edit(card, "edtUserName")->isEnabled());
            EXPECT_EQ(edit(card, "edtUserName")->text(), QStringLiteral("CLERK"));
            EXPECT_EQ(edit(card, "edtLastName")->text(), QStringLiteral("О'Брайен"));
            EXPECT_TRUE(edit(card, "edtPassword")->text().isEmpty());
            // Typed letter by letter: the server's 32 bytes hold no more.
            edit(card, "edtLastName")->clear();
            // Sixteen Cyrillic letters at two bytes each in UTF-8 and a hyphen make 33 bytes, one
            // over the limit. The last letter is not taken, which leaves 31.
            for (QChar c : QStringLiteral("Иванова-Щербакова"))
                edit(card, "edtLastName")->insert(QString(c));
            EXPECT_EQ(edit(card, "edtLastName")->text(), QStringLiteral("Иванова-Щербаков"));
            // An emptied field must be written as empty and not passed over as unchanged; the row
            // is checked for it after the save.
            edit(card, "edtPatronymic")->clear();
            // The names have changed, but with no password typed the card can't be saved.
            EXPECT_FALSE(button(card, "btnSave")->isEnabled());
            edit(card, "edtPassword")->setText(QStringLiteral("Secret-3"));
            edit(card, "edtConfirmPassword")->setText(QStringLiteral("Secret-3"));
            SaveScreenshot(card, QStringLiteral("adm-user-card-edit.png"));
            save(card);
        });
        w->action(QStringLiteral("actEdit"))->trigger();
        EXPECT_EQ(player.shown, 1);
    }
    EXPECT_EQ(cell(*w, "USER_NAME"), QStringLiteral("CLERK"));
    EXPECT_EQ(cell(*w, "LAST_NAME"), QStringLiteral("Иванова-Щербаков"));
    EXPECT_EQ(cell(*w, "FIRST_NAME"), QStringLiteral("Анна"));
    EXPECT_EQ(cell(*w, "MIDDLE_NAME"), QString());
    // The new password opens the role and the old one is refused, so the edit replaced it on the
    // server.
    EXPECT_EQ(roleOfLogin(QStringLiteral("clerk"), QStringLiteral("Secret-3")), QStringLiteral("OPERATOR"));
    EXPECT_THROW(roleOfLogin(QStringLiteral("clerk"), QStringLiteral("Secret-1")), fb::Error);
    // Another's password is no concern of the main window.
    EXPECT_TRUE(keptPassword.isEmpty());

    // The shared prefix finds each password typed here, the mismatched Secret-2 included.
    const QString text = log();
    EXPECT_FALSE(text.contains(QLatin1String("Secret-")));
}

// Names in a script Windows-1251 lacks show as the server keeps them, and a card saved over them writes
// them back unchanged.
TEST_F(AdmUsersServerTest, NamesOutsideWindows1251AreShownAndWrittenBackWhole)
{
    const fb::ServerUser stored{QStringLiteral("INTL"), QStringLiteral("Łucja"), QStringLiteral("Zoë"),
                                QStringLiteral("Ωμέγα-Åström")};
    {
        // Added through the service and not through a card, so the names reach the server without
        // the code under test. This comes before open(), which builds the list.
        fb::Service s;
        s.attach(service());
        s.addUser(stored, QStringLiteral("Intl-pw-1"));
        s.detach();
    }
    auto w = open();
    ASSERT_TRUE(select(*w, QStringLiteral("INTL")));
    EXPECT_EQ(cell(*w, "FIRST_NAME"), stored.firstName);
    EXPECT_EQ(cell(*w, "MIDDLE_NAME"), stored.middleName);
    EXPECT_EQ(cell(*w, "LAST_NAME"), stored.lastName);
    {
        CardPlayer player([&](TfrmAdmUser& card, int) {
            EXPECT_EQ(edit(card, "edtFirstName")->text(), stored.firstName);
            EXPECT_EQ(edit(card, "edtLastName")->text(), stored.lastName);
            // The password is typed because a save needs it. The names are not touched, so what is
            // written back is what the card read.
            edit(card, "edtPassword")->setText(QStringLiteral("Intl-pw-2"));
            edit(card, "edtConfirmPassword")->setText(QStringLiteral("Intl-pw-2"));
            save(card);
        });
        w->action(QStringLiteral("actEdit"))->trigger();
        EXPECT_EQ(player.shown, 1);
    }
    // Read from the server directly, so a loss in the window's own reading or writing can't hide
    // behind its list.
    fb::Service s;
    s.attach(service());
    const std::vector<fb::ServerUser> users = s.users();
    s.detach();
    const auto it = std::find_if(users.begin(), users.end(), [](const fb::ServerUser& u) {
        return u.userName == QStringLiteral("INTL");
    });
    ASSERT_NE(it, users.end());
    EXPECT_EQ(it->firstName, stored.firstName);
    EXPECT_EQ(it->middleName, stored.middleName);
    EXPECT_EQ(it->lastName, stored.lastName);
    EXPECT_EQ(cell(*w, "LAST_NAME"), stored.lastName);
}

TEST_F(AdmUsersServerTest, ADeleteAnsweredNoKeepsTheAccountAndItsRole)
{
    auto w = open();
    // A first account ensures that TMPUSER has a row before it, whose place is checked at the end.
    // The ASSERT_GT below guards the at - 1 used there.
    add(*w, {"aclerk", "", "", "", "Del-pw-1", "Del-pw-1"});
    add(*w, {"tmpuser", "", "", "", "Del-pw-2", "Del-pw-2"});
    ASSERT_TRUE(select(*w, QStringLiteral("TMPUSER")));
    ASSERT_TRUE(enabled(*w, "actDelete"));
    const QStringList before = listed(*w);
    const qsizetype at = before.indexOf(QStringLiteral("TMPUSER"));
    ASSERT_GT(at, 0);
    {
        MessageBoxAnswerer boxes(QMessageBox::No);
        w->action(QStringLiteral("actDelete"))->trigger();
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Удалить пользователя TMPUSER ?")});
        EXPECT_EQ(boxes.captions, QStringList{QStringLiteral("Предупреждение")});
    }
    // The whole list is compared, so the answer No must also leave the order of the rows as it
    // was.
    EXPECT_EQ(listed(*w), before);
    EXPECT_TRUE(hasRole(QStringLiteral("TMPUSER")));
    EXPECT_EQ(roleOfLogin(QStringLiteral("tmpuser"), QStringLiteral("Del-pw-2")), QStringLiteral("OPERATOR"));

    {
        MessageBoxAnswerer boxes(QMessageBox::Yes);
        w->action(QStringLiteral("actDelete"))->trigger();
        // One box means the question alone: neither the delete nor the revoking of the role
        // reported an error.
        EXPECT_EQ(boxes.texts.size(), 1);
    }
    EXPECT_FALSE(listed(*w).contains(QStringLiteral("TMPUSER")));
    // The account is on the server and the grant in the program's database, so the delete has to
    // clear both places.
    EXPECT_FALSE(hasRole(QStringLiteral("TMPUSER")));
    EXPECT_THROW(roleOfLogin(QStringLiteral("tmpuser"), QStringLiteral("Del-pw-2")), fb::Error);
    // The row before the deleted one is current.
    EXPECT_EQ(cell(*w, "USER_NAME"), before.at(at - 1));
    EXPECT_FALSE(log().contains(QLatin1String("Del-pw-")));
}

TEST_F(AdmUsersServerTest, TheProgramsAndTheServersRefusalsAreToldAndTheCardComesBack)
{
    // A connection the server refuses: the window is not made, and the error goes to the caller.
    fb::ConnectParams wrong = sysdba();
    // The constructor itself connects to the server, so a wrong password shows as an exception
    // from it. Its text must not repeat the password.
    wrong.password = QStringLiteral("Refused-0");
    try {
        TfrmAdmUsers refusedWindow(ctx, wrong, {});
        ADD_FAILURE() << "a wrong password was accepted";
    } catch (const fb::Error& e) {
        EXPECT_FALSE(e.text().contains(QLatin1String("Refused-0")));
    }

    auto w = open();
    // Plays a save that is turned down: the first showing types and saves, the second checks that
    // the input was kept and gives up. Without that reject the card would go on coming back. The
    // number of showings is handed out through shown.
    const auto refused = [&](const char* action, const TypedUser& u, int& shown) {
        CardPlayer player([&](TfrmAdmUser& card, int showing) {
            if (showing == 1) {
                type(card, u);
                save(card);
            } else {
                // Shown again with what was typed.
                if (edit(card, "edtUserName")->isEnabled()) {
                    EXPECT_EQ(edit(card, "edtUserName")->text(), QString::fromUtf8(u.name));
                }
                EXPECT_EQ(edit(card, "edtPassword")->text(), QString::fromUtf8(u.password));
                card.reject();
            }
        });
        w->action(QString::fromLatin1(action))->trigger();
        shown = player.shown;
    };
    // The first name clashes with SYSDBA whatever the case of its letters; the second fails at its
    // first character, which the message names with its position. Both messages quote the name as
    // it was typed.
    struct
    {
        TypedUser user;
        QString caption, text;
    } cases[] = {
        {{"sysdba", "", "", "", "Refused-1", "Refused-1"},
         QStringLiteral("Ошибка"),
         QStringLiteral("На сервере %1 уже есть пользователь sysdba  !").arg(addressShown())},
        {{"оператор", "", "", "", "Refused-2", "Refused-2"},
         QStringLiteral("Сообщение"),
         QStringLiteral("В имени пользвателя оператор неверный 1-й сммвол о !")},
    };
    for (const auto& c : cases) {
        MessageBoxAnswerer boxes(QMessageBox::Ok);
        int shown = 0;
        refused("actAddNew", c.user, shown);
        // Two showings: one that was refused and one that brought the card back.
        EXPECT_EQ(shown, 2) << c.user.name;
        EXPECT_EQ(boxes.captions, QStringList{c.caption}) << c.user.name;
        EXPECT_EQ(boxes.texts, QStringList{c.text}) << c.user.name;
    }

    // Added by someone else since the list was built: the server refuses.
    fb::Service other;
    other.attach(service());
    // The window's list was built earlier and lacks LATE, so the program's own check finds no
    // clash and the refusal has to come from the server.
    other.addUser({QStringLiteral("LATE"), {}, {}, {}}, QStringLiteral("Refused-3"));
    {
        MessageBoxAnswerer boxes(QMessageBox::Ok);
        int shown = 0;
        refused("actAddNew", {"late", "", "", "", "Refused-4", "Refused-4"}, shown);
        EXPECT_EQ(shown, 2);
        EXPECT_EQ(boxes.captions, QStringList{QStringLiteral("Ошибка")});
        ASSERT_EQ(boxes.texts.size(), 1);
        // The beginning is the server's text and the end is the program's hint; what stands
        // between them is not compared.
        EXPECT_TRUE(boxes.texts[0].startsWith(QLatin1String("An error occurred while attempting to add the user.")))
            << boxes.texts[0].toStdString();
        EXPECT_TRUE(boxes.texts[0].endsWith(QStringLiteral("\n\rВозможно имя пользователя содержит недопустимые символы !")));
    }

    // Deleted by someone else since the list was built: the change and the delete are refused, and the
    // role the program's database still has for the name stays.
    w->action(QStringLiteral("actRefresh"))->trigger();
    // Added through the window so that GHOST gets its role too. Deleting the account through the
    // other connection then leaves the role in the database and the row in the list.
    add(*w, {"ghost", "", "", "", "Refused-5", "Refused-5"});
    ASSERT_TRUE(hasRole(QStringLiteral("GHOST")));
    other.deleteUser(QStringLiteral("GHOST"));
    ASSERT_TRUE(select(*w, QStringLiteral("GHOST")));
    {
        MessageBoxAnswerer boxes(QMessageBox::Ok);
        int shown = 0;
        // The name is left empty because the field is locked in an edit and type() passes over it.
        refused("actEdit", {"", "", "", "", "Refused-6", "Refused-6"}, shown);
        EXPECT_EQ(shown, 2);
        EXPECT_EQ(boxes.texts,
                  QStringList{QStringLiteral("The user name specified was not found in the security database")});
    }
    {
        MessageBoxAnswerer boxes(QMessageBox::Yes);
        w->action(QStringLiteral("actDelete"))->trigger();
        // The question comes first and the server's refusal after it, both recorded by the same
        // answerer.
        EXPECT_EQ(boxes.texts, (QStringList{QStringLiteral("Удалить пользователя GHOST ?"),
                                            QStringLiteral("The user name specified was not found in the security database")}));
    }
    // The role is not revoked once the server has refused the delete, and the row stays listed.
    EXPECT_TRUE(hasRole(QStringLiteral("GHOST")));
    EXPECT_TRUE(listed(*w).contains(QStringLiteral("GHOST")));
    // The server is shared with the other tests, so the account made behind the window's back is
    // taken away again.
    other.deleteUser(QStringLiteral("LATE"));
    other.detach();

    EXPECT_TRUE(keptPassword.isEmpty());
    EXPECT_FALSE(log().contains(QLatin1String("Refused-")));
}

// The program's database lacks the role: the account is added, the failed grant is told.
TEST_F(AdmUsersServerTest, AGrantTheDatabaseRefusesIsTold)
{
    // A second database on the same server, so that dropping the role leaves the suite's own
    // database as it is.
    const QString bare = s_server->folder() + QStringLiteral("/NoRole.fdb");
    CreateVetlanDatabase(bare, QStringLiteral(VETLAN_SOURCE_DIR "/db"), false);
    {
        fb::Database db;
        db.connect(sysdba(bare));
        fb::Transaction t(db);
        t.start();
        fb::Statement drop(db, t);
        drop.prepare(QStringLiteral("drop role OPERATOR"));
        drop.execute();
        t.commit();
    }
    // The grant goes through the main connection, so that has to be moved to the database without
    // the role before the window is made.
    ctx.fibdbVetlan.disconnect();
    ctx.fibdbVetlan.connect(sysdba(bare));
    auto w = std::make_unique<TfrmAdmUsers>(ctx, sysdba(bare), [](const QString&) {});
    MessageBoxAnswerer boxes(QMessageBox::Ok);
    // add() also checks that the card showed once: a failed grant does not bring it back, because
    // the account itself was made.
    add(*w, {"norole", "", "", "", "Grant-pw", "Grant-pw"});
    EXPECT_EQ(boxes.captions, QStringList{QStringLiteral("Ошибка")});
    ASSERT_EQ(boxes.texts.size(), 1);
    // Only the beginning is fixed; the reason for the failed grant follows on the next line of the
    // message.
    EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("Пользователю NOROLE не назначена роль OPERATOR:\n")))
        << boxes.texts[0].toStdString();
    EXPECT_EQ(cell(*w, "USER_NAME"), QStringLiteral("NOROLE"));
    EXPECT_FALSE(log().contains(QLatin1String("Grant-pw")));
    // Accounts belong to the server and not to the database, so NOROLE would otherwise stay for
    // the other tests.
    fb::Service other;
    other.attach(service());
    other.deleteUser(QStringLiteral("NOROLE"));
}

// SYSDBA changes his own password in the window opened from the main menu: the window goes on
// with it, and so do the main window's services. A server of its own, whose password changes.
TEST(AdmUsersOwnPasswordTest, TheServicesFollowTheAdministratorsNewPassword)
{
    if (!PrivateServer::available())
        GTEST_SKIP() << "the server tests need the package firebird3.0-server";
    PrivateServer server;
    ASSERT_TRUE(server.isRunning()) << server.failure().toStdString();
    const QString database = server.folder() + QStringLiteral("/Vetlan.fdb");
    CreateVetlanDatabase(database, QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
    QTemporaryDir app;
    const QString appPath = app.path() + QLatin1Char('/');
    CopyInstalledQueries(appPath);
    SetLogFileName(appPath + QStringLiteral("Logs/Log.log"));
    // This machine's server by name, as the access rule wants it.
    const QString name = QStringLiteral("localhost/%1:%2").arg(server.port()).arg(database);
    // Written before FormCreate, which takes from it the database to log in to.
    ASSERT_TRUE(text::IniFile(appPath + QStringLiteral("DB.ini")).writeString(u"DB", u"Path", name));

    TVetlanState state;

    TfrmVetlanMain main(state);
    // Set after the main window is made and before FormCreate, so that the start works in the
    // test's folder.
    state.ctx.appPath = appPath;
    main.splashMilliseconds = 0;
    QTimer typist;
    typist.setInterval(20);
    // FormCreate waits in the login window, so the timer fills it in from inside that wait. It is
    // stopped right afterwards, so that it types into no later login.
    QObject::connect(&typist, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* login = qobject_cast<TfrmLogin*>(w); login && login->isVisible()) {
                edit(*login, "edtUserName")->setText(QStringLiteral("SYSDBA"));
                edit(*login, "edtPassword")->setText(server.sysdbaPassword());
                button(*login, "btnOK")->click();
            }
    });
    typist.start();
    ASSERT_TRUE(main.FormCreate());
    typist.stop();
    EXPECT_TRUE(main.findChild<QMenu*>(QStringLiteral("miAdmin"))->menuAction()->isVisible());
    EXPECT_TRUE(main.menuAction(QStringLiteral("actAdminUsers"))->isVisible());
    // Visibility is set by the login, while the enabled state is worked out here, so the two are
    // checked apart.
    main.updateActions();
    EXPECT_TRUE(main.menuAction(QStringLiteral("actAdminUsers"))->isEnabled());

    actAdminUsersExecute(state);
    ASSERT_EQ(state.mdiArea->subWindowList().size(), 1);
    auto* w = qobject_cast<TfrmAdmUsers*>(state.mdiArea->subWindowList().constFirst()->widget());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(state.mdiArea->subWindowList().constFirst()->isMaximized());
    // Changes just the password of SYSDBA, the account the window itself is connected as; the
    // other fields keep what the card loaded. A failed ASSERT leaves the lambda and not the test.
    const auto setOwnPassword = [&](const QString& password) {
        ASSERT_TRUE(select(*w, QStringLiteral("SYSDBA")));
        CardPlayer player([&](TfrmAdmUser& card, int) {
            edit(card, "edtPassword")->setText(password);
            edit(card, "edtConfirmPassword")->setText(password);
            save(card);
        });
        w->action(QStringLiteral("actEdit"))->trigger();
        ASSERT_EQ(player.shown, 1);
    };
    setOwnPassword(QStringLiteral("Changed-pw"));
    // The new password has to reach two places, the login the main window keeps and the window's
    // own service connection. The list read after that shows that the window still works.
    EXPECT_EQ(state.login.params.password, QStringLiteral("Changed-pw"));
    EXPECT_EQ(w->fibdbUsers.password(), QStringLiteral("Changed-pw"));
    EXPECT_TRUE(listed(*w).contains(QStringLiteral("SYSDBA")));
    // A backup logs in to the service with the kept parameters, so it would fail if they still
    // held the old password.
    EXPECT_NO_THROW(BackupDatabase(state.login.params, server.folder() + QStringLiteral("/after.fbk")));
    EXPECT_TRUE(QFile::exists(server.folder() + QStringLiteral("/after.fbk")));

    // Going back is a second check: this edit runs on the connection that already uses Changed-pw.
    setOwnPassword(server.sysdbaPassword());
    EXPECT_EQ(state.login.params.password, server.sysdbaPassword());
    EXPECT_FALSE(ReadCp1251File(LogFileName()).contains(QLatin1String("Changed-pw")));
    main.close();
    // The log lies in the test's temporary folder, so its name is cleared after the last read and
    // before the folder goes.
    SetLogFileName({});
}
