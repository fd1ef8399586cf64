// The diagnostics-schedule check on a fixed clock.
#include <gtest/gtest.h>

#include "instrument/units/ScheduleCheck.h"

namespace {

// Gives seconds since midnight, the unit in which the clock and the windows are compared, so
// Tod(8, 0, 0) is 28800.
constexpr int Tod(int h, int m, int s)
{
    return h * 3600 + m * 60 + s;
}

// The defaults, day 10 and weekday 3, count for entries 0 and 1 alone. Weekdays run from 0 for
// Sunday, as LocalClock confirms with 2 for a Tuesday.
SScheduleClock At(int nSecondOfDay, int nDay = 10, int nWeekday = 3)
{
    SScheduleClock clock;
    clock.nSecondOfDay = nSecondOfDay;
    clock.nDayOfMonth = nDay;
    clock.nWeekday = nWeekday;
    return clock;
}

SScheduleView OneEntry(int nEntry, int nStart, int nEnd)
{
    SScheduleView view;
    view.entries[nEntry].nStart = nStart;
    view.entries[nEntry].nEnd = nEnd;
    view.entries[nEntry].bHasTests = true;
    return view;
}

TEST(ScheduleCheckTest, WindowBoundsAndMidnight)
{
    struct SCase {
        int nStart, nEnd, nNow;
        bool bDue;
    };
    // Both bounds belong to the window: 09:00:00 is due, 09:00:01 is not. A start later than the
    // end, 79200 against 7200 for 22:00 to 02:00, means the window runs across midnight, so either
    // side of 00:00:00 is due.
    const SCase cases[] = {
        {Tod(8, 0, 0), Tod(9, 0, 0), Tod(8, 0, 0), true},
        {Tod(8, 0, 0), Tod(9, 0, 0), Tod(9, 0, 0), true},
        {Tod(8, 0, 0), Tod(9, 0, 0), Tod(7, 59, 59), false},
        {Tod(8, 0, 0), Tod(9, 0, 0), Tod(9, 0, 1), false},
        {Tod(22, 0, 0), Tod(2, 0, 0), Tod(23, 59, 59), true},
        {Tod(22, 0, 0), Tod(2, 0, 0), Tod(0, 0, 0), true},
        {Tod(22, 0, 0), Tod(2, 0, 0), Tod(2, 0, 0), true},
        {Tod(22, 0, 0), Tod(2, 0, 0), Tod(2, 0, 1), false},
        {Tod(22, 0, 0), Tod(2, 0, 0), Tod(21, 59, 59), false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.nNow);
        EXPECT_EQ(IsScheduleEntryDue(OneEntry(2, c.nStart, c.nEnd), 2, At(c.nNow)), c.bDue);
    }
}

TEST(ScheduleCheckTest, DayOfMonthAndWeekday)
{
    // The window covers the whole day, so the day alone decides. The view counts days of the month
    // from 0 and the clock from 1, hence 4 matches the 5th.
    SScheduleView view = OneEntry(0, 0, Tod(23, 59, 59));
    view.nDayOfMonth = 4;
    for (int day = 1; day <= 31; ++day)
        EXPECT_EQ(IsScheduleEntryDue(view, 0, At(Tod(12, 0, 0), day)), day == 5) << day;
    // A fresh view drops the day of the month set above; entry 1 looks at the weekday, counted
    // from 0 on both sides.
    view = OneEntry(1, 0, Tod(23, 59, 59));
    view.nWeekday = 0;
    for (int weekday = 0; weekday < 7; ++weekday)
        EXPECT_EQ(IsScheduleEntryDue(view, 1, At(Tod(12, 0, 0), 10, weekday)), weekday == 0) << weekday;
}

TEST(ScheduleCheckTest, TimerWaits)
{
    const SScheduleView view = OneEntry(2, Tod(8, 0, 0), Tod(9, 0, 0));
    struct SCase {
        int nNow;
        int nStart;
        TimeSpanMs nTimer;
    };
    // From 07:40 to 08:00 is 1200 s, so the timer gets 1200000 ms. At 06:00:01 the start is 7199 s
    // away and is still waited for exactly. A due entry returns its number with a timer of 0.
    const SCase cases[] = {
        {Tod(7, 40, 0), -1, 1200000u},
        {Tod(5, 0, 0), -1, 3600000u},   // 3 h ahead: one hour
        {Tod(6, 0, 1), -1, 7199000u},   // just under two hours
        {Tod(8, 0, 0), 2, 0u},
        {Tod(9, 0, 0), 2, 0u},
        {Tod(10, 0, 0), -1, 3600000u},  // after the window
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.nNow);
        const SScheduleDecision d = PlanScheduleCheck(view, At(c.nNow));
        EXPECT_EQ(d.nStartEntry, c.nStart);
        EXPECT_EQ(d.nTimerMs, c.nTimer);
    }
}

