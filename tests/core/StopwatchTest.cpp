/*
 * Checks elapsed time, stopping and resetting of CStopwatch against a hand-moved tick counter,
 * which the fixture installs as the tick source before each of its tests and removes afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/Stopwatch.h"

namespace {

std::uint64_t g_nClock = 0;
std::uint64_t TestClock() { return g_nClock; }

class StopwatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_nClock = 5000;
        NTickClock::SetTickSource(&TestClock);
    }
    // The source is process-wide, so a test without the fixture would otherwise still read
    // g_nClock.
    void TearDown() override { NTickClock::SetTickSource(nullptr); }
};

TEST_F(StopwatchTest, MeasuresFromTheStartUntilStopped)
{
    CStopwatch watch;
    EXPECT_EQ(watch.GetStartTick(), 5000u);
    g_nClock += 250;
    EXPECT_EQ(watch.GetElapsed(), 250u);
    watch.Stop();
    g_nClock += 1000;
    EXPECT_TRUE(watch.IsStopped());
    EXPECT_EQ(watch.GetElapsed(), 250u);
    watch.Stop();   // the first stop counts
    EXPECT_EQ(watch.GetElapsed(), 250u);
    watch.Reset();
    EXPECT_FALSE(watch.IsStopped());
    EXPECT_EQ(watch.GetElapsed(), 0u);
    g_nClock += 5;
    EXPECT_EQ(watch.GetElapsed(), 5u);
}

TEST_F(StopwatchTest, MeasuresAcrossThe32BitWrapOfMilliseconds)
{
    // Adding 0x200 gives 0x100000100, so the second tick no longer fits in 32 bits.
    g_nClock = 0xFFFFFF00ull;
    CStopwatch watch;
    g_nClock += 0x200;
    EXPECT_EQ(watch.GetElapsed(), 0x200u);
}

TEST_F(StopwatchTest, AClockThatGoesBackGivesZero)
{
    // The clock now reads 4990 against a start of 5000; a plain unsigned subtraction would give a
    // huge number.
    CStopwatch watch;
    g_nClock -= 10;
    EXPECT_EQ(watch.GetElapsed(), 0u);
}

TEST(StopwatchSystemClockTest, TheSystemClockNeverGoesBack)
{
    const std::uint64_t first = GetMonotonicTicks();
    const std::uint64_t second = GetMonotonicTicks();
    EXPECT_LE(first, second);
}

} // namespace
