// The summary window by КБК and its entries on a loaded generated month, as a user opens them from the
// main menu and from the window's own drill-downs.
#include "../platform/sheet/SheetReadBack.h"
#include "ErrorBoxCloser.h"
#include "ModalHands.h"
#include "Screenshot.h"
#include "SvodWindowFixture.h"
#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "analysis/uSvods.h"
#include "analysis/ufrmSvodKBK.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Export.h"
#include "core/uCommonProcs_GridTools.h"
#include "core/uCommonProcs_Log.h"
#include "core/uVetlanState.h"
#include "core/ufrmSumList.h"
#include "core/ufrmVetlanMain.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DbLookupCombo.h"
#include "platform/grid/GridModel.h"
#include "refbooks/ufrmNhiOKTMOOKATOs.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

// Each row of the table gives the values a caller already has, the answers the dialogs would
// return, and then the opening and the list of questions expected. AskSvodKbkOpening takes the
// questions as an argument, so the rules are checked without a window or a database.
TEST(SvodKbkEntries, EachEntryAsksWhatIsMissingAndTakesItsDefaults)
{
    const QString own = QStringLiteral("65 000 000");
    struct TCase
    {
        const char* label;
        TSvodKbkEntry entry;
        // What the caller passes in. An empty string means the value is not known: the entry then
        // asks for it, falls back to a default or leaves the filter off.
        QString resource, kbk, oktmo, group;
        // What the dialogs give back. An empty answer to a question that is asked stands for a
        // cancelled dialog, and nothing is opened.
        QString answerResource, answerKbk, answerDistrict;
        std::optional<TSvodKbkOpening> opened;
        // Compared as a list, so the order of the questions counts as well as their number.
        QStringList asked;
    };
    const QString R = QStringLiteral("R"), K = QStringLiteral("K");
    // A КБК summary without a territory takes the region, own. The one by districts keeps the
    // territory empty and opens at level 1. The one by settlements needs a district: "65 601 404"
    // is cut to "65 601 000" without a question, while the region "65 000 000" and the grouping
    // code "65 600 000" name no single district, so the district is asked.
    const std::vector<TCase> cases = {
        {"КБК from the menu",
         TSvodKbkEntry::KBK,
         {},
         {},
         {},
         {},
         R,
         {},
         {},
         TSvodKbkOpening{R, {}, own, {}, 0},
         {"resource"}},
        {"КБК, resource dialog cancelled",
         TSvodKbkEntry::KBK,
         {},
         {},
         {},
         {},
         {},
         {},
         {},
         std::nullopt,
         {"resource"}},
        {"КБК of a given territory",
         TSvodKbkEntry::KBK,
         R,
         {},
         QStringLiteral("65 601 000"),
         {},
         {},
         {},
         {},
         TSvodKbkOpening{R, {}, QStringLiteral("65 601 000"), {}, 0},
         {}},
        {"МР и ГО",
         TSvodKbkEntry::MRGO_KBK,
         {},
         {},
         {},
         {},
         R,
         K,
         {},
         TSvodKbkOpening{R, K, {}, {}, 1},
         {"resource", "kbk"}},
        {"МР и ГО, КБК cancelled", TSvodKbkEntry::MRGO_KBK, R, {}, {}, {}, {}, {}, {}, std::nullopt, {"kbk"}},
        {"ОКВЭД with a group",
         TSvodKbkEntry::KBK_OKVED,
         R,
         K,
         {},
         QStringLiteral("01"),
         {},
         {},
         {},
         TSvodKbkOpening{R, K, own, QStringLiteral("01"), 0},
         {}},
        {"settlements of a settlement's district",
         TSvodKbkEntry::MRGO_KBK_Ex,
         R,
         K,
         QStringLiteral("65 601 404"),
         {},
         {},
         {},
         {},
         TSvodKbkOpening{R, K, QStringLiteral("65 601 000"), {}, 1},
         {}},
        {"settlements from the region",
         TSvodKbkEntry::MRGO_KBK_Ex,
         R,
         K,
         own,
         {},
         {},
         {},
         QStringLiteral("65 601 000"),
         TSvodKbkOpening{R, K, QStringLiteral("65 601 000"), {}, 1},
         {"district"}},
        {"settlements from a grouping row",
         TSvodKbkEntry::MRGO_KBK_Ex,
         R,
         K,
         QStringLiteral("65 600 000"),
         {},
         {},
         {},
         {},
         std::nullopt,
         {"district"}},
        {"settlements from the menu",
         TSvodKbkEntry::MRGO_KBK_Ex,
         {},
         {},
         {},
         {},
         R,
         K,
         QStringLiteral("65 601 000"),
         TSvodKbkOpening{R, K, QStringLiteral("65 601 000"), {}, 1},
         {"resource", "kbk", "district"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.label);
        TSvodQuestions questions;
        TAnswers answers(questions);
        answers.resource = c.answerResource;
        answers.kbk = c.answerKbk;
        answers.district = c.answerDistrict;
        const auto opened = AskSvodKbkOpening(questions, c.entry, c.resource, c.kbk, c.oktmo, c.group, own);
        EXPECT_EQ(answers.asked, c.asked);
        // Stops before the fields are read: if opened had a value and the row expected none, the
        // block below would read an empty optional.
        ASSERT_EQ(opened.has_value(), c.opened.has_value());
        if (opened) {
            EXPECT_EQ(opened->ResourceId, c.opened->ResourceId);
            EXPECT_EQ(opened->KbkId, c.opened->KbkId);
            EXPECT_EQ(opened->OktmoCode, c.opened->OktmoCode);
            EXPECT_EQ(opened->OkvedGroup, c.opened->OkvedGroup);
            EXPECT_EQ(opened->Level, c.opened->Level);
        }
    }
}

// The forty characters become the first seventeen, three dots and the last seventeen, thirty-seven
// in all; a short caption is returned unchanged.
TEST(SvodKbkWindow, ALongCaptionNamesTheReportDataSetByItsEnds)
{
    const QString caption = QStringLiteral("Бюджетная классификация - свод по КБК!!!"); // 40 characters
    ASSERT_EQ(caption.size(), 40);
    EXPECT_EQ(TfrmSvodKBK::ReportUserName(caption),
              caption.left(17) + QStringLiteral("...") + caption.right(17));
    EXPECT_EQ(TfrmSvodKBK::ReportUserName(QStringLiteral("Свод")), QStringLiteral("Свод"));
}

using SvodKbkWindowTest = SvodWindowTest<TfrmSvodKBK>;

// From the menu: the resource is asked, the territory is the setting's and can be changed, the КБК
// filter is off for the window's life; the drill-downs of a summary by КБК are offered.
TEST_F(SvodKbkWindowTest, TheMenuOpensTheSummaryByKbkOnTheResourceAsked)
{
    // Set before the action is triggered, because the question is asked and answered within
    // trigger().
    answers.resource = s_resource;
    QAction* menu = main.menuAction(QStringLiteral("actSvodChargeEnterKBK"));
    ASSERT_TRUE(menu->isEnabled());
    menu->trigger();
    TfrmSvodKBK* w = activeSvod();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(answers.asked, QStringList{QStringLiteral("resource")});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Бюджетная классификация - свод по КБК"));
    EXPECT_EQ(w->lblSvodName->text(), w->windowTitle());
    EXPECT_EQ(w->lblResource->text(), QStringLiteral("Информационный ресурс по состоянию на 10.03.2024"));
    EXPECT_FALSE(w->cbbKBK->isEnabled());
    EXPECT_TRUE(w->cbbOKTMO->isEnabled());
    EXPECT_EQ(w->cbbOKTMO->currentText(), QStringLiteral("65 000 000"));
    EXPECT_EQ(w->edtOKTMOName->text(), QStringLiteral("Зареченская область"));
    // The prefix fixes the hours and minutes at zero, so the check holds for a summary ready in
    // under a minute.
    EXPECT_TRUE(w->stbPanel1->text().startsWith(QStringLiteral("Время подготовки свода: 00:00:")));
    EXPECT_GT(w->dsGrid.rowCount(), 0);
    EXPECT_EQ(w->grid()->columnCount(), w->fibdsSvod.fieldCount());
    // The window already shows this summary, so its own entry is disabled, while the other
    // breakdowns stay visible.
    EXPECT_FALSE(w->action(QStringLiteral("actSvodChargeEnterKBK"))->isEnabled());
    for (const char* name : {"actSvodChargeEnterKBK_OKVEDField", "actSvodChargeEnterKBK_OKVED",
                             "actSvodChargeEnterKBK_Status", "actSvodChargeEnterKBK_Category"})
        EXPECT_TRUE(w->action(QString::fromLatin1(name))->isVisible()) << name;
    // These need rows this summary does not have: a section of ОКВЭД for the first, a settlement
    // for the second.
    EXPECT_FALSE(w->action(QStringLiteral("actSvodChargeEnterKBK_OKVED_R"))->isVisible());
    EXPECT_FALSE(w->action(QStringLiteral("actShowSettlements"))->isVisible());
    EXPECT_FALSE(w->action(QStringLiteral("actAddNew"))->isVisible());
    SaveScreenshot(main, QStringLiteral("svod-kbk.png"));
    // The values carry their own single quotes, as string literals do, so an unset КБК is '' and
    // not an empty string. The pairs are compared in order.
    const std::vector<std::pair<QString, QString>> variables = {
        {QStringLiteral("Отчетный месяц"), QStringLiteral("'февраль'")},
        {QStringLiteral("Отчетный год"), QStringLiteral("'2024'")},
        {QStringLiteral("По состоянию на"), QStringLiteral("'10.03.2024'")},
        {QStringLiteral("Код дохода по БК"), QStringLiteral("''")},
        {QStringLiteral("Наименование дохода по БК"), QStringLiteral("''")},
        {QStringLiteral("Код ОКТМО"), QStringLiteral("'65 000 000'")},
        {QStringLiteral("Муниципальное образование"), QStringLiteral("'Зареченская область'")},
        {QStringLiteral("Наименование свода"), QStringLiteral("'Бюджетная классификация - свод по КБК'")},
    };
    EXPECT_EQ(w->SvodVariables(), variables);

    // A refresh over the whole region's territory list takes the combo's territory: the region's
    // payments hold the settlement's and more.
    const auto payments = [w] {
        std::int64_t total = 0;
        const int field = w->dsGrid.fieldIndex(QStringLiteral("Количество платежей"));
        for (int row = 0; row < w->dsGrid.rowCount(); ++row)
            total += w->dsGrid.value(row, field).toInt64();
        return total;
    };
    // The lambda reads the rows shown at the time, so the region's number has to be taken before
    // the territory changes.
    const std::int64_t regionPayments = payments();
    w->cbbOKTMO->setKeyValue(fb::Value(QStringLiteral("65 601 404")));
    w->action(QStringLiteral("actRefresh"))->trigger();
    EXPECT_EQ(w->Filters().OktmoCode, QStringLiteral("65 601 404"));
    EXPECT_GT(w->dsGrid.rowCount(), 0);
    // Needed beside the next check, which zero payments would pass too.
    EXPECT_GT(payments(), 0);
    EXPECT_LT(payments(), regionPayments);

    // The workbook carries the summary's title and the filter it was opened with, the КБК left out.
    EXPECT_TRUE(w->ExportTitle().startsWith(QStringLiteral(
        "Бюджетная классификация - свод по КБК - Информационный ресурс по состоянию на 10.03.2024 - ")));
    EXPECT_EQ(w->ExportFilterLines(),
              QStringList{QStringLiteral("ОКТМО=65 601 404 ") + w->edtOKTMOName->text()});
    QStringList opened;
    // ExportPlace() hands out the shared setting itself, so the assignment changes it for later
    // exports as well. The file goes to the path of m_app, and the callback notes its name instead
    // of opening it.
    ExportPlace() = {m_app.path(), [&](const QString& path) {
                         opened << path;
                         return true;
                     }};
    w->action(QStringLiteral("Act_ToExcel"))->trigger();
    // Put back before the assertion below can end the test: the callback refers to the local list
    // opened, which would be gone by the next export.
    ExportPlace() = {};
    ASSERT_EQ(opened.size(), 1);
    QStringList texts;
    for (const auto& cell : readback::xlsxCells(opened[0]))
        texts << cell.text;
    const QString title = w->windowTitle() + QStringLiteral(" - ") + w->lblResource->text();
    EXPECT_TRUE(
        std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(title); }));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const QString& t) { return t.contains(QStringLiteral("65 601 404")); }));
}

