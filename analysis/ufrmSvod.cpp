/*
 * Shows the rows of one summary query in a read-only grid, with filters, drill-downs, print and
 * export driven by a declaration. The constructor prepares the window without running the summary
 * query; Open runs it first and actRefreshExecute again, both through StartOpening. The shared
 * state is m_filters, which feeds the query parameters, the titles and the drill-down rules, and
 * which a refresh updates from the drop-downs before the query runs. m_combos, m_names and
 * m_drillActions follow the order of the declaration's lists, so they are matched by index.
 */
#include "analysis/ufrmSvod.h"

#include "analysis/uFilterPanel.h"
#include "analysis/uSvodOpening.h"
#include "analysis/uSvods.h"
#include "analysis/ufrmPleaseWait.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Export.h"
#include "core/uCommonProcs_GridTools.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_PrintGrid.h"
#include "core/uCommonProcs_Records.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uCommonProcs_System.h"
#include "core/uCommonProcs_Text.h"
#include "core/uDbContext.h"
#include "core/uVetlanApplication.h"
#include "core/uVetlanState.h"
#include "core/ufrmSumList.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DbLookupCombo.h"
#include "platform/report/Report.h"
#include "refbooks/uOKATOs.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QVBoxLayout>

#include <exception>
#include <map>

namespace {

// The two column titles under which a summary may return the settlement code. showSettlements
// prefers the first when both are there.
const QString kSettlementColumns[] = {QStringLiteral("Код поселения по ОКТМО"),
                                      QStringLiteral("Код поселения")};

// Decides whether a drill-down is offered at the user's municipality level. At level 1, for
// example, Region gives false, while NotSettlement and Any give true; at level 2 only Any does.
bool levelAllows(TSvodLevel level, int municipalityLevel)
{
    switch (level) {
    case TSvodLevel::Region:
        return municipalityLevel == 0;
    case TSvodLevel::NotSettlement:
        return municipalityLevel != 2;
    case TSvodLevel::Any:
        break;
    }
    return true;
}

// Summaries are read-only; the report data set takes its name from the caption at creation.
TGridSetup svodSetup(const TSvodDeclaration& declaration, const QString& caption)
{
    TGridSetup setup;
    setup.formName = declaration.FormName;
    setup.caption = TfrmSvod::ReportUserName(caption);
    setup.readOnly = true;
    return setup;
}

} // namespace

// The key and code fields are the same column here, so the value kept in the filter is also the
// code shown. The initializers must follow the order of the struct's fields.
TSvodFilterSpec SvodOktmoFilterSpec(const QString& book)
{
    return {.Field = &TSvodFilters::OktmoCode,
            .Combo = QStringLiteral("cbbOKTMO"),
            .NameEdit = QStringLiteral("edtOKTMOName"),
            .Label = QStringLiteral("Муниципальное образование:"),
            .Book = book,
            .KeyField = QStringLiteral("OKTMO_CODE"),
            .CodeField = QStringLiteral("OKTMO_CODE"),
            .Columns = {QStringLiteral("OKTMO_CODE"), QStringLiteral("OKATO_CODE"), QStringLiteral("NAME")},
            .Titles = {QStringLiteral("ОКТМО"), QStringLiteral("ОКАТО"), QStringLiteral("Наименование")},
            .ActiveOnly = true,
            .TitleWord = QStringLiteral("ОКТМО"),
            .CodeVariable = QStringLiteral("Код ОКТМО"),
            .NameVariable = QStringLiteral("Муниципальное образование")};
}

// The base is initialised before the members, so svodSetup reads the declaration before it is
// moved into m_declaration.
TfrmSvod::TfrmSvod(TVetlanState& state, QWidget* parent, TSvodDeclaration declaration,
                   const TSvodFilters& filters, const QString& queryName, const QString& caption)
    : TfrmGrid(state.ctx, svodSetup(declaration, caption), parent), m_state(state),
      m_declaration(std::move(declaration)), m_filters(filters), m_queryName(queryName), m_caption(caption)
{
    setWindowTitle(caption);
    buildPanel();
    BindDataSet(fibdsSvod);
    grid()->setMinimumTitleHeight(20);
    addDrillDowns();
    lblSvodName->setText(caption);
    stbPanel0->setText(caption);
    // A failure while the books open is logged and shown but does not leave the constructor, so
    // the window is still created.
    try {
        openBooks();
        if (m_declaration.Settlements)
            SetUpOKATODataSet(m_ctx, fibdsOKATO);
        ShowFilterValues();
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Во время открытия свода \"") + caption +
                             QStringLiteral("\" произошла ошибка: ") + ErrorMessage(e);
        WriteLog(text);
        ShowErrorText(text);
    }
}

