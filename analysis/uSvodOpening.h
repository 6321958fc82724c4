#pragma once

#include "core/uCommonProcs_NamedQuery.h"

#include <QString>

class QWidget;
class TDbContext;
namespace fb {
class DataSet;
}
namespace grid {
class DataView;
}

// Opens a summary's data set on a worker while the wait window shows (GUI thread only). The
// consolidation question is put first, here; the view leaves the data set while the worker opens it
// (the data set tells its views on the worker's thread) and comes back after success and failure
// alike. A failure is logged in one line and shown in the error box. opening is set for the duration,
// so that the window's action rules leave the data set alone. Returns the preparation time in
// milliseconds, or -1 when the opening failed.
qint64 OpenSvodDataSet(TDbContext& ctx, QWidget* owner, grid::DataView& view, fb::DataSet& dataSet,
                       const QString& queryName, const TParamValues& params, bool& opening);
