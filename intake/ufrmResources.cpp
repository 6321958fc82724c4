#include "intake/ufrmResources.h"

#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_GridTools.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uDbContext.h"
#include "core/uVetlanApplication.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uResource.h"
#include "intake/udmLoadResourceProtocol.h"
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

constexpr int kResourceRole = Qt::UserRole;

struct TContentsColumn
{
    const char* field;
    const char* title;
    int chars;
};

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

class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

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
    auto* layMain = qobject_cast<QBoxLayout*>(layout());
    layMain->removeWidget(grid());
    splitter->addWidget(m_tree);
    splitter->addWidget(grid());
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({160, 740});
    layMain->addWidget(splitter, 1);
    // A load that ended, here or in the load dialog, changes the months listed.
    m_resourcesWatch.emplace(m_ctx.resourcesChanged, [this] {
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
            if (const TResource* resource = selectedResource()) {
                TdmLoadResourceProtocol protocol(m_ctx);
                protocol.ShowProtocol(resource->ID, this);
            }
        } catch (const std::exception& e) {
            HandleException(this, e);
        }
    });
    pmResource = new QMenu(this);
    pmResource->addAction(actShowLoadedProtocol);
    pmResource->addSeparator();
    pmResource->addAction(gridAction(TGridAction::Delete));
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
        if (CleanUpNonLoadedResources(m_ctx) < 0)
            WriteLog(QStringLiteral("Идёт загрузка ресурса: удаление незавершённых загрузок пропущено"));
    } catch (const std::exception& e) {
        WriteLog(ErrorMessage(e));
    }
    FillResourceTree();
    m_iniPath = m_ctx.appPath + QStringLiteral("Contents.ini");
    CalcColumnList = ReadCalcColumns(m_iniPath);
    alGridUpdate();
}

void TfrmResources::FillResourceTree()
{
    m_tree->clear();
    m_resources.clear();
    for (const TResourceYear& year : ReadResourceTree(m_ctx)) {
        auto* yearNode = new QTreeWidgetItem(m_tree, {QString::number(year.year)});
        for (const TResource& month : year.months) {
            auto* node = new QTreeWidgetItem(yearNode, {month.caption()});
            node->setData(0, kResourceRole, int(m_resources.size()));
            m_resources.push_back(month);
        }
        yearNode->setExpanded(true);
    }
}

void TfrmResources::refillResourceTree()
{
    const QTreeWidgetItem* node = m_tree->currentItem();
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
            for (int m = 0; m < year->childCount(); ++m)
                if (!chosenId.isEmpty() &&
                    m_resources.at(year->child(m)->data(0, kResourceRole).toInt()).ID == chosenId)
                    m_tree->setCurrentItem(year->child(m));
        }
    }
    const bool shownStays =
        m_shown && std::any_of(m_resources.begin(), m_resources.end(),
                               [this](const TResource& r) { return r.ID == m_shown->ID; });
    if (m_shown && !shownStays) {
        fibdsGrid.close();
        m_shown.reset();
    }
}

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

void TfrmResources::openContents(const TResource& resource)
{
    TWaitCursor wait;
    fibdsGrid.close();
    m_shown.reset();
    OpenNamedDataSet(m_ctx, fibdsGrid, QStringLiteral("ResourceContents"), {resource.ID}, true);
    if (!fibdsGrid.isActive())
        return;
    m_shown = resource;
    // Without a saved layout the first month shown sizes the codes and names; the user's widths stay.
    if (!layoutRestored() && !m_fitted) {
        FitTextColumns(*grid());
        m_fitted = true;
    }
}

void TfrmResources::actRefreshExecute()
{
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
    const TResource deleted = *resource;
    {
        TWaitCursor wait;
        DeleteLoadedResource(m_ctx, deleted.ID);
    }
    if (m_shown && m_shown->ID == deleted.ID) {
        fibdsGrid.close();
        m_shown.reset();
    }
    delete m_tree->currentItem();
}

void TfrmResources::alGridUpdate()
{
    if (!m_tree) // the base's own creation steps run before this window has its tree
        return;
    TResourcesActionState s;
    s.monthSelected = selectedResource() != nullptr;
    s.contentsOpen = dsGrid.isActive();
    s.rows = s.contentsOpen ? dsGrid.rowCount() : 0;
    const QString field = grid()->selectedField();
    s.hasCurrentField = !field.isEmpty() && dsGrid.fieldIndex(field) >= 0;
    s.filtered = dsGrid.isFiltered();
    s.sumListActive = grid()->sumListActive();
    s.frozenColumns = grid()->frozenColumnCount();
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
    set(TGridAction::CrossQuery, e.crossQuery);
    set(TGridAction::ShowSumList, e.showSumList);
    gridAction(TGridAction::ShowSumList)->setChecked(e.showSumListChecked);
    gridAction(TGridAction::LockColumns)->setChecked(e.lockChecked);
    actShowLoadedProtocol->setEnabled(e.deleteResource);
    if (grid()->multiSelect() != e.multiSelect)
        grid()->setMultiSelect(e.multiSelect);
}

void TfrmResources::SetFRVariables()
{
    TfrmGrid::SetFRVariables();
    if (m_shown)
        for (const auto& [name, value] : ResourceReportVariables(*m_shown))
            frxReport1().setVariable(name, value);
}

void TfrmResources::closeEvent(QCloseEvent* event)
{
    TfrmGrid::closeEvent(event);
    if (!WriteCalcColumns(m_iniPath, CalcColumnList))
        WriteLog(QStringLiteral("Не удалось записать файл ") + m_iniPath);
}
