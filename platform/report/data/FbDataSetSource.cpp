/*
 * Adapts a database data set to the report's source interface and converts database values to
 * report values. Cells are converted when read, so the data set must be active while names or
 * values are asked for; the counts give 0 when it is not.
 */
#include "platform/report/data/FbDataSetSource.h"

#include "platform/fb/DataSet.h"

namespace report {

Value toReportValue(const fb::Value& v)
{
    switch (v.type()) {
    case fb::Value::Type::Null:
        return {};
    case fb::Value::Type::Integer: {
        // Passes digits and scale on without a detour through double: 12345 with scale -2 stays
        // exactly 123.45.
        const fb::Value::Scaled s = v.asScaled();
        return Value::number(s.digits, s.scale);
    }
    case fb::Value::Type::Double:
        return v.toDouble();
    case fb::Value::Type::Text:
        return v.toString();
    case fb::Value::Type::Bytes:
        // Byte values reach the report as text, like ordinary strings.
        return v.toString();
    case fb::Value::Type::Date:
        return v.toDate();
    case fb::Value::Type::Time:
        return v.toTime();
    case fb::Value::Type::Timestamp:
        return v.toDateTime();
    case fb::Value::Type::Bool:
        return v.toBool();
    }
    // Reached only by a type outside the cases above; it reads as null.
    return {};
}

FbDataSetSource::FbDataSetSource(const fb::DataSet& dataSet, QStringList titles)
    : m_dataSet(dataSet), m_titles(std::move(titles))
{
}

int FbDataSetSource::columnCount() const
{
    return m_dataSet.isActive() ? m_dataSet.fieldCount() : 0;
}

QString FbDataSetSource::columnName(int column) const
{
    return m_dataSet.field(column).name;
}

QString FbDataSetSource::columnTitle(int column) const
{
    return column < m_titles.size() && !m_titles[column].isEmpty() ? m_titles[column] : columnName(column);
}

int FbDataSetSource::rowCount() const
{
    return m_dataSet.isActive() ? m_dataSet.recordCount() : 0;
}

Value FbDataSetSource::value(int row, int column) const
{
    // The report counts visible rows, so the position is first mapped to the data set's own row
    // index.
    return toReportValue(m_dataSet.rowValue(m_dataSet.rowIndex(row), column));
}

} // namespace report
