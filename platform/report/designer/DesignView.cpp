/*
 * Shows one page of the document as an editable sheet and turns mouse, keyboard and drops into
 * edits. rebuild() derives the strips and the painted sheet from the template, and the rest of the
 * view measures against them. A drag works on a copy in m_dragged and reaches the document as one
 * command on release; other changes go through edit(), whose changed signal checks the selection
 * and rebuilds before the call returns. The selection is either objects or one band, held as index
 * references, so edits that shift indices select anew afterwards.
 */
#include "platform/report/designer/DesignView.h"

#include "platform/report/designer/SheetPainter.h"
#include "platform/report/paint/PagePainter.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr int kGap = 12;   // pixels of grey around the sheet
constexpr int kHandle = 7; // pixels
constexpr int kEdge = 3;   // pixels either side of a band's lower edge
constexpr int kMoveMerge = 1, kSizeMerge = 2;

// Whole millimetres; freed, tenths, as a template is written by hand.
double snapped(double v, bool free)
{
    // 12.37 becomes 12, or 12.4 when freed.
    return free ? std::round(v * 10) / 10 : std::round(v);
}

} // namespace

DesignView::DesignView(DesignDocument& doc, const ReportData& data, QString baseDir, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_data(data), m_baseDir(std::move(baseDir))
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would come only with a button down and the cursor could not change
    // over handles and edges.
    setMouseTracking(true);
    setAcceptDrops(true);
    connect(&m_doc, &DesignDocument::changed, this, [this] {
        // The check comes first: it also brings m_page back into range, and rebuild lays out and
        // paints that page.
        keepSelectionValid();
        rebuild();
    });
    rebuild();
}

double DesignView::pixelsPerMm() const
{
    // Dots per inch over millimetres per inch: at 96 dpi and zoom 1 a millimetre is about 3.78
    // pixels.
    return m_zoom * logicalDpiX() / 25.4;
}

void DesignView::setPage(int page)
{
    if (page < 0 || page >= int(m_doc.model().pages.size()) || page == m_page)
        return;
    m_page = page;
    // The selection refers to the page being left.
    m_items.clear();
    m_band.reset();
    rebuild();
    emit selectionChanged();
}

void DesignView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.5, 4.0);
    rebuild();
}

void DesignView::fitWidth(int width)
{
    // Undoes sizeHint: the width without both gaps, over the sheet's width at zoom 1. At 96 dpi a
    // sheet of 210 mm takes about 794 pixels, so a width of 1000 gives a zoom of about 1.23.
    // setZoom then holds it between 0.5 and 4.
    if (m_layout.size.width() > 0)
        setZoom((width - 2 * kGap) / (m_layout.size.width() * logicalDpiX() / 25.4));
}

QSize DesignView::sizeHint() const
{
    const double s = pixelsPerMm();
    // Rounded up so that the last part of a pixel of the sheet is not cut off.
    return QSize(int(std::ceil(m_layout.size.width() * s)) + 2 * kGap,
                 int(std::ceil(m_layout.size.height() * s)) + 2 * kGap);
}

void DesignView::rebuild()
{
    // The layout has to be fresh before painting, which takes it. Call this after anything that
    // changes the template, the page or the zoom.
    m_layout = layoutSheet(shown(), m_page);
    m_sheet = paintSheet(shown(), m_page, m_layout, m_data, m_baseDir);
    resize(sizeHint());
    update();
}

// Drops references that no longer resolve. One that still resolves is kept even if another object
// has moved into its index, so edits that remove or move objects set the selection themselves. The
// signal goes out only when something was dropped.
void DesignView::keepSelectionValid()
{
    const auto before = m_items.size();
    std::erase_if(m_items, [this](const ItemRef& r) { return !findItem(m_doc.model(), r); });
    bool changed = before != m_items.size();
    if (m_band && !findBand(m_doc.model(), *m_band)) {
        m_band.reset();
        changed = true;
    }
    // The selected objects and band of a vanished page are already gone by now; the view falls
    // back to the first page.
    if (m_page >= int(m_doc.model().pages.size())) {
        m_page = 0;
        changed = true;
    }
    if (changed)
        emit selectionChanged();
}