// A summary reads without a saved layout: amounts with the money mask, codes and names whole; its totals,
// on before a refresh, are off after it with their button up, and come back when switched on.
TEST_F(SvodKbkWindowTest, ASummaryShowsMoneyAndWholeCodesAndItsTotalsComeBackAfterARefresh)
{
    ShowSvodKBK(state, QStringLiteral("SvodChargeEnterKBK"),
                QStringLiteral("Бюджетная классификация - свод по КБК"), s_resource,
                QStringLiteral("65 601 000"));
    TfrmSvodKBK* w = activeSvod();
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->dsGrid.rowCount(), 0);
    grid::DataGrid& g = *w->grid();
    // Column numbers, -1 while not found; the ASSERT_GE checks below keep a missing column from
    // being used as an index. For amount the first money column is taken.
    int amount = -1, code = -1, name = -1;
    for (int c = 0; c < g.columnCount(); ++c) {
        const fb::Column& f = w->fibdsSvod.field(g.columnField(c));
        // Firebird gives NUMERIC and DECIMAL fields a negative scale, the number of digits after
        // the point with a minus sign, so a scale below zero marks the amounts.
        const bool money = f.scale < 0;
        EXPECT_EQ(g.column(c).displayFormat, money ? kMoneyMask : QString()) << f.name.toStdString();
        if (money && amount < 0)
            amount = c;
        if (f.name == QStringLiteral("Код дохода по БК"))
            code = c;
        if (f.name == QStringLiteral("Наименование дохода по БК"))
            name = c;
    }
    ASSERT_GE(amount, 0);
    ASSERT_GE(code, 0);
    ASSERT_GE(name, 0);
    const QString text = g.gridModel()->cellText(0, amount);
    const QLocale locale = QLocale::system();
    // An empty cell is skipped. Otherwise the separator and two digits must end the text: in
    // "12,50" the length 5 minus the position 2 gives 3.
    if (!text.isEmpty())
        EXPECT_EQ(text.size() - text.lastIndexOf(locale.decimalPoint()), 3) << text.toStdString();
    const QFontMetrics metrics(g.gridFont());
    // The widths are measured in the grid's own font, so the longest code must fit whatever font
    // the machine supplies.
    int widest = 0;
    for (int r = 0; r < w->dsGrid.rowCount(); ++r)
        widest = std::max(widest, metrics.horizontalAdvance(g.gridModel()->cellText(r, code)));
    EXPECT_GE(g.shownColumnWidth(code), widest);
    EXPECT_GT(g.shownColumnWidth(name), g.shownColumnWidth(code));

    QAction* totals = w->action(QStringLiteral("actShowSumList"));
    ModalHands hands;
    // Runs twice, before and after the refresh. The handler for the modal dialog is registered
    // before trigger(), which returns only when the dialog is closed.
    const auto apply = [&] {
        hands.when<TfrmSumList>(
            [](TfrmSumList& d) { d.findChild<QPushButton*>(QStringLiteral("btnApply"))->click(); });
        totals->trigger();
        ASSERT_TRUE(g.sumListActive());
        EXPECT_TRUE(totals->isChecked());
        EXPECT_EQ(g.footerRowCount(), 1);
        EXPECT_FALSE(g.footerText(amount).isEmpty());
    };
    apply();
    w->action(QStringLiteral("actRefresh"))->trigger();
    // The refresh drops the totals but leaves the footer row standing; the second apply() must
    // fill that row again and not add another.
    EXPECT_FALSE(g.sumListActive());
    EXPECT_FALSE(totals->isChecked());
    EXPECT_EQ(g.footerRowCount(), 1);
    apply();
    EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(u'\n').toStdString();
}

