/*
 * Lists the loaded months in a tree by year and shows the rows of the chosen one in the grid, with
 * calculated columns and grouping on request. Choosing a month leads through tvResourcesChange to
 * openContents, which runs the named query, keeps its select and lets ApplyCalcColumns reopen the
 * rows on an extended one. Grouping puts another select over the same month, and ungroup returns
 * to the former one. m_shown and m_grouped tell what is on screen and are set only after the
 * select behind them has opened. The tree's nodes refer to m_resources by index, so the two are
 * rebuilt together.
 */
#include "intake/ufrmResources.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_GridTools.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uDbContext.h"
#include "core/uVetlanApplication.h"
#include "intake/uCalcColumns.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uResource.h"
#include "intake/udmLoadResourceProtocol.h"
#include "intake/ufrmAddCalcColumn.h"
#include "intake/ufrmGroupContentsBy.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/Report.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Holds a month node's index in m_resources. Year nodes carry no value under this role, which is
// how selectedResource tells the two kinds apart.
constexpr int kResourceRole = Qt::UserRole;

struct TContentsColumn
{
    const char* field;
    const char* title;
    int chars;
};

// The order here is the order of the grid's first columns; the indicator columns follow them. The
// same table feeds contentsFields, so a field added here is also barred as a calculated column's
// name.
constexpr TContentsColumn kColumns[] = {
    {"OKVED_CODE", "Код ВЭД", 10},
    {"OKVED_NAME", "Наименование ВЭД", 30},
    {"KBK_CODE", "Код дохода по БК", 24},
    {"KBK_TYPE_CODE", "Код вида дохода по БК", 16},
    {"KBK_NAME", "Наименование дохода по БК", 40},
    {"MR_GO_CODE", "Код МР/ГО", 12},
    {"MR_GO_NAME", "Наименование МР/ГО", 30},
    {"OKTMO_CODE", "Код МО", 16},
    {"OKATO_CODE", "Код ОКАТО", 14},
    {"OKTMO_NAME", "Наименование МО", 30},
    {"CATEGORY_NAME", "Категория налогоплательщика", 30},
    {"STATUS_NAME", "Статус налогоплательщика", 30},
    {"PAY_COUNT", "Количество документов в ИР", 12},
};

// Ties the wait cursor to a scope, so it is taken back on early returns and exceptions as well. Qt
// stacks override cursors, so nested scopes, such as openContents calling ApplyCalcColumns, each
// undo only their own.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The fields of the contents, which no calculated column may repeat.
QStringList contentsFields()
{
    QStringList fields;
    for (const TContentsColumn& c : kColumns)
        fields << QString::fromLatin1(c.field);
    // Built with the same upper-case conversion as the grid's field names in resourcesSetup, so
    // both lists spell an indicator alike.
    for (int slot = 0; slot < kIndicatorCount; ++slot)
        fields << IndicatorColumnName(slot).toUpper();
    return fields;
}

TGridSetup resourcesSetup()
{
    TGridSetup setup;
    setup.formName = QStringLiteral("frmResources");
    setup.caption = QStringLiteral("Информационные ресурсы");
    for (const TContentsColumn& c : kColumns) {
        TGridColumnSetup column;
        column.column.fieldName = QString::fromLatin1(c.field);
        column.column.caption = QString::fromUtf8(c.title);
        column.column.readOnly = true;
        column.chars = c.chars;
        setup.columns.push_back(column);
    }
    for (int slot = 0; slot < kIndicatorCount; ++slot) {
        TGridColumnSetup column;
        column.column.fieldName = IndicatorColumnName(slot).toUpper();
        column.column.caption = IndicatorTitle(slot);
        column.column.displayFormat = QStringLiteral("#,##0.00");
        column.column.readOnly = true;
        column.chars = 16;
        setup.columns.push_back(column);
    }
    setup.tableName = QStringLiteral("CONTENTS_TBL");
    return setup;
}

} // namespace

