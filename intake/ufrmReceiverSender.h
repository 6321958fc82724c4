#pragma once

#include "intake/uReceiverSettings.h"

#include <QDialog>
#include <QString>

#include <array>
#include <memory>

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
    void FormCreate();

    std::unique_ptr<Ui::TfrmReceiverSender> ui;
    TDbContext& m_ctx;
    std::array<QLineEdit*, std::size(kReceiverSenderSettings)> m_edits; // in the settings' order
};
