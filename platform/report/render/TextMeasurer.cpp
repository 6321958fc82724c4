/*
 * Measures text in millimetres against a one-pixel image set to 1200 dpi, and splits it into
 * lines. addFont() has to come first: the index it returns selects the same font in two parallel
 * vectors, and the width and line-breaking methods take that index. placeLines() and deviceFont()
 * use no object state; one trims and positions lines already broken, the other builds a font for
 * the real output device.
 */
#include "platform/report/render/TextMeasurer.h"

#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace report {

namespace {

constexpr double kDpi = 1200;
constexpr double kMmPerPixel = 25.4 / kDpi;

QFont makeFont(const PreparedFont& described)
{
    QFont f(described.family);
    f.setPointSizeF(described.pointSize);
    f.setBold(described.bold);
    f.setItalic(described.italic);
    f.setUnderline(described.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace

TextMeasurer::TextMeasurer() : m_device(1, 1, QImage::Format_ARGB32)
{
    const int dotsPerMeter = qRound(kDpi / 0.0254);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

// The height lh must be above zero. In a box 10 mm high with 4 mm lines, (10 - 0.4) / 4 = 2.4, so
// two lines stay; centred they start at 1 mm, at the bottom at 1.8 mm. The 1e-6 keeps a line that
// fits exactly from being lost to rounding.
void TextMeasurer::placeLines(PreparedItem& p, double lh, VAlign valign)
{
    const int fit = std::max(1, int(std::floor((p.rect.height() - 2 * kPadV) / lh + 1e-6)));
    if (p.lines.size() > fit)
        p.lines = p.lines.mid(0, fit);
    const double textHeight = p.lines.size() * lh;
    switch (valign) {
    case VAlign::Top:
        p.textTop = kPadV;
        break;
    case VAlign::Center:
        p.textTop = (p.rect.height() - textHeight) / 2;
        break;
    case VAlign::Bottom:
        p.textTop = p.rect.height() - kPadV - textHeight;
        break;
    }
}

int TextMeasurer::addFont(const PreparedFont& described)
{
    // The line height is measured below, so it is zeroed on both sides and a caller's value cannot
    // split one font into two entries.
    PreparedFont key = described;
    key.lineHeight = 0;
    for (int i = 0; i < int(m_fonts.size()); ++i) {
        PreparedFont known = m_fonts[i];
        known.lineHeight = 0;
        if (known == key)
            return i;
    }
    const QFont font = makeFont(described);
    QFontMetricsF metrics(font, &m_device);
    key.lineHeight = metrics.lineSpacing() * kMmPerPixel;
    m_fonts.push_back(key);
    m_entries.push_back({font, metrics});
    return int(m_fonts.size()) - 1;
}

double TextMeasurer::textWidth(int font, const QString& text) const
{
    return m_entries[font].metrics.horizontalAdvance(text) * kMmPerPixel;
}

QStringList TextMeasurer::breakLines(int font, const QString& text, double widthMm, bool wrap) const
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    const Entry& e = m_entries[font];
    const double width = widthMm / kMmPerPixel;
    QString normalized = text;
    // Pairs go first; otherwise "\r\n" would turn into two breaks and add an empty line.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        if (!wrap || paragraph.isEmpty() || e.metrics.horizontalAdvance(paragraph) <= width) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, e.font, &m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(std::max(width, 1.0));
            // The space at the break still counts in the line's length, so it is cut off here.
            QString part = paragraph.mid(line.textStart(), line.textLength());
            while (part.endsWith(QLatin1Char(' ')))
                part.chop(1);
            lines << part;
        }
        layout.endLayout();
    }
    return lines;
}

// With 10 pt at 96 dpi and twice the natural scale (7.559 pixels per mm), the size becomes 10 *
// 7.559 * 25.4 / 96 = 20 pt.
QFont TextMeasurer::deviceFont(const PreparedFont& described, double pixelsPerMm, double deviceDpi)
{
    PreparedFont scaled = described;
    // A point is 1/72 inch; the painter turns points into pixels at the device's dpi.
    scaled.pointSize = described.pointSize * pixelsPerMm * 25.4 / deviceDpi;
    return makeFont(scaled);
}

} // namespace report
