/*
 * Carries out the designer's edits on a template that the caller passes in, with no undo or
 * selection of its own. Edits by position take a sheet layout, find the object's strip in it and
 * convert between sheet millimetres and the band's own: x counts from the left margin, y from the
 * strip's top. That layout has to describe the same template, since strips and bands are matched
 * by reference. References are indices, so an edit that adds or removes something shifts others or
 * returns the new places.
 */
#include "platform/report/designer/DesignEdits.h"

#include "platform/report/data/DataSource.h"
#include "platform/report/designer/SheetPainter.h"
#include "platform/report/render/ColumnsLayout.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Strips are matched by the whole reference: page, kind, data path and group. -1 means that the
// layout has no such band.
int stripOf(const SheetLayout& layout, const BandRef& ref)
{
    for (int i = 0; i < int(layout.strips.size()); ++i)
        if (layout.strips[i].ref == ref)
            return i;
    return -1;
}

// A null rectangle stands for an object or strip that is not there; alignItems skips on it.
QRectF sheetRect(const Template& t, const SheetLayout& layout, const ItemRef& ref)
{
    const int s = stripOf(layout, ref.band);
    const Item* it = findItem(t, ref);
    if (s < 0 || !it)
        return {};
    return itemRect(t.pages[ref.band.page], layout.strips[s], *it);
}

} // namespace

void setItemRect(Template& t, const SheetLayout& layout, const ItemRef& ref, const QRectF& r)
{
    const int s = stripOf(layout, ref.band);
    Item* it = findItem(t, ref);
    if (s < 0 || !it)
        return;
    const Page& page = t.pages[ref.band.page];
    // The inverse of reading a sheet rectangle: with a left margin of 10 and a strip top at 30, a
    // corner at (25, 34) is stored as x 15, y 4.
    it->x = r.x() - page.marginLeft;
    it->y = r.y() - layout.strips[s].top;
    it->w = r.width();
    it->h = r.height();
}

// Works in passes: places are computed and the moved objects copied while the old indices hold,
// then those that change band are taken out, then appended to their new bands. The result lists
// the objects that stayed first and the ones that changed band after them, so it need not follow
// the order of `items`.
std::vector<ItemRef> moveItems(Template& t, const SheetLayout& layout, const std::vector<ItemRef>& items,
                               QPointF delta, bool snap)
{
    struct Moved
    {
        ItemRef from;
        BandRef to;
        Item item;
    };
    std::vector<Moved> moved;
    for (const ItemRef& ref : items) {
        const int s = stripOf(layout, ref.band);
        Item* it = findItem(t, ref);
        if (s < 0 || !it)
            continue;
        it->x += delta.x();
        // The object's top on the sheet after the move decides its band. With a strip top at 20, y
        // 3 and a move of 30 down it is 53; if that falls in a strip starting at 50, the new y is
        // again 3.
        const double top = layout.strips[s].top + it->y + delta.y();
        int target = layout.stripAt(top, false);
        // Outside the strips the object keeps its band, and its y may then run past the band's
        // limits.
        if (target < 0)
            target = s;
        it->y = top - layout.strips[target].top;
        // Only a change of band needs rounding here: the caller fits its delta to the old band's
        // grid, and the new band's top may lie a fraction of a millimetre off it.
        if (snap && target != s)
            it->y = std::round(it->y);
        moved.push_back({ref, layout.strips[target].ref, *it});
    }
    // Objects that change band leave theirs all at once, so that the others' indices hold.
    std::vector<ItemRef> leaving;
    for (const Moved& m : moved)
        if (!(m.to == m.from.band))
            leaving.push_back(m.from);
    removeItems(t, leaving);
    std::vector<ItemRef> out;
    for (const Moved& m : moved) {
        if (m.to == m.from.band) {
            ItemRef now = m.from;
            // Each object that left from a lower index moves this one down by one: when 1 leaves,
            // 4 becomes 3. The comparison uses the indices from before the removal on both sides,
            // so the order of `leaving` does not matter.
            for (const ItemRef& l : leaving)
                if (l.band == now.band && l.index < m.from.index)
                    --now.index;
            out.push_back(now);
        }
    }
    // Appending comes after the indices of the others are settled, and puts the new objects behind
    // them in the list, so those indices stay right. The target band has to exist in t, as front()
    // needs a result.
    for (const Moved& m : moved)
        if (!(m.to == m.from.band))
            out.push_back(addItems(t, m.to, {m.item}).front());
    return out;
}

