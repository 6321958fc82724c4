/*
 * Shows the rows of a DataView in a table with frozen columns, a totals row and row selection. The
 * frozen columns are a second view laid over the left side, sharing the model, delegate and
 * selection model, while column order and widths are taken from the grid's own header. The current
 * row belongs to the DataView: user moves reach it through currentIndexChanged(), changes from
 * elsewhere come back through syncCurrentIndex(), and m_syncing keeps the two from answering each
 * other. Footer texts are computed when asked for and cached until data or columns change.
 */
#include "platform/grid/DataGrid.h"

#include "platform/fb/DataSet.h"
#include "platform/grid/DataView.h"
#include "platform/grid/FindDialog.h"
#include "platform/grid/FooterBar.h"
#include "platform/grid/FrozenView.h"
#include "platform/grid/GridDelegate.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/TitleHeader.h"
#include "platform/grid/ValueText.h"
#include "platform/text/DisplayMask.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace grid {

namespace {

// Gives 1 for zero or a negative exponent, so a scale difference of 0 needs no special case.
__int128 pow10(int n)
{
    __int128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Exact numbers add as digits at the finest scale among them; only floating fields add as doubles.
struct Sum
{
    // The exact part of the total is digits * 10^scale, and real holds the floating part beside
    // it. count covers both kinds; nulls and other types add nothing to it, so an average divides
    // by the numbers actually present.
    __int128 digits = 0;
    int scale = 0;
    double real = 0;
    bool anyReal = false;
    int count = 0;

    void add(const fb::Value& v)
    {
        switch (v.type()) {
        case fb::Value::Type::Integer: {
            const fb::Value::Scaled s = v.asScaled();
            // A finer value first brings the running total to its own scale. With 1.5 held as {15,
            // -1}, adding {125, -2} turns the total into 150 at -2 and then into 275, which is
            // 2.75.
            if (s.scale < scale) {
                digits *= pow10(scale - s.scale);
                scale = s.scale;
            }
            digits += static_cast<__int128>(s.digits) * pow10(s.scale - scale);
            ++count;
            break;
        }
        case fb::Value::Type::Double:
            real += v.toDouble();
            anyReal = true;
            ++count;
            break;
        default:
            break;
        }
    }
};

const QFont kDefaultFont = QFont(QStringLiteral("Tahoma"), 8);

} // namespace

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    m_model = new GridModel(this);
    m_header = new TitleHeader(this);
    m_header->setFont(kDefaultFont);
    setHorizontalHeader(m_header);
    setModel(m_model);
    // Qt's own selection is off because the selected rows are kept in the DataView; the selection
    // model serves for the current cell alone.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_delegate = new GridDelegate(this);
    setItemDelegate(m_delegate);

    m_frozen = new FrozenView(this);
    m_frozenHeader = new TitleHeader(m_frozen);
    m_frozenHeader->setFont(kDefaultFont);
    m_frozenHeader->setSectionsMovable(false);
    m_frozenHeader->setLevelsFrom(m_header);
    m_frozen->setHorizontalHeader(m_frozenHeader);
    m_frozen->setModel(m_model);
    // Must follow both setModel() calls, as each gives its view a fresh selection model. Sharing
    // the grid's makes the current cell the same in both views.
    m_frozen->setSelectionModel(selectionModel());
    m_frozen->setItemDelegate(m_delegate);
    m_frozen->verticalHeader()->hide();
    m_frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->hide();
    // Keeps the overlay above the grid's cells, which would otherwise cover the frozen columns.
    viewport()->stackUnder(m_frozen);

    m_footer = new FooterBar(this);
    m_footer->hide();

