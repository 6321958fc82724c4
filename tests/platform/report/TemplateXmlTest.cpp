/*
 * Checks how report templates are read from XML, written back and refused when faulty. One large
 * template is read, spot-checked field by field, then written and read again to show that nothing
 * is lost on the way. A second template goes in as windows-1251 bytes, so the encoding named in
 * the XML declaration has to be obeyed. The last test feeds short broken templates and compares
 * the line number that each error carries. The tests share no state beyond the constant template
 * text.
 */
#include "ReportTestSupport.h"
#include "platform/report/Error.h"
#include "platform/report/model/Template.h"

#include <QStringEncoder>

using namespace report;

namespace {

// Input of the round-trip test, which counts on its layout: the outer data band has two items of
// its own (a text and a line), one nested data band and one group. An element or attribute added
// here is covered by the round trip, but a value changed here may also need its expectation
// changed.
const char* kFull = R"(<?xml version="1.0" encoding="UTF-8"?>
<report font="DejaVu Sans,9">
  <dataSet name="frxds_1"/>
  <dataSet name="frxds_2"/>
  <variable name="RECEIVER_NAME" category=" MainCategory">'Финансовое управление'</variable>
  <page paper="A4" orientation="landscape" margins="20 10 10 15" font=",10">
    <pageHeader height="8" firstPage="false">
      <text h="6" align="right" valign="bottom">[RECEIVER_NAME]</text>
    </pageHeader>
    <title height="14">
      <text y="2" h="10" align="center" font=",14,bold" color="#203060">Протокол загрузки</text>
      <picture x="0" y="0" w="20" h="12" file="logo.png" keepAspect="false"/>
    </title>
    <data name="Ресурс" dataSet="frxds_1" height="6" newPage="true">
      <header height="7" repeat="true">
        <rect w="190" h="7" fill="#eeeeee" lineWidth="0.3"/>
        <columns part="title" h="7" frame="all" font=",,bold" skip="ID,RESOURCE_ID"/>
      </header>
      <group condition="frxds_1.FOR_YEAR" newPage="true">
        <header height="6"><text>Год [frxds_1.FOR_YEAR]</text></header>
        <footer height="6"><text format="#,##0">[COUNT()]</text></footer>
      </group>
      <text name="Дата" w="40" format="dd.MM.yyyy" frame="left bottom" frameWidth="0.5" frameColor="#808080">[frxds_1."STATE_DATE"]</text>
      <line x="0" y="5.5" w="190" lineWidth="0.1"/>
      <data name="Файлы" dataSet="frxds_2" masterFields="ID" detailFields="RESOURCE_ID" height="5" printIfEmpty="true">
        <text x="10" w="100" stretch="text" wrap="false" padding="1">[frxds_2."NAME"]</text>
        <text x="110" w="30" stretch="band" expressions="false">[как есть]</text>
      </data>
      <footer height="6"><columns part="sum" h="6" align="left" format="#,##0.00"/></footer>
    </data>
    <summary height="8"><text>Всего: [COUNT(Ресурс)]</text></summary>
    <pageFooter height="6"><text align="center">[Page] / [TotalPages]</text></pageFooter>
  </page>
  <page width="100" height="150" margins="5"/>
</report>
)";

} // namespace

