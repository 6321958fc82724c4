/*
 * Checks what a bracketed expression in a text object becomes when a template is rendered, and
 * which error a faulty one raises. Both tests send their cases the same way: show() wraps the text
 * in a small template, renders it against the data filled by SetUp() and returns the first text of
 * the first page, or lets the renderer's exception through. The data includes two variables that
 * cannot be evaluated, and they are present in the test of good values too.
 */
#include "ReportTestSupport.h"
#include "platform/report/Error.h"

using namespace report;

// Expressions as a template shows them: a text object in a report title.
class ExpressionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data.setLocale(test::russian());
        auto rows =
            std::make_shared<TableDataSource>(QStringList{QStringLiteral("CODE"), QStringLiteral("AMOUNT")});
        // Digits and a power of ten: 1234500 with -4 is 123.45, shown as 123,45 in the Russian
        // locale.
        rows->addRow({Value(QStringLiteral("182")), Value::number(1234500, -4)});
        data.setSource(QStringLiteral("DataSet"), rows);
        data.addCategory(QStringLiteral(" MainCategory"));
        // A variable's value is itself an expression, so a text needs its own single quotes inside
        // the string.
        data.setVariable(QStringLiteral("Наименование МО"), QStringLiteral("'Северный район'"));
        data.setVariable(QStringLiteral("Пустая"), QString());
        data.setVariable(QStringLiteral("FOR_YEAR"), QStringLiteral("'2024'"));
        data.setVariable(QStringLiteral("Удвоенная сумма"), QStringLiteral("DataSet.\"AMOUNT\" * 2"));
        // Цикл refers to itself and Кривая has an unclosed quote. Setting them must raise nothing;
        // the error is expected only when a text uses them.
        data.setVariable(QStringLiteral("Цикл"), QStringLiteral("Цикл + 1"));
        data.setVariable(QStringLiteral("Кривая"), QStringLiteral("'не закрыта"));
    }

    static QString xml(const QString& text)
    {
        // The text element has to stay on the fourth line, the number the fault test expects.
        // Escaping lets quotes and comparison signs in an expression pass through the XML parser.
        return QStringLiteral(
                   "<report>\n<page>\n<title height=\"10\">\n<text name=\"Сумма\" w=\"150\">%1</text>\n"
                   "</title>\n</page>\n</report>")
            .arg(text.toHtmlEscaped());
    }

    QString show(const QString& text)
    {
        const PreparedReport r = test::renderXml(xml(text), data);
        const QStringList texts = test::pageTexts(r.pages.at(0));
        return texts.isEmpty() ? QString() : texts.first();
    }

    ReportData data;
};

TEST_F(ExpressionTest, ValuesShowAsTheTemplateAsks)
{
    // Division by zero gives an empty text, which leaves the trailing space in "2,5 3 1 ". A
    // bracket inside a quoted string does not close the expression.
    const std::pair<const char*, const char*> cases[] = {
        {"Код [DataSet.\"CODE\"], сумма [DataSet.AMOUNT]", "Код 182, сумма 123,45"},
        {"[Наименование МО]", "Северный район"},
        {"[\"Наименование МО\"]", "Северный район"},
        {"МО: [Пустая].", "МО: ."},
        {"[Удвоенная сумма]", "246,9"},
        {"[1 + 2 * 3] [(1 + 2) * 3] [-2 + 5]", "7 9 3"},
        {"[0.1 + 0.2 - 0.3]", "0"}, // exact, not floating point
        {"[10 / 4] [7 div 2] [7 mod 2] [1 / 0]", "2,5 3 1 "},
        {"['Город ''N''' + ', ' + FOR_YEAR]", "Город 'N', 2024"},
        {"[IIF(DataSet.AMOUNT > 100, 'больше', 'меньше')]", "больше"},
        {"[IIF(not (1 = 1) or 2 <> 2, 'да', 'нет')]", "нет"},
        {"[UPPER('северный') + TRIM('  район  ') + LOWER('Й')]", "СЕВЕРНЫЙрайонй"},
        {"Стр. [Page] из [TotalPages] от [Date]", "Стр. 1 из 1 от 15.03.2024"},
        {"[' ] в строке ']", " ] в строке "},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(show(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
}

TEST_F(ExpressionTest, AFaultNamesTheObjectAndItsLine)
{
    const std::pair<const char*, Error::Kind> cases[] = {
        {"[1 +]", Error::Kind::Expression},
        {"[1 2]", Error::Kind::Expression},
        {"[не закрыта", Error::Kind::Expression},
        {"[Нет такой]", Error::Kind::Expression},
        {"[DataSet.\"NOPE\"]", Error::Kind::Data},
        {"[Other.\"CODE\"]", Error::Kind::Data},
        {"[SUM(DataSet.AMOUNT)]", Error::Kind::Expression}, // no totals in a title
        {"[NOSUCH(1)]", Error::Kind::Expression},
        {"['abc' - 1]", Error::Kind::Expression},
        {"[Цикл]", Error::Kind::Expression},
        {"[Кривая]", Error::Kind::Expression},
    };
    for (const auto& [text, kind] : cases) {
        try {
            show(QString::fromUtf8(text));
            ADD_FAILURE() << "no error for " << text;
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), kind) << text;
            EXPECT_EQ(e.object(), QStringLiteral("Сумма")) << text;
            EXPECT_EQ(e.line(), 4) << text;
            EXPECT_TRUE(e.text().contains(QStringLiteral("«Сумма»"))) << e.text().toStdString();
        }
    }
}
