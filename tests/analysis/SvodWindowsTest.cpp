// The summary windows besides the one by КБК, on a loaded generated month: their entries, their filters
// and parameters, and their drill-downs as a user opens them from the main menu and from each other.
#include "Screenshot.h"
#include "SvodWindowFixture.h"
#include "analysis/ufrmSvodKBK.h"
#include "analysis/ufrmSvodOKTMO.h"
#include "analysis/ufrmSvodOKVED.h"
#include "analysis/ufrmSvodSimple.h"
#include "analysis/ufrmSvodTaxpayers.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DbLookupCombo.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPoint>
#include <QSet>

namespace {

// Puts the seven filters in a fixed order with a bar between them, so two filter sets compare as
// one string and a failure prints both whole. A resource R with the district 65 601 000 gives
// "R||65 601 000||||". Empty filters keep their places, so a value in the wrong field shows as a
// difference. A filter left out of this list would go uncompared by the entries' test.
QString asText(const TSvodFilters& f)
{
    return QStringList{f.ResourceId, f.KbkId,      f.OktmoCode, f.OkvedGroup,
                       f.StatusId,   f.CategoryId, f.OkvedCode}
        .join(QLatin1Char('|'));
}

// The titles of a pop-up's sub-menus and the names of its actions, a sub-menu's inside "[...]".
QString menuShape(const QMenu& menu)
{
    // Sub-menus are told by their title and recursed into, while plain actions are told by their
    // object name. The sub-menu check comes first because the action that carries a sub-menu is no
    // separator and would otherwise be listed by its own object name. Separators leave no trace,
    // so regrouping with them does not change the shape.
    QStringList items;
    for (QAction* a : menu.actions())
        if (a->menu())
            items << a->text() + QStringLiteral("[") + menuShape(*a->menu()) + QStringLiteral("]");
        else if (!a->isSeparator())
            items << a->objectName();
    return items.join(QLatin1Char(' '));
}

// The window's pop-up as the user opens it over the grid, drawn for the screenshots.
void ShowPopup(TfrmSvod& w, const QString& fileName)
{
    // popup() returns at once, unlike exec(), which would block the test until the menu is
    // dismissed. The screenshot is therefore taken while the menu is still open, and the menu is
    // closed by hand afterwards so that it does not stay over the window for the next steps.
    QMenu* popup = w.gridPopupMenu();
    popup->popup(w.grid()->mapToGlobal(QPoint(40, 40)));
    SaveScreenshot(*popup, fileName);
    popup->close();
}

} // namespace

