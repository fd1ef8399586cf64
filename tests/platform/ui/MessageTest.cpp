// Posted and sent messages, registered numbers, timers, the tick clock, idle
// calls, exceptions in the message loop, and the wheel.
#include "UiTest.h"

#include "platform/ui/Controls.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// A plain top-level window that records the messages it gets.
class Recorder : public CWnd {
public:
    Recorder() { CreateEx(0, nullptr, u"recorder", WS_OVERLAPPED, CRect(0, 0, 200, 100), nullptr, 0); }
    std::vector<MSG> got;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_USER || message == WM_TIMER) got.push_back({m_hWnd, message, wParam, lParam, GetTickCount()});
        if (message == WM_USER + 7) return static_cast<LRESULT>(wParam + lParam);
        if (message == WM_USER + 9) throw std::runtime_error("handler failed");
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

using MessageTest = UiTest;

TEST_F(MessageTest, PostedMessagesArriveInOrder)
{
    Recorder w;
    ASSERT_TRUE(IsWindow(w.m_hWnd));
    for (UINT i = 0; i < 20; ++i) ASSERT_TRUE(w.PostMessage(WM_USER + (i % 3), i, -static_cast<LPARAM>(i)));
    EXPECT_TRUE(w.got.empty()); // nothing is delivered before the loop runs
    platform::PumpMessages();
    ASSERT_EQ(w.got.size(), 20u);
    for (UINT i = 0; i < 20; ++i) {
        EXPECT_EQ(w.got[i].message, WM_USER + (i % 3));
        EXPECT_EQ(w.got[i].wParam, i);
        EXPECT_EQ(w.got[i].lParam, -static_cast<LPARAM>(i));
    }
}

TEST_F(MessageTest, SendMessageAnswersAtOnce)
{
    Recorder w;
    EXPECT_EQ(w.SendMessage(WM_USER + 7, 40, 2), 42);
    EXPECT_EQ(SendMessage(w.m_hWnd, WM_USER + 7, 1, 2), 3);
    ASSERT_EQ(w.got.size(), 2u);
}

TEST_F(MessageTest, MessagesToADestroyedWindowAreDropped)
{
    auto* w = new Recorder;
    const HWND h = w->m_hWnd;
    w->PostMessage(WM_USER + 1);
    delete w;
    EXPECT_FALSE(IsWindow(h));
    platform::PumpMessages(); // must not reach the deleted object
    EXPECT_EQ(SendMessage(h, WM_USER + 7, 1, 1), 0);
    EXPECT_FALSE(PostMessage(nullptr, WM_USER, 0, 0));
}

TEST_F(MessageTest, RegisteredNamesGiveStableNumbers)
{
    const UINT a = RegisterWindowMessage(u"WM_MOVELISTBOXENTRY");
    const UINT b = RegisterWindowMessage(u"WM_MOVELISTBOXENTRY");
    const UINT c = RegisterWindowMessage(u"wm_movelistboxentry");
    const UINT d = RegisterWindowMessage(u"Halden.OtherMessage");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c); // names are compared without regard to case
    EXPECT_NE(a, d);
    EXPECT_GE(d, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage(u""), 0u);
}

TEST_F(MessageTest, TickClockMovesForward)
{
    const DWORD a = GetTickCount();
    platform::RunMessageLoopFor(20);
    const DWORD b = GetTickCount();
    EXPECT_GE(static_cast<DWORD>(b - a), 20u);
}

TEST_F(MessageTest, WindowTimerOf250msFiresNoSoonerThan250msAndOncePerPeriod)
{
    Recorder w;
    const DWORD start = GetTickCount();
    ASSERT_EQ(w.SetTimer(5, 250), 5u);
    // Run until 500 ms after the start and until it fired. How late a tick
    // comes depends on the machine's load; how soon it comes does not.
    platform::RunMessageLoopUntil([&] { return GetTickCount() - start >= 500 && !w.got.empty(); }, 60000);
    w.KillTimer(5);
    ASSERT_GE(w.got.size(), 1u);
    EXPECT_EQ(w.got[0].message, WM_TIMER);
    EXPECT_EQ(w.got[0].wParam, 5u);
    const DWORD when = w.got[0].time - start;
    EXPECT_GE(when, 250u);
    // Once a period: a second tick never comes within the first 500 ms.
    const size_t within = static_cast<size_t>(std::count_if(w.got.begin(), w.got.end(), [&](const MSG& m) { return m.time - start < 500; }));
    EXPECT_LE(within, 1u);
}

