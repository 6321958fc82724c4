#pragma once

#include "platform/fb/DataSet.h"
#include "refbooks/uAddress.h"

#include <QDialog>

class QLineEdit;
class TDbContext;
namespace grid {
class DbLookupCombo;
}

// The structured address of a territory's administration. Shown with the record to edit; after OK the
// record holds what was saved.
class TfrmAddress : public QDialog
{
    Q_OBJECT
public:
    TfrmAddress(TDbContext& ctx, QWidget* owner);
    ~TfrmAddress() override;

    TAddress address;

    QLineEdit *edtCountry, *edtPostCode, *edtDistrict, *edtCity, *edtSettlement, *edtPLAN_STR, *edtStreet,
        *edtHouse, *edtBuilding, *edtFlat, *edtUNIQUE_ID;
    grid::DbLookupCombo *cbbRegion, *cbbDistrictType, *cbbCityType, *cbbSettlementType, *cbbStreetType;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void btnSaveClick();

    fb::DataSet fibdsRegions, fibdsDistrictTypes, fibdsSettlementTypes, fibdsStreetTypes, fibdsCityTypes;
};