// Runs AskSvodOpening alone, without a window or a database. Each case gives an entry some filters
// and the answers to its possible questions, then checks which questions were put, in what order,
// and with which filters and level the summary would open.
TEST(SvodEntries, TheOtherEntriesAskWhatIsMissingAndTakeTheSettingsTerritory)
{
    const QString own = QStringLiteral("65 000 000"), R = QStringLiteral("R"), S = QStringLiteral("S"),
                  district = QStringLiteral("65 601 000"), code = QStringLiteral("01.11");
    // One row of the table. An answer left empty stands for a cancelled question. An `opened` of
    // nullopt means the entry must open nothing, and `asked` lists the questions in the order they
    // are put, so a filter already given must not appear there.
    struct TCase
    {
        const char* label;
        TSvodEntry entry;
        TSvodFilters given;
        QString answerResource, answerDistrict, answerOkved;
        std::optional<TSvodFilters> opened;
        QStringList asked;
        int level = 0;
    };
    // The cases fix several rules. A cancelled resource ends the entry before the district is
    // asked, even though a district answer stands ready. The КБК selection of one code replaces
    // the given 65 601 000 by the settings' 65 000 000, while the status entry keeps a given
    // district. The selections by districts drop the territory altogether and open at level 1.
    const std::vector<TCase> cases = {
        {"ОКТМО from the menu",
         TSvodEntry::ShowSvodOKTMO,
         {},
         R,
         district,
         {},
         TSvodFilters{.ResourceId = R, .OktmoCode = district},
         {"resource", "district"}},
        {"ОКТМО of a given district",
         TSvodEntry::ShowSvodOKTMO,
         {.ResourceId = R, .OktmoCode = district},
         {},
         {},
         {},
         TSvodFilters{.ResourceId = R, .OktmoCode = district},
         {}},
        {"ОКТМО, district cancelled",
         TSvodEntry::ShowSvodOKTMO,
         {.ResourceId = R},
         {},
         {},
         {},
         std::nullopt,
         {"district"}},
        {"ОКТМО, resource cancelled",
         TSvodEntry::ShowSvodOKTMO,
         {},
         {},
         district,
         {},
         std::nullopt,
         {"resource"}},
        {"status from the menu",
         TSvodEntry::ShowSvodStatus,
         {},
         R,
         {},
         {},
         TSvodFilters{.ResourceId = R, .OktmoCode = own},
         {"resource"}},
        {"one status's classes of a section in a district",
         TSvodEntry::ShowSvodStatus,
         {.ResourceId = R, .OktmoCode = district, .OkvedGroup = QStringLiteral("A"), .StatusId = S},
         {},
         {},
         {},
         TSvodFilters{
             .ResourceId = R, .OktmoCode = district, .OkvedGroup = QStringLiteral("A"), .StatusId = S},
         {}},
        {"one category",
         TSvodEntry::ShowSvodCategory,
         {.ResourceId = R, .CategoryId = S},
         {},
         {},
         {},
         TSvodFilters{.ResourceId = R, .OktmoCode = own, .CategoryId = S},
         {}},
        {"ОКВЭД summary",
         TSvodEntry::ShowSvodOKVED,
         {.ResourceId = R, .OkvedGroup = QStringLiteral("A")},
         {},
         {},
         {},
         TSvodFilters{.ResourceId = R, .OktmoCode = own, .OkvedGroup = QStringLiteral("A")},
         {}},
        {"one code by КБК, asked",
         TSvodEntry::ShowSvodOKVED_KBK,
         {.ResourceId = R, .OktmoCode = district},
         {},
         {},
         code,
         TSvodFilters{.ResourceId = R, .OktmoCode = own, .OkvedCode = code},
         {"okved"}},
        {"one code by КБК, cancelled",
         TSvodEntry::ShowSvodOKVED_KBK,
         {.ResourceId = R},
         {},
         {},
         {},
         std::nullopt,
         {"okved"}},
        {"by districts, a group given",
         TSvodEntry::ShowSvodOKVED_MRGO,
         {.ResourceId = R, .OktmoCode = own, .OkvedGroup = QStringLiteral("01")},
         {},
         {},
         {},
         TSvodFilters{.ResourceId = R, .OkvedGroup = QStringLiteral("01")},
         {},
         1},
        {"by districts, the code asked",
         TSvodEntry::ShowSvodOKVED_MRGO,
         {.ResourceId = R},
         {},
         {},
         code,
         TSvodFilters{.ResourceId = R, .OkvedCode = code},
         {"okved"},
         1},
        {"the resource alone",
         TSvodEntry::ShowSvodSimple,
         {},
         R,
         {},
         {},
         TSvodFilters{.ResourceId = R},
         {"resource"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Both objects are made anew for each case, so `asked` starts empty. TAnswers fills the
        // questions with functions that point back to itself, so it has to stay alive, and in
        // place, for as long as those questions may be called.
        TSvodQuestions questions;
        TAnswers answers(questions);
        answers.resource = c.answerResource;
        answers.district = c.answerDistrict;
        answers.okved = c.answerOkved;
        const std::optional<TSvodOpening> opened = AskSvodOpening(questions, c.entry, c.given, own);
        EXPECT_EQ(answers.asked, c.asked);
        // The two sides must agree on whether anything opens before either is dereferenced. This
        // assertion stops the test on a mismatch, so inside the branch below `c.opened` is known
        // to hold a value too.
        ASSERT_EQ(opened.has_value(), c.opened.has_value());
        if (opened) {
            EXPECT_EQ(asText(opened->Filters), asText(*c.opened));
            EXPECT_EQ(opened->Level, c.level);
        }
    }
    // An empty setting leaves the territory off.
    TSvodQuestions questions;
    // Kept although nothing reads it below: its constructor installs the question functions, so
    // AskSvodOpening gets callable ones here as well. The resource is given, so the empty answers
    // need not come into play.
    TAnswers answers(questions);
    EXPECT_TRUE(AskSvodOpening(questions, TSvodEntry::ShowSvodCategory, {.ResourceId = R}, {})
                    ->Filters.OktmoCode.isEmpty());
}

// Checks the parameter list of the settlements' query by itself: the resource first, then a mask
// for LIKE made from the territory code.
TEST(SvodParams, TheWindowByOktmoSendsTheSettlementsOfItsDistrict)
{
    // The context is never connected here, so the parameters have to come from the filters alone.
    TDbContext ctx;
    const fb::Value null;
    struct TCase
    {
        QString oktmo;
        fb::Value mask;
    };
    // The last three characters of the code become underscores, each of which matches any one
    // character in LIKE. A district's 65 601 000 and its settlement's 65 601 404 therefore give
    // the same mask, 65 601 ___, and select the same settlements. No code at all gives a null
    // parameter, not a mask.
    for (const TCase& c :
         {TCase{QStringLiteral("65 601 000"), fb::Value(QStringLiteral("65 601 ___"))},
          TCase{QStringLiteral("65 601 404"), fb::Value(QStringLiteral("65 601 ___"))}, TCase{{}, null}}) {
        SCOPED_TRACE(c.oktmo.toStdString());
        const TParamValues params =
            SvodOktmoParams(ctx, {.ResourceId = QStringLiteral("R"), .OktmoCode = c.oktmo});
        // The size is asserted, not merely expected, because the next lines index both elements.
        ASSERT_EQ(params.size(), 2u);
        EXPECT_EQ(params[0].toString(), QStringLiteral("R"));
        // Whether the value is null is compared on its own, so that the check does not depend on
        // how a null reads as text.
        EXPECT_EQ(params[1].isNull(), c.mask.isNull());
        EXPECT_EQ(params[1].toString(), c.mask.toString());
    }
}

using SvodOktmoWindowTest = SvodWindowTest<TfrmSvodOKTMO>;

// From the menu: the resource and the district are asked; the rows are the district's rural settlements.
TEST_F(SvodOktmoWindowTest, TheMenuOpensTheRuralSettlementsOfTheDistrictAsked)
{
    // The answers have to be in place before the action is triggered, because the entry puts its
    // questions while trigger() is still running. An empty answer would count as a cancel and no
    // window would open.
    answers.resource = s_resource;
    answers.district = QStringLiteral("65 601 000");
    QAction* menu = main.menuAction(QStringLiteral("actSvodMonitoringSP"));
    ASSERT_TRUE(menu->isEnabled());
    menu->trigger();
    // activeSvod() gives null both when no window is active and when the active one is of another
    // class, so the assertion below checks the kind of the window as well as its presence.
    TfrmSvodOKTMO* w = activeSvod();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(answers.asked, (QStringList{QStringLiteral("resource"), QStringLiteral("district")}));
    const QString caption = QStringLiteral("Мониторинг местных бюджетов - выборка по сельским поселениям");
    EXPECT_EQ(w->windowTitle(), caption);
    EXPECT_EQ(w->QueryName(), QStringLiteral("SvodMonitoringSP"));
    EXPECT_TRUE(w->cbbOKTMO->isEnabled());
    EXPECT_EQ(w->cbbOKTMO->currentText(), QStringLiteral("65 601 000"));
    // Only districts are offered.
    EXPECT_EQ(w->cbbOKTMO->model()->rowCount(),
              queryValue(QStringLiteral("select count(*) from BUDGET_RECIPIENT_TBL where IS_ACTIVE = 1 and "
                                        "OKTMO_CODE like '__ ___ 000' and not OKTMO_CODE like '__ _00 ___'"))
                  .toInt64());
    // Without a row the loop below would pass having checked nothing, so an empty grid ends the
    // test here.
    ASSERT_GT(w->dsGrid.rowCount(), 0);
    const int settlement = w->dsGrid.fieldIndex(QStringLiteral("Код поселения по ОКТМО"));
    for (int row = 0; row < w->dsGrid.rowCount(); ++row)
        EXPECT_TRUE(w->dsGrid.value(row, settlement).toString().startsWith(QLatin1String("65 601 4")));
    // The name is read from the window instead of being written out, because it comes from the
    // generated data. It must not be empty, or the title and the variables built from it below
    // would agree without showing that a name was found.
    const QString name = w->edtOKTMOName->text();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(w->PrintTitle(), caption +
                                   QStringLiteral(" (Информационный ресурс по состоянию на 10.03.2024, "
                                                  "ОКТМО 65 601 000 \"") +
                                   name + QStringLiteral("\")"));
    // Names, quoted values and order are all compared. The reporting month is February although
    // the resource is dated 10.03.2024, so the month must not simply be taken from that date.
    const std::vector<std::pair<QString, QString>> variables = {
        {QStringLiteral("Отчетный месяц"), QStringLiteral("'февраль'")},
        {QStringLiteral("Отчетный год"), QStringLiteral("'2024'")},
        {QStringLiteral("По состоянию на"), QStringLiteral("'10.03.2024'")},
        {QStringLiteral("Код ОКТМО"), QStringLiteral("'65 601 000'")},
        {QStringLiteral("Муниципальное образование"), QLatin1Char('\'') + name + QLatin1Char('\'')},
        {QStringLiteral("Наименование свода"), QLatin1Char('\'') + caption + QLatin1Char('\'')},
    };
    EXPECT_EQ(w->SvodVariables(), variables);
    EXPECT_EQ(w->action(QStringLiteral("actShowSettlements")), nullptr);

    // The pop-up holds the four kinds in their groups and sub-menus.
    const QString four = QStringLiteral("act%1KBK act%1MRGO_KBK act%1KBK_OKVED act%1MRGO_KBK_Ex");
    // Every %1 of the pattern is replaced by the one argument, so SvodDebts yields
    // actSvodDebtsKBK, actSvodDebtsMRGO_KBK, actSvodDebtsKBK_OKVED and actSvodDebtsMRGO_KBK_Ex.
    // The charges and receipts group lists its own four first and then holds two nested sub-menus
    // with four each.
    const QString inside =
        four.arg(QStringLiteral("SvodChargeEnter")) + QStringLiteral(" Структура начислений[") +
        four.arg(QStringLiteral("SvodChargeStructure")) + QStringLiteral("] Структура поступлений[") +
        four.arg(QStringLiteral("SvodEnterStructure")) + QStringLiteral("]");
    // Only the tail of the menu is compared, so entries that stand before these two groups can
    // change without touching this test.
    EXPECT_TRUE(menuShape(*w->gridPopupMenu())
                    .endsWith(QStringLiteral("Начисления и поступления[") + inside +
                              QStringLiteral("] Задолженность[") + four.arg(QStringLiteral("SvodDebts")) +
                              QStringLiteral("]")))
        << menuShape(*w->gridPopupMenu()).toStdString();
    SaveScreenshot(main, QStringLiteral("svod-oktmo.png"));
    ShowPopup(*w, QStringLiteral("svod-oktmo-popup.png"));

    // Another district at the refresh.
    w->cbbOKTMO->setKeyValue(fb::Value(QStringLiteral("65 602 000")));
    // The chosen key has to reach the filters through the refresh. The column index found earlier
    // is still used afterwards, since the refresh changes the parameters and not the query.
    w->action(QStringLiteral("actRefresh"))->trigger();
    EXPECT_EQ(w->Filters().OktmoCode, QStringLiteral("65 602 000"));
    ASSERT_GT(w->dsGrid.rowCount(), 0);
    for (int row = 0; row < w->dsGrid.rowCount(); ++row)
        EXPECT_TRUE(w->dsGrid.value(row, settlement).toString().startsWith(QLatin1String("65 602 4")));
}

// The drill-downs by level, with the row's КБК and district or the window's own district.
TEST_F(SvodOktmoWindowTest, TheDrillDownsOpenTheSummariesByKbkOfTheirKind)
{
    // Opens the window by its function, not from the menu, with the resource and the district both
    // given. No question has to be asked on this path, and the last line of the test holds the
    // drill-downs to the same.
    ShowSvodOKTMO(state, QStringLiteral("SvodMonitoringSP"), QStringLiteral("Поселения"), s_resource,
                  QStringLiteral("65 601 000"));
    TfrmSvodOKTMO* w = activeSvod();
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->dsGrid.rowCount(), 0);
    // rowText() reads the current row, so a row is made current before its КБК is taken.
    w->dsGrid.setCurrentPosition(0);
    const QString kbkCode = w->rowText(QStringLiteral("Код дохода по БК"));
    // The grid shows the code of the КБК, while the filters carry its ID. The expected ID is
    // looked up here and compared with the filter of each opened summary below.
    const QString kbkId =
        queryValue(QStringLiteral("select ID from KBK_TBL where CODE = ?"), {kbkCode}).toString();
    ASSERT_FALSE(kbkId.isEmpty());

    // Every drill-down of the table, at each level; none is its own query.
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        // The level is changed directly in the state, so alGridUpdate() has to be called by hand
        // for the actions to follow it.
        state.login.MunicipalityLevel = level;
        w->alGridUpdate();
        for (const TSvodDrillDown& row : SvodOktmoDrillDowns()) {
            SCOPED_TRACE(row.Action.toStdString());
            QAction* a = w->action(row.Action);
            ASSERT_NE(a, nullptr);
            // The kind of a drill-down is read from its action name. MRGO_KBK also occurs inside
            // MRGO_KBK_Ex, so the suffix has to be excluded here. For example,
            // actSvodDebtsMRGO_KBK goes by districts, and actSvodDebtsMRGO_KBK_Ex goes by
            // settlements.
            const bool byDistricts =
                row.Action.contains(QLatin1String("MRGO_KBK")) && !row.Action.endsWith(QLatin1String("_Ex"));
            const bool bySettlements = row.Action.endsWith(QLatin1String("MRGO_KBK_Ex"));
            // Selections by districts show at level 0 alone, those by settlements at levels 0 and
            // 1, and the rest at all three levels.
            EXPECT_EQ(a->isVisible(), byDistricts ? level == 0 : bySettlements ? level != 2 : true);
            EXPECT_EQ(a->isEnabled(), a->isVisible()); // a hidden action is never enabled
        }
    }
    // Back to level 0, where every drill-down is visible. The table further down triggers one by
    // districts, which would be hidden at level 1 or 2.
    state.login.MunicipalityLevel = 0;
    w->alGridUpdate();

    // The window's district has its ten characters; one shorter gives way to the row's.
    const auto argsOf = [](const char* action, const TfrmSvod& from) {
        // Finds the drill-down in the table and works out its filters from the given window
        // without opening the target. An action name missing from the table gives empty filters,
        // so a renamed action fails the comparison instead of passing unnoticed.
        for (const TSvodDrillDown& row : SvodOktmoDrillDowns())
            if (row.Action == QLatin1String(action))
                return row.Args(from);
        return TSvodFilters{};
    };
    // The code 65 601 has six characters where a full one such as 65 601 000 has ten. The mask
    // still finds rows, but the drill-down has to take the full district code from the current row
    // instead of passing the short one on.
    auto* shortCode = new TfrmSvodOKTMO(state, nullptr, s_resource, QStringLiteral("65 601"),
                                        QStringLiteral("SvodMonitoringSP"), QStringLiteral("Поселения"));
    state.ShowMdiChild(shortCode);
    shortCode->Open();
    ASSERT_GT(shortCode->dsGrid.rowCount(), 0);
    // The row must be current before the filters are worked out, since the district is taken from
    // it.
    shortCode->dsGrid.setCurrentPosition(0);
    EXPECT_EQ(argsOf("actSvodDebtsMRGO_KBK_Ex", *shortCode).OktmoCode, QStringLiteral("65 601 000"));
    shortCode->close();

    // One drill-down to trigger, with what the opened window must show. An empty `kbk` or `oktmo`
    // means that the filter must be absent, not that it goes unchecked.
    struct TDrill
    {
        const char* action;
        const char* caption;
        QString kbk, oktmo;
        int level;
    };
    const QString own = QStringLiteral("65 000 000");
    // The window stands on 65 601 000, yet the selections without districts open on the whole
    // territory 65 000 000. The one by districts opens with no territory, and only the one by
    // settlements keeps the window's district. The plain summary by КБК also ignores the row's
    // КБК, while the other three take it.
    const std::vector<TDrill> drills = {
        {"actSvodChargeEnterKBK", "Начисления и поступления - свод по КБК", {}, own, 0},
        {"actSvodChargeStructureMRGO_KBK",
         "Структура начислений - выборка по КБК в разрезе МР и ГО",
         kbkId,
         {},
         1},
        {"actSvodDebtsKBK_OKVED", "Задолженность - выборка по КБК в разрезе ОКВЭД", kbkId, own, 0},
        {"actSvodEnterStructureMRGO_KBK_Ex",
         "Структура поступлений - выборка по КБК, МР и ГО в разрезе поселений", kbkId,
         QStringLiteral("65 601 000"), 1},
    };
    for (const TDrill& d : drills) {
        SCOPED_TRACE(d.action);
        // Each drill-down leaves its own window active, so the starting one is brought back first.
        // subWindowList() lists windows in creation order by default, and the starting window was
        // created first. Its row and its actions are then set again before the next trigger.
        state.mdiArea->setActiveSubWindow(state.mdiArea->subWindowList().front());
        w->dsGrid.setCurrentPosition(0);
        w->alGridUpdate();
        w->action(QString::fromLatin1(d.action))->trigger();
        // The class is named because the fixture looks for TfrmSvodOKTMO by default. If the
        // drill-down opened nothing, the active window would still be the starting one, and the
        // result here would be null.
        auto* opened = activeSvod<TfrmSvodKBK>();
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->windowTitle(), QString::fromUtf8(d.caption));
        // Dropping the three letters "act" from the action name must give the query name, so
        // actSvodDebtsKBK_OKVED runs SvodDebtsKBK_OKVED.
        EXPECT_EQ(opened->QueryName(), QString::fromLatin1(d.action).mid(3));
        EXPECT_EQ(opened->Filters().ResourceId, s_resource);
        EXPECT_EQ(opened->Filters().KbkId, d.kbk);
        EXPECT_EQ(opened->Filters().OktmoCode, d.oktmo);
        EXPECT_EQ(opened->Level, d.level);
        EXPECT_GT(opened->dsGrid.rowCount(), 0);
    }
    EXPECT_TRUE(answers.asked.isEmpty());
}

