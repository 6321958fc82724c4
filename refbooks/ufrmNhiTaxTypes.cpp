/*
 * Sets up the common book window over TAX_TYPE_TBL with a code and a name column, and a card
 * factory that holds ctx and dataSet by reference.
 */
#include "refbooks/ufrmNhiTaxTypes.h"

#include "refbooks/ufrmNhiTaxType.h"

TfrmNhiTaxTypes::TfrmNhiTaxTypes(TDbContext& ctx, fb::DataSet& dataSet, QWidget* parent)
    : TfrmNhiBook(
          ctx, dataSet, QStringLiteral("frmNhiTaxTypes"), QStringLiteral("Справочник видов налога"),
          {{"CODE", "Код вида налога", 18}, {"NAME", "Наименование вида налога", 100}},
          QStringLiteral("TAX_TYPE_TBL"),
          [&ctx, &dataSet](QWidget* list) { return new TfrmNhiTaxType(&ctx, list, false, dataSet); }, parent)
{
}
