#pragma once

// Small helpers the benchmarks share.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <chrono>
#include <cstdio>
#include <sched.h>

namespace bench {

using TClock = std::chrono::steady_clock;

inline double seconds(TClock::time_point from)
{
    return std::chrono::duration<double>(TClock::now() - from).count();
}

// Kilobytes of a line of /proc/self/status ("VmHWM", "VmRSS"); -1 when unknown.
inline long statusKb(const char* key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').front().toLong();
    }
    return -1;
}

// Keeps the process on the core it runs on, so that what is compared runs on one core alike.
inline void pinToOneCore()
{
    const int cpu = sched_getcpu();
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu < 0 ? 0 : cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0)
        std::printf("warning: could not pin to one core\n");
}

} // namespace bench
