// Mouse capture, standard cursors, the mouse-leave notice and contexts of a
// chosen resolution.
#include "platform/ui/MouseTrack.h"

#include <QCoreApplication>
#include <QEvent>

#include "UiTest.h"
#include "platform/ui/ImageDC.h"
#include "platform/ui/WinImpl.h"

namespace {

// Exercises capture, cursors and the leave notice on real windows, and the figures an image
// context reports. The Tracked children count two messages in WindowProc before passing them to
// CWnd, and the tests compare those counters after calling the platform functions or sending Qt
// events. Capture and the current cursor are held outside the windows, so what one call sets, the
// next one reports.
class MouseTrackTest : public UiTest {};

class Tracked : public CWnd {
public:
    int leaves = 0;
    int captureChanges = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MOUSELEAVE)
            ++leaves;
        if (message == WM_CAPTURECHANGED)
            ++captureChanges;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(MouseTrackTest, CaptureIsHeldUntilReleased)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_OVERLAPPED, CRect(0, 0, 200, 200), nullptr, 0));
    parent.ShowWindow(SW_SHOW);
    Tracked a;
    ASSERT_TRUE(a.CreateEx(0, u"A", u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 1));
    EXPECT_EQ(platform::GetCapture(), nullptr);
    EXPECT_EQ(platform::SetCapture(&a), nullptr);
    EXPECT_EQ(platform::GetCapture(), &a);
    EXPECT_TRUE(platform::ReleaseCapture());
    EXPECT_EQ(platform::GetCapture(), nullptr);
    // Taking capture from nobody sends no notice, so the single count comes from the release.
    EXPECT_EQ(a.captureChanges, 1);
    {
        Tracked gone;
        ASSERT_TRUE(gone.CreateEx(0, u"B", u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 2));
        // The window still holds capture when its scope ends. Its destruction must clear it, or
        // GetCapture would return a pointer to a dead object.
        platform::SetCapture(&gone);
    }
    EXPECT_EQ(platform::GetCapture(), nullptr);
}

TEST_F(MouseTrackTest, StandardCursorsAndTheLeaveNotice)
{
    const HCURSOR arrow = platform::LoadCursor(IDC_ARROW);
    const HCURSOR sizing = platform::LoadCursor(IDC_SIZEWE);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(arrow, sizing);
    EXPECT_EQ(platform::LoadCursor(IDC_ARROW), arrow);
    EXPECT_EQ(platform::LoadCursor(12345), nullptr);
    EXPECT_EQ(platform::CursorId(sizing), IDC_SIZEWE);
    // Sets a known cursor first, because the next call returns the one it replaces.
    platform::SetCursor(arrow);
    EXPECT_EQ(platform::SetCursor(sizing), arrow);

    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_OVERLAPPED, CRect(0, 0, 200, 200), nullptr, 0));
    Tracked t;
    ASSERT_TRUE(t.CreateEx(0, u"T", u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 1));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(t.m_hWnd->widget, &leave);
    // Nobody has asked for the notice yet, so a Qt leave event produces no WM_MOUSELEAVE.
    EXPECT_EQ(t.leaves, 0);
    EXPECT_TRUE(platform::TrackMouseEvent(&t, TME_LEAVE));
    QCoreApplication::sendEvent(t.m_hWnd->widget, &leave);
    // A request is good for one notice: the second leave, without a new request, must not be
    // counted.
    QCoreApplication::sendEvent(t.m_hWnd->widget, &leave);
    EXPECT_EQ(t.leaves, 1);
}

TEST_F(MouseTrackTest, ImageContextsAnswerTheirChosenSizeAndResolution)
{
    CImageDC measuring;
    // 5100 by 6600 pixels at 600 dpi is a page of 8.5 by 11 inches.
    ASSERT_TRUE(measuring.Create(5100, 6600, 600, false));
    EXPECT_EQ(measuring.GetDeviceCaps(HORZRES), 5100);
    EXPECT_EQ(measuring.GetDeviceCaps(VERTRES), 6600);
    EXPECT_EQ(measuring.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(measuring.GetDeviceCaps(LOGPIXELSY), 600);
    EXPECT_EQ(measuring.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    CImageDC drawn;
    ASSERT_TRUE(drawn.Create(100, 50, 96));
    EXPECT_EQ(drawn.GetDeviceCaps(HORZRES), 100);
    drawn.FillSolidRect(CRect(0, 0, 10, 10), RGB(255, 0, 0));
    EXPECT_FALSE(drawn.Create(0, 10, 96));
}

} // namespace
