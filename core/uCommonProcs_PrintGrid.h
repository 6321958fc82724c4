#pragma once

#include <QDateTime>
#include <QPageLayout>
#include <QString>

#include <memory>
#include <optional>

namespace grid {
class DataGrid;
}
namespace report {
class Report;
}

// Above this many shown columns a grid prints on landscape pages.
inline constexpr int kPrintGridPortraitColumns = 8;

// The report that prints the grid as it shows: its shown columns in their order with their titles of
// several levels, fitted to the page width by their widths; its shown rows in their order, each row as
// tall as its texts; the footer totals while they are on. The title, " - " and the time of printing head
// the first page; footerText (when not empty) is centred at the foot of every page. The cells' texts are
// the grid's own, so a value reads the same on the screen and on paper. The grid must outlive the report.
// Without a page layout: A4 with margins of 1 cm, landscape above eight columns.
std::unique_ptr<report::Report> GridReport(const grid::DataGrid& grid, const QString& title,
                                           const QString& footerText, const QDateTime& printedAt,
                                           const std::optional<QPageLayout>& layout = std::nullopt);

// The print preview of the grid, modally; the user prints from it. A paper, orientation or margins chosen
// there fit the table to the new width.
void PrintGrid(const grid::DataGrid& grid, const QString& title, const QString& footerText);
