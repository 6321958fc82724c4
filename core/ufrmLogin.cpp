/*
 * Asks for a user name and password and opens the context's database connection with them. The
 * name is filled in when the dialog is shown, OK stays off until both boxes hold text, and
 * pressing it tries to connect. A wrong name or password leaves the dialog open for another try,
 * any other database error ends the program, and success stores the name for the next login.
 * Meanwhile a key filter and a timer share one Caps Lock flag: the filter sets it, the timer shows
 * or removes the warning balloon.
 */
#include "core/ufrmLogin.h"

#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_System.h"
#include "core/uDbContext.h"
#include "platform/fb/Error.h"
#include "platform/text/IniFile.h"
#include "ui_ufrmLogin.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>

namespace {

constexpr long kIscLogin = 335544472L; // "Your user name and password are not defined..."
const QString kSysdba = QStringLiteral("SYSDBA");

} // namespace

// The text is searched as well, ignoring case, so that a refusal is still recognised when the
// error does not carry the engine code.
TLoginFailure ClassifyLoginError(const fb::Error& error)
{
    if (error.hasEngineCode(kIscLogin) ||
        error.text().toLower().contains(QLatin1String("user name and password")))
        return TLoginFailure::WrongCredentials;
    return TLoginFailure::Other;
}

TfrmLogin::TfrmLogin(TDbContext& ctx, const QString& databaseName, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmLogin>()), m_ctx(ctx), m_databaseName(databaseName)
{
    ui->setupUi(this);
    ui->imgUser->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(48, 48));
    connect(ui->edtUserName, &QLineEdit::textChanged, this, &TfrmLogin::updateEnabled);
    connect(ui->edtPassword, &QLineEdit::textChanged, this, &TfrmLogin::updateEnabled);
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmLogin::btnOKClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Key presses go to the box that has the focus, not to the dialog, so the filter has to sit on
    // both boxes.
    ui->edtUserName->installEventFilter(this);
    ui->edtPassword->installEventFilter(this);
    tmCapsLock.setInterval(500);
    connect(&tmCapsLock, &QTimer::timeout, this, &TfrmLogin::tmCapsLockTimer);
    tmCapsLock.start();
    // It comes before the main window is shown.
    CenterOnScreen(*this);
}

TfrmLogin::~TfrmLogin()
{
    delete m_balloon;
}

void TfrmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only SYSDBA may run a pending update of the database structure.
    if (QFileInfo::exists(m_ctx.appPath + QStringLiteral("DDLToUpdate.sql"))) {
        ui->edtUserName->setText(kSysdba);
        ui->edtUserName->setEnabled(false);
    } else {
        ui->edtUserName->setText(
            text::IniFile(m_ctx.appPath + QStringLiteral("DB.ini")).readString(u"User", u"LoginName"));
    }
    if (!ui->edtUserName->text().trimmed().isEmpty())
        ui->edtPassword->setFocus();
    updateEnabled();
}

void TfrmLogin::updateEnabled()
{
    // Spaces alone leave OK off, even in the password, although ConnectDatabase passes the
    // password on untrimmed.
    ui->btnOK->setEnabled(!ui->edtUserName->text().trimmed().isEmpty() &&
                          !ui->edtPassword->text().trimmed().isEmpty());
}

// Linux gives no portable Caps Lock state, so the typed letters tell it.
bool TfrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // A letter without case gives the same answer to both tests and is passed over. For the
        // others, case is compared with Shift: "A" without Shift or "a" with Shift sets the flag,
        // "A" with Shift clears it.
        if (typed.size() == 1 && typed.at(0).isLetter() && typed.at(0).isUpper() != typed.at(0).isLower()) {
            const bool shift = key->modifiers() & Qt::ShiftModifier;
            m_capsLock = typed.at(0).isUpper() != shift;
        } else if (key->key() == Qt::Key_CapsLock) {
            // The key itself only flips the last known state; the next cased letter sets the flag
            // afresh.
            m_capsLock = !m_capsLock;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLogin::tmCapsLockTimer()
{
    if (m_capsLock && !m_balloon) {
        m_balloon = ShowBalloonHint(ui->edtPassword, QStringLiteral("Внимание!"),
                                    QStringLiteral("Включен CAPS LOCK."), TBalloonIcon::Warning);
    } else if (!m_capsLock && m_balloon) {
        // Deleting the balloon nulls the QPointer, so a later tick can show a new one.
        delete m_balloon;
    }
}

bool TfrmLogin::ConnectDatabase()
{
    // Upper case makes a typed "sysdba" equal kSysdba, so it connects with the last parameter
    // empty; every other name gets "OPERATOR".
    const QString user = ui->edtUserName->text().trimmed().toUpper();
    const fb::ConnectParams params{m_databaseName, user, ui->edtPassword->text(),
                                   user == kSysdba ? QString() : QStringLiteral("OPERATOR")};
    try {
        m_ctx.fibdbVetlan.connect(params);
    } catch (const fb::Error& e) {
        WriteLog(QStringLiteral("Error: ") + e.text());
        if (ClassifyLoginError(e) == TLoginFailure::WrongCredentials) {
            ShowErrorText(QStringLiteral("Неверное имя или пароль пользователя. ") +
                          QString(QStringLiteral("\r\n")).repeated(5) + e.text());
        } else {
            ShowErrorText(
                QStringLiteral("Произошла ошибка при попытке открытия базы данных. Убедитесь, что путь к "
                               "базе данных указан правильно:\r\n") +
                m_databaseName + QStringLiteral("\r\nПрограмма будет закрыта.\r\n\r\n") + e.text());
            RequestTerminate();
            reject();
        }
        return false;
    }
    return m_ctx.fibdbVetlan.isConnected();
}

void TfrmLogin::btnOKClick()
{
    if (!ConnectDatabase())
        return;
    text::IniFile ini(m_ctx.appPath + QStringLiteral("DB.ini"));
    // The connection is already open here, so a failed write is logged and the login still
    // succeeds.
    if (!ini.writeString(u"User", u"LoginName", ui->edtUserName->text()))
        WriteLog(QStringLiteral("Cannot write ") + ini.fileName());
    accept();
}
