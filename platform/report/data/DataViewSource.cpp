/*
 * Adapts a grid view to the report's source interface, fetching each cell on demand. The view
 * decides the rows, its data set the columns. Only the two counts check for an inactive view,
 * giving 0, so names and values should be asked for indexes below them.
 */
#include "platform/report/data/DataViewSource.h"

#include "platform/fb/DataSet.h"
#include "platform/grid/DataView.h"
#include "platform/report/data/FbDataSetSource.h"

namespace report {

DataViewSource::DataViewSource(const grid::DataView& view, QStringList titles)
    : m_view(view), m_titles(std::move(titles))
{
}

int DataViewSource::columnCount() const
{
    return m_view.isActive() ? m_view.dataSet()->fieldCount() : 0;
}

QString DataViewSource::columnName(int column) const
{
    return m_view.dataSet()->field(column).name;
}

QString DataViewSource::columnTitle(int column) const
{
    // The title list may be shorter than the columns or have empty entries; both fall back to the
    // field name.
    return column < m_titles.size() && !m_titles[column].isEmpty() ? m_titles[column] : columnName(column);
}

int DataViewSource::rowCount() const
{
    return m_view.isActive() ? m_view.rowCount() : 0;
}

Value DataViewSource::value(int row, int column) const
{
    return toReportValue(m_view.value(row, column));
}

} // namespace report
