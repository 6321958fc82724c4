#pragma once

#include "platform/report/data/DataSource.h"

#include <QStringList>

namespace fb {
class DataSet;
class Value;
} // namespace fb

namespace report {

// A value of the data-access layer as a report reads it: exact numbers stay exact.
Value toReportValue(const fb::Value& value);

// A data set of the data-access layer as a report source: its visible rows (the filter
// applies) in their order. The data set is not owned and must stay open while the report runs.
class FbDataSetSource : public DataSource
{
public:
    explicit FbDataSetSource(const fb::DataSet& dataSet, QStringList titles = {});

    int columnCount() const override;
    QString columnName(int column) const override;
    QString columnTitle(int column) const override;
    int rowCount() const override;
    Value value(int row, int column) const override;

private:
    const fb::DataSet& m_dataSet;
    QStringList m_titles;
};

} // namespace report
