#include "ReportTestSupport.h"
#include "platform/report/export/HtmlExporter.h"

#include <QFile>

using namespace report;

// Reports written to PDF and read back with pdftotext: what the user prints is what the
// template says.
class RenderPdfTest : public ::testing::Test
{
protected:
    void SetUp() override { data.setLocale(test::russian()); }
    ReportData data;
};

TEST_F(RenderPdfTest, AListBreaksIntoPagesWithHeadersTotalsAndPageCount)
{
    auto rows = std::make_shared<TableDataSource>(
        QStringList{QStringLiteral("CODE"), QStringLiteral("NAME"), QStringLiteral("AMOUNT")});
    // 0.0001 a hundred times: a floating-point sum would not come out exact.
    for (int i = 1; i <= 100; ++i)
        rows->addRow({Value(QStringLiteral("К%1").arg(i, 3, 10, QLatin1Char('0'))),
                      Value(QStringLiteral("Налог %1").arg(i)), Value::number(1000000000000LL + 1, -4)});
    data.setSource(QStringLiteral("DataSet"), rows);
    data.setVariable(QStringLiteral("Наименование МО"), QStringLiteral("'Северный муниципальный район'"));
    const QString xml = QStringLiteral(R"(<report>
  <page margins="10">
    <pageHeader height="8"><text h="6" align="right">[Наименование МО]</text></pageHeader>
    <title height="10"><text h="8" align="center" font=",14,bold">Список налогов</text></title>
    <data dataSet="DataSet" height="6">
      <header height="7" repeat="true">
        <text w="30" h="7" frame="all">Код</text><text x="30" w="100" h="7" frame="all">Наименование</text>
        <text x="130" w="60" h="7" frame="all" align="right">Сумма</text>
      </header>
      <text w="30" h="6">[DataSet."CODE"]</text><text x="30" w="100" h="6">[DataSet."NAME"]</text>
      <text x="130" w="60" h="6" align="right" format="#,##0.0000">[DataSet."AMOUNT"]</text>
      <footer height="8"><text w="130" h="7">Итого строк: [COUNT()]</text>
        <text x="130" w="60" h="7" align="right" format="#,##0.0000">[SUM(DataSet."AMOUNT")]</text></footer>
    </data>
    <pageFooter height="6"><text h="5" align="center">Страница [Page] из [TotalPages]</text></pageFooter>
  </page>
</report>)");
    const QStringList pages = test::pdfPages(test::renderXml(xml, data));
    ASSERT_GE(pages.size(), 3);
    const int n = int(pages.size());
    for (int i = 0; i < n; ++i) {
        const QString& page = pages[i];
        EXPECT_TRUE(page.contains(QStringLiteral("Северный муниципальный район"))) << i;
        EXPECT_TRUE(page.contains(QStringLiteral("Наименование"))) << "column header on page " << i + 1;
        EXPECT_TRUE(page.contains(QStringLiteral("Страница %1 из %2").arg(i + 1).arg(n)))
            << page.toStdString();
        EXPECT_EQ(page.contains(QStringLiteral("Список налогов")), i == 0);
    }
    const QString all = pages.join(QLatin1Char('\f'));
    for (int i = 1; i <= 100; ++i)
        EXPECT_EQ(all.count(QStringLiteral("Налог %1 ").arg(i)), 1) << i;
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Итого строк: 100")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("10 000 000 000,0100"))) << pages.last().toStdString();
}

TEST_F(RenderPdfTest, MasterDetailWithGroupsPrintsEachDetailUnderItsMaster)
{
    auto districts = std::make_shared<TableDataSource>(
        QStringList{QStringLiteral("ID"), QStringLiteral("KIND"), QStringLiteral("NAME")});
    districts->addRow({Value(1), Value(QStringLiteral("Районы")), Value(QStringLiteral("Северный"))});
    districts->addRow({Value(2), Value(QStringLiteral("Районы")), Value(QStringLiteral("Южный"))});
    districts->addRow({Value(3), Value(QStringLiteral("Города")), Value(QStringLiteral("Старгород"))});
    auto taxes = std::make_shared<TableDataSource>(
        QStringList{QStringLiteral("DISTRICT_ID"), QStringLiteral("TAX"), QStringLiteral("AMOUNT")});
    taxes->addRow({Value(1), Value(QStringLiteral("НДФЛ")), Value::number(1005000, -4)});
    taxes->addRow({Value(3), Value(QStringLiteral("Земельный")), Value::number(70000, -4)});
    taxes->addRow({Value(1), Value(QStringLiteral("Имущество")), Value::number(25000, -4)});
    data.setSource(QStringLiteral("frxds15_1"), districts);
    data.setSource(QStringLiteral("frxds15_2"), taxes);
    const QString xml = QStringLiteral(R"(<report>
  <page>
    <data name="МО" dataSet="frxds15_1" height="6">
      <group condition="frxds15_1.KIND">
        <header height="7"><text font=",,bold">== [frxds15_1.KIND] ==</text></header>
        <footer height="7"><text>Итого [frxds15_1.KIND]: [SUM(frxds15_2.AMOUNT, Налоги)]</text></footer>
      </group>
      <text>МО [frxds15_1."NAME"]</text>
      <data name="Налоги" dataSet="frxds15_2" masterFields="ID" detailFields="DISTRICT_ID" height="5">
        <text x="10">[Line]. [frxds15_2.TAX] [frxds15_2.AMOUNT]</text>
        <footer height="6"><text x="10">всего по МО: [SUM(frxds15_2.AMOUNT)]</text></footer>
      </data>
    </data>
    <summary height="6"><text>Всего МО: [COUNT(МО)], налогов: [COUNT(Налоги)]</text></summary>
  </page>
</report>)");
    QStringList lines;
    for (const QString& line :
         test::pdfPages(test::renderXml(xml, data)).join(QLatin1Char('\n')).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    const QStringList expected = {
        QStringLiteral("== Районы =="),
        QStringLiteral("МО Северный"),
        QStringLiteral("1. НДФЛ 100,5"),
        QStringLiteral("2. Имущество 2,5"),
        QStringLiteral("всего по МО: 103"),
        QStringLiteral("МО Южный"),
        QStringLiteral("Итого Районы: 103"),
        QStringLiteral("== Города =="),
        QStringLiteral("МО Старгород"),
        QStringLiteral("1. Земельный 7"),
        QStringLiteral("всего по МО: 7"),
        QStringLiteral("Итого Города: 7"),
        QStringLiteral("Всего МО: 3, налогов: 3"),
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(RenderPdfTest, TheHtmlExportHoldsEveryPageWithItsTexts)
{
    auto rows = std::make_shared<TableDataSource>(QStringList{QStringLiteral("NAME")});
    for (int i = 0; i < 60; ++i)
        rows->addRow({Value(QStringLiteral("Строка <%1> & «кавычки»").arg(i))});
    data.setSource(QStringLiteral("DataSet"), rows);
    const PreparedReport r = test::renderXml(
        QStringLiteral(
            R"(<report><page><data height="8"><text frame="all">[DataSet.NAME]</text></data></page></report>)"),
        data);
    ASSERT_GT(r.pages.size(), 1u);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.html"));
    HtmlExporter().write(r, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_EQ(html.count(QStringLiteral("<div class=\"p\"")), qsizetype(r.pages.size()));
    EXPECT_TRUE(html.contains(QStringLiteral("Строка &lt;59&gt; &amp; «кавычки»")));
}
