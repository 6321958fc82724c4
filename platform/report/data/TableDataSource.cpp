/*
 * Keeps rows in memory and fits each to the column count on entry, so value() finds a cell for
 * every column. Missing or empty titles fall back to the column name.
 */
#include "platform/report/data/TableDataSource.h"

namespace report {

TableDataSource::TableDataSource(QStringList columns, QStringList titles)
    : m_columns(std::move(columns)), m_titles(std::move(titles))
{
}

void TableDataSource::addRow(std::vector<Value> row)
{
    row.resize(m_columns.size());
    m_rows.push_back(std::move(row));
}

QString TableDataSource::columnTitle(int column) const
{
    return column < m_titles.size() && !m_titles[column].isEmpty() ? m_titles[column] : m_columns.at(column);
}

} // namespace report
