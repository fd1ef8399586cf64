// The simulated runner's store of recorded data: rings per record set,
// overwriting of the oldest block, the spare block and the entry stamps.
#include <gtest/gtest.h>

#include <vector>

#include "comm/VirtualClock.h"
#include "instrument/WireBytes.h"
#include "sim/ScrRecBlockSet.h"

namespace {

// Records one entry of n values in the set.
void Record(CScrRecBlockSet& store, int nSet, float first)
{
    BYTE* p = store.NewEntry(nSet);
    for (int i = 0; i < store.GetValues(nSet); ++i)
        NWire::PutFloat(p + 4 + 4 * i, first + static_cast<float>(i));
    store.CommitEntry(nSet);
}

WORD Field(const BYTE* b, int at) { return NWire::GetU16(b + at); }

} // namespace

TEST(ScrRecBlockSet, RingsOverwriteTheirOldestBlock)
{
    CVirtualClock clock;
    CScrRecBlockSet store;
    store.ConfigureSets(3);
    EXPECT_EQ(store.GetRingBlocks(), 85);
    store.DefineSet(1, 1);
    store.StartRecording();
    const int nPerBlock = (1024 - 12) / 8;   // 126 entries of 8 bytes
    for (int i = 0; i < 85 * nPerBlock; ++i)
        Record(store, 1, static_cast<float>(i));
    EXPECT_EQ(store.GetFirstRecord(1), 0);
    EXPECT_EQ(store.GetLastRecord(1), 84);
    EXPECT_EQ(store.GetLastEntries(1), nPerBlock);
    DWORD nLength = 0;
    const BYTE* b = store.GetBlock(1, 84, nLength);
    EXPECT_EQ(nLength, 12u + nPerBlock * 8u);
    EXPECT_EQ(Field(b, 0), 1);
    EXPECT_EQ(Field(b, 2), 1);
    EXPECT_EQ(Field(b, 4), 1);   // full
    EXPECT_EQ(Field(b, 6), 84);

    // The 86th block takes the place of the oldest.
    CVirtualClock::Advance(1234);
    Record(store, 1, 7.5F);
    EXPECT_EQ(store.GetFirstRecord(1), 1);
    EXPECT_EQ(store.GetLastRecord(1), 85);
    EXPECT_EQ(store.GetLastEntries(1), 1);
    b = store.GetBlock(1, 85, nLength);
    EXPECT_EQ(nLength, 20u);
    EXPECT_EQ(Field(b, 6), 85);
    EXPECT_EQ(Field(b, 4), 0);
    EXPECT_EQ(NWire::GetU32(b + 12), 1234u);
    EXPECT_EQ(NWire::GetFloat(b + 16), 7.5F);
    EXPECT_EQ(store.GetBlock(1, 0, nLength), b);   // the same ring position

    // A record number beyond the last answers the block at its position.
    EXPECT_EQ(Field(store.GetBlock(1, 85 + 30, nLength), 6), 30);
    // The other sets were not touched.
    EXPECT_EQ(store.GetLastRecord(0), 0);
    EXPECT_EQ(store.GetLastEntries(0), 0);
    EXPECT_EQ(store.GetLastEntries(2), 0);
}

TEST(ScrRecBlockSet, TheSpareTakesWhatHasNoTarget)
{
    CScrRecBlockSet store;
    store.ConfigureSets(2);
    store.DefineSet(0, 3);
    DWORD nLength = 0;
    const BYTE* spare = store.GetBlock(5, 0, nLength);
    EXPECT_EQ(store.NewEntry(0), spare + 12);   // not recording yet
    store.StartRecording();
    EXPECT_EQ(store.NewEntry(1), spare + 12);   // no values per entry
    EXPECT_EQ(store.NewEntry(2), spare + 12);   // not configured
    EXPECT_EQ(store.NewEntry(-1), spare + 12);
    store.CommitEntry(2);
    EXPECT_EQ(Field(spare, 8), 0);
    EXPECT_NE(store.NewEntry(0), spare + 12);

    // Definitions that cannot be taken.
    store.DefineSet(1, 0);
    store.DefineSet(1, CScrRecBlockSet::kMaxValues + 1);
    store.DefineSet(7, 2);
    EXPECT_EQ(store.GetValues(1), 0);
    store.DefineSet(1, CScrRecBlockSet::kMaxValues);
    EXPECT_EQ(store.GetValues(1), CScrRecBlockSet::kMaxValues);
    Record(store, 1, 0);   // one entry fills the block
    EXPECT_EQ(Field(store.GetBlock(1, 0, nLength), 4), 1);
    EXPECT_EQ(nLength, 1024u);
    // A set that has recorded keeps its size.
    Record(store, 0, 0);
    store.DefineSet(0, 5);
    EXPECT_EQ(store.GetValues(0), 3);

    store.ConfigureSets(129);
    EXPECT_EQ(store.GetSetCount(), 2);
}

TEST(ScrRecBlockSet, StoppingFillsTheCurrentBlocks)
{
    CScrRecBlockSet store;
    store.ConfigureSets(1);
    EXPECT_EQ(store.GetRingBlocks(), 256);
    store.DefineSet(0, 2);
    store.StartRecording();
    Record(store, 0, 1);
    store.StopRecording();
    DWORD nLength = 0;
    EXPECT_EQ(Field(store.GetBlock(0, 0, nLength), 4), 1);
    EXPECT_EQ(nLength, 12u + 12u);
    store.StartRecording();
    Record(store, 0, 2);
    EXPECT_EQ(store.GetLastRecord(0), 1);
    EXPECT_EQ(store.GetFirstRecord(0), 0);
    // Setting up again empties every set.
    store.ConfigureSets(4);
    EXPECT_EQ(store.GetRingBlocks(), 64);
    EXPECT_EQ(store.GetLastRecord(0), 0);
    EXPECT_EQ(store.GetValues(0), 0);
    store.ConfigureSets(0);
    EXPECT_EQ(store.GetSetCount(), 0);
}
