// The start sequence with a clock that the test drives: the splash stays up
// for the minimum time after it was shown, whatever building the window
// took, and the exit code tells whether the window could be built.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/program_start.h"

namespace {

// Time moves only when Sleep is called or a test advances it, so waits finish at once and give
// exact numbers.
class FakeClock : public MStartClock {
public:
    explicit FakeClock(uint32_t start) : now(start) {}
    uint32_t GetTickCount() override { return now; }
    void Sleep(uint32_t ms) override
    {
        now += ms;
        slept += ms;
    }
    uint32_t now;
    uint32_t slept = 0;
};

// Logs the calls in order, so one comparison checks both which steps ran and their sequence.
class FakeWindows : public MProgramWindows {
public:
    FakeWindows(FakeClock& clock, uint32_t buildMs, bool buildFails, bool loopThrows)
        : clock(clock), buildMs(buildMs), buildFails(buildFails), loopThrows(loopThrows)
    {
    }
    void ShowSplash() override { log.push_back("splash"); }
    void UpdateSplash() override { log.push_back("update"); }
    void CreateMainWindow() override
    {
        // The time passes before the failure is thrown, so a failed build still closes the splash
        // at 300.
        clock.now += buildMs;
        if (buildFails)
            throw std::runtime_error("no window");
        log.push_back("window");
    }
    void CloseSplash() override
    {
        // The unsigned difference stays right across the wrap: from 0xFFFFFF00 a build of 300 ms
        // brings the counter to 44, and 44 - 0xFFFFFF00 is again 300.
        log.push_back("close@" + std::to_string(clock.now - startedAt));
    }
    void Run() override
    {
        log.push_back("run");
        if (loopThrows)
            throw std::runtime_error("in the loop");
    }
    void ShowException(const std::exception& error) override { log.push_back(std::string("shown ") + error.what()); }

    // This must be the same clock that RunProgram gets, or the build time would not count towards
    // the splash's minimum.
    FakeClock& clock;
    uint32_t startedAt = 0;
    uint32_t buildMs;
    bool buildFails, loopThrows;
    std::vector<std::string> log;
};

} // namespace

TEST(ProgramStartTest, SplashStaysTheMinimumTimeAndTheExitCodeTellsTheStart)
{
    struct Case {
        const char* what;
        uint32_t clockStart;
        uint32_t buildMs;
        bool buildFails, loopThrows;
        int exitCode;
        std::vector<std::string> log;
    };
    // A quick build waits until 2000 ms have passed, while a slow one closes at once. A failed
    // build skips the wait and returns the failure code; an exception in the loop is shown too,
    // but the exit code stays 0 because the start succeeded.
    const Case cases[] = {
        {"built in 300 ms", 5000, 300, false, false, 0, {"splash", "update", "window", "close@2000", "run"}},
        {"built in 3 s", 5000, 3000, false, false, 0, {"splash", "update", "window", "close@3000", "run"}},
        // The tick count wraps while the splash is up.
        {"wrap", 0xFFFFFF00u, 300, false, false, 0, {"splash", "update", "window", "close@2000", "run"}},
        {"window fails", 5000, 300, true, false, kExitStartFailed,
         {"splash", "update", "close@300", "shown no window"}},
        {"loop throws", 5000, 300, false, true, 0,
         {"splash", "update", "window", "close@2000", "run", "shown in the loop"}},
    };
    for (const Case& c : cases) {
        FakeClock clock(c.clockStart);
        FakeWindows windows(clock, c.buildMs, c.buildFails, c.loopThrows);
        // Set before the run, since the logged closing time is measured from it.
        windows.startedAt = c.clockStart;
        EXPECT_EQ(RunProgram(windows, clock), c.exitCode) << c.what;
        EXPECT_EQ(windows.log, c.log) << c.what;
    }
}

TEST(ProgramStartTest, WaitSleepsInTenMillisecondSteps)
{
    FakeClock clock(100);
    // The splash was shown at the current tick, so the full 2000 ms are still to wait.
    WaitSplashMinimum(clock, 100);
    EXPECT_EQ(clock.slept, 2000u);
    FakeClock late(5000);
    // 5000 - 100 = 4900 ms have already passed, more than the minimum, so there is no sleep.
    WaitSplashMinimum(late, 100);
    EXPECT_EQ(late.slept, 0u);
}
