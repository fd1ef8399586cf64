// The service-test window of a unit: its command per mode and when the
// command is enabled, the refused command's message, the window that
// reopens at start-up exactly when a run was taken up, the three tabs with
// their buttons, the schematic's last focused control, the window's icon,
// and the window and its run following a new script channel when the unit
// connects again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "comm/LossyPhysical.h"
#include "comm/VirtualClock.h"
#include "support/LogUIDouble.h"
#include "core/Logger.h"
#include "instrument/ScrCommTransport.h"
#include "logs/InstConfigBase.h"
#include "manualcontrol/editors/MCCtrlValve.h"
#include "platform/ui/Resources.h"
#include "scripts/ScrAnlRecordSteps.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrScriptEditing.h"
#include "scripts/ScrShowIf.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrFileTestUtil.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ServiceTestSamplesData.h"
#include "servicetest/editors/SchedDiagWizard.h"
#include "servicetest/editors/ServiceTestController.h"
#include "servicetest/editors/ServiceTestRunView.h"
#include "servicetest/editors/ServiceTestWizard.h"
#include "sim/ScrCommTransportSim.h"
#include "sim/ScrSimHalden.h"
#include "storage/FileManager.h"
#include "ui/ZVListBoxField.h"
#include "ui/ZVStaticField.h"
#include "ui/ZVView.h"
#include "ui/statemachine/WindowTestSupport.h"
#include "ui/statemachine/WizardFrameBase.h"

using namespace statetest;

namespace {

using scrfiletest::SpecOf;

// Unit 2 (commands from 4100); its state file in the test's folder.
class CUnitConfig : public CInstConfigBase {
public:
    // The kind is fixed for the life of the object; Make compares it through GetKindFlag and
    // builds a new configuration when a test asks for the other kind.
    CUnitConfig(CFileSpec file, bool bDegas)
        : CInstConfigBase(2, CStr(), CStr(u"Unit %d")), m_File(std::move(file)), m_bDegas(bDegas)
    {
    }
    CFileSpec GetStatusFileSpec() const override { return m_File; }
    bool GetKindFlag() const override { return m_bDegas; }

private:
    CFileSpec m_File;
    bool m_bDegas;
};

// The program's service mode and template folder as the test sets them.
class CTestServiceController : public CServiceTestController {
public:
    using CServiceTestController::CServiceTestController;
    // Reads a public field, so a test can switch the mode between two requests to the same
    // controller.
    bool IsServiceMode() const override { return bServiceMode; }
    CStr GetTemplateFolder() const override { return templates; }
    bool bServiceMode = true;
    CStr templates;
};

// The unit's views: a labelled plain view for the log, a schematic of five
// valves in a row.
class CTestSchematic : public CManualControlViewGraph {
public:
    CTestSchematic(CWnd* pFrame, const CRect& rect) : CManualControlViewGraph(8, pFrame, rect)
    {
        // The valve's letter matches the "v" in the layout row. Five of them give the controls 0
        // to 4, which the tab test counts and focuses.
        static const CMCCtrlValve valve(0, 0, 'v');
        static const char* const rows[] = {"", "", "    v   v   v   v   v", nullptr};
        // Both arrays end with a null pointer in place of a length. The cast is needed because the
        // array holds pointers to non-const controls.
        CMCControl* const prototypes[] = {const_cast<CMCCtrlValve*>(&valve), nullptr};
        LayoutFromText(rows, prototypes);
    }
};

// Global because the view makers are plain functions without access to the fixture, whose
// constructor sets both counts back to 0 for each test.
int g_nLogViews = 0;
int g_nSchematics = 0;

// Matches the signature of pfnLogView; the context pointer and the rectangle are not used. The
// label is added to the layout before AttachFields is called.
CWnd* MakeLogView(void*, CInstrumentSystemFrame* pFrame, const CRect&)
{
    ++g_nLogViews;
    auto* pView = new CZVView(pFrame, CRect(0, 0, 0, 0), 0);
    auto* pLabel = new CZVStaticField(pView, CRect(10, 10, 400, 32), WS_CHILD | WS_VISIBLE, 1000);
    pLabel->SetText(u"12:00:01  Unit 2 connected");
    pView->AddLayoutField(pLabel, CZVView::LAYOUT_LEFT);
    pView->AttachFields();
    return pView;
}

CWnd* MakeSchematic(void*, CInstrumentSystemFrame* pFrame, const CRect& rect)
{
    ++g_nSchematics;
    return new CTestSchematic(pFrame, rect);
}

// Runs real controllers against a simulated unit: the channel talks on end 0 of the medium and the
// runner answers on end 1. Controllers stay in m_Controllers until a test clears it, which plays
// the end of the program, while the configuration, the folder and the simulated unit live on for
// the next start.
class ServiceTestControllerTest : public InstrumentWindowTest {
protected:
    ServiceTestControllerTest()
        : folder(halden::test::FreshFolder()), manager(CStr(u"HALDEN-1"), false), a(&medium.End(0)),
          b(&medium.End(1)), channel(&a), runner(&b, 2)
    {
        // These calls set state outside the fixture, so they are repeated for each test and do not
        // depend on which test ran before.
        ResetShowIfConditionCounts();
        InstallHaldenScriptKind();
        RegisterScriptSampleFactory(0);
        medium.SetReliable(true);
        runner.SetStepSimulator(&steps);
        m_pLog = std::make_shared<SLogUIRecord>();
        // A log window left attached earlier is removed first. The record is shared with the
        // double, so Posts can read the messages without reaching into the logger.
        GetLogger()->Detach();
        LogAttachWindow(std::make_unique<CLogUIDouble>(m_pLog, SpecOf(folder / "controller.LOG"), 200 * 1024));
        fs::create_directories(folder / "templates");
        g_nLogViews = 0;
        g_nSchematics = 0;
    }
    // The logger outlives the fixture and must not keep this test's double.
    ~ServiceTestControllerTest() override
    {
        GetLogger()->Detach();
        ReleaseStepPrototypes();
    }
    void SetUp() override
    {
        InstrumentWindowTest::SetUp();
        // The numbers are the unit's base plus the mode's offset: 4100 + 12 for user diagnostics
        // and 4100 + 13 for the degas test.
        m_Menu.AppendMenu(MF_STRING, 4112, u"User diagnostics");
        m_Menu.AppendMenu(MF_STRING, 4113, u"Degas service test");
    }
    void TearDown() override
    {
        // The controllers go first and their remaining messages are handled while the base
        // fixture's windows still exist.
        m_Controllers.clear();
        platform::PumpMessages();
        InstrumentWindowTest::TearDown();
    }

