#pragma once

#include <QString>

#include <cstdint>

namespace os {

// Memory facts in bytes; what the system does not report is 0.
struct MemoryStatus
{
    std::uint64_t totalPhysical = 0, availablePhysical = 0;
    std::uint64_t totalPaging = 0, availablePaging = 0; // commit limit and what is left of it
    std::uint64_t totalVirtual = 0, availableVirtual = 0;
    // The program's own heap.
    std::uint64_t heapReserved = 0, heapUncommitted = 0, heapCommitted = 0, heapFree = 0, heapAllocated = 0;
    std::uint64_t heapSmallFree = 0, heapBigFree = 0, heapUnused = 0, heapOverhead = 0;
};

MemoryStatus readMemoryStatus();
// The operating system's name and version, e.g. "Debian GNU/Linux 12 (bookworm) 6.1.0".
QString osCaption();
// The file system of the volume that holds the path ("ext4"); empty when unknown.
QString fileSystemName(const QString& path);

} // namespace os
