/*
 * Adds a territory question to the unloading dialog it derives from. Unload asks for the
 * territory, writes the files through UnloadOktmo and then reports the outcome, offering the list
 * of errors if there are any.
 */
#include "analysis/ufrmOKTMOUnloadingParams.h"

#include "analysis/ufrmUnloadingErrors.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Select.h"
#include "core/uVetlanState.h"

#include <QMessageBox>

TfrmOKTMOUnloadingParams::TfrmOKTMOUnloadingParams(TVetlanState& state, QWidget* parent)
    : TfrmUnloadingParams(state, "frmOKTMOUnloadingParams",
                          QStringLiteral("Выгрузка информации об административно-территориальном составе"),
                          QStringLiteral("Отчетный год"), parent)
{
    askTerritory = [&state] {
        return SelectOKTMO(state.books, {}, false);
    };
}

bool TfrmOKTMOUnloadingParams::Unload(const TUnloadingParams& params, const QString& folder)
{
    const QString territory = askTerritory();
    if (territory.isEmpty())
        return false;
    const TUnloadingResult result = UnloadOktmo(m_state.ctx, params, territory, folder, host);
    // False means that nothing was written, as with a cancelled territory question. Errors in a
    // written unloading still give true, whether or not the user opens their list.
    if (!result.written)
        return false;
    if (result.errors.isEmpty()) {
        ShowInformationBox(UnloadedText(), QStringLiteral("Выгрузка"));
    } else if (QMessageBox::warning(this, QStringLiteral("Внимание"), OktmoUnloadedWithErrorsText(),
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        TfrmUnloadingErrors errors(this);
        errors.SetErrors(result.errors);
        errors.exec();
    }
    return true;
}
