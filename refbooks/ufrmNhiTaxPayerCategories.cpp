/*
 * Sets up the common book window over TAXPAYER_CATEGORY_TBL with code, name and active columns.
 */
#include "refbooks/ufrmNhiTaxPayerCategories.h"

#include "refbooks/ufrmNhiTaxpayerCategory.h"

// The card factory keeps references to ctx and dataSet, so both have to outlive the window's use
// of it.
TfrmNhiTaxPayerCategories::TfrmNhiTaxPayerCategories(TDbContext& ctx, fb::DataSet& dataSet, QWidget* parent)
    : TfrmNhiBook(
          ctx, dataSet, QStringLiteral("frmNhiTaxPayerCategories"),
          QStringLiteral("Справочник категорий налогоплательщиков"),
          {{"CODE", "Код категории", 16},
           {"NAME", "Наименование категории", 100},
           {"IS_ACTIVE", "Действует", 10}},
          QStringLiteral("TAXPAYER_CATEGORY_TBL"),
          [&ctx, &dataSet](QWidget* list) { return new TfrmNhiTaxpayerCategory(&ctx, list, false, dataSet); },
          parent)
{
}
