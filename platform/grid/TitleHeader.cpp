/*
 * Draws a horizontal table header whose captions, split at bars into levels, share merged cells,
 * and reports clicks on a column's lowest title. Painting, hit tests and size hints rest on one
 * cached result: currentInputs gathers what the layout depends on, and titles remakes cells,
 * wrapped lines and level heights when those inputs differ from the cached ones. Changes go
 * through scheduleRefresh to a queued refresh, which announces new level heights. The painting
 * methods read the cache directly, so titles has to run before them. One header may take its level
 * heights from another.
 */
#include "platform/grid/TitleHeader.h"

#include "platform/grid/GridColumn.h"
#include "platform/grid/GridModel.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <numeric>
#include <utility>

namespace grid {

namespace {

constexpr int kLevelPadding = 6;  // a level's height beyond its lines: its frame and some air
constexpr size_t kWrapLimit = 32; // lines enough for any cell the header can give room to
constexpr int kMarginSlack = 4;   // how far a word too wide for its line may reach into the margins

QString leafText(const QString& caption)
{
    // "A|B|C" gives "C", a caption without a bar is its own leaf, and one ending in a bar gives an
    // empty text.
    const qsizetype bar = caption.lastIndexOf(u'|');
    return bar < 0 ? caption : caption.mid(bar + 1);
}

QFont orderFont(QFont font)
{
    // Four fifths of the caption's size, but not below 5 points. A font sized in pixels reports a
    // point size of -1 and so also comes out at 5.
    font.setPointSizeF(std::max(5.0, font.pointSizeF() * 0.8));
    return font;
}

// The place in the sort order beside a marker, only when several columns sort.
QString orderText(int sortedCount, int sortIndex)
{
    // sortIndex counts from 0, the number shown from 1.
    return sortedCount > 1 ? QString::number(sortIndex + 1) : QString();
}

int orderWidth(const QFont& font, const QString& order)
{
    return order.isEmpty() ? 0 : QFontMetrics(orderFont(font)).horizontalAdvance(order) + 1;
}

// The room a cell's caption has: inside its frame and clear of the sort marker and its order.
QRect captionRect(const QRect& cell, bool marker, int orderWidth)
{
    QRect text = cell.adjusted(3, 1, -3, -1);
    // These numbers must agree with paintCell, which puts the triangle's right end at cell.right()
    // - 3 - orderWidth and makes it 7 wide. In a cell from 0 to 99 with an order 7 wide, the
    // triangle spans 82 to 89 and the caption ends at 80.
    if (marker)
        text.setRight(cell.right() - 3 - orderWidth - 9);
    return text;
}

// Where the lines of a text laid out at a width begin, and how long they are.
std::vector<std::pair<qsizetype, qsizetype>> lineSpans(const QString& text, const QFont& font, int width,
                                                       QTextOption::WrapMode mode)
{
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(mode);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && spans.size() < kWrapLimit;
         line = layout.createLine()) {
        // The width has to be set before the line is asked for its start and length, as setting it
        // is what fills the line with text.
        line.setLineWidth(width);
        spans.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return spans;
}

// A caption in lines no wider than the room, broken between words; a word a little wider keeps whole in
// the cell's margins, a wider one is broken where it must be. Past maxLines the last line ends in an
// ellipsis.
QStringList wrapCaption(const QString& caption, const QFont& font, int width, int maxLines)
{
    // Runs of blanks and line breaks become single spaces. The spans below are positions in this
    // text, not in the caption.
    const QString text = caption.simplified();
    if (text.isEmpty() || width < 1 || maxLines < 1)
        return {};
    const QFontMetrics fm(font);
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    // Word wrapping lets a word longer than the room stick out of its line, so the lines are
    // measured afterwards and those too wide are broken again at any character. Blanks at a line's
    // ends don't count towards its width.
    for (const auto& [start, length] : lineSpans(text, font, width, QTextOption::WordWrap)) {
        const QString line = text.mid(start, length);
        if (fm.horizontalAdvance(line.trimmed()) <= width + kMarginSlack) {
            spans.emplace_back(start, length);
            continue;
        }
        // The inner spans count from the start of the line, hence start is added to make them
        // positions in the whole text.
        for (const auto& [inStart, inLength] : lineSpans(line, font, width, QTextOption::WrapAnywhere))
            spans.emplace_back(start + inStart, inLength);
    }
    QStringList lines;
    for (const auto& [start, length] : spans) {
        // The last line allowed takes all the text left, not just its own span, so that eliding
        // has something to cut. With 5 spans and maxLines 3, two lines stay as they are and the
        // third is spans 3 to 5 elided.
        if (lines.size() == maxLines - 1 && spans.size() > static_cast<size_t>(maxLines)) {
            lines << fm.elidedText(text.mid(start).trimmed(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(start, length).trimmed();
    }
    return lines;
}

} // namespace

TitleHeader::TitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsMovable(true);
    setFirstSectionMovable(true);
    // Clicks are ours: only the last level of a title sorts, and Qt's own would select columns.
    setSectionsClickable(false);
    setHighlightSections(false);
    // paintCell draws its own triangle from the model's marker role, which also serves several
    // sorted columns at once.
    setSortIndicatorShown(false);
    setDefaultAlignment(Qt::AlignCenter);
    // A merged cell depends on its neighbours: repaint it whole when any of them changes. A width, an
    // order or a hidden column can change how many lines a caption takes.
    connect(this, &QHeaderView::sectionResized, this, [this] {
        viewport()->update();
        scheduleRefresh();
    });
    connect(this, &QHeaderView::sectionMoved, this, [this] {
        viewport()->update();
        scheduleRefresh();
    });
    connect(this, &QHeaderView::sectionCountChanged, this, &TitleHeader::scheduleRefresh);
}

void TitleHeader::setModel(QAbstractItemModel* model)
{
    QHeaderView::setModel(model);
    if (!model)
        return;
    // A unique connection keeps setting the same model twice from connecting twice. It works with
    // member functions but not with lambdas, so the slot has to stay a method.
    connect(model, &QAbstractItemModel::headerDataChanged, this, &TitleHeader::scheduleRefresh,
            Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::modelReset, this, &TitleHeader::scheduleRefresh,
            Qt::UniqueConnection);
}

void TitleHeader::setMinimumTitleHeight(int pixels)
{
    m_minimumHeight = pixels;
    updateGeometry();
    scheduleRefresh();
}

void TitleHeader::setBreakAfter(int shownColumns)
{
    if (m_breakAfter == shownColumns)
        return;
    m_breakAfter = shownColumns;
    // The repaint is asked for here because refresh repaints only when level heights change, and
    // moving the break can change which cells merge while the heights stay the same.
    viewport()->update();
    scheduleRefresh();
}

void TitleHeader::setLevelsFrom(const TitleHeader* other)
{
    // The other header emits geometriesChanged from its refresh when its levels move, which brings
    // this one along. Null returns to heights of its own. Two headers must not follow each other:
    // titles asks the followed header for its levelTops, which would call back without end.
    m_levelsFrom = other;
    if (other)
        connect(other, &QHeaderView::geometriesChanged, this, &TitleHeader::scheduleRefresh,
                Qt::UniqueConnection);
    scheduleRefresh();
}

TitleHeader::Inputs TitleHeader::currentInputs() const
{
    // Whatever titles depends on has to be in here, or a change to it would leave the cached
    // result in use. The lists run in step, in visual order without hidden columns, and cells
    // refer to columns by their place in these lists.
    Inputs in;
    const QAbstractItemModel* m = model();
    for (int v = 0; v < count(); ++v) {
        const int logical = logicalIndex(v);
        if (isSectionHidden(logical))
            continue;
        in.shown.push_back(logical);
        in.widths.push_back(sectionSize(logical));
        in.captions << (m ? m->headerData(logical, Qt::Horizontal).toString() : QString());
        in.markers.push_back(m ? m->headerData(logical, Qt::Horizontal, GridModel::SortMarkerRole).toInt()
                               : 0);
        // A marker other than 0 can come only from a model, so m is not null on this branch.
        in.orders.push_back(in.markers.back() != 0
                                ? m->headerData(logical, Qt::Horizontal, GridModel::SortIndexRole).toInt()
                                : 0);
    }
    in.font = font();
    in.minimumHeight = m_minimumHeight;
    in.breakAfter = m_breakAfter;
    if (m_levelsFrom)
        in.followed = m_levelsFrom->levelTops();
    return in;
}

const TitleHeader::Titles& TitleHeader::titles() const
{
    // The inputs are read again on each call, so callers get a current result even while a refresh
    // is still queued. A remake overwrites m_titles, and with it what earlier returned references
    // show.
    Inputs in = currentInputs();
    if (m_titlesMade && in == m_titles.inputs)
        return m_titles;

    Titles g;
    const int n = static_cast<int>(in.shown.size());
    std::vector<int> breaks;
    // A break before the first shown column or after the last would divide nothing, so it is
    // dropped.
    if (in.breakAfter > 0 && in.breakAfter < n)
        breaks.push_back(in.breakAfter);
    g.layout = layoutTitles(in.captions, breaks);
    // Tops hold one entry more than there are levels. With no header to follow the list is empty
    // and the depth is -1, so follows is false.
    const int followedDepth = static_cast<int>(in.followed.size()) - 1;
    const bool follows = followedDepth >= g.layout.depth;
    if (follows && followedDepth > g.layout.depth) {
        // When the followed header is deeper, leaves reach down to its last level: with 2 levels
        // here and 3 there, a leaf at level 1 grows from 1 level to 2, and one at level 0 takes
        // all 3.
        for (TitleCell& cell : g.layout.cells)
            if (cell.leaf)
                cell.levels = followedDepth - cell.level;
        g.layout.depth = followedDepth;
    }
    const int depth = g.layout.depth;
    // The reverse of in.shown, from logical index to place among the shown columns; hidden columns
    // keep -1.
    g.shownOf.assign(count(), -1);
    for (int i = 0; i < n; ++i)
        g.shownOf[in.shown[i]] = i;
    g.sortedCount =
        static_cast<int>(std::count_if(in.markers.begin(), in.markers.end(), [](int m) { return m != 0; }));

    const QFontMetrics fm(in.font);
    const int oneLine = fm.height() + kLevelPadding;
    const auto heightOf = [&](qsizetype lines) {
        return oneLine + static_cast<int>(std::max<qsizetype>(0, lines - 1)) * fm.lineSpacing();
    };
    const size_t cells = g.layout.cells.size();
    std::vector<int> room(cells);
    g.lines.resize(cells);
    for (size_t i = 0; i < cells; ++i) {
        const TitleCell& cell = g.layout.cells[i];
        int width = 0;
        for (int k = cell.first; k <= cell.last; ++k)
            width += in.widths[k];
        const bool marker = cell.leaf && in.markers[cell.first] != 0;
        const int orders = marker ? orderWidth(in.font, orderText(g.sortedCount, in.orders[cell.first])) : 0;
        room[i] = captionRect(QRect(0, 0, width, oneLine), marker, orders).width();
        // Wrapped first with the widest limit, to learn how many lines the caption wants before
        // the heights are settled.
        g.lines[i] = wrapCaption(cell.text, in.font, room[i], kWrapLimit);
    }

    if (follows) {
        g.tops = in.followed;
    } else {
        // One-level cells first; a cell over several levels that needs more puts it on its last one. No
        // caption asks for more than the most lines a title has.
        std::vector<size_t> order(cells);
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return g.layout.cells[a].levels < g.layout.cells[b].levels;
        });
        std::vector<int> heights(depth, oneLine);
        for (size_t i : order) {
            const TitleCell& cell = g.layout.cells[i];
            const int end = cell.level + cell.levels;
            const int have = std::accumulate(heights.begin() + cell.level, heights.begin() + end, 0);
            // With oneLine 20 and a line spacing of 15, a caption of 3 lines needs 50. Over two
            // levels of 20 it has 40, so the lower one grows to 30.
            const int need = heightOf(std::min<qsizetype>(g.lines[i].size(), TitleHeader::kMaxLines));
            if (need > have)
                heights[end - 1] += need - have;
        }
        const int total = std::accumulate(heights.begin(), heights.end(), 0);
        if (total < in.minimumHeight) {
            // The missing height is shared evenly and the last level takes the remainder: 40
            // raised to 47 over two levels gives 23 and 24.
            const int extra = in.minimumHeight - total;
            for (int& h : heights)
                h += extra / depth;
            heights.back() += extra % depth;
        }
        // Running sums: level k lies between tops[k] and tops[k + 1], and the last entry is the
        // height of the whole title.
        g.tops.assign(1, 0);
        for (int h : heights)
            g.tops.push_back(g.tops.back() + h);
    }
    // A caption keeps the lines its cell has room for: past them it ends in an ellipsis.
    for (size_t i = 0; i < cells; ++i) {
        const TitleCell& cell = g.layout.cells[i];
        const int height = g.tops[cell.level + cell.levels] - g.tops[cell.level];
        // The reverse of heightOf, rounded down and at least one line: with the numbers above, a
        // height of 50 fits 3 lines and 40 fits 2.
        const int fit = 1 + std::max(0, (height - oneLine) / std::max(1, fm.lineSpacing()));
        if (g.lines[i].size() > fit)
            g.lines[i] = wrapCaption(cell.text, in.font, room[i], fit);
    }
    // Moved only now, since the lines above still read from in.
    g.inputs = std::move(in);
    m_titles = std::move(g);
    m_titlesMade = true;
    return m_titles;
}

void TitleHeader::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // Once after a burst of changes (a layout restored sets every width): the view then takes the height.
    QMetaObject::invokeMethod(this, &TitleHeader::refresh, Qt::QueuedConnection);
}

