/*
 * Drives the dialog in which one account is typed in. A change to the user name, the password or
 * its repetition runs updateSave, which enables the save button by the rule in AdmUserCanSave; the
 * three name parts have a byte limit instead and may stay empty. The caller runs exec, then reads
 * user() and password(); the edits keep their text, so the same card can be shown again after the
 * server refuses it.
 */
#include "core/ufrmAdmUser.h"

#include "ui_ufrmAdmUser.h"

#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QValidator>

namespace {

// The server keeps an account's name parts in 32 bytes of UTF-8, which a Cyrillic name fills at 16
// letters; a longer one it refuses whole.
class TUtf8LengthValidator : public QValidator
{
public:
    TUtf8LengthValidator(qsizetype bytes, QObject* parent) : QValidator(parent), m_bytes(bytes) {}
    State validate(QString& input, int&) const override
    {
        // Invalid, unlike Intermediate, makes the edit refuse the keystroke. 15 Cyrillic and 2
        // Latin letters make 32 bytes and pass; one more letter does not.
        return input.toUtf8().size() <= m_bytes ? Acceptable : Invalid;
    }

private:
    qsizetype m_bytes;
};

} // namespace

bool AdmUserCanSave(const QString& userName, const QString& password, const QString& confirmation)
{
    // Trimming serves only the blank test. The passwords are compared as typed, so "abc" and "abc
    // " do not match.
    return !userName.trimmed().isEmpty() && !password.trimmed().isEmpty() && confirmation == password;
}

TfrmAdmUser::TfrmAdmUser(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmAdmUser>())
{
    ui->setupUi(this);
    // The edits that must be filled in, in money green.
    for (QLineEdit* e : {ui->edtUserName, ui->edtPassword, ui->edtConfirmPassword}) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, QColor(192, 220, 192));
        // The fixed name of an existing account stays readable on the green.
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(64, 64, 64));
        e->setPalette(p);
    }
    for (QLineEdit* e : {ui->edtFirstName, ui->edtLastName, ui->edtPatronymic})
        e->setValidator(new TUtf8LengthValidator(kAccountNamePartBytes, e));
    for (QLineEdit* e : {ui->edtUserName, ui->edtPassword, ui->edtConfirmPassword})
        connect(e, &QLineEdit::textChanged, this, &TfrmAdmUser::updateSave);
    connect(ui->btnSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmAdmUser::~TfrmAdmUser() = default;

void TfrmAdmUser::setUser(const fb::ServerUser& user)
{
    ui->edtUserName->setText(user.userName);
    ui->edtUserName->setEnabled(false);
    ui->edtFirstName->setText(user.firstName);
    ui->edtLastName->setText(user.lastName);
    ui->edtPatronymic->setText(user.middleName);
    ui->edtPassword->clear();
    ui->edtConfirmPassword->clear();
}

fb::ServerUser TfrmAdmUser::user() const
{
    // Filled by position: the middle name goes before the last name.
    return {ui->edtUserName->text().trimmed(), ui->edtFirstName->text(), ui->edtPatronymic->text(),
            ui->edtLastName->text()};
}

QString TfrmAdmUser::password() const
{
    return ui->edtPassword->text();
}

// setUser disables the name edit, so an enabled one means a new account; for an existing one the
// focus goes to the first name.
void TfrmAdmUser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    (ui->edtUserName->isEnabled() ? ui->edtUserName : ui->edtFirstName)->setFocus();
}

void TfrmAdmUser::updateSave()
{
    ui->btnSave->setEnabled(
        AdmUserCanSave(ui->edtUserName->text(), ui->edtPassword->text(), ui->edtConfirmPassword->text()));
}
