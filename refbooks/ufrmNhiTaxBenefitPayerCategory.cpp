#include "refbooks/ufrmNhiTaxBenefitPayerCategory.h"

TfrmNhiTaxBenefitPayerCategory::TfrmNhiTaxBenefitPayerCategory(QWidget* owner, bool noCliches,
                                                               fb::DataSet& dataSet)
    : TfrmNhiBookCard(owner, noCliches, dataSet, "frmNhiTaxBenefitPayerCategory",
                      QStringLiteral("Льготная категория налогоплательщика"))
{
    AddEdit("edtCode", "CODE", QStringLiteral("Код льготной категории"));
    AddEdit("edtName", "NAME", QStringLiteral("Наименование льготной категории"));
}
