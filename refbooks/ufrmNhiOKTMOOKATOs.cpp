/*
 * Lists the settlements of one territory in a grid and, in edit mode 1, lets them be added,
 * changed and deleted. The rows belong to a data set handed over through BindDataSet, and m_view
 * stands between it and the grid. Adding and editing put the data set into insert or edit state,
 * then showEditor runs the card on it and cancels what the card left unposted. After these
 * commands, and when rows come or go, alOKATOUpdate sets the buttons again.
 */
#include "refbooks/ufrmNhiOKTMOOKATOs.h"

#include "core/uCommonProcs_Dialogs.h"
#include "core/uVetlanApplication.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Error.h"
#include "platform/grid/DataGrid.h"
#include "refbooks/ufrmNhiOKTMOOKATO.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmNhiOKTMOOKATOs::TfrmNhiOKTMOOKATOs(TDbContext& ctx, QWidget* owner, int editMode)
    : QDialog(owner), m_ctx(ctx), m_editMode(editMode)
{
    setObjectName(QStringLiteral("frmNhiOKTMOOKATOs"));
    setWindowTitle(QStringLiteral("Список НП МО"));
    auto* layout = new QVBoxLayout(this);
    ehgOKTMOOKATO = new grid::DataGrid(this);
    ehgOKTMOOKATO->setObjectName(QStringLiteral("ehgOKTMOOKATO"));
    ehgOKTMOOKATO->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ehgOKTMOOKATO->setView(&m_view);
    layout->addWidget(ehgOKTMOOKATO);

    auto* buttons = new QHBoxLayout;
    QPushButton *btnAdd, *btnEdit, *btnDelete, *btnClose;
    actAddNew = addCommand("actAddNew", QStringLiteral("Добавить"), btnAdd);
    actEdit = addCommand("actEdit", QStringLiteral("Изменить"), btnEdit);
    actDelete = addCommand("actDelete", QStringLiteral("Удалить"), btnDelete);
    actClose = addCommand("actClose", QStringLiteral("Закрыть"), btnClose);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnEdit);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    btnClose->setDefault(true);
    layout->addLayout(buttons);

    // An exception must not escape from a Qt slot, so it is reported here. The update runs after a
    // failed step too, since the step may have changed rows before it threw.
    const auto guarded = [this](void (TfrmNhiOKTMOOKATOs::*step)()) {
        return [this, step] {
            try {
                (this->*step)();
            } catch (const std::exception& e) {
                HandleException(this, e);
            }
            alOKATOUpdate();
        };
    };
    connect(actAddNew, &QAction::triggered, this, guarded(&TfrmNhiOKTMOOKATOs::actAddNewExecute));
    connect(actEdit, &QAction::triggered, this, guarded(&TfrmNhiOKTMOOKATOs::actEditExecute));
    connect(actDelete, &QAction::triggered, this, guarded(&TfrmNhiOKTMOOKATOs::actDeleteExecute));
    connect(actClose, &QAction::triggered, this, &QDialog::reject);
    connect(ehgOKTMOOKATO, &grid::DataGrid::cellDoubleClicked, this, [this] {
        if (actEdit->isVisible() && actEdit->isEnabled())
            actEdit->trigger();
    });
    connect(&m_view, &grid::DataView::rowsReset, this, &TfrmNhiOKTMOOKATOs::alOKATOUpdate);
    connect(&m_view, &grid::DataView::rowInserted, this, &TfrmNhiOKTMOOKATOs::alOKATOUpdate);
    connect(&m_view, &grid::DataView::rowRemoved, this, &TfrmNhiOKTMOOKATOs::alOKATOUpdate);
    resize(560, 400);
}

// Members are destroyed before the QDialog base deletes its child widgets, so the grid would
// otherwise outlive m_view. Deleting a child also takes it off its parent's list, so it is not
// deleted twice.
TfrmNhiOKTMOOKATOs::~TfrmNhiOKTMOOKATOs()
{
    // The grid goes before the view it shows.
    delete ehgOKTMOOKATO;
}

