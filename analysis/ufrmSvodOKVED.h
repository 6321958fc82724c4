#pragma once

#include "analysis/ufrmSvod.h"

class QLineEdit;

// A summary of one resource by kinds of economic activity: by ОКВЭД codes, sections or the classes of
// a section, one code by КБК or by districts, one section or class by codes, districts, КБК, statuses
// or categories; filtered by ОКВЭД code and territory, the group kept from creation.
class TfrmSvodOKVED : public TfrmSvod
{
    Q_OBJECT
public:
    // level 1: the territory list holds the districts only. Opened by Open once shown.
    TfrmSvodOKVED(TVetlanState& state, QWidget* parent, const QString& resourceId, const QString& okvedCode,
                  const QString& oktmoCode, const QString& okvedGroup, const QString& queryName,
                  const QString& caption, int level);

    const int Level;
    grid::DbLookupCombo *const cbbOKVED, *const cbbOKTMO;
    QLineEdit *const edtOKVEDName, *const edtOKTMOName;
};
