/*
 * Checks the layout of prepared pages directly, without going through PDF: each test fills the
 * fixture's data, renders a small template and inspects the items of the pages by text, kind or
 * rectangle. Rectangles are in millimetres from the corner of the paper, so an object at x in the
 * template is expected at x plus the margin. The helpers at the top supply a detail source that
 * depends on its master, texts with a known number of lines and a search for an item by its text.
 */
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
    // Must be called before the rows are read, as the source is empty until then. It rebuilds them
    // from the master's first column: 2 gives 2.1 and 2.2, 0 gives none. Only the digits of the
    // decimal are used, so the master has to hold whole numbers with exponent 0.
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

// "Строка 1" to "Строка n", and one row of them as a text of that many lines in a data set.
QStringList numberedLines(int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("Строка %1").arg(i);
    return lines;
}

std::shared_ptr<TableDataSource> oneText(const QStringList& lines)
{
    auto rows = std::make_shared<TableDataSource>(QStringList{QStringLiteral("TEXT")});
    rows->addRow({Value(lines.join(QLatin1Char('\n')))});
    return rows;
}

// Lines are joined with a space, so a text wrapped between words is found by its original wording.
// Returns the first match or null; the pointer goes into the page and is valid only while the
// page's items stay unchanged.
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
    // Only the long name is expected to wrap, so the last item with several lines is the one
    // wanted.
    for (const PreparedItem& it : page.items)
        if (it.lines.size() > 1)
            longName = &it;
    ASSERT_NE(longName, nullptr);
    EXPECT_GE(longName->lines.size(), 3);
    EXPECT_GT(longName->rect.height(), 6);
    const PreparedItem* code = itemWithText(page, QStringLiteral("2"));
    const PreparedItem* next = itemWithText(page, QStringLiteral("После"));
    ASSERT_TRUE(code && next);
    // The code cell stretches with the band, so it is as tall as its grown neighbour, and the next
    // row starts where that ends. The short row keeps its 6 mm.
    EXPECT_DOUBLE_EQ(code->rect.height(), longName->rect.height());
    EXPECT_DOUBLE_EQ(next->rect.top(), longName->rect.bottom());
    EXPECT_DOUBLE_EQ(itemWithText(page, QStringLiteral("Короткое"))->rect.height(), 6);
}

TEST_F(RendererTest, ADetailSourceFollowsItsMasterAndEmptyBandsPrintOnlyWhenAsked)
{
    auto master = std::make_shared<TableDataSource>(QStringList{QStringLiteral("N")});
    // The middle master has no details, so M0 must be followed at once by M1, with no rows left
    // over from M2.
    for (int n : {2, 0, 1})
        master->addRow({Value(n)});
    data.setSource(QStringLiteral("Master"), master);
    data.setSource(QStringLiteral("Detail"), std::make_shared<FollowingSource>());
    data.setSource(QStringLiteral("Empty"),
                   std::make_shared<TableDataSource>(QStringList{QStringLiteral("X")}));
    // Two bands read the same empty source. Without printIfEmpty even the header stays away; with
    // it header and footer print, and the count and sum are 0 rather than blank.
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
    // Each row is worth 1, so the sum of a page equals the number of texts "1" on it.
    for (int i = 0; i < 100; ++i)
        rows->addRow({Value(1)});
    data.setSource(QStringLiteral("DataSet"), rows);
    // An A5 body of 190 mm less a 10 mm footer holds at most 18 rows of 10 mm, so 100 rows need at
    // least six pages.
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
        // The page footer is the last text of its page. Its sum starts anew on each page, whereas
        // the summary covers all hundred rows.
        EXPECT_EQ(texts.last(), QStringLiteral("на странице %1").arg(rowsOnPage));
    }
    EXPECT_EQ(total, 100);
    EXPECT_TRUE(test::pageTexts(r.pages.back()).contains(QStringLiteral("всего 100")));

    RenderOptions firstTwo;
    firstTwo.maxPages = 2;
    EXPECT_EQ(render(readTemplate(xml.toUtf8()), data, firstTwo).pages.size(), 2u);
}

