/*
 * Builds the whole report as one HTML string in memory, then saves it in a single call. Pages
 * become relatively positioned divs and their items absolutely positioned divs inside them,
 * measured in millimetres, so places come from the prepared page and not from the browser's flow.
 * Line items are emitted at once as empty divs; the others gather style and content first. A
 * failed save throws Error.
 */
#include "platform/report/export/HtmlExporter.h"

#include "platform/report/Error.h"
#include "platform/text/SaveFile.h"

#include <QBuffer>
#include <QColor>

namespace report {

namespace {

// QString::number ignores the locale, so the decimal mark is a point, as CSS needs: 12.5 gives
// "12.50mm".
QString mm(double v)
{
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

// name() gives #rrggbb without the alpha, so write() has to test a fill's alpha before asking for
// its colour.
QString css(QRgb c)
{
    return QColor::fromRgba(c).name();
}

} // namespace

void HtmlExporter::write(const PreparedReport& report, const QString& path) const
{
    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                           "<style>body{background:#888;margin:0}.p{position:relative;background:#fff;"
                           "margin:5mm auto;overflow:hidden}.i{position:absolute;box-sizing:border-box;"
                           "white-space:pre;overflow:hidden}</style></head><body>\n")
                .arg(report.title.toHtmlEscaped());
    for (const PreparedPage& page : report.pages) {
        html += QStringLiteral("<div class=\"p\" style=\"width:%1;height:%2\">\n")
                    .arg(mm(page.size.width()), mm(page.size.height()));
        for (const PreparedItem& it : page.items) {
            QString style =
                QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                    .arg(mm(it.rect.x()), mm(it.rect.y()), mm(it.rect.width()), mm(it.rect.height()));
            // A line is drawn as the top border of a box of zero height, its thickness being
            // lineWidth. A negative width is raised to 0, since CSS rejects negative widths.
            if (it.kind == PreparedItem::Kind::Line) {
                style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;border-top:%5 solid %6;")
                            .arg(mm(it.rect.x()), mm(it.rect.y()), mm(std::max(it.rect.width(), 0.0)), mm(0),
                                 mm(it.lineWidth), css(it.lineColor));
                html += QStringLiteral("<div class=\"i\" style=\"%1\"></div>\n").arg(style);
                continue;
            }
            // A fully transparent fill must be left out: its colour without alpha would paint an
            // opaque box over what lies beneath.
            if (qAlpha(it.fill) != 0)
                style += QStringLiteral("background:%1;").arg(css(it.fill));
            const QString border = QStringLiteral("%1 solid %2").arg(mm(it.lineWidth), css(it.lineColor));
            // Sides are bit flags, so a box may have any mix of borders. With
            // box-sizing:border-box they take their room inside the item's width and height and do
            // not enlarge it.
            if (it.sides & PreparedItem::Left)
                style += QStringLiteral("border-left:%1;").arg(border);
            if (it.sides & PreparedItem::Top)
                style += QStringLiteral("border-top:%1;").arg(border);
            if (it.sides & PreparedItem::Right)
                style += QStringLiteral("border-right:%1;").arg(border);
            if (it.sides & PreparedItem::Bottom)
                style += QStringLiteral("border-bottom:%1;").arg(border);
            QString content;
            // A negative font or picture index means there is nothing to look up; such an item
            // still gets its box, with fill and borders but no content.
            if (it.kind == PreparedItem::Kind::Text && it.font >= 0) {
                const PreparedFont& f = report.fonts[it.font];
                // The top padding is textTop, the sides share one padding through the repeated %6,
                // and the bottom has none.
                style += QStringLiteral(
                             "font-family:'%1';font-size:%2pt;line-height:%3;color:%4;padding:%5 %6 0 %6;")
                             .arg(f.family)
                             .arg(f.pointSize)
                             .arg(mm(f.lineHeight), css(it.color), mm(it.textTop), mm(it.padding));
                if (f.bold)
                    style += QStringLiteral("font-weight:bold;");
                if (f.italic)
                    style += QStringLiteral("font-style:italic;");
                if (f.underline)
                    style += QStringLiteral("text-decoration:underline;");
                if (it.align != PreparedItem::Align::Left)
                    style += it.align == PreparedItem::Align::Center ? QStringLiteral("text-align:center;")
                                                                     : QStringLiteral("text-align:right;");
                QStringList lines;
                // Lines are escaped before joining, otherwise the <br> tags would be escaped too.
                // With white-space:pre the browser adds no breaks, so the text keeps the lines it
                // was prepared with.
                for (const QString& line : it.lines)
                    lines << line.toHtmlEscaped();
                content = lines.join(QStringLiteral("<br>"));
            } else if (it.kind == PreparedItem::Kind::Picture && it.picture >= 0) {
                // The picture is encoded as PNG in memory and embedded as base64, so the HTML
                // needs no files beside it.
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                report.pictures[it.picture].save(&buffer, "PNG");
                content = QStringLiteral("<img style=\"width:100%;height:100%;object-fit:%1\" "
                                         "src=\"data:image/png;base64,%2\">")
                              .arg(it.keepAspect ? QStringLiteral("contain") : QStringLiteral("fill"),
                                   QString::fromLatin1(png.toBase64()));
            }
            html += QStringLiteral("<div class=\"i\" style=\"%1\">%2</div>\n").arg(style, content);
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body></html>\n");
    QString reason;
    if (!text::saveWholeFile(path, html.toUtf8(), &reason))
        throw Error(Error::Kind::File, QStringLiteral("Не удалось записать файл %1: %2").arg(path, reason));
}

} // namespace report
