#pragma once
// A virtual millisecond clock for the link tests: while one lives, the
// program's tick source reads it, so timers fire when the test moves time
// on, never by waiting.
#include <cstdint>

#include "core/Stopwatch.h"
#include "core/TimeOneShot.h"

class CVirtualClock {
public:
    CVirtualClock()
    {
        s_now = 1000000;
        NTickClock::SetTickSource(&Now);
    }
    ~CVirtualClock() { NTickClock::SetTickSource(nullptr); }
    CVirtualClock(const CVirtualClock&) = delete;
    CVirtualClock& operator=(const CVirtualClock&) = delete;

    static std::uint64_t Now() { return s_now; }
    // Moves time on and fires the timers that are due.
    static void Advance(std::uint64_t nMilliseconds)
    {
        s_now += nMilliseconds;
        TimeOneShotTick();
    }
    // Moves time to the next running timer's due tick (no later than
    // nLimit from now) and fires it; false when no timer is due by then.
    static bool AdvanceToNextTimer(std::uint64_t nLimit)
    {
        const CTimeOneShot* pTimer = GetFirstPendingTimer();
        if (pTimer == nullptr || pTimer->GetDueTick() > s_now + nLimit)
            return false;
        if (pTimer->GetDueTick() > s_now)
            s_now = pTimer->GetDueTick();
        TimeOneShotTick();
        return true;
    }

private:
    static inline std::uint64_t s_now = 0;
};