void TitleHeader::refresh()
{
    // Cleared before anything else, so that a change made while the signal below is handled can
    // queue another refresh.
    m_refreshPending = false;
    const std::vector<int>& tops = titles().tops;
    // Unchanged heights end here, without a signal, so headers that follow this one are not woken
    // for nothing.
    if (tops == m_announcedTops)
        return;
    m_announcedTops = tops;
    updateGeometry();
    viewport()->update();
    emit geometriesChanged();
}

int TitleHeader::depth() const
{
    return titles().layout.depth;
}

std::vector<int> TitleHeader::levelTops() const
{
    return titles().tops;
}

QSize TitleHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // The minimum is applied again because heights taken from a followed header don't include this
    // header's own.
    size.setHeight(std::max(m_minimumHeight, titles().tops.back()));
    return size;
}

QRect TitleHeader::cellRect(const TitleCell& cell) const
{
    const Titles& g = m_titles;
    const int first = g.inputs.shown[cell.first], last = g.inputs.shown[cell.last];
    const int left = sectionViewportPosition(first);
    const int right = sectionViewportPosition(last) + sectionSize(last);
    const int end = cell.level + cell.levels;
    const int top = g.tops[cell.level];
    // A cell reaching the last level is drawn down to the viewport's edge, so no gap shows when
    // the header is given more height than its levels need.
    const int bottom = end >= g.layout.depth ? viewport()->height() : g.tops[end];
    return QRect(left, top, right - left, bottom - top);
}

