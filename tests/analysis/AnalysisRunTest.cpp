// The protocol side of an analysis run against scripted replies: the start
// with its blocks and script, the status items, the one-at-a-time request
// pump, the replies into the collected data and the ending of the ports.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/ParameterBlock.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "gas/MassSpecTable.h"
#include "sample/SampleFileTestUtil.h"

namespace {

// One recorded call of the link. A port command is kept in the same form with its port mask in
// nPort and 0 in nIndex, so {26, 4, 0} is command 26 for mask 4.
struct SSent {
    BYTE nRequest;
    int nPort;
    WORD nIndex;
    bool operator==(const SSent&) const = default;
};

// Lets a failed comparison print the request. The BYTE is cast to int because a stream would write
// it as a character.
std::ostream& operator<<(std::ostream& os, const SSent& s)
{
    return os << "{" << int(s.nRequest) << ", port " << s.nPort << ", " << s.nIndex << "}";
}

// Every send succeeds and is only noted down. No reply ever comes from here: the test plays the
// analyzer by calling the run's On... methods itself, which gives it full control over what
// arrives and when.
class CRecordingLink : public IAnalysisRunLink {
public:
    bool SendBlock(const BYTE* pBlock) override
    {
        // A copy of the whole block, kSize bytes, so that a test can look at it after the run has
        // finished with its buffer.
        m_Blocks.emplace_back(pBlock, pBlock + NParameterBlock::kSize);
        return true;
    }
    bool RequestData(BYTE nRequest, int nPort, WORD nIndex) override
    {
        m_Requests.push_back({nRequest, nPort, nIndex});
        return true;
    }
    bool SendPortCommand(BYTE nRequest, WORD nMask) override
    {
        m_Commands.push_back({nRequest, nMask, 0});
        return true;
    }
    bool SendStartScript(WORD nMask) override
    {
        // The bytes come from the run's own builder, so the start test compares the real encoding
        // of the mask and not one made up by this link.
        m_Scripts.push_back(CAnalysisRun::BuildStartScript(nMask));
        return true;
    }
    void FinishScript() override { ++m_nFinish; }
    bool IsDemo() const override { return m_bDemo; }

    std::vector<std::vector<BYTE>> m_Blocks;
    std::vector<SSent> m_Requests;
    std::vector<SSent> m_Commands;
    std::vector<std::vector<BYTE>> m_Scripts;
    int m_nFinish = 0;
    bool m_bDemo = false;
};

// Replaces the run's hooks by lists and counters, so that a test sees what the run reports to its
// owner and how often.
class CRecordingRun : public CAnalysisRun {
public:
    using CAnalysisRun::CAnalysisRun;
    // Only the first byte is written. The port number in it is enough to tell which port a
    // recorded block was built for.
    void BuildBlock(int nPort, BYTE* pBlock) override { pBlock[0] = static_cast<BYTE>(nPort); }
    void OnPortLog(int nPort, const CStr& strText, bool) override { m_Logs.push_back({nPort, strText.ToUtf8()}); }
    void OnNitrogenPo(float value) override { m_NitrogenPo.push_back(value); }
    void OnRunEnded() override { ++m_nRunEnded; }
    void OnAnalysisComplete(int) override { ++m_nComplete; }