void alignItems(Template& t, const SheetLayout& layout, const std::vector<ItemRef>& items, AlignEdge edge)
{
    if (items.size() < 2)
        return;
    // The first object is the measure and is not changed itself. Its rectangle is in sheet
    // millimetres, so objects of different bands can be compared.
    const QRectF first = sheetRect(t, layout, items.front());
    for (std::size_t i = 1; i < items.size(); ++i) {
        QRectF r = sheetRect(t, layout, items[i]);
        if (r.isNull())
            continue;
        switch (edge) {
        case AlignEdge::Left:
            r.moveLeft(first.left());
            break;
        case AlignEdge::Right:
            // Moving an edge keeps the size: a first right edge at 100 puts an object 30 wide at
            // 70. Only the last two cases resize.
            r.moveRight(first.right());
            break;
        case AlignEdge::Top:
            r.moveTop(first.top());
            break;
        case AlignEdge::Bottom:
            r.moveBottom(first.bottom());
            break;
        case AlignEdge::SameWidth:
            r.setWidth(first.width());
            break;
        case AlignEdge::SameHeight:
            r.setHeight(first.height());
            break;
        }
        // An object stays in its band: a top taken from another band is a top within its own.
        const double w = findItem(t, items[i])->w;
        // This stores the measured width even where w was negative, which is why w is read before
        // the call.
        setItemRect(t, layout, items[i], r);
        // A width "to the band's edge" stays so while only the top or the height changes.
        if (w < 0 && (edge == AlignEdge::Top || edge == AlignEdge::Bottom || edge == AlignEdge::SameHeight))
            findItem(t, items[i])->w = w;
    }
}

// The list is taken by value, so sorting leaves the caller's order alone. Sorting by index alone
// is enough even across bands, because a removal shifts indices only within its own band.
// References that no longer resolve are skipped.
void removeItems(Template& t, std::vector<ItemRef> items)
{
    // From the last index down, so that each removal leaves the others' indices as they were.
    std::sort(items.begin(), items.end(), [](const ItemRef& a, const ItemRef& b) { return a.index > b.index; });
    for (const ItemRef& ref : items)
        if (Band* b = findBand(t, ref.band); b && ref.index >= 0 && ref.index < int(b->items.size()))
            b->items.erase(b->items.begin() + ref.index);
}

// New objects go to the end, so existing indices stay as they are. A band that is not found gives
// an empty result.
std::vector<ItemRef> addItems(Template& t, const BandRef& band, const std::vector<Item>& items)
{
    std::vector<ItemRef> out;
    Band* b = findBand(t, band);
    if (!b)
        return out;
    for (const Item& it : items) {
        b->items.push_back(it);
        out.push_back({band, int(b->items.size()) - 1});
    }
    return out;
}

Item newItem(ItemKind kind, BandKind band)
{
    Item it;
    it.kind = kind;
    switch (kind) {
    case ItemKind::Text:
        it.w = 40;
        it.text = QStringLiteral("Текст");
        break;
    case ItemKind::Line:
        it.w = 40;
        it.h = 0;
        break;
    case ItemKind::Rect:
        it.w = 40;
        it.h = 10;
        break;
    case ItemKind::Picture:
        it.w = 30;
        it.h = 20;
        break;
    case ItemKind::Columns:
        it.autoAlign = true;
        it.frame.left = it.frame.top = it.frame.right = it.frame.bottom = true;
        // The part follows from the band: Header gets titles, Footer and Summary get sums, and the
        // other kinds get values. Only values grow with their text.
        it.part = band == BandKind::Header ? ColumnsPart::Title
                  : band == BandKind::Footer || band == BandKind::Summary ? ColumnsPart::Sum
                                                                          : ColumnsPart::Value;
        it.stretch = it.part == ColumnsPart::Value ? Stretch::Text : Stretch::None;
        break;
    }
    return it;
}

