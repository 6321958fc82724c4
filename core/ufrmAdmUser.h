#pragma once

#include "platform/fb/Service.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmAdmUser;
}

// The longest first, middle or last name of an account, in bytes of UTF-8.
inline constexpr int kAccountNamePartBytes = 32;

// Whether the card may be saved: a user name and a password that are not blank, and the same
// password typed again.
bool AdmUserCanSave(const QString& userName, const QString& password, const QString& confirmation);

// The card of one server account. For a new account every edit is empty; for an existing one the
// name is fixed and the password is typed anew.
class TfrmAdmUser : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAdmUser(QWidget* parent = nullptr);
    ~TfrmAdmUser() override;

    // An existing account: its name shown and fixed, the password fields empty.
    void setUser(const fb::ServerUser& user);
    // What was typed; the name trimmed.
    fb::ServerUser user() const;
    QString password() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateSave();

    std::unique_ptr<Ui::TfrmAdmUser> ui;
};
