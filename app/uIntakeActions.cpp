#include "app/uIntakeActions.h"

#include "core/uVetlanApplication.h"
#include "core/ufrmVetlanMain.h"
#include "intake/uCommonProcs_OktmoRecoding.h"
#include "intake/uOktmoRecoding.h"
#include "intake/ufrmLoadData.h"

#include <QAction>

void BindIntakeActions(TfrmVetlanMain& main)
{
    if (QAction* a = main.menuAction(QStringLiteral("actLoadData"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, [&main] {
            try {
                // The recoding lives around the dialog: the load counts into it, the log gets it after.
                TOktmoRecodingTable recoding;
                LoadOktmoRecoding(main.ctx, recoding);
                {
                    TfrmLoadData dialog(main.ctx, recoding, &main);
                    dialog.exec();
                }
                LogOktmoRecoding(recoding);
            } catch (const std::exception& e) {
                HandleException(&main, e);
            }
        });
    }
}
