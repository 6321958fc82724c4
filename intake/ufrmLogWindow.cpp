/*
 * Builds a small log window and feeds it from a long command on the GUI thread. The command
 * creates it, adds lines, and calls StepLogWindow as it counts, which lets the window repaint.
 */
#include "intake/ufrmLogWindow.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

std::unique_ptr<QWidget> CreateLogWindow(const QString& caption)
{
    auto window = std::make_unique<QWidget>(
        nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    window->setObjectName(QStringLiteral("frmLogWindow"));
    window->setWindowTitle(caption);
    window->setWindowModality(Qt::ApplicationModal);
    window->setFixedSize(475, 336);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* memo = new QPlainTextEdit(window.get());
    // LogToWindow finds the memo by this name; if the two differ, lines are silently dropped.
    memo->setObjectName(QStringLiteral("M"));
    memo->setReadOnly(true);
    memo->setEnabled(false);
    QFont font(QStringLiteral("Tahoma"), 8);
    font.setBold(true);
    memo->setFont(font);
    layout->addWidget(memo);
    window->setCursor(Qt::WaitCursor);
    // The viewport of a text edit has a cursor of its own, which would hide the window's.
    memo->viewport()->setCursor(Qt::WaitCursor);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    return window;
}

void LogToWindow(QWidget* window, const QString& text)
{
    if (auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("M")))
        memo->appendPlainText(text);
}

void StepLogWindow(QWidget* window, int n)
{
    // So 1 to 499 return at once, 500 and 1000 serve events, and -1 forces a refresh at any
    // moment.
    if (n == 0 || (n > 0 && n % 500 != 0))
        return;
    QCoreApplication::processEvents();
    window->activateWindow();
    window->raise();
}
