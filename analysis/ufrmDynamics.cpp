/*
 * Shows a year's figures for one indicator in the grid window, under a folding panel of filter
 * boxes. The boxes take their rows from data sets opened once in the constructor; Filters gathers
 * the choices, DynamicsSelect makes the query from them, and actShowExecute opens it and rebuilds
 * the columns. Changing a filter does not reload the list: alGridUpdate only decides whether
 * showing is allowed, and a balloon may point at the changed box. The same boxes supply the report
 * variables when the list is printed.
 */
#include "analysis/ufrmDynamics.h"

#include "core/uCommonProcs_GridTools.h"
#include "core/uCommonProcs_Text.h"
#include "core/uDbContext.h"
#include "core/uVetlanApplication.h"
#include "core/uVetlanState.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DbLookupCombo.h"
#include "platform/grid/GridModel.h"
#include "platform/report/Report.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Heights of the panel in pixels. The folded one also serves as the state: btnDetailedClick
// compares the current height with it, so nothing else may resize the panel.
constexpr int kFolded = 24, kUnfolded = 147;

TGridSetup dynamicsSetup()
{
    TGridSetup setup;
    setup.formName = QStringLiteral("frmDynamics");
    setup.caption = QStringLiteral("Динамика");
    setup.readOnly = true;
    return setup;
}

TFilterBoxSpec byCode(const char* combo, const char* nameEdit, const QString& label)
{
    return {QString::fromLatin1(combo),
            QString::fromLatin1(nameEdit),
            label,
            QStringLiteral("ID"),
            {QStringLiteral("CODE"), QStringLiteral("NAME")},
            {QStringLiteral("Код"), QStringLiteral("Наименование")}};
}

} // namespace

TfrmDynamics::TfrmDynamics(TDbContext& ctx, QWidget* parent) : TfrmGrid(ctx, dynamicsSetup(), parent)
{
    setObjectName(QStringLiteral("frmDynamics"));
    setWindowTitle(QStringLiteral("Динамика"));
    buildPanel();
    // Pairs each box with the named query that fills it; buildPanel must have run already, since
    // the combos are used here.
    const std::pair<TFilterBox*, const char*> books[] = {{&cbbKBK, "NhiKBK"},
                                                         {&cbbOKTMO, "NhiOKTMORajony"},
                                                         {&cbbCategory, "NhiTaxPayerCategories"},
                                                         {&cbbStatus, "NhiTaxPayerStatuses"},
                                                         {&cbbOKVED, "NhiOKVED"},
                                                         {&cbbColumn, "NhiColumns"}};
    try {
        // Each data set is allocated on its own, so the reference given to a combo stays valid
        // while the vector grows. A query that fails ends the loop: the error is reported, and the
        // boxes after it stay unfilled though the window still opens.
        for (const auto& [box, query] : books)
            OpenFilterBook(m_ctx, box->combo, *m_books.emplace_back(std::make_unique<fb::DataSet>()),
                           QString::fromLatin1(query), false);
    } catch (const std::exception& e) {
        HandleException(this, e);
    }
    edtYear->setText(QString::number(QDate::currentDate().year()));
    grid()->gridModel()->setColumnBackground(
        [](const grid::GridColumn& column) { return ColumnTint(column.caption); });
    // Any command of the window ends the balloon.
    for (QAction* a : findChildren<QAction*>())
        connect(a, &QAction::triggered, this, [this] { m_balloon.close(); });
    alGridUpdate();
}

TfrmDynamics::~TfrmDynamics()
{
    // Detaches the grid's source from its data set before the destruction of the members and of
    // the base window begins.
    dsGrid.setDataSet(nullptr);
}

