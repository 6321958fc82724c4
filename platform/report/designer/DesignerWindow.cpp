/*
 * Runs a dialog that edits one report template in two forms at once: a drawn page backed by a
 * DesignDocument, and XML text in an editor. A change on the page is serialized into the text by
 * modelChanged(); a change in the text is parsed by check(), after a pause in typing or on demand,
 * and replaces the document's template when it differs. The flags m_fromModel and m_fromText mark
 * which side started a change, so that it does not bounce back. The text is what gets saved, and
 * the modified mark belongs to its editor. check() must run before m_passed, m_message or the
 * model is relied on, which is why preview and save both call it first.
 */
#include "platform/report/designer/DesignerWindow.h"

#include "platform/report/Error.h"
#include "platform/report/designer/DesignDocument.h"
#include "platform/report/designer/DesignEdits.h"
#include "platform/report/designer/DesignView.h"
#include "platform/report/designer/PropertyPanel.h"
#include "platform/report/designer/SheetPainter.h"
#include "platform/report/designer/XmlHighlighter.h"
#include "platform/report/model/Template.h"
#include "platform/report/preview/PageView.h"
#include "platform/report/preview/PreviewWindow.h"
#include "platform/report/render/Renderer.h"
#include "platform/report/storage/TemplateXml.h"
#include "platform/text/SaveFile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include <functional>

namespace report {

namespace {

// Tree items carry two kinds of hidden data: the structure tree keeps a line number of the XML
// under this role, the data tree keeps the text to insert under the next one. An item without
// insert text is a group heading.
constexpr int kLineRole = Qt::UserRole;
constexpr int kInsertRole = Qt::UserRole + 1;
// check() renders at most this many pages, so that the render after each pause in typing stays
// short; showPreview() renders without passing this limit.
constexpr int kPreviewPages = 5;
// Marks a drag as coming from the data tree. The same text is also offered as plain text, so a
// target that knows only plain text, such as the XML editor, can take it too.
const QString kTextMime = QStringLiteral("application/x-vetlan-report-text");

// The data tree: a field or variable dragged onto the page becomes a text that shows it.
class FieldTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Returning null for a heading or an empty list keeps Qt from starting a drag at all. The
    // caller takes ownership of the object returned.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        // Only the first item is looked at, so a drag carries one expression.
        const QString text = items.isEmpty() ? QString() : items.front()->data(0, kInsertRole).toString();
        if (text.isEmpty())
            return nullptr;
        auto* mime = new QMimeData;
        mime->setData(kTextMime, text.toUtf8());
        mime->setText(text);
        return mime;
    }
};

