/*
 * Declares a card whose only addition to TfrmNhiBookCard is its constructor.
 */
#pragma once

#include "refbooks/ufrmNhiBookCard.h"

class TfrmNhiTaxType : public TfrmNhiBookCard
{
    Q_OBJECT
public:
    TfrmNhiTaxType(TDbContext* ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet);
};
