// The view frame's list of views: focus cycling over the views that accept
// the focus, removal of the active view, and draw views sized by the frame;
// making a child frame: its style and place, and the frame that goes when it
// makes no views.
#include "FieldsTest.h"
#include "FrameTestSupport.h"

#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "support/MainWindow.h"
#include "ui/TextView.h"
#include "ui/ZVFrameInterface.h"
#include "ui/ZVViewFrame.h"

using namespace fieldtest;

namespace {

// A view that records what the frame asks of it.
class CProbeView : public CZVFrameInterface {
public:
    CProbeView(CWnd* pFrame, bool bTakesFocus) : CZVFrameInterface(pFrame), m_bTakesFocus(bTakesFocus) {}
    void FocusView() override { calls.push_back("view"); }
    void FocusFirstField() override { calls.push_back("first"); }
    void FocusLastField() override { calls.push_back("last"); }
    CWnd* GetViewWindow() override { return nullptr; }
    bool CanTakeFocus() override { return m_bTakesFocus; }
    bool HandleAccelerator(UINT) override { return false; }

    std::vector<std::string> calls;

private:
    bool m_bTakesFocus;
};

using ViewFrameTest = FieldsTest;

TEST_F(ViewFrameTest, FocusCyclesOverTheViewsThatTakeIt)
{
    CZVViewFrame frame;
    CProbeView a(&frame, true);
    CProbeView b(&frame, false);
    CProbeView c(&frame, true);
    frame.AddView(&a);
    frame.AddView(&b);
    frame.AddView(&c);
    frame.SetActiveView(&b);  // refused: B takes no focus
    EXPECT_EQ(frame.GetView(), nullptr);
    frame.SetActiveView(&a);
    ASSERT_EQ(frame.GetView(), &a);

    EXPECT_TRUE(frame.FocusNextView());
    EXPECT_EQ(frame.GetView(), &c);
    EXPECT_EQ(c.calls, (std::vector<std::string>{"first", "view"}));
    EXPECT_TRUE(b.calls.empty());

    EXPECT_TRUE(frame.FocusNextView());
    EXPECT_EQ(frame.GetView(), &a);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"first", "view"}));

    // Backwards from A wraps to the last view that takes the focus.
    EXPECT_TRUE(frame.FocusPreviousView());
    EXPECT_EQ(frame.GetView(), &c);
    EXPECT_EQ(c.calls.back(), "view");
    EXPECT_EQ(c.calls[c.calls.size() - 2], "last");
}

TEST_F(ViewFrameTest, RemovingTheActiveViewLeavesNoneAndFocusMovesNothing)
{
    CZVViewFrame frame;
    CProbeView a(&frame, true);
    frame.AddView(&a);
    {
        CProbeView c(&frame, true);
        frame.AddView(&c);
        frame.SetActiveView(&c);
        ASSERT_EQ(frame.GetView(), &c);
    }  // c takes itself out of the list
    EXPECT_EQ(frame.GetView(), nullptr);
    EXPECT_EQ(frame.GetViews().size(), 2u);
    EXPECT_EQ(frame.GetViews()[1], nullptr);
    EXPECT_TRUE(frame.FocusNextView());
    EXPECT_EQ(frame.GetView(), nullptr);
    EXPECT_TRUE(a.calls.empty());
}

class DrawViewFrameTest : public FrameInMainTest<CZVViewFrame> {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        OpenFrame(CSize(900, 700), CRect(0, 0, 600, 400));
    }
    static CRect WindowRectIn(CWnd* pWnd, CWnd* pParent)
    {
        CRect r;
        pWnd->GetWindowRect(&r);
        pParent->ScreenToClient(&r);
        return r;
    }
};

TEST_F(DrawViewFrameTest, ZeroHeightTakesTheFramesClientAreaAnEmptyRectangleStaysEmpty)
{
    CRect client;
    m_pFrame->GetClientRect(&client);
    auto* pWide = new CTextView(m_pFrame, CRect(0, 0, 200, 0));
    auto* pEmpty = new CTextView(m_pFrame, CRect(0, 0, 0, 0));
    ASSERT_TRUE(::IsWindow(pWide->GetSafeHwnd()));
    ASSERT_TRUE(::IsWindow(pEmpty->GetSafeHwnd()));
    EXPECT_EQ(WindowRectIn(pWide, m_pFrame).Size(), client.Size());
    EXPECT_TRUE(WindowRectIn(pEmpty, m_pFrame).IsRectEmpty());

    // The frame lays the empty one out later.
    pEmpty->MoveToRect(CRect(10, 20, 110, 70));
    EXPECT_EQ(WindowRectIn(pEmpty, m_pFrame), CRect(10, 20, 110, 70));
}

TEST_F(DrawViewFrameTest, ViewsLeaveTheFramesListWhenDestroyed)
{
    auto* pView = new CTextView(m_pFrame, CRect(0, 0, 100, 50));
    m_pFrame->AddView(pView);
    ASSERT_EQ(m_pFrame->GetViews().size(), 1u);
    EXPECT_FALSE(pView->CanTakeFocus());  // no fields: the focus passes it by
    pView->DestroyWindow();                       // deletes the view
    platform::PumpMessages();
    EXPECT_EQ(m_pFrame->GetViews()[0], nullptr);
}

