// A demonstration degas unit started as the program starts it, with the
// views of its windows and its calibrations installed: once connected it
// registers its status, event-log, schematic and diagnostics windows (in
// that order, each opening with its own view) and its service-test
// windows, whose schematic tab takes the unit's schematic; its zero and
// servo calibration windows run their scripts on the demonstration unit to
// a merged record; a degas start brings its status window forward without
// ever closing it. Pictures of the schematic and diagnostics windows. Every
// window of the unit, at the size that Window > Tile gives five windows,
// keeps each of its controls in sight or within reach of its scroll bars.
//
// The calibration hooks are installed once per program and the unit world
// clears the hooks when it goes: this program has one test of a started
// unit.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/Format.h"
#include "degas/unit/DegasStartWorld.h"
#include "degas/unit/editors/CalSystemDGX.h"
#include "degas/unit/editors/CalTypeDGX.h"
#include "degas/unit/editors/DGXStatusView.h"
#include "degas/unit/editors/DegasUnitEditors.h"
#include "degas/unit/editors/DegasUnitWindows.h"
#include "degas/unit/editors/DegasWizards.h"
#include "degas/unit/DegasSystemKex.h"
#include "storage/FileManager.h"
#include "degas/unit/editors/DiagViewDGX.h"
#include "degas/unit/editors/ManualControlViewDGX.h"
#include "storage/PostWatch.h"
#include "ui/statemachine/InstrumentSimpleController.h"
#include "ui/ReachableControls.h"
#include "ui/statemachine/WindowTestSupport.h"
#include "instrument/confmon/WizConfMonCtrl.h"

using namespace degastest;

