#pragma once

#include "platform/report/data/DataSource.h"

#include <QStringList>

namespace grid {
class DataView;
}

namespace report {

// A window's view of a data set as a report source: the rows the view shows, filtered and sorted as the
// window shows them, with every field of the data set. The rows stay the data set's (nothing is copied);
// the view is not owned and must outlive the report run.
class DataViewSource : public DataSource
{
public:
    explicit DataViewSource(const grid::DataView& view, QStringList titles = {});

    int columnCount() const override;
    QString columnName(int column) const override;
    QString columnTitle(int column) const override;
    int rowCount() const override;
    Value value(int row, int column) const override;

private:
    const grid::DataView& m_view;
    QStringList m_titles;
};

} // namespace report
