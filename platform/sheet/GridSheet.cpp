/*
 * Turns a list description into a Sheet laid out from the top, and measures text in points with
 * Qt's font metrics. buildGridSheet has layoutTitleBlock place and merge the column titles, then
 * stacks caption, filter, title and data rows, each part starting where the one above ends. Row
 * heights come from cellHeight, which shares its font conversion and its 72 dpi device with
 * CellWidths. Data rows are not read here: the sheet keeps a pointer to the row source and one
 * style per column.
 */
#include "platform/sheet/GridSheet.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace sheet {

namespace {

constexpr double kMaxWidth = 125;
constexpr QRgb kTitleFill = 0xD3D3D3;
// Inside a cell: points of margin left and right, and above and below its lines.
constexpr double kCellMarginX = 3, kCellMarginY = 1.5;

QFont qtFont(const Font& f)
{
    QFont q(f.family);
    q.setPointSizeF(f.size > 0 ? f.size : 10);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    return q;
}

// Metrics in points whatever the screen: on a device of 72 dots per inch.
const QPaintDevice* pointDevice()
{
    // 72 / 0.0254 rounds to 2835 dots per metre, which Qt reads back as 72 dpi, so one pixel is
    // one point. The image is static because its address is handed out.
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(72 / 0.0254));
        i.setDotsPerMeterY(qRound(72 / 0.0254));
        return i;
    }();
    return &image;
}

NumberFormat formatOf(const ExportColumn& c)
{
    // Only the numeric types take the list's mask; a column of another type falls through to Text
    // even when it has one.
    if (!c.mask.isEmpty() && (c.type == TypeCode::I || c.type == TypeCode::F || c.type == TypeCode::Money))
        return {NumberFormat::Kind::Mask, c.mask};
    switch (c.type) {
    case TypeCode::F:
        return {NumberFormat::Kind::Mask, QStringLiteral("#,##0.00")};
    case TypeCode::Money:
        return {NumberFormat::Kind::Mask, QStringLiteral("#,##0.00\" р.\"")};
    case TypeCode::I:
        return {};
    default:
        return {NumberFormat::Kind::Text, {}};
    }
}

} // namespace

TitleBlock layoutTitleBlock(const std::vector<QStringList>& levels)
{
    TitleBlock b;
    const int columns = static_cast<int>(levels.size());
    for (const QStringList& l : levels)
        b.depth = std::max(b.depth, static_cast<int>(l.size()));
    const int d = b.depth;
    if (d == 0)
        return b;
    b.texts.assign(d, std::vector<QString>(columns));
    for (int c = 0; c < columns; ++c) {
        const QStringList& l = levels[c];
        const int k = static_cast<int>(l.size());
        // The last of two or more levels drops to the bottom row: at depth 3, {A, B} puts A in row
        // 0 and B in row 2, while a lone {A} stays in row 0 and merges down later.
        for (int j = 0; j < k; ++j)
            b.texts[k >= 2 && j == k - 1 ? d - 1 : j][c] = l[j];
    }
    // widths[r][c]: the columns the cell (r, c) spans across.
    std::vector<std::vector<int>> widths(d, std::vector<int>(columns, 1));
    // The bottom row is left out, so equal titles there stay apart. Covered texts are cleared,
    // which lets the downward pass treat their cells as empty. A, A, B becomes A, empty, B with
    // the merge {r, 0, r, 1}.
    for (int r = 0; r + 1 < d; ++r) {
        for (int c = 0; c < columns;) {
            const QString text = b.texts[r][c];
            if (text.isEmpty()) {
                ++c;
                continue;
            }
            int end = c + 1;
            while (end < columns && b.texts[r][end] == text)
                b.texts[r][end++].clear();
            if (end - c >= 2) {
                widths[r][c] = end - c;
                b.merges.push_back({r, c, r, end - 1});
            }
            c = end;
        }
    }
    if (d > 1) {
        for (int c = 0; c < columns;) {
            int r = d - 2;
            while (r >= 0 && b.texts[r][c].isEmpty())
                --r;
            if (r < 0) {
                ++c;
                continue;
            }
            const int w = widths[r][c];
            // Down to the row above the first lower text under any of its columns.
            int bottom = d - 1;
            for (int below = r + 1; below < d && bottom == d - 1; ++below)
                for (int x = c; x < c + w; ++x)
                    if (!b.texts[below][x].isEmpty()) {
                        bottom = below - 1;
                        break;
                    }
            if (bottom > r) {
                // The taller area replaces the sideways merge recorded earlier, as two merges over
                // the same cells would overlap. A title of one column has none to erase.
                b.merges.erase(std::remove(b.merges.begin(), b.merges.end(), Merge{r, c, r, c + w - 1}),
                               b.merges.end());
                b.merges.push_back({r, c, bottom, c + w - 1});
            }
            c += w;
        }
    }
    return b;
}

