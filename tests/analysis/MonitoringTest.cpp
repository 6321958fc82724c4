// The documents' tree from Monitoring.ini, the questions of their parameters and the run of the ticked
// ones, each without a window.
#include "TableAsker.h"
#include "TestFiles.h"
#include "analysis/uMonitoringParams.h"
#include "analysis/uMonitoringRun.h"
#include "analysis/uMonitoringTree.h"
#include "core/uCommonProcs_Log.h"
#include "platform/text/IniFile.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A{B{C},D}; "*" after a caption that has a check box.
QString Shape(const std::vector<TMonitoringNode>& nodes)
{
    // Siblings are joined with commas and children go in braces behind their parent, so a ticked A
    // over a plain B gives "A*{B}". A leaf gets no braces and an empty list gives an empty string.
    QStringList parts;
    for (const TMonitoringNode& n : nodes)
        parts << n.caption + (n.checkable ? QStringLiteral("*") : QString()) +
                     (n.children.empty() ? QString()
                                         : QLatin1Char('{') + Shape(n.children) + QLatin1Char('}'));
    return parts.join(QLatin1Char(','));
}

} // namespace

// Each case compares the whole shape, so order, nesting and check boxes are tested together. In
// the cyclic cases a caption may come back once below itself and is then left without children:
// [A] naming B and [B] naming A ends at "A*{B*{A*}}".
TEST(MonitoringTreeTest, SectionsAndLinesGiveTheTreeEvenWhenTheFileIsCyclic)
{
    const struct
    {
        const char *label, *ini, *shape;
    } cases[] = {
        {"a section used as a line is no top-level node",
         "[Налоги]\n1=Свод по району\n2=Сводная таблица\n[Свод по району]\n1=Детали\n",
         "Налоги*{Свод по району*{Детали*},Сводная таблица*}"},
        {"a caption stays once on the second level, where it came last", "[A]\n1=X\n2=Y\n[B]\n1=X\n",
         "A*{Y*},B*{X*}"},
        {"a line given twice in one section", "[A]\n1=X\n2=X\n", "A*{X*}"},
        {"the keys only order the lines", "[A]\n9=X\n1=Y\n", "A*{X*,Y*}"},
        {"a section under two deeper nodes is filled under both",
         "[A]\n1=B\n2=C\n[B]\n1=D\n[C]\n1=D\n[D]\n1=E\n", "A*{B*{D*{E*}},C*{D*{E*}}}"},
        {"a section moved under a later one", "[A]\n1=S\n2=T\n[T]\n1=S\n[S]\n1=Z\n", "A*{T*{S*{Z*}}}"},
        {"a section naming itself", "[A]\n1=A\n", "A*{A*}"},
        {"two sections naming each other", "[A]\n1=B\n[B]\n1=A\n", "A*{B*{A*}}"},
        {"a cycle back to the second level keeps the path", "[A]\n1=B\n[B]\n1=C\n[C]\n1=B\n",
         "A*{B*{C*{B*}}}"},
        {"no query file, no check box", "[Раздел]\n1=Отчёт\n2=Без запроса\n", "Раздел{Отчёт*,Без запроса}"},
        {"a caption that is no file name", "[A]\n1=../Отчёт\n2=a/b\n3=c\\d\n4=Отчёт\n",
         "A*{../Отчёт,a/b,c\\d,Отчёт*}"},
    };
    QTemporaryDir dir;
    // Set before the loop because the refused captions are looked up in this log afterwards.
    SetLogFileName(dir.filePath(QStringLiteral("Log.log")));
    // Answers for the presence of a query. It says yes to "a/b" and the other captions that are no
    // file names, so their missing check box has to come from BuildMonitoringTree itself.
    const auto hasQuery = [](const QString& caption) {
        return caption != QStringLiteral("Раздел") && caption != QStringLiteral("Без запроса");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = dir.filePath(QStringLiteral("Monitoring.ini"));
        // All cases share one path, so the earlier text must go first; the tail of a longer one
        // would otherwise add lines to the next case.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text::toCp1251(QString::fromUtf8(c.ini)));
        // Closing flushes the buffered text; the tree is built from a second opening of the same
        // path and could otherwise see an incomplete file.
        f.close();
        EXPECT_EQ(Shape(BuildMonitoringTree(text::IniFile(path), hasQuery)).toStdString(), c.shape);
    }
    // One read after the loop is enough, as the log name stays the same through all cases.
    const QString log = ReadCp1251File(LogFileName());
    for (const char* caption : {"../Отчёт", "a/b", "c\\d"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(caption))) << caption;
    // The name points into the temporary directory, which is deleted when the test ends, so it is
    // dropped here, after the log has been read.
    SetLogFileName({});

    // A file that does not exist gives an empty tree, not an exception.
    EXPECT_TRUE(
        BuildMonitoringTree(text::IniFile(dir.filePath(QStringLiteral("none.ini"))), hasQuery).empty());
}

