// The wizard frame's steps and header, and the script-run frame.
#include "WindowTestSupport.h"
#include "support/ShotImage.h"

#include "ui/ZVComboBoxField.h"
#include "ui/statemachine/ScrWindowFrame.h"

using namespace statetest;

namespace {

// Three hosts, one per step, each of its own handler; the first handler's
// button row; the header of the base.
class CTestScrSource : public CScrWindowSource {
public:
    // The button row belongs to the first handler whatever step is shown, so a test changes
    // buttons through m_Handlers[0].
    CWizzardButtonView* CreateButtonView(CWizardFrameBase* pFrame) override
    {
        return m_Handlers[0].CreateButtonView(pFrame);
    }
    CWizardHeaderViewBase* CreateHeader(CWizardFrameBase* pFrame) override
    {
        return new CWizardHeaderViewBase(pFrame);
    }
    // Makes the host of a step on the first request and answers the same one afterwards; the
    // counter rises on both paths. The step id is used directly as an array index, so it must be 0
    // to 2. Step 1, for example, enters state 11, whose view reads "State 11".
    CWizzardView* GetStepView(int nStepId) override
    {
        ++m_nStepViewCalls;
        CViewHandler& handler = m_Handlers[nStepId];
        if (!handler.GetWizardView()) {
            // The host is created before the state is set, because SetCurrentState refreshes the
            // view and should find the host in place.
            handler.CreateWizardView(m_pFrame);
            handler.SetCurrentState(handler.CreateState(10 + nStepId), 10 + nStepId, 1);
        }
        return handler.GetWizardView();
    }
    CZVFrameInterface* CreateProgressView(CWizardFrameBase* pFrame, const CRect&) override
    {
        auto* pView = new CZVView(pFrame, CRect(0, 0, 0, 0), 0);
        auto* pLabel = new CZVStaticField(pView, CRect(0, 0, 300, 22), WS_CHILD | WS_VISIBLE, 1000);
        pLabel->SetText(u"Script progress: line 12 of 40");
        pView->AddLayoutField(pLabel, CZVView::LAYOUT_LEFT);
        pView->AttachFields();
        pView->m_rectMinTrack = CRect(0, 0, 0, 30);
        return pView;
    }

    CViewHandler m_Handlers[3];
    // Not owned. CScrController::CreateFrame sets it before it opens the frame.
    CWizardFrameBase* m_pFrame = nullptr;
    int m_nStepViewCalls = 0;
};

class CScrController : public CInstrumentControllerBase {
public:
    CScrController(std::shared_ptr<CInstrumentWindowUnit> pUnit, CTestScrSource* pSource)
        : CInstrumentControllerBase(std::move(pUnit), TestWindowInfo(), false), m_pSource(pSource)
    {
        // Registered last, when m_pSource is already set for the CreateFrame that a command leads
        // to.
        RegisterCommand();
    }
    ~CScrController() override
    {
        // The hosts belong to the source's handlers.
        if (m_pFrame)
            m_pFrame->SetWizardView(nullptr);
    }
    CInstrumentSystemFrame* CreateFrame() override
    {
        auto* pFrame = new CScrWindowFrame(this, m_pSource);
        // This has to precede Open: opening the frame asks the source for the first step's host,
        // and GetStepView creates that host in m_pFrame.
        m_pSource->m_pFrame = pFrame;
        if (!pFrame->Open()) {
            // After a failed Open, a frame that the controller already holds is only let go, and
            // one it does not hold is deleted here. Both ways end in a null result.
            if (m_pFrame == pFrame)
                m_pFrame = nullptr;
            else
                delete pFrame;
            return nullptr;
        }
        return pFrame;
    }
    CTestScrSource* m_pSource;
};

class WizardFrameTest : public InstrumentWindowTest {
protected:
    // Opens the window the way a user does, through the menu command. The result is null if no
    // frame came up, so each test asserts it before going on.
    CScrWindowFrame* Open()
    {
        m_pController = std::make_unique<CScrController>(m_pUnit, &m_Source);
        Command(m_pController->GetCommandId());
        platform::PumpMessages();
        return static_cast<CScrWindowFrame*>(m_pController->GetFrame());
    }
    void TearDown() override
    {
        // The controller's destructor detaches the host from the frame, so it runs while the
        // source and the main window are still alive. The queue is then emptied before the base
        // class closes the main window.
        m_pController.reset();
        platform::PumpMessages();
        InstrumentWindowTest::TearDown();
    }
    // The user picks a row of the step combo.
    static void Choose(CScrWindowFrame* pFrame, int nRow)
    {
        CWizardHeaderViewBase* pHeader = pFrame->GetHeader();
        pHeader->GetStepCombo()->SetSelection(nRow, true);
        // The call carries no row in its argument, so the selection has to be set in the combo
        // beforehand.
        pHeader->OnStepSelected(nullptr);
    }

