/*
 * Asks the system for its memory, processor count and name, turning to a second source or a fixed
 * value where the first gives nothing. The memory and name queries pass their raw results to
 * functions that depend on their arguments alone, so the conversion rules can be exercised without
 * the real machine.
 */
#include "settings/machine_facts.h"

#include <climits>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/files.h"

namespace {

// An os-release file is a few hundred bytes; anything far larger is not one.
constexpr size_t kOsReleaseMaxBytes = 64 * 1024;

} // namespace

int PhysicalMemoryMBFrom(uint64_t totalBytes, uint64_t fallbackTotalBytes)
{
    uint64_t mb = totalBytes >> 20;
    // Tested after the shift, so a first count below one megabyte, such as 1048575 bytes, also
    // gives way to the fallback.
    if (mb == 0)
        mb = fallbackTotalBytes >> 20;
    return mb > uint64_t(INT_MAX) ? INT_MAX : int(mb);
}

int MeasurePhysicalMemoryMB()
{
    uint64_t total = 0;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 on failure, which would become a huge unsigned number. Widening before
    // the product avoids overflow where long has 32 bits.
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
    // The library may return 0 when it cannot tell.
    long count = long(std::thread::hardware_concurrency());
    if (count <= 0)
        count = sysconf(_SC_NPROCESSORS_ONLN);
    if (count <= 0)
        return 1;
    return count > INT_MAX ? INT_MAX : int(count);
}

std::string OsReleasePrettyName(std::string_view text)
{
    constexpr std::string_view key = "PRETTY_NAME=";
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.starts_with(key))
            continue;
        line.remove_prefix(key.size());
        // A value in quotes keeps its blanks; a backslash escapes the next
        // character inside double quotes.
        const char quote = !line.empty() && (line[0] == '"' || line[0] == '\'') ? line[0] : 0;
        if (quote)
            line.remove_prefix(1);
        std::string value;
        // Without an opening quote, quote is 0 and the value runs to the line's end. Inside double
        // quotes, A \"B\" gives A "B", because the escaped quotes are stepped onto before the loop
        // tests for the closing one.
        for (size_t i = 0; i < line.size() && line[i] != quote; ++i) {
            if (quote == '"' && line[i] == '\\' && i + 1 < line.size())
                ++i;
            value += line[i];
        }
        return value;
    }
    return {};
}

std::wstring SystemNameOf(std::string_view kernel, std::string_view release, std::string_view prettyName)
{
    std::string name(kernel);
    if (!release.empty())
        name += (name.empty() ? "" : " ") + std::string(release);
    if (!prettyName.empty())
        name += "  (" + std::string(prettyName) + ")";
    return MultiByteToWide(CodePage::Utf8, name);
}

std::wstring MeasureSystemName()
{
    struct utsname system {};
    const bool known = uname(&system) == 0;
    std::string osRelease;
    // Only a failed read leads to the second path; a readable file without PRETTY_NAME does not.
    if (!ReadWholeFile(L"/etc/os-release", osRelease, kOsReleaseMaxBytes))
        ReadWholeFile(L"/usr/lib/os-release", osRelease, kOsReleaseMaxBytes);
    return SystemNameOf(known ? system.sysname : "", known ? system.release : "", OsReleasePrettyName(osRelease));
}
