/*
 * Converts report templates between XML and the Template tree. Reader walks the XML once from top
 * to bottom, checks names and values as it goes, and throws at the first fault with the line
 * number. Writer walks the tree and leaves out most values that equal the defaults, so its idea of
 * a default has to agree with what Reader assumes for a missing attribute. A hook in Writer can
 * record or replace the attributes of one element; withAttribute() uses it to edit a template by
 * writing it out and reading it back.
 */
#include "platform/report/storage/TemplateXml.h"

#include "platform/report/Error.h"
#include "platform/text/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace report {

namespace {

// A recursive descent over the XML stream. A method that reads an element is entered with the
// parser on its start tag and must leave it on the matching end tag; nextChild() relies on this to
// know where the parent ends.
class Reader
{
public:
    Reader(const QByteArray& xml, const QString& fileName) : m_xml(xml), m_fileName(fileName) {}

    Template read()
    {
        // Skips the XML declaration, comments and the like before the root element.
        if (!nextElement())
            fail(QStringLiteral("файл пуст или не является XML"));
        if (m_xml.name() != u"report")
            fail(QStringLiteral("ожидался элемент «report», а не «%1»").arg(m_xml.name()));
        Template t;
        Attributes a(*this, {u"name", u"font"});
        t.name = a.text(u"name").trimmed();
        t.font = a.text(u"font", t.font);
        while (nextChild()) {
            // The name is a view into the parser's buffer and holds until the next token is read,
            // so it is compared before a branch reads on.
            const QStringView tag = m_xml.name();
            if (tag == u"dataSet") {
                Attributes d(*this, {u"name"});
                t.dataSets << d.required(u"name");
                skipContent();
            } else if (tag == u"variable") {
                Attributes v(*this, {u"name", u"category"});
                // Attributes are taken before readText(), which moves the parser to the end tag.
                Variable var{v.required(u"name"), {}, v.text(u"category")};
                var.expression = readText();
                t.variables.push_back(var);
            } else if (tag == u"page") {
                t.pages.push_back(readPage());
            } else {
                unknownElement();
            }
        }
        if (m_xml.hasError())
            xmlFail();
        return t;
    }

    // The line is where the parser stands at the moment of the call, so a check made before the
    // content is read points at the start tag. With no file name the message speaks of the
    // template in general.
    [[noreturn]] void fail(const QString& what) const
    {
        const QString where = m_fileName.isEmpty() ? QStringLiteral("Шаблон отчёта")
                                                   : QStringLiteral("Шаблон отчёта %1").arg(m_fileName);
        throw Error(Error::Kind::Template,
                    QStringLiteral("%1, строка %2: %3").arg(where).arg(m_xml.lineNumber()).arg(what), {},
                    int(m_xml.lineNumber()));
    }

private:
    // The attributes of the current element; any not in the allowed list is an error.
    class Attributes
    {
    public:
        // Names and values are copied, so they stay usable after the parser has moved on. Error
        // messages still take the element's name from the parser, though, so values should be
        // converted while it is on the start tag.
        Attributes(Reader& r, std::initializer_list<QStringView> allowed) : m_r(r)
        {
            for (const QXmlStreamAttribute& a : r.m_xml.attributes()) {
                bool known = false;
                for (QStringView name : allowed)
                    known = known || a.name() == name;
                if (!known)
                    r.fail(QStringLiteral("неизвестный атрибут «%1» у элемента «%2»")
                               .arg(a.name(), r.m_xml.name()));
                m_attrs.push_back({a.name().toString(), a.value().toString()});
            }
        }
        bool has(QStringView name) const { return find(name) != nullptr; }
        QString value(QStringView name) const
        {
            const QString* v = find(name);
            return v ? *v : QString();
        }
        // The default stands in for a missing attribute only: font="" gives an empty string, not
        // the default.
        QString text(QStringView name, const QString& def = {}) const
        {
            return has(name) ? value(name) : def;
        }
        // A blank value counts as missing, but the value returned is not trimmed.
        QString required(QStringView name) const
        {
            if (!has(name) || value(name).trimmed().isEmpty())
                m_r.fail(QStringLiteral("у элемента «%1» не задан атрибут «%2»").arg(m_r.m_xml.name(), name));
            return text(name);
        }
        // A decimal comma is accepted: "12,5" gives 12.5. An attribute that is present but empty
        // is an error and does not fall back to the default.
        double number(QStringView name, double def) const
        {
            if (!has(name))
                return def;
            bool ok = false;
            const double v = value(name).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (!ok)
                m_r.fail(QStringLiteral("значение атрибута «%1» не число: «%2»").arg(name, value(name)));
            return v;
        }
        bool flag(QStringView name, bool def) const
        {
            if (!has(name))
                return def;
            const QString v = value(name).trimmed().toLower();
            if (v == u"true" || v == u"1" || v == u"yes")
                return true;
            if (v == u"false" || v == u"0" || v == u"no")
                return false;
            m_r.fail(QStringLiteral("значение атрибута «%1» должно быть true или false: «%2»").arg(name, v));
        }
        QColor color(QStringView name, const QColor& def) const
        {
            if (!has(name))
                return def;
            const QColor c = QColor::fromString(value(name).trimmed());
            if (!c.isValid())
                m_r.fail(QStringLiteral("значение атрибута «%1» не цвет: «%2»").arg(name, value(name)));
            return c;
        }
        // Compares without regard to case. Several names may stand for one value, and the error
        // message lists them in the order given, aliases included.
        template <typename E>
        E choice(QStringView name, E def, std::initializer_list<std::pair<const char*, E>> options) const
        {
            if (!has(name))
                return def;
            const QString v = value(name).trimmed();
            QStringList names;
            for (const auto& [n, e] : options) {
                if (v.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                    return e;
                names << QString::fromLatin1(n);
            }
            m_r.fail(QStringLiteral("значение атрибута «%1» должно быть одним из: %2; а не «%3»")
                         .arg(name, names.join(QStringLiteral(", ")), v));
        }
        // Blank parts are dropped: "id, ,year" gives two names. A missing attribute gives an empty
        // list.
        QStringList list(QStringView name) const
        {
            QStringList out;
            for (const QString& part : text(name).split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!part.trimmed().isEmpty())
                    out << part.trimmed();
            return out;
        }

    private:
        // The pointer leads into m_attrs, which does not change after the constructor; null means
        // the attribute is absent, which differs from an empty value.
        const QString* find(QStringView name) const
        {
            for (const auto& [n, v] : m_attrs)
                if (n == name)
                    return &v;
            return nullptr;
        }

        Reader& m_r;
        std::vector<std::pair<QString, QString>> m_attrs;
    };