    // Builds a controller for the mode and keeps it in m_Controllers; the returned pointer is
    // valid until that list is cleared. Calls with the same kind share one configuration, so two
    // controllers see the same busy mark. Without a channel the menu and command tests still work.
    CTestServiceController* Make(int nMode, bool bDegas = false, CScrCommTransport* pScript = nullptr)
    {
        // The configuration survives clearing the controllers, and a busy mark on it does too.
        // Tests that drop a controller in the middle of its work therefore call ClearBusy before
        // the next start.
        if (!m_pConfig || m_pConfig->GetKindFlag() != bDegas)
            m_pConfig = std::make_shared<CUnitConfig>(SpecOf(folder / "unit.sst"), bDegas);
        SServiceTestUnit unit;
        unit.pWindowUnit = m_pUnit;
        unit.pConfig = m_pConfig;
        unit.pScript = pScript;
        unit.pfnSchematic = &MakeSchematic;
        unit.pfnLogView = &MakeLogView;
        unit.pManager = &manager;
        m_Controllers.push_back(std::make_unique<CTestServiceController>(unit, nMode));
        CTestServiceController* pController = m_Controllers.back().get();
        // Set only after construction, so the controller's constructor cannot have seen this
        // folder.
        pController->templates = CStr::FromUtf8((folder / "templates").string());
        return pController;
    }
    // Lets the controller update the menu and then reads the entry back. In Win32 a missing entry
    // yields all bits set, so a command without a menu entry would also read as greyed.
    bool Greyed(CTestServiceController* pController)
    {
        pController->OnMenuSetupEvent(nullptr);
        return (m_Menu.GetMenuState(pController->GetCommandId(), MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    // The content is no valid test, which is enough here: the command's state depends on the
    // file's name alone.
    void Touch(const char* pszName)
    {
        std::ofstream(folder / "templates" / pszName) << "x";
    }
    // Writes a test file whose script gets one record start step, and returns where it lies. The
    // checks are EXPECT and not ASSERT because ASSERT can only be used in a function that returns
    // void.
    CFileSpec MakeTest(const std::string& name)
    {
        const CFileSpec spec = SpecOf(folder / name);
        CScrSample sample(0, &manager, spec, CSampleBase::MODE_EDIT, true);
        EXPECT_TRUE(sample.IsValid());
        CScrAnlScript& script = sample.GetConditions()->GetScript();
        auto pStart = std::make_unique<CScrAnlRecordStart>();
        pStart->GetRecordData().SetNameAndSelection(CStr(u"Set 0"), {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        // Has to come before InsertStep, since the move leaves pStart empty.
        pStart->RegisterRecordSet(script.GetRecordDataRegistry());
        EXPECT_TRUE(NScrScriptEditing::InsertStep(script, std::move(pStart), script.GetStepCount()));
        EXPECT_NE(sample.SaveToFile(CFileSpec()), 0);
        return spec;
    }
    // Counts exact matches since the fixture was built, so a message posted twice gives 2 and a
    // longer text containing it does not count.
    int Posts(const std::string& text) const
    {
        int n = 0;
        for (const auto& post : m_pLog->posts)
            if (CStr(post.text).ToUtf8() == text)
                ++n;
        return n;
    }

    fs::path folder;
    CFileManager manager;
    std::shared_ptr<CUnitConfig> m_pConfig;
    CVirtualClock clock;
    // Members are built in the order declared here: the medium before its two link ends, and these
    // before the channel and the runner. Destruction runs backwards, so any controllers left go
    // before the channel they point to.
    CLossyMedium medium;
    CCommDataLink a;
    CCommDataLink b;
    CScrCommTransport channel;
    CScrCommTransportSim runner;
    CScrSimHalden steps;
    std::shared_ptr<SLogUIRecord> m_pLog;
    std::vector<std::unique_ptr<CTestServiceController>> m_Controllers;
};

TEST(ServiceTestWindowInfo, EachModeHasItsCommandOffsetWindowKeyAndTitle)
{
    struct Row {
        int nMode;
        WORD nOffset;
        const char* pszKey;
        DWORD nTitle;
    };
    // Mode 7 lies outside the modes 0 to 3 and gets the same entry as mode 1, so an unknown mode
    // still yields a usable window description.
    for (const Row& row : {Row{0, 7, "ServiceTestAnalysis", 4510}, Row{1, 13, "ServiceTestDegas", 4510},
                           Row{2, 12, "ServiceTestUserDiag", 4533}, Row{3, 65535, "ServiceTestUserSchedDiag", 4533},
                           Row{7, 13, "ServiceTestDegas", 4510}}) {
        const SInstrumentWindowInfo& info = CServiceTestController::GetWindowInfo(row.nMode);
        EXPECT_EQ(info.nCommandOffset, row.nOffset) << row.nMode;
        EXPECT_EQ(info.strPlacementKey.ToUtf8(), row.pszKey) << row.nMode;
        EXPECT_EQ(info.nTitleId, row.nTitle) << row.nMode;
        EXPECT_EQ(info.nIconId, 2007u);
        EXPECT_EQ(info.nAltTitleId, 5019u);
        // The table opens no window at start-up; that is decided by the run found when the
        // controller is built.
        EXPECT_EQ(info.bOpenAtStart, 0);
    }
}

TEST_F(ServiceTestControllerTest, TheCommandCountsFromTheUnitsBase)
{
    EXPECT_EQ(Make(0)->GetCommandId(), 4107u);
    EXPECT_EQ(Make(2)->GetCommandId(), 4112u);
    EXPECT_EQ(Make(1)->GetCommandId(), 4113u);
    CTestServiceController* pScheduled = Make(3);
    // The sum is 69635. It must not wrap to 16 bits, which would give 4099, a number just below
    // the unit's own range.
    EXPECT_EQ(pScheduled->GetCommandId(), 4100u + 65535u);
    ASSERT_NE(pScheduled->GetSchedWizard(), nullptr);
    // In mode 3 both getters lead to one object, seen once as the scheduled wizard and once as its
    // base class; mode 0 has only the plain wizard.
    EXPECT_EQ(pScheduled->GetWizard(), static_cast<CServiceTestWizard*>(pScheduled->GetSchedWizard()));
    EXPECT_EQ(m_Controllers[0]->GetSchedWizard(), nullptr);
    EXPECT_NE(m_Controllers[0]->GetWizard(), nullptr);
}

TEST_F(ServiceTestControllerTest, ServiceTestsNeedTheServiceModeEvenWithAnIdleUnit)
{
    CTestServiceController* pController = Make(0);
    // The unit stays idle throughout, so the service mode alone makes the difference between the
    // two checks.
    pController->bServiceMode = false;
    EXPECT_TRUE(Greyed(pController));
    pController->bServiceMode = true;
    EXPECT_FALSE(Greyed(pController));
}

TEST_F(ServiceTestControllerTest, UserDiagnosticsNeedATemplateOfTheUnitsKind)
{
    CTestServiceController* pController = Make(2);
    pController->bServiceMode = false;   // not asked in this mode
    EXPECT_TRUE(Greyed(pController));
    Touch("readme.txt");
    EXPECT_TRUE(Greyed(pController));
    Touch("leak.svt");   // any letter case
    EXPECT_FALSE(Greyed(pController));

    // A degas unit wants "*.SVT-Kex".
    m_Controllers.clear();
    CTestServiceController* pDegas = Make(2, true);
    // leak.svt still lies in the folder, so this also shows that a plain test file does not count
    // for a degas unit.
    EXPECT_TRUE(Greyed(pDegas));
    Touch("outgas.SVT-KEX");
    EXPECT_FALSE(Greyed(pDegas));
    EXPECT_TRUE(CServiceTestController::FolderHoldsTestFile(CStr::FromUtf8((folder / "templates").string()),
                                                            CStr(u".svt")));
    // A folder that does not exist counts as one without test files and raises no error.
    EXPECT_FALSE(CServiceTestController::FolderHoldsTestFile(CStr::FromUtf8((folder / "none").string()),
                                                             CStr(u".SVT")));
}

TEST_F(ServiceTestControllerTest, ABusyUnitGreysEveryServiceTestCommandButTheOneRunningIt)
{
    // Without this template the diagnostics command would be grey anyway and the busy checks would
    // prove nothing.
    Touch("leak.SVT");
    CTestServiceController* pService = Make(0);
    CTestServiceController* pDiag = Make(2);
    m_pConfig->SetBusy();   // another window runs an operation
    EXPECT_TRUE(Greyed(pService));
    EXPECT_TRUE(Greyed(pDiag));
    m_pConfig->ClearBusy();
    // Opening the window starts the wizard, which marks the unit busy. The mark now belongs to
    // this controller, so its own command stays enabled while the other one turns grey.
    Command(pService->GetCommandId());
    platform::PumpMessages();
    ASSERT_NE(pService->GetFrame(), nullptr);
    ASSERT_TRUE(pService->GetWizard()->HasActiveState());
    EXPECT_TRUE(m_pConfig->IsBusy());
    EXPECT_FALSE(Greyed(pService));
    EXPECT_TRUE(Greyed(pDiag));
    // Button 3 leaves the file selection and ends the wizard's work, which also takes the busy
    // mark off the unit.
    pService->GetWizard()->OnButtonEvent(3);
    platform::PumpMessages();
    EXPECT_FALSE(Greyed(pDiag));
}

TEST_F(ServiceTestControllerTest, AGreyedCommandPostsItsMessageAndOpensNothing)
{
    CTestServiceController* pController = Make(0);
    pController->bServiceMode = false;
    // The command is sent directly, past the menu, so the controller has to refuse it by itself
    // and not rely on the grey entry.
    Command(pController->GetCommandId());
    platform::PumpMessages();
    EXPECT_EQ(pController->GetFrame(), nullptr);
    EXPECT_EQ(Posts(CStr(UINT(4327)).ToUtf8()), 1);
    EXPECT_FALSE(pController->GetWizard()->HasActiveState());
}

TEST_F(ServiceTestControllerTest, TheWindowReopensAtStartExactlyWhenARunWasTakenUp)
{
    // Ended idle (the window was closed): no window at the next start.
    {
        // Each block plays one session of the program: Make is the start, and clearing the
        // controllers is the end.
        CTestServiceController* pController = Make(0, false, &channel);
        Command(pController->GetCommandId());
        platform::PumpMessages();
        // Closes the wizard in the regular way before the session ends, so nothing is left to take
        // up.
        pController->GetWizard()->OnButtonEvent(3);
        platform::PumpMessages();
        ASSERT_FALSE(pController->GetWizard()->HasActiveState());
        m_Controllers.clear();
        platform::PumpMessages();
    }
    // No command is sent here, so a window could only come from the controller's own start.
    EXPECT_EQ(Make(0, false, &channel)->GetFrame(), nullptr);
    m_Controllers.clear();
    platform::PumpMessages();

    // Ended during the file selection: no window at the next start.
    {
        CTestServiceController* pController = Make(0, false, &channel);
        Command(pController->GetCommandId());
        platform::PumpMessages();
        ASSERT_EQ(pController->GetWizard()->GetCurrentIndex(), 1);
        // The session ends with the wizard still on state 1, the file selection, which is active
        // but not yet a run.
        m_Controllers.clear();
        platform::PumpMessages();
        // The same configuration serves the next start, so the mark left by the dropped wizard is
        // removed by hand.
        m_pConfig->ClearBusy();
    }
    EXPECT_EQ(Make(0, false, &channel)->GetFrame(), nullptr);
    m_Controllers.clear();
    platform::PumpMessages();

    // Ended during a run: the window comes back with the run.
    const CFileSpec spec = MakeTest("RUN.SVT");
    {
        CTestServiceController* pController = Make(0, false, &channel);
        Command(pController->GetCommandId());
        platform::PumpMessages();
        CServiceTestWizard* pWizard = pController->GetWizard();
        // Fills the list without the selection page: the file goes into entry 0, the list is
        // marked ready, and button 1 then takes the wizard from state 1 to state 2, the run.
        pWizard->GetList()->LoadEntry(0, spec, 4, true);
        pWizard->SetListReady(true);
        pWizard->OnButtonEvent(1);
        ASSERT_EQ(pWizard->GetCurrentIndex(), 2);
        // Drives the link until the channel reports a script state other than 0, so the unit is
        // really at work when the session ends.
        ASSERT_TRUE(medium.Run([&] { return channel.GetScriptState() != 0; }, 10000, 60000));
        // Saved while the run is active. The channel and the simulated unit belong to the fixture
        // and go on without the controller, so the next start can find both the saved progress and
        // the run.
        pWizard->SaveProgress();
        m_Controllers.clear();
        platform::PumpMessages();
        m_pConfig->ClearBusy();
    }
    // A channel that is ready is a condition for taking up the run; the last part of this test
    // shows the start without one.
    ASSERT_TRUE(channel.IsReady());
    CTestServiceController* pAgain = Make(0, false, &channel);
    platform::PumpMessages();
    EXPECT_NE(pAgain->GetFrame(), nullptr);
    EXPECT_EQ(pAgain->GetWizard()->GetCurrentIndex(), 2);
    // The run's page with its report choice, under the running strip.
    ASSERT_NE(pAgain->GetWizard()->GetRunState(), nullptr);
    EXPECT_NE(pAgain->GetWizard()->GetRunState()->GetRunView(), nullptr);
    ASSERT_NE(pAgain->GetStatus(), nullptr);
    EXPECT_EQ(pAgain->GetStatus()->GetLineText(0).ToUtf8(), "RUN.SVT");
    SavePicture(pAgain->GetFrame(), "servicetest_window_run.png");

    // Without a ready channel the run is not taken up.
    m_Controllers.clear();
    platform::PumpMessages();
    m_pConfig->ClearBusy();
    // With no link beneath it, this channel can receive no status from a unit and so does not
    // become ready.
    CScrCommTransport notReady(nullptr);
    CTestServiceController* pIdle = Make(0, false, &notReady);
    EXPECT_EQ(pIdle->GetFrame(), nullptr);
    EXPECT_FALSE(pIdle->GetWizard()->HasActiveState());
}

TEST_F(ServiceTestControllerTest, TheTabsShowTheirButtonsAndTheSchematicKeepsItsFocus)
{
    CTestServiceController* pController = Make(0, false, &channel);
    Command(pController->GetCommandId());
    platform::PumpMessages();
    auto* pFrame = dynamic_cast<CScrWindowFrame*>(pController->GetFrame());
    ASSERT_NE(pFrame, nullptr);
    CServiceTestWizard* pWizard = pController->GetWizard();
    ASSERT_EQ(pWizard->GetCurrentIndex(), 1);
    // Tab 0: the page and buttons 0, 1 and 3 (the selection hides 2).
    EXPECT_EQ(pWizard->IsButtonVisible(0), 1);
    EXPECT_EQ(pWizard->IsButtonVisible(1), 1);
    EXPECT_EQ(pWizard->IsButtonVisible(3), 1);
    ASSERT_NE(pController->GetStatus(), nullptr);
    SavePicture(pFrame, "servicetest_window_test.png");

    pFrame->SetCurrentStep(1);
    platform::PumpMessages();
    // The count began at 0 for this test, so 1 means the log view was made exactly once so far.
    EXPECT_EQ(g_nLogViews, 1);
    EXPECT_EQ(pWizard->IsButtonVisible(0), 0);
    EXPECT_EQ(pWizard->IsButtonVisible(1), 0);
    // The file selection hides button 2, but the log tab shows it, so visibility depends on the
    // tab as well as on the wizard's state.
    EXPECT_EQ(pWizard->IsButtonVisible(2), 1);
    EXPECT_EQ(pWizard->IsButtonVisible(3), 1);
    SavePicture(pFrame, "servicetest_window_log.png");

    pFrame->SetCurrentStep(2);
    platform::PumpMessages();
    EXPECT_EQ(g_nSchematics, 1);
    EXPECT_EQ(pWizard->IsButtonVisible(0), 0);
    EXPECT_EQ(pWizard->IsButtonVisible(1), 0);
    EXPECT_NE(pController->GetView(), nullptr);
    SavePicture(pFrame, "servicetest_window_schematic.png");
    auto* pSchematic = dynamic_cast<CManualControlViewBase*>(pController->GetView());
    ASSERT_NE(pSchematic, nullptr);
    EXPECT_EQ(pSchematic->GetControlCount(), 5);
    // Nothing was focused before, so the first control is the starting point; the 3 found further
    // down can then only come from the remembered selection.
    EXPECT_EQ(pSchematic->GetFocusedIndex(), 0);
    pController->OnFocusChanged(3);
    pController->OnFocusChanged(-1);   // no control focused: kept
    EXPECT_EQ(pController->GetLastSelection(), 3);
    // The tab made again selects the control focused last.
    pFrame->SetCurrentStep(1);
    platform::PumpMessages();
    pFrame->SetCurrentStep(2);
    platform::PumpMessages();
    // Fetched again because changing tabs made a new view; the earlier pointer must not be used
    // any more.
    pSchematic = dynamic_cast<CManualControlViewBase*>(pController->GetView());
    ASSERT_NE(pSchematic, nullptr);
    EXPECT_EQ(pSchematic->GetFocusedIndex(), 3);

    pFrame->SetCurrentStep(0);
    platform::PumpMessages();
    EXPECT_EQ(pWizard->IsButtonVisible(0), 1);
    EXPECT_EQ(pWizard->IsButtonVisible(1), 1);
    // Going through the other tabs has left the wizard in its file selection.
    EXPECT_EQ(pWizard->GetCurrentIndex(), 1);
    pWizard->OnButtonEvent(3);
    platform::PumpMessages();
    EXPECT_EQ(pController->GetFrame(), nullptr);
}

TEST_F(ServiceTestControllerTest, TheWindowCarriesItsOwnIcon)
{
    // Checked first, so a missing resource is told apart from a failure to load it.
    ASSERT_TRUE(HasIconResource(CServiceTestController::IDI_SERVICE_TEST));
    const HICON hIcon = LoadIcon(CServiceTestController::IDI_SERVICE_TEST);
    ASSERT_NE(hIcon, nullptr);
    for (int nMode : {0, 1, 2, 3})
        EXPECT_EQ(CServiceTestController::GetWindowInfo(nMode).nIconId, 2007u) << nMode;
    CTestServiceController* pController = Make(0, false, &channel);
    Command(pController->GetCommandId());
    platform::PumpMessages();
    ASSERT_NE(pController->GetFrame(), nullptr);
    // Comparing handles works because LoadIcon gives the same shared handle each time for one
    // resource.
    EXPECT_EQ(pController->GetFrame()->GetIcon(TRUE), hIcon);
    pController->GetWizard()->OnButtonEvent(3);
    platform::PumpMessages();
}

// A link to the unit as a reconnect makes it: its own medium, link ends,
// script channel and simulated unit.
struct SUnitLink {
    // Wired like the fixture's own members, but as one object, so a test can destroy a whole link
    // while the window stays open. The step simulator is passed in and not owned; both links of
    // the reconnect test use the fixture's.
    explicit SUnitLink(CScrStepSim* pSteps) : a(&medium.End(0)), b(&medium.End(1)), channel(&a), runner(&b, 2)
    {
        medium.SetReliable(true);
        runner.SetStepSimulator(pSteps);
    }
    CLossyMedium medium;
    CCommDataLink a;
    CCommDataLink b;
    CScrCommTransport channel;
    CScrCommTransportSim runner;
};

TEST_F(ServiceTestControllerTest, AReconnectMovesTheWindowAndItsRunToTheNewChannel)
{
    // Held by pointer because the test destroys this link halfway through, while the controller
    // lives on.
    auto pOld = std::make_unique<SUnitLink>(&steps);
    const CFileSpec spec = MakeTest("RUN.SVT");
    CTestServiceController* pController = Make(0, false, &pOld->channel);
    Command(pController->GetCommandId());
    platform::PumpMessages();
    CServiceTestWizard* pWizard = pController->GetWizard();
    pWizard->GetList()->LoadEntry(0, spec, 4, true);
    pWizard->SetListReady(true);
    pWizard->OnButtonEvent(1);
    ASSERT_EQ(pWizard->GetCurrentIndex(), 2);
    ASSERT_TRUE(pOld->medium.Run([&] { return pOld->channel.GetScriptState() != 0; }, 10000, 60000));
    CScrWndStatus* pStatus = pController->GetStatus();
    ASSERT_NE(pStatus, nullptr);
    EXPECT_EQ(pStatus->GetLineText(0).ToUtf8(), "RUN.SVT");
    EXPECT_EQ(pStatus->GetChannel(), &pOld->channel);
    // The run page shows both entry lists whole in the window.
    ASSERT_NE(pWizard->GetRunState(), nullptr);
    CServiceTestAnalysisStateView* pPage = pWizard->GetRunState()->GetRunView();
    ASSERT_NE(pPage, nullptr);
    CRect page;
    pPage->GetClientRect(&page);
    CRect lower;
    // GetWindowRect gives screen coordinates, so the rectangle is converted to the page's own
    // before the right edges are compared.
    pPage->GetLowerChoice()->GetWindowRect(&lower);
    pPage->ScreenToClient(&lower);
    EXPECT_LE(lower.right, page.right);

    // The unit's new link reports its status; the controller follows it.
    auto pNew = std::make_unique<SUnitLink>(&steps);
    pNew->channel.StartReporting();
    // The new channel is ready before the controller gets it, so the run moves to a link that
    // already reports.
    ASSERT_TRUE(pNew->medium.Run([&] { return pNew->channel.IsReady(); }, 10000, 60000));
    pController->SetScriptTransport(&pNew->channel);
    EXPECT_EQ(pController->GetScriptTransport(), &pNew->channel);
    // The following checks go through the objects that hold the channel: the wizard, the run
    // state, its control, table and log, and the status strip. One that was passed over would
    // still point to the old channel and use it after pOld is gone. An object added later that
    // keeps the channel belongs in this list too.
    EXPECT_EQ(pWizard->GetScriptChannel(), &pNew->channel);
    CServiceTestAnalysisState* pRun = pWizard->GetRunState();
    ASSERT_NE(pRun, nullptr);
    EXPECT_EQ(pRun->GetScriptChannel(), &pNew->channel);
    EXPECT_EQ(pRun->GetChannel(), &pNew->channel);
    EXPECT_EQ(pRun->GetCtrl().GetChannel(), &pNew->channel);
    EXPECT_TRUE(pRun->GetCtrl().IsAttached());
    EXPECT_EQ(pRun->GetTable().GetChannel(), &pNew->channel);
    EXPECT_TRUE(pRun->GetTable().IsAttached());
    EXPECT_EQ(pRun->GetLog().GetChannel(), &pNew->channel);
    EXPECT_TRUE(pRun->GetLog().IsAttached());
    // The strip hears the new channel, which the run gave the test's title.
    EXPECT_EQ(pStatus->GetChannel(), &pNew->channel);
    EXPECT_TRUE(pStatus->IsAttached());
    EXPECT_EQ(pStatus->GetLineText(0).ToUtf8(), "RUN.SVT");
    EXPECT_EQ(pStatus->GetStepCount(), pRun->GetStepCount());
    // The old channel's news no longer reach the window; the new one's do.
    pOld->channel.SetScript(CStr(u"STALE.SVT"), nullptr);
    EXPECT_EQ(pStatus->GetLineText(0).ToUtf8(), "RUN.SVT");
    pNew->channel.SetScript(CStr(u"NEXT.SVT"), nullptr);
    EXPECT_EQ(pStatus->GetLineText(0).ToUtf8(), "NEXT.SVT");
    // Rebinding to the same channel again changes nothing.
    pController->SetScriptTransport(&pNew->channel);
    // A second full rebind would have put the run's title RUN.SVT back, so NEXT.SVT shows that the
    // call was ignored.
    EXPECT_EQ(pStatus->GetLineText(0).ToUtf8(), "NEXT.SVT");

    // The old link goes: the window, the run and its commands use the new
    // one only (the sanitizer build catches any use of the old).
    pOld.reset();
    // Pausing, continuing and updating are called after the old link is destroyed, so a pointer
    // left behind would be used here.
    pRun->PauseRun();
    pRun->ContinueRun();
    pStatus->Update();
    // It is still the same state object: the run was moved to the new channel and not started
    // again.
    EXPECT_EQ(pWizard->GetRunState(), pRun);
    SavePicture(pController->GetFrame(), "servicetest_window_reconnected.png");
    // pNew is local and is destroyed before TearDown runs, so the controllers that point to its
    // channel have to go here.
    m_Controllers.clear();
    platform::PumpMessages();
    m_pConfig->ClearBusy();
}

TEST_F(ServiceTestControllerTest, DuringARunTheWizardTabShowsAllFourButtons)
{
    const CFileSpec spec = MakeTest("RUN.SVT");
    CTestServiceController* pController = Make(0, false, &channel);
    Command(pController->GetCommandId());
    platform::PumpMessages();
    auto* pFrame = dynamic_cast<CScrWindowFrame*>(pController->GetFrame());
    ASSERT_NE(pFrame, nullptr);
    CServiceTestWizard* pWizard = pController->GetWizard();
    pWizard->GetList()->LoadEntry(0, spec, 4, true);
    pWizard->SetListReady(true);
    pWizard->OnButtonEvent(1);
    // The wizard reaches the run state without any traffic on the medium, so this test need not
    // wait for the unit.
    ASSERT_EQ(pWizard->GetCurrentIndex(), 2);
    // Leaves the tab and returns to it, so the buttons checked at the end were set by the tab
    // change and not only by entering the run.
    pFrame->SetCurrentStep(1);
    platform::PumpMessages();
    EXPECT_EQ(pWizard->IsButtonVisible(0), 0);
    EXPECT_EQ(pWizard->IsButtonVisible(1), 0);
    EXPECT_EQ(pWizard->IsButtonVisible(2), 1);
    EXPECT_EQ(pWizard->IsButtonVisible(3), 1);
    pFrame->SetCurrentStep(0);
    platform::PumpMessages();
    // Button 2 is the difference from the file selection, which hides it on this same tab.
    for (int nButton : {0, 1, 3, 2})
        EXPECT_EQ(pWizard->IsButtonVisible(nButton), 1) << nButton;
    // The run is dropped without being ended, so the busy mark has to be cleared afterwards.
    m_Controllers.clear();
    platform::PumpMessages();
    m_pConfig->ClearBusy();
}

} // namespace