    std::vector<std::pair<int, std::string>> m_Logs;
    std::vector<float> m_NitrogenPo;
    int m_nRunEnded = 0;
    int m_nComplete = 0;
};

// Reply buffers as the analyzer lays them out.
class Reply {
public:
    // The buffer starts zeroed, so a test sets just the fields it cares about. Offsets are in
    // bytes from the start of the reply.
    explicit Reply(std::size_t n) : m_Bytes(n, 0) {}
    Reply& U16(std::size_t at, unsigned v)
    {
        // Low byte first, whatever the host's own order: 0x1234 is stored as 34 12. at() throws
        // beyond the end, so a wrong offset fails the test instead of writing past the buffer.
        m_Bytes.at(at) = static_cast<BYTE>(v);
        m_Bytes.at(at + 1) = static_cast<BYTE>(v >> 8);
        return *this;
    }
    Reply& U32(std::size_t at, std::uint32_t v)
    {
        // The low word goes first, two bytes before the high word, which keeps the whole value low
        // byte first.
        U16(at, v & 0xFFFF);
        return U16(at + 2, v >> 16);
    }
    // Stores the float's bit pattern, not its value converted to an integer.
    Reply& F(std::size_t at, float v) { return U32(at, std::bit_cast<std::uint32_t>(v)); }
    const BYTE* data() const { return m_Bytes.data(); }
    DWORD size() const { return static_cast<DWORD>(m_Bytes.size()); }

private:
    std::vector<BYTE> m_Bytes;
};

class AnalysisRunTest : public smpfile::CSampleFileTest {
protected:
    // The samples go before their file manager.
    void TearDown() override
    {
        // The shared pointers local to a test body are gone by now, so the ports hold the
        // fixture's last references to the samples.
        for (int i = 0; i < CAnalysisRun::kPorts; ++i)
            m_Run.SetPortSample(i, nullptr);
        // Recomputing points opens the program's gas table on this
        // fixture's file manager.
        CMassSpecTable::ReleaseTable();
        smpfile::CSampleFileTest::TearDown();
    }
    std::shared_ptr<CGasAdsSample> Sample(const std::string& name, const char16_t* formula = u"N2", int nTargets = 3)
    {
        std::shared_ptr<CGasAdsSample> sample = Open(name);
        EXPECT_TRUE(sample->IsValid());
        sample->GetAnalysisCond()->GetAdsorptiveData().SetFormula(CStr(formula));
        CPressureTable& table = sample->GetAnalysisCond()->GetPressureTable();
        // The default targets are removed so that the table has exactly nTargets entries; the
        // demonstration unit test counts on the three made here. The third one, i = 2, gets 300.0
        // and 0.3.
        table.RemoveAll();
        for (int i = 0; i < nTargets; ++i)
            table.Append(CPressureData(100.0 * (i + 1), 0.1 * (i + 1), 0.0, 0.0, 0));
        sample->SetStatus(CAnalysisRun::SAMPLE_BEING_ANALYSED);
        return sample;
    }
    // A run whose port holds a running sample.
    void Running(int nPort, std::shared_ptr<CGasAdsSample> sample)
    {
        // Puts the port straight into the running state without blocks, script or active flags, so
        // that a test can begin with the status items.
        m_Run.SetPortSample(nPort, std::move(sample));
        m_Run.SetPortState(nPort, CAnalysisRun::STATE_RUNNING);
    }
    // The port must hold a sample; an empty one would be dereferenced as null.
    CGasAdsCollectedData& Data(int nPort) { return *m_Run.GetPortSample(nPort)->GetGasAdsCollectedData(); }
    void Rows(int nPort, WORD n)
    {
        // Rows are written by index, so a second call with a larger n rewrites the first ones and
        // adds the rest: Rows(0, 2) and then Rows(0, 3) leave three rows, not five.
        for (WORD k = 0; k < n; ++k)
            Data(nPort).SetPoint(k, 10.0 * k, 1.0, 0, 1);
    }

