/*
 * Sets up a passive table view without scroll bars, selection, editing or focus of its own, and
 * sends left presses to the grid, which decides what they do.
 */
#include "platform/grid/FrozenView.h"

#include "platform/grid/DataGrid.h"

#include <QMouseEvent>

namespace grid {

FrozenView::FrozenView(DataGrid* grid) : QTableView(grid), m_grid(grid)
{
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void FrozenView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_grid->cellPressed(indexAt(event->position().toPoint()), event->modifiers());
    QTableView::mousePressEvent(event);
    // The press ends with the keyboard focus on the grid, because this view refuses it.
    m_grid->setFocus(Qt::MouseFocusReason);
}

} // namespace grid
