// The message transport: pieces, reassembly, the queue and what a reset
// does to both.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "LossyPhysical.h"
#include "TestTransport.h"
#include "VirtualClock.h"

namespace {

// Two links over a reliable lossless medium (no compression, so every
// frame's payload is the piece as the transport made it).
class TransportTest : public ::testing::Test {
protected:
    TransportTest()
    {
        medium.SetReliable(true);
    }
    std::vector<std::vector<BYTE>> Pieces() const
    {
        std::vector<std::vector<BYTE>> pieces;
        for (const auto& frame : const_cast<CLossyMedium&>(medium).End(0).sent)
            if (frame.size() > 4)
                pieces.emplace_back(frame.begin() + 4, frame.end());
        return pieces;
    }
    static std::vector<BYTE> Bytes(std::size_t n)
    {
        std::vector<BYTE> bytes(n);
        for (std::size_t i = 0; i < n; ++i)
            bytes[i] = static_cast<BYTE>(i * 7 + 1);
        return bytes;
    }

    CVirtualClock clock;
    CLossyMedium medium;
    CCommDataLink a{&medium.End(0)};
    CCommDataLink b{&medium.End(1)};
    CRecordingTransport ta{&a, 1};
    CRecordingTransport tb{&b, 1};
};

TEST_F(TransportTest, MessagesAreCutIntoPiecesWithTheirPrefix)
{
    struct SCase {
        std::size_t nSize;
        std::vector<std::size_t> pieces;   // lengths of the frames' payloads
        std::vector<std::size_t> prefix;   // prefix length of the first
    };
    const SCase cases[] = {
        {0, {1}, {1}},
        {1, {2}, {1}},
        {1024, {1025}, {1}},
        {1025, {1029, 1}, {5}},
        {2048, {1029, 1024}, {5}},
        {2500, {1029, 1024, 452}, {5}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.nSize);
        medium.End(0).sent.clear();
        tb.received.clear();
        const std::vector<BYTE> bytes = Bytes(c.nSize);
        ASSERT_TRUE(ta.QueueMessage(0x42, bytes.data(), static_cast<DWORD>(bytes.size())));
        ASSERT_TRUE(medium.Run([&] { return tb.received.size() == 1; }));
        const auto pieces = Pieces();
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i)
            EXPECT_EQ(pieces[i].size(), c.pieces[i]) << i;
        EXPECT_EQ(pieces[0][0], 0x42);
        if (c.prefix[0] == 5) {
            const DWORD size = pieces[0][1] | (pieces[0][2] << 8) | (pieces[0][3] << 16) |
                               (static_cast<DWORD>(pieces[0][4]) << 24);
            EXPECT_EQ(size, c.nSize);
        }
        EXPECT_EQ(tb.received[0].id, 0x42);
        EXPECT_EQ(tb.received[0].bytes, bytes);
        EXPECT_EQ(tb.received[0].bHadBuffer, c.nSize != 0);
    }
}

TEST_F(TransportTest, WithoutABufferTheBytesArriveAsPieces)
{
    tb.bGiveBuffers = false;
    const std::vector<BYTE> bytes = Bytes(2500);
    ASSERT_TRUE(ta.QueueMessage(7, bytes.data(), 2500));
    ASSERT_TRUE(medium.Run([&] { return tb.received.size() == 1; }));
    ASSERT_EQ(tb.pieces.size(), 3u);
    EXPECT_EQ(tb.pieces[0].nLength, 1024u);
    EXPECT_EQ(tb.pieces[1].nLength, 1024u);
    EXPECT_EQ(tb.pieces[2].nLength, 452u);
    EXPECT_FALSE(tb.received[0].bHadBuffer);
    EXPECT_EQ(tb.received[0].bytes, bytes);
    // A message of 0 bytes: no buffer and no piece.
    ASSERT_TRUE(ta.QueueMessage(8, nullptr, 0));
    ASSERT_TRUE(medium.Run([&] { return tb.received.size() == 2; }));
    EXPECT_EQ(tb.pieces.size(), 3u);
    EXPECT_TRUE(tb.received[1].bytes.empty());
}

