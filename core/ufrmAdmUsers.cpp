/*
 * Runs the window that lists a server's accounts and adds, changes or deletes them. The
 * constructor wires the actions, opens the window's own connection and fills the list; the steps
 * that reach the server run through guarded, which shows an error and then sets the actions'
 * enabling again. Account changes go through the security service with the login of this
 * connection, while the role is granted and revoked over the main one. After each change
 * BuildUsersList reads the list anew, and the current row is found again by user name, since
 * positions may shift.
 */
#include "core/ufrmAdmUsers.h"

#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_GridTools.h"
#include "core/uCommonProcs_PrintGrid.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uCommonProcs_Users.h"
#include "core/uDbContext.h"
#include "core/uVetlanApplication.h"
#include "core/uVetlanState.h"
#include "core/ufrmAdmUser.h"
#include "core/ufrmGrid.h"
#include "platform/grid/DataGrid.h"
#include "ui_ufrmAdmUsers.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

#include <exception>
#include <utility>
#include <vector>

namespace {

const QString kUserName = QStringLiteral("USER_NAME");
const QString kSysdba = QStringLiteral("SYSDBA");

} // namespace

// Works from the state alone, without touching a widget. With 3 rows and SYSDBA current, editing
// is allowed and deleting is not. With a filter set and 0 rows, finding and editing are off but
// deleteFilter stays on, so the user can get his rows back.
TAdmUsersEnabling AdmUsersEnabling(const TAdmUsersState& s)
{
    TAdmUsersEnabling e{};
    const bool rows = s.rows > 0;
    e.addNew = s.server;
    e.edit = rows;
    e.del = rows && !s.sysdbaCurrent;
    e.refresh = true;
    e.find = rows;
    e.filterSelected = rows && !s.filtered;
    e.deleteFilter = s.filtered;
    e.print = true;
    return e;
}