TfrmSvod::~TfrmSvod()
{
    // The summary's rows go before the base's view of them, which would run the rules on their way out.
    dsGrid.setDataSet(nullptr);
}

QString TfrmSvod::ReportUserName(const QString& caption)
{
    // Keeps the result within 37 characters. A caption of 37 is returned whole; one of 40 becomes
    // its first 17, three dots and its last 17, which is 37 again.
    return caption.size() < 38 ? caption : caption.left(17) + QStringLiteral("...") + caption.right(17);
}

void TfrmSvod::buildPanel()
{
    auto* Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(Panel1);
    lblSvodName = new QLabel(Panel1);
    QFont bold = lblSvodName->font();
    bold.setBold(true);
    lblSvodName->setFont(bold);
    lblResource = new QLabel(QStringLiteral("Информационный ресурс по состоянию на "), Panel1);
    grid->addWidget(lblSvodName, 0, 0, 1, 3);
    grid->addWidget(lblResource, 1, 0, 1, 3);
    // Rows 0 and 1 of the grid hold the two labels, so the filters start at row 2.
    int row = 2;
    for (const TSvodFilterSpec& declared : m_declaration.Filters) {
        const TFilterBox box = AddFilterBox(grid, row,
                                            {declared.Combo, declared.NameEdit, declared.Label,
                                             declared.KeyField, declared.Columns, declared.Titles},
                                            this, [this](grid::DbLookupCombo* combo) {
                                                // The balloon appears only on a drop-down that has
                                                // the focus, so a call that comes while the focus is
                                                // elsewhere shows nothing.
                                                if (combo->hasFocus())
                                                    m_balloon.show(combo);
                                            });
        // Exactly one drop-down and one name editor are added per declared filter; the loops over
        // the filters depend on these equal positions.
        m_combos.push_back(box.combo);
        m_names.push_back(box.name);
        ++row;
    }
    grid->setColumnStretch(2, 1);
    // Relies on the base window having a QVBoxLayout. The panel goes in at position 1, just after
    // the first item, and the status bar at the end.
    auto* main = qobject_cast<QVBoxLayout*>(layout());
    main->insertWidget(1, Panel1);
    auto* stbStatus = new QStatusBar(this);
    stbPanel0 = new QLabel(stbStatus);
    stbPanel0->setFixedWidth(500);
    stbPanel1 = new QLabel(stbStatus);
    stbStatus->addWidget(stbPanel0);
    stbStatus->addWidget(stbPanel1, 1);
    main->addWidget(stbStatus);
}

void TfrmSvod::openBooks()
{
    for (std::size_t i = 0; i < m_declaration.Filters.size(); ++i) {
        const TSvodFilterSpec& declared = m_declaration.Filters[i];
        // Each data set is allocated on its own, so the reference passed on stays valid when
        // m_books grows.
        OpenFilterBook(m_ctx, m_combos[i], *m_books.emplace_back(std::make_unique<fb::DataSet>()),
                       declared.Book, declared.ActiveOnly);
    }
}

void TfrmSvod::ShowFilterValues()
{
    for (std::size_t i = 0; i < m_combos.size(); ++i) {
        const QString& value = m_filters.*m_declaration.Filters[i].Field;
        // An empty filter gives a null key and a disabled drop-down. readFilters later skips
        // disabled ones, which is what keeps such a filter empty.
        m_combos[i]->setKeyValue(value.isEmpty() ? fb::Value() : fb::Value(value));
        m_combos[i]->setEnabled(!value.isEmpty());
    }
    if (m_filters.ResourceId.isEmpty()) {
        lblResource->clear();
        return;
    }
    const fb::Value date = GetFieldById(m_ctx, QStringLiteral("RESOURCE_TBL"), QStringLiteral("STATE_DATE"),
                                        m_filters.ResourceId);
    // The date is appended to the text that buildPanel gave the label, so this method is meant to
    // run once; a second call would add the date again.
    if (!date.isNull())
        lblResource->setText(lblResource->text() + date.toString());
}

void TfrmSvod::Open()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        StartOpening(true);
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Во время открытия свода \"") + m_caption +
                             QStringLiteral("\" произошла ошибка: ") + ErrorMessage(e);
        WriteLog(text);
        ShowErrorText(text);
    }
    // Reached on both paths, because the handler above does not rethrow. Each override cursor
    // needs its own restore.
    QApplication::restoreOverrideCursor();
}