QAction* TfrmNhiOKTMOOKATOs::addCommand(const char* name, const QString& text, QPushButton*& button)
{
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    button = new QPushButton(text, this);
    // The "act" prefix is cut off: "actAddNew" gives "btnAddNew".
    button->setObjectName(QStringLiteral("btn") + QString::fromLatin1(name).mid(3));
    // Buttons in a dialog are auto-default and would take over Enter when focused; with that off,
    // btnClose stays the default.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, a, &QAction::trigger);
    // A QPushButton does not follow an action by itself, so its enabled and visible states are
    // copied at each change.
    connect(a, &QAction::changed, button, [a, button] {
        button->setEnabled(a->isEnabled());
        button->setVisible(a->isVisible());
    });
    return a;
}

QAction* TfrmNhiOKTMOOKATOs::action(const QString& name) const
{
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void TfrmNhiOKTMOOKATOs::BindDataSet(fb::DataSet& dataSet)
{
    m_view.setDataSet(&dataSet);
    grid::GridColumn code, name;
    code.fieldName = QStringLiteral("OKATO_CODE");
    code.caption = QStringLiteral("Код по ОКТМО");
    name.fieldName = QStringLiteral("SETTLEMENT_NAME");
    name.caption = QStringLiteral("Наименование НП");
    ehgOKTMOOKATO->setColumns({code, name});
    // The indexes follow the order given to setColumns: 0 is the code, 1 the name.
    ehgOKTMOOKATO->setShownColumnWidth(0, 130);
    ehgOKTMOOKATO->setShownColumnWidth(1, 360);
    alOKATOUpdate();
}

void TfrmNhiOKTMOOKATOs::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and need no new set-up.
    if (!event->spontaneous())
        FormShow();
}

void TfrmNhiOKTMOOKATOs::FormShow()
{
    // The territory's own code (a row without a name) is no settlement to show.
    if (m_editMode == 0)
        m_view.setFilterText(QStringLiteral("SETTLEMENT_NAME <> NULL"));
    alOKATOUpdate();
}

// The mode decides whether the commands are visible, the rows whether they are enabled. Adding
// does not depend on rows, so an empty list can be filled.
void TfrmNhiOKTMOOKATOs::alOKATOUpdate()
{
    const bool rows = m_view.isActive() && m_view.rowCount() > 0;
    const bool editable = m_editMode == 1;
    actEdit->setEnabled(rows);
    actDelete->setEnabled(rows);
    for (QAction* a : {actAddNew, actEdit, actDelete})
        a->setVisible(editable);
}

// The caller must have put the data set into insert or edit state. If it is still in one of them
// when the card closes, nothing was posted, and the cancel keeps a half-edited row from staying
// behind.
void TfrmNhiOKTMOOKATOs::showEditor()
{
    fb::DataSet& ds = *m_view.dataSet();
    TfrmNhiOKTMOOKATO editor(m_ctx, this, true, ds);
    editor.exec();
    if (ds.state() == fb::DataSet::State::Insert || ds.state() == fb::DataSet::State::Edit)
        ds.cancel();
}

void TfrmNhiOKTMOOKATOs::actAddNewExecute()
{
    fb::DataSet* ds = m_view.dataSet();
    if (!ds || !ds->isActive() || m_editMode != 1)
        return;
    ds->append();
    // Taken while the new row is current, so that the view can look for it once the card has
    // closed.
    const fb::Value id = ds->value(QStringLiteral("ID"));
    showEditor();
    m_view.locate(QStringLiteral("ID"), id);
}

void TfrmNhiOKTMOOKATOs::actEditExecute()
{
    // edit() works on the data set's own current record, so that record is first matched to the
    // row chosen in the view.
    if (m_editMode != 1 || !m_view.syncDataSetCurrent())
        return;
    m_view.dataSet()->edit();
    showEditor();
}

void TfrmNhiOKTMOOKATOs::actDeleteExecute()
{
    // Checked from left to right: the data set is not moved until the question has been answered
    // with yes.
    if (m_editMode != 1 || !AskYesNo(QStringLiteral("Удалить код ОКАТО"), QStringLiteral("Подтверждение")) ||
        !m_view.syncDataSetCurrent())
        return;
    try {
        m_view.dataSet()->remove();
    } catch (const fb::Error& e) {
        ShowErrorText(e.text());
    }
}