int g_threadTicks = 0;
void CALLBACK_Tick(HWND hWnd, UINT message, UINT_PTR, DWORD)
{
    EXPECT_EQ(hWnd, nullptr);
    EXPECT_EQ(message, WM_TIMER);
    ++g_threadTicks;
}

TEST_F(MessageTest, ThreadTimerWithoutWindowCallsItsProcedure)
{
    g_threadTicks = 0;
    const UINT_PTR id = SetTimer(nullptr, 0, 100, &CALLBACK_Tick);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(platform::RunMessageLoopUntil([] { return g_threadTicks >= 2; }, 60000));
    EXPECT_TRUE(KillTimer(nullptr, id));
    EXPECT_FALSE(KillTimer(nullptr, id));
    const int seen = g_threadTicks;
    platform::RunMessageLoopFor(150);
    EXPECT_EQ(g_threadTicks, seen);
}

// An application whose idle calls record their counts.
class IdleApp : public CWinApp {
public:
    std::vector<LONG> counts;
    int stopAfter = 6;
    BOOL OnIdle(LONG count) override
    {
        counts.push_back(count);
        CWinApp::OnIdle(count);
        return static_cast<int>(counts.size()) % stopAfter != 0;
    }
};

TEST_F(MessageTest, IdleCountGrowsAndStartsAgainAfterInput)
{
    IdleApp app;
    Recorder w;
    platform::StartIdleCalls();
    ASSERT_TRUE(platform::RunMessageLoopUntil([&] { return app.counts.size() >= 6; }, 60000));
    platform::RunMessageLoopFor(20);
    // Six calls, then no more while nothing happens.
    ASSERT_EQ(app.counts.size(), 6u);
    EXPECT_EQ(app.counts, (std::vector<LONG>{0, 1, 2, 3, 4, 5}));
    // A posted message is input: the count starts again at 0.
    w.PostMessage(WM_USER + 1);
    ASSERT_TRUE(platform::RunMessageLoopUntil([&] { return app.counts.size() >= 12; }, 60000));
    EXPECT_EQ(std::vector<LONG>(app.counts.begin() + 6, app.counts.begin() + 9), (std::vector<LONG>{0, 1, 2}));
    platform::StopIdleCalls();
}

TEST_F(MessageTest, ExceptionInAHandlerEndsTheLoopAndReachesItsRunner)
{
    Recorder w;
    w.PostMessage(WM_USER + 9);
    w.PostMessage(WM_USER + 2);
    EXPECT_THROW(platform::RunMessageLoopFor(2000), std::runtime_error);
    // The loop after it runs normally again.
    platform::RunMessageLoopFor(10);
}

TEST_F(MessageTest, ApplicationRunEndsWithTheExceptionSoItsOwnerCanReport)
{
    class FailingApp : public CWinApp {
    public:
        int Run() override
        {
            try {
                return CWinApp::Run();
            } catch (const std::exception& e) {
                reported = e.what();
                return 0;
            }
        }
        std::string reported;
    } app;
    Recorder w;
    w.PostMessage(WM_USER + 9);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.reported, "handler failed");
}

// The wheel goes to the window under the mouse with the key state and the
// signed delta. (A wheel the window leaves to its own handling goes on to its
// parent; Qt does that for the wheel of the real mouse only.)
TEST_F(MessageTest, WheelCarriesTheKeyStateAndTheDelta)
{
    class WheelWindow : public CWnd {
    public:
        std::vector<std::pair<UINT, short>> got;
        BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override
        {
            got.emplace_back(flags, delta);
            return CWnd::OnMouseWheel(flags, delta, point);
        }
    };
    WheelWindow host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, u"host", WS_OVERLAPPED, CRect(0, 0, 300, 200), nullptr, 0));
    host.ShowWindow(SW_SHOW);
    WheelWindow child;
    ASSERT_TRUE(child.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 110), &host, 5));
    platform::PumpMessages();
    QWidget* w = platform::WidgetOf(child.m_hWnd);
    ASSERT_NE(w, nullptr);
    struct Case {
        Qt::KeyboardModifiers modifiers;
        UINT flags;
        int delta;
    };
    for (const Case c : {Case{Qt::ControlModifier, MK_CONTROL, -120}, Case{Qt::ShiftModifier, MK_SHIFT, 240},
                         Case{Qt::NoModifier, 0, 120}}) {
        host.got.clear();
        child.got.clear();
        QWheelEvent wheel(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, c.delta), Qt::NoButton,
                          c.modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
        const std::vector<std::pair<UINT, short>> expected{{c.flags, static_cast<short>(c.delta)}};
        EXPECT_EQ(child.got, expected);
    }
}

} // namespace
