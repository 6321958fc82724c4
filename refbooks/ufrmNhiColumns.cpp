/*
 * Sets up a two-column list; the empty table name and the empty editor function leave it without
 * record editing.
 */
#include "refbooks/ufrmNhiColumns.h"

TfrmNhiColumns::TfrmNhiColumns(TDbContext& ctx, fb::DataSet& dataSet, QWidget* parent)
    : TfrmNhiBook(ctx, dataSet, QStringLiteral("frmNhiColumns"), QStringLiteral("Описание полей"),
                  {
                      {"CODE", "Код", 8},
                      {"NAME", "Название", 100},
                  },
                  {}, {}, parent)
{
}
