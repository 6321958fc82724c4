#pragma once

#include "core/ufrmSelectRecord.h"
#include "platform/fb/DataSet.h"

class TDbContext;

// The information resources that finished loading: a month still being loaded, or left half-loaded, is no
// choice. Another query lists other resources in the same columns (ID, FOR_MONTH, FOR_YEAR): the months
// holding debtors.
class TfrmSelectResource : public TfrmSelectRecord
{
    Q_OBJECT
public:
    TfrmSelectResource(TDbContext& ctx, QWidget* parent = nullptr,
                       const QString& query = QStringLiteral("Resource"));

private:
    fb::DataSet fibdsResources;
};
