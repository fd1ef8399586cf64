/*
 * Checks the NThread classes: threads started from heap objects that Join deletes, counting
 * semaphores, mutexes with an owner, and the critical section. CProbeThread runs a chosen body and
 * reports through an SProbe, which the test keeps on its own stack because the thread object is
 * gone after Join. Tests poll those counters or use semaphores to bring the other thread to a
 * known point before they check anything. The last test runs in a forked child, since it is about
 * what happens while a process exits.
 */
#include "core/Thread.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <thread>

using namespace NThread;

namespace {

// Records what happened to it in counters that outlive the object.
struct SProbe
{
    // Atomic because the started thread raises the counters while the test thread polls them.
    std::atomic<int> runs{0};
    std::atomic<int> exits{0};
    std::atomic<int> stopRequests{0};
    std::atomic<int> destroyed{0};
    std::atomic<ThreadId> bodyThreadId{0};
};

class CProbeThread : public CDetachedThread
{
public:
    // WaitForStop ends only after a stop request, so a test that uses it has to call Join.
    enum class EBody { Return, Throw, WaitForStop };

    // The probe is held by reference and must outlive the thread object, whose destructor still
    // writes to it.
    CProbeThread(SProbe& probe, EBody body, int exitCode) : m_probe(probe), m_body(body), m_exitCode(exitCode) {}
    ~CProbeThread() override { ++m_probe.destroyed; }

protected:
    int Run() override
    {
        // Stored before runs is raised: a test that has seen runs reach 1 can then rely on the id
        // being there.
        m_probe.bodyThreadId = CurrentThreadId();
        ++m_probe.runs;
        switch (m_body)
        {
        case EBody::Throw:
            throw std::runtime_error("body failed");
        case EBody::WaitForStop:
            while (!IsStopRequested())
                Sleep(1);
            break;
        case EBody::Return:
            break;
        }
        return m_exitCode;
    }
    // Only counts the call. The flag that IsStopRequested reads is raised without help from this
    // override, as the waiting body does end.
    void RequestStop() override { ++m_probe.stopRequests; }
    void OnThreadExit() override { ++m_probe.exits; }

private:
    SProbe& m_probe;
    EBody m_body;
    int m_exitCode;
};

// There is no time limit, so a value that is never reached hangs the test.
void WaitUntil(const std::atomic<int>& counter, int value)
{
    while (counter.load() < value)
        Sleep(1);
}

} // namespace

TEST(ThreadTest, JoinStopsARunningBodyAndDeletesTheObject)
{
    SProbe probe;
    auto* thread = new CProbeThread(probe, CProbeThread::EBody::WaitForStop, 7);
    EXPECT_EQ(STATE_CREATED, thread->GetState());
    ASSERT_EQ(START_OK, thread->Start(PRIORITY_NORMAL, 0));
    EXPECT_NE(0u, thread->GetThreadId());
    // Without this wait the body might not have begun when the state and its thread id are
    // compared.
    WaitUntil(probe.runs, 1);
    EXPECT_FALSE(thread->IsStopRequested());
    EXPECT_EQ(STATE_RUNNING, thread->GetState());
    EXPECT_EQ(thread->GetThreadId(), probe.bodyThreadId.load());
    EXPECT_NE(CurrentThreadId(), probe.bodyThreadId.load());

    int exitCode = 0;
    // Join asks the body to stop, waits for it and deletes the object, so from here on only probe
    // and exitCode may be used.
    EXPECT_EQ(0u, thread->Join(&exitCode));
    EXPECT_EQ(7, exitCode);
    EXPECT_EQ(1, probe.stopRequests.load());
    EXPECT_EQ(1, probe.exits.load());
    EXPECT_EQ(1, probe.destroyed.load());
}

