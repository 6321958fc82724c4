#pragma once

#include "core/ufrmSelectRecord.h"
#include "platform/fb/DataSet.h"

class TDbContext;

// Every taxpayer status of the book.
class TfrmSelectStatus : public TfrmSelectRecord
{
    Q_OBJECT
public:
    TfrmSelectStatus(TDbContext& ctx, QWidget* parent = nullptr);

private:
    fb::DataSet fibdsStatus;
};
