/*
 * Sets up the common book window over TAXPAYER_STATUS_TBL with code, name and active columns.
 */
#include "refbooks/ufrmNhiTaxPayerStatuses.h"

#include "refbooks/ufrmNhiTaxPayerStatus.h"

// Cards are opened on the list's own data set, held by reference, so it must outlive the window's
// use of them.
TfrmNhiTaxPayerStatuses::TfrmNhiTaxPayerStatuses(TDbContext& ctx, fb::DataSet& dataSet, QWidget* parent)
    : TfrmNhiBook(
          ctx, dataSet, QStringLiteral("frmNhiTaxPayerStatuses"),
          QStringLiteral("Справочник статусов налогоплательщиков"),
          {{"CODE", "Код статуса", 14},
           {"NAME", "Наименование статуса", 100},
           {"IS_ACTIVE", "Действует", 10}},
          QStringLiteral("TAXPAYER_STATUS_TBL"),
          [&ctx, &dataSet](QWidget* list) { return new TfrmNhiTaxPayerStatus(&ctx, list, false, dataSet); },
          parent)
{
}