    bool nextElement()
    {
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                return true;
        }
        if (m_xml.hasError())
            xmlFail();
        return false;
    }

    // The next child element of the current one; false at its end. Text between elements
    // must be blank.
    bool nextChild()
    {
        // Children are read through to their own end tags before the next call, so an end tag met
        // here belongs to the current element. Comments fall to the default branch and are passed
        // over.
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
                return false;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    fail(QStringLiteral("текст «%1» вне элемента").arg(m_xml.text().trimmed().left(40)));
                break;
            default:
                break;
            }
        }
        if (m_xml.hasError())
            xmlFail();
        return false;
    }

    // Leaves the parser on the end tag. A child element inside the text is an error, and spaces
    // and line breaks are kept as written.
    QString readText()
    {
        const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            xmlFail();
        return text;
    }

    // Needed even for elements without content: it consumes their end tag, which the parent's
    // nextChild() would otherwise take for the parent's own end. Children and non-blank text are
    // refused.
    void skipContent()
    {
        while (nextChild())
            unknownElement();
    }

    [[noreturn]] void unknownElement() { fail(QStringLiteral("неизвестный элемент «%1»").arg(m_xml.name())); }

    [[noreturn]] void xmlFail() const { fail(QStringLiteral("ошибка XML: %1").arg(m_xml.errorString())); }

    Page readPage()
    {
        Page p;
        // Remembered for later messages about this object, when the parser is long gone.
        p.line = int(m_xml.lineNumber());
        Attributes a(*this, {u"paper", u"width", u"height", u"orientation", u"margins", u"font"});
        if (a.has(u"paper")) {
            const auto size = paperByName(a.text(u"paper").trimmed());
            if (!size)
                fail(QStringLiteral("неизвестный формат бумаги «%1» (A3, A4, A5, Letter или width и height)")
                         .arg(a.text(u"paper")));
            p.paper = *size;
        }
        // Explicit sizes win over the named paper, one side at a time: paper="A4" with width="100"
        // keeps the height of A4.
        p.paper = QSizeF(a.number(u"width", p.paper.width()), a.number(u"height", p.paper.height()));
        p.orientation =
            a.choice(u"orientation", Orientation::Portrait,
                     {{"portrait", Orientation::Portrait}, {"landscape", Orientation::Landscape}});
        if (a.has(u"margins")) {
            // simplified() folds runs of blanks into one space, so "10  5 10 5" gives four parts
            // and no empty ones. The comma is a decimal sign here, not a separator: "7,5" is one
            // margin of 7.5.
            const QStringList parts = a.text(u"margins").simplified().split(QLatin1Char(' '));
            std::vector<double> m;
            for (const QString& part : parts) {
                bool ok = false;
                m.push_back(QString(part).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok));
                if (!ok)
                    fail(QStringLiteral(
                             "поля страницы «%1»: нужно одно число или четыре (слева, сверху, справа, снизу)")
                             .arg(a.text(u"margins")));
            }
            // A single number applies to the four sides; two or three numbers are refused below.
            if (m.size() == 1)
                m = {m[0], m[0], m[0], m[0]};
            if (m.size() != 4)
                fail(QStringLiteral(
                         "поля страницы «%1»: нужно одно число или четыре (слева, сверху, справа, снизу)")
                         .arg(a.text(u"margins")));
            p.marginLeft = m[0];
            p.marginTop = m[1];
            p.marginRight = m[2];
            p.marginBottom = m[3];
        }
        // Has to wait until paper, orientation and margins are known. On a page 100 high, margins
        // of 60 above and 40 below leave 0 and are refused.
        if (p.paper.width() <= 0 || p.paper.height() <= 0 || p.bodyWidth() <= 0 ||
            p.size().height() - p.marginTop - p.marginBottom <= 0)
            fail(QStringLiteral("размеры страницы и поля не оставляют места для печати"));
        p.font = a.text(u"font");
        // Fills a slot once; a second band of the same sort is an error instead of silently
        // replacing the first.
        auto single = [&](std::optional<Band>& slot, BandKind kind) {
            if (slot)
                fail(QStringLiteral("элемент «%1» на странице может быть только один").arg(m_xml.name()));
            slot = readBand(kind);
        };
        // Bands may come in any order in the XML, since each sort has its own place. Only the data
        // bands keep the order they were written in.
        while (nextChild()) {
            const QStringView tag = m_xml.name();
            if (tag == u"title")
                single(p.title, BandKind::Title);
            else if (tag == u"pageHeader")
                single(p.pageHeader, BandKind::PageHeader);
            else if (tag == u"pageFooter")
                single(p.pageFooter, BandKind::PageFooter);
            else if (tag == u"summary")
                single(p.summary, BandKind::Summary);
            else if (tag == u"data")
                p.data.push_back(readData());
            else
                unknownElement();
        }
        return p;
    }

    Band readBand(BandKind kind)
    {
        Band b;
        b.kind = kind;
        b.line = int(m_xml.lineNumber());
        // Which attributes are legal depends on the kind: "repeat" belongs to the header of a data
        // band, not of a group, and "firstPage" to the page header and footer.
        std::vector<QStringView> allowed = {u"height", u"font"};
        if (kind == BandKind::Header)
            allowed.push_back(u"repeat");
        if (kind == BandKind::PageHeader || kind == BandKind::PageFooter)
            allowed.push_back(u"firstPage");
        readBandAttributes(b, allowed);
        // Whatever stands inside a band is taken as an item, and readItem() refuses tags it does
        // not know.
        while (nextChild())
            b.items.push_back(readItem());
        return b;
    }

    // The caller's list is the real check, as it differs from band to band. A new band attribute
    // has to be added to that list and to the wider one below.
    void readBandAttributes(Band& b, const std::vector<QStringView>& allowed)
    {
        for (const QXmlStreamAttribute& attr : m_xml.attributes())
            if (std::find(allowed.begin(), allowed.end(), attr.name()) == allowed.end())
                fail(QStringLiteral("неизвестный атрибут «%1» у элемента «%2»")
                         .arg(attr.name(), m_xml.name()));
        // Names the attributes of bands of whatever kind, so that the constructor's own check does
        // not refuse what the check above has let through.
        Attributes a(*this, {u"height", u"font", u"repeat", u"firstPage", u"newPage", u"name", u"dataSet",
                             u"masterFields", u"detailFields", u"printIfEmpty"});
        b.height = a.number(u"height", b.height);
        if (b.height < 0)
            fail(QStringLiteral("высота полосы не может быть отрицательной"));
        b.font = a.text(u"font");
        // The current value of the field serves as the default, so an attribute that is absent, or
        // not allowed for this kind, leaves the band as it was constructed.
        b.repeat = a.flag(u"repeat", b.repeat);
        b.firstPage = a.flag(u"firstPage", b.firstPage);
        b.newPage = a.flag(u"newPage", b.newPage);
    }

    // One element fills two objects: the data band with its data set and links, and the row band
    // inside it with height, font and items. Its attributes are therefore read twice, and the two
    // lists below have to name the same set.
    DataBand readData()
    {
        DataBand d;
        d.line = int(m_xml.lineNumber());
        d.row.line = d.line;
        readBandAttributes(d.row, {u"name", u"dataSet", u"masterFields", u"detailFields", u"printIfEmpty",
                                   u"height", u"font", u"newPage"});
        Attributes a(*this, {u"name", u"dataSet", u"masterFields", u"detailFields", u"printIfEmpty",
                             u"height", u"font", u"newPage"});
        d.name = a.text(u"name");
        d.dataSet = a.text(u"dataSet").trimmed();
        d.masterFields = a.list(u"masterFields");
        d.detailFields = a.list(u"detailFields");
        // The fields are paired by position, so masterFields="id,year" with detailFields="orderId"
        // is refused as 2 against 1.
        if (d.masterFields.size() != d.detailFields.size())
            fail(QStringLiteral("у полосы данных разное число полей в masterFields и detailFields"));
        d.printIfEmpty = a.flag(u"printIfEmpty", false);
        while (nextChild()) {
            const QStringView tag = m_xml.name();
            if (tag == u"header") {
                if (d.header)
                    fail(QStringLiteral("у полосы данных может быть только один заголовок"));
                d.header = readBand(BandKind::Header);
            } else if (tag == u"footer") {
                if (d.footer)
                    fail(QStringLiteral("у полосы данных может быть только один подвал"));
                d.footer = readBand(BandKind::Footer);
            } else if (tag == u"group") {
                d.groups.push_back(readGroup());
            } else if (tag == u"data") {
                // Detail bands nest by recursion, to whatever depth the template has.
                d.details.push_back(readData());
            } else {
                // Items stand directly in the data element, mixed with the bands. A misspelt band
                // name therefore ends up here and is reported by readItem() as an unknown element.
                d.row.items.push_back(readItem());
            }
        }
        return d;
    }

    Group readGroup()
    {
        Group g;
        g.line = int(m_xml.lineNumber());
        Attributes a(*this, {u"condition", u"newPage"});
        g.condition = a.required(u"condition");
        g.newPage = a.flag(u"newPage", false);
        while (nextChild()) {
            const QStringView tag = m_xml.name();
            // A second header or footer fails its test and falls through to the same error as an
            // unknown tag.
            if (tag == u"header" && !g.header)
                g.header = readBand(BandKind::GroupHeader);
            else if (tag == u"footer" && !g.footer)
                g.footer = readBand(BandKind::GroupFooter);
            else
                fail(QStringLiteral("в группе допустимы один «header» и один «footer», а не «%1»").arg(tag));
        }
        return g;
    }

    // The tag decides the kind, the kind decides which attributes are legal. Every case also
    // consumes the element's content, so that the parser ends on the end tag.
    Item readItem()
    {
        const ItemKindInfo* info = itemKindByTag(m_xml.name());
        if (!info)
            unknownElement();
        Item it;
        it.kind = info->kind;
        it.line = int(m_xml.lineNumber());
        switch (it.kind) {
        case ItemKind::Text:
        case ItemKind::Columns: {
            Attributes a(*this, {u"name",   u"x",       u"y",       u"w",          u"h",           u"font",
                                 u"color",  u"fill",    u"frame",   u"frameWidth", u"frameColor",  u"align",
                                 u"valign", u"wrap",    u"stretch", u"format",     u"expressions", u"padding",
                                 u"part",   u"dataSet", u"skip"});
            // Text and columns share one list of attributes, so the three that make sense for
            // columns alone are refused here for a text.
            if (it.kind == ItemKind::Text && (a.has(u"part") || a.has(u"dataSet") || a.has(u"skip")))
                fail(QStringLiteral("атрибуты part, dataSet и skip бывают только у элемента «columns»"));
            readGeometry(a, it);
            it.font = a.text(u"font");
            it.color = a.color(u"color", it.color);
            // The default is an invalid colour, which means no fill; the writer leaves such a
            // colour out.
            it.fill = a.color(u"fill", {});
            readFrame(a, it.frame);
            it.align =
                a.choice(u"align", it.align,
                         {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}});
            // Remembers that no alignment was given, which for columns is not the same as
            // align="left". The writer uses this to decide whether to put the attribute down.
            it.autoAlign = it.kind == ItemKind::Columns && !a.has(u"align");
            it.valign =
                a.choice(u"valign", it.valign,
                         {{"top", VAlign::Top}, {"center", VAlign::Center}, {"bottom", VAlign::Bottom}});
            it.wrap = a.flag(u"wrap", it.wrap);
            // "true" and "false" are accepted as other names for "text" and "none"; the writer
            // uses the latter pair's names.
            it.stretch = a.choice(u"stretch", it.stretch,
                                  {{"none", Stretch::None},
                                   {"false", Stretch::None},
                                   {"text", Stretch::Text},
                                   {"true", Stretch::Text},
                                   {"band", Stretch::Band}});
            it.format = a.text(u"format");
            it.expressions = a.flag(u"expressions", it.expressions);
            it.padding = a.number(u"padding", it.padding);
            if (it.kind == ItemKind::Columns) {
                it.part = a.choice(u"part", it.part,
                                   {{"title", ColumnsPart::Title},
                                    {"value", ColumnsPart::Value},
                                    {"sum", ColumnsPart::Sum}});
                it.dataSet = a.text(u"dataSet").trimmed();
                it.skip = a.list(u"skip");
                skipContent();
            } else {
                // Not trimmed, as blanks and line breaks are part of the text to print.
                it.text = readText();
            }
            return it;
        }
        case ItemKind::Line:
        case ItemKind::Rect: {
            Attributes a(*this, {u"name", u"x", u"y", u"w", u"h", u"lineWidth", u"color", u"fill"});
            if (it.kind == ItemKind::Line && a.has(u"fill"))
                fail(QStringLiteral("у линии нет заливки"));
            readGeometry(a, it);
            it.lineWidth = a.number(u"lineWidth", it.lineWidth);
            it.color = a.color(u"color", it.color);
            it.fill = a.color(u"fill", {});
            skipContent();
            return it;
        }
        case ItemKind::Picture: {
            Attributes a(*this, {u"name", u"x", u"y", u"w", u"h", u"file", u"keepAspect", u"frame",
                                 u"frameWidth", u"frameColor"});
            readGeometry(a, it);
            it.file = a.text(u"file");
            it.keepAspect = a.flag(u"keepAspect", it.keepAspect);
            readFrame(a, it.frame);
            const QString data = readText().trimmed();
            if (!data.isEmpty()) {
                // Decoding skips characters outside the Base64 alphabet, so line breaks in the
                // content do not matter. The check below catches content that yields no bytes at
                // all.
                it.data = QByteArray::fromBase64(data.toLatin1());
                if (it.data.isEmpty())
                    fail(QStringLiteral("содержимое рисунка не в кодировке Base64"));
            }
            // One source is enough; if both are given, both are kept.
            if (it.file.isEmpty() && it.data.isEmpty())
                fail(QStringLiteral("у рисунка не задан ни файл (file), ни содержимое"));
            return it;
        }
        }
        // The cases above return, so this is reached only by a kind the switch does not list. As
        // the call does not return, the function needs no value here.
        unknownElement();
    }

    void readGeometry(const Attributes& a, Item& it)
    {
        it.name = a.text(u"name");
        it.x = a.number(u"x", it.x);
        it.y = a.number(u"y", it.y);
        it.w = a.number(u"w", it.w);
        // A line without "h" is horizontal, while other items take the default height of Item.
        it.h = a.number(u"h", it.kind == ItemKind::Line ? 0 : it.h);
        // A negative width that was not written is the default and means "not set", so it is
        // refused only when the attribute is there. Lines may run backwards: w="50" h="-20" is
        // legal.
        if ((a.has(u"w") && it.w < 0 && it.kind != ItemKind::Line) || (it.h < 0 && it.kind != ItemKind::Line))
            fail(QStringLiteral("ширина и высота объекта не могут быть отрицательными"));
    }

    void readFrame(const Attributes& a, Frame& f)
    {
        if (a.has(u"frame")) {
            const QString sides = a.text(u"frame").toLower();
            static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
            // The words act in order, each on the result of those before: "all none left" leaves
            // the left side alone. Commas and blanks separate alike, and without the attribute the
            // sides stay as they were.
            for (const QString& side : sides.split(separators, Qt::SkipEmptyParts)) {
                if (side == u"all")
                    f.left = f.top = f.right = f.bottom = true;
                else if (side == u"none")
                    f.left = f.top = f.right = f.bottom = false;
                else if (side == u"left")
                    f.left = true;
                else if (side == u"top")
                    f.top = true;
                else if (side == u"right")
                    f.right = true;
                else if (side == u"bottom")
                    f.bottom = true;
                else
                    fail(QStringLiteral("рамка «%1»: допустимы all, none, left, top, right, bottom")
                             .arg(sides));
            }
        }
        f.width = a.number(u"frameWidth", f.width);
        f.color = a.color(u"frameColor", f.color);
    }

    QXmlStreamReader m_xml;
    QString m_fileName;
};

