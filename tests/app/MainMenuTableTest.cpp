// The joined menu table over the real main window: every entry of the form is bound or listed as not
// built, the binder refuses what it cannot bind, and the access rules read the login's facts.
#include "TestFiles.h"
#include "app/uMainMenu.h"
#include "core/uCommonProcs_Log.h"
#include "core/uVetlanState.h"
#include "core/ufrmVetlanMain.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The actions the form declares, read from the layout file itself.
QStringList formActions()
{
    QFile file(QStringLiteral(VETLAN_SOURCE_DIR "/forms/ufrmVetlanMain.ui"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList names;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("action"))
            names << xml.attributes().value(QLatin1String("name")).toString();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return names;
}

class MainMenuTableTest : public ::testing::Test
{
protected:
    TVetlanState state;
    TfrmVetlanMain window{state};
    QAction* entry(const char* name) { return state.menu.action(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(MainMenuTableTest, EveryActionOfTheFormIsBoundOrNamedAsNotBuilt)
{
    ASSERT_NO_THROW(window.BindMenu(MainMenuRows(state)));
    const QStringList actions = formActions();
    ASSERT_FALSE(actions.isEmpty());
    const QSet<QString> notBuilt(NotBuiltActions().cbegin(), NotBuiltActions().cend());
    for (const QString& name : actions) {
        SCOPED_TRACE(name.toStdString());
        const bool bound = state.menu.opens(name);
        EXPECT_NE(bound, notBuilt.contains(name))
            << (bound ? "bound and listed as not built" : "neither bound nor listed");
        if (!bound)
            EXPECT_FALSE(window.menuAction(name)->isEnabled());
    }
    for (const QString& name : notBuilt)
        EXPECT_TRUE(actions.contains(name)) << name.toStdString() << " is no action of the form";
}

TEST_F(MainMenuTableTest, TheBinderRefusesAnUnknownNameAndASecondRow)
{
    const auto open = [](QObject*) {
    };
    EXPECT_THROW(window.BindMenu({{QStringLiteral("actNoSuchThing"), open}}), std::logic_error);
    EXPECT_THROW(window.BindMenu({{QStringLiteral("actExit"), open}}), std::logic_error);
    // The row refused binds nothing.
    EXPECT_FALSE(state.menu.opens(QStringLiteral("actNoSuchThing")));
}

// An action's exception goes to the application's handler (the error box in the program, the log here).
TEST_F(MainMenuTableTest, AnActionsExceptionDoesNotLeaveTheSlot)
{
    QTemporaryDir dir;
    SetLogFileName(dir.filePath(QStringLiteral("Log.log")));
    int runs = 0;
    window.BindMenu({{QStringLiteral("actNhiPercents"), [&](QObject* sender) {
                          ++runs;
                          EXPECT_EQ(sender, entry("actNhiPercents"));
                          throw std::runtime_error("broken");
                      }}});
    ASSERT_TRUE(entry("actNhiPercents")->isEnabled());
    EXPECT_NO_THROW(entry("actNhiPercents")->trigger());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(ReadCp1251File(LogFileName()).contains(QStringLiteral("Error: broken")));
    SetLogFileName({});
}

TEST_F(MainMenuTableTest, TheAccessRulesOfServiceAndAdministrationFollowTheLogin)
{
    QMenu* admin = window.findChild<QMenu*>(QStringLiteral("miAdmin"));
    QMenu* service = window.findChild<QMenu*>(QStringLiteral("miService"));
    const QList<QAction*> adminEntries = admin->actions();
    ASSERT_GE(adminEntries.size(), 2);
    ASSERT_TRUE(adminEntries[1]->isSeparator());
    const struct
    {
        const char* label;
        TAccessFacts facts;
        bool service, admin, users, administrationRuns;
    } cases[] = {
        {"nobody connected", {}, true, false, false, false},
        {"SYSDBA automatically, embedded", {true, true, false, true, 0}, true, true, false, true},
        {"SYSDBA by the dialog, localhost", {true, true, true, true, 0}, true, true, true, true},
        {"SYSDBA by the dialog, another server", {true, true, true, false, 0}, true, true, true, false},
        {"another user by the dialog", {true, false, true, true, 0}, false, false, false, false},
        {"another user automatically", {true, false, false, true, 0}, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        state.menu.update(c.facts);
        EXPECT_EQ(service->menuAction()->isVisible(), c.service);
        EXPECT_EQ(admin->menuAction()->isVisible(), c.admin);
        EXPECT_EQ(entry("actAdminUsers")->isVisible(), c.users);
        EXPECT_EQ(adminEntries[1]->isVisible(), c.users) << "the separator goes with its entry";
        for (const char* name : {"actAdmBackupDB", "actAdmRestoreDB"}) {
            EXPECT_EQ(entry(name)->isEnabled(), c.facts.local) << name;
            // The guard of the automatic pair reads the same rules, its menu's included.
            EXPECT_EQ(state.menu.allows(QString::fromLatin1(name), c.facts), c.administrationRuns) << name;
        }
    }
}
