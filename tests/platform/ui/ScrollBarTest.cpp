// Scroll bars of plain windows: range, page and position, the room they
// take from the client area, the user's actions as WM_VSCROLL and
// WM_HSCROLL, and scrolling the child windows.
#include "platform/ui/ScrollBar.h"

#include <QScrollBar>

#include <vector>

#include "UiTest.h"
#include "platform/ui/WinImpl.h"

namespace {

// Sets scroll ranges on real windows through the platform functions and checks what the window and
// its Qt bars make of them. Scrolled stands in for a program's window and records the scroll
// requests and sizes sent to it. BarOf finds the QScrollBar behind a window, so that a test can
// act on it as a user would. A bar appears only once a range larger than its page is set, or one
// that asks for a disabled bar, so tests call SetScrollInfo before they look for it.
class ScrollBarTest : public UiTest {};

// A child window with both bars that records the scroll requests.
class Scrolled : public CWnd {
public:
    struct Request {
        UINT message;
        UINT code;
        int pos;
    };
    std::vector<Request> requests;
    std::vector<CSize> sizes;
    // Scroll messages end here, while WM_SIZE is only noted and still goes on to CWnd.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_VSCROLL || message == WM_HSCROLL) {
            // The cast to short keeps the sign of a 16-bit position: 0xFFFF is recorded as -1, not
            // 65535.
            requests.push_back({message, LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
            return 0;
        }
        if (message == WM_SIZE)
            sizes.emplace_back(LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Looks at direct children only, so bars inside nested child windows are not taken for this
// window's own. Gives null if there is no bar of that orientation.
QScrollBar* BarOf(CWnd& wnd, Qt::Orientation orientation)
{
    for (QScrollBar* bar : wnd.m_hWnd->widget->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        if (bar->orientation() == orientation)
            return bar;
    return nullptr;
}

TEST_F(ScrollBarTest, RangePageAndPositionAreKeptAndTakeTheirRoom)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_OVERLAPPED, CRect(0, 0, 400, 300), nullptr, 0));
    parent.ShowWindow(SW_SHOW);
    Scrolled wnd;
    ASSERT_TRUE(wnd.CreateEx(0, u"Scrolled", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                             CRect(0, 0, 200, 100), &parent, 5));
    CRect before;
    wnd.GetClientRect(&before);
    // The two styles alone take no room; the bars wait for a range.
    EXPECT_EQ(before, CRect(0, 0, 200, 100));

    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 499;
    info.nPage = 100;
    info.nPos = 450;
    // The last position still shows a full page: 499 - 100 + 1 = 400. The 450 asked for is held
    // there, and the call returns the position really set.
    EXPECT_EQ(platform::SetScrollInfo(&wnd, SB_VERT, info), 400);
    EXPECT_TRUE(platform::IsScrollBarShown(&wnd, SB_VERT));
    EXPECT_FALSE(platform::IsScrollBarShown(&wnd, SB_HORZ));
    SCROLLINFO got;
    got.fMask = SIF_ALL;
    ASSERT_TRUE(platform::GetScrollInfo(&wnd, SB_VERT, &got));
    EXPECT_EQ(got.nMin, 0);
    EXPECT_EQ(got.nMax, 499);
    EXPECT_EQ(got.nPage, 100u);
    EXPECT_EQ(got.nPos, 400);
    // The style is present, but no range was ever set for this bar, so there is nothing to report.
    EXPECT_FALSE(platform::GetScrollInfo(&wnd, SB_HORZ, &got));

    CRect after;
    wnd.GetClientRect(&after);
    EXPECT_LT(after.Width(), 200);
    EXPECT_EQ(after.Height(), 100);
    ASSERT_FALSE(wnd.sizes.empty());
    // Showing the bar shrinks the client area, and the window learns its new size through WM_SIZE.
    EXPECT_EQ(wnd.sizes.back(), CSize(after.Width(), after.Height()));

    // A range within one page hides the bar, or disables it on request.
    info.nMax = 50;
    // 0 to 50 is 51 units, fewer than the page of 100.
    platform::SetScrollInfo(&wnd, SB_VERT, info);
    EXPECT_FALSE(platform::IsScrollBarShown(&wnd, SB_VERT));
    info.fMask |= SIF_DISABLENOSCROLL;
    platform::SetScrollInfo(&wnd, SB_VERT, info);
    EXPECT_TRUE(platform::IsScrollBarShown(&wnd, SB_VERT));
    EXPECT_FALSE(BarOf(wnd, Qt::Vertical)->isEnabled());

    // A window without the style has no bar.
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, u"Plain", u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 6));
    // info still asks for a disabled bar, but that does not create one for a window lacking the
    // style.
    EXPECT_EQ(platform::SetScrollInfo(&plain, SB_VERT, info), 0);
    EXPECT_FALSE(platform::IsScrollBarShown(&plain, SB_VERT));
}

TEST_F(ScrollBarTest, TheUsersActionsReachTheWindow)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_OVERLAPPED, CRect(0, 0, 400, 300), nullptr, 0));
    parent.ShowWindow(SW_SHOW);
    Scrolled wnd;
    ASSERT_TRUE(wnd.CreateEx(0, u"Scrolled", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                             CRect(0, 0, 200, 100), &parent, 5));
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = 999;
    info.nPage = 200;
    platform::SetScrollInfo(&wnd, SB_HORZ, info);
    QScrollBar* bar = BarOf(wnd, Qt::Horizontal);
    ASSERT_NE(bar, nullptr);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    ASSERT_EQ(wnd.requests.size(), 3u);
    EXPECT_EQ(wnd.requests[0].message, WM_HSCROLL);
    // The codes are shared by both directions: SB_LINEDOWN has the same value as SB_LINERIGHT, and
    // SB_BOTTOM the same as SB_RIGHT.
    EXPECT_EQ(wnd.requests[0].code, SB_LINEDOWN);
    EXPECT_EQ(wnd.requests[1].code, SB_PAGEUP);
    EXPECT_EQ(wnd.requests[2].code, SB_BOTTOM);
    // The slider must be down before it moves, since Qt reports a drag only while it is held.
    // Letting go then sends the final position.
    bar->setSliderDown(true);
    bar->setSliderPosition(300);
    bar->setSliderDown(false);
    // Only a lower bound is checked, and the last request is read with back(), so extra messages
    // during the drag do no harm.
    ASSERT_GE(wnd.requests.size(), 5u);
    EXPECT_EQ(wnd.requests[3].code, SB_THUMBTRACK);
    EXPECT_EQ(wnd.requests[3].pos, 300);
    EXPECT_EQ(wnd.requests.back().code, SB_THUMBPOSITION);
}

TEST_F(ScrollBarTest, ScrollWindowMovesTheChildWindows)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_OVERLAPPED, CRect(0, 0, 400, 300), nullptr, 0));
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, u"Child", u"", WS_CHILD | WS_VISIBLE, CRect(10, 20, 60, 70), &parent, 7));
    platform::ScrollWindow(&parent, -5, -15);
    CRect r;
    child.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    // The child moves by the amounts given and keeps its size: left 10 - 5 = 5, top 20 - 15 = 5,
    // still 50 by 50. GetWindowRect gives screen coordinates, hence the conversion first.
    EXPECT_EQ(r, CRect(5, 5, 55, 55));
}

} // namespace