// Writing puts down only what differs from the defaults, so that a written template reads
// like a hand-written one.
class Writer
{
public:
    explicit Writer(QByteArray& out) : m_xml(&out)
    {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(2);
    }

    // The attributes of one element are recorded as they are written, and one of them may be
    // written with another value (an empty one leaves it out).
    struct Hook
    {
        // Compared as an address and not read through, so it may point to a page, band, group,
        // item or the template itself.
        const void* element = nullptr;
        std::vector<std::pair<QString, QString>> written;
        // With false the hook only records; with true the attribute called `name` is also replaced
        // by `value`.
        bool replace = false;
        QString name, value;
    };
    // The hook is not owned and must live until write() has returned.
    void setHook(Hook* hook) { m_hook = hook; }

    void write(const Template& t)
    {
        m_xml.writeStartDocument();
        begin("report", &t);
        attrIf("name", t.name);
        if (t.font != Template().font)
            attr("font", t.font);
        endAttributes();
        // Data sets and variables go straight to the XML writer, past attr(), so the hook neither
        // records nor replaces their attributes.
        for (const QString& name : t.dataSets) {
            m_xml.writeEmptyElement(QStringLiteral("dataSet"));
            m_xml.writeAttribute(QStringLiteral("name"), name);
        }
        for (const Variable& v : t.variables) {
            m_xml.writeStartElement(QStringLiteral("variable"));
            m_xml.writeAttribute(QStringLiteral("name"), v.name);
            if (!v.category.isEmpty())
                m_xml.writeAttribute(QStringLiteral("category"), v.category);
            m_xml.writeCharacters(v.expression);
            m_xml.writeEndElement();
        }
        for (const Page& p : t.pages)
            writePage(p);
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    // Ten significant digits hide the noise of binary fractions: 0.1 + 0.2 is written as 0.3. The
    // decimal sign is a point in any locale.
    static QString num(double v) { return QString::number(v, 'g', 10); }
    // Opens an element and notes whether it is the hooked one. The alias serves elements that
    // stand for two objects. endAttributes() must follow before children or text are written, or
    // the children's attributes would be taken for this element's.
    void begin(const char* tag, const void* element, const void* alias = nullptr)
    {
        m_xml.writeStartElement(QString::fromLatin1(tag));
        m_inHook = m_hook && (m_hook->element == element || (alias && m_hook->element == alias));
    }
    void endAttributes()
    {
        // The new value is added here and not in attr(), because the attribute may have been left
        // out as a default and attr() not called for it. It has to happen before content is
        // written, as XML allows attributes in the start tag only.
        if (m_inHook && m_hook->replace && !m_hook->value.isEmpty())
            m_xml.writeAttribute(m_hook->name, m_hook->value);
        m_inHook = false;
    }
    void attr(const char* name, const QString& value)
    {
        const QString key = QString::fromLatin1(name);
        if (m_inHook) {
            // Recorded before the test below, so the list holds the old value even when it is
            // being replaced. The return then keeps the name from appearing twice in one tag,
            // which XML forbids.
            m_hook->written.emplace_back(key, value);
            if (m_hook->replace && m_hook->name == key)
                return;
        }
        m_xml.writeAttribute(key, value);
    }
    void attrIf(const char* name, const QString& value)
    {
        if (!value.isEmpty())
            attr(name, value);
    }
    void attrNum(const char* name, double v, double def)
    {
        // The tolerance lets a value that came back to the default through arithmetic, such as 0.1
        // + 0.2 - 0.3, still count as the default.
        if (std::abs(v - def) > 1e-9)
            attr(name, num(v));
    }
    // `def` must be the value the reader assumes for a missing attribute; otherwise leaving the
    // attribute out would change the template when it is read again.
    void attrFlag(const char* name, bool v, bool def)
    {
        if (v != def)
            attr(name, v ? QStringLiteral("true") : QStringLiteral("false"));
    }
    void attrColor(const char* name, const QColor& c, const QColor& def)
    {
        // An invalid colour means "none" and is left out. Opaque colours are written as #rrggbb,
        // others with the alpha in front: red at alpha 128 becomes #80ff0000.
        if (c != def && c.isValid())
            attr(name, c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
    }

    void writePage(const Page& p)
    {
        begin("page", &p);
        // An empty name means that the size is not a known paper, so the two sides are written as
        // numbers.
        const QString name = paperName(p.paper);
        if (!name.isEmpty()) {
            attr("paper", name);
        } else {
            attr("width", num(p.paper.width()));
            attr("height", num(p.paper.height()));
        }
        if (p.orientation == Orientation::Landscape)
            attr("orientation", QStringLiteral("landscape"));
        // Compared exactly: margins that differ by a rounding error are written as four numbers,
        // which the reader takes just as well. The order is left, top, right, bottom, as in
        // readPage().
        if (p.marginLeft == p.marginTop && p.marginTop == p.marginRight && p.marginRight == p.marginBottom)
            attr("margins", num(p.marginLeft));
        else
            attr("margins",
                 QStringLiteral("%1 %2 %3 %4")
                     .arg(num(p.marginLeft), num(p.marginTop), num(p.marginRight), num(p.marginBottom)));
        attrIf("font", p.font);
        endAttributes();
        // The bands are put down roughly as they stand on the page. The reader does not depend on
        // this order, except among the data bands.
        if (p.pageHeader)
            writeBand(*p.pageHeader, "pageHeader");
        if (p.title)
            writeBand(*p.title, "title");
        for (const DataBand& d : p.data)
            writeData(d);
        if (p.summary)
            writeBand(*p.summary, "summary");
        if (p.pageFooter)
            writeBand(*p.pageFooter, "pageFooter");
        m_xml.writeEndElement();
    }

    void bandAttributes(const Band& b)
    {
        // The height is written even when it is the default. The other attributes appear only when
        // they differ.
        attr("height", num(b.height));
        attrIf("font", b.font);
        attrFlag("repeat", b.repeat, false);
        attrFlag("firstPage", b.firstPage, true);
        attrFlag("newPage", b.newPage, false);
    }

    void writeBand(const Band& b, const char* tag)
    {
        begin(tag, &b);
        bandAttributes(b);
        endAttributes();
        for (const Item& it : b.items)
            writeItem(it);
        m_xml.writeEndElement();
    }

    void writeData(const DataBand& d)
    {
        // The data band and its row band share this element, so the hook matches the address of
        // either one.
        begin("data", &d, &d.row);
        attrIf("name", d.name);
        attrIf("dataSet", d.dataSet);
        attrIf("masterFields", d.masterFields.join(QLatin1Char(',')));
        attrIf("detailFields", d.detailFields.join(QLatin1Char(',')));
        attrFlag("printIfEmpty", d.printIfEmpty, false);
        // The row's attributes go into the same start tag, which is why the attributes are closed
        // only after this call.
        bandAttributes(d.row);
        endAttributes();
        if (d.header)
            writeBand(*d.header, "header");
        // The order of groups is kept, and so is that of the items and details below. Groups go
        // ahead of the items, though the reader would accept them mixed.
        for (const Group& g : d.groups) {
            begin("group", &g);
            attr("condition", g.condition);
            attrFlag("newPage", g.newPage, false);
            endAttributes();
            if (g.header)
                writeBand(*g.header, "header");
            if (g.footer)
                writeBand(*g.footer, "footer");
            m_xml.writeEndElement();
        }
        for (const Item& it : d.row.items)
            writeItem(it);
        for (const DataBand& detail : d.details)
            writeData(detail);
        if (d.footer)
            writeBand(*d.footer, "footer");
        m_xml.writeEndElement();
    }

    void writeFrame(const Frame& f)
    {
        const Frame def;
        // With no side set, "frame" is left out, while the width and colour are still written if
        // they differ from the defaults.
        if (f.left && f.top && f.right && f.bottom) {
            attr("frame", QStringLiteral("all"));
        } else if (f.any()) {
            QStringList sides;
            if (f.left)
                sides << QStringLiteral("left");
            if (f.top)
                sides << QStringLiteral("top");
            if (f.right)
                sides << QStringLiteral("right");
            if (f.bottom)
                sides << QStringLiteral("bottom");
            attr("frame", sides.join(QLatin1Char(' ')));
        }
        attrNum("frameWidth", f.width, def.width);
        attrColor("frameColor", f.color, def.color);
    }

    void writeItem(const Item& it)
    {
        const Item def;
        begin(itemKindInfo(it.kind).tag, &it);
        attrIf("name", it.name);
        attrNum("x", it.x, 0);
        attrNum("y", it.y, 0);
        // -1 is the width of an item that was given none, so it is not written and the reader
        // finds it unset again.
        attrNum("w", it.w, -1);
        // The same split as in readGeometry(): 0 for a line, the default of Item for the rest.
        attrNum("h", it.h, it.kind == ItemKind::Line ? 0 : def.h);
        switch (it.kind) {
        case ItemKind::Text:
        case ItemKind::Columns:
            attrIf("font", it.font);
            attrColor("color", it.color, def.color);
            attrColor("fill", it.fill, {});
            writeFrame(it.frame);
            // For columns a missing "align" means automatic, so an explicit left has to be
            // written. For a text left is the default and is omitted.
            if (it.kind == ItemKind::Columns ? !it.autoAlign : it.align != HAlign::Left)
                attr("align", it.align == HAlign::Left     ? QStringLiteral("left")
                              : it.align == HAlign::Center ? QStringLiteral("center")
                                                           : QStringLiteral("right"));
            if (it.valign != VAlign::Top)
                attr("valign",
                     it.valign == VAlign::Center ? QStringLiteral("center") : QStringLiteral("bottom"));
            attrFlag("wrap", it.wrap, true);
            if (it.stretch != Stretch::None)
                attr("stretch",
                     it.stretch == Stretch::Text ? QStringLiteral("text") : QStringLiteral("band"));
            attrIf("format", it.format);
            attrFlag("expressions", it.expressions, true);
            attrNum("padding", it.padding, def.padding);
            if (it.kind == ItemKind::Columns) {
                // Written even when it is the default, so the tag shows which part of the columns
                // it prints.
                attr("part", it.part == ColumnsPart::Title   ? QStringLiteral("title")
                             : it.part == ColumnsPart::Value ? QStringLiteral("value")
                                                             : QStringLiteral("sum"));
                attrIf("dataSet", it.dataSet);
                attrIf("skip", it.skip.join(QLatin1Char(',')));
                endAttributes();
            } else {
                // Must precede the text, since a replaced attribute is still to be added to the
                // start tag.
                endAttributes();
                m_xml.writeCharacters(it.text);
            }
            break;
        case ItemKind::Line:
        case ItemKind::Rect:
            attrNum("lineWidth", it.lineWidth, def.lineWidth);
            attrColor("color", it.color, def.color);
            // A line that came from a template has no fill, so none is written; the reader would
            // refuse it on a line.
            attrColor("fill", it.fill, {});
            endAttributes();
            break;
        case ItemKind::Picture:
            attrIf("file", it.file);
            attrFlag("keepAspect", it.keepAspect, true);
            writeFrame(it.frame);
            endAttributes();
            // The picture's bytes become the element's text, the form readItem() decodes. A
            // picture known by its file alone has no content.
            if (!it.data.isEmpty())
                m_xml.writeCharacters(QString::fromLatin1(it.data.toBase64()));
            break;
        }
        m_xml.writeEndElement();
    }

    QXmlStreamWriter m_xml;
    // Null for ordinary writing; begin() then matches no element.
    Hook* m_hook = nullptr;
    bool m_inHook = false;
};

} // namespace

Template readTemplate(const QByteArray& xml, const QString& fileName)
{
    return Reader(xml, fileName).read();
}

Template readTemplateFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(Error::Kind::File,
                    QStringLiteral("Не удалось открыть шаблон отчёта %1: %2").arg(path, file.errorString()));
    // Messages get the bare file name without its directories.
    return readTemplate(file.readAll(), QFileInfo(path).fileName());
}

