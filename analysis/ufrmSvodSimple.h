#pragma once

#include "analysis/ufrmSvod.h"

// Any summary whose only filter is the resource: the cross selections, the summaries by districts and
// settlements, the ratings. No drop-downs, no drill-downs; a settlement's named places when it has them.
class TfrmSvodSimple : public TfrmSvod
{
    Q_OBJECT
public:
    // Opened by Open once shown.
    TfrmSvodSimple(TVetlanState& state, QWidget* parent, const QString& resourceId, const QString& queryName,
                   const QString& caption);
};
