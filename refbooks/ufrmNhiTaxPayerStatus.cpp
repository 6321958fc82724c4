#include "refbooks/ufrmNhiTaxPayerStatus.h"

TfrmNhiTaxPayerStatus::TfrmNhiTaxPayerStatus(QWidget* owner, bool noCliches, fb::DataSet& dataSet)
    : TfrmNhiBookCard(owner, noCliches, dataSet, "frmNhiTaxPayerStatus",
                      QStringLiteral("Статус налогоплательщика"))
{
    AddEdit("edtCode", "CODE", QStringLiteral("Код статуса"));
    AddEdit("edtName", "NAME", QStringLiteral("Наименование статуса"));
    AddCheck("chbIsActive", "IS_ACTIVE", QStringLiteral("Действует"));
}
