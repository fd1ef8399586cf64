// The instrument window of a demonstration unit that has come up: its
// manual-control, last-point and button panes, fed by the status poll.
#include "AnalyzerStartWorld.h"

#include <filesystem>
#include <vector>

#include "platform/ui/Frame.h"
#include "platform/ui/TestHooks.h"
#include "support/Screenshot.h"
#include "ui/statemachine/InstrumentControllerBase.h"
#include "ui/statemachine/InstrumentSystemFrame.h"

using namespace analyzertest;

namespace {

// The main window of the given size, as the program's.
CMDIFrameWnd* OpenMainWindow(int nHeight)
{
    auto* pMain = new CMDIFrameWnd;
    if (!pMain->Create(nullptr, u"Halden", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1280, nHeight), nullptr, 0))
        return nullptr;
    AfxGetApp()->m_pMainWnd = pMain;
    platform::PumpMessages();
    return pMain;
}

void CloseMainWindow(CMDIFrameWnd* pMain)
{
    pMain->DestroyWindow();
    platform::PumpMessages();
    AfxGetApp()->m_pMainWnd = nullptr;
}

} // namespace

TEST_F(AnalyzerStartTest, TheInstrumentWindowShowsItsPanes)
{
    CMDIFrameWnd* pMain = OpenMainWindow(900);
    ASSERT_NE(pMain, nullptr);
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
    CloseMainWindow(pMain);
}

TEST_F(AnalyzerStartTest, TheUnitWindowsOfAFirstStartOpenApart)
{
    CMDIFrameWnd* pMain = OpenMainWindow(1000);
    ASSERT_NE(pMain, nullptr);
    world.MakeConfig(1, u"DEMO0001");
    StartAnalyzerUnits();
    Pump(80, 10);
    CInstrumentSystemHalden* pSystem = CInstrumentSystemHalden::GetAnalyzerSystem(0);
    ASSERT_NE(pSystem, nullptr);
    // No saved places: the instrument window, then the status window.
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
    for (const CRect& rect : rects) {
        EXPECT_GE(rect.left, 0) << rect.left << "," << rect.top << " " << rect.Width() << "x" << rect.Height();
        EXPECT_GE(rect.top, 0);
        EXPECT_LE(rect.right, area.right) << area.Width() << "x" << area.Height();
        EXPECT_LE(rect.bottom, area.bottom) << area.Width() << "x" << area.Height();
    }
    CRect overlap;
    EXPECT_FALSE(overlap.IntersectRect(rects[0], rects[1]))
        << rects[0].left << "," << rects[0].top << " " << rects[0].Width() << "x" << rects[0].Height() << " and "
        << rects[1].left << "," << rects[1].top << " " << rects[1].Width() << "x" << rects[1].Height();
    (void)halden::test::SaveShot(pMain, "analyzer_unit_windows_apart.png");

    CloseAllUnitWindows();
    platform::PumpMessages();
    CloseAllUnits();
    platform::PumpMessages();
    CloseMainWindow(pMain);
}
