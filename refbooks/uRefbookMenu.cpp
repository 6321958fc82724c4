/*
 * Builds the rows that tie action names to the windows of the reference books. A row's handler
 * creates a new window when it is called and passes it to ShowMdiChild. The handlers hold state by
 * reference, so it must outlive the rows. Lists that need only a context and a data set go through
 * book; the percents and OKTMO windows are given the whole state.
 */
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
#include "refbooks/ufrmPercentList.h"

namespace {

// List is named at each call rather than deduced, which lets a plain lambda convert to the setUp
// parameter.
template <class List>
TMenuRow book(TVetlanState& state, const char* action, fb::DataSet TReferenceBooks::*dataSet,
              std::function<void(List&)> setUp = {})
{
    // The member pointer and setUp are captured by value because the handler runs after this
    // function has returned. The data set itself is picked from state.books only at that time.
    return {QString::fromLatin1(action), [&state, dataSet, setUp](QObject*) {
                auto* list = new List(state.ctx, state.books.*dataSet);
                // Calling an empty std::function would throw, and most books pass none. The set-up
                // comes before the window is shown.
                if (setUp)
                    setUp(*list);
                state.ShowMdiChild(list);
            }};
}

// The percents list; a КБК's ID shows only its rows.
void showPercents(TVetlanState& state, const fb::Value& kbkId)
{
    // A null kbkId leaves the list unrestricted; otherwise the restriction is applied before the
    // window is shown.
    auto* list = new TfrmPercentList(state);
    if (!kbkId.isNull())
        list->ShowKbkOnly(kbkId);
    state.ShowMdiChild(list);
}

} // namespace

TMenuRows RefbookMenuRows(TVetlanState& state)
{
    return {
        book<TfrmNhiKBKs>(state, "actNhiKBK", &TReferenceBooks::fibdsNhiKBK,
                          [&state](TfrmNhiKBKs& list) {
                              // The window receives a callback for opening the percents of a given
                              // ID, so the creation of that list stays in showPercents.
                              list.SetPercentsOpener(
                                  [&state](const fb::Value& kbkId) { showPercents(state, kbkId); });
                          }),
        book<TfrmNhiOKVEDs>(state, "actNhiOKVED", &TReferenceBooks::fibdsNhiOKVED),
        book<TfrmNhiTaxPayerCategories>(state, "actNhiTaxPayerCategories",
                                        &TReferenceBooks::fibdsNhiTaxPayerCategories),
        book<TfrmNhiTaxBenefitPayerCategories>(state, "actNhiTaxBenefitPayerCategories",
                                               &TReferenceBooks::fibdsNhiTaxBenefitPayerCategories),
        book<TfrmNhiTaxPayerStatuses>(state, "actNhiTaxPayerStatuses",
                                      &TReferenceBooks::fibdsNhiTaxPayerStatuses),
        book<TfrmNhiColumns>(state, "actNhiColumns", &TReferenceBooks::fibdsNhiColumns),
        book<TfrmNhiTaxTypes>(state, "actNhiTaxTypes", &TReferenceBooks::fibdsNhiTaxTypes),
        {QStringLiteral("actNhiPercents"),
         [&state](QObject*) {
             // The empty braces make a null identifier, so the menu opens the list with every row.
             showPercents(state, {});
         }},
        {QStringLiteral("actNhiOKTMO"),
         [&state](QObject*) {
             state.ShowMdiChild(new TfrmNhiOKTMOs(state));
         }},
    };
}