void TfrmDynamics::buildPanel()
{
    pnlCommon = new QWidget(this);
    pnlCommon->setObjectName(QStringLiteral("pnlCommon"));
    pnlCommon->setFixedHeight(kFolded);
    auto* grid = new QGridLayout(pnlCommon);
    grid->setContentsMargins(2, 0, 2, 0);
    grid->setVerticalSpacing(2);
    // The balloon needs an open list, which the new filter no longer matches, and a combo with the
    // focus, so a value set by code while the focus is elsewhere does not raise it.
    const auto changed = [this](grid::DbLookupCombo* combo) {
        alGridUpdate();
        if (fibdsGrid.isActive() && combo->hasFocus())
            m_balloon.show(combo);
    };
    cbbColumn =
        AddFilterBox(grid, 0, byCode("cbbColumn", "edtColumn", QStringLiteral("Показатель")), this, changed);
    // Replaces the ID that byCode names as the key, so Filters passes on the indicator's code and
    // not its row id.
    cbbColumn.combo->setKeyField(QStringLiteral("CODE"));
    grid->addWidget(new QLabel(QStringLiteral("Год"), pnlCommon), 0, 3);
    edtYear = new QLineEdit(pnlCommon);
    edtYear->setObjectName(QStringLiteral("edtYear"));
    edtYear->setMaximumWidth(60);
    grid->addWidget(edtYear, 0, 4);
    // Typing a year rechecks whether the list may be shown but raises no balloon.
    connect(edtYear, &QLineEdit::textChanged, this, [this] { alGridUpdate(); });
    btnDetailed = new QPushButton(QStringLiteral("Подробно >>"), pnlCommon);
    btnDetailed->setObjectName(QStringLiteral("btnDetailed"));
    connect(btnDetailed, &QPushButton::clicked, this, &TfrmDynamics::btnDetailedClick);
    grid->addWidget(btnDetailed, 0, 5);
    actShow = new QAction(QStringLiteral("Показать"), this);
    actShow->setObjectName(QStringLiteral("actShow"));
    connect(actShow, &QAction::triggered, this, &TfrmDynamics::actShowExecute);
    addAction(actShow);
    btnShow = new QPushButton(actShow->text(), pnlCommon);
    btnShow->setObjectName(QStringLiteral("btnShow"));
    btnShow->setDefault(true);
    // The button goes through the action, so both run the same code, and a disabled action ignores
    // the click.
    connect(btnShow, &QPushButton::clicked, actShow, &QAction::trigger);
    grid->addWidget(btnShow, 0, 6);
    cbbKBK = AddFilterBox(grid, 1, byCode("cbbKBK", "edtKBKName", QStringLiteral("КБК:")), this, changed);
    cbbOKTMO = AddFilterBox(grid, 2,
                            {QStringLiteral("cbbOKTMO"),
                             QStringLiteral("edtOKTMOName"),
                             QStringLiteral("Муниципальное образование:"),
                             QStringLiteral("OKTMO_CODE"),
                             {QStringLiteral("OKTMO_CODE"), QStringLiteral("NAME")},
                             {QStringLiteral("Код"), QStringLiteral("Наименование")}},
                            this, changed);
    cbbOKTMO.combo->setNullItemText(QStringLiteral("<все образования>"));
    cbbCategory = AddFilterBox(
        grid, 3, byCode("cbbCategory", "edtCategory", QStringLiteral("Категория налогоплательщика:")), this,
        changed);
    cbbStatus =
        AddFilterBox(grid, 4, byCode("cbbStatus", "edtStatus", QStringLiteral("Статус налогоплательщика:")),
                     this, changed);
    cbbOKVED = AddFilterBox(grid, 5, byCode("cbbOKVED", "edtOKVED", QStringLiteral("ОКВЭД:")), this, changed);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);
    // Folded, the panel keeps the indicator's row only.
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        if (row > 0 && grid->itemAt(i)->widget())
            m_details.push_back(grid->itemAt(i)->widget());
    }
    for (QWidget* w : m_details)
        w->hide();
    // Position 1 puts the panel right after the first item of the base window's layout, which has
    // to be a QVBoxLayout for this cast to succeed.
    qobject_cast<QVBoxLayout*>(layout())->insertWidget(1, pnlCommon);
}

void TfrmDynamics::btnDetailedClick()
{
    const bool unfold = pnlCommon->height() == kFolded;
    pnlCommon->setFixedHeight(unfold ? kUnfolded : kFolded);
    for (QWidget* w : m_details)
        w->setVisible(unfold);
    btnDetailed->setText(unfold ? QStringLiteral("Подробно <<") : QStringLiteral("Подробно >>"));
}

QColor TfrmDynamics::ColumnTint(const QString& caption)
{
    // Takes the part after the last "|": "A|1 квартал" gives "1 квартал" and the yellow tint,
    // while "A год|январь" gives "январь" and none, although its upper level contains "год". A
    // title without "|" is tested whole.
    const QString period = caption.section(QLatin1Char('|'), -1);
    if (period.contains(QStringLiteral("год")))
        return QColor(225, 255, 225);
    if (period.contains(QStringLiteral("квартал")))
        return QColor(255, 255, 225);
    return {};
}

TDynamicsFilters TfrmDynamics::Filters() const
{
    const auto key = [](const TFilterBox& box) {
        return box.combo->keyValue().toString();
    };
    // The first two members are filled by position, the year and then the indicator, so their
    // order in TDynamicsFilters matters here.
    TDynamicsFilters f{edtYear->text(), key(cbbColumn)};
    f.KbkId = key(cbbKBK);
    f.OktmoCode = key(cbbOKTMO);
    f.CategoryId = key(cbbCategory);
    // Unlike the other boxes this one passes its visible text, because the match is by the
    // beginning of the code. The key is tested first so that text shown without a chosen row is
    // not taken for a code.
    f.StatusId = key(cbbStatus);
    // The ОКВЭД codes that begin with the code shown.
    f.OkvedText = cbbOKVED.combo->keyValue().isNull() ? QString() : cbbOKVED.combo->currentText();
    return f;
}

