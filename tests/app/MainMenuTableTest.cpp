// The joined menu table over the real main window: every entry of the form is bound or listed as not
// built, the binder refuses what it cannot bind, and the access rules read the login's facts.
#include "TestFiles.h"
#include "app/uMainMenu.h"
#include "core/uCommonProcs_Log.h"
#include "core/uVetlanState.h"
#include "core/ufrmVetlanMain.h"

#include <QAction>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The actions the form declares, read from the layout file itself.
QStringList formActions()
{
    QFile file(QStringLiteral(VETLAN_SOURCE_DIR "/forms/ufrmVetlanMain.ui"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList names;
    // The names come from the XML and not from the window's objects, so the list doesn't depend on
    // the code under test. Only action elements declare an entry; the addaction elements that
    // place entries in menus have another tag and are passed over.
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
    // Declared before the window, which takes it by reference: members are built in this order and
    // destroyed in the reverse one, so the state outlives the window.
    TVetlanState state;
    TfrmVetlanMain window{state};
    // Looks an entry up in the menu that the access rules work on. For entries that may have no
    // row the tests use window.menuAction() instead.
    QAction* entry(const char* name) { return state.menu.action(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(MainMenuTableTest, EveryActionOfTheFormIsBoundOrNamedAsNotBuilt)
{
    ASSERT_NO_THROW(window.BindMenu(MainMenuRows(state)));
    const QStringList actions = formActions();
    // With no names the loop below would check nothing and still pass.
    ASSERT_FALSE(actions.isEmpty());
    const QSet<QString> notBuilt(NotBuiltActions().cbegin(), NotBuiltActions().cend());
    for (const QString& name : actions) {
        SCOPED_TRACE(name.toStdString());
        const bool bound = state.menu.opens(name);
        // Exactly one of the two must be true. Building an entry therefore means adding its row
        // and taking its name off the list in the same change.
        EXPECT_NE(bound, notBuilt.contains(name))
            << (bound ? "bound and listed as not built" : "neither bound nor listed");
        if (!bound)
            EXPECT_FALSE(window.menuAction(name)->isEnabled());
    }
    // The opposite direction: a name that was renamed or removed in the form must not linger in
    // the list.
    for (const QString& name : notBuilt)
        EXPECT_TRUE(actions.contains(name)) << name.toStdString() << " is no action of the form";
}

TEST_F(MainMenuTableTest, TheBinderRefusesAnUnknownNameAndASecondRow)
{
    const auto open = [](QObject*) {
    };
    EXPECT_THROW(window.BindMenu({{QStringLiteral("actNoSuchThing"), open}}), std::logic_error);
    // No table has been bound in this test, yet actExit already counts as taken, so even a single
    // row for it is one too many.
    EXPECT_THROW(window.BindMenu({{QStringLiteral("actExit"), open}}), std::logic_error);
    // The row refused binds nothing.
    EXPECT_FALSE(state.menu.opens(QStringLiteral("actNoSuchThing")));
}

// An action's exception goes to the application's handler (the error box in the program, the log here).
TEST_F(MainMenuTableTest, AnActionsExceptionDoesNotLeaveTheSlot)
{
    QTemporaryDir dir;
    // Sends the log to a folder of this test, so that the line written by the handler can be read
    // back.
    SetLogFileName(dir.filePath(QStringLiteral("Log.log")));
    int runs = 0;
    window.BindMenu({{QStringLiteral("actNhiPercents"), [&](QObject* sender) {
                          ++runs;
                          EXPECT_EQ(sender, entry("actNhiPercents"));
                          throw std::runtime_error("broken");
                      }}});
    // The entry is one of those not built, and giving it a row has enabled it. This has to hold
    // first, since trigger() does nothing on a disabled action.
    ASSERT_TRUE(entry("actNhiPercents")->isEnabled());
    // trigger() runs the row's function before it returns, so the counter and the log can be
    // checked at once.
    EXPECT_NO_THROW(entry("actNhiPercents")->trigger());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(ReadCp1251File(LogFileName()).contains(QStringLiteral("Error: broken")));
    // The log name is shared by the whole process, while the folder disappears with this test.
    SetLogFileName({});
}

// Every login, database and level against every entry the rules name; the entries they do not name keep
// what they had.
TEST_F(MainMenuTableTest, TheAccessRulesFollowTheLoginTheDatabaseAndTheLevel)
{
    // The rows have to be bound before anything is measured, since binding itself changes entries,
    // as it enables a newly built one.
    window.BindMenu(MainMenuRows(state));
    QMenu* admin = window.findChild<QMenu*>(QStringLiteral("miAdmin"));
    QMenu* service = window.findChild<QMenu*>(QStringLiteral("miService"));
    QMenu* localBudgets = window.findChild<QMenu*>(QStringLiteral("miSvodMonitoring"));
    const QList<QAction*> adminEntries = admin->actions();
    ASSERT_GE(adminEntries.size(), 2);
    // The separator is checked by its position, so an entry inserted above it in the form would
    // shift it and fail here.
    ASSERT_TRUE(adminEntries[1]->isSeparator());

    // The three lists split the levelled entries by where they show: these at level 0 only, the
    // next at level 1 only, the third at both. At level 2 none of them shows.
    const char* const regionOnly[] = {
        "actSvodChargeEnterMRGO_KBK", "actSvodChargeEnterOKVED_MRGO", "actSvodChargeEnterMRGO_KBK_Svod",
        "actSvodEnterRatingMRGO_KBK", "actSvodOKVEDFieldMGRO", "actSvodEnterRatingMRGO_OKVEDField",
        "actSvodTaxStatusMRGO", "actSvodTaxCategoryMRGO", "actCrossMRGO_KBK_Total", "actCrossMRGO_KBK_Group",
        "actCrossMRGO_KBK_All", "actCrossMRGO_OKVEDFields", "actCrossMRGO_OKVEDSubFields",
        "actCrossOKVEDFields_KBKMRGO", "actCrossOKVEDSubFields_KBKMRGO", "actCrossCategories_KBKMRGO",
        "actCrossOKVED_KBKMRGO"};
    const char* const districtOnly[] = {"actCrossPGS_KBK_Group", "actCrossPGS_KBK_Total", "actCrossPGS_KBK_All",
                                        "actCrossPGS_OKVEDFields", "actCrossPGS_OKVEDSubFields"};
    const char* const regionAndDistrict[] = {"actSvodChargeEnterMRGO_KBK_Ex_Svod", "actSvodOKVEDFieldMRGO_Ex",
                                             "actSvodTaxStatusMRGO_Ex", "actSvodTaxCategoryMRGO_Ex"};
    // Named by no rule: a bound one, one not built, one in the menu the level hides.
    const char* const untouched[] = {"actSvodChargeEnterKBK", "actNhiPercents", "actSvodMonitoringKBK",
                                     "actCrossKBK_Statuses"};
    // Visibility and enabled state after binding but before the first update. They are compared
    // again after every combination, so a change made by any update is noticed.
    QHash<QString, std::pair<bool, bool>> before;
    for (const char* name : untouched) {
        QAction* a = window.menuAction(QString::fromLatin1(name));
        before.insert(QString::fromLatin1(name), {a->isVisible(), a->isEnabled()});
    }

    // The first two flags describe the login, the last three what it should see. The
    // administration menu needs SYSDBA, and the users entry also needs the login to have come
    // through the dialog. The service menu is hidden only from an operator who came through the
    // dialog.
    const struct
    {
        const char* label;
        bool sysdba, byDialog;
        bool admin, users, service;
    } logins[] = {
        {"SYSDBA automatically", true, false, true, false, true},
        {"SYSDBA through the dialog", true, true, true, true, true},
        {"an operator automatically", false, false, false, false, true},
        {"an operator through the dialog", false, true, false, false, false},
    };
    const struct
    {
        bool remote;
        const char* name;
        bool local;
    } databases[] = {
        {false, "/srv/DB/Vetlan.fdb", true},
        {true, "localhost:C:\\DB\\X.fdb", true},
        {true, "127.0.0.1:/srv/DB/Vetlan.fdb", false},
        {true, "server:C:\\DB\\X.fdb", false},
    };
    const struct
    {
        int level;
        bool region, district, regionAndDistrict;
    } levels[] = {{0, true, false, true}, {1, false, true, true}, {2, false, false, false}};

    // All 48 combinations go through one menu without a reset, so each update must also take back
    // what the one before it did.
    for (const auto& login : logins)
        for (const auto& db : databases)
            for (const auto& lv : levels) {
                SCOPED_TRACE(std::string(login.label) + ", " + db.name + ", level " + std::to_string(lv.level));
                // The values go by position: connected, SYSDBA, through the dialog, local
                // database, level.
                const TAccessFacts facts{true, login.sysdba, login.byDialog,
                                         IsLocalDatabase(db.remote, QString::fromLatin1(db.name)), lv.level};
                // The expectations below use db.local, so they mean nothing if the name was
                // classified otherwise.
                ASSERT_EQ(facts.local, db.local);
                state.menu.update(facts);
                EXPECT_EQ(admin->menuAction()->isVisible(), login.admin);
                EXPECT_EQ(entry("actAdminUsers")->isVisible(), login.users);
                EXPECT_EQ(adminEntries[1]->isVisible(), login.users) << "the separator goes with its entry";
                // The service menu depends on the login alone; neither the database nor the level
                // matters to it.
                EXPECT_EQ(service->menuAction()->isVisible(), login.service);
                // A hidden action is a disabled one too: no shortcut runs it.
                EXPECT_EQ(entry("actAdminUsers")->isEnabled(), db.local && login.users);
                for (const char* name : {"actAdmBackupDB", "actAdmRestoreDB"})
                    EXPECT_EQ(window.menuAction(QString::fromLatin1(name))->isEnabled(), db.local) << name;
                // For an operator on a local database the two actions are enabled, yet allows()
                // gives false, because the administration menu is hidden from that login.
                for (const char* name : {"actAdmBackupDB", "actAdmRestoreDB"})
                    // The guard of the automatic pair reads the same rules, its menu's included.
                    EXPECT_EQ(state.menu.allows(QString::fromLatin1(name), facts), login.admin && db.local)
                        << name;
                EXPECT_EQ(localBudgets->menuAction()->isVisible(), lv.region);
                for (const char* name : regionOnly)
                    EXPECT_EQ(window.menuAction(QString::fromLatin1(name))->isVisible(), lv.region) << name;
                for (const char* name : districtOnly)
                    EXPECT_EQ(window.menuAction(QString::fromLatin1(name))->isVisible(), lv.district) << name;
                for (const char* name : regionAndDistrict)
                    EXPECT_EQ(window.menuAction(QString::fromLatin1(name))->isVisible(), lv.regionAndDistrict)
                        << name;
                // This entry stays hidden in every combination, unlike its near namesake ending in
                // _Ex_Svod, which shows at levels 0 and 1.
                EXPECT_FALSE(window.menuAction(QStringLiteral("actSvodChargeEnterMRGO_KBK_Ex"))->isVisible());
                for (const char* name : untouched) {
                    const QAction* a = window.menuAction(QString::fromLatin1(name));
                    EXPECT_EQ(std::make_pair(a->isVisible(), a->isEnabled()), before[QString::fromLatin1(name)])
                        << name;
                }
            }

    // Nobody connected: only the options show.
    state.menu.update({});
    EXPECT_TRUE(service->menuAction()->isVisible());
    EXPECT_FALSE(admin->menuAction()->isVisible());
    EXPECT_FALSE(state.menu.allows(QStringLiteral("actAdmBackupDB"), {}));
}

// A row a subsystem gives for a levelled entry keeps its own rule beside the level's.
TEST(TerritoryRulesTest, ARowsOwnRuleStandsBesideTheLevel)
{
    TMenuRows rows{{QStringLiteral("actCrossPGS_KBK_All"), {}, [](const TAccessFacts& f) { return f.sysdba; }, {}}};
    AddTerritoryRules(rows);
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [](const TMenuRow& r) { return r.name == QLatin1String("actCrossPGS_KBK_All"); });
    // An assertion, because the iterator is dereferenced below and end() must not be.
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const TMenuRow& r) { return r.name == QLatin1String("actCrossPGS_KBK_All"); }),
              1);
    // The entry belongs to level 1 and its own rule asks for SYSDBA. Here both hold; the next line
    // drops SYSDBA and the last one moves to level 0, and either change alone hides it.
    EXPECT_TRUE(row->visible({true, true, false, true, 1}));
    EXPECT_FALSE(row->visible({true, false, false, true, 1}));
    EXPECT_FALSE(row->visible({true, true, false, true, 0}));
}
