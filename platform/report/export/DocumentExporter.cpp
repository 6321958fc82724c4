/*
 * Writes a prepared report as an editable document, RTF or OpenDocument text, as the exporter's
 * format says. Both writers take a page's blocks from documentBlocks and write a block as a
 * paragraph or as a table. On the way they collect the fonts, colours or styles in use; these
 * stand before the text in the output, so the pieces are joined only when the body is done. RTF is
 * saved as a single byte array, OpenDocument as a zip package of XML parts. Failures to write are
 * reported through cannotWrite, which throws Error.
 */
#include "platform/report/export/DocumentExporter.h"

#include "platform/report/Error.h"
#include "platform/report/export/PageGrid.h"
#include "platform/text/SaveFile.h"

#include <QColor>
#include <QFile>
#include <QXmlStreamWriter>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace report {

namespace {

// Where the page's texts begin and end across: the document's side margins.
std::pair<double, double> textSpan(const PreparedPage& page)
{
    // Starts with an inverted span that any text narrows down. Texts at 20 to 60 and 50 to 190
    // give 20 and 190; lines, rectangles and pictures don't count. A page without texts keeps the
    // span inverted and gets 10 mm margins instead.
    double left = page.size.width(), right = 0;
    for (const PreparedItem& it : page.items)
        if (it.kind == PreparedItem::Kind::Text) {
            left = std::min(left, it.rect.left());
            right = std::max(right, it.rect.right());
        }
    if (right <= left)
        return {10, page.size.width() - 10};
    return {left, right};
}

// Never returns, so callers need no way out after it. Objects they hold are released as the
// exception passes.
[[noreturn]] void cannotWrite(const QString& path, const QString& reason)
{
    throw Error(Error::Kind::File, QStringLiteral("Не удалось записать файл %1: %2").arg(path, reason));
}

// ---- RTF

int twips(double mm)
{
    // A twip is 1/1440 inch: 25.4 mm gives 1440, and a width of 210 mm gives 11906 after rounding.
    return int(std::lround(mm * 1440 / 25.4));
}

QByteArray rtfText(const QString& text)
{
    QByteArray out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}')
            out += '\\' + QByteArray(1, char(u));
        else if (u == '\n')
            out += "\\line ";
        else if (u < 0x80)
            out += char(u);
        else
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
    return out;
}

// Builds one RTF document. Font and colour numbers are given out on first use while the body is
// written, and the tables are made from the same lists afterwards, so entries must not be
// reordered or dropped in between.
class Rtf
{
public:
    explicit Rtf(const PreparedReport& r) : m_r(r) {}

    QByteArray write()
    {
        QByteArray body;
        for (std::size_t p = 0; p < m_r.pages.size(); ++p) {
            const PreparedPage& page = m_r.pages[p];
            const auto [left, right] = textSpan(page);
            // Paper size and side margins are set once, from the first page. Later pages only add
            // a page break, though their table rows are still placed from their own left edge.
            if (p == 0)
                m_head = "\\paperw" + QByteArray::number(twips(page.size.width())) + "\\paperh" +
                         QByteArray::number(twips(page.size.height())) + "\\margl" +
                         QByteArray::number(twips(left)) + "\\margr" +
                         QByteArray::number(twips(std::max(0.0, page.size.width() - right))) +
                         "\\margt567\\margb567\n";
            else
                body += "\\page\n";
            for (const DocumentBlock& b : documentBlocks(page)) {
                if (b.paragraph) {
                    body += "\\pard\\plain" + paragraph(*b.paragraph) + "\\par\n";
                    continue;
                }
                for (std::size_t r = 0; r < b.rows.size(); ++r)
                    body += row(b, r, left);
                // A tiny paragraph, 2 pt as \fs counts half points, ends the table. Without it the
                // rows of two tables in succession would run together into one.
                body += "\\pard\\plain\\fs4\\par\n";
            }
        }
        // Only now are the lists complete: paragraph() and row() have added every family and
        // colour the body names.
        QByteArray fonts;
        for (int i = 0; i < int(m_families.size()); ++i)
            fonts += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset204 " + rtfText(m_families[i]) + ";}";
        // The lone semicolon is entry 0, the reader's automatic colour, which is why colourNumber
        // counts from 1.
        QByteArray colours = ";";
        for (QRgb c : m_colours)
            colours += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) +
                       "\\blue" + QByteArray::number(qBlue(c)) + ";";
        return "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n{\\fonttbl" + fonts + "}\n{\\colortbl" + colours + "}\n" +
               m_head + body + "}\n";
    }

