#include "refbooks/ufrmNhiKBK.h"

TfrmNhiKBK::TfrmNhiKBK(QWidget* owner, bool noCliches, fb::DataSet& dataSet)
    : TfrmNhiBookCard(owner, noCliches, dataSet, "frmNhiKBK", QStringLiteral("Код бюджетной классификации"))
{
    AddEdit("edtCode", "CODE", QStringLiteral("Код дохода"));
    AddEdit("edtName", "NAME", QStringLiteral("Наименование дохода"));
    AddCheck("chbIsActive", "IS_ACTIVE", QStringLiteral("Действует"));
}
