/*
 * Drives a shown DataGrid over a small sample table and checks what a user would see: texts, row
 * order, totals, column places and title heights. A data set feeds a DataView, which filters,
 * sorts and holds the current row and the selection; the grid shows that view and passes clicks,
 * keys and sort markers on to it. Input events are sent straight to the widgets and handled at
 * once, but layout may wait in the event queue, so processEvents() comes before geometry is read.
 * Columns are numbered as they were set up, and keep that number when they are moved.
 */
#include "platform/grid/DataGrid.h"

#include "GridFixture.h"
#include "platform/grid/DataView.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/TitleHeader.h"
#include "platform/text/IniFile.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using grid::ColumnPicture;
using grid::ColumnSort;
using grid::DataGrid;
using grid::DataView;
using grid::FieldKind;
using grid::FooterKind;
using grid::GridColumn;
using grid::ShownColumn;

namespace {

GridColumn col(const char* field, const char* caption, FooterKind footer = FooterKind::None,
               const char* format = "")
{
    GridColumn c;
    c.fieldName = QString::fromUtf8(field);
    c.caption = QString::fromUtf8(caption);
    c.footerKind = footer;
    c.displayFormat = QString::fromUtf8(format);
    return c;
}

// "1234.5" with the system's separators, as the grid shows numbers.
QString num(const char* plain)
{
    QString s = QString::fromLatin1(plain);
    // The decimal point must be replaced before the spaces. Where groups are parted by dots and
    // decimals by a comma, "1 234.5" becomes "1 234,5" and then "1.234,5"; the other way round the
    // new dot would turn into a comma too.
    s.replace(u'.', QLocale::system().decimalPoint());
    s.replace(u' ', QLocale::system().groupSeparator());
    return s;
}

// The position is in the target's own coordinates, so a click on cells or titles has to go to the
// viewport. The release names the left button as its cause but no longer among the buttons held.
void click(QWidget* target, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF global = target->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                      modifiers);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        modifiers);
    QApplication::sendEvent(target, &release);
}

// Only the press is sent, and straight to the widget, so the window need not be active.
void key(QWidget* target, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, modifiers);
    QApplication::sendEvent(target, &press);
}

} // namespace

class DataGridTest : public GridFixture
{
protected:
    void SetUp() override
    {
        makeSampleTable();
        view.setDataSet(&ds);
        grid.setView(&view);
        // A bar in a caption splits it into title levels, so the two AMOUNT columns share the
        // upper title "Суммы". They also share a field, which means a field name alone does not
        // tell columns apart.
        grid.setColumns({col("ID", "Код"), col("NAME", "Наименование", FooterKind::Count),
                         col("AMOUNT", "Суммы|Сумма", FooterKind::Sum),
                         col("AMOUNT", "Суммы|Средняя", FooterKind::Average),
                         col("QTY", "Количество", FooterKind::Sum, "#,##0.00"),
                         col("D", "Дата", FooterKind::FieldValue)});
        grid.setFooterRowCount(1);
        grid.resize(700, 260);
        grid.show();
        // Without a shown, laid out grid the cell rectangles and header sizes used below would not
        // be final.
        QApplication::processEvents();
    }

    // A row is a place in the data set and stays put; a position is a place in the view and
    // changes with each filter or sort. Tests name rows by ID and translate here.
    int positionOf(const char* id)
    {
        return view.positionOfRow(view.dataSet()->fieldIndex("ID") >= 0 ? rowOf(id) : -1);
    }
    int rowOf(const char* id)
    {
        for (int r = 0; r < ds.totalRowCount(); ++r)
            if (ds.rowValue(r, 0).toString() == QLatin1String(id))
                return r;
        // An unknown ID gives -1, which positionOf() hands on to the view.
        return -1;
    }
    QPoint cellCenter(int position, int column)
    {
        return grid.visualRect(grid.model()->index(position, column)).center();
    }

    // The grid is declared after the view and so destroyed before it; it never outlives the view
    // it shows.
    DataView view;
    DataGrid grid;
};

