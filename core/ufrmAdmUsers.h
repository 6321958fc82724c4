#pragma once

#include "core/uVetlanState.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Database.h"
#include "platform/fb/Service.h"
#include "platform/fb/Transaction.h"
#include "platform/grid/DataView.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TfrmAdmUsers;
}
namespace grid {
class DataGrid;
}
class QAction;
class QMenu;
class TDbContext;

// What the enabling of the users window's actions depends on.
struct TAdmUsersState
{
    bool server = false; // the window's connection is to a server: its accounts can be administered
    int rows = 0;
    bool sysdbaCurrent = false;
    bool filtered = false;
};

struct TAdmUsersEnabling
{
    bool addNew, edit, del, refresh, find, filterSelected, deleteFilter, print;
};

TAdmUsersEnabling AdmUsersEnabling(const TAdmUsersState& state);

// The server's accounts: listed, added (with the role OPERATOR in the program's database), changed
// and deleted through the server's security service, over a connection of the window's own to the
// main connection's database as its user. On the embedded engine the list stays empty: its accounts
// are no one's logins.
class TfrmAdmUsers : public QWidget, public IOwnConnection
{
    Q_OBJECT
public:
    // ctx: the main connection, which grants and revokes the role. connection: the database, user and
    // password the window connects with (no role); a failure to connect throws. ownPasswordChanged is
    // told the new password when the user changes his own.
    TfrmAdmUsers(TDbContext& ctx, const fb::ConnectParams& connection,
                 std::function<void(const QString& password)> ownPasswordChanged, QWidget* parent = nullptr);
    ~TfrmAdmUsers() override;

    fb::Database& ownConnection() override { return fibdbUsers; }

    grid::DataGrid* grid() const;
    QAction* action(const QString& name) const;
    QMenu* popupMenu() const { return pmAdmUsers; }

    // Lists the accounts again, the one of that name current.
    void BuildUsersList(const QString& currentUser);
    void alAdmUsersUpdate();

    fb::Database fibdbUsers;
    fb::Transaction fibtrRead{fibdbUsers};
    fb::Transaction fibtrWrite{fibdbUsers};
    fb::DataSet fibdsUsers;
    grid::DataView dsUsers;
    int GridFormat = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void actRefreshExecute();
    void actAddNewExecute();
    void actEditExecute();
    void actDeleteExecute();
    void guarded(void (TfrmAdmUsers::*step)());
    void releaseGrid();
    fb::ServiceParams serviceParams() const;
    QString serverName() const;
    QString userNameAt(int position) const;
    bool listed(const QString& userName) const;

    std::unique_ptr<Ui::TfrmAdmUsers> ui;
    TDbContext& m_ctx;
    std::function<void(const QString&)> m_ownPasswordChanged;
    QMenu* pmAdmUsers;
};

// The main menu's "Пользователи": the window over the main connection, shown as an MDI child. The
// password the program keeps for the services follows a change of the user's own.
void actAdminUsersExecute(TVetlanState& state);