private:
    // Returns the family's place in the list, adding it when new; \f numbers start at 0 and match
    // the loop that writes the font table.
    int fontNumber(const QString& family)
    {
        const auto it = std::find(m_families.begin(), m_families.end(), family);
        if (it != m_families.end())
            return int(it - m_families.begin());
        m_families.push_back(family);
        return int(m_families.size()) - 1;
    }
    int colourNumber(QRgb c)
    {
        // Transparency is dropped before the search, as the colour table has none; colours that
        // differ only in alpha share an entry.
        c = qRgb(qRed(c), qGreen(c), qBlue(c));
        const auto it = std::find(m_colours.begin(), m_colours.end(), c);
        if (it != m_colours.end())
            return int(it - m_colours.begin()) + 1;
        m_colours.push_back(c);
        // The size after the push is the 1-based number: the first colour added gets 1.
        return int(m_colours.size());
    }

    // Gives the formatting and text without the opening \pard and the closing \par or \cell, so
    // that the same code serves both free paragraphs and table cells.
    QByteArray paragraph(const PreparedItem& it)
    {
        const PreparedFont& f = m_r.fonts.at(it.font);
        QByteArray out = it.align == PreparedItem::Align::Left     ? "\\ql"
                         : it.align == PreparedItem::Align::Center ? "\\qc"
                                                                   : "\\qr";
        // Font size is written in half points: 10.5 pt becomes \fs21.
        out += "\\f" + QByteArray::number(fontNumber(f.family)) + "\\fs" +
               QByteArray::number(int(std::lround(f.pointSize * 2))) + "\\cf" +
               QByteArray::number(colourNumber(it.color));
        if (f.bold)
            out += "\\b";
        if (f.italic)
            out += "\\i";
        if (f.underline)
            out += "\\ul";
        // The space ends the last control word and is not shown. Without it a text beginning with
        // a digit would be read as part of the number before it.
        return out + ' ' + rtfText(joinedText(it));
    }

    // Writes one table row. RTF wants all cell definitions of a row before the contents of its
    // first cell, so a single pass fills two buffers, defs and cells, that are joined at the end.
    // Both must get exactly one entry per cell, which is why they are filled only through the
    // lambda.
    QByteArray row(const DocumentBlock& b, std::size_t r, double left)
    {
        QByteArray defs = "\\trowd\\trgaph57\\trleft" + QByteArray::number(twips(b.edges.front() - left)) +
                          "\\trrh" + QByteArray::number(twips(b.rowHeights[r]));
        QByteArray cells;
        int column = 0;
        // Adds a cell reaching through column last; a null item makes an empty one without
        // borders. Only the right edge is given, since a cell begins where the one before it
        // ended.
        auto cell = [&](const PreparedItem* it, int last) {
            if (it) {
                const auto side = [&](PreparedItem::Side s, const char* name) {
                    // At least 1 twip, as a thin line may round to 0: 0.005 mm is about 0.3 twip.
                    if (it->sides & s)
                        defs += QByteArray("\\clbrdr") + name + "\\brdrs\\brdrw" +
                                QByteArray::number(std::max(1, twips(it->lineWidth))) + "\\brdrcf" +
                                QByteArray::number(colourNumber(it->lineColor));
                };
                side(PreparedItem::Top, "t");
                side(PreparedItem::Left, "l");
                side(PreparedItem::Bottom, "b");
                side(PreparedItem::Right, "r");
                // The alpha only decides whether there is a fill at all; a half transparent one
                // comes out solid.
                if (qAlpha(it->fill) != 0)
                    defs += "\\clcbpat" + QByteArray::number(colourNumber(it->fill));
            }
            defs += "\\cellx" + QByteArray::number(twips(b.edges[last + 1] - left));
            cells += "\\pard\\plain\\intbl" + (it ? paragraph(*it) : QByteArray()) + "\\cell\n";
        };
        // Cells must come in column order without overlap. With 4 columns and one cell over
        // columns 1 to 2, an empty cell takes column 0, the cell ends at column 2, and another
        // empty one takes column 3. A gap of several columns becomes one empty cell.
        for (const DocumentCell& c : b.rows[r]) {
            if (c.firstColumn > column)
                cell(nullptr, c.firstColumn - 1);
            cell(c.text, c.lastColumn);
            column = c.lastColumn + 1;
        }
        if (column < int(b.edges.size()) - 1)
            cell(nullptr, int(b.edges.size()) - 2);
        return defs + "\n" + cells + "\\row\n";
    }

    const PreparedReport& m_r;
    QByteArray m_head;
    std::vector<QString> m_families;
    std::vector<QRgb> m_colours;
};

