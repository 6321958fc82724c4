#include "platform/report/designer/DesignerWindow.h"

#include "platform/report/Error.h"
#include "platform/report/designer/XmlHighlighter.h"
#include "platform/report/model/Template.h"
#include "platform/report/preview/PageView.h"
#include "platform/report/render/Renderer.h"
#include "platform/report/storage/TemplateXml.h"
#include "platform/text/SaveFile.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSplitter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

namespace {

constexpr int kLineRole = Qt::UserRole;
constexpr int kInsertRole = Qt::UserRole + 1;
constexpr int kPreviewPages = 5;

// The encoding a template declares; UTF-8 when it declares none.
QByteArray declaredEncoding(QStringView head)
{
    static const QRegularExpression re(QStringLiteral("<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
    const auto m = re.match(head.left(200).toString());
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArrayLiteral("UTF-8");
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder decoder(declaredEncoding(QString::fromLatin1(bytes.left(200))).constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

QByteArray encode(const QString& text)
{
    QStringEncoder encoder(declaredEncoding(text).constData());
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringEncoder::Utf8);
    return encoder.encode(text);
}

QString quotedName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^\\w+( \\w+)*$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return plain.match(name).hasMatch()
               ? name
               : QLatin1Char('"') + QString(name).replace(u'"', QStringLiteral("\"\"")) + QLatin1Char('"');
}

struct Snippet
{
    const char* caption;
    const char* text;
};

const Snippet kItemSnippets[] = {
    {"Текст", "<text x=\"0\" y=\"0\" w=\"40\" h=\"5\">Текст</text>"},
    {"Текст в рамке", "<text x=\"0\" y=\"0\" w=\"40\" h=\"5\" frame=\"all\" stretch=\"band\">Текст</text>"},
    {"Линия", "<line x=\"0\" y=\"0\" w=\"190\"/>"},
    {"Прямоугольник", "<rect x=\"0\" y=\"0\" w=\"40\" h=\"10\"/>"},
    {"Рисунок", "<picture x=\"0\" y=\"0\" w=\"30\" h=\"20\" file=\"logo.png\"/>"},
    {"Колонки набора данных", "<columns part=\"value\" h=\"5\" frame=\"all\" stretch=\"text\"/>"},
};

const Snippet kBandSnippets[] = {
    {"Заголовок отчёта", "<title height=\"12\">\n</title>"},
    {"Верхний колонтитул", "<pageHeader height=\"8\">\n</pageHeader>"},
    {"Нижний колонтитул", "<pageFooter height=\"8\">\n  <text align=\"right\">Страница [Page] из "
                          "[TotalPages]</text>\n</pageFooter>"},
    {"Данные", "<data dataSet=\"DataSet\" height=\"5\">\n  <header height=\"6\" repeat=\"true\">\n  "
               "</header>\n  <footer height=\"6\">\n  </footer>\n</data>"},
    {"Группа", "<group condition=\"DataSet.CODE\">\n  <header height=\"6\">\n  </header>\n  <footer "
               "height=\"6\">\n  </footer>\n</group>"},
    {"Итог отчёта", "<summary height=\"8\">\n</summary>"},
};

QString itemCaption(const Item& it)
{
    QString caption = itemKindInfo(it.kind).caption;
    if (!it.name.isEmpty())
        caption += QStringLiteral(" «%1»").arg(it.name);
    if (it.kind == ItemKind::Text && !it.text.isEmpty())
        caption += QStringLiteral(": ") + it.text.simplified().left(50);
    return caption;
}

QString mm(double v)
{
    return QString::number(v, 'g', 6) + QStringLiteral(" мм");
}

} // namespace

DesignerWindow::DesignerWindow(const QString& fileName, ReportData data, QStringList defaultDataSets,
                               QWidget* parent)
    : QDialog(parent), m_fileName(fileName), m_data(std::move(data)),
      m_defaultDataSets(std::move(defaultDataSets))
{
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(tools);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter, 1);
    auto* left = new QSplitter(Qt::Vertical, splitter);
    m_structure = new QTreeWidget(left);
    m_structure->setHeaderLabel(QStringLiteral("Структура шаблона"));
    m_fields = new QTreeWidget(left);
    m_fields->setHeaderLabel(QStringLiteral("Данные и переменные (двойной щелчок вставляет)"));
    m_editor = new QPlainTextEdit(splitter);
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setTabStopDistance(m_editor->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 2);
    new XmlHighlighter(m_editor->document());
    m_preview = new PageView(splitter);
    m_preview->setMinimumWidth(200);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setStretchFactor(2, 2);
    splitter->setSizes({260, 620, 420});

    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setContentsMargins(6, 4, 6, 4);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);

    QAction* saveAction = tools->addAction(QStringLiteral("Сохранить"));
    saveAction->setShortcut(QKeySequence::Save);
    connect(saveAction, &QAction::triggered, this, [this] { save(); });
    QAction* checkAction = tools->addAction(QStringLiteral("Проверить"));
    checkAction->setShortcut(QKeySequence(Qt::Key_F9));
    connect(checkAction, &QAction::triggered, this, &DesignerWindow::check);
    auto addMenu = [&](const QString& caption, const auto& snippets) {
        auto* button = new QToolButton(tools);
        button->setText(caption);
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        for (const Snippet& s : snippets) {
            const QString text = QString::fromUtf8(s.text);
            connect(menu->addAction(QString::fromUtf8(s.caption)), &QAction::triggered, this,
                    [this, text] { insertText(text); });
        }
        button->setMenu(menu);
        tools->addWidget(button);
    };
    addMenu(QStringLiteral("Вставить объект"), kItemSnippets);
    addMenu(QStringLiteral("Вставить полосу"), kBandSnippets);
    tools->addSeparator();
    QAction* closeAction = tools->addAction(QStringLiteral("Закрыть"));
    connect(closeAction, &QAction::triggered, this, &QDialog::reject);