// The encoding a template declares; UTF-8 when it declares none.
QByteArray declaredEncoding(QStringView head)
{
    // The name may stand in single or double quotes. The pattern is static because decode() and
    // encode() use it on each load, check and save, and compiling it again every time would be
    // waste.
    static const QRegularExpression re(QStringLiteral("<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
    // Only the first 200 characters are searched, so an encoding declared further on counts as
    // none and gives UTF-8.
    const auto m = re.match(head.left(200).toString());
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArrayLiteral("UTF-8");
}

// Reads the declaration before the encoding is known: Latin-1 turns each byte into one character,
// so an ASCII declaration stays legible whatever single-byte encoding or UTF-8 follows it.
QString decode(const QByteArray& bytes)
{
    QStringDecoder decoder(declaredEncoding(QString::fromLatin1(bytes.left(200))).constData());
    // An encoding name that Qt does not know falls back to UTF-8 here and in encode() alike, so
    // both directions agree.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

// The inverse of decode(): the encoding is taken from the text's own declaration at this moment.
// If the user changes the declaration in the XML, the next check and the next save already use the
// new encoding.
QByteArray encode(const QString& text)
{
    QStringEncoder encoder(declaredEncoding(text).constData());
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringEncoder::Utf8);
    return encoder.encode(text);
}

// Builds the one-line label of an object in the structure tree. Line breaks and runs of spaces in
// a text are folded by simplified() and only 50 characters are kept, so "Total:\n  [SUM()]" reads
// "Total: [SUM()]".
QString itemCaption(const Item& it)
{
    QString caption = itemKindInfo(it.kind).caption;
    if (!it.name.isEmpty())
        caption += QStringLiteral(" «%1»").arg(it.name);
    if (it.kind == ItemKind::Text && !it.text.isEmpty())
        caption += QStringLiteral(": ") + it.text.simplified().left(50);
    return caption;
}

// Six significant digits without trailing zeros: 12.50 is shown as 12.5 and 10.0 as 10.
QString mm(double v)
{
    return QString::number(v, 'g', 6) + QStringLiteral(" мм");
}

} // namespace

// Loads or creates the template first, then builds the widgets on it, then connects signals, and
// fills the editor last. The order matters: the view, the property panel and the toolbars all take
// the document, and the final check() writes to the status label, the trees and the preview.
DesignerWindow::DesignerWindow(const QString& fileName, ReportData data, QStringList defaultDataSets,
                               QWidget* parent)
    : QDialog(parent), m_fileName(fileName), m_data(std::move(data)),
      m_defaultDataSets(std::move(defaultDataSets))
{
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    QFile file(fileName);
    Template start;
    bool read = false;
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        // Both the raw bytes and the decoded text are kept: save() compares the editor with the
        // text and, when they are equal, writes the bytes back unchanged.
        m_originalBytes = file.readAll();
        m_originalText = decode(m_originalBytes);
        // Whatever stands before the root element, such as the XML declaration and leading
        // comments, is remembered, because writing the model produces a head of its own. With the
        // root at position 0 or not found the prologue stays empty.
        const qsizetype root = m_originalText.indexOf(QStringLiteral("<report"));
        if (root > 0)
            m_prologue = m_originalText.left(root);
        try {
            // If this throws, the assignment does not happen: start stays a default template and
            // read stays false, while the text already decoded still goes into the editor.
            start = readTemplate(m_originalBytes, QFileInfo(fileName).fileName());
            read = true;
        } catch (const Error&) {
            // Opens as text to be mended; the page waits for a text that checks.
        }
    } else {
        start = Template::newEmpty();
        // A new template starts with the data sets the caller named, and its text is produced by
        // the same writer that modelChanged() uses.
        start.dataSets = m_defaultDataSets;
        m_originalText = QString::fromUtf8(writeTemplate(start));
        m_originalBytes = encode(m_originalText);
    }
    // Gives the page something to draw when the file's text could not be parsed. It is only a
    // placeholder on the page; the editor still shows the file's text.
    if (!read && start.pages.empty())
        start = Template::newEmpty();
    // Created before any widget, since the view and the property panel are handed a reference to
    // it and buildTools() reads its undo stack and its pages.
    m_doc = std::make_unique<DesignDocument>(start);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_fields = new FieldTree(splitter);
    m_fields->setHeaderLabel(QStringLiteral("Данные и переменные"));
    m_fields->setToolTip(QStringLiteral("Перетащите поле или переменную на полосу; двойной щелчок вставляет"));
    m_fields->setDragEnabled(true);
    m_fields->setDragDropMode(QAbstractItemView::DragOnly);

    m_tabs = new QTabWidget(splitter);
    m_scroll = new QScrollArea(m_tabs);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Made without a parent because setWidget() on the next line gives the scroll area ownership.
    // The folder passed is that of the template, the same one prepare() uses as its base
    // directory.
    m_view = new DesignView(*m_doc, m_data, QFileInfo(m_fileName).absolutePath());
    m_scroll->setWidget(m_view);
    m_tabs->addTab(m_scroll, QStringLiteral("Страница"));

    auto* xml = new QSplitter(Qt::Horizontal, m_tabs);
    m_structure = new QTreeWidget(xml);
    m_structure->setHeaderLabel(QStringLiteral("Структура шаблона"));
    m_editor = new QPlainTextEdit(xml);
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setTabStopDistance(m_editor->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 2);
    new XmlHighlighter(m_editor->document());
    m_preview = new PageView(xml);
    m_preview->setMinimumWidth(200);
    xml->setStretchFactor(0, 1);
    xml->setStretchFactor(1, 3);
    xml->setStretchFactor(2, 2);
    xml->setSizes({200, 520, 360});
    m_tabs->addTab(xml, QStringLiteral("XML"));

    // The choices offered are the data sets actually given, followed by those the template names
    // and the data lacks. Case is ignored in the comparison, so "Orders" in the data and "orders"
    // in the template make one entry.
    QStringList dataSets = m_data.sourceNames();
    for (const QString& name : m_doc->model().dataSets)
        if (!dataSets.contains(name, Qt::CaseInsensitive))
            dataSets << name;
    m_properties = new PropertyPanel(*m_doc, *m_view, dataSets, splitter);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 4);
    splitter->setStretchFactor(2, 1);
    splitter->setSizes({230, 780, 390});

    // Has to come before the splitter is added, because buildTools() appends its two toolbars to
    // the same vertical layout and they belong above it. It also needs m_doc, m_view and m_scroll
    // to exist.
    buildTools();
    layout->addWidget(splitter, 1);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setContentsMargins(6, 4, 6, 4);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);

    // Each change of the text restarts the timer, so check() runs once, 600 ms after the last
    // keystroke, and not for every half-typed tag.
    m_timer.setSingleShot(true);
    m_timer.setInterval(600);
    connect(&m_timer, &QTimer::timeout, this, &DesignerWindow::check);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_timer.start(); });
    // The title follows the editor's modified flag through this signal, so code that sets or
    // clears the flag need not update the title itself.
    connect(m_editor->document(), &QTextDocument::modificationChanged, this, &DesignerWindow::updateTitle);
    connect(m_structure, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { goToLine(item->data(0, kLineRole).toInt()); });
    connect(m_structure, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { goToLine(item->data(0, kLineRole).toInt()); });
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, &DesignerWindow::insert);
    connect(m_doc.get(), &DesignDocument::changed, this, &DesignerWindow::modelChanged);
    connect(m_view, &DesignView::textActivated, this, &DesignerWindow::editText);

    // Filling the editor starts the check timer through textChanged and is not an edit by the
    // user, hence the cleared flag. The direct check() below stops that timer and does the work at
    // once.
    m_editor->setPlainText(m_originalText);
    m_editor->document()->setModified(false);
    fillData();
    updateTitle();
    check();
    resize(1400, 900);
}

// Defined here, where DesignDocument is a complete type, because m_doc's unique_ptr has to be able
// to delete it.
DesignerWindow::~DesignerWindow() = default;

void DesignerWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The page opens as wide as the window shows it, once the window has its size.
    if (!m_shown) {
        // Later shows, for example after the window was hidden, must keep the zoom the user has
        // chosen.
        m_shown = true;
        // The last entry is the fit-to-width one. The box starts at 100 %, so the index really
        // changes, and it is that signal which does the fitting.
        QTimer::singleShot(0, this, [this] { m_zoom->setCurrentIndex(m_zoom->count() - 1); });
    }
}

