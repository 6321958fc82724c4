#pragma once

#include <QWidget>

namespace grid {

class DataGrid;

// The grid's footer row under the rows, a cell under each shown column, in step with the header's
// widths, order and horizontal offset; the frozen columns' cells stay put.
class FooterBar : public QWidget
{
    Q_OBJECT
public:
    explicit FooterBar(DataGrid* grid);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DataGrid* m_grid;
};

} // namespace grid
