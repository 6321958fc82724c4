#pragma once

#include <QProcess>

#include <csignal>
#include <sys/types.h>

// Sends the signal to the child alone. A child that has ended has no pid any more (0), and kill(0, …)
// would signal the whole process group: the test runner and whatever started it.
inline bool SignalChild(const QProcess& child, int signal)
{
    const qint64 pid = child.processId();
    return pid > 0 && ::kill(static_cast<pid_t>(pid), signal) == 0;
}
