/*
 * Builds the card of one taxpayer status: text fields for CODE and NAME and a check box for
 * IS_ACTIVE, with the rest left to TfrmNhiBookCard.
 */
#include "refbooks/ufrmNhiTaxPayerStatus.h"

TfrmNhiTaxPayerStatus::TfrmNhiTaxPayerStatus(TDbContext* ctx, QWidget* owner, bool noCliches,
                                             fb::DataSet& dataSet)
    : TfrmNhiBookCard(ctx, owner, noCliches, dataSet, "frmNhiTaxPayerStatus",
                      QStringLiteral("Статус налогоплательщика"))
{
    AddEdit("edtCode", "CODE", QStringLiteral("Код статуса"));
    AddEdit("edtName", "NAME", QStringLiteral("Наименование статуса"));
    AddCheck("chbIsActive", "IS_ACTIVE", QStringLiteral("Действует"));
}