TfrmResources::TfrmResources(TDbContext& ctx, QWidget* parent) : TfrmGrid(ctx, resourcesSetup(), parent)
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvResources"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splResources"));
    splitter->setChildrenCollapsible(false);
    // The base window has already placed the grid in its own layout. It is taken out, put beside
    // the tree in a splitter, and the splitter goes into the layout in its place.
    auto* layMain = qobject_cast<QBoxLayout*>(layout());
    layMain->removeWidget(grid());
    splitter->addWidget(m_tree);
    splitter->addWidget(grid());
    // Index 1 is the grid: it takes the extra width when the window grows, and the tree keeps its
    // own.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({160, 740});
    layMain->addWidget(splitter, 1);
    // A load that ended, here or in the load dialog, changes the months listed.
    m_resourcesWatch.emplace(m_ctx.resourcesChanged, [this] {
        // The failure is handled inside the callback, so it does not reach whoever sent the
        // notice, and the actions are still updated afterwards.
        try {
            refillResourceTree();
        } catch (const std::exception& e) {
            HandleException(this, e);
        }
        alGridUpdate();
    });

    actShowLoadedProtocol = new QAction(QStringLiteral("Протокол загрузки"), this);
    actShowLoadedProtocol->setObjectName(QStringLiteral("actShowLoadedProtocol"));
    connect(actShowLoadedProtocol, &QAction::triggered, this, [this] {
        try {
            // Null on a year node or with nothing chosen; the action then does nothing.
            if (const TResource* resource = selectedResource()) {
                TdmLoadResourceProtocol protocol(m_ctx);
                protocol.ShowProtocol(resource->ID, this);
            }
        } catch (const std::exception& e) {
            HandleException(this, e);
        }
    });
    // A tool of the viewer's own, after the sum list; a failure is reported, the rules run after it.
    const auto addTool = [this](const QString& text, const QString& name, void (TfrmResources::*execute)()) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, execute] {
            try {
                (this->*execute)();
            } catch (const std::exception& e) {
                HandleException(this, e);
            }
            alGridUpdate();
        });
        addAction(action);
        return action;
    };
    actGroupBy = addTool(QStringLiteral("Группировка"), QStringLiteral("actGroupBy"), &TfrmResources::actGroupByExecute);
    actGroupBy->setCheckable(true);
    actAddCalcColumn = addTool(QStringLiteral("Добавить вычисляемое поле"), QStringLiteral("actAddCalcColumn"),
                               &TfrmResources::actAddCalcColumnExecute);
    actAddCalcColumn->setIconText(QStringLiteral("f(x)"));
    insertToolAction(actAddCalcColumn, TGridAction::ShowSumList);
    insertToolAction(actGroupBy, TGridAction::ShowSumList);

    pmResource = new QMenu(this);
    pmResource->addAction(actShowLoadedProtocol);
    pmResource->addSeparator();
    pmResource->addAction(gridAction(TGridAction::Delete));
    // The tree reports the point in its viewport's coordinates, so the viewport, not the tree
    // widget, does the mapping to the screen.
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmResource->popup(m_tree->viewport()->mapToGlobal(at)); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        try {
            tvResourcesChange();
        } catch (const std::exception& e) {
            HandleException(this, e);
        }
        alGridUpdate();
    });
    // Nothing is added here: the loads add the months.
    for (TGridAction a : {TGridAction::AddNew, TGridAction::Import, TGridAction::Export})
        gridAction(a)->setVisible(false);
    gridAction(TGridAction::Delete)->setText(QStringLiteral("Удалить"));

    // What interrupted loads left goes, unless a load runs now (here or on another machine).
    try {
        // A negative result means the clean-up was skipped because a load is running. Neither that
        // nor an exception stops the window from opening; both are only logged.
        if (CleanUpNonLoadedResources(m_ctx) < 0)
            WriteLog(QStringLiteral("Идёт загрузка ресурса: удаление незавершённых загрузок пропущено"));
    } catch (const std::exception& e) {
        WriteLog(ErrorMessage(e));
    }
    // Read after the clean-up, so that the tree does not list what it has just removed.
    FillResourceTree();
    m_iniPath = m_ctx.appPath + QStringLiteral("Contents.ini");
    CalcColumnList = ReadCalcColumns(m_iniPath);
    alGridUpdate();
}