TEST(MonitoringParamsTest, EachParameterHasItsDialogFilterAndResult)
{
    using C = TParameterChoice;
    // In LIKE an underscore stands for any one character, so only the zeros are fixed. This
    // pattern leaves the first eight and the last three characters free, the next one the first
    // six and the last three.
    const QString item = QStringLiteral("(CODE like '________000000000___')");
    const QString subsection = QStringLiteral("(CODE like '______00000000000___')");
    // "65 620 000" fits and "65 620 101" does not. DISTRICT_ID also shuts out codes such as "65
    // 600 000", which both district code parameters still accept.
    const QString district = QStringLiteral("(OKTMO_CODE like '__ ___ 000')");
    const struct
    {
        const char* name;
        C choice;
        QString label, filter;
        // Expected WantId: true for the names ending in _ID, false for the code parameters,
        // DISTRICT_CODE000 included.
        bool id;
    } cases[] = {
        {"RESOURCE_ID", C::Resource, QStringLiteral("Информационный ресурс"), {}, true},
        {"PREV_RESOURCE_ID", C::Resource, QStringLiteral("Предыдущий информационный ресурс"), {}, true},
        {"KBK_ID", C::Kbk, {}, {}, true},
        {"KBK_INCOME_ITEM_ID", C::Kbk, {}, item, true},
        {"KBK_SUBSECTION_ID", C::Kbk, {}, subsection, true},
        {"OKTMO_ID", C::Oktmo, {}, {}, true},
        {"DISTRICT_ID",
         C::Oktmo,
         {},
         QStringLiteral("(OKTMO_CODE like '__ ___ 000') and (not (OKTMO_CODE like '__ _00 ___'))"),
         true},
        {"STATUS_ID", C::Status, {}, {}, true},
        {"CATEGORY_ID", C::Category, {}, {}, true},
        {"OKVED_ID", C::Okved, {}, {}, true},
        {"KBK_CODE", C::Kbk, {}, {}, false},
        {"KBK_INCOME_ITEM_CODE", C::Kbk, {}, item, false},
        {"KBK_SUBSECTION_CODE", C::Kbk, {}, subsection, false},
        {"OKTMO_CODE", C::Oktmo, {}, {}, false},
        {"DISTRICT_CODE", C::Oktmo, {}, district, false},
        {"DISTRICT_CODE000", C::Oktmo, {}, district, false},
        {"STATUS_CODE", C::Status, {}, {}, false},
        {"CATEGORY_CODE", C::Category, {}, {}, false},
        {"OKVED_CODE", C::Okved, {}, {}, false},
    };
    // Filled from the front, so it ends up in the reverse of the table's order and the last check
    // cannot pass by simply keeping the statement's order.
    QStringList all;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTableAsker asker;
        // A parameter without an answer here counts as cancelled, and the call below would then
        // return nothing.
        asker.answers[QString::fromLatin1(c.name)] = QStringLiteral("X");
        ASSERT_TRUE(AskMonitoringParameters({QString::fromLatin1(c.name)}, asker));
        // Must stop the test on failure, because the next line takes the first question.
        ASSERT_EQ(asker.questions.size(), 1u);
        const TParameterQuestion& p = asker.questions[0];
        EXPECT_EQ(p.Choice, c.choice);
        EXPECT_EQ(p.Label, c.label);
        EXPECT_EQ(p.Filter, c.filter);
        EXPECT_EQ(p.WantId, c.id);
        all.prepend(QString::fromLatin1(c.name));
    }
    // Asked in the table's order whatever the statement's, each once.
    TTableAsker asker;
    for (const QString& name : all)
        asker.answers[name] = QStringLiteral("X");
    // A repeat in lower case and a name outside the table: neither may bring up a question, and
    // the unknown one may not stop the call although it has no answer.
    all << QStringLiteral("resource_id") << QStringLiteral("OTHER");
    ASSERT_TRUE(AskMonitoringParameters(all, asker));
    // Cuts off the two names just added; reversing the rest restores the table's order.
    QStringList inOrder = all.mid(0, all.size() - 2);
    std::reverse(inOrder.begin(), inOrder.end());
    EXPECT_EQ(asker.asked, inOrder);
}

