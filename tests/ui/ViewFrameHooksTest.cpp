// The view frame's hooks and messages: the close query and the lifecycle
// events, Alt-key accelerators offered to the views, the first and last
// focus views and the background; the static field that makes its own window.
#include "FieldsTest.h"
#include "FrameTestSupport.h"

#include "platform/ui/Frame.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/TestHooks.h"
#include "ui/DialogFonts.h"
#include "ui/TextView.h"
#include "ui/ZVFrameInterface.h"
#include "ui/ZVStaticField.h"
#include "ui/ZVViewFrame.h"

using namespace fieldtest;

namespace {

// Sends window messages to a view frame and checks which hooks, events and views they reach, and
// in what order. CHookFrame overrides the frame's virtual hooks and writes down the calls;
// CKeyView and CFocusProbe are views without a window that give fixed answers and record what the
// frame asks. The fixture opens such a frame in the main window, and a test then sends a message
// or calls the frame and compares the records. The records add up until a test clears them, and a
// CHookFrame refuses to close until bMayClose is set.
class CHookFrame : public CZVViewFrame {
public:
    struct SWheel {
        UINT nFlags;
        short zDelta;
        int x;
        int y;
    };
    BOOL OnMouseWheel(UINT nFlags, short zDelta, int x, int y) override
    {
        wheels.push_back({nFlags, zDelta, x, y});
        return TRUE;
    }
    void OnFrameNotify(WORD nFlag, DWORD dwValue) override { notices.emplace_back(nFlag, dwValue); }
    std::vector<SWheel> wheels;
    std::vector<std::pair<WORD, DWORD>> notices;
    bool CanClose() override
    {
        calls.push_back("can-close");
        return bMayClose;
    }
    void OnClosing() override { calls.push_back("closing"); }
    void OnDestroying() override { calls.push_back("destroying"); }
    // The close query and both lifecycle hooks share this list, so the order between them can be
    // checked.
    std::vector<std::string> calls;
    bool bMayClose = false;
};

class CKeyView : public CZVFrameInterface {
public:
    CKeyView(CWnd* pFrame, bool bTakesFocus, bool bTakesKey, std::vector<int>* pAsked, int nName)
        : CZVFrameInterface(pFrame), m_bTakesFocus(bTakesFocus), m_bTakesKey(bTakesKey), m_pAsked(pAsked),
          m_nName(nName)
    {
    }
    CWnd* GetViewWindow() override { return nullptr; }
    bool CanTakeFocus() override { return m_bTakesFocus; }
    bool HandleAccelerator(UINT nChar) override
    {
        EXPECT_EQ(nChar, static_cast<UINT>('S'));
        m_pAsked->push_back(m_nName);
        return m_bTakesKey;
    }

private:
    bool m_bTakesFocus;
    bool m_bTakesKey;
    // Not owned: several views write to the one list of the test, which shows the order in which
    // they were asked.
    std::vector<int>* m_pAsked;
    int m_nName;
};

// A view that counts the times the frame gives it the focus.
class CFocusProbe : public CZVFrameInterface {
public:
    explicit CFocusProbe(CWnd* pFrame) : CZVFrameInterface(pFrame) {}
    void FocusView() override { ++nFocused; }
    CWnd* GetViewWindow() override { return nullptr; }
    bool CanTakeFocus() override { return true; }
    bool HandleAccelerator(UINT) override { return false; }
    int nFocused = 0;
};

class ViewFrameHooksTest : public FrameInMainTest<CHookFrame> {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        OpenFrame(CSize(900, 700), CRect(0, 0, 600, 400));
    }
};