void TfrmSvod::StartOpening(bool logSteps)
{
    // A time left from an earlier opening would tell of rows no longer shown.
    stbPanel1->clear();
    const TParamValues params = m_declaration.Params(m_ctx, m_filters);
    if (logSteps)
        WriteLog(QStringLiteral("DS thread created..."));
    // A negative result means there is no preparation time to show, and the status panel then
    // stays empty.
    const qint64 elapsed = OpenSvodDataSet(m_ctx, this, dsGrid, fibdsSvod, m_queryName, params, m_opening);
    if (logSteps)
        WriteLog(QStringLiteral("Form closed..."));
    FormatGrid();
    if (logSteps)
        WriteLog(QStringLiteral("Grid formatted..."));
    if (elapsed >= 0)
        stbPanel1->setText(QStringLiteral("Время подготовки свода: ") + ElapsedClockText(elapsed));
    // alGridUpdate skips the drill-down rules while m_opening is set, so they are applied here,
    // once the new rows and columns are in place.
    alGridUpdate();
}

void TfrmSvod::FormatGrid()
{
    // The grid shows every column the summary returns, titled by its alias, amounts as money.
    if (fibdsSvod.isActive()) {
        grid()->setColumnsFromFields();
        SetMoneyMasks(*grid());
    }
    // The order matters: the columns must exist before a saved layout is applied to them, and the
    // widths are fitted only when no layout was restored, so that saved widths are not
    // overwritten.
    const bool saved = RestoreGridLayout(*grid(), GridFormat, m_ctx.appPath);
    ApplyColumnNames(m_ctx, *grid());
    if (!saved)
        FitTextColumns(*grid());
}

void TfrmSvod::readFilters()
{
    // A drop-down that is off keeps its filter: off since creation it is empty, fixed by the entry it
    // keeps the territory the entry gave.
    for (std::size_t i = 0; i < m_combos.size(); ++i)
        if (m_combos[i]->isEnabled())
            m_filters.*m_declaration.Filters[i].Field = m_combos[i]->keyValue().toString();
}

void TfrmSvod::actRefreshExecute()
{
    m_balloon.close();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The new rows have columns of their own: the totals go off, to be switched on again.
        ClearSumList(*grid());
        // Must come before StartOpening, which builds the query parameters from m_filters.
        readFilters();
        StartOpening(false);
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Во время переоткрытия свода \"") + m_caption +
                             QStringLiteral("\" произошла ошибка: ") + ErrorMessage(e);
        WriteLog(text);
        ShowErrorText(text);
    }
    QApplication::restoreOverrideCursor();
}

// Whether a filter counts is decided by m_filters, and its code and name come from the chosen row
// of the drop-down. The pointers refer to m_declaration, so they are valid as long as the window
// is.
std::vector<std::pair<const TSvodFilterSpec*, std::pair<QString, QString>>> TfrmSvod::chosenFilters() const
{
    std::vector<std::pair<const TSvodFilterSpec*, std::pair<QString, QString>>> chosen;
    for (std::size_t i = 0; i < m_combos.size(); ++i) {
        const TSvodFilterSpec& declared = m_declaration.Filters[i];
        if (!(m_filters.*declared.Field).isEmpty())
            chosen.push_back({&declared,
                              {m_combos[i]->chosenValue(declared.CodeField).toString(),
                               m_combos[i]->chosenValue(QStringLiteral("NAME")).toString()}});
    }
    return chosen;
}

std::vector<std::pair<QString, QString>> TfrmSvod::SvodVariables() const
{
    std::vector<std::pair<QString, QString>> v;
    if (!m_filters.ResourceId.isEmpty()) {
        const auto field = [&](const char* name) {
            return GetFieldById(m_ctx, QStringLiteral("RESOURCE_TBL"), QString::fromLatin1(name),
                                m_filters.ResourceId);
        };
        const fb::Value month = field("FOR_MONTH");
        // The month stands for the whole period: if it is null, the year and the state date are
        // left out too.
        if (!month.isNull()) {
            v.emplace_back(QStringLiteral("Отчетный месяц"), ReportQuoted(MonthName(int(month.toInt64()))));
            v.emplace_back(QStringLiteral("Отчетный год"), ReportQuoted(field("FOR_YEAR").toString()));
            v.emplace_back(QStringLiteral("По состоянию на"), ReportQuoted(field("STATE_DATE").toString()));
        }
    }
    // Unlike chosenFilters, this loop also takes filters that are not set. Their variables are
    // still added, with whatever text the controls show, so the list of names does not depend on
    // the user's choice.
    for (std::size_t i = 0; i < m_combos.size(); ++i) {
        const TSvodFilterSpec& declared = m_declaration.Filters[i];
        if (!declared.CodeVariable.isEmpty())
            v.emplace_back(declared.CodeVariable, ReportQuoted(m_combos[i]->currentText()));
        if (!declared.NameVariable.isEmpty())
            v.emplace_back(declared.NameVariable, ReportQuoted(m_names[i]->text()));
    }
    v.emplace_back(QStringLiteral("Наименование свода"), ReportQuoted(m_caption));
    return v;
}