TEST_F(DataGridTest, FooterTotalsAreExactAndFollowTheView)
{
    EXPECT_EQ(grid.footerText(1), QString()); // the sum list is off
    grid.setSumListActive(true);
    EXPECT_EQ(grid.footerText(0), QString());
    // The count takes all five rows, and the average of AMOUNT divides by four because one amount
    // is null: 1434.5 / 4 = 358.625.
    EXPECT_EQ(grid.footerText(1), QStringLiteral("5"));
    EXPECT_EQ(grid.footerText(2), num("1434.5"));  // no mask: the digits the value has
    EXPECT_EQ(grid.footerText(3), num("358.625")); // over the four that are not null
    EXPECT_EQ(grid.footerText(4), num("20.00"));
    // This footer is no total: it shows the field of the current row and changes as that row does.
    EXPECT_EQ(grid.footerText(5), QStringLiteral("01.02.2024"));

    view.setFilterText(QStringLiteral("[AMOUNT] >= 100"));
    // Rows 1, 4 and 5 pass the filter, so position 2 is the row with ID 5. The sum grows from
    // 1434.5 to 1434.5001 because the hidden rows held -0.0001 between them.
    view.setCurrentPosition(2);
    EXPECT_EQ(grid.footerText(1), QStringLiteral("3"));
    EXPECT_EQ(grid.footerText(2), num("1434.5001"));
    EXPECT_EQ(grid.footerText(5), QString()); // row 5 has no date

    // A posted change is in the totals at once.
    ASSERT_TRUE(ds.locate(QStringLiteral("ID"), QStringLiteral("4")));
    ds.edit();
    // The digits are ten-thousandths: 1000000000000.0001. It replaces 100 in a sum of 1434.5001,
    // giving 1000000001334.5002. Doubles of this size are about 0.00012 apart, so a total added up
    // in them would miss the last digit.
    ds.setValue(QStringLiteral("AMOUNT"), fb::Value::amount(1'000'000'000'000'0001LL));
    ds.post();
    EXPECT_EQ(grid.footerText(2), num("1000000001334.5002"));
}

// A filter or a sort changes the rows in place: the grid and its frozen part show the view's rows, the
// rows kept are repainted, the current row stays where the view put it, and the columns keep their
// order and widths.
TEST_F(DataGridTest, AFilterOrASortChangesTheShownRowsInPlace)
{
    // Frozen count, column order and width are all moved off their initial state, so that a full
    // reset of the grid during a step would be noticed.
    grid.setFrozenColumnCount(1);
    grid.moveColumn(4, 1);
    grid.setShownColumnWidth(2, 117);
    QApplication::processEvents();
    const QTableView* frozen = grid.findChild<QTableView*>();
    ASSERT_NE(frozen, nullptr);
    view.setCurrentPosition(positionOf("4"));

    struct TStep
    {
        const char* what;
        std::function<void()> change;
        std::vector<const char*> ids; // the rows shown, in order
        // The ID of the row that must be current after the step.
        const char* current;
    };
    // The steps build on each other. Row 4 holds exactly 100, so ">= 100" keeps it and "> 100"
    // drops it, and the current row then becomes row 1. The sort is a descending one and survives
    // both later filter changes. Widening brings back the hidden rows but not the earlier current
    // row.
    const std::vector<TStep> steps = {
        {"narrowed", [&] { view.setFilterText(QStringLiteral("[AMOUNT] >= 100")); }, {"1", "4", "5"}, "4"},
        {"sorted", [&] { grid.setSortMarkers({{2, false}}); }, {"1", "5", "4"}, "4"},
        {"narrowed past the current row", [&] { view.setFilterText(QStringLiteral("[AMOUNT] > 100")); },
         {"1", "5"}, "1"},
        {"widened", [&] { view.clearFilter(); }, {"1", "5", "4", "2", "3"}, "1"},
    };
    QAbstractItemModel* model = grid.model();
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.what);
        // Each dataChanged signal is noted as its first and last row.
        std::vector<std::pair<int, int>> repainted;
        const QMetaObject::Connection spy = QObject::connect(
            model, &QAbstractItemModel::dataChanged,
            [&](const QModelIndex& from, const QModelIndex& to) { repainted.emplace_back(from.row(), to.row()); });
        const int before = model->rowCount();
        step.change();
        // The lambda writes to a vector of this pass, so it must be disconnected before the pass
        // ends.
        QObject::disconnect(spy);
        QApplication::processEvents();

        const int rows = int(step.ids.size());
        ASSERT_EQ(model->rowCount(), rows);
        EXPECT_EQ(grid.verticalHeader()->count(), rows);
        EXPECT_EQ(frozen->verticalHeader()->count(), rows);
        for (int p = 0; p < rows; ++p)
            EXPECT_EQ(model->index(p, 0).data().toString(), QLatin1String(step.ids[std::size_t(p)])) << p;
        // Rows that exist both before and after have to be repainted, since other data now stands
        // in them; the rest are inserted or removed. From 5 rows to 3, one signal must cover rows
        // 0 to 2; from 2 to 5, rows 0 to 1.
        const int kept = std::min(before, rows);
        EXPECT_TRUE(std::any_of(repainted.begin(), repainted.end(),
                                [&](const auto& r) { return r.first == 0 && r.second >= kept - 1; }));
        // The view and the grid each hold a current row, and both must point to the same place
        // after the change.
        EXPECT_EQ(view.currentPosition(), positionOf(step.current));
        EXPECT_EQ(grid.currentIndex().row(), view.currentPosition());
        EXPECT_EQ(grid.horizontalHeader()->visualIndex(4), 1);
        EXPECT_EQ(grid.columnWidth(2), 117);
    }
}

