// The device-operation channel against a far end on another data link: the
// request layouts, the matching of replies to requesters, the checks of
// every reply and what a refusal, a reset and a withdrawal do.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "comm/LossyPhysical.h"
#include "comm/TestTransport.h"
#include "comm/VirtualClock.h"
#include "instrument/DeviceHalden.h"
#include "ChannelSeed.h"

namespace {

// Exercises the channel by turning its callbacks into strings, so that one comparison covers which
// notifications came, how often and in what order. The fixture puts the channel on one data link
// and a recording transport on the other, joined by a simulated medium. A typical test sends
// requests, calls Settle so that they cross, passes raw bytes to Reply and then inspects the
// recorder. Recorders belong to the tests while the channel refers to them by pointer, so several
// tests deal with replacing, withdrawing or destroying a requester that still waits.
class CRecorder : public CDeviceHaldenNotify {
public:
    std::vector<std::string> calls;
    void OnStatus(const BYTE*, DWORD nSize) override { calls.push_back("status " + std::to_string(nSize)); }
    // std::to_string prints six decimals, so 1.5 is recorded as "reading 1.500000".
    void OnReading(float value) override { calls.push_back("reading " + std::to_string(value)); }
    void OnAnalysisBlockAccepted(int nPort) override { calls.push_back("block " + std::to_string(nPort)); }
    void OnCalibrationAccepted() override { calls.push_back("calibration"); }
    void OnPortData103(const BYTE*, DWORD) override { calls.push_back("103"); }
    void OnPortData104(const BYTE*, DWORD) override { calls.push_back("104"); }
    void OnPortData105(const BYTE*, DWORD) override { calls.push_back("105"); }
    void OnPortData106(const BYTE*, DWORD) override { calls.push_back("106"); }
    void OnPortData107(const BYTE*, DWORD) override { calls.push_back("107"); }
    void OnPortData108(const BYTE*, DWORD) override { calls.push_back("108"); }
    void OnState(bool bOn) override { calls.push_back(bOn ? "state on" : "state off"); }
    // The id is that of the lost request, not of the reply it waited for: a status poll gives
    // "lost 0", although its reply would be message 100.
    void OnRequestLost(BYTE id) override { calls.push_back("lost " + std::to_string(id)); }
};

class DeviceHaldenTest : public ::testing::Test {
protected:
    DeviceHaldenTest() { medium.SetReliable(true); }

