// The simple instrument window: three views made by callbacks, no button
// row and so no status bar, the bottom height, and a picture.
#include "WindowTestSupport.h"

#include "ui/statemachine/InstrumentSimpleController.h"

using namespace statetest;

namespace {

// The tests pass an object of this type as the context pointer of the callbacks. MakeView adds one
// text for each view it builds, so the vector shows which callbacks ran and in what order.
struct SMade {
    std::vector<CStr> texts;
};

CWnd* MakeView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect&, const char16_t* pszText)
{
    // The cast is unchecked: whoever installs a callback built on MakeView must pass an SMade as
    // the context.
    static_cast<SMade*>(pContext)->texts.push_back(pszText);
    // The view starts with an empty rectangle and the rectangle offered by the frame is ignored,
    // so the positions checked later come from the frame's own layout.
    auto* pView = new CZVView(pFrame, CRect(0, 0, 0, 0), 0);
    auto* pLabel = new CZVStaticField(pView, CRect(0, 0, 300, 24), WS_CHILD | WS_VISIBLE, 1000);
    pLabel->SetText(pszText);
    pView->AddLayoutField(pLabel, CZVView::LAYOUT_LEFT);
    pView->AttachFields();
    return pView;
}
CWnd* MakeMain(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    return MakeView(pContext, pFrame, rect, u"Pressures and temperatures");
}
CWnd* MakeMiddle(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    return MakeView(pContext, pFrame, rect, u"Valve states");
}
CWnd* MakeBottom(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    return MakeView(pContext, pFrame, rect, u"Event list");
}

// A main view that asks its frame for a size of its own.
class CSizedView : public CZVView {
public:
    using CZVView::CZVView;
    // Together with the height of 230 this is the client size that
    // OpensAtTheMainViewsSizeWhereNoneIsGiven expects when the controller gets no size.
    int GetPreferredWidth() override { return 410; }
    int GetPreferredHeight() override { return 230; }
};
CWnd* MakeSized(void*, CInstrumentSystemFrame* pFrame, const CRect&)
{
    return new CSizedView(pFrame, CRect(0, 0, 0, 0), 0);
}

class SimpleFrameTest : public InstrumentWindowTest {
protected:
    void TearDown() override
    {
        // The controller goes first, while the main window and the menu server it works with still
        // exist; the base class then closes the one and detaches the other.
        m_pController.reset();
        InstrumentWindowTest::TearDown();
    }
    // Answers a window's rectangle in the client coordinates of the frame, so the expected values
    // do not depend on where the window stands on the screen. The frame must be open, as its
    // pointer is used unchecked.
    CRect RectOf(CWnd* pWnd)
    {
        CRect rect;
        pWnd->GetWindowRect(&rect);
        m_pController->GetFrame()->ScreenToClient(&rect);
        return rect;
    }
    SMade m_Made;
    std::unique_ptr<CInstrumentSimpleController> m_pController;
};

