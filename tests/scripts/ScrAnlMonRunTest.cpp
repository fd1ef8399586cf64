// The run of a script without its windows, against a far end of the
// script channel: which block the table asks for, what a reply does, the
// join of the end timer and the two flushes before the finish message, the
// completion once the unit reports no script, the prompt requests and the
// operator's answers, and the persisted state record.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "comm/LossyPhysical.h"
#include "comm/TestTransport.h"
#include "comm/VirtualClock.h"
#include "instrument/ScrScriptHalden.h"
#include "instrument/WireBytes.h"
#include "scripts/ScrAnlMonRun.h"
#include "support/TestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// Stands in for the windows of a run: each notification hook appends a short text to calls, and
// the queries answer from fields a test sets. Comparing the whole list checks the order of the
// hooks and also that no other logged hook ran.
class CTestRun : public CScrAnlMonRun {
public:
    using CScrAnlMonRun::CScrAnlMonRun;
    // Grows over the life of the run. A test clears it after a phase so that the next comparison
    // covers only what followed.
    Calls calls;
    bool bHasFile = true;
    int nEntryState = 0;
    std::vector<WORD> stored;   // the entries already stored, one per StoreRecords

    bool HasRunFile() const override { return bHasFile; }
    int GetEntryState() const override { return nEntryState; }
    void SetEntryState(int n) override { nEntryState = n; }
    void InsertConditionValues() override { calls.push_back("conditions"); }
    bool CompileScript(CScrScriptBase& script) override
    {
        // The builder arrives as its base type. One wait gives the Halden builder a script with
        // content; another builder type would stay empty and still report success.
        if (auto* p = dynamic_cast<CScrScriptHalden*>(&script))
            p->AddWaitTime(1000);
        calls.push_back("compile");
        return true;
    }
    WORD GetStepCount() override { return 4; }
    void OnFlushStart() override { calls.push_back("flush start"); }
    void OnRunStart() override { calls.push_back("run start"); }
    void OnRunLogStart() override { calls.push_back("run log start"); }
    void StoreRecords(const BYTE* p, DWORD, WORD nStored) override
    {
        // p points to the start of the reply, not to its first entry: the channel is read at
        // offset 0 and the block at offset 6, the places where Reply puts them. A reply of channel
        // 1 for block 0 logs "store 1 0".
        stored.push_back(nStored);
        calls.push_back("store " + std::to_string(NWire::GetU16(p)) + " " + std::to_string(NWire::GetU16(p + 6)));
    }
    void OnLogComplete() override { calls.push_back("log complete"); }
    void OnLogStart() override { calls.push_back("log start"); }
    void OnRunComplete() override { calls.push_back("complete"); }
    void SaveRunFile() override { calls.push_back("save"); }
    void CloseWaitPrompt() override { calls.push_back("close wait"); }
    void OpenWaitPrompt(BYTE nKind, WORD nPrompt) override
    {
        calls.push_back("open wait " + std::to_string(nKind) + " " + std::to_string(nPrompt));
    }
    void CloseValuePrompt() override { calls.push_back("close value"); }
    void OpenValuePrompt(WORD nStep, WORD nChannel) override
    {
        calls.push_back("open value " + std::to_string(nStep) + " " + std::to_string(nChannel));
    }
};

// A data reply: channel, full flag, block and entry count, one float per
// entry.
std::vector<BYTE> Reply(WORD nChannel, WORD bFull, WORD nBlock, WORD nCount)
{
    // Twelve header bytes, then eight per entry, so three entries make 36 bytes. The entries stay
    // zero because these tests look at the header and the counts only.
    std::vector<BYTE> r(12 + std::size_t(nCount) * 8, 0);
    NWire::PutU16(&r[0], nChannel);
    NWire::PutU16(&r[2], 1);
    NWire::PutU16(&r[4], bFull);
    NWire::PutU16(&r[6], nBlock);
    NWire::PutU16(&r[8], nCount);
    return r;
}