// What exports and printing read: the shown columns in their visual order, as drawn.
TEST_F(DataGridTest, TheColumnPictureIsWhatTheGridShowsNow)
{
    grid.setColumnVisible(0, false);
    grid.moveColumn(4, 1); // QTY before NAME
    grid.setShownColumnWidth(2, 123);
    QFont title = grid.titleFont();
    title.setBold(true);
    grid.setTitleFont(title);
    grid.setSumListActive(true);

    const ColumnPicture p = grid.columnPicture();
    std::vector<int> order;
    for (const ShownColumn& c : p.columns)
        order.push_back(c.column);
    // The picture lists shown columns from left to right, each with its original number. Hidden
    // column 0 is left out, and column 4 comes ahead of 1. The indexes into p.columns below are
    // places in this list, not column numbers.
    EXPECT_EQ(order, (std::vector<int>{4, 1, 2, 3, 5}));
    const ShownColumn& qty = p.columns[0];
    EXPECT_EQ(qty.fieldName, QStringLiteral("QTY"));
    EXPECT_EQ(qty.field, ds.fieldIndex(QStringLiteral("QTY")));
    EXPECT_EQ(qty.kind, FieldKind::Exact);
    // The scale comes from the field and the decimals from the mask: a whole-number field still
    // prints its footer as 20.00.
    EXPECT_EQ(qty.scale, 0);
    EXPECT_EQ(qty.displayMask, QStringLiteral("#,##0.00"));
    EXPECT_TRUE(qty.alignment & Qt::AlignRight);
    EXPECT_EQ(qty.footer, num("20.00"));
    const ShownColumn& sum = p.columns[2];
    EXPECT_EQ(sum.scale, 4);
    EXPECT_EQ(sum.width, 123);
    // The levels run from the top title down to the column's own.
    EXPECT_EQ(sum.levels, (QStringList{QStringLiteral("Суммы"), QStringLiteral("Сумма")}));
    EXPECT_EQ(p.columns[1].kind, FieldKind::Text);
    EXPECT_TRUE(p.columns[1].alignment & Qt::AlignLeft);
    EXPECT_EQ(p.columns[4].kind, FieldKind::Date);
    // the last column by position is shown here; hidden, no shown column is the last
    EXPECT_TRUE(p.columns.back().last);
    EXPECT_EQ(std::count_if(p.columns.begin(), p.columns.end(), [](const ShownColumn& c) { return c.last; }),
              1);
    EXPECT_TRUE(p.titleFont.bold());
    EXPECT_EQ(p.gridFont, grid.gridFont());
    EXPECT_EQ(p.rowHeight, grid.defaultRowHeight());
    EXPECT_TRUE(p.totalsShown);

    // Column 5 stands last. Once it is hidden the flag does not pass to its neighbour, so none of
    // the four columns left has it.
    grid.setColumnVisible(5, false);
    grid.setSumListActive(false);
    const ColumnPicture q = grid.columnPicture();
    EXPECT_EQ(q.columns.size(), 4u);
    EXPECT_TRUE(
        std::none_of(q.columns.begin(), q.columns.end(), [](const ShownColumn& c) { return c.last; }));
    EXPECT_FALSE(q.totalsShown);
    EXPECT_EQ(q.columns[0].footer, QString());
}

