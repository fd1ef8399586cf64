// The analysis wizard's running state against the demonstration analyzer in
// the same process: the program's device channel, status source and script
// channel on one end of a reliable in-memory link, the simulated analyzer
// with its script runner on the other, polled every 500 ms of virtual time.
// A run is started, interrupted (the state written and destroyed as when the
// program ends), taken up again from the record by Resume, and finished.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/editors/AnlysisState.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "comm/LossyPhysical.h"
#include "comm/VirtualClock.h"
#include "core/OptionKeys.h"
#include "gas/MassSpecTable.h"
#include "instrument/DeviceHalden.h"
#include "instrument/InstConfigHalden.h"
#include "instrument/ScrCommTransport.h"
#include "instrument/WireBytes.h"
#include "sample/SampleFileTestUtil.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/SampleLog.h"
#include "scripts/ScrLogMonitor.h"
#include "servicetest/AnalysisSamplesData.h"
#include "sim/ScrCommTransportSim.h"
#include "sim/ScrSimHalden.h"
#include "sim/SimulateOper.h"
#include "status/StatusSrc.h"

namespace {

// A demonstration unit's configuration.
class CDemoUnitConfig : public CInstConfigHalden {
public:
    // Both values come back in the first test: the collected data must end up with unit number 1
    // and instrument name DEMO-1.
    CDemoUnitConfig() : CInstConfigHalden(1) { SetSerial(CStr(u"DEMO-1")); }
};

// The hook the analysis windows fill: what reached it.
class CRecordingOutput : public IAnalysisRunOutput {
public:
    void WriteEventLog(const CStr& strText) override { events.push_back(strText.ToUtf8()); }
    void AfterAnalysis(int nEntry, const std::shared_ptr<CGasAdsSample>& pSample) override
    {
        // Entries are kept in call order, so comparing the vector with {0} proves that entry 0 was
        // reported and that it was reported once.
        after.push_back(nEntry);
        EXPECT_NE(nullptr, pSample);
    }
    std::vector<std::string> events;
    std::vector<int> after;
};

// The unit's status poll: the per-port part of each status reply to the
// status source.
class CPoller : public CDeviceHaldenNotify {
public:
    explicit CPoller(CStatusSrc& source) : m_Source(source) {}
    void OnStatus(const BYTE* p, DWORD n) override
    {
        // UpdatePortStatus is given a bare pointer, so this length test has to keep a short reply
        // from being read past its end. A shorter reply is dropped and the status source is not
        // updated.
        if (n >= CSimulateOper::kStatusBlock)
            m_Source.UpdatePortStatus(p + 320);
    }

private:
    // Held by reference: the source must outlive the poller. The fixture declares it first for
    // that reason.
    CStatusSrc& m_Source;
};

// Returns copies of the entries as UTF-8, so a list taken earlier does not change when the log
// grows. A sample without a log gives an empty list, and calling back() on that is not allowed.
std::vector<std::string> LogTexts(const CGasAdsSample& sample)
{
    std::vector<std::string> texts;
    if (const CSampleLog* pLog = sample.GetSampleLog())
        for (std::size_t i = 0; i < pLog->GetCount(); ++i)
            texts.push_back(pLog->GetItem(i).GetText().ToUtf8());
    return texts;
}

// A unit configuration whose status file lies in the test's folder.
class CStatusFileConfig : public CInstConfigBase {
public:
    explicit CStatusFileConfig(const CFileSpec& file) : CInstConfigBase(1, CStr(), CStr(u"Unit %d")), m_File(file) {}
    CFileSpec GetStatusFileSpec() const override { return m_File; }

private:
    CFileSpec m_File;
};

// A text shorter than the prefix simply compares unequal. A number at the end of a prefix is
// matched by its leading digits only: "System volume: 19" accepts 19.00 and would accept 195 too.
bool HasPrefix(const std::vector<std::string>& texts, const std::string& prefix)
{
    for (const std::string& text : texts)
        if (text.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

class AnlysisStateRunTest : public smpfile::CSampleFileTest {
protected:
    // The base fixture comes first because samples need its folder. The step simulator is attached
    // before any traffic, and readiness is asserted only after the link has had time to carry the
    // exchange that StartReporting begins.
    void SetUp() override
    {
        smpfile::CSampleFileTest::SetUp();
        medium.SetReliable(true);
        runner.SetStepSimulator(&steps);
        ASSERT_TRUE(script.StartReporting());
        Settle();
        ASSERT_TRUE(script.IsReady());
    }
    // Google Test destroys the fixture's members only after TearDown, so the state and the list
    // are released here by hand, while the mass spectrum table and the base fixture's resources
    // still exist. The state goes before the list it was built on.
    void TearDown() override
    {
        pState.reset();
        pList.reset();
        CMassSpecTable::ReleaseTable();
        smpfile::CSampleFileTest::TearDown();
    }
    // The condition is never true, so it cannot end the run early and messages that trigger
    // further messages get through as well.
    void Settle() { medium.Run([] { return false; }, 100, 5000); }
    // One status poll and the 500 ms until the next.
    void Poll()
    {
        ASSERT_TRUE(device.RequestStatus(&poller));
        // The clock is topped up to 500 ms after the start: if the exchange ends at start + 400,
        // another 100 ms are added. The comparison guards the unsigned subtraction, which would
        // wrap to a huge advance if the exchange had already taken longer.
        const std::uint64_t start = CVirtualClock::Now();
        medium.Run([] { return false; }, 10, 400);
        if (CVirtualClock::Now() < start + 500)
            CVirtualClock::Advance(start + 500 - CVirtualClock::Now());
    }
    // A saved sample whose analysis measures three targets.
    void MakeRunSample(const std::string& name, int nTargets = 3)
    {
        auto sample = Open(name);
        ASSERT_TRUE(sample->IsValid());
        CGasAdsAnalysisCond& cond = *sample->GetAnalysisCond();
        cond.SetIsoCollectType(CGasAdsAnalysisCond::COLLECT_BY_TABLE);
        cond.GetFreespace().m_eType = FREESPACE_MEASURED;
        // The table is emptied first so that it holds exactly nTargets rows. With three targets
        // these are (100, 0.1), (200, 0.2) and (300, 0.3); the pressures checked at the end of a
        // run follow from the second value.
        cond.GetPressureTable().RemoveAll();
        for (int k = 0; k < nTargets; ++k)
            cond.GetPressureTable().Append(CPressureData(100.0 * (k + 1), 0.1 * (k + 1), 0.0, 0.0, 0));
        // The sample has to be on disk before RunList, which takes its entries from the files by
        // name.
        ASSERT_NE(0, sample->SaveToFile(CFileSpec()));
    }
    // The position of a name is its zero-based entry and port index, and an empty name leaves that
    // entry without a sample: {"a.SMP", "", "c.SMP"} fills entries 0 and 2.
    std::shared_ptr<CAnalysisSamplesData> RunList(const std::vector<std::string>& names)
    {
        auto list = std::make_shared<CAnalysisSamplesData>(CGasAdsSample::kDataId, 3, 0, 0xFFFF);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!names[i].empty()) {
                // EXPECT rather than ASSERT, because a fatal assertion can only be used in a
                // function returning void.
                EXPECT_TRUE(list->SetEntryFile(static_cast<int>(i), Spec(names[i]), true, false));
            }
        return list;
    }
    // The source, device and script channel are passed as raw pointers to fixture members, so no
    // state may outlive the fixture. Fields not set here keep the defaults of SContext; tests
    // change the returned copy for other kinds of run.
    CAnlysisState::SContext Context()
    {
        CAnlysisState::SContext context;
        context.pSource = &source;
        context.pDevice = &device;
        context.pScript = &script;
        context.pConfig = pConfig;
        context.pOutput = pOutput;
        return context;
    }
    // Goes through the current pState, which must not be null. Ask again after a test has replaced
    // the state instead of keeping the old pointer.
    CGasAdsSample* PortSample(int nPort) { return pState->GetRun().GetPortSample(nPort); }
    // Reads the simulator's own memory, not what came over the link. The program learns of a
    // change seen here only with a later status poll.
    const BYTE* PortRecord(int nPort) const
    {
        return sim.GetStatusBlock() + CSimulateOper::kPortRecords + CSimulateOper::kPortRecord * nPort;
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The links point at the ends of the medium, the channels and the simulator at the
    // links, and the poller at the source, so whatever is pointed at stands first.
    CVirtualClock clock;
    CLossyMedium medium;
    CCommDataLink program{&medium.End(0)};
    CCommDataLink analyzer{&medium.End(1)};
    CDeviceHalden device{&program, nullptr};
    // Shares the program's link with the device channel. It must use the same channel number as
    // the runner on the analyzer's side, or the two would not hear each other.
    CScrCommTransport script{&program, CScrCommTransport::kDefaultChannel};
    CSimulateOper sim{&analyzer};
    CScrCommTransportSim runner{&analyzer, CScrCommTransport::kDefaultChannel};
    CScrSimHalden steps{&sim};
    CStatusSrc source{&device, nullptr, nullptr};
    CPoller poller{source};
    std::shared_ptr<CDemoUnitConfig> pConfig = std::make_shared<CDemoUnitConfig>();
    // Outlives a single state: in the interrupted run the first and the second state write into
    // the same recorder, so its lists cover the whole run.
    std::shared_ptr<CRecordingOutput> pOutput = std::make_shared<CRecordingOutput>();
    std::shared_ptr<CAnalysisSamplesData> pList;
    std::unique_ptr<CAnlysisState> pState;
};

TEST_F(AnlysisStateRunTest, ARunInterruptedAndResumedFinishesOnTheDemonstrationAnalyzer)
{
    ASSERT_TRUE(pConfig->IsDemo());
    MakeRunSample("demo.SMP");
    pList = RunList({"demo.SMP"});
    pState = std::make_unique<CAnlysisState>(nullptr, nullptr, pList, Context());
    pState->OnEntry();
    Settle();
    // The script goes out only once the analyzer has answered, which is why the link is run
    // between OnEntry and this check.
    ASSERT_TRUE(pState->GetRun().IsScriptSent());
    {
        const std::vector<std::string> log = LogTexts(*PortSample(0));
        EXPECT_TRUE(HasPrefix(log, "Analysis started: demo (port 1)."));
        EXPECT_TRUE(HasPrefix(log, "System volume: 19"));
        ASSERT_FALSE(pOutput->events.empty());
        EXPECT_EQ("Analysis started: demo (port 1).", pOutput->events[0]);
    }

    // The analysis runs until the first point is stored.
    for (int nTick = 0; nTick < 200 && PortSample(0)->GetGasAdsCollectedData()->GetRowCount() == 0; ++nTick)
        Poll();
    // The loop above ends at the first stored point or after 200 polls, about 100 s of virtual
    // time. The assertions here tell the two apart.
    ASSERT_EQ(CAnalysisRun::STATE_RUNNING, pState->GetRun().GetPortState(0));
    const WORD nRowsBefore = PortSample(0)->GetGasAdsCollectedData()->GetRowCount();
    ASSERT_GE(nRowsBefore, 1);
    // At least one of the three points must still be open, or there would be nothing left for the
    // resumed run to measure.
    ASSERT_LT(nRowsBefore, 3);

    // The program ends: the wizard keeps the list and the state's record;
    // every fetched point is in the file already.
    std::stringstream listRecord;
    std::stringstream stateRecord;
    // List and state go into separate streams because they are read back at different moments: the
    // list first, since the new state is constructed on it.
    ASSERT_NE(0, pList->WriteData(listRecord));
    ASSERT_TRUE(pState->WriteState(stateRecord));
    EXPECT_EQ(pState->GetStateSize(), stateRecord.str().size());
    // Destroyed without OnExit, as when the program ends in the middle of a run.
    pState.reset();
    pList.reset();
    {
        // Opened afresh, so the checks see the file and not the memory of the run. The block
        // releases this sample before the run is taken up again.
        auto stored = Open("demo.SMP", 3);
        EXPECT_EQ(nRowsBefore, stored->GetGasAdsCollectedData()->GetRowCount());
        EXPECT_EQ(CAnalysisRun::SAMPLE_BEING_ANALYSED, stored->GetStatus());
    }
    // The analyzer goes on meanwhile.
    Poll();
    // No state exists during these two polls, yet the simulator gets about one second of virtual
    // time to move on.
    Poll();

    // The program starts again and takes the run up.
    pList = std::make_shared<CAnalysisSamplesData>(CGasAdsSample::kDataId, 3, 0, 0xFFFF);
    ASSERT_NE(0, pList->ReadData(listRecord));
    pState = std::make_unique<CAnlysisState>(nullptr, nullptr, pList, Context());
    // ReadState must come before Resume, which continues from what was read. OnEntry is not
    // called, as it would start a new analysis.
    ASSERT_TRUE(pState->ReadState(stateRecord));
    ASSERT_TRUE(pState->Resume());
    EXPECT_EQ(CAnalysisRun::STATE_RUNNING, pState->GetRun().GetPortState(0));
    EXPECT_EQ(8, pState->GetRun().GetPreviousStatus(0));

    // Bounded at 400 polls, about 200 s of virtual time, so a run that hangs fails at the
    // assertion below instead of looping forever.
    for (int nTick = 0; nTick < 400 && pState->GetRun().GetPortState(0) != CAnalysisRun::STATE_FINISHED; ++nTick)
        Poll();
    Settle();
    ASSERT_EQ(CAnalysisRun::STATE_FINISHED, pState->GetRun().GetPortState(0));
    // The finish message went: the runner is idle again.
    EXPECT_EQ(0, runner.GetScriptState());

    const CGasAdsSample& sample = *PortSample(0);
    const CGasAdsCollectedData& data = *sample.GetGasAdsCollectedData();
    ASSERT_EQ(3, data.GetRowCount());
    for (WORD k = 0; k < 3; ++k) {
        // Computed in float on purpose: the comparison is exact, and the same product in double
        // would differ in the low bits. The rows come to about 76, 152 and 228, and column 2 holds
        // a tenth of that, for example 7.6 in the first row.
        const float p = 0.1F * static_cast<float>(k + 1) * 760.0F;
        EXPECT_EQ(static_cast<double>(p), data.GetPressTable().m_Table.GetRow(k).GetValue(0)) << k;
        EXPECT_EQ(static_cast<double>(p / 10.0F), data.GetPressTable().m_Table.GetRow(k).GetValue(2)) << k;
    }
    EXPECT_FLOAT_EQ(11.1234F, static_cast<float>(data.GetFreespace().m_MeasuredWarm.GetValue()));
    // Port numbers in the data count from 1, so entry 0 is stored as port 1.
    EXPECT_EQ(1, data.GetPortNumber());
    EXPECT_EQ("DEMO-1", data.GetInstrumentName().ToUtf8());
    EXPECT_EQ(1, data.GetUnitNumber());
    EXPECT_FALSE(data.GetStartTime().IsZero());
    EXPECT_FALSE(data.GetEndTime().IsZero());
    EXPECT_EQ(CAnalysisRun::SAMPLE_ANALYSED, sample.GetStatus());
    EXPECT_TRUE(HasPrefix(LogTexts(sample), "Analysis ended: "));
    EXPECT_TRUE(HasPrefix(pOutput->events, "Analysis ended: "));
    EXPECT_EQ(std::vector<int>{0}, pOutput->after);
    // Leaving the state for the review does not report the sample again.
    pState->OnExit();
    EXPECT_EQ(std::vector<int>{0}, pOutput->after);

    // The file holds the finished run.
    pState.reset();
    // Both owners are released before the file is opened again, so the last two checks rest on
    // what was really saved.
    pList.reset();
    auto stored = Open("demo.SMP", 3);
    EXPECT_EQ(3, stored->GetGasAdsCollectedData()->GetRowCount());
    EXPECT_EQ(CAnalysisRun::SAMPLE_ANALYSED, stored->GetStatus());
}

TEST_F(AnlysisStateRunTest, PortsOneAndThreeStartWithOneScriptAfterBothBlocks)
{
    // What the script channel announces of each script it sends.
    class CStepWatch : public CScrStateNotify {
    public:
        explicit CStepWatch(CScrCommTransport* pChannel) : CScrStateNotify(pChannel) {}
        void OnStepNumber(WORD nNumber) override { numbers.push_back(nNumber); }
        std::vector<WORD> numbers;
    } watch(&script);
    ASSERT_TRUE(watch.Attach());
    watch.numbers.clear();   // the channel's replay at attach
    MakeRunSample("a.SMP");
    MakeRunSample("c.SMP");
    pList = RunList({"a.SMP", "", "c.SMP"});
    pState = std::make_unique<CAnlysisState>(nullptr, nullptr, pList, Context());
    pState->OnEntry();
    // Nothing goes on the script channel before the analyzer took the
    // blocks.
    EXPECT_TRUE(watch.numbers.empty());
    // One for each entry with a sample, 0 and 2; the empty entry 1 sends none.
    EXPECT_EQ(2, pState->GetRun().GetBlocksOutstanding());
    // A start that never reaches the analyzer can always be cancelled.
    EXPECT_TRUE(pState->IsCommandAvailable(CGasAnalysisState::CMD_CANCEL, 0));
    EXPECT_FALSE(pState->IsCommandAvailable(CGasAnalysisState::CMD_SUSPEND, 0));
    // Port 1 has no sample, so there is nothing to cancel on it.
    EXPECT_FALSE(pState->IsCommandAvailable(CGasAnalysisState::CMD_CANCEL, 1));
    Settle();
    EXPECT_EQ(0, pState->GetRun().GetBlocksOutstanding());
    // Exactly one announcement for two ports: a script sent per port would leave two elements
    // here.
    ASSERT_EQ(std::vector<WORD>{0xFFFF}, watch.numbers);
    for (int nTick = 0; nTick < 20 && (PortRecord(0)[2] == 0 || PortRecord(2)[2] == 0); ++nTick)
        Poll();
    Poll();   // the program hears of it
    EXPECT_NE(0, PortRecord(0)[2]);
    // The empty port between the two must stay untouched, which shows that the shared script names
    // its ports and does not simply cover a range.
    EXPECT_EQ(0, PortRecord(1)[2]);
    EXPECT_NE(0, PortRecord(2)[2]);
    EXPECT_EQ(CAnalysisRun::STATE_RUNNING, pState->GetRun().GetPortState(0));
    EXPECT_EQ(CAnalysisRun::STATE_NONE, pState->GetRun().GetPortState(1));
    EXPECT_EQ(CAnalysisRun::STATE_RUNNING, pState->GetRun().GetPortState(2));
    // The watcher is local and the script channel belongs to the fixture, so it is detached before
    // it goes out of scope.
    watch.Detach();
}

TEST_F(AnlysisStateRunTest, TheLeftOutRangeOfTheRunListReachesTheAnalyzer)
{
    MakeRunSample("skip.SMP", 4);
    pList = RunList({"skip.SMP"});
    // The arguments are the entry, the first target left out and their count, as the two getters
    // confirm. The range is set before the state is built because the start carries it to the
    // analyzer.
    pList->SetLeftOutTargets(0, 1, 2);
    EXPECT_EQ(1, pList->GetLeftOutFirst(0));
    EXPECT_EQ(2, pList->GetLeftOutCount(0));
    pState = std::make_unique<CAnlysisState>(nullptr, nullptr, pList, Context());
    pState->OnEntry();
    Settle();
    for (int nTick = 0; nTick < 20 && PortRecord(0)[2] == 0; ++nTick)
        Poll();
    ASSERT_NE(0, PortRecord(0)[2]);   // active
    // Four targets less the two left out.
    EXPECT_EQ(2, NWire::GetU16(PortRecord(0) + 26));

    // The defaults clear the range.
    CAnalysisSamplesData other(CGasAdsSample::kDataId, 3, 0, 0xFFFF);
    // Both values differ from zero, so the zeros expected below can only come from SetDefaults.
    other.SetLeftOutTargets(2, 5, 1);
    other.SetDefaults();
    EXPECT_EQ(0, other.GetLeftOutCount(2));
    EXPECT_EQ(0, other.GetLeftOutFirst(2));
}

TEST_F(AnlysisStateRunTest, ASampleWrittenElsewhereIsReadAgainUnlessSecured)
{
    MakeRunSample("a.SMP");
    pList = RunList({"a.SMP"});
    pState = std::make_unique<CAnlysisState>(nullptr, nullptr, pList, Context());
    pState->OnEntry();
    Settle();
    // This reference is used across the reloads below, so a reload has to refill the same sample
    // object and not put another in its place.
    CGasAdsSample& sample = *PortSample(0);
    const CFileSpec file = sample.GetFileSpec();
    const std::size_t nLogged = LogTexts(sample).size();

    // An entry only in memory: the reload replaces it with what the file
    // holds.
    sample.GetSampleLog()->AddEntry(CDateTime(), CStr(u"not saved"), 0);
    SetOptionKey(kOptionKeySecuredMode);
    pState->OnSampleWritten(file, file);
    // The option is global and is cleared at once, so the calls below and later tests run without
    // it.
    ClearOptionKey(kOptionKeySecuredMode);
    EXPECT_EQ(nLogged + 1, LogTexts(sample).size());
    // Another file's name must not touch the sample: the unsaved entry is still counted.
    pState->OnSampleWritten(Spec("other.SMP"), Spec("other.SMP"));
    EXPECT_EQ(nLogged + 1, LogTexts(sample).size());
    pState->OnSampleWritten(file, file);
    EXPECT_EQ(nLogged, LogTexts(sample).size());
    EXPECT_FALSE(pState->IsReloadGuardSet());

    // What the run itself logs and saves stays.
    pState->OnManualCommand(CStr(u"Valve 3 opened"));
    EXPECT_EQ(nLogged + 1, LogTexts(sample).size());
    EXPECT_EQ("Valve 3 opened", LogTexts(sample).back());
    EXPECT_FALSE(pState->IsReloadGuardSet());
}

TEST_F(AnlysisStateRunTest, AReferenceRunEntersPort1sFreeSpaceIntoTheReferenceSample)
{
    MakeRunSample("ref.SMP");
    MakeRunSample("tube.SMP");
    pList = RunList({"ref.SMP", "tube.SMP"});
    CAnlysisState::SContext context = Context();
    context.nRunKind = 4;
    context.nReferenceFlag = 1;
    pState = std::make_unique<CAnlysisState>(nullptr, nullptr, pList, context);
    pState->OnEntry();
    ASSERT_TRUE(pState->IsReferenceRun());
    ASSERT_EQ(PortSample(0), pState->GetReferenceSample());
    // Set by hand because the link is not run in this test, so the port would not get there by
    // itself.
    pState->GetRun().SetPortState(1, CAnalysisRun::STATE_RUNNING);

    // The reply is built byte by byte and handed straight to the handler. 12.25 and 27.5 have
    // exact binary forms, so they survive the way from float to double and can be compared for
    // equality.
    std::vector<BYTE> reply(16, 0);
    NWire::PutU16(reply.data() + 0, 1);
    NWire::PutU16(reply.data() + 4, 1);
    NWire::PutU16(reply.data() + 6, 2);
    NWire::PutFloat(reply.data() + 8, 12.25F);    // warm
    NWire::PutFloat(reply.data() + 12, 27.5F);    // cold
    pState->OnFreeSpaceReply(reply.data(), static_cast<DWORD>(reply.size()));

    // The reply concerns port 1, but the reference sample sits at entry 0: the values must arrive
    // there as entered ones.
    const CGasCollFreespace& fs = PortSample(0)->GetGasAdsCollectedData()->GetFreespace();
    EXPECT_EQ(FREESPACE_ENTERED, fs.m_eMode);
    EXPECT_EQ(12.25, fs.m_EnteredWarm.GetValue());
    EXPECT_EQ(27.5, fs.m_EnteredCold.GetValue());
    EXPECT_TRUE(HasPrefix(LogTexts(*PortSample(0)), "Free space from the reference tube entered: ambient 12.25"));
    // Port 1 keeps its own measured values.
    EXPECT_EQ(12.25, PortSample(1)->GetGasAdsCollectedData()->GetFreespace().m_MeasuredWarm.GetValue());

    // Without the reference run the reference sample stays untouched.
    pState.reset();
    pState = std::make_unique<CAnlysisState>(nullptr, nullptr, pList, Context());
    pState->OnEntry();
    EXPECT_EQ(nullptr, pState->GetReferenceSample());
    pState->GetRun().SetPortState(1, CAnalysisRun::STATE_RUNNING);
    pState->OnFreeSpaceReply(reply.data(), static_cast<DWORD>(reply.size()));
    EXPECT_NE(FREESPACE_ENTERED, PortSample(0)->GetGasAdsCollectedData()->GetFreespace().m_eMode);
}

TEST_F(AnlysisStateRunTest, AKryptonAnalysisLogsTheSystemVolumeWithThe10MmHgTransducer)
{
    MakeRunSample("kr.SMP");
    {
        auto sample = Open("kr.SMP");
        // The dosing mode is what separates this sample from the others. It is saved again because
        // the run reads the sample from its file.
        sample->GetAnalysisCond()->GetAdsorptiveData().SetDosingMode(CGasAdsAdsorptiveData::DOSING_SECOND);
        ASSERT_NE(0, sample->SaveToFile(CFileSpec()));
    }
    pList = RunList({"kr.SMP"});
    pState = std::make_unique<CAnlysisState>(nullptr, nullptr, pList, Context());
    // The volume is logged during OnEntry itself, so the check needs no exchange with the
    // analyzer.
    pState->OnEntry();
    // 19 + 7 cm³ of the calibration's defaults.
    EXPECT_TRUE(HasPrefix(LogTexts(*PortSample(0)), "System volume with the 10 mmHg transducer: 26"));
}

TEST_F(AnlysisStateRunTest, TheLiveLogWritesIntoTheRunsSamplesUntilTheStateIsLeft)
{
    // The handler does nothing, as the test adds the log entries directly instead of receiving
    // them.
    CScrLogMonitor monitor(nullptr, CScrLogMonitor::kAnalyzerCode,
                           std::make_shared<CStatusFileConfig>(Spec("1234.sst")), nullptr,
                           [](const BYTE*, DWORD, CScrLogMonitor&, CInstConfigBase*) {}, m_pManager.get());
    const std::vector<BYTE> record(16, 0);
    MakeRunSample("a.SMP");
    MakeRunSample("c.SMP");
    pList = RunList({"a.SMP", "", "c.SMP"});
    CAnlysisState::SContext context = Context();
    context.pLiveLog = &monitor;
    pState = std::make_unique<CAnlysisState>(nullptr, nullptr, pList, context);
    pState->OnEntry();
    // The analyzer runs the analysis's script (a run it no longer runs is
    // not taken up again).
    Settle();
    ASSERT_NE(0, runner.GetScriptState());
    monitor.AddPortLogEntry(2, record.data(), 16, CStr(u"Dosing port 3"), 0);
    // Port 1 has no sample, so this entry must land nowhere; port 2's last entry is still the one
    // before it.
    monitor.AddPortLogEntry(1, record.data(), 16, CStr(u"no sample"), 0);
    EXPECT_EQ("Dosing port 3", LogTexts(*PortSample(2)).back());
    EXPECT_FALSE(HasPrefix(LogTexts(*PortSample(0)), "Dosing"));

    // Taken before OnExit, which ends the live log's access while the state and its samples go on
    // existing.
    auto sample = pState->GetRun().GetPortSample(2);
    const std::size_t nLogged = LogTexts(*sample).size();
    pState->OnExit();
    monitor.AddPortLogEntry(2, record.data(), 16, CStr(u"after the run"), 0);
    EXPECT_EQ(nLogged, LogTexts(*sample).size());

    // Taken up again: the slots follow the samples once more.
    pState = std::make_unique<CAnlysisState>(nullptr, nullptr, pList, context);
    // The length is given because the record contains zero bytes; without it the string would end
    // at the first of them.
    std::stringstream record2(std::string("\x01\x00\x08\x00\x08\x00\x08\x00", 8));
    ASSERT_TRUE(pState->ReadState(record2));
    ASSERT_TRUE(pState->Resume());
    monitor.AddPortLogEntry(0, record.data(), 16, CStr(u"Evacuating"), 0);
    EXPECT_EQ("Evacuating", LogTexts(*PortSample(0)).back());
    // The state was given a pointer to the monitor, which is local to this test and gone before
    // TearDown, so the state is released here.
    pState.reset();
    pList.reset();
}

TEST_F(AnlysisStateRunTest, ABlankTubeRunGivesItsSamplesAUnitMass)
{
    MakeRunSample("blank.SMP");
    {
        auto sample = Open("blank.SMP");
        CSampleMass& mass = sample->GetGasAdsSmpInfo()->GetSampleMassBlock();
        mass.SetMass(DSampleMass(0.25));
        mass.SetTareMass(DSampleMass(12.0));
        mass.UpdateGrossMass();
        ASSERT_NE(0, sample->SaveToFile(CFileSpec()));
    }
    // Kind 0 is the control and runs first, on the file as prepared: 0.25 and 12.0 must stay. The
    // blank tube run must then show a mass of 1.0 and a tare of 0.0.
    for (std::int32_t nKind : {0, CAnlysisState::kBlankTubeRun}) {
        pList = RunList({"blank.SMP"});
        CAnlysisState::SContext context = Context();
        context.nRunKind = nKind;
        pState = std::make_unique<CAnlysisState>(nullptr, nullptr, pList, context);
        pState->OnEntry();
        const CSampleMass& mass = PortSample(0)->GetGasAdsSmpInfo()->GetSampleMassBlock();
        EXPECT_EQ(nKind == 0 ? 0.25 : 1.0, mass.m_Mass.GetValue()) << nKind;
        EXPECT_EQ(nKind == 0 ? 12.0 : 0.0, mass.m_TareMass.GetValue()) << nKind;
        // State and list are released in each pass so that the next one opens the same file anew.
        pState.reset();
        pList.reset();
    }
}

} // namespace
