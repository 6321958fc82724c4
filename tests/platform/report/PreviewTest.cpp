/*
 * Drives the preview and designer windows much as a user would: a template is rendered or typed
 * in, the window is shown, and the tests read back pages, search results, printed text, check
 * results and the saved file. The fixture supplies one income list as data, and kListXml is the
 * template both windows work on. The printing test starts the external program pdftotext, and the
 * last test reads templates from the source tree, so both must be at hand at run time.
 */
#include "ReportTestSupport.h"
#include "Screenshot.h"
#include "platform/report/designer/DesignerWindow.h"
#include "platform/report/preview/PageView.h"
#include "platform/report/preview/PreviewWindow.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTreeWidget>

using namespace report;

namespace {

const char* kListXml = R"(<report>
  <dataSet name="DataSet"/>
  <page>
    <pageHeader height="8"><text h="6" align="right" font=",8,italic">[Наименование МО]</text></pageHeader>
    <title height="14"><text y="2" h="9" align="center" font=",14,bold">Доходы бюджета по КБК</text></title>
    <data height="6">
      <header height="8" repeat="true"><columns part="title" h="8" frame="all" font=",9,bold" fill="#e8eef8" valign="center"/></header>
      <columns part="value" h="6" frame="all" stretch="text" format="#,##0.00"/>
      <footer height="7"><columns part="sum" h="7" frame="all" font=",,bold" format="#,##0.00"/></footer>
    </data>
    <pageFooter height="6"><text h="5" align="center" font=",8">Страница [Page] из [TotalPages]</text></pageFooter>
  </page>
</report>)";

} // namespace

class PreviewTest : public ::testing::Test
{
protected:
    void SetUp() override { data = test::incomeList(120, 7); }
    ReportData data;
};

TEST_F(PreviewTest, ThePreviewPagesFindsAndPrints)
{
    PreviewWindow preview(test::renderXml(QString::fromUtf8(kListXml), data));
    preview.resize(1000, 800);
    preview.show();
    QApplication::processEvents();
    PageView* view = preview.view();
    // The view counts pages from 0, so going to page 2 below needs at least three of them; 99 is
    // clamped to the last page.
    ASSERT_GE(view->pageCount(), 3);
    SaveScreenshot(preview, QStringLiteral("vetlan-report-preview.png"));

    view->goToPage(2);
    EXPECT_EQ(view->currentPage(), 2);
    view->goToPage(99);
    EXPECT_EQ(view->currentPage(), view->pageCount() - 1);
    view->setZoom(2);
    EXPECT_DOUBLE_EQ(view->zoom(), 2);

    // "Доход номер 11" is found once, then the search wraps to the start.
    EXPECT_TRUE(preview.findNext(QStringLiteral("доход номер 11")));
    EXPECT_TRUE(preview.findNext(QStringLiteral("доход номер 11"))); // 110..119 follow
    EXPECT_TRUE(preview.findNext(QStringLiteral("Доход номер 120")));
    // Repeating the search for the text just found returns false, so a single call does not start
    // over from the first page.
    EXPECT_FALSE(preview.findNext(QStringLiteral("Доход номер 120")));
    EXPECT_FALSE(preview.findNext(QStringLiteral("нет такого текста")));

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    // The printer counts from 1, unlike the view: this range is the page whose footer reads
    // "Страница 2".
    printer.setFromTo(2, 2);
    preview.printTo(printer);
    QProcess p;
    // The printer object is still alive here, so the PDF must be complete when printTo() returns.
    // The dash sends the text to standard output; if the program cannot start, waitForFinished()
    // returns false and the test stops.
    p.start(QStringLiteral("pdftotext"), {printer.outputFileName(), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString printed = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("Страница 2 из"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("Страница 1 из")));
}

TEST_F(PreviewTest, TheEditorOpensANewTemplateChecksItAndSavesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("КБК - По районам.fr3"));
    // Nothing exists at this path yet, so the window starts from a template of its own, which must
    // name the given data set, pass the check and not count as modified.
    DesignerWindow designer(path, data, {QStringLiteral("DataSet")});
    EXPECT_TRUE(designer.text().contains(QStringLiteral("<dataSet name=\"DataSet\"/>")));
    EXPECT_TRUE(designer.text().contains(QStringLiteral("paper=\"A4\"")));
    EXPECT_TRUE(designer.text().contains(QStringLiteral("margins=\"10\"")));
    EXPECT_TRUE(designer.checkPassed()) << designer.checkMessage().toStdString();
    EXPECT_FALSE(designer.isModified());

    // The data tree offers the fields and the variables to insert.
    QStringList offered;
    // Visits items at every depth. The text to insert is kept in column 0 under Qt::UserRole + 1;
    // an item without one just adds an empty string.
    for (QTreeWidgetItemIterator it(designer.dataTree()); *it; ++it)
        offered << (*it)->data(0, Qt::UserRole + 1).toString();
    EXPECT_TRUE(offered.contains(QStringLiteral("[DataSet.\"AMOUNT\"]")));
    EXPECT_TRUE(offered.contains(QStringLiteral("[Наименование МО]")));

    designer.setText(QString::fromUtf8(kListXml).replace(QStringLiteral("<title height=\"14\">"),
                                                         QStringLiteral("<title heigth=\"14\">")));
    designer.check();
    EXPECT_FALSE(designer.checkPassed());
    EXPECT_EQ(designer.errorLine(), 5);

    designer.setText(QString::fromUtf8(kListXml));
    designer.check();
    EXPECT_TRUE(designer.checkPassed()) << designer.checkMessage().toStdString();
    EXPECT_GE(designer.preview()->pageCount(), 3);
    EXPECT_GT(designer.structure()->topLevelItemCount(), 0);
    designer.resize(1400, 850);
    designer.show();
    QApplication::processEvents();
    SaveScreenshot(designer, QStringLiteral("vetlan-report-designer.png"));

    ASSERT_TRUE(designer.save());
    EXPECT_FALSE(designer.isModified());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), QString::fromUtf8(kListXml));
}

TEST_F(PreviewTest, AReportWindowIsTitledWithTheReportsOwnName)
{
    // The name in the template wins over options.title, which is used when the template has none.
    const struct
    {
        const char* xml;
        const char* title;
    } cases[] = {
        {R"(<report name="Протокол синхронизации со справочниками"><page/></report>)",
         "Просмотр отчёта — Протокол синхронизации со справочниками"},
        {"<report><page/></report>", "Просмотр отчёта — ControlProtocol"},
    };
    for (const auto& c : cases) {
        RenderOptions options;
        options.title = QStringLiteral("ControlProtocol");
        PreviewWindow preview(render(readTemplate(QByteArray(c.xml)), data, options));
        EXPECT_EQ(preview.windowTitle(), QString::fromUtf8(c.title));
    }
    // The protocols the installation ships name themselves.
    for (const char* file : {"ControlProtocol.fr3", "Protocol.fr3", "ReceiveProtocol.fr3"})
        EXPECT_TRUE(readTemplateFile(QStringLiteral(VETLAN_SOURCE_DIR "/Reports/") + QLatin1String(file))
                        .name.startsWith(QStringLiteral("Протокол ")))
            << file;
}