// ---- ODT

QString mmText(double mm)
{
    // Two decimals, so anything under 0.005 mm would print as 0.00mm.
    return QString::number(mm, 'f', 2) + QStringLiteral("mm");
}

// Builds the XML of an OpenDocument text. Writing the body fills m_styles through style(), so
// content() joins the two afterwards; styles() describes the page and depends only on the report.
class Odt
{
public:
    explicit Odt(const PreparedReport& r) : m_r(r) {}

    QByteArray content()
    {
        QByteArray body;
        {
            // The inner block ends the writer's life before the body is used. It writes only a
            // fragment with no root element, which is why names carry their prefix as plain text
            // and the namespaces are declared by hand on the root below.
            QXmlStreamWriter x(&body);
            for (std::size_t p = 0; p < m_r.pages.size(); ++p) {
                const PreparedPage& page = m_r.pages[p];
                bool first = true;
                for (const DocumentBlock& b : documentBlocks(page)) {
                    // Only the first block of a page after the first one carries the page break.
                    const bool breakBefore = first && p > 0;
                    first = false;
                    if (b.paragraph) {
                        paragraph(x, *b.paragraph, breakBefore);
                        continue;
                    }
                    // A table here gets no break of its own, so an empty paragraph that has one
                    // goes before it.
                    if (breakBefore)
                        emptyBreak(x);
                    table(x, b);
                }
            }
        }
        // The styles are known once the body is written; they go before it.
        QByteArray namespaceAttributes;
        for (const auto& [name, uri] : kNamespaces)
            namespaceAttributes += QByteArray(" ") + name + "=\"" + uri + "\"";
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content" + namespaceAttributes +
               " office:version=\"1.2\"><office:automatic-styles>" + m_styles +
               "</office:automatic-styles><office:body><office:text>" + body +
               "</office:text></office:body></office:document-content>\n";
    }

    QByteArray styles() const
    {
        // The page layout follows the first page; a report without pages gets 210 by 297 mm, for
        // which textSpan gives 10 mm side margins.
        const PreparedPage first = m_r.pages.empty() ? PreparedPage{QSizeF(210, 297), {}} : m_r.pages.front();
        const auto [left, right] = textSpan(first);
        QByteArray out;
        QXmlStreamWriter x(&out);
        x.writeStartDocument();
        x.writeStartElement(QStringLiteral("office:document-styles"));
        namespaces(x);
        x.writeAttribute(QStringLiteral("office:version"), QStringLiteral("1.2"));
        x.writeStartElement(QStringLiteral("office:automatic-styles"));
        x.writeStartElement(QStringLiteral("style:page-layout"));
        x.writeAttribute(QStringLiteral("style:name"), QStringLiteral("pm1"));
        x.writeEmptyElement(QStringLiteral("style:page-layout-properties"));
        x.writeAttribute(QStringLiteral("fo:page-width"), mmText(first.size.width()));
        x.writeAttribute(QStringLiteral("fo:page-height"), mmText(first.size.height()));
        x.writeAttribute(QStringLiteral("style:print-orientation"),
                         first.size.width() > first.size.height() ? QStringLiteral("landscape")
                                                                  : QStringLiteral("portrait"));
        x.writeAttribute(QStringLiteral("fo:margin-left"), mmText(left));
        x.writeAttribute(QStringLiteral("fo:margin-right"), mmText(std::max(0.0, first.size.width() - right)));
        x.writeAttribute(QStringLiteral("fo:margin-top"), mmText(10));
        x.writeAttribute(QStringLiteral("fo:margin-bottom"), mmText(10));
        x.writeEndElement();
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("office:master-styles"));
        x.writeEmptyElement(QStringLiteral("style:master-page"));
        x.writeAttribute(QStringLiteral("style:name"), QStringLiteral("Standard"));
        // Must repeat the page layout's name above, as the master page finds its layout by it.
        x.writeAttribute(QStringLiteral("style:page-layout-name"), QStringLiteral("pm1"));
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndDocument();
        return out;
    }

