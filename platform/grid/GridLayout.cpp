/*
 * Turns a grid's column layout into INI entries and back. save() writes one entry per column under
 * columnKey(), and restore() looks entries up by the same key, so both depend on that key coming
 * out the same for the same set of columns. restore() first reads the entries, applying visibility
 * and width as it goes, and only then moves columns and sets the sort, since those two need the
 * full list.
 */
#include "platform/grid/GridLayout.h"

#include "platform/grid/DataGrid.h"
#include "platform/text/IniFile.h"

#include <QStringList>

#include <algorithm>

namespace grid {

namespace {

const QString kRowHeight = QStringLiteral("RowHeight");

struct Saved
{
    int visual, width;
    bool visible;
    int marker, sortIndex;
};

// Takes five whole numbers or nothing: "2,120,1,1,0" is place 2, width 120, visible, marked up,
// first in the sort, while a marker of 3 or a sixth part rejects the entry. A negative sort index
// passes, as it stands for an unsorted column.
std::optional<Saved> readEntry(const QString& text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 5)
        return std::nullopt;
    int v[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (v[0] < 0 || v[1] < 0 || v[2] < 0 || v[2] > 1 || v[3] < 0 || v[3] > 2)
        return std::nullopt;
    return Saved{v[0], v[1], v[2] == 1, v[3], v[4]};
}

} // namespace

QString GridLayout::columnKey(const DataGrid& grid, int column)
{
    const QString field = grid.column(column).fieldName;
    if (field.isEmpty())
        return QStringLiteral("#%1").arg(column);
    // Counts this column too, so the first column of a field gets 1 and the plain name. Case is
    // ignored: after "Name", a column "NAME" becomes "NAME#2".
    int same = 0;
    for (int c = 0; c <= column; ++c)
        if (grid.column(c).fieldName.compare(field, Qt::CaseInsensitive) == 0)
            ++same;
    return same == 1 ? field : QStringLiteral("%1#%2").arg(field).arg(same);
}

bool GridLayout::save(const DataGrid& grid, text::IniFile& ini, const QString& section)
{
    // Emptied so that entries of columns the grid no longer has do not linger.
    if (!ini.eraseSection(section))
        return false;
    for (int c = 0; c < grid.columnCount(); ++c) {
        const QString value = QStringLiteral("%1,%2,%3,%4,%5")
                                  .arg(grid.columnPosition(c))
                                  .arg(grid.shownColumnWidth(c))
                                  .arg(grid.isColumnVisible(c) ? 1 : 0)
                                  .arg(static_cast<int>(grid.sortMarker(c)))
                                  .arg(grid.sortIndex(c));
        if (!ini.writeString(section, columnKey(grid, c), value))
            return false;
    }
    return ini.writeInteger(section, kRowHeight, grid.defaultRowHeight());
}

bool GridLayout::restore(DataGrid& grid, const text::IniFile& ini, const QString& section)
{
    if (!ini.sectionExists(section))
        return false;
    const int n = grid.columnCount();
    std::vector<std::pair<int, int>> order; // (place, column)
    std::vector<std::pair<int, ColumnSort>> sort;
    for (int c = 0; c < n; ++c) {
        const auto saved = readEntry(ini.readString(section, columnKey(grid, c)));
        if (!saved) {
            // No column has been moved yet, so this is the place held before the restore; on a tie
            // with a saved place the stable sort puts the lower column index first.
            order.emplace_back(grid.columnPosition(c), c);
            continue;
        }
        order.emplace_back(saved->visual, c);
        grid.setColumnVisible(c, saved->visible);
        if (saved->width > 0)
            grid.setShownColumnWidth(c, saved->width);
        if (saved->marker != 0 && saved->sortIndex >= 0)
            sort.emplace_back(saved->sortIndex,
                              ColumnSort{c, saved->marker == static_cast<int>(SortMarker::Up)});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Filled from the left, so a move does not disturb places already settled. Saved places 2, 0,
    // 1 for columns 0, 1, 2 give the order 1, 2, 0.
    for (int place = 0; place < n; ++place)
        grid.moveColumn(order[place].second, place);
    std::stable_sort(sort.begin(), sort.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ColumnSort> markers;
    for (const auto& s : sort)
        markers.push_back(s.second);
    // Called even with an empty list, which clears the markers the grid had before.
    grid.setSortMarkers(std::move(markers));
    const int rowHeight = ini.readInteger(section, kRowHeight, -1);
    if (rowHeight > 0 && rowHeight < 500)
        grid.setDefaultRowHeight(rowHeight);
    return true;
}

} // namespace grid
