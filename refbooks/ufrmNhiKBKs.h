#pragma once

#include "refbooks/ufrmNhiBook.h"

class TfrmNhiKBKs : public TfrmNhiBook
{
    Q_OBJECT
public:
    TfrmNhiKBKs(TDbContext& ctx, fb::DataSet& dataSet, QWidget* parent = nullptr);

protected:
    void actRefreshExecute() override;
};