void TfrmDynamics::alGridUpdate()
{
    TfrmGrid::alGridUpdate();
    if (!actShow)
        return; // the base runs the rules while it is made
    // Only the year and the indicator are required; the remaining filters may stay empty.
    const bool can = IsDynamicsYear(edtYear->text()) && !cbbColumn.combo->keyValue().isNull();
    actShow->setEnabled(can);
    btnShow->setEnabled(can);
}

void TfrmDynamics::actShowExecute()
{
    // The method is public and is also called by the refresh, so the rules are run again here and
    // not left to the action's enabled state.
    alGridUpdate();
    if (!actShow->isEnabled())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const TDynamicsFilters filters = Filters();
        const TDynamicsSelect select = DynamicsSelect(m_ctx, filters);
        // The layout of the list on screen is saved before the close and the rebuilding of the
        // columns below, which would lose the user's changes to it. Formats other than 1 and 2 are
        // not saved.
        if (fibdsGrid.isActive()) {
            if (GridFormat == 1 || GridFormat == 2)
                SaveGridLayout(*grid(), GridFormat, m_ctx.appPath);
            fibdsGrid.close();
        }
        OpenDynamics(m_ctx, fibdsGrid, select);
        // The columns are made anew from the fields of the opened query, so this must come before
        // the masks, the saved layout and the names, which are all applied to existing columns.
        grid()->setColumnsFromFields();
        SetMoneyMasks(*grid());
        RestoreGridLayout(*grid(), GridFormat, m_ctx.appPath);
        ApplyColumnNames(m_ctx, *grid());
    } catch (const std::exception& e) {
        // A failure at any step leaves the list closed and not half set up. The cursor is restored
        // before the error is handled, so that a message does not appear under the wait cursor.
        fibdsGrid.close();
        QApplication::restoreOverrideCursor();
        HandleException(this, e);
        alGridUpdate();
        return;
    }
    QApplication::restoreOverrideCursor();
    alGridUpdate();
}

std::vector<std::pair<QString, QString>> TfrmDynamics::DynamicsVariables() const
{
    // Each box yields two variables, the combo's text and the name beside it; with the year that
    // makes 13. The names are what report templates refer to, so changing one breaks the templates
    // using it.
    const std::pair<const TFilterBox*, std::pair<const char*, const char*>> boxes[] = {
        {&cbbKBK, {"Код дохода по БК", "Наименование дохода по БК"}},
        {&cbbOKTMO, {"Код ОКТМО", "Муниципальное образование"}},
        {&cbbCategory, {"Код категории налогоплательщика", "Наименование категории налогоплательщика"}},
        {&cbbStatus, {"Код статуса налогоплательщика", "Наименование статуса налогоплательщика"}},
        {&cbbOKVED, {"Код ОКВЭД", "Наименование деятельности"}},
        {&cbbColumn, {"Код показателя", "Наименование показателя"}}};
    std::vector<std::pair<QString, QString>> v;
    for (const auto& [box, names] : boxes) {
        v.emplace_back(QString::fromUtf8(names.first), ReportQuoted(box->combo->currentText()));
        v.emplace_back(QString::fromUtf8(names.second), ReportQuoted(box->name->text()));
    }
    v.emplace_back(QStringLiteral("Год"), ReportQuoted(edtYear->text()));
    return v;
}

void TfrmDynamics::SetFRVariables()
{
    // The base sets the list's own variables first; a filter variable of the same name would then
    // replace the earlier value.
    TfrmGrid::SetFRVariables();
    for (const auto& [name, expression] : DynamicsVariables())
        frxReport1().setVariable(name, expression);
}

// A refresh runs the whole selection again with the filters as they stand now, including those
// changed since the last showing. While showing is not allowed, the current list is left alone.
void TfrmDynamics::actRefreshExecute()
{
    alGridUpdate();
    if (actShow->isEnabled())
        actShowExecute();
}

bool TfrmDynamics::eventFilter(QObject* watched, QEvent* event)
{
    // The balloon is closed on the way; the event itself still goes to the base, whose answer
    // decides whether it is consumed.
    if (TChangeBalloon::ends(event))
        m_balloon.close();
    return TfrmGrid::eventFilter(watched, event);
}

TMenuRows DynamicsMenuRows(TVetlanState& state)
{
    // Each call makes a new window. The state is captured by reference and has to outlive the menu
    // rows.
    return {{QStringLiteral("actSvodDynamics"),
             [&state](QObject*) { state.ShowMdiChild(new TfrmDynamics(state.ctx, nullptr)); },
             {},
             {}}};
}
