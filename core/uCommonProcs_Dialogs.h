#pragma once

#include <QString>

// Message boxes of the application. Safe from any thread: a worker's box shows on the GUI
// thread and the worker waits until it is closed. Without a QApplication (the runners, the
// benchmarks) a box is written to the standard error and the log instead, and a question is
// answered No there.
void ShowMessageBox(const QString& text, const QString& caption);
// Shows the question followed by "?"; true for Yes.
bool AskYesNo(const QString& question, const QString& caption);
// The error box: the text mapped by Constraints.ini and the built-in rules, shown modally.
void ShowErrorText(const QString& text);
