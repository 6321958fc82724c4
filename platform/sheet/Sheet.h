#pragma once

#include <QLocale>
#include <QRgb>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace sheet {

struct Font
{
    QString family;
    double size = 10; // points
    bool bold = false, italic = false, underline = false, strikeOut = false;
    QRgb color = 0x000000; // RGB
    bool operator==(const Font&) const = default;
};

enum class HAlign
{
    General,
    Left,
    Center,
    Right
};

enum class VAlign
{
    Top,
    Center,
    Bottom
};

// How a cell's number shows: the workbook's general form, text ("@"), or a display mask
// (text::DisplayMask), the same that shows the value on screen and in print.
struct NumberFormat
{
    enum class Kind
    {
        General,
        Text,
        Mask
    } kind = Kind::General;
    QString mask;
    bool operator==(const NumberFormat&) const = default;
};

struct Style
{
    Font font;
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    bool wrap = false;
    bool border = false; // a thin line all round
    std::optional<QRgb> fill;
    NumberFormat format;
    bool operator==(const Style&) const = default;
};

// A typed cell value: a number is a number, a text is a text (one that begins with "=" too). A number
// from an exact decimal keeps its digits as text too, so that the file holds 87777.4 and not the double
// nearest to it printed to sixteen places. A formula ("=SUM(C3:C9)", A1 references) carries the value it
// computes, which a program that does not recalculate on opening shows.
struct CellValue
{
    enum class Kind
    {
        Empty,
        Number,
        Text,
        Formula
    } kind = Kind::Empty;
    double number = 0; // a formula's computed value too
    QString text;      // a number's exact decimal ("-12.5"), or empty; a formula's text

    static CellValue of(double v) { return {Kind::Number, v, {}}; }
    static CellValue of(const QString& v) { return {Kind::Text, 0, v}; }
    static CellValue ofDecimal(double v, const QString& digits) { return {Kind::Number, v, digits}; }
    static CellValue ofFormula(const QString& formula, double computed)
    {
        return {Kind::Formula, computed, formula};
    }
};

struct Cell
{
    int row = 0, column = 0;
    CellValue value;
    int style = 0;
};

// A merged area; its value and style are those of its top left cell.
struct Merge
{
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const Merge&) const = default;
};

// The rows of the data block, asked for once each, in order, so that a long list is never copied whole.
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    // cells: one per column of the block, already sized.
    virtual void row(int index, std::vector<CellValue>& cells) = 0;
};

struct DataBlock
{
    int firstRow = 0;
    std::vector<int> columnStyles;   // the block's columns from column 0
    std::optional<double> rowHeight; // points
    RowSource* source = nullptr;     // not owned; none: no data rows
};

// One worksheet: cells above the data block, merges, sizes, the data block and the active cell.
// A sheet's width in characters (the unit of its column widths: the digit of its standard font, 7 pixels
// of a 96 dpi screen, and 5 pixels of margin) of a column so many pixels wide on a screen of that dpi.
double sheetChars(int pixels, int dpi);
double sheetPoints(double chars); // the width of so many characters, in points

struct Sheet
{
    QString name = QStringLiteral("Лист1");
    std::vector<Style> styles;
    std::vector<Cell> cells; // outside the data block, in any order
    std::vector<Merge> merges;
    std::vector<double> columnWidths; // the sheet's characters (sheetChars), from column 0
    std::map<int, double> rowHeights; // points, rows outside the data block
    DataBlock data;
    int activeRow = 0, activeColumn = 0;
    // The language of the number styles, for a file format that keeps one; also the texts shown beside
    // the numbers there.
    QLocale locale = QLocale(QLocale::Russian, QLocale::Russia);

    // The style's index; equal styles share one.
    int addStyle(const Style& style);
};

// Told the rows of the data block written so far; once more with every row when the file itself is
// being written.
using Progress = std::function<void(int rowsWritten)>;

} // namespace sheet
