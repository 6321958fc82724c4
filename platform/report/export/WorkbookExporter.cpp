/*
 * Turns prepared pages into one sheet and saves it as .xlsx or .ods. reportSheet() first cuts the
 * columns from the text edges of all pages together, then goes page by page: it cuts that page's
 * own rows, places its texts and stacks the page below the previous one through firstRow. Only
 * text items reach the sheet; other kinds are passed over. write() builds the sheet once and lets
 * the format chosen at construction pick the writer.
 */
#include "platform/report/export/WorkbookExporter.h"

#include "platform/report/Error.h"
#include "platform/report/export/PageGrid.h"
#include "platform/sheet/Error.h"
#include "platform/sheet/OdsWriter.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/XlsxWriter.h"

#include <algorithm>

namespace report {

namespace {

constexpr double kMmPerCharacter = 1.9; // the width of a "0" of the workbooks' default font
constexpr double kPointsPerMm = 72 / 25.4;

} // namespace

sheet::Sheet reportSheet(const PreparedReport& report)
{
    sheet::Sheet out;
    // A sheet has one set of column widths, so the x edges of all pages must be gathered before
    // the first cell is placed.
    std::vector<double> xs;
    for (const PreparedPage& page : report.pages)
        for (const PreparedItem& it : page.items)
            if (it.kind == PreparedItem::Kind::Text) {
                xs.push_back(it.rect.left());
                xs.push_back(it.rect.right());
            }
    const std::vector<double> columns = gridEdges(xs);
    // With fewer than two edges there is no column to put text in, so the sheet is returned empty.
    if (columns.size() < 2)
        return out;
    // A gap of 38 mm becomes 38 / 1.9 = 20 characters; the floor of 0.5 keeps a very narrow column
    // from vanishing.
    for (std::size_t c = 0; c + 1 < columns.size(); ++c)
        out.columnWidths.push_back(std::max(0.5, (columns[c + 1] - columns[c]) / kMmPerCharacter));

    int firstRow = 0;
    for (const PreparedPage& page : report.pages) {
        std::vector<double> ys;
        for (const PreparedItem& it : page.items)
            if (it.kind == PreparedItem::Kind::Text) {
                ys.push_back(it.rect.top());
                ys.push_back(it.rect.bottom());
            }
        const std::vector<double> rows = gridEdges(ys);
        // A page that yields no row leaves firstRow as it is, so it adds no blank rows between its
        // neighbours.
        if (rows.size() < 2)
            continue;
        const int rowCount = int(rows.size()) - 1;
        // A row of 5 mm becomes 5 * 72 / 25.4, about 14.2 points, and never less than 1.
        for (int r = 0; r < rowCount; ++r)
            out.rowHeights[firstRow + r] = std::max(1.0, (rows[r + 1] - rows[r]) * kPointsPerMm);
        // Which text holds each cell: merges must never overlap, so a text over cells another holds
        // keeps its first cell only, and one whose first cell is taken joins the text there.
        std::vector<std::vector<int>> owner(rowCount, std::vector<int>(columns.size() - 1, -1));
        for (const PreparedItem& it : page.items) {
            if (it.kind != PreparedItem::Kind::Text || it.lines.isEmpty() || it.font < 0)
                continue;
            // n edges bound n - 1 cells, so the start is clamped to the last cell. The end takes
            // the cell before its edge, but not one before the start: a text from edge 1 to edge 3
            // covers cells 1 and 2, and one whose two edges coincide still gets a cell.
            const int top = std::min(edgeIndex(rows, it.rect.top()), rowCount - 1);
            const int left = std::min(edgeIndex(columns, it.rect.left()), int(columns.size()) - 2);
            const int bottom = std::max(top, edgeIndex(rows, it.rect.bottom()) - 1);
            const int right = std::max(left, edgeIndex(columns, it.rect.right()) - 1);
            const QString text = it.lines.join(QLatin1Char('\n'));
            if (owner[top][left] >= 0) {
                // owner holds indexes into the cells of the whole sheet, not of this page. The
                // joined text keeps the style of the one already there.
                sheet::Cell& taken = out.cells[owner[top][left]];
                taken.value.text += QLatin1Char('\n') + text;
                continue;
            }
            bool free = true;
            for (int r = top; r <= bottom && free; ++r)
                for (int c = left; c <= right && free; ++c)
                    free = owner[r][c] < 0;
            const int lastRow = free ? bottom : top, lastColumn = free ? right : left;
            const PreparedFont& f = report.fonts.at(it.font);
            sheet::Style style;
            style.font = {f.family, f.pointSize, f.bold, f.italic, f.underline, false, it.color & 0xffffff};
            style.hAlign = it.align == PreparedItem::Align::Left     ? sheet::HAlign::Left
                           : it.align == PreparedItem::Align::Center ? sheet::HAlign::Center
                                                                     : sheet::HAlign::Right;
            style.vAlign = sheet::VAlign::Top;
            style.wrap = it.lines.size() > 1;
            style.border = it.sides != 0;
            // A fully transparent fill means no fill, so the style's own is left unset; otherwise
            // the alpha is dropped.
            if (qAlpha(it.fill) != 0)
                style.fill = it.fill & 0xffffff;
            style.format.kind = sheet::NumberFormat::Kind::Text;
            out.cells.push_back({firstRow + top, left, sheet::CellValue::of(text), out.addStyle(style)});
            for (int r = top; r <= lastRow; ++r)
                for (int c = left; c <= lastColumn; ++c)
                    owner[r][c] = int(out.cells.size()) - 1;
            // Bounds are inclusive and count rows of the sheet; a text in a single cell needs no
            // merge.
            if (lastRow > top || lastColumn > left)
                out.merges.push_back({firstRow + top, left, firstRow + lastRow, lastColumn});
        }
        firstRow += rowCount;
    }
    // No data block: every row is above it.
    out.data.firstRow = firstRow;
    return out;
}

QString WorkbookExporter::caption() const
{
    return m_format == Format::Xlsx ? QStringLiteral("Таблица Excel") : QStringLiteral("Таблица OpenDocument");
}

QString WorkbookExporter::fileFilter() const
{
    return m_format == Format::Xlsx ? QStringLiteral("Таблица Excel (*.xlsx)")
                                    : QStringLiteral("Таблица OpenDocument (*.ods)");
}

QString WorkbookExporter::suffix() const
{
    return m_format == Format::Xlsx ? QStringLiteral("xlsx") : QStringLiteral("ods");
}

void WorkbookExporter::write(const PreparedReport& report, const QString& path) const
{
    const sheet::Sheet book = reportSheet(report);
    // The sheet library's error becomes a report Error, so callers deal with one type; other
    // exceptions pass through unchanged.
    try {
        if (m_format == Format::Xlsx)
            sheet::writeXlsx(book, path);
        else
            sheet::writeOds(book, path);
    } catch (const sheet::Error& e) {
        throw Error(Error::Kind::File, QStringLiteral("Не удалось записать файл %1: %2").arg(path, e.reason()));
    }
}

} // namespace report
