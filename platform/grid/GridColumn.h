#pragma once

#include <QString>

namespace grid {

// What a column's footer cell shows while the grid's sum list is active.
enum class FooterKind
{
    None,
    Count,     // the rows the view shows
    Sum,       // exact for exact numbers
    Average,   // over the values that are not null
    FieldValue // the current row's value of the footer field
};

enum class SortMarker
{
    None,
    Up,  // ascending
    Down // descending
};

// A column of a grid, apart from the data set's fields: a column may show no field, and its width,
// visibility and place are the header's.
struct GridColumn
{
    QString fieldName;
    QString caption;       // "A|B|C": a title of three levels, merged with its neighbours' equal levels
    QString displayFormat; // "#,##0.00" for numbers, "dd.mm.yyyy hh:nn" for dates (n: minutes)
    FooterKind footerKind = FooterKind::None;
    QString footerField; // for FieldValue; the column's own field when empty
    bool readOnly = false;
};

// A column's place in the grid's sort.
struct ColumnSort
{
    int column = -1;
    bool ascending = true;
    bool operator==(const ColumnSort&) const = default;
};

} // namespace grid
