// The run header's buttons and its prompts: which ports are offered, six
// check boxes at most, and a confirmed cancel that runs the run's action,
// marks the list and logs to each selected port's sample log and the unit's
// event log.
#include "WindowTestSupport.h"
#include "support/ShotImage.h"

#include "core/Format.h"
#include "ui/ZVButtonField.h"
#include "ui/statemachine/AnalysisStateInterface.h"
#include "ui/statemachine/AnalysisStatePromptBase.h"
#include "ui/statemachine/WizardHeader.h"

using namespace statetest;

namespace {

// Run double: each action appends its number to one list, 0 abort, 1 pause, 2 continue, 3 stop, so
// a test can check which action ran, how often and in what order.
class CTestRun : public CAnalysisStateInterface {
public:
    void AbortRun() override { actions.push_back(0); }
    void PauseRun() override { actions.push_back(1); }
    void ContinueRun() override { actions.push_back(2); }
    void StopRun() override { actions.push_back(3); }
    // Refuses exactly one port for any command. The default -1 matches no port index, so every
    // port is accepted until a test sets it.
    bool CommandAppliesTo(int, int nPort) override { return nPort != m_nUnselectedPort; }
    bool IsCancelAllowed() override { return m_bCancel; }
    std::vector<int> actions;
    int m_nUnselectedPort = -1;
    bool m_bCancel = true;
};

class CTestSample : public CAnalysisSample {
public:
    explicit CTestSample(const char16_t* pszPath) : m_Spec(pszPath) {}
    CFileSpec GetFileSpec() const override { return m_Spec; }
    // The time is dropped because a test cannot predict it; text and flag of one entry share an
    // index in the two vectors.
    void AddLogEntry(const CDateTime&, const CStr& strText, int nFlag) override
    {
        log.push_back(strText);
        flags.push_back(nFlag);
    }
    CFileSpec m_Spec;
    std::vector<CStr> log;
    std::vector<int> flags;
};

// A run's ports as the header sees them; the stop mark is recorded.
class CTestSampleList : public CRunSampleList {
public:
    int GetPortCount() const override { return static_cast<int>(m_Entries.size()); }
    SAnalysisSampleEntry* GetPortEntry(int nPort) override
    {
        // The range test has to come first: -1 cast to size_t would be a huge index. The list
        // keeps ownership, the caller gets a plain pointer or null.
        return nPort >= 0 && nPort < GetPortCount() ? m_Entries[static_cast<size_t>(nPort)].get() : nullptr;
    }
    bool IsSinglePort() const override { return m_bSinglePort != 0; }
    int GetCurrentPort() const override { return m_nCurrentPort; }
    void SetStopMark(bool bStop) override { m_nFlag = bStop ? 1 : 0; }
    int GetFlag() const { return m_nFlag; }
    SAnalysisSampleEntry* GetSampleEntry(int nPort) { return GetPortEntry(nPort); }

