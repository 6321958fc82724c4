/*
 * Places a page's bands on the designer's sheet and finds them again by height. layoutSheet walks
 * the template in print order and adds up heights into strips, stripAt maps a y back to a strip's
 * index, and bandCaption makes the strips' titles. Positions are in millimetres from the sheet's
 * top.
 */
#include "platform/report/designer/SheetLayout.h"

#include <QLocale>

namespace report {

// The lower bound counts and the upper does not, so touching strips never both match. A strip with
// top 14.5 and height 10 holds y from 10 up to 24.5 with captions, from 14.5 without.
int SheetLayout::stripAt(double y, bool captions) const
{
    for (int i = 0; i < int(strips.size()); ++i) {
        const BandStrip& s = strips[i];
        const double from = captions ? s.top - kCaptionHeight : s.top;
        if (y >= from && y < s.top + s.height)
            return i;
    }
    return -1;
}

QString bandCaption(const Template& t, const BandRef& ref)
{
    QString caption = bandKindInfo(ref.kind).caption;
    const DataBand* d = findData(t, ref.page, ref.data);
    if (ref.kind == BandKind::Row && d) {
        if (!d->name.isEmpty())
            caption += QStringLiteral(" «%1»").arg(d->name);
        caption += QStringLiteral(": ") + (d->dataSet.isEmpty() ? QStringLiteral("первый набор данных") : d->dataSet);
    } else if ((ref.kind == BandKind::GroupHeader || ref.kind == BandKind::GroupFooter) && d &&
               ref.group >= 0 && ref.group < int(d->groups.size())) {
        caption += QStringLiteral(": ") + d->groups[ref.group].condition;
    }
    if (const Band* b = findBand(t, ref))
        caption += QStringLiteral(", %1 мм").arg(QLocale().toString(b->height, 'g', 6));
    return caption;
}

SheetLayout layoutSheet(const Template& t, int pageIndex)
{
    SheetLayout out;
    if (pageIndex < 0 || pageIndex >= int(t.pages.size()))
        return out;
    const Page& p = t.pages[pageIndex];
    double y = p.marginTop;
    // A band the template lacks takes no room. With a top margin of 10 the first band found gets
    // top 14.5.
    auto add = [&](BandRef ref) {
        const Band* b = findBand(t, ref);
        if (!b)
            return;
        y += kCaptionHeight;
        out.strips.push_back({ref, bandCaption(t, ref), y, b->height});
        y += b->height;
    };
    auto pageBand = [&](BandKind kind) { add({pageIndex, kind, {}, -1}); };
    // A std::function because the lambda calls itself for nested details; path holds the indexes
    // leading to the data band.
    std::function<void(const DataBand&, const std::vector<int>&)> data = [&](const DataBand& d,
                                                                             const std::vector<int>& path) {
        add({pageIndex, BandKind::Header, path, -1});
        for (int g = 0; g < int(d.groups.size()); ++g)
            add({pageIndex, BandKind::GroupHeader, path, g});
        add({pageIndex, BandKind::Row, path, -1});
        for (int i = 0; i < int(d.details.size()); ++i) {
            std::vector<int> detail = path;
            detail.push_back(i);
            data(d.details[i], detail);
        }
        // Footers close groups from the innermost out, mirroring the headers.
        for (int g = int(d.groups.size()) - 1; g >= 0; --g)
            add({pageIndex, BandKind::GroupFooter, path, g});
        add({pageIndex, BandKind::Footer, path, -1});
    };
    pageBand(BandKind::PageHeader);
    pageBand(BandKind::Title);
    for (int i = 0; i < int(p.data.size()); ++i)
        data(p.data[i], {i});
    pageBand(BandKind::Summary);
    pageBand(BandKind::PageFooter);
    const QSizeF size = p.size();
    out.size = QSizeF(size.width(), std::max(size.height(), y + p.marginBottom));
    out.body = QRectF(p.marginLeft, p.marginTop, p.bodyWidth(), out.size.height() - p.marginTop - p.marginBottom);
    return out;
}

} // namespace report
