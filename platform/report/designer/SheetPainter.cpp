/*
 * Builds a one-page PreparedReport from a template page and its SheetLayout. Painter goes through
 * the strips, settles the font for each band and turns the band's items into prepared items placed
 * by itemRect. Fonts and pictures gather in the painter while items refer to them by number, so
 * they are handed to the report after the last item is painted.
 */
#include "platform/report/designer/SheetPainter.h"

#include "platform/report/data/ReportData.h"
#include "platform/report/render/ColumnsLayout.h"
#include "platform/report/render/FontSettings.h"
#include "platform/report/render/TextMeasurer.h"

#include <QDir>
#include <QImageReader>

#include <cmath>

namespace report {

namespace {

// Packs the frame's four flags into the bit mask prepared items use; a frame with only left and
// top gives Left | Top.
std::uint8_t sides(const Frame& f)
{
    return (f.left ? PreparedItem::Left : 0) | (f.top ? PreparedItem::Top : 0) | (f.right ? PreparedItem::Right : 0) |
           (f.bottom ? PreparedItem::Bottom : 0);
}

class Painter
{
public:
    Painter(const Template& t, const ReportData& data, const QString& baseDir)
        : m_t(t), m_data(data), m_baseDir(baseDir)
    {
    }

    // Needs a valid pageIndex, which paintSheet checks, and a layout made from this same template
    // and page: the band found for each strip is used without a test for null.
    PreparedReport run(int pageIndex, const SheetLayout& layout)
    {
        const Page& page = m_t.pages[pageIndex];
        // Fonts are layered from the general to the particular: report, page, data band's row,
        // band, and in text() the item itself. The order matters, since a later layer is applied
        // over the earlier ones.
        FontSettings base;
        applyFontText(base, m_t.font);
        applyFontText(base, page.font);
        PreparedPage out;
        out.size = layout.size;
        for (const BandStrip& s : layout.strips) {
            const Band* b = findBand(m_t, s.ref);
            FontSettings font = base;
            const DataBand* d = findData(m_t, pageIndex, s.ref.data);
            // The data band's font is that of everything inside it.
            if (d && s.ref.kind != BandKind::Row)
                applyFontText(font, d->row.font);
            applyFontText(font, b->font);
            for (const Item& it : b->items)
                paintItem(out, page, s, d, it, font);
        }
        PreparedReport r;
        r.fonts = m_measure.fonts();
        r.pictures = m_pictures;
        r.pages.push_back(std::move(out));
        return r;
    }

private:
    // Adds one text box. Callers pass content and alignment apart from the item, because a column
    // set draws many boxes with the look of a single item.
    void text(PreparedPage& out, const Item& it, const QRectF& rect, const FontSettings& bandFont,
              const QString& content, HAlign align)
    {
        FontSettings f = bandFont;
        applyFontText(f, it.font);
        PreparedItem p;
        p.kind = PreparedItem::Kind::Text;
        p.rect = rect;
        p.font = m_measure.addFont({f.family, f.size, f.bold, f.italic, f.underline, 0});
        p.padding = it.padding;
        p.align = align == HAlign::Left     ? PreparedItem::Align::Left
                  : align == HAlign::Center ? PreparedItem::Align::Center
                                            : PreparedItem::Align::Right;
        p.color = it.color.rgba();
        p.fill = it.fill.isValid() ? it.fill.rgba() : 0;
        p.sides = sides(it.frame);
        p.lineWidth = it.frame.width;
        p.lineColor = it.frame.color.rgba();
        // Padding is taken off both sides: a box 40 wide with padding 1 breaks its lines at 38.
        // The lines must be there before placeLines sets them by the vertical alignment.
        p.lines = m_measure.breakLines(p.font, content, rect.width() - 2 * it.padding, it.wrap);
        TextMeasurer::placeLines(p, m_measure.lineHeight(p.font), it.valign);
        out.items.push_back(std::move(p));
    }

