#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace os {

// SIGTERM, SIGINT and SIGHUP (a logout, a kill, Ctrl+C) no longer end the process where it stands: the
// handler only notes the signal, and the program ends as it chooses, from its event loop (onSignal, on
// the thread of this object) or by asking received() at its own check points. Install it before the
// first connection: the database layer keeps these dispositions from then on.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(std::function<void(int signal)> onSignal = {}, QObject* parent = nullptr);
    ~TerminationSignals() override;

    // The last of the signals received, 0 while none came.
    static int received();

private:
    std::function<void(int)> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace os
