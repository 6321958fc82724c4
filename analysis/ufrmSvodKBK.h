#pragma once

#include "analysis/ufrmSvod.h"

class QLineEdit;

// A summary of one resource by КБК: by КБК, or one КБК by districts, settlements, ОКВЭД, statuses or
// categories; filtered by КБК and territory.
class TfrmSvodKBK : public TfrmSvod
{
    Q_OBJECT
public:
    // level 1: the territory list holds the districts only. Opened by Open once shown.
    TfrmSvodKBK(TVetlanState& state, QWidget* parent, const QString& resourceId, const QString& kbkId,
                const QString& oktmoCode, const QString& okvedGroup, const QString& queryName,
                const QString& caption, int level);

    const int Level;
    grid::DbLookupCombo *const cbbKBK, *const cbbOKTMO;
    QLineEdit *const edtKBKName, *const edtOKTMOName;
};
