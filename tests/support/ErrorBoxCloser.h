#pragma once

#include "core/ufrmErrorBox.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

// Closes every error box that opens while it lives, remembering what each showed.
class ErrorBoxCloser
{
public:
    ErrorBoxCloser()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<TfrmErrorBox*>(w); box && box->isVisible()) {
                    shown << box->shownMessage();
                    box->accept();
                }
        });
        m_timer.start();
    }
    QStringList shown;

private:
    QTimer m_timer;
};