// Clears m_resources, so every pointer that selectedResource returned earlier is invalid after
// this call. Callers that need the old choice must copy it first.
void TfrmResources::FillResourceTree()
{
    m_tree->clear();
    m_resources.clear();
    for (const TResourceYear& year : ReadResourceTree(m_ctx)) {
        auto* yearNode = new QTreeWidgetItem(m_tree, {QString::number(year.year)});
        for (const TResource& month : year.months) {
            auto* node = new QTreeWidgetItem(yearNode, {month.caption()});
            // The index is taken before the month is appended, so it is the place the month is
            // about to get: the first month of the whole tree gets 0, and the count runs on across
            // years.
            node->setData(0, kResourceRole, int(m_resources.size()));
            m_resources.push_back(month);
        }
        yearNode->setExpanded(true);
    }
}

void TfrmResources::refillResourceTree()
{
    const QTreeWidgetItem* node = m_tree->currentItem();
    // The ID and the year's text are copied now because the rebuild destroys both the node and the
    // resource behind these pointers. At most one of the two strings is filled: a chosen month
    // gives the ID, a chosen year gives its text, and no choice leaves both empty.
    const TResource* chosen = selectedResource();
    const QString chosenId = chosen ? chosen->ID : QString();
    const QString chosenYear = node && !chosen ? node->text(0) : QString();
    {
        // The contents on screen stay as they are: a loaded month does not change.
        const QSignalBlocker quiet(m_tree);
        FillResourceTree();
        for (int y = 0; y < m_tree->topLevelItemCount(); ++y) {
            QTreeWidgetItem* year = m_tree->topLevelItem(y);
            if (!chosenYear.isEmpty() && year->text(0) == chosenYear)
                m_tree->setCurrentItem(year);
            // A month is found again by its ID, not its index, since months added or removed by
            // the reread shift the indices.
            for (int m = 0; m < year->childCount(); ++m)
                if (!chosenId.isEmpty() &&
                    m_resources.at(year->child(m)->data(0, kResourceRole).toInt()).ID == chosenId)
                    m_tree->setCurrentItem(year->child(m));
        }
    }
    // m_shown is a copy of its own, so it outlives the rebuilt list and can be looked up in it by
    // ID.
    const bool shownStays =
        m_shown && std::any_of(m_resources.begin(), m_resources.end(),
                               [this](const TResource& r) { return r.ID == m_shown->ID; });
    if (m_shown && !shownStays) {
        // The rows are about to be closed, so the ungrouped select is not opened again; only the
        // grid's columns and the grouping state are put back.
        if (m_grouped)
            ungroup(false);
        fibdsGrid.close();
        m_shown.reset();
    }
}

// The pointer leads into m_resources and holds only until the tree is filled again.
const TResource* TfrmResources::selectedResource() const
{
    const QTreeWidgetItem* node = m_tree->currentItem();
    if (!node || !node->data(0, kResourceRole).isValid())
        return nullptr;
    return &m_resources.at(node->data(0, kResourceRole).toInt());
}

void TfrmResources::tvResourcesChange()
{
    grid()->setSumListActive(false);
    // A year node keeps the month on screen.
    if (const TResource* resource = selectedResource())
        openContents(*resource);
}

