#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Users.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(UserNameTest, ABlankOrANonLatinLetterIsNamedByItsPosition)
{
    QStringList shown;
    SetDialogWindows({[&](const QString& text, const QString& caption) { shown << caption + QLatin1Char('|') + text; },
                      {},
                      {}});
    const struct
    {
        const char* name;
        const char* message; // empty: accepted
    } cases[] = {
        {"clerk_01", ""},
        {"оператор", "Сообщение|В имени пользвателя оператор неверный 1-й сммвол о !"},
        {"ivan petrov", "Сообщение|В имени пользвателя ivan petrov неверный 5-й сммвол   !"},
        {"fedЁrov", "Сообщение|В имени пользвателя fedЁrov неверный 4-й сммвол Ё !"},
    };
    for (const auto& c : cases) {
        shown.clear();
        const bool accepted = CheckUserName(QString::fromUtf8(c.name));
        EXPECT_EQ(accepted, c.message[0] == 0) << c.name;
        EXPECT_EQ(shown.join(QString()), QString::fromUtf8(c.message)) << c.name;
    }
    SetDialogWindows({});
}

TEST(UserNameTest, TheRoleGoesToTheUpperCasedNameAsADelimitedIdentifier)
{
    EXPECT_EQ(GrantOperatorSql(QStringLiteral(" clerk ")), QStringLiteral("grant \"OPERATOR\" to \"CLERK\""));
    EXPECT_EQ(RevokeOperatorSql(QStringLiteral("a\"b")), QStringLiteral("revoke \"OPERATOR\" from \"A\"\"B\""));
}