    // Runs only now because it also sets the font of the frozen view and repaints the footer,
    // which have to exist by then.
    setGridFont(kDefaultFont);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { currentIndexChanged(current); });
    connect(m_model, &GridModel::currentChanged, this, [this] { syncCurrentIndex(); });
    // After a reset neither the cached totals nor the current index can be relied on, so both are
    // renewed.
    connect(m_model, &GridModel::rowsWereReset, this, [this] {
        recalcFooter();
        syncCurrentIndex();
    });
    connect(m_model, &GridModel::selectionChanged, this, &DataGrid::repaintRows);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataGrid::recalcFooter);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::recalcFooter);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &DataGrid::recalcFooter);
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this] {
        updateGeometries();
        m_header->viewport()->update();
        m_frozenHeader->viewport()->update();
    });

    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int before, int size) {
        if (size > 0)
            m_frozen->setColumnWidth(logical, size);
        if (before == 0 || size == 0)
            updateFrozen(); // hidden or shown
        layoutOverlays();
        m_footer->update();
    });
    connect(m_header, &QHeaderView::sectionMoved, this, [this] {
        updateFrozen();
        m_footer->update();
    });
    // Resizing a frozen title resizes the real column, whose signal sets the same width on the
    // overlay. The test for a difference ends that exchange.
    connect(m_frozenHeader, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (size > 0 && columnWidth(logical) != size)
            setColumnWidth(logical, size);
    });
    connect(m_frozenHeader, &QHeaderView::sectionHandleDoubleClicked, this,
            &QTableView::resizeColumnToContents);
    connect(m_header, &TitleHeader::titleClicked, this, &DataGrid::titleClicked);
    connect(m_frozenHeader, &TitleHeader::titleClicked, this, &DataGrid::titleClicked);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    // The overlay follows the grid; the grid follows the overlay only for the wheel over it, so that the
    // overlay's range, clamped while it is laid out, never pulls the grid back.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        m_scrollingFrozen = true;
        m_frozen->verticalScrollBar()->setValue(value);
        m_scrollingFrozen = false;
    });
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_scrollingFrozen && m_frozen->isVisible())
            verticalScrollBar()->setValue(value);
    });
    const auto doubleClick = [this](const QModelIndex& index) {
        if (index.isValid())
            emit cellDoubleClicked(index.row(), index.column());
    };
    connect(this, &QAbstractItemView::doubleClicked, this, doubleClick);
    connect(m_frozen, &QAbstractItemView::doubleClicked, this, doubleClick);
}

DataGrid::~DataGrid() = default;

void DataGrid::setView(DataView* view)
{
    // The anchor is a row position in the old view and means nothing in the new one.
    m_anchor = -1;
    m_model->setView(view);
    syncCurrentIndex();
}

DataView* DataGrid::view() const
{
    return m_model->view();
}

fb::DataSet* DataGrid::dataSet() const
{
    return view() ? view()->dataSet() : nullptr;
}

void DataGrid::setColumns(std::vector<GridColumn> columns)
{
    m_model->setColumns(std::move(columns));
    // Set after the model has its new columns, because the first visible column is read from the
    // header. Widths remembered for hidden columns belonged to the old set and are cleared as
    // well.
    m_currentColumn = firstVisibleColumn();
    m_footerTexts.clear();
    m_hiddenWidths.assign(columnCount(), 0);
    updateFrozen();
    updateGeometries();
    syncCurrentIndex();
}

void DataGrid::setColumnsFromFields()
{
    // Without a data set the list stays empty, and the grid ends up with no columns.
    std::vector<GridColumn> columns;
    if (const fb::DataSet* ds = dataSet())
        for (const fb::Column& f : ds->fields()) {
            GridColumn c;
            c.fieldName = c.caption = f.name;
            columns.push_back(std::move(c));
        }
    setColumns(std::move(columns));
}

int DataGrid::columnCount() const
{
    return m_model->columnCount();
}

const GridColumn& DataGrid::column(int index) const
{
    return m_model->column(index);
}

// Changes of caption and footer come through here too, each as a changed copy of the column. The
// footer cache is dropped because the field, mask or kind of total may have changed.
void DataGrid::setColumn(int index, GridColumn column)
{
    m_model->setColumn(index, std::move(column));
    recalcFooter();
}

void DataGrid::setColumnCaption(int index, const QString& caption)
{
    GridColumn c = column(index);
    c.caption = caption;
    setColumn(index, std::move(c));
}

