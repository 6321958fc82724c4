/*
 * Finds a column by scanning the names in order; among names equal but for case, the first wins.
 */
#include "platform/report/data/DataSource.h"

namespace report {

int DataSource::columnIndex(const QString& name) const
{
    const int count = columnCount();
    for (int i = 0; i < count; ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace report
