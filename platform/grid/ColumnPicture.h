#pragma once

#include "platform/grid/ValueText.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <vector>

namespace grid {

// One column as the grid shows it.
struct ShownColumn
{
    int column = -1; // the grid's column index: its cells' texts are the model's cellText of it
    int field = -1;  // the data set's field; -1 when the column shows none
    QString fieldName;
    FieldKind kind = FieldKind::Text; // Text when the column shows no field
    int scale = 0;                    // decimals of an exact number's field
    int width = 0;                    // pixels
    Qt::Alignment alignment;
    QString caption;     // "A|B|C"
    QStringList levels;  // the caption's levels from the top, as the header draws them
    QString displayMask; // empty: the value's plain text
    QString footer;      // the footer cell's text while the totals are shown
    bool last = false;   // the grid's last column by position: the clipboard ends its lines there
};

// What a grid shows of its columns at one moment, for whatever renders the list elsewhere (a workbook,
// paper, the clipboard): the shown columns in their visual order and the fonts they are drawn in.
struct ColumnPicture
{
    std::vector<ShownColumn> columns;
    QFont gridFont, titleFont;
    QColor textColor, titleColor;
    int rowHeight = 0; // pixels of a data row
    int dpi = 96;      // the grid's logical dots per inch: what its pixels measure
    bool totalsShown = false;
};

} // namespace grid