// Joins two data links over one simulated medium: the run talks through channel on end 0, and far
// records what reaches end 1. Members are constructed in the order they are declared, so the
// medium must stay above the links that take its ends, and the links above their transports.
class ScrAnlMonRunTest : public ::testing::Test {
protected:
    // The tests compare exact message lists, so the medium must not lose anything by chance.
    ScrAnlMonRunTest() { medium.SetReliable(true); }

    // The condition never becomes true, so a first delivered message cannot end the run early and
    // leave later ones on the way.
    void Settle() { medium.Run([] { return false; }, 50, 200); }
    // The messages the far end received since the last call, as "id" or
    // "id:hex".
    Calls Sent()
    {
        Settle();
        Calls out;
        // nSeen is where the previous call stopped, so each message is reported once. A call whose
        // result is ignored discards what was sent so far.
        for (std::size_t i = nSeen; i < far.received.size(); ++i) {
            std::string text = std::to_string(far.received[i].id);
            // Only ids 2 and 5 are shown with their bytes, since the tests check the block
            // requests and the operator's values. For the others the id is enough.
            if (far.received[i].id == 2 || far.received[i].id == 5) {
                text += ":";
                for (BYTE b : far.received[i].bytes) {
                    static const char* digits = "0123456789abcdef";
                    text += digits[b >> 4];
                    text += digits[b & 15];
                }
            }
            out.push_back(text);
        }
        nSeen = far.received.size();
        return out;
    }
    // Lets the far end report a script state, which sits in byte 4 of an otherwise zero 28-byte
    // status, and returns once the medium has run.
    void Status(BYTE nState)
    {
        std::vector<BYTE> status(28, 0);
        status[4] = nState;
        ASSERT_TRUE(far.QueueMessage(11, status.data(), DWORD(status.size())));
        // Moving a vector hands over its heap buffer, so the pointer given to QueueMessage stays
        // valid after this line. The buffers are kept until the fixture ends.
        statuses.push_back(std::move(status));
        Settle();
    }

    CVirtualClock clock;
    CLossyMedium medium;
    CCommDataLink a{&medium.End(0)};
    CCommDataLink b{&medium.End(1)};
    CScrCommTransport channel{&a};
    CRecordingTransport far{&b, 2};
    std::vector<std::vector<BYTE>> statuses;
    std::size_t nSeen = 0;
};

