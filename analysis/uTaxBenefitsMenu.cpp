#include "analysis/uTaxBenefitsMenu.h"

#include "analysis/ufrmTaxBenefits.h"
#include "core/uVetlanState.h"

TMenuRows TaxBenefitsMenuRows(TVetlanState& state)
{
    return {
        {QStringLiteral("actTaxBenefits"),
         [&state](QObject*) {
             state.ShowMdiChild(new TfrmTaxBenefits(state));
         }},
    };
}
