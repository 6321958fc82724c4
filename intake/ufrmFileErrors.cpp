/*
 * Shows what a format check found, one list per kind, and lets the user complete the rows and save
 * them. Rows enter through fill; the edit actions change the cells, rows turns the cells back into
 * data, and save hands them to SaveResultRows and empties the list. The lists themselves are the
 * state: updateActions reads them to enable the buttons, so it runs after changes to rows or
 * selection. Widgets are found by names built from kTabs, and the tab number indexes kTabs,
 * m_edit, m_save and the protocol rows alike. A timed balloon beside the protocol button has its
 * own life, ended by user input.
 */
#include "intake/ufrmFileErrors.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_GridTools.h"
#include "core/uCommonProcs_System.h"
#include "core/uVetlanApplication.h"
#include "core/uVetlanState.h"
#include "intake/uBookCompletion.h"
#include "intake/uCommonProcs_OktmoRecoding.h"
#include "intake/uFormatCheck.h"
#include "intake/ufrmAddCode.h"
#include "intake/ufrmAddOKATO.h"
#include "intake/ufrmAddOKVED.h"
#include "intake/ufrmFileEditor.h"
#include "ui_ufrmFileErrors.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Stands in a cell for an empty code. codeOf turns it back by comparing the text, so display and
// comparison must use this same constant.
const QString kEmptyCode = QStringLiteral("(пустой код)");

// The name is a part of object names: "KBK" leads to lvKBK, lblKBKCount, tbAddKBK and tbSaveKBK in
// the form, and to actAddKBK and actSaveKBK made here. Renaming a widget in the form therefore
// needs the same change here.
struct TTabTexts
{
    const char* name;        // of the list, the count label and the actions
    const char16_t* editHint;
    const char16_t* saveHint; // null: the tab has no save
    const char16_t* dialogCaption;
    const char16_t* codeLabel;
    const char16_t* nameLabel;
};

// In the order of TResultTab's values, since textsOf indexes it by them. The last three texts are
// null where nameCode does not open the common TfrmAddCode dialog.
constexpr TTabTexts kTabs[] = {
    {"OKATO", u"Изменить ОКАТО", u"Сохранить ОКАТО", nullptr, nullptr, nullptr},
    {"OKTMO", u"Изменить ОКТМО", nullptr, nullptr, nullptr, nullptr},
    {"OKVED", u"Изменить ОКВЭД", u"Сохранить ОКВЭД", nullptr, nullptr, nullptr},
    {"KBK", u"Изменить КБК", u"Сохранить КБК", u"Добавление КБК", u"Код КБК", u"Наименование дохода"},
    {"Category", u"Изменить категорию налогоплательщика", u"Сохранить категории налогоплательщика",
     u"Добавление категории налогоплательщика", u"Код", u"Наименование категории"},
    {"Status", u"Изменить статус налогоплательщика", u"Сохранить статусы налогоплательщика",
     u"Добавление статуса налогоплательщика", u"Код", u"Наименование статуса"},
    {"Money", u"Изменить запись в файле", nullptr, nullptr, nullptr, nullptr},
};

const TTabTexts& textsOf(TResultTab tab)
{
    return kTabs[static_cast<int>(tab)];
}

QString codeText(const QString& code)
{
    return code.isEmpty() ? kEmptyCode : code;
}

// The code a row stands for: "(пустой код)" is an empty one.
QString codeOf(const QTreeWidgetItem& item)
{
    return item.text(0) == kEmptyCode ? QString() : item.text(0);
}

// The program's shared books: what is added here shows in their windows.
fb::DataSet& sharedBook(TReferenceBooks* books, fb::DataSet TReferenceBooks::*book)
{
    // Thrown before a dialog opens; nameCode catches it and reports it, and the row stays as it
    // was.
    if (!books)
        throw EVetlan(QStringLiteral("Справочники программы не открыты."));
    return books->*book;
}

