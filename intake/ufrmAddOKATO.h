#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class TDbContext;
namespace fb {
class DataSet;
}
namespace grid {
class DbLookupCombo;
}
namespace Ui {
class TfrmAddOKATO;
}

// Naming an ОКАТО code that a check met: the settlement's name and the municipality it belongs to, chosen
// from the ОКТМО book (the own one at first) or added to it on the spot.
class TfrmAddOKATO : public QDialog
{
    Q_OBJECT
public:
    TfrmAddOKATO(TDbContext& ctx, QWidget* owner, fb::DataSet& oktmoBook, const QString& code,
                 const QString& settlementName);
    ~TfrmAddOKATO() override;

    QString settlementName() const;
    // The ОКТМО code of the chosen municipality; empty when none is chosen.
    QString oktmoCode() const;
    grid::DbLookupCombo* lookup() const;

private:
    void bbtnAddNewClick();

    std::unique_ptr<Ui::TfrmAddOKATO> ui;
    TDbContext& m_ctx;
    fb::DataSet& m_book;
};
