/*
 * Renders templates and compares the result with what template and data call for: headers,
 * footers, totals, groups, master-detail rows and rows split over pages. The PDF tests go through
 * test::pdfPages(), which gives one string per page, so they check the words that reach the paper.
 * The HTML test reads its exported file instead, and the split-row test also examines the
 * rectangles of the prepared items. Sizes in the templates are millimetres, and some expected
 * values are worked out from them, so a changed height must be changed in those sums as well.
 */
#include "ReportTestSupport.h"
#include "platform/report/export/HtmlExporter.h"
#include "platform/report/render/TextMeasurer.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <set>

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
    // A hundred rows 6 mm high are 600 mm of list, enough to run over several pages.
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
    // The space after the number keeps "Налог 1" from matching "Налог 10"; it relies on the amount
    // following on the same line of the extracted text.
    for (int i = 1; i <= 100; ++i)
        EXPECT_EQ(all.count(QStringLiteral("Налог %1 ").arg(i)), 1) << i;
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Итого строк: 100")));
    // Each row holds 1000000000001 with exponent -4, which is 100 000 000,0001; a hundred of them
    // make 10 000 000 000,01, padded to four decimals by the format.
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
    // The taxes are not sorted by district: the row of district 3 stands between the two of
    // district 1, so details have to be picked by key, not taken as a run.
    taxes->addRow({Value(1), Value(QStringLiteral("НДФЛ")), Value::number(1005000, -4)});
    taxes->addRow({Value(3), Value(QStringLiteral("Земельный")), Value::number(70000, -4)});
    taxes->addRow({Value(1), Value(QStringLiteral("Имущество")), Value::number(25000, -4)});
    data.setSource(QStringLiteral("frxds15_1"), districts);
    data.setSource(QStringLiteral("frxds15_2"), taxes);
    // SUM with a band name as second argument adds up that band's rows over the whole group: 100,5
    // + 2,5 for Районы. In the detail's own footer the plain SUM covers the rows of the current
    // master.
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
    // simplified() folds runs of spaces left by the page layout, and blank lines are dropped, so
    // only the words and their order are compared.
    for (const QString& line :
         test::pdfPages(test::renderXml(xml, data)).join(QLatin1Char('\n')).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    // Line numbers start again at 1 under each district. Южный has no taxes, so neither rows nor
    // the "всего по МО" footer appear for it. The group footer names the group just finished,
    // although the next row already belongs to Города.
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
    // Angle brackets and an ampersand have a meaning in HTML, so each row's text must come out
    // escaped.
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
    // The search text stops before the tag's closing bracket, so further attributes on the div do
    // not matter.
    EXPECT_EQ(html.count(QStringLiteral("<div class=\"p\"")), qsizetype(r.pages.size()));
    EXPECT_TRUE(html.contains(QStringLiteral("Строка &lt;59&gt; &amp; «кавычки»")));
}

