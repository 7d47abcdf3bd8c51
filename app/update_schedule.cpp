/*
 * Counts local calendar days and runs the update check once the stored interval has passed.
 */
#include "app/update_schedule.h"

#include "settings/settings_record.h"

namespace {

// Days from 30 December 1899 to 1 January 1970.
constexpr int kDaysTo1970 = 25569;

// Days since 1 January 1970 of a civil date (proleptic Gregorian).
int DaysFromCivil(int year, int month, int day)
{
    // Years begin in March here, which puts the leap day last.
    year -= month <= 2;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 1 January 1970 has era 4 and dayOfEra 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

int DayNumberOf(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    return DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) + kDaysTo1970;
}

bool RunScheduledUpdateCheck(MIniInfo& settings, int today, const std::function<void()>& check)
{
    // With an interval of 7 and a last check on day 100, day 106 is too early and 107 is due.
    if (!settings.CheckUpdate || today - settings.CheckUpdatePrevious < settings.CheckUpdateDays)
        return false;
    check();
    settings.CheckUpdatePrevious = today;
    return true;
}
