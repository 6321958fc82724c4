#include "core/uCommonProcs_Users.h"

#include "core/uCommonProcs_Dialogs.h"

namespace {

QString delimited(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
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
    return QStringLiteral("grant \"OPERATOR\" to ") + delimited(userName.trimmed().toUpper());
}

QString RevokeOperatorSql(const QString& userName)
{
    return QStringLiteral("revoke \"OPERATOR\" from ") + delimited(userName.trimmed().toUpper());
}