// Opens one month from scratch. The steps depend on their order: the old grouping is undone while
// its saved columns still apply, the dataset is opened, and only then are m_shown and
// m_contentsSql set, which ApplyCalcColumns needs.
void TfrmResources::openContents(const TResource& resource)
{
    // The grouping belongs to the month it was made on.
    if (m_grouped)
        ungroup(false);
    TWaitCursor wait;
    fibdsGrid.close();
    // Cleared before the query runs, so a failed open leaves no month marked as shown.
    m_shown.reset();
    OpenNamedDataSet(m_ctx, fibdsGrid, QStringLiteral("ResourceContents"), {resource.ID}, true);
    if (!fibdsGrid.isActive())
        return;
    m_shown = resource;
    // Taken before the calculated columns go in; ApplyCalcColumns builds on this text each time.
    m_contentsSql = fibdsGrid.selectSql();
    ApplyCalcColumns();
    // Without a saved layout the first month shown sizes the codes and names; the user's widths stay.
    if (!layoutRestored() && !m_fitted) {
        FitTextColumns(*grid());
        m_fitted = true;
    }
}

// Replaces the rows with those of another select for the same month. m_shown must be set, as its
// ID becomes the parameter. Preparing comes before binding because the parameter names are read
// from the prepared statement.
void TfrmResources::openContentsSelect(const QString& sql)
{
    fibdsGrid.close();
    fibdsGrid.setSelectSql(sql);
    fibdsGrid.prepare();
    const QStringList& names = fibdsGrid.paramNames();
    // Goes through the whole list without stopping at the first match, so a select that names
    // RES_ID in several places gets the ID in each.
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == QLatin1String("RES_ID"))
            fibdsGrid.setParam(i, m_shown->ID);
    fibdsGrid.open();
}

// Works in two stages: first the grid gets a column for each valid line it does not show yet, then
// the open month's select is rebuilt to supply the values. Without an open month only the first
// stage takes effect, and the select is extended when a month opens. Columns are never removed
// here.
void TfrmResources::ApplyCalcColumns()
{
    const TCalcColumnsRead read = ReadCalcColumnLines(CalcColumnList, contentsFields());
    grid::DataGrid& g = *grid();
    for (const TCalcColumn& c : read.columns) {
        const QString title = CalcColumnTitle(c);
        bool shown = false;
        // A calculated column is recognised by its title, so repeated calls, one for each month
        // opened, do not add it twice.
        for (int i = 0; i < g.columnCount() && !shown; ++i)
            shown = g.column(i).caption == title;
        if (shown)
            continue;
        // The grid takes its columns as one whole list, so the present ones are copied and the new
        // one is put at the end.
        std::vector<grid::GridColumn> columns;
        for (int i = 0; i < g.columnCount(); ++i)
            columns.push_back(g.column(i));
        grid::GridColumn column;
        column.fieldName = c.name;
        column.caption = title;
        column.displayFormat = QStringLiteral("#,##0.00");
        column.readOnly = true;
        columns.push_back(column);
        g.setColumns(std::move(columns));
    }
    if (!fibdsGrid.isActive() || !m_shown)
        return;
    if (!read.refused.isEmpty()) {
        ShowErrorText(QStringLiteral("Неверно заданы вычисляемые поля."));
        WriteLog(QStringLiteral("Неверно заданы вычисляемые поля: ") + read.refused.join(QStringLiteral("; ")));
    }
    // With nothing to calculate, the select already open stays and the month is not read a second
    // time.
    if (read.columns.empty())
        return;
    TWaitCursor wait;
    try {
        // Starts from the month's plain select, not from the one now open, so columns applied
        // earlier are not added on top of themselves.
        openContentsSelect(CalcColumnsSelect(m_contentsSql, read.columns));
    } catch (const std::exception& e) {
        ShowErrorText(QStringLiteral("Неверно заданы вычисляемые поля."));
        WriteLog(ErrorMessage(e));
        // One expression the database rejects fails the whole select, so the month is shown
        // without any calculated values rather than left closed.
        openContentsSelect(m_contentsSql);
    }
}

