#pragma once

#include <QApplication>
#include <QString>

// Message boxes of the application. Safe from any thread: a worker's box shows on the GUI
// thread and the worker waits until it is closed.
void ShowMessageBox(const QString& text, const QString& caption);
// Shows the question followed by "?"; true for Yes.
bool AskYesNo(const QString& question, const QString& caption);
// The error box: the text mapped by Constraints.ini and the built-in rules, shown modally.
void ShowErrorText(const QString& text);

// The hourglass cursor while it lives.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
