#pragma once

#include "core/ufrmEditRecordForm.h"

class TDbContext;
namespace grid {
class DbLineEdit;
}

// A settlement of a territory; a code another territory already has is refused before it is posted.
class TfrmNhiOKTMOOKATO : public TfrmEditRecordForm
{
    Q_OBJECT
public:
    TfrmNhiOKTMOOKATO(TDbContext& ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet);

    grid::DbLineEdit* edtSETTLEMENT_NAME;
    grid::DbLineEdit* edtOKATO_CODE;

protected:
    void actSaveExecute() override;

private:
    TDbContext& m_ctx;
};
