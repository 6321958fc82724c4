/*
 * Checks how a view filters, sorts, selects and keeps a current row over a data set whose own rows
 * stay unfiltered. The tests change the view or the fixture's data set, then read the view back as
 * a comma-joined list of IDs. Posts, deletions, closing and reopening in the data set must reach
 * the view without any call to refresh it.
 */
#include "platform/grid/DataView.h"

#include "GridFixture.h"
#include "platform/grid/Error.h"
#include "platform/grid/ValueText.h"

#include <QCollator>
#include <QStringList>

using grid::DataView;
using grid::SortKey;

class DataViewTest : public GridFixture
{
protected:
    void SetUp() override
    {
        // CODE, NAME and QTY each order the rows differently, so the IDs tell which key was
        // applied. QTY repeats to leave ties, and the one null CODE shows where nulls sort.
        makeTable({
            QStringLiteral("'1', '30', 'б', 1, 3, null, null, null, 1"),
            QStringLiteral("'2', '10', 'Б', 2, 1, null, null, null, 1"),
            QStringLiteral("'3', '20', 'а', 3, 2, null, null, null, 0"),
            QStringLiteral("'4', null, 'А', 4, 1, null, null, null, 1"),
            QStringLiteral("'5', '15', 'в', 5, 2, null, null, null, 0"),
        });
    }

    // Reads by view position, not by data set row, so the result reflects both filter and order; a
    // view without rows gives an empty string.
    static QString ids(const DataView& v)
    {
        QStringList out;
        for (int p = 0; p < v.rowCount(); ++p)
            out << v.value(p, v.fieldIndex(QStringLiteral("ID"))).toString();
        return out.join(u',');
    }
    static QString currentId(const DataView& v)
    {
        return v.currentPosition() < 0
                   ? QString()
                   : v.value(v.currentPosition(), v.fieldIndex(QStringLiteral("ID"))).toString();
    }
};

TEST_F(DataViewTest, EachViewKeepsItsOwnFilterAndSortOverSharedRows)
{
    DataView a(ds), b(ds);
    a.setFilterText(QStringLiteral("IS_ACTIVE = 1"));
    b.setSortKeys({{QStringLiteral("CODE"), false}});
    EXPECT_EQ(ids(a), QStringLiteral("1,2,4"));
    EXPECT_EQ(ids(b), QStringLiteral("1,3,5,2,4")); // null last when descending

    // A posted row shows where each view's filter and sort put it; a deleted one leaves both.
    insertRow(QStringLiteral("6"),
              {{QStringLiteral("CODE"), QStringLiteral("25")}, {QStringLiteral("IS_ACTIVE"), 0}});
    EXPECT_EQ(ids(a), QStringLiteral("1,2,4"));
    EXPECT_EQ(ids(b), QStringLiteral("1,6,3,5,2,4"));
    ASSERT_TRUE(ds.locate(QStringLiteral("ID"), QStringLiteral("6")));
    // Row 6 fails a's filter until this edit is posted; it then joins at the end, since a has no
    // sort keys and keeps row order.
    ds.edit();
    ds.setValue(QStringLiteral("IS_ACTIVE"), 1);
    ds.post();
    EXPECT_EQ(ids(a), QStringLiteral("1,2,4,6"));
    ASSERT_TRUE(ds.locate(QStringLiteral("ID"), QStringLiteral("2")));
    ds.remove();
    EXPECT_EQ(ids(a), QStringLiteral("1,4,6"));
    EXPECT_EQ(ids(b), QStringLiteral("1,6,3,5,4"));
    EXPECT_EQ(ds.recordCount(), 5); // the data set itself is not filtered
}

TEST_F(DataViewTest, SortsTextsAsTheUserReadsThemAndKeepsTies)
{
    DataView v(ds);
    v.setSortKeys({{QStringLiteral("NAME"), true}});
    EXPECT_EQ(ids(v), QStringLiteral("3,4,1,2,5")); // а А б Б в
    // QTY 1 holds IDs 2 and 4, QTY 2 holds 3 and 5; AMOUNT descending turns them into 4,2 and 5,3,
    // ahead of ID 1 with QTY 3.
    v.setSortKeys({{QStringLiteral("QTY"), true}, {QStringLiteral("AMOUNT"), false}});
    EXPECT_EQ(ids(v), QStringLiteral("4,2,5,3,1"));
    v.setSortKeys({{QStringLiteral("IS_ACTIVE"), true}});
    EXPECT_EQ(ids(v), QStringLiteral("3,5,1,2,4")); // equal keys stay in row order
    // A key that names no field is ignored rather than refused, which leaves row order.
    v.setSortKeys({{QStringLiteral("NO_SUCH"), true}});
    EXPECT_EQ(ids(v), QStringLiteral("1,2,3,4,5"));
}

TEST_F(DataViewTest, CodesSortAsTheCollatorWouldSortThem)
{
    // Codes of digits and blanks take a shortcut past the collator; it must not change their order.
    const QStringList codes{"1 02", "101", "10", "1", " 1", "", "0", "99 9", "9 99", "100"};
    for (int i = 0; i < codes.size(); ++i)
        insertRow(QStringLiteral("C%1").arg(i), {{QStringLiteral("CODE"), codes[i]}});
    DataView v(ds);
    v.setFilterText(QStringLiteral("[ID] LIKE 'C%'"));
    v.setSortKeys({{QStringLiteral("CODE"), true}});
    QStringList expected = codes;
    // Must be stable: the view keeps ties in row order, so codes the collator finds equal have to
    // stay as inserted here too.
    std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        return grid::textCollator().compare(a, b) < 0;
    });
    QStringList shown;
    for (int p = 0; p < v.rowCount(); ++p)
        shown << v.value(p, v.fieldIndex(QStringLiteral("CODE"))).toString();
    EXPECT_EQ(shown, expected);
}

