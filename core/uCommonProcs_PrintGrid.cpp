#include "core/uCommonProcs_PrintGrid.h"

#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Dialogs.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DataView.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/TitleLayout.h"
#include "platform/report/Report.h"
#include "platform/report/data/DataSource.h"
#include "platform/report/model/Template.h"
#include "platform/report/preview/PreviewWindow.h"
#include "platform/report/render/TextMeasurer.h"

#include <QLocale>
#include <QPageSize>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

const QString kSource = QStringLiteral("Grid");
constexpr double kMargin = 10;   // mm on every side
constexpr double kPadding = 0.5; // mm left and right inside a cell
constexpr double kPadV = 0.6;    // mm above and below a cell's lines

// The grid's shown cells as texts, a column per shown grid column in visual order.
class TGridTextSource : public report::DataSource
{
public:
    TGridTextSource(const grid::DataGrid& grid, const grid::ColumnPicture& picture) : m_grid(grid)
    {
        for (const grid::ShownColumn& c : picture.columns)
            m_columns.push_back(c.column);
    }
    int columnCount() const override { return static_cast<int>(m_columns.size()); }
    QString columnName(int column) const override { return QStringLiteral("C%1").arg(column); }
    int rowCount() const override { return m_grid.view() ? m_grid.view()->rowCount() : 0; }
    report::Value value(int row, int column) const override
    {
        return m_grid.gridModel()->cellText(row, m_columns[column]);
    }

private:
    const grid::DataGrid& m_grid;
    std::vector<int> m_columns; // the grid's, in the picture's order
};

report::HAlign hAlign(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return report::HAlign::Right;
    return a & Qt::AlignHCenter ? report::HAlign::Center : report::HAlign::Left;
}

report::Item cellText(double x, double w, double h, const QString& text, report::HAlign align)
{
    report::Item it;
    it.kind = report::ItemKind::Text;
    it.x = x;
    it.w = w;
    it.h = h;
    it.text = text;
    it.align = align;
    it.padding = kPadding;
    return it;
}

// The frame of a table cell: as tall as its band once the band has grown with the tallest text.
report::Item cellFrame(double x, double w, double h)
{
    report::Item it = cellText(x, w, h, {}, report::HAlign::Left);
    it.frame = {true, true, true, true, 0.2, Qt::black};
    it.stretch = report::Stretch::Band;
    return it;
}

} // namespace

