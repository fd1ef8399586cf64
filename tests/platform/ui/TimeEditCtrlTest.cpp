// The time picker: it shows the local time of day of a time value in its
// format, keeps the value's date and gives that date back with the time of
// day shown (TZ pinned, across a daylight-saving change); without a window
// it gives nothing.
#include <cstdlib>
#include <ctime>

#include "UiTest.h"
#include "platform/ui/TimeEditCtrl.h"
#include "platform/ui/Wnd.h"

namespace {

std::time_t LocalTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond)
{
    std::tm tm{};
    tm.tm_year = nYear - 1900;
    tm.tm_mon = nMonth - 1;
    tm.tm_mday = nDay;
    tm.tm_hour = nHour;
    tm.tm_min = nMinute;
    tm.tm_sec = nSecond;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

class TimeEditCtrlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        ::tzset();
        m_Parent.CreateEx(0, nullptr, u"Times", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 120), nullptr, 0);
    }
    void TearDown() override
    {
        m_Parent.DestroyWindow();
        ::unsetenv("TZ");
        ::tzset();
        UiTest::TearDown();
    }
    CWnd m_Parent;
};

TEST_F(TimeEditCtrlTest, ItShowsTheTimeOfDayAndKeepsTheDate)
{
    CTimeEditCtrl picker;
    std::int64_t t = 42;
    EXPECT_FALSE(picker.GetTime(t));
    EXPECT_EQ(t, 42);
    EXPECT_EQ(picker.GetSecondOfDay(), -1);
    ASSERT_TRUE(picker.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 110, 34), &m_Parent, 2340));
    picker.SetFormat(u"HH:mm:ss");
    EXPECT_EQ(picker.GetSecondOfDay(), 0);
    EXPECT_EQ(picker.GetText(), u"00:00:00");

    // 1 January 1971, 00:00 local time: the default of a schedule's entries.
    const std::time_t start = LocalTime(1971, 1, 1, 0, 0, 0);
    picker.SetTime(start + 13 * 3600 + 5 * 60 + 9);
    EXPECT_EQ(picker.GetText(), u"13:05:09");
    ASSERT_TRUE(picker.GetTime(t));
    EXPECT_EQ(t, start + 13 * 3600 + 5 * 60 + 9);
    picker.SetSecondOfDay(23 * 3600 + 59 * 60 + 59);
    ASSERT_TRUE(picker.GetTime(t));
    EXPECT_EQ(t, LocalTime(1971, 1, 1, 23, 59, 59));

    // On the day summer time begins the clock time is what counts.
    picker.SetTime(LocalTime(2024, 3, 31, 1, 0, 0));
    picker.SetSecondOfDay(4 * 3600);
    ASSERT_TRUE(picker.GetTime(t));
    EXPECT_EQ(t, LocalTime(2024, 3, 31, 4, 0, 0));
    EXPECT_EQ(t - LocalTime(2024, 3, 31, 0, 0, 0), 3 * 3600);
    picker.DestroyWindow();
}

} // namespace
