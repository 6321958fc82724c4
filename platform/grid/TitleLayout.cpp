/*
 * Splits each caption at its bars and walks the levels from the top, joining neighbouring columns
 * into cells and noting, per column, which cells cover it. Going level by level keeps each
 * column's list in top-to-bottom order. Each column ends in one leaf that reaches down to the full
 * depth.
 */
#include "platform/grid/TitleLayout.h"

#include <algorithm>

namespace grid {

TitleLayout layoutTitles(const QStringList& captions, const std::vector<int>& breaks)
{
    TitleLayout out;
    const int n = static_cast<int>(captions.size());
    std::vector<QStringList> parts(n);
    for (int c = 0; c < n; ++c) {
        parts[c] = captions[c].split(u'|');
        out.depth = std::max(out.depth, static_cast<int>(parts[c].size()));
    }
    out.cellsOfColumn.assign(n, {});
    const auto breakBefore = [&](int c) {
        return std::find(breaks.begin(), breaks.end(), c) != breaks.end();
    };
    const auto samePrefix = [&](int a, int b, int level) {
        for (int l = 0; l <= level; ++l)
            if (parts[a][l] != parts[b][l])
                return false;
        return true;
    };
    // "A|B", "A|C" and "D" give depth 2: level 0 makes A over columns 0 and 1 and a leaf D two
    // rows high; level 1 makes the leaves B and C and skips D.
    for (int level = 0; level < out.depth; ++level) {
        for (int c = 0; c < n;) {
            const int leafLevel = static_cast<int>(parts[c].size()) - 1;
            if (leafLevel < level) {
                ++c;
                continue;
            }
            TitleCell cell;
            cell.level = level;
            cell.first = cell.last = c;
            cell.text = parts[c][level];
            if (leafLevel == level) {
                cell.leaf = true;
                cell.levels = out.depth - level;
            } else {
                // The size test must come before samePrefix, which would read past the end of a
                // shorter caption.
                while (cell.last + 1 < n && !breakBefore(cell.last + 1) &&
                       parts[cell.last + 1].size() - 1 > level && samePrefix(c, cell.last + 1, level))
                    ++cell.last;
            }
            const int index = static_cast<int>(out.cells.size());
            for (int k = cell.first; k <= cell.last; ++k)
                out.cellsOfColumn[k].push_back(index);
            c = cell.last + 1;
            out.cells.push_back(std::move(cell));
        }
    }
    return out;
}

} // namespace grid