TEST(ThreadTest, JoinAfterTheThreadEndedOnItsOwnReturnsItsResult)
{
    SProbe probe;
    auto* thread = new CProbeThread(probe, CProbeThread::EBody::Return, 42);
    ASSERT_EQ(START_OK, thread->Start());
    WaitUntil(probe.exits, 1);
    // OnThreadExit runs before the state turns to ended, so having seen exits is not enough.
    while (thread->GetState() != STATE_ENDED)
        Sleep(1);
    // Gives a deletion by the thread itself time to show up in the counter.
    Sleep(5);
    // The object survives its thread until Join has ended it.
    EXPECT_EQ(0, probe.destroyed.load());

    int exitCode = 0;
    EXPECT_EQ(0u, thread->Join(&exitCode));
    EXPECT_EQ(42, exitCode);
    EXPECT_EQ(1, probe.destroyed.load());
}

TEST(ThreadTest, ExitCodeOfStillActiveDoesNotHangJoin)
{
    SProbe probe;
    // 259 is STILL_ACTIVE in the Windows API. A Join that judged by the exit code alone would take
    // this finished thread for a running one and wait forever.
    auto* thread = new CProbeThread(probe, CProbeThread::EBody::Return, 259);
    ASSERT_EQ(START_OK, thread->Start());
    int exitCode = 0;
    EXPECT_EQ(0u, thread->Join(&exitCode));
    EXPECT_EQ(259, exitCode);
}

TEST(ThreadTest, ABodyThatThrowsGivesMinusOneAndStillExits)
{
    SProbe probe;
    auto* thread = new CProbeThread(probe, CProbeThread::EBody::Throw, 0);
    ASSERT_EQ(START_OK, thread->Start());
    int exitCode = 0;
    // The exception stays inside the thread. Join reports 2 instead of 0 and the code becomes -1,
    // but the exit hook and the deletion still take place.
    EXPECT_EQ(2u, thread->Join(&exitCode));
    EXPECT_EQ(-1, exitCode);
    EXPECT_EQ(1, probe.exits.load());
    EXPECT_EQ(1, probe.destroyed.load());
}

TEST(ThreadTest, PriorityKinds)
{
    const struct
    {
        // Kinds 0 to 4 map to priorities -2 to 2; the unlisted kind 7 falls back to 0.
        std::uint32_t kind;
        int priority;
    } cases[] = {{0, -2}, {1, -1}, {2, 0}, {3, 1}, {4, 2}, {7, 0}};
    for (const auto& c : cases)
    {
        SProbe probe;
        auto* thread = new CProbeThread(probe, CProbeThread::EBody::Return, 0);
        ASSERT_EQ(START_OK, thread->Start(c.kind, 0));
        EXPECT_EQ(c.priority, thread->GetPriority()) << "kind " << c.kind;
        EXPECT_EQ(0u, thread->Join());
        EXPECT_EQ(1, probe.runs.load());
    }
}

TEST(ThreadTest, AnUnstartedObjectIsJoinedWithoutAThreadAndStaysWithItsOwner)
{
    SProbe probe;
    {
        // A stack object shows that Join leaves an unstarted thread alone: deleting it would be an
        // error, and destroyed would already be 1 inside the scope.
        CProbeThread thread(probe, CProbeThread::EBody::Return, 0);
        int exitCode = 0;
        EXPECT_EQ(2u, thread.Join(&exitCode));
        EXPECT_EQ(-1, exitCode);
        EXPECT_EQ(0, probe.destroyed.load());
    }
    EXPECT_EQ(1, probe.destroyed.load());
    EXPECT_EQ(0, probe.runs.load());
}