    std::vector<std::shared_ptr<SAnalysisSampleEntry>> m_Entries;
    BYTE m_bSinglePort = 0;
    int m_nCurrentPort = 0;

private:
    int m_nFlag = 0;
};

// Ports with these statuses, each with a sample unless the status is -1.
std::shared_ptr<CTestSampleList> MakeSamples(std::initializer_list<int> statuses)
{
    auto pSamples = std::make_shared<CTestSampleList>();
    int n = 0;
    for (int nStatus : statuses) {
        auto pEntry = std::make_shared<SAnalysisSampleEntry>();
        if (nStatus >= 0) {
            // Files are numbered by samples, not by ports: {1, -1, 1} gives tube1.smp, a port
            // without a sample and tube2.smp.
            const std::string path = "/data/tube" + std::to_string(++n) + ".smp";
            pEntry->pSample = std::make_shared<CTestSample>(std::u16string(path.begin(), path.end()).c_str());
            pEntry->nStatus = static_cast<WORD>(nStatus);
        }
        pSamples->m_Entries.push_back(pEntry);
    }
    return pSamples;
}

// Frame with a header and two steps. Step 1 shows the handler's state view, step 0 has no view,
// and the controller selects step 1 right after the window is made.
class CRunFrame : public CWizardFrameBase {
public:
    explicit CRunFrame(CInstrumentControllerBase* pController) : CWizardFrameBase(pController)
    {
        AddStep(u"Sample", 0, 1);
        AddStep(u"Analysis", 1, 0);
    }
    bool CreateViews() override
    {
        CWizardFrameBase::CreateViews();
        // Views are made only for a wizard handler; any other kind, or none, is passed over and
        // creation still counts as successful.
        if (auto* pHandler = dynamic_cast<CWizzardHandler*>(GetController()->GetHandler()))
            CreateHandlerViews(pHandler);
        return true;
    }
    CWizardHeaderViewBase* CreateHeader() override
    {
        return new CWizardHeader(this, GetController()->GetUnit(), true);
    }
    CWizzardView* GetStepView(int nStepId) override { return nStepId == 1 ? m_pWizardView : nullptr; }
    int GetInitialHeight() override { return 340; }
    int GetInitialWidth() override { return 620; }
    CWizardHeader* Header() { return static_cast<CWizardHeader*>(GetHeader()); }
};

class CRunController : public CTestWizardController {
public:
    CRunController(std::shared_ptr<CInstrumentWindowUnit> pUnit, const SInstrumentWindowInfo& info)
        : CTestWizardController(std::move(pUnit), info, false)
    {
        // Registered at the end of this constructor, so that virtual calls made on the way reach
        // this class's CreateFrame() and build the frame with the header.
        RegisterCommand();
    }
    CInstrumentSystemFrame* CreateFrame() override
    {
        auto* pFrame = new CRunFrame(this);
        if (!pFrame->CreateChild(CRect(0, 0, 0, 0))) {
            if (m_pFrame == pFrame)
                m_pFrame = nullptr;
            else
                delete pFrame;
            return nullptr;
        }
        // Header and step follow only after the frame window exists; a failed creation has
        // returned before this point.
        pFrame->CreateHeader();
        pFrame->SetCurrentStep(1);
        return pFrame;
    }
};

// Fixture that opens the run frame over a given port list and a recording run. Open() sends the
// menu command, puts the handler into state 1 and then activates the header with both doubles.
// Tests work on the header or its prompt and read the effects back from m_Run, m_pSamples and the
// unit's event lists.
class RunHeaderTest : public InstrumentWindowTest {
protected:
    // Returns null if no frame came up. With bActivate false the header is left without run and
    // port list.
    CWizardHeader* Open(std::shared_ptr<CTestSampleList> pSamples, bool bActivate = true)
    {
        m_pSamples = std::move(pSamples);
        m_pController = std::make_unique<CRunController>(m_pUnit, TestWindowInfo());
        Command(m_pController->GetCommandId());
        platform::PumpMessages();
        auto* pFrame = static_cast<CRunFrame*>(m_pController->GetFrame());
        if (!pFrame)
            return nullptr;
        m_pController->Handler()->SetCurrentState(m_pController->Handler()->CreateState(1), 1, 1);
        CWizardHeader* pHeader = pFrame->Header();
        if (bActivate)
            pHeader->Activate(&m_Run, m_pSamples);
        platform::PumpMessages();
        return pHeader;
    }
    void TearDown() override
    {
        m_pController.reset();
        platform::PumpMessages();
        InstrumentWindowTest::TearDown();
    }
    CTestSample* Sample(int nPort) { return static_cast<CTestSample*>(m_pSamples->GetPortSample(nPort).get()); }
    // The check boxes have consecutive ids, so box j belongs to port j. The result is null if
    // there is no such control or it is not a button.
    static CButton* Check(CAnalysisStatePromptBase* pPrompt, int j)
    {
        return dynamic_cast<CButton*>(pPrompt->GetDlgItem(static_cast<int>(CAnalysisStatePromptBase::IDC_FIRST_PORT) + j));
    }

