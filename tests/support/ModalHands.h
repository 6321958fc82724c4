#pragma once

#include "core/ufrmErrorBox.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

// Runs what the user does in the next modal window of type W once it shows; the error boxes that open
// meanwhile are closed and remembered. Given a limit, a modal window that no step takes and that stays
// open that long (a card a refused save kept open, say) is closed and named in errors, so that a fault
// fails the test instead of hanging it.
class ModalHands
{
public:
    explicit ModalHands(std::chrono::milliseconds leftOpenLimit = {})
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, leftOpenLimit] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<TfrmErrorBox*>(modal)) {
                errors << box->incomingText();
                box->reject();
                return;
            }
            if (modal != m_lastModal) {
                m_lastModal = modal;
                m_shownFor.start();
            }
            for (auto it = m_steps.begin(); it != m_steps.end(); ++it) {
                if (modal && it->first(modal) && modal->isVisible()) {
                    auto step = std::move(it->second);
                    m_steps.erase(it);
                    // Out of this timer's slot: a window the step opens needs this timer again.
                    QTimer::singleShot(0, modal, [step, modal] { step(modal); });
                    m_lastModal = nullptr;
                    return;
                }
            }
            if (leftOpenLimit.count() > 0 && modal && m_shownFor.elapsed() > leftOpenLimit.count())
                if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                    errors << QStringLiteral("left open: ") +
                                  QString::fromLatin1(modal->metaObject()->className());
                    dialog->reject();
                }
        });
        m_timer.start();
    }
    template <class W> void when(std::function<void(W&)> step)
    {
        m_steps.emplace_back([](QWidget* w) { return qobject_cast<W*>(w) != nullptr; },
                             [step](QWidget* w) { step(*qobject_cast<W*>(w)); });
    }
    QStringList errors;

private:
    QTimer m_timer;
    QPointer<QWidget> m_lastModal;
    QElapsedTimer m_shownFor;
    std::vector<std::pair<std::function<bool(QWidget*)>, std::function<void(QWidget*)>>> m_steps;
};
