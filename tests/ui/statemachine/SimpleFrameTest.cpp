// The simple instrument window: three views made by callbacks, no button
// row and so no status bar, the bottom height, and a picture.
#include "WindowTestSupport.h"

#include "ui/statemachine/InstrumentSimpleController.h"

using namespace statetest;

namespace {

struct SMade {
    std::vector<CStr> texts;
};

CWnd* MakeView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect&, const char16_t* pszText)
{
    static_cast<SMade*>(pContext)->texts.push_back(pszText);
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

class SimpleFrameTest : public InstrumentWindowTest {
protected:
    void TearDown() override
    {
        m_pController.reset();
        InstrumentWindowTest::TearDown();
    }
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
    m_pController = std::make_unique<CInstrumentSimpleController>(m_pUnit, &m_Made, TestWindowInfo(), MakeMain, 360,
                                                                  520, MakeBottom, 80, MakeMiddle, 60);
    EXPECT_EQ(m_pController->GetFrame(), nullptr);
    Command(m_pController->GetCommandId());
    platform::PumpMessages();
    auto* pFrame = static_cast<CInstrumentSimpleFrame*>(m_pController->GetFrame());
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(m_Made.texts, (std::vector<CStr>{u"Pressures and temperatures", u"Event list", u"Valve states"}));
    // The check mark follows at the next menu set-up.
    EXPECT_EQ(m_Menu.GetMenuState(m_pController->GetCommandId(), MF_BYCOMMAND) & MF_CHECKED, 0u);
    m_MenuServer.Raise(m_pMain, EVT_MENU_SETUP, 0);
    EXPECT_EQ(m_Menu.GetMenuState(m_pController->GetCommandId(), MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    pFrame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(520, 360));
    EXPECT_EQ(pFrame->GetStatusBar(), nullptr);
    EXPECT_EQ(pFrame->GetStateArea(), CRect(0, 0, 520, 0));
    EXPECT_EQ(RectOf(pFrame->GetMainView()), CRect(0, 0, 520, 220));
    EXPECT_EQ(RectOf(pFrame->GetMiddleView()), CRect(0, 220, 520, 280));
    EXPECT_EQ(RectOf(pFrame->GetBottomWindow()), CRect(0, 280, 520, 360));
    pFrame->SetBottomHeight(100);
    CRect client;
    pFrame->GetClientRect(&client);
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
    EXPECT_EQ(RectOf(pFrame->GetMainView()), client);
}

} // namespace
