// The instrument window of a demonstration unit that has come up: its
// manual-control, last-point and button panes, fed by the status poll.
#include "AnalyzerStartWorld.h"

#include <filesystem>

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
