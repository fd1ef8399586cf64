// The idle processing of the application: the job queues step only from
// the third idle call of an idle period on, each non-empty queue once.
#include "AppTestSupport.h"

#include <memory>

#include "core/ParallelQueue.h"

using namespace apptest;

namespace {

// A job that counts its steps and stays in its queue until cancelled.
class CCountingJob : public CInteruptFunc {
public:
    explicit CCountingJob(int& steps) : m_nSteps(steps) {}
    CInteruptFunc* Step() override
    {
        ++m_nSteps;
        return this;
    }

private:
    int& m_nSteps;
};

class IdleTest : public AppTest {};

TEST_F(IdleTest, CountsZeroAndOneRunNoJobAndFromTwoOnEachQueueStepsOnce)
{
    CHaldenApp app;
    const int queuesBefore = GetIdleQueueCount();
    int stepsA = 0;
    int stepsB = 0;
    auto queueA = std::make_unique<CParallelQueue>(PARALLEL_PRIORITY_2);
    auto queueEmpty = std::make_unique<CParallelQueue>(PARALLEL_PRIORITY_4);
    auto queueB = std::make_unique<CParallelQueue>(PARALLEL_PRIORITY_8);
    ASSERT_EQ(GetIdleQueueCount(), queuesBefore + 3);
    ASSERT_TRUE(queueA->AddFunction(new CCountingJob(stepsA)));
    ASSERT_TRUE(queueB->AddFunction(new CCountingJob(stepsB)));

    struct SCase {
        LONG count;
        int stepsAfter;
    };
    const SCase cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {10, 3}, {0, 3}, {1, 3}, {2, 4}};
    for (const SCase& c : cases) {
        EXPECT_TRUE(app.OnIdle(c.count)) << c.count;
        EXPECT_EQ(stepsA, c.stepsAfter) << c.count;
        EXPECT_EQ(stepsB, c.stepsAfter) << c.count;
    }

    // With every queue empty the application asks for no more idle time
    // from the third call on.
    queueA->CancelAll();
    queueB->CancelAll();
    EXPECT_TRUE(app.OnIdle(0));
    EXPECT_TRUE(app.OnIdle(1));
    EXPECT_FALSE(app.OnIdle(2));
    EXPECT_EQ(stepsA, 4);
}

} // namespace