    // The far end answers with a message of the id.
    void Reply(BYTE id, std::vector<BYTE> bytes)
    {
        // Must come before the move in the next statement, which leaves bytes without its
        // contents.
        OfferChannelSeed(0, id, bytes);
        // The message is queued by bare pointer, so the fixture keeps the bytes beyond this call.
        // A deque is used because push_back leaves references to its existing elements valid,
        // where a vector could move them.
        replies.push_back(std::move(bytes));
        // A failed assertion leaves only this helper: Settle is skipped and the test is marked
        // failed, but its body goes on.
        ASSERT_TRUE(far.QueueMessage(id, replies.back().data(), static_cast<DWORD>(replies.back().size())));
        Settle();
    }
    // The predicate never holds, so the run uses its whole allowance. Tests that expect silence
    // depend on this as much as those that wait for a message.
    void Settle()
    {
        medium.Run([] { return false; }, 50, 200);
    }
    // Builds a zeroed message that starts with the port in nWidth bytes, low byte first. Port 1 in
    // four bytes gives 01 00 00 00, and -1 in two gives FF FF. nWidth must not exceed nSize or the
    // four bytes of an unsigned.
    static std::vector<BYTE> WithPort(std::size_t nSize, int nPort, int nWidth)
    {
        std::vector<BYTE> bytes(nSize, 0);
        for (int i = 0; i < nWidth; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<BYTE>(static_cast<unsigned>(nPort) >> (8 * i));
        return bytes;
    }

    // The order of these members matters: the links take addresses inside the medium, and the
    // channel and the far transport take addresses of the links. Destruction runs backwards, so
    // each user goes before what it points to.
    CVirtualClock clock;
    CLossyMedium medium;
    CCommDataLink a{&medium.End(0)};
    CCommDataLink b{&medium.End(1)};
    std::shared_ptr<CInstConfigBase> config = std::make_shared<CInstConfigBase>(2, CStr(), CStr(u"Unit %d"));
    CDeviceHalden device{&a, config};
    CRecordingTransport far{&b, 1};
    std::deque<std::vector<BYTE>> replies;
};

TEST_F(DeviceHaldenTest, RequestsGoOutWithTheirLayouts)
{
    CRecorder r;
    const double three[3] = {1.0, 2.0, -1.0};
    std::vector<BYTE> calibration(CDeviceHalden::kCalibrationBlock, 0x5A);
    std::vector<BYTE> block(CDeviceHalden::kAnalysisBlock, 0);
    block[0] = 1;
    // Marks the last byte of the 8376-byte block, so that the check at the end of the test notices
    // a message that arrives with its tail missing or altered.
    block[8375] = 0x77;
    ASSERT_TRUE(device.RequestStatus(&r));
    ASSERT_TRUE(device.SendValveMasks(0, 0x10));
    ASSERT_TRUE(device.SendValveMask(0x20000));
    // The two integers shrink to 16 bits and the double to a float: 1, 2 and 0.5 become 01 00, 02
    // 00 and 00 00 00 3F.
    ASSERT_TRUE(device.SendServo(1, 2, 0.5));
    ASSERT_TRUE(device.SendServoEnable(true));
    ASSERT_TRUE(device.SendElevator(2));
    ASSERT_TRUE(device.SendPressureCalibration(1.0, -1, 0x0304));
    ASSERT_TRUE(device.SendServoCalibration9());
    ASSERT_TRUE(device.SendTemperatureCalibration(2.0, 5));
    ASSERT_TRUE(device.SendPortVolumes(three, 7));
    ASSERT_TRUE(device.SendCalibrationBlock(calibration.data(), &r));
    ASSERT_TRUE(device.SendAnalysisBlock(block.data(), &r));
    ASSERT_TRUE(device.RequestPortData17(2, &r));
    // The port is the second argument here. The first goes out as 16 bits, so -1 becomes FF FF and
    // port 1 follows in byte 2.
    ASSERT_TRUE(device.RequestPortData20(-1, 1, &r));
    ASSERT_TRUE(device.RequestPortData22(0x0102, 0, &r));
    ASSERT_TRUE(device.SendRunControl26(0x10));
    ASSERT_TRUE(device.RequestReading());
    Settle();

    // Only the bytes in head are compared; nSize covers the whole message, so what lies beyond
    // head is checked for length alone.
    struct SExpect {
        BYTE id;
        std::vector<BYTE> head;   // the first bytes
        std::size_t nSize;
    };
    // Listed in the order of the calls above, because the comparison goes by index. Numbers are
    // low byte first: 1.0 as a float is 0x3F800000 and appears as 0, 0, 0x80, 0x3F.
    const std::vector<SExpect> expected = {
        {0, {}, 0},
        {1, {0, 0, 0, 0, 0x10, 0, 0, 0}, 8},
        {2, {0, 0, 2, 0}, 4},
        {3, {1, 0, 2, 0, 0, 0, 0, 0x3F}, 8},
        {4, {1}, 1},
        {7, {2}, 1},
        {8, {0, 0, 0x80, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 4, 3}, 12},
        {9, {}, 0},
        {11, {0, 0, 0, 0x40, 5, 0, 0, 0}, 8},
        {12, {0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x80, 0xBF, 7, 0, 0, 0}, 16},
        {14, {0x5A, 0x5A}, 244},
        {16, {1, 0}, 8376},
        {17, {2}, 1},
        {20, {0xFF, 0xFF, 0x01}, 4},
        {22, {0x02, 0x01, 0x00}, 4},
        {26, {0x10, 0}, 2},
        {27, {}, 0},
    };
    // Has to stop the test on a mismatch, since the loop indexes both lists with the same counter.
    ASSERT_EQ(far.received.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(expected[i].id));
        const auto& got = far.received[i];
        EXPECT_EQ(got.id, expected[i].id);
        // Also protects the next comparison, which copies head.size() bytes out of the received
        // message.
        ASSERT_EQ(got.bytes.size(), expected[i].nSize);
        EXPECT_EQ(std::vector<BYTE>(got.bytes.begin(), got.bytes.begin() + static_cast<long>(expected[i].head.size())),
                  expected[i].head);
    }
    // Entry 11 is the analysis block, message 16.
    EXPECT_EQ(far.received[11].bytes[8375], 0x77);
}

TEST_F(DeviceHaldenTest, RequestsWithABadPortSendNothing)
{
    CRecorder r;
    std::vector<BYTE> block(CDeviceHalden::kAnalysisBlock, 0);
    // Ports run from 0 to 2, and the first byte of the block names the port. The requests below
    // try 3 and -1, the values just outside the range.
    block[0] = 3;
    EXPECT_FALSE(device.SendAnalysisBlock(block.data(), &r));
    EXPECT_FALSE(device.RequestPortData17(3, &r));
    EXPECT_FALSE(device.RequestPortData20(0, -1, &r));
    Settle();
    EXPECT_TRUE(far.received.empty());
}

TEST_F(DeviceHaldenTest, AnalysisBlockReplyReachesOnlyItsPort)
{
    CRecorder port0, port2;
    std::vector<BYTE> block(CDeviceHalden::kAnalysisBlock, 0);
    ASSERT_TRUE(device.SendAnalysisBlock(block.data(), &port0));
    block[0] = 2;
    ASSERT_TRUE(device.SendAnalysisBlock(block.data(), &port2));
    Settle();
    // The reply's single byte is the port. Both ports are waiting, so the match goes by port and
    // not by the order of the requests.
    Reply(102, {2});
    EXPECT_TRUE(port0.calls.empty());
    EXPECT_EQ(port2.calls, std::vector<std::string>{"block 2"});
    Reply(102, {2});   // nobody waits any more
    EXPECT_EQ(port2.calls.size(), 1u);
}

TEST_F(DeviceHaldenTest, RepliesOfRequests18To20ShareOneRequesterPerPort)
{
    CRecorder first, second, other;
    ASSERT_TRUE(device.RequestPortData18(1, &first));
    // Takes over the entry that request 18 made for port 1. The replaced requester gets neither
    // the reply nor a lost notification.
    ASSERT_TRUE(device.RequestPortData20(5, 1, &second));
    ASSERT_TRUE(device.RequestPortData19(0, &other));
    Settle();
    Reply(104, WithPort(12, 1, 2));
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(second.calls, std::vector<std::string>{"104"});
    // The previous reply freed the entry, so the first recorder can wait on port 1 again, this
    // time through request 19.
    ASSERT_TRUE(device.RequestPortData19(1, &first));
    Reply(106, WithPort(12, 1, 2));
    EXPECT_EQ(first.calls, std::vector<std::string>{"106"});
    // Port 0 has its own entry, which the traffic on port 1 left alone.
    Reply(105, WithPort(8004, 0, 2));
    EXPECT_EQ(other.calls, std::vector<std::string>{"105"});
}

TEST_F(DeviceHaldenTest, TheCalibrationReplyHasNoPayload)
{
    CRecorder r;
    std::vector<BYTE> calibration(CDeviceHalden::kCalibrationBlock, 0);
    ASSERT_TRUE(device.SendCalibrationBlock(calibration.data(), &r));
    Settle();
    // data() of an empty vector may be null, so this also covers queueing a message that has a
    // length of zero and perhaps no pointer.
    Reply(101, {});
    EXPECT_EQ(r.calls, std::vector<std::string>{"calibration"});
}

TEST_F(DeviceHaldenTest, TwoPollsOneReplyGoesToTheSecond)
{
    CRecorder first, second;
    ASSERT_TRUE(device.RequestStatus(&first));
    // There is a single entry for the status poll, and the later request takes it over without
    // telling the first recorder.
    ASSERT_TRUE(device.RequestStatus(&second));
    Settle();
    Reply(100, std::vector<BYTE>(516, 0));
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(second.calls, std::vector<std::string>{"status 516"});
}

TEST_F(DeviceHaldenTest, FixedReceiversGetReadingAndState)
{
    CRecorder receiver;
    // Readings and states go to receivers set once. They need no request and stay in place after a
    // message, unlike the entries for replies.
    device.SetReadingReceiver(&receiver);
    device.SetStateReceiver(&receiver);
    // Any non-zero byte should count as on, hence 7 and not 1.
    Reply(110, {7});
    Reply(110, {0});
    // The bytes are 0x3FC00000 with the low byte first, which is 1.5 as a float.
    Reply(109, {0, 0, 0xC0, 0x3F});
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"state on", "state off", "reading 1.500000"}));
    device.SetStateReceiver(nullptr);
    Reply(110, {1});
    EXPECT_EQ(receiver.calls.size(), 3u);
}

