#include "intake/ufrmReceiverSender.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Settings.h"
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
    m_details = {
        {QStringLiteral("RECEIVER_NAME"), QStringLiteral("Наименование получателя файлов"),
         ui->edtReceiverName},
        {QStringLiteral("RECEIVER_FIO"), QStringLiteral("ФИО получателя файлов"), ui->edtReceiverFIO},
        {QStringLiteral("RECEIVER_JOBTITLE"), QStringLiteral("Должность получателя файлов"),
         ui->edtReceiverJobtitle},
        {QStringLiteral("RECEIVER_PHONE"), QStringLiteral("Телефон получателя файлов"), ui->edtReceiverPhone},
        {QStringLiteral("RECEIVER_EMAIL"), QStringLiteral("E-mail получателя файлов"), ui->edtReceiverEmail},
        {QStringLiteral("SENDER_NAME"), QStringLiteral("Наименование отправителя файлов"), ui->edtSenderName},
        {QStringLiteral("SENDER_FIO"), QStringLiteral("ФИО отправителя файлов"), ui->edtSenderFIO},
        {QStringLiteral("SENDER_JOBTITLE"), QStringLiteral("Должность отправителя файлов"),
         ui->edtSenderJobTitle},
        {QStringLiteral("SENDER_PHONE"), QStringLiteral("Телефон отправителя файлов"), ui->edtSenderPhone},
        {QStringLiteral("SENDER_EMAIL"), QStringLiteral("E-mail отправителя файлов"), ui->edtSenderEmail},
    };
    FormCreate();
}

TfrmReceiverSender::~TfrmReceiverSender() = default;

void TfrmReceiverSender::FormCreate()
{
    for (const TDetail& d : m_details) {
        const fb::Value value = GetParameter(m_ctx, d.Code);
        d.Edit->setText(value.isNull() ? QString() : value.toString());
    }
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
    std::vector<TSetting> settings;
    for (const TDetail& d : m_details)
        settings.push_back({d.Code, d.Description, QStringLiteral("string"), d.Edit->text()});
    try {
        SetParameters(m_ctx, settings);
    } catch (const std::exception& e) {
        ShowErrorText(ErrorMessage(e));
        return;
    }
    accept();
}