// Each drill-down opens the summary window again, with its caption and the filters of the row.
TEST_F(SvodKbkWindowTest, TheDrillDownsOpenTheirSummariesWithTheRowsFilters)
{
    ShowSvodKBK(state, QStringLiteral("SvodChargeEnterKBK"),
                QStringLiteral("Бюджетная классификация - свод по КБК"), s_resource,
                QStringLiteral("65 601 000"));
    TfrmSvodKBK* top = activeSvod();
    ASSERT_NE(top, nullptr);
    ASSERT_GT(top->dsGrid.rowCount(), 0);
    // The drill-downs take their filters from the current row, so it is fixed here and the КБК
    // read from the same row. The grid holds the code while the filters hold the ID, hence the
    // lookup in KBK_TBL.
    top->dsGrid.setCurrentPosition(0);
    const QString kbkCode =
        top->dsGrid.value(0, top->dsGrid.fieldIndex(QStringLiteral("Код дохода по БК"))).toString();
    const QString kbkId =
        queryValue(QStringLiteral("select ID from KBK_TBL where CODE = ?"), {kbkCode}).toString();

    // What the opened window must show. An empty oktmo means the territory of the row is dropped,
    // as in the summary across the districts, which also opens at level 1.
    struct TDrill
    {
        const char* action;
        const char* caption;
        const char* query;
        QString oktmo;
        int level;
    };
    const QString bk = QStringLiteral("Бюджетная классификация - ");
    // The order matters at the end: the code after the loop takes the last window opened as the
    // sections summary, so the actSvodChargeEnterKBK_OKVEDField row has to stay last.
    const std::vector<TDrill> drills = {
        {"actSvodChargeEnterMRGO_KBK", "выборка по КБК в разрезе МР и ГО", "SvodChargeEnterMRGO_KBK", {}, 1},
        {"actSvodChargeEnterMRGO_KBK_Ex", "выборка по КБК, МР в разрезе поселений",
         "SvodChargeEnterMRGO_KBK_Ex", QStringLiteral("65 601 000"), 1},
        {"actSvodChargeEnterKBK_OKVED", "выборка по КБК в разрезе ОКВЭД", "SvodChargeEnterKBK_OKVED",
         QStringLiteral("65 601 000"), 0},
        {"actSvodChargeEnterKBK_Status", "выборка по КБК в разрезе статусов налогоплательщиков",
         "SvodChargeEnterKBK_Status", QStringLiteral("65 601 000"), 0},
        {"actSvodChargeEnterKBK_Category", "выборка по КБК в разрезе категорий налогоплательщиков",
         "SvodChargeEnterKBK_Category", QStringLiteral("65 601 000"), 0},
        {"actSvodChargeEnterKBK_OKVEDField", "выборка по КБК в разрезе разделов ОКВЭД",
         "SvodChargeEnterKBK_R_OKVED", QStringLiteral("65 601 000"), 0},
    };
    for (const TDrill& d : drills) {
        SCOPED_TRACE(d.action);
        // The previous drill-down left its own window active. subWindowList() is in creation
        // order, so front() is the first summary, and alGridUpdate() brings its actions up to date
        // before they are checked.
        state.mdiArea->setActiveSubWindow(state.mdiArea->subWindowList().front());
        top->alGridUpdate();
        QAction* a = top->action(QString::fromLatin1(d.action));
        ASSERT_TRUE(a->isVisible() && a->isEnabled());
        a->trigger();
        TfrmSvodKBK* w = activeSvod();
        // If the action opened nothing, the active window would still be top and the checks below
        // would look at the wrong summary.
        ASSERT_NE(w, top);
        EXPECT_EQ(w->windowTitle(), bk + QString::fromUtf8(d.caption));
        EXPECT_EQ(w->QueryName(), QString::fromLatin1(d.query));
        EXPECT_EQ(w->Filters().ResourceId, s_resource);
        EXPECT_EQ(w->Filters().KbkId, kbkId);
        EXPECT_EQ(w->Filters().OktmoCode, d.oktmo);
        EXPECT_EQ(w->Level, d.level);
        EXPECT_TRUE(w->cbbKBK->isEnabled());
        EXPECT_EQ(w->cbbKBK->currentText(), kbkCode);
        EXPECT_GT(w->dsGrid.rowCount(), 0);
        // This summary lists settlements, so the dialog with their names is tested from here.
        if (QString::fromLatin1(d.action) == QLatin1String("actSvodChargeEnterMRGO_KBK_Ex")) {
            SaveScreenshot(main, QStringLiteral("svod-kbk-settlements.png"));
            // The named settlements of the row's settlement, read-only.
            const int settlementField = w->dsGrid.fieldIndex(QStringLiteral("Код поселения по ОКТМО"));
            int position = 0;
            // Stops at the row count when the settlement is absent, which the assertion after it
            // turns into a failure.
            while (position < w->dsGrid.rowCount() &&
                   w->dsGrid.value(position, settlementField).toString() != QLatin1String("65 601 404"))
                ++position;
            ASSERT_LT(position, w->dsGrid.rowCount());
            w->dsGrid.setCurrentPosition(position);
            w->alGridUpdate();
            QAction* settlements = w->action(QStringLiteral("actShowSettlements"));
            EXPECT_TRUE(settlements->isVisible());
            ASSERT_TRUE(settlements->isEnabled());
            // Both expected values are zero or more, so a dialog that never appeared leaves -1 and
            // fails the checks below.
            int shownRows = -1, editMode = -1;
            // The timer is set before trigger(), which waits in the dialog's own event loop until
            // it is closed. The callback finds the dialog among the top-level windows, notes what
            // it shows and rejects it; without reject() the test would hang.
            QTimer::singleShot(200, [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* list = qobject_cast<TfrmNhiOKTMOOKATOs*>(top); list && list->isVisible()) {
                        shownRows = list->view().rowCount();
                        editMode = list->EditMode();
                        list->reject();
                    }
            });
            settlements->trigger();
            EXPECT_EQ(editMode, 0);
            EXPECT_EQ(shownRows,
                      queryValue(QStringLiteral(
                                     "select count(*) from OKATO_OKTMO_TBL o join BUDGET_RECIPIENT_TBL r on "
                                     "r.ID = o.BUDGET_RECIPIENT_ID where r.OKTMO_CODE = '65 601 404' and "
                                     "o.SETTLEMENT_NAME is not null"))
                          .toInt64());
            EXPECT_FALSE(w->fibdsOKATO.isActive());
        }
    }

    // From the sections (letters), a section's row leads to its classes and to its ОКВЭД codes.
    TfrmSvodKBK* sections = activeSvod();
    // Confirms that the window left active by the loop is the sections summary, as the steps below
    // depend on its columns.
    ASSERT_EQ(sections->QueryName(), QStringLiteral("SvodChargeEnterKBK_R_OKVED"));
    const int sectionField = sections->dsGrid.fieldIndex(QStringLiteral("Раздел ОКВЭД"));
    int row = 0;
    while (row < sections->dsGrid.rowCount() &&
           sections->dsGrid.value(row, sectionField).toString() != QLatin1String("A"))
        ++row;
    ASSERT_LT(row, sections->dsGrid.rowCount());
    sections->dsGrid.setCurrentPosition(row);
    sections->alGridUpdate();
    // The letter of the row travels as the ОКВЭД group, so the next summary is narrowed to section
    // A; its first class is then 01.
    sections->action(QStringLiteral("actSvodChargeEnterKBK_OKVEDSubField"))->trigger();
    TfrmSvodKBK* classes = activeSvod();
    EXPECT_EQ(classes->QueryName(), QStringLiteral("SvodChargeEnterKBK_PR_OKVED"));
    EXPECT_EQ(classes->Filters().OkvedGroup, QStringLiteral("A"));
    ASSERT_GT(classes->dsGrid.rowCount(), 0);
    EXPECT_EQ(classes->dsGrid.value(0, classes->dsGrid.fieldIndex(QStringLiteral("Класс ОКВЭД"))).toString(),
              QStringLiteral("01"));
    classes->dsGrid.setCurrentPosition(0);
    classes->alGridUpdate();
    const QString okvedClass =
        classes->dsGrid.value(0, classes->dsGrid.fieldIndex(QStringLiteral("Класс ОКВЭД"))).toString();
    classes->action(QStringLiteral("actSvodChargeEnterKBK_OKVED_PR"))->trigger();
    EXPECT_EQ(activeSvod()->QueryName(), QStringLiteral("SvodChargeEnterKBK_OKVED_PR"));
    EXPECT_EQ(activeSvod()->Filters().OkvedGroup, okvedClass);
    EXPECT_GT(activeSvod()->dsGrid.rowCount(), 0);

    // Two windows were opened after the sections summary, so it is third from the end in creation
    // order: with nine windows, the first, six drill-downs and two more, it is at index 6. It is
    // made active again before its own action runs.
    state.mdiArea->setActiveSubWindow(
        state.mdiArea->subWindowList().at(state.mdiArea->subWindowList().size() - 3));
    sections->action(QStringLiteral("actSvodChargeEnterKBK_OKVED_R"))->trigger();
    TfrmSvodKBK* codes = activeSvod();
    EXPECT_EQ(codes->QueryName(), QStringLiteral("SvodChargeEnterKBK_OKVED_R"));
    EXPECT_EQ(codes->Filters().OkvedGroup, QStringLiteral("A"));
    ASSERT_GT(codes->dsGrid.rowCount(), 0);
    // The rows of section A in this month are expected to belong to class 01; the dot in the
    // prefix keeps a bare "01" from passing.
    for (int p = 0; p < codes->dsGrid.rowCount(); ++p)
        EXPECT_TRUE(codes->dsGrid.value(p, codes->dsGrid.fieldIndex(QStringLiteral("ОКВЭД")))
                        .toString()
                        .startsWith(QLatin1String("01.")));
}

