#include "ReportTestSupport.h"

using namespace report;

namespace {

// A detail source that reads its rows for each master row, as a query taking the master's key.
class FollowingSource : public DataSource
{
public:
    int columnCount() const override { return 1; }
    QString columnName(int) const override { return QStringLiteral("ITEM"); }
    int rowCount() const override { return int(m_rows.size()); }
    Value value(int row, int) const override { return m_rows.at(row); }
    void masterMoved(const DataSource& master, int masterRow) override
    {
        m_rows.clear();
        const qint64 n = master.value(masterRow, 0).decimal().digits;
        for (qint64 i = 1; i <= n; ++i)
            m_rows.push_back(Value(QStringLiteral("%1.%2").arg(n).arg(i)));
    }

private:
    std::vector<Value> m_rows;
};

const PreparedItem* itemWithText(const PreparedPage& page, const QString& text)
{
    for (const PreparedItem& it : page.items)
        if (it.lines.join(QLatin1Char(' ')) == text)
            return &it;
    return nullptr;
}

} // namespace

class RendererTest : public ::testing::Test
{
protected:
    void SetUp() override { data.setLocale(test::russian()); }
    ReportData data;
};

TEST_F(RendererTest, ALongTextGrowsItsRowAndTheCellsBesideIt)
{
    auto rows =
        std::make_shared<TableDataSource>(QStringList{QStringLiteral("NAME"), QStringLiteral("CODE")});
    rows->addRow({Value(QStringLiteral("Короткое")), Value(QStringLiteral("1"))});
    rows->addRow(
        {Value(QStringLiteral("Очень длинное наименование дохода, которое не уместится в одну строку "
                              "узкой колонки и перенесётся на несколько строк")),
         Value(QStringLiteral("2"))});
    rows->addRow({Value(QStringLiteral("После")), Value(QStringLiteral("3"))});
    data.setSource(QStringLiteral("DataSet"), rows);
    const PreparedReport r = test::renderXml(QStringLiteral(R"(<report><page margins="10">
      <data height="6">
        <text w="40" h="6" stretch="text" frame="all">[DataSet.NAME]</text>
        <text x="40" w="20" h="6" stretch="band" frame="all">[DataSet.CODE]</text>
      </data></page></report>)"),
                                             data);
    const PreparedPage& page = r.pages.at(0);
    const PreparedItem* longName = nullptr;
    for (const PreparedItem& it : page.items)
        if (it.lines.size() > 1)
            longName = &it;
    ASSERT_NE(longName, nullptr);
    EXPECT_GE(longName->lines.size(), 3);
    EXPECT_GT(longName->rect.height(), 6);
    const PreparedItem* code = itemWithText(page, QStringLiteral("2"));
    const PreparedItem* next = itemWithText(page, QStringLiteral("После"));
    ASSERT_TRUE(code && next);
    EXPECT_DOUBLE_EQ(code->rect.height(), longName->rect.height());
    EXPECT_DOUBLE_EQ(next->rect.top(), longName->rect.bottom());
    EXPECT_DOUBLE_EQ(itemWithText(page, QStringLiteral("Короткое"))->rect.height(), 6);
}

TEST_F(RendererTest, ADetailSourceFollowsItsMasterAndEmptyBandsPrintOnlyWhenAsked)
{
    auto master = std::make_shared<TableDataSource>(QStringList{QStringLiteral("N")});
    for (int n : {2, 0, 1})
        master->addRow({Value(n)});
    data.setSource(QStringLiteral("Master"), master);
    data.setSource(QStringLiteral("Detail"), std::make_shared<FollowingSource>());
    data.setSource(QStringLiteral("Empty"),
                   std::make_shared<TableDataSource>(QStringList{QStringLiteral("X")}));
    const PreparedReport r = test::renderXml(QStringLiteral(R"(<report><page>
      <data dataSet="Master" height="5"><text>M[Master.N]</text>
        <data dataSet="Detail" height="5"><text>[Detail.ITEM]</text></data>
      </data>
      <data dataSet="Empty" height="5"><header height="5"><text>скрытый заголовок</text></header></data>
      <data dataSet="Empty" height="5" printIfEmpty="true">
        <header height="5"><text>пустой список</text></header>
        <footer height="5"><text>строк [COUNT()], сумма [SUM(Empty.X)]</text></footer>
      </data></page></report>)"),
                                             data);
    EXPECT_EQ(test::pageTexts(r.pages.at(0)),
              (QStringList{QStringLiteral("M2"), QStringLiteral("2.1"), QStringLiteral("2.2"),
                           QStringLiteral("M0"), QStringLiteral("M1"), QStringLiteral("1.1"),
                           QStringLiteral("пустой список"), QStringLiteral("строк 0, сумма 0")}));
}

TEST_F(RendererTest, PageFooterTotalsCountTheRowsOfTheirPage)
{
    auto rows = std::make_shared<TableDataSource>(QStringList{QStringLiteral("V")});
    for (int i = 0; i < 100; ++i)
        rows->addRow({Value(1)});
    data.setSource(QStringLiteral("DataSet"), rows);
    const QString xml = QStringLiteral(R"(<report><page paper="A5" margins="10">
      <data height="10"><text>[DataSet.V]</text></data>
      <pageFooter height="10"><text>на странице [SUM(DataSet.V)]</text></pageFooter>
      <summary height="10"><text>всего [SUM(DataSet.V)]</text></summary>
    </page></report>)");
    const PreparedReport r = test::renderXml(xml, data);
    ASSERT_GT(r.pages.size(), 2u);
    int total = 0;
    for (const PreparedPage& page : r.pages) {
        const QStringList texts = test::pageTexts(page);
        const int rowsOnPage = int(texts.count(QStringLiteral("1")));
        total += rowsOnPage;
        EXPECT_EQ(texts.last(), QStringLiteral("на странице %1").arg(rowsOnPage));
    }
    EXPECT_EQ(total, 100);
    EXPECT_TRUE(test::pageTexts(r.pages.back()).contains(QStringLiteral("всего 100")));

    RenderOptions firstTwo;
    firstTwo.maxPages = 2;
    EXPECT_EQ(render(readTemplate(xml.toUtf8()), data, firstTwo).pages.size(), 2u);
}
