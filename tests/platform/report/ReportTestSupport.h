#pragma once

#include "platform/report/data/ReportData.h"
#include "platform/report/data/TableDataSource.h"
#include "platform/report/export/PdfExporter.h"
#include "platform/report/render/Renderer.h"
#include "platform/report/storage/TemplateXml.h"

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace report::test {

inline QLocale russian()
{
    return QLocale(QLocale::Russian, QLocale::Russia);
}

// Russian digit groups are set apart by a no-break space.
inline QString groups(QString text)
{
    return text.replace(QChar(0x00a0), QLatin1Char(' '));
}

inline PreparedReport renderXml(const QString& xml, const ReportData& data)
{
    RenderOptions options;
    options.now = QDateTime(QDate(2024, 3, 15), QTime(9, 30));
    return render(readTemplate(xml.toUtf8()), data, options);
}

// A picture of one colour, as a template holds it: PNG in Base64.
inline QString pictureBase64(int width, int height, Qt::GlobalColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// The pages as pdftotext reads them back from a PDF of the report.
inline QStringList pdfPages(const PreparedReport& report)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    PdfExporter().write(report, pdf);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    QStringList pages = groups(QString::fromUtf8(p.readAllStandardOutput())).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The texts of a prepared page, in the order they were laid out.
inline QStringList pageTexts(const PreparedPage& page)
{
    QStringList texts;
    for (const PreparedItem& it : page.items)
        if (it.kind == PreparedItem::Kind::Text)
            texts << groups(it.lines.join(QLatin1Char('\n')));
    return texts;
}

// A list's report: a title, the table of every field with a header on each page and the totals,
// and the page numbers.
inline const char* kIncomeListXml = R"(<report>
  <dataSet name="DataSet"/>
  <page>
    <title height="14"><text y="2" w="190" h="9" align="center" font=",14,bold">Доходы бюджета по КБК</text></title>
    <data dataSet="DataSet" height="6">
      <header height="8" repeat="true"><columns part="title" h="8" frame="all" font=",9,bold" fill="#e8eef8" valign="center"/></header>
      <columns part="value" h="6" frame="all" stretch="text" format="#,##0.00"/>
      <footer height="7"><columns part="sum" h="7" frame="all" font=",,bold" format="#,##0.00"/></footer>
    </data>
    <pageFooter height="6"><text h="5" align="center" font=",8">Страница [Page] из [TotalPages]</text></pageFooter>
  </page>
</report>)";

// A list's report data: "DataSet" with codes, names and amounts of `rows` incomes, one name of
// them (`longAt`, 0 none) long enough to wrap, and the variable the lists give.
inline ReportData incomeList(int rows, int longAt = 0)
{
    ReportData data;
    data.setLocale(russian());
    auto table = std::make_shared<TableDataSource>(
        QStringList{QStringLiteral("CODE"), QStringLiteral("NAME"), QStringLiteral("AMOUNT")},
        QStringList{QStringLiteral("КБК"), QStringLiteral("Наименование дохода"), QStringLiteral("Сумма, руб.")});
    for (int i = 1; i <= rows; ++i)
        table->addRow({Value(QStringLiteral("182 1 01 02010 01 %1 110").arg(i, 4, 10, QLatin1Char('0'))),
                       Value(i == longAt ? QStringLiteral("Налог на доходы физических лиц с доходов, источником "
                                                          "которых является налоговый агент")
                                         : QStringLiteral("Доход номер %1").arg(i)),
                       Value::number(12345678LL * i, -4)});
    data.setSource(QStringLiteral("DataSet"), table);
    data.setVariable(QStringLiteral("Наименование МО"), QStringLiteral("'Северный муниципальный район'"));
    return data;
}

} // namespace report::test