std::unique_ptr<report::Report> GridReport(const grid::DataGrid& grid, const QString& title,
                                           const QString& footerText, const QDateTime& printedAt,
                                           const std::optional<QPageLayout>& layout)
{
    const grid::ColumnPicture picture = grid.columnPicture();
    const std::vector<grid::ShownColumn>& columns = picture.columns;
    const QFont& gridFont = picture.gridFont;
    const QString family = gridFont.family();
    const double size = gridFont.pointSizeF() > 0 ? gridFont.pointSizeF() : 8;

    report::Template t;
    t.font = QStringLiteral("%1,%2").arg(family).arg(size);
    report::Page page;
    page.orientation = static_cast<int>(columns.size()) > kPrintGridPortraitColumns
                           ? report::Orientation::Landscape
                           : report::Orientation::Portrait;
    page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = kMargin;
    if (layout) {
        QSizeF paper = layout->pageSize().size(QPageSize::Millimeter);
        if (paper.width() > paper.height())
            paper.transpose();
        page.paper = paper;
        page.orientation = layout->orientation() == QPageLayout::Landscape ? report::Orientation::Landscape
                                                                           : report::Orientation::Portrait;
        const QMarginsF m = layout->margins(QPageLayout::Millimeter);
        page.marginLeft = m.left();
        page.marginTop = m.top();
        page.marginRight = m.right();
        page.marginBottom = m.bottom();
    }
    const double body = page.bodyWidth();

    // Widths in proportion to the grid's, the whole table as wide as the page.
    std::vector<double> x, w;
    double pixels = 0;
    for (const grid::ShownColumn& c : columns)
        pixels += std::max(1, c.width);
    double left = 0;
    for (const grid::ShownColumn& c : columns) {
        x.push_back(left);
        w.push_back(body * std::max(1, c.width) / pixels);
        left += w.back();
    }

    report::TextMeasurer measure;
    const int plain = measure.addFont({family, size, false, false, false, 0});
    const int bold = measure.addFont({family, size, true, false, false, 0});
    const double line = measure.lineHeight(plain);
    const auto heightOf = [&](int font, const QString& text, double width) {
        return measure.breakLines(font, text, width - 2 * kPadding, true).size() * measure.lineHeight(font) +
               2 * kPadV;
    };

    report::Band titleBand;
    titleBand.kind = report::BandKind::Title;
    const QString heading =
        title + QStringLiteral(" - ") + QLocale::c().toString(printedAt, QStringLiteral("dd.MM.yyyy HH:mm"));
    const int titleFont = measure.addFont({family, size + 4, true, false, false, 0});
    titleBand.height = heightOf(titleFont, heading, body) + 2;
    report::Item headingItem = cellText(0, body, titleBand.height - 2, heading, report::HAlign::Center);
    headingItem.font = QStringLiteral(",%1,bold").arg(size + 4);
    headingItem.expressions = false;
    headingItem.stretch = report::Stretch::Text;
    titleBand.items.push_back(headingItem);
    page.title = titleBand;

    report::DataBand data;
    data.name = QStringLiteral("Rows");
    data.dataSet = kSource;
    data.printIfEmpty = true;

    // The titles: levels of "A|B|C" merged over neighbours, each level as tall as its tallest cell.
    QStringList captions;
    for (const grid::ShownColumn& c : columns)
        captions << c.caption;
    const grid::TitleLayout titles = grid::layoutTitles(captions);
    std::vector<double> levelHeight(titles.depth, line + 2 * kPadV);
    for (const grid::TitleCell& cell : titles.cells)
        if (cell.levels == 1) {
            const double width = x[cell.last] + w[cell.last] - x[cell.first];
            levelHeight[cell.level] = std::max(levelHeight[cell.level], heightOf(bold, cell.text, width));
        }
    std::vector<double> levelTop(titles.depth + 1, 0);
    for (int l = 0; l < titles.depth; ++l)
        levelTop[l + 1] = levelTop[l] + levelHeight[l];
    report::Band header;
    header.kind = report::BandKind::Header;
    header.repeat = true;
    header.font = QStringLiteral(",,bold");
    header.height = levelTop[titles.depth];
    for (const grid::TitleCell& cell : titles.cells) {
        const double cx = x[cell.first];
        const double cw = x[cell.last] + w[cell.last] - cx;
        report::Item it = cellText(cx, cw, levelTop[cell.level + cell.levels] - levelTop[cell.level],
                                   cell.text, report::HAlign::Center);
        it.y = levelTop[cell.level];
        it.valign = report::VAlign::Center;
        it.expressions = false;
        it.frame = {true, true, true, true, 0.2, Qt::black};
        header.items.push_back(it);
    }
    data.header = header;

    data.row.kind = report::BandKind::Row;
    data.row.height = line + 2 * kPadV;
    for (std::size_t i = 0; i < columns.size(); ++i)
        data.row.items.push_back(cellFrame(x[i], w[i], data.row.height));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        report::Item it =
            cellText(x[i], w[i], data.row.height, QStringLiteral("[%1.\"C%2\"]").arg(kSource).arg(i),
                     hAlign(columns[i].alignment));
        it.stretch = report::Stretch::Text;
        data.row.items.push_back(it);
    }

    if (picture.totalsShown) {
        report::Band footer;
        footer.kind = report::BandKind::Footer;
        footer.font = QStringLiteral(",,bold");
        footer.height = line + 2 * kPadV;
        for (std::size_t i = 0; i < columns.size(); ++i)
            footer.items.push_back(cellFrame(x[i], w[i], footer.height));
        for (std::size_t i = 0; i < columns.size(); ++i) {
            report::Item it =
                cellText(x[i], w[i], footer.height, columns[i].footer, hAlign(columns[i].alignment));
            it.expressions = false;
            it.stretch = report::Stretch::Text;
            footer.items.push_back(it);
        }
        data.footer = footer;
    }
    page.data.push_back(std::move(data));

    if (!footerText.isEmpty()) {
        report::Band foot;
        foot.kind = report::BandKind::PageFooter;
        foot.height = line + 2 * kPadV + 1;
        report::Item it = cellText(0, body, foot.height - 1, footerText, report::HAlign::Center);
        it.y = 1;
        it.expressions = false;
        it.wrap = false;
        foot.items.push_back(it);
        page.pageFooter = foot;
    }
    t.dataSets << kSource;
    t.pages.push_back(std::move(page));

    auto r = std::make_unique<report::Report>();
    r->setTemplate(t);
    r->setDataSource(kSource, std::make_shared<TGridTextSource>(grid, picture));
    return r;
}

void PrintGrid(const grid::DataGrid& grid, const QString& title, const QString& footerText)
{
    const QDateTime printedAt = QDateTime::currentDateTime();
    report::PreparedReport pages;
    QPageLayout layout;
    {
        TWaitCursor wait;
        const auto r = GridReport(grid, title, footerText, printedAt);
        const report::Page& page = r->reportTemplate().pages.front();
        layout = QPageLayout(QPageSize(page.paper, QPageSize::Millimeter),
                             page.orientation == report::Orientation::Landscape ? QPageLayout::Landscape
                                                                                : QPageLayout::Portrait,
                             QMarginsF(page.marginLeft, page.marginTop, page.marginRight, page.marginBottom),
                             QPageLayout::Millimeter);
        pages = r->prepare();
    }
    report::PreviewWindow preview(std::move(pages), grid.window());
    preview.setRebuild(layout, [&](const QPageLayout& chosen) {
        return GridReport(grid, title, footerText, printedAt, chosen)->prepare();
    });
    preview.exec();
}
