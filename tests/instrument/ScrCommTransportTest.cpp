// The script channel against a far end on another data link: the status
// stream and its observers, the channel table, recorded records, data
// replies, the script's bytes and the checks of every incoming message.
#include <gtest/gtest.h>

#include <ctime>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "comm/LossyPhysical.h"
#include "comm/TestTransport.h"
#include "comm/VirtualClock.h"
#include "instrument/ScrCommTransport.h"
#include "instrument/ScrScriptHalden.h"
#include "instrument/WireBytes.h"
#include "ChannelSeed.h"

namespace {

using Calls = std::vector<std::string>;

// Each callback is flattened into one line of text, so a test compares a whole ordered sequence
// with one equality check. A missing, extra or misplaced call then shows up as a difference.
class CTransportStateRecorder : public CScrStateNotify {
public:
    using CScrStateNotify::CScrStateNotify;
    Calls calls;
    void OnScriptState(int n) override { calls.push_back("state " + std::to_string(n)); }
    void OnPaused(bool b) override { calls.push_back(std::string("paused ") + (b ? "1" : "0")); }
    void OnStatusWord(std::int32_t n) override { calls.push_back("word " + std::to_string(n)); }
    void OnStepPosition(WORD s, WORD v) override { calls.push_back("step " + std::to_string(s) + " " + std::to_string(v)); }
    void OnStepNumber(WORD n) override { calls.push_back("number " + std::to_string(n)); }
    // std::to_string takes the bool as an int, so the first number is 0 or 1, just as in the value
    // lines.
    void OnPromptRequest(bool r, BYTE k, WORD v) override
    {
        calls.push_back("prompt " + std::to_string(r) + " " + std::to_string(k) + " " + std::to_string(v));
    }
    void OnValueRequest(bool r, WORD v) override { calls.push_back("value " + std::to_string(r) + " " + std::to_string(v)); }
    void OnStatusDone() override { calls.push_back("done"); }
    void OnScript(const CStr&, const CScript*) override { calls.push_back("script"); }
};

// Only lengths and numbers are kept from the replies, never the pointers, so a recorder can be
// inspected long after the message buffer is gone. Record lengths are also stored apart, because
// the "record" line doesn't carry them.
class CTransportDataRecorder : public CScrDataNotify {
public:
    using CScrDataNotify::CScrDataNotify;
    Calls calls;
    std::vector<DWORD> recordLengths;
    void OnRecordCounts(WORD a, WORD b) override { calls.push_back("counts " + std::to_string(a) + " " + std::to_string(b)); }
    void OnChannel(int i, WORD v0, WORD v1, WORD v2) override
    {
        calls.push_back("channel " + std::to_string(i) + " " + std::to_string(v0) + " " + std::to_string(v1) + " " +
                        std::to_string(v2));
    }
    void OnRecord(const BYTE*, DWORD n) override { recordLengths.push_back(n); calls.push_back("record"); }
    void OnRecordsDone() override { calls.push_back("records done"); }
    void OnRecordNumber(WORD n) override { calls.push_back("number " + std::to_string(n)); }
    void OnDataReply(const BYTE*, DWORD n) override { calls.push_back("data " + std::to_string(n)); }
    void OnRequestLost(BYTE id) override { calls.push_back("lost " + std::to_string(id)); }
};

class CReady : public CInitItemNotify {
public:
    int nReady = 0;
    void OnItemReady(CInitItem*) override { ++nReady; }
};

// A status message: the 28-byte block and the entries.
struct SStatus {
    // The form with parentheses gives 28 zero bytes; braces around 28 and 0 would give a vector of
    // two elements.
    std::vector<BYTE> bytes = std::vector<BYTE>(28, 0);
    // The setters return the object itself so that calls can be chained. They don't check the
    // offset, which has to lie inside the bytes present, and At16 needs two of them.
    SStatus& At8(int n, BYTE v) { bytes[static_cast<std::size_t>(n)] = v; return *this; }
    SStatus& At16(int n, WORD v) { NWire::PutU16(&bytes[static_cast<std::size_t>(n)], v); return *this; }
    // Writes the count at offset 26 and appends 8 bytes per entry: a rising first value, then 2, 3
    // and two zero bytes. Entries(3, 10) gives 10 2 3, 11 2 3 and 12 2 3, and a length of 28 + 24
    // = 52. A second call would append more entries but overwrite the count.
    SStatus& Entries(int nCount, int nFirstValue = 1)
    {
        At16(26, static_cast<WORD>(nCount));
        for (int i = 0; i < nCount; ++i) {
            BYTE e[8] = {};
            NWire::PutU16(e, static_cast<WORD>(nFirstValue + i));
            NWire::PutU16(e + 2, 2);
            NWire::PutU16(e + 4, 3);
            bytes.insert(bytes.end(), e, e + 8);
        }
        return *this;
    }
};

class ScrCommTransportTest : public ::testing::Test {
protected:
    ScrCommTransportTest() { medium.SetReliable(true); }

