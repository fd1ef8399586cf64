// A script with a recording block runs on the demonstration analyzer's
// script channel, and its recorded blocks reach the script sample's
// recorded data through the run's fetches; the finish message goes out and
// the run completes once the analyzer reports no script.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "comm/LossyPhysical.h"
#include "comm/VirtualClock.h"
#include "instrument/ScrCommTransport.h"
#include "scripts/ScrAnlMonRun.h"
#include "scripts/ScrAnlRecordSteps.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrScriptEditing.h"
#include "scripts/ScrShowIf.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrSample.h"
#include "sim/ScrCommTransportSim.h"
#include "sim/ScrSimHalden.h"
#include "storage/FileManager.h"
#include "support/TestSupport.h"

namespace {

// Builds a small recording script in a new sample, runs it against a simulated analyzer over an
// in-memory link, and checks the records that arrive. The run compiles the sample's own script,
// and each reply handed to StoreRecords goes straight into that sample's collected data. Once the
// run reports completion, the records are counted in the sample and counted again in a second
// sample opened from the same path. The run keeps only a reference to the sample, so the sample
// must outlive it.
class CSampleRun : public CScrAnlMonRun {
public:
    CSampleRun(CScrCommTransport* pChannel, CScrSample& sample) : CScrAnlMonRun(pChannel), m_Sample(sample) {}
    // Set by OnRunComplete and polled by the medium's loop in the test, which uses it as its stop
    // condition.
    bool bComplete = false;
    // Counts calls of StoreRecords, not records, so the test asks only for more than zero and
    // takes the exact number from the tables.
    int nStored = 0;
    bool HasRunFile() const override { return true; }
    int GetEntryState() const override { return nEntryState; }
    void SetEntryState(int n) override { nEntryState = n; }
    bool CompileScript(CScrScriptBase& script) override
    {
        m_Sample.GetConditions()->GetScript().Compile(script);
        return true;
    }
    WORD GetStepCount() override { return m_Sample.GetConditions()->GetScript().GetStepCount(); }
    void OnFlushStart() override {}
    void OnRunStart() override {}
    void OnRunLogStart() override {}
    void StoreRecords(const BYTE* pReply, DWORD nLength, WORD) override
    {
        ++nStored;
        m_Sample.GetCollectedData()->AddDataRecords(pReply, nLength);
    }
    void OnLogComplete() override {}
    void OnLogStart() override {}
    void OnRunComplete() override { bComplete = true; }
    void SaveRunFile() override { m_Sample.SaveToFile(CFileSpec()); }
    int nEntryState = 0;

private:
    CScrSample& m_Sample;
};

} // namespace

TEST(ScrRunOnDemoAnalyzer, RecordedBlocksReachTheSample)
{
    ResetShowIfConditionCounts();
    InstallHaldenScriptKind();
    // Test files open as the program opens them.
    NScrCollected::RegisterServiceTestFiles();
    const std::filesystem::path folder = halden::test::FreshFolder();
    CFileManager manager(CStr(u"HALDEN-1"), false);
    CScrSample sample(0, &manager, CFileSpec(CStr::FromUtf8((folder / "RUN00001.SVT").string())),
                      CSampleBase::MODE_DEGAS, true);
    ASSERT_TRUE(sample.IsValid());
    CScrAnlScript& script = sample.GetConditions()->GetScript();
    auto pStart = std::make_unique<CScrAnlRecordStart>();
    pStart->GetRecordData().SetNameAndSelection(CStr(u"Pressures"), {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Registration has to come before the insertion, because std::move leaves pStart empty.
    pStart->RegisterRecordSet(script.GetRecordDataRegistry());
    ASSERT_TRUE(NScrScriptEditing::InsertStep(script, std::move(pStart), 0));
    auto pRepeat = std::make_unique<CScrAnlRepeatStart>();
    pRepeat->m_Count = UIScrRepeatCount(4);
    ASSERT_TRUE(NScrScriptEditing::InsertStep(script, std::move(pRepeat), 1));
    auto pStore = std::make_unique<CScrAnlStoreRecording>();
    pStore->GetRecordData().SetNameAndSelection(CStr(u"Stored"), {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    pStore->RegisterRecordSet(script.GetRecordDataRegistry());
    ASSERT_TRUE(script.InsertStep(std::move(pStore), 2));
    // Three insertions give five steps, so two steps are not inserted explicitly here. The store
    // went in at index 2, behind the recording start at 0 and the repeat start at 1.
    ASSERT_EQ(script.GetStepCount(), 5);

    CVirtualClock clock;
    CLossyMedium medium;
    medium.SetReliable(true);
    // The channel and the simulator sit on opposite ends of one medium. The links are declared
    // before the transports that point to them, so they are destroyed after them.
    CCommDataLink a{&medium.End(0)};
    CCommDataLink b{&medium.End(1)};
    CScrCommTransport channel{&a};
    CScrCommTransportSim runner{&b, 2};
    CScrSimHalden steps;
    runner.SetStepSimulator(&steps);
    {
        // The inner scope destroys the run before the file is opened again below.
        CSampleRun run(&channel, sample);
        run.StartRun();
        medium.Run([&] { return run.bComplete; }, 10000, 600000);
        EXPECT_TRUE(run.bComplete);
        EXPECT_GT(run.nStored, 0);
        EXPECT_EQ(run.GetTable().GetMode(), CScrAnlMonTable::MODE_IDLE);
        EXPECT_EQ(runner.GetScriptState(), 0);
    }
    DWORD nRecords = 0;
    for (unsigned t = 0; t < 2; ++t)
        nRecords += sample.GetCollectedData()->GetRecordTable(t).GetRecordCount();
    // One store step repeated four times gives four records. The sum over both tables is checked,
    // so the test does not fix which table holds them.
    EXPECT_EQ(nRecords, 4u);

    // The first sample is still open here, but this one is a separate object in read mode, so its
    // count cannot come from the first one's memory.
    CScrSample again(0, &manager, CFileSpec(CStr::FromUtf8((folder / "RUN00001.SVT").string())),
                     CSampleBase::MODE_READ, true);
    ASSERT_TRUE(again.IsValid());
    DWORD nStoredAgain = 0;
    for (unsigned t = 0; t < 2; ++t)
        nStoredAgain += again.GetCollectedData()->GetRecordTable(t).GetRecordCount();
    EXPECT_EQ(nStoredAgain, nRecords);
    ReleaseStepPrototypes();
}