TEST_F(DataGridTest, FooterSitsUnderTheRowsAndTheLastRowCanBeReached)
{
    // Far more rows than 260 pixels can hold; the IDs are padded to two digits, X00 to X39.
    for (int i = 0; i < 40; ++i)
        insertRow(QStringLiteral("X%1").arg(i, 2, 10, QLatin1Char('0')), {});
    // The scroll range has to take in the new rows before its maximum is used.
    QApplication::processEvents();
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QApplication::processEvents();
    const QRect last = grid.visualRect(grid.model()->index(view.rowCount() - 1, 0));
    // If the footer lay over the rows instead of taking room from them, the last row could not be
    // scrolled fully into sight.
    EXPECT_LE(last.bottom(), grid.viewport()->height());
    EXPECT_GE(last.top(), 0);
    const QWidget* footer = nullptr;
    // The footer is looked up by class name through the meta-object. A renamed class would leave
    // the pointer null, and the assertion below stops the test before it is used.
    for (QObject* child : grid.children())
        if (child->inherits("grid::FooterBar"))
            footer = static_cast<QWidget*>(child);
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->isVisible());
    // QRect::bottom() is the last pixel row inside the rectangle, so the footer begins one further
    // down, with no gap or overlap.
    EXPECT_EQ(footer->geometry().top(), grid.viewport()->geometry().bottom() + 1);
}

TEST_F(DataGridTest, OnlyAClickOnTheLastTitleLevelIsATitleClick)
{
    std::vector<int> clicked;
    QObject::connect(&grid, &DataGrid::titleClicked, [&](int c) { clicked.push_back(c); });
    grid::TitleHeader* header = grid.titleHeader();
    ASSERT_EQ(header->depth(), 2);
    // The middle of column 3, counted in the viewport as clicks are. A y of 3 falls in the upper
    // title level and height - 4 in the lower.
    const int x = header->sectionViewportPosition(3) + header->sectionSize(3) / 2;
    click(header->viewport(), QPoint(x, 3));                               // "Суммы", over two columns
    click(header->viewport(), QPoint(x, header->height() - 4));            // "Средняя"
    click(header->viewport(), QPoint(header->sectionPosition(0) + 10, 3)); // "Код", stretched down
    // Three clicks give two signals: the merged title belongs to no single column and stays
    // silent.
    EXPECT_EQ(clicked, (std::vector<int>{3, 0}));

    // A double click on a divider makes the column as wide as its widest shown text.
    grid.setColumnWidth(2, 10);
    // The header's signal is emitted directly, which spares the test from hitting a divider a few
    // pixels wide.
    emit header->sectionHandleDoubleClicked(2);
    EXPECT_GE(grid.columnWidth(2), grid.fontMetrics().horizontalAdvance(num("1234.5000")));
}

