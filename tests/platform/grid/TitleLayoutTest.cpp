#include "platform/grid/TitleLayout.h"

#include <QStringList>

#include <gtest/gtest.h>

using grid::layoutTitles;
using grid::TitleCell;

namespace {

// Cells as "level:first-last:levels:text", leaves marked with "*".
QStringList describe(const grid::TitleLayout& layout)
{
    QStringList out;
    for (const TitleCell& c : layout.cells)
        out << QStringLiteral("%1:%2-%3:%4:%5%6")
                   .arg(c.level)
                   .arg(c.first)
                   .arg(c.last)
                   .arg(c.levels)
                   .arg(c.text, c.leaf ? QStringLiteral("*") : QString());
    return out;
}

} // namespace

TEST(TitleLayoutTest, EqualLevelsMergeOverNeighbours)
{
    const struct
    {
        QStringList captions;
        std::vector<int> breaks;
        QStringList cells;
    } cases[] = {
        {{"Код", "Наименование"}, {}, {"0:0-0:1:Код*", "0:1-1:1:Наименование*"}},
        // three levels, a column of one level stretched down
        {{"Код", "Начислено|всего|30100", "Начислено|всего|30200", "Начислено|в т.ч.|30300"},
         {},
         {"0:0-0:3:Код*", "0:1-3:1:Начислено", "1:1-2:1:всего", "1:3-3:1:в т.ч.", "2:1-1:1:30100*",
          "2:2-2:1:30200*", "2:3-3:1:30300*"}},
        // equal texts under different parents stay apart
        {{"А|итого", "Б|итого"}, {}, {"0:0-0:1:А", "0:1-1:1:Б", "1:0-0:1:итого*", "1:1-1:1:итого*"}},
        // a leaf never merges, even with an equal neighbour
        {{"А|Б", "А|Б"}, {}, {"0:0-1:1:А", "1:0-0:1:Б*", "1:1-1:1:Б*"}},
        // a level that ends in one column and goes on in the next does not merge with it
        {{"А", "А|Б"}, {}, {"0:0-0:2:А*", "0:1-1:1:А", "1:1-1:1:Б*"}},
        // the frozen edge cuts a group
        {{"А|1", "А|2", "А|3"}, {2}, {"0:0-1:1:А", "0:2-2:1:А", "1:0-0:1:1*", "1:1-1:1:2*", "1:2-2:1:3*"}},
    };
    for (const auto& c : cases) {
        const grid::TitleLayout layout = layoutTitles(c.captions, c.breaks);
        EXPECT_EQ(describe(layout), c.cells) << c.captions.join(u' ').toStdString();
        for (int col = 0; col < c.captions.size(); ++col)
            EXPECT_TRUE(layout.cells[layout.cellsOfColumn[col].back()].leaf);
    }
}
