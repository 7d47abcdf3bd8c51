/*
 * Reads the kernel's text file first and asks sysinfo only when that yields no number; the result
 * is 0 when both fail.
 */
#include "platform/memory_status.h"

#include <cstdio>
#include <cstring>
#include <sys/sysinfo.h>

uint64_t AvailableMemoryBytes()
{
    if (FILE* file = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kb = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, file))
            found = std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1;
        std::fclose(file);
        if (found)
            return uint64_t(kb) * 1024;
    }
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return 0;
    // freeram counts units of mem_unit bytes: 1000 units of 4096 give 4096000.
    return uint64_t(info.freeram) * (info.mem_unit ? info.mem_unit : 1);
}