void DataGrid::setColumnFooter(int index, FooterKind kind, const QString& field)
{
    GridColumn c = column(index);
    c.footerKind = kind;
    c.footerField = field;
    setColumn(index, std::move(c));
}

int DataGrid::columnField(int index) const
{
    return m_model->fieldOf(index);
}

// The first match wins, without regard to case; -1 means that no column shows the field.
int DataGrid::columnOfField(const QString& field) const
{
    for (int c = 0; c < columnCount(); ++c)
        if (column(c).fieldName.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void DataGrid::setColumnVisible(int index, bool visible)
{
    if (isColumnVisible(index) == visible)
        return;
    m_hiddenWidths.resize(columnCount(), 0);
    if (!visible) {
        // Read before hiding, since a hidden column reports a width of 0.
        m_hiddenWidths[index] = columnWidth(index);
        setColumnHidden(index, true);
    } else {
        setColumnHidden(index, false);
        // This may be the width kept when the column was hidden or one given since by
        // setShownColumnWidth(). With 0 kept, the header's own width stands.
        if (m_hiddenWidths[index] > 0)
            setColumnWidth(index, m_hiddenWidths[index]);
    }
    // The current cell must not stay in a column that cannot be seen, so it moves to the first
    // visible one, or to -1 when none is left.
    if (!visible && index == m_currentColumn)
        setCurrentColumn(firstVisibleColumn());
    updateFrozen();
    m_footer->update();
}

int DataGrid::shownColumnWidth(int index) const
{
    if (isColumnVisible(index))
        return columnWidth(index);
    // The list can be shorter than the column count, so a missing entry is treated like one with
    // no width kept.
    const int kept = index < static_cast<int>(m_hiddenWidths.size()) ? m_hiddenWidths[index] : 0;
    return kept > 0 ? kept : m_header->defaultSectionSize();
}

void DataGrid::setShownColumnWidth(int index, int width)
{
    if (isColumnVisible(index)) {
        setColumnWidth(index, width);
        return;
    }
    // A hidden column only remembers the width; setColumnVisible() applies it when the column is
    // shown again.
    m_hiddenWidths.resize(columnCount(), 0);
    m_hiddenWidths[index] = width;
}

// Walks the header from left to right and returns logical indexes, so a column moved by the user
// appears at its new place. Freezing, searching and the column picture all build on this order.
std::vector<int> DataGrid::visibleColumns() const
{
    std::vector<int> out;
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (!m_header->isSectionHidden(logical))
            out.push_back(logical);
    }
    return out;
}

int DataGrid::columnPosition(int index) const
{
    return m_header->visualIndex(index);
}

// The position is a visual one, counted with hidden columns included, while the index is the
// column's fixed logical number.
void DataGrid::moveColumn(int index, int position)
{
    m_header->moveSection(m_header->visualIndex(index), position);
}

int DataGrid::firstVisibleColumn() const
{
    const std::vector<int> shown = visibleColumns();
    return shown.empty() ? -1 : shown.front();
}

void DataGrid::setCurrentColumn(int index)
{
    m_currentColumn = index;
    syncCurrentIndex();
    repaintRows();
}

QString DataGrid::selectedField() const
{
    if (m_currentColumn < 0 || m_currentColumn >= columnCount() || columnField(m_currentColumn) < 0)
        return {};
    return dataSet()->field(columnField(m_currentColumn)).name;
}

int DataGrid::currentPosition() const
{
    return view() ? view()->currentPosition() : -1;
}

void DataGrid::setMultiSelect(bool on)
{
    m_multiSelect = on;
    // Without multiple selection, presses and keys no longer build a selection, so what is
    // selected is released here.
    if (!on && view())
        view()->clearSelection();
}

void DataGrid::setSortMarkers(std::vector<ColumnSort> markers)
{
    m_model->setSortMarkers(std::move(markers));
}

const std::vector<ColumnSort>& DataGrid::sortMarkers() const
{
    return m_model->sortMarkers();
}

SortMarker DataGrid::sortMarker(int column) const
{
    return m_model->sortMarker(column);
}

int DataGrid::sortIndex(int column) const
{
    return m_model->sortIndex(column);
}

void DataGrid::applySort()
{
    m_model->applySort();
}

void DataGrid::setFooterRowCount(int rows)
{
    // The footer has at most one row: 3 becomes 1 and -1 becomes 0.
    m_footerRows = std::clamp(rows, 0, 1);
    updateGeometries();
}

void DataGrid::setFooterColor(const QColor& color)
{
    m_footerColor = color;
    m_footer->update();
}

void DataGrid::setSumListActive(bool on)
{
    m_sumListActive = on;
    recalcFooter();
}

// Only empties the cache. The sums are made again when footerText() is next asked, so several
// changes in a row cost one calculation.
void DataGrid::recalcFooter()
{
    m_footerTexts.clear();
    m_footer->update();
}

QString DataGrid::footerText(int index) const
{
    const DataView* v = view();
    // While the model is changing, the answer is empty and is not cached, so no text from a
    // half-updated state remains.
    if (!m_sumListActive || !v || index < 0 || index >= columnCount() || m_model->isChanging())
        return {};
    // An entry without a value means "not computed yet", while an empty string is a finished
    // result. recalcFooter() leaves the list empty, and it gets its size again here.
    if (m_footerTexts.size() != static_cast<size_t>(columnCount()))
        m_footerTexts.assign(columnCount(), std::nullopt);
    if (m_footerTexts[index])
        return *m_footerTexts[index];

    const GridColumn& c = column(index);
    const QLocale locale = QLocale::system();
    QString text;
    switch (c.footerKind) {
    case FooterKind::None:
        break;
    case FooterKind::Count:
        text = QString::number(v->rowCount());
        break;
    case FooterKind::Sum:
    case FooterKind::Average: {
        const int field = columnField(index);
        if (field < 0)
            break;
        Sum sum;
        // Starting at the field's scale keeps its decimals even with no rows: the sum for a field
        // of scale -4 is then 0 at scale -4.
        sum.scale = std::min(0, dataSet()->field(field).scale);
        const fb::DataSet& ds = *dataSet();
        // Adds up the rows the view holds, not the whole data set, so the total agrees with what
        // is listed.
        for (int row : v->rows())
            sum.add(ds.rowValue(row, field));
        const text::DisplayMask mask(c.displayFormat);
        if (c.footerKind == FooterKind::Sum) {
            // One floating value is enough to make the whole result floating; the exact part is
            // converted once at the end instead of value by value.
            if (sum.anyReal)
                text = mask.formatReal(sum.real + static_cast<double>(sum.digits) /
                                                      static_cast<double>(pow10(-sum.scale)),
                                       locale);
            else
                text = mask.formatDecimal(sum.digits, sum.scale, locale);
        } else if (sum.count > 0) {
            if (sum.anyReal) {
                const double total =
                    sum.real + static_cast<double>(sum.digits) / static_cast<double>(pow10(-sum.scale));
                text = mask.formatReal(total / sum.count, locale);
            } else {
                // At the field's scale with two decimals at least, rounded half away from zero.
                const int scale = std::min(sum.scale, -2);
                // The difference is 0 or more, so this only appends decimals. For a sum of 5 over
                // 3 values at scale 0, scaled is 500 and half is 1; 501 / 3 gives 167, shown as
                // 1.67. A sum of -5 gives -167.
                const __int128 scaled = sum.digits * pow10(sum.scale - scale);
                const __int128 half = sum.count / 2;
                const __int128 quotient =
                    scaled >= 0 ? (scaled + half) / sum.count : (scaled - half) / sum.count;
                text = mask.formatDecimal(quotient, scale, locale);
            }
        }
        break;
    }
    case FooterKind::FieldValue: {
        // Without a footer field of its own, the column shows its own field's value from the
        // current row.
        const int field = c.footerField.isEmpty() ? columnField(index) : m_model->fieldOfName(c.footerField);
        if (field >= 0 && v->currentPosition() >= 0)
            text = displayText(v->value(v->currentPosition(), field), c.displayFormat, locale);
        break;
    }
    }
    // An empty result is stored too, so that a column without a total is not worked out again at
    // each repaint.
    m_footerTexts[index] = text;
    return text;
}

void DataGrid::setFrozenColumnCount(int count)
{
    // Counts visible columns from the left, not logical indexes. With the visible order 2, 0, 1
    // and a count of 2, columns 2 and 0 are frozen.
    m_frozenCount = std::clamp(count, 0, columnCount());
    updateFrozen();
}

bool DataGrid::isFrozen(int column) const
{
    if (m_frozenCount <= 0)
        return false;
    const std::vector<int> shown = visibleColumns();
    const auto end = shown.begin() + std::min<size_t>(m_frozenCount, shown.size());
    // Searches only the first m_frozenCount visible columns, so a hidden column is never frozen.
    return std::find(shown.begin(), end, column) != end;
}

int DataGrid::frozenWidth() const
{
    if (m_frozenCount <= 0)
        return 0;
    const std::vector<int> shown = visibleColumns();
    int width = 0;
    for (size_t i = 0; i < std::min<size_t>(m_frozenCount, shown.size()); ++i)
        width += columnWidth(shown[i]);
    return width;
}

// Brings the overlay into line with the grid's header: which columns it shows, their widths,
// order, row height and scroll position. It has to run after columns are hidden, shown or moved,
// as any of these can change which ones are frozen.
void DataGrid::updateFrozen()
{
    const std::vector<int> shown = visibleColumns();
    // Limited here without changing m_frozenCount, so the wanted number applies again once more
    // columns are visible.
    const int frozen = std::min<int>(m_frozenCount, static_cast<int>(shown.size()));
    m_header->setBreakAfter(frozen);
    if (frozen <= 0) {
        m_frozen->hide();
        m_footer->update();
        return;
    }
    for (int c = 0; c < columnCount(); ++c) {
        const bool inFrozen = std::find(shown.begin(), shown.begin() + frozen, c) != shown.begin() + frozen;
        m_frozen->setColumnHidden(c, !inFrozen);
        if (inFrozen)
            m_frozen->setColumnWidth(c, columnWidth(c));
    }
    // The same visual order as the grid's own header.
    for (int v = 0; v < m_header->count(); ++v) {
        // Places left of v are already right, so the wanted section lies at v or behind it, and
        // moving it does not disturb what has been placed.
        const int logical = m_header->logicalIndex(v);
        const int at = m_frozenHeader->visualIndex(logical);
        if (at != v)
            m_frozenHeader->moveSection(at, v);
    }
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozen->show();
    layoutOverlays();
    // The flag tells the overlay's scroll handler that this change comes from the grid and must
    // not be sent back.
    m_scrollingFrozen = true;
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_scrollingFrozen = false;
    m_footer->update();
}

void DataGrid::setMinimumTitleHeight(int pixels)
{
    m_header->setMinimumTitleHeight(pixels);
    m_frozenHeader->setMinimumTitleHeight(pixels);
    updateGeometries();
}

QFont DataGrid::titleFont() const
{
    return m_header->font();
}

void DataGrid::setTitleFont(const QFont& font)
{
    m_header->setFont(font);
    m_frozenHeader->setFont(font);
    updateGeometries();
}

void DataGrid::setGridFont(const QFont& font)
{
    setFont(font);
    m_frozen->setFont(font);
    // The row height follows the font, so a height of the caller's own has to be set after the
    // font, or it is replaced here.
    setDefaultRowHeight(QFontMetrics(font).height() + 4);
    m_footer->update();
}

void DataGrid::setTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
    m_frozen->setPalette(p);
    m_footer->update();
}