void TitleHeader::paintEvent(QPaintEvent* event)
{
    // Brings the cache up to date once per paint, as paintSection, paintCell and cellRect read
    // m_titles without checking it.
    titles();
    QHeaderView::paintEvent(event);
}

void TitleHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const Titles& g = m_titles;
    if (logicalIndex < 0 || logicalIndex >= static_cast<int>(g.shownOf.size()) || g.shownOf[logicalIndex] < 0)
        return;
    painter->save();
    // Each section paints its own slice of the cells it belongs to, so that a merged cell looks whole
    // whichever of its sections is repainted.
    painter->setClipRect(rect, Qt::IntersectClip);
    for (int index : g.layout.cellsOfColumn[g.shownOf[logicalIndex]]) {
        const TitleCell& cell = g.layout.cells[index];
        // A merged cell is drawn under its first column's index whichever section is being
        // painted, so that its slices match.
        paintCell(painter, index, cell.leaf ? logicalIndex : g.inputs.shown[cell.first]);
    }
    painter->restore();
}

void TitleHeader::paintCell(QPainter* painter, int cellIndex, int logicalIndex) const
{
    const Titles& g = m_titles;
    const TitleCell& cell = g.layout.cells[cellIndex];
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = cellRect(cell);
    opt.section = logicalIndex;
    // The style draws just the section's frame and background; caption, marker and order are drawn
    // by hand below, over several lines if needed.
    opt.text.clear();
    opt.position = QStyleOptionHeader::Middle;
    opt.sortIndicator = QStyleOptionHeader::None;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);

    const QFont& font = g.inputs.font;
    painter->setFont(font);
    painter->setPen(opt.palette.color(QPalette::ButtonText));
    const int marker = cell.leaf ? g.inputs.markers[cell.first] : 0;
    int orders = 0;
    if (marker != 0) {
        const QString order = orderText(g.sortedCount, g.inputs.orders[cell.first]);
        orders = orderWidth(font, order);
        // The triangle ends where captionRect left room for it, with the order's number to its
        // right.
        const int right = opt.rect.right() - 3 - orders;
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
            painter->setFont(orderFont(font));
            painter->drawText(QRect(right + 1, opt.rect.top(), orders + 2, opt.rect.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, order);
            painter->restore();
        }
    }
    const QRect text = captionRect(opt.rect, marker != 0, orders);
    const QStringList& lines = g.lines[cellIndex];
    const QFontMetrics fm(font);
    // The lines' height without the level padding, used to centre them as one block. With a font
    // height of 14 and a spacing of 15, 3 lines make 44 and start 2 below the top of a text area
    // 48 high.
    const int block =
        fm.height() + static_cast<int>(std::max<qsizetype>(0, lines.size() - 1)) * fm.lineSpacing();
    int y = text.top() + (text.height() - block) / 2;
    for (const QString& line : lines) {
        painter->drawText(QRect(text.left(), y, text.width(), fm.height()), Qt::AlignCenter, line);
        y += fm.lineSpacing();
    }
}

