#pragma once

#include <vector>

namespace report {

class DataSource;
struct Item;

// A cell of a column set: a field of the data set, where it stands and what kind of values it
// holds. Fractional numbers are amounts: formatted and totalled; whole numbers are codes.
struct ColumnCell
{
    int column = 0;
    double x = 0, w = 0; // mm within the band
    bool numeric = false, fractional = false;
};

// One cell per field not skipped; widths follow the lengths of the titles and of the first rows'
// texts, so that any list prints in a readable table.
std::vector<ColumnCell> layoutColumns(const DataSource& source, const Item& columns, double bandWidth);

} // namespace report