TEST(ThreadTest, SemaphoreCountsWaitsAndReleases)
{
    // Starts at 1 with a maximum of 2. The first wait takes the count to 0, two releases bring it
    // to 2, the third is refused, and the last two waits succeed only because the refused one
    // changed nothing.
    CSemaphore semaphore(1, 2);
    ASSERT_TRUE(semaphore.IsValid());
    EXPECT_EQ(RESULT_OK, semaphore.TryWait());
    EXPECT_EQ(RESULT_BUSY, semaphore.TryWait());
    EXPECT_EQ(RESULT_TIMEOUT, semaphore.Wait(1));
    EXPECT_EQ(RESULT_OK, semaphore.Release());
    EXPECT_EQ(RESULT_OK, semaphore.Release());
    EXPECT_EQ(RESULT_TIMEOUT_OR_FULL, semaphore.Release());
    EXPECT_EQ(RESULT_OK, semaphore.Wait());
    EXPECT_EQ(RESULT_OK, semaphore.Wait(0));
}

TEST(ThreadTest, ReleaseAtTheMaximumReturnsFour)
{
    CSemaphore semaphore(1, 1);
    EXPECT_EQ(RESULT_TIMEOUT_OR_FULL, semaphore.Release());
    // A maximum of 0 means no upper limit; taken literally, it would refuse this release.
    CSemaphore unlimited(0, 0);
    EXPECT_EQ(RESULT_OK, unlimited.Release());
}

TEST(ThreadTest, SemaphoreHandsOverBetweenThreads)
{
    CSemaphore job(0, 1);
    CSemaphore done(0, 1);
    std::thread worker([&] {
        if (job.Wait() == RESULT_OK)
            done.Release();
    });
    EXPECT_EQ(RESULT_OK, job.Release());
    EXPECT_EQ(RESULT_OK, done.Wait());
    worker.join();
}

TEST(ThreadTest, AFailedSemaphoreAnswersOneToEverything)
{
    // The pairs are an initial count above the maximum, a negative initial count and a negative
    // maximum. Even Wait without a time limit must return at once on such an object.
    for (auto [initial, maximum] : {std::pair{2, 1}, std::pair{-1, 5}, std::pair{0, -3}})
    {
        CSemaphore semaphore(initial, maximum);
        EXPECT_FALSE(semaphore.IsValid());
        EXPECT_EQ(RESULT_NO_OBJECT, semaphore.Wait());
        EXPECT_EQ(RESULT_NO_OBJECT, semaphore.Wait(5));
        EXPECT_EQ(RESULT_NO_OBJECT, semaphore.TryWait());
        EXPECT_EQ(RESULT_NO_OBJECT, semaphore.Release());
    }
}

TEST(ThreadTest, DoubleLockOnTheOwningThreadReturnsTwoAndOwnsOnce)
{
    CMutex mutex;
    ASSERT_TRUE(mutex.IsValid());
    EXPECT_EQ(RESULT_OK, mutex.Lock());
    EXPECT_EQ(CurrentThreadId(), mutex.GetOwner());
    // The mutex is not recursive, but a second Lock by its owner returns at once instead of
    // blocking forever. It is not counted either, so a single Unlock is enough.
    EXPECT_EQ(RESULT_BUSY, mutex.Lock());
    EXPECT_EQ(RESULT_BUSY, mutex.TryLock());
    EXPECT_EQ(RESULT_OK, mutex.Unlock());
    // Owned once: one Unlock freed it.
    EXPECT_EQ(0u, mutex.GetOwner());
    EXPECT_EQ(RESULT_FAILED, mutex.Unlock());

    std::uint32_t other = 99;
    // Only another thread can show that the mutex is really free; 99 would remain if the lambda
    // had stored no result.
    std::thread([&] {
        other = mutex.TryLock();
        mutex.Unlock();
    }).join();
    EXPECT_EQ(RESULT_OK, other);
}