QColor DataGrid::textColor() const
{
    return palette().color(QPalette::Text);
}

void DataGrid::setDefaultRowHeight(int pixels)
{
    // The minimum is lowered when needed but not raised, and it is set first so that the new
    // height does not fall below it. The overlay gets both numbers, as its rows must line up with
    // the grid's.
    verticalHeader()->setMinimumSectionSize(std::min(pixels, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(pixels);
    m_frozen->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
    m_frozen->verticalHeader()->setDefaultSectionSize(pixels);
    updateGeometries();
}

int DataGrid::defaultRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

int DataGrid::contentsWidth(int index) const
{
    return sizeHintForColumn(index);
}

// Takes a snapshot by value, so whoever renders it is not affected by later changes in the grid.
// The columns come in visual order.
ColumnPicture DataGrid::columnPicture() const
{
    ColumnPicture p;
    p.gridFont = gridFont();
    p.titleFont = titleFont();
    p.textColor = textColor();
    p.titleColor = m_header->palette().color(QPalette::ButtonText);
    p.rowHeight = defaultRowHeight();
    p.dpi = logicalDpiX();
    p.totalsShown = m_sumListActive && m_footerRows > 0;
    const fb::DataSet* ds = dataSet();
    const int lastPosition = columnCount() - 1;
    for (int index : visibleColumns()) {
        ShownColumn c;
        c.column = index;
        c.field = columnField(index);
        const GridColumn& column = m_model->column(index);
        c.fieldName = column.fieldName;
        if (c.field >= 0 && ds) {
            c.kind = fieldKind(ds->field(c.field));
            // Turns the scale into a count of decimals: -4 becomes 4.
            c.scale = -ds->field(c.field).scale;
        }
        c.width = columnWidth(index);
        c.alignment = m_model->alignment(index);
        c.caption = column.caption;
        // "A|B|C" gives three levels, and an empty caption gives one empty level.
        c.levels = column.caption.split(u'|');
        c.displayMask = column.displayFormat;
        if (p.totalsShown)
            c.footer = footerText(index);
        // Position counts hidden columns too, so when the column at the far end is hidden, no
        // entry in the picture carries the mark.
        c.last = columnPosition(index) == lastPosition;
        p.columns.push_back(std::move(c));
    }
    return p;
}

int DataGrid::footerHeight() const
{
    return m_footerRows > 0 ? QFontMetrics(font()).height() + 6 : 0;
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    if (!m_footer)
        return;
    // The base class gives the viewport the whole height; the footer takes its bottom. Setting the margin
    // resizes the viewport, which runs this again with the margin already right.
    const QMargins m = viewportMargins();
    if (m.bottom() != footerHeight())
        setViewportMargins(m.left(), m.top(), m.right(), footerHeight());
    // Runs even when the margin was already right, because the header or scroll bars may have
    // moved the viewport.
    layoutOverlays();
}

void DataGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    layoutOverlays();
}

void DataGrid::layoutOverlays()
{
    if (!m_footer)
        return; // still being built
    const QRect vp = viewport()->geometry();
    const int footer = footerHeight();
    m_footer->setVisible(footer > 0);
    // QRect::bottom() is the last row inside the rectangle, hence the 1: a viewport at top 20 with
    // height 100 ends at 119, and the footer starts at 120.
    if (footer > 0)
        m_footer->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), footer);
    if (m_frozen->isVisible() || m_frozenCount > 0) {
        const int headerHeight = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
        m_frozenHeader->setFixedHeight(headerHeight);
        // Starts above the viewport by the header's height, since the overlay brings its own
        // header. Its width is cut to the viewport when the frozen columns are wider than that.
        m_frozen->setGeometry(vp.left(), vp.top() - headerHeight, std::min(frozenWidth(), vp.width()),
                              vp.height() + headerHeight);
    }
}

