// The instrument window of a demonstration unit that has come up: its
// manual-control, last-point and button panes, fed by the status poll.
#include "AnalyzerStartWorld.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/Frame.h"
#include "platform/ui/TestHooks.h"
#include "support/MainWindow.h"
#include "support/Screenshot.h"
#include "ui/statemachine/InstrumentControllerBase.h"
#include "ui/statemachine/InstrumentSystemFrame.h"

using namespace analyzertest;

TEST_F(AnalyzerStartTest, TheInstrumentWindowShowsItsPanes)
{
    halden::test::CMainWindow main;
    ASSERT_NE(main.Open({1280, 900}, u"Halden"), nullptr);
    platform::PumpMessages();

    world.MakeConfig(1, u"DEMO0001");
    StartAnalyzerUnits();
    Pump(80, 10);
    CInstrumentSystemHalden* pSystem = CInstrumentSystemHalden::GetAnalyzerSystem(0);
    ASSERT_NE(pSystem, nullptr);
    // Two polls.
    Pump(2, CInstrument::kPollPeriod);
    CInstrumentControllerBase* pInstrumentWindow = pSystem->GetWindowControllers().at(0);
    // The instrument window opens with the unit unless its placement says
    // otherwise.
    if (pInstrumentWindow->GetFrame() == nullptr)
        pInstrumentWindow->OpenWindow();
    platform::PumpMessages();
    CInstrumentSystemFrame* pFrame = pInstrumentWindow->GetFrame();
    ASSERT_NE(pFrame, nullptr);
    pFrame->ShowWindow(SW_SHOW);
    pFrame->UpdateWindow();
    platform::PumpMessages();

    const std::filesystem::path local = halden::test::SaveShot(pFrame, "analyzer_instrument_window.png");
    EXPECT_GT(std::filesystem::file_size(local), 1000u);
    // As the main frame closes: the windows first, then the units.
    const HWND hFrame = pFrame->GetSafeHwnd();
    CloseAllUnitWindows();
    platform::PumpMessages();
    EXPECT_EQ(pInstrumentWindow->GetFrame(), nullptr);
    EXPECT_FALSE(::IsWindow(hFrame));
    for (CInstrumentControllerBase* pController : pSystem->GetWindowControllers())
        EXPECT_EQ(pController->GetFrame(), nullptr);
    CloseAllUnits();
    platform::PumpMessages();
    main.Close();
}

// A first start (no saved places) in a main window of a desktop program's
// first size: the instrument window and the status window open whole inside
// the window area, the one beside or below the other.
TEST_F(AnalyzerStartTest, TheUnitWindowsOfAFirstStartOpenApart)
{
    halden::test::CMainWindow main;
    CMDIFrameWnd* pMain = main.Open({1152, 921}, u"Halden");
    ASSERT_NE(pMain, nullptr);
    platform::PumpMessages();

    world.MakeConfig(1, u"DEMO0001");
    StartAnalyzerUnits();
    Pump(80, 10);
    CInstrumentSystemHalden* pSystem = CInstrumentSystemHalden::GetAnalyzerSystem(0);
    ASSERT_NE(pSystem, nullptr);
    std::vector<CRect> rects;
    for (std::size_t i : {0u, 1u}) {
        CInstrumentControllerBase* pController = pSystem->GetWindowControllers().at(i);
        if (pController->GetFrame() == nullptr)
            pController->OpenWindow();
        platform::PumpMessages();
        CInstrumentSystemFrame* pFrame = pController->GetFrame();
        ASSERT_NE(pFrame, nullptr);
        CRect rect;
        pFrame->GetWindowRect(&rect);
        pFrame->GetParent()->ScreenToClient(&rect);
        rects.push_back(rect);
    }
    CRect area;
    pSystem->GetWindowControllers().at(0)->GetFrame()->GetParent()->GetClientRect(&area);
    const auto text = [](const CRect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x" +
               std::to_string(r.Height());
    };
    for (const CRect& rect : rects) {
        EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= area.right && rect.bottom <= area.bottom)
            << text(rect) << " is not inside the window area " << text(area);
    }
    CRect overlap;
    EXPECT_FALSE(overlap.IntersectRect(rects[0], rects[1])) << text(rects[0]) << " and " << text(rects[1]);
    (void)halden::test::SaveShot(pMain, "analyzer_unit_windows_apart.png");

    CloseAllUnitWindows();
    platform::PumpMessages();
    CloseAllUnits();
    platform::PumpMessages();
    main.Close();
}
