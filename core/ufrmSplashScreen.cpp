#include "core/ufrmSplashScreen.h"

#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_System.h"
#include "core/uInstallation.h"
#include "ui_ufrmSplashScreen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QUrl>

namespace {

const QString kLoading = QStringLiteral("Загрузка приложения...");

} // namespace

TfrmSplashScreen::TfrmSplashScreen(QWidget* owner) : TfrmSplashScreen(owner, TInstallation::get()) {}

TfrmSplashScreen::TfrmSplashScreen(QWidget* owner, const TInstallation& inst)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TfrmSplashScreen>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    ui->lblVersion->setText(QStringLiteral("(версия: ") + GetAppVersion() + QLatin1Char(')'));
    ui->lblPhone->setText(inst.phone);
    // The maker's address is shown; a click writes to the support address.
    if (!inst.email.isEmpty())
        ui->lblEmail->setText(QStringLiteral("<a href=\"mailto:%1\">%2</a>")
                                  .arg(inst.supportEmail.toHtmlEscaped(), inst.email.toHtmlEscaped()));
    if (!inst.web.isEmpty())
        ui->lblWeb->setText(
            QStringLiteral("<a href=\"%1\">%2</a>").arg(inst.web.toHtmlEscaped(), inst.web.toHtmlEscaped()));
    // The shell opens the web site; the mail goes through the mail program, or its address is shown.
    connect(ui->lblEmail, &QLabel::linkActivated, this,
            [this](const QString& link) { OpenMailOrShowAddress(this, QUrl(link)); });
    ui->lblWeb->setOpenExternalLinks(true);
    CenterOnScreen(*this);
    m_timer.setInterval(200);
    connect(&m_timer, &QTimer::timeout, this, &TfrmSplashScreen::tick);
    m_timer.start();
}

TfrmSplashScreen::~TfrmSplashScreen() = default;

void TfrmSplashScreen::showFirstLoadNote()
{
    ui->lblLoading->hide();
    ui->lblFirstLoad->show();
    repaint();
}

QString TfrmSplashScreen::loadingText() const
{
    return ui->lblLoading->text();
}

void TfrmSplashScreen::tick()
{
    if (TerminateRequested()) {
        close();
        return;
    }
    // Esc needs the keyboard: a window manager gives none to a new splash by itself, and asking
    // before the window is mapped is lost. Once it had the keyboard, the user may go elsewhere.
    if (!m_hadKeyboard && isVisible()) {
        if (isActiveWindow())
            m_hadKeyboard = true;
        else
            activateWindow();
    }
    if (ui->lblLoading->isHidden())
        return;
    QString text = ui->lblLoading->text() + QLatin1Char('.');
    if (text.right(20) == QString(20, QLatin1Char('.')))
        text = kLoading;
    ui->lblLoading->setText(text);
}

bool TfrmSplashScreen::event(QEvent* event)
{
    // It stays on top: a dialog of the start-up would open under it.
    if (event->type() == QEvent::WindowBlocked && isVisible()) {
        m_hiddenForDialog = true;
        hide();
    } else if (event->type() == QEvent::WindowUnblocked && m_hiddenForDialog) {
        m_hiddenForDialog = false;
        show();
    }
    return QWidget::event(event);
}

void TfrmSplashScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}