namespace {

class DegasUnitWindowsTest : public statetest::InstrumentWindowTest {
protected:
    void SetUp() override
    {
        statetest::InstrumentWindowTest::SetUp();
        world = std::make_unique<CDegasStartWorld>();
        InstallDegasUnitEditors();
    }
    void TearDown() override
    {
        world.reset();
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
    // The main view of a window that a unit command opened.
    CWnd* Open(CInstrumentControllerBase* pController)
    {
        Command(pController->GetCommandId());
        platform::PumpMessages();
        auto* pFrame = dynamic_cast<CInstrumentSimpleFrame*>(pController->GetFrame());
        return pFrame != nullptr ? pFrame->GetMainView() : nullptr;
    }
    // Runs a calibration window's script on the demonstration unit.
    void RunCalibration(CWizConfMon* pController)
    {
        Command(pController->GetCommandId());
        platform::PumpMessages();
        ASSERT_NE(pController->GetFrame(), nullptr);
        ASSERT_EQ(pController->GetWizard()->GetPhase(), CWizConfMonWizard::PHASE_CONFIRM);
        pController->GetWizard()->OnButtonEvent(0);
        ASSERT_EQ(pController->GetWizard()->GetPhase(), CWizConfMonWizard::PHASE_RUNNING);
        for (int i = 0; i < 200 && pController->GetWizard()->GetPhase() != CWizConfMonWizard::PHASE_IDLE; ++i)
            world->queue.Run(10, 100);
        EXPECT_EQ(pController->GetWizard()->GetPhase(), CWizConfMonWizard::PHASE_IDLE);
        world->queue.Run(20, 100);
    }

    // Opens every window of the unit at the size that Window > Tile gives
    // five windows (about 480 pixels across, two rows high) and fails for
    // each control that a user can neither see nor scroll to.
    void CheckEveryWindowTiled(CInstrumentSystemKex* pUnit)
    {
        const CSize tiled(480, 420);
        int nLost = 0;
        int nWindows = 0;
        std::printf("%-36s %-9s %s\n", "window", "client", "controls out of reach");
        for (CInstrumentControllerBase* pController : pUnit->GetWindowControllers()) {
            if (pController->GetFrame() == nullptr)
                Command(pController->GetCommandId());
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

    std::unique_ptr<CDegasStartWorld> world;
};

TEST_F(DegasUnitWindowsTest, AConnectedUnitOpensItsFourWindowsAndRunsItsCalibrations)
{
    CInstrumentSystemKex* pUnit = StartDemo();
    ASSERT_NE(pUnit, nullptr);
    ASSERT_NE(pUnit->GetInstrument(), nullptr);
    const UINT b = static_cast<UINT>(pUnit->GetKexConfig()->GetUnitIndex());
    ASSERT_EQ(b, 3100u);

    // Status, event log, schematic, diagnostics, in this order.
    const auto& controllers = pUnit->GetWindowControllers();
    ASSERT_GE(controllers.size(), 4u);
    std::vector<UINT> ids;
    for (std::size_t i = 0; i < 4; ++i)
        ids.push_back(controllers[i]->GetCommandId());
    EXPECT_EQ(ids, (std::vector<UINT>{b + 2, b + 4, b + 1, b + 36}));
    EXPECT_EQ(CInstrumentSystemKex::GetStatusWindowInfo().strPlacementKey.ToUtf8(), "DGXStatusWindow");
    EXPECT_EQ(CInstrumentSystemKex::GetSchematicWindowInfo().strPlacementKey.ToUtf8(), "DGXInstrumentWindow");
    EXPECT_EQ(CInstrumentSystemKex::GetDiagWindowInfo().strPlacementKey.ToUtf8(), "DGXDiagViewWindow");

    EXPECT_NE(dynamic_cast<CDGXStatusView*>(Open(controllers[0])), nullptr);
    // A degas start brings the status window forward: an open one stays
    // open (its command would close it), a closed one opens.
    {
        CFileManager manager(CStr(u"HALDEN-1"), false);
        CDegasSystemKex system(pUnit, *pUnit->GetInstrument(), pUnit->GetKexConfig(), nullptr, &manager);
        CDegasSystemKex::SetStatusWindowShower(&OpenDegasStatusWindow);
        system.ShowStatusWindow();
        platform::PumpMessages();
        EXPECT_NE(controllers[0]->GetFrame(), nullptr);
        controllers[0]->CloseFrame();
        platform::PumpMessages();
        ASSERT_EQ(controllers[0]->GetFrame(), nullptr);
        system.ShowStatusWindow();
        platform::PumpMessages();
        auto* pFrame = dynamic_cast<CInstrumentSimpleFrame*>(controllers[0]->GetFrame());
        ASSERT_NE(pFrame, nullptr);
        EXPECT_NE(dynamic_cast<CDGXStatusView*>(pFrame->GetMainView()), nullptr);
        CDegasSystemKex::SetStatusWindowShower(nullptr);
    }
    // The event log makes its own view (its viewer is not part of this
    // program): the window opens.
    Open(controllers[1]);
    EXPECT_NE(controllers[1]->GetFrame(), nullptr);
    auto* pSchematic = dynamic_cast<CManualControlViewDGX*>(Open(controllers[2]));
    ASSERT_NE(pSchematic, nullptr);
    EXPECT_EQ(pSchematic->GetSource(), pUnit->GetInstrument()->GetManualSource());
    statetest::SavePicture(controllers[2]->GetFrame(), "degas_unit_schematic_window.png");
    auto* pDiag = dynamic_cast<CDiagViewDGX*>(Open(controllers[3]));
    ASSERT_NE(pDiag, nullptr);
    statetest::SavePicture(controllers[3]->GetFrame(), "degas_unit_diagnostics_window.png");

    // The service-test windows (the scheduled one among them) take the
    // unit's schematic for their schematic tab.
    EXPECT_NE(pUnit->GetScheduleController(), nullptr);
    CWnd* pTab = CInstrumentSystemKex::CreateSchematicView(static_cast<CInstrumentSystemBase*>(pUnit),
                                                           controllers[2]->GetFrame(), CRect(0, 0, 0, 0));
    EXPECT_NE(dynamic_cast<CManualControlViewDGX*>(pTab), nullptr);
    if (pTab != nullptr)
        pTab->DestroyWindow();
    // Without the views' hook a unit has none.
    const auto views = GetDegasUnitHooks().view;
    GetDegasUnitHooks().view = nullptr;
    EXPECT_EQ(CInstrumentSystemKex::CreateSchematicView(static_cast<CInstrumentSystemBase*>(pUnit),
                                                        controllers[2]->GetFrame(), CRect(0, 0, 0, 0)),
              nullptr);
    GetDegasUnitHooks().view = views;

    // The zero calibration: the demonstration unit reports its new offset
    // undated, so the computer dates it and sends the record back.
    CCalSystemDGX* pCal = FindDegasCalibration(pUnit);
    ASSERT_NE(pCal, nullptr);
    CWizConfMon* pZero = FindDegasCalibrationWizard(pUnit, false);
    CWizConfMon* pServo = FindDegasCalibrationWizard(pUnit, true);
    ASSERT_NE(pZero, nullptr);
    ASSERT_NE(pServo, nullptr);
    EXPECT_EQ(pZero->GetCommandId(), b + 38);
    EXPECT_EQ(pServo->GetCommandId(), b + 40);
    halden::test::CPostWatch watch;
    RunCalibration(pZero);
    const SCalRecordKex& record = pCal->GetData().GetRecord();
    EXPECT_GT(record.offsetDate, 0);
    EXPECT_EQ(record.pressureOffset, static_cast<float>(SCalRecordKex::kNominalOffset));
    EXPECT_TRUE(watch.AnyContains(CStr(MakeFormatFromId(11162) % pUnit->GetKexConfig()->GetDisplayName()).ToUtf8()));
    RunCalibration(pServo);
    EXPECT_GT(pCal->GetData().GetRecord().servoLowDate, 0);
    EXPECT_EQ(pCal->GetData().GetRecord().servoHighReading, static_cast<float>(SCalRecordKex::kFullScaleCounts));
    EXPECT_TRUE(watch.AnyContains(CStr(MakeFormatFromId(11163) % pUnit->GetKexConfig()->GetDisplayName()).ToUtf8()));

    CheckEveryWindowTiled(pUnit);
}

} // namespace