// Objects are looked up in the document's model, so call this after the edit that creates or moves
// them. The argument must not be m_items itself, which is cleared before it is read.
void DesignView::selectItems(const std::vector<ItemRef>& items)
{
    m_items.clear();
    for (const ItemRef& r : items)
        if (findItem(m_doc.model(), r))
            m_items.push_back(r);
    m_band.reset();
    update();
    emit selectionChanged();
}

void DesignView::selectBand(const BandRef& band)
{
    m_items.clear();
    m_band = findBand(m_doc.model(), band) ? std::optional<BandRef>(band) : std::nullopt;
    update();
    emit selectionChanged();
}

// Where new objects go: the selected band, else the band of the first selected object, else the
// top strip. Nothing only when the page has no strips.
std::optional<BandRef> DesignView::currentBand() const
{
    if (m_band)
        return m_band;
    if (!m_items.empty())
        return m_items.front().band;
    if (!m_layout.strips.empty())
        return m_layout.strips.front().ref;
    return std::nullopt;
}

QPoint DesignView::toView(QPointF mm) const
{
    const double s = pixelsPerMm();
    // Rounded to whole pixels, so that edges computed apart fall on the same pixel; toSheet does
    // not round, and a round trip may differ by up to half a pixel.
    return QPoint(int(std::round(kGap + mm.x() * s)), int(std::round(kGap + mm.y() * s)));
}

QPointF DesignView::toSheet(QPointF pixel) const
{
    const double s = pixelsPerMm();
    return QPointF((pixel.x() - kGap) / s, (pixel.y() - kGap) / s);
}

// Gives a null rectangle when the object or its strip is not there. Width and height can be
// negative, so callers that need a proper area normalize it.
QRectF DesignView::itemSheetRect(const ItemRef& ref) const
{
    const Item* it = findItem(shown(), ref);
    if (!it)
        return {};
    for (const BandStrip& s : m_layout.strips)
        if (s.ref == ref.band)
            return itemRect(shown().pages[m_page], s, *it);
    return {};
}

std::optional<ItemRef> DesignView::itemAt(QPointF mm) const
{
    // Two pixels whatever the zoom, about 0.53 mm at 96 dpi and zoom 1, so that a line without
    // height can still be hit.
    const double tolerance = 2 / pixelsPerMm();
    for (auto s = m_layout.strips.rbegin(); s != m_layout.strips.rend(); ++s) {
        const Band* b = findBand(shown(), s->ref);
        // Backwards, so that of overlapping objects the one later in the list wins.
        for (int i = int(b->items.size()) - 1; i >= 0; --i) {
            const QRectF r = itemRect(shown().pages[m_page], *s, b->items[i])
                                 .normalized()
                                 .adjusted(-tolerance, -tolerance, tolerance, tolerance);
            if (r.contains(mm))
                return ItemRef{s->ref, i};
        }
    }
    return std::nullopt;
}

std::vector<QRectF> DesignView::handles(const QRectF& r) const
{
    const QPoint a = toView(r.topLeft()), b = toView(r.bottomRight());
    const double l = a.x(), t = a.y(), rr = b.x(), bb = b.y(), cx = (l + rr) / 2, cy = (t + bb) / 2;
    // Clockwise from the top left: 0 to 2 along the top, 3 on the right, 4 to 6 along the bottom
    // from right to left, 7 on the left. The cursors in mouseMoveEvent and the sides in dragTo
    // rely on these numbers.
    const QPointF centres[] = {{l, t}, {cx, t}, {rr, t}, {rr, cy}, {rr, bb}, {cx, bb}, {l, bb}, {l, cy}};
    std::vector<QRectF> out;
    for (const QPointF& c : centres)
        out.emplace_back(c.x() - kHandle / 2.0, c.y() - kHandle / 2.0, kHandle, kHandle);
    return out;
}

int DesignView::handleAt(QPointF pixel) const
{
    // Only a single object can be resized with the mouse.
    if (m_items.size() != 1)
        return -1;
    const auto hs = handles(itemSheetRect(m_items.front()));
    // One pixel of slack on each side. On a small object the handles overlap and the lowest number
    // wins.
    for (int i = 0; i < int(hs.size()); ++i)
        if (hs[i].adjusted(-1, -1, 1, 1).contains(pixel))
            return i;
    return -1;
}

