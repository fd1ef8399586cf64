// The run state of a service-test window on the simulated analyzer's script
// channel, on virtual time: entry 0's run status through start, pause,
// continue and end, the header's enabling, the buttons while it runs and
// when it finished, the finish by mode, run again, an empty list, and a
// script that may not be sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "comm/LossyPhysical.h"
#include "comm/VirtualClock.h"
#include "core/Logger.h"
#include "instrument/ScrCommTransport.h"
#include "scripts/ScrAnlRecordSteps.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrScriptEditing.h"
#include "scripts/ScrShowIf.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrFileTestUtil.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ServiceTestSamplesData.h"
#include "servicetest/editors/ServiceTestAnalysisState.h"
#include "sim/ScrCommTransportSim.h"
#include "sim/ScrSimHalden.h"
#include "storage/FileManager.h"
#include "storage/ReportDest.h"
#include "storage/SubsetFile.h"
#include "support/TestSupport.h"
#include "ui/statemachine/WizzardState.h"

namespace fs = std::filesystem;

namespace {

using scrfiletest::SpecOf;

// The wizard as the run state sees it: its buttons, its events, its saves.
class COwner : public CWizzardHandler, public CServiceTestRunOwner {
public:
    // Events are only recorded, never acted on, so a test sees what the state asked for without a
    // window closing or a new run starting. The tests below meet 0 for run again and 3 for an
    // empty list.
    void OnEvent(int nEvent) override { events.push_back(nEvent); }
    // Counts how often the state asks the owner to go on to the next test.
    void OnEntry() override { ++entries; }
    void SaveProgress() override { ++saves; }
    std::vector<int> events;
    int entries = 0;
    int saves = 0;
};

// The real run state with its calls recorded. Header and entry changes still go through the base
// class; the three output methods are replaced, so a finish only notes which file it would have
// reported.
class CState : public CServiceTestAnalysisState {
public:
    using CServiceTestAnalysisState::CServiceTestAnalysisState;
    void EnableHeaderButtons(BYTE a, BYTE b, BYTE c) override
    {
        CServiceTestAnalysisState::EnableHeaderButtons(a, b, c);
        // Stores the state the base class arrived at, not the arguments. Repeats are kept, so the
        // list also shows how many times the header was set.
        header.push_back(GetHeaderState());
    }
    void SetEntryState(int n) override
    {
        CServiceTestAnalysisState::SetEntryState(n);
        // Only a repeat of the last value is dropped: 0, 1, 1, 2, 1 is kept as 0, 1, 2, 1, so
        // going back to running after a pause stays visible.
        if (runStatus.empty() || runStatus.back() != n)
            runStatus.push_back(n);
    }
    void ReportToDestination(const CFileSpec& file) override { reported.push_back(file); }
    void WriteRunResult(const CFileSpec& file) override { results.push_back(file); }
    void WriteNativeReport(const CFileSpec& file) override { natives.push_back(file); }
    std::vector<SHeaderState> header;
    std::vector<int> runStatus;
    std::vector<CFileSpec> reported, results, natives;
};

class ServiceTestRunStateTest : public ::testing::Test {
protected:
    ServiceTestRunStateTest()
        : folder(halden::test::FreshFolder()), manager(CStr(u"HALDEN-1"), false),
          dest(REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1), a(&medium.End(0)), b(&medium.End(1)), channel(&a),
          runner(&b, 2)
    {
        // Global registrations come before any sample is made, because MakeTest and LoadEntry both
        // depend on the script kind and the sample factory.
        ResetShowIfConditionCounts();
        InstallHaldenScriptKind();
        RegisterScriptSampleFactory(0);
        // Test files open with their segment threshold, as at the program's
        // start, whoever opens them first.
        NScrCollected::RegisterServiceTestFiles();
        medium.SetReliable(true);
        runner.SetStepSimulator(&steps);
        pList = std::make_shared<CServiceTestSamplesData>(1055, 0);
    }
    ~ServiceTestRunStateTest() override { ReleaseStepPrototypes(); }

