#pragma once

#include "core/ufrmSelectRecord.h"
#include "platform/fb/DataSet.h"

class TDbContext;

// Every taxpayer category of the book.
class TfrmSelectCategory : public TfrmSelectRecord
{
    Q_OBJECT
public:
    TfrmSelectCategory(TDbContext& ctx, QWidget* parent = nullptr);

private:
    fb::DataSet fibdsCategories;
};
