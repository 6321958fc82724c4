/*
 * Collects the period, number and contact details for a reception protocol and keeps the details
 * as settings. The constructor fills the month list, wires the buttons and loads the saved
 * details; the caller may then set a period. Confirming saves the details before the dialog
 * closes, while the period and number are not saved here, only read back through the getters.
 */
#include "intake/ufrmReceiverSender.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Text.h"
#include "core/uDbContext.h"
#include "ui_ufrmReceiverSender.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

TfrmReceiverSender::TfrmReceiverSender(TDbContext& ctx, QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmReceiverSender>()), m_ctx(ctx)
{
    ui->setupUi(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    for (int m = 1; m <= 12; ++m)
        ui->cbbMonth->addItem(QStringLiteral("%1 %2").arg(m, 2, 10, QLatin1Char('0')).arg(MonthName(m)));
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmReceiverSender::btnOKClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Position is the only link between an edit and its setting: edit i shows and returns value i
    // of kReceiverSenderSettings, so swapping two here would store one detail under the other's
    // setting.
    m_edits = {ui->edtReceiverName,  ui->edtReceiverFIO, ui->edtReceiverJobtitle, ui->edtReceiverPhone,
               ui->edtReceiverEmail, ui->edtSenderName,  ui->edtSenderFIO,        ui->edtSenderJobTitle,
               ui->edtSenderPhone,   ui->edtSenderEmail};
    // Must follow the filling of m_edits, whose pointers it writes through.
    FormCreate();
}

TfrmReceiverSender::~TfrmReceiverSender() = default;

void TfrmReceiverSender::FormCreate()
{
    const QStringList values = ReceiverSettingValues(m_ctx, kReceiverSenderSettings);
    for (std::size_t i = 0; i < m_edits.size(); ++i)
        m_edits[i]->setText(values[qsizetype(i)]);
}

void TfrmReceiverSender::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setFixedSize(size());
    // In the middle of the screen, not of the dialog that opens it.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TfrmReceiverSender::setPeriod(int year, int month)
{
    // A month outside 1 to 12 leaves the current choice alone, while the year is written either
    // way. Month 3 selects index 2, the item starting with "03".
    if (month >= 1 && month <= 12)
        ui->cbbMonth->setCurrentIndex(month - 1);
    ui->edtYear->setText(QString::number(year));
}

int TfrmReceiverSender::month() const
{
    return ui->cbbMonth->currentIndex() + 1;
}

QString TfrmReceiverSender::year() const
{
    return ui->edtYear->text();
}

QString TfrmReceiverSender::protocolNumber() const
{
    return ui->edtProtocolNum->text();
}

void TfrmReceiverSender::btnOKClick()
{
    QStringList values;
    for (const QLineEdit* edit : m_edits)
        values << edit->text();
    try {
        SaveReceiverSettings(m_ctx, kReceiverSenderSettings, values);
    } catch (const std::exception& e) {
        ShowErrorText(ErrorMessage(e));
        return;
    }
    accept();
}
