// The windows of a demonstration unit as a user opens them: the status
// window at a size that shows its columns and buttons, and manual control
// switched on while the instrument window is open, which keeps the window
// and brings it to the front.
#include "AnalysisWorld.h"

#include "ui/DialogFonts.h"
#include "ui/statemachine/InstrumentSystemFrame.h"

using namespace analyzertest;

namespace {

using UnitWindowsTest = AnalysisWorld;

CInstrumentControllerBase* ControllerOf(CInstrumentSystemHalden& system, UINT nCommand)
{
    for (CInstrumentControllerBase* pController : system.GetWindowControllers())
        if (pController->GetCommandId() == nCommand)
            return pController;
    return nullptr;
}

} // namespace

TEST_F(UnitWindowsTest, TheStatusWindowOpensAtTheSizeOfItsColumnsAndButtons)
{
    world.MakeConfig(1, u"DEMO0001");
    StartAnalyzerUnits();
    ASSERT_TRUE(PumpUntil([&] { return !setups.empty() && setups[0]->IsStarted(); }, 400));
    CInstrumentSystemHalden* pSystem = setups[0]->GetSystem();
    ASSERT_NE(nullptr, pSystem);
    const UINT b = static_cast<UINT>(pSystem->GetHaldenConfig()->GetUnitIndex());
    CInstrumentControllerBase* pStatus = ControllerOf(*pSystem, b + 2);
    ASSERT_NE(nullptr, pStatus);
    if (pStatus->GetFrame() == nullptr)
        m_MenuServer.Raise(m_pMain, EVT_MENU_COMMAND, b + 2);
    platform::PumpMessages();
    ASSERT_NE(nullptr, pStatus->GetFrame());
    CRect client;
    pStatus->GetFrame()->GetClientRect(&client);
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    const int nLine = static_cast<int>(tm.tmHeight + tm.tmExternalLeading);
    const int nChar = static_cast<int>(tm.tmAveCharWidth);
    // Three ports of eight lines, the button row of three lines, 122
    // characters across.
    EXPECT_GE(client.Height(), 8 * nLine * 3 + 3 * nLine);
    EXPECT_GE(client.Width(), 122 * nChar);
}

TEST_F(UnitWindowsTest, ManualControlOnKeepsTheOpenInstrumentWindowInFront)
{
    world.MakeConfig(1, u"DEMO0001");
    StartAnalyzerUnits();
    ASSERT_TRUE(PumpUntil([&] { return !setups.empty() && setups[0]->IsStarted(); }, 400));
    CInstrumentSystemHalden* pSystem = setups[0]->GetSystem();
    ASSERT_NE(nullptr, pSystem);
    const UINT b = static_cast<UINT>(pSystem->GetHaldenConfig()->GetUnitIndex());
    CInstrumentControllerBase* pInstrument = ControllerOf(*pSystem, b + 1);
    ASSERT_NE(nullptr, pInstrument);
    if (pInstrument->GetFrame() == nullptr)
        m_MenuServer.Raise(m_pMain, EVT_MENU_COMMAND, b + 1);
    platform::PumpMessages();
    CInstrumentSystemFrame* pFrame = pInstrument->GetFrame();
    ASSERT_NE(nullptr, pFrame);
    const HWND hFrame = pFrame->GetSafeHwnd();

    // A posted command reaches the menu as the main frame passes it on.
    GetUnitSystemServices().postCommand = [this](UINT nId) { m_MenuServer.Raise(m_pMain, EVT_MENU_COMMAND, nId); };
    ASSERT_FALSE(pSystem->GetHaldenConfig()->IsManualControlEnabled());
    pSystem->ToggleManualControl(nullptr);
    platform::PumpMessages();
    EXPECT_TRUE(pSystem->GetHaldenConfig()->IsManualControlEnabled());
    ASSERT_EQ(pFrame, pInstrument->GetFrame());
    EXPECT_TRUE(::IsWindow(hFrame));
    EXPECT_TRUE(pFrame->IsWindowVisible());
    pSystem->ToggleManualControl(nullptr);
    platform::PumpMessages();
    EXPECT_FALSE(pSystem->GetHaldenConfig()->IsManualControlEnabled());
    EXPECT_EQ(pFrame, pInstrument->GetFrame());
    GetUnitSystemServices().postCommand = nullptr;
}
