// The data link over the lossy in-process medium: sequence numbers, the
// window, acknowledgements, resends, compression, CRC and the reset
// handshake.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "LossyPhysical.h"
#include "TestTransport.h"
#include "VirtualClock.h"
#include "comm/CommDataLink.h"
#include "comm/CommTiming.h"
#include "comm/LinkCodec.h"

namespace {

struct SFrame {
    WORD crc;
    WORD control;
    std::vector<BYTE> payload;
    unsigned Ack() const { return control & 0x1F; }
    unsigned Seq() const { return (control >> 5) & 0x1F; }
    unsigned Channel() const { return (control >> 10) & 0x1F; }
    bool Compressed() const { return (control & 0x8000) != 0; }
};

SFrame Parse(const std::vector<BYTE>& frame)
{
    SFrame f{static_cast<WORD>(frame[0] | (frame[1] << 8)), static_cast<WORD>(frame[2] | (frame[3] << 8)),
             std::vector<BYTE>(frame.begin() + 4, frame.end())};
    return f;
}

// A frame as the far end would send it over an unreliable layer.
std::vector<BYTE> MakeFrame(WORD control, const std::vector<BYTE>& payload = {})
{
    // Sized at once: an insert after the four bytes makes g++ 12 at -O2
    // warn of a copy out of bounds that is none (-Warray-bounds).
    std::vector<BYTE> frame(4 + payload.size());
    frame[2] = static_cast<BYTE>(control & 0xFF);
    frame[3] = static_cast<BYTE>(control >> 8);
    std::copy(payload.begin(), payload.end(), frame.begin() + 4);
    const WORD crc = NLinkCodec::Crc16(0, frame.data() + 2, frame.size() - 2);
    frame[0] = static_cast<BYTE>(crc & 0xFF);
    frame[1] = static_cast<BYTE>(crc >> 8);
    return frame;
}

void Inject(CCommPhysical& end, const std::vector<BYTE>& frame)
{
    BYTE* pSlot = end.GetWriteSlot();
    ASSERT_NE(pSlot, nullptr);
    std::copy(frame.begin(), frame.end(), pSlot);
    end.CommitWriteSlot(frame.size());
}

bool IsData(const SFrame& f)
{
    return f.Seq() != 31 && !f.payload.empty();
}

class CCountingMonitor : public CCommMonitor {
public:
    using CCommMonitor::CCommMonitor;
    std::vector<unsigned> asked;
    int nUp = 0;
    unsigned nTakeOverAt = 0;
    void OnLinkUp() override { ++nUp; }
    bool OnLinkTimeout(unsigned nRetryCount) override
    {
        asked.push_back(nRetryCount);
        return nTakeOverAt != 0 && nRetryCount >= nTakeOverAt;
    }
};

class DataLinkTest : public ::testing::Test {
protected:
    void TearDown() override { CCommDataLink::SetResendTimeout(CCommDataLink::kDefaultResendTimeout); }
    CVirtualClock clock;
};

TEST_F(DataLinkTest, InWindowCountsCircularly)
{
    struct SCase {
        unsigned n, lo, hi;
        bool in;
    } cases[] = {
        {0, 29, 1, true}, {29, 29, 1, true}, {30, 29, 1, true}, {1, 29, 1, false}, {28, 29, 1, false},
        {5, 5, 5, false}, {5, 5, 6, true},   {6, 5, 6, false},  {31, 0, 30, false}, {30, 0, 30, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CCommDataLink::InWindow(c.n, c.lo, c.hi), c.in) << c.n << " in [" << c.lo << "," << c.hi << ")";
}

TEST_F(DataLinkTest, SequenceNumbersWrapFrom30To0)
{
    CLossyMedium medium;
    CCommDataLink a(&medium.End(0));
    CCommDataLink b(&medium.End(1));
    CRecordingTransport ta(&a, 3);
    CRecordingTransport tb(&b, 3);
    std::vector<BYTE> bytes(40);
    for (BYTE i = 0; i < 40; ++i) {
        bytes[i] = i;
        ASSERT_TRUE(ta.QueueMessage(i, &bytes[i], 1));
    }
    ASSERT_TRUE(medium.Run([&] { return tb.received.size() == 40 && ta.sent.size() == 40; }));
    std::vector<unsigned> seqs;
    for (const auto& frame : medium.End(0).sent)
        if (IsData(Parse(frame)))
            seqs.push_back(Parse(frame).Seq());
    ASSERT_EQ(seqs.size(), 40u) << ::testing::PrintToString(seqs);
    for (std::size_t i = 0; i < seqs.size(); ++i)
        EXPECT_EQ(seqs[i], i % 31) << i;
    for (BYTE i = 0; i < 40; ++i)
        EXPECT_EQ(tb.received[i].bytes, std::vector<BYTE>{i});
    EXPECT_EQ(ta.sent.size(), 40u);
}

TEST_F(DataLinkTest, AnAckOfZeroIsValidWithAckExpected29AndNext1)
{
    CLossyMedium medium;
    CCommDataLink a(&medium.End(0));
    a.SetSequenceState(29, 1, 0);
    ASSERT_EQ(a.GetNumBuffered(), 3);
    // The far end acknowledges frame 0 (and with it 29 and 30).
    Inject(medium.End(0), MakeFrame(static_cast<WORD>(0 | (5 << 5))));
    EXPECT_EQ(a.GetAckExpected(), 1);
    EXPECT_EQ(a.GetNumBuffered(), 0);
    // An ack outside the window changes nothing.
    a.SetSequenceState(29, 1, 0);
    Inject(medium.End(0), MakeFrame(static_cast<WORD>(1 | (5 << 5))));
    EXPECT_EQ(a.GetAckExpected(), 29);
    EXPECT_EQ(a.GetNumBuffered(), 3);
}

TEST_F(DataLinkTest, ThirtyUnacknowledgedFramesStopSending)
{
    CLossyMedium medium;
    CCommDataLink a(&medium.End(0));
    CRecordingTransport ta(&a, 1);
    // No link on the far end: nothing is ever acknowledged.
    std::vector<BYTE> bytes(40, 0x55);
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(ta.QueueMessage(static_cast<BYTE>(i), &bytes[static_cast<std::size_t>(i)], 1));
    auto dataFrames = [&] {
        int n = 0;
        for (const auto& frame : medium.End(0).sent)
            n += IsData(Parse(frame)) ? 1 : 0;
        return n;
    };
    // Before the first resend time-out only the window goes out.
    medium.Run([] { return false; }, CCommDataLink::kDefaultResendTimeout / 2);
    EXPECT_EQ(dataFrames(), 30);
    EXPECT_EQ(a.GetNumBuffered(), 30);
    // The far end acknowledges frames 0 to 4: five new frames go.
    Inject(medium.End(0), MakeFrame(static_cast<WORD>(4 | (0 << 5))));
    medium.Run([] { return false; }, 100);
    EXPECT_EQ(dataFrames(), 35);
    EXPECT_EQ(a.GetAckExpected(), 5);
    EXPECT_EQ(ta.sent.size(), 5u);
}

TEST_F(DataLinkTest, TheMonitorIsAskedAtEveryThirdTimeOutAndMayTakeOver)
{
    CLossyMedium medium;
    CCommDataLink a(&medium.End(0));
    CCountingMonitor monitor(&a);
    monitor.Register();
    monitor.nTakeOverAt = 6;
    a.Initialize();
    medium.Run([&] { return a.IsFailed(); });
    EXPECT_EQ(monitor.asked, std::vector<unsigned>({3, 6}));
    EXPECT_TRUE(a.IsFailed());
    // Six reset requests went out: the first and five repeats.
    int requests = 0;
    for (const auto& frame : medium.End(0).sent)
        requests += Parse(frame).control == CCommDataLink::kResetRequest ? 1 : 0;
    EXPECT_EQ(requests, 6);
    // A stopped link stays stopped.
    medium.Run([] { return false; }, 20000);
    EXPECT_EQ(monitor.asked.size(), 2u);
}

TEST_F(DataLinkTest, TheResetHandshakeDiscardsQueuedMessagesAndReportsLinkUp)
{
    CLossyMedium medium;
    CCommDataLink a(&medium.End(0));
    CCommDataLink b(&medium.End(1));
    CCountingMonitor monitor(&a);
    monitor.Register();
    CRecordingTransport ta(&a, 0);
    CRecordingTransport tb(&b, 0);
    // Queued before the first Initialize: discarded by it.
    const BYTE early = 1;
    const BYTE later = 2;
    a.Initialize();
    ASSERT_TRUE(ta.QueueMessage(9, &early, 1));
    EXPECT_TRUE(ta.discarded.empty());
    ASSERT_TRUE(medium.Run([&] { return monitor.nUp == 1; }));
    EXPECT_EQ(ta.nLinkResets, 2);   // at Initialize and when the reply came
    EXPECT_EQ(tb.nLinkResets, 1);   // when the request came
    ASSERT_EQ(ta.discarded.size(), 1u);
    EXPECT_EQ(ta.discarded[0].second, &early);
    ASSERT_TRUE(ta.QueueMessage(10, &later, 1));
    ASSERT_TRUE(medium.Run([&] { return tb.received.size() == 1; }));
    EXPECT_EQ(tb.received[0].id, 10);
    // The frames of the handshake: request, reply, then data 0.
    EXPECT_EQ(Parse(medium.End(0).sent[0]).control, CCommDataLink::kResetRequest);
    EXPECT_EQ(Parse(medium.End(1).sent[0]).control, CCommDataLink::kResetReply);
    const SFrame first = Parse(medium.End(0).sent[1]);
    EXPECT_EQ(first.Seq(), 0u);
    EXPECT_EQ(first.Ack(), 30u);
}

TEST_F(DataLinkTest, CorruptShortAndMalformedFramesAreDropped)
{
    CLossyMedium medium;
    CCommDataLink a(&medium.End(0));
    CRecordingTransport ta(&a, 2);
    std::vector<BYTE> good = MakeFrame(static_cast<WORD>(30 | (0 << 5) | (2 << 10)), {7, 1, 2, 3});
    std::vector<BYTE> badCrc = good;
    badCrc[5] ^= 0x10;
    Inject(medium.End(0), badCrc);
    Inject(medium.End(0), {0x00, 0x00, 0x1E});
    // Compressed with a pass count above 15, and compressed without payload.
    Inject(medium.End(0), MakeFrame(static_cast<WORD>(0x8000 | 30 | (2 << 10)), {16, 0, 1}));
    Inject(medium.End(0), MakeFrame(static_cast<WORD>(0x8000 | 30 | (2 << 10))));
    // Compressed, expanding beyond the work buffer.
    std::vector<BYTE> bomb(1 + 200, 0xFF);
    bomb[0] = 1;
    Inject(medium.End(0), MakeFrame(static_cast<WORD>(0x8000 | 30 | (2 << 10)), bomb));
    EXPECT_TRUE(ta.received.empty());
    EXPECT_EQ(a.GetPacketExpected(), 0);
    Inject(medium.End(0), good);
    ASSERT_EQ(ta.received.size(), 1u);
    EXPECT_EQ(ta.received[0].bytes, std::vector<BYTE>({1, 2, 3}));
    EXPECT_EQ(medium.End(0).GetFullSlots(), 0);
}

TEST_F(DataLinkTest, LargeFramesAreCompressedOverAnUnreliableLayerOnly)
{
    for (bool bReliable : {false, true}) {
        CLossyMedium medium;
        medium.SetReliable(bReliable);
        CCommDataLink a(&medium.End(0));
        CCommDataLink b(&medium.End(1));
        CRecordingTransport ta(&a, 1);
        CRecordingTransport tb(&b, 1);
        std::vector<BYTE> text(1000);
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<BYTE>("adsorbed volume "[i % 16]);
        std::vector<BYTE> noise(600);
        std::mt19937 random(3);
        for (BYTE& c : noise)
            c = static_cast<BYTE>(random());
        const std::vector<BYTE> small(100, 0);
        ASSERT_TRUE(ta.QueueMessage(1, text.data(), static_cast<DWORD>(text.size())));
        ASSERT_TRUE(ta.QueueMessage(2, noise.data(), static_cast<DWORD>(noise.size())));
        ASSERT_TRUE(ta.QueueMessage(3, small.data(), static_cast<DWORD>(small.size())));
        ASSERT_TRUE(medium.Run([&] { return tb.received.size() == 3; }));
        EXPECT_EQ(tb.received[0].bytes, text);
        EXPECT_EQ(tb.received[1].bytes, noise);
        EXPECT_EQ(tb.received[2].bytes, small);
        std::vector<SFrame> data;
        for (const auto& frame : medium.End(0).sent)
            if (IsData(Parse(frame)))
                data.push_back(Parse(frame));
        ASSERT_EQ(data.size(), 3u);
        if (bReliable) {
            for (const SFrame& f : data) {
                EXPECT_FALSE(f.Compressed());
                EXPECT_EQ(f.crc, 0);
            }
            continue;
        }
        EXPECT_TRUE(data[0].Compressed());
        EXPECT_GT(data[0].payload[0], 0);
        EXPECT_LT(data[0].payload.size(), 200u);
        // Noise does not shrink: pass count 0 and the bytes as they are.
        ASSERT_TRUE(data[1].Compressed());
        EXPECT_EQ(data[1].payload[0], 0);
        std::vector<BYTE> expected = {2};
        expected.insert(expected.end(), noise.begin(), noise.end());
        EXPECT_EQ(std::vector<BYTE>(data[1].payload.begin() + 1, data[1].payload.end()), expected);
        // 100 bytes are never compressed.
        EXPECT_FALSE(data[2].Compressed());
        EXPECT_NE(data[2].crc, 0);
    }
}

TEST_F(DataLinkTest, OverAReliableLayerAFrameAheadResetsTheLinkAndAnOlderOneIsDropped)
{
    CLossyMedium medium;
    medium.SetReliable(true);
    CCommDataLink a(&medium.End(0));
    CCommDataLink b(&medium.End(1));
    CRecordingTransport ta(&a, 1);
    CRecordingTransport tb(&b, 1);
    const BYTE bytes[4] = {1, 2, 3, 4};
    ASSERT_TRUE(ta.QueueMessage(1, &bytes[0], 1));
    ASSERT_TRUE(medium.Run([&] { return tb.received.size() == 1; }));
    // A repeated older frame: dropped, nothing else.
    Inject(medium.End(1), medium.End(0).sent.back());
    EXPECT_EQ(tb.received.size(), 1u);
    EXPECT_FALSE(b.IsInitializing());
    // A lost frame: the next one is ahead, and b resets the link.
    medium.DropNext(0);
    ASSERT_TRUE(ta.QueueMessage(2, &bytes[1], 1));
    ASSERT_TRUE(ta.QueueMessage(3, &bytes[2], 1));
    ASSERT_TRUE(medium.Run([&] { return tb.nLinkResets > 0 && !b.IsInitializing(); }));
    // a heard the request, b its own Initialize and the reply.
    EXPECT_EQ(ta.nLinkResets, 1);
    EXPECT_EQ(tb.nLinkResets, 2);
    EXPECT_EQ(tb.received.size(), 1u);
    EXPECT_EQ(Parse(medium.End(1).sent.front()).control, CCommDataLink::kResetRequest);
    EXPECT_EQ(Parse(medium.End(0).sent.back()).control, CCommDataLink::kResetReply);
    // After the reset both ends count from 0 again and messages flow.
    ASSERT_TRUE(ta.QueueMessage(4, &bytes[3], 1));
    ASSERT_TRUE(medium.Run([&] { return tb.received.size() == 2; }));
    EXPECT_EQ(tb.received[1].id, 4);
}

TEST_F(DataLinkTest, ManyMessagesCrossALossyLineExactlyOnceInOrderAndIntact)
{
    SLossOptions options;
    options.drop = 0.10;
    options.corrupt = 0.10;
    options.duplicate = 0.05;
    options.delay = 0.10;
    options.seed = 2024;
    CLossyMedium medium(options);
    // Hundreds of thousands of frames go over the line and none is read
    // back: the ends keep no copies.
    medium.End(0).bKeepSent = false;
    medium.End(1).bKeepSent = false;
    CCommDataLink a(&medium.End(0));
    CCommDataLink b(&medium.End(1));
    constexpr int kChannels = 3;
    constexpr int kMessages = 10000;
    std::vector<std::unique_ptr<CRecordingTransport>> senders;
    std::vector<std::unique_ptr<CRecordingTransport>> receivers;
    for (int c = 0; c < kChannels; ++c) {
        senders.push_back(std::make_unique<CRecordingTransport>(&a, c + 4));
        receivers.push_back(std::make_unique<CRecordingTransport>(&b, c + 4));
        receivers.back()->bGiveBuffers = c != 1;   // channel 1 takes pieces
    }
    // The messages: sizes 0 to 5000, every third one compressible.
    auto makeMessage = [](int index) {
        std::mt19937 random(static_cast<unsigned>(index) * 7919u + 11u);
        std::vector<BYTE> bytes(random() % 5001);
        BYTE* p = bytes.data();
        const std::size_t n = bytes.size();
        if (index % 3 == 0) {
            for (std::size_t i = 0; i < n; ++i)
                p[i] = static_cast<BYTE>("P/Po 0.0500 "[i % 12]);
        } else {
            for (std::size_t i = 0; i < n; ++i)
                p[i] = static_cast<BYTE>(random());
        }
        return bytes;
    };
    std::vector<std::vector<BYTE>> messages(kMessages);
    int nQueued = 0;
    auto refill = [&] {
        while (nQueued < kMessages) {
            CRecordingTransport& sender = *senders[static_cast<std::size_t>(nQueued % kChannels)];
            if (sender.GetQueuedCount() >= 64)
                return;
            messages[static_cast<std::size_t>(nQueued)] = makeMessage(nQueued);
            const auto& bytes = messages[static_cast<std::size_t>(nQueued)];
            ASSERT_TRUE(sender.QueueMessage(static_cast<BYTE>(nQueued & 0xFF), bytes.data(),
                                            static_cast<DWORD>(bytes.size())));
            ++nQueued;
        }
    };
    auto received = [&] {
        std::size_t n = 0;
        for (const auto& r : receivers)
            n += r->received.size();
        return n;
    };
    refill();
    const bool bDone = medium.Run([&] {
        refill();
        return received() == static_cast<std::size_t>(kMessages);
    }, 60000, 48ull * 3600 * 1000);
    std::string stateA, stateB;
    a.GetStateText(stateA);
    b.GetStateText(stateB);
    ASSERT_TRUE(bDone) << received() << " received; a: " << stateA << "; b: " << stateB;
    for (int c = 0; c < kChannels; ++c) {
        const auto& got = receivers[static_cast<std::size_t>(c)]->received;
        std::size_t k = 0;
        for (int index = c; index < kMessages; index += kChannels, ++k) {
            ASSERT_LT(k, got.size());
            ASSERT_EQ(got[k].id, static_cast<BYTE>(index & 0xFF)) << index;
            ASSERT_EQ(got[k].bytes, messages[static_cast<std::size_t>(index)]) << index;
        }
        EXPECT_EQ(k, got.size());
        EXPECT_TRUE(senders[static_cast<std::size_t>(c)]->discarded.empty());
    }
    // The line really was lossy, and resends made up for it.
    EXPECT_GT(medium.End(0).nAborts, 0);
}

TEST_F(DataLinkTest, PollsAndStrayResetRepliesAreDroppedWithoutAnswer)
{
    CLossyMedium medium;
    CCommDataLink a(&medium.End(0));
    CRecordingTransport ta(&a, 0);
    Inject(medium.End(0), MakeFrame(CCommDataLink::kPoll));
    Inject(medium.End(0), MakeFrame(CCommDataLink::kResetReply));
    // A control frame with another ack value is ignored too.
    Inject(medium.End(0), MakeFrame(static_cast<WORD>(0x03E0 | 7)));
    medium.Run([] { return false; }, 1000, 1000);
    EXPECT_TRUE(medium.End(0).sent.empty());
    EXPECT_EQ(ta.nLinkResets, 0);
    EXPECT_EQ(medium.End(0).GetFullSlots(), 0);
}

TEST_F(DataLinkTest, AnIdleLinkPollsFiveSecondsAfterTheLastFrameAndEveryFiveAfter)
{
    CLossyMedium medium;
    medium.SetReliable(true);
    CCommDataLink a(&medium.End(0));
    CCommDataLink b(&medium.End(1));
    CRecordingTransport ta(&a, 1);
    const BYTE one = 1;
    ASSERT_TRUE(ta.QueueMessage(1, &one, 1));
    medium.Run([&] { return ta.sent.size() == 1; });
    const std::uint64_t start = CVirtualClock::Now();
    std::vector<std::uint64_t> polls;
    medium.Run([&] {
        for (std::size_t i = polls.size() + 1; i < medium.End(0).sent.size(); ++i)
            if (Parse(medium.End(0).sent[i]).control == CCommDataLink::kPoll)
                polls.push_back(CVirtualClock::Now() - start);
        return polls.size() >= 3;
    });
    // Virtual time from the moment the data frame had gone; each poll takes
    // the medium 1 ms to send, and the next one is due 5 s after that.
    ASSERT_EQ(polls.size(), 3u);
    EXPECT_EQ(polls[0], 5000u);
    EXPECT_EQ(polls[1], 10001u);
    EXPECT_EQ(polls[2], 15002u);
}

// A data frame is lost, and before its time-out the link sends an
// acknowledgement-only frame (for the far end's next frame, or again for a
// frame the far end repeated). The time-out must still send the lost frame
// again: a poll is dropped by the far end without an answer, so polling
// alone would leave the frame unacknowledged for good.
TEST_F(DataLinkTest, ALostFrameIsResentAfterAnAcknowledgementWentOutBehindIt)
{
    const std::vector<BYTE> message = MakeFrame(static_cast<WORD>(30 | (0 << 5) | (0 << 10)), {5, 0x11, 0x22});
    for (bool bRepeat : {false, true}) {
        SCOPED_TRACE(bRepeat ? "a repeated frame" : "the next frame");
        CLossyMedium medium;
        CCommDataLink a(&medium.End(0));
        CRecordingTransport ta(&a, 0);
        if (bRepeat) {
            Inject(medium.End(0), message);
            medium.Run([] { return false; }, 10, 10);
            ASSERT_EQ(ta.received.size(), 1u);
        }
        const BYTE eleven = 0;
        medium.DropNext(0);
        ASSERT_TRUE(ta.QueueMessage(11, &eleven, 0));
        medium.Run([] { return false; }, 10, 10);
        ASSERT_EQ(a.GetNumBuffered(), 1);
        const std::size_t nBefore = medium.End(0).sent.size();
        // The far end's frame 0, first or again: a acknowledges it at once.
        Inject(medium.End(0), message);
        medium.Run([] { return false; }, 10, 10);
        ASSERT_EQ(ta.received.size(), 1u);
        ASSERT_EQ(medium.End(0).sent.size(), nBefore + 1);
        const SFrame ack = Parse(medium.End(0).sent.back());
        EXPECT_EQ(ack.Seq(), 1u);
        EXPECT_EQ(ack.Ack(), 0u);
        EXPECT_TRUE(ack.payload.empty());

        auto copies = [&] {
            std::vector<std::vector<BYTE>> found;
            for (const auto& frame : medium.End(0).sent)
                if (IsData(Parse(frame)) && Parse(frame).Seq() == 0)
                    found.push_back(Parse(frame).payload);
            return found;
        };
        ASSERT_TRUE(medium.Run([&] { return copies().size() == 2; }, 60000, 30000));
        EXPECT_EQ(copies()[1], copies()[0]);
        EXPECT_EQ(copies()[1], std::vector<BYTE>{11});
        // The far end takes it and acknowledges: the message is sent.
        Inject(medium.End(0), MakeFrame(static_cast<WORD>(0 | (1 << 5))));
        EXPECT_EQ(a.GetNumBuffered(), 0);
        ASSERT_EQ(ta.sent.size(), 1u);
        EXPECT_EQ(ta.sent[0].first, 11);
    }
}

// With the program's usual resend time-out (10 s) the idle link polls at
// 5 s, before the time-out of a lost frame: the frame still goes again.
TEST_F(DataLinkTest, ALostFrameIsResentAfterThePollOfAnIdleLink)
{
    CCommDataLink::SetResendTimeout(10000);
    CLossyMedium medium;
    CCommDataLink a(&medium.End(0));
    CRecordingTransport ta(&a, 1);
    const BYTE one = 1;
    medium.DropNext(0);
    ASSERT_TRUE(ta.QueueMessage(7, &one, 1));
    std::vector<std::string> kinds;   // "data" or "poll", in order
    std::size_t nSeen = 0;
    ASSERT_TRUE(medium.Run(
        [&] {
            for (; nSeen < medium.End(0).sent.size(); ++nSeen) {
                const SFrame f = Parse(medium.End(0).sent[nSeen]);
                kinds.push_back(IsData(f) ? "data" : f.control == CCommDataLink::kPoll ? "poll" : "other");
            }
            return kinds.size() >= 3;
        },
        60000, 30000));
    EXPECT_EQ(kinds, (std::vector<std::string>{"data", "poll", "data"}));
    EXPECT_EQ(Parse(medium.End(0).sent[2]).Seq(), 0u);
    EXPECT_EQ(Parse(medium.End(0).sent[2]).payload, Parse(medium.End(0).sent[0]).payload);
}

} // namespace
