// The windows of a demonstration unit as a user opens them: the status
// window at a size that shows its columns and buttons, and manual control
// switched on while the instrument window is open, which keeps the window
// and brings it to the front; every window of the unit, at the size that
// Window > Tile gives five windows, keeps each of its controls in sight or
// within reach of its scroll bars.
#include "AnalysisWorld.h"

#include <cstdio>
#include <string>
#include <vector>

#include "ui/DialogFonts.h"
#include "ui/ReachableControls.h"
#include "ui/statemachine/InstrumentSystemFrame.h"

using namespace analyzertest;

namespace {

CInstrumentControllerBase* ControllerOf(CInstrumentSystemHalden& system, UINT nCommand)
{
    for (CInstrumentControllerBase* pController : system.GetWindowControllers())
        if (pController->GetCommandId() == nCommand)
            return pController;
    return nullptr;
}

class UnitWindowsTest : public AnalysisWorld {
protected:
    // Starts the demonstration unit and opens the window of the unit's menu
    // command at the offset (1 instrument, 2 status) as its menu does; the
    // window's controller, or null with the failure recorded.
    CInstrumentControllerBase* OpenUnitWindow(UINT nOffset)
    {
        world.MakeConfig(1, u"DEMO0001");
        StartAnalyzerUnits();
        if (!PumpUntil([&] { return !setups.empty() && setups[0]->IsStarted(); }, 400)) {
            ADD_FAILURE() << "the demonstration unit did not start";
            return nullptr;
        }
        pSystem = setups[0]->GetSystem();
        if (pSystem == nullptr) {
            ADD_FAILURE() << "the unit has no system";
            return nullptr;
        }
        const UINT nCommand = static_cast<UINT>(pSystem->GetHaldenConfig()->GetUnitIndex()) + nOffset;
        CInstrumentControllerBase* pController = ControllerOf(*pSystem, nCommand);
        if (pController == nullptr) {
            ADD_FAILURE() << "no window of command " << nCommand;
            return nullptr;
        }
        if (pController->GetFrame() == nullptr)
            m_MenuServer.Raise(m_pMain, EVT_MENU_COMMAND, nCommand);
        platform::PumpMessages();
        return pController;
    }

    CInstrumentSystemHalden* pSystem = nullptr;
};

TEST_F(UnitWindowsTest, TheStatusWindowOpensAtTheSizeOfItsColumnsAndButtons)
{
    CInstrumentControllerBase* pStatus = OpenUnitWindow(2);
    ASSERT_NE(nullptr, pStatus);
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
    CInstrumentControllerBase* pInstrument = OpenUnitWindow(1);
    ASSERT_NE(nullptr, pInstrument);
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

TEST_F(UnitWindowsTest, EveryWindowOfTheUnitKeepsItsControlsWithinReachWhenTiled)
{
    ASSERT_NE(nullptr, OpenUnitWindow(2));
    // Five windows tiled in the program's window: about 480 pixels across,
    // two rows high.
    const CSize tiled(480, 420);
    int nLost = 0;
    int nWindows = 0;
    std::printf("%-36s %-9s %s\n", "window", "client", "controls out of reach");
    for (CInstrumentControllerBase* pController : pSystem->GetWindowControllers()) {
        if (pController->GetFrame() == nullptr)
            m_MenuServer.Raise(m_pMain, EVT_MENU_COMMAND, pController->GetCommandId());
        platform::PumpMessages();
        CInstrumentSystemFrame* pFrame = pController->GetFrame();
        if (pFrame == nullptr)
            continue;
        pFrame->MDIRestore();
        pFrame->MoveWindow(0, 0, tiled.cx, tiled.cy, TRUE);
        platform::PumpMessages();
        CRect client;
        pFrame->GetClientRect(&client);
        const CStr strTitle(pFrame->GetWindowText());
        const std::vector<std::string> lost = reachtest::ControlsOutOfReach(pFrame);
        std::printf("%-36s %4dx%-4d %zu\n", strTitle.ToUtf8().c_str(), static_cast<int>(client.Width()),
                    static_cast<int>(client.Height()), lost.size());
        for (const std::string& control : lost) {
            std::printf("    %s\n", control.c_str());
            ADD_FAILURE() << strTitle.ToUtf8() << ": " << control << " is out of reach";
        }
        nLost += static_cast<int>(lost.size());
        ++nWindows;
        pController->CloseFrame();
        platform::PumpMessages();
    }
    EXPECT_GE(nWindows, 4);
    EXPECT_EQ(0, nLost);
}

} // namespace
