#pragma once

#include "platform/report/data/DataSource.h"

#include <QStringList>

#include <vector>

namespace report {

// Rows held in memory: what a window hands a report from its own lists.
class TableDataSource : public DataSource
{
public:
    explicit TableDataSource(QStringList columns, QStringList titles = {});

    void addRow(std::vector<Value> row); // missing values are null, extra ones dropped
    void clear() { m_rows.clear(); }

    int columnCount() const override { return int(m_columns.size()); }
    QString columnName(int column) const override { return m_columns.at(column); }
    QString columnTitle(int column) const override;
    int rowCount() const override { return int(m_rows.size()); }
    Value value(int row, int column) const override { return m_rows.at(row).at(column); }

private:
    QStringList m_columns, m_titles;
    std::vector<std::vector<Value>> m_rows;
};

} // namespace report