TEST_F(DeviceHaldenTest, BadRepliesAreDroppedAndTheRequesterStillWaits)
{
    CRecorder r;
    Reply(100, std::vector<BYTE>(516, 0));   // nobody asked
    ASSERT_TRUE(device.RequestPortData21(1, &r));
    ASSERT_TRUE(device.RequestPortData18(2, &r));
    ASSERT_TRUE(device.RequestStatus(&r));
    Settle();
    struct SCase {
        BYTE id;
        std::vector<BYTE> bytes;
    };
    // The size is the accepted one, so only the point count in bytes 2 and 3 can get this message
    // dropped.
    std::vector<BYTE> tooMany = WithPort(16008, 1, 2);
    tooMany[2] = 0xE9;   // 1001 points
    tooMany[3] = 0x03;
    // The replies to requests 18 and 21 and to the status poll are each wrong in length, count or
    // port while a requester waits for that kind of message, so it is the content check that has
    // to reject them.
    const SCase bad[] = {
        {107, WithPort(16007, 1, 2)},  // one byte short
        {107, tooMany},
        {107, WithPort(16008, 3, 2)},  // port 3
        {104, WithPort(11, 2, 2)},
        {104, WithPort(12, -1, 2)},
        {100, std::vector<BYTE>(515, 0)},
        {109, {0, 0, 0}},
        {110, {}},
    };
    for (const SCase& c : bad)
        Reply(c.id, c.bytes);
    // Dropping is silent: the requester does not get a lost notification either.
    EXPECT_TRUE(r.calls.empty());
    // Each of the three entries must have survived the bad replies, or its good reply would reach
    // nobody.
    Reply(107, WithPort(16008, 1, 2));
    Reply(104, WithPort(12, 2, 2));
    Reply(100, std::vector<BYTE>(600, 0));   // longer is fine
    EXPECT_EQ(r.calls, (std::vector<std::string>{"107", "104", "status 600"}));
}

