/*
 * Declares a card that takes everything but its constructor from TfrmNhiBookCard.
 */
#pragma once

#include "refbooks/ufrmNhiBookCard.h"

class TfrmNhiTaxpayerCategory : public TfrmNhiBookCard
{
    Q_OBJECT
public:
    TfrmNhiTaxpayerCategory(TDbContext* ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet);
};
