// The TCP physical layer and the data link over it, against an independent
// peer (link_peer.py) on 127.0.0.1. Timers run time-scaled; nothing is
// measured.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameRecorder.h"
#include "PeerProcess.h"
#include "TestTransport.h"
#include "comm/CommDataLink.h"
#include "comm/CommPhysicalTCP.h"
#include "comm/CommTiming.h"
#include "platform/net/Socket.h"
#include "support/TestSupport.h"

namespace {

// Checks the bytes that the TCP layer and the data link put on the wire, and how they take bytes,
// closes and refusals from the peer. The fixture points the announcement at the peer's UDP port;
// Connected then brings up a layer and waits for both sides to agree that it is connected. From
// there a test sends commands to the peer and compares its report lines, or the frames recorded on
// this side, as lowercase hex like that made here. Waiting also pumps the event loop and timers,
// so the layer makes progress during the peer's wait calls.
std::string Hex(const std::vector<BYTE>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (BYTE b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

class CNotifyRecorder : public CCommPhysicalTCPNotify {
public:
    void OnConnected(CCommPhysicalTCP*) override { ++nConnected; }
    void OnFailed(CCommPhysicalTCP*, int) override { ++nFailed; }
    void OnClosed(CCommPhysicalTCP*) override { ++nClosed; }
    int nConnected = 0;
    int nFailed = 0;
    int nClosed = 0;
};

class CRecordingMonitor : public CCommMonitor {
public:
    using CCommMonitor::CCommMonitor;
    void OnLinkUp() override { ++nUp; }
    bool OnLinkTimeout(unsigned nRetryCount) override
    {
        asked.push_back(nRetryCount);
        // False lets the link go on retrying and true makes it give up, so a silent peer leads to
        // questions at 3 and 6 and then failure.
        return nRetryCount >= 6;
    }
    int nUp = 0;
    std::vector<unsigned> asked;
};

class PhysicalTcpTest : public ::testing::Test {
protected:
    // The loop is set up once, before the suite's first layer is created.
    static void SetUpTestSuite() { platform::net::EnsureNetworkEventLoop(); }
    void SetUp() override
    {
        NCommTiming::SetTimeScale(20);
        // These settings are static in the layer class, so they apply to layers the tests create
        // later, until TearDown puts the defaults back.
        SAnnounceSettings announce;
        announce.address = "127.0.0.1";
        announce.port = peer.UdpPort();
        announce.localPort = 0;
        CCommPhysicalTCP::SetAnnounceSettings(announce);
    }
    void TearDown() override
    {
        NCommTiming::SetTimeScale(1);
        CCommPhysicalTCP::SetAnnounceSettings(SAnnounceSettings());
    }
    // A layer aimed at the peer, announced and connected.
    std::unique_ptr<CCommPhysicalTCP> Connected(CCommPhysicalTCPNotify* pNotify = nullptr)
    {
        auto layer = std::make_unique<CCommPhysicalTCP>(pNotify);
        layer->SetAddresses(CStr(u"ABCDEF"), CStr(u"000"), CStr(u"127.0.0.1"), peer.TcpPort(), CStr(u"127.0.0.1"));
        layer->StartAnnouncement();
        // The peer's accept and the layer's own state change are separate events, so both are
        // awaited. WaitLine also uses up the earlier lines, the announcement's among them. EXPECT
        // is used because ASSERT needs a function returning void.
        EXPECT_FALSE(peer.WaitLine([](const std::string& l) { return l == "accepted"; }).empty());
        EXPECT_TRUE(peer.PumpUntil([&] { return layer->GetState() == CCommPhysicalTCP::STATE_CONNECTED; }));
        return layer;
    }

    // A fresh child process for each test, started before SetUp runs, which needs its UDP port.
    // Layers local to a test are destroyed before it.
    CPeerProcess peer;
};

TEST_F(PhysicalTcpTest, MessageNumbersStayDistinctAmongLiveLayers)
{
    auto first = std::make_unique<CCommPhysicalTCP>(nullptr);
    auto second = std::make_unique<CCommPhysicalTCP>(nullptr);
    // The exact values rely on no other layer being alive in the process: numbering starts at
    // 1125.
    EXPECT_EQ(first->GetMessageNumber(), 1125u);
    EXPECT_EQ(second->GetMessageNumber(), 1126u);
    first.reset();
    auto third = std::make_unique<CCommPhysicalTCP>(nullptr);
    EXPECT_NE(third->GetMessageNumber(), second->GetMessageNumber());
    // The number freed by the first layer is given out again rather than 1127.
    EXPECT_EQ(third->GetMessageNumber(), 1125u);
}

TEST_F(PhysicalTcpTest, TheAnnouncementCarriesModelSerialAndAddressThenTheLayerConnects)
{
    CNotifyRecorder notify;
    CCommPhysicalTCP layer(&notify);
    const CStr local40(u"1234567890123456789012345678901234567890");
    layer.SetAddresses(CStr(u"ABCDEF"), CStr(u"000"), CStr(u"127.0.0.1"), peer.TcpPort(), local40);
    // Of the 40 characters given, the first 31 are kept.
    EXPECT_EQ(layer.GetLocalAddress(), "1234567890123456789012345678901");
    BYTE bytes[12];
    layer.BuildAnnouncement(bytes);
    EXPECT_EQ(Hex(std::vector<BYTE>(bytes, bytes + 12)), "41424344" "30303000" "7f000001");

    layer.SetAddresses(CStr(u"ABCDEF"), CStr(u"000"), CStr(u"127.0.0.1"), peer.TcpPort(), CStr());
    layer.StartAnnouncement();
    // This wait must come before the one for "accepted", since a wait discards the lines it passes
    // over.
    EXPECT_EQ(peer.WaitLine([](const std::string& l) { return l.rfind("udp ", 0) == 0; }),
              "udp 41424344303030007f000001");
    EXPECT_FALSE(peer.WaitLine([](const std::string& l) { return l == "accepted"; }).empty());
    ASSERT_TRUE(peer.PumpUntil([&] { return notify.nConnected == 1; }));
    EXPECT_EQ(layer.GetState(), CCommPhysicalTCP::STATE_CONNECTED);
}

TEST_F(PhysicalTcpTest, FramesAreLengthPrefixedBothWays)
{
    auto layer = Connected();
    CFrameRecorder recorder(layer.get());
    const BYTE link[4] = {0, 0, 0x1E, 0x04};
    const BYTE upper[1] = {0x05};
    const BYTE data[3] = {1, 2, 3};
    layer->SendFrame(link, 4, upper, 1, data, 3);
    // The length word is low byte first and counts itself: 2 + 4 + 1 + 3 = 10, or 0a00.
    EXPECT_EQ(peer.NextFrame(), "0a0000001e0405010203");
    ASSERT_TRUE(peer.PumpUntil([&] { return recorder.nSent == 1; }));

    // A length word split over two reads; a frame of length 2 is committed
    // with length 0.
    peer.Do("sendsplit 070000001e0409 1");
    peer.Do("sendsplit 0200 1");
    ASSERT_TRUE(peer.PumpUntil([&] { return recorder.frames.size() == 2; }));
    // The recorded frame is without its length word: 7 - 2 = 5 bytes.
    EXPECT_EQ(Hex(recorder.frames[0]), "00001e0409");
    EXPECT_TRUE(recorder.frames[1].empty());
}

TEST_F(PhysicalTcpTest, AFullRingLeavesTheBytesInTheSocket)
{
    auto layer = Connected();
    CFrameRecorder recorder(layer.get());
    recorder.bHold = true;
    std::string burst;
    // Eleven frames of length 3, each with its index as the one payload byte; that is three more
    // than the ring's eight slots.
    for (int i = 0; i < 11; ++i) {
        static const char* digits = "0123456789abcdef";
        burst += std::string("0300") + digits[i / 16] + digits[i % 16];
    }
    peer.Do("send " + burst);
    ASSERT_TRUE(peer.PumpUntil([&] { return layer->GetFullSlots() == CCommPhysical::kRingSlots; }));
    // Extra rounds give the layer the chance to read on wrongly; the ring must stay just full.
    for (int i = 0; i < 20; ++i)
        CPeerProcess::Pump();
    EXPECT_EQ(layer->GetFullSlots(), CCommPhysical::kRingSlots);
    recorder.bHold = false;
    recorder.Drain();
    // No new command is sent here: the last three frames come from bytes that were waiting in the
    // socket.
    ASSERT_TRUE(peer.PumpUntil([&] { return recorder.frames.size() == 11; }));
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(recorder.frames[static_cast<std::size_t>(i)], std::vector<BYTE>{static_cast<BYTE>(i)}) << i;
}

TEST_F(PhysicalTcpTest, AfterACloseInMidFrameTheNextConnectionStartsAfresh)
{
    auto layer = Connected();
    CFrameRecorder recorder(layer.get());
    // Half a frame, then the peer goes: the layer announces and reconnects
    // by itself.
    peer.Do("send 09000000");
    // The length word promised 9 bytes and 4 have come, so the layer is still waiting for 5 when
    // the connection ends.
    peer.Do("close");
    // Connected has already used up the first "udp" and "accepted" lines, so these two waits match
    // the new connection.
    EXPECT_FALSE(peer.WaitLine([](const std::string& l) { return l.rfind("udp ", 0) == 0; }).empty());
    EXPECT_FALSE(peer.WaitLine([](const std::string& l) { return l == "accepted"; }).empty());
    ASSERT_TRUE(peer.PumpUntil([&] { return layer->GetState() == CCommPhysicalTCP::STATE_CONNECTED; }));
    EXPECT_EQ(recorder.nReconnects, 1);
    peer.Do("send 0600aabbccdd");
    ASSERT_TRUE(peer.PumpUntil([&] { return recorder.frames.size() == 1; }));
    // Had the old half frame been kept, its missing 5 bytes would have been taken from here,
    // starting with the length word 0600.
    EXPECT_EQ(Hex(recorder.frames[0]), "aabbccdd");
}

TEST_F(PhysicalTcpTest, ALengthWordOutOfRangeDropsTheConnection)
{
    // A length of 1 is less than the word's own two bytes, and 1039 is one more than the largest
    // accepted, 1038.
    for (const char* word : {"0100", "0f04"}) {   // 1 and 1039
        SCOPED_TRACE(word);
        auto layer = Connected();
        CFrameRecorder recorder(layer.get());
        peer.Do(std::string("send ") + word + "00000000");
        EXPECT_FALSE(peer.WaitLine([](const std::string& l) { return l == "closed"; }).empty());
        EXPECT_NE(layer->GetRecvError(), 0);
        EXPECT_TRUE(recorder.frames.empty());
        // It comes back by itself.
        EXPECT_FALSE(peer.WaitLine([](const std::string& l) { return l == "accepted"; }).empty());
    }
    // The largest length a slot holds is taken.
    auto layer = Connected();
    CFrameRecorder recorder(layer.get());
    // 0e04 is 0x040E = 1038, that is 2 for the word and 1036 of payload, written as two hex digits
    // a byte.
    peer.Do("send 0e04" + std::string(1036 * 2, 'a'));
    ASSERT_TRUE(peer.PumpUntil([&] { return recorder.frames.size() == 1; }));
    EXPECT_EQ(recorder.frames[0].size(), 1036u);
}

TEST_F(PhysicalTcpTest, ARestartKeepsAWorkingConnection)
{
    auto layer = Connected();
    CFrameRecorder recorder(layer.get());
    layer->Restart();
    // Time for a close or a new connection to show itself, if the restart had caused one.
    for (int i = 0; i < 200; ++i)
        CPeerProcess::Pump();
    EXPECT_EQ(layer->GetState(), CCommPhysicalTCP::STATE_CONNECTED);
    peer.Do("send 0400eeff");
    ASSERT_TRUE(peer.PumpUntil([&] { return recorder.frames.size() == 1; }));
    // The member lines keeps what the waits discarded, so a "closed" at any point up to here is
    // found.
    for (const std::string& line : peer.lines)
        EXPECT_NE(line, "closed");
}

TEST_F(PhysicalTcpTest, TheLinksFramesAfterAResetAreExact)
{
    auto layer = Connected();
    CCommDataLink link(layer.get());
    CRecordingMonitor monitor(&link);
    monitor.Register();
    CRecordingTransport startup(&link, 0);
    CRecordingTransport operation(&link, 1);

    link.Initialize();
    // Length 6 means the word and the four-byte link header with no payload.
    EXPECT_EQ(peer.NextFrame(), "06000000e003");   // reset request
    ASSERT_TRUE(peer.PumpUntil([&] { return monitor.nUp == 1; }));
    ASSERT_TRUE(startup.QueueMessage(4, nullptr, 0));
    // Length 7 adds one byte, the message id 4. The header's last byte is 00 for channel 0 and 04
    // for channel 1, as in the request further down.
    EXPECT_EQ(peer.NextFrame(), "070000001e0004");   // identify request on channel 0

    peer.Do("send 06000000e003");                   // the far end resets
    EXPECT_EQ(peer.NextFrame(), "06000000ff03");   // reset reply
    // Queued only after the reset reply has been seen, because a reset discards messages still in
    // the queue.
    ASSERT_TRUE(operation.QueueMessage(0, nullptr, 0));
    EXPECT_EQ(peer.NextFrame(), "070000001e0400");   // request 0 on channel 1

    // Idle: polls, and nothing else, with the poll timer at 5 s (scaled).
    EXPECT_EQ(peer.NextFrame(), "06000000fe03");
    // NextFrame returns the very next frame reported, so anything sent between the two polls would
    // fail here.
    EXPECT_EQ(peer.NextFrame(), "06000000fe03");
    EXPECT_EQ(link.GetTimer(CCommDataLink::kPollTimer).GetDuration(), NCommTiming::Scaled(5000));

    // A message from the far end reaches the channel.
    peer.Do("send 0a0000001e04070a0b0c");
    ASSERT_TRUE(peer.PumpUntil([&] { return operation.received.size() == 1; }));
    // The frame's 10 bytes are 2 of length, 4 of link header, the id 7 and three data bytes.
    EXPECT_EQ(operation.received[0].id, 7);
    EXPECT_EQ(operation.received[0].bytes, std::vector<BYTE>({10, 11, 12}));
}

TEST_F(PhysicalTcpTest, TheMonitorIsAskedAtRetryCounts3And6)
{
    auto layer = Connected();
    CCommDataLink link(layer.get());
    CRecordingMonitor monitor(&link);
    monitor.Register();
    peer.Do("autoreset off");
    // The peer has to stop answering resets before this, or the first request could succeed.
    link.Initialize();
    ASSERT_TRUE(peer.PumpUntil([&] { return link.IsFailed(); }));
    EXPECT_EQ(monitor.asked, std::vector<unsigned>({3, 6}));
    // PumpUntil stores the peer's lines without using them up, so the six requests sent before the
    // failure can still be read here.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(peer.NextFrame(), "06000000e003") << i;
}

TEST_F(PhysicalTcpTest, AfterAReconnectTheLinkResetsBeforeAnyData)
{
    auto layer = Connected();
    CCommDataLink link(layer.get());
    CRecordingTransport operation(&link, 1);
    link.Initialize();
    EXPECT_EQ(peer.NextFrame(), "06000000e003");
    ASSERT_TRUE(peer.PumpUntil([&] { return !link.IsInitializing(); }));
    // Taken as a base because the first start may already have counted resets; only the increase
    // matters.
    const int resets = operation.nLinkResets;
    peer.Do("close");
    EXPECT_FALSE(peer.WaitLine([](const std::string& l) { return l == "accepted"; }).empty());
    // The wait for "accepted" dropped frames reported earlier, such as polls on the old
    // connection, so this is the first one on the new connection.
    EXPECT_EQ(peer.NextFrame(), "06000000e003");
    ASSERT_TRUE(peer.PumpUntil([&] { return !link.IsInitializing(); }));
    EXPECT_GT(operation.nLinkResets, resets);
    ASSERT_TRUE(operation.QueueMessage(0, nullptr, 0));
    EXPECT_EQ(peer.NextFrame(), "070000001e0400");
}

TEST_F(PhysicalTcpTest, AnEmptyAnnouncementAddressSendsNoneAndStillConnects)
{
    SAnnounceSettings none;
    none.address.clear();
    // Replaces what SetUp set, and must come before the announcement starts.
    CCommPhysicalTCP::SetAnnounceSettings(none);
    CNotifyRecorder notify;
    CCommPhysicalTCP layer(&notify);
    layer.SetAddresses(CStr(u"ABCD"), CStr(u"123"), CStr(u"127.0.0.1"), peer.TcpPort(), CStr());
    layer.StartAnnouncement();
    EXPECT_FALSE(peer.WaitLine([](const std::string& l) { return l == "accepted"; }).empty());
    ASSERT_TRUE(peer.PumpUntil([&] { return notify.nConnected == 1; }));
    // The waits above may have passed over an announcement line, so the full record is searched.
    for (const std::string& line : peer.lines)
        EXPECT_NE(line.rfind("udp ", 0), 0u) << line;
}

TEST_F(PhysicalTcpTest, ARefusedConnectionIsReportedToTheOwner)
{
    CNotifyRecorder notify;
    CCommPhysicalTCP layer(&notify);
    // Nothing listens for TCP on the peer's UDP port.
    layer.SetAddresses(CStr(u"ABCD"), CStr(u"123"), CStr(u"127.0.0.1"), peer.UdpPort(), CStr());
    // Connected cannot be used here, as it waits for an "accepted" line that a refused connection
    // does not bring.
    layer.StartAnnouncement();
    ASSERT_TRUE(peer.PumpUntil([&] { return notify.nFailed == 1; }));
    EXPECT_TRUE(layer.HasFailed());
    EXPECT_EQ(notify.nConnected, 0);
}

} // namespace