TEST_F(DeviceHaldenTest, IncomingSizesAreCapped)
{
    EXPECT_TRUE(device.AcceptMessageSize(107, 16008));
    EXPECT_TRUE(device.AcceptMessageSize(100, CDeviceHalden::kMaxReply));
    EXPECT_FALSE(device.AcceptMessageSize(100, CDeviceHalden::kMaxReply + 1));
    EXPECT_FALSE(device.AcceptMessageSize(100, 0xFFFFFFFF));
    // Reply ids run from 100 to 110, so 99 and 111 are refused however small the message is.
    EXPECT_FALSE(device.AcceptMessageSize(99, 4));
    EXPECT_FALSE(device.AcceptMessageSize(111, 4));
    // An oversized announcement gets no buffer at all, so a length sent by the far end cannot
    // force a huge allocation.
    EXPECT_EQ(device.AllocReceiveBuffer(100, 0x80000000), nullptr);
    // A huge status from the far end reaches nobody and the next one does.
    CRecorder r;
    ASSERT_TRUE(device.RequestStatus(&r));
    Reply(100, std::vector<BYTE>(CDeviceHalden::kMaxReply + 1, 0));
    EXPECT_TRUE(r.calls.empty());
    // Shows that the refused message cost neither the waiting entry nor the link's ability to
    // carry the next one.
    Reply(100, std::vector<BYTE>(516, 0));
    EXPECT_EQ(r.calls, std::vector<std::string>{"status 516"});
}

TEST_F(DeviceHaldenTest, AWithdrawnOrDestroyedRequesterIsNeverCalled)
{
    CRecorder kept;
    auto gone = std::make_unique<CRecorder>();
    ASSERT_TRUE(device.RequestStatus(gone.get()));
    ASSERT_TRUE(device.RequestPortData17(0, gone.get()));
    // This recorder is now known in three places: the status entry, port 0 of request 17 and the
    // state receiver. Its destruction has to clear them all.
    device.SetStateReceiver(gone.get());
    ASSERT_TRUE(device.RequestPortData17(1, &kept));
    // Withdraws by explicit call, while the other recorder is withdrawn by its destruction alone.
    device.CancelRequests(&kept);
    gone.reset();
    Settle();
    Reply(100, std::vector<BYTE>(516, 0));
    Reply(103, WithPort(16, 0, 4));
    Reply(103, WithPort(16, 1, 4));
    Reply(110, {1});
    // Only the surviving recorder can be inspected. For the destroyed one the check is that the
    // replies above do not call into freed memory.
    EXPECT_TRUE(kept.calls.empty());
}