using SvodStatusWindowTest = SvodWindowTest<TfrmSvodStatus>;

namespace {

// The row whose column shows that text, made current.
bool GoToRow(TfrmSvod& w, const QString& column, const QString& text)
{
    // A missing column gives a negative index, which stops the loop before its first step and ends
    // in false. Otherwise the first matching row wins. The actions are updated after the move,
    // because whether they are enabled depends on the current row, and the callers check or
    // trigger them straight away.
    const int field = w.dsGrid.fieldIndex(column);
    for (int row = 0; field >= 0 && row < w.dsGrid.rowCount(); ++row)
        if (w.dsGrid.value(row, field).toString() == text) {
            w.dsGrid.setCurrentPosition(row);
            w.alGridUpdate();
            return true;
        }
    return false;
}

} // namespace

// From the menu over every status; a status's row drills down to its КБК and sections, a section's to
// its classes while the window has its status.
TEST_F(SvodStatusWindowTest, TheMenuOpensTheStatusesAndARowDrillsDownToItsOwn)
{
    answers.resource = s_resource;
    main.menuAction(QStringLiteral("actSvodTaxStatus"))->trigger();
    TfrmSvodStatus* all = activeSvod();
    ASSERT_NE(all, nullptr);
    const QString caption =
        QStringLiteral("Статусы налогоплательщиков - свод по статусам налогоплательщиков");
    EXPECT_EQ(all->windowTitle(), caption);
    EXPECT_TRUE(all->cbbOKTMO->isEnabled());
    EXPECT_EQ(all->cbbOKTMO->currentText(), QStringLiteral("65 000 000"));
    EXPECT_FALSE(all->cbbStatus->isEnabled());
    EXPECT_EQ(all->action(QStringLiteral("actShowSettlements")), nullptr);
    // The territory is narrowed before drilling down, so that the check on the opened window can
    // tell the window's current district from the 65 000 000 it was opened with.
    all->cbbOKTMO->setKeyValue(fb::Value(QStringLiteral("65 601 000")));
    all->action(QStringLiteral("actRefresh"))->trigger();
    // The row is chosen after the refresh, because the refresh loads the rows anew.
    ASSERT_TRUE(GoToRow(*all, QStringLiteral("Код статуса"), QStringLiteral("2")));
    QAction* byKbk = all->action(QStringLiteral("actSvodStatus_MO_KBK_Full"));
    EXPECT_TRUE(byKbk->isVisible() && byKbk->isEnabled());
    EXPECT_FALSE(all->action(QStringLiteral("actSvodStatus_MO_Full"))->isEnabled());
    // The drill-down to classes starts from a section, and this summary has statuses for rows, so
    // it is hidden here. It appears on the window by sections further down.
    EXPECT_FALSE(all->action(QStringLiteral("actSvodStatus_MO_OKVEDSubField_Full"))->isVisible());
    SaveScreenshot(main, QStringLiteral("svod-status.png"));

    // As with the КБК, the filter holds the ID of the status while the grid and the drop-down show
    // its code, 2.
    const QString statusId =
        queryValue(QStringLiteral("select ID from TAXPAYER_STATUS_TBL where CODE = '2'")).toString();
    all->action(QStringLiteral("actSvodStatus_MO_OKVEDField_Full"))->trigger();
    TfrmSvodStatus* sections = activeSvod();
    ASSERT_NE(sections, all);
    EXPECT_EQ(sections->windowTitle(), QStringLiteral("Статусы налогоплательщиков - выборка по статусу "
                                                      "налогоплательщика в разрезе разделов ОКВЭД"));
    EXPECT_EQ(sections->Filters().StatusId, statusId);
    EXPECT_EQ(sections->Filters().OktmoCode, QStringLiteral("65 601 000"));
    EXPECT_TRUE(sections->cbbStatus->isEnabled());
    EXPECT_EQ(sections->cbbStatus->currentText(), QStringLiteral("2"));
    const QString statusName = sections->edtStatusName->text();
    EXPECT_FALSE(statusName.isEmpty());
    EXPECT_TRUE(sections->PrintTitle().endsWith(QStringLiteral(", Статус 2 \"") + statusName +
                                                QStringLiteral("\")")));
    const auto variables = sections->SvodVariables();
    // A status filter adds its code and its name, so there are eight variables against the six of
    // the window by ОКТМО. The size is asserted first because the two are then read by position.
    ASSERT_EQ(variables.size(), 8u);
    EXPECT_EQ(variables[5], (std::pair{QStringLiteral("Код статуса"), QStringLiteral("'2'")}));
    EXPECT_EQ(variables[6], (std::pair{QStringLiteral("Наименование статуса"),
                                       QLatin1Char('\'') + statusName + QLatin1Char('\'')}));
    ASSERT_TRUE(GoToRow(*sections, QStringLiteral("Раздел ОКВЭД"), QStringLiteral("A")));
    QAction* classes = sections->action(QStringLiteral("actSvodStatus_MO_OKVEDSubField_Full"));
    ASSERT_TRUE(classes->isVisible() && classes->isEnabled());
    classes->trigger();
    TfrmSvodStatus* ofSection = activeSvod();
    EXPECT_EQ(ofSection->QueryName(), QStringLiteral("SvodStatus_MO_PR_OKVED_Full"));
    EXPECT_EQ(ofSection->Filters().StatusId, statusId);
    EXPECT_EQ(ofSection->Filters().OkvedGroup, QStringLiteral("A"));
    ASSERT_GT(ofSection->dsGrid.rowCount(), 0);
    // Section A of ОКВЭД covers classes 01 to 03, so each of its classes begins with 0. A row from
    // a section such as C, whose classes start at 10, would fail here.
    EXPECT_EQ(ofSection->rowText(QStringLiteral("Класс ОКВЭД")).left(1), QStringLiteral("0"));

    // Without a status of its own the sections' class drill-down stays off; a status chosen in its
    // drop-down replaces the window's at the refresh.
    ShowSvodStatus(state, QStringLiteral("SvodStatus_MO_R_OKVED_Full"), QStringLiteral("Разделы"), s_resource,
                   true, QStringLiteral("65 601 000"), {}, {});
    TfrmSvodStatus* noStatus = activeSvod();
    ASSERT_TRUE(GoToRow(*noStatus, QStringLiteral("Раздел ОКВЭД"), QStringLiteral("A")));
    // Visible and enabled are separate conditions: the rows are sections, so the action is shown,
    // but without a status in the window there is nothing to pass on, so it cannot be used.
    EXPECT_TRUE(noStatus->action(QStringLiteral("actSvodStatus_MO_OKVEDSubField_Full"))->isVisible());
    EXPECT_FALSE(noStatus->action(QStringLiteral("actSvodStatus_MO_OKVEDSubField_Full"))->isEnabled());
    const QString otherId =
        queryValue(QStringLiteral("select ID from TAXPAYER_STATUS_TBL where CODE = '3'")).toString();
    // The earlier window by sections is still open behind the new one. Its refresh action is
    // triggered directly, so it need not be made active first.
    sections->cbbStatus->setKeyValue(fb::Value(otherId));
    sections->action(QStringLiteral("actRefresh"))->trigger();
    EXPECT_EQ(sections->Filters().StatusId, otherId);
}

