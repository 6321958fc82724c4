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

#include <QAction>

namespace {

template <class List>
void bind(TfrmVetlanMain& main, const char* action, fb::DataSet TfrmVetlanMain::*dataSet)
{
    QAction* a = main.menuAction(QString::fromLatin1(action));
    if (!a)
        return;
    a->setEnabled(true);
    QObject::connect(a, &QAction::triggered, &main, [&main, dataSet] {
        try {
            main.ShowMdiChild(new List(main.ctx, main.*dataSet));
        } catch (const std::exception& e) {
            HandleException(&main, e);
        }
    });
}

} // namespace

void BindClassifierBooks(TfrmVetlanMain& main)
{
    bind<TfrmNhiKBKs>(main, "actNhiKBK", &TfrmVetlanMain::fibdsNhiKBK);
    bind<TfrmNhiOKVEDs>(main, "actNhiOKVED", &TfrmVetlanMain::fibdsNhiOKVED);
    bind<TfrmNhiTaxPayerCategories>(main, "actNhiTaxPayerCategories",
                                    &TfrmVetlanMain::fibdsNhiTaxPayerCategories);
    bind<TfrmNhiTaxBenefitPayerCategories>(main, "actNhiTaxBenefitPayerCategories",
                                           &TfrmVetlanMain::fibdsNhiTaxBenefitPayerCategories);
    bind<TfrmNhiTaxPayerStatuses>(main, "actNhiTaxPayerStatuses", &TfrmVetlanMain::fibdsNhiTaxPayerStatuses);
    bind<TfrmNhiColumns>(main, "actNhiColumns", &TfrmVetlanMain::fibdsNhiColumns);
    bind<TfrmNhiTaxTypes>(main, "actNhiTaxTypes", &TfrmVetlanMain::fibdsNhiTaxTypes);
}