QSize TitleHeader::sectionSizeFromContents(int logicalIndex) const
{
    // Only the width counts here: the height is the levels', made over all the columns at once.
    const QString caption =
        model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    const int marker =
        model() ? model()->headerData(logicalIndex, Qt::Horizontal, GridModel::SortMarkerRole).toInt() : 0;
    // Only the last part of the title is measured, so a long group title doesn't widen the columns
    // under it. With a marker, captionRect leaves the text's width plus 13, less the width of the
    // order.
    const int width = fontMetrics().horizontalAdvance(leafText(caption)) + 10 + (marker ? 18 : 0);
    return QSize(width, fontMetrics().height() + kLevelPadding);
}

void TitleHeader::changeEvent(QEvent* event)
{
    QHeaderView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        scheduleRefresh();
}

bool TitleHeader::onHandle(const QPoint& pos) const
{
    const int logical = logicalIndexAt(pos);
    if (logical < 0)
        return false;
    const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int left = sectionViewportPosition(logical);
    const int right = left + sectionSize(logical);
    // The left edge resizes the column before, so the first shown place has no handle there. For a
    // section from 100 to 199 and a margin of 4, the handles are 100 to 103 and 196 to 199.
    return (pos.x() - left < margin && visualIndex(logical) > 0) || right - pos.x() <= margin;
}

