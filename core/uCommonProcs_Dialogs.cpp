#include "core/uCommonProcs_Dialogs.h"

#include "core/uCommonProcs_Log.h"
#include "core/ufrmErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include <cstdio>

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

// A widget needs a QApplication: a runner on a QCoreApplication, or none, has no window to show.
bool withoutGui()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr;
}

void toConsole(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

void ShowMessageBox(const QString& text, const QString& caption)
{
    if (withoutGui()) {
        toConsole(caption + QStringLiteral(": ") + text);
        WriteLog(text);
        return;
    }
    onGuiThread([&] {
        QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
        return 0;
    });
}

bool AskYesNo(const QString& question, const QString& caption)
{
    if (withoutGui()) {
        const QString asked = question + QStringLiteral("? Нет");
        toConsole(caption + QStringLiteral(": ") + asked);
        WriteLog(asked);
        return false;
    }
    return onGuiThread([&] {
        QMessageBox box(QMessageBox::Question, caption, question + QLatin1Char('?'),
                        QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
        return box.exec() == QMessageBox::Yes;
    });
}

void ShowErrorText(const QString& text)
{
    if (withoutGui()) {
        toConsole(text);
        WriteLog(text);
        return;
    }
    onGuiThread([&] {
        TfrmErrorBox box(text, QApplication::activeWindow());
        box.exec();
        return 0;
    });
}
