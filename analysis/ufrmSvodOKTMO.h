#pragma once

#include "analysis/ufrmSvod.h"

class QLineEdit;

// A summary of one resource over the settlements of one municipal or city district, with drill-downs
// into the summaries by КБК of four kinds of amounts.
class TfrmSvodOKTMO : public TfrmSvod
{
    Q_OBJECT
public:
    // Opened by Open once shown.
    TfrmSvodOKTMO(TVetlanState& state, QWidget* parent, const QString& resourceId, const QString& oktmoCode,
                  const QString& queryName, const QString& caption);

    grid::DbLookupCombo* const cbbOKTMO;
    QLineEdit* const edtOKTMOName;
};
