/*
 * Opens a written .xlsx or .ods with libzip and turns its XML into a map from cell names such as
 * "B5" to type, text and style. The raw bytes of an entry come from entry(); xlsxCells() and
 * odsCells() run them through a pull parser and fill the map, the ods side working out each name
 * from its own row and column count. The archive is opened and closed within each read, so calls
 * share no state. A failed read shows as an empty result, not as an error.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

// Reading back the workbooks the program writes: zip entries, and the cells of the first sheet as
// "A1" -> {type, text}.
namespace readback {

struct Entry
{
    QString name;
    bool stored = false;
};

// Entries come in the archive's own order, so a test can ask which one stands first. An archive
// that does not open gives an empty list.
inline QList<Entry> entries(const QString& path)
{
    QList<Entry> list;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return list;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, i, 0, &st);
        // The name belongs to the archive, so it is copied into a QString before zip_close().
        list.push_back({QString::fromUtf8(st.name), st.comp_method == ZIP_CM_STORE});
    }
    zip_close(z);
    return list;
}

// An archive that does not open, a missing entry and an empty entry all give empty bytes. A test
// that something is absent therefore means little unless another one finds something present.
inline QByteArray entry(const QString& path, const char* name)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray data;
    if (zip_file_t* f = zip_fopen(z, name, 0)) {
        char buf[65536];
        zip_int64_t n;
        // zip_fread() gives 0 at the end and a negative number on an error; both end the loop and
        // keep the bytes read so far.
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            data.append(buf, static_cast<int>(n));
        zip_fclose(f);
    }
    zip_close(z);
    return data;
}

struct CellText
{
    QString type; // xlsx: "n", "s" (a text, in the workbook's strings or in its cell), "str"; ods: "float", "string"
    QString text; // the number as written, or the string
    // For xlsx the style's index as written, for ods the style's name.
    QString style;
    bool operator==(const CellText&) const = default;
};

inline QString cellName(int row, int column)
{
    QString letters;
    // Row and column count from zero. Letters have no zero digit, hence the c - 1: column 25 gives
    // "Z", and column 27 starts at c = 28, gives "B", goes on with c = 1 and gives "A", so "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

inline QMap<QString, CellText> xlsxCells(const QString& path)
{
    // The strings are read before the sheet because a cell of type "s" holds an index into this
    // list. Included child elements join the runs of a formatted string into one text.
    QStringList shared;
    QXmlStreamReader ss(entry(path, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"si")
            shared << ss.readElementText(QXmlStreamReader::IncludeChildElements);
    QMap<QString, CellText> cells;
    QXmlStreamReader x(entry(path, "xl/worksheets/sheet1.xml"));
    QString ref, type, style;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == u"c") {
            ref = x.attributes().value(QStringLiteral("r")).toString();
            type = x.attributes().value(QStringLiteral("t")).toString();
            style = x.attributes().value(QStringLiteral("s")).toString();
            // Entered before any value is seen, so a cell that has a style and no value is still
            // in the map, with an empty type.
            cells[ref] = {QString(), QString(), style};
        } else if (x.name() == u"is") {
            cells[ref] = {QStringLiteral("s"), x.readElementText(QXmlStreamReader::IncludeChildElements), style};
        } else if (x.name() == u"v") {
            const QString v = x.readElementText();
            // A cell without a "t" attribute is a number by the format's default. An index beyond
            // the list gives an empty text.
            cells[ref] = type == u"s" ? CellText{QStringLiteral("s"), shared.value(v.toInt()), style}
                                      : CellText{type.isEmpty() ? QStringLiteral("n") : type, v, style};
        }
    }
    return cells;
}

// The cells of an .ods's first table by position, covered cells counted; a text's paragraphs joined by
// line breaks, tabs and runs of blanks put back.
inline QMap<QString, CellText> odsCells(const QString& path)
{
    QMap<QString, CellText> cells;
    QXmlStreamReader x(entry(path, "content.xml"));
    int row = -1, column = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"table-row") {
            ++row;
            column = 0;
        } else if (x.isStartElement() && x.name() == u"covered-table-cell") {
            // A covered cell takes up a column but gets no entry: after A3 merged over two columns
            // the next cell is C3.
            ++column;
        } else if (x.isStartElement() && x.name() == u"table-cell") {
            // Taken before the inner loop reads on, since the reader's attributes are those of its
            // current element.
            const auto a = x.attributes();
            CellText c{a.value(QStringLiteral("office:value-type")).toString(),
                       {},
                       a.value(QStringLiteral("table:style-name")).toString()};
            const QString value = a.value(QStringLiteral("office:value")).toString();
            QStringList paragraphs;
            while (!(x.readNext() == QXmlStreamReader::EndElement && x.name() == u"table-cell")) {
                if (x.isStartElement() && x.name() == u"p")
                    paragraphs << QString();
                else if (x.isCharacters() && !paragraphs.isEmpty())
                    paragraphs.last() += x.text();
                else if (x.isStartElement() && x.name() == u"tab")
                    paragraphs.last() += u'\t';
                else if (x.isStartElement() && x.name() == u"s")
                    paragraphs.last() +=
                        QString(x.attributes().value(QStringLiteral("text:c")).toInt(), u' ');
            }
            // A number is compared by its stored value, "1234.5", and not by the text shown for
            // it, "1 234,50".
            c.text = c.type == u"float" ? value : paragraphs.join(u'\n');
            // A missing attribute converts to 0, which means one cell here.
            const int repeat = std::max(1, a.value(QStringLiteral("table:number-columns-repeated")).toInt());
            for (int i = 0; i < repeat; ++i)
                cells[cellName(row, column++)] = c;
        }
    }
    return cells;
}

} // namespace readback