bool TitleHeader::inLeaf(const QPoint& pos) const
{
    const int logical = logicalIndexAt(pos);
    if (logical < 0)
        return false;
    const Titles& g = titles();
    if (logical >= static_cast<int>(g.shownOf.size()) || g.shownOf[logical] < 0)
        return false;
    // The last cell listed for a column is taken as its leaf; a point above its top lies on a
    // group title and doesn't sort.
    const TitleCell& leaf = g.layout.cells[g.layout.cellsOfColumn[g.shownOf[logical]].back()];
    return pos.y() >= g.tops[leaf.level];
}

void TitleHeader::mousePressEvent(QMouseEvent* event)
{
    m_pressPos = event->position().toPoint();
    m_pressed = logicalIndexAt(m_pressPos);
    // Whether the press may become a click is settled before the base class sees it: left button,
    // on a leaf, and clear of the resize handles.
    m_pressClicks =
        event->button() == Qt::LeftButton && m_pressed >= 0 && !onHandle(m_pressPos) && inLeaf(m_pressPos);
    QHeaderView::mousePressEvent(event);
}

void TitleHeader::mouseReleaseEvent(QMouseEvent* event)
{
    QHeaderView::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    // A press that travelled the drag distance counts as a move, and one let go over another
    // column is dropped.
    const bool click = m_pressClicks &&
                       (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance() &&
                       logicalIndexAt(pos) == m_pressed;
    // Reset before the signal, so a slot that leads back into this header finds no press pending.
    m_pressClicks = false;
    if (click)
        emit titleClicked(m_pressed);
}

} // namespace grid
