#include "core/uCommonProcs_Users.h"

#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "core/uDbContext.h"
#include "platform/fb/Error.h"

namespace {

const QString kError = QStringLiteral("Ошибка");
const QString kSysdba = QStringLiteral("SYSDBA");

QString delimited(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString literal(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The server's name of an account: it folds what is typed to upper case.
QString accountName(const QString& typed)
{
    return typed.trimmed().toUpper();
}

bool runRoleStatement(TDbContext& ctx, const QString& sql, const QString& failure)
{
    try {
        ctx.execAndCommit(sql);
        return true;
    } catch (const fb::Error& e) {
        try {
            if (ctx.fibtaWrite.isActive())
                ctx.fibtaWrite.rollback();
        } catch (const fb::Error& rollback) {
            WriteLog(rollback.text());
        }
        WriteLog(failure + QLatin1Char(' ') + e.text());
        ShowMessageBox(failure + QLatin1Char('\n') + e.text(), kError);
        return false;
    }
}

} // namespace

bool CheckUserName(const QString& userName)
{
    for (qsizetype i = 0; i < userName.size(); ++i) {
        const QChar c = userName.at(i);
        if (c.isSpace() || c.unicode() > 127 || c.unicode() < 32) {
            ShowMessageBox(QStringLiteral("В имени пользвателя %1 неверный %2-й сммвол %3 !")
                               .arg(userName)
                               .arg(i + 1)
                               .arg(c),
                           QStringLiteral("Сообщение"));
            return false;
        }
    }
    return true;
}

QString GrantOperatorSql(const QString& userName)
{
    return QStringLiteral("grant \"OPERATOR\" to ") + delimited(accountName(userName));
}

QString RevokeOperatorSql(const QString& userName)
{
    return QStringLiteral("revoke \"OPERATOR\" from ") + delimited(accountName(userName));
}

QStringList UsersSelectSql(const std::vector<fb::ServerUser>& users)
{
    QStringList sql;
    sql << QStringLiteral("execute block returns (ID integer, USER_NAME varchar(255) character set UTF8, "
                          "LAST_NAME varchar(255) character set UTF8, FIRST_NAME varchar(255) character set UTF8, "
                          "MIDDLE_NAME varchar(255) character set UTF8)")
        << QStringLiteral("as begin");
    int id = 0;
    for (const fb::ServerUser& u : users)
        sql << QStringLiteral("  ID = %1; USER_NAME = %2; LAST_NAME = %3; FIRST_NAME = %4; MIDDLE_NAME = %5; suspend;")
                   .arg(++id)
                   .arg(literal(u.userName), literal(u.lastName), literal(u.firstName), literal(u.middleName));
    sql << QStringLiteral("end");
    return sql;
}

void ListServerUsers(const fb::ServiceParams& params, QStringList& selectText)
{
    fb::Service service;
    service.attach(params);
    const std::vector<fb::ServerUser> users = service.users();
    service.detach();
    selectText = UsersSelectSql(users);
}

bool AddServerUser(const fb::ServiceParams& params, const fb::ServerUser& user, const QString& password)
{
    const QString name = user.userName.trimmed();
    if (!CheckUserName(name))
        return false;
    try {
        fb::Service service;
        service.attach(params);
        service.addUser({accountName(name), user.firstName.trimmed(), user.middleName.trimmed(), user.lastName.trimmed()},
                        password);
        service.detach();
        return true;
    } catch (const fb::Error& e) {
        ShowMessageBox(e.text() + QStringLiteral("\n\rВозможно имя пользователя содержит недопустимые символы !"),
                       kError);
        return false;
    }
}

bool ModifyServerUser(const fb::ServiceParams& params, const fb::ServerUser& user, const QString& password)
{
    try {
        fb::Service service;
        service.attach(params);
        // An empty name part clears it on this server; the password changes only when one is typed.
        service.modifyUser({accountName(user.userName), user.firstName.trimmed(), user.middleName.trimmed(),
                            user.lastName.trimmed()},
                           password.trimmed().isEmpty() ? QString() : password);
        service.detach();
        return true;
    } catch (const fb::Error& e) {
        ShowMessageBox(e.text(), QString());
        return false;
    }
}

bool DeleteServerUser(const fb::ServiceParams& params, const QString& userName)
{
    const QString name = accountName(userName);
    if (name == kSysdba) {
        ShowMessageBox(QStringLiteral("Нельзя удалять пользователя SYSDBA !"), kError);
        return false;
    }
    if (!AskYesNo(QStringLiteral("Удалить пользователя %1 ").arg(userName), QStringLiteral("Предупреждение")))
        return false;
    try {
        fb::Service service;
        service.attach(params);
        service.deleteUser(name);
        service.detach();
        return true;
    } catch (const fb::Error& e) {
        ShowMessageBox(e.text(), QString());
        return false;
    }
}

bool GrantOperatorRole(TDbContext& ctx, const QString& userName)
{
    return runRoleStatement(ctx, GrantOperatorSql(userName),
                            QStringLiteral("Пользователю %1 не назначена роль OPERATOR:").arg(accountName(userName)));
}

bool RevokeOperatorRole(TDbContext& ctx, const QString& userName)
{
    return runRoleStatement(ctx, RevokeOperatorSql(userName),
                            QStringLiteral("У пользователя %1 не отозвана роль OPERATOR:").arg(accountName(userName)));
}
