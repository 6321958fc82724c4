#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

class QDialog;
class QLineEdit;
class QUrl;

// Makes the message boxes and the error box the application's dialogs (SetDialogWindows); called
// once by a program with windows, once its QApplication exists.
void InstallDialogWindows();

// A window shown before the main window (which would centre it) in the middle of the screen.
inline void CenterOnScreen(QWidget& w)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        w.move(screen->availableGeometry().center() - w.rect().center());
}

// A dialog of fixed size at least as wide as its title needs on the window's frame, beside the frame's
// icon and buttons: the field that can take the room grows. Called once its texts are set.
void FitDialogToTitle(QDialog& dialog, QWidget& grows);
// A line edit as wide as its whole text: a code that is shown, not typed, is read whole.
void FitLineEditToText(QLineEdit& edit);

// A new mail of the mailto link in the desktop's mail program; where there is none, a box says so and shows
// the address to write to, for copying.
void OpenMailOrShowAddress(QWidget* parent, const QUrl& mailto);

// The hourglass cursor while it lives.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