// A value that is refused gives a message, while a cancelled or blank one stops without any.
// 9999999999 is refused because the largest signed 32-bit number is 2147483647.
TEST(MonitoringParamsTest, AnswersAreShapedOrStopTheDocument)
{
    const struct
    {
        const char* label;
        QStringList statement;
        QMap<QString, QString> answers;
        // False when no values at all may come back; the expected values are then not compared.
        bool given;
        QString values; // name=value, joined by ";"
        // Also compared when the document is stopped. With RESOURCE_ID unanswered it is the only
        // name here, although the other two have answers, since it is asked first.
        QStringList asked;
        // Stands last so that a case expecting no message can leave it out.
        QString message;
    } cases[] = {
        {"a district's first six characters",
         {QStringLiteral("DISTRICT_CODE000")},
         {{QStringLiteral("DISTRICT_CODE000"), QStringLiteral("65 620 000")}},
         true,
         QStringLiteral("DISTRICT_CODE000=65 620"),
         {QStringLiteral("DISTRICT_CODE000")}},
        {"a limit with blanks",
         {QStringLiteral("LIMIT")},
         {{QStringLiteral("LIMIT"), QStringLiteral(" 1 000 ")}},
         true,
         QStringLiteral("LIMIT=1000"),
         {QStringLiteral("LIMIT")}},
        {"a limit that is no number",
         {QStringLiteral("LIMIT")},
         {{QStringLiteral("LIMIT"), QStringLiteral("abc")}},
         false,
         {},
         {QStringLiteral("LIMIT")},
         QStringLiteral("Сообщение: Лимит должен быть целым числом!")},
        {"a limit beyond 32 bits",
         {QStringLiteral("LIMIT")},
         {{QStringLiteral("LIMIT"), QStringLiteral("9999999999")}},
         false,
         {},
         {QStringLiteral("LIMIT")},
         QStringLiteral("Сообщение: Лимит должен быть целым числом!")},
        {"a limit cancelled", {QStringLiteral("LIMIT")}, {}, false, {}, {QStringLiteral("LIMIT")}},
        {"a blank limit",
         {QStringLiteral("LIMIT")},
         {{QStringLiteral("LIMIT"), QStringLiteral("   ")}},
         false,
         {},
         {QStringLiteral("LIMIT")}},
        {"a resource cancelled asks nothing more",
         {QStringLiteral("LIMIT"), QStringLiteral("PREV_RESOURCE_ID"), QStringLiteral("RESOURCE_ID")},
         {{QStringLiteral("LIMIT"), QStringLiteral("5")},
          {QStringLiteral("PREV_RESOURCE_ID"), QStringLiteral("P")}},
         false,
         {},
         {QStringLiteral("RESOURCE_ID")}},
        {"a district beside its shorter code",
         {QStringLiteral("DISTRICT_CODE"), QStringLiteral("DISTRICT_CODE000"),
          QStringLiteral("DISTRICT_CODE")},
         {{QStringLiteral("DISTRICT_CODE"), QStringLiteral("65 601 000")},
          {QStringLiteral("DISTRICT_CODE000"), QStringLiteral("65 602 000")}},
         true,
         QStringLiteral("DISTRICT_CODE=65 601 000;DISTRICT_CODE000=65 602"),
         {QStringLiteral("DISTRICT_CODE"), QStringLiteral("DISTRICT_CODE000")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TTableAsker asker;
        asker.answers = c.answers;
        const std::optional<TMonitoringValues> values = AskMonitoringParameters(c.statement, asker);
        EXPECT_EQ(values.has_value(), c.given);
        if (values) {
            QStringList pairs;
            // The pairs follow the container's own order, so a case with two values relies on
            // DISTRICT_CODE coming before DISTRICT_CODE000.
            for (const auto& [name, value] : *values)
                pairs << name + QLatin1Char('=') + value;
            EXPECT_EQ(pairs.join(QLatin1Char(';')), c.values);
        }
        EXPECT_EQ(asker.asked, c.asked);
        EXPECT_EQ(asker.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}

namespace {

// Compared exactly, trailing blanks included; a question that differs is written down in full and
// shows up in the steps.
const QString kForm = QStringLiteral("Сформировать выбранный отчёт?      ");
const QString kRepeat = QStringLiteral("Повторить формирование выбранного отчёта?      ");
const QString kDone = QStringLiteral("По выбранным пунктам обработка завершена.      ");

// Answers the questions in turn and writes down every step.
class TScriptedRun : public IMonitoringRunHost
{
public:
    // Documents are numbered from 0, so the default -1 makes none of them fail.
    explicit TScriptedRun(QList<bool> answers, int failing = -1) : m_answers(answers), m_failing(failing) {}
    QStringList steps;

    void select(int document) override { steps << QStringLiteral("select %1").arg(document); }
    bool ask(const QString& question) override
    {
        // Both kinds of question draw on the same list. Once it is empty the answer is No, so a
        // run that asks too often still comes to an end.
        const bool yes = !m_answers.isEmpty() && m_answers.takeFirst();
        steps << (question == kForm     ? QStringLiteral("form?")
                  : question == kRepeat ? QStringLiteral("repeat?")
                                        : question) +
                     (yes ? QStringLiteral(" yes") : QStringLiteral(" no"));
        return yes;
    }
    void produce(int document) override
    {
        // Written down before the throw, so that a failing document still appears among the steps.
        steps << QStringLiteral("produce %1").arg(document);
        if (document == m_failing)
            throw std::runtime_error("the query failed");
    }
    void inform(const QString& text) override { steps << (text == kDone ? QStringLiteral("done") : text); }

private:
    QList<bool> m_answers;
    int m_failing;
};

} // namespace

// The first document is produced without a question, each later one only after a Yes. The repeat
// question then returns until it gets a No: Yes, Yes, No produces document 0 three times.
TEST(MonitoringRunTest, TheFirstRunsAtOnceTheOthersWhenAgreedEachAgainWhenAsked)
{
    const struct
    {
        const char* label;
        int ticked;
        QList<bool> answers;
        const char* steps;
    } cases[] = {
        {"one document", 1, {false}, "select 0|produce 0|repeat? no|done"},
        {"No to the second", 2, {false, false}, "select 0|produce 0|repeat? no|select 1|form? no|done"},
        {"Yes to repeat",
         1,
         {true, true, false},
         "select 0|produce 0|repeat? yes|produce 0|repeat? yes|produce 0|repeat? no|done"},
        // A document stopped by a cancelled question returns as any other: the next is still offered.
        {"the next after a stopped one",
         3,
         {false, true, false, false},
         "select 0|produce 0|repeat? no|select 1|form? yes|produce 1|repeat? no|select 2|form? no|done"},
        {"none ticked", 0, {}, "done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new host for each case, because the answers are used up and the steps pile up.
        TScriptedRun run(c.answers);
        RunMonitoringDocuments(c.ticked, run);
        EXPECT_EQ(run.steps.join(QLatin1Char('|')), QString::fromUtf8(c.steps));
    }
}

// The exception must reach the caller. Document 1 throws, so its repeat question, document 2 and
// the closing text are all missing from the steps.
TEST(MonitoringRunTest, AFailingDocumentEndsTheRunWithoutTheClosingBox)
{
    TScriptedRun run({false, true}, 1);
    EXPECT_THROW(RunMonitoringDocuments(3, run), std::runtime_error);
    EXPECT_EQ(run.steps.join(QLatin1Char('|')),
              QStringLiteral("select 0|produce 0|repeat? no|select 1|form? yes|produce 1"));
}