TEST_F(ViewFrameHooksTest, CloseAsksFirstThenRaisesCloseAndDestroyEvents)
{
    std::vector<std::pair<DWORD, std::vector<std::string>>> events;
    CHookFrame* pFrame = m_pFrame;
    m_pFrame->AddHandlerRecord(
        EVT_LIFECYCLE, this,
        [&events, pFrame](zEvent* pEvt) {
            // Copies the hook calls made so far, which shows the hooks that had run before each
            // event.
            events.emplace_back(pEvt->id, pFrame->calls);
            return 0;
        },
        0, 0);
    // The frame deletes itself with its window, so the handle is what the test can still check
    // after the second WM_CLOSE.
    const HWND hWnd = m_pFrame->GetSafeHwnd();
    m_pFrame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(hWnd));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(m_pFrame->calls, std::vector<std::string>{"can-close"});

    m_pFrame->bMayClose = true;
    m_pFrame->SendMessage(WM_CLOSE);
    platform::PumpMessages();
    EXPECT_FALSE(::IsWindow(hWnd));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, static_cast<DWORD>(WM_CLOSE));
    // The list was not cleared after the refused close, hence two "can-close" entries; "closing"
    // is already there when the WM_CLOSE event is raised.
    EXPECT_EQ(events[0].second, (std::vector<std::string>{"can-close", "can-close", "closing"}));
    EXPECT_EQ(events[1].first, static_cast<DWORD>(WM_DESTROY));
    EXPECT_EQ(events[1].second.back(), "destroying");
}

TEST_F(ViewFrameHooksTest, AltKeyGoesToTheFirstFocusViewThatTakesIt)
{
    std::vector<int> asked;
    CKeyView a(m_pFrame, true, false, &asked, 1);
    CKeyView b(m_pFrame, false, true, &asked, 2);
    CKeyView c(m_pFrame, true, true, &asked, 3);
    CKeyView d(m_pFrame, true, true, &asked, 4);
    for (CZVFrameInterface* pView : {static_cast<CZVFrameInterface*>(&a), static_cast<CZVFrameInterface*>(&b),
                                     static_cast<CZVFrameInterface*>(&c), static_cast<CZVFrameInterface*>(&d)})
        m_pFrame->AddView(pView);
    ASSERT_TRUE(platform::test::PressKey(m_pFrame, 'S', platform::test::MK_ALT_KEY));
    // View 1 is asked and declines; view 2 would take the key but takes no focus, so it is passed
    // over; view 3 takes it, so view 4 is not asked.
    EXPECT_EQ(asked, (std::vector<int>{1, 3}));
    EXPECT_EQ(m_pFrame->GetFirstFocusView(), &a);
    EXPECT_EQ(m_pFrame->GetLastFocusView(), &d);
}

TEST_F(ViewFrameHooksTest, BackgroundIsFilledWithTheFramesColour)
{
    m_pFrame->SetBackgroundColour(RGB(10, 20, 30));
    CRect client;
    m_pFrame->GetClientRect(&client);
    CDC dc;
    // Draws into a bitmap in memory, so the pixel read back comes from EraseBackground and not
    // from what is on the screen.
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* pOld = dc.SelectObject(&bitmap);
    EXPECT_TRUE(m_pFrame->EraseBackground(&dc));
    EXPECT_EQ(dc.GetPixel(client.Width() / 2, client.Height() / 2), RGB(10, 20, 30));
    // The bitmap is destroyed before the device context, being declared after it, and GDI does not
    // delete a bitmap that is still selected.
    dc.SelectObject(pOld);
}

TEST_F(ViewFrameHooksTest, StaticFieldMakesItsOwnWindowInTheHeavyFont)
{
    auto* pView = new CTextView(m_pFrame, CRect(0, 0, 300, 200));
    auto* pField = new CZVStaticField(pView, CRect(10, 10, 110, 30), 0, 1500);
    pView->AddField(pField);
    ASSERT_NE(pField->GetWindow(), nullptr);
    // The upper 16 bits hold the general window styles; the lower ones belong to the control class
    // and are left out of the comparison.
    EXPECT_EQ(pField->GetStyle() & 0xFFFF0000u, CZVStaticField::kDefaultStyle);
    EXPECT_EQ(pField->GetFont(), GetHeavyDialogFont());
    EXPECT_EQ(pField->GetText(), CStr());
    pField->SetText(CStr(u"Degas"));
    EXPECT_EQ(pField->GetWindowText(), u"Degas");
}

