#include "platform/grid/DataView.h"

#include "platform/grid/Error.h"
#include "platform/grid/ValueText.h"

#include <QCollator>

#include <algorithm>
#include <numeric>
#include <optional>

namespace grid {

namespace {

const fb::Value kNull;

struct ResolvedKey
{
    int field;
    bool ascending;
    bool text;
};

std::vector<ResolvedKey> resolve(const fb::DataSet& ds, const std::vector<SortKey>& keys)
{
    std::vector<ResolvedKey> out;
    for (const SortKey& k : keys) {
        const int field = ds.fieldIndex(k.field);
        if (field < 0 ||
            std::any_of(out.begin(), out.end(), [field](const ResolvedKey& r) { return r.field == field; }))
            continue;
        out.push_back({field, k.ascending, fieldKind(ds.field(field)) == FieldKind::Text});
    }
    return out;
}

// One key's values of the rows being sorted, laid out side by side: reading them through the rows would
// jump about memory on every comparison. Texts become collation keys once, not collated each time.
struct SortColumn
{
    enum class Form
    {
        Number, // exact numbers (and booleans) at the finest scale among them
        Real,
        Time, // dates, times and timestamps in milliseconds
        Text,
        Digits, // texts of digits and blanks only, whose collated order is their plain order
        Other   // compared through the values
    };

    const fb::DataSet& ds;
    const std::vector<int>& rows;
    int field;
    bool ascending;
    Form form = Form::Other;
    std::vector<char> null;
    std::vector<__int128> number;
    std::vector<double> real;
    std::vector<qint64> time;
    mutable std::vector<std::optional<QCollatorSortKey>> text; // made when first compared
    std::vector<QString> digits;

    SortColumn(const fb::DataSet& d, const std::vector<int>& r, int f, bool asc)
        : ds(d), rows(r), field(f), ascending(asc)
    {
        using T = fb::Value::Type;
        const size_t n = rows.size();
        switch (fieldKind(ds.field(field))) {
        case FieldKind::Exact:
        case FieldKind::Bool:
            form = Form::Number;
            break;
        case FieldKind::Float:
            form = Form::Real;
            break;
        case FieldKind::Date:
        case FieldKind::Time:
        case FieldKind::Timestamp:
            form = Form::Time;
            break;
        case FieldKind::Text:
            form = Form::Text;
            break;
        case FieldKind::Bytes:
            return;
        }
        null.resize(n);
        int scale = 0;
        for (size_t i = 0; i < n; ++i) {
            const fb::Value& v = ds.rowValue(rows[i], field);
            const T t = v.type();
            null[i] = t == T::Null;
            const bool fits = t == T::Null || (form == Form::Number && (t == T::Integer || t == T::Bool)) ||
                              (form == Form::Real && (t == T::Double || t == T::Integer)) ||
                              (form == Form::Time && (t == T::Date || t == T::Time || t == T::Timestamp)) ||
                              (form == Form::Text && t == T::Text);
            if (!fits) {
                form = Form::Other; // a value of another type than its field's: compare the slow way
                return;
            }
            if (t == T::Integer)
                scale = std::min(scale, v.asScaled().scale);
        }
        switch (form) {
        case Form::Number:
            number.resize(n);
            for (size_t i = 0; i < n; ++i) {
                const fb::Value& v = ds.rowValue(rows[i], field);
                if (v.type() == T::Bool) {
                    number[i] = v.toBool() ? 1 : 0;
                } else if (!null[i]) {
                    const fb::Value::Scaled s = v.asScaled();
                    __int128 digits = s.digits;
                    for (int k = s.scale; k > scale; --k)
                        digits *= 10;
                    number[i] = digits;
                }
            }
            break;
        case Form::Real:
            real.resize(n);
            for (size_t i = 0; i < n; ++i)
                if (!null[i])
                    real[i] = ds.rowValue(rows[i], field).toDouble();
            break;
        case Form::Time:
            time.resize(n);
            for (size_t i = 0; i < n; ++i) {
                const fb::Value& v = ds.rowValue(rows[i], field);
                constexpr qint64 day = 86'400'000;
                if (v.type() == T::Date)
                    time[i] = v.toDate().toJulianDay() * day;
                else if (v.type() == T::Time)
                    time[i] = v.toTime().msecsSinceStartOfDay();
                else if (v.type() == T::Timestamp)
                    time[i] = v.toDateTime().date().toJulianDay() * day +
                              v.toDateTime().time().msecsSinceStartOfDay();
            }
            break;
        case Form::Text: {
            // Codes (КБК, ОКТМО) are digits and blanks: no collation needed to order them.
            const auto plain = [](const QString& t) {
                return std::all_of(t.begin(), t.end(),
                                   [](QChar c) { return (c >= u'0' && c <= u'9') || c == u' '; });
            };
            digits.reserve(n);
            for (size_t i = 0; i < n; ++i) {
                QString t = null[i] ? QString() : ds.rowValue(rows[i], field).toString();
                if (!plain(t))
                    break;
                digits.push_back(std::move(t));
            }
            if (digits.size() == n) {
                form = Form::Digits;
                break;
            }
            digits = {};
            // Made on demand: a later key decides only among rows the earlier ones found equal, so most of
            // its keys are never needed.
            text.resize(n);
            break;
        }
        case Form::Digits:
        case Form::Other:
            break;
        }
    }

