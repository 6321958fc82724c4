#pragma once

#include "platform/fb/DataSet.h"
#include "platform/grid/FilterExpression.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace grid {

struct SortKey
{
    QString field;
    bool ascending = true;
    bool operator==(const SortKey&) const = default;
};

// One window's view of a data set that several windows may share: the rows data set holds stay shared,
// while the filter, the sort, the current row and the selection list belong to the view, so that a
// filter set in one window never hides rows of another. Positions count the rows the view shows, in its
// order; rows are indices among all rows of the data set (fb::DataSet::rowValue). The data set's own
// filter is not looked at.
//
// The view follows the data set's changes: a posted insert or edit is shown or hidden by the filter, a
// deleted row goes, and across a reopen the filter and sort stay and the current row is found again by
// its key field. GUI thread only, like the data set.
class DataView : public QObject
{
    Q_OBJECT
public:
    using RecordFilter = std::function<bool(const fb::DataSet& dataSet, int row)>;

    explicit DataView(QObject* parent = nullptr);
    explicit DataView(fb::DataSet& dataSet, QObject* parent = nullptr);
    ~DataView() override;

    // Not owned; the view lets go of a data set that is destroyed.
    void setDataSet(fb::DataSet* dataSet);
    fb::DataSet* dataSet() const { return m_dataSet; }
    bool isActive() const { return m_dataSet && m_dataSet->isActive(); }

    // The field that identifies a row across a reopen ("ID"); compared case-insensitively as text.
    void setKeyField(const QString& field) { m_keyField = field; }
    const QString& keyField() const { return m_keyField; }

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int rowAt(int position) const { return m_rows.at(position); }
    int positionOfRow(int row) const; // -1 when the view hides it
    const fb::Value& value(int position, int field) const;
    int fieldIndex(const QString& name) const; // -1 when absent or inactive
    const std::vector<int>& rows() const { return m_rows; }

    // The text filter. Throws grid::Error on a text it cannot use; the filter in force stays then.
    // An empty text removes it.
    void setFilterText(const QString& text);
    const QString& filterText() const { return m_filter.text(); }
    // A filter of code (a list of values); empty removes it. Both filters apply together.
    void setRecordFilter(RecordFilter filter);
    bool hasRecordFilter() const { return static_cast<bool>(m_recordFilter); }
    void clearFilter();
    bool isFiltered() const { return !m_filter.isEmpty() || m_recordFilter; }

    // Sorted by the fields in turn; texts in the locale's case-sensitive order, nulls first; stable.
    // Fields the data set lacks are passed over.
    void setSortKeys(std::vector<SortKey> keys);
    const std::vector<SortKey>& sortKeys() const { return m_sort; }
    // Sorts the rows again (after values changed in place).
    void resort();

    int currentPosition() const { return m_current; } // -1 when the view is empty
    int currentRow() const { return m_current < 0 ? -1 : m_rows[m_current]; }
    void setCurrentPosition(int position);
    bool setCurrentRow(int row); // false when the view hides it
    // In the view's order; the current row moves to the first match.
    bool locate(const QString& field, const fb::Value& value, fb::LocateOptions options = {});
    // Makes the data set's own current row the view's, for editing or deleting it; false when there is none.
    bool syncDataSetCurrent();

    // The selection list, apart from the current row. Cleared by a filter change and a reopen.
    int selectionCount() const { return m_selectedCount; }
    bool isSelected(int position) const;
    void setSelected(int position, bool selected);
    void selectRange(int from, int to); // adds the positions between, both included
    void clearSelection();
    std::vector<int> selectedRows() const; // rows, in the view's order

signals:
    // Around a change of every position (filter, sort, open, close).
    void rowsAboutToBeReset();
    void rowsReset();
    void rowAboutToBeInserted(int position);
    void rowInserted(int position);
    void rowAboutToBeRemoved(int position);
    void rowRemoved(int position);
    void rowChanged(int position);
    void currentChanged(int position);
    void selectionChanged();
    void filterChanged();
    void sortChanged();

private:
    void observe(fb::DataSet::RowChange change, int row);
    void detach();
    bool accepts(int row) const;
    // The rows that pass the filters, in the data set's order, into m_rows.
    void collectAccepted();
    void sortRows(std::vector<int>& rows) const;
    int placeFor(int row) const;
    void rebuild(int keepRow);
    void rebuildPositions();
    void setCurrent(int position);
    void showRow(int row);
    void hideRow(int position, int removedRow); // removedRow: the row the data set deleted, or -1
    void rowsOpened();

    fb::DataSet* m_dataSet = nullptr;
    int m_observer = 0;
    QString m_keyField = QStringLiteral("ID");
    FilterExpression m_filter;
    RecordFilter m_recordFilter;
    std::vector<SortKey> m_sort;
    std::vector<int> m_rows;      // shown rows, in order
    std::vector<int> m_position;  // per row of the data set
    std::vector<char> m_selected; // per row of the data set
    int m_selectedCount = 0;
    int m_current = -1;
    QString m_keptKey; // the current row's key while the data set reopens
    bool m_keepKey = false;
};

} // namespace grid
