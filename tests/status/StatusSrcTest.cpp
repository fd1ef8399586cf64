// The status source: which change items a new per-port part raises and in
// which order, the replay to a new sink, sinks that come and go inside a
// notification, and the sample and message items set by the run.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "StatusTestSupport.h"

namespace {

using statustest::CRecordingSink;
using statustest::Encode;

// Gives the tests one source and one recording sink that is already attached. A test changes base
// first if it needs a special start, then calls Start, then feeds parts through Update and
// compares what the sink wrote down.
class StatusSrcTest : public ::testing::Test {
protected:
    // The source starts from the stored part `base`.
    void Start()
    {
        const auto bytes = Encode(base);
        source = std::make_unique<CStatusSrc>(nullptr, nullptr, bytes.data());
        sink = std::make_unique<CRecordingSink>(source.get());
        sink->Attach();
        sink->Clear();
    }
    // Clearing first means the returned numbers belong to this part alone. They stand in the order
    // of the calls, so comparing the vector checks the order as well as the set.
    std::vector<int> Update(const SPortStatusBlock& next)
    {
        sink->Clear();
        const auto bytes = Encode(next);
        source->UpdatePortStatus(bytes.data());
        return sink->numbers;
    }

    SPortStatusBlock base;
    // Members are destroyed in reverse order of declaration, so the sink goes before the source it
    // is attached to.
    std::unique_ptr<CStatusSrc> source;
    std::unique_ptr<CRecordingSink> sink;
};

TEST(PortStatusTest, FieldsSitAtTheirOffsets)
{
    SPortStatusBlock block;
    block.unitValue = 1.5f;
    block.ports[1].bHeld = 7;
    block.ports[1].nMessage = 0x0102;
    block.ports[1].messageParams[3] = 2.0f;
    block.ports[1].nProgressTotal = 0x0304;
    block.ports[1].secondPressure = -2.0f;
    block.ports[1].nTime = 0x0506;
    block.ports[1].nRunCode = 3;
    block.ports[1].nRunValue = 0x0A0B0C0D;
    block.freeSpaceSecond[2] = 0x1122;
    block.satAvailable[1] = {1, 2, 0x3344};
    block.pointsMeasured[0] = 0x5566;
    const auto b = Encode(block);
    // The unit value takes bytes 0 to 3 and a port takes 52, so port 1 starts at 4 + 52 = 56 and
    // the tables after port 2 start at 4 + 3 * 52 = 160.
    const std::size_t p1 = 56;
    EXPECT_EQ(b[3], 0x3F);   // 1.5f = 3FC00000
    EXPECT_EQ(b[p1 + 1], 7);
    EXPECT_EQ(b[p1 + 6], 0x02);
    EXPECT_EQ(b[p1 + 7], 0x01);
    // The parameters start at byte 8 of the port, index 3 adds 3 * 4 = 12, and the last byte of a
    // little-endian float holds its sign and upper exponent bits.
    EXPECT_EQ(b[p1 + 8 + 12 + 3], 0x40);   // 2.0f = 40000000
    EXPECT_EQ(b[p1 + 26], 0x04);
    EXPECT_EQ(b[p1 + 32 + 3], 0xC0);   // -2.0f = C0000000
    EXPECT_EQ(b[p1 + 44], 0x06);
    EXPECT_EQ(b[p1 + 47], 3);
    EXPECT_EQ(b[p1 + 48], 0x0D);
    EXPECT_EQ(b[p1 + 51], 0x0A);
    EXPECT_EQ(b[160 + 8 + 2], 0x22);
    EXPECT_EQ(b[172 + 4 + 0], 1);
    EXPECT_EQ(b[172 + 4 + 1], 2);
    EXPECT_EQ(b[172 + 4 + 2], 0x44);
    EXPECT_EQ(b[184 + 2], 0x66);
    const SPortStatusBlock back = SPortStatusBlock::Decode(b.data());
    EXPECT_EQ(Encode(back), b);
}

TEST_F(StatusSrcTest, AnUnchangedPartRaisesNothingButEverySinkGetsTheBlock)
{
    base.ports[0].bActive = 1;
    // With 3 stored, a unit value that differed would raise item 37, so the silence below shows
    // that an equal value counts as unchanged. A stored zero would prove nothing, because a change
    // from zero is not reported.
    base.unitValue = 3.0f;
    Start();
    CRecordingSink second(source.get());
    second.Attach();
    second.Clear();
    const auto reply = statustest::Reply(base);
    source->SendStatusBlock(reply.data(), static_cast<DWORD>(reply.size()));
    source->UpdatePortStatus(reply.data() + SPortStatusBlock::kReplyOffset);
    EXPECT_EQ(sink->items, (std::vector<std::string>{"block 516"}));
    EXPECT_EQ(second.items, (std::vector<std::string>{"block 516"}));
}

TEST_F(StatusSrcTest, EachFieldRaisesItsItemsInItemOrder)
{
    Start();
    struct SCase {
        const char* name;
        void (*change)(SPortStatusBlock&);
        std::vector<int> items;
    };
    // An item for one port is a base number plus the port: pressures start at 10, so port 1 gives
    // 11. Items 6, 25, 26 and 27 carry the flags of all three ports under one number. A field can
    // feed several items: bInProgress of port 1 raises 8, 20 and 27. An empty list means that the
    // change alone is not announced.
    const std::vector<SCase> cases = {
        {"active 2", [](SPortStatusBlock& b) { b.ports[2].bActive = 1; }, {6}},
        {"held 0", [](SPortStatusBlock& b) { b.ports[0].bHeld = 1; }, {3, 26}},
        {"in progress 1", [](SPortStatusBlock& b) { b.ports[1].bInProgress = 1; }, {8, 20, 27}},
        {"pressures valid 2", [](SPortStatusBlock& b) { b.ports[2].bPressuresValid = 1; }, {12}},
        {"quantity valid 0", [](SPortStatusBlock& b) { b.ports[0].bQuantityValid = 1; }, {13}},
        {"po valid 1", [](SPortStatusBlock& b) { b.ports[1].bSatPressureValid = 1; }, {17}},
        {"message 2", [](SPortStatusBlock& b) { b.ports[2].nMessage = 4; }, {24}},
        {"message parameter 0", [](SPortStatusBlock& b) { b.ports[0].messageParams[2] = 1.0f; }, {22}},
        {"progress count 1", [](SPortStatusBlock& b) { b.ports[1].nProgressCount = 3; }, {8}},
        {"progress total 0", [](SPortStatusBlock& b) { b.ports[0].nProgressTotal = 9; }, {7}},
        {"pressure 1", [](SPortStatusBlock& b) { b.ports[1].pressure = 700.0f; }, {11}},
        {"second pressure only", [](SPortStatusBlock& b) { b.ports[1].secondPressure = 1.0f; }, {}},
        {"quantity 2", [](SPortStatusBlock& b) { b.ports[2].quantity = 1.0f; }, {15}},
        {"po 0", [](SPortStatusBlock& b) { b.ports[0].satPressure = 760.0f; }, {16}},
        {"time 2", [](SPortStatusBlock& b) { b.ports[2].nTime = 61; }, {21}},
        {"quorlen 1", [](SPortStatusBlock& b) { b.ports[1].bQuorlen = 1; }, {25}},
        {"run code 2", [](SPortStatusBlock& b) { b.ports[2].nRunCode = 2; }, {5}},
        {"run value 1", [](SPortStatusBlock& b) { b.ports[1].nRunValue = 0x01000000; }, {4}},
        {"free space 0 second", [](SPortStatusBlock& b) { b.freeSpaceSecond[0] = 1; }, {28}},
        {"po table count 2", [](SPortStatusBlock& b) { b.satAvailable[2].nTableCount = 5; }, {33}},
        {"po single 1", [](SPortStatusBlock& b) { b.satAvailable[1].bSingle = 1; }, {32}},
        {"points measured 1", [](SPortStatusBlock& b) { b.pointsMeasured[1] = 2; }, {35}},
        {"points ready 2", [](SPortStatusBlock& b) { b.pointsReady[2] = 2; }, {36}},
        {"unit value from 0", [](SPortStatusBlock& b) { b.unitValue = 5.0f; }, {}},
        {"everything of port 0 at once",
         [](SPortStatusBlock& b) {
             // Held gives 3 and 26, in progress 7, 19 and 27, pressure 10 and points ready 34.
             // They come out as one rising sequence with no item repeated.
             b.ports[0].bHeld = 1;
             b.ports[0].bInProgress = 1;
             b.ports[0].pressure = 1.0f;
             b.pointsReady[0] = 1;
         },
         {3, 7, 10, 19, 26, 27, 34}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same stored part.
        Update(base);
        SPortStatusBlock next = base;
        c.change(next);
        // Going back to base may raise items too, but Update clears the sink before it sends next,
        // so they are not counted here.
        EXPECT_EQ(Update(next), c.items);
    }
}

TEST_F(StatusSrcTest, ArgumentsComeFromTheWholeNewPart)
{
    Start();
    SPortStatusBlock next = base;
    next.ports[1].bInProgress = 1;
    next.ports[1].nTime = 125;
    next.ports[1].nProgressCount = 2;
    next.ports[1].nProgressTotal = 10;
    next.ports[1].pressure = 50.0f;     // not announced: byte 3 and the pressure stay
    next.ports[1].bPressuresValid = 1;  // ... now they are
    // A change here raises nothing by itself, yet the value goes out with item 11, which the valid
    // flag and the first pressure raise once between them.
    next.ports[1].secondPressure = 7.0f;
    Update(next);
    // The progress flag, count and total all changed but share one item 8. The time 125 is 2 * 60
    // + 5 and is written without a leading zero, as 2:5.
    EXPECT_EQ(sink->items, (std::vector<std::string>{"progress 1 1 2 10", "pressures 1 1 50 7", "time 1 1 2:5",
                                                     "inprogress 010"}));
}

// What decides is the stored value, not the new one: 0 to 5 is silent, 5 to 5 is no change, and 5
// to 7 and 7 to 0 are both reported.
TEST_F(StatusSrcTest, TheUnitValueIsReportedOnlyAfterAValueOtherThanZero)
{
    Start();
    SPortStatusBlock next = base;
    next.unitValue = 5.0f;
    EXPECT_EQ(Update(next), std::vector<int>{});
    next.unitValue = 5.0f;
    EXPECT_EQ(Update(next), std::vector<int>{});
    next.unitValue = 7.0f;
    EXPECT_EQ(Update(next), std::vector<int>{37});
    EXPECT_EQ(sink->items.back(), "unit 7");
    next.unitValue = 0.0f;
    EXPECT_EQ(Update(next), std::vector<int>{37});
    EXPECT_EQ(sink->items.back(), "unit 0");
}

TEST_F(StatusSrcTest, ANotANumberIsAChangeEveryTime)
{
    Start();
    SPortStatusBlock next = base;
    next.ports[0].quantity = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Update(next), std::vector<int>{13});
    // The same bytes again: a NaN is unequal to itself, so a floating-point comparison with the
    // stored value finds a difference on every update.
    EXPECT_EQ(Update(next), std::vector<int>{13});
    EXPECT_EQ(sink->items.back(), "quantity 0 0 nan");
}

TEST_F(StatusSrcTest, ANewSinkGetsAllItemsWithTheStoredSamples)
{
    base.ports[2].bActive = 1;
    base.ports[2].nTime = 3600;
    Start();
    source->SetPortSample(1, 1, CStr(u"sample.smp"), CStr(u"Alumina"), 1);
    CRecordingSink late(source.get());
    late.Attach();
    ASSERT_EQ(late.numbers.size(), 38u);
    for (int i = 0; i < 38; ++i)
        EXPECT_EQ(late.numbers[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(late.items[0], "sample 0 0   0");
    EXPECT_EQ(late.items[1], "sample 1 1 sample.smp Alumina 1");
    EXPECT_EQ(late.items[6], "active 001");
    EXPECT_EQ(late.items[21], "time 2 0 60:0");
    EXPECT_EQ(late.items[37], "unit 0");
    // The sample item reached the sink that was there.
    EXPECT_EQ(sink->items, (std::vector<std::string>{"sample 1 1 sample.smp Alumina 1"}));
}

TEST_F(StatusSrcTest, ASinkLeavingInsideANotificationMakesNoOtherMissIt)
{
    Start();
    CRecordingSink second(source.get());
    second.Attach();
    CRecordingSink third(source.get());
    third.Attach();
    second.Clear();
    third.Clear();
    second.onItem = [&](int nItem) {
        if (nItem == 3)
            second.Detach();
    };
    SPortStatusBlock next = base;
    // Two changes are needed: the run code raises item 3, at which second leaves, and the active
    // flag raises item 6, which third must still get.
    next.ports[0].nRunCode = 1;
    next.ports[0].bActive = 1;
    Update(next);
    EXPECT_EQ(sink->numbers, (std::vector<int>{3, 6}));
    EXPECT_EQ(second.numbers, (std::vector<int>{3}));
    EXPECT_EQ(third.numbers, (std::vector<int>{3, 6}));
    EXPECT_FALSE(second.IsAttached());
    EXPECT_EQ(source->GetSinkCount(), 2);
}

TEST_F(StatusSrcTest, ASinkMayRemoveAnEarlierOneOrAddANewOne)
{
    Start();
    auto second = std::make_unique<CRecordingSink>(source.get());
    second->Attach();
    CRecordingSink third(source.get());
    third.Attach();
    third.Clear();
    std::unique_ptr<CRecordingSink> added;
    second->onItem = [&](int nItem) {
        if (nItem == 3) {
            sink->Detach();
            added = std::make_unique<CRecordingSink>(source.get());
            // The replay runs here, nested in the notification of item 3. If that notification
            // then reached this sink as well, it would hold item 3 twice and end with 40 entries.
            added->Attach();
        }
    };
    SPortStatusBlock next = base;
    next.ports[0].nRunCode = 1;
    next.ports[0].bActive = 1;
    Update(next);
    EXPECT_EQ(third.numbers, (std::vector<int>{3, 6}));
    ASSERT_NE(added, nullptr);
    // The new sink has its replay (38 items) and then only item 6, once.
    ASSERT_EQ(added->numbers.size(), 39u);
    EXPECT_EQ(added->numbers.back(), 6);
}

TEST_F(StatusSrcTest, ASinkLeavingDuringItsReplayStopsIt)
{
    Start();
    CRecordingSink leaving(source.get());
    // Set before Attach, because the replay happens inside that call.
    leaving.onItem = [&](int nItem) {
        if (nItem == 5)
            leaving.Detach();
    };
    leaving.Attach();
    // Items 0 to 5 make six. Attach must also leave the sink detached when it returns, not enter
    // it again after the cut replay.
    EXPECT_EQ(leaving.numbers.size(), 6u);
    EXPECT_FALSE(leaving.IsAttached());
}

TEST_F(StatusSrcTest, TwelveSinksAreAllTold)
{
    Start();
    std::vector<std::unique_ptr<CRecordingSink>> sinks;
    for (int i = 0; i < 11; ++i) {
        sinks.push_back(std::make_unique<CRecordingSink>(source.get()));
        sinks.back()->Attach();
        sinks.back()->Clear();
    }
    EXPECT_EQ(source->GetSinkCount(), 12);
    SPortStatusBlock next = base;
    next.ports[2].bQuorlen = 1;
    Update(next);
    for (const auto& p : sinks)
        EXPECT_EQ(p->items, (std::vector<std::string>{"quorlen 001"}));
}

TEST_F(StatusSrcTest, APreparedPortGetsItsMessageAtOnce)
{
    Start();
    source->PostPortMessage(2);
    ASSERT_EQ(sink->items.size(), 1u);
    EXPECT_EQ(sink->items[0], "message 2 0 " + CStr(CStatusSrc::IDS_PORT_PREPARED).ToUtf8());
    // An empty text would let the comparison above pass without any message, so it is ruled out.
    EXPECT_FALSE(CStr(CStatusSrc::IDS_PORT_PREPARED).IsEmpty());
    // The number is kept too, so later parts are compared with 33 instead of the old message
    // number.
    EXPECT_EQ(source->GetStoredPart().ports[2].nMessage, 33);
}

TEST_F(StatusSrcTest, ASourceThatGoesFirstLetsItsSinksGo)
{
    Start();
    auto other = std::make_unique<CRecordingSink>(source.get());
    other->Attach();
    // The fixture normally destroys the sink first; this is the reverse order. The source has to
    // detach its remaining sinks as it goes, or their destructors would reach for an object that
    // is gone.
    source.reset();
    EXPECT_FALSE(other->IsAttached());
    EXPECT_FALSE(sink->IsAttached());
    other.reset();   // must not call back into the source
    sink.reset();
}

} // namespace
