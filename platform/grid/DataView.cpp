/*
 * Turns a data set's rows into a filtered, sorted list of row numbers and keeps it in step with
 * the data. m_rows leads from position to row and m_position back, so the second is rebuilt
 * whenever the first changes. The data set's notices enter through one observer, which resets the
 * list or moves a single row in or out, while the filter and sort setters redo the list whole.
 * Selection flags go by data set row, but the current row is a position and has to be carried over
 * when rows move.
 */
#include "platform/grid/DataView.h"

#include "platform/grid/Error.h"
#include "platform/grid/RowSort.h"

#include <algorithm>

namespace grid {

namespace {

// value() returns a reference, so its empty answer has to outlive the call.
const fb::Value kNull;

// Unknown fields are skipped, and of a repeated field the first key wins: NAME ascending, ID, NAME
// descending gives NAME ascending, ID.
std::vector<FieldSort> resolve(const fb::DataSet& ds, const std::vector<SortKey>& keys)
{
    std::vector<FieldSort> out;
    for (const SortKey& k : keys) {
        const int field = ds.fieldIndex(k.field);
        if (field < 0 ||
            std::any_of(out.begin(), out.end(), [field](const FieldSort& r) { return r.field == field; }))
            continue;
        out.push_back({field, k.ascending});
    }
    return out;
}

} // namespace

DataView::DataView(QObject* parent) : QObject(parent) {}

DataView::DataView(fb::DataSet& dataSet, QObject* parent) : QObject(parent)
{
    setDataSet(&dataSet);
}

// The observer's lambda holds this view's pointer, so it must not outlive the view. After detach()
// there is nothing left to remove.
DataView::~DataView()
{
    if (m_dataSet)
        m_dataSet->removeRowObserver(m_observer);
}

void DataView::setDataSet(fb::DataSet* dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->removeRowObserver(m_observer);
    m_dataSet = dataSet;
    m_observer =
        dataSet ? dataSet->addRowObserver([this](fb::DataSet::RowChange c, int row) { observe(c, row); }) : 0;
    // A key kept from the former data set must not pick the current row in the new one.
    m_keepKey = false;
    rowsOpened();
}

// Runs when the data set reports its own destruction: the pointer is dropped without a call back
// into it, and rowsOpened() then leaves an empty list.
void DataView::detach()
{
    m_dataSet = nullptr;
    m_observer = 0;
    rowsOpened();
}

int DataView::positionOfRow(int row) const
{
    return row >= 0 && row < static_cast<int>(m_position.size()) ? m_position[row] : -1;
}

const fb::Value& DataView::value(int position, int field) const
{
    if (!m_dataSet || position < 0 || position >= rowCount() || field < 0 || field >= m_dataSet->fieldCount())
        return kNull;
    const int row = m_rows[position];
    // A view may be asked between the data set's change and its own catching up.
    if (row >= m_dataSet->totalRowCount())
        return kNull;
    return m_dataSet->rowValue(row, field);
}

int DataView::fieldIndex(const QString& name) const
{
    return isActive() ? m_dataSet->fieldIndex(name) : -1;
}

bool DataView::accepts(int row) const
{
    return (m_filter.isEmpty() || m_filter.matches(*m_dataSet, row)) &&
           (!m_recordFilter || m_recordFilter(*m_dataSet, row));
}

void DataView::collectAccepted()
{
    // Every row is written and the count moves by the answer: no branch on which rows pass, which the
    // processor cannot foresee, so the reads of the rows' values overlap.
    const int total = m_dataSet->totalRowCount();
    // Full size first, so that the write at passed, which never exceeds r, stays in range. With
    // rows 0 to 2 and row 1 refused, slot 1 gets 1, then 2, and the cut to two leaves 0, 2.
    m_rows.resize(std::size_t(total));
    std::size_t passed = 0;
    for (int r = 0; r < total; ++r) {
        m_rows[passed] = r;
        passed += accepts(r);
    }
    m_rows.resize(passed);
}

void DataView::sortRows(std::vector<int>& rows) const
{
    // The qualifier is needed: a plain sortRows would find this member instead of the free
    // function.
    grid::sortRows(*m_dataSet, resolve(*m_dataSet, m_sort), rows);
}

// Both searches are binary and rely on m_rows being in order. Without keys that order is the row
// number: row 3 goes to position 2 in 0, 2, 5. With keys, a row equal to others lands after them.
int DataView::placeFor(int row) const
{
    const std::vector<FieldSort> keys = resolve(*m_dataSet, m_sort);
    if (keys.empty())
        return static_cast<int>(std::lower_bound(m_rows.begin(), m_rows.end(), row) - m_rows.begin());
    const auto it = std::upper_bound(m_rows.begin(), m_rows.end(), row,
                                     [&](int a, int b) { return compareRows(*m_dataSet, keys, a, b) < 0; });
    return static_cast<int>(it - m_rows.begin());
}

void DataView::rebuildPositions()
{
    const int total = isActive() ? m_dataSet->totalRowCount() : 0;
    m_position.assign(total, -1);
    for (int i = 0; i < rowCount(); ++i)
        m_position[m_rows[i]] = i;
}

void DataView::rowsOpened()
{
    emit rowsAboutToBeReset();
    bool dropped = false;
    const bool hadSelection = m_selectedCount > 0;
    m_rows.clear();
    m_selected.clear();
    m_selectedCount = 0;
    m_current = -1;
    if (isActive()) {
        try {
            m_filter.bind(*m_dataSet);
        } catch (const Error&) {
            // The text named fields this data set no longer has.
            m_filter = FilterExpression();
            dropped = true;
        }
        const int total = m_dataSet->totalRowCount();
        m_selected.assign(total, 0);
        collectAccepted();
        sortRows(m_rows);
    }
    rebuildPositions();
    if (!m_rows.empty()) {
        m_current = 0;
        // The key noted at closing is sought among the shown rows only, as text and without regard
        // to case. If it is gone or filtered out, the first row stays current.
        const int key = m_keepKey ? m_dataSet->fieldIndex(m_keyField) : -1;
        if (key >= 0) {
            for (int i = 0; i < rowCount(); ++i) {
                if (m_dataSet->rowValue(m_rows[i], key).toString().compare(m_keptKey, Qt::CaseInsensitive) ==
                    0) {
                    m_current = i;
                    break;
                }
            }
        }
    }
    m_keepKey = false;
    emit rowsReset();
    emit currentChanged(m_current);
    // Sent only now, so that listeners find the new list already in place.
    if (dropped)
        emit filterChanged();
    if (hadSelection)
        emit selectionChanged();
}

// keepRow is a data set row, since a position means another row once the list is redone. With row
// 3 current and a filter that leaves 1 and 3, the current position becomes 1; had row 3 been
// refused, it would be 0, or -1 in an empty list.
void DataView::rebuild(int keepRow)
{
    if (!isActive())
        return;
    emit rowsAboutToBeReset();
    const bool hadSelection = m_selectedCount > 0;
    std::fill(m_selected.begin(), m_selected.end(), 0);
    m_selectedCount = 0;
    collectAccepted();
    sortRows(m_rows);
    rebuildPositions();
    m_current = positionOfRow(keepRow);
    if (m_current < 0 && !m_rows.empty())
        m_current = 0;
    emit rowsReset();
    emit currentChanged(m_current);
    if (hadSelection)
        emit selectionChanged();
}

void DataView::observe(fb::DataSet::RowChange change, int row)
{
    using C = fb::DataSet::RowChange;
    switch (change) {
    case C::Opened:
        rowsOpened();
        break;
    case C::Closing: {
        // The key is read before the lists are cleared, as the current row can't be found without
        // them.
        const int key = m_current >= 0 ? m_dataSet->fieldIndex(m_keyField) : -1;
        m_keepKey = key >= 0;
        if (m_keepKey)
            m_keptKey = m_dataSet->rowValue(currentRow(), key).toString();
        emit rowsAboutToBeReset();
        const bool hadSelection = m_selectedCount > 0;
        m_rows.clear();
        m_position.clear();
        m_selected.clear();
        m_selectedCount = 0;
        m_current = -1;
        emit rowsReset();
        emit currentChanged(-1);
        if (hadSelection)
            emit selectionChanged();
        break;
    }
    case C::Inserted:
        // Rows from the insertion point on have moved down by one, so their numbers must follow
        // before the new row is placed: 4, 2, 3 with an insertion at 3 becomes 5, 2, 4.
        for (int& r : m_rows)
            if (r >= row)
                ++r;
        m_selected.insert(m_selected.begin() + row, 0);
        rebuildPositions();
        if (accepts(row))
            showRow(row);
        break;
    case C::Updated: {
        // The old position against the filter's new answer decides: a row that stays shown is only
        // announced in place, otherwise it leaves or enters the list.
        const int position = positionOfRow(row);
        const bool shown = accepts(row);
        if (position >= 0 && shown)
            emit rowChanged(position);
        else if (position >= 0)
            hideRow(position, -1);
        else if (shown)
            showRow(row);
        break;
    }
    case C::Removed:
        // A removed row that was not shown gives position -1, but the call is still needed to
        // renumber the rows after it.
        hideRow(positionOfRow(row), row);
        break;
    case C::Destroyed:
        detach();
        break;
    }
}

void DataView::showRow(int row)
{
    const int position = placeFor(row);
    emit rowAboutToBeInserted(position);
    m_rows.insert(m_rows.begin() + position, row);
    rebuildPositions();
    const int before = m_current;
    // The same row stays current when one is inserted at or above it, so position 2 becomes 3. In
    // an empty list the new row becomes current.
    if (m_current >= position)
        ++m_current;
    else if (m_current < 0)
        m_current = position;
    emit rowInserted(position);
    if (m_current != before)
        emit currentChanged(m_current);
}

// Serves two cases: with removedRow -1 the row only fails the filter and keeps its number in the
// data set; otherwise it is gone there and later rows and flags shift.
void DataView::hideRow(int position, int removedRow)
{
    if (position >= 0)
        emit rowAboutToBeRemoved(position);
    const int row = position >= 0 ? m_rows[position] : removedRow;
    if (position >= 0)
        m_rows.erase(m_rows.begin() + position);
    bool deselected = false;
    if (row < static_cast<int>(m_selected.size()) && m_selected[row]) {
        m_selected[row] = 0;
        --m_selectedCount;
        deselected = true;
    }
    if (removedRow >= 0) {
        // The data set has let the row go: the rows after it moved up, and must before anyone reads.
        for (int& r : m_rows)
            if (r > removedRow)
                --r;
        if (removedRow < static_cast<int>(m_selected.size()))
            m_selected.erase(m_selected.begin() + removedRow);
    }
    rebuildPositions();
    if (position < 0)
        return;
    const int before = m_current;
    // When the current row itself goes, the next one takes over its position; at the end the last
    // row does, and an emptied list gives -1.
    if (m_current > position)
        --m_current;
    else if (m_current >= rowCount())
        m_current = rowCount() - 1;
    emit rowRemoved(position);
    // An unchanged number can now mean another row, so removal of the current row is announced as
    // well.
    if (m_current != before || before == position)
        emit currentChanged(m_current);
    if (deselected)
        emit selectionChanged();
}

void DataView::setFilterText(const QString& text)
{
    // Parsed and bound apart from m_filter, so a bind that throws leaves the old filter and list
    // as they were. Without an active data set, binding waits for rowsOpened().
    FilterExpression expression = FilterExpression::parse(text);
    if (isActive())
        expression.bind(*m_dataSet);
    m_filter = std::move(expression);
    rebuild(currentRow());
    emit filterChanged();
}

void DataView::setRecordFilter(RecordFilter filter)
{
    m_recordFilter = std::move(filter);
    rebuild(currentRow());
    emit filterChanged();
}

void DataView::clearFilter()
{
    m_filter = FilterExpression();
    m_recordFilter = nullptr;
    rebuild(currentRow());
    emit filterChanged();
}

void DataView::setSortKeys(std::vector<SortKey> keys)
{
    m_sort = std::move(keys);
    resort();
    emit sortChanged();
}

// The same rows stay in the list, so the selection flags, which go by row, need no change; only
// the current position is looked up again.
void DataView::resort()
{
    if (!isActive())
        return;
    const int keep = currentRow();
    emit rowsAboutToBeReset();
    sortRows(m_rows);
    rebuildPositions();
    m_current = positionOfRow(keep);
    emit rowsReset();
    emit currentChanged(m_current);
}

// Does no range check; callers pass a position that exists.
void DataView::setCurrent(int position)
{
    if (position == m_current)
        return;
    m_current = position;
    emit currentChanged(position);
}

void DataView::setCurrentPosition(int position)
{
    // With no rows the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (m_rows.empty())
        return;
    setCurrent(std::clamp(position, 0, rowCount() - 1));
}

bool DataView::setCurrentRow(int row)
{
    const int position = positionOfRow(row);
    if (position < 0)
        return false;
    setCurrent(position);
    return true;
}

// Searches from the top in view order, so filtered rows are not found. On failure the current row
// stays put.
bool DataView::locate(const QString& field, const fb::Value& value, fb::LocateOptions options)
{
    const int index = fieldIndex(field);
    if (index < 0)
        return false;
    const fb::LocateMatcher matches(value, options);
    for (int i = 0; i < rowCount(); ++i) {
        if (matches(m_dataSet->rowValue(m_rows[i], index))) {
            setCurrent(i);
            return true;
        }
    }
    return false;
}

// setCurrent() moves only the view's own current row; this carries it to the data set, and only in
// the Browse state.
bool DataView::syncDataSetCurrent()
{
    if (m_current < 0 || !isActive() || m_dataSet->state() != fb::DataSet::State::Browse)
        return false;
    return m_dataSet->moveToRow(currentRow());
}

bool DataView::isSelected(int position) const
{
    if (position < 0 || position >= rowCount())
        return false;
    const int row = m_rows[position];
    return row < static_cast<int>(m_selected.size()) && m_selected[row];
}

void DataView::setSelected(int position, bool selected)
{
    // Leaving when the flag already has the wanted value keeps m_selectedCount exact, as it moves
    // by one below.
    if (position < 0 || position >= rowCount() || isSelected(position) == selected)
        return;
    m_selected[m_rows[position]] = selected;
    m_selectedCount += selected ? 1 : -1;
    emit selectionChanged();
}

void DataView::selectRange(int from, int to)
{
    if (m_rows.empty())
        return;
    // The ends may come in either order and lie outside the list: 7 and -2 over five rows select 0
    // to 4, with one signal for the whole range.
    if (from > to)
        std::swap(from, to);
    from = std::max(from, 0);
    to = std::min(to, rowCount() - 1);
    bool changed = false;
    for (int p = from; p <= to; ++p) {
        char& flag = m_selected[m_rows[p]];
        if (!flag) {
            flag = 1;
            ++m_selectedCount;
            changed = true;
        }
    }
    if (changed)
        emit selectionChanged();
}

void DataView::clearSelection()
{
    if (m_selectedCount == 0)
        return;
    std::fill(m_selected.begin(), m_selected.end(), 0);
    m_selectedCount = 0;
    emit selectionChanged();
}

// Gives data set rows in view order, not in the order of selection: with 4, 1, 3 shown and 1 and 4
// selected, the result is 4, 1.
std::vector<int> DataView::selectedRows() const
{
    std::vector<int> out;
    out.reserve(m_selectedCount);
    for (int row : m_rows)
        if (m_selected[row])
            out.push_back(row);
    return out;
}

} // namespace grid