TEST(TemplateXmlTest, WhatIsWrittenReadsBackTheSame)
{
    // The ASSERT lines guard the indexing after them: a missing page or band ends the test instead
    // of reading past the end of a vector.
    const Template t = readTemplate(QByteArray(kFull));
    ASSERT_EQ(t.pages.size(), 2u);
    const Page& p = t.pages[0];
    EXPECT_EQ(p.orientation, Orientation::Landscape);
    // A4 is 210 by 297, and landscape swaps the sides, so size() must give 297 by 210. Of the four
    // margins "20 10 10 15" the first is the left one and the last the bottom one.
    EXPECT_EQ(p.size(), QSizeF(297, 210));
    EXPECT_EQ(p.marginLeft, 20);
    EXPECT_EQ(p.marginBottom, 15);
    ASSERT_EQ(p.data.size(), 1u);
    const DataBand& d = p.data[0];
    // Only the text and the line count as row items; the header, footer, group and nested data
    // band are kept in places of their own.
    EXPECT_EQ(d.row.items.size(), 2u);
    ASSERT_EQ(d.details.size(), 1u);
    EXPECT_EQ(d.details[0].masterFields, QStringList{QStringLiteral("ID")});
    EXPECT_EQ(d.groups.at(0).condition, QStringLiteral("frxds_1.FOR_YEAR"));
    EXPECT_EQ(d.row.items[0].frame.left && d.row.items[0].frame.bottom && !d.row.items[0].frame.top, true);
    EXPECT_EQ(d.header->items[1].skip, (QStringList{QStringLiteral("ID"), QStringLiteral("RESOURCE_ID")}));
    // The leading space belongs to the category and must survive reading.
    EXPECT_EQ(t.variables.at(0).category, QStringLiteral(" MainCategory"));
    EXPECT_EQ(t.pages[1].paper, QSizeF(100, 150));

    // Two different checks: the template read back must equal the first one, and writing it again
    // must give the same bytes. The second also catches output that varies between writes although
    // the templates compare equal.
    const QByteArray written = writeTemplate(t);
    EXPECT_EQ(readTemplate(written), t) << written.toStdString();
    EXPECT_EQ(writeTemplate(readTemplate(written)), written);
}

TEST(TemplateXmlTest, ATemplateInWindows1251Reads)
{
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                       "<report><page><title><text>Сводная таблица</text></title></page></report>");
    // The bytes must really be in the encoding that the declaration names, so the text is encoded
    // here rather than taken from the source file's UTF-8. The assertion stops the test where Qt
    // offers no such codec.
    QStringEncoder cp1251("windows-1251");
    ASSERT_TRUE(cp1251.isValid());
    const Template t = readTemplate(cp1251.encode(xml));
    EXPECT_EQ(t.pages.at(0).title->items.at(0).text, QStringLiteral("Сводная таблица"));
}

TEST(TemplateXmlTest, AFaultIsReportedWithItsLine)
{
    const std::pair<const char*, int> cases[] = {
        {"", 1},
        {"<report><page>", 1},
        {"<template/>", 1},
        {"<report>\n<page>\n<title heigth=\"5\"/>\n</page>\n</report>", 3},
        {"<report>\n<page>\n<title>\n<texts/>\n</title>\n</page>\n</report>", 4},
        {"<report>\n<page>\n<title height=\"abc\"/>\n</page>\n</report>", 3},
        {"<report>\n<page paper=\"B7\"/>\n</report>", 2},
        {"<report>\n<page margins=\"10 10\"/>\n</report>", 2},
        {"<report>\n<page margins=\"150\"/>\n</report>", 2},
        {"<report>\n<page>\n<title>\n<text color=\"nocolor\"/>\n</title>\n</page>\n</report>", 4},
        {"<report>\n<page>\n<title>\n<text frame=\"middle\"/>\n</title>\n</page>\n</report>", 4},
        {"<report>\n<page>\n<title>\n<text align=\"up\"/>\n</title>\n</page>\n</report>", 4},
        {"<report>\n<page>\n<data>\n<group/>\n</data>\n</page>\n</report>", 4},
        {"<report>\n<page>\n<data masterFields=\"A,B\" detailFields=\"A\"/>\n</page>\n</report>", 3},
        {"<report>\n<page>\n<title>\n<picture/>\n</title>\n</page>\n</report>", 4},
        {"<report>\n<page>\n<title/>\n<title/>\n</page>\n</report>", 4},
        {"<report>\nloose text\n</report>", 3},
    };
    for (const auto& [xml, line] : cases) {
        try {
            readTemplate(QByteArray(xml), QStringLiteral("Список.fr3"));
            // Reached only when nothing was thrown. It records a failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "no error for " << xml;
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::Template) << xml;
            EXPECT_EQ(e.line(), line) << xml << "\n" << e.text().toStdString();
        }
    }
}
