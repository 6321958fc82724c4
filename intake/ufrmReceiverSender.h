#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class QLineEdit;
class TDbContext;

namespace Ui {
class TfrmReceiverSender;
}

// The reception protocol's period, number, receiver and sender. The ten details are settings: shown as
// saved, saved again by "Продолжить".
class TfrmReceiverSender : public QDialog
{
    Q_OBJECT
public:
    TfrmReceiverSender(TDbContext& ctx, QWidget* owner);
    ~TfrmReceiverSender() override;

    // The month (1 to 12) and year shown.
    void setPeriod(int year, int month);
    int month() const;
    QString year() const;
    QString protocolNumber() const;

    // "Продолжить": the ten settings written in one transaction, then the dialog closes; an error keeps it
    // open.
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A setting with the edit that shows it.
    struct TDetail
    {
        QString Code, Description;
        QLineEdit* Edit;
    };
    void FormCreate();

    std::unique_ptr<Ui::TfrmReceiverSender> ui;
    TDbContext& m_ctx;
    std::vector<TDetail> m_details;
};
