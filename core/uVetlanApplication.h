#pragma once

#include "core/EVetlan.h"

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

// The application: no exception escapes an event handler; each reaches the handler, with
// the class of the object that received the event.
class TVetlanApplication : public QApplication
{
public:
    TVetlanApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    std::function<void(const QString& senderClass, const QString& message)> onException;

    void reportException(const QString& senderClass, const std::exception& e);
};

// For slots and handlers: the error goes to the application's handler instead of leaving
// through the event loop.
void HandleException(const QObject* sender, const std::exception& e);
