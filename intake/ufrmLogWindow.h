#pragma once

#include <QString>

#include <memory>

class QWidget;

// The small window a debtor command shows its progress in: a dialog frame without border icons, centred
// on the screen, 475 by 336, holding one disabled memo "M" and the wait cursor. Shown without waiting, yet
// application-modal: while the command serves events no other command of the main window starts. The
// caller owns it.
std::unique_ptr<QWidget> CreateLogWindow(const QString& caption);
// Adds a line to the memo.
void LogToWindow(QWidget* window, const QString& text);
// Nothing for 0; for a negative n or a multiple of 500 serves pending events and brings the window to
// the front.
void StepLogWindow(QWidget* window, int n);