    // Declared before the controller, which keeps a plain pointer to it, so that it is destroyed
    // after the controller.
    CTestScrSource m_Source;
    std::unique_ptr<CScrController> m_pController;
};

TEST_F(WizardFrameTest, TheScriptFrameHasThreeStepsItsMinimumSizeAndItsParts)
{
    CScrWindowFrame* pFrame = Open();
    ASSERT_NE(pFrame, nullptr);
    ASSERT_EQ(pFrame->GetStepCount(), 3);
    const UINT titles[] = {4511, 4512, 4513};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pFrame->GetStepId(i), i);
        EXPECT_EQ(pFrame->GetStepTitle(i), CStr(titles[i]));
    }
    // Positions outside 0 to 2 have the id -1, but a title is still answered for them: that of the
    // first step, 4511.
    EXPECT_EQ(pFrame->GetStepId(3), -1);
    EXPECT_EQ(pFrame->GetStepId(-1), -1);
    EXPECT_EQ(pFrame->GetStepTitle(7), CStr(4511));
    EXPECT_EQ(pFrame->m_rectMinTrack.Width(), 600);
    EXPECT_EQ(pFrame->m_rectMinTrack.Height(), 400);
    CRect client;
    pFrame->GetClientRect(&client);
    // It opens taller than its minimum: room for the run page's two panes.
    EXPECT_EQ(client.Width(), 600);
    EXPECT_EQ(client.Height(), CScrWindowFrame::kInitialHeight);
    EXPECT_GT(CScrWindowFrame::kInitialHeight, 400);
    EXPECT_EQ(pFrame->GetCurrentStep(), 0);
    // Opening the frame already requested step 0, so the first handler's host exists and is the
    // one shown.
    EXPECT_EQ(pFrame->GetWizardView(), m_Source.m_Handlers[0].GetWizardView());
    EXPECT_NE(pFrame->GetHeader(), nullptr);
    EXPECT_NE(pFrame->GetButtonView(), nullptr);
    EXPECT_NE(pFrame->GetBottomView(), nullptr);
    CWizardHeaderViewBase* pHeader = pFrame->GetHeader();
    ASSERT_EQ(pHeader->GetStepCombo()->GetItemCount(), 3);
    EXPECT_EQ(pHeader->GetStepCombo()->GetDlgCtrlID(), 1441);
    EXPECT_EQ(pHeader->GetStepCombo()->GetSelection(), 0);
}

