// The analyzer's demonstration service tests run on the demonstration
// analyzer: every record set the test names gets rows, the rows come at an
// even pace, and the data report's table and graph count time from the
// same origin.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/DemoServiceTests.h"
#include "degas/unit/ScrDGXSteps.h"
#include "comm/LossyPhysical.h"
#include "comm/VirtualClock.h"
#include "instrument/ScrCommTransport.h"
#include "scriptreports/ScrRptData.h"
#include "scriptreports/ScrRptGraph.h"
#include "scriptreports/ScrRptList.h"
#include "scriptreports/ScrRptTable.h"
#include "scripts/ScrAnlMonRun.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrCollTableReader.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrReportOpt.h"
#include "servicetest/ScrSample.h"
#include "sim/ScrCommTransportSim.h"
#include "sim/ScrSimHalden.h"
#include "storage/FileManager.h"
#include "support/TestSupport.h"

namespace {

// Runs the demonstration tests of kind 0 from end to end in memory: WriteTest writes a file,
// CScrSample reads it back, and a run collects data from a simulated analyzer. CDemoRun joins the
// run to the sample, taking the script from its conditions and passing log replies to its
// collected data. Two data links on the ends of one medium connect the run's channel to the
// simulator, and the medium is driven until bComplete is set. The collected rows and the report's
// time columns are checked after that.
class CDemoRun : public CScrAnlMonRun {
public:
    CDemoRun(CScrCommTransport* pChannel, CScrSample& sample) : CScrAnlMonRun(pChannel), m_Sample(sample) {}
    bool bComplete = false;
    // The run is told that it has a run file, yet none is written: the entry state lives in
    // m_nEntryState and SaveRunFile is empty.
    bool HasRunFile() const override { return true; }
    int GetEntryState() const override { return m_nEntryState; }
    void SetEntryState(int n) override { m_nEntryState = n; }
    bool CompileScript(CScrScriptBase& script) override
    {
        m_Sample.GetConditions()->GetScript().Compile(script);
        return true;
    }
    WORD GetStepCount() override { return m_Sample.GetConditions()->GetScript().GetStepCount(); }
    void OnFlushStart() override {}
    void OnRunStart() override {}
    void OnRunLogStart() override {}
    // The reply is passed on as raw bytes; the record tables checked at the end are filled from it
    // by the collected data.
    void StoreRecords(const BYTE* pReply, DWORD nLength, WORD) override
    {
        m_Sample.GetCollectedData()->AddDataRecords(pReply, nLength);
    }
    void OnLogComplete() override {}
    void OnLogStart() override {}
    // Sets the flag that the medium's loop polls, which is how the test learns that the run is
    // over.
    void OnRunComplete() override { bComplete = true; }
    void SaveRunFile() override {}

private:
    CScrSample& m_Sample;
    int m_nEntryState = 0;
};

} // namespace