TEST_F(DeviceHaldenTest, TheChannelIsAHandleOnItsUnitsConfiguration)
{
    EXPECT_EQ(device.GetConfig(), config);
    EXPECT_EQ(device.GetConfig()->GetInfo(), 2);
    // A handle, not a participant of the configuration dialog.
    EXPECT_FALSE(device.CInstConfigData::IsRegistered());
    // A channel may be built without a link and a configuration; the accessor then returns null.
    CDeviceHalden none(nullptr, nullptr);
    EXPECT_EQ(none.GetConfig(), nullptr);
}

TEST_F(DeviceHaldenTest, ARequesterOutlivesItsChannel)
{
    CRecorder r;
    {
        // The inner scope ends the channel while the recorder is still registered with it, the
        // reverse of the destruction order in the previous requester test.
        CDeviceHalden second(&a, config);
        ASSERT_TRUE(second.RequestStatus(&r));
    }
    SUCCEED();   // r's destructor must not reach the destroyed channel
}

TEST_F(DeviceHaldenTest, AFullQueueRefusesAndClearsTheEntry)
{
    CRecorder r;
    int nRefused = 0;
    int nSent = 0;
    // Nothing runs the medium inside the loop, so the queue cannot drain and some of the 80
    // requests must be refused.
    for (int i = 0; i < 80; ++i)
        (device.RequestPortData17(0, &r) ? nSent : nRefused)++;
    EXPECT_GT(nRefused, 0);
    EXPECT_TRUE(r.calls.empty());   // a refusal is the sending operation's answer
    Settle();
    // The return value has to be exact: each accepted request arrives and no refused one does.
    EXPECT_EQ(far.received.size(), static_cast<std::size_t>(nSent));
    Reply(103, WithPort(16, 0, 4));
    EXPECT_TRUE(r.calls.empty());   // the last request was refused: nobody waits
}

TEST_F(DeviceHaldenTest, ALinkResetTellsEveryOutstandingRequester)
{
    CRecorder poll, data;
    ASSERT_TRUE(device.RequestStatus(&poll));
    ASSERT_TRUE(device.RequestPortData21(2, &data));
    Settle();
    // Both requests have already crossed, so the reset loses the wait for an answer and not a
    // message still in the queue.
    ASSERT_EQ(far.received.size(), 2u);
    a.Initialize();
    Settle();
    EXPECT_EQ(poll.calls, std::vector<std::string>{"lost 0"});
    EXPECT_EQ(data.calls, std::vector<std::string>{"lost 21"});
    // The late reply of the old poll reaches nobody.
    Reply(100, std::vector<BYTE>(516, 0));
    EXPECT_EQ(poll.calls.size(), 1u);
}

TEST_F(DeviceHaldenTest, APollSentAgainAfterAResetIsAnsweredOnce)
{
    // Requests the status again from inside the loss callback. The new entry must outlive that
    // callback, so the channel cannot clear the entry after the call returns, or the final status
    // would reach nobody.
    class CRepoller : public CRecorder {
    public:
        CDeviceHalden* pDevice = nullptr;
        void OnRequestLost(BYTE id) override
        {
            CRecorder::OnRequestLost(id);
            pDevice->RequestStatus(this);
        }
    } poll;
    // Must be set before the reset, because the callback uses it without a check.
    poll.pDevice = &device;
    ASSERT_TRUE(device.RequestStatus(&poll));
    // The link resets its channels when it starts a reset and again when the
    // far end answers: a poll sent again in between is lost in turn, and
    // told so, until one goes out after the reset.
    a.Initialize();
    Settle();
    ASSERT_FALSE(poll.calls.empty());
    for (const std::string& call : poll.calls)
        EXPECT_EQ(call, "lost 0");
    ASSERT_FALSE(far.received.empty());
    EXPECT_EQ(far.received.back().id, 0);
    // How many polls are lost depends on the course of the reset, so the final check counts from
    // here and not from a fixed number.
    const std::size_t nLost = poll.calls.size();
    Reply(100, std::vector<BYTE>(516, 0));
    // The second reply finds no requester, which is why the count grows by one and not by two.
    Reply(100, std::vector<BYTE>(516, 0));
    ASSERT_EQ(poll.calls.size(), nLost + 1);
    EXPECT_EQ(poll.calls.back(), "status 516");
}

} // namespace
