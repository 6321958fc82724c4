/*
 * Declares a card that consists of nothing but its constructor.
 */
#pragma once

#include "refbooks/ufrmNhiBookCard.h"

class TfrmNhiKBK : public TfrmNhiBookCard
{
    Q_OBJECT
public:
    TfrmNhiKBK(TDbContext* ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet);
};
