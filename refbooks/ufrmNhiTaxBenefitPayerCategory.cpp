/*
 * Builds the card of one benefit category on top of TfrmNhiBookCard, which gets the data set and
 * the window title; only two text fields, for CODE and NAME, are added.
 */
#include "refbooks/ufrmNhiTaxBenefitPayerCategory.h"

TfrmNhiTaxBenefitPayerCategory::TfrmNhiTaxBenefitPayerCategory(TDbContext* ctx, QWidget* owner,
                                                               bool noCliches, fb::DataSet& dataSet)
    : TfrmNhiBookCard(ctx, owner, noCliches, dataSet, "frmNhiTaxBenefitPayerCategory",
                      QStringLiteral("Льготная категория налогоплательщика"))
{
    AddEdit("edtCode", "CODE", QStringLiteral("Код льготной категории"));
    AddEdit("edtName", "NAME", QStringLiteral("Наименование льготной категории"));
}
