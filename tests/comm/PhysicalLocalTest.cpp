// The in-process pair: frames posted through the main window's message
// queue (a stand-in here that the test delivers from).
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "FrameRecorder.h"
#include "TestTransport.h"
#include "comm/CommDataLink.h"
#include "comm/CommPhysicalLocal.h"
#include "core/Defaults.h"
#include "platform/PendingPackets.h"

namespace {

// Exercises the in-process frame pair without a real window: the fixture installs a fake main
// window whose post call only appends to a deque. A sent frame waits there until the test calls
// Deliver, which hands the entries to DeliverPostedLocalPacket and so completes the send and
// brings the frame to the other end. The tests look at the state between those two steps, at
// aborts, a full ring and message numbers, and then run links and transports over the pair.
struct SPosted {
    UINT nMessage;
    std::intptr_t lParam;
};

// The main window's message queue, as far as the pair uses it.
class CPostQueue : public CMainWindowServices {
public:
    // The deque belongs to the fixture, so this object must be uninstalled before the fixture
    // goes; TearDown does that.
    explicit CPostQueue(std::deque<SPosted>* pQueue) : m_pQueue(pQueue) {}
    void CheckMenuItem(UINT, bool) override {}
    void PostMainWindowMessage(UINT nMessage, std::uintptr_t, std::intptr_t lParam) override
    {
        m_pQueue->push_back({nMessage, lParam});
    }
    bool SetMainWindowTimer(UINT, UINT) override { return false; }
    void KillMainWindowTimer(UINT) override {}
    void SetRestrictedMenus(bool) override {}
    bool EditGridOptions(SGridOptions&) override { return false; }
    bool ServiceModePasswordPrompt(const CStr&) override { return false; }
    bool RunOptionsPassword(int) override { return false; }

private:
    std::deque<SPosted>* m_pQueue;
};

class PhysicalLocalTest : public ::testing::Test {
protected:
    void SetUp() override { SetMainWindowServices(std::make_unique<CPostQueue>(&posted)); }
    void TearDown() override
    {
        // The services point into posted, so they go first. The packet table is reached through
        // static calls and outlives a test, hence the clearing: an undelivered frame must not be
        // left for the next one.
        SetMainWindowServices(nullptr);
        CPendingPacketTable::Clear();
    }
    // Delivers what was posted, as the main frame does, until the queue is
    // empty; the number of messages delivered.
    int Deliver()
    {
        int n = 0;
        while (!posted.empty()) {
            // Copied and popped before the call, because delivering can post further messages,
            // which this same loop then takes.
            const SPosted message = posted.front();
            posted.pop_front();
            // A message with lParam 0 is counted but not delivered.
            if (message.lParam != 0)
                DeliverPostedLocalPacket(message.nMessage, static_cast<DWORD>(message.lParam));
            ++n;
        }
        return n;
    }
    std::deque<SPosted> posted;
};

TEST_F(PhysicalLocalTest, FramesArriveUnchangedBothWays)
{
    CCommPhysicalLocalBase left;
    CCommPhysicalLocalBase right;
    left.SetPeer(&right);
    right.SetPeer(&left);
    CFrameRecorder atLeft(&left);
    CFrameRecorder atRight(&right);
    const BYTE link[4] = {0x12, 0x34, 0x1E, 0x04};
    const BYTE upper[5] = {9, 0xD0, 0x07, 0, 0};
    std::vector<BYTE> data(1024);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i * 13);
    // The three parts travel as one frame of 4 + 5 + 1024 = 1033 bytes under a single posted
    // message.
    left.SendFrame(link, 4, upper, 5, data.data(), data.size());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted.front().nMessage, left.GetMessageNumber());
    // Posting does not finish the send: the sender's report comes with the delivery.
    EXPECT_EQ(atLeft.nSent, 0);
    Deliver();
    EXPECT_EQ(atLeft.nSent, 1);
    ASSERT_EQ(atRight.frames.size(), 1u);
    std::vector<BYTE> expected(link, link + 4);
    expected.insert(expected.end(), upper, upper + 5);
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(atRight.frames[0], expected);

    // Parts of length 0 may have null pointers; the frame is then the four link bytes alone.
    right.SendFrame(link, 4, nullptr, 0, nullptr, 0);
    Deliver();
    EXPECT_EQ(atRight.nSent, 1);
    ASSERT_EQ(atLeft.frames.size(), 1u);
    EXPECT_EQ(atLeft.frames[0], std::vector<BYTE>(link, link + 4));
}

