/*
 * Paints one strip of footer cells straight from the grid's state and keeps no copy of texts,
 * widths or colours. Each paint asks the grid for its shown columns and the header for their sizes
 * and positions, so a change there shows up only once this widget is repainted.
 */
#include "platform/grid/FooterBar.h"

#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/TitleHeader.h"

#include <QPainter>

namespace grid {

FooterBar::FooterBar(DataGrid* grid) : QWidget(grid), m_grid(grid)
{
    // Qt no longer clears the background, so paintEvent() must fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FooterBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_grid->footerColor());
    p.setFont(m_grid->font());
    const QHeaderView* header = m_grid->horizontalHeader();
    const std::vector<int> shown = m_grid->visibleColumns();
    // Clamped so that the frozen loop below cannot index past the shown columns when fewer are
    // shown than frozen.
    const int frozen = std::min<int>(m_grid->frozenColumnCount(), static_cast<int>(shown.size()));
    const QColor line = m_grid->palette().color(QPalette::Mid);

    const auto paintCell = [&](int column, int left) {
        const QRect cell(left, 0, header->sectionSize(column), height());
        p.setPen(line);
        p.drawLine(cell.topRight(), cell.bottomRight());
        p.setPen(m_grid->textColor());
        const QString text = m_grid->footerText(column);
        if (!text.isEmpty())
            p.drawText(cell.adjusted(3, 0, -4, 0), static_cast<int>(m_grid->gridModel()->alignment(column)),
                       text);
    };

    // Scrolled cells first, then the frozen ones over them at their fixed places.
    const int frozenWidth = m_grid->frozenWidth();
    p.save();
    p.setClipRect(QRect(frozenWidth, 0, width() - frozenWidth, height()));
    for (size_t i = frozen; i < shown.size(); ++i)
        paintCell(shown[i], header->sectionViewportPosition(shown[i]));
    p.restore();
    int left = 0;
    // Frozen cells ignore the header's scrolled positions and add up widths instead: widths 80 and
    // 50 put the cells at 0 and 80.
    for (int i = 0; i < frozen; ++i) {
        paintCell(shown[i], left);
        left += header->sectionSize(shown[i]);
    }
    p.setPen(line);
    p.drawLine(0, 0, width(), 0);
}

} // namespace grid