private:
    // Serves both parts: content() adds these to its root as text, styles() through the writer. A
    // new prefix used in either has to be listed here.
    static constexpr std::pair<const char*, const char*> kNamespaces[] = {
        {"xmlns:office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
        {"xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
        {"xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
        {"xmlns:table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
        {"xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"}};

    static void namespaces(QXmlStreamWriter& x)
    {
        for (const auto& [name, uri] : kNamespaces)
            x.writeAttribute(QLatin1String(name), QLatin1String(uri));
    }

    // A style of the automatic styles, by its properties; the same properties share one.
    QString style(const QString& family, const QString& properties)
    {
        // The family is part of the key, since equal properties in two families are still two
        // styles. Names count through all families: a paragraph style s1 may be followed by a
        // table style s2.
        const QString key = family + QLatin1Char('|') + properties;
        const auto it = m_known.find(key);
        if (it != m_known.end())
            return it->second;
        const QString name = QStringLiteral("s%1").arg(m_known.size() + 1);
        m_known[key] = name;
        // The properties go into the XML as they are, so callers must escape what they take from
        // the report. The three values are passed in one arg call, which keeps a percent sign with
        // a digit inside them from being taken for a place marker.
        m_styles += QStringLiteral("<style:style style:name=\"%1\" style:family=\"%2\">%3</style:style>")
                        .arg(name, family, properties)
                        .toUtf8();
        return name;
    }

    // The break is part of the style, so the same look with and without it makes two styles.
    QString paragraphStyle(const PreparedItem& it, bool breakBefore)
    {
        const PreparedFont& f = m_r.fonts.at(it.font);
        // The family is escaped because it lands inside a quoted XML attribute. Bold, italic and
        // underline add an attribute only when set.
        QString text = QStringLiteral("<style:text-properties style:font-name=\"%1\" fo:font-family=\"%1\" "
                                      "fo:font-size=\"%2pt\" fo:color=\"%3\"%4%5%6/>")
                           .arg(QString(f.family).toHtmlEscaped())
                           .arg(f.pointSize)
                           .arg(QColor::fromRgb(it.color).name())
                           .arg(f.bold ? QStringLiteral(" fo:font-weight=\"bold\"") : QString())
                           .arg(f.italic ? QStringLiteral(" fo:font-style=\"italic\"") : QString())
                           .arg(f.underline ? QStringLiteral(" style:text-underline-style=\"solid\"") : QString());
        const QString align = it.align == PreparedItem::Align::Left     ? QStringLiteral("start")
                              : it.align == PreparedItem::Align::Center ? QStringLiteral("center")
                                                                        : QStringLiteral("end");
        const QString paragraph =
            QStringLiteral("<style:paragraph-properties fo:text-align=\"%1\"%2/>")
                .arg(align, breakBefore ? QStringLiteral(" fo:break-before=\"page\"") : QString());
        return style(QStringLiteral("paragraph"), paragraph + text);
    }

    void paragraph(QXmlStreamWriter& x, const PreparedItem& it, bool breakBefore)
    {
        x.writeStartElement(QStringLiteral("text:p"));
        x.writeAttribute(QStringLiteral("text:style-name"), paragraphStyle(it, breakBefore));
        // The writer escapes the text itself; escaping it beforehand would show the escapes in the
        // document.
        x.writeCharacters(joinedText(it));
        x.writeEndElement();
    }

    void emptyBreak(QXmlStreamWriter& x)
    {
        x.writeEmptyElement(QStringLiteral("text:p"));
        x.writeAttribute(QStringLiteral("text:style-name"),
                         style(QStringLiteral("paragraph"),
                               QStringLiteral("<style:paragraph-properties fo:break-before=\"page\"/>")));
    }

    // Writes a block with rows. Neighbouring edges bound a column, so 5 edges make 4 columns, and
    // every row must account for all of them with cells, empty cells or covered cells.
    void table(QXmlStreamWriter& x, const DocumentBlock& b)
    {
        double width = b.edges.back() - b.edges.front();
        x.writeStartElement(QStringLiteral("table:table"));
        x.writeAttribute(QStringLiteral("table:style-name"),
                         style(QStringLiteral("table"),
                               QStringLiteral("<style:table-properties style:width=\"%1\" table:align=\"left\"/>")
                                   .arg(mmText(width))));
        for (std::size_t c = 0; c + 1 < b.edges.size(); ++c) {
            x.writeEmptyElement(QStringLiteral("table:table-column"));
            x.writeAttribute(QStringLiteral("table:style-name"),
                             style(QStringLiteral("table-column"),
                                   QStringLiteral("<style:table-column-properties style:column-width=\"%1\"/>")
                                       .arg(mmText(b.edges[c + 1] - b.edges[c]))));
        }
        for (const std::vector<DocumentCell>& row : b.rows) {
            x.writeStartElement(QStringLiteral("table:table-row"));
            int column = 0;
            // Fills one column, unlike the RTF writer's empty cell, which may take a whole gap;
            // the loops below call it until the column is reached.
            auto emptyCell = [&] {
                x.writeStartElement(QStringLiteral("table:table-cell"));
                x.writeEmptyElement(QStringLiteral("text:p"));
                x.writeEndElement();
                ++column;
            };
            for (const DocumentCell& c : row) {
                while (column < c.firstColumn)
                    emptyCell();
                const PreparedItem& it = *c.text;
                // The floor of 0.05 mm keeps a very thin border from being printed as 0.00mm by
                // mmText.
                const QString border = QStringLiteral("%1 solid %2")
                                           .arg(mmText(std::max(0.05, it.lineWidth)),
                                                QColor::fromRgb(it.lineColor).name());
                QString props = QStringLiteral("fo:padding=\"0.5mm\"");
                const std::pair<PreparedItem::Side, const char*> sides[] = {{PreparedItem::Left, "left"},
                                                                            {PreparedItem::Top, "top"},
                                                                            {PreparedItem::Right, "right"},
                                                                            {PreparedItem::Bottom, "bottom"}};
                // Sides without a line are written as none, so the cell style speaks for all four.
                for (const auto& [side, name] : sides)
                    props += QStringLiteral(" fo:border-%1=\"%2\"")
                                 .arg(QLatin1String(name), (it.sides & side) ? border : QStringLiteral("none"));
                if (qAlpha(it.fill) != 0)
                    props += QStringLiteral(" fo:background-color=\"%1\"").arg(QColor::fromRgb(it.fill).name());
                x.writeStartElement(QStringLiteral("table:table-cell"));
                x.writeAttribute(QStringLiteral("table:style-name"),
                                 style(QStringLiteral("table-cell"),
                                       QStringLiteral("<style:table-cell-properties %1/>").arg(props)));
                // Both column numbers are inclusive: columns 1 to 3 give a span of 3.
                const int span = c.lastColumn - c.firstColumn + 1;
                if (span > 1)
                    x.writeAttribute(QStringLiteral("table:number-columns-spanned"), QString::number(span));
                x.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("string"));
                paragraph(x, it, false);
                x.writeEndElement();
                ++column;
                // The format wants a placeholder for every column hidden under a span. For a cell
                // over columns 1 to 3 two are written and column ends at 4, the next free one.
                for (int k = 1; k < span; ++k, ++column)
                    x.writeEmptyElement(QStringLiteral("table:covered-table-cell"));
            }
            while (column < int(b.edges.size()) - 1)
                emptyCell();
            x.writeEndElement();
        }
        x.writeEndElement();
    }

    const PreparedReport& m_r;
    QByteArray m_styles;
    std::map<QString, QString> m_known;
};

// Lets unique_ptr drop an archive that was not closed, so that any throw in writePackage frees it
// without writing it out.
struct ZipDiscard
{
    void operator()(zip_t* z) const { zip_discard(z); }
};

// An OpenDocument package: "mimetype" first and stored, as the format asks, then the parts.
void writePackage(const QString& path, const QByteArray& mimetype,
                  const std::vector<std::pair<const char*, QByteArray>>& parts)
{
    // ZIP_EXCL makes zip_open fail on an existing file, so an earlier export has to go first.
    QFile::remove(path);
    int error = 0;
    std::unique_ptr<zip_t, ZipDiscard> z(zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &error));
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString reason = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        cannotWrite(path, reason);
    }
    // Must live until zip_close: the buffers are passed with 0 for freep, so libzip keeps pointers
    // to them and reads the data only when the archive is closed.
    std::vector<std::pair<const char*, QByteArray>> all = {{"mimetype", mimetype}};
    all.insert(all.end(), parts.begin(), parts.end());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const QByteArray& data = all[i].second;
        zip_source_t* src = zip_source_buffer(z.get(), data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = src ? zip_file_add(z.get(), all[i].first, src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // The archive owns the source only once zip_file_add succeeds; until then it must be
            // freed here.
            if (src)
                zip_source_free(src);
            cannotWrite(path, QString::fromUtf8(zip_strerror(z.get())));
        }
        // Index 0 is the mimetype entry put at the head of the list; the other parts keep the
        // default compression.
        if (i == 0 && zip_set_file_compression(z.get(), zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)
            cannotWrite(path, QString::fromUtf8(zip_strerror(z.get())));
    }
    if (zip_close(z.get()) != 0) {
        // The message belongs to the archive, so it is copied while the archive still exists. A
        // failed close leaves the archive open, and the unique_ptr discards it as cannotWrite
        // throws.
        const QString reason = QString::fromUtf8(zip_strerror(z.get()));
        QFile::remove(path);
        cannotWrite(path, reason);
    }
    // A successful zip_close has already freed the archive; letting the pointer go keeps
    // ZipDiscard from freeing it again.
    z.release();
}

} // namespace