void DesignerWindow::buildTools()
{
    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* inserts = new QToolBar(this);
    inserts->setToolButtonStyle(Qt::ToolButtonTextOnly);
    static_cast<QVBoxLayout*>(layout())->addWidget(tools);
    static_cast<QVBoxLayout*>(layout())->addWidget(inserts);

    // Adds a captioned action to a toolbar, with an object name by which it can be found, and an
    // optional shortcut. The slot is a template parameter, so both lambdas and member function
    // pointers can be given.
    auto action = [this](QToolBar* bar, const char* name, const QString& caption, auto slot,
                         QKeySequence key = {}) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // Editing keys belong to the page: on the XML tab they are the text's own.
    auto pageKey = [this](QAction* a) {
        // With this context the key works only while the focus is in a widget the action was added
        // to or in one of its children: its toolbar or the scroll area with the page. Ctrl+Z in
        // the XML editor therefore stays the editor's own undo.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_scroll->addAction(a);
    };

    action(tools, "actSave", QStringLiteral("Сохранить"), [this] { save(); }, QKeySequence::Save);
    action(tools, "actPreview", QStringLiteral("Предпросмотр"), &DesignerWindow::showPreview,
           QKeySequence(Qt::Key_F5));
    action(tools, "actCheck", QStringLiteral("Проверить"), &DesignerWindow::check, QKeySequence(Qt::Key_F9));
    tools->addSeparator();
    // Fixed captions keep the toolbar still; the change to be undone is in the tooltip.
    QUndoStack* stack = m_doc->undoStack();
    QAction* undo = action(tools, "actUndo", QStringLiteral("Отменить"), [stack] { stack->undo(); },
                           QKeySequence::Undo);
    QAction* redo = action(tools, "actRedo", QStringLiteral("Повторить"), [stack] { stack->redo(); },
                           QKeySequence::Redo);
    // The stack reports only changes of its state, so the starting state, with nothing to undo or
    // redo yet, has to be set by hand.
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connect(stack, &QUndoStack::undoTextChanged, undo,
            [undo](const QString& what) { undo->setToolTip(QStringLiteral("Отменить: %1").arg(what)); });
    connect(stack, &QUndoStack::redoTextChanged, redo,
            [redo](const QString& what) { redo->setToolTip(QStringLiteral("Повторить: %1").arg(what)); });
    pageKey(undo);
    pageKey(redo);
    tools->addSeparator();
    pageKey(action(tools, "actCut", QStringLiteral("Вырезать"), [this] { m_view->cutSelection(); },
                   QKeySequence::Cut));
    pageKey(action(tools, "actCopy", QStringLiteral("Копировать"), [this] { m_view->copySelection(); },
                   QKeySequence::Copy));
    pageKey(action(tools, "actPaste", QStringLiteral("Вставить"), [this] { m_view->paste(); },
                   QKeySequence::Paste));
    action(tools, "actDelete", QStringLiteral("Удалить"), [this] { m_view->removeSelection(); });
    tools->addSeparator();

    auto* alignButton = new QToolButton(tools);
    alignButton->setText(QStringLiteral("Выровнять"));
    alignButton->setPopupMode(QToolButton::InstantPopup);
    auto* alignMenu = new QMenu(alignButton);
    const std::pair<const char*, AlignEdge> edges[] = {
        {"По левому краю", AlignEdge::Left},    {"По правому краю", AlignEdge::Right},
        {"По верхнему краю", AlignEdge::Top},   {"По нижнему краю", AlignEdge::Bottom},
        {"Одинаковая ширина", AlignEdge::SameWidth}, {"Одинаковая высота", AlignEdge::SameHeight}};
    // Runs parallel to the list above: n steps through the names as the loop steps through the
    // edges, so an entry added, removed or moved in one must be treated the same way in the other.
    const char* edgeNames[] = {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom", "actSameWidth",
                               "actSameHeight"};
    int n = 0;
    for (const auto& [caption, edge] : edges) {
        QAction* a = alignMenu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(edgeNames[n++]));
        connect(a, &QAction::triggered, this, [this, e = edge] { m_view->align(e); });
    }
    alignButton->setMenu(alignMenu);
    tools->addWidget(alignButton);
    action(tools, "actColumnsAsTexts", QStringLiteral("Разбить на поля"), &DesignerWindow::columnsAsFields)
        ->setToolTip(QStringLiteral("Колонки набора данных — отдельными текстами, чтобы менять каждую колонку"));
    tools->addSeparator();

    tools->addWidget(new QLabel(QStringLiteral(" Масштаб: "), tools));
    auto* zoom = m_zoom = new QComboBox(tools);
    zoom->setObjectName(QStringLiteral("cbbZoom"));
    // The item data holds the zoom factor, not the percentage: 75 is stored as 0.75 and read back
    // by the handler below.
    for (int percent : {50, 75, 100, 150, 200, 300, 400})
        zoom->addItem(QStringLiteral("%1 %").arg(percent), percent / 100.0);
    // Zero is no valid zoom and marks the entry that fits the page to the width. It must remain
    // the last one, because showEvent() picks it by position.
    zoom->addItem(QStringLiteral("По ширине"), 0.0);
    // Index 2 is 100 %, the zoom the view starts with. It is set before the signal is connected,
    // so the view is not called here.
    zoom->setCurrentIndex(2);
    connect(zoom, &QComboBox::currentIndexChanged, this, [this, zoom](int index) {
        // When fitting, the width of a vertical scroll bar that is not there yet is subtracted in
        // advance: a viewport of 780 pixels and a bar of 17 give 763. A visible bar has already
        // narrowed the viewport, so then nothing is taken off.
        const double z = zoom->itemData(index).toDouble();
        if (z > 0)
            m_view->setZoom(z);
        else
            // The page is taller than the window: its vertical scroll bar takes a part of the width.
            m_view->fitWidth(m_scroll->viewport()->width() -
                             (m_scroll->verticalScrollBar()->isVisible()
                                  ? 0
                                  : m_scroll->verticalScrollBar()->sizeHint().width()));
    });
    tools->addWidget(zoom);
    if (m_doc->model().pages.size() > 1) {
        tools->addWidget(new QLabel(QStringLiteral(" Страница: "), tools));
        auto* pages = new QComboBox(tools);
        for (int i = 0; i < int(m_doc->model().pages.size()); ++i)
            pages->addItem(QString::number(i + 1));
        // Captions count from 1, but the box's index counts from 0 as DesignView::setPage()
        // expects: choosing "2" calls setPage(1).
        connect(pages, &QComboBox::currentIndexChanged, m_view, &DesignView::setPage);
        tools->addWidget(pages);
    }
    tools->addSeparator();
    action(tools, "actClose", QStringLiteral("Закрыть"), &QDialog::reject);

    inserts->addWidget(new QLabel(QStringLiteral(" Вставить: "), inserts));
    for (const ItemKindInfo& info : itemKinds()) {
        QAction* a = inserts->addAction(info.caption);
        a->setObjectName(QStringLiteral("actInsert_%1").arg(QLatin1String(info.tag)));
        // The kind travels as an int and insertItem() casts it back. The buttons come from
        // itemKinds(), so a kind added to that table gets its button without a change here.
        connect(a, &QAction::triggered, this, [this, kind = int(info.kind)] { insertItem(kind); });
    }
    inserts->addSeparator();
    auto* bandButton = new QToolButton(inserts);
    bandButton->setText(QStringLiteral("Полоса"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto* bandMenu = new QMenu(bandButton);
    struct BandChoice
    {
        BandKind kind;
        bool detail;
        const char* name;
    };
    // BandKind::Row stands twice on purpose: the detail flag alone tells a data band nested in
    // another from one of its own, and it also picks the caption below.
    const BandChoice bands[] = {{BandKind::PageHeader, false, "actBand_pageHeader"},
                                {BandKind::Title, false, "actBand_title"},
                                {BandKind::Header, false, "actBand_header"},
                                {BandKind::GroupHeader, false, "actBand_groupHeader"},
                                {BandKind::Row, false, "actBand_data"},
                                {BandKind::Row, true, "actBand_detail"},
                                {BandKind::GroupFooter, false, "actBand_groupFooter"},
                                {BandKind::Footer, false, "actBand_footer"},
                                {BandKind::Summary, false, "actBand_summary"},
                                {BandKind::PageFooter, false, "actBand_pageFooter"}};
    for (const BandChoice& b : bands) {
        QAction* a = bandMenu->addAction(b.detail ? QStringLiteral("Вложенные данные")
                                                  : bandKindInfo(b.kind).caption);
        a->setObjectName(QString::fromLatin1(b.name));
        // The choice is captured by value, since the array and the loop variable are gone by the
        // time the menu is used.
        connect(a, &QAction::triggered, this, [this, b] { insertBand(int(b.kind), b.detail); });
    }
    bandButton->setMenu(bandMenu);
    inserts->addWidget(bandButton);
}

const Template& DesignerWindow::model() const
{
    return m_doc->model();
}

QString DesignerWindow::text() const
{
    return m_editor->toPlainText();
}

// Replaces the whole text and marks it as changed even if it is the same. The page does not follow
// at once: textChanged starts the timer, and the model is updated by the check() it leads to.
void DesignerWindow::setText(const QString& text)
{
    m_editor->setPlainText(text);
    m_editor->document()->setModified(true);
}

// The editor's document is the only place this state is kept. A successful save() clears it;
// done() asks about saving only while it is set.
bool DesignerWindow::isModified() const
{
    return m_editor->document()->isModified();
}

void DesignerWindow::updateTitle()
{
    setWindowTitle(
        QStringLiteral("Конструктор отчёта — %1%2")
            .arg(QFileInfo(m_fileName).fileName(), isModified() ? QStringLiteral(" *") : QString()));
}

// A change on the page is written into the text at once; the text keeps the file's own head.
void DesignerWindow::modelChanged()
{
    // The change came out of check() taking over edited XML. Writing the model back now would
    // replace the user's own formatting and throw the cursor to the start while they type.
    if (m_fromText)
        return;
    QString written = QString::fromUtf8(writeTemplate(m_doc->model()));
    // Swaps the writer's head for the file's: everything before the root element in the new text
    // is cut off and the remembered prologue is put there, so a leading comment or a declared
    // encoding survives edits on the page.
    if (!m_prologue.isEmpty())
        written = m_prologue + written.mid(written.indexOf(QStringLiteral("<report")));
    // Setting equal text would still reset the cursor and the editor's undo history and mark the
    // file as changed.
    if (written == text())
        return;
    m_editor->setPlainText(written);
    // Replacing the text as a whole does not count as typing for the editor, so the flag is set
    // explicitly. Changes made on the page are undone through the document's undo stack, not
    // through the editor.
    m_editor->document()->setModified(true);
    // The text is the model's own: checking it must not take it back as an edit of its own.
    m_fromModel = true;
    // Run directly and not left to the timer, which setPlainText() has just started; check() stops
    // it, so the same text is not checked a second time while m_fromModel is no longer set.
    check();
    m_fromModel = false;
}
// Fills the tree with what can be put into a text: fields by data set, variables, system values
// and functions. Only the leaves get insert text, in square brackets as expressions are written in
// texts; headings have none and so can be neither dragged nor inserted.
void DesignerWindow::fillData()
{
    m_fields->clear();
    for (const QString& name : m_data.sourceNames()) {
        const DataSource* source = m_data.source(name);
        auto* top = new QTreeWidgetItem(m_fields, {QStringLiteral("Набор данных %1").arg(name)});
        for (int c = 0; c < source->columnCount(); ++c) {
            const QString column = source->columnName(c);
            const QString title = source->columnTitle(c);
            // The title is added only when it differs from the column name, so a column without a
            // title of its own does not show the same word twice.
            auto* field = new QTreeWidgetItem(
                top, {title != column ? QStringLiteral("%1 — %2").arg(column, title) : column});
            field->setData(0, kInsertRole, QLatin1Char('[') + fieldExpression(name, column) + QLatin1Char(']'));
        }
        top->setExpanded(true);
    }
    if (!m_data.variables().empty()) {
        auto* top = new QTreeWidgetItem(m_fields, {QStringLiteral("Переменные")});
        for (const Variable& v : m_data.variables()) {
            auto* item = new QTreeWidgetItem(top, {v.name});
            item->setData(0, kInsertRole, QStringLiteral("[%1]").arg(quotedName(v.name)));
            item->setToolTip(0, v.expression);
        }
        top->setExpanded(true);
    }
    auto* system = new QTreeWidgetItem(m_fields, {QStringLiteral("Системные значения")});
    const std::pair<const char*, const char*> values[] = {
        {"Page", "номер страницы"}, {"TotalPages", "число страниц"}, {"Date", "дата отчёта"},
        {"Time", "время отчёта"},   {"Line", "номер строки данных"}, {"ReportName", "название отчёта"}};
    for (const auto& [name, caption] : values) {
        auto* item = new QTreeWidgetItem(
            system, {QStringLiteral("%1 — %2").arg(QLatin1String(name), QString::fromUtf8(caption))});
        item->setData(0, kInsertRole, QStringLiteral("[%1]").arg(QLatin1String(name)));
    }
    auto* functions = new QTreeWidgetItem(m_fields, {QStringLiteral("Функции")});
    const std::pair<const char*, const char*> calls[] = {
        {"SUM()", "сумма по строкам"}, {"COUNT()", "число строк"},        {"AVG()", "среднее"},
        {"MIN()", "наименьшее"},       {"MAX()", "наибольшее"},           {"IIF(, , )", "условие"},
        {"UPPER()", "прописными"},     {"TRIM()", "без крайних пробелов"}};
    for (const auto& [call, caption] : calls) {
        auto* item = new QTreeWidgetItem(
            functions, {QStringLiteral("%1 — %2").arg(QLatin1String(call), QString::fromUtf8(caption))});
        item->setData(0, kInsertRole, QStringLiteral("[%1]").arg(QLatin1String(call)));
    }
    system->setExpanded(true);
}

void DesignerWindow::goToLine(int line)
{
    if (line <= 0)
        return;
    QTextCursor cursor(m_editor->document()->findBlockByNumber(line - 1));
    m_editor->setTextCursor(cursor);
    m_editor->centerCursor();
    m_editor->setFocus();
}

// Tints the line of the error across the whole width of the editor. The list of marks is replaced
// each time, so a line of 0 or less hands over an empty list and thereby removes the previous
// mark.
void DesignerWindow::markError(int line)
{
    QList<QTextEdit::ExtraSelection> marks;
    if (line > 0) {
        QTextEdit::ExtraSelection mark;
        mark.format.setBackground(QColor(0xff, 0xd8, 0xd8));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        mark.cursor = QTextCursor(m_editor->document()->findBlockByNumber(line - 1));
        marks << mark;
    }
    m_editor->setExtraSelections(marks);
}

// Rebuilds the outline from a parsed template. Each node stores the line its element was read
// from, which goToLine() uses on a click, so the tree must come from the same text the editor
// shows; check() calls it right after parsing.
void DesignerWindow::fillStructure(const Template& t)
{
    m_structure->clear();
    auto node = [](QTreeWidgetItem* parent, const QString& caption, int line) {
        auto* item = new QTreeWidgetItem(parent, {caption});
        item->setData(0, kLineRole, line);
        return item;
    };
    auto* root = new QTreeWidgetItem(m_structure, {QStringLiteral("Отчёт")});
    root->setData(0, kLineRole, 1);
    if (!t.dataSets.isEmpty())
        node(root, QStringLiteral("Наборы данных: %1").arg(t.dataSets.join(QStringLiteral(", "))), 0);
    for (const Variable& v : t.variables)
        node(root, QStringLiteral("Переменная %1 = %2").arg(v.name, v.expression), 0);
    // Adds a band with its objects beneath it and returns the band's node, so that a data band can
    // hang its header, groups and details under it.
    auto bandNode = [&](QTreeWidgetItem* parent, const Band& b, const QString& caption) {
        auto* item = node(parent, QStringLiteral("%1, %2").arg(caption, mm(b.height)), b.line);
        for (const Item& it : b.items)
            node(item, itemCaption(it), it.line);
        return item;
    };
    // A std::function because it calls itself: detail bands hold data bands of their own to any
    // depth, and a lambda declared with auto could not name itself in its body.
    std::function<void(QTreeWidgetItem*, const DataBand&)> dataNode = [&](QTreeWidgetItem* parent,
                                                                          const DataBand& d) {
        QString caption = bandKindInfo(BandKind::Row).caption;
        if (!d.name.isEmpty())
            caption += QStringLiteral(" «%1»").arg(d.name);
        // An empty name is shown as the first data set, in line with how a data band without a
        // name is treated when a group is inserted.
        caption +=
            QStringLiteral(": ") + (d.dataSet.isEmpty() ? QStringLiteral("первый набор данных") : d.dataSet);
        auto* item = bandNode(parent, d.row, caption);
        if (d.header)
            bandNode(item, *d.header, bandKindInfo(BandKind::Header).caption);
        for (const Group& g : d.groups) {
            auto* group = node(item, QStringLiteral("Группа по %1").arg(g.condition), g.line);
            if (g.header)
                bandNode(group, *g.header, bandKindInfo(BandKind::GroupHeader).caption);
            if (g.footer)
                bandNode(group, *g.footer, bandKindInfo(BandKind::GroupFooter).caption);
        }
        for (const DataBand& detail : d.details)
            dataNode(item, detail);
        if (d.footer)
            bandNode(item, *d.footer, bandKindInfo(BandKind::Footer).caption);
    };
    for (const Page& p : t.pages) {
        const QString paper = paperName(p.paper);
        // Four equal margins collapse into one value, so 10, 10, 10, 10 reads as 10 mm; otherwise
        // all four are listed in the order left, top, right, bottom.
        const QString margins =
            p.marginLeft == p.marginTop && p.marginTop == p.marginRight && p.marginRight == p.marginBottom
                ? mm(p.marginLeft)
                : QStringLiteral("%1, %2, %3, %4 мм")
                      .arg(p.marginLeft)
                      .arg(p.marginTop)
                      .arg(p.marginRight)
                      .arg(p.marginBottom);
        // A paper size without a known name is shown by its width and height in millimetres.
        auto* page = node(root,
                          QStringLiteral("Страница %1, %2, поля %3")
                              .arg(paper.isEmpty()
                                       ? QStringLiteral("%1×%2 мм").arg(p.paper.width()).arg(p.paper.height())
                                       : paper,
                                   p.orientation == Orientation::Portrait ? QStringLiteral("книжная")
                                                                          : QStringLiteral("альбомная"),
                                   margins),
                          p.line);
        if (p.pageHeader)
            bandNode(page, *p.pageHeader, bandKindInfo(BandKind::PageHeader).caption);
        if (p.title)
            bandNode(page, *p.title, bandKindInfo(BandKind::Title).caption);
        for (const DataBand& d : p.data)
            dataNode(page, d);
        if (p.summary)
            bandNode(page, *p.summary, bandKindInfo(BandKind::Summary).caption);
        if (p.pageFooter)
            bandNode(page, *p.pageFooter, bandKindInfo(BandKind::PageFooter).caption);
    }
    m_structure->expandAll();
}

// Handles a double click in the data tree according to the tab in front: on the XML tab the text
// goes in at the cursor, on the page tab, index 0, it becomes a new text object. Headings have no
// insert text and do nothing.
void DesignerWindow::insert(QTreeWidgetItem* item)
{
    const QString text = item ? item->data(0, kInsertRole).toString() : QString();
    if (text.isEmpty())
        return;
    if (m_tabs->currentIndex() != 0) {
        insertText(text);
        return;
    }
    Item it = newItem(ItemKind::Text, BandKind::Row);
    it.text = text;
    m_view->addItem(it);
}

// Text selected in the editor is replaced by the insertion. It counts as an ordinary edit: the
// modified flag is set and the check timer starts.
void DesignerWindow::insertText(const QString& text)
{
    m_editor->textCursor().insertText(text);
    m_editor->setFocus();
}

void DesignerWindow::insertItem(int kind)
{
    // Asked for before anything is created, because an object exists only as part of a band and
    // its defaults depend on the kind of that band.
    const auto band = m_view->currentBand();
    if (!band) {
        QMessageBox::information(this, QStringLiteral("Сообщение"),
                                 QStringLiteral("Сначала добавьте полосу: объекты стоят на полосах."));
        return;
    }
    if (ItemKind(kind) == ItemKind::Picture) {
        insertPicture();
        return;
    }
    Item it = newItem(ItemKind(kind), band->kind);
    // A column set fills the height of its band: on a band 8 mm high it becomes 8 mm high. A band
    // of zero height would make it invisible, so there it keeps the height newItem() gave it.
    if (it.kind == ItemKind::Columns)
        if (const Band* b = findBand(model(), *band); b && b->height > 0)
            it.h = b->height;
    m_view->addItem(it);
}

void DesignerWindow::insertPicture()
{
    const QFileInfo templateFile(m_fileName);
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Рисунок"), templateFile.absolutePath(),
                                                      QStringLiteral("Рисунки (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (path.isEmpty())
        return;
    Item it = newItem(ItemKind::Picture, BandKind::Title);
    const QFileInfo picture(path);
    // A picture beside the template is named; any other goes into the template itself.
    if (picture.absolutePath() == templateFile.absolutePath()) {
        // Only the bare name is stored, so template and picture can be moved together; it is found
        // again through the base directory prepare() sets to the template's folder.
        it.file = picture.fileName();
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            QMessageBox::warning(this, QStringLiteral("Ошибка"),
                                 QStringLiteral("Не удалось прочитать рисунок %1: %2").arg(path, f.errorString()));
            return;
        }
        // The bytes of the picture become part of the object, so the report no longer depends on
        // the chosen file. If the file cannot be opened, nothing is added to the page.
        it.data = f.readAll();
    }
    m_view->addItem(it);
}

// Adds a band near the current one and gives it usable defaults within the same edit, so that a
// single undo takes back the band, its data set or condition, and a page made for it.
void DesignerWindow::insertBand(int kind, bool detail)
{
    std::optional<BandRef> added;
    const auto near = m_view->currentBand();
    const int page = m_view->page();
    m_doc->edit(QStringLiteral("Вставка полосы"), [&](Template& t) {
        // A template without a page gets one for its first band.
        if (t.pages.empty())
            t.pages.emplace_back();
        // Without a result the band is not allowed or already there; the edit then stops, and the
        // message after it tells the user.
        added = addBand(t, page, BandKind(kind), near, detail);
        if (!added)
            return;
        DataBand* d = findData(t, page, added->data);
        if (BandKind(kind) == BandKind::Row) {
            // A new data band reads the first data set; a detail band, the next one.
            const QStringList names = m_data.sourceNames().isEmpty() ? t.dataSets : m_data.sourceNames();
            // With data sets A and B a new data band gets A and a nested one B. With A alone the
            // index 1 is out of range, and value() falls back to the first name, so both get A.
            const int pick = detail ? 1 : 0;
            if (!names.isEmpty())
                d->dataSet = names.value(pick, names.first());
        }
        // A new group is set to the first column of the data set its band reads, or of the first
        // given data set when the band names none. If that data set has no data here, the
        // condition stays as addBand() left it.
        if (BandKind(kind) == BandKind::GroupHeader) {
            const QString set = d->dataSet.isEmpty() ? m_data.sourceNames().value(0) : d->dataSet;
            const DataSource* source = m_data.source(set);
            if (source && source->columnCount() > 0)
                d->groups.back().condition = fieldExpression(set, source->columnName(0));
        }
    });
    if (added)
        m_view->selectBand(*added);
    else
        QMessageBox::information(this, QStringLiteral("Сообщение"),
                                 QStringLiteral("Такая полоса уже есть или ей не к чему относиться."));
}

// Replaces each selected column set by separate texts, one edit for the whole selection. Selected
// objects of other kinds, and column sets whose data was not given to the report, are passed over
// and stay as they are.
void DesignerWindow::columnsAsFields()
{
    // Copied, because the view returns a reference to its own list and may adjust it as soon as
    // the document changes.
    const std::vector<ItemRef> selected = m_view->selectedItems();
    const int page = m_view->page();
    std::vector<ItemRef> added;
    m_doc->edit(QStringLiteral("Разбить на поля"), [&](Template& t) {
        std::vector<ItemRef> replaced;
        for (const ItemRef& ref : selected) {
            const Item* it = findItem(t, ref);
            if (!it || it->kind != ItemKind::Columns)
                continue;
            const QString set = columnsDataSet(t, t.pages[page], findData(t, page, ref.band.data), *it, m_data);
            const DataSource* source = m_data.source(set);
            if (!source)
                continue;
            // The texts are worked out in full before addItems() touches the template, since the
            // column set they are made from is a pointer into that same template.
            const std::vector<Item> texts = columnsAsTexts(*it, *source, set, t.pages[page].bodyWidth());
            for (const ItemRef& a : addItems(t, ref.band, texts))
                added.push_back(a);
            replaced.push_back(ref);
        }
        // The texts were appended after every object of their bands: removing the column sets
        // before them moves them up by as many in the same band.
        removeItems(t, replaced);
        for (ItemRef& a : added)
            for (const ItemRef& r : replaced)
                if (r.band == a.band && r.index < a.index)
                    --a.index;
    });
    if (added.empty())
        QMessageBox::information(this, QStringLiteral("Сообщение"),
                                 QStringLiteral("Выберите колонки набора данных, данные которого даны отчёту."));
    else
        m_view->selectItems(added);
}

// Opens the text of an object for editing after a double click on the page. Cancelling leaves the
// document untouched and so adds nothing to undo, while confirming an empty text does clear the
// object.
void DesignerWindow::editText(const ItemRef& ref)
{
    const Item* it = findItem(model(), ref);
    if (!it)
        return;
    bool ok = false;
    const QString text = QInputDialog::getMultiLineText(this, QStringLiteral("Текст объекта"),
                                                        QStringLiteral("Текст; выражения — в [квадратных скобках]:"),
                                                        it->text, &ok);
    // The object is looked up again by its reference, because the template being edited is the one
    // passed in, not the const model the dialog was filled from.
    if (ok)
        m_doc->edit(QStringLiteral("Текст"), [&](Template& t) { findItem(t, ref)->text = text; });
}

// Works on a copy: the defaults serve the rendering only and do not get into the document or the
// saved text. A template that names at least one data set is left as it is.
Template DesignerWindow::withDefaults(Template t) const
{
    if (t.dataSets.isEmpty())
        t.dataSets = m_defaultDataSets;
    return t;
}

// Renders the current model into pages, at most maxPages of them. Errors are not handled here;
// both callers catch Error and show its text.
PreparedReport DesignerWindow::prepare(int maxPages) const
{
    const Template t = withDefaults(model());
    // A copy, so that the template's variables are added for this rendering only; in m_data itself
    // they would pile up and outlive their removal from the template.
    ReportData data = m_data;
    // A value given by the caller wins: if the data already holds a variable of that name, the
    // template's expression for it is ignored, and only missing ones are added with their
    // category.
    for (const Variable& v : t.variables)
        if (data.variableIndex(v.name) < 0) {
            data.addCategory(v.category);
            data.setVariable(v.name, v.expression);
        }
    RenderOptions options;
    options.maxPages = maxPages;
    options.baseDir = QFileInfo(m_fileName).absolutePath();
    // Only the last suffix is dropped: "sales.v2.xml" gives the title "sales.v2".
    options.title = QFileInfo(m_fileName).completeBaseName();
    return report::render(t, data, options);
}

void DesignerWindow::showPreview()
{
    // Takes over text typed within the last moments, for which the timer has not fired yet, so the
    // preview matches what the editor shows.
    check();
    if (!m_passed) {
        QMessageBox::warning(this, QStringLiteral("Внимание"), m_message);
        return;
    }
    PreparedReport prepared;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Can still fail after a check that passed, since the check rendered only the first pages
        // and this renders the report without that limit.
        prepared = prepare();
    } catch (const Error& e) {
        // Each override cursor must be taken off exactly once on either path, and here before the
        // message, or the box would appear under a wait cursor.
        QApplication::restoreOverrideCursor();
        QMessageBox::warning(this, QStringLiteral("Внимание"), e.text());
        return;
    }
    QApplication::restoreOverrideCursor();
    PreviewWindow preview(std::move(prepared), this);
    preview.exec();
}

