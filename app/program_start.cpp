/*
 * Runs the start and the message loop in separate try blocks, so that only a failed start changes
 * the exit code.
 */
#include "app/program_start.h"

void WaitSplashMinimum(MStartClock& clock, uint32_t start)
{
    while (clock.GetTickCount() - start < kSplashMinimumMs)
        clock.Sleep(kSplashWaitStepMs);
}

int RunProgram(MProgramWindows& windows, MStartClock& clock)
{
    try {
        windows.ShowSplash();
        // Building time counts towards the minimum: a window built in 1500 ms leaves about 500 to
        // wait.
        const uint32_t start = clock.GetTickCount();
        windows.UpdateSplash();
        windows.CreateMainWindow();
        WaitSplashMinimum(clock, start);
        windows.CloseSplash();
    } catch (const std::exception& error) {
        windows.CloseSplash();
        windows.ShowException(error);
        return kExitStartFailed;
    }
    try {
        windows.Run();
    } catch (const std::exception& error) {
        windows.ShowException(error);
    }
    return 0;
}
