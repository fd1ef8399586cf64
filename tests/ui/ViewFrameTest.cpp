// The view frame's list of views: focus cycling over the views that accept
// the focus, removal of the active view, and draw views sized by the frame.
#include "FieldsTest.h"

#include "platform/ui/Frame.h"
#include "ui/TextView.h"
#include "ui/ZVFrameInterface.h"
#include "ui/ZVViewFrame.h"

using namespace fieldtest;

namespace {

// A view that records what the frame asks of it.
class CProbeView : public CZVFrameInterface {
public:
    CProbeView(CWnd* pFrame, bool bTakesFocus) : CZVFrameInterface(pFrame), m_bTakesFocus(bTakesFocus) {}
    void ActivateView() override { calls.push_back("view"); }
    void ActivateFirstField() override { calls.push_back("first"); }
    void ActivateLastField() override { calls.push_back("last"); }
    CWnd* GetViewWindow() override { return nullptr; }
    bool HasFocusableFields() override { return m_bTakesFocus; }
    bool HandleMnemonic(UINT) override { return false; }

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
    frame.MakeViewActive(&b);  // refused: B takes no focus
    EXPECT_EQ(frame.GetActiveViewInterface(), nullptr);
    frame.MakeViewActive(&a);
    ASSERT_EQ(frame.GetActiveViewInterface(), &a);

    EXPECT_TRUE(frame.FocusNextView());
    EXPECT_EQ(frame.GetActiveViewInterface(), &c);
    EXPECT_EQ(c.calls, (std::vector<std::string>{"first", "view"}));
    EXPECT_TRUE(b.calls.empty());

    EXPECT_TRUE(frame.FocusNextView());
    EXPECT_EQ(frame.GetActiveViewInterface(), &a);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"first", "view"}));

    // Backwards from A wraps to the last view that takes the focus.
    EXPECT_TRUE(frame.FocusPreviousView());
    EXPECT_EQ(frame.GetActiveViewInterface(), &c);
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
        frame.MakeViewActive(&c);
        ASSERT_EQ(frame.GetActiveViewInterface(), &c);
    }  // c takes itself out of the list
    EXPECT_EQ(frame.GetActiveViewInterface(), nullptr);
    EXPECT_EQ(frame.GetViews().size(), 2u);
    EXPECT_EQ(frame.GetViews()[1], nullptr);
    EXPECT_TRUE(frame.FocusNextView());
    EXPECT_EQ(frame.GetActiveViewInterface(), nullptr);
    EXPECT_TRUE(a.calls.empty());
}

class DrawViewFrameTest : public FieldsTest {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700),
                                    nullptr, 0));
        m_pFrame = new CZVViewFrame;
        ASSERT_TRUE(m_pFrame->Create(nullptr, u"Frame", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                     CRect(0, 0, 600, 400), m_pMain));
        platform::PumpMessages();
    }
    void TearDown() override
    {
        if (::IsWindow(m_pMain->GetSafeHwnd()))
            m_pMain->DestroyWindow();
        platform::PumpMessages();
        FieldsTest::TearDown();
    }
    static CRect WindowRectIn(CWnd* pWnd, CWnd* pParent)
    {
        CRect r;
        pWnd->GetWindowRect(&r);
        pParent->ScreenToClient(&r);
        return r;
    }

    CMDIFrameWnd* m_pMain = nullptr;
    CZVViewFrame* m_pFrame = nullptr;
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
    EXPECT_FALSE(pView->HasFocusableFields());  // no fields: the focus passes it by
    pView->DestroyWindow();                       // deletes the view
    platform::PumpMessages();
    EXPECT_EQ(m_pFrame->GetViews()[0], nullptr);
}

} // namespace
