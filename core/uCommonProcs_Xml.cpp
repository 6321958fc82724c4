/*
 * Carries a database table to an XML file and back. The export reads the rows into memory in a
 * transaction of its own, then writes column names, a digest and the values. The import parses the
 * file into a tree of TXmlNode, compares table name, digest and column list with the table, and
 * only then writes through the shared fibtaWrite, parents before children. Both directions rely on
 * the same texts from valueText, the column order of SELECT *, and a digest over the non-empty
 * texts joined by blanks. A refused row is collected and told at the end; an exception that
 * escapes the row loop rolls everything back.
 */
#include "core/uCommonProcs_Xml.h"

#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "core/uDbContext.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/text/Cp1251.h"
#include "platform/text/SaveFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <vector>

namespace {

const QString kMessage = QStringLiteral("Сообщение");
const QString kCaution = QStringLiteral("Внимание");
const QString kError = QStringLiteral("Ошибка");
const QString kWrongFormat = QStringLiteral("Неверный формат файла для данного списка.");
const QString kAddressId = QStringLiteral("ADDRESS_ID");
const QString kParentId = QStringLiteral("PARENT_ID");
// Deeper than any exchange file: a deeper one is refused before its text is taken recursively.
constexpr int kMaxDepth = 32;
const QString kId = QStringLiteral("ID");

// A read of its own, seeing what is committed.
void startReading(fb::Transaction& t)
{
    // With rec_version a row that another transaction is changing is read in its last committed
    // version, without a wait or a conflict.
    t.setParams({QStringLiteral("read"), QStringLiteral("read_committed"), QStringLiteral("rec_version")});
    t.start();
}

// XML 1.0 carries no control character but TAB, LF and CR.
bool xmlCarries(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // U+FFFE and U+FFFF are no XML characters either, so a value holding one is refused like a
        // control character.
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

// The text a value has in an exchange file; the same on every machine (docs/xml-exchange.md).
QString valueText(const fb::Value& v)
{
    // Milliseconds are written only when there are some: 07:05:09 stays as it is, a quarter of a
    // second later is 07:05:09.250. The import finds existing rows by comparing the text made here
    // from their ID with the ID in the file, so both directions must take it from this function.
    if (v.type() == fb::Value::Type::Timestamp) {
        const QDateTime t = v.toDateTime();
        return t.toString(t.time().msec() ? QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")
                                          : QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    if (v.type() == fb::Value::Type::Time) {
        const QTime t = v.toTime();
        return t.toString(t.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
    }
    return v.toString();
}

// A node of a read file: an element (a name) or a text (no name).
struct TXmlNode
{
    QString name;
    // Filled in text nodes only; an element keeps its text in children, as nodes without a name.
    QString text;
    QXmlStreamAttributes attributes;
    std::vector<TXmlNode> children;

    bool isElement() const { return !name.isEmpty(); }
    // The first direct child of that name; later ones of the same name are passed over, and null
    // means there is none.
    const TXmlNode* child(QStringView childName) const
    {
        for (const TXmlNode& c : children)
            if (c.name == childName)
                return &c;
        return nullptr;
    }
    // The pointers lead into children, so the tree must outlive them and must not grow while they
    // are in use.
    std::vector<const TXmlNode*> elements() const
    {
        std::vector<const TXmlNode*> found;
        for (const TXmlNode& c : children)
            if (c.isElement())
                found.push_back(&c);
        return found;
    }
};

// The text of a node as the check sum takes it: an element's is its children's non-empty texts joined
// by blanks.
QString nodeText(const TXmlNode& node)
{
    if (!node.isElement())
        return node.text;
    // Three elements holding 7, nothing and Main give "7 Main", with no second blank for the empty
    // one. TableData joins its items in the same way, which is how the import arrives at the text
    // the export took its digest from.
    QStringList parts;
    for (const TXmlNode& c : node.children)
        if (QString t = nodeText(c); !t.isEmpty())
            parts << t;
    return parts.join(QLatin1Char(' '));
}

// The document element of the text, or the reason it is refused. No DTD is accepted, so no entity but
// XML's own is ever expanded, nor anything fetched.
std::optional<TXmlNode> parseXml(const QString& xml, QString& error)
{
    QXmlStreamReader r(xml);
    TXmlNode root;
    // The elements not yet closed, outermost first. The pointers stay valid while the tree grows:
    // a child is added only to the innermost element, whose earlier children are closed and off
    // this list, so a reallocation moves no node that is still pointed to.
    std::vector<TXmlNode*> open;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            error = QStringLiteral("файл содержит описание типа документа или ссылку на сущность");
            return std::nullopt;
        case QXmlStreamReader::StartElement: {
            // With 32 elements open the next start tag is refused, so level 32 is still read and
            // level 33 is not.
            if (open.size() >= kMaxDepth) {
                error = QStringLiteral("слишком глубокая вложенность элементов");
                return std::nullopt;
            }
            TXmlNode* parent = open.empty() ? nullptr : open.back();
            TXmlNode& node = parent ? parent->children.emplace_back() : root;
            node.name = r.name().toString();
            node.attributes = r.attributes();
            open.push_back(&node);
            break;
        }
        case QXmlStreamReader::EndElement: {
            // The reader reports an end only for a start it has matched, so the list cannot be
            // empty here.
            TXmlNode& node = *open.back();
            // Blanks between elements are layout, not text; an element holding only blanks keeps them.
            if (!node.elements().empty())
                std::erase_if(node.children,
                              [](const TXmlNode& c) { return !c.isElement() && c.text.trimmed().isEmpty(); });
            open.pop_back();
            break;
        }
        case QXmlStreamReader::Characters:
            if (open.empty())
                break;
            // The reader may report one run of text in several pieces, for instance around a
            // character reference. They are joined in one node, because nodeText would put a blank
            // between two and change both the value and the digest.
            if (auto& siblings = open.back()->children; !siblings.empty() && !siblings.back().isElement())
                siblings.back().text += r.text();
            else
                siblings.emplace_back().text = r.text().toString();
            break;
        default:
            break;
        }
    }
    // The loop also ends on broken XML, since atEnd is true after an error. This test keeps a
    // half-built tree from being returned.
    if (r.hasError()) {
        error = QStringLiteral("%1 (строка %2, позиция %3)")
                    .arg(r.errorString())
                    .arg(r.lineNumber())
                    .arg(r.columnNumber());
        return std::nullopt;
    }
    return root;
}

// How a column's text becomes a parameter.
enum class TColumnKind
{
    // The import rewrites only Flag and Number; Text and Other both go to the parameter as the
    // string stands.
    Text,
    Number,
    Flag,
    Other
};

TColumnKind columnKind(const fb::Column& c, bool flag)
{
    // The flag mark wins over the declared type: a SMALLINT column of the flag domain takes "True"
    // as well as 1, while as a Number it would pass the word on unchanged.
    if (flag || c.sqlType == 32764) // BOOLEAN
        return TColumnKind::Flag;
    switch (c.sqlType) {
    case 448: // VARCHAR
    case 452: // CHAR
        return TColumnKind::Text;
    case 520: // BLOB
        return c.subType == 1 ? TColumnKind::Text : TColumnKind::Other;
    case 496: // INTEGER
    case 500: // SMALLINT
    case 580: // BIGINT
    case 480: // DOUBLE PRECISION
    case 482: // FLOAT
        return TColumnKind::Number;
    default:
        return TColumnKind::Other;
    }
}

// "True"/"False" in any case, or a number: zero is false.
std::optional<bool> flagOf(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double n = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok)
        return n != 0;
    return std::nullopt;
}

// The columns of the table that hold a flag: IS_ACTIVE and every column of the flag domain.
QSet<QString> flagColumns(TDbContext& ctx, fb::Transaction& t, const QString& table)
{
    QSet<QString> flags{QStringLiteral("IS_ACTIVE")};
    fb::Statement q(ctx.fibdbVetlan, t);
    // The catalogue is searched by the exact name, so the table must be given as it is stored
    // there, in upper case unless it was created as a delimited name. TRIM removes the padding of
    // the system column; a padded name would not be found when the import looks up its columns.
    q.prepare(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                             "WHERE RDB$RELATION_NAME = ? AND RDB$FIELD_SOURCE = 'D_FLAG'"));
    q.setParam(0, table);
    q.open();
    while (q.fetch())
        flags.insert(q.value(0).toString());
    q.close();
    return flags;
}

// The items in the order they can be written: a row after the row of the file its PARENT_ID names.
std::vector<const TXmlNode*> parentsFirst(const std::vector<const TXmlNode*>& items, int parentColumn)
{
    if (parentColumn < 0)
        return items;
    // Of two items with the same ID the later one counts as the parent; both still come out in the
    // result.
    QHash<QString, int> byId;
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        byId.insert(items[i]->attributes.value(kId).toString(), i);
    std::vector<char> placed(items.size(), 0); // 0 not yet, 1 being placed, 2 placed
    std::vector<const TXmlNode*> ordered;
    // A chain of parents is walked without recursion, so a long one cannot exhaust the stack.
    for (int start = 0; start < static_cast<int>(items.size()); ++start) {
        // Say row 5 names parent 7 and row 7 names none. Row 5 gets state 1 and 7 goes on top; 7
        // is placed and popped, then 5 is met again in state 1 and placed, giving 7, 5. The outer
        // loop later finds 7 in state 2 and drops it. If 7 named 5 in turn, it would find 5 in
        // state 1 and be placed at once, so a loop ends too.
        std::vector<int> chain{start};
        while (!chain.empty()) {
            const int i = chain.back();
            if (placed[i] == 2) {
                chain.pop_back();
                continue;
            }
            const auto children = items[i]->elements();
            // The parent is taken by position, before the element names are checked. An item too
            // short to have it counts as having no parent here, and bind refuses it later.
            const QString parent = parentColumn < static_cast<int>(children.size())
                                       ? nodeText(*children[parentColumn])
                                       : QString();
            const int p = byId.value(parent, -1);
            if (placed[i] == 0 && p >= 0 && placed[p] == 0) {
                placed[i] = 1;
                chain.push_back(p);
                continue;
            }
            // Its parent is placed, absent from the file, or on a loop (the row then fails on its own).
            placed[i] = 2;
            ordered.push_back(items[i]);
            chain.pop_back();
        }
    }
    return ordered;
}

// A CR goes out as a reference: a reader turns a written CR LF into LF.
void writeValueElement(QXmlStreamWriter& w, const QString& name, const QString& text)
{
    w.writeStartElement(name);
    // A text of a, CR, LF, b splits into "a" and LF with b, and is written as a, the reference
    // #13, LF, b. With a bare CR the text read back would be shorter and the digest would not
    // match.
    const QStringList parts = text.split(QLatin1Char('\r'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            w.writeEntityReference(QStringLiteral("#13"));
        if (!parts[i].isEmpty())
            w.writeCharacters(parts[i]);
    }
    w.writeEndElement();
}

} // namespace

QString Md5OfBuffer(QByteArrayView buffer)
{
    return QString::fromLatin1(QCryptographicHash::hash(buffer, QCryptographicHash::Md5).toHex().toUpper());
}

QString Md5OfString(const QString& text)
{
    return Md5OfBuffer(text::toCp1251(text));
}

bool ExportListToXml(TDbContext& ctx, const QString& table, const QString& fileName,
                     const QString& appVersion, const std::optional<QStringList>& ids)
{
    // Without ids nothing is asked; with them, the answer No exports the whole table.
    const bool restricted =
        ids &&
        AskYesNo(QStringLiteral("К данному списку применен фильтр. Применить фильтр к экспортируемым данным"),
                 kCaution);
    QSet<QString> wanted;
    if (restricted)
        wanted = QSet<QString>(ids->begin(), ids->end());

    fb::Transaction t(ctx.fibdbVetlan);
    startReading(t);
    fb::Statement q(ctx.fibdbVetlan, t);
    q.prepare(QStringLiteral("SELECT * FROM ") + table);
    q.open();
    const int idColumn = q.columnIndex(kId);
    struct TRow
    {
        QString id;
        QStringList values;
    };
    std::vector<TRow> rows;
    QStringList refused;
    QStringList itemTexts; // what the check sum covers
    while (q.fetch()) {
        TRow row;
        row.id = idColumn >= 0 ? valueText(q.value(idColumn)) : QString();
        if (restricted && !wanted.contains(row.id))
            continue;
        // Two lists with different rules: shown leaves empty values out, as nodeText does, so that
        // the digests agree; row.values keeps them, so that its index stays the column's index.
        QStringList shown;
        for (int i = 0; i < q.columnCount(); ++i) {
            const QString text = valueText(q.value(i));
            // The loop goes on after a bad value, so the message can name each one in the rows to
            // be exported. The file has not been touched by then.
            if (!xmlCarries(text))
                refused << QStringLiteral("Строка с ID='%1': значение поля %2 содержит управляющий символ, "
                                          "который нельзя записать в XML-файл.")
                               .arg(row.id, q.column(i).name);
            if (!text.isEmpty())
                shown << text;
            row.values << text;
        }
        if (!shown.isEmpty())
            itemTexts << shown.join(QLatin1Char(' '));
        rows.push_back(std::move(row));
    }
    // The rows are copied, so the transaction need not stay open while the file is written. From
    // here on q serves only for the names and number of its columns.
    q.close();
    t.commit();
    if (!refused.isEmpty()) {
        ShowErrorText(QStringLiteral("Экспорт данных в файл не выполнен:\n") +
                      refused.join(QLatin1Char('\n')));
        return false;
    }

    // The declaration is put in the string before the writer adds to it, and names the encoding
    // toCp1251 gives the bytes at the end.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n");
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartElement(QStringLiteral("table"));
    w.writeAttribute(QStringLiteral("code"), table);
    w.writeStartElement(QStringLiteral("CommonData"));
    w.writeTextElement(QStringLiteral("TableName"), table);
    w.writeTextElement(QStringLiteral("ApplicationVersion"), appVersion);
    w.writeTextElement(QStringLiteral("DataCheckSum"), Md5OfString(itemTexts.join(QLatin1Char(' '))));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Fields"));
    for (int i = 0; i < q.columnCount(); ++i) {
        w.writeStartElement(QStringLiteral("Field"));
        w.writeAttribute(QStringLiteral("index"), QString::number(i));
        w.writeTextElement(QStringLiteral("Name"), q.column(i).name);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("TableData"));
    for (const TRow& row : rows) {
        w.writeStartElement(QStringLiteral("item"));
        // The ID stands twice, in this attribute and in its own element. The import finds the row
        // by the attribute and refuses an item where the two differ.
        if (idColumn >= 0)
            w.writeAttribute(kId, row.id);
        for (int i = 0; i < q.columnCount(); ++i)
            writeValueElement(w, q.column(i).name, row.values[i]);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();

    QString error;
    if (w.hasError() || !text::saveWholeFile(fileName, text::toCp1251(xml), &error)) {
        ShowErrorText(QStringLiteral("Экспорт данных в файл не выполнен: не удалось записать файл «%1». %2")
                          .arg(fileName, error));
        return false;
    }
    ShowInformationBox(QStringLiteral("Экспорт данных в файл успешно завершен."), kMessage);
    return true;
}

bool ImportListFromXml(TDbContext& ctx, const QString& table, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowErrorText(QStringLiteral("Не удалось открыть файл «%1»: %2").arg(fileName, file.errorString()));
        return false;
    }
    QString error;
    // The bytes are decoded before the parser gets them, so an encoding named in the file's
    // declaration has no effect.
    const std::optional<TXmlNode> root = parseXml(text::fromCp1251(file.readAll()), error);
    if (!root) {
        ShowErrorText(QStringLiteral("Файл «%1» не загружен: %2.").arg(fileName, error));
        return false;
    }
    const TXmlNode* common = root->child(u"CommonData");
    const TXmlNode* name = common ? common->child(u"TableName") : nullptr;
    const TXmlNode* sum = common ? common->child(u"DataCheckSum") : nullptr;
    const TXmlNode* data = root->child(u"TableData");
    const TXmlNode* fields = root->child(u"Fields");
    if (!name || !sum || !data || !fields || nodeText(*name) != table) {
        ShowMessageBox(kWrongFormat, kError);
        return false;
    }
    // The digest is made again from the parsed tree, not from the bytes of the file: other
    // indentation between elements leaves it the same, an edited value changes it. A mismatch only
    // asks the user.
    if (Md5OfString(nodeText(*data)) != nodeText(*sum).trimmed().toUpper() &&
        !AskYesNo(QStringLiteral("Неверная контрольная сумма файла. Продолжить импорт данных"), kError))
        return false;

    QStringList fileColumns;
    for (const TXmlNode* f : fields->elements())
        fileColumns << nodeText(*f);
    fb::Transaction read(ctx.fibdbVetlan);
    startReading(read);
    fb::Statement select(ctx.fibdbVetlan, read);
    select.prepare(QStringLiteral("SELECT * FROM ") + table);
    QStringList columns;
    for (const fb::Column& c : select.columns())
        columns << c.name;
    // Names and order must both agree, because bind pairs the n-th element of an item with the
    // n-th column and the n-th kind.
    if (fileColumns != columns) {
        ShowMessageBox(kWrongFormat, kError);
        return false;
    }
    const QSet<QString> flags = flagColumns(ctx, read, table);
    std::vector<TColumnKind> kinds;
    for (const fb::Column& c : select.columns())
        kinds.push_back(columnKind(c, flags.contains(c.name)));
    // Collected once, before anything is written, so a second item with the same new ID is sent as
    // an insert again. In a table without an ID column the set stays empty and each item is
    // inserted.
    QSet<QString> existing;
    const int idColumn = columns.indexOf(kId);
    select.open();
    while (select.fetch())
        if (idColumn >= 0)
            existing.insert(valueText(select.value(idColumn)));
    select.close();
    read.commit();

    QStringList written, assigned;
    // For the columns ID, NAME, ADDRESS_ID the insert becomes (ID, NAME) VALUES (:ID, :NAME) and
    // the update SET NAME=:NAME WHERE ID=:ID. ADDRESS_ID is in neither, so an update leaves the
    // table's value alone.
    for (const QString& c : columns) {
        if (c == kAddressId)
            continue;
        written << c;
        if (c != kId)
            assigned << c + QStringLiteral("=:") + c;
    }
    const QString insertSql =
        QStringLiteral("INSERT INTO %1(%2) VALUES (:%3)")
            .arg(table, written.join(QStringLiteral(", ")), written.join(QStringLiteral(", :")));
    const QString updateSql =
        QStringLiteral("UPDATE %1 SET %2 WHERE ID=:ID").arg(table, assigned.join(QStringLiteral(", ")));

    // This transaction is shared with the rest of the program: work already open in it is
    // committed or rolled back together with the import.
    fb::Transaction& write = ctx.fibtaWrite;
    if (!write.isActive())
        write.start();
    fb::Statement insert(ctx.fibdbVetlan, write);
    fb::Statement update(ctx.fibdbVetlan, write);
    insert.prepare(insertSql);
    if (!assigned.isEmpty())
        update.prepare(updateSql);

    // The parameters of one row; the reason the row cannot be written when its values do not fit.
    const auto bind = [&](fb::Statement& statement, const TXmlNode& item, bool updating,
                          const QString& id) -> std::optional<QString> {
        const auto values = item.elements();
        if (values.size() > static_cast<size_t>(columns.size()))
            return QStringLiteral("в строке %1 элементов, а в таблице %2 полей")
                .arg(values.size())
                .arg(columns.size());
        // The same statement serves row after row, so values of the row before must not remain.
        statement.clearParams();
        for (int i = 0; i < columns.size(); ++i) {
            const QString& column = columns[i];
            // The element still takes up its position in the item, so the later indexes hold, but
            // its name and text are not looked at.
            if (column == kAddressId)
                continue;
            if (i >= static_cast<int>(values.size()) || values[i]->name != column)
                return QStringLiteral("нет элемента %1").arg(column);
            QString text = nodeText(*values[i]);
            // An item whose attribute names another row than its element would overwrite that row.
            if (column == kId && text != id)
                return QStringLiteral("атрибут ID не совпадает со значением поля ID ('%1')").arg(text);
            fb::Value value;
            // An empty element passes the value as constructed. Sent through flagOf it would be
            // refused, as an empty text is neither a word nor a number.
            if (text.isEmpty()) {
            } else if (kinds[i] == TColumnKind::Flag) {
                const std::optional<bool> flag = flagOf(text);
                if (!flag)
                    return QStringLiteral("значение \"%1\" поля %2 не является логическим").arg(text, column);
                value = *flag;
            } else if (kinds[i] == TColumnKind::Number) {
                // "12,5" becomes "12.5" and stays a string here.
                value = text.replace(QLatin1Char(','), QLatin1Char('.'));
            } else {
                value = text;
            }
            if (!updating || column != kId)
                (void)statement.setParam(column, value);
        }
        // In the update ID occurs only in the WHERE clause, so it is set here once and skipped in
        // the loop above.
        if (updating)
            (void)statement.setParam(kId, id);
        return std::nullopt;
    };

    QStringList errors;
    try {
        for (const TXmlNode* item : parentsFirst(data->elements(), columns.indexOf(kParentId))) {
            const QString id = item->attributes.value(kId).toString();
            // When a table has no column but ID and ADDRESS_ID there is nothing to set: update was
            // not prepared and must not be run, so the item goes to insert.
            const bool updating = existing.contains(id) && !assigned.isEmpty();
            fb::Statement& statement = updating ? update : insert;
            std::optional<QString> failure = bind(statement, *item, updating, id);
            if (!failure) {
                // Only an fb::Error from execute is held to its row. Anything else thrown in the
                // loop reaches the outer handler, which undoes the rows written so far.
                try {
                    statement.execute();
                } catch (const fb::Error& e) {
                    // One line per row in the list.
                    failure = QString(e.text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
                }
            }
            if (!failure)
                continue;
            errors << (updating ? QStringLiteral("Во время обновления строки с ID='%1' произошла ошибка: %2. "
                                                 "Строка не обновлена.")
                                : QStringLiteral("Во время добавления строки с ID='%1' произошла ошибка: %2. "
                                                 "Строка не добавлена."))
                          .arg(id, *failure);
            WriteLog(*failure);
        }
    } catch (...) {
        write.rollback();
        throw;
    }
    write.commit();
    if (errors.isEmpty())
        ShowInformationBox(QStringLiteral("Импорт данных из файла успешно завершен."), kMessage);
    else
        ShowErrorText(errors.join(QLatin1Char('\n')));
    // Also true when rows were refused; the caller learns of those only through the box and the
    // log.
    return true;
}
