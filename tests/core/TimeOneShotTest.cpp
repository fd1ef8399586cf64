#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Stopwatch.h"
#include "core/TimeOneShot.h"

namespace {

// The clock of these tests: it moves only when a test moves it.
std::uint64_t g_nNow = 0;
std::uint64_t FakeTicks() { return g_nNow; }

class TimeOneShotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_nNow = 1000000;
        NTickClock::SetTickSource(&FakeTicks);
    }
    void TearDown() override
    {
        NTickClock::SetTickSource(nullptr);
        EXPECT_EQ(GetFirstPendingTimer(), nullptr);
    }

    // Ticks of the shared 100 ms timer from `phase` ms after now until
    // `limit` ms after now; the time (relative to now) of the first tick at
    // which `fired` holds, or -1.
    template <class Pred>
    static long TickUntil(Pred fired, std::uint64_t phase, std::uint64_t limit)
    {
        const std::uint64_t start = g_nNow;
        for (std::uint64_t t = phase; t <= limit; t += 100) {
            g_nNow = start + t;
            TimeOneShotTick();
            if (fired())
                return static_cast<long>(t);
        }
        return -1;
    }
};

class CCountingReceiver : public CTimeOneShotEvH {
public:
    void OnTimeOut() override { ++m_nCalls; }
    int m_nCalls = 0;
};

TEST_F(TimeOneShotTest, ATimerFiresAtTheFirstTickAtOrAfterItsDueTime)
{
    // Whatever the phase of the 100 ms ticks, 250 ms fire from 250 ms on and
    // before 350 ms; 0 ms fire at the next tick.
    struct SCase { DWORD ms; std::uint64_t phase; long expected; };
    const SCase cases[] = {
        {250, 0, 300}, {250, 1, 301}, {250, 50, 250}, {250, 99, 299},
        {0, 0, 0}, {0, 37, 37}, {100, 0, 100}, {1000, 25, 1025},
    };
    for (const SCase& c : cases) {
        CCountingReceiver receiver;
        CTimeOneShot timer;
        timer.SetHandler(&receiver);
        timer.Start(c.ms);
        EXPECT_TRUE(timer.IsRunning());
        const long at = TickUntil([&] { return receiver.m_nCalls > 0; }, c.phase, 5000);
        EXPECT_EQ(at, c.expected) << c.ms << " ms, phase " << c.phase;
        EXPECT_GE(at, static_cast<long>(c.ms));
        EXPECT_LT(at, static_cast<long>(c.ms) + 100);
        EXPECT_EQ(receiver.m_nCalls, 1);
        EXPECT_FALSE(timer.IsRunning());
    }
}

TEST_F(TimeOneShotTest, PausingAndResumingKeepsTheTimeThatWasLeft)
{
    CCountingReceiver receiver;
    CTimeOneShot timer;
    timer.SetHandler(&receiver);
    timer.Start(1000);
    g_nNow += 400;
    timer.Pause();
    EXPECT_EQ(timer.GetState(), CTimeOneShot::STATE_PAUSED);
    EXPECT_EQ(timer.GetDuration(), 600u);
    EXPECT_EQ(GetFirstPendingTimer(), nullptr);
    // Paused, it never fires.
    EXPECT_EQ(TickUntil([&] { return receiver.m_nCalls > 0; }, 100, 5000), -1);
    timer.Resume();
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(TickUntil([&] { return receiver.m_nCalls > 0; }, 100, 5000), 600);
    EXPECT_EQ(receiver.m_nCalls, 1);
}

TEST_F(TimeOneShotTest, PausingAnOverdueTimerResumesWithZero)
{
    CCountingReceiver receiver;
    CTimeOneShot timer;
    timer.SetHandler(&receiver);
    timer.Start(300);
    g_nNow += 450;   // overdue, but no tick has fired it yet
    timer.Pause();
    EXPECT_EQ(timer.GetDuration(), 0u);
    timer.Resume();
    TimeOneShotTick();
    EXPECT_EQ(receiver.m_nCalls, 1);
}

TEST_F(TimeOneShotTest, PauseAndResumeDoNothingInTheWrongState)
{
    CTimeOneShot timer;
    timer.Resume();
    EXPECT_EQ(timer.GetState(), CTimeOneShot::STATE_IDLE);
    timer.Pause();
    EXPECT_EQ(timer.GetState(), CTimeOneShot::STATE_IDLE);
    timer.Start(500);
    timer.Resume();   // running: no restart
    EXPECT_EQ(timer.GetDuration(), 500u);
    timer.Cancel();
    timer.Cancel();   // harmless
    EXPECT_EQ(timer.GetState(), CTimeOneShot::STATE_IDLE);
}

