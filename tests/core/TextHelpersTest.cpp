/*
 * Checks the small text helpers on literal input, then the error box: how a database message
 * becomes the text a user reads, how a mail report is built, and which texts the window keeps.
 * ErrorBoxMessage takes the path of a rules file, so its test writes one in a temporary directory
 * and knows exactly which rules apply. ErrorEndsProgram is asked about the text already made for
 * the user, while ErrorReportUrl takes both that text and the incoming one.
 */
#include "Screenshot.h"
#include "core/uCommonProcs_Text.h"
#include "core/ufrmErrorBox.h"
#include "platform/text/Cp1251.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

TEST(TextHelpersTest, LinesOfKeyAndValue)
{
    // The first colon ends the key, so the second one stays in the value: X:Y comes back whole,
    // with the outer blanks trimmed.
    EXPECT_EQ(ValueOfLine(QStringLiteral("ИДФАЙЛ:  X:Y ")), QStringLiteral("X:Y"));
    EXPECT_EQ(KeyOfLine(QStringLiteral(" ИДФАЙЛ :X")), QStringLiteral("ИДФАЙЛ"));
    // A line without a colon is all value: the key is empty and the value is the trimmed line.
    EXPECT_EQ(KeyOfLine(QStringLiteral("без двоеточия")), QString());
    EXPECT_EQ(ValueOfLine(QStringLiteral(" без двоеточия ")), QStringLiteral("без двоеточия"));
}

TEST(TextHelpersTest, SplitTextKeepsInnerPartsAsTheyStand)
{
    // Inner parts keep their blanks and may be empty, but a last part that is empty or blank is
    // dropped: "a, " gives one part, and "," gives only the empty part before the comma.
    const std::pair<const char*, QStringList> cases[] = {
        {"a, b,,c ", {"a", " b", "", "c "}}, {"a,", {"a"}}, {"a, ", {"a"}}, {"", {}}, {",", {""}},
    };
    for (const auto& [text, expected] : cases) {
        // The leftover entry shows that SplitText replaces the contents of the list instead of
        // adding to them.
        QStringList list{"stale"};
        EXPECT_TRUE(SplitText(QString::fromLatin1(text), QLatin1Char(','), list));
        EXPECT_EQ(list, expected) << text;
    }
}

TEST(TextHelpersTest, SmallHelpers)
{
    // 3725 seconds are 3600 + 120 + 5, hence 01:02:05.
    EXPECT_EQ(ElapsedTimeText(QStringLiteral(":"), QDateTime::currentDateTime().addSecs(-3725)),
              QStringLiteral("01:02:05"));
    // 360000 seconds are 100 hours; hours grow past two digits and do not turn into days.
    EXPECT_TRUE(ElapsedTimeText(QStringLiteral(":"), QDateTime::currentDateTime().addSecs(-360000))
                    .startsWith(QStringLiteral("100:")));
    EXPECT_EQ(MonthName(1), QStringLiteral("январь"));
    EXPECT_EQ(MonthName(12), QStringLiteral("декабрь"));
    EXPECT_EQ(MonthName(13), QStringLiteral("неизвестный месяц"));
    // 2147483648 is one more than a signed 32-bit integer can hold, so it is refused although it
    // is all digits.
    for (const auto& [text, ok] :
         {std::pair{"42", true}, std::pair{"-7", true}, std::pair{"2147483648", false}, std::pair{"", false},
          std::pair{"1.5", false}, std::pair{"x", false}})
        EXPECT_EQ(IsInteger(QString::fromLatin1(text)), ok) << text;
    EXPECT_TRUE(RegexMatch(QStringLiteral("^\\d{3}"), QStringLiteral("182abc")));
    // The dot has to match a line break too, since database messages may span several lines.
    EXPECT_TRUE(RegexMatch(QStringLiteral("a.b"), QStringLiteral("a\nb")));
    // A pattern that does not compile counts as no match and raises nothing.
    EXPECT_FALSE(RegexMatch(QStringLiteral("("), QStringLiteral("(")));

    // A known name is rewritten in its place and an unknown one is appended with the value 1. The
    // call with a null list further down passes by simply returning.
    QStringList counters{"A=1"};
    IncCounter(&counters, QStringLiteral("A"));
    IncCounter(&counters, QStringLiteral("B"));
    EXPECT_EQ(counters, (QStringList{"A=2", "B=1"}));
    IncCounter(nullptr, QStringLiteral("A"));
}

