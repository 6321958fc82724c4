/*
 * Binds the classifier commands of the main menu to the windows that show the books. A trigger
 * builds a new list over a data set owned by the main window and hands it to ShowMdiChild, with
 * exceptions reported on the way. The percents list takes three data sets instead of one, so it
 * has its own opener, which the КБК list reaches too through a callback.
 */
#include "app/uClassifierBooks.h"

#include "core/uVetlanApplication.h"
#include "core/ufrmVetlanMain.h"
#include "refbooks/ufrmNhiColumns.h"
#include "refbooks/ufrmNhiKBKs.h"
#include "refbooks/ufrmNhiOKVEDs.h"
#include "refbooks/ufrmNhiTaxBenefitPayerCategories.h"
#include "refbooks/ufrmNhiTaxPayerCategories.h"
#include "refbooks/ufrmNhiTaxPayerStatuses.h"
#include "refbooks/ufrmNhiTaxTypes.h"
#include "refbooks/ufrmPercentList.h"

#include <QAction>

#include <functional>

namespace {

// The percents list over the main window's shared books, shown in it; a КБК's ID shows only its rows.
void showPercents(TfrmVetlanMain& main, const fb::Value& kbkId)
{
    auto* list = new TfrmPercentList(main.ctx, main.fibdsNhiPercents, main.fibdsNhiKBK, main.fibdsNhiOKTMO);
    // A null ID skips the narrowing, as for the menu command, which has no КБК to pass.
    if (!kbkId.isNull())
        list->ShowKbkOnly(kbkId);
    main.ShowMdiChild(list);
}

void bindAction(TfrmVetlanMain& main, const char* action, std::function<void()> open)
{
    QAction* a = main.menuAction(QString::fromLatin1(action));
    if (!a)
        return;
    a->setEnabled(true);
    // The slot keeps its own copy of open, since it runs long after this call has returned.
    QObject::connect(a, &QAction::triggered, &main, [&main, open] {
        try {
            open();
        } catch (const std::exception& e) {
            HandleException(&main, e);
        }
    });
}

// The member pointer is resolved at the trigger, not at binding, so the list gets the data set of
// that very window.
template <class List>
void bind(TfrmVetlanMain& main, const char* action, fb::DataSet TfrmVetlanMain::*dataSet,
          std::function<void(List&)> setUp = {})
{
    bindAction(main, action, [&main, dataSet, setUp] {
        auto* list = new List(main.ctx, main.*dataSet);
        // An empty std::function throws when called, hence the test; the set-up comes before the
        // list is shown.
        if (setUp)
            setUp(*list);
        main.ShowMdiChild(list);
    });
}

} // namespace

void BindClassifierBooks(TfrmVetlanMain& main)
{
    bind<TfrmNhiKBKs>(main, "actNhiKBK", &TfrmVetlanMain::fibdsNhiKBK, [&main](TfrmNhiKBKs& list) {
        list.SetPercentsOpener([&main](const fb::Value& kbkId) { showPercents(main, kbkId); });
    });
    bind<TfrmNhiOKVEDs>(main, "actNhiOKVED", &TfrmVetlanMain::fibdsNhiOKVED);
    bind<TfrmNhiTaxPayerCategories>(main, "actNhiTaxPayerCategories",
                                    &TfrmVetlanMain::fibdsNhiTaxPayerCategories);
    bind<TfrmNhiTaxBenefitPayerCategories>(main, "actNhiTaxBenefitPayerCategories",
                                           &TfrmVetlanMain::fibdsNhiTaxBenefitPayerCategories);
    bind<TfrmNhiTaxPayerStatuses>(main, "actNhiTaxPayerStatuses", &TfrmVetlanMain::fibdsNhiTaxPayerStatuses);
    bind<TfrmNhiColumns>(main, "actNhiColumns", &TfrmVetlanMain::fibdsNhiColumns);
    bind<TfrmNhiTaxTypes>(main, "actNhiTaxTypes", &TfrmVetlanMain::fibdsNhiTaxTypes);
    bindAction(main, "actNhiPercents", [&main] { showPercents(main, {}); });
}
