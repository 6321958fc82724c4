#pragma once

#include <QString>

#include <functional>

// Message boxes of the application. In a program with windows they are the boxes it installed
// (InstallDialogWindows), safe from any thread: a worker's box shows on the GUI thread and the
// worker waits until it is closed. Without (the runners, the benchmarks) a box is written to the
// standard error and the log instead, and a question is answered No there.
void ShowMessageBox(const QString& text, const QString& caption);
// The same box with the information icon, for a job that went well.
void ShowInformationBox(const QString& text, const QString& caption);
// Shows the question followed by "?"; true for Yes.
bool AskYesNo(const QString& question, const QString& caption);
// For a step that cannot be undone: the text as it stands, No the default button; true for Yes.
bool AskConfirmation(const QString& text, const QString& caption);
// The error box: the text mapped by Constraints.ini and the built-in rules, shown modally.
void ShowErrorText(const QString& text);

// How a program with windows shows the boxes; set once at its start, before any thread asks.
struct TDialogWindows
{
    std::function<void(const QString& text, const QString& caption, bool information)> message;
    std::function<bool(const QString& question, const QString& caption)> question;
    std::function<void(const QString& text)> error;
    std::function<bool(const QString& text, const QString& caption)> confirmation;
};
void SetDialogWindows(TDialogWindows windows);
