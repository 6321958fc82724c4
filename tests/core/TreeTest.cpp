/*
 * Checks how rows that name their parent become a tree. BuildTreeShape sorts row indexes into
 * roots, children and orphans, OrphanRowsMessage words the report on the orphans, and
 * FillTreeFromDataSet goes the whole way from an open data set to a QTreeWidget. The first two run
 * on rows in memory; the last needs the database of the fixture and something to answer the
 * message box that an orphan brings up.
 */
#include "MessageBoxAnswerer.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Tree.h"
#include "platform/fb/DataSet.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The tree as "text(child, child)" lines, one per root, and the expanded nodes.
QString shapeOf(const QTreeWidget& tree)
{
    // A std::function, because the lambda calls itself for each child and needs a name to do so.
    std::function<QString(const QTreeWidgetItem*)> node = [&](const QTreeWidgetItem* item) {
        QString s = item->text(0);
        if (item->childCount() > 0) {
            QStringList children;
            for (int i = 0; i < item->childCount(); ++i)
                children << node(item->child(i));
            s += QLatin1Char('(') + children.join(QLatin1String(", ")) + QLatin1Char(')');
            // The dash marks a node that has children but is collapsed; an expected text without
            // dashes therefore also demands that every parent is expanded.
            if (!item->isExpanded())
                s += QLatin1Char('-');
        }
        return s;
    };
    QStringList roots;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        roots << node(tree.topLevelItem(i));
    return roots.join(QLatin1String(" | "));
}

TEST(TreeShapeTest, RootsChildrenAndOrphansKeepTheRowsOrder)
{
    // The numbers are indexes into rows, not IDs. In the second case C is row 0 and its parent B
    // is row 2, so children[2] is {0}; A2 stays ahead of A1 because siblings follow the rows and
    // are not sorted.
    const struct
    {
        const char* what;
        std::vector<TTreeRow> rows;
        std::vector<int> roots, orphans;
        // One entry for each row, empty for a leaf, an orphan or a member of a cycle.
        std::vector<std::vector<int>> children;
    } cases[] = {
        {"a chain and a row whose parent is absent",
         {{"A", "", "a"}, {"B", "A", "b"}, {"C", "B", "c"}, {"D", "X", "d"}},
         {0},
         {3},
         {{1}, {2}, {}, {}}},
        {"two roots, a child listed before its parent",
         {{"C", "B", "c"}, {"A", "", "a"}, {"B", "", "b"}, {"A2", "A", "a2"}, {"A1", "A", "a1"}},
         {1, 2},
         {},
         {{}, {3, 4}, {0}, {}, {}}},
        {"a cycle and a row of its own is no tree",
         {{"P", "Q", "p"}, {"Q", "P", "q"}, {"S", "S", "s"}},
         {},
         {0, 1, 2},
         {{}, {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TTreeShape shape = BuildTreeShape(c.rows);
        EXPECT_EQ(shape.roots, c.roots);
        // P and Q both have a parent that exists, but no root leads to them, so they are reported
        // like rows whose parent is absent.
        EXPECT_EQ(shape.orphans, c.orphans);
        EXPECT_EQ(shape.children, c.children);
    }
}

TEST(TreeShapeTest, TheOrphansMessageIsCutAt4800Characters)
{
    // The 5000 letters of the second row push the message over the limit, while the first row
    // alone stays far below it.
    const std::vector<TTreeRow> rows{{"D", "X", "Доход"}, {"E", "Y", QString(5000, QLatin1Char('e'))}};
    EXPECT_EQ(OrphanRowsMessage(rows, {0}), QStringLiteral("D Доход\n\r"));
    const QString cut = OrphanRowsMessage(rows, {0, 1});
    const QString tail = QStringLiteral("\n\r") + QString(300, QLatin1Char('.')) +
                         QStringLiteral("\n\rДлина cтроки сообщения больше 4800");
    // The limit applies before the tail is added: the first line takes 9 characters and "E " takes
    // 2, so 4789 of the letters remain.
    EXPECT_EQ(cut, (QStringLiteral("D Доход\n\rE ") + QString(5000, QLatin1Char('e'))).left(4800) + tail);
    const QString lastLine = cut.section(QLatin1Char('\r'), -1);
    EXPECT_EQ(lastLine.at(6).unicode(), u'c'); // Latin, as the message has always read
}

class TreeFromDataSetTest : public VetlanDbFixture
{
};

TEST_F(TreeFromDataSetTest, AParentLinkedBookFillsTheTreeReportsItsOrphanAndSelectsARow)
{
    // The column N records the order of insertion, which the select sorts by; the order of
    // siblings and roots depends on it.
    execSql(QStringLiteral("recreate table TREE_TEST_TBL (ID varchar(32), PARENT_ID varchar(32), "
                           "CODE_NAME varchar(100), N integer)"));
    const char* const rows[][3] = {{"A", nullptr, "01 Растениеводство"}, {"B", "A", "01.1 Однолетние"},
                                   {"C", "B", "01.11 Зерновые"},         {"D", "X", "99 Без родителя"},
                                   {"E", nullptr, "02 Лесоводство"},     {"F", "E", "02.1 Лесозаготовки"}};
    int n = 0;
    for (const auto& r : rows)
        execSql(QStringLiteral("insert into TREE_TEST_TBL values (?, ?, ?, ?)"),
                {QString::fromUtf8(r[0]), r[1] ? fb::Value(QString::fromUtf8(r[1])) : fb::Value(),
                 QString::fromUtf8(r[2]), ++n});
    fb::DataSet ds;
    ds.setDatabase(ctx.fibdbVetlan);
    ds.setTransaction(ctx.fibtaRead);
    ds.setSelectSql(QStringLiteral("select ID, PARENT_ID, CODE_NAME from TREE_TEST_TBL order by N"));
    ds.open();
    // The data set is put on a row other than the first, so that the later check of recNo shows
    // the filling restores the position.
    ds.moveTo(3);

    QTreeWidget tree;
    // An item from before, which must be gone once the tree is filled.
    tree.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("прежний")}));
    // Has to exist before the filling starts: the report on row D is modal, and the test would
    // wait in it.
    MessageBoxAnswerer answerer(QMessageBox::Ok);
    FillTreeFromDataSet(ds, QStringLiteral("ID"), QStringLiteral("PARENT_ID"), QStringLiteral("C"), tree,
                        QStringLiteral("CODE_NAME"));
    EXPECT_EQ(shapeOf(tree), QStringLiteral("01 Растениеводство(01.1 Однолетние(01.11 Зерновые)) | "
                                            "02 Лесоводство(02.1 Лесозаготовки)"));
    EXPECT_EQ(answerer.captions, QStringList{QStringLiteral("Не найден родитель")});
    EXPECT_EQ(answerer.texts, QStringList{QStringLiteral("D 99 Без родителя\n\r")});
    ASSERT_TRUE(tree.currentItem());
    // Each node carries its ID as user data of column 0. LocateTreeNode below finds E by that ID,
    // which appears nowhere in the visible text.
    EXPECT_EQ(tree.currentItem()->data(0, Qt::UserRole).toString(), QStringLiteral("C"));
    EXPECT_EQ(ds.recNo(), 3);

    LocateTreeNode(tree, QStringLiteral("E"));
    EXPECT_EQ(tree.currentItem()->text(0), QStringLiteral("02 Лесоводство"));
}

} // namespace
