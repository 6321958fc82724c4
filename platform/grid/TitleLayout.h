#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace grid {

// One cell of a multi-level title: levels of "A|B|C" captions that neighbouring columns share merge into
// one cell over them; a column with fewer levels than the deepest stretches its last level down.
struct TitleCell
{
    int first = 0, last = 0; // the columns it spans, as indices into the captions given
    int level = 0;           // its top row, from 0
    int levels = 1;          // the rows it spans down
    QString text;
    bool leaf = false; // a column's own last level: where a click sorts and the marker shows
    bool operator==(const TitleCell&) const = default;
};

struct TitleLayout
{
    int depth = 1;
    std::vector<TitleCell> cells;
    std::vector<std::vector<int>> cellsOfColumn; // per column, its cells top to bottom (indices into cells)
};

// captions: the shown columns in their visual order. A level merges neighbours whose texts at that level
// and at every level above are equal; a leaf never merges; no cell crosses a break (the index of the
// first column after it, such as the end of the frozen columns).
TitleLayout layoutTitles(const QStringList& captions, const std::vector<int>& breaks = {});

} // namespace grid
