// The analysis windows: the five commands of a unit with their greying and
// refusals, the frame's pages, buttons, close box and minimum size.
#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/editors/AnalysisController.h"
#include "core/Defaults.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "core/SettingsFile.h"
#include "instrument/InstConfigHalden.h"
#include "logs/InstLog.h"
#include "logs/editors/InstLogView.h"
#include "manualcontrol/ManualSrc.h"
#include "storage/FileManager.h"
#include "support/LogUIDouble.h"
#include "ui/DialogFonts.h"
#include "ui/ZVButtonField.h"
#include "ui/statemachine/WindowTestSupport.h"
#include "ui/statemachine/WizardHeader.h"
#include "ui/statemachine/WizzardButtonView.h"

namespace {

namespace fs = std::filesystem;

// Unit 2 with its state file in the test's folder.
class CUnit2Config : public CInstConfigHalden {
public:
    // The unit number 2 is fixed here, while the serial can be chosen: the calibration notice test
    // passes DEMO0001 to get a demonstration unit.
    explicit CUnit2Config(const CStr& strSerial = CStr(u"5A1234")) : CInstConfigHalden(2)
    {
        SetSerial(strSerial);
        SetFirstGasName(CStr(u"N2"));
    }
    // The name stays 5A1234.sst whatever serial the constructor was given, so a config with
    // another serial still points to the same file in the test's folder.
    CFileSpec GetStatusFileSpec() const override
    {
        return CFileSpec((halden::test::HomeFolder() / "5A1234.sst").u16string());
    }
};

class AnalysisControllerTest : public statetest::InstrumentWindowTest {
protected:
    void SetUp() override
    {
        // The menu filled below comes from the base fixture, so its SetUp has to run first.
        statetest::InstrumentWindowTest::SetUp();
        // The last argument 1 replaces a value that is already set, so code that follows
        // XDG_CONFIG_HOME does not touch the user's own configuration folder.
        setenv("XDG_CONFIG_HOME", (halden::test::HomeFolder() / "config").c_str(), 1);
        // Grayed reads the state of a command back from this menu, so each of the five ids needs
        // an item here.
        for (UINT nId : {4130u, 4131u, 4132u, 4133u, 4147u})
            m_Menu.AppendMenu(MF_STRING, nId, u"Analysis");
        AttachLogUIDouble(m_pLog, "windows.LOG");
    }
    void TearDown() override
    {
        // The controllers were lent m_pManual as a raw pointer. They go first, and the messages
        // left by their windows are pumped, before the source, the log and the config are
        // released.
        m_Controllers.clear();
        platform::PumpMessages();
        m_pManual.reset();
        m_pEventLog.reset();
        GetLogger()->Detach();
        m_pConfig.reset();
        statetest::InstrumentWindowTest::TearDown();
    }
    // The event log and the schematic's source are null unless the test has made them before it
    // builds a controller. The config is the one m_pConfig holds at that moment.
    SAnalysisWizardContext Context(int nKind)
    {
        SAnalysisWizardContext context;
        context.pConfig = m_pConfig;
        context.nKind = nKind;
        context.pEventLog = m_pEventLog;
        context.pManual = m_pManual.get();
        return context;
    }
    // The five controllers in the order a unit makes them.
    void MakeAll()
    {
        // A controller's place in m_Controllers follows the creation order and need not be its
        // kind, so the tests look controllers up with OfKind.
        for (int nKind : CAnalysisController::kCreationOrder)
            m_Controllers.push_back(std::make_unique<CAnalysisController>(m_pUnit, Context(nKind)));
    }
    // Null when no controller of the kind has been made. The pointer stays owned by m_Controllers
    // and is lost when that is cleared.
    CAnalysisController* OfKind(int nKind)
    {
        for (auto& p : m_Controllers)
            if (p->GetKind() == nKind)
                return p.get();
        return nullptr;
    }
    // Reads only what the menu holds now. A test first sends the command or raises EVT_MENU_SETUP,
    // so that the controllers bring the greying up to date.
    bool Grayed(UINT nId) { return (m_Menu.GetMenuState(nId, MF_BYCOMMAND) & MF_GRAYED) != 0; }
    // Builds a controller of kind 0, sends its command and returns the frame, or null when the
    // command was refused, as the secured mode test expects. The controller is the last one in
    // m_Controllers, where the tests fetch it with back().
    CAnalysisFrame* OpenAnalysis()
    {
        m_Controllers.push_back(std::make_unique<CAnalysisController>(m_pUnit, Context(0)));
        Command(4130);
        platform::PumpMessages();
        auto* pFrame = dynamic_cast<CAnalysisFrame*>(m_Controllers.back()->GetFrame());
        if (pFrame)
            pFrame->MoveWindow(0, 0, 900, 640);
        platform::PumpMessages();
        return pFrame;
    }

