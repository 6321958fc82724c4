/*
 * Declares a list window that is TfrmNhiBook plus a constructor.
 */
#pragma once

#include "refbooks/ufrmNhiBook.h"

class TfrmNhiTaxPayerCategories : public TfrmNhiBook
{
    Q_OBJECT
public:
    TfrmNhiTaxPayerCategories(TDbContext& ctx, fb::DataSet& dataSet, QWidget* parent = nullptr);
};
