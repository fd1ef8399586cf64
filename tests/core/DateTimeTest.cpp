/*
 * Checks CDateTime, a record of calendar fields in local time, against time_t values, its stored
 * bytes and its locale texts. The tests set a record from a time, read it back through GetTime,
 * and pass it through WriteData and ReadData. The results depend on two process-wide settings, the
 * TZ variable and the text formatting switch, which the fixture sets before and resets after each
 * test.
 */
#include "core/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

#include "CoreTestUtil.h"
#include "ScopedEnv.h"
#include "support/TestSupport.h"

using coretest::InStream;
using coretest::OutStream;
using halden::test::HexBytes;

namespace {

// Runs each test in Central European time (with its daylight-saving rule
// spelled out, so that no time-zone database is needed) and puts the
// process's zone and the formatting switch back afterwards.
class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CET is one hour ahead of UTC. Summer time runs from the last Sunday in March (M3.5.0) at
        // 02:00 to the last Sunday in October (M10.5.0) at 03:00.
        m_tz.emplace("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
        CDateTime::SetTextFormattingAvailable(false);
    }
    void TearDown() override {
        // The variable must be restored before tzset, which makes the C library take up the zone
        // that TZ names at that moment.
        m_tz.reset();
        tzset();
        CDateTime::SetTextFormattingAvailable(false);
    }

private:
    // Optional, so that TearDown can end the override before it calls tzset.
    std::optional<coretest::CScopedEnv> m_tz;
};

std::string DateTimeBytes(const CDateTime& dt) {
    auto os = OutStream();
    EXPECT_TRUE(dt.WriteData(os));
    return os.str();
}

TEST_F(DateTimeTest, ClearedRecord) {
    CDateTime dt;
    EXPECT_TRUE(dt.IsZero());
    // Nine fields of 16 bits make the 18 bytes.
    EXPECT_EQ(HexBytes(DateTimeBytes(dt)), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(dt.GetTime(), 0);
    // Switched on so that the empty texts come from the cleared record and not from the switch.
    CDateTime::SetTextFormattingAvailable(true);
    EXPECT_TRUE(dt.FormatDate().IsEmpty());
    EXPECT_TRUE(dt.FormatTime().IsEmpty());
    EXPECT_TRUE(dt.GetDateTimeText().IsEmpty());
    EXPECT_EQ(CDateTime::GetSize(), 18u);
}

TEST_F(DateTimeTest, SetFromTimeRoundTripsAcrossDaylightSavingChanges) {
    const __time64_t times[] = {
        0,            // 01:00 local on the first day
        1,
        86399,
        1616893199,   // 2021-03-28 01:59:59 CET, last second before the change
        1616893200,   // 03:00:00 CEST
        1616896800,
        1635641999,   // 2021-10-31 02:59:59 CEST
        1635642000,   // 02:00:00 CET, the repeated hour
        1635643800,
        2147483648LL, // past 2038
        32503680000LL,
    };
    for (const __time64_t t : times) {
        SCOPED_TRACE(t);
        CDateTime dt(t);
        // Even time 0 is not a zero record: it holds 01:00 on 1 January 1970, so its day and year
        // are set.
        EXPECT_FALSE(dt.IsZero());
        // 02:30 on 2021-10-31 occurs twice; the stored daylight-saving field tells that 1635643800
        // is the second one.
        EXPECT_EQ(dt.GetTime(), t);
    }
}

TEST_F(DateTimeTest, FieldsAndStoredForm) {
    CDateTime dt(1616893200);   // Sunday 2021-03-28 03:00:00 CEST
    EXPECT_EQ(dt.GetSecond(), 0);
    EXPECT_EQ(dt.GetMinute(), 0);
    EXPECT_EQ(dt.GetHour(), 3);
    EXPECT_EQ(dt.GetDay(), 28);
    // Months count from 0 and years from 1900, so 2 and 121 are March 2021.
    EXPECT_EQ(dt.GetMonth(), 2);
    EXPECT_EQ(dt.GetYear(), 121);
    EXPECT_EQ(dt.GetWeekday(), 0);
    EXPECT_EQ(dt.GetDayOfYear(), 86);
    EXPECT_GT(dt.GetDaylightSaving(), 0);
    const std::string bytes = DateTimeBytes(dt);
    // The low byte comes first: 1C 00 is day 28, 79 00 is year 121 and 56 00 is day 86 of the
    // year, counted from 0 (31 + 28 + 27).
    EXPECT_EQ(HexBytes(bytes), "00 00 00 00 03 00 1C 00 02 00 79 00 00 00 56 00 01 00");

    CDateTime back;
    auto is = InStream(bytes);
    EXPECT_TRUE(back.ReadData(is));
    EXPECT_EQ(back, dt);
    EXPECT_EQ(back.GetTime(), 1616893200);

    CDateTime partial;
    // Seven bytes hold second, minute, hour and half of the day. The read fails, but the fields
    // already read stay.
    auto shortStream = InStream(bytes.substr(0, 7));
    EXPECT_FALSE(partial.ReadData(shortStream));
    EXPECT_EQ(partial.GetMinute(), 0);
    EXPECT_EQ(partial.GetHour(), 3);
}

TEST_F(DateTimeTest, TimesBefore1970GiveZero) {
    CDateTime dt(-5 * 3600);
    EXPECT_FALSE(dt.IsZero());
    // The fields hold 20:00 on 31 December 1969, yet GetTime gives the same 0 as for a cleared
    // record; IsZero tells the two apart.
    EXPECT_EQ(dt.GetTime(), 0);
}

TEST_F(DateTimeTest, CopiesAndComparisonsIgnoreTheTexts) {
    CDateTime::SetTextFormattingAvailable(true);
    CDateTime a(1000000000);
    CDateTime b(1000000000);
    // Texts are made for one of the two records, and they must still compare equal.
    a.GetDateTimeText();
    EXPECT_FALSE(a.FormatDate().IsEmpty());
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    CDateTime c(a);
    EXPECT_EQ(c, a);
    c = CDateTime(1000000001);
    EXPECT_NE(c, a);
    c.Clear();
    EXPECT_TRUE(c.IsZero());
}

TEST_F(DateTimeTest, TextsFollowTheLocaleOnceAvailable) {
    CDateTime dt(1616893200);
    EXPECT_TRUE(dt.FormatDate().IsEmpty());
    EXPECT_TRUE(dt.FormatTime().IsEmpty());
    EXPECT_TRUE(dt.GetDateTimeText().IsEmpty());

    CDateTime::SetTextFormattingAvailable(true);
    // The "C" locale's short date and time formats.
    EXPECT_EQ(dt.FormatDate().ToU16String(), u"03/28/21");
    EXPECT_EQ(dt.FormatTime().ToU16String(), u"03:00:00");
    EXPECT_EQ(dt.GetDateTimeText().ToU16String(), u"03/28/21 03:00:00");
}

TEST_F(DateTimeTest, SetNowIsCloseToTheClock) {
    // The bounds read the clock SetNow reads: std::time reads the coarse
    // clock, which may lag the precise one by a tick across a second.
    const auto clock = [] {
        // Cut to whole seconds, so both bounds have the resolution of GetTime.
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    CDateTime dt;
    const auto before = clock();
    dt.SetNow();
    const auto after = clock();
    EXPECT_GE(dt.GetTime(), before);
    EXPECT_LE(dt.GetTime(), after);
}

} // namespace
