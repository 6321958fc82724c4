#pragma once

// Small helpers the benchmarks share.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <chrono>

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

} // namespace bench