    // Plays the far end sending one message to the channel. The bytes are moved into the fixture
    // before queueing, so the pointer given to the link outlives this call. A failed ASSERT leaves
    // only this helper; the test body carries on after it.
    void Send(BYTE id, std::vector<BYTE> bytes)
    {
        OfferChannelSeed(1, id, bytes);
        messages.push_back(std::move(bytes));
        ASSERT_TRUE(far.QueueMessage(id, messages.back().data(), static_cast<DWORD>(messages.back().size())));
        Settle();
    }
    // The predicate is never true, so it can't end the run early; only the limits passed to Run
    // do.
    void Settle() { medium.Run([] { return false; }, 50, 200); }

    CVirtualClock clock;
    CLossyMedium medium;
    // The links take the addresses of the medium's ends, and the two transports those of the
    // links. Members are constructed in the order declared, so this order has to stay.
    CCommDataLink a{&medium.End(0)};
    CCommDataLink b{&medium.End(1)};
    CScrCommTransport channel{&a};
    CRecordingTransport far{&b, 2};
    // Growing a deque at its end leaves the elements already in it where they are, so earlier
    // messages aren't disturbed by later ones.
    std::deque<std::vector<BYTE>> messages;
};

TEST_F(ScrCommTransportTest, ChangesAreReportedInOrderAndIdenticalStatusesOnlyFinish)
{
    CTransportStateRecorder state(&channel);
    CTransportDataRecorder data(&channel);
    ASSERT_TRUE(state.Attach());
    ASSERT_TRUE(data.Attach());
    EXPECT_TRUE(state.calls.empty());   // nothing to replay yet
    EXPECT_FALSE(channel.IsReady());
    SStatus status;
    // Every field gets a value other than zero, so each one counts as changed. Offset 0 becomes
    // the status word, 4 the state, 5 the pause flag, 6 and 8 the step pair, 12 to 14 the prompt,
    // 18 and 20 the value request, 22 and 24 the record counts.
    status.At8(0, 5).At8(4, 1).At8(5, 1).At16(6, 3).At16(8, 9).At8(12, 1).At8(13, 2).At16(14, 7).At8(18, 1)
        .At16(20, 4).At16(22, 10).At16(24, 11);
    Send(11, status.bytes);
    // The order is fixed and "done" closes the sequence. The entry count is 0 here, so the data
    // observer hears of the counts and of no channel.
    EXPECT_EQ(state.calls, (Calls{"state 1", "paused 1", "word 5", "step 3 9", "prompt 1 2 7", "value 1 4", "done"}));
    EXPECT_EQ(data.calls, (Calls{"counts 10 11"}));
    EXPECT_TRUE(channel.IsReady());
    EXPECT_EQ(channel.GetScriptState(), 1);
    EXPECT_EQ(channel.GetCurrentStep(), 3);
    state.calls.clear();
    data.calls.clear();
    // The same bytes again: each field is compared with the last status, so nothing but the
    // closing "done" is left to report.
    Send(11, status.bytes);
    EXPECT_EQ(state.calls, Calls{"done"});
    EXPECT_TRUE(data.calls.empty());
    // Only the wait-prompt tag changes: the prompt is reported again as it was.
    state.calls.clear();
    status.At16(10, 1);
    Send(11, status.bytes);
    EXPECT_EQ(state.calls, (Calls{"prompt 1 2 7", "done"}));
    // Only the unused byte 19 changes: nothing but the end.
    state.calls.clear();
    status.At8(19, 0xEE);
    Send(11, status.bytes);
    EXPECT_EQ(state.calls, Calls{"done"});
    // A changed status word also reports the step position.
    state.calls.clear();
    status.At8(0, 6);
    Send(11, status.bytes);
    EXPECT_EQ(state.calls, (Calls{"word 6", "step 3 9", "done"}));
}

TEST_F(ScrCommTransportTest, ReadinessIsReportedOnceAtTheFirstStatus)
{
    CReady ready;
    channel.SetInitNotifier(&ready);
    // One byte short of the fixed 28-byte block, so it must neither report readiness nor count as
    // the first status.
    Send(11, std::vector<BYTE>(27, 0));   // too short: dropped
    EXPECT_EQ(ready.nReady, 0);
    EXPECT_FALSE(channel.IsReady());
    // A status of nothing but zeros is enough to make the channel ready, and the second one must
    // not report it again.
    Send(11, SStatus().bytes);
    Send(11, SStatus().bytes);
    EXPECT_EQ(ready.nReady, 1);
    EXPECT_TRUE(channel.IsReady());
}

TEST_F(ScrCommTransportTest, LateObserversAreBroughtUpToDate)
{
    SStatus status;
    status.At8(4, 3).At16(6, 2).At16(8, 8).At16(22, 1).At16(24, 2).Entries(3, 10);
    Send(11, status.bytes);
    CTransportStateRecorder state(&channel);
    CTransportDataRecorder data(&channel);
    ASSERT_TRUE(state.Attach());
    ASSERT_TRUE(data.Attach());
    // Attach itself replays what is known, without a new message. Unlike a live status, the replay
    // includes fields that are zero, such as "paused 0". The step number is 65535 because none has
    // been set yet.
    EXPECT_EQ(state.calls, (Calls{"script", "number 65535", "state 3", "paused 0", "step 2 8", "prompt 0 0 0",
                                  "value 0 0", "done"}));
    EXPECT_EQ(data.calls, (Calls{"counts 1 2", "channel 0 10 2 3", "channel 1 11 2 3", "channel 2 12 2 3"}));
    state.calls.clear();
    // A step number set on this side reaches the observers at once, with no message exchanged.
    channel.SetStepNumber(4);
    EXPECT_EQ(state.calls, Calls{"number 4"});
}

TEST_F(ScrCommTransportTest, EntriesBeyondTheTableAreReportedEveryTimeAndNotKept)
{
    CTransportDataRecorder data(&channel);
    ASSERT_TRUE(data.Attach());
    SStatus status;
    // The table keeps 128 entries, indexes 0 to 127, so the last two of these fall outside it.
    // First values start at 1, which makes entry i hold i + 1.
    status.Entries(130);
    Send(11, status.bytes);
    EXPECT_EQ(data.calls.size(), 130u);
    data.calls.clear();
    Send(11, status.bytes);
    // Entries 0 to 127 match the kept ones and stay silent. Entries 128 and 129 have nothing to be
    // compared with, so they are reported with every status.
    EXPECT_EQ(data.calls, (Calls{"channel 128 129 2 3", "channel 129 130 2 3"}));
    WORD v0, v1, v2;
    channel.GetChannelEntry(127, v0, v1, v2);
    EXPECT_EQ(v0, 128);
    // An index past the table reads as zero, although the message did carry the value 129 there.
    channel.GetChannelEntry(128, v0, v1, v2);
    EXPECT_EQ(v0, 0);
    // A late observer gets the 128 kept entries.
    CTransportDataRecorder late(&channel);
    ASSERT_TRUE(late.Attach());
    // One call for the counts, then one for each kept entry; the two beyond the table can't be
    // replayed.
    EXPECT_EQ(late.calls.size(), 1u + 128u);
}

TEST_F(ScrCommTransportTest, OnlyTheEntriesInsideTheMessageAreRead)
{
    CTransportDataRecorder data(&channel);
    ASSERT_TRUE(data.Attach());
    SStatus status;
    status.Entries(2);
    // Has to follow Entries, which writes the true count to the same offset. The message is 28 + 2
    // * 8 = 44 bytes long, so the reading must stop after two entries whatever the count says.
    status.At16(26, 0xFFFF);   // claims far more than it holds
    Send(11, status.bytes);
    EXPECT_EQ(data.calls, (Calls{"channel 0 1 2 3", "channel 1 2 2 3"}));
}

TEST_F(ScrCommTransportTest, ObserverPlacesAreLimitedAndDetachingFreesThem)
{
    std::vector<std::unique_ptr<CTransportStateRecorder>> observers;
    // One observer more than there are places: 20 attach, and the last is refused until a place is
    // freed.
    for (int i = 0; i < 21; ++i)
        observers.push_back(std::make_unique<CTransportStateRecorder>(&channel));
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(observers[static_cast<std::size_t>(i)]->Attach());
    EXPECT_FALSE(observers[20]->Attach());
    observers[3].reset();   // the destructor detaches
    EXPECT_TRUE(observers[20]->Attach());
    CScrCommTransport other(&b, 3);
    // Rebind carries the attachment over to the other channel; no second Attach is needed.
    observers[20]->Rebind(&other);
    EXPECT_TRUE(observers[20]->IsAttached());
    EXPECT_EQ(observers[20]->GetChannel(), &other);
}

TEST_F(ScrCommTransportTest, SendScriptQueuesTheWholeScriptAndEmptiesIt)
{
    // Attached before the send, because the step number is reported from within SendScript.
    CTransportStateRecorder state(&channel);
    ASSERT_TRUE(state.Attach());
    CScrScriptHalden script(CScrScriptBase::kStepScriptCapacity);
    script.AddScriptStart();
    // Records are multiples of 8 bytes: 496 is the nearest script to 500.
    while (script.GetLength() < 496 - 8)
        script.AddStepNumber(static_cast<WORD>(script.GetLength()));
    script.AddRepeatEnd();
    ASSERT_EQ(script.GetLength(), 496u);
    // Copied before the send, since SendScript takes the buffer away and leaves the script with a
    // null pointer and length 0.
    const std::vector<BYTE> expected(script.GetBuffer(), script.GetBuffer() + 496);
    ASSERT_TRUE(channel.SendScript(script, 7));
    EXPECT_EQ(script.GetLength(), 0u);
    EXPECT_EQ(script.GetBuffer(), nullptr);
    EXPECT_EQ(state.calls, Calls{"number 7"});
    Settle();
    ASSERT_EQ(far.received.size(), 1u);
    EXPECT_EQ(far.received[0].id, 3);
    EXPECT_EQ(far.received[0].bytes, expected);
}

TEST_F(ScrCommTransportTest, CommandsGoOutWithTheirIds)
{
    CTransportDataRecorder requester(&channel);
    ASSERT_TRUE(channel.StartReporting());
    ASSERT_TRUE(channel.RequestRecords(0x0102, &requester));
    ASSERT_TRUE(channel.RequestData(3, 4, &requester));
    ASSERT_TRUE(channel.Continue());
    ASSERT_TRUE(channel.SendValue(1.5f));
    ASSERT_TRUE(channel.SendServiceTestCommand(7));
    // A refused command must queue nothing. The message with id 9 expected below therefore comes
    // from AbortScript alone.
    EXPECT_FALSE(channel.SendServiceTestCommand(9));
    ASSERT_TRUE(channel.AbortScript());
    ASSERT_TRUE(channel.FinishScript());
    Settle();
    // Ids and payloads in the order of the calls, with numbers low byte first: 0x0102 goes out as
    // 2, 1 followed by two zero bytes, and 1.5f, which is 0x3FC00000, as 0, 0, 0xC0, 0x3F.
    const std::vector<std::pair<BYTE, std::vector<BYTE>>> expected = {
        {0, {}}, {1, {2, 1, 0, 0}}, {2, {3, 0, 4, 0}}, {4, {}}, {5, {0, 0, 0xC0, 0x3F}}, {7, {}}, {9, {}}, {10, {}},
    };
    // Must stop the test on a difference, because the loop indexes both lists with the same i.
    ASSERT_EQ(far.received.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(far.received[i].id, expected[i].first) << i;
        EXPECT_EQ(far.received[i].bytes, expected[i].second) << i;
    }
}

TEST_F(ScrCommTransportTest, RecordsAreWalkedToTheEndOrToABadLength)
{
    CTransportDataRecorder log(&channel);
    CTransportDataRecorder watcher(&channel);
    ASSERT_TRUE(watcher.Attach());
    // A record opens with its own total length, header included, and then its number. The length
    // has to be at least 4 here, or the two writes would run past the vector.
    const auto record = [](WORD nLength, WORD nNumber) {
        std::vector<BYTE> r(nLength, 0);
        NWire::PutU16(r.data(), nLength);
        NWire::PutU16(r.data() + 2, nNumber);
        return r;
    };
    std::vector<BYTE> three;
    for (const auto& [n, k] : {std::pair<WORD, WORD>{10, 1}, {20, 2}, {6, 3}}) {
        const auto r = record(n, k);
        three.insert(three.end(), r.begin(), r.end());
    }
    Send(12, three);   // nobody asked: dropped
    EXPECT_TRUE(watcher.calls.empty());
    ASSERT_TRUE(channel.RequestRecords(0, &log));
    Send(12, three);
    EXPECT_EQ(log.recordLengths, (std::vector<DWORD>{10, 20, 6}));
    EXPECT_EQ(log.calls.back(), "records done");
    // The records go to the requester, which was never attached, while the attached observer hears
    // only their numbers.
    EXPECT_EQ(watcher.calls, (Calls{"number 1", "number 2", "number 3"}));

    struct SCase {
        const char* name;
        std::vector<BYTE> bytes;
        std::vector<DWORD> lengths;
    };
    // A length of 0 would never move the walk forward, so it has to end there. The valid record in
    // front must still be delivered.
    std::vector<BYTE> zero = record(8, 1);
    zero.resize(16, 0);   // a record of length 0 follows
    // The second record claims 12 bytes but only 6 are there, so it must not be handed out in
    // part.
    std::vector<BYTE> past = record(8, 1);
    const auto big = record(12, 2);
    past.insert(past.end(), big.begin(), big.begin() + 6);   // runs past the end
    std::vector<BYTE> tiny = record(8, 1);
    tiny.insert(tiny.end(), {2, 0, 0, 0});   // shorter than a header
    const SCase cases[] = {{"zero", zero, {8}}, {"past", past, {8}}, {"tiny", tiny, {8}}, {"empty", {}, {}}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.recordLengths.clear();
        log.calls.clear();
        ASSERT_TRUE(channel.RequestRecords(0, &log));
        Send(12, c.bytes);
        EXPECT_EQ(log.recordLengths, c.lengths);
        // Guards the call to back(), which is undefined on an empty vector. Even the reply with no
        // bytes has to end with "records done".
        ASSERT_FALSE(log.calls.empty());
        EXPECT_EQ(log.calls.back(), "records done");
    }
}

TEST_F(ScrCommTransportTest, DataRepliesMustHoldTheirEntries)
{
    CTransportDataRecorder requester(&channel);
    // Builds a reply of any size with the values per entry at offset 2 and the entry count at 8.
    // The size is independent of both, so a test can make them disagree; it has to be at least 10
    // for the writes.
    const auto reply = [](WORD nValues, WORD nCount, std::size_t nSize) {
        std::vector<BYTE> r(nSize, 0);
        NWire::PutU16(r.data() + 2, nValues);
        NWire::PutU16(r.data() + 8, nCount);
        return r;
    };
    ASSERT_TRUE(channel.RequestData(0, 0, &requester));
    // With two values an entry takes 12 bytes, so three entries after the 12-byte head need 48.
    // This reply has 47, and the next one is a byte short of the head itself.
    Send(13, reply(2, 3, 12 + 3 * 12 - 1));
    Send(13, reply(0, 0, 11));
    EXPECT_TRUE(requester.calls.empty());
    // The rejected replies didn't use up the request, so this complete one still finds its
    // requester.
    Send(13, reply(2, 3, 12 + 3 * 12));
    EXPECT_EQ(requester.calls, Calls{"data 48"});
    Send(13, reply(0, 0, 12));   // nobody waits any more
    EXPECT_EQ(requester.calls.size(), 1u);
}

TEST_F(ScrCommTransportTest, IncomingSizesAreCappedPerId)
{
    // The cap is inclusive: the maximum itself passes and one byte more doesn't. Id 3 is refused
    // at any size tried because it goes out from this side.
    EXPECT_TRUE(channel.AcceptMessageSize(11, CScrCommTransport::kMaxStatus));
    EXPECT_FALSE(channel.AcceptMessageSize(11, CScrCommTransport::kMaxStatus + 1));
    EXPECT_FALSE(channel.AcceptMessageSize(12, 0xFFFFFFFF));
    EXPECT_FALSE(channel.AcceptMessageSize(13, CScrCommTransport::kMaxDataReply + 1));
    EXPECT_FALSE(channel.AcceptMessageSize(3, 4));
    EXPECT_EQ(channel.AllocReceiveBuffer(12, 0x80000000), nullptr);
}

TEST_F(ScrCommTransportTest, ALinkResetTellsTheWaitingRequesters)
{
    CTransportDataRecorder log(&channel), data(&channel);
    ASSERT_TRUE(channel.RequestRecords(0, &log));
    ASSERT_TRUE(channel.RequestData(1, 2, &data));
    // Lets both requests leave first, so the reset hits a channel that is waiting for replies.
    Settle();
    a.Initialize();
    Settle();
    // Each requester is told the id of its own request, 1 for records and 2 for data, and nothing
    // about the other's.
    EXPECT_EQ(log.calls, Calls{"lost 1"});
    EXPECT_EQ(data.calls, Calls{"lost 2"});
}

TEST_F(ScrCommTransportTest, AWithdrawnRequesterGetsNoLateReply)
{
    auto log = std::make_unique<CTransportDataRecorder>(&channel);
    ASSERT_TRUE(channel.RequestRecords(0, log.get()));
    ASSERT_TRUE(channel.RequestData(0, 0, log.get()));
    // Destroying the requester has to withdraw both of its requests. Otherwise the replies below
    // would be delivered to a freed object.
    log.reset();
    std::vector<BYTE> record(8, 0);
    // Makes this a well-formed record of 8 bytes, so the reply isn't dropped merely for a bad
    // length.
    record[0] = 8;
    Send(12, record);
    Send(13, std::vector<BYTE>(12, 0));
    SUCCEED();
}

TEST_F(ScrCommTransportTest, DebugStateShowsTheStatus)
{
    Send(11, SStatus().At8(4, 1).At16(6, 12).bytes);
    std::ostringstream out;
    channel.WriteDebugState(out);
    EXPECT_EQ(channel.GetDebugName().ToUtf8(), "Script channel");
    EXPECT_NE(out.str().find("status received state 1 step 12"), std::string::npos) << out.str();
}

TEST_F(ScrCommTransportTest, ScriptStartAndFinishStampTheLogMonitor)
{
    struct CMonitor : CScrLogMonitorBase {
        std::vector<__time64_t> starts;
        int nCleared = 0;
        void SetRunStart(__time64_t n) override { starts.push_back(n); }
        void ClearRunStart() override { ++nCleared; }
    } monitor;
    channel.SetLogMonitor(&monitor);
    CScrScriptHalden script(CScrScriptBase::kOperationCapacity);
    script.AddStartAnalysis(1);
    // Taken before the send, so the stamp can only be equal or later. There is no Settle in this
    // test: the stamp and its clearing come from the calls themselves, not from an answer of the
    // far end.
    const __time64_t before = static_cast<__time64_t>(std::time(nullptr));
    ASSERT_TRUE(channel.SendScript(script, CScrCommTransport::kNoStep));
    ASSERT_EQ(monitor.starts.size(), 1u);
    EXPECT_GE(monitor.starts[0], before);
    EXPECT_EQ(monitor.nCleared, 0);
    ASSERT_TRUE(channel.FinishScript());
    EXPECT_EQ(monitor.nCleared, 1);
}

} // namespace
