/*
 * Declares a book window that adds only its constructor to TfrmNhiBook.
 */
#pragma once

#include "refbooks/ufrmNhiBook.h"

class TfrmNhiTaxBenefitPayerCategories : public TfrmNhiBook
{
    Q_OBJECT
public:
    TfrmNhiTaxBenefitPayerCategories(TDbContext& ctx, fb::DataSet& dataSet, QWidget* parent = nullptr);
};
