/*
 * Enables the file check command and runs one modal check dialog per trigger, between loading the
 * recoding and logging it.
 */
#include "app/uBindIntake.h"

#include "core/ufrmVetlanMain.h"
#include "intake/uCommonProcs_OktmoRecoding.h"
#include "intake/uOktmoRecoding.h"
#include "intake/ufrmControlProgress.h"

#include <QAction>

void BindIntakeActions(TfrmVetlanMain& main)
{
    QAction* control = main.menuAction(QStringLiteral("actControlFiles"));
    if (!control)
        return;
    control->setEnabled(true);
    // The recoding lives for one check, and its log follows it.
    QObject::connect(control, &QAction::triggered, &main, [&main] {
        // Declared before the dialog and so destroyed after it; the log waits for exec to return.
        TOktmoRecodingTable recoding;
        LoadOktmoRecoding(main.ctx, recoding);
        TfrmControlProgress dialog(main.ctx, recoding, &main);
        dialog.exec();
        LogOktmoRecoding(recoding);
    });
}