    // A test file whose script records a set four times.
    CFileSpec MakeTest(const std::string& name, bool bSteps = true)
    {
        const CFileSpec spec = SpecOf(folder / name);
        CScrSample sample(0, &manager, spec, CSampleBase::MODE_EDIT, true);
        EXPECT_TRUE(sample.IsValid());
        // Without steps the file is still valid and can be saved, but its script is one the run
        // state declines to send.
        if (bSteps) {
            CScrAnlScript& script = sample.GetConditions()->GetScript();
            auto pStart = std::make_unique<CScrAnlRecordStart>();
            pStart->GetRecordData().SetNameAndSelection(CStr(u"Pressures"), {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
            // The record set is registered with the script's registry while pStart still owns the
            // step; InsertStep takes it over and leaves pStart empty.
            pStart->RegisterRecordSet(script.GetRecordDataRegistry());
            EXPECT_TRUE(NScrScriptEditing::InsertStep(script, std::move(pStart), 0));
            auto pRepeat = std::make_unique<CScrAnlRepeatStart>();
            pRepeat->m_Count = UIScrRepeatCount(4);
            EXPECT_TRUE(NScrScriptEditing::InsertStep(script, std::move(pRepeat), 1));
            auto pStore = std::make_unique<CScrAnlStoreRecording>();
            pStore->GetRecordData().SetNameAndSelection(CStr(u"Stored"), {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
            pStore->RegisterRecordSet(script.GetRecordDataRegistry());
            // Index 2 puts the store directly behind the repeat start, so it runs once per pass: a
            // count of 4 gives the 4 records that the first test adds up.
            EXPECT_TRUE(script.InsertStep(std::move(pStore), 2));
        }
        EXPECT_NE(sample.SaveToFile(CFileSpec()), 0);
        return spec;
    }
    void Choose(const CFileSpec& spec)
    {
        // The list opens the file itself, so MakeTest must have saved it and closed its own sample
        // by then.
        pList->LoadEntry(0, spec, 4, true);
        ASSERT_NE(pList->GetTestSample(0), nullptr);
    }
    std::unique_ptr<CState> MakeState(int nMode)
    {
        // The mode decides what the finish does. In these tests mode 0 reports and writes the
        // result, mode 2 writes the native report as well, and mode 3 writes none of them and asks
        // for the next test.
        return std::make_unique<CState>(&owner, nullptr, pList, dest, &channel, nullptr, nMode);
    }
    std::unique_ptr<CScrSample> Reopen(const CFileSpec& spec)
    {
        // Opens the file anew for reading, so the checks see what was stored on disk and not what
        // the list holds in memory.
        return std::make_unique<CScrSample>(0, &manager, spec, CSampleBase::MODE_READ, true);
    }

    // Members are built in this order and destroyed in reverse. The medium has to stand before a
    // and b, which take its two ends, and these before the channel and the runner, which are built
    // on them.
    fs::path folder;
    CFileManager manager;
    CReportDest dest;
    COwner owner;
    std::shared_ptr<CServiceTestSamplesData> pList;
    CVirtualClock clock;
    CLossyMedium medium;
    CCommDataLink a;
    CCommDataLink b;
    CScrCommTransport channel;
    CScrCommTransportSim runner;
    CScrSimHalden steps;
};

using Triple = CServiceTestAnalysisState::SHeaderState;

TEST_F(ServiceTestRunStateTest, ARunWithPauseAndContinueStoresItsRecordsAndFinishes)
{
    const CFileSpec spec = MakeTest("T.SVT");
    EXPECT_EQ(GetSegmentThresholdFor(spec), NScrCollected::kSegmentThreshold);
    Choose(spec);
    auto pState = MakeState(0);
    pState->OnEntry();
    EXPECT_EQ(pState->GetStatus(), CWizzardState::STATUS_ACTIVE);
    // The status stored in the file follows the run: 8 for a test not yet run or emptied again, 2
    // while it runs, 1 once it has finished.
    EXPECT_EQ(Reopen(spec)->GetStatus(), 2u);
    // While the test runs only button 2 is usable; after the finish all four flags are the other
    // way round.
    EXPECT_EQ(owner.GetButtonEnabledFlag(0), 0);
    EXPECT_EQ(owner.GetButtonEnabledFlag(1), 0);
    EXPECT_EQ(owner.GetButtonEnabledFlag(2), 1);
    EXPECT_EQ(owner.GetButtonEnabledFlag(3), 0);
    EXPECT_GE(owner.saves, 1);

    // OnEntry only starts the sending. The pause waits until the channel reports a script, so that
    // there is something to pause.
    ASSERT_TRUE(medium.Run([&] { return channel.GetScriptState() != 0; }, 10000, 60000));
    pState->PauseRun();
    // The header changes within PauseRun, but entry status 2 comes only after traffic has passed
    // over the medium. Continuing earlier could miss the paused status that the list below
    // expects.
    ASSERT_TRUE(medium.Run([&] { return pList->GetRunStatus(0) == 2; }, 10000, 60000));
    pState->ContinueRun();
    ASSERT_TRUE(medium.Run([&] { return pState->IsFinished(); }, 10000, 600000));

    // The monitor sets 3 or 4 by how the script ended.
    ASSERT_EQ(pState->runStatus.size(), 6u);
    // Index 4 is in range because the size was asserted just before. Either ending is accepted,
    // but the 5 after it is fixed.
    const int nEnded = pState->runStatus[4];
    EXPECT_TRUE(nEnded == 3 || nEnded == 4) << nEnded;
    EXPECT_EQ(pState->runStatus, (std::vector<int>{0, 1, 2, 1, nEnded, 5}));
    // One entry each for start, pause and continue; the end of the run adds no fourth.
    EXPECT_EQ(pState->header, (std::vector<Triple>{{1, 1, 0}, {0, 0, 1}, {1, 1, 0}}));
    EXPECT_EQ(owner.GetButtonEnabledFlag(0), 1);
    EXPECT_EQ(owner.GetButtonEnabledFlag(1), 1);
    EXPECT_EQ(owner.GetButtonEnabledFlag(2), 0);
    EXPECT_EQ(owner.GetButtonEnabledFlag(3), 1);
    EXPECT_EQ(owner.GetButtonText(1).ToUtf8(), CStr(UINT(4361)).ToUtf8());
    EXPECT_EQ(pState->reported, std::vector<CFileSpec>{spec});
    EXPECT_EQ(pState->results, std::vector<CFileSpec>{spec});
    EXPECT_TRUE(pState->natives.empty());

    auto pDone = Reopen(spec);
    EXPECT_EQ(pDone->GetStatus(), 1u);
    DWORD nRecords = 0;
    // Both tables are summed, so the check does not depend on which of them received the records.
    for (unsigned t = 0; t < 2; ++t)
        nRecords += pDone->GetCollectedData()->GetRecordTable(t).GetRecordCount();
    EXPECT_EQ(nRecords, 4u);
}

TEST_F(ServiceTestRunStateTest, AbortGreysTheHeaderAndTheFinishStillStoresAndReports)
{
    const CFileSpec spec = MakeTest("T.SVT");
    Choose(spec);
    // Cleared before MakeState hands dest to the new state.
    dest.SetReportFlag(0);
    auto pState = MakeState(2);
    pState->OnEntry();
    ASSERT_TRUE(medium.Run([&] { return channel.GetScriptState() != 0; }, 10000, 60000));
    // Set by hand so that the check below proves that AbortRun takes the mark away.
    pList->SetStopMark(true);
    pState->AbortRun();
    EXPECT_EQ(pState->GetHeaderState(), (Triple{0, 0, 0}));
    EXPECT_FALSE(pList->IsStopMarked());
    // Abort only asks for the end. The finish follows once the medium has run on, and it stores
    // and writes results as a normal one does.
    ASSERT_TRUE(medium.Run([&] { return pState->IsFinished(); }, 10000, 600000));
    EXPECT_EQ(pState->runStatus.back(), 5);
    EXPECT_TRUE(pState->reported.empty());   // the report flag is clear
    EXPECT_EQ(pState->results, std::vector<CFileSpec>{spec});
    EXPECT_EQ(pState->natives, std::vector<CFileSpec>{spec});
    EXPECT_EQ(Reopen(spec)->GetStatus(), 1u);
}

TEST_F(ServiceTestRunStateTest, ModeThreeWritesNoReportsAndStartsTheNextTest)
{
    const CFileSpec spec = MakeTest("T.SVT");
    Choose(spec);
    auto pState = MakeState(3);
    pState->OnEntry();
    ASSERT_TRUE(medium.Run([&] { return pState->IsFinished(); }, 10000, 600000));
    // The owner just counts the call, so no second run begins and entry 0 keeps its final status
    // 5.
    EXPECT_EQ(owner.entries, 1);
    EXPECT_EQ(pList->GetRunStatus(0), 5);
    EXPECT_TRUE(pState->reported.empty());
    EXPECT_TRUE(pState->results.empty());
    EXPECT_TRUE(pState->natives.empty());
    EXPECT_EQ(Reopen(spec)->GetStatus(), 1u);
}

TEST_F(ServiceTestRunStateTest, RunAgainEmptiesTheRecordedDataAndRunsTheSameFile)
{
    const CFileSpec spec = MakeTest("T.SVT");
    Choose(spec);
    auto pState = MakeState(0);
    pState->OnEntry();
    ASSERT_TRUE(medium.Run([&] { return pState->IsFinished(); }, 10000, 600000));
    // The state empties the file itself and then sends event 0. As the owner does not react, the
    // file stays as it was emptied: status 8 and no records in either table.
    pState->OnButtonEvent0();
    EXPECT_EQ(owner.events, std::vector<int>{0});
    auto pAgain = Reopen(spec);
    EXPECT_EQ(pAgain->GetStatus(), 8u);
    EXPECT_EQ(pAgain->GetCollectedData()->GetRecordTable(0).GetRecordCount(), 0u);
    EXPECT_EQ(pAgain->GetCollectedData()->GetRecordTable(1).GetRecordCount(), 0u);
    EXPECT_EQ(pList->GetEntryFile(0), spec);
}

TEST_F(ServiceTestRunStateTest, AnEmptyListClosesTheWindowWithoutSending)
{
    // Choose is left out on purpose, so the list has no entry and OnEntry asks at once for the
    // window to close.
    auto pState = MakeState(0);
    pState->OnEntry();
    EXPECT_EQ(owner.events, std::vector<int>{3});
    // The condition is never met, so the whole span of virtual time passes. A script sent by
    // mistake would have time to show up at the simulator before the states are checked.
    medium.Run([&] { return false; }, 5000, 5000);
    EXPECT_EQ(channel.GetScriptState(), 0);
    EXPECT_EQ(runner.GetScriptState(), 0);
}

TEST_F(ServiceTestRunStateTest, AScheduledScriptThatMayNotBeSentIsLoggedAndTheNextTestRuns)
{
    const CFileSpec spec = MakeTest("T.SVT", false);
    Choose(spec);
    auto pState = MakeState(3);
    std::vector<std::string> logged;
    // The writer is set before OnEntry, because the refusal is logged inside that call, before the
    // medium has run.
    pState->SetEventLogWriter([&](const CStr& text) { logged.push_back(text.ToUtf8()); });
    pState->OnEntry();
    EXPECT_EQ(logged.size(), 1u);
    // A scheduled run moves on to the next test here and, unlike the empty list, sends no event to
    // close the window.
    EXPECT_EQ(owner.entries, 1);
    EXPECT_TRUE(owner.events.empty());
    medium.Run([&] { return false; }, 5000, 5000);
    EXPECT_EQ(runner.GetScriptState(), 0);
    // The refused test keeps the status of a file that has not been run.
    EXPECT_EQ(Reopen(spec)->GetStatus(), 8u);
}

} // namespace
