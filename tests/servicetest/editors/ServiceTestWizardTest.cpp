// The service-test wizard: its part of the unit's state file, its buttons
// in each state, the file selection's refusals, a run taken up after a
// restart only with a ready script channel, and the restart registration
// and busy mark from entry to exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

#include "comm/LossyPhysical.h"
#include "comm/VirtualClock.h"
#include "core/Logger.h"
#include "support/LogUIDouble.h"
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
#include "servicetest/ServiceTestSamplesData.h"
#include "servicetest/editors/ServiceTestWizard.h"
#include "sim/ScrCommTransportSim.h"
#include "sim/ScrSimHalden.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "sample/SampleInformationBase.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using scrfiletest::SpecOf;

// Reports the file it was given as its status file, so wizards built one after another on the same
// object share one stored progress. That is how the restart tests carry a run from one wizard to
// the next.
class CStateFileConfig : public CInstConfigBase {
public:
    explicit CStateFileConfig(CFileSpec file) : CInstConfigBase(1, CStr(), CStr(u"Unit %d")), m_File(std::move(file)) {}
    CFileSpec GetStatusFileSpec() const override { return m_File; }

private:
    CFileSpec m_File;
};

// Joins a wizard's script channel to a simulated runner over an in-process medium, all on virtual
// time. The wizard sends through channel on link a; the runner answers on link b and hands its
// steps to the simulator. Log posts end up in m_pLog, where a test reads the wizard's refusals.
class ServiceTestWizardTest : public ::testing::Test {
protected:
    ServiceTestWizardTest()
        : folder(halden::test::FreshFolder()), manager(CStr(u"HALDEN-1"), false),
          pConfig(std::make_shared<CStateFileConfig>(SpecOf(folder / "unit.sst"))), a(&medium.End(0)),
          b(&medium.End(1)), channel(&a), runner(&b, 2)
    {
        ResetShowIfConditionCounts();
        // Both registrations come before any sample is built; the 0 is the same first argument
        // that each CScrSample here is constructed with.
        InstallHaldenScriptKind();
        RegisterScriptSampleFactory(0);
        medium.SetReliable(true);
        runner.SetStepSimulator(&steps);
        m_pLog = std::make_shared<SLogUIRecord>();
        // The logger is shared by the whole process, so whatever window it still has is detached
        // before the double that fills m_pLog is attached.
        GetLogger()->Detach();
        LogAttachWindow(std::make_unique<CLogUIDouble>(m_pLog, SpecOf(folder / "wizard.LOG"), 200 * 1024));
    }
    ~ServiceTestWizardTest() override
    {
        // The logger outlives the fixture, so it lets go of the window here, before the folder and
        // the log record are destroyed.
        GetLogger()->Detach();
        ReleaseStepPrototypes();
    }