CellWidths::CellWidths(const Font& font) : m_metrics(qtFont(font), pointDevice()) {}

// Line breaks count, wrapping does not: the longest line plus 3 points on either side, so an empty
// text still takes 6.
double CellWidths::of(const QString& text) const
{
    double width = 0;
    for (const QString& line : text.split(u'\n'))
        width = std::max(width, m_metrics.horizontalAdvance(line));
    return width + 2 * kCellMarginX;
}

double cellHeight(const Font& font, const QString& text, std::optional<double> wrapWidth)
{
    const QFontMetricsF m(qtFont(font), pointDevice());
    int lines = 1;
    if (wrapWidth && !text.isEmpty()) {
        const double width = std::max(1.0, *wrapWidth - 2 * kCellMarginX);
        const QRectF r = m.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text);
        // The rectangle's height is rounded to whole lines: 36 points at a spacing of 12 give 3
        // lines, and then 3 * 12 + 3 = 39 points for the cell.
        lines = std::max(1, static_cast<int>(std::lround(r.height() / m.lineSpacing())));
    }
    return std::ceil(lines * m.lineSpacing() + 2 * kCellMarginY);
}

Sheet buildGridSheet(const ListExport& list, RowSource& rows, Flavour flavour)
{
    Sheet s;
    const bool calc = flavour == Flavour::Calc;
    const int columns = static_cast<int>(list.columns.size());
    const bool caption = !list.caption.trimmed().isEmpty();
    const int filters = list.filterLines ? static_cast<int>(list.filterLines->size()) : 0;
    std::vector<QStringList> levels;
    for (const ExportColumn& c : list.columns) {
        levels.push_back(c.levels);
        s.columnWidths.push_back(std::min(c.width, kMaxWidth));
    }
    // A column past the list's keeps the sheet's standard width.
    const auto widthOf = [&](int first, int last) {
        double points = 0;
        for (int c = first; c <= last; ++c)
            points += sheetPoints(c < columns ? s.columnWidths[c] : 8.43);
        return points;
    };
    const TitleBlock titles = layoutTitleBlock(levels);
    // With a caption, 3 filter lines and titles 2 deep, the caption is row 0, filters start at row
    // 1, titles at row 4 and data at row 6; without the caption the rest moves up by one.
    const int captionRow = 0;
    const int firstFilterRow = caption ? 1 : 0;
    const int firstTitleRow = firstFilterRow + filters;
    const int firstDataRow = firstTitleRow + titles.depth;

    if (caption) {
        Style st;
        st.font.family = list.titleFont.family;
        // Two points above the title font, and two more once filterLines is set, even if it holds
        // no line: 10 becomes 12 or 14.
        st.font.size = list.titleFont.size + 2 + (list.filterLines ? 2 : 0);
        st.font.bold = true;
        st.hAlign = HAlign::Center;
        st.vAlign = VAlign::Center;
        st.wrap = true;
        s.cells.push_back({captionRow, 0, CellValue::of(list.caption), s.addStyle(st)});
        s.merges.push_back({captionRow, 0, captionRow, 4});
        s.rowHeights[captionRow] = cellHeight(st.font, list.caption, widthOf(0, 4));
    }
    if (filters > 0) {
        Style name;
        name.font.family = list.titleFont.family;
        name.font.size = list.titleFont.size + 2;
        name.vAlign = VAlign::Center;
        name.hAlign = HAlign::Right;
        Style value = name;
        value.hAlign = HAlign::General;
        value.font.bold = true;
        value.format.kind = NumberFormat::Kind::Text;
        const int nameStyle = s.addStyle(name), valueStyle = s.addStyle(value);
        for (int i = 0; i < filters; ++i) {
            const QString& line = list.filterLines->at(i);
            // Splits at the first '=' only, so a value may contain more of them: a=b=c gives a and
            // b=c. A line without one goes whole into the name cell.
            const qsizetype eq = line.indexOf(u'=');
            const int r = firstFilterRow + i;
            s.cells.push_back({r, 0, CellValue::of(eq < 0 ? line : line.left(eq)), nameStyle});
            s.cells.push_back({r, 2, CellValue::of(eq < 0 ? QString() : line.mid(eq + 1)), valueStyle});
            s.merges.push_back({r, 0, r, 1});
            s.rowHeights[r] = cellHeight(value.font, {});
        }
    }
    if (titles.depth > 0) {
        Style st;
        st.font = list.titleFont;
        st.hAlign = HAlign::Center;
        st.vAlign = VAlign::Center;
        st.wrap = true;
        st.border = true;
        st.fill = kTitleFill;
        if (calc)
            st.format.kind = NumberFormat::Kind::Text;
        const int style = s.addStyle(st);
        for (int r = 0; r < titles.depth; ++r)
            for (int c = 0; c < columns; ++c) {
                // Cells without text are added too, so that border and fill also cover the merged
                // areas.
                const QString& text = titles.texts[r][c];
                s.cells.push_back(
                    {firstTitleRow + r, c, text.isEmpty() ? CellValue{} : CellValue::of(text), style});
            }
        for (const Merge& m : titles.merges)
            s.merges.push_back({firstTitleRow + m.top, m.left, firstTitleRow + m.bottom, m.right});
        // Each title row as tall as the lines of its texts; a title over several rows gets what it
        // lacks on its last one.
        std::vector<double> height(titles.depth, cellHeight(st.font, {}));
        // Titles within one row raise its height at once; those over several rows wait here until
        // the single-row heights are known.
        std::vector<std::pair<Merge, double>> tall;
        for (int r = 0; r < titles.depth; ++r)
            for (int c = 0; c < columns; ++c) {
                const QString& text = titles.texts[r][c];
                if (text.isEmpty())
                    continue;
                Merge area{r, c, r, c};
                for (const Merge& m : titles.merges)
                    if (m.top == r && m.left == c)
                        area = m;
                const double needed = cellHeight(st.font, text, widthOf(area.left, area.right));
                if (area.bottom == r)
                    height[r] = std::max(height[r], needed);
                else
                    tall.push_back({area, needed});
            }
        for (const auto& [area, needed] : tall) {
            double have = 0;
            for (int r = area.top; r <= area.bottom; ++r)
                have += height[r];
            // Rows of 15 and 15 under a title needing 40 lack 10, so the last one becomes 25.
            // Height added here counts for the next tall title, so shortages do not pile up.
            if (have < needed)
                height[area.bottom] += needed - have;
        }
        for (int r = 0; r < titles.depth; ++r)
            s.rowHeights[firstTitleRow + r] = height[r];
    }
    s.data.firstRow = firstDataRow;
    s.data.source = &rows;
    for (const ExportColumn& c : list.columns) {
        Style st;
        st.font = list.dataFont;
        st.hAlign = c.hAlign;
        st.vAlign = c.vAlign;
        st.border = true;
        st.format = formatOf(c);
        // One style index per list column, in list order, so a writer can pair a row's values with
        // their styles by position.
        s.data.columnStyles.push_back(s.addStyle(st));
    }
    s.data.rowHeight = cellHeight(list.dataFont, {});
    s.activeRow = firstDataRow;
    s.activeColumn = 0;
    return s;
}

} // namespace sheet