// The monitoring selections keep the setting's territory, its drop-down off, over every refresh.
TEST_F(SvodStatusWindowTest, AFixedTerritoryStaysOverRefreshes)
{
    answers.resource = s_resource;
    for (const char* action : {"actSvodMonitoringMR", "actSvodMonitoringGO", "actSvodMonitoringGP"}) {
        SCOPED_TRACE(action);
        main.menuAction(QString::fromLatin1(action))->trigger();
        TfrmSvodStatus* w = activeSvod();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Мониторинг местных бюджетов - выборка по ")));
        EXPECT_FALSE(w->cbbOKTMO->isEnabled());
        EXPECT_FALSE(w->cbbStatus->isEnabled());
        // The row count at opening is the yardstick for the refreshes. It must be above zero, or
        // equal counts would prove nothing.
        const int rows = w->dsGrid.rowCount();
        EXPECT_GT(rows, 0);
        // Two refreshes in a row, because the second starts from whatever the first left behind. A
        // territory lost on the way would show as a changed code or a different number of rows.
        for (int refresh = 0; refresh < 2; ++refresh) {
            w->action(QStringLiteral("actRefresh"))->trigger();
            EXPECT_EQ(w->Filters().OktmoCode, QStringLiteral("65 000 000"));
            EXPECT_EQ(w->dsGrid.rowCount(), rows);
        }
        EXPECT_FALSE(w->cbbOKTMO->isEnabled());
    }
}

