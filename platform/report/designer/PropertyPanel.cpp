/*
 * Lists the attributes of whatever is selected in the view, or of the page and report when nothing
 * is, and takes edited values back into the template. fill() picks the row list for the selection,
 * keeps it in m_rows and writes it to the table, so a table row number is also an index into
 * m_rows. Typed and chosen values come back through commit(), fonts and colours through pick(),
 * and both end in setValue(). A change signalled by the document or the view runs fill() again,
 * and m_filling keeps those programmatic cell writes from being taken for edits.
 */
#include "platform/report/designer/PropertyPanel.h"

#include "platform/report/Error.h"
#include "platform/report/designer/DesignDocument.h"
#include "platform/report/designer/DesignView.h"
#include "platform/report/designer/SheetLayout.h"
#include "platform/report/storage/TemplateXml.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <map>

namespace report {

namespace {

// Tells which object of the template a row's attribute belongs to; PropertyPanel::element() turns
// it into a pointer for the current selection. One table can mix them: a group header shows rows
// of GroupElement followed by rows of BandElement.
enum Element
{
    ReportElement,
    PageElement,
    BandElement,
    DataElement,
    GroupElement,
    ItemElement
};

using Editor = PropertyPanel::Editor;
using Row = PropertyPanel::Row;

const QStringList kFlags = {QStringLiteral("true"), QStringLiteral("false")};

// The shown default is display text, greyed in the cell while the attribute is not written. It is
// a literal here and is not looked up anywhere, so a default that changes elsewhere has to be
// changed in these lists too. An attribute name starting with '#' marks a value that is not an XML
// attribute.
Row row(int element, const char* attribute, const char* caption, Editor editor, QStringList choices = {},
        const char* shownDefault = "")
{
    return {element,
            QString::fromLatin1(attribute),
            QString::fromUtf8(caption),
            editor,
            std::move(choices),
            QString::fromUtf8(shownDefault)};
}

void geometryRows(std::vector<Row>& rows, ItemKind kind)
{
    rows.push_back(row(ItemElement, "name", "Имя", Editor::Text));
    rows.push_back(row(ItemElement, "x", "Слева, мм", Editor::Number, {}, "0"));
    rows.push_back(row(ItemElement, "y", "Сверху, мм", Editor::Number, {}, "0"));
    rows.push_back(row(ItemElement, "w", "Ширина, мм", Editor::Number, {}, "до края полосы"));
    rows.push_back(row(ItemElement, "h", "Высота, мм", Editor::Number, {}, kind == ItemKind::Line ? "0" : "5"));
}

// The choices are the common combinations; the delegate makes this box editable, so another
// combination can be typed.
void frameRows(std::vector<Row>& rows)
{
    rows.push_back(row(ItemElement, "frame", "Рамка", Editor::Choice,
                       {QStringLiteral("all"), QStringLiteral("none"), QStringLiteral("left"),
                        QStringLiteral("top"), QStringLiteral("right"), QStringLiteral("bottom"),
                        QStringLiteral("top bottom"), QStringLiteral("left right")},
                       "none"));
    rows.push_back(row(ItemElement, "frameWidth", "Толщина рамки, мм", Editor::Number, {}, "0.2"));
    rows.push_back(row(ItemElement, "frameColor", "Цвет рамки", Editor::Color, {}, "#000000"));
}

std::vector<Row> itemRows(ItemKind kind)
{
    std::vector<Row> rows;
    geometryRows(rows, kind);
    switch (kind) {
    case ItemKind::Text:
    case ItemKind::Columns:
        // Text and Columns share the rows for font, colours, frame and layout below, and differ in
        // where the content comes from: a text of its own, or a part of a table taken from a data
        // set.
        if (kind == ItemKind::Text)
            rows.push_back(row(ItemElement, "#text", "Текст", Editor::Text));
        else {
            rows.push_back(row(ItemElement, "part", "Часть таблицы", Editor::Choice,
                               {QStringLiteral("title"), QStringLiteral("value"), QStringLiteral("sum")}, "value"));
            rows.push_back(row(ItemElement, "dataSet", "Набор данных", Editor::DataSet, {}, "набор данных полосы"));
            rows.push_back(row(ItemElement, "skip", "Кроме полей", Editor::Text));
        }
        rows.push_back(row(ItemElement, "font", "Шрифт", Editor::Font, {}, "как у полосы"));
        rows.push_back(row(ItemElement, "color", "Цвет текста", Editor::Color, {}, "#000000"));
        rows.push_back(row(ItemElement, "fill", "Заливка", Editor::Color, {}, "нет"));
        frameRows(rows);
        rows.push_back(row(ItemElement, "align", "По горизонтали", Editor::Choice,
                           {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")},
                           kind == ItemKind::Columns ? "по данным" : "left"));
        rows.push_back(row(ItemElement, "valign", "По вертикали", Editor::Choice,
                           {QStringLiteral("top"), QStringLiteral("center"), QStringLiteral("bottom")}, "top"));
        rows.push_back(row(ItemElement, "wrap", "Перенос по словам", Editor::Choice, kFlags, "true"));
        rows.push_back(row(ItemElement, "stretch", "Растягивание", Editor::Choice,
                           {QStringLiteral("none"), QStringLiteral("text"), QStringLiteral("band")}, "none"));
        // No default is given, so the cell stays blank while no format is written. The listed
        // patterns are suggestions, since this box is editable too.
        rows.push_back(row(ItemElement, "format", "Формат вывода", Editor::Choice,
                           {QStringLiteral("#,##0.00"), QStringLiteral("#,##0"), QStringLiteral("0"),
                            QStringLiteral("dd.mm.yyyy"), QStringLiteral("mmmm yyyy")}));
        rows.push_back(row(ItemElement, "expressions", "Выражения в скобках", Editor::Choice, kFlags, "true"));
        rows.push_back(row(ItemElement, "padding", "Отступ текста, мм", Editor::Number, {}, "0.5"));
        break;
    case ItemKind::Line:
    case ItemKind::Rect:
        rows.push_back(row(ItemElement, "lineWidth", "Толщина линии, мм", Editor::Number, {}, "0.2"));
        rows.push_back(row(ItemElement, "color", "Цвет линии", Editor::Color, {}, "#000000"));
        if (kind == ItemKind::Rect)
            rows.push_back(row(ItemElement, "fill", "Заливка", Editor::Color, {}, "нет"));
        break;
    case ItemKind::Picture:
        rows.push_back(row(ItemElement, "file", "Файл рисунка", Editor::Text, {}, "рисунок в шаблоне"));
        rows.push_back(row(ItemElement, "keepAspect", "Сохранять пропорции", Editor::Choice, kFlags, "true"));
        frameRows(rows);
        break;
    }
    return rows;
}

std::vector<Row> bandRows(BandKind kind)
{
    std::vector<Row> rows;
    if (kind == BandKind::Row) {
        rows.push_back(row(DataElement, "name", "Имя полосы", Editor::Text));
        rows.push_back(row(DataElement, "dataSet", "Набор данных", Editor::DataSet, {}, "первый набор данных"));
        rows.push_back(row(DataElement, "masterFields", "Поля главной полосы", Editor::Text));
        rows.push_back(row(DataElement, "detailFields", "Поля подчинённой полосы", Editor::Text));
        rows.push_back(row(DataElement, "printIfEmpty", "Печатать без строк", Editor::Choice, kFlags, "false"));
        rows.push_back(row(DataElement, "newPage", "Каждая строка с новой страницы", Editor::Choice, kFlags,
                           "false"));
    }
    // The group's own attributes are reached from its header and its footer alike, as both lead to
    // the group through the selected band's group index.
    if (kind == BandKind::GroupHeader || kind == BandKind::GroupFooter) {
        rows.push_back(row(GroupElement, "condition", "Условие группы", Editor::Text));
        rows.push_back(row(GroupElement, "newPage", "Группа с новой страницы", Editor::Choice, kFlags, "false"));
    }
    // The height and font of a Row band are attributes of the data band itself, while other kinds
    // have a band element of their own. With the wrong element here the values would be looked up
    // on, and written to, another object.
    const int element = kind == BandKind::Row ? DataElement : BandElement;
    rows.push_back(row(element, "height", "Высота, мм", Editor::Number, {}, "5"));
    rows.push_back(row(element, "font", "Шрифт", Editor::Font, {}, "как у страницы"));
    if (kind == BandKind::Header)
        rows.push_back(row(BandElement, "repeat", "На каждой странице", Editor::Choice, kFlags, "false"));
    if (kind == BandKind::PageHeader || kind == BandKind::PageFooter)
        rows.push_back(row(BandElement, "firstPage", "На первой странице", Editor::Choice, kFlags, "true"));
    return rows;
}

std::vector<Row> pageRows()
{
    return {row(PageElement, "paper", "Формат бумаги", Editor::Choice,
                {QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("A5"), QStringLiteral("Letter")}),
            row(PageElement, "width", "Ширина листа, мм", Editor::Number, {}, "по формату"),
            row(PageElement, "height", "Высота листа, мм", Editor::Number, {}, "по формату"),
            row(PageElement, "orientation", "Ориентация", Editor::Choice,
                {QStringLiteral("portrait"), QStringLiteral("landscape")}, "portrait"),
            row(PageElement, "margins", "Поля (слева сверху справа снизу), мм", Editor::Text, {}, "10"),
            row(PageElement, "font", "Шрифт страницы", Editor::Font, {}, "как у отчёта"),
            row(ReportElement, "name", "Название отчёта", Editor::Text, {}, "по имени файла"),
            row(ReportElement, "font", "Шрифт отчёта", Editor::Font, {}, "DejaVu Sans,10")};
}

// Fonts in the file's own form: "family,size,styles".
QString fontText(const QFont& f)
{
    // The styles keep a fixed order, bold, italic, underline, and a plain font adds no third part
    // at all.
    QStringList styles;
    if (f.bold())
        styles << QStringLiteral("bold");
    if (f.italic())
        styles << QStringLiteral("italic");
    if (f.underline())
        styles << QStringLiteral("underline");
    // A bold italic DejaVu Sans of 10 points gives "DejaVu Sans,10,bold,italic". The 'g' format
    // drops trailing zeros, so 10.0 is written as 10 and 10.5 stays 10.5. pick() reads the same
    // form back.
    return QStringLiteral("%1,%2").arg(f.family(), QString::number(f.pointSizeF(), 'g', 4)) +
           (styles.isEmpty() ? QString() : QLatin1Char(',') + styles.join(QLatin1Char(',')));
}

// Supplies the cell editors of the value column. The view does not take ownership of a delegate,
// so the panel is made its parent and deletes it.
class Delegate : public QStyledItemDelegate
{
public:
    Delegate(PropertyPanel& panel) : QStyledItemDelegate(&panel), m_panel(panel) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const Row* r = m_panel.rowAt(index.row());
        if (!r || r->editor == Editor::Font || r->editor == Editor::Color)
            return nullptr; // a dialog, on a double click
        if (r->editor == Editor::Choice || r->editor == Editor::DataSet) {
            auto* box = new QComboBox(parent);
            // Data sets, frames and formats can be typed freely; the remaining choices are limited
            // to their list.
            box->setEditable(r->editor == Editor::DataSet || r->attribute == u"frame" || r->attribute == u"format");
            // The blank entry stands for an attribute that is not written. Without it an unset
            // newPage, shown as "false", would open on the first entry "true", and committing the
            // editor would write that.
            box->addItem(QString());
            box->addItems(r->editor == Editor::DataSet ? m_panel.dataSets() : r->choices);
            return box;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // The value is read from the template and not from the cell, because the cell of an
            // unwritten attribute holds the grey default, which need not be one of the choices
            // ("по данным" for align, for instance).
            const QString v = m_panel.value(m_panel.rowAt(index.row())->attribute);
            box->setCurrentText(v);
            return;
        }
        // A plain text editor starts from the cell's text, so it may open with the grey default in
        // it; commit() recognises that text and does not write it.
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // Setting the cell raises itemChanged, which brings the choice to commit() by the same
            // way as typed text.
            model->setData(index, box->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    PropertyPanel& m_panel;
};

} // namespace

// The document and the view are kept by reference and read again on each refill; the panel holds
// no copy of the template.
PropertyPanel::PropertyPanel(DesignDocument& doc, DesignView& view, QStringList dataSets, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_view(view), m_dataSets(std::move(dataSets))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(this);
    m_title->setWordWrap(true);
    m_title->setContentsMargins(4, 4, 4, 4);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    layout->addWidget(m_title);
    m_table = new QTableWidget(0, 2, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Свойство"), QStringLiteral("Значение")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setItemDelegateForColumn(1, new Delegate(*this));
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    layout->addWidget(m_table, 1);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));
    m_message->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_message);
    // itemChanged is raised for changes made by code as well as by the user, hence the m_filling
    // check in commit().
    connect(m_table, &QTableWidget::itemChanged, this, &PropertyPanel::commit);
    // Font and colour cells have no inline editor, so for them a double click opens just the
    // dialog; for other rows pick() does nothing.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { pick(r); });
    connect(&m_doc, &DesignDocument::changed, this, &PropertyPanel::fill);
    // A refusal message belongs to the element that was selected when it appeared, so it goes with
    // the selection. A document change refills the table but leaves the message alone.
    connect(&m_view, &DesignView::selectionChanged, this, [this] {
        m_message->clear();
        fill();
    });
    fill();
}

// Gives null for a row out of range. The pointer leads into m_rows and is good only until the next
// fill(), which replaces the rows.
const PropertyPanel::Row* PropertyPanel::rowAt(int r) const
{
    return r >= 0 && r < int(m_rows.size()) ? &m_rows[r] : nullptr;
}

// Finds the selected object inside the given template, which must be the same one later passed
// along with the pointer. The result is null when the selection has no such object or the template
// no longer holds it, so callers have to check.
const void* PropertyPanel::element(const Template& t, int which) const
{
    const int page = m_view.page();
    switch (which) {
    case ReportElement:
        return &t;
    case PageElement:
        // The view's page number counts from 0 and may lie past the end if the template now has
        // fewer pages.
        return page < int(t.pages.size()) ? &t.pages[page] : nullptr;
    case BandElement:
        return m_view.selectedBand() ? findBand(t, *m_view.selectedBand()) : nullptr;
    case DataElement:
        return m_view.selectedBand() ? findData(t, page, m_view.selectedBand()->data) : nullptr;
    case GroupElement: {
        if (!m_view.selectedBand())
            return nullptr;
        const DataBand* d = findData(t, page, m_view.selectedBand()->data);
        const int g = m_view.selectedBand()->group;
        return d && g >= 0 && g < int(d->groups.size()) ? &d->groups[g] : nullptr;
    }
    case ItemElement:
        // Item attributes are offered for a single object; with none or several selected there is
        // nothing to point to.
        return m_view.selectedItems().size() == 1 ? findItem(t, m_view.selectedItems().front()) : nullptr;
    }
    return nullptr;
}

// Returns what is written in the template, not what the cell shows. An empty result can mean that
// the selection has no such row, that its element is gone or that the attribute is not written.
QString PropertyPanel::value(const QString& attribute) const
{
    for (const Row& r : m_rows) {
        if (r.attribute != attribute)
            continue;
        const void* e = element(m_doc.model(), r.element);
        if (!e)
            return {};
        // The text is the item's content and not among its attributes, so it is read from the item
        // directly. The cast holds because "#text" rows are made with ItemElement only.
        if (attribute == u"#text")
            return static_cast<const Item*>(e)->text;
        for (const auto& [name, v] : writtenAttributes(m_doc.model(), e))
            if (name == attribute)
                return v;
        return {};
    }
    return {};
}

QStringList PropertyPanel::attributes() const
{
    QStringList out;
    for (const Row& r : m_rows)
        out << r.attribute;
    return out;
}

QString PropertyPanel::message() const
{
    return m_message->text();
}

void PropertyPanel::fill()
{
    // Every cell set below raises itemChanged; without this flag commit() would take the grey
    // defaults and half-filled rows for user input.
    m_filling = true;
    const Template& t = m_doc.model();
    const auto& items = m_view.selectedItems();
    if (items.size() == 1) {
        const Item* it = findItem(t, items.front());
        // A selected reference may outlive its item, and then the table is left empty.
        m_rows = it ? itemRows(it->kind) : std::vector<Row>{};
        if (it)
            m_title->setText(itemKindInfo(it->kind).caption +
                             (it->name.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(it->name)));
    } else if (items.size() > 1) {
        m_rows.clear();
        m_title->setText(QStringLiteral("Выбрано объектов: %1").arg(items.size()));
    } else if (m_view.selectedBand()) {
        m_rows = bandRows(m_view.selectedBand()->kind);
        m_title->setText(bandCaption(t, *m_view.selectedBand()));
    } else {
        m_rows = pageRows();
        m_title->setText(QStringLiteral("Страница %1 и отчёт").arg(m_view.page() + 1));
    }
    m_table->setRowCount(int(m_rows.size()));
    // For the page list this means two calls of writtenAttributes(), one for the page and one for
    // the report, instead of one for each of the eight rows.
    std::map<int, std::vector<std::pair<QString, QString>>> attributesOf; // written once per element
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const Row& r = m_rows[i];
        auto* name = new QTableWidgetItem(r.caption);
        // Enabled but neither editable nor selectable, so the captions cannot be typed over.
        name->setFlags(Qt::ItemIsEnabled);
        name->setToolTip(r.attribute.startsWith(u'#') ? QString() : QStringLiteral("атрибут %1").arg(r.attribute));
        m_table->setItem(i, 0, name);
        QString v;
        // The text counts as written even when empty, as it has no default to show in its place.
        bool written = r.attribute == u"#text";
        if (const void* e = element(t, r.element)) {
            if (written)
                v = static_cast<const Item*>(e)->text;
            auto known = attributesOf.find(r.element);
            if (known == attributesOf.end())
                known = attributesOf.emplace(r.element, writtenAttributes(t, e)).first;
            for (const auto& [attr, text] : known->second)
                if (attr == r.attribute) {
                    v = text;
                    written = true;
                }
        }
        auto* cell = new QTableWidgetItem(written ? v : r.shownDefault);
        if (!written)
            cell->setForeground(QColor(0x80, 0x80, 0x80));
        // The swatch is drawn for written colours only; a default such as "нет" is not a colour.
        if (r.editor == Editor::Color && written && QColor::fromString(v).isValid())
            cell->setData(Qt::DecorationRole, QColor::fromString(v));
        m_table->setItem(i, 1, cell);
    }
    m_filling = false;
}

