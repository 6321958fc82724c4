/*
 * Enables the ОКТМО command; each trigger opens a new list over the main window's shared data set,
 * without looking for one already open.
 */
#include "app/uBindOKTMO.h"

#include "core/ufrmVetlanMain.h"
#include "refbooks/ufrmNhiOKTMOs.h"

#include <QAction>

void BindOKTMOActions(TfrmVetlanMain& main)
{
    QAction* action = main.menuAction(QStringLiteral("actNhiOKTMO"));
    if (!action)
        return;
    action->setEnabled(true);
    QObject::connect(action, &QAction::triggered, &main,
                     [&main] { main.ShowMdiChild(new TfrmNhiOKTMOs(main.ctx, main.fibdsNhiOKTMO)); });
}