void TfrmResources::actAddCalcColumnExecute()
{
    // The columns another viewer kept meanwhile are taken too.
    QStringList taken = contentsFields();
    // Read from the file again, not from CalcColumnList, which was loaded when this window was
    // created. Lines that do not parse reserve no name.
    for (const QString& line : ReadCalcColumns(m_iniPath))
        if (const std::optional<TCalcColumn> column = ParseCalcColumnLine(line))
            taken << column->name;
    TfrmAddCalcColumn dialog(this, m_ctx, CalcColumnList, taken);
    const bool added = dialog.exec() == QDialog::Accepted;
    QStringList addedLines;
    if (added)
        addedLines << CalcColumnLine(dialog.column());
    CalcColumnList << addedLines;
    // Runs even when the dialog was cancelled: columns deleted in it are removed from the file
    // either way, and only the added line depends on acceptance.
    if (!ChangeCalcColumns(m_iniPath, dialog.deletedLines(), addedLines))
        WriteLog(QStringLiteral("Не удалось записать файл ") + m_iniPath);
    if (added)
        ApplyCalcColumns();
}

// Works as a switch: when grouped it goes back to the month's rows, otherwise it asks for the
// fields and groups by them.
void TfrmResources::actGroupByExecute()
{
    if (m_grouped) {
        ungroup(true);
        return;
    }
    // The click has already checked the action by itself. It is unchecked here and checked again
    // only once the grouped rows are open, so a cancelled dialog leaves it off.
    actGroupBy->setChecked(false);
    if (!fibdsGrid.isActive() || !m_shown)
        return;
    TfrmGroupContentsBy dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TWaitCursor wait;
    // The select now open, which may include calculated columns; m_contentsSql would lose them on
    // the way back.
    UngroupedSql = fibdsGrid.selectSql();
    const QString sql =
        GroupedContentsSelect(dialog.chosen(), ReadCalcColumnLines(CalcColumnList, contentsFields()).columns);
    // The grouped rows carry no field a filter of the month's rows could test.
    dsGrid.clearFilter();
    try {
        openContentsSelect(sql);
    } catch (...) {
        // The month's rows are brought back before the error goes on to the tool's handler.
        // m_grouped is still false at this point, so the state matches what is shown.
        openContentsSelect(UngroupedSql);
        throw;
    }
    m_grouped = true;
    actGroupBy->setChecked(true);
    grid::DataGrid& g = *grid();
    // The visibility of each column is recorded before it is changed. A column whose field the
    // grouped select does not return has a negative field index and is hidden; a column the user
    // had already hidden stays so.
    m_visibleUngrouped.clear();
    for (int i = 0; i < g.columnCount(); ++i) {
        m_visibleUngrouped.push_back(g.isColumnVisible(i));
        g.setColumnVisible(i, g.isColumnVisible(i) && g.columnField(i) >= 0);
    }
}

// Restores the grid after grouping. Passing false skips the query when the caller closes the
// dataset next; the columns are restored in both cases.
void TfrmResources::ungroup(bool reopen)
{
    TWaitCursor wait;
    m_grouped = false;
    actGroupBy->setChecked(false);
    grid::DataGrid& g = *grid();
    g.setSumListActive(false);
    for (int i = 0; i < g.columnCount(); ++i)
        g.setColumnFooter(i, grid::FooterKind::None);
    if (reopen && m_shown)
        openContentsSelect(UngroupedSql);
    // Bounded by both counts, so columns that were not there at grouping time keep their present
    // visibility.
    for (int i = 0; i < g.columnCount() && i < int(m_visibleUngrouped.size()); ++i)
        g.setColumnVisible(i, m_visibleUngrouped[i]);
    RestoreGridLayout(g, GridFormat, m_ctx.appPath);
}

void TfrmResources::actRefreshExecute()
{
    // The refill blocks the tree's signals and so does not reopen the contents; the explicit call
    // below does that once. With a year node chosen, only the tree is read again.
    refillResourceTree();
    if (const TResource* resource = selectedResource())
        openContents(*resource);
}

