#include "core/uCommonProcs_DialogWindows.h"

#include "core/uCommonProcs_Dialogs.h"
#include "core/ufrmErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

namespace {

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

} // namespace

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
            box.setDefaultButton(QMessageBox::No);
            return box.exec() == QMessageBox::Yes;
        });
    };
    SetDialogWindows(std::move(w));
}
