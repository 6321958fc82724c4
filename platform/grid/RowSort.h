#pragma once

#include <vector>

namespace fb {
class DataSet;
}

namespace grid {

// A sort key over a field the data set has, by its index.
struct FieldSort
{
    int field;
    bool ascending;
};

// The rows' order by the keys in turn: compareValues of each key's values, reversed when descending.
int compareRows(const fb::DataSet& ds, const std::vector<FieldSort>& keys, int a, int b);

// Puts rows (distinct row indices of ds) into compareRows order, equal rows in row order, in time linear
// in the rows for the fields a list sorts by (numbers, dates, texts of few distinct values).
void sortRows(const fb::DataSet& ds, const std::vector<FieldSort>& keys, std::vector<int>& rows);

} // namespace grid
