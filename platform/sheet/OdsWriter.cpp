/*
 * Writes a sheet as an OpenDocument spreadsheet: content.xml goes through a buffer into a
 * temporary file, which is then packed with a few small parts into a zip. writeOds drives it all,
 * first refusing formulas among the sheet's cells, then writing the styles, the rows above the
 * data with their merges, and the data rows, pulled one at a time from the row source. Style names
 * tie the parts together: stylesXml defines the co, ro, ce and N names by index, and the table
 * refers to them by the same indices. On a failure the partial workbook is removed and the
 * exception passed on.
 */
#include "platform/sheet/OdsWriter.h"

#include "platform/sheet/Error.h"
#include "platform/sheet/ZipFile.h"
#include "platform/text/DisplayMask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <map>
#include <set>

namespace sheet {

namespace {

constexpr int kProgressStep = 1000;
// Data rows collect in memory up to about 1 MiB before a write, whatever the number of rows.
constexpr qsizetype kFlushAt = 1 << 20;

const char* const kMimeType = "application/vnd.oasis.opendocument.spreadsheet";

const char* const kNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
    " xmlns:loext=\"urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0\""
    " xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\""
    " office:version=\"1.3\"";

bool xmlChar(char16_t c)
{
    return c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r';
}

// Text for an attribute or element, with what XML 1.0 cannot hold left out.
void escape(QByteArray& out, const QString& text)
{
    // Built as UTF-16 and converted once at the end, because half a surrogate pair has no UTF-8
    // form of its own.
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (!xmlChar(c.unicode()))
            continue;
        switch (c.unicode()) {
        case u'&':
            s += QLatin1String("&amp;");
            break;
        case u'<':
            s += QLatin1String("&lt;");
            break;
        case u'>':
            s += QLatin1String("&gt;");
            break;
        case u'"':
            s += QLatin1String("&quot;");
            break;
        default:
            s += c;
        }
    }
    out += s.toUtf8();
}

// A cell's text as paragraphs: a line break starts a paragraph; tabs, and blanks that a reader would
// collapse (a run, or one at either end), are written as elements.
void appendParagraphs(QByteArray& out, const QString& text)
{
    // Even an empty text gives one empty paragraph. Plain characters gather in run, which must be
    // flushed before any element so that text and elements stay in order.
    out += "<text:p>";
    QString run;
    const auto flush = [&] {
        escape(out, run);
        run.clear();
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        // Of CR LF only the LF makes the break, so the pair gives one new paragraph; a lone CR
        // gives one too.
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            continue;
        if (c == u'\n' || c == u'\r') {
            flush();
            out += "</text:p><text:p>";
        } else if (c == u'\t') {
            flush();
            out += "<text:tab/>";
        } else if (c == u' ') {
            qsizetype n = 1;
            while (i + n < size && text[i + n] == u' ')
                ++n;
            // A single blank inside the text is written as it is. Otherwise the whole run becomes
            // one element: a, three blanks, b gives a count of 3, and i moves by 2 because the
            // loop steps over the last blank itself.
            if (n == 1 && i > 0 && i + 1 < size) {
                run += c;
            } else {
                flush();
                out += "<text:s text:c=\"" + QByteArray::number(n) + "\"/>";
                i += n - 1;
            }
        } else {
            run += c;
        }
    }
    flush();
    out += "</text:p>";
}

QByteArray length(double mm)
{
    return QByteArray::number(mm, 'f', 3) + "mm";
}

// Drops the alpha byte and pads to six digits: opaque blue, 0xFF0000FF, gives #0000ff and not #ff.
QByteArray rgb(QRgb c)
{
    return "#" + QByteArray::number(c & 0xFFFFFF, 16).rightJustified(6, '0');
}

// Writes the literal before the digits, the digits, then the literal after them, the order in
// which a reader shows them. Without digits just the literals are left, as for a zero section that
// is only a word.
void numberElement(QByteArray& out, const text::DisplayMask::Section& s, bool hasDigits)
{
    if (!s.prefix.isEmpty()) {
        out += "<number:text>";
        escape(out, s.prefix);
        out += "</number:text>";
    }
    if (hasDigits) {
        // With maxFrac 4 and minFrac 2, 1.5 shows as 1.50 and 1.2345 in full. The minimum is
        // written twice, as the standard attribute and under LibreOffice's extension namespace,
        // for readers that know only one of them.
        out += "<number:number number:decimal-places=\"" + QByteArray::number(s.maxFrac) +
               "\" number:min-decimal-places=\"" + QByteArray::number(s.minFrac) +
               "\" loext:min-decimal-places=\"" + QByteArray::number(s.minFrac) +
               "\" number:min-integer-digits=\"" + QByteArray::number(s.minInt) + "\"";
        if (s.grouping)
            out += " number:grouping=\"true\"";
        if (s.grouping || s.embedded.empty()) {
            out += "/>";
        } else {
            out += ">";
            for (const auto& [position, literal] : s.embedded) {
                out += "<number:embedded-text number:position=\"" + QByteArray::number(position) + "\">";
                escape(out, literal);
                out += "</number:embedded-text>";
            }
            out += "</number:number>";
        }
    }
    if (!s.suffix.isEmpty()) {
        out += "<number:text>";
        escape(out, s.suffix);
        out += "</number:text>";
    }
}

// The data style of a mask: its first section, with the negative and zero sections mapped onto it.
void numberStyle(QByteArray& out, const QByteArray& name, const text::DisplayMask& mask,
                 const QLocale& locale)
{
    const QByteArray lang = " number:language=\"" + QLocale::languageToCode(locale.language()).toUtf8() +
                            "\" number:country=\"" + QLocale::territoryToCode(locale.territory()).toUtf8() +
                            "\"";
    const auto& sections = mask.sections();
    // Sections count as positive, negative, zero. The later ones are written first as styles of
    // their own, which the main style then names: style N4 gets N4P1 for negatives and N4P2 for
    // zero.
    for (size_t i = 1; i < sections.size(); ++i) {
        out += "<number:number-style style:name=\"" + name + "P" + QByteArray::number(i) + "\"" + lang + ">";
        // A negative minInt marks a section without digits, of which the literals alone are
        // written.
        numberElement(out, sections[i], sections[i].minInt >= 0);
        out += "</number:number-style>";
    }
    out += "<number:number-style style:name=\"" + name + "\"" + lang + ">";
    numberElement(out, sections[0], true);
    // With two sections there is no map for zero, which then takes the first section's format.
    if (sections.size() >= 3)
        out += "<style:map style:condition=\"value()=0\" style:apply-style-name=\"" + name + "P2\"/>";
    if (sections.size() >= 2)
        out += "<style:map style:condition=\"value()&lt;0\" style:apply-style-name=\"" + name + "P1\"/>";
    out += "</number:number-style>";
}

// Buffers content.xml on its way to the file. Callers append to buf() and call maybeFlush()
// between rows; the last flush() must come before the file is read. A failed or short write is
// remembered and not thrown, so failed() has to be asked after the last flush.
class Content
{
public:
    explicit Content(QFile& file) : m_file(file) { m_buf.reserve(kFlushAt + 4096); }
    QByteArray& buf() { return m_buf; }
    void maybeFlush()
    {
        if (m_buf.size() >= kFlushAt)
            flush();
    }
    void flush()
    {
        if (m_file.write(m_buf) != m_buf.size())
            m_failed = true;
        m_buf.clear();
    }
    bool failed() const { return m_failed; }

private:
    QFile& m_file;
    QByteArray m_buf;
    bool m_failed = false;
};

const QString kNoFormulas = QStringLiteral("формулы в этом формате не записываются");

// Writes one cell with its style and span. Only numbers and texts reach the closing tag at the
// end; the other kinds close themselves and return.
void cellXml(QByteArray& out, const CellValue& v, int style, const text::DisplayMask& mask,
             const QLocale& locale, int columnsSpanned = 1, int rowsSpanned = 1)
{
    out += "<table:table-cell table:style-name=\"ce" + QByteArray::number(style) + "\"";
    if (columnsSpanned > 1 || rowsSpanned > 1)
        out += " table:number-columns-spanned=\"" + QByteArray::number(columnsSpanned) +
               "\" table:number-rows-spanned=\"" + QByteArray::number(rowsSpanned) + "\"";
    switch (v.kind) {
    case CellValue::Kind::Empty:
        out += "/>";
        return;
    case CellValue::Kind::Number:
        // office:value carries the number a reader calculates with. Text that came with the number
        // is preferred, which can keep digits a double would lose; it goes out unescaped, so it
        // must be a plain numeral. Otherwise the shortest form that reads back as the same double
        // is used: 0.1 gives 0.1.
        out += " office:value-type=\"float\" office:value=\"" +
               (v.text.isEmpty() ? QByteArray::number(v.number, 'g', QLocale::FloatingPointShortest)
                                 : v.text.toLatin1()) +
               "\">";
        appendParagraphs(out, mask.formatReal(v.number, locale));
        break;
    case CellValue::Kind::Text:
        out += " office:value-type=\"string\">";
        appendParagraphs(out, v.text);
        break;
    case CellValue::Kind::Formula: // refused before the file is begun
        out += "/>";
        return;
    }
    out += "</table:table-cell>";
}

// Returns the start of content.xml, with the document element still open for writeOds to add the
// body and close it. masks must hold one entry per style, in the same order.
QByteArray stylesXml(const Sheet& sheet, const std::vector<text::DisplayMask>& masks)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content";
    out += kNamespaces;
    out += "><office:font-face-decls>";
    std::set<QString> families;
    for (const Style& st : sheet.styles)
        if (!st.font.family.isEmpty())
            families.insert(st.font.family);
    for (const QString& f : families) {
        out += "<style:font-face style:name=\"";
        escape(out, f);
        out += "\" svg:font-family=\"&apos;";
        escape(out, f);
        out += "&apos;\"/>";
    }
    out += "</office:font-face-decls><office:automatic-styles>";
    for (size_t c = 0; c < sheet.columnWidths.size(); ++c)
        out += "<style:style style:name=\"co" + QByteArray::number(c) +
               "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"" +
               length(sheetPoints(sheet.columnWidths[c]) * 25.4 / 72) + "\"/></style:style>";
    // Distinct heights are numbered in ascending order: 15, 30, 15 gives ro0 for 15 and ro1 for
    // 30. writeOds numbers the same heights the same way to pick the names, so a change here has
    // to be made there too.
    std::map<double, int> heights;
    for (const auto& [row, h] : sheet.rowHeights)
        heights.emplace(h, 0);
    if (sheet.data.rowHeight)
        heights.emplace(*sheet.data.rowHeight, 0);
    int n = 0;
    for (auto& [h, index] : heights) {
        index = n++;
        out += "<style:style style:name=\"ro" + QByteArray::number(index) +
               "\" style:family=\"table-row\"><style:table-row-properties style:row-height=\"" +
               length(h * 25.4 / 72.0) + "\" style:use-optimal-row-height=\"false\"/></style:style>";
    }
    // For rows with no height given, which the reader fits to their content.
    out += "<style:style style:name=\"roA\" style:family=\"table-row\"><style:table-row-properties "
           "style:use-optimal-row-height=\"true\"/></style:style>";
    bool textStyle = false;
    for (size_t i = 0; i < sheet.styles.size(); ++i) {
        const NumberFormat& f = sheet.styles[i].format;
        if (f.kind == NumberFormat::Kind::Mask && masks[i].isNumber())
            numberStyle(out, "N" + QByteArray::number(i), masks[i], sheet.locale);
        textStyle = textStyle || f.kind == NumberFormat::Kind::Text;
    }
    if (textStyle)
        out += "<number:text-style style:name=\"NT\"><number:text-content/></number:text-style>";
    for (size_t i = 0; i < sheet.styles.size(); ++i) {
        const Style& st = sheet.styles[i];
        out += "<style:style style:name=\"ce" + QByteArray::number(i) + "\" style:family=\"table-cell\"";
        // The mask test repeats the one for the data styles above; if they differed, a cell style
        // could name a data style that does not exist.
        if (st.format.kind == NumberFormat::Kind::Text)
            out += " style:data-style-name=\"NT\"";
        else if (st.format.kind == NumberFormat::Kind::Mask && masks[i].isNumber())
            out += " style:data-style-name=\"N" + QByteArray::number(i) + "\"";
        out += "><style:table-cell-properties";
        if (st.border)
            out += " fo:border=\"0.26mm solid #000000\"";
        if (st.fill)
            out += " fo:background-color=\"" + rgb(*st.fill) + "\"";
        if (st.wrap)
            out += " fo:wrap-option=\"wrap\"";
        out += st.vAlign == VAlign::Top      ? " style:vertical-align=\"top\""
               : st.vAlign == VAlign::Center ? " style:vertical-align=\"middle\""
                                             : " style:vertical-align=\"bottom\"";
        // General leaves the alignment out, so the reader aligns by value type; fix makes it take
        // the paragraph alignment written below.
        if (st.hAlign != HAlign::General)
            out += " style:text-align-source=\"fix\"";
        out += "/>";
        if (st.hAlign != HAlign::General)
            out += st.hAlign == HAlign::Left     ? "<style:paragraph-properties fo:text-align=\"start\"/>"
                   : st.hAlign == HAlign::Center ? "<style:paragraph-properties fo:text-align=\"center\"/>"
                                                 : "<style:paragraph-properties fo:text-align=\"end\"/>";
        out += "<style:text-properties";
        if (!st.font.family.isEmpty()) {
            out += " style:font-name=\"";
            escape(out, st.font.family);
            out += "\"";
        }
        out += " fo:font-size=\"" + QByteArray::number(st.font.size, 'g', 6) + "pt\"";
        if (st.font.bold)
            out += " fo:font-weight=\"bold\"";
        if (st.font.italic)
            out += " fo:font-style=\"italic\"";
        if (st.font.underline)
            out += " style:text-underline-style=\"solid\" style:text-underline-width=\"auto\" "
                   "style:text-underline-color=\"font-color\"";
        if (st.font.strikeOut)
            out += " style:text-line-through-style=\"solid\"";
        out += " fo:color=\"" + rgb(st.font.color) + "\"/></style:style>";
    }
    out += "</office:automatic-styles>";
    return out;
}