int DesignView::bandEdgeAt(QPointF pixel) const
{
    const QPointF mm = toSheet(pixel);
    if (mm.x() < m_layout.body.left() || mm.x() > m_layout.body.right())
        return -1;
    // Compared in pixels, so the edge is equally easy to grab at any zoom. Of edges closer
    // together than that, the first in the list of strips is taken.
    for (int i = 0; i < int(m_layout.strips.size()); ++i) {
        const BandStrip& s = m_layout.strips[i];
        if (std::abs(pixel.y() - toView(QPointF(0, s.top + s.height)).y()) <= kEdge)
            return i;
    }
    return -1;
}

void DesignView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x8a, 0x8f, 0x98));
    const double s = pixelsPerMm();
    // Both corners go through toView, so rectangles that share an edge in millimetres share it in
    // pixels too.
    auto px = [&](const QRectF& mm) { return QRectF(toView(mm.topLeft()), toView(mm.bottomRight())); };
    p.fillRect(px(QRectF(QPointF(0, 0), m_layout.size)), Qt::white);
    QPen margins(QColor(0xb0, 0xb0, 0xb0), 1, Qt::DashLine);
    p.setPen(margins);
    p.drawRect(px(m_layout.body));

    QFont captionFont = font();
    // Follows the zoom but stays at 8 pixels or more to remain readable.
    captionFont.setPixelSize(std::max(8, int(kCaptionHeight * s * 0.62)));
    p.setFont(captionFont);
    for (const BandStrip& strip : m_layout.strips) {
        const QRectF caption = px(QRectF(m_layout.body.left(), strip.top - kCaptionHeight, m_layout.body.width(),
                                         kCaptionHeight));
        const bool selected = m_band && *m_band == strip.ref;
        p.fillRect(caption, selected ? QColor(0x9c, 0xbd, 0xe8) : QColor(0xe1, 0xe9, 0xf4));
        p.setPen(QColor(0x30, 0x40, 0x60));
        p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, strip.caption);
        const QRectF area = px(QRectF(m_layout.body.left(), strip.top, m_layout.body.width(), strip.height));
        p.fillRect(area, QColor(0xfc, 0xfc, 0xff));
        p.setPen(QPen(QColor(0x7d, 0x9c, 0xc8), 1, Qt::DotLine));
        p.drawLine(area.bottomLeft(), area.bottomRight());
    }

    if (!m_sheet.pages.empty()) {
        p.save();
        // The page painter starts at the sheet's corner, so the painter is shifted by the gap that
        // toView adds; otherwise objects and their selection frames would not coincide.
        p.translate(kGap, kGap);
        PagePainter(m_sheet).paint(p, 0, s);
        p.restore();
    }

    p.setBrush(Qt::NoBrush);
    // Frames and handles come after the page, so that objects do not cover them.
    for (const ItemRef& ref : m_items) {
        const QRectF r = px(itemSheetRect(ref)).normalized();
        p.setPen(QPen(QColor(0x20, 0x60, 0xd0), 1, Qt::DashLine));
        p.drawRect(r.adjusted(-1, -1, 1, 1));
    }
    if (m_items.size() == 1) {
        p.setPen(QColor(0x20, 0x60, 0xd0));
        for (const QRectF& h : handles(itemSheetRect(m_items.front())))
            p.fillRect(h, QColor(0x20, 0x60, 0xd0));
    }
    if (m_mode == Mode::Rubber) {
        p.setPen(QPen(QColor(0x20, 0x60, 0xd0), 1, Qt::DotLine));
        p.drawRect(QRect(m_pressPixel, m_mousePixel).normalized());
    }
}

