#pragma once

#include <QTableView>

namespace grid {

class DataGrid;

// The frozen columns: a second view over the grid's model and selection, laid over its left edge,
// showing only the first shown columns; it scrolls with the grid vertically and never sideways.
class FrozenView : public QTableView
{
    Q_OBJECT
public:
    explicit FrozenView(DataGrid* grid);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    DataGrid* m_grid;
};

} // namespace grid
