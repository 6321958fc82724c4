/*
 * Shows the pages of a report in one scrolled column, with zooming, page tracking and one
 * highlighted item. relayout turns the zoom or fit mode into page rectangles in content
 * coordinates and sets the scroll ranges; painting and navigation then work from these rectangles.
 * A change of report, zoom, fit mode or viewport size therefore has to pass through relayout
 * first. Scrolling updates the current page, so methods that mean to return to it save it before
 * laying out again.
 */
#include "platform/report/preview/PageView.h"

#include "platform/report/paint/PagePainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace report {

namespace {

constexpr int kGap = 12;

} // namespace

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
}

PageView::~PageView() = default;

// The report is not copied: the view and its PagePainter both refer to it, so it must stay alive
// until another call replaces it. Null clears the view.
void PageView::setReport(const PreparedReport* report)
{
    m_report = report;
    m_painter = report ? std::make_unique<PagePainter>(*report) : nullptr;
    m_highlightPage = m_highlightItem = -1;
    m_current = 0;
    relayout();
    verticalScrollBar()->setValue(0);
    emit currentPageChanged(0);
}

int PageView::pageCount() const
{
    return m_report ? int(m_report->pages.size()) : 0;
}

double PageView::pixelsPerMm() const
{
    return m_zoom * logicalDpiX() / 25.4;
}

void PageView::setZoom(double zoom)
{
    m_fit = Fit::None;
    zoom = std::clamp(zoom, 0.1, 8.0);
    if (std::abs(zoom - m_zoom) < 1e-9)
        return;
    // Saved because the new ranges set in relayout can move the scroll bars, which changes
    // m_current through scrollContentsBy.
    const int page = m_current;
    m_zoom = zoom;
    relayout();
    goToPage(page);
    emit zoomChanged(m_zoom);
}

void PageView::setFit(Fit fit)
{
    m_fit = fit;
    const int page = m_current;
    relayout();
    goToPage(page);
    emit zoomChanged(m_zoom);
}

void PageView::relayout()
{
    m_pages.clear();
    if (!m_report || m_report->pages.empty()) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
        viewport()->update();
        return;
    }
    if (m_fit != Fit::None) {
        // The largest width and the largest height are taken separately, so portrait and landscape
        // pages together share one zoom.
        QSizeF largest;
        for (const PreparedPage& p : m_report->pages)
            largest = largest.expandedTo(p.size);
        const double mmToPx = logicalDpiX() / 25.4;
        const QSize area = viewport()->size() - QSize(2 * kGap, 2 * kGap);
        double zoom = area.width() / (largest.width() * mmToPx);
        if (m_fit == Fit::Page)
            zoom = std::min(zoom, area.height() / (largest.height() * mmToPx));
        m_zoom = std::clamp(zoom, 0.1, 8.0);
    }
    const double s = pixelsPerMm();
    // At zoom 1 and 96 dpi an A4 page is 794 by 1123 pixels: the first starts at y 12, the second
    // at 12 + 1123 + 12 = 1147.
    int y = kGap, width = 0;
    for (const PreparedPage& p : m_report->pages) {
        const QSize size(int(std::round(p.size.width() * s)), int(std::round(p.size.height() * s)));
        m_pages.emplace_back(QPoint(0, y), size);
        y += size.height() + kGap;
        width = std::max(width, size.width());
    }
    const int contentWidth = width + 2 * kGap;
    for (QRect& r : m_pages)
        r.moveLeft((contentWidth - r.width()) / 2);
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, y - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(40);
    viewport()->update();
}

QRect PageView::pageRect(int page) const
{
    QRect r = m_pages[page];
    const int contentWidth = horizontalScrollBar()->maximum() + viewport()->width();
    const int shiftX = contentWidth < viewport()->width() ? (viewport()->width() - contentWidth) / 2 : 0;
    return r.translated(shiftX - horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

void PageView::goToPage(int page)
{
    if (m_pages.empty())
        return;
    page = std::clamp(page, 0, int(m_pages.size()) - 1);
    verticalScrollBar()->setValue(m_pages[page].top() - kGap);
    // The scroll range may end before one of the last pages reaches the top, and updateCurrent may
    // then have picked another; the page asked for wins.
    if (m_current != page) {
        m_current = page;
        emit currentPageChanged(page);
    }
}

// A page outside the layout, such as -1, removes the highlight; for a valid page the item must
// exist, or at() throws.
void PageView::setHighlight(int page, int item)
{
    m_highlightPage = page;
    m_highlightItem = item;
    if (page >= 0 && page < int(m_pages.size())) {
        const PreparedItem& it = m_report->pages[page].items.at(item);
        const int y = m_pages[page].top() + int(it.rect.y() * pixelsPerMm());
        // Scrolls only when the item's top is out of view or in the last 40 pixels: in a view 900
        // high scrolled to 0, a top at 870 moves the bar to 570.
        if (y < verticalScrollBar()->value() || y > verticalScrollBar()->value() + viewport()->height() - 40)
            verticalScrollBar()->setValue(y - viewport()->height() / 3);
    }
    viewport()->update();
}

void PageView::updateCurrent()
{
    if (m_pages.empty())
        return;
    // The current page is the last one that begins above a third of the view: with a height of
    // 900, a page at 1147 becomes current once the bar reaches 835, as 1135 <= 835 + 300.
    const int middle = verticalScrollBar()->value() + viewport()->height() / 3;
    int page = 0;
    for (int i = 0; i < int(m_pages.size()); ++i)
        if (m_pages[i].top() - kGap <= middle)
            page = i;
    if (page != m_current) {
        m_current = page;
        emit currentPageChanged(page);
    }
}

void PageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
    if (!m_report)
        return;
    const double s = pixelsPerMm();
    for (int i = 0; i < int(m_pages.size()); ++i) {
        const QRect r = pageRect(i);
        if (!r.intersects(event->rect()))
            continue;
        painter.fillRect(r.translated(3, 3), QColor(0x50, 0x50, 0x50));
        painter.fillRect(r, Qt::white);
        painter.save();
        painter.setClipRect(r);
        // PagePainter draws from the painter's origin, so the origin goes to the page's corner,
        // and the highlight relies on the same shift. Clip and shift are undone before the next
        // page.
        painter.translate(r.topLeft());
        m_painter->paint(painter, i, s);
        if (i == m_highlightPage && m_highlightItem >= 0) {
            const QRectF h = m_report->pages[i].items.at(m_highlightItem).rect;
            painter.fillRect(QRectF(h.x() * s, h.y() * s, h.width() * s, h.height() * s),
                             QColor(255, 200, 0, 90));
        }
        painter.restore();
    }
}

void PageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int page = m_current;
    relayout();
    if (m_fit != Fit::None)
        goToPage(page);
}

void PageView::scrollContentsBy(int, int)
{
    updateCurrent();
    viewport()->update();
}

void PageView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // The factors are reciprocal, so a step in and a step out return to the same zoom unless a
        // limit cut one short.
        setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

} // namespace report
