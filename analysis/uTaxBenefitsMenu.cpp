/*
 * Builds the menu rows that open the tax benefit register as an MDI child and run the two
 * unloading dialogs.
 */
#include "analysis/uTaxBenefitsMenu.h"

#include "analysis/ufrmOKTMOUnloadingParams.h"
#include "analysis/ufrmTaxBenefits.h"
#include "analysis/ufrmTaxBenefitsUnloadingParams.h"
#include "core/uVetlanState.h"

TMenuRows TaxBenefitsMenuRows(TVetlanState& state)
{
    // The handlers hold state by reference, so it has to outlive the rows. Each call makes a fresh
    // window or dialog.
    return {
        {QStringLiteral("actTaxBenefits"),
         [&state](QObject*) { state.ShowMdiChild(new TfrmTaxBenefits(state)); },
         {},
         {}},
        {QStringLiteral("actUnloadOKTMO"),
         [&state](QObject*) {
             TfrmOKTMOUnloadingParams dialog(state, state.mainWindow());
             dialog.exec();
         },
         {},
         {}},
        {QStringLiteral("actUnloadTaxBenefits"),
         [&state](QObject*) {
             TfrmTaxBenefitsUnloadingParams dialog(state, state.mainWindow());
             dialog.exec();
         },
         {},
         {}},
    };
}