// Page bands are filled in at once and need no data band. For the others the path from `near`
// picks the data band, and the reference returned points at the new band, ready to be selected. A
// slot already taken gives nothing and leaves the template as it was.
std::optional<BandRef> addBand(Template& t, int pageIndex, BandKind kind, const std::optional<BandRef>& near,
                               bool detail)
{
    if (pageIndex < 0 || pageIndex >= int(t.pages.size()))
        return std::nullopt;
    Page& page = t.pages[pageIndex];
    auto pageBand = [&](std::optional<Band>& slot, double height) -> std::optional<BandRef> {
        if (slot)
            return std::nullopt;
        slot = Band{};
        slot->kind = kind;
        slot->height = height;
        return BandRef{pageIndex, kind, {}, -1};
    };
    switch (kind) {
    case BandKind::Title:
        return pageBand(page.title, 12);
    case BandKind::PageHeader:
        return pageBand(page.pageHeader, 8);
    case BandKind::PageFooter:
        return pageBand(page.pageFooter, 8);
    case BandKind::Summary:
        return pageBand(page.summary, 8);
    default:
        break;
    }
    std::vector<int> path = near && !near->data.empty() ? near->data : std::vector<int>{};
    if (kind == BandKind::Row) {
        DataBand d;
        d.row.kind = BandKind::Row;
        // A detail goes under the data band of `near`, which has to exist on this page: with path
        // {0} and two details there, the new one is {0, 2}. Without `detail` or a path the band
        // joins the page's own list.
        if (detail && !path.empty()) {
            DataBand* master = findData(t, pageIndex, path);
            master->details.push_back(d);
            path.push_back(int(master->details.size()) - 1);
        } else {
            page.data.push_back(d);
            path = {int(page.data.size()) - 1};
        }
        return BandRef{pageIndex, BandKind::Row, path, -1};
    }
    if (path.empty()) {
        if (page.data.empty())
            return std::nullopt;
        // With no data band given, the page's first one is taken.
        path = {0};
    }
    DataBand* d = findData(t, pageIndex, path);
    if (!d)
        return std::nullopt;
    auto dataBand = [&](std::optional<Band>& slot) -> std::optional<BandRef> {
        if (slot)
            return std::nullopt;
        slot = Band{};
        slot->kind = kind;
        slot->height = 6;
        return BandRef{pageIndex, kind, path, -1};
    };
    switch (kind) {
    case BandKind::Header:
        return dataBand(d->header);
    case BandKind::Footer:
        return dataBand(d->footer);
    case BandKind::GroupHeader: {
        // A group is told by its header: a new group on the first field, both bands ready.
        Group g;
        g.condition = QStringLiteral("Line");
        g.header = Band{};
        g.header->kind = BandKind::GroupHeader;
        g.header->height = 6;
        d->groups.push_back(g);
        return BandRef{pageIndex, BandKind::GroupHeader, path, int(d->groups.size()) - 1};
    }
    case BandKind::GroupFooter: {
        // The selected group gets the footer when `near` lies in this data band, otherwise the
        // last group does. With no groups at all g is -1 and nothing is added.
        const int g = near && near->data == path && near->group >= 0 ? near->group : int(d->groups.size()) - 1;
        if (g < 0 || d->groups[g].footer)
            return std::nullopt;
        d->groups[g].footer = Band{};
        d->groups[g].footer->kind = BandKind::GroupFooter;
        d->groups[g].footer->height = 6;
        return BandRef{pageIndex, BandKind::GroupFooter, path, g};
    }
    default:
        return std::nullopt;
    }
}

