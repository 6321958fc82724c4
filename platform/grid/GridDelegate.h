#pragma once

#include <QStyledItemDelegate>

namespace grid {

class DataGrid;

// Paints a grid's cells as list users know them: the current row in a light tone of the highlight, the
// current cell and the rows of the selection list in the highlight itself.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GridDelegate(DataGrid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    DataGrid* m_grid;
};

} // namespace grid