QModelIndex DataGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(action, modifiers);
    // A column going left must not end up under the frozen ones.
    if (m_frozenCount > 0 && action == MoveLeft && current.isValid() && !isFrozen(current.column())) {
        const int left = visualRect(current).left();
        // Scrolls back by the covered part: with the cell's left edge at 30 and 100 pixels frozen,
        // the bar goes down by 70 and the cell begins at 100, beside the frozen columns.
        if (left < frozenWidth())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - frozenWidth());
    }
    return current;
}

void DataGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (m_frozenCount <= 0 || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // Remembered because the base class may scroll sideways to reach a cell that the overlay
    // already shows.
    const int horizontal = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (isFrozen(index.column())) {
        horizontalScrollBar()->setValue(horizontal); // a frozen cell is always in sight
        return;
    }
    const int left = visualRect(index).left();
    // The base class knows nothing of the overlay and counts a cell beneath it as visible, so the
    // covered part is added to the scrolling here.
    if (left < frozenWidth())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - frozenWidth());
}

void DataGrid::cellPressed(const QModelIndex& index, Qt::KeyboardModifiers modifiers)
{
    DataView* v = view();
    if (!index.isValid() || !v)
        return;
    const int position = index.row();
    if (m_multiSelect && (modifiers & Qt::ControlModifier)) {
        // Ctrl flips one row and makes it the anchor for a later Shift.
        v->setSelected(position, !v->isSelected(position));
        m_anchor = position;
    } else if (m_multiSelect && (modifiers & Qt::ShiftModifier)) {
        // Shift leaves the anchor alone, so a second Shift press again reaches from the same row.
        // With no anchor yet, the range starts at the current row, or at the first row when there
        // is none.
        v->selectRange(m_anchor >= 0 ? m_anchor : std::max(0, v->currentPosition()), position);
    } else {
        v->clearSelection();
        m_anchor = position;
    }
}