void removeBand(Template& t, const BandRef& ref)
{
    if (ref.page < 0 || ref.page >= int(t.pages.size()))
        return;
    Page& page = t.pages[ref.page];
    switch (ref.kind) {
    case BandKind::Title:
        page.title.reset();
        return;
    case BandKind::PageHeader:
        page.pageHeader.reset();
        return;
    case BandKind::PageFooter:
        page.pageFooter.reset();
        return;
    case BandKind::Summary:
        page.summary.reset();
        return;
    default:
        break;
    }
    DataBand* d = findData(t, ref.page, ref.data);
    if (!d)
        return;
    switch (ref.kind) {
    case BandKind::Row: {
        // findData succeeded, so the path has at least one index and its parent exists. Dropping
        // the last index gives the list to erase from; data bands after the erased one move down
        // by one.
        std::vector<int> parent(ref.data.begin(), ref.data.end() - 1);
        auto& list = parent.empty() ? page.data : findData(t, ref.page, parent)->details;
        list.erase(list.begin() + ref.data.back());
        return;
    }
    case BandKind::Header:
        d->header.reset();
        return;
    case BandKind::Footer:
        d->footer.reset();
        return;
    case BandKind::GroupHeader:
    case BandKind::GroupFooter: {
        if (ref.group < 0 || ref.group >= int(d->groups.size()))
            return;
        Group& g = d->groups[ref.group];
        (ref.kind == BandKind::GroupHeader ? g.header : g.footer).reset();
        // A group lives as long as one of its two bands does. Once both are gone it is erased, and
        // the indices of later groups drop by one.
        if (!g.header && !g.footer)
            d->groups.erase(d->groups.begin() + ref.group);
        return;
    }
    default:
        return;
    }
}

QString quotedName(const QString& name)
{
    // Plain means words of letters, digits and underscores with single spaces between them; the
    // Unicode option lets Cyrillic letters count. An empty name does not match and comes out as a
    // pair of quotes. A quote within a name is doubled: a"b becomes "a""b".
    static const QRegularExpression plain(QStringLiteral("^\\w+( \\w+)*$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return plain.match(name).hasMatch()
               ? name
               : QLatin1Char('"') + QString(name).replace(u'"', QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString fieldExpression(const QString& dataSet, const QString& field)
{
    // The field is quoted even when plain: Sales and Qty give Sales."Qty". Both names go into one
    // arg call, so a %2 within the data set's name is not taken for a placeholder.
    return QStringLiteral("%1.\"%2\"").arg(quotedName(dataSet), QString(field).replace(u'"', QStringLiteral("\"\"")));
}

// Each text starts as a copy of the column set, so its y, height and other looks carry over; what
// belongs to the set as a whole is cleared. The caller puts the texts in the set's place.
std::vector<Item> columnsAsTexts(const Item& columns, const DataSource& source, const QString& dataSet,
                                 double bandWidth)
{
    std::vector<Item> texts;
    for (const ColumnCell& cell : layoutColumns(source, columns, bandWidth)) {
        Item it = columns;
        it.kind = ItemKind::Text;
        it.name.clear();
        it.dataSet.clear();
        it.skip.clear();
        it.autoAlign = false;
        // Hundredths of a millimetre, as the file writes them back.
        it.x = std::round(cell.x * 100) / 100;
        // The width is the rounded right edge less the rounded left one, so that neighbours still
        // meet. A cell at 10.004, 5.004 wide, becomes 10.00 and 5.01, and the next one starts at
        // 15.01.
        it.w = std::round((cell.x + cell.w) * 100) / 100 - it.x;
        const QString field = fieldExpression(dataSet, source.columnName(cell.column));
        switch (columns.part) {
        case ColumnsPart::Title:
            it.text = source.columnTitle(cell.column);
            // Square brackets mark an expression in a text, as in the cases below, so a title that
            // holds one is kept as plain words.
            it.expressions = !it.text.contains(u'[');
            break;
        case ColumnsPart::Value:
            it.text = QStringLiteral("[%1]").arg(field);
            break;
        case ColumnsPart::Sum:
            // Only amounts are totalled; the other cells of the totals row stay empty.
            it.text = cell.fractional ? QStringLiteral("[SUM(%1)]").arg(field) : QString();
            break;
        }
        // Whole numbers are codes and years: shown as they are.
        if (!cell.fractional)
            it.format.clear();
        // The set's own flag is asked, since the copy's is already off; the alignment the set
        // chose per column is now written into each text.
        if (columns.autoAlign)
            it.align = columns.part == ColumnsPart::Title ? HAlign::Center
                       : cell.numeric                    ? HAlign::Right
                                                         : HAlign::Left;
        // A row of a column set grows with its tallest cell; as texts, the texts grow and the
        // numbers take the row's height.
        if (columns.stretch != Stretch::None)
            it.stretch = cell.numeric ? Stretch::Band : Stretch::Text;
        texts.push_back(it);
    }
    return texts;
}

} // namespace report
