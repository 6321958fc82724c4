#include "intake/ufrmResources.h"

#include "core/uCommonProcs_Dialogs.h"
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

} // namespace

TfrmResources::TfrmResources(TDbContext& ctx, QWidget* parent) : TfrmGrid(ctx, parent, TDeferCreate{})
{
    setObjectName(QStringLiteral("frmResources"));
    setWindowTitle(QStringLiteral("Информационные ресурсы"));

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
    pmResource->addAction(action(QStringLiteral("actDelete")));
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
    action(QStringLiteral("actAddNew"))->setVisible(false);
    action(QStringLiteral("actImport"))->setVisible(false);
    action(QStringLiteral("actExport"))->setVisible(false);
    action(QStringLiteral("actDelete"))->setText(QStringLiteral("Удалить"));

    std::vector<grid::GridColumn> columns;
    for (const TContentsColumn& c : kColumns) {
        grid::GridColumn column;
        column.fieldName = QString::fromLatin1(c.field);
        column.caption = QString::fromUtf8(c.title);
        column.readOnly = true;
        columns.push_back(column);
    }
    for (int slot = 0; slot < kIndicatorCount; ++slot) {
        grid::GridColumn column;
        column.fieldName = IndicatorColumnName(slot).toUpper();
        column.caption = IndicatorTitle(slot);
        column.displayFormat = QStringLiteral("#,##0.00");
        column.readOnly = true;
        columns.push_back(column);
    }
    grid()->setColumns(std::move(columns));
    const int charWidth = grid()->fontMetrics().averageCharWidth();
    int index = 0;
    for (const TContentsColumn& c : kColumns)
        grid()->setShownColumnWidth(index++, c.chars * charWidth + 8);
    for (int slot = 0; slot < kIndicatorCount; ++slot)
        grid()->setShownColumnWidth(index++, 16 * charWidth + 8);
    BindDataSet(fibdsGrid);

    // What interrupted loads left goes, unless a load runs now (here or on another machine).
    try {
        if (CleanUpNonLoadedResources(m_ctx) < 0)
            WriteLog(QStringLiteral("Идёт загрузка ресурса: удаление незавершённых загрузок пропущено"));
    } catch (const std::exception& e) {
        WriteLog(ErrorMessage(e));
    }
    FillResourceTree();
    TableName = QStringLiteral("CONTENTS_TBL");
    m_iniPath = m_ctx.appPath + QStringLiteral("Contents.ini");
    CalcColumnList = ReadCalcColumns(m_iniPath);
    FormCreate();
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
    if (fibdsGrid.isActive())
        m_shown = resource;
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
    const auto set = [this](const char* name, bool on) {
        action(QString::fromLatin1(name))->setEnabled(on);
    };
    set("actAddNew", e.addNew);
    set("actEdit", e.edit);
    set("actEditMany", e.editMany);
    set("actSaveToFile", e.saveToFile);
    set("actFind", e.find);
    set("actFilterSelected", e.filterSelected);
    set("actDeleteFilter", e.deleteFilter);
    set("actDelete", e.deleteResource);
    set("actRefresh", e.refresh);
    set("actFRReport", e.report);
    set("actPrint", e.print);
    set("actShowSumList", e.showSumList);
    action(QStringLiteral("actShowSumList"))->setChecked(e.showSumListChecked);
    action(QStringLiteral("actLockColumns"))->setChecked(e.lockChecked);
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