    // A context copies this pointer when a controller is built. To change the unit, a test
    // replaces the pointer and then builds a new controller.
    std::shared_ptr<CUnit2Config> m_pConfig = std::make_shared<CUnit2Config>();
    std::vector<std::unique_ptr<CAnalysisController>> m_Controllers;
    // The pages' contents: the unit's event log and its schematic's source.
    std::shared_ptr<CInstLog> m_pEventLog;
    std::unique_ptr<CManualSrc> m_pManual;
    std::shared_ptr<SLogUIRecord> m_pLog = std::make_shared<SLogUIRecord>();
};

TEST_F(AnalysisControllerTest, TheFiveCommandsOfUnit2AndTheirRefusals)
{
    MakeAll();
    // Indexed by kind and not in rising order: kind 1 has command 4132 and kind 2 has 4131.
    const UINT expected[5] = {4130, 4132, 4131, 4133, 4147};
    for (int nKind = 0; nKind < 5; ++nKind)
        EXPECT_EQ(expected[nKind], OfKind(nKind)->GetCommandId()) << nKind;
    // Another window holds the unit: every command is refused.
    m_pConfig->SetBusy();
    for (UINT nId : {4130u, 4131u, 4132u, 4133u, 4147u}) {
        // Cleared for every command, so that exactly one post can be demanded of each refusal.
        m_pLog->posts.clear();
        Command(nId);
        platform::PumpMessages();
        EXPECT_TRUE(Grayed(nId)) << nId;
        ASSERT_EQ(1u, m_pLog->posts.size()) << nId;
        // Without the transducer, command 4132 is refused with its own text 13455, the other four
        // with 4327.
        EXPECT_EQ(CStr(nId == 4132 ? 13455u : 4327u), m_pLog->Text(0)) << nId;
    }
    for (auto& p : m_Controllers)
        EXPECT_EQ(nullptr, p->GetFrame());
    // With the transducer the krypton command is refused as any other.
    m_pConfig->Set10mmHgTransducer(true);
    m_pLog->posts.clear();
    Command(4132);
    ASSERT_EQ(1u, m_pLog->posts.size());
    EXPECT_EQ(CStr(4327u), m_pLog->Text(0));
    // The test itself marked the unit busy, not a window, so it also takes the mark away.
    m_pConfig->ClearBusy();
}

TEST_F(AnalysisControllerTest, ThePCPCommandNeedsTheServiceMode)
{
    MakeAll();
    CAnalysisController* pPCP = OfKind(CAnalysisWizard::KIND_PCP);
    // The unit is free here, so the refusal comes from the missing service mode and not from a
    // busy unit.
    EXPECT_FALSE(pPCP->IsCommandEnabled());
    Command(4147);
    platform::PumpMessages();
    EXPECT_TRUE(Grayed(4147));
    ASSERT_EQ(1u, m_pLog->posts.size());
    EXPECT_EQ(CStr(4327u), m_pLog->Text(0));
    EXPECT_EQ(nullptr, pPCP->GetFrame());
    ProfileWriteStringIdx(CSettingsFile(MakePrivateSettingsFileSpec()), SETTINGS_PRIVATE, CStr(u"StartServiceMode"),
                          CStr(u"1"));
    {
        // The defaults are built after the setting is written, so that they see the 1, and their
        // block ends before the setting goes back to 0.
        CDefaults defaults;
        ASSERT_TRUE(defaults.IsServiceMode());
        EXPECT_TRUE(pPCP->IsCommandEnabled());
    }
    // The setting lies in a file and would outlast this test, so 0 is written back for whatever
    // reads it next.
    ProfileWriteStringIdx(CSettingsFile(MakePrivateSettingsFileSpec()), SETTINGS_PRIVATE, CStr(u"StartServiceMode"),
                          CStr(u"0"));
}

TEST_F(AnalysisControllerTest, WhileTheQuickStartWindowHoldsTheUnitTheOthersAreGreyed)
{
    MakeAll();
    Command(4131);
    platform::PumpMessages();
    CAnalysisController* pQuick = OfKind(CAnalysisWizard::KIND_QUICK_START);
    ASSERT_NE(nullptr, pQuick->GetFrame());
    ASSERT_TRUE(pQuick->GetWizard()->IsInSubState());
    EXPECT_TRUE(m_pConfig->IsBusy());
    // Raising the setup event for each id makes the controllers set their items anew. Without it
    // Grayed would still see the state from before the window opened.
    for (UINT nId : {4130u, 4131u, 4132u, 4133u, 4147u})
        m_MenuServer.Raise(m_pMain, EVT_MENU_SETUP, nId);
    // The unit is busy, yet the command of the very window that holds it stays enabled, because it
    // is also the way to bring that window to the front.
    EXPECT_FALSE(Grayed(4131));
    for (UINT nId : {4130u, 4132u, 4133u, 4147u})
        EXPECT_TRUE(Grayed(nId)) << nId;
    // Its own command brings it to the front and refuses nothing.
    m_pLog->posts.clear();
    Command(4131);
    EXPECT_TRUE(m_pLog->posts.empty());
    // Finished: the unit is free again.
    pQuick->GetWizard()->OnButtonEvent(3);
    // Button 3 ends the selection; the frame is gone once the pending messages have run.
    platform::PumpMessages();
    EXPECT_FALSE(m_pConfig->IsBusy());
    EXPECT_EQ(nullptr, pQuick->GetFrame());
    m_MenuServer.Raise(m_pMain, EVT_MENU_SETUP, 4130);
    EXPECT_FALSE(Grayed(4130));
}

TEST_F(AnalysisControllerTest, TheOtherPagesShowOnlyTheFinishButtonBeforeARun)
{
    CFileManager manager(CStr(u"HALDEN-1"), true);
    // The log's views must be registered for the event log page to hold the CInstLogView expected
    // below.
    InstallInstLogViews();
    m_pEventLog = CreateInstLog(std::make_shared<CInstLogConfig>(m_pConfig));
    CDateTime when;
    when.SetNow();
    m_pEventLog->LogMessage(2, when, CStr(u"Unit 2 started."), false);
    const std::vector<BYTE> block(4096, 0);
    m_pManual = std::make_unique<CManualSrc>(block.data(), nullptr);
    CAnalysisFrame* pFrame = OpenAnalysis();
    ASSERT_NE(nullptr, pFrame);
    CAnalysisWizardNormal* pWizard = m_Controllers.back()->GetWizard();
    ASSERT_EQ(CAnalysisWizard::SUBSTATE_SELECT, pWizard->GetCurrentIndex());
    EXPECT_EQ(0, pFrame->GetCurrentStep());
    ASSERT_NE(nullptr, dynamic_cast<CWizardHeader*>(pFrame->GetHeader()));
    EXPECT_NE(nullptr, pWizard->GetCloseValvesButton());
    statetest::SavePicture(pFrame, "analysis_window_page0.png");
    for (int nPage : {1, 2}) {
        pFrame->SetCurrentStep(nPage);
        platform::PumpMessages();
        EXPECT_EQ(nPage, pFrame->GetCurrentStep());
        for (int nButton : {0, 1, 2})
            EXPECT_EQ(0, pWizard->IsButtonVisible(nButton)) << nPage << " " << nButton;
        EXPECT_EQ(1, pWizard->IsButtonVisible(3)) << nPage;
        // The wizard's own flags and the real buttons of the view are checked apart: the flags
        // could be right while the view had not followed them.
        EXPECT_FALSE(pFrame->GetButtonView()->GetButton(1)->IsVisible()) << nPage;
        EXPECT_TRUE(pFrame->GetButtonView()->GetButton(3)->IsVisible()) << nPage;
        statetest::SavePicture(pFrame, nPage == 1 ? "analysis_window_page1.png" : "analysis_window_page2.png");
    }
    // Going back to page 0 shows button 1 again, so the other pages hide it only for as long as
    // they are shown.
    pFrame->SetCurrentStep(0);
    platform::PumpMessages();
    EXPECT_EQ(1, pWizard->IsButtonVisible(1));
    EXPECT_EQ(0, pWizard->IsButtonVisible(2));
    EXPECT_NE(nullptr, dynamic_cast<CInstLogView*>(pFrame->GetEventLogView()));
    EXPECT_NE(nullptr, pFrame->GetSchematicView());
    // Cleared here and not left to TearDown: the local file manager ends with this function, and
    // the windows should be gone by then.
    m_Controllers.clear();
    platform::PumpMessages();
    // The view factory maker is static and would otherwise carry over into later tests.
    CInstLogConfig::SetViewFactoryMaker(nullptr);
}

TEST_F(AnalysisControllerTest, ANegativeSchematicPageLeavesTheStoredOne)
{
    // The page number is kept by the controller itself, so this test needs no window.
    CAnalysisController controller(m_pUnit, Context(0), nullptr, false);
    EXPECT_EQ(0, controller.GetSchematicPage());
    controller.SetSchematicPage(2);
    EXPECT_EQ(2, controller.GetSchematicPage());
    // A negative page is ignored: after 2 and then -1 the page is still 2, while 0 further down is
    // a real page and is taken.
    controller.SetSchematicPage(-1);
    EXPECT_EQ(2, controller.GetSchematicPage());
    controller.SetSchematicPage(0);
    EXPECT_EQ(0, controller.GetSchematicPage());
}

TEST_F(AnalysisControllerTest, TheCloseBoxDuringTheSelectionFinishesTheWizard)
{
    CAnalysisFrame* pFrame = OpenAnalysis();
    ASSERT_NE(nullptr, pFrame);
    CAnalysisController* pController = m_Controllers.back().get();
    ASSERT_TRUE(pController->GetWizard()->IsInSubState());
    // During the selection the close box has to take the same way out as the Finish button,
    // leaving the substate and freeing the unit. Otherwise the command sent again below would meet
    // a busy unit.
    pFrame->SendMessage(WM_CLOSE);
    platform::PumpMessages();
    EXPECT_EQ(nullptr, pController->GetFrame());
    EXPECT_FALSE(pController->GetWizard()->IsInSubState());
    EXPECT_FALSE(m_pConfig->IsBusy());
    // And it opens again.
    Command(4130);
    platform::PumpMessages();
    EXPECT_NE(nullptr, pController->GetFrame());
    EXPECT_TRUE(pController->GetWizard()->IsInSubState());
}

TEST_F(AnalysisControllerTest, TheMinimumSizeFollowsTheHeavyDialogFont)
{
    CAnalysisFrame* pFrame = OpenAnalysis();
    ASSERT_NE(nullptr, pFrame);
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    const int nLine = static_cast<int>(tm.tmHeight + tm.tmExternalLeading);
    // The size grows with the font. With an average character width of 7 and a line of 16 the
    // width is 130 * 7 + 10 = 920 and the height 8 * (4 * 16 + 4) + 170 = 714.
    EXPECT_EQ(CRect(0, 0, 130 * static_cast<int>(tm.tmAveCharWidth) + 10, 8 * (4 * nLine + 4) + 170),
              pFrame->m_rectMinTrack);
}

TEST_F(AnalysisControllerTest, OpeningAnUncalibratedUnitByItsCommandPostsTheNotice)
{
    CAnalysisFrame* pFrame = OpenAnalysis();
    ASSERT_NE(nullptr, pFrame);
    bool bNotice = false;
    // Opening may post other texts as well, so all posts are searched instead of one fixed place.
    for (const auto& post : m_pLog->posts)
        bNotice = bNotice || CStr(post.text).Find(u"configuration or calibration") >= 0;
    EXPECT_TRUE(bNotice);
    // A demonstration unit gets none.
    m_Controllers.clear();
    platform::PumpMessages();
    // The old controllers are gone before the config is replaced, and the context that
    // OpenAnalysis makes next takes up the new one.
    m_pConfig = std::make_shared<CUnit2Config>(CStr(u"DEMO0001"));
    m_pLog->posts.clear();
    ASSERT_NE(nullptr, OpenAnalysis());
    // Find gives a negative index for a text that does not occur.
    for (const auto& post : m_pLog->posts)
        EXPECT_LT(CStr(post.text).Find(u"configuration or calibration"), 0);
}

TEST_F(AnalysisControllerTest, TheSecuredModeNeedsAUserAndClosesAnIdleSelection)
{
    // The option key and the user name reach beyond this test, so both are set back at its end.
    SetOptionKey(CAnalysisController::kSecuredModeKey);
    SystemLogSetUserName(CStr());
    CAnalysisFrame* pFrame = OpenAnalysis();
    // Nobody logged on: the command is refused.
    EXPECT_EQ(nullptr, pFrame);
    EXPECT_FALSE(m_Controllers.back()->IsCommandEnabled());
    SystemLogSetUserName(CStr(u"operator"));
    // Set by hand, so that the menu setup event below has a wrong value to correct to 0.
    m_pConfig->SetSecuredRunFlag(1);
    CAnalysisController* pController = m_Controllers.back().get();
    Command(4130);
    platform::PumpMessages();
    ASSERT_NE(nullptr, pController->GetFrame());
    // The flag follows the run: none runs here.
    m_MenuServer.Raise(m_pMain, EVT_MENU_SETUP, 4130);
    EXPECT_EQ(0, m_pConfig->GetSecuredRunFlag());
    // The close request ends the selection, and the window with it.
    pController->CloseRequest();
    platform::PumpMessages();
    EXPECT_FALSE(pController->GetWizard()->IsInSubState());
    EXPECT_EQ(nullptr, pController->GetFrame());
    EXPECT_FALSE(m_pConfig->IsBusy());
    SystemLogSetUserName(CStr());
    ClearOptionKey(CAnalysisController::kSecuredModeKey);
}

} // namespace
