// A demonstration degas unit whose link is dropped and made anew: the unit
// connects again over a new script channel and keeps one controller per
// service-test mode, one registration of every command and one set of
// windows; the service-test window's status strip follows the new channel,
// an open schematic tab and status window are made again on the new
// instrument, the parts made for the old connection go and the old
// instrument (with its script channel) goes last, unused from then on (the
// sanitizer build checks that).
//
// The views here are plain stand-ins of this test; the unit world clears
// the hooks when it goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "degas/unit/DegasStartWorld.h"
#include "instrument/ScrCommTransport.h"
#include "servicetest/editors/ScrWndStatus.h"
#include "servicetest/editors/ServiceTestController.h"
#include "servicetest/editors/ServiceTestWizard.h"
#include "ui/ZVStaticField.h"
#include "ui/ZVView.h"
#include "ui/statemachine/InstrumentSimpleController.h"
#include "ui/statemachine/ScrWindowFrame.h"
#include "ui/statemachine/WindowTestSupport.h"
#include "ui/statemachine/WizzardView.h"

using namespace degastest;

namespace {

int g_nSchematics = 0;
int g_nStatusViews = 0;

CWnd* MakeLabelView(CInstrumentSystemFrame* pFrame, const CRect& rect, const char16_t* pszText)
{
    auto* pView = new CZVView(pFrame, rect, 0);
    auto* pLabel = new CZVStaticField(pView, CRect(10, 10, 300, 32), WS_CHILD | WS_VISIBLE, 1000);
    pLabel->SetText(pszText);
    pView->AddLayoutField(pLabel, CZVView::LAYOUT_LEFT);
    pView->AttachFields();
    return pView;
}

CWnd* MakeSchematic(void*, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    ++g_nSchematics;
    return MakeLabelView(pFrame, rect, u"Schematic");
}

CWnd* MakeStatus(void*, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    ++g_nStatusViews;
    return MakeLabelView(pFrame, rect, u"Status");
}

// A part the connection hook makes; counts the ones alive.
struct SConnectionPart {
    explicit SConnectionPart(int* pAlive) : m_pAlive(pAlive) { ++*m_pAlive; }
    ~SConnectionPart() { --*m_pAlive; }
    int* m_pAlive;
};

class DegasUnitReconnectTest : public statetest::InstrumentWindowTest {
protected:
    void SetUp() override
    {
        statetest::InstrumentWindowTest::SetUp();
        world = std::make_unique<CDegasStartWorld>();
        g_nSchematics = 0;
        g_nStatusViews = 0;
        SDegasUnitHooks& hooks = GetDegasUnitHooks();
        hooks.view = [](EDegasUnitView kind) {
            SDegasUnitView view;
            view.pfnCreate = kind == EDegasUnitView::kSchematic ? &MakeSchematic
                             : kind == EDegasUnitView::kStatus  ? &MakeStatus
                                                                : nullptr;
            view.nHeight = 200;
            view.nWidth = 400;
            return view;
        };
        hooks.onConnected = [this](CInstrumentSystemKex& unit) {
            ++nConnected;
            unit.KeepPart(std::make_shared<SConnectionPart>(&nPartsAlive));
        };
    }
    void TearDown() override
    {
        world.reset();
        EXPECT_EQ(nPartsAlive, 0);
        statetest::InstrumentWindowTest::TearDown();
    }
    CInstrumentSystemKex* StartDemo()
    {
        CDegasStartWorld::RecordUnit(1, u"DEMO1");
        CDegixChain::GetChain();
        CInstInitKex::RegisterStartup();
        world->queue.Run(300, 10);
        return GetDegixUnitSystem(0);
    }
    std::vector<CServiceTestController*> ServiceControllers(CInstrumentSystemKex* pUnit) const
    {
        std::vector<CServiceTestController*> out;
        for (int nMode : {0, 1, 2, 3})
            out.push_back(pUnit->FindServiceTestController(nMode));
        return out;
    }

