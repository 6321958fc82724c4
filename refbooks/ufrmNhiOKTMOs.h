#pragma once

#include "core/ufrmGrid.h"

class QAction;
struct TLoginFacts;
class TVetlanState;

// The ОКТМО book: the territories of the shared book data set, their settlements, and the deactivation
// of every territory outside the own one (and its undoing).
class TfrmNhiOKTMOs : public TfrmGrid
{
    Q_OBJECT
public:
    // Over the state's shared book; the deactivation reads the login's territory level.
    explicit TfrmNhiOKTMOs(TVetlanState& state, QWidget* parent = nullptr);
    ~TfrmNhiOKTMOs() override;

    void alGridUpdate() override;

    fb::DataSet fibdsOKATO;

private:
    void actOKATOsExecute();
    void actDeactivateExcessiveExecute();
    void actActivateExcessiveExecute();

    const TLoginFacts& m_login;
    QAction *actOKATOs = nullptr, *actDeactivateExcessive = nullptr, *actActivateExcessive = nullptr;
};
