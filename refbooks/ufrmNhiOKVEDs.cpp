/*
 * Shows the ОКВЭД book either as a tree or as a grid, both stacked in the place the base window
 * gave its grid. The cursor of dsGrid is the position the two views share: picking a node moves
 * the cursor, and switching to the tree selects the node of the cursor's row. The tree is a copy
 * built from the rows, so the add, edit and delete overrides run the base action first and then go
 * through actRefreshExecute, which reads the rows and fills the tree again. The chosen view is
 * kept in DB.ini and read back by the constructor.
 */
#include "refbooks/ufrmNhiOKVEDs.h"

#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_Tree.h"
#include "core/uDbContext.h"
#include "core/uVetlanApplication.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/FindDialog.h"
#include "platform/text/IniFile.h"
#include "refbooks/uNhiScripts.h"
#include "refbooks/ufrmNhiOKVED.h"

#include <QAction>
#include <QActionGroup>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString kViewSection = QStringLiteral("APP");
const QString kViewKey = QStringLiteral("OKVED_VIEW");
const QString kList = QStringLiteral("LIST");
const QString kTree = QStringLiteral("TREE");

} // namespace

// The card factory holds ctx and dataSet by reference, so both must live as long as a card can be
// opened from this window.
TfrmNhiOKVEDs::TfrmNhiOKVEDs(TDbContext& ctx, fb::DataSet& dataSet, QWidget* parent)
    : TfrmNhiBook(
          ctx, dataSet, QStringLiteral("frmNhiOKVEDs"),
          QStringLiteral("Общероссийский классификатор видов экономической деятельности (ОКВЭД)"),
          {
              {"CODE", "Код", 12},
              {"NAME", "Наименование вида деятельности", 100},
              {"IS_ACTIVE", "Действует", 10},
          },
          QStringLiteral("OKVED_TBL"),
          [&ctx, &dataSet](QWidget* list) { return new TfrmNhiOKVED(ctx, list, false, dataSet); }, parent),
      tvOKVED(new QTreeWidget), m_views(new QStackedWidget)
{
    // The tree and the grid take turns in the grid's place.
    delete layout()->replaceWidget(grid(), m_views);
    m_views->addWidget(tvOKVED);
    m_views->addWidget(grid());
    tvOKVED->setObjectName(QStringLiteral("tvOKVED"));
    tvOKVED->setHeaderHidden(true);
    tvOKVED->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(tvOKVED, &QTreeWidget::currentItemChanged, this, &TfrmNhiOKVEDs::tvOKVEDChange);

    auto* ActTreeFullExpand = new QAction(QStringLiteral("Распахнуть дерево"), this);
    ActTreeFullExpand->setObjectName(QStringLiteral("ActTreeFullExpand"));
    auto* ActTreeFullCollapse = new QAction(QStringLiteral("Схлохпнуть дерево"), this);
    ActTreeFullCollapse->setObjectName(QStringLiteral("ActTreeFullCollapse"));
    tvOKVED->setContextMenuPolicy(Qt::ActionsContextMenu);
    tvOKVED->addActions({ActTreeFullExpand, ActTreeFullCollapse});
    connect(ActTreeFullExpand, &QAction::triggered, this, &TfrmNhiOKVEDs::ActTreeFullExpandExecute);
    connect(ActTreeFullCollapse, &QAction::triggered, this, &TfrmNhiOKVEDs::ActTreeFullCollapseExecute);

    // miTree and miList: the radio items of the view button.
    actTreeView = new QAction(QStringLiteral("Дерево"), this);
    actTreeView->setObjectName(QStringLiteral("actTreeView"));
    actListView = new QAction(QStringLiteral("Список"), this);
    actListView->setObjectName(QStringLiteral("actListView"));
    auto* views = new QActionGroup(this);
    // A QActionGroup is exclusive by default, so checking one of the two actions unchecks the
    // other.
    for (QAction* a : {actTreeView, actListView}) {
        a->setCheckable(true);
        views->addAction(a);
    }
    auto* pmView = new QMenu(this);
    pmView->addActions({actTreeView, actListView});
    auto* tbbView = new QToolButton(this);
    tbbView->setObjectName(QStringLiteral("tbbView"));
    tbbView->setText(QStringLiteral("Вид"));
    tbbView->setToolTip(QStringLiteral("Дерево или список"));
    tbbView->setMenu(pmView);
    tbbView->setPopupMode(QToolButton::InstantPopup);
    tbbView->setAutoRaise(true);
    insertToolWidget(tbbView);
    connect(actTreeView, &QAction::triggered, this,
            [this] { guardedStep(&TfrmNhiOKVEDs::actTreeViewExecute); });
    connect(actListView, &QAction::triggered, this,
            [this] { guardedStep(&TfrmNhiOKVEDs::actListViewExecute); });

    // The tree is filled before a view is chosen, because showTree looks for the current row's
    // node and showList reads the tree's current item.
    FillTree();
    const QString view =
        text::IniFile(m_ctx.appPath + QStringLiteral("DB.ini")).readString(kViewSection, kViewKey);
    // As written: any other value is the default tree.
    if (view == kList)
        showList();
    else
        showTree();
    alGridUpdate();
}

// The stack is asked, not the checked action: a click has already checked its action by the time
// the handler runs.
bool TfrmNhiOKVEDs::treeShown() const
{
    return m_views->currentWidget() == tvOKVED;
}

// Runs a view switch for a menu action. An exception ends in HandleException instead of passing
// through Qt's signal delivery, and the actions are updated in either case.
void TfrmNhiOKVEDs::guardedStep(void (TfrmNhiOKVEDs::*step)())
{
    try {
        (this->*step)();
    } catch (const std::exception& e) {
        HandleException(this, e);
    }
    alGridUpdate();
}

