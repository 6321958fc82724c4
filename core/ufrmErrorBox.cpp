/*
 * Turns the raw text of an error into a message a user can act on, and shows it in a dialog that
 * can also prepare a mail about it. The constructor keeps both texts: the translated one is
 * displayed and mailed, and the incoming one is added to the mail when the two differ. Whether OK
 * ends the program is read from the shown text, not from a separate flag. The user name for the
 * mail is shared by the whole process, so it has to be set before the mail is built.
 */
#include "core/ufrmErrorBox.h"

#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_System.h"
#include "core/uInstallation.h"
#include "platform/text/Cp1251.h"
#include "ui_ufrmErrorBox.h"

#include <QFile>
#include <QStyle>

namespace {

bool connectionLost(const QString& text)
{
    return text.contains(QLatin1String("DB is not open")) ||
           text.contains(QLatin1String("connection lost to database"));
}

QString& reportUserName()
{
    // Built on the first call, so it exists however early another module's start-up code sets the
    // name.
    static QString name;
    return name;
}

} // namespace

void SetErrorReportUserName(const QString& name)
{
    reportUserName() = name;
}

QString ErrorBoxMessage(const QString& text, const QString& constraintsFile)
{
    // Tested before the rules, so a text that is already worded for the user is not replaced by a
    // rule that happens to match part of it.
    if (text.contains(QStringLiteral("произошла ошибка")))
        return text;
    QFile file(constraintsFile);
    if (file.open(QIODevice::ReadOnly)) {
        const QStringList lines = text::fromCp1251(file.readAll()).split(QLatin1Char('\n'));
        for (QString line : lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            // The line is cut at its first "=", so "FK_A=Use a=b" has the key "FK_A" and the
            // message "Use a=b". Lines without "=" or with nothing before it are skipped: an empty
            // key is contained in every text and would hide all later rules.
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq <= 0)
                continue;
            if (text.contains(line.left(eq)))
                return line.mid(eq + 1);
        }
    }
    if (text.contains(QLatin1String("CHECK constraint")))
        return QStringLiteral("Одно из введенных значений не соответсвует шаблону, определенному для него.");
    if (text.contains(QLatin1String("FOREIGN KEY constraint")))
        return QStringLiteral(
            "Нарушена связь между таблицами. Возможно, Вы пытаетесь удалить из одной таблицы "
            "данные, используемые в другой таблице, или добавить ссылку на несуществующую "
            "запись другой таблицы.");
    if (text.contains(QLatin1String("value \"*** null ***\"")))
        return QStringLiteral("Не заполнено одно или несколько из обязательных полей.");
    if (text.contains(QLatin1String("Invalid value for field")))
        return QStringLiteral("Введенное значение не является корректным для данного поля.");
    // The incoming text is appended because ErrorEndsProgram looks for the same phrases in the
    // shown message; without it OK would not end the program.
    if (connectionLost(text))
        return QStringLiteral(
                   "Произошла ошибка при попытке обращения к базе данных. Программа будет закрыта. ") +
               QStringLiteral("\r\n\r\n") + text;
    return text;
}

bool ErrorEndsProgram(const QString& shown)
{
    return connectionLost(shown);
}

QUrl ErrorReportUrl(const QString& supportAddress, const QString& shown, const QString& incoming,
                    const QString& version, const QString& userName)
{
    const QString subject = QStringLiteral("Ошибка в ИС \"Ветлан\"");
    QString body = QStringLiteral("Во время работы с приложением произошла ошибка:\r\n") + shown +
                   QStringLiteral("\r\n\r\nДополнительные сведения:\r\nВерсия приложения: ") + version +
                   QStringLiteral("\r\nИмя пользователя: ") + userName +
                   QStringLiteral("\r\n\r\nУважаемый Пользователь! Если у Вас есть, что добавить к "
                                  "вышесказанному, то сделайте это, пожалуйста. Вы можете существенно "
                                  "облегчить процесс поиска указанной Вами ошибки разработчику и уменьшить "
                                  "время ее устранения. Также рекомендуется прикрепить к данному письму файл "
                                  "log.log, по умолчанию лежащий в каталоге ") +
                   AppPath() + QStringLiteral("Logs.");
    if (incoming != shown)
        body += QStringLiteral("\r\n") + incoming;
    // The link is put together from parts already encoded and parsed as such, so "&" in an error
    // travels as %26 and a line break as %0D%0A.
    const QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(supportAddress, "@") +
                               "?subject=" + QUrl::toPercentEncoding(subject) +
                               "&body=" + QUrl::toPercentEncoding(body);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

TfrmErrorBox::TfrmErrorBox(const QString& text, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmErrorBox>()), m_incoming(text)
{
    ui->setupUi(this);
    ui->imgError->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    m_shown = ErrorBoxMessage(text, ResolvePathNoCase(AppPath() + QStringLiteral("Constraints.ini")));
    ui->memErrorMessage->setPlainText(m_shown);
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmErrorBox::accept);
    connect(ui->bbtnSendMail, &QPushButton::clicked, this, &TfrmErrorBox::sendMail);
}

// Defined here, where Ui::TfrmErrorBox is a complete type, which the unique_ptr needs to destroy
// it.
TfrmErrorBox::~TfrmErrorBox() = default;

void TfrmErrorBox::sendMail()
{
    OpenMailOrShowAddress(this, ErrorReportUrl(TInstallation::get().supportEmail, m_shown, m_incoming,
                                               GetAppVersion(), reportUserName()));
}

void TfrmErrorBox::accept()
{
    if (ErrorEndsProgram(m_shown))
        RequestTerminate();
    QDialog::accept();
}