QString DocumentExporter::caption() const
{
    return m_format == Format::Rtf ? QStringLiteral("Документ RTF") : QStringLiteral("Текст OpenDocument");
}

QString DocumentExporter::fileFilter() const
{
    return m_format == Format::Rtf ? QStringLiteral("Документ RTF (*.rtf)")
                                   : QStringLiteral("Текст OpenDocument (*.odt)");
}

QString DocumentExporter::suffix() const
{
    return m_format == Format::Rtf ? QStringLiteral("rtf") : QStringLiteral("odt");
}

// Overwrites the file at path. Throws Error of kind File, with the path and the reason in its
// message, when the file can't be written.
void DocumentExporter::write(const PreparedReport& report, const QString& path) const
{
    if (m_format == Format::Rtf) {
        QString reason;
        if (!text::saveWholeFile(path, Rtf(report).write(), &reason))
            cannotWrite(path, reason);
        return;
    }
    Odt odt(report);
    const QByteArray content = odt.content();
    // Has to name the same parts as the list given to writePackage, and its media type for the
    // root must equal the mimetype entry; a part added there needs a line here too.
    const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.2\">\n"
        " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>\n"
        " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
        " <manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>\n"
        "</manifest:manifest>\n";
    writePackage(path, "application/vnd.oasis.opendocument.text",
                 {{"META-INF/manifest.xml", manifest}, {"content.xml", content}, {"styles.xml", odt.styles()}});
}

} // namespace report