// A code the book no longer holds is no status: the summary opens without that filter, and the log names
// it.
TEST_F(SvodStatusWindowTest, ACodeTheBookLacksOpensWithoutTheFilterAndIsLogged)
{
    ShowSvodStatus(state, QStringLiteral("SvodStatus_MO_Full"), QStringLiteral("Статусы"), s_resource, true,
                   {}, {}, {});
    TfrmSvodStatus* all = activeSvod();
    ASSERT_TRUE(GoToRow(*all, QStringLiteral("Код статуса"), QStringLiteral("2")));
    // The order matters: the grid was loaded while the code was still 2, and the status book is
    // changed only afterwards. The current row then shows a code that the lookup for the
    // drill-down can no longer find.
    execSql(QStringLiteral("update TAXPAYER_STATUS_TBL set CODE = '2-old' where CODE = '2'"));
    all->action(QStringLiteral("actSvodStatus_MO_KBK_Full"))->trigger();
    TfrmSvodStatus* w = activeSvod();
    ASSERT_NE(w, all);
    EXPECT_TRUE(w->Filters().StatusId.isEmpty());
    EXPECT_FALSE(w->cbbStatus->isEnabled());
    EXPECT_GT(w->dsGrid.rowCount(), 0);
    // The fixture's SetUp directs the log to this path, so the message is read back from the file
    // itself.
    EXPECT_TRUE(ReadCp1251File(ctx.appPath + QStringLiteral("Logs/Log.log"))
                    .contains(QStringLiteral("Код \"2\" не найден в справочнике")));
    // The generated month is loaded once for the whole suite, so the code is put back for the
    // tests that run after this one.
    execSql(QStringLiteral("update TAXPAYER_STATUS_TBL set CODE = '2' where CODE = '2-old'"));
}

