/*
 * Exports one prepared report with every exporter and reads the files back: the XML and the
 * workbooks by parsing, the PDF through pdftotext, the office formats by having LibreOffice print
 * them to PDF. A second test lays texts over each other and checks the merged cells of the sheet
 * built from them. The first test needs pdftotext and soffice on the path.
 */
#include "../sheet/SheetReadBack.h"
#include "ReportTestSupport.h"
#include "platform/report/export/Exporter.h"
#include "platform/report/export/WorkbookExporter.h"
#include "platform/sheet/Sheet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <set>

using namespace report;

namespace {

QString pdfText(const QString& pdf)
{
    QProcess p;
    // The dash as output file makes pdftotext write to standard output, which is read once the
    // process has ended.
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return test::groups(QString::fromUtf8(p.readAllStandardOutput()));
}

// The texts of each page of the XML export, as the prepared pages hold them.
std::vector<QStringList> xmlPages(const QString& path)
{
    // Each page element opens a new list; the lines inside a text element are gathered and joined
    // with line breaks when it ends, so a wrapped text counts as one entry. A text must therefore
    // stand inside a page.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader x(&f);
    std::vector<QStringList> pages;
    QStringList lines;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"page")
            pages.emplace_back();
        else if (x.isStartElement() && x.name() == u"text")
            lines.clear();
        else if (x.isStartElement() && x.name() == u"line")
            lines << x.readElementText();
        else if (x.isEndElement() && x.name() == u"text")
            pages.back() << test::groups(lines.join(QLatin1Char('\n')));
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return pages;
}

} // namespace

