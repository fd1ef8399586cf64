// The operation and manual channels against the independent degas unit over
// loopback: replies reach their own requesters, garbled replies are dropped
// without shifting later ones, and manual commands arrive as one record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Bytes.h"
#include "DegasPeer.h"
#include "degas/unit/ComDGXMan.h"
#include "degas/unit/ComDGXOp.h"
#include "degas/unit/ManualDGX.h"

using namespace degastest;

namespace {

// Notes each callback by name in the order it comes. Comparing the whole list catches a missing
// reply as well as a second or misdirected one. The gauge and transducer values are not kept, so
// these tests check who was called and not with what number.
class CRequester : public CComDGXOpFENotify {
public:
    using CComDGXOpFENotify::CComDGXOpFENotify;
    std::vector<std::string> calls;
    void OnOpen(const BYTE*) override { calls.push_back("open"); }
    void OnCalibration(const BYTE*) override { calls.push_back("calibration"); }
    void OnCalibrationWritten() override { calls.push_back("written"); }
    void OnInitialisationEnded() override { calls.push_back("ended"); }
    void OnSetResult(std::int32_t n) override { calls.push_back("result " + std::to_string(n)); }
    void OnVacuumGauge(float) override { calls.push_back("gauge"); }
    void OnTransducer(float) override { calls.push_back("transducer"); }
    void OnStatus(const BYTE*) override { calls.push_back("status"); }
};

class ChannelPeer : public ::testing::Test {
protected:
    explicit ChannelPeer(std::vector<std::string> options = {}) : peer(std::move(options)), net(peer) {}
    void SetUp() override
    {
        // Both channels are attached before the link connects, so they are in place for the first
        // message.
        op = std::make_unique<CComDGXOpFE>(net.link.get());
        man = std::make_unique<CComDGXManFE>(net.link.get());
        ASSERT_TRUE(net.Connect());
    }
    void TearDown() override
    {
        // The channels were given a raw pointer to the link, so they are destroyed while net still
        // holds it.
        op.reset();
        man.reset();
    }
    // Waits until the peer reports having sent this many messages on 26.
    void WaitSent(std::size_t n)
    {
        // Lines are matched by prefix, and messages sent on other channels do not count. The wait
        // ends at n or more, so a test must know how many replies its garbling options produce.
        peer.PumpUntil([&] {
            std::size_t sent = 0;
            for (const auto& l : peer.lines)
                sent += l.rfind("sent 26 ", 0) == 0 ? 1 : 0;
            return sent >= n;
        });
        // A "sent" line tells only what the peer has done. The link gets more time here so that
        // the last message can also be handled on this side before the test looks.
        peer.Settle();
    }