    const QCollatorSortKey& textKey(int i) const
    {
        if (!text[i])
            text[i] = textCollator().sortKey(ds.rowValue(rows[i], field).toString());
        return *text[i];
    }

    template <typename V> static int order(const V& a, const V& b) { return a < b ? -1 : b < a ? 1 : 0; }

    int compare(int x, int y) const
    {
        if (form == Form::Other)
            return compareValues(ds.rowValue(rows[x], field), ds.rowValue(rows[y], field));
        if (null[x] || null[y])
            return int(!null[x]) - int(!null[y]);
        switch (form) {
        case Form::Number:
            return order(number[x], number[y]);
        case Form::Real:
            return order(real[x], real[y]);
        case Form::Time:
            return order(time[x], time[y]);
        case Form::Text:
            return textKey(x).compare(textKey(y));
        case Form::Digits:
            return digits[x].compare(digits[y]);
        case Form::Other:
            break;
        }
        return 0;
    }
};

int compareRows(const fb::DataSet& ds, const std::vector<ResolvedKey>& keys, int a, int b)
{
    for (const ResolvedKey& k : keys) {
        const int c = compareValues(ds.rowValue(a, k.field), ds.rowValue(b, k.field));
        if (c != 0)
            return k.ascending ? c : -c;
    }
    return 0;
}

} // namespace

DataView::DataView(QObject* parent) : QObject(parent) {}

DataView::DataView(fb::DataSet& dataSet, QObject* parent) : QObject(parent)
{
    setDataSet(&dataSet);
}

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
    m_keepKey = false;
    rowsOpened();
}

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

void DataView::sortRows(std::vector<int>& rows) const
{
    // From the data set's own order, so that equal keys keep it whatever the sort before.
    std::sort(rows.begin(), rows.end());
    const std::vector<ResolvedKey> keys = resolve(*m_dataSet, m_sort);
    if (keys.empty())
        return;
    std::vector<SortColumn> columns;
    columns.reserve(keys.size());
    for (const ResolvedKey& k : keys)
        columns.emplace_back(*m_dataSet, rows, k.field, k.ascending);
    const int n = static_cast<int>(rows.size());
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        for (const SortColumn& c : columns) {
            const int o = c.compare(x, y);
            if (o != 0)
                return c.ascending ? o < 0 : o > 0;
        }
        return false;
    });
    std::vector<int> sorted(n);
    for (int i = 0; i < n; ++i)
        sorted[i] = rows[order[i]];
    rows.swap(sorted);
}

int DataView::placeFor(int row) const
{
    const std::vector<ResolvedKey> keys = resolve(*m_dataSet, m_sort);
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
        m_rows.reserve(total);
        for (int r = 0; r < total; ++r)
            if (accepts(r))
                m_rows.push_back(r);
        sortRows(m_rows);
    }
    rebuildPositions();
    if (!m_rows.empty()) {
        m_current = 0;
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
    if (dropped)
        emit filterChanged();
    if (hadSelection)
        emit selectionChanged();
}

void DataView::rebuild(int keepRow)
{
    if (!isActive())
        return;
    emit rowsAboutToBeReset();
    const bool hadSelection = m_selectedCount > 0;
    std::fill(m_selected.begin(), m_selected.end(), 0);
    m_selectedCount = 0;
    m_rows.clear();
    const int total = m_dataSet->totalRowCount();
    for (int r = 0; r < total; ++r)
        if (accepts(r))
            m_rows.push_back(r);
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
        for (int& r : m_rows)
            if (r >= row)
                ++r;
        m_selected.insert(m_selected.begin() + row, 0);
        rebuildPositions();
        if (accepts(row))
            showRow(row);
        break;
    case C::Updated: {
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
    if (m_current >= position)
        ++m_current;
    else if (m_current < 0)
        m_current = position;
    emit rowInserted(position);
    if (m_current != before)
        emit currentChanged(m_current);
}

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
    if (m_current > position)
        --m_current;
    else if (m_current >= rowCount())
        m_current = rowCount() - 1;
    emit rowRemoved(position);
    if (m_current != before || before == position)
        emit currentChanged(m_current);
    if (deselected)
        emit selectionChanged();
}

void DataView::setFilterText(const QString& text)
{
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

void DataView::setCurrent(int position)
{
    if (position == m_current)
        return;
    m_current = position;
    emit currentChanged(position);
}

void DataView::setCurrentPosition(int position)
{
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
