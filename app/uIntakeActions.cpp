/*
 * Binds the intake commands: the check and the load run as modal dialogs around a fresh recoding
 * table, while the resources viewer is an MDI child kept to a single instance. The commands share
 * one wrapper that enables the action and reports exceptions from its run.
 */
#include "app/uIntakeActions.h"

#include "core/uVetlanApplication.h"
#include "core/ufrmVetlanMain.h"
#include "intake/uCommonProcs_OktmoRecoding.h"
#include "intake/uOktmoRecoding.h"
#include "intake/ufrmControlProgress.h"
#include "intake/ufrmLoadData.h"
#include "intake/ufrmResources.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <functional>

namespace {

void bind(TfrmVetlanMain& main, const char* name, std::function<void()> run)
{
    QAction* a = main.menuAction(QString::fromLatin1(name));
    if (!a)
        return;
    a->setEnabled(true);
    QObject::connect(a, &QAction::triggered, &main, [&main, run] {
        try {
            run();
        } catch (const std::exception& e) {
            HandleException(&main, e);
        }
    });
}

// The recoding lives around one dialog: the dialog counts into it, the log gets it after.
template <class TDialog> void withRecoding(TfrmVetlanMain& main)
{
    TOktmoRecodingTable recoding;
    LoadOktmoRecoding(main.ctx, recoding);
    {
        // The inner block destroys the dialog before the log is written, so even its destructor is
        // done with the recoding by then. An exception from the dialog skips the log and reaches
        // the handler in bind.
        TDialog dialog(main.ctx, recoding, &main);
        dialog.exec();
    }
    LogOktmoRecoding(recoding);
}

} // namespace

void BindIntakeActions(TfrmVetlanMain& main)
{
    bind(main, "actControlFiles", [&main] { withRecoding<TfrmControlProgress>(main); });
    bind(main, "actLoadData", [&main] { withRecoding<TfrmLoadData>(main); });
    bind(main, "actResources", [&main] {
        // One viewer at a time: a second would write Contents.ini over the first's.
        static QPointer<TfrmResources> frmResources;
        // QPointer turns null when the viewer is destroyed, so the next trigger after closing it
        // that way builds a new one.
        if (frmResources) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(frmResources->parentWidget()))
                sub->mdiArea()->setActiveSubWindow(sub);
            return;
        }
        auto* viewer = new TfrmResources(main.ctx);
        frmResources = viewer;
        main.ShowMdiChild(viewer);
    });
}