TEST(DemoServiceTestsRun, EveryRecordSetOfTheAnalyzersTestsGetsEvenlyPacedRows)
{
    NDemoServiceTests::RegisterTestKinds();
    // The step kinds afresh: another test may have released them.
    InstallHaldenScriptKind();
    RegisterDegixScriptKind();
    const std::filesystem::path folder = halden::test::FreshFolder();
    CFileManager manager(CStr(u"HALDEN-1"), false);
    for (const NDemoServiceTests::STest& test : NDemoServiceTests::GetTests()) {
        if (test.nKind != 0)
            continue;
        SCOPED_TRACE(test.pszFile);
        const std::filesystem::path path = folder / test.pszFile;
        std::string error;
        ASSERT_TRUE(NDemoServiceTests::WriteTest(manager, test, path, error)) << error;
        CScrSample sample(0, &manager, CFileSpec(CStr::FromUtf8(path.string())), CSampleBase::MODE_DEGAS, true);
        ASSERT_TRUE(sample.IsValid());

        CVirtualClock clock;
        CLossyMedium medium;
        // With a reliable medium a missing row points to the test's script or the simulator, not
        // to the link.
        medium.SetReliable(true);
        CCommDataLink a{&medium.End(0)};
        CCommDataLink b{&medium.End(1)};
        CScrCommTransport channel{&a};
        CScrCommTransportSim runner{&b, 2};
        CScrSimHalden steps;
        runner.SetStepSimulator(&steps);
        {
            // The run keeps a pointer to the channel and a reference to the sample, so both are
            // declared before it. The block ends the run before its data are examined.
            CDemoRun run(&channel, sample);
            run.StartRun();
            // The condition ends the exchange. The flag is asserted afterwards as well, so that a
            // run that stalled does not go on to the row checks.
            medium.Run([&] { return run.bComplete; }, 10000, 600000);
            ASSERT_TRUE(run.bComplete);
        }

        // Nothing the test names stays empty: a set without rows would be a
        // promise the demonstration never keeps.
        const CScrRecordDataRegistry& registry = *sample.GetConditions()->GetScript().GetRecordDataRegistry();
        ASSERT_GT(registry.GetCount(), 0);
        // The index of a record set in the registry is also the index of its table in the
        // collected data.
        for (WORD s = 0; s < registry.GetCount(); ++s) {
            SCOPED_TRACE(registry.GetAt(s)->GetName().ToUtf8());
            CScrCollTableReader reader(sample.GetCollectedData()->GetRecordTable(s));
            ASSERT_EQ(reader.GetRecordCount(), 4u);
            // Holds the distinct distances between neighbouring rows, so an even pace leaves one
            // entry. Times 1000, 3000, 5000, 7000 give {2000}; 1000, 3000, 6000, 8000 would give
            // {2000, 3000}.
            std::set<DWORD> gaps;
            for (DWORD r = 1; r < reader.GetRecordCount(); ++r)
                gaps.insert(reader.GetRecordTime(r) - reader.GetRecordTime(r - 1));
            EXPECT_EQ(gaps.size(), 1u) << "rows at an uneven pace";
            // The four rows asserted above guarantee at least one gap, so begin() can be
            // dereferenced.
            EXPECT_GE(*gaps.begin(), 1000u);
        }

        // The table's time column and the graph's time axis share their origin.
        CScrRptList& list = sample.GetReportOptions()->GetReportList();
        ASSERT_EQ(list.GetCount(), 1);
        auto* pData = dynamic_cast<CScrRptData*>(list.GetAt(0));
        ASSERT_NE(pData, nullptr);
        const CScrRptTable* pTable = nullptr;
        const CScrRptGraph* pGraph = nullptr;
        // The casts sort the items by type; items of other types are passed over, and the last
        // table and the last graph found are the ones compared.
        for (WORD i = 0; i < pData->GetItemCount(); ++i) {
            if (auto* p = dynamic_cast<CScrRptTable*>(pData->GetItem(i)))
                pTable = p;
            if (auto* p = dynamic_cast<CScrRptGraph*>(pData->GetItem(i)))
                pGraph = p;
        }
        ASSERT_NE(pTable, nullptr);
        ASSERT_NE(pGraph, nullptr);
        // Either origin is accepted for the first column, elapsed time or time stamp; the graph's
        // axis has to make the same choice.
        const bool bTableFromFirstRow = pTable->GetColumnKind(0) == CScrRptTable::COLUMN_ELAPSED;
        ASSERT_TRUE(bTableFromFirstRow || pTable->GetColumnKind(0) == CScrRptTable::COLUMN_TIME);
        EXPECT_EQ(pGraph->m_wXKind, bTableFromFirstRow ? CScrRptGraph::X_ELAPSED : CScrRptGraph::X_TIME_STAMP);
    }
    // Released once, after the loop, when its samples and simulators are gone.
    ReleaseStepPrototypes();
    GetScriptInstrumentKind(1).ReleasePrototypes();
}