void TfrmSvod::SetFRVariables()
{
    TfrmGrid::SetFRVariables();
    for (const auto& [name, expression] : SvodVariables())
        frxReport1().setVariable(name, expression);
}

QString TfrmSvod::PrintTitle() const
{
    // With an ОКТМО filter of code 12 and name X, the title reads: caption (resource label, ОКТМО
    // 12 "X").
    QString title = m_caption + QStringLiteral(" (") + lblResource->text();
    for (const auto& [declared, chosen] : chosenFilters())
        title += QStringLiteral(", ") + declared->TitleWord + QLatin1Char(' ') + chosen.first +
                 QStringLiteral(" \"") + chosen.second + QLatin1Char('"');
    return title + QLatin1Char(')');
}

void TfrmSvod::actPrintExecute()
{
    PrintGrid(*grid(), PrintTitle(), GetParameter(m_ctx, QStringLiteral("OKTMO_NAME")).toString());
}

QString TfrmSvod::ExportTitle() const
{
    return m_caption + QStringLiteral(" - ") + lblResource->text() + QStringLiteral(" - ") +
           QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QStringList TfrmSvod::ExportFilterLines() const
{
    QStringList lines;
    for (const auto& [declared, chosen] : chosenFilters()) {
        const QString value = chosen.first + QLatin1Char(' ') + chosen.second;
        // When both the code and the name are empty the value is a single space, and trimming it
        // drops the line.
        if (!value.trimmed().isEmpty())
            lines << declared->TitleWord + QLatin1Char('=') + value;
    }
    return lines;
}

void TfrmSvod::Act_ToExcelExecute()
{
    // Without the declared option the base's plain export runs, with no period or filter lines.
    if (!m_declaration.ExportWithFilters)
        return TfrmGrid::Act_ToExcelExecute();
    ExportGridToExcel(*grid(), ExportTitle(), ExportFilterLines());
}

void TfrmSvod::Act_ToOpenOfficeCalcExecute()
{
    if (!m_declaration.ExportWithFilters)
        return TfrmGrid::Act_ToOpenOfficeCalcExecute();
    ExportGridToCalc(*grid(), ExportTitle(), ExportFilterLines());
}

QString TfrmSvod::IdByCode(const QString& query, const QString& code) const
{
    fb::DataSet ds;
    OpenNamedDataSet(m_ctx, ds, query, {fb::Value(code)});
    // Two or more matching rows count as no answer, just like none, so an ambiguous code never
    // picks an arbitrary ID. The activity test comes first, so an unopened data set is not asked
    // for its rows.
    return ds.isActive() && ds.recordCount() == 1 ? ds.value(QStringLiteral("ID")).toString() : QString();
}

bool TfrmSvod::hasColumn(const QString& column) const
{
    return dsGrid.fieldIndex(column) >= 0;
}

QString TfrmSvod::rowText(const QString& column) const
{
    const int field = dsGrid.fieldIndex(column);
    const int position = dsGrid.currentPosition();
    // A missing column or the lack of a current row shows up as a negative index. Callers rely on
    // the empty text to mean that there is no value.
    return field < 0 || position < 0 ? QString() : dsGrid.value(position, field).toString();
}

void TfrmSvod::addDrillDowns()
{
    QMenu* popup = gridPopupMenu();
    popup->addSeparator();
    // Creates an action, puts it both on the window and in the given menu, and wraps its work so
    // that the balloon closes first and an exception ends in HandleException instead of leaving
    // the slot.
    auto add = [this](QMenu* menu, const QString& name, const QString& text, std::function<void()> run) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        a->setProperty("category", QStringLiteral("SVOD"));
        connect(a, &QAction::triggered, this, [this, run = std::move(run)] {
            m_balloon.close();
            try {
                run();
            } catch (const std::exception& e) {
                HandleException(this, e);
            }
        });
        addAction(a);
        menu->addAction(a);
        return a;
    };
    // A sub-menu is made where its first action stands, and found again by its path.
    std::map<QString, QMenu*> subMenus;
    // Walks a path such as A/B, creating what is missing: /A under the popup, then /B inside it. A
    // later A/C finds /A in the map and adds only C. An empty path has no parts and returns the
    // popup itself.
    const auto menuOf = [&](const QString& path) {
        QMenu* menu = popup;
        QString at;
        for (const QString& title : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            at += QLatin1Char('/') + title;
            // The map inserts a null pointer for a new path, and the reference lets the new menu
            // be stored straight into that entry.
            QMenu*& sub = subMenus[at];
            if (!sub)
                sub = menu->addMenu(title);
            menu = sub;
        }
        return menu;
    };
    for (const TSvodDrillDown& row : m_declaration.DrillDowns) {
        QMenu* menu = menuOf(row.Menu);
        if (row.SeparatorBefore)
            menu->addSeparator();
        // The captured row is an element of the constant m_declaration, so the reference outlives
        // the loop. Args is called at the click and therefore sees the row and filters of that
        // moment.
        m_drillActions.push_back(
            add(menu, row.Action, row.Text, [this, &row] { ShowSvod(m_state, row.Opens, row.Args(*this)); }));
    }
    if (m_declaration.Settlements) {
        // The separator gets an object name so that alGridUpdate can find it and hide it along
        // with its action.
        popup->addSeparator()->setObjectName(QStringLiteral("miSeparatorSettlements"));
        add(popup, QStringLiteral("actShowSettlements"), QStringLiteral("Населённые пункты поселения"),
            [this] { showSettlements(); });
    }
}