    // The header is given the plain address of this object, so it has to outlive the frame;
    // TearDown() drops the controller first.
    CTestRun m_Run;
    std::shared_ptr<CTestSampleList> m_pSamples;
    std::unique_ptr<CRunController> m_pController;
};

TEST_F(RunHeaderTest, OnePortGetsTheSingleCaptionTwoPortsTheirNumbers)
{
    CWizardHeader* pHeader = Open(MakeSamples({1}));
    ASSERT_NE(pHeader, nullptr);
    ASSERT_EQ(pHeader->GetPortButtonCount(), 1);
    EXPECT_EQ(pHeader->GetPortButton(0)->GetText(), CStr(CWizardHeader::IDS_SINGLE_PORT));
    EXPECT_EQ(pHeader->GetPortButton(0)->GetDlgCtrlID(), 520);
    EXPECT_TRUE(pHeader->GetPortButton(0)->IsEnabled());
    m_pController->CloseFrame();
    // The old controller must go before Open() runs again: make_unique builds the new one before
    // the assignment frees the old, and two would then share the command id.
    m_pController.reset();

    pHeader = Open(MakeSamples({1, -1}));
    ASSERT_NE(pHeader, nullptr);
    ASSERT_EQ(pHeader->GetPortButtonCount(), 2);
    // Captions count from 1 while indexes start at 0: button 0 shows number 1, button 1 number 2.
    for (int j = 0; j < 2; ++j)
        EXPECT_EQ(pHeader->GetPortButton(j)->GetText(), FormatToStr(MakeFormatFromId(5011) % (j + 1)));
    EXPECT_EQ(pHeader->GetPortButton(1)->GetDlgCtrlID(), 521);
    // A port without a sample: a disabled button.
    EXPECT_TRUE(pHeader->GetPortButton(0)->IsEnabled());
    EXPECT_FALSE(pHeader->GetPortButton(1)->IsEnabled());
    ASSERT_NE(pHeader->GetGraphButton(), nullptr);
    EXPECT_EQ(pHeader->GetGraphButton()->GetDlgCtrlID(), 551);
    EXPECT_FALSE(pHeader->GetGraphButton()->IsEnabled());
    for (CZVButtonField* pButton : {pHeader->GetPromptButton0(), pHeader->GetPromptButton1(), pHeader->GetPromptButton2()}) {
        ASSERT_NE(pButton, nullptr);
        EXPECT_TRUE(pButton->IsVisible());
        EXPECT_FALSE(pButton->IsEnabled());
    }
}

TEST_F(RunHeaderTest, InSinglePortModeOnlyTheCurrentPortHasAButton)
{
    auto pSamples = MakeSamples({1, 1, 1});
    pSamples->m_bSinglePort = 1;
    pSamples->m_nCurrentPort = 1;
    CWizardHeader* pHeader = Open(pSamples);
    ASSERT_NE(pHeader, nullptr);
    // The count still covers all three ports; the ones without a button have null entries, so the
    // index remains the port number.
    ASSERT_EQ(pHeader->GetPortButtonCount(), 3);
    EXPECT_EQ(pHeader->GetPortButton(0), nullptr);
    ASSERT_NE(pHeader->GetPortButton(1), nullptr);
    EXPECT_EQ(pHeader->GetPortButton(1)->GetText(), FormatToStr(MakeFormatFromId(5011) % 2));
    EXPECT_EQ(pHeader->GetPortButton(2), nullptr);
}

TEST_F(RunHeaderTest, DeactivatingHidesThePromptAndPortButtons)
{
    CWizardHeader* pHeader = Open(MakeSamples({1, 1}));
    ASSERT_NE(pHeader, nullptr);
    pHeader->OpenCancelPrompt();
    ASSERT_NE(pHeader->GetPrompt(), nullptr);
    pHeader->Deactivate();
    EXPECT_EQ(pHeader->GetPrompt(), nullptr);
    EXPECT_EQ(pHeader->GetRun(), nullptr);
    EXPECT_FALSE(pHeader->GetPromptButton0()->IsVisible());
    EXPECT_FALSE(pHeader->GetPortButton(0)->IsVisible());
    EXPECT_FALSE(pHeader->GetGraphButton()->IsVisible());
    // Without a run the prompt buttons open nothing.
    pHeader->OnPromptButton1(nullptr);
    EXPECT_EQ(pHeader->GetPrompt(), nullptr);
    pHeader->Activate(&m_Run, nullptr);
    EXPECT_TRUE(pHeader->GetPortButton(0)->IsVisible());
    EXPECT_TRUE(pHeader->GetPromptButton0()->IsVisible());
}

TEST(AnalysisStatePrompt, WhichPortsAKindOffers)
{
    // Statuses 0 to 5 with a sample, and a port without a sample (-1).
    struct SCase {
        int nKind;
        const char* pszOffered;   // per status 0..5, then the port without a sample
    };
    // Each string has one digit per status, 1 for offered. Kind 1 reads 0101100: statuses 1, 3 and
    // 4 are offered, 0, 2 and 5 are not. Kind 2 offers status 2 alone.
    for (const SCase& c : {SCase{0, "0111101"}, SCase{1, "0101100"}, SCase{2, "0010000"}, SCase{3, "0111101"}}) {
        for (int nStatus = -1; nStatus <= 5; ++nStatus) {
            SAnalysisSampleEntry entry;
            if (nStatus >= 0)
                entry.pSample = std::make_shared<CTestSample>(u"/data/x.smp");
            // A port without a sample gets status 1, which kinds 0, 1 and 3 accept, so there it is
            // the missing sample that excludes it.
            entry.nStatus = static_cast<WORD>(nStatus < 0 ? 1 : nStatus);
            const char expected = nStatus < 0 ? '0' : c.pszOffered[nStatus];
            EXPECT_EQ(!CAnalysisStatePromptBase::IsPortExcluded(c.nKind, entry), expected == '1')
                << "kind " << c.nKind << " status " << nStatus;
        }
    }
}

TEST_F(RunHeaderTest, APromptOffersTheSuitablePortsInSixCheckBoxesAtMost)
{
    // Kind 2 takes status 2, found here at ports 0, 4, 6 and 7. The first six ports have a box, so
    // just 0 and 4 can be ticked; the last two fall outside.
    CWizardHeader* pHeader = Open(MakeSamples({2, 1, 0, 5, 2, 3, 2, 2}));
    ASSERT_NE(pHeader, nullptr);
    pHeader->OnPromptButton2(nullptr);   // kind 2: suspended ports only
    CAnalysisStatePromptBase* pPrompt = pHeader->GetPrompt();
    ASSERT_NE(pPrompt, nullptr);
    platform::PumpMessages();
    EXPECT_EQ(pPrompt->GetKind(), 2);
    const bool offered[6] = {true, false, false, false, true, false};
    for (int j = 0; j < 6; ++j) {
        CButton* pCheck = Check(pPrompt, j);
        ASSERT_NE(pCheck, nullptr) << j;
        EXPECT_EQ(pCheck->IsWindowEnabled() != 0, offered[j]) << j;
        EXPECT_EQ(m_pSamples->GetSampleEntry(j)->bSelected != 0, offered[j]) << j;
    }
    EXPECT_EQ(pPrompt->GetDlgItem(106), nullptr);
    EXPECT_EQ(m_pSamples->GetSampleEntry(6)->bSelected, 0);
    EXPECT_EQ(CStr(pPrompt->GetWindowText()), FormatToStr(MakeFormatFromId(4521) % m_pUnit->GetDisplayName()));
    // Another prompt replaces it.
    pHeader->OnPromptButton1(nullptr);
    ASSERT_NE(pHeader->GetPrompt(), nullptr);
    EXPECT_EQ(pHeader->GetPrompt()->GetKind(), 1);
}

TEST_F(RunHeaderTest, ARefusedCancelDisablesEveryPort)
{
    // The refusal comes from the run, not from the ports, so all boxes are disabled whatever their
    // status.
    m_Run.m_bCancel = false;
    CWizardHeader* pHeader = Open(MakeSamples({1, 2}));
    ASSERT_NE(pHeader, nullptr);
    pHeader->OpenCancelPrompt();
    CAnalysisStatePromptBase* pPrompt = pHeader->GetPrompt();
    ASSERT_NE(pPrompt, nullptr);
    for (int j = 0; j < 2; ++j)
        EXPECT_FALSE(Check(pPrompt, j)->IsWindowEnabled()) << j;
    // Boxes beyond the number of ports are hidden, not just disabled.
    EXPECT_FALSE(Check(pPrompt, 2)->IsWindowVisible());
}

TEST_F(RunHeaderTest, AConfirmedCancelRunsTheActionMarksTheListAndLogsEachSelectedPort)
{
    // Ports 0 and 2 have status 1 and 3 and are logged; port 1 would qualify as well but the run
    // refuses it; port 3 has status 0, which no kind offers.
    m_Run.m_nUnselectedPort = 1;
    CWizardHeader* pHeader = Open(MakeSamples({1, 1, 3, 0}));
    ASSERT_NE(pHeader, nullptr);
    pHeader->OpenCancelPrompt();
    CAnalysisStatePromptBase* pPrompt = pHeader->GetPrompt();
    ASSERT_NE(pPrompt, nullptr);
    platform::PumpMessages();
    SavePicture(pPrompt, "run_prompt_cancel.png");
    pPrompt->SendMessage(WM_COMMAND, IDOK);
    platform::PumpMessages();
    // One action for the whole run, although two ports are selected.
    EXPECT_EQ(m_Run.actions, (std::vector<int>{0}));
    EXPECT_EQ(m_pSamples->GetFlag(), 1);
    EXPECT_EQ(pHeader->GetPrompt(), nullptr);
    const std::vector<CStr> first{FormatToStr(MakeFormatFromId(5015) % CStr(u"/data/tube1.smp") % 1)};
    // Port index 2 is reported as number 3, and its file is tube3.smp since all four ports have a
    // sample.
    const std::vector<CStr> third{FormatToStr(MakeFormatFromId(5015) % CStr(u"/data/tube3.smp") % 3)};
    EXPECT_EQ(Sample(0)->log, first);
    EXPECT_EQ(Sample(0)->flags, (std::vector<int>{1}));
    EXPECT_TRUE(Sample(1)->log.empty());
    EXPECT_EQ(Sample(2)->log, third);
    EXPECT_TRUE(Sample(3)->log.empty());
    // The unit's log receives the same texts as the samples, in port order.
    EXPECT_EQ(m_pUnit->events, (std::vector<CStr>{first[0], third[0]}));
    EXPECT_EQ(m_pUnit->categories, (std::vector<int>{0, 0}));
}

TEST_F(RunHeaderTest, ACancelledPromptDoesNothing)
{
    CWizardHeader* pHeader = Open(MakeSamples({1, 1}));
    ASSERT_NE(pHeader, nullptr);
    // Prompt button and kind differ: button 0 opens kind 3.
    pHeader->OnPromptButton0(nullptr);
    ASSERT_NE(pHeader->GetPrompt(), nullptr);
    EXPECT_EQ(pHeader->GetPrompt()->GetKind(), 3);
    // Cancelling must leave no trace: the prompt goes, but neither run nor event log is touched.
    pHeader->GetPrompt()->SendMessage(WM_COMMAND, IDCANCEL);
    platform::PumpMessages();
    EXPECT_EQ(pHeader->GetPrompt(), nullptr);
    EXPECT_TRUE(m_Run.actions.empty());
    EXPECT_TRUE(m_pUnit->events.empty());
}

TEST_F(RunHeaderTest, APictureOfTheRunHeader)
{
    CWizardHeader* pHeader = Open(MakeSamples({1, 2, -1}));
    ASSERT_NE(pHeader, nullptr);
    // The buttons start disabled, so they are enabled here to be drawn as usable.
    pHeader->EnablePromptButton0(1);
    pHeader->EnablePromptButton1(1);
    m_pController->GetFrame()->SetStatusText(u"Analysing: free space");
    platform::PumpMessages();
    // The header's two prompt buttons are usable and drew their captions.
    CWnd* pFrame = m_pController->GetFrame();
    ASSERT_NE(pHeader->GetPromptButton0(), nullptr);
    ASSERT_NE(pHeader->GetPromptButton1(), nullptr);
    EXPECT_TRUE(pHeader->GetPromptButton0()->IsEnabled());
    EXPECT_TRUE(pHeader->GetPromptButton1()->IsEnabled());
    const halden::test::CShotImage shot(SavePicture(pFrame, "run_header_frame.png"));
    EXPECT_EQ(shot.Size(), halden::test::ShotSize(pFrame));
    for (CZVButtonField* pButton : {pHeader->GetPromptButton0(), pHeader->GetPromptButton1()}) {
        CRect caption = halden::test::RectInShot(pFrame, pButton);
        caption.DeflateRect(4, 4);
        EXPECT_TRUE(shot.RegionNotBlank(caption)) << CStr(pButton->GetWindowText()).ToUtf8();
    }
}

} // namespace
