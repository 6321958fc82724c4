#pragma once

#include "platform/report/model/Template.h"
#include "platform/report/prepared/PreparedReport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace report {

// Fonts of a report and the breaking of texts into lines, measured at a fixed high resolution
// without hinting, so that the lines fit alike on the screen, the printer and in a PDF.
class TextMeasurer
{
public:
    static constexpr double kPadV = 0.2; // mm above and below the lines of a text

    TextMeasurer();

    // The index of the font in fonts(); the same font gives the same index.
    int addFont(const PreparedFont& described);
    const std::vector<PreparedFont>& fonts() const { return m_fonts; }
    double lineHeight(int font) const { return m_fonts[font].lineHeight; }

    // Paragraphs at line breaks; with wrap, each paragraph at word boundaries (inside a word
    // when one word is too long) to the width.
    QStringList breakLines(int font, const QString& text, double widthMm, bool wrap) const;
    double textWidth(int font, const QString& text) const; // mm

    // Keeps the lines that fit the text's height (one at least) and sets where the first one
    // stands, by the vertical alignment.
    static void placeLines(PreparedItem& text, double lineHeight, VAlign valign);

    // The font as a painter on a device of `dpi` draws it at `pixelsPerMm`.
    static QFont deviceFont(const PreparedFont& described, double pixelsPerMm, double deviceDpi);

private:
    struct Entry
    {
        QFont font;
        QFontMetricsF metrics;
    };
    QImage m_device;
    std::vector<PreparedFont> m_fonts;
    std::vector<Entry> m_entries;
};

} // namespace report
