// The window of the dynamics over a loaded month: opened from the menu, shown by "Показать" only, its
// balloon while the list is open, its folding panel.
#include "Screenshot.h"
#include "SvodWindowFixture.h"
#include "analysis/ufrmDynamics.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DbLookupCombo.h"
#include "platform/grid/GridModel.h"
#include "platform/os/BalloonTip.h"
#include "platform/text/Cp1251.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Adds one for each widget that casts to the balloon type, as a failed qobject_cast gives null and
// adds 0. Visibility is not looked at, so a hidden balloon still counts, and 0 means that no such
// object is left.
int Balloons()
{
    int shown = 0;
    for (QWidget* w : QApplication::allWidgets())
        shown += qobject_cast<os::BalloonTip*>(w) != nullptr;
    return shown;
}

} // namespace

class DynamicsWindowTest : public SvodWindowTest<TfrmDynamics>
{
protected:
    void SetUp() override
    {
        SvodWindowTest::SetUp();
        main.BindMenu(DynamicsMenuRows(state));
    }

    // Goes the user's way, through the menu action found by its object name in main, so it needs
    // the rows bound in SetUp. A missing entry is recorded with EXPECT, because ASSERT cannot be
    // used in a function that returns a value. Callers therefore check the result for null before
    // they use it.
    TfrmDynamics* open()
    {
        QAction* entry = main.findChild<QAction*>(QStringLiteral("actSvodDynamics"));
        EXPECT_NE(entry, nullptr);
        if (entry)
            entry->trigger();
        return activeSvod();
    }
};

TEST_F(DynamicsWindowTest, ShowIsOfferedForAYearOfDigitsAndAnIndicatorOnly)
{
    TfrmDynamics* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Динамика"));
    EXPECT_EQ(w->edtYear->text(), QString::number(QDate::currentDate().year()));
    EXPECT_FALSE(w->actShow->isEnabled()); // no indicator yet
    w->cbbColumn.combo->setKeyValue(fb::Value(QStringLiteral("30100")));
    EXPECT_FALSE(w->cbbColumn.name->text().isEmpty());
    // Each year is tried with the indicator already chosen, so the year alone decides. "20a4" has
    // the right length but holds a letter; "1950" is all digits and still refused, while "2024"
    // and "2099" pass, so digits alone are not enough.
    const std::pair<const char*, bool> years[] = {
        {"2024", true}, {"20a4", false}, {"1950", false}, {"2099", true}};
    for (const auto& [year, enabled] : years) {
        w->edtYear->setText(QString::fromLatin1(year));
        EXPECT_EQ(w->actShow->isEnabled(), enabled) << year;
        // The button is checked beside the action because the other tests press either of them.
        EXPECT_EQ(w->btnShow->isEnabled(), enabled) << year;
    }
    EXPECT_FALSE(w->fibdsGrid.isActive()); // nothing shown before "Показать"
}