// Parses the text, updates the outline and the document, renders a short preview and records the
// outcome in m_passed, m_message and m_errorLine. Parsing and rendering share one try block, and
// the parsed flag tells afterwards which of them failed.
void DesignerWindow::check()
{
    m_timer.stop();
    bool parsed = false;
    try {
        // The reader takes bytes, so the text is encoded by its own declaration first, just as it
        // would be in the file.
        const Template t = readTemplate(encode(text()), QFileInfo(m_fileName).fileName());
        parsed = true;
        fillStructure(t);
        // The document is replaced only by a template that differs, so a check of unchanged
        // content makes no change in it. While the text comes from the model the comparison is
        // skipped altogether.
        if (!m_fromModel && !(t == model())) {
            m_fromText = true;
            m_doc->replace(QStringLiteral("Правка XML"), t);
            m_fromText = false;
        }
        // Stands before the rendering on purpose: a template that parses but fails to render can
        // still be corrected on the page.
        m_view->setEnabled(true);
        m_prepared = prepare(kPreviewPages);
        // The preview is given a pointer, not a copy, so it has to be told each time m_prepared
        // gets new content, and m_prepared must stay alive as long as the preview uses it.
        m_preview->setReport(&m_prepared);
        m_passed = true;
        m_errorLine = 0;
        // Three pages are reported plainly; at five, the limit, the message adds that these are
        // the first ones shown.
        m_message =
            QStringLiteral("Ошибок нет. Страниц в просмотре: %1%2")
                .arg(m_prepared.pages.size())
                .arg(int(m_prepared.pages.size()) >= kPreviewPages ? QStringLiteral(" (показаны первые)")
                                                                   : QString());
        m_status->setStyleSheet(QStringLiteral("color: #206020"));
    } catch (const Error& e) {
        m_passed = false;
        m_errorLine = e.line();
        m_message = e.text();
        m_status->setStyleSheet(QStringLiteral("color: #b00000"));
        // The page shows the last template that checked; until the text checks again it is
        // not to be drawn on, or the text being mended would be written over.
        if (!parsed)
            m_view->setEnabled(false);
    }
    // Reached on success and failure alike: after success the line is 0, which clears an earlier
    // mark.
    markError(m_errorLine);
    m_status->setText(m_message);
}

