#pragma once

#include "refbooks/ufrmNhiBook.h"

class TfrmNhiTaxPayerStatuses : public TfrmNhiBook
{
    Q_OBJECT
public:
    TfrmNhiTaxPayerStatuses(TDbContext& ctx, fb::DataSet& dataSet, QWidget* parent = nullptr);
};