    m_timer.setSingleShot(true);
    m_timer.setInterval(600);
    connect(&m_timer, &QTimer::timeout, this, &DesignerWindow::check);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_timer.start(); });
    connect(m_editor->document(), &QTextDocument::modificationChanged, this, &DesignerWindow::updateTitle);
    connect(m_structure, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { goToLine(item->data(0, kLineRole).toInt()); });
    connect(m_structure, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { goToLine(item->data(0, kLineRole).toInt()); });
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, &DesignerWindow::insert);

    QFile file(fileName);
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        m_editor->setPlainText(decode(file.readAll()));
    } else {
        Template t = Template::newEmpty();
        t.dataSets = m_defaultDataSets;
        m_editor->setPlainText(QString::fromUtf8(writeTemplate(t)));
    }
    m_editor->document()->setModified(false);
    fillData();
    updateTitle();
    check();
    resize(1300, 850);
}

DesignerWindow::~DesignerWindow() = default;

QString DesignerWindow::text() const
{
    return m_editor->toPlainText();
}

void DesignerWindow::setText(const QString& text)
{
    m_editor->setPlainText(text);
    m_editor->document()->setModified(true);
}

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

void DesignerWindow::fillData()
{
    m_fields->clear();
    for (const QString& name : m_data.sourceNames()) {
        const DataSource* source = m_data.source(name);
        auto* top = new QTreeWidgetItem(m_fields, {QStringLiteral("Набор данных %1").arg(name)});
        for (int c = 0; c < source->columnCount(); ++c) {
            const QString column = source->columnName(c);
            auto* field = new QTreeWidgetItem(top, {column});
            field->setData(0, kInsertRole,
                           QStringLiteral("[%1.\"%2\"]")
                               .arg(quotedName(name), QString(column).replace(u'"', QStringLiteral("\"\""))));
            if (source->columnTitle(c) != column)
                field->setToolTip(0, source->columnTitle(c));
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

void DesignerWindow::insert(QTreeWidgetItem* item)
{
    const QString text = item ? item->data(0, kInsertRole).toString() : QString();
    if (!text.isEmpty())
        insertText(text);
}

void DesignerWindow::insertText(const QString& text)
{
    m_editor->textCursor().insertText(text);
    m_editor->setFocus();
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
    auto bandNode = [&](QTreeWidgetItem* parent, const Band& b, const QString& caption) {
        auto* item = node(parent, QStringLiteral("%1, %2").arg(caption, mm(b.height)), b.line);
        for (const Item& it : b.items)
            node(item, itemCaption(it), it.line);
        return item;
    };
    std::function<void(QTreeWidgetItem*, const DataBand&)> dataNode = [&](QTreeWidgetItem* parent,
                                                                          const DataBand& d) {
        QString caption = bandKindInfo(BandKind::Row).caption;
        if (!d.name.isEmpty())
            caption += QStringLiteral(" «%1»").arg(d.name);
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
        const QString margins =
            p.marginLeft == p.marginTop && p.marginTop == p.marginRight && p.marginRight == p.marginBottom
                ? mm(p.marginLeft)
                : QStringLiteral("%1, %2, %3, %4 мм")
                      .arg(p.marginLeft)
                      .arg(p.marginTop)
                      .arg(p.marginRight)
                      .arg(p.marginBottom);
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

void DesignerWindow::check()
{
    m_timer.stop();
    try {
        Template t = readTemplate(encode(text()), QFileInfo(m_fileName).fileName());
        fillStructure(t);
        if (t.dataSets.isEmpty())
            t.dataSets = m_defaultDataSets;
        ReportData data = m_data;
        for (const Variable& v : t.variables)
            if (data.variableIndex(v.name) < 0) {
                data.addCategory(v.category);
                data.setVariable(v.name, v.expression);
            }
        RenderOptions options;
        options.maxPages = kPreviewPages;
        options.baseDir = QFileInfo(m_fileName).absolutePath();
        options.title = QFileInfo(m_fileName).completeBaseName();
        m_prepared = report::render(t, data, options);
        m_preview->setReport(&m_prepared);
        m_passed = true;
        m_errorLine = 0;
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
    }
    markError(m_errorLine);
    m_status->setText(m_message);
}

bool DesignerWindow::save()
{
    check();
    if (!m_passed &&
        QMessageBox::question(this, QStringLiteral("Внимание"),
                              QStringLiteral("%1\n\nСохранить шаблон с ошибкой?").arg(m_message),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return false;
    QString reason;
    if (!text::saveWholeFile(m_fileName, encode(text()), &reason)) {
        QMessageBox::warning(this, QStringLiteral("Ошибка"),
                             QStringLiteral("Не удалось записать шаблон %1: %2").arg(m_fileName, reason));
        return false;
    }
    m_editor->document()->setModified(false);
    return true;
}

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