TEST(ThreadTest, MutexHeldByAnotherThread)
{
    CMutex mutex;
    CSemaphore locked(0, 1);
    CSemaphore finish(0, 1);
    std::uint32_t foreignUnlock = 99;
    std::thread holder([&] {
        mutex.Lock();
        locked.Release();
        finish.Wait();
        mutex.Unlock();
    });
    // From here until finish is released the holder surely owns the mutex, so the results below do
    // not depend on timing.
    ASSERT_EQ(RESULT_OK, locked.Wait());
    // A mutex held elsewhere answers TryLock differently from one that the caller holds itself,
    // which gives RESULT_BUSY.
    EXPECT_EQ(RESULT_TIMEOUT, mutex.TryLock());
    EXPECT_EQ(RESULT_TIMEOUT_OR_FULL, mutex.Lock(2));
    // Another thread's Unlock does not take the mutex from its owner.
    foreignUnlock = mutex.Unlock();
    EXPECT_EQ(RESULT_FAILED, foreignUnlock);
    EXPECT_NE(0u, mutex.GetOwner());
    EXPECT_NE(CurrentThreadId(), mutex.GetOwner());
    finish.Release();
    EXPECT_EQ(RESULT_OK, mutex.Lock());
    EXPECT_EQ(RESULT_OK, mutex.Unlock());
    holder.join();
}

TEST(ThreadTest, AMutexAbandonedByItsThreadGoesToTheNextWaiter)
{
    CMutex mutex;
    // The thread ends without unlocking. The next Lock has to get the mutex as a normal owner,
    // with no special result for the abandonment.
    std::thread([&] { EXPECT_EQ(RESULT_OK, mutex.Lock()); }).join();
    EXPECT_EQ(RESULT_OK, mutex.Lock(1000));
    EXPECT_EQ(CurrentThreadId(), mutex.GetOwner());
    EXPECT_EQ(RESULT_OK, mutex.Unlock());
}

TEST(ThreadTest, MutexLockIsScoped)
{
    CMutex mutex;
    {
        MutexLock lock(mutex);
        EXPECT_TRUE(lock.IsLocked());
        // This lock fails because the thread already owns the mutex. Its Unlock must then do
        // nothing, or it would release what the first lock holds.
        MutexLock again(mutex, 0);
        EXPECT_FALSE(again.IsLocked());
        EXPECT_EQ(RESULT_BUSY, again.GetResult());
        EXPECT_FALSE(again.Unlock());
        EXPECT_TRUE(lock.Unlock());
        EXPECT_FALSE(lock.Unlock());
        EXPECT_EQ(0u, mutex.GetOwner());
        // When the scope ends, only this lock still owns the mutex, so it alone may release it.
        MutexLock third(mutex);
        EXPECT_TRUE(third.IsLocked());
    }
    // Leaving the scope released it.
    EXPECT_EQ(0u, mutex.GetOwner());
}

TEST(ThreadTest, CriticalSectionLockEntersAndLeaves)
{
    CCriticalSection section;
    int value = 0;
    {
        CCriticalSectionLock lock(section);
        CCriticalSectionLock nested(section);  // recursive on the same thread
        value = 1;
        // Leaves the inner level early; the destructor must not leave it again. With the levels
        // out of balance, the thread below could block and the join would hang.
        nested.Leave();
    }
    std::thread([&] {
        CCriticalSectionLock lock(section);
        value = 2;
    }).join();
    EXPECT_EQ(2, value);
}

// A static object's destructor runs after the main thread's thread-local
// objects are gone; locking a mutex there must still work.
TEST(ThreadTest, AMutexCanBeLockedByAStaticDestructorAtExit)
{
    // The child can end through std::exit without ending the test program, and the parent reads
    // the verdict from its exit status.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct SAtExit {
            NThread::CMutex mutex;
            ~SAtExit()
            {
                NThread::MutexLock lock(mutex);
                if (!lock.IsLocked())
                    std::_Exit(3);
            }
        };
        static SAtExit s_atExit;
        // Locking once creates the thread-local list, so that it has really been destroyed when
        // the static destructor runs.
        NThread::MutexLock warm(s_atExit.mutex); // the thread's list exists
        // std::exit does not destroy local objects, so without this call the mutex would still be
        // locked during the static destructor.
        warm.Unlock();
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Tells a normal exit from a child killed by a signal, such as a crash in the destructor;
    // status 3 would mean the lock was refused.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
