/*
 * Builds the card of one budget code from three bound editors; their order here is their order on
 * the screen.
 */
#include "refbooks/ufrmNhiKBK.h"

TfrmNhiKBK::TfrmNhiKBK(TDbContext* ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet)
    : TfrmNhiBookCard(ctx, owner, noCliches, dataSet, "frmNhiKBK",
                      QStringLiteral("Код бюджетной классификации"))
{
    AddEdit("edtCode", "CODE", QStringLiteral("Код дохода"));
    AddEdit("edtName", "NAME", QStringLiteral("Наименование дохода"));
    AddCheck("chbIsActive", "IS_ACTIVE", QStringLiteral("Действует"));
}