using SvodCategoryWindowTest = SvodWindowTest<TfrmSvodCategory>;

// The category window offers a settlement's named places only over a summary with settlements.
TEST_F(SvodCategoryWindowTest, SettlementsAreOfferedOverASummaryWithSettlements)
{
    answers.resource = s_resource;
    main.menuAction(QStringLiteral("actSvodTaxCategoryMRGO_Ex"))->trigger();
    TfrmSvodCategory* w = activeSvod();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Категории налогоплательщиков - свод по категориям "
                                               "налогоплательщиков в разрезе МР и поселений"));
    // The row is chosen by the settlement's code, which also brings the actions up to date before
    // their visibility is checked.
    ASSERT_TRUE(GoToRow(*w, QStringLiteral("Код поселения по ОКТМО"), QStringLiteral("65 601 404")));
    EXPECT_TRUE(w->hasColumn(QStringLiteral("Код поселения по ОКТМО")));
    EXPECT_TRUE(w->hasColumn(QStringLiteral("Код поселения по ОКТМО")));
    EXPECT_TRUE(w->action(QStringLiteral("actShowSettlements"))->isVisible());
    // The three drill-downs of one category need the category column this summary lacks.
    EXPECT_FALSE(w->action(QStringLiteral("actSvodCategory_MO_KBK_Full"))->isVisible());
    EXPECT_TRUE(w->action(QStringLiteral("actSvodCategory_MO_Full"))->isEnabled());

    main.menuAction(QStringLiteral("actSvodTaxCategory"))->trigger();
    TfrmSvodCategory* all = activeSvod();
    ASSERT_NE(all, w);
    EXPECT_EQ(all->QueryName(), QStringLiteral("SvodCategory_MO_Full"));
    // The same window class over a summary without settlements: the action must follow the columns
    // of the query, not the class of the window.
    EXPECT_FALSE(all->action(QStringLiteral("actShowSettlements"))->isVisible());
    ASSERT_TRUE(GoToRow(*all, QStringLiteral("Код категории"), QStringLiteral("1")));
    all->action(QStringLiteral("actSvodCategory_MO_KBK_Full"))->trigger();
    TfrmSvodCategory* one = activeSvod();
    EXPECT_EQ(one->windowTitle(), QStringLiteral("Категории налогоплательщиков - выборка по категории "
                                                 "налогоплательщика в разрезе КБК"));
    // The row shows category code 1, and the drill-down must turn it into the ID that the filter
    // carries.
    EXPECT_EQ(one->Filters().CategoryId,
              queryValue(QStringLiteral("select ID from TAXPAYER_CATEGORY_TBL where CODE = '1'")).toString());
    EXPECT_EQ(one->cbbCategory->currentText(), QStringLiteral("1"));
    EXPECT_TRUE(one->PrintTitle().contains(QStringLiteral(", Категория 1 \"")));
    EXPECT_GT(one->dsGrid.rowCount(), 0);
    SaveScreenshot(main, QStringLiteral("svod-category.png"));
}

// Each filter has its slot: a territory cleared with a group kept never puts the group in its place.
TEST(SvodParams, TheWindowByOkvedKeepsEachFilterInItsSlot)
{
    TDbContext ctx;
    const QString R = QStringLiteral("R");
    struct TCase
    {
        // The expected order is the resource, the code, the territory mask and the group, with all
        // four present even when a filter is empty.
        TSvodFilters filters;
        QStringList params; // "-" for null
    };
    // In the second case the group 01.1 is cut to its class, 01, and stays in the fourth place
    // although the code and the territory before it are null. In the last case the mask stays
    // third with nulls on both sides.
    const std::vector<TCase> cases = {
        {{.ResourceId = R,
          .OktmoCode = QStringLiteral("65 601 000"),
          .OkvedGroup = QStringLiteral("A"),
          .OkvedCode = QStringLiteral("01.11")},
         {"R", "01.11", "65 601 ___", "A"}},
        {{.ResourceId = R, .OkvedGroup = QStringLiteral("01.1")}, {"R", "-", "-", "01"}},
        {{.ResourceId = R, .OkvedCode = QStringLiteral("01.11")}, {"R", "01.11", "-", "-"}},
        {{.ResourceId = R, .OktmoCode = QStringLiteral("65 601 000")}, {"R", "-", "65 601 ___", "-"}},
    };
    for (const TCase& c : cases) {
        QStringList params;
        // Nulls are written as a dash, so a missing value keeps its place in the list. Comparing
        // whole lists then checks the number of parameters as well as their order.
        for (const fb::Value& v : SvodOkvedParams(ctx, c.filters))
            params << (v.isNull() ? QStringLiteral("-") : v.toString());
        EXPECT_EQ(params, c.params);
    }
}

using SvodOkvedWindowTest = SvodWindowTest<TfrmSvodOKVED>;

