/*
 * Sets up the common book window over TAX_BENEFIT_PAYER_CATEGORY_TBL with a code and a name
 * column.
 */
#include "refbooks/ufrmNhiTaxBenefitPayerCategories.h"

#include "refbooks/ufrmNhiTaxBenefitPayerCategory.h"

TfrmNhiTaxBenefitPayerCategories::TfrmNhiTaxBenefitPayerCategories(TDbContext& ctx, fb::DataSet& dataSet,
                                                                   QWidget* parent)
    : TfrmNhiBook(
          ctx, dataSet, QStringLiteral("frmNhiTaxBenefitPayerCategories"),
          QStringLiteral("Справочник льготных категорий налогоплательщиков"),
          {{"CODE", "Код льготной категории", 24}, {"NAME", "Наименование льготной категории", 100}},
          QStringLiteral("TAX_BENEFIT_PAYER_CATEGORY_TBL"),
          [&ctx, &dataSet](QWidget* list) {
              // The card edits the same data set the list shows; the lambda holds ctx and dataSet
              // by reference, so both must outlive it.
              return new TfrmNhiTaxBenefitPayerCategory(&ctx, list, false, dataSet);
          },
          parent)
{
}