TEST_F(ViewFrameHooksTest, BecomingActiveFocusesTheActiveView)
{
    // No active view: nothing to focus, and the caption changes.
    EXPECT_TRUE(m_pFrame->SendMessage(WM_NCACTIVATE, TRUE));
    CFocusProbe probe(m_pFrame);
    m_pFrame->AddView(&probe);
    m_pFrame->SetActiveView(&probe);
    ASSERT_EQ(m_pFrame->GetView(), &probe);
    EXPECT_TRUE(m_pFrame->SendMessage(WM_NCACTIVATE, FALSE));
    // Neither SetActiveView nor losing the activation gives the view the focus.
    EXPECT_EQ(probe.nFocused, 0);
    EXPECT_TRUE(m_pFrame->SendMessage(WM_NCACTIVATE, TRUE));
    EXPECT_EQ(probe.nFocused, 1);

    // Coming back from another child frame does the same.
    auto* pOther = new CHookFrame;
    ASSERT_TRUE(pOther->Create(nullptr, u"Other", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                               CRect(30, 30, 400, 300), m_pMain));
    platform::PumpMessages();
    m_pMain->MDIActivate(pOther);
    platform::PumpMessages();
    ASSERT_EQ(m_pMain->MDIGetActive(), pOther);
    // Making and activating the other frame may already have raised the count, so only the
    // difference is checked.
    const int nBefore = probe.nFocused;
    m_pFrame->Activate();
    platform::PumpMessages();
    ASSERT_EQ(m_pMain->MDIGetActive(), m_pFrame);
    // Once for the caption, once more by the activation itself.
    EXPECT_EQ(probe.nFocused, nBefore + 2);
    pOther->bMayClose = true;
    pOther->DestroyWindow();
}

TEST_F(ViewFrameHooksTest, WheelReachesTheHookWithItsFlagsDeltaAndPlace)
{
    struct Case {
        UINT nFlags;
        short zDelta;
        int x;
        int y;
    };
    // Negative and large values show that the packed 16-bit halves keep their sign: -5 travels as
    // 0xFFFB and must arrive as -5, not 65531.
    const Case cases[] = {{MK_CONTROL, -120, 15, 25}, {0, 240, -5, 30000}, {MK_SHIFT, 1, 0, -1}};
    for (const Case& c : cases) {
        m_pFrame->wheels.clear();
        m_pFrame->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(c.nFlags, static_cast<WORD>(c.zDelta)),
                              MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
        ASSERT_EQ(m_pFrame->wheels.size(), 1u);
        EXPECT_EQ(m_pFrame->wheels[0].nFlags, c.nFlags);
        EXPECT_EQ(m_pFrame->wheels[0].zDelta, c.zDelta);
        // WM_MOUSEWHEEL carries screen coordinates, and the hook gets them unconverted.
        EXPECT_EQ(m_pFrame->wheels[0].x, c.x);
        EXPECT_EQ(m_pFrame->wheels[0].y, c.y);
    }
    // The base frame leaves the wheel to the window's own handling.
    CZVViewFrame plain;
    EXPECT_FALSE(plain.CZVViewFrame::OnMouseWheel(0, 120, 1, 1));
}

TEST_F(ViewFrameHooksTest, FrameNoticesAndTrackingSizes)
{
    CZVViewFrame* pBase = m_pFrame;
    pBase->OnFrameNotify(0, 0x12345678u);
    pBase->OnFrameNotify(0xFFFF, 7);
    EXPECT_EQ(m_pFrame->notices, (std::vector<std::pair<WORD, DWORD>>{{0, 0x12345678u}, {0xFFFF, 7}}));
    pBase->CZVViewFrame::OnFrameNotify(1, 1); // nothing to do

    // Only the sides that are not 0 set a limit.
    m_pFrame->SetMinTrackSize(CRect(0, 0, 300, 0));
    // Only the size of the rectangle matters: the width is 10 - 10 = 0 and sets no limit, the
    // height is 510 - 10 = 500.
    m_pFrame->SetMaxTrackSize(CRect(10, 10, 10, 510));
    MINMAXINFO info{};
    // Four different start values tell the sides apart: a side without a limit must keep its own,
    // so the minimum y stays 2 and the maximum x stays 3.
    info.ptMinTrackSize = {1, 2};
    info.ptMaxTrackSize = {3, 4};
    m_pFrame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 300);
    EXPECT_EQ(info.ptMinTrackSize.y, 2);
    EXPECT_EQ(info.ptMaxTrackSize.x, 3);
    EXPECT_EQ(info.ptMaxTrackSize.y, 500);
}

} // namespace
