#pragma once
// When the automatic update check runs at start: CheckUpdateDays or more
// days after the last check that ran. The day of a check is stored only
// when it ran, so that a user who starts the program every day is still
// checked once the interval has passed.
#include <ctime>
#include <functional>

class MIniInfo;

// Whole days of the date since 30 December 1899, the time of day dropped.
int DayNumberOf(std::time_t time);

// With CheckUpdate set and the check due, runs check and stores today as
// CheckUpdatePrevious; true when it ran.
bool RunScheduledUpdateCheck(MIniInfo& settings, int today, const std::function<void()>& check);