    void paintItem(PreparedPage& out, const Page& page, const BandStrip& s, const DataBand* d, const Item& it,
                   const FontSettings& font)
    {
        const QRectF rect = itemRect(page, s, it);
        switch (it.kind) {
        case ItemKind::Text:
            text(out, it, rect, font, it.text, it.align);
            return;
        case ItemKind::Columns: {
            // The name may come back for a data set that was not given; the item is then drawn as
            // one box with its kind's caption.
            const DataSource* source = m_data.source(columnsDataSet(m_t, page, d, it, m_data));
            if (!source) {
                text(out, it, rect, font, itemKindInfo(it.kind).caption, HAlign::Center);
                return;
            }
            for (const ColumnCell& cell : layoutColumns(*source, it, page.bodyWidth())) {
                // For a field named size a value cell shows [size] and a total cell [SUM(size)]. A
                // total over a column that is not fractional has empty content, but its box is
                // still added, so frame and fill run on across the row.
                const QString field = source->columnName(cell.column);
                const QString content = it.part == ColumnsPart::Title ? source->columnTitle(cell.column)
                                        : it.part == ColumnsPart::Value
                                            ? QStringLiteral("[%1]").arg(field)
                                            : (cell.fractional ? QStringLiteral("[SUM(%1)]").arg(field) : QString());
                // The item's own alignment holds only when autoAlign is off; otherwise titles are
                // centred, numeric columns go right and the rest left.
                const HAlign align = !it.autoAlign                    ? it.align
                                     : it.part == ColumnsPart::Title ? HAlign::Center
                                     : cell.numeric                   ? HAlign::Right
                                                                      : HAlign::Left;
                // cell.x counts from the left margin, while the vertical place and height are
                // those of the whole item.
                text(out, it, QRectF(page.marginLeft + cell.x, rect.y(), cell.w, rect.height()), font, content,
                     align);
            }
            return;
        }
        case ItemKind::Line:
        case ItemKind::Rect: {
            PreparedItem p;
            p.kind = it.kind == ItemKind::Line ? PreparedItem::Kind::Line : PreparedItem::Kind::Rect;
            p.rect = rect;
            p.lineWidth = it.lineWidth;
            // Here the item's colour is the stroke's, whereas text() uses it for the letters and
            // takes the border's colour from the frame.
            p.lineColor = it.color.rgba();
            p.fill = it.fill.isValid() ? it.fill.rgba() : 0;
            if (it.kind == ItemKind::Rect)
                p.sides = PreparedItem::Left | PreparedItem::Top | PreparedItem::Right | PreparedItem::Bottom;
            out.items.push_back(std::move(p));
            return;
        }
        case ItemKind::Picture: {
            // Embedded bytes win over a file name; a relative name is looked up under the base
            // directory.
            QImage image = !it.data.isEmpty() ? QImage::fromData(it.data)
                                              : QImageReader(QDir(m_baseDir).filePath(it.file)).read();
            if (image.isNull()) {
                // A picture that can't be read becomes a text box with the file's name. The frame
                // is turned on in a copy, as the template's item must stay as it is.
                Item placeholder = it;
                placeholder.frame.left = placeholder.frame.top = placeholder.frame.right =
                    placeholder.frame.bottom = true;
                text(out, placeholder, rect, font, itemKindInfo(it.kind).caption + QLatin1Char(' ') + it.file,
                     HAlign::Center);
                return;
            }
            m_pictures.push_back(image);
            PreparedItem p;
            p.kind = PreparedItem::Kind::Picture;
            p.rect = rect;
            // The index of the image just added, so the push must come first.
            p.picture = int(m_pictures.size()) - 1;
            p.keepAspect = it.keepAspect;
            p.sides = sides(it.frame);
            p.lineWidth = it.frame.width;
            p.lineColor = it.frame.color.rgba();
            out.items.push_back(std::move(p));
            return;
        }
        }
    }

    const Template& m_t;
    const ReportData& m_data;
    QString m_baseDir;
    TextMeasurer m_measure;
    std::vector<QImage> m_pictures;
};

} // namespace

QString columnsDataSet(const Template& t, const Page& page, const DataBand* d, const Item& columns,
                       const ReportData& data)
{
    // A name set on the item or its data band is returned without checking that the data has it.
    // Only a column set outside any data band looks to the page's first one.
    if (!columns.dataSet.isEmpty())
        return columns.dataSet;
    const QString name = d ? d->dataSet : (page.data.empty() ? QString() : page.data.front().dataSet);
    if (!name.isEmpty())
        return name;
    // As the renderer takes a data band's default: the first declared that is given, else the first given.
    for (const QString& declared : t.dataSets)
        if (data.source(declared))
            return declared;
    return data.sourceNames().value(0);
}

QRectF itemRect(const Page& page, const BandStrip& strip, const Item& it)
{
    // A negative w means it was left out: with x 30 and a body 180 wide the item gets 150. An item
    // starting past the body's right edge gets 0.
    const double w = it.w < 0 ? std::max(0.0, page.bodyWidth() - it.x) : it.w;
    // A line is not cut to 0: from x 190 in a body of 180 it gets -10 and so still ends at the
    // right edge.
    if (it.kind == ItemKind::Line && it.w < 0)
        return QRectF(page.marginLeft + it.x, strip.top + it.y, page.bodyWidth() - it.x, it.h);
    return QRectF(page.marginLeft + it.x, strip.top + it.y, w, it.h);
}

PreparedReport paintSheet(const Template& t, int pageIndex, const SheetLayout& layout, const ReportData& data,
                          const QString& baseDir)
{
    if (pageIndex < 0 || pageIndex >= int(t.pages.size()))
        return {};
    return Painter(t, data, baseDir).run(pageIndex, layout);
}

} // namespace report
