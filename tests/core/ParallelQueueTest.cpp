/*
 * Drives CParallelQueue with small jobs that write their steps, cancels and deletions to a shared
 * log, so that a whole run can be compared as one string. Step answers with the job that is to
 * hold the slot next: the job itself, a successor, or null once the job has deleted itself. The
 * tests follow head, tail and the null slots of the ring through growth, finishing, cancelling and
 * re-entry. The last ones use RunIdleQueues and RunIdleQueuesForIdleCount, which are handed no
 * queue and work on those that exist in the process.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ParallelQueue.h"

namespace {

// What the jobs of a test did, in order: "s<id>" for a step, "c<id>" for a
// cancel, "d<id>" for a deletion.
struct SJobLog {
    std::vector<std::string> events;
    std::string Joined() const
    {
        std::string all;
        for (const auto& e : events)
            all += (all.empty() ? "" : " ") + e;
        return all;
    }
};

// A job that takes `steps` steps and then finishes (deleting itself).
class CCountingJob : public CInteruptFunc {
public:
    CCountingJob(SJobLog& log, int id, int steps) : m_Log(log), m_nId(id), m_nStepsLeft(steps) {}
    ~CCountingJob() override { m_Log.events.push_back("d" + std::to_string(m_nId)); }

    CInteruptFunc* Step() override
    {
        m_Log.events.push_back("s" + std::to_string(m_nId));
        // With two steps the first call counts down to 1 and keeps the slot, and the second
        // reaches 0 and ends the job. No member may be touched after the delete, so only a
        // constant is returned.
        if (--m_nStepsLeft > 0)
            return this;
        delete this;
        return nullptr;
    }

    void Cancel() override
    {
        // Logged before the base call, so that "c" stands ahead of the "d" from the destructor and
        // no member is used after that call.
        m_Log.events.push_back("c" + std::to_string(m_nId));
        CInteruptFunc::Cancel();
    }

private:
    // Held by reference, so the log must outlive the jobs. The tests declare it before the queue,
    // because a queue that is destroyed cancels its remaining jobs and they still write here.
    SJobLog& m_Log;
    int m_nId;
    int m_nStepsLeft;
};

// Runs the queue until it is empty (bounded, so a fault cannot hang).
void Drain(CParallelQueue& queue)
{
    // A counting job costs one call for each step and one more to move head past its null slot.
    // Twelve one-step jobs need 24 calls, far below the bound.
    for (int i = 0; i < 1000 && queue.Idle() != 0; ++i) {
    }
}

} // namespace

TEST(ParallelQueueTest, ANewQueueHasTenNullSlotsAndIsEmpty)
{
    CParallelQueue queue(PARALLEL_PRIORITY_4);
    EXPECT_EQ(queue.GetSlotCount(), 10);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.GetPriority(), PARALLEL_PRIORITY_4);
    for (WORD i = 0; i < 10; ++i)
        EXPECT_EQ(queue.GetSlot(i), nullptr);
    EXPECT_EQ(queue.Idle(), 0);
}

TEST(ParallelQueueTest, TheTenthJobGrowsTheRingToElevenAndKeepsTheOrder)
{
    SJobLog log;
    CParallelQueue queue(PARALLEL_PRIORITY_2);
    for (int id = 1; id <= 9; ++id)
        queue.AddFunction(new CCountingJob(log, id, 1));
    // Nine jobs are all that ten slots can hold: one slot stays free, since a full ring with head
    // equal to tail would look empty.
    EXPECT_EQ(queue.GetSlotCount(), 10);
    queue.AddFunction(new CCountingJob(log, 10, 1));
    EXPECT_EQ(queue.GetSlotCount(), 11);
    // The ten jobs now lie in slots 1 to 10, and slot 0 is the free one at tail.
    EXPECT_EQ(queue.GetHead(), 1);
    EXPECT_EQ(queue.GetTail(), 0);
    EXPECT_EQ(queue.GetSlot(0), nullptr);
    Drain(queue);
    EXPECT_EQ(log.Joined(),
              "s1 d1 s2 d2 s3 d3 s4 d4 s5 d5 s6 d6 s7 d7 s8 d8 s9 d9 s10 d10");
}

TEST(ParallelQueueTest, GrowingInTheMiddleOfTheRingKeepsTheOrder)
{
    SJobLog log;
    CParallelQueue queue(PARALLEL_PRIORITY_2);
    for (int id = 1; id <= 3; ++id)
        queue.AddFunction(new CCountingJob(log, id, 1));
    Drain(queue);
    // The test needs a head away from slot 0, or the next batch would not wrap round the end
    // before the ring grows.
    ASSERT_EQ(queue.GetHead(), 3);
    log.events.clear();
    // Seven jobs fill slots 3 to 9 and the following ones wrap to the front, so the ring has to
    // grow while its jobs lie on both sides of the end. Twelve jobs and the free slot make 13.
    for (int id = 11; id <= 22; ++id)
        queue.AddFunction(new CCountingJob(log, id, 1));
    EXPECT_EQ(queue.GetSlotCount(), 13);
    Drain(queue);
    std::string expected;
    for (int id = 11; id <= 22; ++id)
        expected += (expected.empty() ? "" : " ") + ("s" + std::to_string(id)) + " d" + std::to_string(id);
    EXPECT_EQ(log.Joined(), expected);
}

TEST(ParallelQueueTest, AFinishedJobLeavesANullSlotThatTheNextCallSkips)
{
    SJobLog log;
    CParallelQueue queue(PARALLEL_PRIORITY_2);
    queue.AddFunction(new CCountingJob(log, 1, 1));
    EXPECT_EQ(queue.Idle(), 1);   // the step; the job finished
    EXPECT_EQ(queue.GetHead(), 0);
    EXPECT_EQ(queue.GetSlot(0), nullptr);
    // Empty means that head has reached tail, not that no job is left: the null slot still lies
    // between them.
    EXPECT_FALSE(queue.IsEmpty());
    EXPECT_EQ(queue.Idle(), 1);   // only moves head past the null slot
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.Idle(), 0);
    EXPECT_EQ(log.Joined(), "s1 d1");
}

TEST(ParallelQueueTest, JobsOfOneQueueRunOneAfterTheOther)
{
    SJobLog log;
    CParallelQueue queue(PARALLEL_PRIORITY_2);
    queue.AddFunction(new CCountingJob(log, 1, 2));
    queue.AddFunction(new CCountingJob(log, 2, 1));
    Drain(queue);
    // Job 1 returns itself after its first step and so keeps the slot at head; job 2 gets its turn
    // only after job 1 has answered null.
    EXPECT_EQ(log.Joined(), "s1 s1 d1 s2 d2");
}

namespace {

// A job whose first step hands the work on to a successor.
class CHandOverJob : public CInteruptFunc {
public:
    CHandOverJob(SJobLog& log) : m_Log(log) {}
    CInteruptFunc* Step() override
    {
        m_Log.events.push_back("h");
        // The successor is made before the delete because it takes m_Log from this job. Afterwards
        // only the local pointer may be used.
        CInteruptFunc* pNext = new CCountingJob(m_Log, 99, 1);
        delete this;
        return pNext;
    }

private:
    SJobLog& m_Log;
};

} // namespace

TEST(ParallelQueueTest, ASuccessorRunsInTheSameSlotAheadOfTheJobsBehind)
{
    SJobLog log;
    CParallelQueue queue(PARALLEL_PRIORITY_2);
    queue.AddFunction(new CHandOverJob(log));
    queue.AddFunction(new CCountingJob(log, 2, 1));
    Drain(queue);
    EXPECT_EQ(log.Joined(), "h s99 d99 s2 d2");
}

TEST(ParallelQueueTest, CancelFunctionFindsOnlyLiveJobs)
{
    SJobLog log;
    CParallelQueue queue(PARALLEL_PRIORITY_2);
    auto* pFirst = new CCountingJob(log, 1, 1);
    auto* pSecond = new CCountingJob(log, 2, 5);
    queue.AddFunction(pFirst);
    queue.AddFunction(pSecond);
    queue.Idle();   // the first job finished; its slot is null
    log.events.clear();
    // pFirst points to a deleted job here, so CancelFunction may compare the address with its
    // slots but must not call through it.
    EXPECT_EQ(queue.CancelFunction(pFirst), 0);   // gone already: nothing called
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(queue.CancelFunction(pSecond), 1);
    EXPECT_EQ(log.Joined(), "c2 d2");
    // Both slots are null by now, so a bare search for this pointer would find a match; null has
    // to answer 0 all the same.
    EXPECT_EQ(queue.CancelFunction(nullptr), 0);
    // Head and tail did not move: the two null slots still cost an idle call each.
    EXPECT_EQ(queue.GetHead(), 0);
    EXPECT_EQ(queue.GetTail(), 2);
}

TEST(ParallelQueueTest, CancelAllCancelsOnlyThePresentJobsAndEmptiesTheQueue)
{
    SJobLog log;
    CParallelQueue queue(PARALLEL_PRIORITY_2);
    queue.AddFunction(new CCountingJob(log, 1, 1));
    queue.AddFunction(new CCountingJob(log, 2, 3));
    queue.AddFunction(new CCountingJob(log, 3, 3));
    queue.Idle();   // job 1 finished
    log.events.clear();
    queue.CancelAll();
    EXPECT_EQ(log.Joined(), "c2 d2 c3 d3");
    // Unlike CancelFunction, CancelAll leaves no null slots to walk past, so the next idle call
    // answers 0 at once.
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.Idle(), 0);
}

TEST(ParallelQueueTest, DestroyingAQueueCancelsItsJobs)
{
    SJobLog log;
    {
        CParallelQueue queue(PARALLEL_PRIORITY_8);
        queue.AddFunction(new CCountingJob(log, 7, 3));
    }
    EXPECT_EQ(log.Joined(), "c7 d7");
}

namespace {

// A job whose step enters the idle handling of its own queue again.
class CReentrantJob : public CInteruptFunc {
public:
    CReentrantJob(CParallelQueue& queue, std::vector<int>& answers, int& steps)
        : m_Queue(queue), m_Answers(answers), m_nSteps(steps) {}
    CInteruptFunc* Step() override
    {
        ++m_nSteps;
        // This job still sits in the slot at head, so without a guard the inner call would enter
        // Step again and never end. Both calls come before the delete, while m_Queue and m_Answers
        // can still be reached.
        m_Answers.push_back(m_Queue.Idle());
        m_Answers.push_back(RunIdleQueues());
        delete this;
        return nullptr;
    }

private:
    CParallelQueue& m_Queue;
    std::vector<int>& m_Answers;
    int& m_nSteps;
};

} // namespace

TEST(ParallelQueueTest, ReEntryAnswersOneWithoutAStep)
{
    std::vector<int> answers;
    int steps = 0;
    CParallelQueue queue(PARALLEL_PRIORITY_2);
    queue.AddFunction(new CReentrantJob(queue, answers, steps));
    EXPECT_EQ(queue.Idle(), 1);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(answers, (std::vector<int>{1, 1}));
    // The mark must be gone after the outer call, since a busy queue answers 1 without doing a
    // step.
    EXPECT_FALSE(queue.IsBusy());
}

TEST(ParallelQueueTest, RunIdleQueuesStepsEveryNonEmptyQueueInOrderOfCreation)
{
    SJobLog log;
    CParallelQueue first(PARALLEL_PRIORITY_2);
    CParallelQueue second(PARALLEL_PRIORITY_4);
    CParallelQueue third(PARALLEL_PRIORITY_8);
    // Also shows that no queue with work is left over from an earlier test, which would disturb
    // the order checked below.
    EXPECT_EQ(RunIdleQueues(), 0);
    third.AddFunction(new CCountingJob(log, 3, 1));
    first.AddFunction(new CCountingJob(log, 1, 2));
    EXPECT_NE(RunIdleQueues(), 0);
    // One pass gives each queue with work a single step. The first queue comes ahead of the third
    // although its job was added later, and job 1 still has a step to go.
    EXPECT_EQ(log.Joined(), "s1 s3 d3");
    for (int i = 0; i < 10 && RunIdleQueues() != 0; ++i) {
    }
    EXPECT_EQ(RunIdleQueues(), 0);
    EXPECT_TRUE(second.IsEmpty());
}

TEST(ParallelQueueTest, JobsRunOnlyFromIdleCountTwo)
{
    SJobLog log;
    CParallelQueue queue(PARALLEL_PRIORITY_4);
    queue.AddFunction(new CCountingJob(log, 1, 2));
    // Counts 0 and 1 ask for more idle time and step nothing.
    EXPECT_TRUE(RunIdleQueuesForIdleCount(0, false));
    EXPECT_TRUE(RunIdleQueuesForIdleCount(1, false));
    EXPECT_TRUE(log.events.empty());
    EXPECT_TRUE(RunIdleQueuesForIdleCount(2, false));
    EXPECT_EQ(log.Joined(), "s1");
    EXPECT_TRUE(RunIdleQueuesForIdleCount(3, false));   // last step
    EXPECT_TRUE(RunIdleQueuesForIdleCount(4, false));   // skips the null slot
    EXPECT_FALSE(RunIdleQueuesForIdleCount(5, false));  // nothing left
    EXPECT_TRUE(RunIdleQueuesForIdleCount(6, true));    // the library still wants time
    EXPECT_EQ(log.Joined(), "s1 s1 d1");
}
