/*
 * Decides from plain values, without timers or files of its own, whether a diagnostics entry
 * starts now or when to look again. MakeScheduleClock turns a time stamp into the local clock;
 * PlanScheduleCheck tests each candidate entry with IsScheduleEntryDue and asks PendingWait about
 * those not due. Run marks are only read here, and acting on the decision is left to the caller.
 */
#include "instrument/units/ScheduleCheck.h"

namespace {

constexpr int kLastSecondOfDay = 86399;
constexpr int kHourSeconds = 3600;

bool AppliesToday(const SScheduleView& schedule, int nEntry, const SScheduleClock& now)
{
    // A stored 30 matches only the 31st, so entry 0 does not apply at all in shorter months.
    if (nEntry == 0)
        return now.nDayOfMonth == schedule.nDayOfMonth + 1;
    if (nEntry == 1)
        return now.nWeekday == schedule.nWeekday;
    return true;
}

// Seconds until the entry's window may open, for an entry that is not due.
int PendingWait(const SScheduleView& schedule, int nEntry, const SScheduleClock& now)
{
    if (!AppliesToday(schedule, nEntry, now))
        return kHourSeconds;
    const SScheduleEntryView& entry = schedule.entries[nEntry];
    if (now.nSecondOfDay < entry.nStart)
        return entry.nStart - now.nSecondOfDay;
    // Today's window is over; looking again in an hour also catches the change of day.
    return kHourSeconds;
}

} // namespace

SScheduleClock MakeScheduleClock(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    SScheduleClock clock;
    clock.nSecondOfDay = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    clock.nDayOfMonth = local.tm_mday;
    clock.nWeekday = local.tm_wday;
    return clock;
}

bool IsScheduleEntryDue(const SScheduleView& schedule, int nEntry, const SScheduleClock& now)
{
    if (nEntry < 0 || nEntry > 3 || !AppliesToday(schedule, nEntry, now))
        return false;
    const int s = schedule.entries[nEntry].nStart;
    const int e = schedule.entries[nEntry].nEnd;
    const int n = now.nSecondOfDay;
    // A window from 82800 (23:00) to 3600 (01:00) holds 85000 and 1800 but not 40000.
    if (e < s)
        return (s <= n && n <= kLastSecondOfDay) || (0 <= n && n <= e);
    return s <= n && n <= e;
}

SScheduleDecision PlanScheduleCheck(const SScheduleView& schedule, const SScheduleClock& now)
{
    SScheduleDecision decision;
    int nWait = -1;
    bool bMarked = false;
    for (int i = 0; i < 4; ++i) {
        const SScheduleEntryView& entry = schedule.entries[i];
        if (!entry.bHasTests)
            continue;
        if (entry.bRunMark) {
            bMarked = true;
            continue;
        }
        if (IsScheduleEntryDue(schedule, i, now)) {
            decision.nStartEntry = i;
            return decision;
        }
        const int w = PendingWait(schedule, i, now);
        if (nWait < 0 || w < nWait)
            nWait = w;
    }
    // A wait of 5400 s arms 5400000 ms, but 10800 s is cut to one hour and worked out anew at the
    // next check.
    if (nWait > 0)
        decision.nTimerMs = nWait < 2 * kHourSeconds ? static_cast<TimeSpanMs>(nWait) * 1000u
                                                     : HoursToMilliseconds(1);
    else if (nWait == 0 || bMarked)
        decision.nTimerMs = HoursToMilliseconds(1);
    return decision;
}
