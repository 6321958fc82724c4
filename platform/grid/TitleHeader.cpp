#include "platform/grid/TitleHeader.h"

#include "platform/grid/GridColumn.h"
#include "platform/grid/GridModel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

#include <algorithm>

namespace grid {

namespace {

QString leafText(const QString& caption)
{
    const qsizetype bar = caption.lastIndexOf(u'|');
    return bar < 0 ? caption : caption.mid(bar + 1);
}

} // namespace

TitleHeader::TitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsMovable(true);
    setFirstSectionMovable(true);
    // Clicks are ours: only the last level of a title sorts, and Qt's own would select columns.
    setSectionsClickable(false);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setDefaultAlignment(Qt::AlignCenter);
    // A merged cell depends on its neighbours: repaint it whole when any of them changes.
    connect(this, &QHeaderView::sectionResized, this, [this] { viewport()->update(); });
    connect(this, &QHeaderView::sectionMoved, this, [this] { viewport()->update(); });
}

void TitleHeader::setMinimumTitleHeight(int pixels)
{
    m_minimumHeight = pixels;
    updateGeometry();
}

void TitleHeader::setBreakAfter(int shownColumns)
{
    if (m_breakAfter == shownColumns)
        return;
    m_breakAfter = shownColumns;
    viewport()->update();
}

void TitleHeader::setMinimumDepth(int depth)
{
    if (m_minimumDepth == depth)
        return;
    m_minimumDepth = depth;
    updateGeometry();
    viewport()->update();
}

TitleLayout TitleHeader::currentLayout(std::vector<int>* shownLogical) const
{
    std::vector<int> shown;
    QStringList captions;
    for (int v = 0; v < count(); ++v) {
        const int logical = logicalIndex(v);
        if (isSectionHidden(logical))
            continue;
        shown.push_back(logical);
        captions << (model() ? model()->headerData(logical, Qt::Horizontal).toString() : QString());
    }
    std::vector<int> breaks;
    if (m_breakAfter > 0 && m_breakAfter < static_cast<int>(shown.size()))
        breaks.push_back(m_breakAfter);
    TitleLayout layout = layoutTitles(captions, breaks);
    if (layout.depth < m_minimumDepth) {
        for (TitleCell& cell : layout.cells)
            if (cell.leaf)
                cell.levels = m_minimumDepth - cell.level;
        layout.depth = m_minimumDepth;
    }
    if (shownLogical)
        *shownLogical = std::move(shown);
    return layout;
}

int TitleHeader::depth() const
{
    return currentLayout().depth;
}

int TitleHeader::levelHeight() const
{
    return fontMetrics().height() + 6;
}

QSize TitleHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(std::max(m_minimumHeight, depth() * levelHeight()));
    return size;
}

QRect TitleHeader::cellRect(const TitleCell& cell) const
{
    const int first = m_shown[cell.first], last = m_shown[cell.last];
    const int left = sectionViewportPosition(first);
    const int right = sectionViewportPosition(last) + sectionSize(last);
    const int height = viewport()->height();
    const int depth = std::max(1, m_layout.depth);
    const int top = cell.level * height / depth;
    const int bottom = (cell.level + cell.levels) * height / depth;
    return QRect(left, top, right - left, bottom - top);
}

void TitleHeader::paintEvent(QPaintEvent* event)
{
    m_layout = currentLayout(&m_shown);
    m_shownOf.assign(count(), -1);
    m_sortedCount = 0;
    for (int i = 0; i < static_cast<int>(m_shown.size()); ++i) {
        m_shownOf[m_shown[i]] = i;
        if (model() &&
            model()->headerData(m_shown[i], Qt::Horizontal, GridModel::SortMarkerRole).toInt() != 0)
            ++m_sortedCount;
    }
    QHeaderView::paintEvent(event);
}

void TitleHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (logicalIndex < 0 || logicalIndex >= static_cast<int>(m_shownOf.size()) || m_shownOf[logicalIndex] < 0)
        return;
    painter->save();
    // Each section paints its own slice of the cells it belongs to, so that a merged cell looks whole
    // whichever of its sections is repainted.
    painter->setClipRect(rect, Qt::IntersectClip);
    for (int index : m_layout.cellsOfColumn[m_shownOf[logicalIndex]]) {
        const TitleCell& cell = m_layout.cells[index];
        paintCell(painter, cell, cell.leaf ? logicalIndex : m_shown[cell.first], m_sortedCount);
    }
    painter->restore();
}