void DesignView::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPixel = m_mousePixel = event->position().toPoint();
    m_pressMm = toSheet(event->position());
    m_dragMoved = false;
    // Handles go first because they reach over the object's border and over neighbours; band edges
    // come next, then objects, and empty ground last. A press on a handle or an edge leaves the
    // selection as it is.
    if ((m_handle = handleAt(event->position())) >= 0) {
        m_mode = Mode::Resize;
        m_pressRect = itemSheetRect(m_items.front());
        return;
    }
    if ((m_strip = bandEdgeAt(event->position())) >= 0) {
        m_mode = Mode::BandHeight;
        return;
    }
    const bool toggle = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (const auto hit = itemAt(m_pressMm)) {
        const auto found = std::find(m_items.begin(), m_items.end(), *hit);
        // With Ctrl or Shift a click adds or takes out one object. Without them, a click on an
        // object already selected keeps the whole selection, so that a group can be dragged by any
        // of its members.
        if (toggle && found != m_items.end())
            m_items.erase(found);
        else if (toggle)
            m_items.push_back(*hit);
        else if (found == m_items.end())
            m_items = {*hit};
        m_band.reset();
        update();
        emit selectionChanged();
        // An object just taken out of the selection does not start a move.
        if (std::find(m_items.begin(), m_items.end(), *hit) != m_items.end()) {
            m_mode = Mode::Move;
            m_pressItem = *hit;
            m_pressRect = itemSheetRect(*hit);
        }
        return;
    }
    // With Ctrl or Shift the selection stays, and the rubber band adds to it. Otherwise the band
    // under the press is selected, or nothing outside the body.
    if (!toggle) {
        m_items.clear();
        const int s = m_layout.stripAt(m_pressMm.y());
        if (s >= 0 && m_pressMm.x() >= m_layout.body.left() && m_pressMm.x() <= m_layout.body.right())
            m_band = m_layout.strips[s].ref;
        else
            m_band.reset();
        emit selectionChanged();
    }
    m_mode = Mode::Rubber;
    update();
}

void DesignView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mode == Mode::None) {
        const int h = handleAt(event->position());
        if (h >= 0)
            setCursor(h == 1 || h == 5   ? Qt::SizeVerCursor
                      : h == 3 || h == 7 ? Qt::SizeHorCursor
                      : h == 0 || h == 4 ? Qt::SizeFDiagCursor
                                         : Qt::SizeBDiagCursor);
        else if (bandEdgeAt(event->position()) >= 0)
            setCursor(Qt::SizeVerCursor);
        else if (itemAt(toSheet(event->position())))
            setCursor(Qt::SizeAllCursor);
        else
            unsetCursor();
        return;
    }
    m_mousePixel = event->position().toPoint();
    // Small jitters of a click do not count as a drag. Once the distance has been passed,
    // m_dragMoved keeps the drag going even when the mouse comes back to where it started.
    if (!m_dragMoved && (m_mousePixel - m_pressPixel).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragMoved = true;
    dragTo(toSheet(event->position()), event->modifiers() & Qt::AltModifier);
}

void DesignView::dragTo(QPointF mm, bool free)
{
    // Each step starts again from the document's model and the values at the press, not from the
    // last step, so rounding does not add up and a band already resized in the dragged copy does
    // not shift the measure.
    const SheetLayout layout = layoutSheet(m_doc.model(), m_page);
    // The grid is of the band's own millimetres: from the left margin and the band's top.
    auto gridX = [&](double x) { return layout.body.left() + snapped(x - layout.body.left(), free); };
    auto gridY = [&](double y, double top) { return top + snapped(y - top, free); };
    auto stripTop = [&](const BandRef& ref) {
        for (const BandStrip& s : layout.strips)
            if (s.ref == ref)
                return s.top;
        return 0.0;
    };
    switch (m_mode) {
    case Mode::Move: {
        const QPointF to = m_pressRect.topLeft() + (mm - m_pressMm);
        // The pressed object is put on the grid and the others move by the same delta, keeping
        // their distances. With the body at 20 and the object at 35.3, a drag of 4.1 leads to
        // 39.4, which snaps to 39, so the delta is 3.7.
        const QPointF delta =
            QPointF(gridX(to.x()), gridY(to.y(), stripTop(m_pressItem.band))) - m_pressRect.topLeft();
        m_dragged = m_doc.model();
        // m_items keeps the references valid for the untouched model, as the next step needs them;
        // the new places wait in m_draggedItems until release.
        m_draggedItems = moveItems(*m_dragged, layout, m_items, delta, !free);
        break;
    }
    case Mode::Resize: {
        QRectF r = m_pressRect;
        const double top = stripTop(m_items.front().band);
        const double x = gridX(mm.x()), y = gridY(mm.y(), top);
        // A corner handle moves two sides and a middle one a single side: 0 sets left and top, 1
        // only the top.
        if (m_handle == 0 || m_handle == 6 || m_handle == 7)
            r.setLeft(x);
        if (m_handle >= 2 && m_handle <= 4)
            r.setRight(x);
        if (m_handle <= 2)
            r.setTop(y);
        if (m_handle >= 4 && m_handle <= 6)
            r.setBottom(y);
        const Item* it = findItem(m_doc.model(), m_items.front());
        // Dragging a side past the opposite one turns the rectangle over, and normalizing keeps
        // its size positive. A line is left as it is, because the sign carries its direction.
        if (it && it->kind != ItemKind::Line)
            r = r.normalized();
        m_dragged = m_doc.model();
        setItemRect(*m_dragged, layout, m_items.front(), r);
        break;
    }
    case Mode::BandHeight: {
        // The model does not change during a drag, so the strip number found at the press still
        // fits this layout.
        const BandStrip& s = layout.strips[m_strip];
        m_dragged = m_doc.model();
        findBand(*m_dragged, s.ref)->height = std::max(0.0, snapped(mm.y() - s.top, free));
        break;
    }
    case Mode::Rubber:
        // Nothing in the template changes, so a repaint is enough.
        update();
        return;
    case Mode::None:
        return;
    }
    rebuild();
}

