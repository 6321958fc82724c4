/*
 * Paints a cell by choosing its colours first and then letting the style draw it once. Row and
 * selection state come from the model's roles, while the current column and the palette come from
 * the grid, so the cell looks the same whichever view asks for it.
 */
#include "platform/grid/GridDelegate.h"

#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"

#include <QApplication>
#include <QPainter>

namespace grid {

GridDelegate::GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool currentRow = index.data(GridModel::CurrentRowRole).toBool();
    const bool currentCell = currentRow && index.column() == m_grid->currentColumn();
    const bool selected = index.data(GridModel::SelectedRole).toBool();
    const QPalette& palette = m_grid->palette();
    const QPalette::ColorGroup group = m_grid->hasFocus() ? QPalette::Active : QPalette::Inactive;
    // Cleared so that the style does not add its own selection and focus look to the colours
    // chosen below.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    if (currentCell || selected) {
        opt.backgroundBrush = palette.color(group, QPalette::Highlight);
        opt.palette.setColor(QPalette::Text, palette.color(group, QPalette::HighlightedText));
    } else if (currentRow) {
        // Three parts base to one part highlight, per channel: base 255 and highlight 55 give (765
        // + 55) / 4 = 205.
        const QColor base = palette.color(QPalette::Base),
                     high = palette.color(QPalette::Active, QPalette::Highlight);
        opt.backgroundBrush = QColor((base.red() * 3 + high.red()) / 4, (base.green() * 3 + high.green()) / 4,
                                     (base.blue() * 3 + high.blue()) / 4);
    }
    // Drawn as the base class draws, which would first read the model again over these colours.
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

} // namespace grid
