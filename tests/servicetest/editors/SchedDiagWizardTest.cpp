// Scheduled diagnostics in a unit's mode-3 window over the demonstration
// analyzer's script channel, on virtual time: tests whose option flag is
// set are skipped without prompting, or asked for and skipped once the
// prompt minutes pass, or run on OK; the others run in order; an empty queue
// opens and closes the window; stopping the sequence during the second of
// three tests closes the window after it; the unit is busy while the
// sequence runs, no restart is registered, and a program restart neither
// reopens the window nor takes the run up. With a picture of the question.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "comm/LossyPhysical.h"
#include "comm/VirtualClock.h"
#include "core/Format.h"
#include "support/LogUIDouble.h"
#include "core/Logger.h"
#include "core/RestartCounter.h"
#include "instrument/ScrCommTransport.h"
#include "logs/InstConfigBase.h"
#include "scripts/ScrAnlRecordSteps.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrScriptEditing.h"
#include "scripts/ScrShowIf.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrFileTestUtil.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ScrSampleInfo.h"
#include "servicetest/ServiceTestSamplesData.h"
#include "servicetest/editors/SchedDiagWizard.h"
#include "servicetest/editors/ServiceTestController.h"
#include "servicetest/editors/ServiceTestWizard.h"
#include "sim/ScrCommTransportSim.h"
#include "sim/ScrSimHalden.h"
#include "storage/FileManager.h"
#include "ui/statemachine/WindowTestSupport.h"

using namespace statetest;

namespace {

using scrfiletest::SpecOf;

// A degas unit (the kind that has scheduled diagnostics) whose tests are
// analyzer tests here, unit 2 (commands from 4100); its state file in the
// test's folder.
class CDegasUnitConfig : public CInstConfigBase {
public:
    explicit CDegasUnitConfig(CFileSpec file) : CInstConfigBase(2, CStr(), CStr(u"Unit %d")), m_File(std::move(file)) {}
    CFileSpec GetStatusFileSpec() const override { return m_File; }

private:
    CFileSpec m_File;
};

class SchedDiagWizardTest : public InstrumentWindowTest {
protected:
    SchedDiagWizardTest()
        : folder(halden::test::FreshFolder()), manager(CStr(u"HALDEN-1"), false), a(&medium.End(0)),
          b(&medium.End(1)), channel(&a), runner(&b, 2)
    {
        ResetShowIfConditionCounts();
        InstallHaldenScriptKind();
        RegisterScriptSampleFactory(0);
        medium.SetReliable(true);
        runner.SetStepSimulator(&steps);
        m_pLog = std::make_shared<SLogUIRecord>();
        GetLogger()->Detach();
        LogAttachWindow(std::make_unique<CLogUIDouble>(m_pLog, SpecOf(folder / "scheduled.LOG"), 200 * 1024));
        m_pConfig = std::make_shared<CDegasUnitConfig>(SpecOf(folder / "unit.sst"));
    }
    ~SchedDiagWizardTest() override
    {
        GetLogger()->Detach();
        ReleaseStepPrototypes();
    }
    void TearDown() override
    {
        m_pController.reset();
        platform::PumpMessages();
        InstrumentWindowTest::TearDown();
    }

    // The unit's scheduled-diagnostics window, as the unit makes it.
    CServiceTestController* Make()
    {
        SServiceTestUnit unit;
        unit.pWindowUnit = m_pUnit;
        unit.pConfig = m_pConfig;
        unit.pScript = &channel;
        unit.pManager = &manager;
        m_pController = std::make_unique<CServiceTestController>(unit, CServiceTestController::kScheduledDiagnosticsMode);
        return m_pController.get();
    }
    CSchedDiagWizard* Wizard() const { return m_pController->GetSchedWizard(); }