// The cursor is stored under the table's name, so it must be the same name, escaped the same way,
// as in content.xml. Rows and columns count from 0.
QByteArray settingsXml(const Sheet& sheet)
{
    QByteArray name;
    escape(name, sheet.name);
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-settings";
    out += kNamespaces;
    out +=
        "><office:settings><config:config-item-set config:name=\"ooo:view-settings\">"
        "<config:config-item-map-indexed config:name=\"Views\"><config:config-item-map-entry>"
        "<config:config-item config:name=\"ViewId\" config:type=\"string\">view1</config:config-item>"
        "<config:config-item-map-named config:name=\"Tables\"><config:config-item-map-entry config:name=\"" +
        name + "\"><config:config-item config:name=\"CursorPositionX\" config:type=\"int\">" +
        QByteArray::number(sheet.activeColumn) +
        "</config:config-item><config:config-item config:name=\"CursorPositionY\" config:type=\"int\">" +
        QByteArray::number(sheet.activeRow) +
        "</config:config-item></config:config-item-map-entry></config:config-item-map-named>"
        "<config:config-item config:name=\"ActiveTable\" config:type=\"string\">" +
        name +
        "</config:config-item></config:config-item-map-entry></config:config-item-map-indexed>"
        "</config:config-item-set></office:settings></office:document-settings>";
    return out;
}