TEST_F(WizardFrameTest, AStepWithFlagZeroKeepsItsViewAndGetsFlagOneWhenLeft)
{
    CScrWindowFrame* pFrame = Open();
    ASSERT_NE(pFrame, nullptr);
    CWizzardView* pHost0 = m_Source.m_Handlers[0].GetWizardView();
    // The first step carries the flag 1 from the start and keeps it when it is left; steps 1 and 2
    // begin with 0.
    EXPECT_EQ(pHost0->m_bRebuild, 1);
    Choose(pFrame, 1);
    EXPECT_EQ(pFrame->GetCurrentStep(), 1);
    EXPECT_EQ(pHost0->m_bRebuild, 1);
    CWizzardView* pHost1 = m_Source.m_Handlers[1].GetWizardView();
    ASSERT_EQ(pFrame->GetWizardView(), pHost1);
    EXPECT_EQ(pHost1->m_bRebuild, 0);
    CViewHandler& handler = m_Source.m_Handlers[1];
    CWnd* pKept = pHost1->GetStateWindow();
    ASSERT_NE(pKept, nullptr);
    const int nMade = handler.m_nViewsMade;
    // While the flag is 0, refreshing neither makes a new view nor replaces the state window,
    // however often it is repeated.
    handler.UpdateView();
    handler.UpdateView();
    EXPECT_EQ(handler.m_nViewsMade, nMade);
    EXPECT_EQ(pHost1->GetStateWindow(), pKept);
    Choose(pFrame, 2);
    EXPECT_EQ(pHost1->m_bRebuild, 1);
    EXPECT_EQ(m_Source.m_Handlers[2].GetWizardView()->m_bRebuild, 0);
    // Leaving the step set its flag to 1, so one refresh now makes exactly one more view, even
    // though the step is no longer shown.
    handler.UpdateView();
    EXPECT_EQ(handler.m_nViewsMade, nMade + 1);
    // Back to a step the program left: the combo takes the user there.
    pFrame->SetCurrentStep(0);
    // Row 2 was also the user's last choice. It must still take effect, because the program has
    // moved the frame to step 0 in the meantime.
    Choose(pFrame, 2);
    EXPECT_EQ(pFrame->GetCurrentStep(), 2);
}

TEST_F(WizardFrameTest, ChoosingTheChosenStepDoesNothing)
{
    CScrWindowFrame* pFrame = Open();
    ASSERT_NE(pFrame, nullptr);
    Choose(pFrame, 1);
    // Read after the first choice, so that only requests caused by the repeated choice would
    // change it.
    const int nCalls = m_Source.m_nStepViewCalls;
    Choose(pFrame, 1);
    EXPECT_EQ(m_Source.m_nStepViewCalls, nCalls);
    EXPECT_EQ(pFrame->GetCurrentStep(), 1);
}

TEST_F(WizardFrameTest, TheResetReturnsToTheFirstStep)
{
    CScrWindowFrame* pFrame = Open();
    ASSERT_NE(pFrame, nullptr);
    Choose(pFrame, 2);
    ASSERT_EQ(pFrame->GetCurrentStep(), 2);
    pFrame->ResetStep();
    EXPECT_EQ(pFrame->GetCurrentStep(), 0);
    // The reset moves the combo along with the frame; otherwise the header would still show the
    // third step.
    EXPECT_EQ(pFrame->GetHeader()->GetStepCombo()->GetSelection(), 0);
    EXPECT_EQ(pFrame->GetWizardView(), m_Source.m_Handlers[0].GetWizardView());
}

TEST_F(WizardFrameTest, APictureOfTheScriptFrame)
{
    CScrWindowFrame* pFrame = Open();
    ASSERT_NE(pFrame, nullptr);
    Choose(pFrame, 1);
    pFrame->SetStatusText(u"Running");
    // Hides the first button through handler 0, the owner of the button row, although step 1 is on
    // show. The messages are pumped before the picture is taken so that the change can be drawn.
    m_Source.m_Handlers[0].ShowButton(0, 0);
    platform::PumpMessages();
    // The second step is chosen in the header's list, which drew it.
    EXPECT_EQ(pFrame->GetCurrentStep(), 1);
    auto* pSteps = pFrame->GetHeader()->GetStepCombo();
    EXPECT_EQ(pSteps->GetSelection(), 1);
    const halden::test::CShotImage shot(SavePicture(pFrame, "script_run_frame.png"));
    EXPECT_EQ(shot.Size(), halden::test::ShotSize(pFrame));
    CRect steps = halden::test::RectInShot(pFrame, pSteps);
    // Taking 4 pixels off each side leaves out the combo's edge, so a border around an empty field
    // does not count as content.
    steps.DeflateRect(4, 4);
    EXPECT_TRUE(shot.RegionNotBlank(steps));
}

} // namespace
