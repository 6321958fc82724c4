#pragma once

#include <QApplication>

// Makes the message boxes and the error box the application's dialogs (SetDialogWindows); called
// once by a program with windows, once its QApplication exists.
void InstallDialogWindows();

// The hourglass cursor while it lives.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
