/*
 * Builds the preview dialog over one PreparedReport and joins its tool bar, find bar, page view
 * and printer. The window owns the report in m_report and the view holds a pointer to that member,
 * so new pages come in through setReport, which refills the member and hands it to the view again.
 * The tool bar and find bar drive the view, and the view reports its page back through updatePage.
 * Page setup and opening a file replace the report; printing, saving and exporting read it. An
 * Error raised by these commands ends in a message box here, while printTo itself lets it out to
 * its caller.
 */
#include "platform/report/preview/PreviewWindow.h"

#include "platform/report/Error.h"
#include "platform/report/export/Exporter.h"
#include "platform/report/paint/PagePainter.h"
#include "platform/report/preview/PageView.h"
#include "platform/report/storage/PreparedFile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {

// Shared by the open and the save dialog, so both offer the same kind of file.
const QString kPreparedFilter = QStringLiteral("Сохраненные отчеты (*.fp3)");

// One entry of the zoom box: a fixed scale when fit is None, otherwise a fitting mode, for which
// zoom is not read.
struct ZoomChoice
{
    const char* caption;
    double zoom;
    PageView::Fit fit;
};

// The combo box is filled in this order and its index is used to look the entry up again, so the
// order here is the order on screen. Moving an entry also means adjusting the index chosen at
// start.
const ZoomChoice kZooms[] = {
    {"50%", 0.5, PageView::Fit::None},      {"75%", 0.75, PageView::Fit::None},
    {"100%", 1, PageView::Fit::None},       {"125%", 1.25, PageView::Fit::None},
    {"150%", 1.5, PageView::Fit::None},     {"200%", 2, PageView::Fit::None},
    {"По ширине", 0, PageView::Fit::Width}, {"Страница целиком", 0, PageView::Fit::Page}};

} // namespace

