/*
 * Builds the whole XML document in memory and saves it in one call at the end, so an exception
 * while building leaves the target file untouched. Fonts come first, numbered by their index, and
 * each text names its font by that number. Pages follow in order, their items as elements whose
 * attributes give place and look and whose content gives lines of text or picture data. A failed
 * save becomes a report Error that carries the reason.
 */
#include "platform/report/export/XmlExporter.h"

#include "platform/report/Error.h"
#include "platform/text/SaveFile.h"

#include <QBuffer>
#include <QColor>
#include <QXmlStreamWriter>

namespace report {

namespace {

// Two decimals and a decimal point whatever the user's locale, so 210 gives 210.00 and other
// programs can parse it.
QString num(double v)
{
    return QString::number(v, 'f', 2);
}

// name() gives #rrggbb without the alpha, which is why the fill tests for transparency before it
// calls this.
QString colour(QRgb c)
{
    return QColor::fromRgba(c).name();
}

} // namespace

void XmlExporter::write(const PreparedReport& report, const QString& path) const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("preparedReport"));
    xml.writeAttribute(QStringLiteral("title"), report.title);
    xml.writeAttribute(QStringLiteral("pages"), QString::number(report.pages.size()));
    for (int i = 0; i < int(report.fonts.size()); ++i) {
        const PreparedFont& f = report.fonts[i];
        // The attributes written next attach to this empty element; it is closed when the next
        // element starts.
        xml.writeEmptyElement(QStringLiteral("font"));
        xml.writeAttribute(QStringLiteral("id"), QString::number(i));
        xml.writeAttribute(QStringLiteral("family"), f.family);
        xml.writeAttribute(QStringLiteral("size"), QString::number(f.pointSize));
        QStringList styles;
        if (f.bold)
            styles << QStringLiteral("bold");
        if (f.italic)
            styles << QStringLiteral("italic");
        if (f.underline)
            styles << QStringLiteral("underline");
        if (!styles.isEmpty())
            xml.writeAttribute(QStringLiteral("style"), styles.join(QLatin1Char(' ')));
    }
    int number = 0;
    for (const PreparedPage& page : report.pages) {
        xml.writeStartElement(QStringLiteral("page"));
        // Pages count from 1, unlike the font ids, which count from 0.
        xml.writeAttribute(QStringLiteral("number"), QString::number(++number));
        xml.writeAttribute(QStringLiteral("width"), num(page.size.width()));
        xml.writeAttribute(QStringLiteral("height"), num(page.size.height()));
        for (const PreparedItem& it : page.items) {
            // The tag is picked by the numeric value of the kind, so this array must keep the
            // order of PreparedItem::Kind, and a new kind needs an entry here.
            static const char* const kTags[] = {"text", "line", "rect", "picture"};
            xml.writeStartElement(QString::fromLatin1(kTags[int(it.kind)]));
            xml.writeAttribute(QStringLiteral("x"), num(it.rect.x()));
            xml.writeAttribute(QStringLiteral("y"), num(it.rect.y()));
            xml.writeAttribute(QStringLiteral("w"), num(it.rect.width()));
            xml.writeAttribute(QStringLiteral("h"), num(it.rect.height()));
            if (it.kind == PreparedItem::Kind::Text) {
                xml.writeAttribute(QStringLiteral("font"), QString::number(it.font));
                if (it.align != PreparedItem::Align::Left)
                    xml.writeAttribute(QStringLiteral("align"), it.align == PreparedItem::Align::Center
                                                                    ? QStringLiteral("center")
                                                                    : QStringLiteral("right"));
                // Black is left out as the default. Rebuilding the colour from its three channels
                // makes it opaque, so black counts as black whatever its alpha is.
                if (qRgb(qRed(it.color), qGreen(it.color), qBlue(it.color)) != qRgb(0, 0, 0))
                    xml.writeAttribute(QStringLiteral("color"), colour(it.color));
            }
            if (qAlpha(it.fill) != 0)
                xml.writeAttribute(QStringLiteral("fill"), colour(it.fill));
            // A line gets its width and colour even when no side is set; the frame attribute
            // appears only when at least one side is.
            if (it.sides != 0 || it.kind == PreparedItem::Kind::Line) {
                QStringList sides;
                if (it.sides & PreparedItem::Left)
                    sides << QStringLiteral("left");
                if (it.sides & PreparedItem::Top)
                    sides << QStringLiteral("top");
                if (it.sides & PreparedItem::Right)
                    sides << QStringLiteral("right");
                if (it.sides & PreparedItem::Bottom)
                    sides << QStringLiteral("bottom");
                if (!sides.isEmpty())
                    xml.writeAttribute(QStringLiteral("frame"), sides.join(QLatin1Char(' ')));
                xml.writeAttribute(QStringLiteral("lineWidth"), num(it.lineWidth));
                xml.writeAttribute(QStringLiteral("lineColor"), colour(it.lineColor));
            }
            // Content has to follow the attributes, because the stream writer accepts attributes
            // only before anything is written inside the element.
            if (it.kind == PreparedItem::Kind::Text)
                for (const QString& line : it.lines)
                    xml.writeTextElement(QStringLiteral("line"), line);
            // A negative index means there is no image, and the picture element then stays empty.
            // Base64 is plain ASCII, so the PNG bytes can stand as character data.
            if (it.kind == PreparedItem::Kind::Picture && it.picture >= 0) {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                report.pictures[it.picture].save(&buffer, "PNG");
                xml.writeCharacters(QString::fromLatin1(png.toBase64()));
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    QString reason;
    if (!text::saveWholeFile(path, out, &reason))
        throw Error(Error::Kind::File, QStringLiteral("Не удалось записать файл %1: %2").arg(path, reason));
}

} // namespace report