TEST_F(DataViewTest, CurrentRowSurvivesFilterSortAndReopen)
{
    DataView v(ds);
    v.setSortKeys({{QStringLiteral("CODE"), true}});
    ASSERT_TRUE(v.locate(QStringLiteral("ID"), QStringLiteral("5")));
    // By CODE the view reads 4,2,5,3,1. The filter drops 4 and 2, so ID 5 moves from position 2 to
    // 0 and must stay current: the view follows the row, not the position.
    v.setFilterText(QStringLiteral("[QTY] >= 2"));
    EXPECT_EQ(currentId(v), QStringLiteral("5"));

    // Closing empties the view, but its filter, sort keys and current row are remembered and apply
    // again after open().
    ds.close();
    EXPECT_EQ(v.rowCount(), 0);
    EXPECT_EQ(v.currentPosition(), -1);
    ds.open();
    EXPECT_EQ(ids(v), QStringLiteral("5,3,1"));
    EXPECT_EQ(currentId(v), QStringLiteral("5"));
    EXPECT_EQ(v.filterText(), QStringLiteral("[QTY] >= 2"));

    // Filtered out, the current row gives way to the first.
    v.setFilterText(QStringLiteral("[QTY] = 3"));
    EXPECT_EQ(currentId(v), QStringLiteral("1"));

    ASSERT_TRUE(v.syncDataSetCurrent());
    EXPECT_EQ(ds.value(QStringLiteral("ID")).toString(), QStringLiteral("1"));
}

TEST_F(DataViewTest, RefusedFilterLeavesTheOneInForce)
{
    DataView v(ds);
    v.setFilterText(QStringLiteral("[QTY] = 1"));
    int resets = 0;
    QObject::connect(&v, &DataView::rowsReset, [&] { ++resets; });
    // The first text is well formed but names an unknown field, the second lacks its value;
    // neither may touch the filter or the rows, or emit rowsReset.
    EXPECT_THROW(v.setFilterText(QStringLiteral("[QTY] = 1 AND [NOPE] = 2")), grid::Error);
    EXPECT_THROW(v.setFilterText(QStringLiteral("[QTY] = ")), grid::Error);
    EXPECT_EQ(v.filterText(), QStringLiteral("[QTY] = 1"));
    EXPECT_EQ(ids(v), QStringLiteral("2,4"));
    EXPECT_EQ(resets, 0);

    v.setRecordFilter([](const fb::DataSet& d, int row) { return d.rowValue(row, 0).toString() == "4"; });
    EXPECT_EQ(ids(v), QStringLiteral("4"));
    v.clearFilter();
    EXPECT_FALSE(v.isFiltered());
    EXPECT_EQ(v.rowCount(), 5);
}

TEST_F(DataViewTest, SelectionListIsApartFromTheCurrentRow)
{
    DataView v(ds);
    v.setSortKeys({{QStringLiteral("AMOUNT"), false}}); // 5,4,3,2,1
    v.setSelected(3, true);                             // ID 2
    v.selectRange(0, 1);                                // IDs 5, 4
    v.setCurrentPosition(4);
    EXPECT_EQ(v.selectionCount(), 3);
    // These are data set rows, not view positions, hence rowValue() below. ID 2 was selected first
    // yet comes last.
    std::vector<int> rows = v.selectedRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(ds.rowValue(rows[0], 0).toString(), QStringLiteral("5")); // in the view's order
    EXPECT_EQ(ds.rowValue(rows[2], 0).toString(), QStringLiteral("2"));

    // Deleting a selected row takes it off the list; the others stay selected.
    ASSERT_TRUE(ds.locate(QStringLiteral("ID"), QStringLiteral("4")));
    // The view now reads 5,3,2,1. Locating ID 4 moved only the data set's current row, so the
    // view's is still ID 1.
    ds.remove();
    EXPECT_EQ(v.selectionCount(), 2);
    EXPECT_TRUE(v.isSelected(0));
    EXPECT_TRUE(v.isSelected(2)); // ID 2, moved up
    EXPECT_EQ(currentId(v), QStringLiteral("1"));

    // Every remaining row passes this filter, yet setting it still empties the selection.
    v.setFilterText(QStringLiteral("[QTY] > 0"));
    EXPECT_EQ(v.selectionCount(), 0);
}

TEST_F(DataViewTest, ViewLetsGoOfADataSetThatGoes)
{
    auto own = std::make_unique<fb::DataSet>();
    own->setDatabase(s.db);
    own->setTransaction(read);
    own->setSelectSql(QStringLiteral("select * from T"));
    own->open();
    DataView v(*own);
    EXPECT_EQ(v.rowCount(), 5);
    // The data set dies before the view, which must drop its pointer and rows instead of reaching
    // into freed memory.
    own.reset();
    EXPECT_EQ(v.dataSet(), nullptr);
    EXPECT_EQ(v.rowCount(), 0);
}
