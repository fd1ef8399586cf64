#pragma once
// The decision of a unit's diagnostics-schedule check: which entry is due
// now, or how long to wait before the next check. The schedule has four
// entries (0 to 3) with a start and an end time of day, test files and a run
// mark; entry 0 applies on one day of the month, entry 1 on one weekday,
// entries 2 and 3 every day. Times of day are whole seconds since local
// midnight. A window whose end lies before its start crosses midnight. Both
// bounds of a window count as inside it.
#include <ctime>

#include "instrument/units/TimeSpan.h"

struct SScheduleEntryView {
    int nStart = 0;   // seconds since midnight
    int nEnd = 0;
    bool bHasTests = false;
    bool bRunMark = false;
};

struct SScheduleView {
    SScheduleEntryView entries[4];
    int nDayOfMonth = 0;   // of entry 0, 0-based (4 is the 5th)
    int nWeekday = 0;      // of entry 1, 0 = Sunday
};

// The current local time as the check sees it.
struct SScheduleClock {
    int nSecondOfDay = 0;
    int nDayOfMonth = 1;   // 1 to 31
    int nWeekday = 0;      // 0 = Sunday
};

// Local time (localtime_r) of a time stamp.
SScheduleClock MakeScheduleClock(std::time_t time);

bool IsScheduleEntryDue(const SScheduleView& schedule, int nEntry, const SScheduleClock& now);

struct SScheduleDecision {
    int nStartEntry = -1;   // the entry to start now, or -1
    TimeSpanMs nTimerMs = 0; // the next check; 0 leaves the timer off
};

// Visits the entries with test files and a clear run mark in order: the
// first due one is started (and the timer stays off); else the timer is
// armed for the smallest wait of the pending entries (one hour when that is
// 7200 s or more), or for one hour when an entry with test files has its
// run mark set; otherwise it stays off. It is never armed for 0.
SScheduleDecision PlanScheduleCheck(const SScheduleView& schedule, const SScheduleClock& now);