QByteArray writeTemplate(const Template& t)
{
    QByteArray out;
    Writer(out).write(t);
    return out;
}

// Writes the whole template into a buffer that is thrown away, just to collect what attr() sees.
// The element must lie inside this very `t`, as it is found by address: one from a copy matches
// nothing and gives an empty list. Attributes omitted as defaults are not in the list.
std::vector<std::pair<QString, QString>> writtenAttributes(const Template& t, const void* element)
{
    QByteArray out;
    Writer::Hook hook;
    hook.element = element;
    Writer writer(out);
    writer.setHook(&hook);
    writer.write(t);
    return hook.written;
}

// Edits by a round trip: setting "height" of a band to "12,5" writes that text into the XML, and
// the reader turns it into 12.5 or throws, so a new value passes the same checks as a hand-written
// one. An empty value drops the attribute and the default returns. `t` is unchanged; pointers into
// it do not lead into the result.
Template withAttribute(const Template& t, const void* element, const QString& name, const QString& value)
{
    QByteArray out;
    Writer::Hook hook;
    hook.element = element;
    hook.replace = true;
    hook.name = name;
    hook.value = value;
    Writer writer(out);
    writer.setHook(&hook);
    writer.write(t);
    // The line numbers in the result, and in an error, count lines of the XML just written and not
    // of a file on disk.
    return readTemplate(out);
}

void writeTemplateFile(const Template& t, const QString& path)
{
    QString reason;
    // The XML is complete in memory before saving starts.
    if (!text::saveWholeFile(path, writeTemplate(t), &reason))
        throw Error(Error::Kind::File,
                    QStringLiteral("Не удалось записать шаблон отчёта %1: %2").arg(path, reason));
}

} // namespace report
