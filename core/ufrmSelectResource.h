#pragma once

#include "core/ufrmSelectRecord.h"
#include "platform/fb/DataSet.h"

class TDbContext;

// The information resources that finished loading: a month still being loaded, or left half-loaded, is no
// choice.
class TfrmSelectResource : public TfrmSelectRecord
{
    Q_OBJECT
public:
    TfrmSelectResource(TDbContext& ctx, QWidget* parent = nullptr);

private:
    fb::DataSet fibdsResources;
};
