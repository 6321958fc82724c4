#pragma once

// Small helpers the benchmarks share.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sched.h>
#include <stdexcept>

namespace bench {

using TClock = std::chrono::steady_clock;

// A select of the fields (over k, from 0) giving so many rows: a thousand by as many hundreds as needed,
// for the engine's recursion stops at 1024 levels.
inline QString generatedRowsSql(const QString& fields, int rows)
{
    return QStringLiteral("with recursive n as (select 0 i from rdb$database union all select i + 1 from n "
                          "where i < 999) "
                          "select %1 from (select a.i * 1000 + b.i as k from n a cross join n b where a.i < "
                          "%2) where k < %3")
        .arg(fields)
        .arg((rows + 999) / 1000)
        .arg(rows);
}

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

// Starts the process's peak (VmHWM) again from what it holds now, so that a step's own peak can be read
// after it; false when the system does not allow it.
inline bool resetPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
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

struct TScan
{
    double seconds = 0;
    qint64 lines = 0;
};

// The yardstick of reading: the same bytes read in the reader's block size and split into lines with
// memchr.
inline TScan scanLines(const QStringList& files, qint64 blockSize = qint64(1) << 20)
{
    TScan result;
    std::unique_ptr<char[]> buffer(new char[std::size_t(blockSize)]);
    const TClock::time_point start = TClock::now();
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw std::runtime_error("cannot open " + path.toStdString());
        for (qint64 n; (n = file.read(buffer.get(), blockSize)) > 0;) {
            const char* p = buffer.get();
            const char* const end = p + n;
            while (const void* lf = std::memchr(p, '\n', std::size_t(end - p))) {
                ++result.lines;
                p = static_cast<const char*>(lf) + 1;
            }
        }
    }
    result.seconds = seconds(start);
    return result;
}

} // namespace bench