void TitleHeader::paintCell(QPainter* painter, const TitleCell& cell, int logicalIndex, int sortedCount) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = cellRect(cell);
    opt.section = logicalIndex;
    opt.text.clear();
    opt.position = QStyleOptionHeader::Middle;
    opt.sortIndicator = QStyleOptionHeader::None;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);

    QRect text = opt.rect.adjusted(3, 1, -3, -1);
    const int marker =
        cell.leaf && model()
            ? model()->headerData(logicalIndex, Qt::Horizontal, GridModel::SortMarkerRole).toInt()
            : 0;
    painter->setPen(opt.palette.color(QPalette::ButtonText));
    if (marker != 0) {
        QFont small = painter->font();
        small.setPointSizeF(std::max(5.0, small.pointSizeF() * 0.8));
        const QString order =
            sortedCount > 1
                ? QString::number(
                      model()->headerData(logicalIndex, Qt::Horizontal, GridModel::SortIndexRole).toInt() + 1)
                : QString();
        const int orderWidth = order.isEmpty() ? 0 : QFontMetrics(small).horizontalAdvance(order) + 1;
        const int right = opt.rect.right() - 3 - orderWidth;
        const qreal y = opt.rect.center().y() + 0.5;
        QPainterPath triangle;
        if (marker == static_cast<int>(SortMarker::Up)) {
            triangle.moveTo(right - 7, y + 2);
            triangle.lineTo(right, y + 2);
            triangle.lineTo(right - 3.5, y - 2);
        } else {
            triangle.moveTo(right - 7, y - 2);
            triangle.lineTo(right, y - 2);
            triangle.lineTo(right - 3.5, y + 2);
        }
        triangle.closeSubpath();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(triangle, opt.palette.color(QPalette::ButtonText));
        painter->restore();
        if (!order.isEmpty()) {
            painter->save();
            painter->setFont(small);
            painter->drawText(QRect(right + 1, opt.rect.top(), orderWidth + 2, opt.rect.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, order);
            painter->restore();
        }
        text.setRight(right - 9);
    }
    painter->drawText(text, Qt::AlignCenter | Qt::TextWordWrap, cell.text);
}

QSize TitleHeader::sectionSizeFromContents(int logicalIndex) const
{
    const QString caption =
        model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    const int marker =
        model() ? model()->headerData(logicalIndex, Qt::Horizontal, GridModel::SortMarkerRole).toInt() : 0;
    const int width = fontMetrics().horizontalAdvance(leafText(caption)) + 10 + (marker ? 18 : 0);
    return QSize(width, sizeHint().height());
}

bool TitleHeader::onHandle(const QPoint& pos) const
{
    const int logical = logicalIndexAt(pos);
    if (logical < 0)
        return false;
    const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int left = sectionViewportPosition(logical);
    const int right = left + sectionSize(logical);
    return (pos.x() - left < margin && visualIndex(logical) > 0) || right - pos.x() <= margin;
}

bool TitleHeader::inLeaf(const QPoint& pos) const
{
    const int logical = logicalIndexAt(pos);
    if (logical < 0)
        return false;
    std::vector<int> shown;
    const TitleLayout layout = currentLayout(&shown);
    const auto it = std::find(shown.begin(), shown.end(), logical);
    if (it == shown.end())
        return false;
    const TitleCell& leaf = layout.cells[layout.cellsOfColumn[it - shown.begin()].back()];
    return pos.y() >= leaf.level * viewport()->height() / std::max(1, layout.depth);
}

void TitleHeader::mousePressEvent(QMouseEvent* event)
{
    m_pressPos = event->position().toPoint();
    m_pressed = logicalIndexAt(m_pressPos);
    m_pressClicks =
        event->button() == Qt::LeftButton && m_pressed >= 0 && !onHandle(m_pressPos) && inLeaf(m_pressPos);
    QHeaderView::mousePressEvent(event);
}

void TitleHeader::mouseReleaseEvent(QMouseEvent* event)
{
    QHeaderView::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    const bool click = m_pressClicks &&
                       (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance() &&
                       logicalIndexAt(pos) == m_pressed;
    m_pressClicks = false;
    if (click)
        emit titleClicked(m_pressed);
}

} // namespace grid