// Returns true once the change has been handed to the document, and false when the selection has
// no such row, its element is gone or the value is refused. Only a refusal leaves a message.
bool PropertyPanel::setValue(const QString& attribute, const QString& value)
{
    for (const Row& r : m_rows) {
        if (r.attribute != attribute)
            continue;
        const Template& t = m_doc.model();
        const void* e = element(t, r.element);
        if (!e)
            return false;
        if (attribute == u"#text") {
            // The reference is copied and the item looked up again in the template being edited,
            // as e points into the current model, which is read-only here. front() is valid
            // because element() found an item, which it does for exactly one selected.
            const ItemRef ref = m_view.selectedItems().front();
            m_doc.edit(QStringLiteral("Текст"), [&](Template& m) { findItem(m, ref)->text = value; });
            m_message->clear();
            return true;
        }
        try {
            // The change is made on a separate template first, so a value refused with an Error
            // leaves the document as it was. Surrounding spaces are cut here, while an item's text
            // above is kept exactly as typed.
            const Template changed = withAttribute(t, e, attribute, value.trimmed());
            m_message->clear();
            // A refill started by this change replaces m_rows, where r and possibly attribute
            // live, so neither may be used after this call.
            m_doc.replace(QStringLiteral("Свойство %1").arg(attribute), changed);
            return true;
        } catch (const Error& err) {
            // The reader names a line of the text it read back; here the row itself is the place.
            static const QRegularExpression where(QStringLiteral("^Шаблон отчёта[^:]*, строка \\d+: "));
            // From "Шаблон отчёта, строка 12: " followed by the reason, only the reason is shown.
            m_message->setText(QString(err.text()).remove(where));
            // Puts the template's value back into the cell in place of the refused text; fill()
            // does not touch the message, so it stays visible.
            fill();
            return false;
        }
    }
    return false;
}

