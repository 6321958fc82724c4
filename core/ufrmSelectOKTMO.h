#pragma once

#include "core/ufrmSelectRecord.h"

// A municipal formation in force from the shared ОКТМО rows, narrowed by the caller's filter. The filter
// is the dialog's own: the book windows over the same rows keep theirs. Throws grid::Error on a filter it
// cannot use.
class TfrmSelectOKTMO : public TfrmSelectRecord
{
    Q_OBJECT
public:
    TfrmSelectOKTMO(fb::DataSet& rows, const QString& extraFilter, QWidget* parent = nullptr);
};
