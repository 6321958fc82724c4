/*
 * Presents a DataView as a Qt table model and keeps the view's sort equal to the header's markers.
 * Values are read from the view on demand; the model holds only the columns, their resolved field
 * numbers and masks, the markers and the row count last announced to Qt. Signals of the view drive
 * that count: single rows are passed on one by one, larger changes run through beginWholeChange()
 * and endWholeChange(). Between the two halves of a change m_changing is set and data() answers
 * nothing.
 */
#include "platform/grid/GridModel.h"

#include "platform/grid/DataView.h"
#include "platform/grid/ValueText.h"

#include <QVariant>

namespace grid {

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setView(DataView* view)
{
    if (view == m_view)
        return;
    // Opened before the old view is let go and closed after the new one is wired, so the swap is
    // treated as one change of rows.
    beginWholeChange();
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (view) {
        connect(view, &DataView::rowsAboutToBeReset, this, &GridModel::beginWholeChange);
        connect(view, &DataView::rowsReset, this, &GridModel::endWholeChange);
        connect(view, &DataView::rowAboutToBeInserted, this, [this](int p) {
            // Set before Qt is told, because attached views may ask for data at once, while row
            // numbers here and in the data view can differ.
            m_changing = true;
            beginInsertRows({}, p, p);
        });
        connect(view, &DataView::rowInserted, this, [this](int) {
            // The count must change between the begin and end calls, as Qt expects the new
            // rowCount() by the time endInsertRows() runs.
            ++m_rows;
            endInsertRows();
            m_changing = false;
        });
        connect(view, &DataView::rowAboutToBeRemoved, this, [this](int p) {
            m_changing = true;
            beginRemoveRows({}, p, p);
        });
        connect(view, &DataView::rowRemoved, this, [this](int) {
            --m_rows;
            endRemoveRows();
            m_changing = false;
        });
        connect(view, &DataView::rowChanged, this, [this](int p) {
            // Without columns there is no valid index to name in the signal.
            if (!m_columns.empty())
                emit dataChanged(index(p, 0), index(p, columnCount() - 1));
        });
        connect(view, &DataView::currentChanged, this, &GridModel::currentChanged);
        connect(view, &DataView::selectionChanged, this, &GridModel::selectionChanged);
        connect(view, &QObject::destroyed, this, [this] {
            // The view went without telling: its rows are gone with it.
            beginWholeChange();
            m_view = nullptr;
            endWholeChange();
        });
    }
    endWholeChange();
    // The grid's markers are its view's sort.
    if (m_view && m_view->sortKeys() != sortKeys())
        m_view->setSortKeys(sortKeys());
}

// The rows change all at once. The model keeps its old count, answering nothing, until the view is
// ready; then only the difference is removed or inserted and the rows kept are repainted: the headers
// keep their sections (a model reset would lose their order, widths and hiding), and a filter over many
// rows does not make the row headers drop and rebuild a section per row.
void GridModel::beginWholeChange()
{
    m_changing = true;
}

void GridModel::endWholeChange()
{
    // Field numbers are looked up anew before any cell is read, since the new rows may come with
    // other fields.
    resolveFields();
    const int rows = m_view ? m_view->rowCount() : 0;
    // Going from 100 rows to 30 removes rows 30 to 99 and then repaints 0 to 29; the rows are not
    // matched by content, only counted.
    if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    } else if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    // Must be cleared before dataChanged, or views that read at once would get empty cells.
    m_changing = false;
    if (m_rows > 0 && !m_columns.empty())
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
    emit rowsWereReset();
}

void GridModel::resolveFields()
{
    // Kept parallel to m_columns; -1 marks a column with no field to read.
    m_fields.assign(m_columns.size(), -1);
    for (size_t c = 0; c < m_columns.size(); ++c)
        m_fields[c] = fieldOfName(m_columns[c].fieldName);
}

int GridModel::fieldOfName(const QString& name) const
{
    return m_view && !name.isEmpty() ? m_view->fieldIndex(name) : -1;
}

void GridModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_masks.clear();
    for (const GridColumn& c : m_columns)
        m_masks.emplace_back(c.displayFormat);
    // Markers hold column indexes, which mean nothing for the new list.
    m_sort.clear();
    resolveFields();
    endResetModel();
    if (m_view && !m_view->sortKeys().empty())
        m_view->setSortKeys({});
}