    // Members are built in this order and destroyed in reverse. The peer has to come before net,
    // which is constructed from it, and the channels come last because they use net's link.
    CVirtualClock clock;
    CDegasPeer peer;
    CDegasLink net;
    std::unique_ptr<CComDGXOpFE> op;
    std::unique_ptr<CComDGXManFE> man;
};

class ChannelPeerGarbledLengths : public ChannelPeer {
protected:
    ChannelPeerGarbledLengths() : ChannelPeer({"--garble", "length"}) {}
};

class ChannelPeerStrayReplies : public ChannelPeer {
protected:
    ChannelPeerStrayReplies() : ChannelPeer({"--garble", "stray,codes"}) {}
};

TEST_F(ChannelPeer, TwoRequestsBackToBackGetTheirRepliesAtTheirOwnRequesters)
{
    CRequester a;
    CRequester b;
    ASSERT_TRUE(op->ReadVacuumGauge(&a));
    ASSERT_TRUE(op->ReadTransducer(&b));
    ASSERT_TRUE(peer.PumpUntil([&] { return !a.calls.empty() && !b.calls.empty(); }));
    EXPECT_EQ(a.calls, std::vector<std::string>{"gauge"});
    EXPECT_EQ(b.calls, std::vector<std::string>{"transducer"});
    EXPECT_EQ(op->GetPendingCount(), 0u);
    // Each entry is the message code, a space and the payload in hex. These two requests carry no
    // payload, so only the code and the space remain.
    EXPECT_EQ(peer.Received(26), (std::vector<std::string>{"7 ", "8 "}));
}

TEST_F(ChannelPeer, EveryRequestGoesOutWithItsCodeAndPayload)
{
    CRequester a;
    BYTE record[72] = {};
    record[64] = 1;
    const BYTE six[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(op->Open(&a));
    ASSERT_TRUE(op->ReadCalibration(1, &a));
    ASSERT_TRUE(op->WriteCalibration(record, &a));
    ASSERT_TRUE(op->EndInitialisation(&a));
    // The second argument has four different bytes so that its order on the wire shows: 0x01020304
    // must arrive as 04030201, after 1.0 as 0000803f.
    ASSERT_TRUE(op->SetPressureScale(1.0f, 0x01020304, &a));
    ASSERT_TRUE(op->SetVacuumLevel(2.0f, 5, &a));
    ASSERT_TRUE(op->SendRequest6(six, &a));
    ASSERT_TRUE(op->RequestStatus(&a));
    BackfillBlockKex backfill;
    backfill.count = 1;
    backfill.ports[0] = 5;
    ASSERT_TRUE(op->Backfill(backfill));
    ASSERT_TRUE(op->CheckPort(2));
    ASSERT_TRUE(op->CancelPort(3));
    ASSERT_TRUE(op->ReleasePort(4));
    // Ports run from 0 to 5, so 5 is the last one accepted. Both 6 and -1 are refused, and so is a
    // backfill that names port 6 in its list.
    ASSERT_TRUE(op->SkipStage(5));
    // Refused before anything is sent.
    EXPECT_FALSE(op->SkipStage(6));
    EXPECT_FALSE(op->CheckPort(-1));
    backfill.ports[0] = 6;
    EXPECT_FALSE(op->Backfill(backfill));
    // Eight of the requests name a requester and get a reply. The five port commands name none, so
    // they cannot be waited for in this way.
    ASSERT_TRUE(peer.PumpUntil([&] { return a.calls.size() == 8; }));
    EXPECT_EQ(a.calls, (std::vector<std::string>{"open", "calibration", "written", "ended", "result 1", "result 1",
                                                 "result 1", "status"}));
    // The port commands were sent last and bring no callback, so the peer needs time to receive
    // them before the count of 13, eight plus five, can be checked.
    peer.Settle();
    const std::vector<std::string> got = peer.Received(26);
    ASSERT_EQ(got.size(), 13u);
    EXPECT_EQ(got[1], "1 01000000");
    // The code and space take two characters, and the 72-byte block takes 144 hex digits.
    EXPECT_EQ(got[2].size(), 2 + 144u);
    EXPECT_EQ(got[4], "4 0000803f04030201");
    EXPECT_EQ(got[5], "5 0000004005000000");
    EXPECT_EQ(got[6], "6 0102030405060708");
    // The payload is eight words: a zero, the count of 1, port 5 in the first place, and five
    // zeros.
    EXPECT_EQ(got[8], "12 00000000010000000500000000000000000000000000000000000000" "00000000");
    EXPECT_EQ(got[9], "13 02000000");
    EXPECT_EQ(got[10], "14 03000000");
    EXPECT_EQ(got[11], "15 04000000");
    EXPECT_EQ(got[12], "16 05000000");
}

TEST_F(ChannelPeerGarbledLengths, AWrongLengthIsDroppedWithoutTakingTheRequest)
{
    CRequester a;
    CRequester b;
    CRequester c;
    BYTE record[72] = {};
    ASSERT_TRUE(op->SetPressureScale(1.0f, 0, &a));
    ASSERT_TRUE(op->SetVacuumLevel(1.0f, 0, &b));
    ASSERT_TRUE(op->WriteCalibration(record, &c));
    // Per request: an 8-byte 104, then the 4-byte one; 102 with a payload.
    WaitSent(5);
    EXPECT_EQ(a.calls, std::vector<std::string>{"result 1"});
    EXPECT_EQ(b.calls, std::vector<std::string>{"result 1"});
    // This callback carries no data, so the four extra bytes on the 102 do not stop it from being
    // accepted. A 104 carries a result, and there the length decides.
    EXPECT_EQ(c.calls, std::vector<std::string>{"written"});
    EXPECT_EQ(op->GetPendingCount(), 0u);
    int nLong = 0;
    for (const auto& l : peer.lines)
        nLong += l == "sent 26 104 0100000000000000" ? 1 : 0;
    // Proves that the peer really sent both long replies. Without this check the test would also
    // pass if no garbling had taken place.
    EXPECT_EQ(nLong, 2);
    EXPECT_NE(std::find(peer.lines.begin(), peer.lines.end(), "sent 26 102 aabbccdd"), peer.lines.end());

    // A manual status of another length does not take the awaiting request.
    class CStatus : public CComDGXManFENotify {
    public:
        int n = 0;
        void OnStatus(const BYTE*) override { ++n; }
    } s;
    ASSERT_TRUE(man->RequestStatus(&s));
    ASSERT_TRUE(peer.PumpUntil([&] { return s.n == 1; }));
    // A further pump after the first status shows that the reply of the wrong length does not turn
    // up later as a second call.
    peer.Settle();
    EXPECT_EQ(s.n, 1);
    EXPECT_EQ(man->GetPendingCount(), 0u);
}

TEST_F(ChannelPeerStrayReplies, AReplyOfAnotherCodeNeverReachesTheWrongRequester)
{
    CRequester a;
    CRequester b;
    // The peer puts a 106 before the 105 and a 105 before the 106, each
    // with an unknown code in front.
    ASSERT_TRUE(op->ReadVacuumGauge(&a));
    ASSERT_TRUE(op->ReadTransducer(&b));
    // Each request brings three messages: the unknown code, the other request's reply and then its
    // own. Two requests make six.
    WaitSent(6);
    EXPECT_EQ(a.calls, std::vector<std::string>{"gauge"});
    EXPECT_EQ(b.calls, std::vector<std::string>{"transducer"});
    EXPECT_EQ(op->GetPendingCount(), 0u);
}

TEST_F(ChannelPeer, ARequesterGoneBeforeItsReplyIsNeverCalled)
{
    // With automatic answers off, the test decides when each reply comes and can destroy a
    // requester while its request is still waiting.
    peer.Do("answer 26 off");
    auto gone = std::make_unique<CRequester>();
    CRequester later;
    ASSERT_TRUE(op->ReadVacuumGauge(gone.get()));
    ASSERT_TRUE(op->ReadVacuumGauge(&later));
    gone.reset();
    // The entry stays in the queue although its requester is gone. If it were removed, the first
    // reply would be handed to the later requester, and every reply after it would be shifted by
    // one.
    EXPECT_EQ(op->GetPendingCount(), 2u);
    // The first reply is consumed for the gone requester, the second is the
    // later one's.
    peer.Do("send 26 105 0000803f");
    peer.Settle();
    EXPECT_TRUE(later.calls.empty());
    EXPECT_EQ(op->GetPendingCount(), 1u);
    peer.Do("send 26 105 00000040");
    ASSERT_TRUE(peer.PumpUntil([&] { return !later.calls.empty(); }));
    EXPECT_EQ(later.calls, std::vector<std::string>{"gauge"});
    // A reply with nothing awaiting is dropped.
    peer.Do("send 26 105 00000040");
    // 304 hex digits make a status reply of 152 bytes, sent here while no status request is
    // waiting.
    peer.Do("send 26 107 " + std::string(304, '0'));
    peer.Settle();
    EXPECT_EQ(later.calls.size(), 1u);
}

TEST_F(ChannelPeer, AThirtyThirdAwaitingRequestIsRefusedAndALinkResetEmptiesTheQueues)
{
    peer.Do("answer 26 off");
    peer.Do("answer 27 off");
    CRequester a;
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(op->RequestStatus(&a)) << i;
    // The limit of 32 covers the whole channel, not one kind of request: Open is refused on the
    // next line although all the waiting entries are status requests.
    EXPECT_FALSE(op->RequestStatus(&a));
    EXPECT_FALSE(op->Open(&a));
    EXPECT_TRUE(op->CheckPort(0));   // requests without reply still go
    EXPECT_EQ(op->GetPendingCount(), 32u);
    // The manual channel has a queue of its own and takes 32 requests while the operation channel
    // is full.
    class CStatus : public CComDGXManFENotify {} s;
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(man->RequestStatus(&s)) << i;
    EXPECT_FALSE(man->RequestStatus(&s));
    peer.Settle();
    net.link->Initialize();
    ASSERT_FALSE(peer.WaitLine([](const std::string& l) { return l == "reset"; }).empty());
    // The peer's "reset" line alone is not enough. The link must also have finished initialising
    // on this side before the queues are checked.
    ASSERT_TRUE(peer.PumpUntil([&] { return !net.link->IsInitializing(); }));
    EXPECT_EQ(op->GetPendingCount(), 0u);
    EXPECT_EQ(man->GetPendingCount(), 0u);
    // A reply from before the reset now finds nobody.
    peer.Do("send 26 107 " + std::string(304, '0'));
    peer.Settle();
    // The list is still empty, so neither the reset nor the late reply called the requester.
    EXPECT_TRUE(a.calls.empty());
}

TEST_F(ChannelPeer, ManualCommandsArriveAsOneRecordAndChangeTheUnitsStatus)
{
    CManualDGXSrc src(std::vector<BYTE>(192, 0).data(), man.get());
    ASSERT_TRUE(src.CloseValve(4));
    ASSERT_TRUE(src.OpenValve(8));
    ASSERT_TRUE(src.PulseValve(0));
    ASSERT_TRUE(src.SetServo(true, 300.0));
    ASSERT_TRUE(src.SetHeater(2, true, 150.0, 10.0));
    ASSERT_TRUE(src.AcknowledgePortRequests(true, false, {0, 3}));
    // Valve numbers go up to 8 and heater ports up to 5. Both calls are refused, which is why
    // exactly six messages are expected below.
    EXPECT_FALSE(src.OpenValve(9));
    EXPECT_FALSE(src.SetHeater(6, true, 1, 1));
    ASSERT_TRUE(peer.PumpUntil([&] { return peer.Received(27).size() == 6; }));
    const std::vector<std::string> got = peer.Received(27);
    auto words = [](const std::string& line) { return FromHex(line.substr(line.find(' ') + 1)); };
    const auto close4 = words(got[0]);
    // The first word is the command and the second counts the bytes after it: 4 + 4 + 120 = 128.
    ASSERT_EQ(close4.size(), 128u);   // one message of 128 bytes
    EXPECT_EQ(got[0].substr(0, 2), "1 ");
    EXPECT_EQ(I32(close4.data(), 0), 6);
    EXPECT_EQ(I32(close4.data(), 4), 120);
    // Three valve lists follow, starting at 8 to open, at 48 to close and at 88 to pulse. Each is
    // ended by 255, so an empty list begins with 255. Zero could not end a list, because it is a
    // valve number, as the pulse of valve 0 shows.
    EXPECT_EQ(I32(close4.data(), 8), 255);
    EXPECT_EQ(I32(close4.data(), 48), 4);
    EXPECT_EQ(I32(close4.data(), 52), 255);
    EXPECT_EQ(I32(close4.data(), 88), 255);
    const auto open8 = words(got[1]);
    EXPECT_EQ(I32(open8.data(), 8), 8);
    EXPECT_EQ(I32(open8.data(), 12), 255);
    EXPECT_EQ(I32(open8.data(), 48), 255);
    const auto pulse0 = words(got[2]);
    EXPECT_EQ(I32(pulse0.data(), 88), 0);
    EXPECT_EQ(I32(pulse0.data(), 92), 255);
    // The same head as above: command 7, then 8 bytes, which are 300.0 as a float and 1 for on.
    EXPECT_EQ(Hex(words(got[3])), "07000000" "08000000" "00009643" "01000000");
    EXPECT_EQ(Hex(words(got[4])), "09000000" "10000000" "00001643" "00002041" "01000000" "02000000");
    // 0x28 is 40 bytes: the four words written out take 16, and the 48 zero digits make the other
    // 24.
    EXPECT_EQ(Hex(words(got[5])), "0b000000" "28000000" "00000000" "03000000" "06000000" "08000000" + std::string(48, '0'));

    // The unit carried them out: its next status shows them.
    class CStatus : public CComDGXManFENotify {
    public:
        std::vector<BYTE> last;
        void OnStatus(const BYTE* p) override { last.assign(p, p + 192); }
    } s;
    ASSERT_TRUE(man->RequestStatus(&s));
    ASSERT_TRUE(peer.PumpUntil([&] { return !s.last.empty(); }));
    const ManualStatusKex m = ManualStatusKex::Read(s.last.data());
    EXPECT_EQ(m.valve8, 1);
    EXPECT_EQ(m.ports[4].valve, 0);
    EXPECT_EQ(m.servoControlling, 1);
    EXPECT_EQ(m.servoTarget, 300.0f);
    EXPECT_EQ(m.ports[2].heater, 1);
    EXPECT_EQ(m.ports[2].target, 150.0f);
}

TEST(ChannelRefusal, ARequestTheTransportRefusesIsNotQueued)
{
    // A link whose physical layer never connects keeps everything queued.
    CVirtualClock clock;
    CCommPhysicalTCP layer(nullptr);
    CCommDataLink link(&layer);
    CComDGXOpFE op(&link);
    CComDGXManFE man(&link);
    int nSent = 0;
    while (op.CheckPort(0))
        ++nSent;
    // The transport accepts 64 messages while nothing can leave, and the next CheckPort returns
    // false, which ends the loop.
    EXPECT_EQ(nSent, 64);
    CRequester a;
    EXPECT_FALSE(op.RequestStatus(&a));
    // The refused request must leave no entry behind. An entry without a sent message would
    // swallow the next reply, which belongs to someone else.
    EXPECT_EQ(op.GetPendingCount(), 0u);
    class CStatus : public CComDGXManFENotify {} s;
    // The manual channel still accepts 64 messages after the operation channel is full, so one
    // channel's backlog does not use up the other's room.
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(man.SendScript(8, std::vector<BYTE>(8, 0).data()));
    EXPECT_FALSE(man.RequestStatus(&s));
    EXPECT_EQ(man.GetPendingCount(), 0u);
}

} // namespace