TEST_F(DataGridTest, SelectionListIsKeptApartFromTheCurrentRow)
{
    grid.setMultiSelect(true);
    // A plain click moves the current cell and leaves the selection list empty, even with
    // multi-select on.
    click(grid.viewport(), cellCenter(2, 1));
    EXPECT_EQ(view.currentPosition(), 2);
    EXPECT_EQ(grid.currentColumn(), 1);
    EXPECT_EQ(view.selectionCount(), 0);

    click(grid.viewport(), cellCenter(0, 1), Qt::ControlModifier);
    click(grid.viewport(), cellCenter(4, 1), Qt::ControlModifier);
    EXPECT_EQ(view.selectionCount(), 2);
    // A second Ctrl+click takes the row out of the list, yet it remains the start for the
    // Shift+click that follows.
    click(grid.viewport(), cellCenter(4, 1), Qt::ControlModifier);
    EXPECT_EQ(view.selectionCount(), 1);
    click(grid.viewport(), cellCenter(3, 2), Qt::ShiftModifier);
    EXPECT_EQ(view.selectionCount(), 3); // 0, and 3 to 4 from the last Ctrl+click
    EXPECT_EQ(view.currentPosition(), 3);
    EXPECT_EQ(grid.selectedField(), QStringLiteral("AMOUNT"));

    key(&grid, Qt::Key_Down);
    EXPECT_EQ(view.currentPosition(), 4);
    // Moving by a plain key empties the list.
    EXPECT_EQ(view.selectionCount(), 0);
    key(&grid, Qt::Key_Up, Qt::ShiftModifier);
    key(&grid, Qt::Key_Up, Qt::ShiftModifier);
    // The range starts at position 4, where the plain key left off, and two steps up make it 2 to
    // 4.
    EXPECT_EQ(view.selectionCount(), 3);

    // Without multi-select a Ctrl+click only moves.
    grid.setMultiSelect(false);
    click(grid.viewport(), cellCenter(1, 1), Qt::ControlModifier);
    EXPECT_EQ(view.selectionCount(), 0);
    EXPECT_EQ(view.currentPosition(), 1);
}

TEST_F(DataGridTest, FrozenColumnsFollowTheHeaderAndStayWhileTheRestScrolls)
{
    grid.resize(300, 260);
    // Six columns of 120 pixels make 720 in a grid 300 wide, so there is something to scroll.
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setColumnWidth(c, 120);
    grid.setFrozenColumnCount(2);
    QApplication::processEvents();
    // Gives the frozen view with the columns it shows, in visual order. That view has sections for
    // other columns as well and hides them, so the hidden ones must be skipped.
    const auto frozenShown = [&] {
        QTableView* frozen = nullptr;
        for (QObject* child : grid.children())
            if (child->inherits("grid::FrozenView"))
                frozen = static_cast<QTableView*>(child);
        std::vector<int> shown;
        for (int v = 0; v < frozen->horizontalHeader()->count(); ++v) {
            const int logical = frozen->horizontalHeader()->logicalIndex(v);
            if (!frozen->isColumnHidden(logical))
                shown.push_back(logical);
        }
        return std::make_pair(frozen, shown);
    };
    auto [frozen, shown] = frozenShown();
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_EQ(shown, (std::vector<int>{0, 1}));
    EXPECT_EQ(frozen->width(), 240);

    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(frozen->geometry().left(), grid.viewport()->geometry().left());

    // Moving and hiding columns moves the frozen edge with them.
    grid.moveColumn(4, 0);
    // The count of two applies to the shown columns from the left, whichever they are: first 4 and
    // 0, then, with 4 hidden, 0 and 1.
    EXPECT_EQ(frozenShown().second, (std::vector<int>{4, 0}));
    grid.setColumnVisible(4, false);
    EXPECT_EQ(frozenShown().second, (std::vector<int>{0, 1}));
    // The current cell never hides under them: moving left scrolls the grid back.
    view.setCurrentPosition(0);
    grid.setCurrentColumn(2);
    grid.setFocus();
    // The grid is still scrolled to the far right. Left and then Right end on column 2 again, but
    // now it must have been brought into view.
    key(&grid, Qt::Key_Left);
    key(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.currentColumn(), 2);
    // A cell further left than the frozen width would lie beneath the frozen columns.
    EXPECT_GE(grid.visualRect(grid.model()->index(0, 2)).left(), grid.frozenWidth());
    // With no frozen columns the view is hidden but stays alive, so the pointer from above can
    // still be asked.
    grid.setFrozenColumnCount(0);
    EXPECT_FALSE(frozen->isVisible());
}