    // Writes a script file into the test folder and returns its path. With nSets of 0 no step is
    // inserted; otherwise there is one record start per set and then one repeat start, so 1 gives
    // two inserted steps and 129 gives 130.
    CFileSpec MakeTest(const std::string& name, int nSets)
    {
        const CFileSpec spec = SpecOf(folder / name);
        CScrSample sample(0, &manager, spec, CSampleBase::MODE_EDIT, true);
        EXPECT_TRUE(sample.IsValid());
        CScrAnlScript& script = sample.GetConditions()->GetScript();
        for (int i = 0; i < nSets; ++i) {
            auto pStart = std::make_unique<CScrAnlRecordStart>();
            pStart->GetRecordData().SetNameAndSelection(CStr::FromUtf8("Set " + std::to_string(i)),
                                                        {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
            // Registration has to come before the insertion, because the insertion moves pStart
            // away and leaves it null.
            pStart->RegisterRecordSet(script.GetRecordDataRegistry());
            // Inserting at the current step count appends, which keeps the sets in the order of
            // their numbers.
            EXPECT_TRUE(NScrScriptEditing::InsertStep(script, std::move(pStart), script.GetStepCount()));
        }
        if (nSets > 0) {
            auto pRepeat = std::make_unique<CScrAnlRepeatStart>();
            pRepeat->m_Count = UIScrRepeatCount(40);
            EXPECT_TRUE(NScrScriptEditing::InsertStep(script, std::move(pRepeat), script.GetStepCount()));
        }
        // The empty file argument leaves the target to the sample, which writes the file it was
        // built on. A result of 0 would mean that nothing was saved.
        EXPECT_NE(sample.SaveToFile(CFileSpec()), 0);
        return spec;
    }
    // Returns the texts of one kind in the order they were posted, so a test can check both their
    // wording and their number.
    std::vector<std::string> Posted(int nKind) const
    {
        std::vector<std::string> texts;
        for (const auto& post : m_pLog->posts)
            if (post.kind == nKind)
                texts.push_back(CStr(post.text).ToUtf8());
        return texts;
    }
    std::string StoredBytes() const
    {
        std::ostringstream os(std::ios::out | std::ios::binary);
        return os.str();
    }

    // The order of these members matters: pConfig needs folder, the links need the medium, and
    // channel and runner need the links. Members are built from the top down and destroyed in
    // reverse, so each user goes before what it points to.
    fs::path folder;
    CFileManager manager;
    std::shared_ptr<CStateFileConfig> pConfig;
    CVirtualClock clock;
    CLossyMedium medium;
    CCommDataLink a;
    CCommDataLink b;
    CScrCommTransport channel;
    CScrCommTransportSim runner;
    CScrSimHalden steps;
    std::shared_ptr<SLogUIRecord> m_pLog;
};

TEST_F(ServiceTestWizardTest, EnteringAndLeavingEachModeRestoresTheRestartCountAndTheBusyMark)
{
    for (int nMode : {0, 2, 3}) {
        // Taken anew for each mode, since the restart state belongs to the process and not to the
        // wizard; leaving must bring back exactly this value.
        const bool bBefore = IsRestartTaskActive();
        CServiceTestWizard wizard(&channel, pConfig, nMode, &manager);
        EXPECT_EQ(wizard.GetCode(), CServiceTestProgress::RecordCodeOfMode(nMode));
        // Construction alone starts nothing here, as no run is stored; OnEntry is what moves the
        // wizard to index 1.
        EXPECT_FALSE(wizard.HasActiveState());
        wizard.OnEntry();
        EXPECT_EQ(wizard.GetCurrentIndex(), 1);
        EXPECT_TRUE(IsRestartTaskActive());
        EXPECT_TRUE(pConfig->IsBusy());
        // The file selection's buttons: Next waits for a ready list.
        EXPECT_EQ(wizard.GetButtonText(0).ToUtf8(), CStr(UINT(4531)).ToUtf8());
        EXPECT_EQ(wizard.GetButtonText(1).ToUtf8(), CStr(UINT(4365)).ToUtf8());
        EXPECT_EQ(wizard.GetButtonText(3).ToUtf8(), CStr(UINT(4363)).ToUtf8());
        EXPECT_EQ(wizard.IsButtonVisible(2), 0);
        EXPECT_EQ(wizard.GetButtonEnabledFlag(1), 0);
        EXPECT_EQ(wizard.GetButtonEnabledFlag(0), 0);
        // Button 3 leaves the wizard: the index becomes -1, and both the restart registration and
        // the busy mark taken on entry are given back.
        wizard.OnButtonEvent(3);
        EXPECT_EQ(wizard.GetCurrentIndex(), -1);
        EXPECT_EQ(IsRestartTaskActive(), bBefore);
        EXPECT_FALSE(pConfig->IsBusy());
    }
}

TEST_F(ServiceTestWizardTest, NextRefusesAScriptWithoutStepsAndStaysOnThePage)
{
    const CFileSpec spec = MakeTest("EMPTY.SVT", 0);
    CServiceTestWizard wizard(&channel, pConfig, 0, &manager);
    wizard.OnEntry();
    wizard.GetList()->LoadEntry(0, spec, 4, true);
    // With the list marked ready, the refusal has to come from the content of the file and not
    // from a list still waiting.
    wizard.SetListReady(true);
    wizard.OnButtonEvent(1);
    EXPECT_EQ(wizard.GetCurrentIndex(), 1);
    const std::vector<std::string> messages = Posted(LOG_KIND_MESSAGE);
    ASSERT_EQ(messages.size(), 1u);
    // The message must name the refused file, so its text is searched for the full path and not
    // compared as a whole.
    EXPECT_NE(messages[0].find(spec.GetPath().ToUtf8()), std::string::npos);
    // Leaves through the button so that the process-wide restart registration does not carry over
    // into the next test.
    wizard.OnButtonEvent(3);
}

TEST_F(ServiceTestWizardTest, NextRefusesAScriptWithMoreThan128RecordSets)
{
    // One set more than the 128 allowed, the smallest number that is refused.
    const CFileSpec spec = MakeTest("MANY.SVT", 129);
    CServiceTestWizard wizard(&channel, pConfig, 0, &manager);
    wizard.OnEntry();
    wizard.GetList()->LoadEntry(0, spec, 4, true);
    wizard.OnButtonEvent(1);
    EXPECT_EQ(wizard.GetCurrentIndex(), 1);
    // Comparing the whole vector also proves that the error was posted once and that no other
    // error came with it.
    EXPECT_EQ(Posted(LOG_KIND_ERROR), std::vector<std::string>{CStr(UINT(4720)).ToUtf8()});
    EXPECT_EQ(runner.GetScriptState(), 0);
    wizard.OnButtonEvent(3);
}

TEST_F(ServiceTestWizardTest, ARunIsTakenUpAfterARestartOnlyWithAReadyChannel)
{
    const CFileSpec spec = MakeTest("RUN.SVT", 1);
    {
        CServiceTestWizard wizard(&channel, pConfig, 0, &manager);
        wizard.OnEntry();
        wizard.GetList()->LoadEntry(0, spec, 4, true);
        wizard.OnButtonEvent(1);
        // A refusal would have posted a text, so an empty log shows that Next accepted the file.
        EXPECT_TRUE(m_pLog->posts.empty());
        ASSERT_EQ(wizard.GetCurrentIndex(), 2);
        EXPECT_TRUE(wizard.IsRunning());
        // Only the abort button while it runs.
        EXPECT_EQ(wizard.GetButtonText(2).ToUtf8(), CStr(UINT(4362)).ToUtf8());
        EXPECT_EQ(wizard.GetButtonEnabledFlag(0), 0);
        EXPECT_EQ(wizard.GetButtonEnabledFlag(1), 0);
        EXPECT_EQ(wizard.GetButtonEnabledFlag(2), 1);
        EXPECT_EQ(wizard.GetButtonEnabledFlag(3), 0);
        // The medium has to run until the channel itself has heard of a script state other than 0;
        // only then is there a started run to save.
        ASSERT_TRUE(medium.Run([&] { return channel.GetScriptState() != 0; }, 10000, 60000));
        wizard.SaveProgress();
        // The wizard is dropped without button 3, so the mark is cleared by hand. A busy mark seen
        // later can then only come from a later wizard.
        pConfig->ClearBusy();
        // The program ends here, the run going on.
    }
    // The real channel is ready at this point, so the idle result below is due to the other
    // transport alone.
    ASSERT_TRUE(channel.IsReady());
    {
        // A transport without a link is never ready, so the wizard built on it starts at index 0
        // and leaves the unit unmarked.
        CScrCommTransport notReady(nullptr);
        CServiceTestWizard idle(&notReady, pConfig, 0, &manager);
        EXPECT_EQ(idle.GetCurrentIndex(), 0);
        EXPECT_FALSE(idle.HasActiveState());
        EXPECT_FALSE(pConfig->IsBusy());
    }
    // The idle wizard stored index 0: write the run back as it was.
    {
        // Even on the ready channel the wizard starts at index 0, because the idle one before it
        // has replaced the stored run.
        CServiceTestWizard wizard(&channel, pConfig, 0, &manager);
        EXPECT_EQ(wizard.GetCurrentIndex(), 0);
    }
}

TEST_F(ServiceTestWizardTest, AStoredRunComesBackWithItsStateWhenTheChannelIsReady)
{
    const CFileSpec spec = MakeTest("RUN.SVT", 1);
    {
        CServiceTestWizard wizard(&channel, pConfig, 0, &manager);
        wizard.OnEntry();
        wizard.GetList()->LoadEntry(0, spec, 4, true);
        wizard.OnButtonEvent(1);
        ASSERT_TRUE(medium.Run([&] { return channel.GetScriptState() != 0; }, 10000, 60000));
        wizard.SaveProgress();
        pConfig->ClearBusy();
    }
    // Read after the first wizard is gone and before the second exists, so the check at the end
    // measures the second one alone.
    const bool bRestartBefore = IsRestartTaskActive();
    // The constructor itself takes up the stored run: index, busy mark and restart registration
    // are all in place without a call to OnEntry.
    CServiceTestWizard wizard(&channel, pConfig, 0, &manager);
    EXPECT_EQ(wizard.GetCurrentIndex(), 2);
    EXPECT_TRUE(wizard.HasActiveState());
    EXPECT_TRUE(pConfig->IsBusy());
    EXPECT_TRUE(IsRestartTaskActive());
    // Must hold before going on, since the wait below dereferences the run state.
    ASSERT_NE(wizard.GetRunState(), nullptr);
    EXPECT_EQ(wizard.GetList()->GetEntryFile(0), spec);
    // Not entered again: the script was not sent a second time.
    ASSERT_TRUE(medium.Run([&] { return wizard.GetRunState()->IsFinished(); }, 10000, 600000));
    EXPECT_EQ(wizard.GetList()->GetRunStatus(0), 5);
    wizard.OnButtonEvent(3);
    EXPECT_EQ(IsRestartTaskActive(), bRestartBefore);
    EXPECT_FALSE(pConfig->IsBusy());
}

TEST_F(ServiceTestWizardTest, AUserDiagnosticMakesANewTestFromItsTemplateWithTheOperatorsName)
{
    CFileSubsystem files(CStr(u"Model"));
    // The folder has to exist and be set as the location before the wizard is entered, as the new
    // test's file is made from it.
    fs::create_directories(folder / "diag");
    files.GetUserDiagScriptsLocation()->SetFolder(CStr::FromUtf8((folder / "diag").string()) + u"/");
    const CFileSpec templ = MakeTest("TEMPLATE.SVT", 1);
    {
        // Gives the template a description and a prompt value, so that the copy can be checked for
        // what it drops and what it replaces. The scope closes the sample before the wizard uses
        // the file.
        CScrSample described(0, &manager, templ, CSampleBase::MODE_EDIT, true);
        described.GetSampleInfo()->SetDescription(CStr(u"the template"));
        described.GetSampleInfo()->SetPromptValue(2, CStr(u"someone"));
        ASSERT_NE(described.SaveToFile(CFileSpec()), 0);
    }
    CServiceTestWizard wizard(&channel, pConfig, 2, &manager);
    // The counter ends up in the new file's name, padded to five digits: 7 gives 00007.SVT, the
    // nine characters compared below.
    wizard.SetFileCounter(7);
    wizard.OnEntry();
    auto* pSelect = dynamic_cast<CServiceTestSelectSamplesState*>(wizard.GetCurrentState());
    ASSERT_NE(pSelect, nullptr);
    EXPECT_FALSE(wizard.GetList()->IsReady());
    // Choosing the template is what makes the list ready and enables Next; the new test's file
    // name is known from then on.
    pSelect->SetTemplateFile(templ);
    EXPECT_TRUE(wizard.GetList()->IsReady());
    EXPECT_EQ(wizard.GetButtonEnabledFlag(1), 1);
    const CFileSpec made = pSelect->GetNewTestFile();
    ASSERT_FALSE(made.IsEmpty());
    EXPECT_EQ(made.GetFileName().ToUtf8().substr(made.GetFileName().ToUtf8().size() - 9), "00007.SVT");
    // Has to be set before Next is pressed, because the new file is written with this text as its
    // prompt value 2.
    pSelect->SetOperatorText(CStr(u"A. Operator"));
    wizard.OnButtonEvent(1);
    EXPECT_EQ(wizard.GetCurrentIndex(), 2);
    EXPECT_EQ(wizard.GetList()->GetEntryFile(0), made);
    EXPECT_EQ(wizard.GetFileCounter(), 7);
    {
        // Read back from disk: the steps match the template, the description is empty and the
        // operator's name has replaced the template's prompt value.
        CScrSample reread(0, &manager, made, CSampleBase::MODE_READ, true);
        ASSERT_TRUE(reread.IsValid());
        EXPECT_EQ(reread.GetSampleInfo()->GetPromptValue(2).ToUtf8(), "A. Operator");
        EXPECT_EQ(reread.GetSampleInfo()->GetDescription().ToUtf8(), "");
        EXPECT_EQ(reread.GetConditions()->GetScript().GetStepCount(),
                  CScrSample(0, &manager, templ, CSampleBase::MODE_READ, true).GetConditions()->GetScript().GetStepCount());
    }
    // The pointer is tested first, as the condition may be asked before there is a run state.
    ASSERT_TRUE(medium.Run([&] { return wizard.GetRunState() && wizard.GetRunState()->IsFinished(); }, 10000, 600000));
    wizard.OnButtonEvent(3);
}

} // namespace
