/*
 * Wires the administration commands of the main menu to their handlers. An action missing from the
 * menu is passed over, and a std::exception thrown by a handler is turned into a HandleException
 * call inside the slot, so it does not travel into Qt's event loop.
 */
#include "app/uAdministration.h"

#include "core/uBackupRestoreActions.h"
#include "core/uVetlanApplication.h"
#include "core/ufrmAdmUsers.h"
#include "core/ufrmVetlanMain.h"

#include <QAction>
#include <QMenu>

#include <exception>

namespace {

void bind(TfrmVetlanMain& main, const char* name, void (*execute)(TfrmVetlanMain&, QObject*))
{
    QAction* a = main.menuAction(QString::fromLatin1(name));
    if (!a)
        return;
    QObject::connect(a, &QAction::triggered, &main, [&main, a, execute] {
        try {
            execute(main, a);
        } catch (const std::exception& e) {
            HandleException(&main, e);
        }
    });
}

} // namespace

void BindAdministration(TfrmVetlanMain& main)
{
    // The lambda drops the sender, which this handler does not take, to fit bind's function
    // pointer.
    bind(main, "actAdminUsers", [](TfrmVetlanMain& m, QObject*) { actAdminUsersExecute(m); });
    bind(main, "actAdmBackupDB", &actAdmBackupDBExecute);
    bind(main, "actAdmRestoreDB", &actAdmRestoreDBExecute);
    if (auto* menu = main.findChild<QMenu*>(QStringLiteral("miAdmin")))
        QObject::connect(menu, &QMenu::aboutToShow, &main, [&main] { UpdateAdministrationActions(main); });
}