void TfrmSvod::showSettlements()
{
    const QString code =
        hasColumn(kSettlementColumns[0]) ? rowText(kSettlementColumns[0]) : rowText(kSettlementColumns[1]);
    // An empty code, from a missing column or no current row, skips the lookup and passes a null
    // ID on.
    const fb::Value id = code.isEmpty() ? fb::Value()
                                        : GetIdByCode(m_ctx, QStringLiteral("BUDGET_RECIPIENT_TBL"),
                                                      QStringLiteral("ID"), code, true, false);
    ShowTerritoryOKATOs(m_ctx, this, fibdsOKATO, id, 0);
}

void TfrmSvod::alGridUpdate()
{
    TfrmGrid::alGridUpdate();
    // The worker has the data set while an opening runs; the rules run already while the base is made.
    if (m_opening || m_drillActions.size() != m_declaration.DrillDowns.size())
        return;
    for (std::size_t i = 0; i < m_drillActions.size(); ++i) {
        const TSvodDrillDown& row = m_declaration.DrillDowns[i];
        // Visibility depends on the window's query and the user's level, which the current row
        // does not change. An action with ShownFor set to another query stays hidden at any level.
        m_drillActions[i]->setVisible((row.ShownFor.isEmpty() || row.ShownFor == m_queryName) &&
                                      levelAllows(row.Level, m_state.login.MunicipalityLevel));
        // The enabled state can change from row to row. An action is off if it would open the
        // query already shown, if its needed column is empty in the current row, or if its needed
        // filter is not set.
        m_drillActions[i]->setEnabled(m_queryName != row.Opens.Query &&
                                      (row.NeedsColumn.isEmpty() || !rowText(row.NeedsColumn).isEmpty()) &&
                                      (!row.NeedsFilter || !(m_filters.*row.NeedsFilter).isEmpty()));
    }
    if (!m_declaration.Settlements)
        return;
    // Judged by the columns of the data set, not by the row, so the action stays visible on a row
    // whose settlement code is empty.
    const bool settlements = hasColumn(kSettlementColumns[0]) || hasColumn(kSettlementColumns[1]);
    if (QAction* a = action(QStringLiteral("actShowSettlements")))
        a->setVisible(settlements);
    if (QAction* s = gridPopupMenu()->findChild<QAction*>(QStringLiteral("miSeparatorSettlements")))
        s->setVisible(settlements);
}

bool TfrmSvod::eventFilter(QObject* watched, QEvent* event)
{
    // The event only closes the balloon here and still goes to the base, which decides whether it
    // is consumed.
    if (TChangeBalloon::ends(event))
        m_balloon.close();
    return TfrmGrid::eventFilter(watched, event);
}