// A view whose window is its frame: it records when the frame sends the
// keys to it anew.
class CFrameWideView : public CProbeView {
public:
    explicit CFrameWideView(CWnd* pFrame) : CProbeView(pFrame, true), m_pFrame(pFrame) {}
    CWnd* GetViewWindow() override { return m_pFrame; }

private:
    CWnd* m_pFrame;
};

TEST_F(DrawViewFrameTest, TheProgramActivatedAgainKeepsTheControlThatHadTheKeys)
{
    CEdit first;
    CEdit second;
    ASSERT_TRUE(first.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 80, 20), m_pFrame, 1));
    ASSERT_TRUE(second.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 30, 80, 50), m_pFrame, 2));
    CFrameWideView view(m_pFrame);
    m_pFrame->AddView(&view);
    m_pFrame->SetActiveView(&view);
    m_pMain->MDIActivate(m_pFrame);
    m_pMain->SetActiveWindow();
    platform::PumpMessages();
    second.SetFocus();
    platform::PumpMessages();
    ASSERT_EQ(CWnd::GetFocus(), &second);
    view.calls.clear();

    // Another program's window comes in front and goes again: while the
    // main window is activated, no control has the focus yet.
    CTestTopWindow other(CRect(700, 0, 900, 100));
    other.SetActiveWindow();
    platform::PumpMessages();
    ASSERT_NE(CWnd::GetFocus(), &second);
    m_pMain->SetActiveWindow();
    platform::PumpMessages();

    EXPECT_EQ(CWnd::GetFocus(), &second);
    EXPECT_TRUE(view.calls.empty()) << "the frame sent the keys to the view's first control: " << view.calls[0];
}

// A frame that counts its deletions and makes (or fails to make) its views.
class CCountedFrame : public CZVViewFrame {
public:
    CCountedFrame(int* pDeleted, bool bViewsMade, bool bMakeTextView)
        : m_pDeleted(pDeleted), m_bViewsMade(bViewsMade), m_bMakeTextView(bMakeTextView)
    {
    }
    ~CCountedFrame() override { ++*m_pDeleted; }
    bool CreateViews() override
    {
        if (m_bMakeTextView)
            AddView(new CTextView(this, CRect(0, 0, 200, 0)));
        return m_bViewsMade;
    }

private:
    int* m_pDeleted;
    bool m_bViewsMade;
    bool m_bMakeTextView;
};

class ChildFrameTest : public FieldsTest {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        m_pMain = m_Main.Open({900, 700});
        ASSERT_NE(m_pMain, nullptr);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        m_Main.Close();
        FieldsTest::TearDown();
    }
    static CRect WindowRectOf(CWnd* pWnd)
    {
        CRect r;
        pWnd->GetWindowRect(&r);
        return r;
    }

    CWinApp m_App;
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
};

TEST_F(ChildFrameTest, ChildFrameIsMadeHiddenWithTheFrameStyle)
{
    int nDeleted = 0;
    auto* pFrame = new CCountedFrame(&nDeleted, true, true);
    EXPECT_FALSE(pFrame->IsCreated());
    ASSERT_TRUE(pFrame->CreateChild(CRect(0, 0, 0, 0)));
    EXPECT_TRUE(pFrame->IsCreated());
    EXPECT_EQ(pFrame->GetStyle(), CZVViewFrame::kFrameStyle);
    EXPECT_EQ(pFrame->GetStyle(), static_cast<DWORD>(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION |
                                                      WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                                                      WS_MAXIMIZEBOX));
    EXPECT_FALSE(pFrame->IsWindowVisible());
    EXPECT_FALSE(pFrame->GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_EQ(pFrame->GetWindowText(), u"");
    EXPECT_EQ(m_pMain->GetMDIChildren(), std::vector<CMDIChildWnd*>{pFrame});
    // The empty rectangle lets the main window choose the place.
    EXPECT_GE(WindowRectOf(pFrame).Width(), 200);
    EXPECT_GE(WindowRectOf(pFrame).Height(), 150);
    ASSERT_EQ(pFrame->GetViews().size(), 1u);

    // A rectangle with a width is the frame's own.
    auto* pWide = new CCountedFrame(&nDeleted, true, false);
    ASSERT_TRUE(pWide->CreateChild(CRect(0, 0, 600, 0)));
    EXPECT_EQ(WindowRectOf(pWide).Width(), 600);
    EXPECT_EQ(nDeleted, 0);
}

TEST_F(ChildFrameTest, FrameWithoutViewsIsDeletedOnce)
{
    for (const bool bWithView : {false, true}) {
        int nDeleted = 0;
        auto* pFrame = new CCountedFrame(&nDeleted, false, bWithView);
        EXPECT_FALSE(pFrame->CreateChild(CRect(10, 10, 400, 300)));
        platform::PumpMessages();
        EXPECT_EQ(nDeleted, 1) << "with a view: " << bWithView;
        EXPECT_TRUE(m_pMain->GetMDIChildren().empty());
    }
    // The base frame makes no views: it is gone too.
    auto* pPlain = new CZVViewFrame;
    EXPECT_FALSE(pPlain->CreateChild(CRect()));
    platform::PumpMessages();
    EXPECT_TRUE(m_pMain->GetMDIChildren().empty());
}

} // namespace
