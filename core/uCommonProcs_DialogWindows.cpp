/*
 * Shows the application's message, question and error boxes as Qt windows, and fits dialogs and
 * line edits to their texts. InstallDialogWindows hands four functions to SetDialogWindows; each
 * runs its box through onGuiThread, so a worker thread that asks is held until the user answers.
 */
#include "core/uCommonProcs_DialogWindows.h"

#include "core/uCommonProcs_Dialogs.h"
#include "core/ufrmErrorBox.h"
#include "platform/os/MailTo.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace {

// Runs f on the application's thread and returns its result. A caller already on that thread calls
// f directly, because a blocking queued call to itself would never return. The result is stored in
// a variable, so f cannot return void: boxes without an answer return 0.
template <typename F> auto onGuiThread(F f) -> decltype(f())
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return f();
    decltype(f()) result{};
    QMetaObject::invokeMethod(
        app, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

// What a window frame puts beside its title: the icon, the three buttons and their gaps.
constexpr int kTitleFrameControls = 120;

} // namespace

void FitDialogToTitle(QDialog& dialog, QWidget& grows)
{
    // Window managers draw titles in bold, mostly at the application's size or smaller.
    QFont font = QApplication::font();
    font.setBold(true);
    const int needed = QFontMetrics(font).horizontalAdvance(dialog.windowTitle()) + kTitleFrameControls;
    QLayout* layout = dialog.layout();
    if (!layout)
        return;
    // A field that is not the widest gives the dialog less than it grew: once more then.
    for (int tries = 0; tries < 3; ++tries) {
        // The layout caches its size hint; without this the next pass would measure the width from
        // before the field grew.
        layout->invalidate();
        const int lack = needed - layout->totalSizeHint().width();
        if (lack <= 0)
            break;
        // Growth starts from the width the field really asks for. If the title needs 400 pixels,
        // the layout gives 330 and the field's hint is 150, the lack of 70 makes its minimum 220.
        grows.setMinimumWidth(std::max(grows.minimumWidth(), grows.sizeHint().width()) + lack);
    }
    layout->activate();
}

void FitLineEditToText(QLineEdit& edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QMargins margins = edit.textMargins();
    const QFontMetrics metrics = edit.fontMetrics();
    // The edit keeps 2 pixels either side of its text, and one for the cursor at its end.
    const QSize text(metrics.horizontalAdvance(edit.text()) + 2 * 2 + 1 + margins.left() + margins.right(),
                     metrics.height());
    // The style adds its own frame and padding to the text size, so the width holds under
    // different styles. The minimum is only ever raised.
    const int width = edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, &edit).width();
    edit.setMinimumWidth(std::max(edit.minimumWidth(), width));
}

void InstallDialogWindows()
{
    TDialogWindows w;
    w.message = [](const QString& text, const QString& caption, bool information) {
        onGuiThread([&] {
            QMessageBox box(information ? QMessageBox::Information : QMessageBox::Warning, caption, text,
                            QMessageBox::Ok, QApplication::activeWindow());
            box.exec();
            return 0;
        });
    };
    // The question mark is added here, so callers pass the question without one; the confirmation
    // below shows its text unchanged.
    w.question = [](const QString& question, const QString& caption) {
        return onGuiThread([&] {
            QMessageBox box(QMessageBox::Question, caption, question + QLatin1Char('?'),
                            QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
            return box.exec() == QMessageBox::Yes;
        });
    };
    w.error = [](const QString& text) {
        onGuiThread([&] {
            TfrmErrorBox box(text, QApplication::activeWindow());
            box.exec();
            return 0;
        });
    };
    w.confirmation = [](const QString& text, const QString& caption) {
        return onGuiThread([&] {
            QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                            QApplication::activeWindow());
            // Pressing Enter at once must not start a step that cannot be undone.
            box.setDefaultButton(QMessageBox::No);
            return box.exec() == QMessageBox::Yes;
        });
    };
    SetDialogWindows(std::move(w));
}

void OpenMailOrShowAddress(QWidget* parent, const QUrl& mailto)
{
    if (os::openMailTo(mailto))
        return;
    // The path of a mailto link is the bare address; a subject or body in its query is left out.
    const QString address = mailto.path();
    QMessageBox box(QMessageBox::Information, QStringLiteral("Сообщить об ошибке"),
                    address.isEmpty()
                        ? QStringLiteral("Почтовая программа не настроена, и адрес для сообщений об ошибках "
                                         "не указан: письмо не создано.")
                        : QStringLiteral("Почтовая программа не настроена: письмо не создано.\r\n"
                                         "Напишите, пожалуйста, по адресу ") +
                              address,
                    QMessageBox::Ok, parent);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}
