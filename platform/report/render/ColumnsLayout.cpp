/*
 * Shares the width of a columns object among the fields of a data set, in proportion to the
 * longest text each one shows in its title or first rows. The same pass notes whether a field
 * holds numbers and whether they are fractional, which the renderer uses for alignment, formats
 * and totals.
 */
#include "platform/report/render/ColumnsLayout.h"

#include "platform/report/data/DataSource.h"
#include "platform/report/model/Template.h"

#include <algorithm>

namespace report {

std::vector<ColumnCell> layoutColumns(const DataSource& source, const Item& it, double bandWidth)
{
    std::vector<ColumnCell> cells;
    std::vector<double> weights;
    // At most 100 rows are read, so a long list costs no more than a short one. A longer text
    // further down does not widen its column.
    const int sample = std::min(source.rowCount(), 100);
    for (int c = 0; c < source.columnCount(); ++c) {
        if (it.skip.contains(source.columnName(c), Qt::CaseInsensitive))
            continue;
        ColumnCell cell;
        cell.column = c;
        qsizetype length = source.columnTitle(c).size();
        bool seen = false;
        for (int r = 0; r < sample; ++r) {
            const Value v = source.value(r, c);
            // The first value that is not null settles the kind of the whole column. A column with
            // nothing but nulls in the sample counts as text.
            if (!seen && !v.isNull()) {
                seen = true;
                cell.numeric = v.isNumeric();
                cell.fractional = v.type() == Value::Type::Real ||
                                  (v.type() == Value::Type::Number && v.decimal().scale < 0);
            }
            // The same widths for the title, the rows and the totals: no format counts here.
            length = std::max(length, v.toText().size());
        }
        // The bounds keep a one-letter column readable and a long note from taking the whole row.
        // Lengths 3, 10 and 60 weigh 4, 10 and 40, so 180 mm are shared as about 13.3, 33.3 and
        // 133.3.
        weights.push_back(std::clamp(double(length), 4.0, 40.0));
        cells.push_back(cell);
    }
    double total = 0;
    for (double w : weights)
        total += w;
    const double width = it.w < 0 ? std::max(0.0, bandWidth - it.x) : it.w;
    double x = it.x;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i].x = x;
        // The total is at least 4 whenever there is a cell, so this never divides by zero.
        cells[i].w = width * weights[i] / total;
        x += cells[i].w;
    }
    return cells;
}

} // namespace report
