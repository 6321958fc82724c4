/*
 * Enables the resources command and keeps its viewer to a single instance: the first trigger
 * creates it, and later ones bring its subwindow to the front while it exists.
 */
#include "app/uIntakeWindows.h"

#include "core/uVetlanApplication.h"
#include "core/ufrmVetlanMain.h"
#include "intake/ufrmResources.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

void BindIntakeWindows(TfrmVetlanMain& main)
{
    if (QAction* a = main.menuAction(QStringLiteral("actResources"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, [&main] {
            // One viewer at a time: a second would write Contents.ini over the first's.
            static QPointer<TfrmResources> frmResources;
            try {
                // The pointer outlives the trigger because it is static, and QPointer clears it
                // once the viewer is deleted, so no dangling window is activated here.
                if (frmResources) {
                    if (auto* sub = qobject_cast<QMdiSubWindow*>(frmResources->parentWidget()))
                        sub->mdiArea()->setActiveSubWindow(sub);
                    return;
                }
                auto* viewer = new TfrmResources(main.ctx);
                frmResources = viewer;
                main.ShowMdiChild(viewer);
            } catch (const std::exception& e) {
                HandleException(&main, e);
            }
        });
    }
}
