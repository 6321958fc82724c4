#pragma once

#include "core/ufrmEditRecordForm.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Value.h"

#include <vector>

class QAction;
class QPushButton;
class TDbContext;
struct TAddress;
namespace grid {
class DbLineEdit;
class DbCheckBox;
} // namespace grid

// The card of a territory of the ОКТМО book. Its own ОКАТО code becomes a settlement of it once it is
// saved; a code another territory has is refused before the row is posted. The structured address is
// edited in the address dialog and kept as the flat text too.
class TfrmNhiOKTMO : public TfrmEditRecordForm
{
    Q_OBJECT
public:
    TfrmNhiOKTMO(TDbContext& ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet);
    ~TfrmNhiOKTMO() override;

    QAction* action(const QString& name) const;
    void alEditRecordUpdate();
    void reject() override;

    grid::DbLineEdit *edtOKTMO_CODE, *edtOKTMO_CTRL_NUM, *edtKTMOV_CODE, *edtNAME, *edtOKATO_CODE,
        *edtADM_ADDRESS, *edtEMAIL, *edtADM_KPP, *edtADM_OGRN, *edtADM_INN, *edtFIN_OKATO_CODE;
    grid::DbCheckBox* chkIS_ACTIVE;

    fb::DataSet fibdsOKATO, fibdsAddress;

protected:
    void actSaveExecute() override;
    void showEvent(QShowEvent* event) override;

private:
    void actOKATOsExecute();
    void actEditAddressExecute();
    void writeAddress(bool found, const TAddress& address);
    void deleteAddresses(const std::vector<fb::Value>& ids, const fb::Value& keep);

    TDbContext& m_ctx;
    QAction *actOKATOs, *actEditAddress;
    fb::Value m_shownAddressId;                 // the row the card referred to when it was shown
    std::vector<fb::Value> m_insertedAddresses; // rows this card made
};