// A КБК the book lacks is told in the error box and never widened to every КБК.
TEST_F(SvodKbkWindowTest, AKbkTheBookLacksIsToldAndShowsNoRows)
{
    // Created before the window, because the error box is modal and would otherwise hold the test.
    ErrorBoxCloser boxes;
    ShowSvodMRGO_KBK(state, QStringLiteral("SvodChargeEnterMRGO_KBK"), QStringLiteral("Выборка"), s_resource,
                     QStringLiteral("F00D0000000000000000000000000000"));
    TfrmSvodKBK* w = activeSvod();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->dsGrid.rowCount(), 0);
    EXPECT_EQ(boxes.shown,
              QStringList{QStringLiteral("Во время открытия свода \"Выборка\" произошла ошибка: КБК с "
                                         "идентификатором F00D0000000000000000000000000000 нет в "
                                         "справочнике КБК: свод не построен")});
}

// A summary window is a declaration on the base: here two filters and two drill-downs of its own.
TEST_F(SvodKbkWindowTest, ASummaryWindowDeclaredOnTheBaseOpensPrintsAndDrillsDown)
{
    const QString kbkCode = QStringLiteral("18210102010010000110");
    const QString kbkId =
        queryValue(QStringLiteral("select ID from KBK_TBL where CODE = ?"), {kbkCode}).toString();
    const QString kbkName =
        queryValue(QStringLiteral("select NAME from KBK_TBL where CODE = ?"), {kbkCode}).toString();
    const QString districtColumn = QStringLiteral("Код МР или ГО по ОКТМО");
    TSvodDeclaration d;
    // Field points to the member of TSvodFilters that the combo fills. CodeVariable and
    // NameVariable name the report variables; an empty one leaves that variable out, so the КБК is
    // passed on by code and the district by name, as the list of variables further down shows. C++
    // requires designated initialisers in the order the members are declared.
    d.Filters = {{.Field = &TSvodFilters::KbkId,
                  .Combo = QStringLiteral("cbbKBK"),
                  .NameEdit = QStringLiteral("edtKBKName"),
                  .Label = QStringLiteral("КБК:"),
                  .Book = QStringLiteral("NhiKBK"),
                  .KeyField = QStringLiteral("ID"),
                  .CodeField = QStringLiteral("CODE"),
                  .Columns = {QStringLiteral("CODE"), QStringLiteral("NAME")},
                  .Titles = {QStringLiteral("Код"), QStringLiteral("Наименование")},
                  .TitleWord = QStringLiteral("КБК"),
                  .CodeVariable = QStringLiteral("КБК"),
                  .NameVariable = {}},
                 {.Field = &TSvodFilters::OktmoCode,
                  .Combo = QStringLiteral("cbbOKTMO"),
                  .NameEdit = QStringLiteral("edtOKTMOName"),
                  .Label = QStringLiteral("Район:"),
                  .Book = QStringLiteral("NhiOKTMORajony"),
                  .KeyField = QStringLiteral("OKTMO_CODE"),
                  .CodeField = QStringLiteral("OKTMO_CODE"),
                  .Columns = {QStringLiteral("OKTMO_CODE"), QStringLiteral("NAME")},
                  .Titles = {QStringLiteral("Код"), QStringLiteral("Район")},
                  .ActiveOnly = true,
                  .TitleWord = QStringLiteral("ОКТМО"),
                  .CodeVariable = {},
                  .NameVariable = QStringLiteral("Район")}};
    // Both drill-downs get their filters from Args. The first passes the window's filters on
    // unchanged; the second drops the КБК and takes the district from the current row, for which
    // it needs that column in the query. ShownFor ties the second to one query, and Level ties the
    // first to a login of the region.
    d.DrillDowns = {{.Action = QStringLiteral("actAgain"),
                     .Text = QStringLiteral("Снова"),
                     .Opens = {TSvodEntry::ShowSvodMRGO_KBK, QStringLiteral("SvodChargeEnterMRGO_KBK"),
                               QStringLiteral("Снова")},
                     .Args = [](const TfrmSvod& w) { return w.Filters(); },
                     .Level = TSvodLevel::Region},
                    {.Action = QStringLiteral("actDistrictKbk"),
                     .Text = QStringLiteral("КБК района"),
                     .Opens = {TSvodEntry::ShowSvodKBK, QStringLiteral("SvodChargeEnterKBK"),
                               QStringLiteral("КБК района")},
                     .Args =
                         [](const TfrmSvod& w) {
                             return TSvodFilters{w.Filters().ResourceId,
                                                 {},
                                                 w.rowText(QStringLiteral("Код МР или ГО по ОКТМО")),
                                                 {}};
                         },
                     .ShownFor = QStringLiteral("SvodChargeEnterMRGO_KBK"),
                     .NeedsColumn = districtColumn,
                     .SeparatorBefore = true}};
    d.Params = SvodKbkParams;
    const QString caption = QStringLiteral("По районам");
    // Built without a parent and not yet opened, so the combos can be checked before the query
    // runs; ShowMdiChild() takes the window in afterwards.
    auto* w = new TfrmSvod(state, nullptr, d, {s_resource, kbkId, QStringLiteral("65 601 000"), {}},
                           QStringLiteral("SvodChargeEnterMRGO_KBK"), caption);
    // The drop-downs show the code and the name, the name editor the chosen row's name; the summary waits.
    EXPECT_FALSE(w->fibdsSvod.isActive());
    // The numbers follow the order of d.Filters: 0 is the КБК and 1 the district.
    grid::DbLookupCombo* kbk = w->filterCombo(0);
    grid::DbLookupCombo* oktmo = w->filterCombo(1);
    ASSERT_EQ(kbk->model()->columnCount(), 2);
    EXPECT_EQ(kbk->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Код"));
    EXPECT_EQ(kbk->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Наименование"));
    EXPECT_EQ(kbk->currentText(), kbkCode);
    EXPECT_EQ(w->filterName(0)->text(), kbkName);
    EXPECT_EQ(oktmo->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Район"));
    EXPECT_EQ(oktmo->currentText(), QStringLiteral("65 601 000"));
    const QString district = w->filterName(1)->text();
    EXPECT_FALSE(district.isEmpty());
    // The drop-down must offer active districts only. The first pattern keeps codes that end in
    // 000, and the second removes those with 00 before the last group, such as "65 600 000" and
    // "65 000 000"; "65 601 000" stays.
    EXPECT_EQ(oktmo->model()->rowCount(),
              queryValue(QStringLiteral("select count(*) from BUDGET_RECIPIENT_TBL where IS_ACTIVE = 1 and "
                                        "OKTMO_CODE like '__ ___ 000' and not OKTMO_CODE like '__ _00 ___'"))
                  .toInt64());

    state.ShowMdiChild(w);
    w->Open();
    ASSERT_GT(w->dsGrid.rowCount(), 0);
    EXPECT_TRUE(w->stbPanel1->text().startsWith(QStringLiteral("Время подготовки свода: ")));
    const QString period = QStringLiteral("Информационный ресурс по состоянию на 10.03.2024");
    // Each filter adds its TitleWord, the code and the name in quotes, in the order of d.Filters,
    // after the caption and the period.
    EXPECT_EQ(w->PrintTitle(), caption + QStringLiteral(" (") + period + QStringLiteral(", КБК ") + kbkCode +
                                   QStringLiteral(" \"") + kbkName +
                                   QStringLiteral("\", ОКТМО 65 601 000 \"") + district +
                                   QStringLiteral("\")"));
    const std::vector<std::pair<QString, QString>> variables = {
        {QStringLiteral("Отчетный месяц"), QStringLiteral("'февраль'")},
        {QStringLiteral("Отчетный год"), QStringLiteral("'2024'")},
        {QStringLiteral("По состоянию на"), QStringLiteral("'10.03.2024'")},
        {QStringLiteral("КБК"), QLatin1Char('\'') + kbkCode + QLatin1Char('\'')},
        {QStringLiteral("Район"), QLatin1Char('\'') + district + QLatin1Char('\'')},
        {QStringLiteral("Наименование свода"), QLatin1Char('\'') + caption + QLatin1Char('\'')},
    };
    EXPECT_EQ(w->SvodVariables(), variables);

    // Its own query never drills into itself; the district level hides the drill-down by districts.
    w->dsGrid.setCurrentPosition(0);
    // Called after the row is set, and again after the login changes, so that the checks see the
    // actions in their new state.
    w->alGridUpdate();
    QAction* again = w->action(QStringLiteral("actAgain"));
    QAction* districtKbk = w->action(QStringLiteral("actDistrictKbk"));
    EXPECT_TRUE(again->isVisible());
    EXPECT_FALSE(again->isEnabled());
    EXPECT_TRUE(districtKbk->isVisible());
    ASSERT_TRUE(districtKbk->isEnabled());
    // The login is part of the state the windows share: a municipal level hides the first
    // drill-down, declared for the region. It is set back to 0 below so that the drill-down that
    // follows runs as the region.
    state.login.MunicipalityLevel = 1;
    w->alGridUpdate();
    EXPECT_FALSE(again->isVisible());
    state.login.MunicipalityLevel = 0;
    EXPECT_TRUE(w->gridPopupMenu()->actions().contains(districtKbk));

    // Kept now, before the drill-down makes another window active, to compare with the filter it
    // passes on.
    const QString rowDistrict = w->rowText(districtColumn);
    districtKbk->trigger();
    TfrmSvodKBK* drilled = activeSvod();
    ASSERT_NE(drilled, nullptr);
    EXPECT_EQ(drilled->windowTitle(), QStringLiteral("КБК района"));
    EXPECT_EQ(drilled->QueryName(), QStringLiteral("SvodChargeEnterKBK"));
    EXPECT_EQ(drilled->Filters().ResourceId, s_resource);
    EXPECT_EQ(drilled->Filters().OktmoCode, rowDistrict);
    EXPECT_GT(drilled->dsGrid.rowCount(), 0);

    // A refresh takes the territory chosen; one that fails leaves no time of the rows it no longer shows.
    oktmo->setKeyValue(fb::Value(rowDistrict));
    w->action(QStringLiteral("actRefresh"))->trigger();
    EXPECT_EQ(w->Filters().OktmoCode, rowDistrict);
    EXPECT_FALSE(w->stbPanel1->text().isEmpty());
    // The query's file is overwritten so that the next refresh fails. It has to be closed first,
    // or the text could still be in the buffer when the query is read.
    QFile broken(state.ctx.queryDir() + QStringLiteral("SvodChargeEnterMRGO_KBK_s.sql"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a query");
    broken.close();
    ErrorBoxCloser boxes;
    w->action(QStringLiteral("actRefresh"))->trigger();
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(w->dsGrid.rowCount(), 0);
    EXPECT_TRUE(w->stbPanel1->text().isEmpty());
}

// A query name misspelt in a row would open nothing; the runner builds the parameters of the window
// the entry opens.
TEST(SvodCatalogue, EveryQueryItOpensHasItsFileAndItsWindow)
{
    // The targets of the drill-down tables and of the menu are gathered into one list, so a row
    // added to one of them is covered without a change here; a new table has to be added to the
    // loop.
    std::vector<TSvodTarget> targets;
    for (const auto* table : {&SvodKbkDrillDowns(), &SvodOktmoDrillDowns(), &SvodStatusDrillDowns(),
                              &SvodCategoryDrillDowns(), &SvodOkvedDrillDowns()})
        for (const TSvodDrillDown& row : *table)
            targets.push_back(row.Opens);
    for (const TSvodMenuRow& row : SvodMenuRows())
        targets.push_back(row.Opens);
    for (const TSvodTarget& t : targets) {
        SCOPED_TRACE(t.Query.toStdString());
        // A query named SvodChargeEnterKBK has to exist as query/SvodChargeEnterKBK_s.sql in the
        // source tree, whose path is fixed when the test is built.
        EXPECT_TRUE(
            QFile::exists(QStringLiteral(VETLAN_SOURCE_DIR "/query/") + t.Query + QStringLiteral("_s.sql")));
        // The window found from the query's name and the one found from the entry are two separate
        // lookups; if they disagreed, the runner would build one window's parameters for another's
        // query.
        EXPECT_EQ(SvodWindowOfQuery(t.Query), SvodWindowOf(t.Entry));
    }
}
