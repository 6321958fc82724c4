#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Makes the message boxes and the error box the application's dialogs (SetDialogWindows); called
// once by a program with windows, once its QApplication exists.
void InstallDialogWindows();

// A window shown before the main window (which would centre it) in the middle of the screen.
inline void CenterOnScreen(QWidget& w)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        w.move(screen->availableGeometry().center() - w.rect().center());
}

// The hourglass cursor while it lives.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
