#pragma once

#include "analysis/ufrmUnloadingParams.h"

// The T01 unloading: the granted tax benefits not yet sent, stamped with the file once it is written.
class TfrmTaxBenefitsUnloadingParams : public TfrmUnloadingParams
{
    Q_OBJECT
public:
    explicit TfrmTaxBenefitsUnloadingParams(TVetlanState& state, QWidget* parent = nullptr);

protected:
    bool Unload(const TUnloadingParams& params, const QString& folder) override;
};