// Each case writes the table's counters directly and then asks for one decision, so the choice is
// tested apart from the channel reports that normally fill them.
TEST_F(ScrAnlMonRunTest, SchedulerChoosesTheBlockToFetch)
{
    struct SEntry {
        int index;
        // The oldest block held, the block being filled, its entry count, the next block to fetch,
        // and the entries of that block already stored. Blocks below current are complete; fetch
        // equal to current means only the partial block is left.
        WORD first, current, fill, fetch, got;
    };
    struct SCase {
        const char* name;
        std::vector<SEntry> entries;
        CScrAnlMonTable::EMode mode;
        std::uint64_t nWaitMs;
        int channel;   // -1: nothing asked
        WORD block;
    };
    // The backlog is current minus fetch: 2 for channel 1 against 4 for channel 5 picks channel 5.
    // With first 3 and fetch 1 the request moves up to block 3. A partial block counts as grown
    // when fill exceeds got, as 5 does 3; while running it is asked only after more than 5000 ms,
    // so 5000 still waits and 5001 does not.
    const SCase cases[] = {
        {"equal backlog goes to the lower channel", {{2, 0, 3, 0, 0, 0}, {1, 0, 3, 0, 0, 0}},
         CScrAnlMonTable::MODE_RUNNING, 0, 1, 0},
        {"the larger backlog first", {{1, 0, 2, 0, 0, 0}, {5, 0, 4, 0, 0, 0}}, CScrAnlMonTable::MODE_RUNNING, 0, 5, 0},
        {"raised to the oldest held block", {{0, 3, 5, 0, 1, 0}}, CScrAnlMonTable::MODE_RUNNING, 0, 0, 3},
        {"a grown partial block waits while running", {{4, 0, 2, 5, 2, 3}}, CScrAnlMonTable::MODE_RUNNING, 0, -1, 0},
        {"a grown partial block waits 5 s exactly", {{4, 0, 2, 5, 2, 3}}, CScrAnlMonTable::MODE_RUNNING, 5000, -1, 0},
        {"a grown partial block after 5 s", {{4, 0, 2, 5, 2, 3}}, CScrAnlMonTable::MODE_RUNNING, 5001, 4, 2},
        {"a grown partial block at once while flushing", {{4, 0, 2, 5, 2, 3}}, CScrAnlMonTable::MODE_FLUSHING, 0, 4,
         2},
        {"a block that did not grow is not asked", {{4, 0, 2, 3, 2, 3}}, CScrAnlMonTable::MODE_RUNNING, 6000, -1, 0},
        {"completed blocks before grown ones", {{1, 0, 2, 5, 2, 3}, {7, 0, 1, 0, 0, 0}},
         CScrAnlMonTable::MODE_FLUSHING, 0, 7, 0},
        {"nothing while idle", {{1, 0, 3, 0, 0, 0}}, CScrAnlMonTable::MODE_IDLE, 0, -1, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTestRun run(&channel);
        CScrAnlMonTable& table = run.GetTable();
        for (const SEntry& e : c.entries) {
            const auto k = std::size_t(e.index);
            table.m_First[k] = e.first;
            table.m_Current[k] = e.current;
            table.m_Fill[k] = e.fill;
            table.m_Fetch[k] = e.fetch;
            table.m_Got[k] = e.got;
        }
        // Discards what earlier cases sent, so the count below belongs to this case alone.
        Sent();
        // The time must pass before the mode is set and the choice made, because the decision
        // depends on how long the partial block has waited.
        CVirtualClock::Advance(c.nWaitMs);
        table.SetMode(c.mode);
        table.ChooseNext();
        EXPECT_EQ(table.IsRequestOutstanding(), c.channel >= 0);
        if (c.channel >= 0) {
            EXPECT_EQ(table.GetRequestedChannel(), c.channel);
            EXPECT_EQ(table.GetRequestedBlock(), c.block);
            std::vector<BYTE> request(4);
            NWire::PutU16(&request[0], WORD(c.channel));
            NWire::PutU16(&request[2], c.block);
            // Sent must come before the look at far.received, as it is what lets the request cross
            // the medium. One message is expected although both SetMode and ChooseNext ran.
            ASSERT_EQ(Sent().size(), 1U);
            EXPECT_EQ(far.received.back().bytes, request);
        } else {
            EXPECT_TRUE(Sent().empty());
            // With nothing to ask, a running table arms its retry even when no block has grown,
            // while an idle one does not.
            EXPECT_EQ(table.IsRetryArmed(), c.mode == CScrAnlMonTable::MODE_RUNNING);
        }
    }
}

// Here no test code calls ChooseNext after the wait. Advancing the clock past five seconds must
// fire the timer by itself: at 4900 ms nothing is asked, at 5100 ms the request is out and the
// timer is no longer armed.
TEST_F(ScrAnlMonRunTest, TheRetryTimerAsksAGrownBlockAfterFiveSeconds)
{
    CTestRun run(&channel);
    CScrAnlMonTable& table = run.GetTable();
    table.SetMode(CScrAnlMonTable::MODE_RUNNING);
    table.OnChannel(3, 0, 0, 2);   // block 0 holds two entries, none stored
    EXPECT_FALSE(table.IsRequestOutstanding());
    EXPECT_TRUE(table.IsRetryArmed());
    CVirtualClock::Advance(4900);
    EXPECT_FALSE(table.IsRequestOutstanding());
    CVirtualClock::Advance(200);
    EXPECT_TRUE(table.IsRequestOutstanding());
    EXPECT_EQ(table.GetRequestedChannel(), 3);
    EXPECT_FALSE(table.IsRetryArmed());
}

// Follows one channel through a wrong, an empty, a partial and a full reply. Each reply has to
// release the request, or the table would wait on it for good.
TEST_F(ScrAnlMonRunTest, RepliesStoreTheirEntriesAndAMismatchIsDroppedButReleasesTheRequest)
{
    CTestRun run(&channel);
    CScrAnlMonTable& table = run.GetTable();
    table.SetMode(CScrAnlMonTable::MODE_RUNNING);
    table.OnChannel(1, 0, 1, 0);   // block 0 is complete
    ASSERT_TRUE(table.IsRequestOutstanding());
    ASSERT_EQ(table.GetRequestedBlock(), 0);
    Sent();

    // A reply of another channel: dropped, saved, released, asked again.
    std::vector<BYTE> wrong = Reply(2, 1, 0, 3);
    table.OnDataReply(wrong.data(), DWORD(wrong.size()));
    // A dropped reply still saves the run file, but no store call comes before it.
    EXPECT_EQ(run.calls, Calls{"save"});
    EXPECT_TRUE(run.stored.empty());
    EXPECT_TRUE(table.IsRequestOutstanding());
    EXPECT_EQ(Sent().size(), 1U);

    // An empty reply of the right block is dropped too.
    std::vector<BYTE> empty = Reply(1, 0, 0, 0);
    table.OnDataReply(empty.data(), DWORD(empty.size()));
    EXPECT_TRUE(run.stored.empty());

    // The matching reply of a block that is not full yet.
    run.calls.clear();
    std::vector<BYTE> part = Reply(1, 0, 0, 3);
    table.OnDataReply(part.data(), DWORD(part.size()));
    EXPECT_EQ(run.calls, (Calls{"store 1 0", "save"}));
    // The block is not finished, so the fetch position stays and only the stored count moves to 3.
    // Block 0 lies below the current block 1, so the rest is asked at once without the wait for a
    // partial block.
    EXPECT_EQ(table.m_Fetch[1], 0);
    EXPECT_EQ(table.m_Got[1], 3);
    // The full block: its stored entries are passed, and the next block is due.
    ASSERT_TRUE(table.IsRequestOutstanding());
    std::vector<BYTE> full = Reply(1, 1, 0, 5);
    table.OnDataReply(full.data(), DWORD(full.size()));
    // The full reply repeats the block from its first entry: five entries, of which three are
    // already held. The count 3 tells StoreRecords how many to skip.
    EXPECT_EQ(run.stored, (std::vector<WORD>{0, 3}));
    EXPECT_EQ(table.m_Fetch[1], 1);
    EXPECT_EQ(table.m_Got[1], 0);
    // The fetch position has reached the current block 1, which has no entries yet, so there is
    // nothing left to ask.
    EXPECT_FALSE(table.IsRequestOutstanding());
}

// The request is repeated with the same bytes, channel 6 and block 0 in little-endian order. The
// fetch position moves only with a stored reply, so the reset skips no block.
TEST_F(ScrAnlMonRunTest, AFetchLostInALinkResetIsAskedAgain)
{
    CTestRun run(&channel);
    CScrAnlMonTable& table = run.GetTable();
    table.SetMode(CScrAnlMonTable::MODE_RUNNING);
    table.OnChannel(6, 0, 2, 0);
    ASSERT_TRUE(table.IsRequestOutstanding());
    EXPECT_EQ(Sent(), Calls{"2:06000000"});
    channel.OnLinkReset();
    EXPECT_TRUE(table.IsRequestOutstanding());
    EXPECT_EQ(Sent(), Calls{"2:06000000"});
}

// Walks a run from start to completion. The order matters: the end timer comes first, then the
// table and log flushes, then the finish message, and completion only after the unit reports state
// 0.
TEST_F(ScrAnlMonRunTest, TheFinishWaitsForTheEndTimerAndBothFlushesAndTheCompletionForStateZero)
{
    CTestRun run(&channel);
    run.GetLog().OnRecordCounts(0, 3);   // idle: both numbers are 2
    run.nEntryState = 1;
    run.StartRun();
    EXPECT_EQ(run.calls, (Calls{"log start", "run start", "run log start", "conditions", "compile"}));
    // The value is 3 while table and log are both awaited, 1 when only the log is, and 0 when
    // neither is. The finish message depends on it reaching 0.
    EXPECT_EQ(run.GetPending(), 3);
    EXPECT_EQ(run.nEntryState, 0);
    EXPECT_EQ(Sent(), Calls{"3"});
    run.calls.clear();

    run.GetLog().OnRecordCounts(0, 6);   // the unit announces log record 5
    Status(1);
    Status(3);
    EXPECT_EQ(run.nEntryState, 4);
    EXPECT_TRUE(run.GetCtrl().IsEndTimerRunning());
    // 1500 ms is still inside the end timer; 600 ms more passes it and starts the flush.
    CVirtualClock::Advance(1500);
    EXPECT_TRUE(run.calls.empty());
    CVirtualClock::Advance(600);
    // The table had nothing left; the log still waits for record 5.
    EXPECT_EQ(run.calls, Calls{"flush start"});
    EXPECT_EQ(run.GetPending(), 1);
    EXPECT_FALSE(run.GetCtrl().IsRunning());
    // The control has stopped, yet message 10 must not go out while the log is incomplete.
    EXPECT_TRUE(Sent().empty());
    // Record 4 is one short of the announced 5, so the log stays pending.
    run.GetLog().OnRecordNumber(4);
    EXPECT_EQ(run.GetPending(), 1);
    run.GetLog().OnRecordNumber(5);
    EXPECT_EQ(run.GetPending(), 0);
    EXPECT_EQ(Sent(), Calls{"10"});
    run.calls.clear();
    // The unit still reports the ended script: polled every second.
    CVirtualClock::Advance(5000);
    EXPECT_TRUE(run.calls.empty());
    Status(0);
    // A little over one polling period, so that the next poll sees the state 0 just reported.
    CVirtualClock::Advance(1100);
    EXPECT_EQ(run.calls, Calls{"complete"});
}

// Expected and received numbers are equal in a new log, so Flush completes inside the call. A
// flush that waited for a record here would hold back the finish message for ever.
TEST_F(ScrAnlMonRunTest, ALogWithNothingPendingCompletesItsFlushAtOnce)
{
    CTestRun run(&channel);
    run.GetLog().SetMode(CScrAnlMonTable::MODE_RUNNING);
    run.GetLog().Flush();
    EXPECT_EQ(run.calls, Calls{"log complete"});
    EXPECT_EQ(run.GetLog().GetMode(), CScrAnlMonTable::MODE_IDLE);
}

TEST_F(ScrAnlMonRunTest, WithoutAFileNoScriptIsSentAndResumeNeedsAScript)
{
    CTestRun run(&channel);
    run.bHasFile = false;
    run.StartRun();
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(run.GetCtrl().IsRunning());

    CTestRun resumed(&channel);
    // No status has arrived yet, so there is no script to take up and the resume is refused. After
    // state 1 the same call succeeds.
    EXPECT_FALSE(resumed.ResumeRun());
    Status(1);
    resumed.calls.clear();
    EXPECT_TRUE(resumed.ResumeRun());
    // The channel replays its status: no prompt is asked for.
    EXPECT_EQ(resumed.calls, (Calls{"log start", "close wait", "close value"}));
    EXPECT_TRUE(resumed.GetCtrl().IsRunning());
    EXPECT_TRUE(Sent().empty());
}

// A request always closes the open prompt first, even when it repeats the same kind and number, so
// the second identical request gives another close and open.
TEST_F(ScrAnlMonRunTest, EveryChangeOfThePromptFieldsReplacesTheOpenPrompt)
{
    CTestRun run(&channel);
    CScrAnlMonCtrl& ctrl = run.GetCtrl();
    ctrl.OnPromptRequest(true, 1, 7);
    ctrl.OnPromptRequest(true, 1, 7);
    ctrl.OnPromptRequest(false, 0, 0);
    ctrl.OnValueRequest(true, 3);
    ctrl.OnValueRequest(false, 3);
    EXPECT_EQ(run.calls, (Calls{"close wait", "open wait 1 7", "close wait", "open wait 1 7", "close wait",
                                "close value", "open value 0 3", "close value"}));
    ctrl.AnswerWait(true);
    ctrl.AnswerWait(false);
    ctrl.AnswerValue(true, 2.5f);
    ctrl.AnswerValue(false, 0);
    // Message 4 confirms the wait, 5 carries the value, and 9 refuses either prompt. The float 2.5
    // is 0x40200000, sent low byte first as 00002040.
    EXPECT_EQ(Sent(), (Calls{"4", "9", "5:00002040", "9"}));
}

// Only an entry in state 1 goes to 2 on a pause and back again. An entry in state 0 must keep it.
TEST_F(ScrAnlMonRunTest, PausedRunsMarkTheirEntry)
{
    CTestRun run(&channel);
    run.nEntryState = 1;
    run.GetCtrl().OnPaused(true);
    EXPECT_EQ(run.nEntryState, 2);
    run.GetCtrl().OnPaused(false);
    EXPECT_EQ(run.nEntryState, 1);
    run.nEntryState = 0;
    run.GetCtrl().OnPaused(true);
    EXPECT_EQ(run.nEntryState, 0);
}

// The size adds up as 2 bytes for the run's version, 6 for the log's version and two numbers, 2
// for the table's version, and 1280 for five 16-bit values on each of 128 channels.
TEST_F(ScrAnlMonRunTest, TheStateRecordIs1290BytesAndEveryLevelChecksItsVersion)
{
    CTestRun run(&channel);
    run.GetLog().m_nExpected = 9;
    run.GetLog().m_nReceived = 7;
    run.GetTable().m_Current[0] = 4;
    run.GetTable().m_Got[127] = 11;
    std::ostringstream os;
    ASSERT_TRUE(run.WriteRunState(os));
    const std::string bytes = os.str();
    halden::test::OfferFuzzSeed("script_run_state", std::string(1, '\0') + bytes);
    ASSERT_EQ(bytes.size(), 1290U);
    EXPECT_EQ(CScrAnlMonRun::kStateSize, 1290U);
    // The explicit length is needed because the text contains zero bytes, which would end a plain
    // literal early.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x01\x00\x01\x00\x09\x00\x07\x00", 8));
    EXPECT_EQ(bytes.substr(8, 4), std::string("\x01\x00\x04\x00", 4));
    EXPECT_EQ(bytes.substr(1288), std::string("\x0b\x00", 2));

    CTestRun copy(&channel);
    std::istringstream is(bytes);
    ASSERT_TRUE(copy.ReadRunState(is));
    EXPECT_EQ(copy.GetLog().m_nExpected, 9);
    EXPECT_EQ(copy.GetTable().m_Current[0], 4);
    EXPECT_EQ(copy.GetTable().m_Got[127], 11);

    // These are the low bytes of the three version numbers: the run's, the log's and the table's.
    // Each is changed alone, so every level must refuse on its own.
    for (std::size_t at : {std::size_t(0), std::size_t(2), std::size_t(8)}) {
        std::string bad = bytes;
        bad[at] = 2;
        CTestRun other(&channel);
        std::istringstream badIs(bad);
        EXPECT_FALSE(other.ReadRunState(badIs)) << at;
        // The stream has to be marked failed too, so a caller that reads on from it notices the
        // refusal.
        EXPECT_TRUE(badIs.fail()) << at;
    }
    CTestRun shortRun(&channel);
    // One byte short cuts the last value, m_Got[127], in half.
    std::istringstream shortIs(bytes.substr(0, 1289));
    EXPECT_FALSE(shortRun.ReadRunState(shortIs));
}

} // namespace
