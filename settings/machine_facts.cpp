#include "settings/machine_facts.h"

#include <climits>
#include <sys/sysinfo.h>
#include <thread>
#include <unistd.h>

int PhysicalMemoryMBFrom(uint64_t totalBytes, uint64_t fallbackTotalBytes)
{
    uint64_t mb = totalBytes >> 20;
    if (mb == 0)
        mb = fallbackTotalBytes >> 20;
    return mb > uint64_t(INT_MAX) ? INT_MAX : int(mb);
}

int MeasurePhysicalMemoryMB()
{
    uint64_t total = 0;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        total = uint64_t(pages) * uint64_t(pageSize);

    uint64_t fallback = 0;
    struct sysinfo info {};
    if (sysinfo(&info) == 0)
        fallback = uint64_t(info.totalram) * (info.mem_unit ? info.mem_unit : 1);
    return PhysicalMemoryMBFrom(total, fallback);
}

int MeasureProcessorCount()
{
    long count = long(std::thread::hardware_concurrency());
    if (count <= 0)
        count = sysconf(_SC_NPROCESSORS_ONLN);
    if (count <= 0)
        return 1;
    return count > INT_MAX ? INT_MAX : int(count);
}
