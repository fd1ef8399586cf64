/*
 * Checks that a driver allocates, steps and releases a long computation in the right order, and
 * which run state results. A stub appends one letter per callback to a string, so one comparison
 * covers both the order and the number of calls. Run state is read from the computation, not from
 * the driver.
 */
#include <gtest/gtest.h>

#include <string>

#include "numerics/NumLongFunction.h"

namespace {

// Counts the calls; finishes after `steps` steps.
class CountingFunction : public CNumLongFunction {
public:
    explicit CountingFunction(int steps) : m_steps(steps) {}
    void Allocate() override { log += "A"; }
    void Release() override { log += "R"; }
    int Step() override
    {
        log += "S";
        // Nonzero asks for another step: starting at 2, the calls return 1, then 0. A start of 0
        // or less still takes one step.
        return --m_steps > 0 ? 1 : 0;
    }
    std::string log;

private:
    int m_steps;
};

TEST(NumLongFunctionTest, DriverStatesAndCalls)
{
    CountingFunction f(2);
    CNumLongFunctionDriver driver(f);
    EXPECT_EQ(f.GetRunState(), CNumLongFunction::StateIdle);
    // The first call only allocates, so two steps need three calls; the third also releases.
    EXPECT_FALSE(driver.SingleStep());
    EXPECT_EQ(f.GetRunState(), CNumLongFunction::StateRunning);
    EXPECT_FALSE(driver.SingleStep());
    EXPECT_TRUE(driver.SingleStep());
    EXPECT_EQ(f.GetRunState(), CNumLongFunction::StateFinished);
    EXPECT_EQ(f.log, "ASSR");
    // Finished: further steps and runs do nothing.
    EXPECT_TRUE(driver.SingleStep());
    driver.RunToEnd();
    EXPECT_EQ(f.log, "ASSR");
    // Aborting a finished computation does nothing; resetting makes it idle.
    driver.Abort();
    EXPECT_EQ(f.GetRunState(), CNumLongFunction::StateFinished);
    driver.Reset();
    EXPECT_EQ(f.GetRunState(), CNumLongFunction::StateIdle);
    // Still one R: resetting after the finish must not release twice.
    EXPECT_EQ(f.log, "ASSR");
}

TEST(NumLongFunctionTest, AbortAndResetReleaseARunningComputation)
{
    CountingFunction f(5);
    // Allocates; the next call makes the first of five steps.
    CNumLongFunctionDriver::SingleStep(f);
    CNumLongFunctionDriver::SingleStep(f);
    CNumLongFunctionDriver::Abort(f);
    EXPECT_EQ(f.GetRunState(), CNumLongFunction::StateIdle);
    EXPECT_EQ(f.log, "ASR");

    CountingFunction g(5);
    CNumLongFunctionDriver::SingleStep(g);
    CNumLongFunctionDriver::Reset(g);
    EXPECT_EQ(g.GetRunState(), CNumLongFunction::StateIdle);
    EXPECT_EQ(g.log, "AR");
    // Idle: abort does nothing.
    CNumLongFunctionDriver::Abort(g);
    EXPECT_EQ(g.log, "AR");

    CountingFunction h(3);
    CNumLongFunctionDriver::RunToEnd(h);
    EXPECT_EQ(h.log, "ASSSR");
    EXPECT_TRUE(h.IsFinished());
}

} // namespace
