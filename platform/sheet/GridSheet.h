#pragma once

#include "platform/sheet/Sheet.h"

#include <QFontMetricsF>
#include <QStringList>

#include <optional>
#include <vector>

namespace sheet {

// The kind of a list column's field, which sets its cells' type and format in a workbook.
enum class TypeCode
{
    I,     // whole numbers
    F,     // fractional numbers
    Money, // currency
    D,
    Time,
    DT,
    Bool,
    T // everything else: texts, codes
};

struct ExportColumn
{
    double width = 10; // the sheet's characters (sheetChars of the grid's pixels)
    TypeCode type = TypeCode::T;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Center;
    QStringList levels; // the title's levels, from the top
    QString mask;       // the column's display mask; empty: the type's format
};

// A list as it goes into a workbook: its shown columns in their order, the widths and fonts of its grid,
// the caption and the filter lines (name=value) above the table.
struct ListExport
{
    std::vector<ExportColumn> columns;
    Font titleFont, dataFont;
    QString caption;
    std::optional<QStringList> filterLines;
};

enum class Flavour
{
    Excel,
    Calc
};

// The multi-level title block: d rows (the most levels of any column); a title of two or more levels
// puts its last level on the bottom row. Equal texts side by side merge in every row but the bottom
// one; a title then merges down over the empty rows below it, never over a neighbour's lower text.
struct TitleBlock
{
    int depth = 0;
    std::vector<std::vector<QString>> texts; // [row][column]; emptied where a merge covers a cell
    std::vector<Merge> merges;               // rows from 0
};
TitleBlock layoutTitleBlock(const std::vector<QStringList>& levels);

// The points a cell takes in height for its text in the font: one line, or the lines the text makes
// wrapped to a width in points; with the cell's margins.
double cellHeight(const Font& font, const QString& text, std::optional<double> wrapWidth = std::nullopt);

// The points texts take in width in one font, with the cell's margins; a text of lines its longest line.
class CellWidths
{
public:
    explicit CellWidths(const Font& font);
    double of(const QString& text) const;

private:
    QFontMetricsF m_metrics;
};

// The sheet of a list from the top: the caption row (merged over five columns), the filter rows (name
// over two columns, the value bold as text), the grey title block, the data rows from `rows` (which
// must outlive the sheet). Only the caption and the titles wrap, and their rows are as tall as their
// lines; data rows are one line of the data font. Widths are capped at 125 characters.
Sheet buildGridSheet(const ListExport& list, RowSource& rows, Flavour flavour);

} // namespace sheet
