/*
 * Builds the card of one tax type from two text fields, for CODE and NAME, on TfrmNhiBookCard.
 */
#include "refbooks/ufrmNhiTaxType.h"

TfrmNhiTaxType::TfrmNhiTaxType(TDbContext* ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet)
    : TfrmNhiBookCard(ctx, owner, noCliches, dataSet, "frmNhiTaxType", QStringLiteral("Вид налога"))
{
    AddEdit("edtCode", "CODE", QStringLiteral("Код вида налога"));
    AddEdit("edtName", "NAME", QStringLiteral("Наименование вида налога"));
}
