#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QShowEvent;
class TDbContext;
namespace fb {
class DataSet;
}
namespace grid {
class DbLookupCombo;
}
namespace Ui {
class TfrmAddOKVED;
}

// Naming an ОКВЭД code that a check met: its name and, when ticked, the code it is a subsection of, chosen
// from the ОКВЭД book (the code one level up at first) or added to it on the spot.
class TfrmAddOKVED : public QDialog
{
    Q_OBJECT
public:
    // parentCode: the parent named before, if any; it is ticked and chosen again.
    TfrmAddOKVED(TDbContext& ctx, QWidget* owner, fb::DataSet& okvedBook, const QString& code,
                 const QString& parentCode, const QString& name);
    ~TfrmAddOKVED() override;

    QString name() const;
    // The chosen parent's code when the box is ticked; empty otherwise.
    QString parentCode() const;
    grid::DbLookupCombo* lookup() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose(const QString& code);
    void bbtnAddNewClick();

    std::unique_ptr<Ui::TfrmAddOKVED> ui;
    TDbContext& m_ctx;
    fb::DataSet& m_book;
    QString m_parentCode;
};