TEST_F(DynamicsWindowTest, ShowFillsTheListThatTheFiltersChangedThenOnlyMark)
{
    TfrmDynamics* w = open();
    ASSERT_NE(w, nullptr);
    w->edtYear->setText(QStringLiteral("2024"));
    w->cbbColumn.combo->setKeyValue(fb::Value(QStringLiteral("30100")));
    w->btnShow->click();
    ASSERT_TRUE(w->fibdsGrid.isActive());
    // The expected rows come from a second data set opened with the select built from the window's
    // own filters. The test thus needs no fixed row count and stays valid if the generated data
    // change.
    fb::DataSet meant;
    OpenDynamics(state.ctx, meant, DynamicsSelect(state.ctx, w->Filters()));
    // Two empty lists would agree as well, so the comparison below proves something only with at
    // least one row.
    EXPECT_GT(meant.recordCount(), 0);
    EXPECT_EQ(w->dsGrid.rowCount(), meant.recordCount());
    ASSERT_EQ(w->grid()->columnCount(), 19);
    EXPECT_EQ(w->grid()->column(1).caption, QStringLiteral("Муниципальное образование"));
    EXPECT_TRUE(w->grid()->column(18).caption.endsWith(QStringLiteral("|итого за год")));
    // Asks the grid's model for the background of row 0. A cell without a background gives an
    // empty variant, which turns into an invalid QColor; that is how the untinted column 2 is
    // recognised below.
    const auto tint = [w](int column) {
        return w->grid()->gridModel()->index(0, column).data(Qt::BackgroundRole).value<QColor>();
    };
    EXPECT_EQ(tint(5), QColor(255, 255, 225));
    EXPECT_EQ(tint(18), QColor(225, 255, 225));
    EXPECT_FALSE(tint(2).isValid());
    SaveScreenshot(main, QStringLiteral("dynamics.png"));
    w->btnDetailed->click();
    QApplication::processEvents();
    SaveScreenshot(main, QStringLiteral("dynamics-detailed.png"));

    // A district chosen while the list is open changes nothing until it is shown again.
    const int districts = w->dsGrid.rowCount();
    w->cbbOKTMO.combo->setFocus();
    QApplication::processEvents();
    w->cbbOKTMO.combo->setKeyValue(fb::Value(QStringLiteral("65 601 000")));
    w->cbbOKTMO.combo->setCurrentIndex(w->cbbOKTMO.combo->findText(QStringLiteral("65 601 000")));
    // The new filter has not reached the list: the row count is still the one taken before the
    // choice, and one balloon is up instead.
    EXPECT_EQ(w->dsGrid.rowCount(), districts);
    EXPECT_EQ(Balloons(), 1);
    // The balloon is closed by the release of Escape, not by its press. The event is sent straight
    // to the combo, so the check does not depend on which widget the desktop has given the focus.
    QKeyEvent esc(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w->cbbOKTMO.combo, &esc);
    QApplication::processEvents();
    EXPECT_EQ(Balloons(), 0);
    // The refresh takes the changed filter into the list. The expected rows must be selected again
    // after it, since meant still holds the rows of the earlier filters.
    w->action(QStringLiteral("actRefresh"))->trigger();
    OpenDynamics(state.ctx, meant, DynamicsSelect(state.ctx, w->Filters()));
    EXPECT_EQ(w->Filters().OktmoCode, QStringLiteral("65 601 000"));
    EXPECT_EQ(w->dsGrid.rowCount(), meant.recordCount());
}

TEST_F(DynamicsWindowTest, DetailedFoldsAndUnfoldsThePanel)
{
    TfrmDynamics* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pnlCommon->height(), 24);
    w->btnDetailed->click();
    // One button works both ways: the height goes 24, 147, 24, and the arrows in its caption turn
    // with it.
    EXPECT_EQ(w->pnlCommon->height(), 147);
    EXPECT_EQ(w->btnDetailed->text(), QStringLiteral("Подробно <<"));
    w->btnDetailed->click();
    EXPECT_EQ(w->pnlCommon->height(), 24);
    EXPECT_EQ(w->btnDetailed->text(), QStringLiteral("Подробно >>"));
}

// An indicator row that names no contents column goes to the error handling, the list left closed.
TEST_F(DynamicsWindowTest, AColumnThatIsNoIndicatorIsRefused)
{
    // The code is put into the table before the window opens, so the combo can offer it and Show
    // becomes enabled. The refusal tested here thus comes from running the command, not from a
    // disabled action.
    execSql(QStringLiteral("insert into COLUMNS_TBL (CODE, NAME) values ('99999', 'Не показатель')"));
    TfrmDynamics* w = open();
    ASSERT_NE(w, nullptr);
    w->edtYear->setText(QStringLiteral("2024"));
    w->cbbColumn.combo->setKeyValue(fb::Value(QStringLiteral("99999")));
    ASSERT_TRUE(w->actShow->isEnabled());
    w->actShow->trigger();
    EXPECT_FALSE(w->fibdsGrid.isActive());
    // The log is written in code page 1251, so its bytes are decoded before the Cyrillic text is
    // looked for.
    QFile log(ctx.appPath + QStringLiteral("Logs/Log.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text::fromCp1251(log.readAll()).contains(QStringLiteral("Показатель \"99999\"")));
}