TEST_F(SimpleFrameTest, ThreeViewsStackedWithoutAStatusBar)
{
    // The height comes before the width: 360 high and 520 wide. Each optional pane is then a
    // callback followed by its height, the bottom one (80) before the middle one (60).
    m_pController = std::make_unique<CInstrumentSimpleController>(m_pUnit, &m_Made, TestWindowInfo(), MakeMain, 360,
                                                                  520, MakeBottom, 80, MakeMiddle, 60);
    // Constructing the controller opens nothing; the window appears only with the menu command.
    EXPECT_EQ(m_pController->GetFrame(), nullptr);
    Command(m_pController->GetCommandId());
    platform::PumpMessages();
    auto* pFrame = static_cast<CInstrumentSimpleFrame*>(m_pController->GetFrame());
    ASSERT_NE(pFrame, nullptr);
    // The views are made in the order main, bottom, middle, which is not the order in which they
    // are stacked.
    EXPECT_EQ(m_Made.texts, (std::vector<CStr>{u"Pressures and temperatures", u"Event list", u"Valve states"}));
    // The check mark follows at the next menu set-up.
    EXPECT_EQ(m_Menu.GetMenuState(m_pController->GetCommandId(), MF_BYCOMMAND) & MF_CHECKED, 0u);
    m_MenuServer.Raise(m_pMain, EVT_MENU_SETUP, 0);
    EXPECT_EQ(m_Menu.GetMenuState(m_pController->GetCommandId(), MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    // The layout is driven with a stated client size, width in the low word, so that the
    // rectangles below are fixed numbers.
    pFrame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(520, 360));
    EXPECT_EQ(pFrame->GetStatusBar(), nullptr);
    EXPECT_EQ(pFrame->GetStateArea(), CRect(0, 0, 520, 0));
    // The panes are placed from the bottom up: 360 - 80 = 280 is the top of the bottom pane, 280 -
    // 60 = 220 the top of the middle one, and the main view gets the remaining 0 to 220.
    EXPECT_EQ(RectOf(pFrame->GetMainView()), CRect(0, 0, 520, 220));
    EXPECT_EQ(RectOf(pFrame->GetMiddleView()), CRect(0, 220, 520, 280));
    EXPECT_EQ(RectOf(pFrame->GetBottomWindow()), CRect(0, 280, 520, 360));
    pFrame->SetBottomHeight(100);
    CRect client;
    pFrame->GetClientRect(&client);
    // The new height is measured against the real client area, not against the 520 by 360 of the
    // message sent above.
    EXPECT_EQ(RectOf(pFrame->GetBottomWindow()), CRect(0, client.bottom - 100, client.right, client.bottom));
    SavePicture(pFrame, "instrument_simple_frame.png");
    // Checked: the command closes the window.
    Command(m_pController->GetCommandId());
    platform::PumpMessages();
    EXPECT_EQ(m_pController->GetFrame(), nullptr);
}

TEST_F(SimpleFrameTest, MissingCallbacksGiveNoViews)
{
    m_pController = std::make_unique<CInstrumentSimpleController>(m_pUnit, &m_Made, TestWindowInfo(), MakeMain, 200,
                                                                  300);
    Command(m_pController->GetCommandId());
    auto* pFrame = static_cast<CInstrumentSimpleFrame*>(m_pController->GetFrame());
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->GetMiddleView(), nullptr);
    EXPECT_EQ(pFrame->GetBottomWindow(), nullptr);
    CRect client;
    pFrame->GetClientRect(&client);
    // With neither a middle nor a bottom pane the main view fills the whole client area.
    EXPECT_EQ(RectOf(pFrame->GetMainView()), client);
}

// Without sizes of its own the window opens at the size its main view asks
// for, the bottom pane below it; a size given wins over the view's.
TEST_F(SimpleFrameTest, OpensAtTheMainViewsSizeWhereNoneIsGiven)
{
    // The height stands before the width, as in the controller's constructor, while CSize takes
    // the width first.
    struct SCase {
        int nHeight, nWidth, nBottom;
        CSize expected;
    };
    int nCase = 0;
    // In the second case the view's height of 230 and the bottom pane's 40 add up to 270, at the
    // view's width of 410. In the third the given 300 by 200 replaces the view's 410 by 230.
    for (const SCase& c : {SCase{0, 0, 0, CSize(410, 230)}, SCase{0, 0, 40, CSize(410, 270)},
                           SCase{200, 300, 0, CSize(300, 200)}}) {
        // A window of its own each time: no placement kept from before.
        SInstrumentWindowInfo info = TestWindowInfo();
        // The settings file is removed only in SetUp and so outlasts a pass of the loop; the
        // counter makes the keys SizedViewWindow1 to SizedViewWindow3.
        info.strPlacementKey = CStr::FromUtf8("SizedViewWindow" + std::to_string(++nCase));
        m_pController = std::make_unique<CInstrumentSimpleController>(
            m_pUnit, &m_Made, info, MakeSized, c.nHeight, c.nWidth, c.nBottom ? MakeBottom : nullptr, c.nBottom);
        ASSERT_EQ(m_pController->GetFrame(), nullptr);
        Command(m_pController->GetCommandId());
        platform::PumpMessages();
        auto* pFrame = static_cast<CInstrumentSimpleFrame*>(m_pController->GetFrame());
        ASSERT_NE(pFrame, nullptr);
        EXPECT_EQ(pFrame->GetInitialWidth(), c.expected.cx) << c.nBottom;
        EXPECT_EQ(pFrame->GetInitialHeight(), c.expected.cy) << c.nBottom;
        CRect client;
        pFrame->GetClientRect(&client);
        EXPECT_EQ(client.Size(), c.expected) << c.nWidth << " " << c.nBottom;
        // The menu set-up must come before the command: it brings the check mark up to date, and
        // the command closes the window of a checked item.
        m_MenuServer.Raise(m_pMain, EVT_MENU_SETUP, 0);
        Command(m_pController->GetCommandId());
        platform::PumpMessages();
        EXPECT_EQ(m_pController->GetFrame(), nullptr);
        // Without this reset, the assignment in the next pass would construct the new controller,
        // with the same command offset, before destroying the old one.
        m_pController.reset();
        platform::PumpMessages();
    }
}

} // namespace
