#include "refbooks/ufrmNhiTaxPayerStatuses.h"

#include "refbooks/ufrmNhiTaxPayerStatus.h"

TfrmNhiTaxPayerStatuses::TfrmNhiTaxPayerStatuses(TDbContext& ctx, fb::DataSet& dataSet, QWidget* parent)
    : TfrmNhiBook(ctx, dataSet, QStringLiteral("Справочник статусов налогоплательщиков"),
                  {{"CODE", "Код статуса", 14},
                   {"NAME", "Наименование статуса", 100},
                   {"IS_ACTIVE", "Действует", 10}},
                  parent)
{
    SetEditForm(new TfrmNhiTaxPayerStatus(&ctx, this, false, dataSet), QStringLiteral("TAXPAYER_STATUS_TBL"));
}