TEST_F(TimeOneShotTest, RestartingARunningTimerMovesItAndFiresItOnce)
{
    CCountingReceiver a, b;
    CTimeOneShot first, second;
    first.SetHandler(&a);
    second.SetHandler(&b);
    first.Start(200);
    second.Start(500);
    EXPECT_EQ(GetFirstPendingTimer(), &first);
    first.Start(800);   // now after the second
    EXPECT_EQ(GetFirstPendingTimer(), &second);
    EXPECT_EQ(TickUntil([&] { return a.m_nCalls + b.m_nCalls >= 2; }, 100, 5000), 800);
    EXPECT_EQ(a.m_nCalls, 1);
    EXPECT_EQ(b.m_nCalls, 1);
}

// Records the order in which timers fire.
class COrderReceiver : public CTimeOneShotEvH {
public:
    COrderReceiver(std::string& order, char name) : m_Order(order), m_cName(name) {}
    void OnTimeOut() override { m_Order.push_back(m_cName); }

private:
    std::string& m_Order;
    char m_cName;
};

TEST_F(TimeOneShotTest, TimersDueAtTheSameTickFireLastStartedFirst)
{
    std::string order;
    COrderReceiver ra(order, 'a'), rb(order, 'b'), rc(order, 'c');
    CTimeOneShot a, b, c;
    a.SetHandler(&ra);
    b.SetHandler(&rb);
    c.SetHandler(&rc);
    c.Start(300);
    a.Start(200);
    b.Start(200);
    g_nNow += 300;
    TimeOneShotTick();
    EXPECT_EQ(order, "bac");
}

// Restarts its own timer with 0 ms from inside the first call.
class CRestartingReceiver : public CTimeOneShotEvH {
public:
    void OnTimeOut() override
    {
        if (++m_nCalls == 1)
            m_pTimer->Start(0);
    }
    CTimeOneShot* m_pTimer = nullptr;
    int m_nCalls = 0;
};

TEST_F(TimeOneShotTest, AReceiverThatRestartsWithZeroFiresAgainInTheSameTick)
{
    CRestartingReceiver receiver;
    CTimeOneShot timer;
    receiver.m_pTimer = &timer;
    timer.SetHandler(&receiver);
    timer.Start(100);
    g_nNow += 100;
    TimeOneShotTick();
    EXPECT_EQ(receiver.m_nCalls, 2);
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(TimeOneShotTest, ATimerWithoutReceiverExpiresSilently)
{
    CTimeOneShot timer;
    EXPECT_FALSE(timer.HasHandler());
    timer.Start(0);
    TimeOneShotTick();
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(TimeOneShotTest, NothingFiresEarlyAcrossThe32BitWrapOfTheMillisecondCount)
{
    // 50 ms before 2^32 ms since the clock's origin: a 32-bit due tick would
    // wrap to a small number and look due at once.
    g_nNow = 0xFFFFFFFFull - 50;
    CCountingReceiver receiver;
    CTimeOneShot timer;
    timer.SetHandler(&receiver);
    timer.Start(200);
    TimeOneShotTick();
    EXPECT_EQ(receiver.m_nCalls, 0);
    EXPECT_EQ(TickUntil([&] { return receiver.m_nCalls > 0; }, 100, 1000), 200);
}

TEST_F(TimeOneShotTest, DestroyingARunningTimerTakesItOutOfTheList)
{
    CTimeOneShot keep;
    {
        CTimeOneShot gone;
        gone.Start(100);
        keep.Start(200);
        EXPECT_EQ(GetFirstPendingTimer(), &gone);
    }
    EXPECT_EQ(GetFirstPendingTimer(), &keep);
    keep.Cancel();
}

struct SIdReceiver {
    void OnTimeOut(DWORD id) { ids.push_back(id); }
    std::vector<DWORD> ids;
};

TEST_F(TimeOneShotTest, AnIdTimerTellsItsReceiverWhichTimerExpired)
{
    SIdReceiver receiver;
    CTimeIDOneShot<SIdReceiver, DWORD> first, second;
    EXPECT_FALSE(first.HasHandler());
    first.SetHandler(&receiver, 7);
    second.SetHandler(&receiver, 9);
    EXPECT_TRUE(first.HasHandler());
    second.Start(100);
    first.Start(200);
    EXPECT_EQ(TickUntil([&] { return receiver.ids.size() == 2; }, 100, 1000), 200);
    EXPECT_EQ(receiver.ids, (std::vector<DWORD>{9, 7}));
}

int g_nStarterCalls = 0;
void CountingStarter() { ++g_nStarterCalls; }

TEST_F(TimeOneShotTest, TheSharedSystemTimerIsStartedOnceWhenATimerAndAStarterExist)
{
    // Timers exist already in this process (the tests above), so installing
    // the starter starts the system timer at once, and only once.
    CTimeOneShot timer;
    ASSERT_FALSE(IsOneShotSystemTimerStarted());
    SetOneShotTimerStarter(&CountingStarter);
    EXPECT_EQ(g_nStarterCalls, 1);
    EXPECT_TRUE(IsOneShotSystemTimerStarted());
    CTimeOneShot another;
    SetOneShotTimerStarter(&CountingStarter);
    EXPECT_EQ(g_nStarterCalls, 1);
}

} // namespace