void DataGrid::mousePressEvent(QMouseEvent* event)
{
    // Comes before the base class, which moves the current cell: a Shift press without an anchor
    // needs the row that was current until now.
    if (event->button() == Qt::LeftButton)
        cellPressed(indexAt(event->position().toPoint()), event->modifiers());
    QTableView::mousePressEvent(event);
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Find)) {
        showFindDialog();
        return;
    }
    // Comparing the row before and after the base class has handled the key shows whether it moved
    // at all. Keys that only change the column leave the selection untouched.
    const int before = currentPosition();
    QTableView::keyPressEvent(event);
    const int after = currentPosition();
    DataView* v = view();
    if (!v || !m_multiSelect || after == before || after < 0)
        return;
    if (event->modifiers() & Qt::ShiftModifier) {
        // The first Shift move starts the range at the row being left; further moves keep that
        // anchor and shift the other end.
        if (m_anchor < 0)
            m_anchor = before;
        v->selectRange(m_anchor, after);
    } else if (!(event->modifiers() & Qt::ControlModifier)) {
        v->clearSelection();
        m_anchor = after;
    }
}

void DataGrid::currentIndexChanged(const QModelIndex& current)
{
    // Does nothing for changes that syncCurrentIndex() makes itself or that occur while the model
    // is changing; an invalid index carries no row to pass on.
    if (m_syncing || m_model->isChanging() || !current.isValid())
        return;
    m_currentColumn = current.column();
    if (DataView* v = view(); v && v->currentPosition() != current.row()) {
        // Moving the view's position can come back as the model's currentChanged, and the flag
        // makes syncCurrentIndex() ignore that echo.
        m_syncing = true;
        v->setCurrentPosition(current.row());
        m_syncing = false;
    }
    repaintRows();
    currentValuesChanged();
    emit currentCellChanged();
}

