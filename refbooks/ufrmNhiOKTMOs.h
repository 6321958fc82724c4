#pragma once

#include "core/ufrmGrid.h"

class QAction;

// The ОКТМО book: the territories of the shared book data set, their settlements, and the deactivation
// of every territory outside the own one (and its undoing).
class TfrmNhiOKTMOs : public TfrmGrid
{
    Q_OBJECT
public:
    // oktmo: the shared book data set (not owned; it outlives the window).
    TfrmNhiOKTMOs(TDbContext& ctx, fb::DataSet& oktmo, QWidget* parent = nullptr);
    ~TfrmNhiOKTMOs() override;

    void alGridUpdate() override;

    fb::DataSet fibdsOKATO;

private:
    void actOKATOsExecute();
    void actDeactivateExcessiveExecute();
    void actActivateExcessiveExecute();

    QAction *actOKATOs = nullptr, *actDeactivateExcessive = nullptr, *actActivateExcessive = nullptr;
};
