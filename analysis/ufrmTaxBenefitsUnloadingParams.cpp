/*
 * Fits the common unloading dialog to tax benefits by giving it a title, a year label and the
 * unloading step itself.
 */
#include "analysis/ufrmTaxBenefitsUnloadingParams.h"

#include "core/uCommonProcs_Dialogs.h"
#include "core/uVetlanState.h"

TfrmTaxBenefitsUnloadingParams::TfrmTaxBenefitsUnloadingParams(TVetlanState& state, QWidget* parent)
    : TfrmUnloadingParams(state, "frmTaxBenefitsUnloadingParams",
                          QStringLiteral("Выгрузка информации о предоставленных налоговых льготах"),
                          QStringLiteral("Отчётный год"), parent)
{
}

// Returning false keeps the dialog open, as the base accepts it just on true; the count is
// reported after a written file.
bool TfrmTaxBenefitsUnloadingParams::Unload(const TUnloadingParams& params, const QString& folder)
{
    const TUnloadingResult result = UnloadTaxBenefits(m_state.ctx, params, folder, host);
    if (!result.written)
        return false;
    ShowInformationBox(TaxBenefitsUnloadedText(result.count), QStringLiteral("Выгрузка"));
    return true;
}