TEST_F(TransportTest, TheSixtyFifthMessageIsRefusedAndReported)
{
    const std::vector<BYTE> bytes = Bytes(65);
    // The link is busy initialising: nothing leaves the queue.
    a.Initialize();
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(ta.QueueMessage(static_cast<BYTE>(i), &bytes[static_cast<std::size_t>(i)], 1)) << i;
    EXPECT_EQ(ta.GetQueuedCount(), 64);
    EXPECT_FALSE(ta.QueueMessage(64, &bytes[64], 1));
    ASSERT_EQ(ta.discarded.size(), 1u);
    EXPECT_EQ(ta.discarded[0].first, 64);
    EXPECT_EQ(ta.discarded[0].second, &bytes[64]);
    EXPECT_EQ(ta.GetQueuedCount(), 64);
}

TEST_F(TransportTest, MessagesAreReportedSentInQueueOrderAfterTheirLastPiece)
{
    const std::vector<BYTE> big = Bytes(3000);
    const std::vector<BYTE> small = Bytes(10);
    ASSERT_TRUE(ta.QueueMessage(1, big.data(), 3000));
    ASSERT_TRUE(ta.QueueMessage(2, small.data(), 10));
    // Each report comes after the message's last piece went.
    std::vector<std::size_t> piecesAtReport;
    ta.onSent = [&] { piecesAtReport.push_back(Pieces().size()); };
    ASSERT_TRUE(medium.Run([&] { return ta.sent.size() == 2; }));
    EXPECT_EQ(piecesAtReport, std::vector<std::size_t>({3, 4}));
    EXPECT_EQ(ta.sent[0].second, big.data());
    EXPECT_EQ(ta.sent[1].second, small.data());
}

TEST_F(TransportTest, AResetDiscardsQueuedAndHalfReceivedMessages)
{
    const std::vector<BYTE> big = Bytes(3000);
    ASSERT_TRUE(ta.QueueMessage(1, big.data(), 3000));
    ASSERT_TRUE(ta.QueueMessage(2, big.data(), 5));
    // b has the first piece only.
    ASSERT_TRUE(medium.Run([&] { return tb.IsReceiving(); }));
    b.Initialize();
    ASSERT_EQ(tb.receiveDiscarded.size(), 1u);
    EXPECT_EQ(tb.receiveDiscarded[0], std::make_pair(BYTE{1}, DWORD{3000}));
    ASSERT_TRUE(medium.Run([&] { return !b.IsInitializing(); }));
    // a heard the reset request: what had not gone whole by then came back
    // to it; every message is accounted for once.
    EXPECT_EQ(ta.sent.size() + ta.discarded.size(), 2u);
    EXPECT_FALSE(ta.discarded.empty());
    EXPECT_EQ(ta.GetQueuedCount(), 0);
    EXPECT_TRUE(tb.received.empty());
}

// Pieces fed straight in, as a far end would send them.
TEST_F(TransportTest, ReceivedSizesAreCheckedBeforeTheyAreTrusted)
{
    CRecordingTransport t(nullptr, 5);
    std::vector<BYTE> first = {9, 0xD0, 0x07, 0, 0};   // id 9, 2000 bytes
    first.resize(5 + 1024, 0xAB);
    // Refused by the channel: dropped whole, piece by piece.
    t.nAcceptLimit = 1000;
    t.OnFrameData(first.data(), first.size());
    std::vector<BYTE> rest(976, 0xCD);
    t.OnFrameData(rest.data(), rest.size());
    EXPECT_TRUE(t.received.empty());
    EXPECT_FALSE(t.IsReceiving());
    // Accepted, then a piece runs past the announced size: given up.
    t.nAcceptLimit = 0xFFFFFFFF;
    t.OnFrameData(first.data(), first.size());
    std::vector<BYTE> tooLong(977, 0xCD);
    t.OnFrameData(tooLong.data(), tooLong.size());
    EXPECT_TRUE(t.received.empty());
    ASSERT_EQ(t.receiveDiscarded.size(), 1u);
    EXPECT_EQ(t.receiveDiscarded[0].second, 2000u);
    EXPECT_FALSE(t.IsReceiving());
    // A first piece whose size field is smaller than its own data.
    std::vector<BYTE> lying = {9, 10, 0, 0, 0};
    lying.resize(5 + 1024, 0xAB);
    t.OnFrameData(lying.data(), lying.size());
    EXPECT_TRUE(t.received.empty());
    EXPECT_FALSE(t.IsReceiving());
    // A sound message after all that.
    t.OnFrameData(first.data(), first.size());
    t.OnFrameData(rest.data(), rest.size());
    ASSERT_EQ(t.received.size(), 1u);
    EXPECT_EQ(t.received[0].bytes.size(), 2000u);
}

} // namespace