void DesignView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Mode mode = m_mode;
    m_mode = Mode::None;
    if (mode == Mode::Rubber) {
        const QRectF area = QRectF(m_pressMm, toSheet(event->position())).normalized();
        // A mere click changes nothing more: the press has already set the selection.
        if (m_dragMoved) {
            for (const BandStrip& s : m_layout.strips) {
                const Band* b = findBand(m_doc.model(), s.ref);
                for (int i = 0; i < int(b->items.size()); ++i) {
                    const ItemRef ref{s.ref, i};
                    // Overlapping the area is enough; an object need not lie wholly inside.
                    // Objects already selected are not added twice.
                    if (area.intersects(itemRect(m_doc.model().pages[m_page], s, b->items[i]).normalized()) &&
                        std::find(m_items.begin(), m_items.end(), ref) == m_items.end())
                        m_items.push_back(ref);
                }
            }
            if (!m_items.empty())
                m_band.reset();
            emit selectionChanged();
        }
        update();
        return;
    }
    // Press and release without a drag: there is no copy and no command to make.
    if (!m_dragged)
        return;
    const Template result = *m_dragged;
    const std::vector<ItemRef> moved = m_draggedItems;
    // Emptied before replace, since its changed signal already rebuilds the view and the drag is
    // over by then.
    m_dragged.reset();
    const QString caption = mode == Mode::Move       ? QStringLiteral("Перемещение")
                            : mode == Mode::Resize   ? QStringLiteral("Изменение размера")
                                                     : QStringLiteral("Высота полосы");
    m_doc.replace(caption, result);
    // After replace, because selectItems looks the references up in the model. Objects that went
    // to another band have new references.
    if (mode == Mode::Move)
        selectItems(moved);
    // replace stays silent when the result equals the model, as after dragging something out and
    // back; the view would otherwise keep the last drag picture.
    rebuild();
}

void DesignView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const auto hit = itemAt(toSheet(event->position()));
    if (hit && findItem(m_doc.model(), *hit)->kind == ItemKind::Text)
        emit textActivated(*hit);
}

void DesignView::keyPressEvent(QKeyEvent* event)
{
    double dx = 0, dy = 0;
    const double step = event->modifiers() & Qt::AltModifier ? 0.1 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    case Qt::Key_Delete:
        removeSelection();
        return;
    case Qt::Key_Escape:
        selectItems({});
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (m_items.empty())
        return;
    const SheetLayout layout = m_layout;
    // Shift with an arrow sizes from the right or bottom side, the top left corner staying in
    // place, and stops at zero. The old rectangles are read from the view while the new ones go
    // into t.
    if (event->modifiers() & Qt::ShiftModifier) {
        m_doc.edit(
            QStringLiteral("Изменение размера"),
            [&](Template& t) {
                for (const ItemRef& ref : m_items) {
                    QRectF r = itemSheetRect(ref);
                    r.setWidth(std::max(0.0, r.width() + dx));
                    r.setHeight(std::max(0.0, r.height() + dy));
                    setItemRect(t, layout, ref, r);
                }
            },
            kSizeMerge);
        return;
    }
    std::vector<ItemRef> moved;
    m_doc.edit(
        QStringLiteral("Перемещение"),
        [&](Template& t) { moved = moveItems(t, layout, m_items, QPointF(dx, dy), false); }, kMoveMerge);
    if (!moved.empty())
        selectItems(moved);
}

