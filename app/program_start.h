#pragma once
// The order of the program's start and end, apart from the windows that
// carry it out: the splash while the main window is built, kept up for a
// minimum time, then the message loop; and the exit code.
#include <cstdint>
#include <exception>

// The splash stays on screen at least this long after it was shown.
constexpr uint32_t kSplashMinimumMs = 2000;
// The wait checks the clock in steps of this many milliseconds.
constexpr uint32_t kSplashWaitStepMs = 10;

// The process ends with this code when the main window could not be built.
constexpr int kExitStartFailed = 1;

class MStartClock {
public:
    virtual ~MStartClock() = default;
    // Milliseconds, wrapping at 32 bits.
    virtual uint32_t GetTickCount() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
};

// Sleeps in steps until kSplashMinimumMs have passed since start (measured
// by unsigned difference, so a wrap of the tick count does not end the wait
// early or make it endless). Messages are not processed meanwhile.
void WaitSplashMinimum(MStartClock& clock, uint32_t start);

// The windows of the start.
class MProgramWindows {
public:
    virtual ~MProgramWindows() = default;
    // Creates the splash; it shows itself only when it has a picture.
    virtual void ShowSplash() = 0;
    // Paints the splash at once.
    virtual void UpdateSplash() = 0;
    // Throws when the window cannot be built.
    virtual void CreateMainWindow() = 0;
    // Closes and frees the splash; nothing when there is none.
    virtual void CloseSplash() = 0;
    // Runs the message loop until the main window has closed.
    virtual void Run() = 0;
    virtual void ShowException(const std::exception& error) = 0;
};

// Splash, clock, main window, minimum wait, splash closed, loop. Returns
// 0, or kExitStartFailed (the exception shown, the loop never entered) when
// the main window could not be built. An exception that leaves the loop is
// shown and the code stays 0.
int RunProgram(MProgramWindows& windows, MStartClock& clock);