    // Declared before the run, which is constructed with a reference to it and is destroyed first.
    CRecordingLink m_Link;
    CRecordingRun m_Run{m_Link};
};

TEST_F(AnalysisRunTest, StartScriptFollowsTheLastAcceptedBlock)
{
    // Port 1 is left empty on purpose: the blocks must skip it and the script's mask must have a
    // gap, bit 0 and bit 2, which makes 5.
    m_Run.SetPortSample(0, Sample("a.SMP"));
    m_Run.SetPortSample(2, Sample("c.SMP"));
    m_Run.SendBlocks();
    ASSERT_EQ(2u, m_Link.m_Blocks.size());
    EXPECT_EQ(0, m_Link.m_Blocks[0][0]);
    EXPECT_EQ(2, m_Link.m_Blocks[1][0]);
    EXPECT_EQ(8376u, m_Link.m_Blocks[1].size());
    m_Run.OnBlockAccepted(0);
    // Port 2's block is still unanswered, and a script sent now would start a port that has no
    // accepted parameters.
    EXPECT_TRUE(m_Link.m_Scripts.empty());
    m_Run.OnBlockAccepted(2);
    ASSERT_EQ(1u, m_Link.m_Scripts.size());
    const std::vector<BYTE> expected = {
        14, 0, 0, 0, 8, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0,     // start ports 1 and 3
        0xF4, 0x7F, 0, 0, 0, 0, 0, 0,                         // the analysis mark
        15, 0, 0, 0, 8, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0,     // wait for their end
    };
    EXPECT_EQ(expected, m_Link.m_Scripts[0]);
    m_Run.OnBlockAccepted(2);   // a late duplicate sends nothing more
    EXPECT_EQ(1u, m_Link.m_Scripts.size());
}

TEST_F(AnalysisRunTest, PumpAsksForWhatIsMissingOneRequestAtATime)
{
    struct Case {
        const char* name;
        WORD nHeld;     // rows or Po entries already stored
        bool bPoints;
        SSent expected;
    };
    // With 5 ready and 2 held, three are missing and the whole table is asked for, with index 0.
    // With 4 held just one is missing, and it is asked for by its index, 4, the first one not
    // held. Points and Po entries follow the same rule with their own request numbers.
    const Case cases[] = {
        {"points ready 5, 2 rows: all points", 2, true, {21, 0, 0}},
        {"points ready 5, 4 rows: point 4", 4, true, {22, 0, 4}},
        {"Po count 5, 2 stored: the table", 2, false, {19, 0, 0}},
        {"Po count 5, 4 stored: entry 4", 4, false, {20, 0, 4}},
    };
    for (const Case& c : cases) {
        // A link and run of its own for each case, so that no queued item or outstanding request
        // is carried over from the case before.
        CRecordingLink link;
        CRecordingRun run(link);
        auto sample = Sample("p.SMP");
        run.SetPortSample(0, sample);
        run.SetPortState(0, CAnalysisRun::STATE_RUNNING);
        CGasAdsCollectedData& data = *sample->GetGasAdsCollectedData();
        for (WORD k = 0; k < c.nHeld; ++k) {
            if (c.bPoints)
                data.SetPoint(k, 10.0 * k, 1.0, 0, 1);
            else
                data.SetPoReading(k, 760.0, k);
        }
        if (c.bPoints)
            run.OnPointsAvailable(0, 5, 5);
        else
            run.OnSatPressureAvailable(0, 1, 0, 5);
        // Checked before the element is read: an empty list ends the test here instead of indexing
        // past its end.
        ASSERT_EQ(1u, link.m_Requests.size()) << c.name;
        EXPECT_EQ(c.expected, link.m_Requests[0]) << c.name;
        EXPECT_TRUE(run.IsBusy()) << c.name;
        // Nothing more while the request is out.
        run.OnPointsAvailable(0, 6, 6);
        run.OnFreeSpaceAvailable(0, 1, 1);
        EXPECT_EQ(1u, link.m_Requests.size()) << c.name;
    }
}

TEST_F(AnalysisRunTest, AHeadItemThatNeedsNothingIsDroppedAndTheNextServed)
{
    Running(0, Sample("a.SMP"));
    Running(1, Sample("b.SMP"));
    Rows(0, 3);
    // Five points are ready and rows 0 to 2 are held, so port 0 still has something to fetch and
    // its item stays at the head of the queue.
    m_Run.OnPointsAvailable(0, 5, 5);            // port 0: point 3 goes out
    ASSERT_EQ(1u, m_Link.m_Requests.size());
    m_Run.OnPointsAvailable(1, 1, 1);            // queued behind
    // Port 0's rows arrive by another way: its item now needs nothing.
    Rows(0, 5);
    Reply r(20);
    // Row 4 is already held, so this reply adds no row. It does end the outstanding request, which
    // makes the run look at its queue again.
    r.U16(0, 0).U16(2, 4).F(4, 40.0F).F(8, 1.5F).U16(12, 7);
    m_Run.OnPointReply(r.data(), r.size());
    ASSERT_EQ(2u, m_Link.m_Requests.size());
    // Port 1 has one point ready and no row, so point 0 is asked for. That it comes second shows
    // that nothing more was sent for port 0.
    EXPECT_EQ((SSent{22, 1, 0}), m_Link.m_Requests[1]);
}

TEST_F(AnalysisRunTest, RepliesReachTheCollectedData)
{
    Running(0, Sample("a.SMP"));
    CGasAdsCollectedData& data = Data(0);

    m_Run.OnFreeSpaceAvailable(0, 1, 2);
    EXPECT_EQ((SSent{17, 0, 0}), m_Link.m_Requests.back());
    Reply r103(16);
    // The warm free space and its tag at 8 and 4, the cold one at 12 and 6.
    r103.U32(0, 0).U16(4, 11).U16(6, 12).F(8, 14.5F).F(12, 31.25F);
    m_Run.OnFreeSpaceReply(r103.data(), r103.size());
    // The reply values are exactly representable as float, so they can be compared for equality
    // after the conversion to double.
    EXPECT_EQ(14.5, data.GetFreespace().m_MeasuredWarm.GetValue());
    EXPECT_EQ(31.25, data.GetFreespace().m_MeasuredCold.GetValue());
    EXPECT_EQ(11, data.GetFreespace().m_nWarmTag);
    EXPECT_EQ(12, data.GetFreespace().m_nColdTag);
    EXPECT_FALSE(m_Run.IsBusy());
    // The same item as before. The status items repeat what the analyzer holds, so an item alone
    // must not cause another fetch.
    m_Run.OnFreeSpaceAvailable(0, 1, 2);   // held already: nothing asked
    EXPECT_EQ(1u, m_Link.m_Requests.size());

    // With the two flags 0 and 1 the single saturation pressure is fetched, by request 18. With 1
    // and 0, as further down, the entries up to the given count are fetched, by request 19 or 20.
    m_Run.OnSatPressureAvailable(0, 0, 1, 0);
    EXPECT_EQ((SSent{18, 0, 0}), m_Link.m_Requests.back());
    Reply r104(12);
    r104.U16(0, 0).F(4, 742.5F).U16(8, 3);
    m_Run.OnSatPressureReply(r104.data(), r104.size());
    EXPECT_TRUE(data.GetPoAndT().IsPoMeasured());
    ASSERT_EQ(1u, m_Run.m_Logs.size());
    // The first 35 characters end with the value 742.5; what the log line says after it is left
    // open.
    EXPECT_EQ("Saturation pressure measured: 742.5", m_Run.m_Logs[0].second.substr(0, 35));

    m_Run.OnSatPressureAvailable(0, 1, 0, 3);
    EXPECT_EQ((SSent{19, 0, 0}), m_Link.m_Requests.back());
    // Room for 1000 entries of 8 bytes after a header of 4. Each entry has its pressure first and
    // its tag 4 bytes later, so entry 2 lies at 20 with its tag at 24.
    Reply r105(8004);
    r105.U16(0, 0).U16(2, 3);
    for (int k = 0; k < 3; ++k)
        r105.F(4 + 8 * k, 750.0F + k).U16(8 + 8 * k, 20 + k);
    m_Run.OnSatPressureTableReply(r105.data(), r105.size());
    EXPECT_EQ(3, data.GetPoAndT().GetPoReadingCount());

    m_Run.OnPointsAvailable(0, 3, 2);
    EXPECT_EQ((SSent{21, 0, 0}), m_Link.m_Requests.back());
    // Room for 1000 rows of 16 bytes after a header of 8. Row 2 begins at 40, with the quantity at
    // 44 and the tag at 48.
    Reply r107(16008);
    // The header has two counts: 3 rows to store, of which 2 count as points. The checks below
    // keep GetRowCount and GetPointCount apart for that reason.
    r107.U16(0, 0).U16(2, 3).U16(4, 2);
    for (int k = 0; k < 3; ++k)
        r107.F(8 + 16 * k, 100.0F * (k + 1)).F(12 + 16 * k, 2.0F * (k + 1)).U16(16 + 16 * k, 20 + k);
    m_Run.OnPointsReply(r107.data(), r107.size());
    ASSERT_EQ(3, data.GetRowCount());
    EXPECT_EQ(2, data.GetPointCount());
    // Row 2 is the last one built above: pressure 100 * 3, quantity 2 * 3 and tag 20 + 2.
    EXPECT_EQ(300.0, data.GetPressTable().m_Table.GetRow(2).GetValue(0));
    EXPECT_EQ(6.0, data.GetPressTable().m_Table.GetRow(2).GetValue(2));
    EXPECT_EQ(22, data.GetPressTable().m_Table.GetRow(2).GetPoTag());
    EXPECT_FALSE(m_Run.IsBusy());
    EXPECT_TRUE(m_Run.GetQueue().empty());

    // Reply 108 without a queued point item stores nothing.
    Reply r108(20);
    // Index 3 is in range and would be the next row, so it is only the empty queue that keeps this
    // reply out of the data.
    r108.U16(0, 0).U16(2, 3).F(4, 400.0F).F(8, 8.0F).U16(12, 23);
    m_Run.OnPointReply(r108.data(), r108.size());
    EXPECT_EQ(3, data.GetRowCount());
}

TEST_F(AnalysisRunTest, IndexesBeyondTheAnalyzersThousandStoreNothing)
{
    Running(0, Sample("a.SMP"));
    CGasAdsCollectedData& data = Data(0);
    // 1000 is the first index beyond the end. 0xFFFF is the largest a WORD can hold, where index
    // plus one would wrap to 0 if it were kept in a WORD.
    for (WORD nIndex : {WORD{1000}, WORD{60000}, WORD{0xFFFF}}) {
        // Queues a point item in each round. A point reply without one is dropped whatever its
        // index, and the range check would then not be tested at all.
        m_Run.OnPointsAvailable(0, 2, 2);
        Reply r108(20);
        r108.U16(0, 0).U16(2, nIndex).F(4, 400.0F).F(8, 8.0F).U16(12, 23);
        m_Run.OnPointReply(r108.data(), r108.size());
        EXPECT_EQ(0, data.GetRowCount()) << nIndex;
        // The same for the saturation pressure entries: the item makes the run expect them, so
        // that the index decides.
        m_Run.OnSatPressureAvailable(0, 1, 0, 2);
        Reply r106(12);
        r106.U16(0, 0).U16(2, nIndex).F(4, 760.0F).U16(8, 2);
        m_Run.OnSatPressureEntryReply(r106.data(), r106.size());
        EXPECT_EQ(0, data.GetPoAndT().GetPoReadingCount()) << nIndex;
    }
    // Index 999 is the last place.
    m_Run.OnPointsAvailable(0, 2, 2);
    Reply r108(20);
    r108.U16(0, 0).U16(2, 999).F(4, 400.0F).F(8, 8.0F).U16(12, 23);
    m_Run.OnPointReply(r108.data(), r108.size());
    // The row count is the highest index plus one, 999 + 1, although a single point was received.
    EXPECT_EQ(1000, data.GetRowCount());
}

TEST_F(AnalysisRunTest, NitrogenPoEntriesFeedTheDiagnosticsRecord)
{
    // The lower-case formula must count as nitrogen too; argon is the case that must report
    // nothing.
    for (const char16_t* formula : {u"n2", u"Ar"}) {
        CRecordingLink link;
        CRecordingRun run(link);
        auto sample = Sample("n.SMP", formula);
        run.SetPortSample(1, sample);
        run.SetPortState(1, CAnalysisRun::STATE_RUNNING);
        // Entry 0 is held and the item below tells of two, so exactly entry 1 is missing and is
        // asked for singly.
        sample->GetGasAdsCollectedData()->SetPoReading(0, 760.0, 1);
        run.OnSatPressureAvailable(1, 1, 0, 2);
        ASSERT_EQ((SSent{20, 1, 1}), link.m_Requests.back());
        Reply r(12);
        r.U16(0, 1).U16(2, 1).F(4, 761.25F).U16(8, 2);
        run.OnSatPressureEntryReply(r.data(), r.size());
        // The entry is stored for either gas; only the report to the diagnostics hook depends on
        // the formula.
        EXPECT_EQ(2, sample->GetGasAdsCollectedData()->GetPoAndT().GetPoReadingCount());
        if (formula[0] == u'n') {
            EXPECT_EQ(std::vector<float>{761.25F}, run.m_NitrogenPo);
        }
        else
            EXPECT_TRUE(run.m_NitrogenPo.empty());
    }
}

TEST_F(AnalysisRunTest, ActiveAndHeldFlags)
{
    m_Run.SetPortSample(0, Sample("a.SMP"));
    // The three arguments are the flags of ports 0, 1 and 2. Port 0's own flag is 0 here, so it
    // does not start either.
    m_Run.OnActiveFlags(0, 1, 0);   // port 1 has no sample
    EXPECT_EQ(0, m_Run.GetPortState(1));
    EXPECT_EQ(0, m_Run.GetPortState(0));
    m_Run.OnActiveFlags(1, 0, 0);
    EXPECT_EQ(1, m_Run.GetPortState(0));

    // A held flag moves a port from state 1 to 2, and clearing it moves the port back to 1.
    m_Run.OnHeldFlags(1, 0, 0);
    EXPECT_EQ(2, m_Run.GetPortState(0));
    m_Run.OnHeldFlags(0, 0, 0);
    EXPECT_EQ(1, m_Run.GetPortState(0));
    // A port that was cancelled, has stopped or has finished must not be brought back to running
    // or held by a late status item, whichever value the flag has.
    for (WORD nState : {WORD{3}, WORD{4}, WORD{5}}) {
        m_Run.SetPortState(0, nState);
        m_Run.OnHeldFlags(0, 0, 0);
        m_Run.OnHeldFlags(1, 1, 1);
        EXPECT_EQ(nState, m_Run.GetPortState(0));
    }
}

TEST_F(AnalysisRunTest, FinishMessageOnceStoppedAndNothingLeftToFetch)
{
    Running(0, Sample("a.SMP"));
    m_Run.OnPointsAvailable(0, 2, 2);
    // Script state 3 stops the running port, which goes to state 4.
    m_Run.OnScriptState(3);
    EXPECT_EQ(4, m_Run.GetPortState(0));
    EXPECT_EQ(0, m_Link.m_nFinish);   // a request is still out
    Reply r(16008);
    // Two rows of zeros are enough: the run then holds as many as were announced, and the finish
    // message goes out with this reply.
    r.U16(0, 0).U16(2, 2).U16(4, 2);
    m_Run.OnPointsReply(r.data(), r.size());
    EXPECT_EQ(1, m_Link.m_nFinish);

    // Ports that never started are not finished by a status item.
    CRecordingLink link;
    CRecordingRun run(link);
    run.SetPortSample(0, Sample("b.SMP"));
    run.OnPointsAvailable(0, 2, 2);
    // Pumped by hand to show that it is the port's state, still 0, that holds the finish message
    // back.
    run.Pump();
    EXPECT_EQ(0, link.m_nFinish);
}

TEST_F(AnalysisRunTest, DemonstrationUnitWaitsForEveryTargetRow)
{
    m_Link.m_bDemo = true;
    Running(0, Sample("a.SMP"));
    Rows(0, 2);
    // Script state 4 cancels the running port, which goes to state 3. The sample has three targets
    // and two rows, so the finish message waits although no request is out.
    m_Run.OnScriptState(4);
    EXPECT_EQ(3, m_Run.GetPortState(0));
    EXPECT_EQ(0, m_Link.m_nFinish);
    Rows(0, 3);
    // Rows() writes past the run, which learns of the third row only when it is pumped again.
    m_Run.Pump();
    EXPECT_EQ(1, m_Link.m_nFinish);

    // The cancel command of a demonstration unit cancels at once.
    CRecordingLink link;
    link.m_bDemo = true;
    CRecordingRun run(link);
    run.SetPortSample(2, Sample("c.SMP"));
    run.SetPortState(2, CAnalysisRun::STATE_RUNNING);
    // Mask 4 is bit 2, port 2. The state changes with the command itself; no script state follows.
    run.SendCommand(CAnalysisRun::REQ_CANCEL, 4);
    EXPECT_EQ((SSent{26, 4, 0}), link.m_Commands.back());
    EXPECT_EQ(3, run.GetPortState(2));
    // Sent although none of the three target rows is held, unlike after the cancel by script state
    // above.
    EXPECT_EQ(1, link.m_nFinish);
}

TEST_F(AnalysisRunTest, ScriptStateZeroEndsThePortsAndLeadsToTheReview)
{
    auto a = Sample("a.SMP");
    auto c = Sample("c.SMP");
    a->GetGasAdsCollectedData()->SetPoint(0, 100.0, 1.0, 0, 1);
    m_Run.SetPortSample(0, a);
    m_Run.SetPortSample(2, c);
    // The status to give back if the port ends without data; port 0 has a row and needs none.
    m_Run.SetPreviousStatus(2, 8);
    m_Run.SendBlocks();
    m_Run.OnBlockAccepted(0);     // port 2's block is not yet accepted
    m_Run.SetPortState(0, CAnalysisRun::STATE_STOPPED);
    // Port 0 is stopped and ends now, as analysed because it has a row. Port 2 still waits for its
    // block to be accepted, so the run as a whole must not end yet.
    m_Run.OnScriptState(0);
    EXPECT_EQ(5, m_Run.GetPortState(0));
    EXPECT_EQ(0, m_Run.GetPortState(2));   // still being started: stays
    EXPECT_EQ(0, m_Run.m_nRunEnded);
    EXPECT_EQ(CAnalysisRun::SAMPLE_ANALYSED, a->GetStatus());
    EXPECT_EQ(1, m_Run.m_nComplete);

    m_Run.OnBlockAccepted(2);
    m_Run.OnScriptState(0);   // port 2 never became active
    EXPECT_EQ(5, m_Run.GetPortState(2));
    // Without a row there is nothing to call analysed, so the status 8 set above comes back.
    EXPECT_EQ(8, c->GetStatus());
    EXPECT_EQ(1, m_Run.m_nRunEnded);
}

TEST_F(AnalysisRunTest, APortWithoutRowsGetsItsStatusBackAndTheLogNamesIt)
{
    auto sample = Sample("a-sample-with-a-rather-long-name-to-shorten-in-the-log.SMP");
    // Data without rows: the measured free space has to be cleared again when the port ends empty.
    sample->GetGasAdsCollectedData()->SetWarmFreeSpace(12.0, 1);
    Running(1, sample);
    m_Run.SetPreviousStatus(1, 8);
    m_Run.OnScriptState(4);
    m_Run.OnScriptState(0);
    EXPECT_EQ(8, sample->GetStatus());
    EXPECT_EQ(0, sample->GetGasAdsCollectedData()->GetFreespace().m_bWarmMeasured);
    // One line for both script states, the cancel and the end.
    ASSERT_EQ(1u, m_Run.m_Logs.size());
    // The log counts ports from 1, so index 1 appears as port 2, and the path is shortened to at
    // most 54 characters.
    const std::string expected = "Analysis cancelled by the user: " +
                                 sample->GetFileSpec().GetCompactPath(54).ToUtf8() + " (port 2).";
    EXPECT_EQ(expected, m_Run.m_Logs[0].second);
    EXPECT_LE(sample->GetFileSpec().GetCompactPath(54).GetLength(), 54);

    // A stopped port with rows: string 5016.
    CRecordingLink link;
    CRecordingRun run(link);
    auto b = Sample("b.SMP");
    // A single row is enough for the other text: the port counts as ended and not as cancelled.
    b->GetGasAdsCollectedData()->SetPoint(0, 100.0, 1.0, 0, 1);
    run.SetPortSample(0, b);
    run.SetPortState(0, CAnalysisRun::STATE_STOPPED);
    run.OnScriptState(0);
    ASSERT_EQ(1u, run.m_Logs.size());
    EXPECT_EQ("Analysis ended: " + b->GetFileSpec().GetCompactPath(54).ToUtf8() + " (port 1).", run.m_Logs[0].second);
}

TEST_F(AnalysisRunTest, ManualOperationsAreLoggedForEverySample)
{
    Running(0, Sample("a.SMP"));
    Running(2, Sample("c.SMP"));
    m_Run.AddManualText(CStr(u"Valve 5 opened"));
    // One entry for each port with a sample, in port order; the empty port 1 gets none.
    ASSERT_EQ(2u, m_Run.m_Logs.size());
    EXPECT_EQ(0, m_Run.m_Logs[0].first);
    EXPECT_EQ(2, m_Run.m_Logs[1].first);
    EXPECT_EQ("Valve 5 opened", m_Run.m_Logs[1].second);
}

TEST_F(AnalysisRunTest, ALostRequestIsSentAgain)
{
    Running(0, Sample("a.SMP"));
    m_Run.OnPointsAvailable(0, 4, 4);
    ASSERT_EQ(1u, m_Link.m_Requests.size());
    m_Run.OnRequestLost();
    ASSERT_EQ(2u, m_Link.m_Requests.size());
    // Nothing was stored in between, so the item still at the head of the queue leads to the very
    // same request.
    EXPECT_EQ(m_Link.m_Requests[0], m_Link.m_Requests[1]);
}

} // namespace