TEST_F(PhysicalLocalTest, AnAbortBeforeDeliveryDropsTheFrame)
{
    CCommPhysicalLocal end;
    CFrameRecorder atEnd(&end);
    CFrameRecorder atPeer(&end.GetPeerEnd());
    const BYTE link[4] = {0, 0, 0x1E, 0x00};
    end.SendFrame(link, 4, nullptr, 0, nullptr, 0);
    end.AbortSend();
    // The abort takes the packet out of the table at once, but the fake queue still holds the
    // posted message. Deliver hands that stale message over, and it must yield neither a sent
    // report nor a frame.
    EXPECT_EQ(CPendingPacketTable::GetCount(), 0);
    Deliver();
    EXPECT_EQ(atEnd.nSent, 0);
    EXPECT_TRUE(atPeer.frames.empty());
}

TEST_F(PhysicalLocalTest, AFrameWaitsForAFullRingInsteadOfBeingLost)
{
    CCommPhysicalLocalBase left;
    CCommPhysicalLocalBase right;
    left.SetPeer(&right);
    right.SetPeer(&left);
    CFrameRecorder atLeft(&left);
    CFrameRecorder atRight(&right);
    atRight.bHold = true;
    BYTE frames[10][4];
    int nGiven = 0;
    // One frame at a time, the next once the last has gone.
    auto run = [&] {
        for (int k = 0; k < 30; ++k) {
            // The counts are equal only when the last frame given has been reported sent. With the
            // receiver holding, eight go through, the ninth makes nGiven 9 while nSent stays 8,
            // and the remaining rounds give nothing more.
            if (nGiven < 10 && atLeft.nSent == nGiven) {
                frames[nGiven][0] = static_cast<BYTE>(nGiven);
                frames[nGiven][1] = frames[nGiven][2] = frames[nGiven][3] = 0;
                left.SendFrame(frames[nGiven], 4, nullptr, 0, nullptr, 0);
                ++nGiven;
            }
            Deliver();
        }
    };
    run();
    // Eight went; the ninth waits for a slot.
    EXPECT_EQ(nGiven, 9);
    EXPECT_EQ(atLeft.nSent, 8);
    EXPECT_EQ(right.GetFullSlots(), CCommPhysical::kRingSlots);
    atRight.bHold = false;
    atRight.Drain();
    // The freed slots let the ninth frame complete, which makes the counts equal again and
    // releases the tenth.
    run();
    EXPECT_EQ(atLeft.nSent, 10);
    ASSERT_EQ(atRight.frames.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(atRight.frames[static_cast<std::size_t>(i)][0], i);
}

TEST_F(PhysicalLocalTest, MessagesCrossThePairThroughLinksAndTransports)
{
    CCommPhysicalLocal end;
    CCommDataLink link(&end);
    CRecordingTransport app(&link, 1);
    CRecordingTransport sim(&end.GetPeerLink(), 1);
    std::vector<BYTE> big(5000);
    // The pattern repeats every 251 bytes, so 1024-byte pieces start at different points of it
    // (the second at 20) and a swapped piece would show.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<BYTE>(i % 251);
    link.Initialize();
    Deliver();
    ASSERT_FALSE(link.IsInitializing());
    ASSERT_TRUE(app.QueueMessage(3, big.data(), static_cast<DWORD>(big.size())));
    const BYTE reply[2] = {100, 1};
    ASSERT_TRUE(sim.QueueMessage(100, reply, 2));
    // One call is enough for both directions, since whatever the links post while receiving is
    // delivered in the same loop.
    Deliver();
    ASSERT_EQ(sim.received.size(), 1u);
    EXPECT_EQ(sim.received[0].bytes, big);
    ASSERT_EQ(app.received.size(), 1u);
    EXPECT_EQ(app.received[0].bytes, std::vector<BYTE>(reply, reply + 2));
    EXPECT_EQ(app.sent.size(), 1u);
    EXPECT_EQ(sim.sent.size(), 1u);
}

TEST_F(PhysicalLocalTest, MessageNumbersAreReusedAndDistinctAmongLiveEnds)
{
    // Both pairs end with each round, so their four numbers can be given out again in the next; 20
    // rounds ask for 80 in total.
    for (int round = 0; round < 20; ++round) {
        CCommPhysicalLocal first;
        CCommPhysicalLocal second;
        const UINT numbers[4] = {first.GetMessageNumber(), first.GetPeerEnd().GetMessageNumber(),
                                 second.GetMessageNumber(), second.GetPeerEnd().GetMessageNumber()};
        for (int i = 0; i < 4; ++i) {
            EXPECT_GE(numbers[i], CCommPhysicalLocalBase::kFirstMessage);
            EXPECT_LE(numbers[i], CCommPhysicalLocalBase::kLastMessage);
            for (int j = 0; j < i; ++j)
                EXPECT_NE(numbers[i], numbers[j]);
        }
    }
}

} // namespace
