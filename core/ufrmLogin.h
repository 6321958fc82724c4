#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace Ui {
class TfrmLogin;
}
namespace fb {
class Error;
}
class TDbContext;

// How a refused connection is answered: a wrong name or password lets the user try again,
// anything else ends the program.
enum class TLoginFailure
{
    WrongCredentials,
    Other
};
TLoginFailure ClassifyLoginError(const fb::Error& error);

// The user's connection to a database served by a Firebird server.
class TfrmLogin : public QDialog
{
    Q_OBJECT
public:
    // databaseName: the database of DB.ini, resolved once at start.
    TfrmLogin(TDbContext& ctx, const QString& databaseName, QWidget* parent = nullptr);
    ~TfrmLogin() override;

    bool capsLockWarningShown() const { return !m_balloon.isNull(); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateEnabled();
    void btnOKClick();
    bool ConnectDatabase();
    void tmCapsLockTimer();

    std::unique_ptr<Ui::TfrmLogin> ui;
    TDbContext& m_ctx;
    QString m_databaseName;
    QTimer tmCapsLock;
    bool m_capsLock = false; // as the typed letters show it
    QPointer<QWidget> m_balloon;
};