TEST(ErrorBoxTest, RulesOfConstraintsIniThenBuiltIn)
{
    QTemporaryDir dir;
    const QString rules = dir.filePath(QStringLiteral("Constraints.ini"));
    QFile f(rules);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first two lines must yield no rule. An empty substring is found in every text, so a rule
    // made of the second line would catch every message below.
    f.write(text::toCp1251(QStringLiteral("; a comment without equals\r\n=empty substring never matches\r\n"
                                          "FK_X=Сначала удалите строки\r\nUNQ_KBK=Такой код уже есть\r\n")));
    f.close();
    // The order of the rules shows here: FK_X also fits the general foreign key text, but the file
    // wins; FK_Y is not in the file and gets the built-in sentence. A text that fits no rule is
    // returned unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"violation of FOREIGN KEY constraint \"FK_X\" on table \"T\"", "Сначала удалите строки"},
        {"violation of FOREIGN KEY constraint \"FK_Y\" on table \"T\"",
         "Нарушена связь между таблицами. Возможно, Вы пытаетесь удалить из одной таблицы данные, "
         "используемые в "
         "другой таблице, или добавить ссылку на несуществующую запись другой таблицы."},
        {"Произошла ошибка: FK_X", "Сначала удалите строки"}, // the marker is lower-case only
        {"здесь произошла ошибка FK_X", "здесь произошла ошибка FK_X"},
        {"Operation violates CHECK constraint C1",
         "Одно из введенных значений не соответсвует шаблону, определенному для него."},
        {"validation error for column \"CODE\", value \"*** null ***\"",
         "Не заполнено одно или несколько из обязательных полей."},
        {"Invalid value for field X", "Введенное значение не является корректным для данного поля."},
        {"something else", "something else"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(ErrorBoxMessage(QString::fromUtf8(text), rules), QString::fromUtf8(shown)) << text;

    // The incoming text is kept below the fixed sentence, and the result is what ErrorEndsProgram
    // recognises.
    const QString lost = ErrorBoxMessage(QStringLiteral("connection lost to database"), rules);
    EXPECT_EQ(lost,
              QStringLiteral(
                  "Произошла ошибка при попытке обращения к базе данных. Программа будет закрыта. \r\n\r\n"
                  "connection lost to database"));
    EXPECT_TRUE(ErrorEndsProgram(lost));
    EXPECT_FALSE(ErrorEndsProgram(QStringLiteral("Сначала удалите строки")));
}

TEST(ErrorBoxTest, MailReportCannotBeCutByTheErrorText)
{
    // These characters have a meaning of their own in a URL: a bare & would start another query
    // item and a bare # would cut off the rest of the body.
    const QString hostile = QStringLiteral("bad & cc=evil@example.com #frag %41 ?q\r\nBcc: x");
    const QUrl url =
        ErrorReportUrl(QStringLiteral("support@example.org"), QStringLiteral("Сначала удалите строки"),
                       hostile, QStringLiteral("0.1.0.0"), QStringLiteral("SYSDBA"));
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("support@example.org"));
    const QUrlQuery query(url);
    // Subject and body only; a cc taken from the error text would make a third item.
    EXPECT_EQ(query.queryItems().size(), 2);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Ошибка в ИС \"Ветлан\""));
    const QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    EXPECT_TRUE(body.startsWith(
        QStringLiteral("Во время работы с приложением произошла ошибка:\r\nСначала удалите строки")));
    EXPECT_TRUE(body.contains(QStringLiteral("Имя пользователя: SYSDBA")));
    EXPECT_TRUE(body.endsWith(QStringLiteral("\r\n") + hostile)); // the incoming text follows when it differs
}

TEST(ErrorBoxTest, BoxKeepsBothTexts)
{
    const QString incoming =
        QStringLiteral("violation of FOREIGN KEY constraint \"FK_Q\" on table \"KBK_TBL\"");
    // The window maps the text for display by itself, yet still hands out the incoming one
    // unchanged.
    TfrmErrorBox box(incoming);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Ошибка"));
    EXPECT_EQ(box.incomingText(), incoming);
    EXPECT_TRUE(box.shownMessage().startsWith(QStringLiteral("Нарушена связь между таблицами.")));
    box.show();
    SaveScreenshot(box, QStringLiteral("vetlan-errorbox.png"));
}