TfrmAdmUsers::TfrmAdmUsers(TDbContext& ctx, const fb::ConnectParams& connection,
                           std::function<void(const QString&)> ownPasswordChanged, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmAdmUsers>()), m_ctx(ctx),
      m_ownPasswordChanged(std::move(ownPasswordChanged))
{
    ui->setupUi(this);
    // Direct children only: actions that belong to a child widget, such as the grid, keep their
    // own icons and are not added to the window.
    for (QAction* a : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        a->setIcon(ListActionIcon(a->objectName()));
    addActions(findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly));

    // Reading and writing have a transaction each, both on this window's connection and not on the
    // main one.
    fibdsUsers.setDatabase(fibdbUsers);
    fibdsUsers.setTransaction(fibtrRead);
    fibdsUsers.setUpdateTransaction(fibtrWrite);
    dsUsers.setKeyField(kUserName);
    dsUsers.setDataSet(&fibdsUsers);
    grid::DataGrid* g = ui->ehgUsers;
    g->setView(&dsUsers);
    std::vector<grid::GridColumn> columns;
    for (const auto& [field, caption] : {std::pair{"USER_NAME", "Имя пользователя"}, std::pair{"LAST_NAME", "Фамилия"},
                                         std::pair{"FIRST_NAME", "Имя"}, std::pair{"MIDDLE_NAME", "Отчество"}}) {
        grid::GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        columns.push_back(column);
    }
    g->setColumns(std::move(columns));
    for (int c = 0; c < g->columnCount(); ++c)
        g->setShownColumnWidth(c, 200);
    g->setDefaultRowHeight(20);

    pmAdmUsers = new QMenu(this);
    pmAdmUsers->setObjectName(QStringLiteral("pmAdmUsers"));
    pmAdmUsers->addActions({ui->actAddNew, ui->actEdit, ui->actDelete});
    pmAdmUsers->addSeparator();
    pmAdmUsers->addAction(ui->actRefresh);
    pmAdmUsers->addSeparator();
    pmAdmUsers->addActions({ui->actFind, ui->actFilterSelected, ui->actDeleteFilter});
    // With this policy the grid emits a signal instead of showing a menu itself; without it the
    // handler below would never run.
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this, g](const QPoint& at) { pmAdmUsers->popup(g->viewport()->mapToGlobal(at)); });

    // Wires the actions that talk to the server, so that an exception from them is shown and does
    // not leave a Qt slot. Find, filter and print work on the grid and are connected directly.
    const auto on = [this](QAction* a, void (TfrmAdmUsers::*step)()) {
        connect(a, &QAction::triggered, this, [this, step] { guarded(step); });
    };
    on(ui->actAddNew, &TfrmAdmUsers::actAddNewExecute);
    on(ui->actEdit, &TfrmAdmUsers::actEditExecute);
    on(ui->actDelete, &TfrmAdmUsers::actDeleteExecute);
    on(ui->actRefresh, &TfrmAdmUsers::actRefreshExecute);
    connect(ui->actFind, &QAction::triggered, g, &grid::DataGrid::showFindDialog);
    connect(ui->actFilterSelected, &QAction::triggered, this, [g] { FilterBySelection(*g); });
    connect(ui->actDeleteFilter, &QAction::triggered, this, [g] { ClearGridFilter(*g); });
    connect(ui->actPrint, &QAction::triggered, this,
            [g] { PrintGrid(*g, QStringLiteral("Список пользователей"), QString()); });
    connect(g, &grid::DataGrid::titleClicked, this, [g](int column) { SortByTitleClick(*g, column); });
    // A double click obeys the same rule as the menu: the enabling is brought up to date first,
    // and the edit then goes through the action, so also through guarded.
    connect(g, &grid::DataGrid::cellDoubleClicked, this, [this] {
        alAdmUsersUpdate();
        if (ui->actEdit->isEnabled())
            ui->actEdit->trigger();
    });
    const auto update = [this] { alAdmUsersUpdate(); };
    // The enabling depends on the row count, the current row and the filter, so a change in any of
    // these works it out again.
    connect(&dsUsers, &grid::DataView::rowsReset, this, update);
    connect(&dsUsers, &grid::DataView::currentChanged, this, update);
    connect(&dsUsers, &grid::DataView::filterChanged, this, update);

    // Everything in this block may throw once the grid is already bound to the view, so the grid
    // is released before the exception goes on to the caller.
    try {
        // UTF8: the server keeps names in any script, and Windows-1251 would show and write back "?".
        fibdbUsers.connect({connection.databaseName, connection.userName, connection.password, {}, true});
        BuildUsersList({});
        // The setting is read over the main connection. A value outside 0 to 2, say 3, falls back
        // to the preset format 0.
        GridFormat = IntegerSetting(GetParameter(m_ctx, QStringLiteral("GRID_FORMAT")), 0);
        if (GridFormat < 0 || GridFormat > 2)
            GridFormat = 0;
        RestoreGridLayout(*g, GridFormat, m_ctx.appPath);
    } catch (...) {
        // No destructor runs after a failed construction: the grid must not outlive its view.
        releaseGrid();
        throw;
    }
    alAdmUsersUpdate();
}

// The members are destroyed before QWidget deletes its children, so the grid must go here, while
// dsUsers still exists. The data set is closed while its transactions and connection are still
// there.
TfrmAdmUsers::~TfrmAdmUsers()
{
    releaseGrid();
    fibdsUsers.close();
}

void TfrmAdmUsers::releaseGrid()
{
    // The grid goes before the view it shows, and the view's last signals find no rules to run.
    disconnect(&dsUsers, nullptr, this, nullptr);
    // Deleting a child takes it out of its parent's list, so QWidget does not delete it a second
    // time. The null pointer makes a second call harmless.
    delete ui->ehgUsers;
    ui->ehgUsers = nullptr;
}

grid::DataGrid* TfrmAdmUsers::grid() const
{
    return ui->ehgUsers;
}

