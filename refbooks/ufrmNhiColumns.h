#pragma once

#include "refbooks/ufrmNhiBook.h"

// The indicator column descriptions: read-only, no editor, no table.
class TfrmNhiColumns : public TfrmNhiBook
{
    Q_OBJECT
public:
    TfrmNhiColumns(TDbContext& ctx, fb::DataSet& dataSet, QWidget* parent = nullptr);
};