// Clears single entries where recalcFooter() drops them all; with an empty cache the loop has
// nothing to do.
void DataGrid::currentValuesChanged()
{
    // Only the current row's values follow the cursor; sums over 100 000 rows must not be made again on
    // every key press.
    for (size_t c = 0; c < m_footerTexts.size(); ++c)
        if (column(static_cast<int>(c)).footerKind == FooterKind::FieldValue)
            m_footerTexts[c].reset();
    m_footer->update();
}

// Carries the view's current row into Qt's current index, the reverse of currentIndexChanged().
// The closing signal is sent even when the index was already right, so a receiver cannot take it
// as proof of a move.
void DataGrid::syncCurrentIndex()
{
    if (m_syncing || m_model->isChanging())
        return;
    const int position = currentPosition();
    // The column may have gone or been hidden since it was chosen, so the first visible one takes
    // its place.
    if (m_currentColumn < 0 || m_currentColumn >= columnCount() || isColumnHidden(m_currentColumn))
        m_currentColumn = firstVisibleColumn();
    m_syncing = true;
    if (position < 0 || m_currentColumn < 0) {
        selectionModel()->clearCurrentIndex();
    } else {
        const QModelIndex index = m_model->index(position, m_currentColumn);
        if (currentIndex() != index) {
            // NoUpdate moves the current cell without touching Qt's selection.
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            scrollTo(index);
        }
    }
    m_syncing = false;
    repaintRows();
    currentValuesChanged();
    emit currentCellChanged();
}

