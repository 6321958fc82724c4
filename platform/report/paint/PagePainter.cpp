/*
 * Draws one prepared page by walking its items in order, so later items cover earlier ones. Each
 * item is filled first, then its text, line or picture is drawn, then its frame. Millimetres are
 * multiplied by the given scale here, and the painter's own transform is left to place the page.
 * PDF output keeps exact widths, while other devices get whole-pixel pens and text squeezed to its
 * place. Device fonts are cached between calls.
 */
#include "platform/report/paint/PagePainter.h"

#include "platform/report/render/TextMeasurer.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace report {

PagePainter::PagePainter(const PreparedReport& report) : m_report(report) {}

// Builds the device fonts for the whole report at once, so the index is that of the report's font
// list and must lie within it. The starting scale of 0 makes the first call build them. The
// returned reference lasts until the next rebuild.
const QFont& PagePainter::font(int index, double pixelsPerMm, double dpi)
{
    if (pixelsPerMm != m_fontsScale || dpi != m_fontsDpi || m_fonts.size() != m_report.fonts.size()) {
        m_fonts.clear();
        for (const PreparedFont& f : m_report.fonts)
            m_fonts.push_back(TextMeasurer::deviceFont(f, pixelsPerMm, dpi));
        m_fontsScale = pixelsPerMm;
        m_fontsDpi = dpi;
    }
    return m_fonts[index];
}

void PagePainter::paint(QPainter& painter, int pageIndex, double s)
{
    const PreparedPage& page = m_report.pages.at(pageIndex);
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    auto scaled = [s](const QRectF& r) {
        return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
    };
    const bool exact = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf;
    // On the screen a frame is a whole number of pixels wide, or it would come out one or two.
    auto penWidth = [s, exact](double mm) {
        // At 3.78 pixels per mm a width of 0.2 mm is 0.756 and rounds to 1 pixel; at 1 pixel per
        // mm it would round to 0, so the minimum keeps the line visible.
        return exact ? mm * s : std::max(1.0, std::round(mm * s));
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PreparedItem& it : page.items) {
        const QRectF r = scaled(it.rect);
        if (qAlpha(it.fill) != 0)
            painter.fillRect(r, QColor::fromRgba(it.fill));
        switch (it.kind) {
        case PreparedItem::Kind::Text: {
            // Leaves only the switch, so a text without lines still gets its frame below, and its
            // font index, which may be -1, is not used.
            if (it.lines.isEmpty())
                break;
            const PreparedFont& fontFace = m_report.fonts[it.font];
            painter.setFont(font(it.font, s, dpi));
            painter.setPen(QColor::fromRgba(it.color));
            // Each entry is already one line, so Qt must not break it again; without clipping,
            // glyphs taller than the line height stay whole.
            const int flags = Qt::TextSingleLine | Qt::TextDontClip | Qt::AlignVCenter |
                              (it.align == PreparedItem::Align::Left     ? Qt::AlignLeft
                               : it.align == PreparedItem::Align::Center ? Qt::AlignHCenter
                                                                         : Qt::AlignRight);
            const double lh = fontFace.lineHeight * s;
            QRectF line(r.x() + it.padding * s, r.y() + it.textTop * s, r.width() - 2 * it.padding * s, lh);
            const QFontMetricsF metrics(painter.font(), painter.device());
            for (const QString& text : it.lines) {
                // Lines were broken at the renderer's resolution; the screen, which rounds glyph
                // sizes, may draw one a little wider, which is then narrowed to its place.
                const double width = exact ? 0 : metrics.horizontalAdvance(text);
                if (width > line.width() && line.width() > 0) {
                    painter.save();
                    const double x = it.align == PreparedItem::Align::Left    ? line.left()
                                     : it.align == PreparedItem::Align::Right ? line.right()
                                                                              : line.center().x();
                    painter.translate(x, 0);
                    painter.scale(line.width() / width, 1);
                    painter.translate(-x, 0);
                    painter.drawText(line, flags, text);
                    painter.restore();
                } else {
                    painter.drawText(line, flags, text);
                }
                line.translate(0, lh);
            }
            break;
        }
        case PreparedItem::Kind::Line: {
            QPen pen(QColor::fromRgba(it.lineColor), penWidth(it.lineWidth));
            painter.setPen(pen);
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case PreparedItem::Kind::Rect:
        case PreparedItem::Kind::Picture:
            if (it.kind == PreparedItem::Kind::Picture && it.picture >= 0) {
                const QImage& image = m_report.pictures[it.picture];
                QRectF target = r;
                if (it.keepAspect && !image.isNull()) {
                    QSizeF size = image.size();
                    // A 200 by 100 image in a 50 by 50 rect becomes 50 by 25 and is then moved
                    // down by 12.5 to sit in the middle.
                    size.scale(r.size(), Qt::KeepAspectRatio);
                    target = QRectF(r.x() + (r.width() - size.width()) / 2,
                                    r.y() + (r.height() - size.height()) / 2, size.width(), size.height());
                }
                painter.drawImage(target, image);
            }
            break;
        }
        if (it.sides != 0 && it.lineWidth > 0) {
            QPen pen(QColor::fromRgba(it.lineColor), penWidth(it.lineWidth));
            // Sides may be drawn as separate lines; square caps extend each by half the pen's
            // width, so that two of them close the corner they share.
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            if (it.sides ==
                (PreparedItem::Left | PreparedItem::Top | PreparedItem::Right | PreparedItem::Bottom)) {
                // With a brush set by the caller, drawRect would fill the rect and cover the
                // content.
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            } else {
                if (it.sides & PreparedItem::Left)
                    painter.drawLine(r.topLeft(), r.bottomLeft());
                if (it.sides & PreparedItem::Top)
                    painter.drawLine(r.topLeft(), r.topRight());
                if (it.sides & PreparedItem::Right)
                    painter.drawLine(r.topRight(), r.bottomRight());
                if (it.sides & PreparedItem::Bottom)
                    painter.drawLine(r.bottomLeft(), r.bottomRight());
            }
        }
    }
    painter.restore();
}

} // namespace report
