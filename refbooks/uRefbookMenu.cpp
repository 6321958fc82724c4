#include "refbooks/uRefbookMenu.h"

#include "core/uVetlanState.h"
#include "refbooks/ufrmNhiColumns.h"
#include "refbooks/ufrmNhiKBKs.h"
#include "refbooks/ufrmNhiOKTMOs.h"
#include "refbooks/ufrmNhiOKVEDs.h"
#include "refbooks/ufrmNhiTaxBenefitPayerCategories.h"
#include "refbooks/ufrmNhiTaxPayerCategories.h"
#include "refbooks/ufrmNhiTaxPayerStatuses.h"
#include "refbooks/ufrmNhiTaxTypes.h"

namespace {

template <class List>
TMenuRow book(TVetlanState& state, const char* action, fb::DataSet TReferenceBooks::*dataSet)
{
    return {QString::fromLatin1(action), [&state, dataSet](QObject*) {
                state.ShowMdiChild(new List(state.ctx, state.books.*dataSet));
            }};
}

} // namespace

TMenuRows RefbookMenuRows(TVetlanState& state)
{
    return {
        book<TfrmNhiKBKs>(state, "actNhiKBK", &TReferenceBooks::fibdsNhiKBK),
        book<TfrmNhiOKVEDs>(state, "actNhiOKVED", &TReferenceBooks::fibdsNhiOKVED),
        book<TfrmNhiTaxPayerCategories>(state, "actNhiTaxPayerCategories",
                                        &TReferenceBooks::fibdsNhiTaxPayerCategories),
        book<TfrmNhiTaxBenefitPayerCategories>(state, "actNhiTaxBenefitPayerCategories",
                                               &TReferenceBooks::fibdsNhiTaxBenefitPayerCategories),
        book<TfrmNhiTaxPayerStatuses>(state, "actNhiTaxPayerStatuses",
                                      &TReferenceBooks::fibdsNhiTaxPayerStatuses),
        book<TfrmNhiColumns>(state, "actNhiColumns", &TReferenceBooks::fibdsNhiColumns),
        book<TfrmNhiTaxTypes>(state, "actNhiTaxTypes", &TReferenceBooks::fibdsNhiTaxTypes),
        {QStringLiteral("actNhiOKTMO"),
         [&state](QObject*) {
             state.ShowMdiChild(new TfrmNhiOKTMOs(state));
         }},
    };
}