QAction* TfrmAdmUsers::action(const QString& name) const
{
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void TfrmAdmUsers::closeEvent(QCloseEvent* event)
{
    // Format 0 is the preset and is not written back; only the user's formats 1 and 2 are.
    if (GridFormat == 1 || GridFormat == 2)
        SaveGridLayout(*ui->ehgUsers, GridFormat, m_ctx.appPath);
    // The connection goes with the window, not later when it is freed: a restore counts it.
    fibdsUsers.close();
    try {
        fibdbUsers.disconnect();
    } catch (const std::exception& e) {
        // A failed disconnect is only shown; the window closes all the same.
        HandleException(this, e);
    }
    QWidget::closeEvent(event);
}

// Takes a pointer to the step to run. The enabling is set again after a failure too, because the
// step may have closed the list or the connection before it threw.
void TfrmAdmUsers::guarded(void (TfrmAdmUsers::*step)())
{
    try {
        (this->*step)();
    } catch (const std::exception& e) {
        HandleException(this, e);
    }
    alAdmUsersUpdate();
}

// Built anew on each call from the window's connection, so the services log in as the user this
// window is connected with.
fb::ServiceParams TfrmAdmUsers::serviceParams() const
{
    return {serverName(), fibdbUsers.userName(), fibdbUsers.password(), {}};
}

QString TfrmAdmUsers::serverName() const
{
    return fb::serverOfDatabaseName(fibdbUsers.databaseName());
}

// Returns an empty name for a position outside the list, such as -1 when there is no current row.
// The callers count on it: a delete then does nothing, and BuildUsersList moves to no row.
QString TfrmAdmUsers::userNameAt(int position) const
{
    const int field = dsUsers.fieldIndex(kUserName);
    if (field < 0 || position < 0 || position >= dsUsers.rowCount())
        return {};
    return dsUsers.value(position, field).toString();
}

// Compares exactly, letter case included, so the caller passes the name in upper case. False when
// the list is not open.
bool TfrmAdmUsers::listed(const QString& userName) const
{
    const int field = fibdsUsers.isActive() ? fibdsUsers.fieldIndex(kUserName) : -1;
    if (field < 0)
        return false;
    // Every row, also those a filter of this window hides.
    for (int row = 0; row < fibdsUsers.totalRowCount(); ++row)
        if (fibdsUsers.rowValue(row, field).toString() == userName)
            return true;
    return false;
}

// Not a remote connection: the data set is left as it is, which at the start means never opened,
// so the list stays empty.
void TfrmAdmUsers::BuildUsersList(const QString& currentUser)
{
    if (!fibdbUsers.isRemote())
        return;
    fibdsUsers.close();
    QStringList selectText;
    // The accounts come back as the lines of a query, and the data set shows what that query
    // selects. It is closed before its SQL is replaced.
    ListServerUsers(serviceParams(), selectText);
    fibdsUsers.setSelectSql(selectText.join(QLatin1Char('\n')));
    fibdsUsers.open();
    if (!currentUser.isEmpty())
        dsUsers.locate(kUserName, fb::Value(currentUser));
}

// Gathers the facts from the connection and the view, and leaves the decision to AdmUsersEnabling.
// An inactive view counts as 0 rows.
void TfrmAdmUsers::alAdmUsersUpdate()
{
    TAdmUsersState s;
    s.server = fibdbUsers.isConnected() && fibdbUsers.isRemote();
    s.rows = dsUsers.isActive() ? dsUsers.rowCount() : 0;
    s.sysdbaCurrent = userNameAt(dsUsers.currentPosition()) == kSysdba;
    s.filtered = dsUsers.isFiltered();
    const TAdmUsersEnabling e = AdmUsersEnabling(s);
    ui->actAddNew->setEnabled(e.addNew);
    ui->actEdit->setEnabled(e.edit);
    ui->actDelete->setEnabled(e.del);
    ui->actRefresh->setEnabled(e.refresh);
    ui->actFind->setEnabled(e.find);
    ui->actFilterSelected->setEnabled(e.filterSelected);
    ui->actDeleteFilter->setEnabled(e.deleteFilter);
    ui->actPrint->setEnabled(e.print);
}

void TfrmAdmUsers::actRefreshExecute()
{
    // The name is read before the call, because BuildUsersList closes the data set it comes from.
    BuildUsersList(userNameAt(dsUsers.currentPosition()));
}

void TfrmAdmUsers::actAddNewExecute()
{
    TfrmAdmUser card(this);
    // The card lives outside the loop, so after a duplicate name or a refusal it opens again with
    // what was typed. Only Cancel or an added account ends the loop.
    for (;;) {
        if (card.exec() != QDialog::Accepted)
            return;
        const fb::ServerUser user = card.user();
        // The server keeps names upper-cased: "user1" is the listed USER1.
        if (listed(user.userName.toUpper())) {
            ShowMessageBox(QStringLiteral("На сервере %1 уже есть пользователь %2  !").arg(serverName(), user.userName),
                           QStringLiteral("Ошибка"));
            continue;
        }
        if (!AddServerUser(serviceParams(), user, card.password()))
            continue;
        // A refused grant is told inside; the account stays and is listed.
        (void)GrantOperatorRole(m_ctx, user.userName);
        // Located by the upper-cased name, as the list holds it; "user1" as typed would not be the
        // name listed.
        BuildUsersList(user.userName.toUpper());
        return;
    }
}

void TfrmAdmUsers::actEditExecute()
{
    const int position = dsUsers.currentPosition();
    if (position < 0)
        return;
    // A field the list does not have gives an empty text instead of a read at index -1.
    const auto text = [&](const char* field) {
        const int f = dsUsers.fieldIndex(QString::fromLatin1(field));
        return f < 0 ? QString() : dsUsers.value(position, f).toString();
    };
    TfrmAdmUser card(this);
    card.setUser({text("USER_NAME"), text("FIRST_NAME"), text("MIDDLE_NAME"), text("LAST_NAME")});
    for (;;) {
        if (card.exec() != QDialog::Accepted)
            return;
        const fb::ServerUser user = card.user();
        const QString password = card.password();
        if (!ModifyServerUser(serviceParams(), user, password))
            continue;
        // Letter case is ignored, since the login name may have been typed as "sysdba" while the
        // list shows SYSDBA.
        const bool own = user.userName.compare(fibdbUsers.userName(), Qt::CaseInsensitive) == 0;
        if (own && !password.trimmed().isEmpty() && password != fibdbUsers.password()) {
            // The server has the new password already, whatever the reconnect gives.
            if (m_ownPasswordChanged)
                m_ownPasswordChanged(password);
            const fb::ConnectParams params{fibdbUsers.databaseName(), fibdbUsers.userName(), password, {}};
            fibdsUsers.close();
            fibdbUsers.disconnect();
            fibdbUsers.connect(params);
        }
        BuildUsersList(user.userName);
        return;
    }
}

void TfrmAdmUsers::actDeleteExecute()
{
    const int position = dsUsers.currentPosition();
    const QString name = userNameAt(position);
    if (name.isEmpty())
        return;
    if (!DeleteServerUser(serviceParams(), name))
        return;
    // Told inside when refused; the account is gone either way.
    (void)RevokeOperatorRole(m_ctx, name);
    // The view still holds the old rows here, so this is the name of the row above the deleted
    // one. Deleting at position 2 makes the name from position 1 current; at position 0 the name
    // is empty and no row is looked for.
    BuildUsersList(userNameAt(position - 1));
}

// If the constructor throws, nothing has been shown and there is no window to free. After release
// the MDI child owns the window and destroys it on closing. The callback keeps a reference to
// state, which is sound because state outlives the windows.
void actAdminUsersExecute(TVetlanState& state)
{
    TWaitCursor wait;
    // The user changed his own password on the server: the services and a later reconnect log in with
    // it; the open connection stays as it is.
    auto window =
        std::make_unique<TfrmAdmUsers>(state.ctx, state.login.params, [&state](const QString& password) {
            state.login.params.password = password;
        });
    state.ShowMdiChild(window.release());
}
