#pragma once

#include "refbooks/ufrmNhiBookCard.h"

class TfrmNhiTaxpayerCategory : public TfrmNhiBookCard
{
    Q_OBJECT
public:
    TfrmNhiTaxpayerCategory(QWidget* owner, bool noCliches, fb::DataSet& dataSet);
};
