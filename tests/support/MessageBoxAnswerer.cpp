/*
 * Polls the top-level windows every 10 ms on the GUI thread, so a box waiting in exec() is still
 * found, recorded and answered from inside its own event loop.
 */
#include "MessageBoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>

MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton answer)
{
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || box->property("answered").toBool())
                continue;
            // Marked before beforeAnswer runs: should that spin the event loop, the next tick
            // skips this box instead of recording it twice.
            box->setProperty("answered", true);
            captions << box->windowTitle();
            texts << box->text();
            icons << box->icon();
            if (beforeAnswer)
                beforeAnswer();
            // A box without that button (a plain message) is closed with the one it has.
            if (QAbstractButton* button = box->button(answerFor ? answerFor(box->text()) : answer))
                button->click();
            else if (!box->buttons().isEmpty())
                box->buttons().first()->click();
        }
    });
    m_timer.start();
}
