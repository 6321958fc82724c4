/*
 * Declares a card that is TfrmNhiBookCard plus a constructor.
 */
#pragma once

#include "refbooks/ufrmNhiBookCard.h"

class TfrmNhiTaxPayerStatus : public TfrmNhiBookCard
{
    Q_OBJECT
public:
    TfrmNhiTaxPayerStatus(TDbContext* ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet);
};
