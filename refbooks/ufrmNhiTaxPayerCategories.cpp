#include "refbooks/ufrmNhiTaxPayerCategories.h"

#include "refbooks/ufrmNhiTaxpayerCategory.h"

TfrmNhiTaxPayerCategories::TfrmNhiTaxPayerCategories(TDbContext& ctx, fb::DataSet& dataSet, QWidget* parent)
    : TfrmNhiBook(ctx, dataSet, QStringLiteral("Справочник категорий налогоплательщиков"),
                  {{"CODE", "Код категории"}, {"NAME", "Наименование категории"}, {"IS_ACTIVE", "Действует"}},
                  parent)
{
    SetEditForm(new TfrmNhiTaxpayerCategory(this, false, dataSet), QStringLiteral("TAXPAYER_CATEGORY_TBL"));
}
