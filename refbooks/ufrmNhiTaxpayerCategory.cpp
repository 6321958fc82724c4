/*
 * Builds the card of one taxpayer category: text fields for CODE and NAME and a check box for
 * IS_ACTIVE, over the data set handed to TfrmNhiBookCard.
 */
#include "refbooks/ufrmNhiTaxpayerCategory.h"

TfrmNhiTaxpayerCategory::TfrmNhiTaxpayerCategory(TDbContext* ctx, QWidget* owner, bool noCliches,
                                                 fb::DataSet& dataSet)
    : TfrmNhiBookCard(ctx, owner, noCliches, dataSet, "frmNhiTaxpayerCategory",
                      QStringLiteral("Категория налогоплательщика"))
{
    AddEdit("edtCode", "CODE", QStringLiteral("Код категории"));
    AddEdit("edtName", "NAME", QStringLiteral("Наименование категории"));
    AddCheck("chbIsActive", "IS_ACTIVE", QStringLiteral("Действует"));
}
