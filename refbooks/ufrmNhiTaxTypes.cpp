#include "refbooks/ufrmNhiTaxTypes.h"

#include "refbooks/ufrmNhiTaxType.h"

TfrmNhiTaxTypes::TfrmNhiTaxTypes(TDbContext& ctx, fb::DataSet& dataSet, QWidget* parent)
    : TfrmNhiBook(ctx, dataSet, QStringLiteral("Справочник видов налога"),
                  {{"CODE", "Код вида налога", 18}, {"NAME", "Наименование вида налога", 100}}, parent)
{
    SetEditForm(new TfrmNhiTaxType(&ctx, this, false, dataSet), QStringLiteral("TAX_TYPE_TBL"));
}