// Names the parts writeOds packs; a part added there needs an entry here. The root's media type
// must agree with kMimeType. The mimetype file and the manifest itself are not listed, as is usual
// in ODF.
const char* const kManifest =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
    "manifest:version=\"1.3\">"
    "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.3\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
    "<manifest:file-entry manifest:full-path=\"settings.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>";

QByteArray emptyStylesXml()
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles";
    out += kNamespaces;
    out += "><office:styles/></office:document-styles>";
    return out;
}

} // namespace

void writeOds(const Sheet& sheet, const QString& path, const Progress& progress)
{
    // An earlier workbook at the path goes first, even when the sheet is then refused.
    QFile::remove(path);
    // A formula would need the format's own notation; a sheet that holds one is refused, never written
    // without it.
    for (const Cell& c : sheet.cells)
        if (c.value.kind == CellValue::Kind::Formula)
            throw Error(path, kNoFormulas);
    try {
        // One mask per style, so masks[style] works for every cell; a style without a mask still
        // gets an entry, as cellXml formats its numbers through it.
        std::vector<text::DisplayMask> masks;
        for (const Style& st : sheet.styles)
            masks.emplace_back(st.format.kind == NumberFormat::Kind::Mask ? st.format.mask : QString());

        // Beside the workbook: a full temporary folder elsewhere cannot cut it unnoticed.
        QTemporaryFile contentFile(QFileInfo(path).dir().filePath(QStringLiteral(".content-XXXXXX.xml")));
        if (!contentFile.open())
            throw Error(path, contentFile.errorString());
        Content content(contentFile);
        // Stays valid through flushes, as it refers to the buffer inside content.
        QByteArray& out = content.buf();
        out += stylesXml(sheet, masks);
        out += "<office:body><office:spreadsheet><table:table table:name=\"";
        escape(out, sheet.name);
        out += "\">";

        const DataBlock& data = sheet.data;
        // The number of cells in each row above the data: the furthest of widths, data columns,
        // cells and merges. A caption merged over five columns makes it 5 even for a list of
        // three.
        int columns = std::max<int>(static_cast<int>(sheet.columnWidths.size()),
                                    static_cast<int>(data.columnStyles.size()));
        std::map<int, std::map<int, const Cell*>> rows;
        for (const Cell& c : sheet.cells) {
            rows[c.row][c.column] = &c;
            columns = std::max(columns, c.column + 1);
        }
        std::map<std::pair<int, int>, const Merge*> mergeAt;
        std::set<std::pair<int, int>> covered;
        for (const Merge& m : sheet.merges) {
            mergeAt[{m.top, m.left}] = &m;
            columns = std::max(columns, m.right + 1);
            for (int r = m.top; r <= m.bottom; ++r) {
                rows[r];
                for (int c = m.left; c <= m.right; ++c)
                    if (r != m.top || c != m.left)
                        covered.insert({r, c});
            }
        }
        for (int c = 0; c < columns; ++c) {
            out += "<table:table-column";
            if (c < static_cast<int>(sheet.columnWidths.size()))
                out += " table:style-name=\"co" + QByteArray::number(c) + "\"";
            out += "/>";
        }
        // The same numbering as in stylesXml, from the same values, so every height looked up
        // below is found.
        std::map<double, int> heightStyle;
        {
            int n = 0;
            std::set<double> all;
            for (const auto& [row, h] : sheet.rowHeights)
                all.insert(h);
            if (data.rowHeight)
                all.insert(*data.rowHeight);
            for (double h : all)
                heightStyle[h] = n++;
        }
        const auto rowStart = [&](int row, std::optional<double> height) {
            out += "<table:table-row table:style-name=\"";
            out += height ? "ro" + QByteArray::number(heightStyle[*height]) : QByteArray("roA");
            out += "\">";
        };
        // These rows come from sheet.cells; from data.firstRow on they come from the row source.
        for (int r = 0; r < data.firstRow; ++r) {
            const auto h = sheet.rowHeights.find(r);
            rowStart(r, h == sheet.rowHeights.end() ? std::nullopt : std::optional<double>(h->second));
            const auto cellsOfRow = rows.find(r);
            for (int c = 0; c < columns; ++c) {
                const Cell* cell = nullptr;
                if (cellsOfRow != rows.end()) {
                    const auto it = cellsOfRow->second.find(c);
                    cell = it == cellsOfRow->second.end() ? nullptr : it->second;
                }
                // ODF wants a covered cell in place of each one hidden by a merge. It keeps its
                // style, and so its border, but its value is not written.
                if (covered.count({r, c})) {
                    out += "<table:covered-table-cell";
                    if (cell)
                        out += " table:style-name=\"ce" + QByteArray::number(cell->style) + "\"";
                    out += "/>";
                    continue;
                }
                // A gap needs an empty cell, or the later ones would shift left.
                if (!cell) {
                    out += "<table:table-cell/>";
                    continue;
                }
                const auto m = mergeAt.find({r, c});
                // The merge {0, 0, 0, 4} gives 5 columns and 1 row; a cell without a merge gives 1
                // and 1.
                cellXml(out, cell->value, cell->style, masks[cell->style], sheet.locale,
                        m == mergeAt.end() ? 1 : m->second->right - m->second->left + 1,
                        m == mergeAt.end() ? 1 : m->second->bottom - m->second->top + 1);
            }
            out += "</table:table-row>";
        }
        const int dataRows = data.source ? data.source->rowCount() : 0;
        std::vector<CellValue> values(data.columnStyles.size());
        for (int i = 0; i < dataRows; ++i) {
            data.source->row(i, values);
            rowStart(data.firstRow + i, data.rowHeight);
            for (size_t c = 0; c < values.size(); ++c) {
                // Data rows are seen only as they are read, so this check cannot be made up front.
                // The archive is not begun yet at this point.
                if (values[c].kind == CellValue::Kind::Formula)
                    throw Error(path, kNoFormulas);
                const int style = data.columnStyles[c];
                cellXml(out, values[c], style, masks[style], sheet.locale);
            }
            out += "</table:table-row>";
            content.maybeFlush();
            // For 2500 rows this reports 1000 and 2000, and the call after the last flush reports
            // 2500.
            if (progress && (i + 1) % kProgressStep == 0)
                progress(i + 1);
        }
        out += "</table:table></office:spreadsheet></office:body></office:document-content>";
        // Both buffers must be emptied, Content's and the file's own, since the archive is given
        // the file by its name. Write errors from the whole run surface here.
        content.flush();
        if (content.failed() || !contentFile.flush())
            throw Error(path, contentFile.errorString());
        if (progress)
            progress(dataRows);

        ZipFile z(path, ZipFile::Mode::Create);
        // The archive copies nothing: the buffers live until it is closed.
        const QByteArray mime(kMimeType), manifest(kManifest), styles = emptyStylesXml(),
                                                               settings = settingsXml(sheet);
        // ODF expects mimetype as the first entry and uncompressed, so that the type can be read
        // at a fixed place.
        z.addBuffer("mimetype", mime, true);
        z.addBuffer("META-INF/manifest.xml", manifest);
        z.addBuffer("styles.xml", styles);
        z.addBuffer("settings.xml", settings);
        z.addFile("content.xml", contentFile.fileName());
        // Closed by hand: z is declared before the buffers and so destroyed after them, when what
        // it refers to would be gone.
        z.close();
    } catch (...) {
        // Whatever is thrown above ends here: the partial file goes, and the caller gets the same
        // exception.
        QFile::remove(path);
        throw;
    }
}

} // namespace sheet
