#pragma once

#include "core/ufrmSelectRecord.h"
#include "platform/fb/DataSet.h"

class TDbContext;

// Every kind of activity of the book; the names are long, so the columns keep their widths.
class TfrmSelectOKVED : public TfrmSelectRecord
{
    Q_OBJECT
public:
    TfrmSelectOKVED(TDbContext& ctx, QWidget* parent = nullptr);

private:
    fb::DataSet fibdsOKVED;
};
