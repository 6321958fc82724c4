#pragma once

#include "core/ufrmSelectRecord.h"

// A revenue code in force from the shared КБК rows, narrowed by the caller's filter. The filter is the
// dialog's own: the book windows over the same rows keep theirs. Throws grid::Error on a filter it cannot
// use.
class TfrmSelectKBK : public TfrmSelectRecord
{
    Q_OBJECT
public:
    TfrmSelectKBK(fb::DataSet& rows, const QString& extraFilter, QWidget* parent = nullptr);
};
