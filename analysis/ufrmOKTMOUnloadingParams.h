#pragma once

#include "analysis/ufrmUnloadingParams.h"

// The T02 unloading: the administrative-territorial composition of a chosen territory.
class TfrmOKTMOUnloadingParams : public TfrmUnloadingParams
{
    Q_OBJECT
public:
    explicit TfrmOKTMOUnloadingParams(TVetlanState& state, QWidget* parent = nullptr);

    // Seam for the tests: the territory question, its ОКТМО code; empty when cancelled.
    std::function<QString()> askTerritory;

protected:
    bool Unload(const TUnloadingParams& params, const QString& folder) override;
};