// The tint reads the period's level only: an indicator's name holding "год" or "квартал" tints nothing.
TEST(DynamicsTintTest, TheQuartersAndTheYearByThePeriodsLevel)
{
    // A caption is the indicator's name, a bar and the period. "Налог за год к уплате|IV-й
    // квартал" is yellow for its quarter although the name speaks of a year, and the same name
    // with "март" stays plain. A caption without a bar has no period and gets no tint.
    const QColor yellow(255, 255, 225), green(225, 255, 225);
    const std::pair<const char*, QColor> cases[] = {
        {"30100|I-й квартал", yellow},      {"30100|итого за год", green},
        {"30100|январь", QColor()},         {"Налог за год к уплате|март", QColor()},
        {"Сумма за квартал|май", QColor()}, {"Налог за год к уплате|IV-й квартал", yellow},
        {"Код по ОКТМО", QColor()}};
    // No tint is written as QColor(), an invalid colour; it equals another invalid colour but not
    // black.
    for (const auto& [caption, tint] : cases)
        EXPECT_EQ(TfrmDynamics::ColumnTint(QString::fromUtf8(caption)), tint) << caption;
}

// The report takes the filters as quoted texts: a name with an apostrophe stays one text.
TEST_F(DynamicsWindowTest, TheReportVariablesQuoteTheFiltersWhole)
{
    const QString kbkCode = QStringLiteral("18210102010010000110");
    // The doubled apostrophe is SQL's way to write one, so the table holds the name with a single
    // apostrophe. The variable expected below has two again, because it is a quoted text in its
    // turn.
    execSql(QStringLiteral("update KBK_TBL set NAME = 'Налог д''Артаньяна' where CODE = ?"), {kbkCode});
    TfrmDynamics* w = open();
    ASSERT_NE(w, nullptr);
    w->edtYear->setText(QStringLiteral("2024"));
    // This combo is keyed by the row's ID, so the ID is looked up by the code first. The
    // indicator's combo below is keyed by the code itself.
    w->cbbKBK.combo->setKeyValue(
        queryValue(QStringLiteral("select ID from KBK_TBL where CODE = ?"), {kbkCode}));
    w->cbbColumn.combo->setKeyValue(fb::Value(QStringLiteral("30100")));
    const QString indicator = w->cbbColumn.name->text();
    // The comparison covers the order as well as the names and values. A filter left empty gives
    // two apostrophes, an empty text, except the ОКТМО code, which says that all are taken. The
    // indicator's name is only wrapped in quotes here, which holds as long as that name has no
    // apostrophe of its own.
    const std::vector<std::pair<QString, QString>> variables = {
        {QStringLiteral("Код дохода по БК"), QLatin1Char('\'') + kbkCode + QLatin1Char('\'')},
        {QStringLiteral("Наименование дохода по БК"), QStringLiteral("'Налог д''Артаньяна'")},
        {QStringLiteral("Код ОКТМО"), QStringLiteral("'<все образования>'")},
        {QStringLiteral("Муниципальное образование"), QStringLiteral("''")},
        {QStringLiteral("Код категории налогоплательщика"), QStringLiteral("''")},
        {QStringLiteral("Наименование категории налогоплательщика"), QStringLiteral("''")},
        {QStringLiteral("Код статуса налогоплательщика"), QStringLiteral("''")},
        {QStringLiteral("Наименование статуса налогоплательщика"), QStringLiteral("''")},
        {QStringLiteral("Код ОКВЭД"), QStringLiteral("''")},
        {QStringLiteral("Наименование деятельности"), QStringLiteral("''")},
        {QStringLiteral("Код показателя"), QStringLiteral("'30100'")},
        {QStringLiteral("Наименование показателя"), QLatin1Char('\'') + indicator + QLatin1Char('\'')},
        {QStringLiteral("Год"), QStringLiteral("'2024'")}};
    EXPECT_EQ(w->DynamicsVariables(), variables);
}
