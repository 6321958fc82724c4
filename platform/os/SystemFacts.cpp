/*
 * Collects facts about memory, the system and a path's file system from /proc, the C library and
 * Qt. readMemoryStatus() fills one struct from three independent sources, so a file that cannot be
 * opened leaves just its own fields at 0. The two heap fields that are not assigned here stay 0 as
 * well.
 */
#include "platform/os/SystemFacts.h"

#include <QFile>
#include <QStorageInfo>
#include <QSysInfo>

#include <malloc.h>
#include <sys/resource.h>

namespace os {

namespace {

// Values of /proc/meminfo in bytes, by key.
std::uint64_t meminfo(const QByteArray& all, const char* key)
{
    // The colon makes the whole key match, not merely the start of a longer one.
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : all.split('\n')) {
        if (!line.startsWith(prefix))
            continue;
        // The kernel reports kB: "MemTotal:  16384 kB" leaves "16384" and "kB", giving 16384 *
        // 1024 = 16777216 bytes.
        const QList<QByteArray> parts = line.mid(prefix.size()).simplified().split(' ');
        return parts.isEmpty() ? 0 : parts.front().toULongLong() * 1024;
    }
    return 0;
}

} // namespace

MemoryStatus readMemoryStatus()
{
    MemoryStatus m;
    QFile file(QStringLiteral("/proc/meminfo"));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray all = file.readAll();
        m.totalPhysical = meminfo(all, "MemTotal");
        m.availablePhysical = meminfo(all, "MemAvailable");
        m.totalPaging = meminfo(all, "CommitLimit");
        const std::uint64_t committed = meminfo(all, "Committed_AS");
        // With overcommit the committed sum can exceed the limit; the unsigned difference would
        // then wrap to a huge number.
        m.availablePaging = m.totalPaging > committed ? m.totalPaging - committed : 0;
    }
    // The process's address space: its limit, else what x86-64 gives a user process.
    struct rlimit limit
    {
    };
    m.totalVirtual = getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                         ? static_cast<std::uint64_t>(limit.rlim_cur)
                         : (std::uint64_t(1) << 47);
    QFile self(QStringLiteral("/proc/self/status"));
    if (self.open(QIODevice::ReadOnly)) {
        // The status file has the same "key: number kB" lines, so the same parser serves.
        const std::uint64_t used = meminfo(self.readAll(), "VmSize");
        m.availableVirtual = m.totalVirtual > used ? m.totalVirtual - used : 0;
    }
    // arena counts the heap's ordinary memory and hblkhd the blocks mapped separately. Mapped
    // blocks are in use as long as they exist, so they count as allocated too.
    const struct mallinfo2 heap = mallinfo2();
    m.heapReserved = heap.arena + heap.hblkhd;
    m.heapCommitted = heap.arena + heap.hblkhd;
    m.heapFree = heap.fordblks;
    m.heapAllocated = heap.uordblks + heap.hblkhd;
    m.heapSmallFree = heap.fsmblks;
    // fordblks includes the small free blocks, so they are taken out here.
    m.heapBigFree = heap.fordblks > heap.fsmblks ? heap.fordblks - heap.fsmblks : 0;
    m.heapUnused = heap.keepcost;
    return m;
}

QString osCaption()
{
    return QSysInfo::prettyProductName() + QLatin1Char(' ') + QSysInfo::kernelVersion();
}

QString fileSystemName(const QString& path)
{
    const QStorageInfo storage(path);
    return storage.isValid() ? QString::fromLatin1(storage.fileSystemType()) : QString();
}

} // namespace os