// From the menu by sections: a section's row leads to its selections and its classes, a class's to its
// own; the territory of the window goes with them, the district selections go without it.
TEST_F(SvodOkvedWindowTest, TheSectionsLeadToASectionsSelectionsAndItsClasses)
{
    answers.resource = s_resource;
    main.menuAction(QStringLiteral("actSvodOKVEDField"))->trigger();
    TfrmSvodOKVED* sections = activeSvod();
    ASSERT_NE(sections, nullptr);
    EXPECT_EQ(sections->windowTitle(), QStringLiteral("Экономическая деятельность - свод по разделам ОКВЭД"));
    EXPECT_FALSE(sections->cbbOKVED->isEnabled());
    EXPECT_EQ(sections->cbbOKTMO->currentText(), QStringLiteral("65 000 000"));
    const auto variables = sections->SvodVariables();
    // Asserted before the reads by position below. The ОКВЭД code and name stand ahead of the
    // municipality, even though this window was opened without a code.
    ASSERT_EQ(variables.size(), 7u);
    EXPECT_EQ(variables[3].first, QStringLiteral("ОКВЭД"));
    EXPECT_EQ(variables[4].first, QStringLiteral("Наименование экономической деятельности"));
    EXPECT_EQ(variables[5].first, QStringLiteral("Муниципальное образование"));
    ASSERT_TRUE(GoToRow(*sections, QStringLiteral("Раздел ОКВЭД"), QStringLiteral("A")));
    for (const char* name :
         {"actSvodOKVEDFieldByOKVED", "actSvodOKVEDFieldByMRGO", "actSvodOKVEDFieldByKBK",
          "actSvodOKVEDFieldByStatus", "actSvodOKVEDFieldByCategory", "actSvodChargeEnterOKVEDSubField"}) {
        QAction* a = sections->action(QString::fromLatin1(name));
        EXPECT_TRUE(a->isVisible() && a->isEnabled()) << name;
    }
    // The rows are sections, so the selections of a class are not offered. They become available
    // on the window by classes, opened further down.
    EXPECT_FALSE(sections->action(QStringLiteral("actSvodOKVEDSubFieldByKBK"))->isVisible());
    // Below the region the selections by districts disappear. The level is put back right after
    // these checks, because the next step triggers one of them.
    state.login.MunicipalityLevel = 1;
    sections->alGridUpdate();
    EXPECT_FALSE(sections->action(QStringLiteral("actSvodOKVEDFieldByMRGO"))->isVisible());
    EXPECT_FALSE(sections->action(QStringLiteral("actSvodChargeEnterOKVED_MRGO"))->isVisible());
    state.login.MunicipalityLevel = 0;
    sections->alGridUpdate();
    SaveScreenshot(main, QStringLiteral("svod-okved.png"));
    ShowPopup(*sections, QStringLiteral("svod-okved-popup.png"));

    // By districts: the group alone, the territory slot null, the drop-down off.
    sections->action(QStringLiteral("actSvodOKVEDFieldByMRGO"))->trigger();
    TfrmSvodOKVED* byDistricts = activeSvod();
    ASSERT_NE(byDistricts, sections);
    EXPECT_EQ(byDistricts->QueryName(), QStringLiteral("SvodChargeEnterR_OKVED_MRGO_R"));
    EXPECT_EQ(byDistricts->Filters().OkvedGroup, QStringLiteral("A"));
    EXPECT_TRUE(byDistricts->Filters().OktmoCode.isEmpty());
    EXPECT_FALSE(byDistricts->cbbOKTMO->isEnabled());
    EXPECT_EQ(byDistricts->Level, 1);
    EXPECT_GT(byDistricts->dsGrid.rowCount(), 0);

    // The selection by districts is now the active window. The sections' window was created first
    // in this test, so it stands at the front of the list and is made active again.
    state.mdiArea->setActiveSubWindow(state.mdiArea->subWindowList().front());
    sections->action(QStringLiteral("actSvodChargeEnterOKVEDSubField"))->trigger();
    TfrmSvodOKVED* classes = activeSvod();
    EXPECT_EQ(classes->windowTitle(),
              QStringLiteral("Экономическая деятельность - свод по классам раздела ОКВЭД"));
    // The two filters come from different places: the section from the current row, and the
    // territory from the window the user came from.
    EXPECT_EQ(classes->Filters().OkvedGroup, QStringLiteral("A"));
    EXPECT_EQ(classes->Filters().OktmoCode, QStringLiteral("65 000 000"));
    ASSERT_TRUE(GoToRow(*classes, QStringLiteral("Класс ОКВЭД"), QStringLiteral("01")));
    QAction* byCategory = classes->action(QStringLiteral("actSvodOKVEDSubFieldByCategory"));
    ASSERT_TRUE(byCategory->isVisible() && byCategory->isEnabled());
    // The action's text becomes the second half of the new window's title unchanged, capital
    // letter included, so rewording the action renames the window too.
    EXPECT_EQ(byCategory->text(),
              QStringLiteral("Выборка по классу ОКВЭД в разрезе категорий налогоплательщиков"));
    byCategory->trigger();
    TfrmSvodOKVED* ofClass = activeSvod();
    EXPECT_EQ(ofClass->windowTitle(), QStringLiteral("Экономическая деятельность - Выборка по классу ОКВЭД в "
                                                     "разрезе категорий налогоплательщиков"));
    EXPECT_EQ(ofClass->QueryName(), QStringLiteral("SvodChargeEnterR_OKVED_Category_PR"));
    // The same filter holds a section's letter or a class's number: it was A on the window by
    // classes and is 01 here, taken from the class row.
    EXPECT_EQ(ofClass->Filters().OkvedGroup, QStringLiteral("01"));
    EXPECT_GT(ofClass->dsGrid.rowCount(), 0);

    // Emptied, the territory is off at the refresh; the group stays from creation.
    ofClass->cbbOKTMO->setKeyValue({});
    // Clearing the drop-down takes effect at this refresh. The group has no drop-down of its own
    // to be read again, so it must survive the reading of the others.
    ofClass->action(QStringLiteral("actRefresh"))->trigger();
    EXPECT_TRUE(ofClass->Filters().OktmoCode.isEmpty());
    EXPECT_EQ(ofClass->Filters().OkvedGroup, QStringLiteral("01"));
    EXPECT_GT(ofClass->dsGrid.rowCount(), 0);
}

// One code by КБК: the window's code, else the row's, else the entry asks.
TEST_F(SvodOkvedWindowTest, OneCodeIsTheWindowsTheRowsOrAsked)
{
    // Opened without a code, so the first source, the window's own code, is empty and the row's
    // 10.71 has to be used.
    ShowSvodOKVED(state, QStringLiteral("SvodChargeEnterOKVED"), QStringLiteral("Коды"), s_resource, {}, {});
    TfrmSvodOKVED* codes = activeSvod();
    ASSERT_TRUE(GoToRow(*codes, QStringLiteral("ОКВЭД"), QStringLiteral("10.71")));
    codes->action(QStringLiteral("actSvodChargeEnterOKVED_KBK"))->trigger();
    TfrmSvodOKVED* one = activeSvod();
    ASSERT_NE(one, codes);
    EXPECT_EQ(one->windowTitle(),
              QStringLiteral("Экономическая деятельность - выборка по ОКВЭД в разрезе КБК"));
    EXPECT_EQ(one->Filters().OkvedCode, QStringLiteral("10.71"));
    EXPECT_TRUE(one->cbbOKVED->isEnabled());
    EXPECT_EQ(one->cbbOKVED->currentText(), QStringLiteral("10.71"));
    EXPECT_TRUE(one->PrintTitle().contains(QStringLiteral(", ОКВЭД 10.71 \"")));
    EXPECT_TRUE(answers.asked.isEmpty());
    // The rows are asserted after the filter, so a code that is passed on correctly but matches
    // nothing in the query still fails.
    ASSERT_GT(one->dsGrid.rowCount(), 0);

    ShowSvodOKVED(state, QStringLiteral("SvodChargeEnterR_OKVED"), QStringLiteral("Разделы"), s_resource, {},
                  {});
    // This window has sections for rows and no code of its own, so neither of the first two
    // sources can give a code and the entry has to ask.
    answers.okved = QStringLiteral("47.11");
    // activeSvod() is read anew on each call: here it is the window by sections, and after the
    // trigger it is the summary just opened.
    activeSvod()->action(QStringLiteral("actSvodChargeEnterOKVED_KBK"))->trigger();
    EXPECT_EQ(answers.asked, QStringList{QStringLiteral("okved")});
    EXPECT_EQ(activeSvod()->Filters().OkvedCode, QStringLiteral("47.11"));
}

