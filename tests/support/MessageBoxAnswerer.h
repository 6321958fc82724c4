#pragma once

#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers every message box that opens while it lives with the given button (a box without it
// with the button it has), remembering each box's caption and text. beforeAnswer runs on the
// GUI thread while a box is shown.
class MessageBoxAnswerer
{
public:
    explicit MessageBoxAnswerer(QMessageBox::StandardButton answer);

    QStringList captions;
    QStringList texts;
    QList<QMessageBox::Icon> icons;
    std::function<void()> beforeAnswer;
    // When set, the button for a box of this text, instead of the one given.
    std::function<QMessageBox::StandardButton(const QString& text)> answerFor;

private:
    QTimer m_timer;
};
