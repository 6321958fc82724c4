#pragma once

#include "refbooks/ufrmNhiBook.h"

#include <vector>

class TVetlanState;
class QAction;

// The fields a copy of a benefit takes: all but the stamp of its unloading, so the copy is due.
const std::vector<const char*>& TaxBenefitCopiedFields();

// The register of granted tax benefits over its own data set, with their card; each row carries the
// stamp (date and file) of the unloading that sent it to the tax service.
class TfrmTaxBenefits : public TfrmNhiBook
{
    Q_OBJECT
public:
    explicit TfrmTaxBenefits(TVetlanState& state, QWidget* parent = nullptr);

    void alGridUpdate() override;

protected:
    void actAddNewExecute() override;
    void actEditExecute() override;

private:
    void actCopyExecute();
    void actUnloadTaxBenefitsExecute();
    void actCancelTaxBenefitsUnloadingExecute();
    void refreshKeepingPosition();

    TVetlanState& m_state;
    QAction* actCopy = nullptr;
    // The values a copy puts into the row just inserted; empty for a plain add.
    std::vector<fb::Value> m_copied;
};