using SvodSimpleWindowTest = SvodWindowTest<TfrmSvodSimple>;

// Every summary of the main menu opens its window with its caption: the given one, or the action's
// caption or hint.
TEST_F(SvodSimpleWindowTest, EveryMenuSummaryOpensItsWindowWithItsCaption)
{
    // Every question gets an answer in advance, because the loop runs through all the entries and
    // an entry whose question came back empty would open no window.
    answers.resource = s_resource;
    // The КБК is answered with its ID, the form in which the filters carry it, not with the
    // twenty-digit code.
    answers.kbk =
        queryValue(QStringLiteral("select ID from KBK_TBL where CODE = '18210102010010000110'")).toString();
    answers.district = QStringLiteral("65 601 000");
    answers.okved = QStringLiteral("47.11");
    // The summaries by districts show at the region, those by a district's settlements at the district.
    QSet<QString> opened;
    // A row is opened at the first level that shows it and skipped afterwards. Most of the walk
    // happens at level 0, and level 1 adds the rows hidden there.
    for (int level : {0, 1}) {
        state.login.MunicipalityLevel = level;
        state.updateActions();
        for (const TSvodMenuRow& row : SvodMenuRows()) {
            SCOPED_TRACE(row.Action.toStdString());
            QAction* a = main.menuAction(row.Action);
            ASSERT_NE(a, nullptr);
            if (!a->isVisible() || opened.contains(row.Action))
                continue;
            opened << row.Action;
            ASSERT_TRUE(a->isEnabled());
            a->trigger();
            // The menu rows open windows of different classes, so the common base is asked for
            // instead of the fixture's TfrmSvodSimple.
            TfrmSvod* w = activeSvod<TfrmSvod>();
            ASSERT_NE(w, nullptr);
            // The caption has three sources: the action's text, its tool tip, or the one written
            // in the row. The expected value is worked out from the row's title kind, so it
            // follows the menu and not a second list kept here.
            const QString caption = row.Title == TSvodTitle::ActionText   ? a->text()
                                    : row.Title == TSvodTitle::ActionHint ? a->toolTip()
                                                                          : row.Opens.Caption;
            EXPECT_FALSE(caption.isEmpty());
            EXPECT_EQ(w->windowTitle(), caption);
            EXPECT_EQ(w->QueryName(), row.Opens.Query);
            EXPECT_EQ(w->Filters().ResourceId, s_resource);
            EXPECT_TRUE(w->fibdsSvod.isActive());
            // All windows are closed before the next row, so an entry that opens nothing is caught
            // by the null check instead of being judged by the previous window.
            state.mdiArea->closeAllSubWindows();
        }
    }
    // Every row but the one the menu never shows.
    EXPECT_EQ(opened.size(), qsizetype(SvodMenuRows().size()) - 1);
    // The debtor summaries ask for a month holding the kind's debtors, not for a loaded one.
    for (const char* choice : {"debtor resource DebtorResources_URF", "debtor resource DebtorResources_FIF"})
        EXPECT_TRUE(answers.asked.contains(QString::fromLatin1(choice))) << choice;
    EXPECT_FALSE(opened.contains(QStringLiteral("actSvodChargeEnterMRGO_KBK_Ex")));
    // Level 2 was not part of the walk above. Here the selections by districts and by settlements
    // must be hidden, while the plain summary by КБК stays.
    state.login.MunicipalityLevel = 2;
    state.updateActions();
    for (const char* name : {"actSvodTaxStatusMRGO_Ex", "actCrossPGS_KBK_All", "actCrossMRGO_KBK_All"})
        EXPECT_FALSE(main.menuAction(QString::fromLatin1(name))->isVisible()) << name;
    EXPECT_TRUE(main.menuAction(QStringLiteral("actSvodChargeEnterKBK"))->isVisible());
    state.login.MunicipalityLevel = 0;
}

// A summary of the resource alone offers a settlement's named places only when it shows settlements.
TEST_F(SvodSimpleWindowTest, SettlementsAreOfferedOnlyOverSettlements)
{
    answers.resource = s_resource;
    main.menuAction(QStringLiteral("actCrossMRGO_KBK_All"))->trigger();
    TfrmSvodSimple* districts = activeSvod();
    ASSERT_NE(districts, nullptr);
    EXPECT_EQ(districts->windowTitle(), QStringLiteral("Выборка по МР и ГО в разрезе всех КБК"));
    EXPECT_FALSE(districts->action(QStringLiteral("actShowSettlements"))->isVisible());
    EXPECT_EQ(districts->PrintTitle(), QStringLiteral("Выборка по МР и ГО в разрезе всех КБК (Информационный "
                                                      "ресурс по состоянию на 10.03.2024)"));
    const auto variables = districts->SvodVariables();
    // The resource is the only filter, so no variable for a territory, status or code stands among
    // the four, and the name of the summary comes last.
    ASSERT_EQ(variables.size(), 4u);
    EXPECT_EQ(variables.back().first, QStringLiteral("Наименование свода"));

    main.menuAction(QStringLiteral("actCrossPGS_KBK_All"))->trigger();
    TfrmSvodSimple* settlements = activeSvod();
    ASSERT_NE(settlements, districts);
    // The settlement's row is made current first, so that the action can be checked as enabled and
    // not only as visible.
    ASSERT_TRUE(
        GoToRow(*settlements, QStringLiteral("Код поселения по ОКТМО"), QStringLiteral("65 601 404")));
    EXPECT_TRUE(settlements->action(QStringLiteral("actShowSettlements"))->isVisible());
    EXPECT_TRUE(settlements->action(QStringLiteral("actShowSettlements"))->isEnabled());
    SaveScreenshot(main, QStringLiteral("svod-simple.png"));
}