    std::unique_ptr<CDegasStartWorld> world;
    int nConnected = 0;
    int nPartsAlive = 0;
};

TEST_F(DegasUnitReconnectTest, AReconnectRebindsTheControllersWithoutAddingAny)
{
    CInstrumentSystemKex* pUnit = StartDemo();
    ASSERT_NE(pUnit, nullptr);
    ASSERT_NE(pUnit->GetInstrument(), nullptr);
    CInstInitKex* pSetup = pUnit->GetSetup();
    ASSERT_NE(pSetup, nullptr);
    const CInstrumentDGX* pFirstInstrument = pUnit->GetInstrument();
    CScrCommTransport* pFirst = pUnit->GetInstrument()->GetScriptChannel();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(nConnected, 1);
    EXPECT_EQ(nPartsAlive, 1);

    // Modes 0, 2 and 3, on the unit's script channel; no mode 1.
    const std::vector<CServiceTestController*> controllers = ServiceControllers(pUnit);
    EXPECT_EQ(pUnit->GetServiceTestControllerCount(), 3u);
    EXPECT_EQ(controllers[1], nullptr);
    for (int nMode : {0, 2, 3}) {
        ASSERT_NE(controllers[static_cast<size_t>(nMode)], nullptr) << nMode;
        EXPECT_EQ(controllers[static_cast<size_t>(nMode)]->GetScriptTransport(), pFirst) << nMode;
    }
    EXPECT_EQ(pUnit->GetScheduleController(), controllers[3]);
    const std::size_t nWindows = pUnit->GetWindowControllers().size();
    const std::size_t nUnitHandlers = world->units.AppMenu().GetHandlerCount();
    const std::size_t nWindowHandlers = m_MenuServer.GetHandlerCount();

    // The status window and the service-test window on its schematic tab.
    CInstrumentControllerBase* pStatusWindow = pUnit->GetWindowControllers()[0];
    Command(pStatusWindow->GetCommandId());
    platform::PumpMessages();
    ASSERT_NE(pStatusWindow->GetFrame(), nullptr);
    EXPECT_EQ(g_nStatusViews, 1);
    CServiceTestController* pService = controllers[0];
    pService->OpenOrRestore();
    platform::PumpMessages();
    auto* pFrame = dynamic_cast<CScrWindowFrame*>(pService->GetFrame());
    ASSERT_NE(pFrame, nullptr);
    CScrWndStatus* pStrip = pService->GetStatus();
    ASSERT_NE(pStrip, nullptr);
    EXPECT_EQ(pStrip->GetChannel(), pFirst);
    pFrame->SetCurrentStep(2);
    platform::PumpMessages();
    const int nSchematics = g_nSchematics;
    EXPECT_GE(nSchematics, 1);
    CWizzardView* pHost = pService->GetWizard()->GetWizardView();
    ASSERT_NE(pHost, nullptr);
    const HWND hOldSchematic = pHost->GetStateWindow() != nullptr ? pHost->GetStateWindow()->GetSafeHwnd() : nullptr;
    ASSERT_NE(hOldSchematic, nullptr);

    // The link drops and comes back: the unit identifies itself again and
    // connects over a new script channel.
    pSetup->GetPhysical()->NotifyReconnected();
    for (int i = 0; i < 100 && nConnected < 2; ++i)
        world->queue.Run(10, 10);
    ASSERT_EQ(nConnected, 2);
    ASSERT_EQ(GetDegixUnitSystem(0), pUnit);
    ASSERT_NE(pUnit->GetInstrument(), nullptr);
    EXPECT_NE(pUnit->GetInstrument(), pFirstInstrument);
    CScrCommTransport* pSecond = pUnit->GetInstrument()->GetScriptChannel();
    ASSERT_NE(pSecond, nullptr);

    // Exactly one controller per mode, the same ones, on the new channel.
    EXPECT_EQ(pUnit->GetServiceTestControllerCount(), 3u);
    EXPECT_EQ(ServiceControllers(pUnit), controllers);
    for (int nMode : {0, 2, 3})
        EXPECT_EQ(controllers[static_cast<size_t>(nMode)]->GetScriptTransport(), pSecond) << nMode;
    for (CServiceTestController* pController : {controllers[0], controllers[2], controllers[3]})
        EXPECT_EQ(pController->GetWizard()->GetScriptChannel(), pSecond);
    EXPECT_EQ(pUnit->GetScheduleController(), controllers[3]);
    // Nothing registered twice, no window added.
    EXPECT_EQ(pUnit->GetWindowControllers().size(), nWindows);
    EXPECT_EQ(world->units.AppMenu().GetHandlerCount(), nUnitHandlers);
    EXPECT_EQ(m_MenuServer.GetHandlerCount(), nWindowHandlers);
    // The old connection's part went, the new one's is there.
    EXPECT_EQ(nPartsAlive, 1);

    // The open windows show the new instrument: the status window opened
    // again, the schematic tab was made again.
    EXPECT_NE(pStatusWindow->GetFrame(), nullptr);
    EXPECT_EQ(g_nStatusViews, 2);
    EXPECT_EQ(pService->GetFrame(), pFrame);
    EXPECT_GT(g_nSchematics, nSchematics);
    EXPECT_FALSE(::IsWindow(hOldSchematic));
    ASSERT_NE(pHost->GetStateWindow(), nullptr);
    EXPECT_TRUE(::IsWindow(pHost->GetStateWindow()->GetSafeHwnd()));
    EXPECT_EQ(pFrame->GetCurrentStep(), 2);

    // The strip hears the new channel.
    EXPECT_EQ(pStrip, pService->GetStatus());
    EXPECT_EQ(pStrip->GetChannel(), pSecond);
    EXPECT_TRUE(pStrip->IsAttached());
    pSecond->SetScript(CStr(u"LEAK.SVT-Kex"), nullptr);
    EXPECT_EQ(pStrip->GetLineText(0).ToUtf8(), "LEAK.SVT-Kex");
    pSecond->SetScript(CStr(), nullptr);
    EXPECT_EQ(pStrip->GetLineText(0).ToUtf8(), "");

    // The program goes on over the new link (the old one is gone).
    world->queue.Run(50, 100);
    pFrame->SetCurrentStep(0);
    platform::PumpMessages();
    statetest::SavePicture(pFrame, "degas_servicetest_reconnected.png");
    pService->GetWizard()->OnButtonEvent(3);
    platform::PumpMessages();
    EXPECT_EQ(pService->GetFrame(), nullptr);
}

} // namespace