// The report moves through the member into setReport near the end and back into the same member.
// That call has to come after m_view, m_page and m_pages exist, as it fills all three. The title
// is read from m_report before that move.
PreviewWindow::PreviewWindow(PreparedReport report, QWidget* parent)
    : QDialog(parent), m_report(std::move(report)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(m_report.title.isEmpty() ? QStringLiteral("Просмотр отчёта")
                                            : QStringLiteral("Просмотр отчёта — %1").arg(m_report.title));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tools = new QToolBar(this);
    m_tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(m_tools);
    m_view = new PageView(this);
    layout->addWidget(m_view, 1);

    QStyle* st = style();
    // Makes a tool bar action with its shortcut and tooltip and returns it for more changes.
    // SP_CustomBase stands for "no icon". The tooltip is set outright, so a later setText that
    // shortens or empties the caption leaves the full wording in the tooltip.
    auto add = [&](const QString& text, QStyle::StandardPixmap icon, const QKeySequence& key, auto slot) {
        QAction* a =
            m_tools->addAction(icon == QStyle::SP_CustomBase ? QIcon() : st->standardIcon(icon), text);
        a->setShortcut(key);
        a->setToolTip(key.isEmpty()
                          ? text
                          : QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("Печать"), QStyle::SP_CustomBase, QKeySequence::Print, &PreviewWindow::print);
    add(QStringLiteral("Параметры страницы"), QStyle::SP_CustomBase, {}, &PreviewWindow::pageSetup);
    // Overrides the tool bar's text-beside-icon style for a single action. The button exists only
    // once the action has been added to the tool bar, so this is called on what add returns.
    auto iconOnly = [this](QAction* a) {
        if (auto* button = qobject_cast<QToolButton*>(m_tools->widgetForAction(a)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    };
    iconOnly(add(QStringLiteral("Открыть сохранённый отчёт"), QStyle::SP_DialogOpenButton, QKeySequence::Open,
                 &PreviewWindow::open));
    iconOnly(add(QStringLiteral("Сохранить отчёт"), QStyle::SP_DialogSaveButton, QKeySequence::Save,
                 &PreviewWindow::save));
    auto* exportButton = new QToolButton(m_tools);
    exportButton->setText(QStringLiteral("Экспорт"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto* exportMenu = new QMenu(exportButton);
    for (const auto& exporter : exporters()) {
        // The menu's lambda keeps this bare pointer, so the exporters have to live as long as the
        // window does.
        const Exporter* e = exporter.get();
        connect(exportMenu->addAction(e->caption()), &QAction::triggered, this, [this, e] { exportTo(*e); });
    }
    exportButton->setMenu(exportMenu);
    m_tools->addWidget(exportButton);
    m_tools->addSeparator();

    m_zoom = new QComboBox(m_tools);
    for (const ZoomChoice& z : kZooms)
        m_zoom->addItem(QString::fromUtf8(z.caption));
    // Entry 6 of kZooms is the fit to width, which is also what a new PageView starts with, so the
    // box and the view agree without a call.
    m_zoom->setCurrentIndex(6);
    m_zoom->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_zoom->setToolTip(QStringLiteral("Масштаб"));
    m_tools->addWidget(m_zoom);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so the line
    // above that picks the first entry does not reach the view.
    connect(m_zoom, &QComboBox::activated, this, [this](int i) {
        if (kZooms[i].fit == PageView::Fit::None)
            m_view->setZoom(kZooms[i].zoom);
        else
            m_view->setFit(kZooms[i].fit);
    });
    // The two zoom steps are inverse: from 1 one step in gives 1.25, and one step out from there
    // gives 1 again.
    add(QStringLiteral("Уменьшить"), QStyle::SP_CustomBase, QKeySequence::ZoomOut, [this] {
        m_view->setZoom(m_view->zoom() / 1.25);
    })->setText(QStringLiteral("−"));
    add(QStringLiteral("Увеличить"), QStyle::SP_CustomBase, QKeySequence::ZoomIn, [this] {
        m_view->setZoom(m_view->zoom() * 1.25);
    })->setText(QStringLiteral("+"));
    m_tools->addSeparator();

    // The caption is emptied afterwards so that the button shows its icon alone. The four
    // navigation actions pass page numbers counted from 0 and leave it to goToPage to deal with
    // one past either end, such as -1 before the first page.
    add(QStringLiteral("Первая страница"), QStyle::SP_MediaSkipBackward,
        QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { m_view->goToPage(0); })
        ->setText(QString());
    add(QStringLiteral("Предыдущая страница"), QStyle::SP_MediaSeekBackward, QKeySequence(Qt::Key_PageUp),
        [this] { m_view->goToPage(m_view->currentPage() - 1); })
        ->setText(QString());
    m_page = new QSpinBox(m_tools);
    m_page->setToolTip(QStringLiteral("Страница"));
    m_tools->addWidget(m_page);
    m_pages = new QLabel(m_tools);
    m_tools->addWidget(m_pages);
    add(QStringLiteral("Следующая страница"), QStyle::SP_MediaSeekForward, QKeySequence(Qt::Key_PageDown),
        [this] { m_view->goToPage(m_view->currentPage() + 1); })
        ->setText(QString());
    add(QStringLiteral("Последняя страница"), QStyle::SP_MediaSkipForward,
        QKeySequence(Qt::CTRL | Qt::Key_End), [this] { m_view->goToPage(m_view->pageCount() - 1); })
        ->setText(QString());
    // Acts when the user presses Enter or leaves the box, not on each digit typed, so typing 12
    // does not jump to page 1 on the way. The box counts from 1 and the view from 0.
    connect(m_page, &QSpinBox::editingFinished, this, [this] { m_view->goToPage(m_page->value() - 1); });
    m_tools->addSeparator();

    iconOnly(add(QStringLiteral("Закрыть"), QStyle::SP_DialogCloseButton, {}, &QDialog::accept));

    // The find bar under the pages.
    auto* findBar = new QToolBar(this);
    layout->addWidget(findBar);
    findBar->addWidget(new QLabel(QStringLiteral(" Найти: "), findBar));
    m_findText = new QLineEdit(findBar);
    m_findText->setPlaceholderText(QStringLiteral("текст на страницах"));
    m_findText->setClearButtonEnabled(true);
    m_findText->setMinimumWidth(240);
    findBar->addWidget(m_findText);
    connect(m_findText, &QLineEdit::returnPressed, this, &PreviewWindow::find);
    QAction* findNextAction = findBar->addAction(QStringLiteral("Найти далее"));
    findNextAction->setShortcut(QKeySequence::FindNext);
    connect(findNextAction, &QAction::triggered, this, &PreviewWindow::find);
    // This action has no button. It is added to the dialog itself below, since a shortcut works
    // only for an action that belongs to some widget.
    auto* focusFind = new QAction(this);
    focusFind->setShortcut(QKeySequence::Find);
    connect(focusFind, &QAction::triggered, this, [this] {
        m_findText->setFocus();
        m_findText->selectAll();
    });
    addAction(focusFind);

    connect(m_view, &PageView::currentPageChanged, this, &PreviewWindow::updatePage);
    setReport(std::move(m_report));

    // The window takes 1100 by 900 or what the screen has, whichever is less: on a free area of
    // 1366 by 728 it becomes 1100 by 728. Without a primary screen a size of 1280 by 1024 is
    // assumed.
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize()
                                                          : QSize(1280, 1024);
    resize(std::min(1100, screen.width()), std::min(900, screen.height()));
}

// Defined here because the header only declares QPrinter, and unique_ptr needs the full type to
// delete it.
PreviewWindow::~PreviewWindow() = default;

// Takes the report by value and moves it into the member before the view sees it, so the view's
// pointer leads to the new pages. The search position goes back to before the first item, as the
// old indexes mean nothing in other pages.
void PreviewWindow::setReport(PreparedReport report)
{
    m_report = std::move(report);
    m_view->setReport(&m_report);
    m_foundPage = 0;
    m_foundItem = -1;
    const int count = int(m_report.pages.size());
    // With pages the box runs from 1 to their count. An empty report gives 0 to 1, as a range
    // needs some bounds, and updatePage then leaves the value alone.
    m_page->setRange(count > 0 ? 1 : 0, std::max(count, 1));
    m_pages->setText(QStringLiteral(" из %1 ").arg(count));
    updatePage(0);
}

// The layout goes to the printer too, so the page setup dialog opens with the one the report was
// rendered for.
void PreviewWindow::setRebuild(const QPageLayout& current, Rebuild rebuild)
{
    m_layout = current;
    m_rebuild = std::move(rebuild);
    m_printer->setPageLayout(current);
}

// Setting the value from code does not raise editingFinished, so the view's signal does not come
// back to it as another goToPage.
void PreviewWindow::updatePage(int page)
{
    if (!m_report.pages.empty())
        m_page->setValue(page + 1);
}

// Walks the items in page order from the one after the last match. It does not wrap round within a
// call: past the last page it clears the mark, goes back to the start and returns false, so the
// following call searches from the first page again. The position also stays when the text
// changes, so a new word is sought from the current match onwards.
bool PreviewWindow::findNext(const QString& text)
{
    if (text.isEmpty())
        return false;
    const int pages = int(m_report.pages.size());
    // With the initial m_foundItem of -1 this is item 0. With item 4 marked on page 2 the search
    // goes on at item 5 of that page.
    int page = m_foundPage, item = m_foundItem + 1;
    for (int visited = 0; visited <= pages; ++visited) {
        if (page >= pages)
            break;
        const auto& items = m_report.pages[page].items;
        for (; item < int(items.size()); ++item) {
            // The lines are joined with a space so that a phrase broken over two lines is still
            // found: "total" and "amount" on neighbouring lines match "total amount".
            if (items[item].kind == PreparedItem::Kind::Text &&
                items[item].lines.join(QLatin1Char(' ')).contains(text, Qt::CaseInsensitive)) {
                m_foundPage = page;
                m_foundItem = item;
                m_view->setHighlight(page, item);
                return true;
            }
        }
        ++page;
        item = 0;
    }
    m_foundPage = 0;
    m_foundItem = -1;
    m_view->setHighlight(-1, -1);
    return false;
}

void PreviewWindow::find()
{
    const QString text = m_findText->text();
    if (text.isEmpty()) {
        m_findText->setFocus();
        return;
    }
    if (!findNext(text))
        QMessageBox::information(this, QStringLiteral("Поиск"),
                                 QStringLiteral("Текст «%1» не найден.").arg(text));
}

// Paints the chosen pages on a printer the caller has set up. An empty report prints nothing and
// is no error; a printer that cannot be started raises Error.
void PreviewWindow::printTo(QPrinter& printer)
{
    if (m_report.pages.empty())
        return;
    // The prepared pages already carry their margins in the item positions, so the origin must be
    // the corner of the sheet and not that of the printable area.
    printer.setFullPage(true);
    printer.setDocName(m_report.title);
    // The printer counts from 1 and uses 0 for "not set", which here means the whole report. Pages
    // 2 to 3 become indexes 1 to 2, and a last page beyond the report is held at its end.
    int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    int to = printer.toPage() > 0 ? printer.toPage() - 1 : int(m_report.pages.size()) - 1;
    to = std::min(to, int(m_report.pages.size()) - 1);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(Error::Kind::File,
                    QStringLiteral("Не удалось начать печать на принтере %1").arg(printer.printerName()));
    PagePainter pages(m_report);
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        // A page that does not fit the printer's paper is scaled down to it.
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        const QSizeF size = m_report.pages[i].size;
        // Dots per millimetre: 600 dpi gives about 23.6. A page 297 mm wide on paper 4961 dots
        // wide gets 4961 / 297, about 16.7, instead. As the smallest of the three is taken, a
        // small page is not enlarged.
        double s = printer.resolution() / 25.4;
        s = std::min({s, paper.width() / size.width(), paper.height() / size.height()});
        pages.paint(painter, i, s);
    }
    painter.end();
}

// The cursor is restored before the message box appears, so the user does not answer it under a
// wait cursor. The Error comes from printTo, when the override is already set, so each way out
// undoes exactly one.
void PreviewWindow::print()
{
    try {
        QPrintDialog dialog(m_printer.get(), this);
        dialog.setWindowTitle(QStringLiteral("Печать отчёта"));
        dialog.setMinMax(1, std::max(1, int(m_report.pages.size())));
        if (dialog.exec() != QDialog::Accepted)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        printTo(*m_printer);
        QApplication::restoreOverrideCursor();
    } catch (const Error& e) {
        QApplication::restoreOverrideCursor();
        QMessageBox::warning(this, QStringLiteral("Ошибка"), e.text());
    }
}

// The accepted dialog has already written the layout into m_printer. Without a rebuild function,
// as after opening a saved file, the change serves later printing and the pages stay as they are.
void PreviewWindow::pageSetup()
{
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Параметры страницы"));
    if (dialog.exec() != QDialog::Accepted || !m_rebuild)
        return;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_layout = m_printer->pageLayout();
        // If rendering throws, setReport is not reached and the old pages remain on view.
        setReport(m_rebuild(m_layout));
        QApplication::restoreOverrideCursor();
    } catch (const Error& e) {
        QApplication::restoreOverrideCursor();
        QMessageBox::warning(this, QStringLiteral("Ошибка"), e.text());
    }
}

// Loading comes first: a file that fails to load leaves the current report, its rebuild function
// and the window title untouched. After success the function is dropped, because it would render
// the former report and not the file's.
bool PreviewWindow::openPrepared(const QString& path)
{
    try {
        setReport(loadPrepared(path));
        m_rebuild = {};
        setWindowTitle(QStringLiteral("Просмотр отчёта — %1").arg(QFileInfo(path).fileName()));
        return true;
    } catch (const Error& e) {
        QMessageBox::warning(this, QStringLiteral("Ошибка"), e.text());
        return false;
    }
}

void PreviewWindow::open()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Выберите ранее сформированный отчет..."), {}, kPreparedFilter);
    if (!path.isEmpty())
        openPrepared(path);
}

void PreviewWindow::save()
{
    QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Сохранить отчёт"),
        m_report.title.isEmpty() ? QString() : m_report.title + QStringLiteral(".fp3"), kPreparedFilter);
    if (path.isEmpty())
        return;
    // The extension is added only to a name without any: "june" becomes "june.fp3", while
    // "june.old" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".fp3");
    try {
        savePrepared(m_report, path);
    } catch (const Error& e) {
        QMessageBox::warning(this, QStringLiteral("Ошибка"), e.text());
    }
}

// Follows the same steps as save, with the file filter and extension supplied by the exporter. The
// write may take long, hence the wait cursor, which is taken off on success and on Error alike.
void PreviewWindow::exportTo(const Exporter& exporter)
{
    QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Экспорт отчёта"),
        m_report.title.isEmpty() ? QString() : m_report.title + QLatin1Char('.') + exporter.suffix(),
        exporter.fileFilter());
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + exporter.suffix();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        exporter.write(m_report, path);
        QApplication::restoreOverrideCursor();
    } catch (const Error& e) {
        QApplication::restoreOverrideCursor();
        QMessageBox::warning(this, QStringLiteral("Ошибка"), e.text());
    }
}

} // namespace report