// A protocol row whose error text runs over three pages: it starts under the row before it and is
// split between lines, every line printed once and in order, the table's frames and headers on
// every page; a row that fits a page is moved whole; the totals under the table count each row once.
TEST_F(RenderPdfTest, ARowTallerThanAPageIsSplitBetweenItsLinesAndOneThatFitsMovesWhole)
{
    // A5 with 10 mm margins: 190 mm, less the page header, the table's header and the page footer.
    const double room = 190 - 8 - 7 - 6;
    TextMeasurer measure;
    // Line counts are derived from measured line heights, so the texts fill the same share of a
    // page whatever the fonts measure. These must be the fonts the cells print in: size 10 for the
    // error column, which names none, and 13 for the note.
    const double errorLine = measure.lineHeight(measure.addFont({QStringLiteral("DejaVu Sans"), 10}));
    const double noteLine = measure.lineHeight(measure.addFont({QStringLiteral("DejaVu Sans"), 13}));
    // With 169 mm of room, page 1 has 163 left under the first row. The error text takes about 422
    // mm: 163, 169 and some 90 on page 3. The note takes about 253 mm and so ends on page 2. The
    // paragraph takes about 101 mm, more than the roughly 72 left on page 3 after the third row,
    // so it moves to page 4.
    const int errorLines = int(2.5 * room / errorLine);
    const int noteLines = int(1.5 * room / noteLine);
    const int paragraphLines = int(0.6 * room / errorLine);
    // Numbers are padded to three digits, so no line is the beginning of another as long as n
    // stays below 1000.
    auto numbered = [](const QString& pattern, int n) {
        QStringList lines;
        for (int i = 1; i <= n; ++i)
            lines << pattern.arg(i, 3, 10, QLatin1Char('0'));
        return lines;
    };
    const QStringList error = numbered(QStringLiteral("Строка %1 ошибки"), errorLines);
    const QStringList note = numbered(QStringLiteral("Пояснение %1"), noteLines);
    const QStringList paragraph = numbered(QStringLiteral("Абзац %1"), paragraphLines);
    auto rows = std::make_shared<TableDataSource>(
        QStringList{QStringLiteral("ERROR"), QStringLiteral("NOTE"), QStringLiteral("AMOUNT")});
    // The amounts are 1, 2, 3 and 4, which add up to 10. Counting the split row on each of its
    // three pages would make it 14.
    rows->addRow({Value(QStringLiteral("Первая ошибка")), Value(), Value::number(100, -2)});
    rows->addRow(
        {Value(error.join(QLatin1Char('\n'))), Value(note.join(QLatin1Char('\n'))), Value::number(200, -2)});
    rows->addRow({Value(QStringLiteral("Третья ошибка")), Value(), Value::number(300, -2)});
    rows->addRow({Value(paragraph.join(QLatin1Char('\n'))), Value(), Value::number(400, -2)});
    data.setSource(QStringLiteral("DataSet"), rows);
    const PreparedReport report = test::renderXml(QStringLiteral(R"(<report>
  <page paper="A5" margins="10">
    <pageHeader height="8"><text h="6" align="right">Протокол проверки</text></pageHeader>
    <data dataSet="DataSet" height="6">
      <header height="7" repeat="true">
        <text w="10" h="7" frame="all">№</text><text x="10" w="80" h="7" frame="all">Текст ошибки</text>
        <text x="90" w="38" h="7" frame="all">Примечание</text>
      </header>
      <text w="10" h="6" frame="all" align="right" stretch="band">[Line]</text>
      <text x="10" w="80" h="6" frame="all" stretch="text">[DataSet.ERROR]</text>
      <text x="90" w="38" h="6" frame="all" stretch="text" font=",13">[DataSet.NOTE]</text>
      <footer height="7"><text h="6">Всего ошибок: [COUNT()], на сумму [SUM(DataSet.AMOUNT)]</text></footer>
    </data>
    <pageFooter height="6"><text h="5" align="center">Страница [Page] из [TotalPages]</text></pageFooter>
  </page>
</report>)"),
                                                  data);
    const QStringList pages = test::pdfPages(report);
    ASSERT_EQ(pages.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Протокол проверки"))) << i + 1;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Текст ошибки"))) << "column header on page " << i + 1;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Страница %1 из 4").arg(i + 1))) << i + 1;
    }
    // Each line once, in order, on the pages it is expected on.
    auto placeLines = [&](const QStringList& lines, int firstPage, int lastPage) {
        // The search only moves forward: a line standing before the previous one is not found,
        // page runs past the end and the assertion reports it. That assertion leaves just this
        // lambda, not the test. The list must not be empty, since the first and last elements of
        // seen are read afterwards.
        int page = 0, at = 0;
        std::set<int> seen;
        for (const QString& line : lines) {
            int count = 0;
            for (const QString& p : pages)
                count += int(p.count(line + QLatin1Char(' ')) + p.count(line + QLatin1Char('\n')));
            EXPECT_EQ(count, 1) << line.toStdString();
            while (page < int(pages.size()) && pages[page].indexOf(line, at) < 0) {
                ++page;
                at = 0;
            }
            ASSERT_LT(page, int(pages.size())) << line.toStdString() << " out of order";
            at = int(pages[page].indexOf(line, at));
            seen.insert(page + 1);
        }
        EXPECT_EQ(*seen.begin(), firstPage) << lines.first().toStdString();
        EXPECT_EQ(*seen.rbegin(), lastPage) << lines.first().toStdString();
        // As many pages as the range is long means that no page in between was skipped.
        EXPECT_EQ(int(seen.size()), lastPage - firstPage + 1) << lines.first().toStdString();
    };
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Первая ошибка")));
    placeLines(error, 1, 3);
    placeLines(note, 1, 2);
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Третья ошибка")));
    placeLines(paragraph, 4, 4);
    EXPECT_TRUE(pages[3].contains(QStringLiteral("Всего ошибок: 4, на сумму 10")));

    // Nothing runs into the page footer; the number's cell is framed anew on every page of its row.
    const double bodyBottom = 200 - 6;
    for (int i = 0; i < 4; ++i) {
        const PreparedPage& page = report.pages[i];
        for (const PreparedItem& it : page.items) {
            // Text that starts at 194 mm or lower belongs to the page footer.
            if (it.kind != PreparedItem::Kind::Text || it.rect.top() >= bodyBottom)
                continue;
            EXPECT_LE(it.rect.bottom(), bodyBottom + 1e-6) << "page " << i + 1;
            const double lh = report.fonts[it.font].lineHeight;
            // The last line must end inside its own piece of the cell; a line cut through by the
            // page's end would show here.
            EXPECT_LE(it.rect.top() + it.textTop + it.lines.size() * lh, it.rect.bottom() + 1e-6)
                << "page " << i + 1 << ": " << it.lines.join(QLatin1Char(' ')).toStdString();
        }
        if (i > 2)
            continue;
        // Top margin 10, page header 8 and table header 7 give 25; on page 1 the first row of 6 mm
        // stands above the tall one.
        const double top = i == 0 ? 25 + 6 : 25;
        auto cell = [&](double x) {
            return std::find_if(page.items.begin(), page.items.end(), [x, top](const PreparedItem& it) {
                return std::abs(it.rect.left() - x) < 1e-6 && std::abs(it.rect.top() - top) < 1e-6;
            });
        };
        // Cells are found by position: 10 is the left margin, 20 the margin plus the column's x of
        // 10. The name error hides the list of lines declared above.
        const auto number = cell(10), error = cell(20);
        ASSERT_TRUE(number != page.items.end() && error != page.items.end()) << "page " << i + 1;
        EXPECT_EQ(number->sides,
                  PreparedItem::Left | PreparedItem::Top | PreparedItem::Right | PreparedItem::Bottom);
        // The row's number is printed on its first page only; the later pieces are empty frames,
        // as high as the error text beside them.
        EXPECT_EQ(number->lines, i == 0 ? QStringList{QStringLiteral("2")} : QStringList{});
        EXPECT_DOUBLE_EQ(number->rect.bottom(), error->rect.bottom()) << "page " << i + 1;
        // Where the row goes on, less than one line of space may be left at the bottom. Page 3 is
        // exempt because the row ends there.
        if (i < 2) {
            EXPECT_GT(error->rect.bottom(), bodyBottom - errorLine)
                << "page " << i + 1 << " is left half empty";
        }
    }
}