// The shared book a tab's save writes to; none for the ОКАТО settlements, which no shared data set holds.
fb::DataSet TReferenceBooks::*bookOf(TResultTab tab)
{
    // ОКТМО and Money also fall to the default: they have no save action, so there is nothing to
    // refresh after one.
    switch (tab) {
    case TResultTab::Okved:
        return &TReferenceBooks::fibdsNhiOKVED;
    case TResultTab::Kbk:
        return &TReferenceBooks::fibdsNhiKBK;
    case TResultTab::Category:
        return &TReferenceBooks::fibdsNhiTaxPayerCategories;
    case TResultTab::Status:
        return &TReferenceBooks::fibdsNhiTaxPayerStatuses;
    default:
        return nullptr;
    }
}

} // namespace

TfrmFileErrors::TfrmFileErrors(TDbContext& ctx, TReferenceBooks* books, QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmFileErrors>()), m_ctx(ctx), m_books(books)
{
    ui->setupUi(this);
    setProperty("helpContext", 41);
    // A file with a bad money value fails the check and is never registered, so the load never sees it:
    // the value has to be put right in the file and the file checked again.
    ui->lblMoneyNote->setText(QStringLiteral(
        "Файлы с указанными в данном списке неправильными платежами не прошли контроль и не будут "
        "загружены, пока платежи не будут поправлены в файлах и файлы не пройдут контроль повторно."));
    ui->pcErrors->setCurrentIndex(0);

    // The index doubles as the TResultTab value. The bound must stay equal to the length of kTabs
    // and of the two action arrays.
    for (int i = 0; i < 7; ++i) {
        const auto tab = static_cast<TResultTab>(i);
        const TTabTexts& t = kTabs[i];
        const QString name = QString::fromLatin1(t.name);
        QAction* edit = new QAction(QStringLiteral("Изменить"), this);
        // The Money tab opens a file instead of naming a code, so its action and its button carry
        // names of their own.
        edit->setObjectName(tab == TResultTab::Money ? QStringLiteral("actEditFile") : QStringLiteral("actAdd") + name);
        edit->setToolTip(QString::fromUtf16(t.editHint));
        m_edit[i] = edit;
        // The result is used without a test, so the form must contain a button of this name. As
        // default action it gives the button its text, hint and enabled state.
        findChild<QToolButton*>(tab == TResultTab::Money ? QStringLiteral("tbEditFile") : QStringLiteral("tbAdd") + name)
            ->setDefaultAction(edit);
        connect(edit, &QAction::triggered, this, [this, tab] {
            if (tab == TResultTab::Money)
                editFile();
            else
                nameCode(tab);
            // A new name can make the tab complete, which turns its save action on.
            updateActions();
        });
        QTreeWidget* lv = list(tab);
        connect(lv, &QTreeWidget::itemSelectionChanged, this, &TfrmFileErrors::updateActions);
        // A double click takes the same path as the button, and only while the button would work.
        connect(lv, &QTreeWidget::itemDoubleClicked, this, [edit] {
            if (edit->isEnabled())
                edit->trigger();
        });
        // ОКТМО and Money get no action here, and their m_save entries stay null; code that goes
        // through m_save has to allow for that.
        if (t.saveHint) {
            QAction* s = new QAction(QStringLiteral("Сохранить"), this);
            s->setObjectName(QStringLiteral("actSave") + name);
            s->setToolTip(QString::fromUtf16(t.saveHint));
            m_save[i] = s;
            findChild<QToolButton*>(QStringLiteral("tbSave") + name)->setDefaultAction(s);
            connect(s, &QAction::triggered, this, [this, tab] {
                save(tab);
                updateActions();
            });
        }
    }
    actSaveAll = new QAction(QStringLiteral("Сохранить все"), this);
    actSaveAll->setObjectName(QStringLiteral("actSaveAll"));
    actSaveAll->setToolTip(QStringLiteral("Сохранить все изменения"));
    connect(actSaveAll, &QAction::triggered, this, &TfrmFileErrors::saveAll);
    // A push button has no default action, so text and hint are copied once here, and
    // updateActions copies the enabled state each time it runs.
    ui->btnSave->setText(actSaveAll->text());
    ui->btnSave->setToolTip(actSaveAll->toolTip());
    connect(ui->btnSave, &QPushButton::clicked, actSaveAll, &QAction::trigger);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    actProtocol = new QAction(QStringLiteral("Протокол"), this);
    actProtocol->setObjectName(QStringLiteral("actProtocol"));
    actProtocol->setToolTip(QStringLiteral("Протокол синхронизации"));
    connect(actProtocol, &QAction::triggered, this, &TfrmFileErrors::ShowCheckProtocol);
    ui->btnProtocol->setText(actProtocol->text());
    ui->btnProtocol->setToolTip(actProtocol->toolTip());
    connect(ui->btnProtocol, &QPushButton::clicked, actProtocol, &QAction::trigger);
    // The balloon urging the protocol goes at the user's first move: a click, a key, a resize, an action.
    tmToolTip.setInterval(1000);
    // Fires once, a second after construction. It is not started again, so a balloon cancelled
    // before that does not come later.
    tmToolTip.setSingleShot(true);
    connect(&tmToolTip, &QTimer::timeout, this, &TfrmFileErrors::showBalloon);
    tmToolTip.start();
    // This must follow the creation of the actions above, because findChildren sees the ones that
    // exist now. An action added further down would not close the balloon.
    for (QAction* a : findChildren<QAction*>())
        connect(a, &QAction::triggered, this, &TfrmFileErrors::closeBalloon);
    connect(ui->pcErrors, &QTabWidget::currentChanged, this, &TfrmFileErrors::closeBalloon);
    // The dialog needs its own call because findChildren leaves it out. The children need theirs
    // because clicks and keys are delivered to them first.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // Names the user supplied are meant to be read whole.
    for (int i = 0; i < 7; ++i)
        list(static_cast<TResultTab>(i))->header()->setStretchLastSection(true);
    updateActions();
}

