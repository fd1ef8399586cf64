/*
 * Converts between milliseconds and larger units and reads the wall clock and a steady clock.
 */
#include "instrument/units/TimeSpan.h"

#include <chrono>

TimeSpanMs MinutesToMilliseconds(std::uint32_t nMinutes)
{
    // The product has 32 bits and wraps above 71582 minutes, about 49.7 days.
    return nMinutes * 60000u;
}

TimeSpanMs HoursToMilliseconds(std::uint32_t nHours)
{
    return nHours * 3600000u;
}

std::uint32_t MillisecondsToHours(TimeSpanMs span)
{
    return span / 3600000u;
}

std::uint32_t MillisecondsToSeconds(TimeSpanMs span)
{
    return span / 1000u;
}

TimeSpanMs TimeOfDayToMilliseconds(const std::tm& localTime)
{
    return static_cast<TimeSpanMs>(localTime.tm_hour) * 3600000u
        + static_cast<TimeSpanMs>(localTime.tm_min) * 60000u
        + static_cast<TimeSpanMs>(localTime.tm_sec) * 1000u;
}

std::int64_t GetCurrentTimeStamp()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

STickStamp InitTickStamp()
{
    // The steady clock does not jump when the system time is set. Its milliseconds are cut to 32
    // bits, so nTicks wraps to 0 about every 49.7 days.
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    STickStamp stamp;
    stamp.nTicks = static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    return stamp;
}
