/*
 * Declares a list window whose only addition to TfrmNhiBook is its constructor.
 */
#pragma once

#include "refbooks/ufrmNhiBook.h"

class TfrmNhiTaxTypes : public TfrmNhiBook
{
    Q_OBJECT
public:
    TfrmNhiTaxTypes(TDbContext& ctx, fb::DataSet& dataSet, QWidget* parent = nullptr);
};
