/*
 * Checks the rule for user names with its message, the statements that grant and revoke the
 * operator role, and the select that presents a list of server accounts as rows. The name check
 * reports through replaceable dialog windows, so its test puts a recorder in their place. The
 * generated select is run in a scratch database, because the server itself has to accept it at any
 * length.
 */
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Users.h"
#include "ScratchDatabase.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Transaction.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(UserNameTest, ABlankOrANonLatinLetterIsNamedByItsPosition)
{
    QStringList shown;
    // The recorder writes to the local list by reference, so it must not outlive this test; the
    // last statement of the test takes it out again.
    SetDialogWindows(
        {[&](const QString& text, const QString& caption, bool) { shown << caption + QLatin1Char('|') + text; },
         {},
         {}});
    // Positions count from one and the first wrong character is the one reported: in "ivan petrov"
    // the blank is the 5th. The underscore and digits of clerk_01 pass.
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
        // Joining all recorded texts also catches a second message for the same name, and any
        // message for an accepted one.
        EXPECT_EQ(shown.join(QString()), QString::fromUtf8(c.message)) << c.name;
    }
    SetDialogWindows({});
}

TEST(UserNameTest, TheRoleGoesToTheUpperCasedNameAsADelimitedIdentifier)
{
    // The name is trimmed and upper-cased before it is quoted.
    EXPECT_EQ(GrantOperatorSql(QStringLiteral(" clerk ")), QStringLiteral("grant \"OPERATOR\" to \"CLERK\""));
    // A quote inside a delimited identifier is doubled, so it cannot end the name early.
    EXPECT_EQ(RevokeOperatorSql(QStringLiteral("a\"b")), QStringLiteral("revoke \"OPERATOR\" from \"A\"\"B\""));
}

// A server with more accounts than a query may have contexts still gives the whole list.
TEST(UserNameTest, TheAccountsBecomeRowsHoweverManyThereAre)
{
    std::vector<fb::ServerUser> users;
    users.push_back({QStringLiteral("SYSDBA"), {}, {}, {}});
    // The members are account name, first, middle and last name, as the checks below show. The
    // apostrophe must survive being put into the SQL text.
    users.push_back({QStringLiteral("OBRIEN"), QStringLiteral("Шон"), {}, QStringLiteral("О'Брайен")});
    for (int i = 0; i < 1000; ++i)
        users.push_back({QStringLiteral("CLERK%1").arg(i), QStringLiteral("Анна"), QStringLiteral("Ивановна"),
                         QStringLiteral("Петрова")});
    ScratchDatabase scratch;
    fb::Transaction read(scratch.db);
    fb::DataSet list;
    list.setDatabase(scratch.db);
    list.setTransaction(read);
    list.setSelectSql(UsersSelectSql(users).join(QLatin1Char('\n')));
    list.open();
    // Two named accounts and 1000 generated ones.
    ASSERT_EQ(list.recordCount(), 1002);
    const QStringList fields{QStringLiteral("ID"), QStringLiteral("USER_NAME"), QStringLiteral("LAST_NAME"),
                             QStringLiteral("FIRST_NAME"), QStringLiteral("MIDDLE_NAME")};
    for (int f = 0; f < fields.size(); ++f)
        EXPECT_EQ(list.field(f).name, fields[f]);
    ASSERT_TRUE(list.locate(QStringLiteral("USER_NAME"), fb::Value(QStringLiteral("OBRIEN"))));
    // The ID is the place in the list counted from one, and OBRIEN was added second.
    EXPECT_EQ(list.value(QStringLiteral("ID")).toString(), QStringLiteral("2"));
    EXPECT_EQ(list.value(QStringLiteral("LAST_NAME")).toString(), QStringLiteral("О'Брайен"));
    EXPECT_EQ(list.value(QStringLiteral("FIRST_NAME")).toString(), QStringLiteral("Шон"));
    EXPECT_EQ(list.value(QStringLiteral("MIDDLE_NAME")).toString(), QString());
    // The last row is the last account added, so the rows keep the order of the list.
    list.last();
    EXPECT_EQ(list.value(QStringLiteral("USER_NAME")).toString(), QStringLiteral("CLERK999"));
    list.close();

    // None at all: still a statement that opens.
    list.setSelectSql(UsersSelectSql({}).join(QLatin1Char('\n')));
    list.open();
    EXPECT_EQ(list.recordCount(), 0);
}