// Runs while the members and child widgets still exist, so the filter that may see the balloon's
// last events works on a whole object.
TfrmFileErrors::~TfrmFileErrors()
{
    closeBalloon();
}

// Looked up by name on each call; callers use the result without a test, so kTabs and the form
// must agree.
QTreeWidget* TfrmFileErrors::list(TResultTab tab) const
{
    return findChild<QTreeWidget*>(QStringLiteral("lv") + QString::fromLatin1(textsOf(tab).name));
}

QAction* TfrmFileErrors::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

// The item gets as many columns as there are texts. A fresh code row has one, and setText adds the
// others when the user names the code. The tree owns the item.
void TfrmFileErrors::addRow(TResultTab tab, const QStringList& columns)
{
    list(tab)->addTopLevelItem(new QTreeWidgetItem(columns));
}

void TfrmFileErrors::setCount(TResultTab tab)
{
    findChild<QLabel*>(QStringLiteral("lbl") + QString::fromLatin1(textsOf(tab).name) + QStringLiteral("Count"))
        ->setText(QStringLiteral("Ошибок в списке: ") + QString::number(list(tab)->topLevelItemCount()));
}

// Call it after fill, which writes a number into the count labels of the code tabs and would
// replace this text.
void TfrmFileErrors::markNotChecked(TResultTab tab)
{
    findChild<QLabel*>(QStringLiteral("lbl") + QString::fromLatin1(textsOf(tab).name) +
                       QStringLiteral("Count"))
        ->setText(QStringLiteral("Ошибок в списке: проверка не проводилась"));
}

