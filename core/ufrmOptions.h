#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmOptions;
}
namespace fb {
class DataSet;
}
class TDbContext;

// The settings of the installation: the region, the monitored territory, the receiver's name
// and the defaults of the lists and the loader.
class TfrmOptions : public QDialog
{
    Q_OBJECT
public:
    // oktmo: the shared data set of the territories (OKTMO_CODE, OKATO_CODE, NAME).
    TfrmOptions(TDbContext& ctx, fb::DataSet& oktmo, QWidget* parent = nullptr);
    ~TfrmOptions() override;

private:
    void LoadSettings();
    void fillTerritories(fb::DataSet& oktmo);
    void updateEnabled();
    void chkbRepConstrClick(bool checked);
    void btnSaveClick();

    std::unique_ptr<Ui::TfrmOptions> ui;
    TDbContext& m_ctx;
};
