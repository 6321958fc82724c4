#pragma once

#include "analysis/ufrmSvod.h"

class QLineEdit;

// The twin summaries of one resource by taxpayer status and by taxpayer category: over all of them,
// one's by КБК, by ОКВЭД sections and by the classes of one section, and the monitoring selections;
// filtered by territory and by the status or category. The two differ only in their description.
class TfrmSvodStatus : public TfrmSvod
{
    Q_OBJECT
public:
    // oktmoChoice false: the territory given stays for the window's life. Opened by Open once shown.
    TfrmSvodStatus(TVetlanState& state, QWidget* parent, const QString& resourceId, const QString& oktmoCode,
                   const QString& queryName, const QString& caption, const QString& statusId,
                   const QString& okvedGroup, bool oktmoChoice);

    grid::DbLookupCombo *const cbbOKTMO, *const cbbStatus;
    QLineEdit *const edtOKTMOName, *const edtStatusName;
};

// With the settlements of a row's settlement.
class TfrmSvodCategory : public TfrmSvod
{
    Q_OBJECT
public:
    TfrmSvodCategory(TVetlanState& state, QWidget* parent, const QString& resourceId,
                     const QString& oktmoCode, const QString& queryName, const QString& caption,
                     const QString& categoryId, const QString& okvedGroup);

    grid::DbLookupCombo *const cbbOKTMO, *const cbbCategory;
    QLineEdit *const edtOKTMOName, *const edtCategoryName;
};