TEST_F(DataGridTest, FindMovesTheCurrentCellToTheNextMatch)
{
    using Options = grid::FindOptions;
    view.setCurrentPosition(0);
    grid.setCurrentColumn(1);
    // Each search begins at the cell where the one before ended, so the order of the cases
    // matters. The current cell itself is not a match: at row 4, "нн" downwards finds nothing
    // although that row holds "Анна", and upwards it finds row 1. Only the All direction gets from
    // row 1 back to row 0 for a search that does not go up.
    const struct
    {
        const char* text;
        bool all;
        Options::Match match;
        bool caseSensitive;
        Options::Direction direction;
        int position, column; // -1: not found, nothing moves
    } cases[] = {
        {"анна", false, Options::Match::Whole, false, Options::Direction::Down, 1, 1},
        {"анна", false, Options::Match::Whole, true, Options::Direction::Down, 4, 1},
        {"нн", false, Options::Match::AnyPart, false, Options::Direction::Down, -1, -1},
        {"нн", false, Options::Match::AnyPart, false, Options::Direction::Up, 1, 1},
        {"o'b", false, Options::Match::Start, false, Options::Direction::Down, -1,
         -1}, // below the last match
        {"o'b", false, Options::Match::Start, false, Options::Direction::All, 0, 1},
        {"01.02", true, Options::Match::Start, false, Options::Direction::Down, 0, 5},
        {"Анна", false, Options::Match::Whole, true, Options::Direction::Up, -1, -1},
        {"5", true, Options::Match::Whole, false, Options::Direction::Down, 4, 0}, // QTY shows "5.00"
    };
    for (const auto& c : cases) {
        // Taken before the search, because a failed one has to leave both where they were.
        const int position = view.currentPosition(), column = grid.currentColumn();
        Options o;
        o.text = QString::fromUtf8(c.text);
        o.allColumns = c.all;
        o.match = c.match;
        o.caseSensitive = c.caseSensitive;
        o.direction = c.direction;
        const bool found = grid.find(o);
        EXPECT_EQ(found, c.position >= 0) << c.text;
        EXPECT_EQ(view.currentPosition(), found ? c.position : position) << c.text;
        EXPECT_EQ(grid.currentColumn(), found ? c.column : column) << c.text;
    }
}

TEST_F(DataGridTest, LayoutComesBackAndADamagedEntryIsPassedOver)
{
    QTemporaryDir dir;
    text::IniFile ini(dir.filePath(QStringLiteral("layout.ini")));
    grid.moveColumn(2, 0);
    grid.setColumnWidth(1, 211);
    grid.setColumnVisible(4, false);
    grid.setSortMarkers({{5, false}, {1, true}});
    grid.setDefaultRowHeight(23);
    ASSERT_TRUE(grid::GridLayout::save(grid, ini, QStringLiteral("S")));
    // Two columns show AMOUNT, so the second is stored under the name with "#2". Its entry starts
    // with its position, still 3 after column 2 moved to the front, and its width.
    EXPECT_EQ(ini.readString(u"S", u"AMOUNT#2"), QStringLiteral("3,%1,1,0,-1").arg(grid.columnWidth(3)));

    DataGrid other;
    // A second view on the same data has its own sort, so the restored order can be checked apart
    // from the first grid's.
    DataView otherView(ds);
    other.setView(&otherView);
    // The captions differ from the saved grid's and one column is new: entries are matched by
    // field name, not by caption or number.
    other.setColumns({col("ID", "Код"), col("NAME", "Наименование"), col("AMOUNT", "Сумма"),
                      col("AMOUNT", "Средняя"), col("QTY", "Количество"), col("D", "Дата"),
                      col("OKTMO", "ОКТМО")});
    ASSERT_TRUE(ini.writeString(u"S", u"NAME", u"x,211,1,1,1")); // damaged: NAME stays as designed
    ASSERT_TRUE(grid::GridLayout::restore(other, ini, QStringLiteral("S")));
    EXPECT_EQ(other.columnPosition(2), 0);
    EXPECT_EQ(other.columnPosition(0), 1);
    // One unreadable part voids the whole entry, so the good width of 211 in it is not taken
    // either.
    EXPECT_NE(other.columnWidth(1), 211);
    EXPECT_FALSE(other.isColumnVisible(4));
    // The marker on NAME was lost with its entry; the one on column 5 stays and also reaches the
    // view's sort keys.
    EXPECT_EQ(other.sortMarkers(), (std::vector<ColumnSort>{{5, false}}));
    EXPECT_EQ(otherView.sortKeys().front().field, QStringLiteral("D"));
    EXPECT_EQ(other.defaultRowHeight(), 23);
    EXPECT_EQ(other.columnPosition(6), 6); // not in the section: stays last

    other.setColumnVisible(4, true);
    // A hidden column has no width on screen, so its former one must be saved and restored apart
    // from that.
    EXPECT_EQ(other.columnWidth(4), grid.shownColumnWidth(4)); // the width it had before it was hidden
    // A section that does not exist is reported by false, not by an error.
    EXPECT_FALSE(grid::GridLayout::restore(other, ini, QStringLiteral("absent")));
}