void PropertyPanel::commit(QTableWidgetItem* cell)
{
    if (m_filling || cell->column() != 1)
        return;
    const Row* r = rowAt(cell->row());
    if (!r)
        return;
    const QString text = cell->text();
    const QString before = value(r->attribute);
    // An x that is not written has an empty value and the default "0", so a cell text of "0"
    // writes nothing. If x is written as 5, entering 0 differs from it and is written.
    if (text == before || (before.isEmpty() && text == r->shownDefault))
        return;
    setValue(r->attribute, text);
}

void PropertyPanel::pick(int index)
{
    const Row* r = rowAt(index);
    if (!r)
        return;
    // Copied because the dialog runs its own event loop, in which a refill could replace the rows
    // r points into.
    const QString attribute = r->attribute;
    if (r->editor == Editor::Font) {
        QFont current(QStringLiteral("DejaVu Sans"), 10);
        // Missing parts are read with value(), which gives an empty string past the end, so an
        // unwritten font opens the dialog at DejaVu Sans, 10 points.
        const QStringList parts = value(attribute).split(QLatin1Char(','));
        if (!parts.value(0).trimmed().isEmpty())
            current.setFamily(parts[0].trimmed());
        // A size that is not a number converts to 0 and leaves the 10 points in place.
        if (parts.value(1).toDouble() > 0)
            current.setPointSizeF(parts[1].toDouble());
        for (int i = 2; i < parts.size(); ++i) {
            // Each style is joined to what is already set. With "DejaVu Sans,12,bold,italic" the
            // third part sets bold, and a plain assignment would clear it again at the fourth.
            current.setBold(current.bold() || parts[i].trimmed() == u"bold");
            current.setItalic(current.italic() || parts[i].trimmed() == u"italic");
            current.setUnderline(current.underline() || parts[i].trimmed() == u"underline");
        }
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, current, this, QStringLiteral("Шрифт"));
        if (ok)
            setValue(attribute, fontText(chosen));
    } else if (r->editor == Editor::Color) {
        const QColor current = QColor::fromString(value(attribute));
        const QColor chosen =
            QColorDialog::getColor(current.isValid() ? current : QColor(Qt::black), this, QStringLiteral("Цвет"));
        // A cancelled dialog returns an invalid colour, and then nothing is written. Otherwise
        // name() gives the "#rrggbb" form.
        if (chosen.isValid())
            setValue(attribute, chosen.name());
    }
}

} // namespace report