TEST(ReportExportTest, EveryFormatOfThePreviewIsAFileItsProgramOpens)
{
    const PreparedReport report = test::renderXml(QString::fromUtf8(test::kIncomeListXml), test::incomeList(60));
    ASSERT_GE(report.pages.size(), 2u);
    // Taken from the prepared report, not written out here, so the XML is held to what the pages
    // contain.
    const QStringList first = test::pageTexts(report.pages.front());
    const QString total = QStringLiteral("2 259 259,07"); // the amounts' sum, under the last page's table
    ASSERT_TRUE(test::pageTexts(report.pages.back()).contains(total));
    const QString lastCode = QStringLiteral("182 1 01 02010 01 0060 110");

    QTemporaryDir dir;
    // Each file its own name: LibreOffice prints them all into one folder.
    auto at = [&](const QString& suffix) { return dir.filePath(QStringLiteral("Доходы %1.%1").arg(suffix)); };
    QSet<QString> suffixes;
    for (const auto& exporter : exporters()) {
        const QString file = at(exporter->suffix());
        exporter->write(report, file);
        ASSERT_TRUE(QFileInfo(file).size() > 0) << file.toStdString();
        suffixes << exporter->suffix();
    }
    // Fails when a format is added or dropped, so that the checks below are looked at again.
    EXPECT_EQ(suffixes, (QSet<QString>{QStringLiteral("pdf"), QStringLiteral("xlsx"), QStringLiteral("ods"),
                                       QStringLiteral("rtf"), QStringLiteral("odt"), QStringLiteral("html"),
                                       QStringLiteral("xml")}));

    // XML: the prepared pages, text for text.
    const std::vector<QStringList> xml = xmlPages(at(QStringLiteral("xml")));
    ASSERT_EQ(xml.size(), report.pages.size());
    EXPECT_EQ(xml.front(), first);

    // The workbooks: each text in a cell of its own, the title over the table's width.
    for (const auto& [suffix, cells] : {std::pair{"xlsx", readback::xlsxCells(at(QStringLiteral("xlsx")))},
                                        std::pair{"ods", readback::odsCells(at(QStringLiteral("ods")))}}) {
        SCOPED_TRACE(suffix);
        QStringList texts;
        for (const readback::CellText& c : cells)
            texts << test::groups(c.text);
        EXPECT_EQ(texts.count(QStringLiteral("Доходы бюджета по КБК")), 1);
        EXPECT_EQ(texts.count(QStringLiteral("Наименование дохода")), 2) << "the header on both pages";
        EXPECT_EQ(texts.count(lastCode), 1);
        EXPECT_EQ(texts.count(total), 1);
        // One code cell for each of the 60 rows: they share this beginning and differ in the
        // digits after it.
        EXPECT_EQ(texts.filter(QStringLiteral("182 1 01 02010 01 ")).size(), 60);
    }
    // Merged areas never overlap (a program would repair such a file): each cell in at most one.
    QSet<QString> merged;
    QXmlStreamReader sheetXml(readback::entry(at(QStringLiteral("xlsx")), "xl/worksheets/sheet1.xml"));
    while (!sheetXml.atEnd())
        if (sheetXml.readNext() == QXmlStreamReader::StartElement && sheetXml.name() == u"mergeCell") {
            // A merge's ref, say A1:C2, splits at the colon into its two corners; the first must
            // not have been the start of another merge.
            const QStringList corners = sheetXml.attributes().value(QStringLiteral("ref")).toString().split(u':');
            ASSERT_EQ(corners.size(), 2);
            EXPECT_FALSE(merged.contains(corners[0])) << corners[0].toStdString();
            merged << corners[0];
        }
    // Without a single merge the loop above would have proved nothing.
    EXPECT_FALSE(merged.isEmpty());

    // The programs open the workbooks and the text documents as they are: LibreOffice prints each.
    QTemporaryDir profile;
    // A profile of its own keeps this run apart from a LibreOffice already open, which would
    // otherwise take over the job. The folder is declared first, so it outlives the process that
    // uses it.
    QProcess office;
    office.start(QStringLiteral("soffice"),
                 {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                  QStringLiteral("--outdir"), dir.filePath(QStringLiteral("printed")), at(QStringLiteral("xlsx")),
                  at(QStringLiteral("ods")), at(QStringLiteral("rtf")), at(QStringLiteral("odt"))});
    // One run converts all four files, hence the long limit of 100 seconds.
    ASSERT_TRUE(office.waitForFinished(100000)) << "LibreOffice did not finish";
    EXPECT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();
    for (const char* suffix : {"xlsx", "ods", "rtf", "odt"}) {
        SCOPED_TRACE(suffix);
        // LibreOffice keeps the base name and changes the suffix: Доходы ods.ods is printed as
        // Доходы ods.pdf.
        const QString printed =
            pdfText(dir.filePath(QStringLiteral("printed/Доходы %1.pdf").arg(QLatin1String(suffix))));
        EXPECT_TRUE(printed.contains(QStringLiteral("Доходы бюджета по КБК"))) << printed.toStdString();
        EXPECT_TRUE(printed.contains(QStringLiteral("Наименование дохода")));
        EXPECT_TRUE(printed.contains(lastCode));
        EXPECT_TRUE(printed.contains(total));
    }
    const QString pdf = pdfText(at(QStringLiteral("pdf")));
    EXPECT_TRUE(pdf.contains(lastCode) && pdf.contains(total));
    QFile html(at(QStringLiteral("html")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(html.readAll()).contains(lastCode));
}

TEST(ReportExportTest, TextsOverEachOtherShareNoCellOfAWorkbook)
{
    PreparedReport r;
    r.fonts.push_back({QStringLiteral("DejaVu Sans"), 10, false, false, false, 4});
    auto text = [](double x, double y, double w, double h, const char* content) {
        PreparedItem it;
        it.rect = QRectF(x, y, w, h);
        it.lines = QStringList{QString::fromUtf8(content)};
        it.font = 0;
        return it;
    };
    // The first text covers 10 to 110 across and 10 to 20 down; the second starts inside it at 60
    // and runs past its right edge, the third shares its corner, and the fourth lies clear below
    // at 30.
    r.pages.push_back({QSizeF(210, 297),
                       {text(10, 10, 100, 10, "Широкий"), text(60, 10, 100, 5, "Поверх"),
                        text(10, 10, 30, 5, "В том же месте"), text(10, 30, 50, 5, "Ниже")}});
    const sheet::Sheet s = reportSheet(r);
    // Every cell of every merge goes into the set, both ends included; insert reports false for a
    // cell that another merge already covers.
    std::set<std::pair<int, int>> covered;
    for (const sheet::Merge& m : s.merges)
        for (int row = m.top; row <= m.bottom; ++row)
            for (int column = m.left; column <= m.right; ++column)
                EXPECT_TRUE(covered.insert({row, column}).second) << row << ", " << column;
    QStringList texts;
    for (const sheet::Cell& c : s.cells)
        texts << c.value.text;
    // A text that starts in a cell another holds joins that text: nothing is lost.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Широкий\nПоверх\nВ том же месте"), QStringLiteral("Ниже")}))
        << texts.join(u'|').toStdString();
}