namespace {

// The lines of text painted in a part of a picture: bands of rows with dark pixels, apart by more than
// the gap between a letter and its accent.
int textLinesIn(const QImage& image, const QRect& area)
{
    // Starting at 3 lets ink in the very first pixel row open a line.
    int bands = 0, clean = 3;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 100;
        // A line begins only after three clean pixel rows. Ink, two clean rows and ink again count
        // as one line, as with an accent over its letter; with three clean rows between they are
        // two.
        if (ink && clean >= 3)
            ++bands;
        clean = ink ? 0 : clean + 1;
    }
    return bands;
}

} // namespace

TEST_F(DataGridTest, LongTitlesWrapAndTheHeaderTakesTheHeightTheyNeed)
{
    const QString sanctions = QStringLiteral("Начислено налоговых санкций");
    const QString budget = QStringLiteral("Поступило в бюджет района");
    // Column 1 has a long title of a single level, while columns 2 and 3 share a long upper title
    // over short ones.
    grid.setColumns({col("ID", "Код"), col("NAME", "Начислено налоговых санкций"),
                     col("AMOUNT", "Поступило в бюджет района|Налог"),
                     col("AMOUNT", "Поступило в бюджет района|Пени"), col("QTY", "Количество")});
    grid::TitleHeader* header = grid.titleHeader();
    // Running the queue twice also covers layout work that the first round sets off.
    const auto settle = [&] {
        QApplication::processEvents();
        QApplication::processEvents();
    };
    // Wide enough for each title to fit on one line, which gives the lowest header to compare with
    // later.
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setColumnWidth(c, 260);
    settle();
    const std::vector<int> flat = header->levelTops();
    // Two levels give three numbers: the top of each and the bottom of the last, which is the
    // header's height.
    ASSERT_EQ(flat.size(), 3u);
    EXPECT_EQ(header->height(), flat.back());
    // A word a little wider than its room keeps whole on its line, never leaving a letter for the next.
    const QFontMetrics fm(header->font());
    // The 4 pixels added are fewer than the 6 that wrapped() below allows for margins, so the word
    // is slightly too wide for its room.
    grid.setColumnWidth(2, fm.horizontalAdvance(QStringLiteral("Налог")) + 4);
    settle();
    EXPECT_EQ(header->levelTops(), flat);

    // One word a line for the long caption; the merged one over two narrow columns.
    const int narrow = fm.horizontalAdvance(QStringLiteral("налоговых")) + 12;
    // The expected height is worked out by Qt's own word wrapping over the cell width less 6
    // pixels of margins; 10000 merely sets no limit on the height.
    const auto wrapped = [&](const QString& text, int width) {
        return fm.boundingRect(QRect(0, 0, width - 6, 10000), Qt::TextWordWrap, text).height();
    };
    grid.setColumnWidth(1, narrow);
    grid.setColumnWidth(2, 60);
    grid.setColumnWidth(3, 60);
    settle();
    const std::vector<int> tops = header->levelTops();
    EXPECT_GE(tops[2] - tops[0], wrapped(sanctions, narrow)); // a leaf stretched over both levels
    EXPECT_GE(tops[1] - tops[0], wrapped(budget, 120));
    // The merged title has 60 + 60 = 120 pixels. Wrapped at 60 it would need more lines, so this
    // catches a height taken from one column alone.
    EXPECT_LT(tops[1] - tops[0], wrapped(budget, 60)); // wrapped at both columns' width, not one's
    EXPECT_EQ(header->height(), tops.back());
    EXPECT_EQ(grid.viewport()->geometry().top(), header->geometry().bottom() + 1);

    // Painted whole: a line of text for each word, inside the cell.
    const QImage picture = header->grab().toImage();
    const int left = header->sectionViewportPosition(1);
    // Two pixels are left out on either side so that the divider lines are not counted as text.
    EXPECT_EQ(textLinesIn(picture, QRect(left + 2, 0, narrow - 4, header->height())), 3);

    // Longer still, it is cut short with an ellipsis rather than the header growing on.
    grid.setColumnCaption(1, sanctions + QStringLiteral(" по решениям о привлечении к ответственности"));
    settle();
    // The caption got longer but the levels did not move, so there is a cap on how far a title can
    // push the header.
    EXPECT_EQ(header->levelTops(), tops);
    EXPECT_EQ(textLinesIn(header->grab().toImage(), QRect(left + 2, 0, narrow - 4, header->height())), 3);
    grid.setColumnCaption(1, sanctions);
    settle();

    // The level boundary moved: a click under it is the leaf's, above it the merged title's.
    std::vector<int> clicked;
    QObject::connect(&grid, &DataGrid::titleClicked, [&](int c) { clicked.push_back(c); });
    // The middle of a column 60 pixels wide; the two clicks fall 3 pixels above and below the
    // boundary between the levels.
    const int x = header->sectionViewportPosition(2) + 30;
    click(header->viewport(), QPoint(x, tops[1] - 3));
    click(header->viewport(), QPoint(x, tops[1] + 3));
    EXPECT_EQ(clicked, (std::vector<int>{2}));

    // The frozen columns' own titles keep to the same levels.
    grid.setFrozenColumnCount(2);
    settle();
    const QTableView* frozen = grid.findChild<QTableView*>();
    ASSERT_NE(frozen, nullptr);
    // The cast relies on the frozen view having a TitleHeader of its own, which findChild cannot
    // promise.
    const auto* frozenHeader = static_cast<const grid::TitleHeader*>(frozen->horizontalHeader());
    EXPECT_EQ(frozenHeader->levelTops(), tops);
    EXPECT_EQ(frozenHeader->height(), header->height());

    // A bigger font needs more room; the widths given back, the header is as low as before.
    QFont big = header->font();
    big.setPointSize(big.pointSize() * 2);
    grid.setTitleFont(big);
    settle();
    EXPECT_GT(header->height(), tops.back());
    EXPECT_EQ(frozenHeader->height(), header->height());
    // Doubling and halving gives back the same whole number of points, so the heights can be
    // compared exactly with the first ones.
    big.setPointSize(big.pointSize() / 2);
    grid.setTitleFont(big);
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setColumnWidth(c, 260);
    settle();
    // The header must shrink as well as grow: with the old font and widths back, it keeps nothing
    // of its greatest height.
    EXPECT_EQ(header->levelTops(), flat);
    EXPECT_EQ(header->height(), flat.back());
    EXPECT_EQ(frozenHeader->height(), flat.back());
}