void TfrmFileErrors::fill(const TCheckFindings& f)
{
    // An ОКТМО code of 8 characters is shown as OktmoBookLayout arranges it. Codes of other
    // lengths, the empty one included, go through codeText like those of the other tabs.
    const auto codes = [this](TResultTab tab, const QStringList& list, bool oktmo) {
        for (const QString& code : list)
            addRow(tab, {oktmo && code.size() == 8 ? OktmoBookLayout(code) : codeText(code)});
        setCount(tab);
    };
    codes(TResultTab::Okato, f.UnknownOkato, false);
    codes(TResultTab::Oktmo, f.UnknownOktmo, true);
    codes(TResultTab::Okved, f.UnknownOkved, false);
    codes(TResultTab::Kbk, f.UnknownKbk, false);
    codes(TResultTab::Category, f.UnknownCategories, false);
    codes(TResultTab::Status, f.UnknownStatuses, false);
    for (const TBadMoney& m : f.BadMoney)
        addRow(TResultTab::Money, {m.File, m.IdDoc, m.Code, m.Value});
    for (int i = 0; i < 7; ++i) {
        QTreeWidget* lv = list(static_cast<TResultTab>(i));
        // Every column but the stretched last one at least as wide as its title.
        for (int c = 0; c + 1 < lv->columnCount(); ++c)
            lv->resizeColumnToContents(c);
        // A sorting list would start descending, as its header's indicator does: the codes go up.
        lv->sortByColumn(0, Qt::AscendingOrder);
    }
    // Rows added by code need not change the selection, so the list signals cannot be relied on to
    // refresh the buttons.
    updateActions();
}

// Turns cells back into data: column 0 becomes Code, with the empty-code text undone, and the
// later columns become Sub in order. A code not yet named has one column and so an empty Sub.
std::vector<TResultRow> TfrmFileErrors::rows(TResultTab tab) const
{
    std::vector<TResultRow> result;
    const QTreeWidget* lv = list(tab);
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lv->topLevelItem(i);
        TResultRow row;
        row.Code = codeOf(*item);
        for (int c = 1; c < item->columnCount(); ++c)
            row.Sub << item->text(c);
        result.push_back(row);
    }
    return result;
}

// An empty list is not complete. all_of alone would return true for it and enable a save with
// nothing to write.
bool TfrmFileErrors::complete(TResultTab tab) const
{
    const std::vector<TResultRow> all = rows(tab);
    return !all.empty() &&
           std::all_of(all.begin(), all.end(), [tab](const TResultRow& r) { return RowComplete(tab, r); });
}

