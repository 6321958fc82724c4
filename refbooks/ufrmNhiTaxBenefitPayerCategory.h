/*
 * Declares a card that adds only its constructor to TfrmNhiBookCard.
 */
#pragma once

#include "refbooks/ufrmNhiBookCard.h"

class TfrmNhiTaxBenefitPayerCategory : public TfrmNhiBookCard
{
    Q_OBJECT
public:
    TfrmNhiTaxBenefitPayerCategory(TDbContext* ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet);
};