TEST_F(DataGridTest, ARestoredLayoutGivesTheTitlesTheHeightOfItsWidths)
{
    QTemporaryDir dir;
    text::IniFile ini(dir.filePath(QStringLiteral("layout.ini")));
    // Three words that fit at 300 pixels and must wrap at 50, so the header's height depends on
    // this column's width.
    grid.setColumnCaption(4, QStringLiteral("Количество начисленных платежей"));
    grid.setColumnWidth(4, 300);
    QApplication::processEvents();
    const int wide = grid.titleHeader()->height();
    ASSERT_TRUE(grid::GridLayout::save(grid, ini, QStringLiteral("S")));

    grid.setColumnWidth(4, 50);
    QApplication::processEvents();
    // Makes sure the narrow column did raise the header; otherwise the comparison after the
    // restore would prove nothing.
    ASSERT_GT(grid.titleHeader()->height(), wide);
    grid.setGridFont(QFont(grid.font().family(), 12)); // the saved font and row height come first
    ASSERT_TRUE(grid::GridLayout::restore(grid, ini, QStringLiteral("S")));
    QApplication::processEvents();
    // The layout is restored into the same grid while its header is tall, so the height has to be
    // worked out again from the restored widths.
    EXPECT_EQ(grid.titleHeader()->height(), wide);
    EXPECT_EQ(grid.viewport()->geometry().top(), grid.titleHeader()->geometry().bottom() + 1);
}
