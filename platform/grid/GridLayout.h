#pragma once

#include <QString>

namespace text {
class IniFile;
}

namespace grid {

class DataGrid;

// A grid's layout in one section of an INI file: per column, keyed by its field name,
// "visual index,width,visible,sort marker,sort index" (marker 0 none, 1 up, 2 down; index -1 unsorted),
// and RowHeight. Restoring skips keys of columns the grid lacks and values it cannot read, so that a
// damaged or older section leaves those columns as designed.
class GridLayout
{
public:
    // The section is emptied first. False when the file cannot be written.
    [[nodiscard]] static bool save(const DataGrid& grid, text::IniFile& ini, const QString& section);
    // False when the section is absent (the grid stays as it is).
    static bool restore(DataGrid& grid, const text::IniFile& ini, const QString& section);

    // The key a column is saved under: its field name, a second column of one field "NAME#2", a column
    // without a field "#<index>".
    static QString columnKey(const DataGrid& grid, int column);
};

} // namespace grid
