// The run state on a window's run header: attached it offers stop, pause
// and continue; pause leaves only continue, continue gives stop and pause
// back, abort greys all three. With the header's picture, and the picture
// of the wizard's file selection page.
#include <gtest/gtest.h>

#include <memory>

#include "ui/statemachine/WindowTestSupport.h"
#include "scripts/ScrInstrumentKind.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ServiceTestSamplesData.h"
#include "support/TestSupport.h"
#include "ui/ZVBaseView.h"
#include "servicetest/editors/ServiceTestAnalysisState.h"
#include "servicetest/editors/ServiceTestWizard.h"
#include "storage/FileManager.h"
#include "storage/ReportDest.h"
#include "ui/ZVButtonField.h"
#include "ui/statemachine/WizardHeader.h"
#include "ui/statemachine/WizardFrameBase.h"

using namespace statetest;

namespace {

// A wizard frame cut down to two steps, with the real CWizardHeader on top.
// CRunController::CreateFrame drives it: child window first, then the header, then step 1.
class CRunFrame : public CWizardFrameBase {
public:
    explicit CRunFrame(CInstrumentControllerBase* pController) : CWizardFrameBase(pController)
    {
        AddStep(u"Test", 0, 1);
        AddStep(u"Run", 1, 0);
    }
    bool CreateViews() override
    {
        // The base builds its views first, then the handler adds its own. A controller whose
        // handler is not a CWizzardHandler gets no handler views, and the call still succeeds.
        CWizardFrameBase::CreateViews();
        if (auto* pHandler = dynamic_cast<CWizzardHandler*>(GetController()->GetHandler()))
            CreateHandlerViews(pHandler);
        return true;
    }
    CWizardHeaderViewBase* CreateHeader() override { return new CWizardHeader(this, GetController()->GetUnit(), true); }
    // Step 1 alone has a view, so CreateFrame has to select it; step 0 is answered with null.
    CWizzardView* GetStepView(int nStepId) override { return nStepId == 1 ? m_pWizardView : nullptr; }
    int GetInitialHeight() override { return 300; }
    int GetInitialWidth() override { return 700; }
    // The cast holds because CreateHeader above makes a CWizardHeader. Before CreateHeader has run
    // there is no header to use.
    CWizardHeader* Header() { return static_cast<CWizardHeader*>(GetHeader()); }
};

class CRunController : public CTestWizardController {
public:
    CRunController(std::shared_ptr<CInstrumentWindowUnit> pUnit, const SInstrumentWindowInfo& info)
        : CTestWizardController(std::move(pUnit), info, false)
    {
        // The command must be registered before a test sends GetCommandId(), because that command
        // is what leads to CreateFrame.
        RegisterCommand();
    }
    CInstrumentSystemFrame* CreateFrame() override
    {
        auto* pFrame = new CRunFrame(this);
        if (!pFrame->CreateChild(CRect(0, 0, 0, 0))) {
            // On failure a frame already stored in m_pFrame is only forgotten here, while one that
            // never got there still belongs to this function and is deleted. Null tells the caller
            // that no window exists.
            if (m_pFrame == pFrame)
                m_pFrame = nullptr;
            else
                delete pFrame;
            return nullptr;
        }
        pFrame->CreateHeader();
        pFrame->SetCurrentStep(1);
        return pFrame;
    }
};

class ServiceTestRunHeaderTest : public InstrumentWindowTest {
protected:
    // The state goes first, as it was built on the controller's handler. Messages left over from
    // closing the window are then pumped while the base fixture is still set up.
    void TearDown() override
    {
        m_pState.reset();
        m_pController.reset();
        platform::PumpMessages();
        InstrumentWindowTest::TearDown();
    }
    std::unique_ptr<CRunController> m_pController;
    std::unique_ptr<CServiceTestAnalysisState> m_pState;
};

// The enabled flags in button order, with continue last: a paused run reads false, false, true.
std::vector<bool> Enabled(CWizardHeader* pHeader)
{
    return {pHeader->GetPromptButton0()->IsEnabled(), pHeader->GetPromptButton1()->IsEnabled(),
            pHeader->GetPromptButton2()->IsEnabled()};
}

TEST_F(ServiceTestRunHeaderTest, TheHeaderFollowsTheRunsCommands)
{
    m_pController = std::make_unique<CRunController>(m_pUnit, TestWindowInfo());
    Command(m_pController->GetCommandId());
    platform::PumpMessages();
    auto* pFrame = static_cast<CRunFrame*>(m_pController->GetFrame());
    ASSERT_NE(pFrame, nullptr);
    CWizardHeader* pHeader = pFrame->Header();
    ASSERT_NE(pHeader, nullptr);
    auto pList = std::make_shared<CServiceTestSamplesData>(1055, 0);
    CReportDest dest(REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1);
    // The state gets no script channel and an empty list, so the commands below are checked by
    // their effect on the header alone.
    m_pState = std::make_unique<CServiceTestAnalysisState>(m_pController->Handler(), nullptr, pList, dest, nullptr,
                                                           nullptr, 0);
    m_pState->SetHeader(pHeader);
    platform::PumpMessages();
    EXPECT_EQ(pHeader->GetRun(), m_pState.get());
    EXPECT_EQ(Enabled(pHeader), (std::vector<bool>{true, true, true}));
    SavePicture(pFrame, "servicetest_run_header.png");
    // No messages are pumped between a command and its check: the header must have changed by the
    // time the call returns.
    m_pState->PauseRun();
    EXPECT_EQ(Enabled(pHeader), (std::vector<bool>{false, false, true}));
    m_pState->ContinueRun();
    EXPECT_EQ(Enabled(pHeader), (std::vector<bool>{true, true, false}));
    m_pState->AbortRun();
    EXPECT_EQ(Enabled(pHeader), (std::vector<bool>{false, false, false}));
    // Leaving the state must also detach it from the header; otherwise the header would keep a
    // pointer to a state that TearDown destroys.
    m_pState->OnExit();
    EXPECT_EQ(pHeader->GetRun(), nullptr);
}

// A window whose handler is the service-test wizard.
class CWizardController : public CRunController {
public:
    CWizardController(std::shared_ptr<CInstrumentWindowUnit> pUnit, const SInstrumentWindowInfo& info,
                      CFileManager* pManager)
        : CRunController(std::move(pUnit), info)
    {
        // The handler is replaced in the constructor, before any command can create the frame,
        // because CreateViews asks the controller for its handler to build the views.
        m_pHandler = std::make_unique<CServiceTestWizard>(nullptr, nullptr, 0, pManager);
    }
    CServiceTestWizard* Wizard() const { return static_cast<CServiceTestWizard*>(m_pHandler.get()); }
};

TEST_F(ServiceTestRunHeaderTest, TheFileSelectionPageOfTheServiceTest)
{
    // Declared ahead of the controller, since the wizard is handed a plain pointer to it.
    CFileManager manager(CStr(u"HALDEN-1"), false);
    auto pController = std::make_unique<CWizardController>(m_pUnit, TestWindowInfo(), &manager);
    Command(pController->GetCommandId());
    platform::PumpMessages();
    auto* pFrame = static_cast<CRunFrame*>(pController->GetFrame());
    ASSERT_NE(pFrame, nullptr);
    CServiceTestWizard* pWizard = pController->Wizard();
    pWizard->OnEntry();
    platform::PumpMessages();
    EXPECT_EQ(pWizard->GetCurrentIndex(), 1);
    SavePicture(pFrame, "servicetest_select_page.png");
    EXPECT_EQ(pWizard->GetButtonEnabledFlag(1), 0);

    // A test file taken into the run list makes Start usable; without one
    // it is greyed again.
    InstallHaldenScriptKind();
    RegisterScriptSampleFactory(0);
    NScrCollected::RegisterServiceTestFiles();
    const CFileSpec spec(CStr::FromUtf8((halden::test::FreshFolder() / "START001.SVT").string()));
    {
        // The inner scope closes the editing sample before LoadEntry opens the same file for the
        // list.
        CScrSample sample(0, &manager, spec, CSampleBase::MODE_EDIT, true);
        ASSERT_TRUE(sample.IsValid());
        ASSERT_NE(sample.SaveToFile(CFileSpec()), 0);
    }
    auto* pPage = dynamic_cast<CZVBaseView*>(pWizard->GetStateWindow());
    ASSERT_NE(pPage, nullptr);
    pWizard->GetList()->LoadEntry(0, spec, 4, true);
    ASSERT_NE(pWizard->GetList()->GetTestSample(0), nullptr);
    // The button flag is read after the page has updated its fields, both when the entry is loaded
    // and when it is cleared.
    pPage->UpdateAllFields();
    EXPECT_EQ(pWizard->GetButtonEnabledFlag(1), 1);
    EXPECT_TRUE(pWizard->GetList()->IsReady());
    pWizard->GetList()->ReleaseEntryFiles();
    pWizard->GetList()->ClearEntryFile(0);
    pPage->UpdateAllFields();
    EXPECT_EQ(pWizard->GetButtonEnabledFlag(1), 0);
    pWizard->OnButtonEvent(3);
    platform::PumpMessages();
    // The controller is destroyed inside the test, so that its window's last messages are pumped
    // before the step prototypes are released.
    pController.reset();
    platform::PumpMessages();
    ReleaseStepPrototypes();
}

} // namespace
