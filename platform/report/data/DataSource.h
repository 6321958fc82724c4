#pragma once

#include "platform/report/data/Value.h"

#include <QString>

namespace report {

// Rows of a data set as a report reads them: columns by name, rows by index, in order.
// The report reads only; the source must outlive every report that is given it.
class DataSource
{
public:
    virtual ~DataSource() = default;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // The caption of a column where a template lists every column; the name by default.
    virtual QString columnTitle(int column) const { return columnName(column); }
    virtual int rowCount() const = 0;
    virtual Value value(int row, int column) const = 0;

    // A detail source that reads its rows anew for each master row (a query that takes the
    // master's key) does it here; rowCount() and value() then answer for that master row.
    virtual void masterMoved(const DataSource& master, int masterRow) {}

    // Case-insensitive; -1 when absent.
    int columnIndex(const QString& name) const;
};

} // namespace report