void DataGrid::repaintRows()
{
    viewport()->update();
    m_frozen->viewport()->update();
}

// Looks through the cells' displayed texts, starting just past the current cell. It returns false
// when there are no rows, the text is empty or nothing matches, and then the current cell stays
// where it is.
bool DataGrid::find(const FindOptions& options)
{
    DataView* v = view();
    if (!v || v->rowCount() == 0 || options.text.isEmpty())
        return false;
    std::vector<int> columns;
    if (options.allColumns)
        columns = visibleColumns();
    else if (m_currentColumn >= 0)
        columns.push_back(m_currentColumn);
    const Qt::CaseSensitivity cs = options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const auto matches = [&](const QString& cell) {
        switch (options.match) {
        case FindOptions::Match::AnyPart:
            return cell.contains(options.text, cs);
        case FindOptions::Match::Whole:
            return cell.compare(options.text, cs) == 0;
        case FindOptions::Match::Start:
            return cell.startsWith(options.text, cs);
        }
        return false;
    };
    const int rows = v->rowCount();
    const int start = std::max(0, v->currentPosition());
    const bool up = options.direction == FindOptions::Direction::Up;
    const bool wrap = options.direction == FindOptions::Direction::All;
    // Within the current row, only the columns after the current one (before it, going up).
    const auto columnAt = [&](int visual) {
        return columns[visual];
    };
    const int currentVisual =
        static_cast<int>(std::find(columns.begin(), columns.end(), m_currentColumn) - columns.begin());
    // There is one step more than there are rows, so that a wrapping search ends in the row where
    // it began. With 3 rows and row 1 current it visits 1, 2, 0, 1; the other directions stop at
    // the edge of the list.
    for (int step = 0; step <= rows; ++step) {
        int position = up ? start - step : start + step;
        if (wrap)
            position %= rows;
        if (position < 0 || position >= rows)
            break;
        const int n = static_cast<int>(columns.size());
        for (int k = 0; k < n; ++k) {
            // Going up, the columns are read from right to left as well, so the nearest earlier
            // match is found first.
            const int visual = up ? n - 1 - k : k;
            if (step == 0 && (up ? visual >= currentVisual : visual <= currentVisual))
                continue;
            // On the final visit to the starting row, only the part skipped at step 0 is left,
            // including the current cell itself. Together the two visits cover the row once.
            if (step == rows && (up ? visual < currentVisual : visual > currentVisual))
                continue;
            const int c = columnAt(visual);
            if (matches(m_model->cellText(position, c))) {
                // Set before the position, because a change of position can run
                // syncCurrentIndex(), which goes to the cell in this column. The explicit call
                // below serves a match in the same row, where the position does not change.
                m_currentColumn = c;
                v->setCurrentPosition(position);
                syncCurrentIndex();
                return true;
            }
        }
        if (!wrap && step == rows)
            break;
    }
    return false;
}

void DataGrid::showFindDialog()
{
    // Made at the first use and kept as a child of the grid, so later calls bring the same dialog
    // forward again.
    if (!m_findDialog)
        m_findDialog = new FindDialog(this);
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

} // namespace grid