void DesignView::align(AlignEdge edge)
{
    const SheetLayout layout = m_layout;
    // A copy, as selectItems clears m_items before it reads its argument.
    const auto items = m_items;
    m_doc.edit(QStringLiteral("Выравнивание"), [&](Template& t) { alignItems(t, layout, items, edge); });
    selectItems(items);
}

void DesignView::removeSelection()
{
    if (!m_items.empty()) {
        const auto items = m_items;
        m_doc.edit(QStringLiteral("Удаление"), [&](Template& t) { removeItems(t, items); });
        // Explicitly cleared: after the removal the old references may resolve to objects that
        // moved into the freed indices.
        selectItems({});
    } else if (m_band) {
        const BandRef band = *m_band;
        m_doc.edit(QStringLiteral("Удаление полосы"), [&](Template& t) { removeBand(t, band); });
        // Removing a data band can bring the next one under the same reference, which the check on
        // changed would keep selected.
        m_band.reset();
        emit selectionChanged();
    }
}

void DesignView::copySelection()
{
    // With no objects selected the clipboard keeps what it had.
    if (m_items.empty())
        return;
    m_clipboard.clear();
    for (const ItemRef& ref : m_items)
        m_clipboard.push_back(*findItem(m_doc.model(), ref));
}

void DesignView::cutSelection()
{
    copySelection();
    // Without this check cutting with only a band selected would remove that band, since
    // removeSelection falls back to it.
    if (!m_items.empty())
        removeSelection();
}

void DesignView::paste()
{
    const auto band = currentBand();
    if (m_clipboard.empty() || !band)
        return;
    std::vector<ItemRef> added;
    // Objects keep the x and y they had in their own band. The clipboard is not emptied, so the
    // same objects can be pasted again, each time as an undo step of its own.
    m_doc.edit(QStringLiteral("Вставка"), [&](Template& t) { added = addItems(t, *band, m_clipboard); });
    selectItems(added);
}

void DesignView::addItem(const Item& item)
{
    const auto band = currentBand();
    if (!band)
        return;
    std::vector<ItemRef> added;
    m_doc.edit(QStringLiteral("Вставка объекта"), [&](Template& t) { added = addItems(t, *band, {item}); });
    selectItems(added);
}

void DesignView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("application/x-vetlan-report-text")))
        event->acceptProposedAction();
}

void DesignView::dragMoveEvent(QDragMoveEvent* event)
{
    // Only the height counts here; a drop left or right of the body is still taken, and a negative
    // x becomes 0 in dropEvent.
    if (m_layout.stripAt(toSheet(event->position()).y()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignView::dropEvent(QDropEvent* event)
{
    const QPointF mm = toSheet(event->position());
    const int s = m_layout.stripAt(mm.y());
    if (s < 0)
        return;
    const BandStrip strip = m_layout.strips[s];
    const QString text =
        QString::fromUtf8(event->mimeData()->data(QStringLiteral("application/x-vetlan-report-text")));
    Item it = newItem(ItemKind::Text, strip.ref.kind);
    it.text = text;
    it.x = std::max(0.0, snapped(mm.x() - m_layout.body.left(), event->modifiers() & Qt::AltModifier));
    it.y = std::max(0.0, snapped(mm.y() - strip.top, event->modifiers() & Qt::AltModifier));
    // 5 mm high, or as high as a lower band; a band under 1 mm does not limit it.
    it.h = strip.height >= 1 ? std::min(5.0, strip.height) : 5.0;
    // Lifted so that its bottom stays within the band: in a band of 8 mm a drop at 6 gives a
    // height of 5 and a y of 3. In a band lower than the text, y ends at 0.
    if (it.y + it.h > strip.height)
        it.y = std::max(0.0, strip.height - it.h);
    std::vector<ItemRef> added;
    m_doc.edit(QStringLiteral("Вставка поля"), [&](Template& t) { added = addItems(t, strip.ref, {it}); });
    event->acceptProposedAction();
    selectItems(added);
}

} // namespace report