// Gives an empty string when there is no current row or no such field, so callers can compare
// values without checking for a row first.
QString TfrmNhiOKVEDs::currentValue(const char* field) const
{
    const int position = dsGrid.currentPosition();
    const int index = dsGrid.fieldIndex(QString::fromLatin1(field));
    return position >= 0 && index >= 0 ? dsGrid.value(position, index).toString() : QString();
}

// While the tree is filled its current item changes, and m_filling keeps tvOKVEDChange from moving
// the shared cursor along with it.
void TfrmNhiOKVEDs::FillTree()
{
    m_filling = true;
    if (const fb::DataSet* ds = gridDataSet())
        FillTreeFromDataSet(*ds, QStringLiteral("ID"), QStringLiteral("PARENT_ID"), currentValue("ID"),
                            *tvOKVED, QStringLiteral("CODE_NAME"));
    m_filling = false;
}

// Each node carries its row's ID under Qt::UserRole. The current item is null when the tree loses
// its selection, and then the cursor stays.
void TfrmNhiOKVEDs::tvOKVEDChange(QTreeWidgetItem* current)
{
    if (m_filling || !current)
        return;
    dsGrid.locate(QStringLiteral("ID"), current->data(0, Qt::UserRole).toString());
}

// setChecked emits toggled but not triggered, so marking the action here does not run the switch a
// second time.
void TfrmNhiOKVEDs::showTree()
{
    actTreeView->setChecked(true);
    m_views->setCurrentWidget(tvOKVED);
    LocateTreeNode(*tvOKVED, currentValue("ID"));
    tvOKVED->setFocus();
}

// The cursor is moved to the tree's current node before the grid comes up; with no current node it
// stays where it was.
void TfrmNhiOKVEDs::showList()
{
    actListView->setChecked(true);
    if (const QTreeWidgetItem* node = tvOKVED->currentItem())
        dsGrid.locate(QStringLiteral("ID"), node->data(0, Qt::UserRole).toString());
    m_views->setCurrentWidget(grid());
    grid()->setFocus();
}

// A file that cannot be written is only logged: the view still changes now, and the next window
// opens with the value stored before.
void TfrmNhiOKVEDs::writeView(const QString& view)
{
    text::IniFile ini(m_ctx.appPath + QStringLiteral("DB.ini"));
    if (!ini.writeString(kViewSection, kViewKey, view))
        WriteLog(QStringLiteral("The view of the ОКВЭД list is not kept: ") + ini.fileName() +
                 QStringLiteral(" cannot be written"));
}

void TfrmNhiOKVEDs::actTreeViewExecute()
{
    if (treeShown()) {
        actTreeView->setChecked(true);
        return;
    }
    writeView(kTree);
    showTree();
}

void TfrmNhiOKVEDs::actListViewExecute()
{
    if (!treeShown()) {
        actListView->setChecked(true);
        return;
    }
    writeView(kList);
    showList();
}

// The find dialog works on the grid, so a shown tree gives way to it for the time of the search.
// Neither switch calls writeView, so the stored choice stays, and showTree then selects the node
// of the row the search ended on.
void TfrmNhiOKVEDs::actFindExecute()
{
    const bool fromTree = treeShown();
    if (fromTree)
        showList();
    grid::FindDialog find(grid());
    find.exec();
    if (fromTree)
        showTree();
}

// Expanding moves the nodes, so the current one is scrolled back into sight.
void TfrmNhiOKVEDs::ActTreeFullExpandExecute()
{
    tvOKVED->expandAll();
    if (QTreeWidgetItem* node = tvOKVED->currentItem())
        tvOKVED->scrollToItem(node, QAbstractItemView::PositionAtTop);
}

void TfrmNhiOKVEDs::ActTreeFullCollapseExecute()
{
    tvOKVED->collapseAll();
    if (QTreeWidgetItem* node = tvOKVED->currentItem())
        tvOKVED->scrollToItem(node, QAbstractItemView::PositionAtTop);
}

// The tree is filled inside the same callback and after the base refresh, since it is built from
// the rows that refresh reads.
void TfrmNhiOKVEDs::actRefreshExecute()
{
    RefreshWithBookScript(m_ctx, QStringLiteral("UPDATE_OKVED.sql"), [this] {
        TfrmNhiBook::actRefreshExecute();
        FillTree();
    });
}

// The result of the card is not examined, so the refresh follows a cancelled card too.
void TfrmNhiOKVEDs::actAddNewExecute()
{
    TfrmNhiBook::actAddNewExecute();
    actRefreshExecute();
}

// Only a change of parent, code or name rebuilds the tree. Switching IS_ACTIVE alone leaves the
// three values equal, and no refresh runs.
void TfrmNhiOKVEDs::actEditExecute()
{
    const QStringList before{currentValue("PARENT_ID"), currentValue("CODE"), currentValue("NAME")};
    TfrmNhiBook::actEditExecute();
    if (before != QStringList{currentValue("PARENT_ID"), currentValue("CODE"), currentValue("NAME")})
        actRefreshExecute();
}

// A deletion is recognised by the cursor standing on another ID. When the last row goes,
// currentValue gives an empty string, which differs as well; a declined deletion leaves the ID as
// it was.
void TfrmNhiOKVEDs::actDeleteExecute()
{
    const QString before = currentValue("ID");
    TfrmNhiBook::actDeleteExecute();
    if (currentValue("ID") != before)
        actRefreshExecute();
}