// "Сохранить все" needs at least one row and no savable tab that is partly filled. With two
// complete КБК rows and the other lists empty it is on; one incomplete status row turns it off.
// ОКТМО and Money rows count towards the total but do not hold it back.
void TfrmFileErrors::updateActions()
{
    int total = 0;
    bool allSavable = true;
    for (int i = 0; i < 7; ++i) {
        const auto tab = static_cast<TResultTab>(i);
        const QTreeWidget* lv = list(tab);
        const int n = lv->topLevelItemCount();
        total += n;
        // A row can stay current after it is deselected, so both are tested: the edit methods work
        // on the current item, and it should be the one the user sees marked.
        m_edit[i]->setEnabled(n > 0 && lv->currentItem() && lv->currentItem()->isSelected());
        if (m_save[i]) {
            const bool ok = complete(tab);
            m_save[i]->setEnabled(ok);
            allSavable = allSavable && (n == 0 || ok);
        }
    }
    actSaveAll->setEnabled(allSavable && total > 0);
    ui->btnSave->setEnabled(actSaveAll->isEnabled());
    ui->lblTotalErrors->setText(QStringLiteral("Всего ошибок: ") + QString::number(total));
    QPalette palette = ui->lblTotalErrors->palette();
    // The local variable hides QWidget::palette(), hence this->. With no errors left the label
    // returns to the dialog's own text colour.
    palette.setColor(QPalette::WindowText, total > 0 ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    ui->lblTotalErrors->setPalette(palette);
    ui->btnClose->setText(total > 0 ? QStringLiteral("Отмена") : QStringLiteral("Закрыть"));
}

// ОКАТО, ОКТМО and ОКВЭД have their own dialogs and return inside the try. КБК, categories and
// statuses go on to the common one. Money does not come here, as its action calls editFile.
void TfrmFileErrors::nameCode(TResultTab tab)
{
    QTreeWidgetItem* item = list(tab)->currentItem();
    if (!item)
        return;
    try {
        switch (tab) {
        case TResultTab::Okato:
            nameOkato(*item);
            return;
        case TResultTab::Oktmo:
            nameOktmo(*item);
            return;
        case TResultTab::Okved:
            nameOkved(*item);
            return;
        default:
            break;
        }
    } catch (const std::exception& e) {
        HandleException(this, e);
        return;
    }
    const TTabTexts& t = textsOf(tab);
    // The dialog gets the code as displayed, so an empty one appears as "(пустой код)", together
    // with the name given earlier, which lets the user correct it.
    TfrmAddCode dialog(this, QString::fromUtf16(t.dialogCaption), QString::fromUtf16(t.codeLabel),
                       QString::fromUtf16(t.nameLabel), item->text(0), item->text(1));
    if (dialog.exec() != QDialog::Rejected)
        item->setText(1, dialog.name());
}

// The answer goes into the row: settlement name in column 1, ОКТМО code in column 2. This method
// saves nothing itself; the tab's save reads these columns through rows.
void TfrmFileErrors::nameOkato(QTreeWidgetItem& item)
{
    TfrmAddOKATO dialog(m_ctx, this, sharedBook(m_books, &TReferenceBooks::fibdsNhiOKTMO), item.text(0),
                        item.text(1));
    if (dialog.exec() == QDialog::Rejected)
        return;
    item.setText(1, dialog.settlementName());
    item.setText(2, dialog.oktmoCode());
}

// Passes the real code, so an empty one arrives empty and not as the displayed text. Without a
// returned name the row is unchanged.
void TfrmFileErrors::nameOktmo(QTreeWidgetItem& item)
{
    fb::DataSet& book = sharedBook(m_books, &TReferenceBooks::fibdsNhiOKTMO);
    if (const auto name = EditOktmoInBook(m_ctx, this, book, codeOf(item)))
        item.setText(1, *name);
}

// Column 1 holds the parent code and column 2 the name, so the name is not in the same column as
// on the other tabs. SaveResultRows receives them in this order.
void TfrmFileErrors::nameOkved(QTreeWidgetItem& item)
{
    TfrmAddOKVED dialog(m_ctx, this, sharedBook(m_books, &TReferenceBooks::fibdsNhiOKVED), item.text(0),
                        item.text(1), item.text(2));
    if (dialog.exec() == QDialog::Rejected)
        return;
    item.setText(1, dialog.parentCode());
    item.setText(2, dialog.name());
}

// Relies on the column order fill uses for Money: file path first, document id second. If the id
// is not found, the editor still opens, with no line marked. The row stays in the list afterwards.
void TfrmFileErrors::editFile()
{
    QTreeWidgetItem* item = list(TResultTab::Money)->currentItem();
    if (!item)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<TfrmFileEditor> editor;
    try {
        editor = std::make_unique<TfrmFileEditor>(this, item->text(0));
        editor->LocateDocument(item->text(1));
    } catch (...) {
        // Override cursors are stacked, so this one has to be taken off on the failure path too,
        // or the wait cursor would stay over the whole program.
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
    editor->exec();
}

// Write first, then clear, then refresh the open book: a failed write returns before the list is
// touched. The callers run updateActions afterwards.
void TfrmFileErrors::save(TResultTab tab)
{
    try {
        SaveResultRows(m_ctx, tab, rows(tab));
    } catch (const EVetlan& e) {
        ShowErrorText(e.message());
        return; // the rows stay for another try
    }
    // Only what was committed leaves the list.
    list(tab)->clear();
    setCount(tab);
    // The rows went in past the book's data set: its open windows show them once it is read again. A row
    // being edited there is the user's and stays.
    if (const auto book = bookOf(tab); book && m_books) {
        fb::DataSet& shared = m_books->*book;
        if (shared.state() == fb::DataSet::State::Browse)
            RefreshKeepingPosition(shared);
    }
}

void TfrmFileErrors::saveAll()
{
    // These are the tabs that have a save action; for ОКТМО and Money the pointer tested below
    // would be null.
    for (TResultTab tab : {TResultTab::Okato, TResultTab::Okved, TResultTab::Kbk, TResultTab::Category,
                           TResultTab::Status}) {
        // Brings the save actions in line with the rows before one is tested. A tab whose save
        // fails keeps its rows, and the loop goes on to the next.
        updateActions();
        if (m_save[static_cast<int>(tab)]->isEnabled())
            save(tab);
    }
    updateActions();
}

// Copies the cells as displayed, in the current sort order, so an empty code keeps its "(пустой
// код)" text. Rows not yet named are shorter than named ones.
TProtocolRows TfrmFileErrors::protocolRows() const
{
    TProtocolRows result;
    for (int i = 0; i < 7; ++i) {
        const QTreeWidget* lv = list(static_cast<TResultTab>(i));
        for (int r = 0; r < lv->topLevelItemCount(); ++r) {
            const QTreeWidgetItem* item = lv->topLevelItem(r);
            QStringList row;
            for (int c = 0; c < item->columnCount(); ++c)
                row << item->text(c);
            result[i].push_back(row);
        }
    }
    return result;
}

void TfrmFileErrors::ShowCheckProtocol()
{
    // Also stops a timer still waiting, so the balloon does not appear over the protocol the user
    // has just asked for.
    closeBalloon();
    try {
        TdmCheckProtocol protocol(m_ctx);
        protocol.ShowCheckProtocol(protocolRows(), this);
    } catch (const std::exception& e) {
        // A template missing or not read, a setting not read: said, and the results stay.
        ShowErrorText(ErrorMessage(e));
    }
}

void TfrmFileErrors::showBalloon()
{
    // A window not shown yet has no place on the screen to point at.
    if (!isVisible())
        return;
    // Removes an earlier balloon first, so that m_balloon does not lose track of one still on the
    // screen.
    closeBalloon();
    m_balloon = ShowBalloonHint(
        ui->btnProtocol, QStringLiteral("Внимание"),
        QStringLiteral(
            "1. Настоятельно рекомендуем открыть протокол синхронизации и сохранить его в файле.##"
            "   В дальнейшем сохраненный протокол можно будет просмотреть, используя пункт главного##"
            "   меню \"Мониторинг|Открыть\".##"
            "2. Все дополнения в справочники, выявленные в процессе синхронизации, необходимо##"
            "   зафиксировать на соответствующих закладках: ОКАТО, ОКВЭД, КБК, Категории##"
            "   налогоплательщиков, Статусы налогоплательщиков. Особенно это касается \"пустых кодов\".##"
            "   В названии \"пустого кода\" введите \"Не определен\"."),
        TBalloonIcon::Warning);
    // It may cover the buttons: a click on it takes it away as well.
    m_balloon->installEventFilter(this);
}

// Cancels a balloon still to come and removes one already shown. QPointer becomes null when its
// widget is deleted, so repeated calls do no harm.
void TfrmFileErrors::closeBalloon()
{
    tmToolTip.stop();
    delete m_balloon.data();
}

bool TfrmFileErrors::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (watched == m_balloon) {
            // Not deleted while it takes its own click.
            m_balloon->hide();
            m_balloon->deleteLater();
            // The click is used up here and does not reach the balloon itself.
            return true;
        }
        // The press is not consumed: the widget under the mouse still gets it, so one click both
        // closes the balloon and works the button.
        closeBalloon();
        break;
    case QEvent::KeyPress:
        closeBalloon();
        break;
    // Deletes the balloon without stopping the timer, unlike closeBalloon. Resizes of child
    // widgets are ignored, since laying out the window causes them too.
    case QEvent::Resize:
        // Showing the window resizes it too: that keeps the balloon to come.
        if (watched == this)
            delete m_balloon.data();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmFileErrors::changeEvent(QEvent* event)
{
    // The balloon stands over other windows: it goes with the window's focus.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_balloon)
        delete m_balloon.data();
    QDialog::changeEvent(event);
}
