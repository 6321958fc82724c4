#pragma once

#include <QImage>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Prepared pages: what the renderer makes of a template and its data, and what the preview,
// the printer and the exports draw. Everything is settled here (texts broken into lines,
// positions in millimetres from the page's top-left corner), so that every device shows the
// same pages, and a saved report reopens as it was.
namespace report {

struct PreparedFont
{
    QString family;
    double pointSize = 10;
    bool bold = false, italic = false, underline = false;
    double lineHeight = 0; // mm, as the renderer laid the lines out
    bool operator==(const PreparedFont&) const = default;
};

struct PreparedItem
{
    enum class Kind : std::uint8_t
    {
        Text,
        Line,
        Rect,
        Picture
    };
    enum Side : std::uint8_t
    {
        Left = 1,
        Top = 2,
        Right = 4,
        Bottom = 8
    };
    enum class Align : std::uint8_t
    {
        Left,
        Center,
        Right
    };

    Kind kind = Kind::Text;
    QRectF rect; // mm; a line goes from the top-left to the bottom-right corner
    // Text
    QStringList lines;
    int font = -1;
    double textTop = 0; // mm from the rect's top to the first line
    double padding = 0; // mm left and right
    Align align = Align::Left;
    QRgb color = 0xff000000;
    QRgb fill = 0; // alpha 0: none
    // Frame of a text or picture; the outline of a rectangle; the stroke of a line
    std::uint8_t sides = 0;
    double lineWidth = 0; // mm
    QRgb lineColor = 0xff000000;
    // Picture
    int picture = -1;
    bool keepAspect = true;

    bool operator==(const PreparedItem&) const = default;
};

struct PreparedPage
{
    QSizeF size; // mm
    std::vector<PreparedItem> items;
    bool operator==(const PreparedPage&) const = default;
};

struct PreparedReport
{
    QString title;
    std::vector<PreparedFont> fonts;
    std::vector<QImage> pictures;
    std::vector<PreparedPage> pages;
    bool operator==(const PreparedReport&) const = default;
};

} // namespace report