TEST(ScheduleCheckTest, SmallestWaitRunMarksAndNothingToDo)
{
    // Entry 2 starts in 3600 s and entry 3 in 1800 s; the shorter wait sets the timer.
    SScheduleView view = OneEntry(2, Tod(10, 0, 0), Tod(11, 0, 0));
    view.entries[3] = {Tod(9, 30, 0), Tod(9, 45, 0), true, false};
    EXPECT_EQ(PlanScheduleCheck(view, At(Tod(9, 0, 0))).nTimerMs, 1800000u);
    // A wrong weekday waits an hour, even before the window.
    view.entries[1] = {Tod(9, 1, 0), Tod(9, 2, 0), true, false};
    // Entry 1 would start in 60 s, but its weekday 6 is not the clock's 3, so its hour loses to
    // the 30 minutes of entry 3.
    view.nWeekday = 6;
    EXPECT_EQ(PlanScheduleCheck(view, At(Tod(9, 0, 0))).nTimerMs, 1800000u);
    view.nWeekday = 3;
    EXPECT_EQ(PlanScheduleCheck(view, At(Tod(9, 0, 0))).nTimerMs, 60000u);

    // An entry that ran is skipped, but keeps the hourly check going.
    SScheduleView ran = OneEntry(2, Tod(8, 0, 0), Tod(9, 0, 0));
    ran.entries[2].bRunMark = true;
    const SScheduleDecision d = PlanScheduleCheck(ran, At(Tod(8, 30, 0)));
    EXPECT_EQ(d.nStartEntry, -1);
    EXPECT_EQ(d.nTimerMs, 3600000u);

    // No test files anywhere: the timer stays off.
    SScheduleView empty;
    empty.entries[0] = {Tod(8, 0, 0), Tod(9, 0, 0), false, true};
    EXPECT_EQ(PlanScheduleCheck(empty, At(Tod(8, 30, 0))).nTimerMs, 0u);
}

TEST(ScheduleCheckTest, FirstDueEntryInOrderWins)
{
    // Both entries are due at noon. Entry 3 is filled in first, so the result follows the entry
    // number and not the order of filling.
    SScheduleView view = OneEntry(3, 0, Tod(23, 0, 0));
    view.entries[2] = {0, Tod(23, 0, 0), true, false};
    EXPECT_EQ(PlanScheduleCheck(view, At(Tod(12, 0, 0))).nStartEntry, 2);
}

TEST(ScheduleCheckTest, LocalClock)
{
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 23;
    local.tm_min = 4;
    local.tm_sec = 5;
    // With -1, mktime itself decides on daylight saving, so the local time comes back unchanged in
    // whatever time zone the test runs.
    local.tm_isdst = -1;
    const SScheduleClock clock = MakeScheduleClock(std::mktime(&local));
    EXPECT_EQ(clock.nSecondOfDay, Tod(23, 4, 5));
    EXPECT_EQ(clock.nDayOfMonth, 5);
    EXPECT_EQ(clock.nWeekday, 2);   // a Tuesday
}

} // namespace
