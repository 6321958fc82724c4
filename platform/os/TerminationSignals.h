#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace os {

// Turns SIGTERM, SIGINT and SIGHUP (a logout, a kill) into a call on the GUI thread, so the
// program closes as from its window. Install after the database engine is loaded: it sets
// handlers of its own that would otherwise keep the process alive.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace os