void GridModel::setColumn(int index, GridColumn column)
{
    // Compared before the move below overwrites the old column.
    const bool fieldChanged = m_columns.at(index).fieldName != column.fieldName;
    m_columns.at(index) = std::move(column);
    m_masks.at(index) = text::DisplayMask(m_columns[index].displayFormat);
    if (fieldChanged)
        resolveFields();
    emit headerDataChanged(Qt::Horizontal, index, index);
    if (m_rows > 0)
        emit dataChanged(this->index(0, index), this->index(m_rows - 1, index));
}

int GridModel::fieldOf(int column) const
{
    return column >= 0 && column < static_cast<int>(m_fields.size()) ? m_fields[column] : -1;
}

void GridModel::setSortMarkers(std::vector<ColumnSort> markers)
{
    // Drops markers outside the columns and repeats of a column, the first one winning: columns 2,
    // 5, 2 become 2, 5. sortKeys() relies on this, as it indexes m_columns unchecked.
    std::vector<ColumnSort> unique;
    for (const ColumnSort& m : markers)
        if (m.column >= 0 && m.column < columnCount() &&
            std::none_of(unique.begin(), unique.end(),
                         [&](const ColumnSort& u) { return u.column == m.column; }))
            unique.push_back(m);
    m_sort = std::move(unique);
    if (!m_columns.empty())
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (m_view)
        m_view->setSortKeys(sortKeys());
}

std::vector<SortKey> GridModel::sortKeys() const
{
    std::vector<SortKey> keys;
    // A column without a field keeps its marker but gives no key, so a place in m_sort may differ
    // from the place in the result.
    for (const ColumnSort& m : m_sort)
        if (!m_columns[m.column].fieldName.isEmpty())
            keys.push_back({m_columns[m.column].fieldName, m.ascending});
    return keys;
}

SortMarker GridModel::sortMarker(int column) const
{
    for (const ColumnSort& m : m_sort)
        if (m.column == column)
            return m.ascending ? SortMarker::Up : SortMarker::Down;
    return SortMarker::None;
}

int GridModel::sortIndex(int column) const
{
    for (size_t i = 0; i < m_sort.size(); ++i)
        if (m_sort[i].column == column)
            return static_cast<int>(i);
    return -1;
}

void GridModel::applySort()
{
    if (!m_view || m_sort.empty())
        return;
    m_view->setSortKeys(sortKeys());
}

QString GridModel::cellText(int position, int column) const
{
    const int field = fieldOf(column);
    if (!m_view || field < 0)
        return {};
    return displayText(m_view->value(position, field), m_masks[column], m_locale);
}

Qt::Alignment GridModel::alignment(int column) const
{
    const int field = fieldOf(column);
    if (field >= 0 && m_view && m_view->dataSet()) {
        // Numbers go to the right so that their digits line up; other kinds, and columns without a
        // field, go to the left.
        const FieldKind kind = fieldKind(m_view->dataSet()->field(field));
        if (kind == FieldKind::Exact || kind == FieldKind::Float)
            return Qt::AlignRight | Qt::AlignVCenter;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : m_rows;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

void GridModel::setColumnBackground(ColumnBackground rule)
{
    m_background = std::move(rule);
    // Naming the role lets views know that only the background changed.
    if (!m_columns.empty() && m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1), {Qt::BackgroundRole});
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    // While a change is under way the index may point at another row of the view or at none, so
    // every role gets an empty answer.
    if (!index.isValid() || !m_view || index.row() >= m_rows || m_changing)
        return {};
    const int position = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(position, index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(index.column()));
    case Qt::BackgroundRole: {
        const QColor color = m_background ? m_background(m_columns[index.column()]) : QColor();
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case ValueRole: {
        const int field = fieldOf(index.column());
        return field < 0 ? QVariant() : QVariant::fromValue(m_view->value(position, field));
    }
    case SelectedRole:
        return m_view->isSelected(position);
    case CurrentRowRole:
        return position == m_view->currentPosition();
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range get the base class's answer, which for display is the
    // section number counted from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_columns[section].caption;
    case SortMarkerRole:
        return static_cast<int>(sortMarker(section));
    case SortIndexRole:
        return sortIndex(section);
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace grid
