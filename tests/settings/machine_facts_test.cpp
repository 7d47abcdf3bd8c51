/*
 * Checks the pure functions behind the machine facts with tables of inputs, and the measuring
 * functions only loosely, since their results depend on the machine running the test.
 */
#include "settings/machine_facts.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(PhysicalMemory, FallsBackWhenTheFirstQueryGivesNothing)
{
    // Sizes are in bytes and the result in whole megabytes: 8ull << 30 divided by 2^20 is 8192. In
    // the last row the quotient is twice INT_MAX, so the result stops at INT_MAX.
    const struct {
        uint64_t total, fallback;
        int mb;
    } cases[] = {
        {8ull << 30, 4ull << 30, 8192},
        {0, 2ull << 30, 2048},
        {(1ull << 20) - 1, 3ull << 20, 3}, // less than 1 MB counts as nothing
        {0, 0, 0},
        {uint64_t(INT_MAX) << 21, 0, INT_MAX}, // kept within int, not wrapped
    };
    for (const auto& c : cases)
        EXPECT_EQ(PhysicalMemoryMBFrom(c.total, c.fallback), c.mb) << c.total << " / " << c.fallback;
}

TEST(PhysicalMemory, ThisMachineReportsSome)
{
    EXPECT_GT(MeasurePhysicalMemoryMB(), 0);
    EXPECT_GE(MeasureProcessorCount(), 1);
}

TEST(SystemName, TheKernelAndTheDistribution)
{
    // An os-release text goes in; the unquoted, unescaped PRETTY_NAME comes out, or an empty
    // string if there is none.
    const struct {
        const char* osRelease;
        const char* pretty;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Arch Linux'\r\n", "Arch Linux"},
        {"PRETTY_NAME=Alpine\n", "Alpine"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" \\\\ there\"\n", "Say \"hi\" \\ there"},
        {"PRETTY_NAME=\"unterminated\n", "unterminated"},
        {"NAME=Only\n# PRETTY_NAME=commented\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OsReleasePrettyName(c.osRelease), c.pretty) << c.osRelease;

    // Two spaces precede the bracketed distribution; without a distribution both spaces and
    // brackets disappear.
    EXPECT_EQ(SystemNameOf("Linux", "6.1.0-18-amd64", "Debian GNU/Linux 12 (bookworm)"),
              L"Linux 6.1.0-18-amd64  (Debian GNU/Linux 12 (bookworm))");
    EXPECT_EQ(SystemNameOf("Linux", "6.1.0", ""), L"Linux 6.1.0");
    // This machine is named, and not as Windows.
    const std::wstring running = MeasureSystemName();
    EXPECT_FALSE(running.empty());
    EXPECT_EQ(running.find(L"Windows"), std::wstring::npos);
}

} // namespace