    // A test that records a set four times; asking for confirmation when
    // its option flag is set.
    CFileSpec MakeTest(const std::string& name, bool bAsks)
    {
        const CFileSpec spec = SpecOf(folder / name);
        CScrSample sample(0, &manager, spec, CSampleBase::MODE_EDIT, true);
        EXPECT_TRUE(sample.IsValid());
        sample.GetScrSampleInfo()->m_bOptionFlag = bAsks ? 1 : 0;
        CScrAnlScript& script = sample.GetConditions()->GetScript();
        auto pStart = std::make_unique<CScrAnlRecordStart>();
        pStart->GetRecordData().SetNameAndSelection(CStr(u"Pressures"), {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        pStart->RegisterRecordSet(script.GetRecordDataRegistry());
        EXPECT_TRUE(NScrScriptEditing::InsertStep(script, std::move(pStart), 0));
        auto pRepeat = std::make_unique<CScrAnlRepeatStart>();
        pRepeat->m_Count = UIScrRepeatCount(4);
        EXPECT_TRUE(NScrScriptEditing::InsertStep(script, std::move(pRepeat), 1));
        EXPECT_NE(sample.SaveToFile(CFileSpec()), 0);
        return spec;
    }
    // The test file's status (1 when it ran, 8 when it never did).
    DWORD Status(const CFileSpec& spec)
    {
        CScrSample sample(0, &manager, spec, CSampleBase::MODE_READ, true);
        EXPECT_TRUE(sample.IsValid());
        return sample.GetStatus();
    }
    // Runs the sequence on virtual time until the window has gone; the
    // tests that ran, in the order they started.
    std::vector<std::string> RunSequence(std::function<void()> during = nullptr)
    {
        std::vector<std::string> ran;
        bRestartSeen = false;
        bBusyThroughout = true;
        const bool bDone = medium.Run(
            [&] {
                if (Wizard()->GetRunState() != nullptr) {
                    const std::string name = Wizard()->GetList()->GetEntryFile(0).GetFileName().ToUtf8();
                    if (ran.empty() || ran.back() != name)
                        ran.push_back(name);
                    bBusyThroughout = bBusyThroughout && m_pConfig->IsBusy();
                }
                bRestartSeen = bRestartSeen || IsRestartTaskActive();
                if (during)
                    during();
                return Wizard()->GetCurrentIndex() == -1;
            },
            10000, 3600000);
        EXPECT_TRUE(bDone);
        platform::PumpMessages();
        return ran;
    }

    fs::path folder;
    CFileManager manager;
    std::shared_ptr<CDegasUnitConfig> m_pConfig;
    CVirtualClock clock;
    CLossyMedium medium;
    CCommDataLink a;
    CCommDataLink b;
    CScrCommTransport channel;
    CScrCommTransportSim runner;
    CScrSimHalden steps;
    std::shared_ptr<SLogUIRecord> m_pLog;
    std::unique_ptr<CServiceTestController> m_pController;
    bool bRestartSeen = false;
    bool bBusyThroughout = true;
};

TEST_F(SchedDiagWizardTest, WithoutPromptingATestThatAsksIsSkippedAndTheOthersRunInOrder)
{
    const CFileSpec first = MakeTest("FIRST.SVT", false);
    const CFileSpec asks = MakeTest("ASKS.SVT", true);
    const CFileSpec last = MakeTest("LAST.SVT", false);
    CServiceTestController* pController = Make();
    ASSERT_NE(Wizard(), nullptr);
    EXPECT_EQ(Wizard()->GetCode(), 1059);
    EXPECT_EQ(Wizard()->GetCurrentIndex(), 0);
    const bool bRestartBefore = IsRestartTaskActive();
    Wizard()->SetRunQueue({first, asks, last});
    pController->OpenOrRestore();
    EXPECT_TRUE(m_pConfig->IsBusy());
    ASSERT_NE(pController->GetFrame(), nullptr);
    // Only the abort button while the sequence runs.
    EXPECT_EQ(Wizard()->IsButtonVisible(0), 0);
    EXPECT_EQ(Wizard()->IsButtonVisible(1), 0);
    EXPECT_EQ(Wizard()->IsButtonVisible(3), 0);
    EXPECT_EQ(Wizard()->IsButtonVisible(2), 1);
    SavePicture(pController->GetFrame(), "servicetest_scheduled_window.png");

    EXPECT_EQ(RunSequence(), (std::vector<std::string>{"FIRST.SVT", "LAST.SVT"}));
    EXPECT_TRUE(bBusyThroughout);
    EXPECT_EQ(bRestartSeen, bRestartBefore);
    EXPECT_EQ(Status(first), 1u);
    EXPECT_EQ(Status(asks), 8u);
    EXPECT_EQ(Status(last), 1u);
    EXPECT_TRUE(Wizard()->GetRunQueue().empty());
    EXPECT_EQ(pController->GetFrame(), nullptr);
    EXPECT_FALSE(m_pConfig->IsBusy());
}

TEST_F(SchedDiagWizardTest, WithPromptingAnUnansweredTestIsSkippedOnceThePromptMinutesHavePassed)
{
    const CFileSpec unanswered = MakeTest("UNANSWERED.SVT", true);
    const CFileSpec plain = MakeTest("PLAIN.SVT", false);
    const CFileSpec accepted = MakeTest("ACCEPTED.SVT", true);
    CServiceTestController* pController = Make();
    Wizard()->SetRunQueue({unanswered, plain, accepted});
    Wizard()->SetPromptFlag(1);
    Wizard()->SetPromptMinutes(15);
    std::vector<std::string> questions;
    platform::test::OnNextModalDialog([&](CDialog& shown) {
        auto* pQuestion = dynamic_cast<CSchedSkipOrRunDlg*>(&shown);
        ASSERT_NE(pQuestion, nullptr);
        questions.push_back(pQuestion->GetMessageText().ToUtf8());
        EXPECT_EQ(pQuestion->GetState()->GetTimer().GetDuration(), 15u * 60000u);
        SavePicture(pQuestion, "servicetest_scheduled_question.png");
        // Nobody answers: a second before the minutes pass it still waits.
        CVirtualClock::Advance(15u * 60000u - 1000u);
        EXPECT_TRUE(::IsWindow(shown.GetSafeHwnd()));
        EXPECT_TRUE(pQuestion->GetState()->GetTimer().IsRunning());
        CVirtualClock::Advance(1100);
        EXPECT_FALSE(pQuestion->GetState()->GetTimer().IsRunning());
    });
    platform::test::OnNextModalDialog([&](CDialog& shown) {
        questions.push_back(static_cast<CSchedSkipOrRunDlg&>(shown).GetMessageText().ToUtf8());
        EXPECT_TRUE(platform::test::ClickControl(&shown, IDOK));
    });
    pController->OpenOrRestore();
    EXPECT_EQ(RunSequence(), (std::vector<std::string>{"PLAIN.SVT", "ACCEPTED.SVT"}));
    ASSERT_EQ(questions.size(), 2u);
    // 5291 with the file's full path and a line feed.
    EXPECT_EQ(questions[0], FormatToStr(MakeFormatFromId(5291) % (unanswered.GetPath() + u"\n")).ToUtf8());
    EXPECT_EQ(questions[1], FormatToStr(MakeFormatFromId(5291) % (accepted.GetPath() + u"\n")).ToUtf8());
    EXPECT_EQ(Status(unanswered), 8u);
    EXPECT_EQ(Status(plain), 1u);
    EXPECT_EQ(Status(accepted), 1u);
}

TEST_F(SchedDiagWizardTest, AnEmptyQueueOpensAndClosesTheWindowAndClearsTheBusyMark)
{
    CServiceTestController* pController = Make();
    pController->OpenOrRestore();
    EXPECT_EQ(Wizard()->GetCurrentIndex(), -1);
    EXPECT_FALSE(m_pConfig->IsBusy());
    platform::PumpMessages();
    EXPECT_EQ(pController->GetFrame(), nullptr);
    EXPECT_EQ(pController->GetOpenCount(), 1);
}

TEST_F(SchedDiagWizardTest, StoppingTheSequenceDuringTheSecondOfThreeTestsClosesTheWindowAfterIt)
{
    const CFileSpec one = MakeTest("ONE.SVT", false);
    const CFileSpec two = MakeTest("TWO.SVT", false);
    const CFileSpec three = MakeTest("THREE.SVT", false);
    CServiceTestController* pController = Make();
    Wizard()->SetRunQueue({one, two, three});
    pController->OpenOrRestore();
    bool bStopped = false;
    const std::vector<std::string> ran = RunSequence([&] {
        CServiceTestAnalysisState* pRun = Wizard()->GetRunState();
        if (bStopped || pRun == nullptr || channel.GetScriptState() == 0 ||
            Wizard()->GetList()->GetEntryFile(0) != two)
            return;
        // As the run header's abort prompt does for the whole sequence.
        pRun->AbortRun();
        Wizard()->GetList()->SetStopMark(true);
        bStopped = true;
    });
    EXPECT_TRUE(bStopped);
    EXPECT_EQ(ran, (std::vector<std::string>{"ONE.SVT", "TWO.SVT"}));
    EXPECT_EQ(Status(one), 1u);
    EXPECT_EQ(Status(two), 1u);
    EXPECT_EQ(Status(three), 8u);
    EXPECT_EQ(Wizard()->GetRunQueue().size(), 1u);
    EXPECT_EQ(pController->GetFrame(), nullptr);
    EXPECT_FALSE(m_pConfig->IsBusy());
    EXPECT_FALSE(Wizard()->GetList()->IsStopMarked());
}

TEST_F(SchedDiagWizardTest, ARestartNeitherReopensTheWindowNorTakesTheRunUp)
{
    const CFileSpec one = MakeTest("ONE.SVT", false);
    const CFileSpec two = MakeTest("TWO.SVT", false);
    {
        CServiceTestController* pController = Make();
        Wizard()->SetRunQueue({one, two});
        pController->OpenOrRestore();
        ASSERT_TRUE(medium.Run([&] { return channel.GetScriptState() != 0; }, 10000, 60000));
        ASSERT_NE(Wizard()->GetRunState(), nullptr);
        // The program ends here, the first test running.
        m_pController.reset();
        platform::PumpMessages();
        m_pConfig->ClearBusy();
    }
    // Even a stored run of this window's record is not taken up.
    {
        CServiceTestWizard stored(&channel, m_pConfig, CServiceTestController::kScheduledDiagnosticsMode, &manager);
        stored.OnEntry();
        stored.GetList()->LoadEntry(0, two, 4, true);
        stored.SetListReady(true);
        stored.OnEvent(1);
        ASSERT_EQ(stored.GetCurrentIndex(), 2);
        ASSERT_TRUE(medium.Run([&] { return channel.GetScriptState() != 0; }, 10000, 60000));
        stored.SaveProgress();
        m_pConfig->ClearBusy();
    }
    RestartTaskEnd();   // the stored wizard's entry counted one
    ASSERT_TRUE(channel.IsReady());
    const bool bRestartBefore = IsRestartTaskActive();
    CServiceTestController* pAgain = Make();
    platform::PumpMessages();
    EXPECT_EQ(pAgain->GetFrame(), nullptr);
    EXPECT_EQ(Wizard()->GetCurrentIndex(), 0);
    EXPECT_FALSE(Wizard()->HasActiveState());
    EXPECT_EQ(Wizard()->GetRunState(), nullptr);
    EXPECT_FALSE(m_pConfig->IsBusy());
    EXPECT_EQ(IsRestartTaskActive(), bRestartBefore);
}

} // namespace