void TfrmResources::actDeleteExecute()
{
    const TResource* resource = selectedResource();
    if (!resource ||
        !AskYesNo(QStringLiteral("Удалить выбранный информационный ресурс"), QStringLiteral("Подтверждение")))
        return;
    // A copy, because the pointer leads into m_resources and would not survive a refill of the
    // tree.
    const TResource deleted = *resource;
    {
        TWaitCursor wait;
        DeleteLoadedResource(m_ctx, deleted.ID);
    }
    // The month on screen need not be the one deleted, as a year node or a failed open can
    // separate the two; the contents close only if the IDs match.
    if (m_shown && m_shown->ID == deleted.ID) {
        if (m_grouped)
            ungroup(false);
        fibdsGrid.close();
        m_shown.reset();
    }
    // Only the node goes; the entry in m_resources stays, so the other nodes' indices remain
    // right. With months 0, 1 and 2, deleting 1 leaves the last node still pointing at entry 2.
    delete m_tree->currentItem();
}

// Collects the window's state, lets ResourcesActionEnabling decide, and applies the answer to the
// actions. A new condition belongs in that function, with its input added to the state here.
void TfrmResources::alGridUpdate()
{
    if (!m_tree) // the base's own creation steps run before this window has its tree
        return;
    TResourcesActionState s;
    s.monthSelected = selectedResource() != nullptr;
    s.contentsOpen = dsGrid.isActive();
    s.rows = s.contentsOpen ? dsGrid.rowCount() : 0;
    const QString field = grid()->selectedField();
    // A column can be selected while the open select lacks its field, as after grouping, so the
    // dataset is asked too.
    s.hasCurrentField = !field.isEmpty() && dsGrid.fieldIndex(field) >= 0;
    s.filtered = dsGrid.isFiltered();
    s.sumListActive = grid()->sumListActive();
    s.frozenColumns = grid()->frozenColumnCount();
    s.grouped = m_grouped;
    const TResourcesActionEnabling e = ResourcesActionEnabling(s);
    const auto set = [this](TGridAction a, bool on) {
        gridAction(a)->setEnabled(on);
    };
    set(TGridAction::AddNew, e.addNew);
    set(TGridAction::Edit, e.edit);
    set(TGridAction::EditMany, e.editMany);
    set(TGridAction::SaveToFile, e.saveToFile);
    set(TGridAction::Find, e.find);
    set(TGridAction::FilterSelected, e.filterSelected);
    set(TGridAction::DeleteFilter, e.deleteFilter);
    set(TGridAction::Delete, e.deleteResource);
    set(TGridAction::Refresh, e.refresh);
    set(TGridAction::FRReport, e.report);
    set(TGridAction::Print, e.print);
    set(TGridAction::ShowSumList, e.showSumList);
    gridAction(TGridAction::ShowSumList)->setChecked(e.showSumListChecked);
    gridAction(TGridAction::LockColumns)->setChecked(e.lockChecked);
    // Shares the deletion's rule, as both act on the month chosen in the tree.
    actShowLoadedProtocol->setEnabled(e.deleteResource);
    actGroupBy->setEnabled(e.groupBy);
    // Set from m_grouped, so a click that ended without a change of grouping does not leave the
    // button in the wrong position.
    actGroupBy->setChecked(m_grouped);
    actAddCalcColumn->setEnabled(e.addCalcColumn);
    set(TGridAction::SelectColumns, e.selectColumns);
    if (grid()->multiSelect() != e.multiSelect)
        grid()->setMultiSelect(e.multiSelect);
}

void TfrmResources::SetFRVariables()
{
    TfrmGrid::SetFRVariables();
    // The month's variables are added after the base's own, and come from the month on screen, not
    // from the node chosen in the tree.
    if (m_shown)
        for (const auto& [name, value] : ResourceReportVariables(*m_shown))
            frxReport1().setVariable(name, value);
}

// A failed write is only logged, so it does not keep the window from closing.
void TfrmResources::closeEvent(QCloseEvent* event)
{
    TfrmGrid::closeEvent(event);
    // Every change was written when it was made, against the file as it then was: writing this
    // viewer's list now would drop what another viewer kept meanwhile.
    if (!WriteCalcColumns(m_iniPath, ReadCalcColumns(m_iniPath)))
        WriteLog(QStringLiteral("Не удалось записать файл ") + m_iniPath);
}