// Returns true only when the file was written. False means that the user declined to save a faulty
// template or that writing failed; the modified flag is then still set, and done() keeps the
// window open.
bool DesignerWindow::save()
{
    // What is written is the text, so even a template that does not parse can be saved, but only
    // after the user agrees; the default answer is No.
    check();
    if (!m_passed &&
        QMessageBox::question(this, QStringLiteral("Внимание"),
                              QStringLiteral("%1\n\nСохранить шаблон с ошибкой?").arg(m_message),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return false;
    QString reason;
    // Text equal to what was loaded goes out as the original bytes, so undoing every edit and
    // saving does not alter the file through a second encoding.
    const QByteArray bytes = text() == m_originalText ? m_originalBytes : encode(text());
    if (!text::saveWholeFile(m_fileName, bytes, &reason)) {
        QMessageBox::warning(this, QStringLiteral("Ошибка"),
                             QStringLiteral("Не удалось записать шаблон %1: %2").arg(m_fileName, reason));
        return false;
    }
    m_editor->document()->setModified(false);
    return true;
}

// The single way out of the dialog: the Close button, Esc and the window's own close button all
// end up here through reject(). Cancel, or Yes followed by a save that did not succeed, returns
// without closing; No closes and drops the changes.
void DesignerWindow::done(int result)
{
    if (isModified()) {
        const auto answer = QMessageBox::question(this, QStringLiteral("Внимание"),
                                                  QStringLiteral("Сохранить изменения в шаблоне?"),
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !save()))
            return;
    }
    QDialog::done(result);
}

} // namespace report