// The objects of a band split across pages go on with it: a line or frame is cut where the page
// ends and carries on at the top of the next, a picture that does not fit moves whole.
TEST_F(RendererTest, TheObjectsOfASplitBandCarryOnOnTheNextPage)
{
    // The hundred lines must make the band taller than its 300 mm objects; reaching a third page,
    // as asserted below, takes more than 380 mm.
    data.setSource(QStringLiteral("DataSet"), oneText(numberedLines(100)));
    // A5, 10 mm margins: the body is from 10 to 200 mm; the band's objects are 300 mm tall.
    const PreparedReport r = test::renderXml(QStringLiteral(R"(<report><page paper="A5" margins="10">
      <data height="6">
        <text w="60" h="6" stretch="text">[DataSet.TEXT]</text>
        <line x="70" w="0" h="300"/>
        <line x="80" w="40" h="300"/>
        <rect x="125" w="5" h="300"/>
        <picture x="132" y="170" w="6" h="24">%1</picture>
      </data></page></report>)")
                                                 .arg(test::pictureBase64(4, 16, Qt::darkBlue)),
                                             data);
    ASSERT_GE(r.pages.size(), 3u);
    struct Case
    {
        const char* what;
        PreparedItem::Kind kind;
        double left, right; // where its pieces stand on the page
    };
    // An object is told apart by its kind and its horizontal range on the page, margin included:
    // the line at x 80, 40 wide, runs from 90 to 130.
    for (const Case& c : {Case{"vertical line", PreparedItem::Kind::Line, 80, 80},
                          Case{"slanting line", PreparedItem::Kind::Line, 90, 130},
                          Case{"frame", PreparedItem::Kind::Rect, 135, 140}}) {
        double length = 0, width = 0; // of a line, across; of a frame, of each piece
        std::vector<int> pages;
        const PreparedItem* previous = nullptr;
        for (int i = 0; i < int(r.pages.size()); ++i)
            for (const PreparedItem& it : r.pages[i].items) {
                const QRectF piece = it.rect.normalized();
                if (it.kind != c.kind || piece.left() < c.left - 1e-6 || piece.right() > c.right + 1e-6)
                    continue;
                EXPECT_GE(piece.top(), 10 - 1e-6) << c.what;
                EXPECT_LE(piece.bottom(), 200 + 1e-6) << c.what << " runs past the page's end";
                if (previous) {
                    EXPECT_NEAR(piece.top(), 10, 1e-6) << c.what << " goes on at the top of the page";
                    // The slanting line falls 190 of its 300 mm on page 1, so it is cut 190/300 of
                    // 40 mm across, at about x 115.3, and must start there on page 2.
                    if (c.kind == PreparedItem::Kind::Line) {
                        EXPECT_NEAR(it.rect.left(), previous->rect.right(), 1e-6)
                            << c.what << " goes on where it was cut";
                    }
                }
                length += piece.height();
                width += it.rect.width();
                pages.push_back(i + 1);
                previous = &it;
            }
        // The list gets one entry per piece, so this also proves that each page holds a single
        // piece: 190 mm on the first, 110 on the second.
        EXPECT_EQ(pages, (std::vector<int>{1, 2})) << c.what;
        EXPECT_NEAR(length, 300, 1e-6) << c.what;
        // A line's pieces share its width between them, 40 mm in all for the slanting one; a frame
        // keeps its full 5 mm in both pieces, hence 10.
        EXPECT_NEAR(width, c.kind == PreparedItem::Kind::Line ? c.right - c.left : 2 * (c.right - c.left),
                    1e-6)
            << c.what;
    }
    auto pictures = [&](int page) {
        std::vector<QRectF> found;
        for (const PreparedItem& it : r.pages[page].items)
            if (it.kind == PreparedItem::Kind::Picture)
                found.push_back(it.rect);
        return found;
    };
    EXPECT_TRUE(pictures(0).empty());
    // At y 170 the picture would end at 194 mm, past the body's 190, so it moves to the top of
    // page 2: 10 mm down and 132 + 10 across.
    EXPECT_EQ(pictures(1), (std::vector<QRectF>{QRectF(142, 10, 6, 24)}));
}

// A band taller than a page starts under what stands above it when its first line fits there (a
// cell beside it has its text in the middle of the whole band), else on the next page; either way
// each of its lines is printed once.
TEST_F(RendererTest, ABandTallerThanAPageStartsWhereItsFirstLineFits)
{
    const QStringList lines = numberedLines(80);
    data.setSource(QStringLiteral("Tall"), oneText(lines));
    auto above = std::make_shared<TableDataSource>(QStringList{QStringLiteral("X")});
    above->addRow({Value(QStringLiteral("выше"))});
    data.setSource(QStringLiteral("Above"), above);
    struct Case
    {
        int aboveHeight; // mm of the 190 of the page's body
        int firstPage;
    };
    // 100 mm above leaves 90, enough for a first line; 188 mm leaves 2, too little, so the band
    // waits for page 2.
    for (const Case& c : {Case{100, 1}, Case{188, 2}}) {
        const PreparedReport r = test::renderXml(QStringLiteral(R"(<report><page paper="A5" margins="10">
          <data dataSet="Above" height="%1"><text h="5">[Above.X]</text></data>
          <data dataSet="Tall" height="6"><text w="60" h="6" stretch="text">[Tall.TEXT]</text>
            <text x="60" w="10" h="6" stretch="band" valign="center" frame="all">1</text></data>
        </page></report>)")
                                                     .arg(c.aboveHeight),
                                                 data);
        QStringList printed;
        int firstPage = 0;
        // Pieces are gathered in page order, so comparing them with the source lines finds one
        // that is lost, doubled or out of order. An item without lines gives an empty string from
        // value(0) and is passed over.
        for (int i = 0; i < int(r.pages.size()); ++i)
            for (const PreparedItem& it : r.pages[i].items)
                if (it.lines.value(0).startsWith(QStringLiteral("Строка"))) {
                    printed << it.lines;
                    // Pages count from 1 here, so 0 means that none has been found yet.
                    if (!firstPage)
                        firstPage = i + 1;
                }
        EXPECT_EQ(firstPage, c.firstPage) << c.aboveHeight;
        EXPECT_EQ(printed, lines) << c.aboveHeight;
    }
}
