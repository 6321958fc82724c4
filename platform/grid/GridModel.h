#pragma once

#include "platform/grid/DataView.h"
#include "platform/grid/GridColumn.h"
#include "platform/text/DisplayMask.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QLocale>
#include <QMetaType>
#include <QPointer>

#include <functional>
#include <vector>

Q_DECLARE_METATYPE(fb::Value)

namespace grid {

// The grid's columns over one window's view of a data set: a row per position of the view, a column per
// grid column. It runs no SQL and changes no data; cell text is for display only (QLocale::system()),
// while ValueRole gives the raw fb::Value that sorting and totals use.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role
    {
        ValueRole = Qt::UserRole + 1, // fb::Value
        SelectedRole,                 // bool: the row is in the selection list
        CurrentRowRole,               // bool
        SortMarkerRole,               // header: int of SortMarker
        SortIndexRole,                // header: 0-based place in the sort, -1 when not sorted
    };

    explicit GridModel(QObject* parent = nullptr);

    // The view takes the markers as its sort.
    void setView(DataView* view);
    DataView* view() const { return m_view; }

    // New columns have no markers: the view goes back to the data set's order.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return m_columns; }
    const GridColumn& column(int index) const { return m_columns.at(index); }
    void setColumn(int index, GridColumn column);
    // The column's field in the data set; -1 when it has none or the data set lacks it.
    int fieldOf(int column) const;
    int fieldOfName(const QString& name) const;

    // Markers by column, in sort order; the view is sorted by their fields (none: the data set's order).
    void setSortMarkers(std::vector<ColumnSort> markers);
    const std::vector<ColumnSort>& sortMarkers() const { return m_sort; }
    SortMarker sortMarker(int column) const;
    int sortIndex(int column) const;
    // Sorts the view again by the markers (after values changed in place); nothing without markers.
    void applySort();

    // The background of a column's cells by the window's rule; an invalid colour leaves the grid's own.
    using ColumnBackground = std::function<QColor(const GridColumn& column)>;
    void setColumnBackground(ColumnBackground rule);

    QString cellText(int position, int column) const;
    Qt::Alignment alignment(int column) const;
    // True from the start of a change of rows to its end: the positions are not to be trusted then.
    bool isChanging() const { return m_changing; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void currentChanged(int position);
    void selectionChanged();
    void rowsWereReset();

private:
    std::vector<SortKey> sortKeys() const;
    void resolveFields();
    void beginWholeChange();
    void endWholeChange();

    QPointer<DataView> m_view;
    std::vector<GridColumn> m_columns;
    std::vector<int> m_fields;
    std::vector<text::DisplayMask> m_masks; // per column, read once
    std::vector<ColumnSort> m_sort;
    ColumnBackground m_background;
    int m_rows = 0; // as told to the views, which may lag the data view within a change
    bool m_changing = false;
    QLocale m_locale = QLocale::system();
};

} // namespace grid
