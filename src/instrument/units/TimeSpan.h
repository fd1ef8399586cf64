#pragma once
// Millisecond time spans of the units' schedules: a 32-bit unsigned count of
// milliseconds.
#include <cstdint>
#include <ctime>

using TimeSpanMs = std::uint32_t;

TimeSpanMs MinutesToMilliseconds(std::uint32_t nMinutes);
TimeSpanMs HoursToMilliseconds(std::uint32_t nHours);
// Whole hours and whole seconds, rounded down.
std::uint32_t MillisecondsToHours(TimeSpanMs span);
std::uint32_t MillisecondsToSeconds(TimeSpanMs span);
// hour x 3600000 + minute x 60000 + second x 1000 of a broken-down time.
TimeSpanMs TimeOfDayToMilliseconds(const std::tm& localTime);
// The current time, seconds since 1970.
std::int64_t GetCurrentTimeStamp();

// A tick stamp: a monotonic tick count in milliseconds and a second word.
struct STickStamp {
    std::uint32_t nTicks = 0;
    std::uint32_t nHigh = 0;
};
STickStamp InitTickStamp();
