// The free-space list, value columns and the result-code word.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "storage/FreeList.h"
#include "storage/ResultCode.h"
#include "storage/ValueColumn.h"
#include "support/TestSupport.h"

namespace {

using Regions = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Leaves out the first and last entries, which are sentinels; a list with just those two gives an
// empty vector.
Regions RegionsOf(const CFreeList& list)
{
    Regions regions;
    for (WORD i = 1; i + 1 < list.GetCount(); ++i)
        regions.emplace_back(list.GetAt(i).nOffset, list.GetAt(i).nLength);
    return regions;
}

} // namespace

TEST(FreeList, EmptyListHasTwoSentinelsAndCapacity51)
{
    CFreeList list;
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetCapacity(), 51);
    // That is 413 bytes. The record holds 8 bytes for each entry of the capacity, used or not, so
    // its size follows the capacity and not the count.
    EXPECT_EQ(list.GetSize(), 1u + 4 + 8 * 51);
    std::ostringstream os;
    ASSERT_TRUE(list.Write(os));
    EXPECT_EQ(os.str().size(), list.GetSize());
    // These are 5 bytes of header and two entries of 8. Numbers are stored low byte first: 33 00
    // is capacity 51, 02 00 is the count. The sentinels have length 0 and the offsets -1 and
    // 0x7FFFFFFF, the outer bounds of the sorted list.
    EXPECT_EQ(halden::test::HexBytes(os.str().substr(0, 21)),
              "01 33 00 02 00 FF FF FF FF 00 00 00 00 FF FF FF 7F 00 00 00 00");
}

TEST(FreeList, FreeMergesWithItsNeighbours)
{
    struct Case {
        const char* name;
        Regions freed;
        Regions expected;
    } cases[] = {
        {"separate regions stay apart", {{200, 10}, {100, 10}}, {{100, 10}, {200, 10}}},
        {"ends the previous one", {{100, 10}, {110, 5}}, {{100, 15}}},
        {"ends where the next one starts", {{110, 5}, {100, 10}}, {{100, 15}}},
        {"fills the gap between two: three become one", {{100, 10}, {120, 10}, {110, 10}}, {{100, 30}}},
        {"length 0 does nothing", {{100, 0}}, {}},
    };
    for (const Case& c : cases) {
        CFreeList list;
        for (const auto& [offset, length] : c.freed)
            list.Free(offset, length);
        EXPECT_EQ(RegionsOf(list), c.expected) << c.name;
    }
}

TEST(FreeList, FirstFitAndTrim)
{
    CFreeList list;
    list.Free(100, 20);
    list.Free(200, 50);
    list.Free(300, 50);
    // No region has 60 bytes, so the answer is 0 and the list stays as it was. The request for 30
    // passes over the 20 at offset 100 and takes the front of the region at 200.
    EXPECT_EQ(list.FirstFit(60), 0);
    EXPECT_EQ(list.FirstFit(30), 200);
    EXPECT_EQ(RegionsOf(list), (Regions{{100, 20}, {230, 20}, {300, 50}}));
    EXPECT_EQ(list.FirstFit(20), 100);   // used up exactly: the entry goes
    EXPECT_EQ(RegionsOf(list), (Regions{{230, 20}, {300, 50}}));
    list.Trim(300);
    EXPECT_EQ(RegionsOf(list), (Regions{{230, 20}}));
}

TEST(FreeList, GrowsByFiftyAndReadsBack)
{
    CFreeList list;
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(list.Free(1000 + 100 * i, 10));
    EXPECT_EQ(list.GetCount(), 62);
    EXPECT_EQ(list.GetCapacity(), 101);   // index 51 touched: 51 + 50
    std::stringstream ss;
    ASSERT_TRUE(list.Write(ss));
    CFreeList back;
    ASSERT_TRUE(back.Read(ss));
    EXPECT_EQ(RegionsOf(back), RegionsOf(list));
}

TEST(FreeList, DamagedRecordsAreRefused)
{
    // The lengths are given because the records contain zero bytes. The third row has a consistent
    // header but lacks the sentinel offsets; the last has good sentinels around offsets 100 and
    // 50, which descend.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"capacity beyond the record", std::string("\x01\xFF\xFF\x02\x00", 5) + std::string(16, '\0')},
        {"count above capacity", std::string("\x01\x02\x00\x03\x00", 5) + std::string(16, '\0')},
        {"no sentinels", std::string("\x01\x02\x00\x02\x00", 5) + std::string(16, '\0')},
        {"regions out of order",
         std::string("\x01\x04\x00\x04\x00" "\xFF\xFF\xFF\xFF\0\0\0\0" "\x64\0\0\0\x0A\0\0\0" "\x32\0\0\0\x0A\0\0\0"
                     "\xFF\xFF\xFF\x7F\0\0\0\0", 37)},
    };
    for (const Case& c : cases) {
        std::istringstream is(c.bytes);
        CFreeList list;
        EXPECT_EQ(list.Read(is), 0) << c.name;
        EXPECT_EQ(list.GetCount(), 2) << c.name << ": back to its defaults";
    }
}

TEST(ValueColumn, ResizeGrowAndAccess)
{
    CMColumn column(5);
    for (WORD i = 0; i < 5; ++i)
        column.At(i) = i + 1.5;
    // Resize() does not keep values: 1.5, 2.5 and 3.5 are gone, unlike with Grow() below.
    ASSERT_EQ(column.Resize(3), 1);
    EXPECT_EQ(column.GetCount(), 3);
    for (WORD i = 0; i < 3; ++i)
        EXPECT_EQ(column.Value(i), 0.0);

    CMColumn grown(3);
    grown.At(0) = 1;
    grown.At(1) = 2;
    grown.At(2) = 3;
    ASSERT_EQ(grown.Grow(6), 1);
    const std::vector<double> expected = {1, 2, 3, 0, 0, 0};
    ASSERT_EQ(grown.GetCount(), 6);
    for (WORD i = 0; i < 6; ++i)
        EXPECT_EQ(grown.Value(i), expected[i]);
    // Grow() also shortens. Row 2 held 3 before this cut and must read 0 when the column gets
    // longer again.
    ASSERT_EQ(grown.Grow(2), 1);
    EXPECT_EQ(grown.GetCount(), 2);
    EXPECT_EQ(grown.Value(1), 2);
    ASSERT_EQ(grown.Grow(4), 1);
    EXPECT_EQ(grown.Value(2), 0) << "rows that come back start at 0";

    CMColumn seven(7);
    EXPECT_EQ(seven.Value(7), 0);
    // Index 7 is one past the last row. At() still gives something to write to, but the value does
    // not come back.
    seven.At(7) = 42;   // lost
    EXPECT_EQ(seven.At(7), 0);
    EXPECT_EQ(seven.Value(7), 0);
    CMColumn copy(grown);
    EXPECT_EQ(copy.Value(1), 2);
}

TEST(ResultCodeWord, KindCodeAndHighBits)
{
    ResultCode code(0xABCD0000u);
    code.SetSuccess();
    EXPECT_EQ(code.GetValue(), 0xABCD0005u);
    EXPECT_TRUE(code.IsOK());
    // The kind takes the low 4 bits and the code the next 12: 6 * 16 + 1 = 0x61. The upper half
    // 0xABCD is left alone.
    code.Set(1, 6);
    EXPECT_EQ(code.GetValue(), 0xABCD0061u);
    EXPECT_EQ(code.GetKind(), 1);
    EXPECT_EQ(code.GetCode(), 6);
    EXPECT_FALSE(code.IsOK());
    struct Case {
        int kind;
        int signedKind;
        bool ok;
    } cases[] = {{4, 4, true}, {5, 5, true}, {0, 0, false}, {13, -3, false}, {15, -1, false}, {21, 5, true}};
    // The kind is read back as a signed 4-bit number: 13 - 16 = -3, 15 - 16 = -1, and 21 keeps
    // just its low bits, 21 - 16 = 5.
    for (const Case& c : cases) {
        ResultCode r;
        r.Set(c.kind, 0xFFF);
        EXPECT_EQ(r.GetKind(), c.signedKind) << c.kind;
        EXPECT_EQ(r.IsOK(), c.ok) << c.kind;
        EXPECT_EQ(r.GetCode(), 0xFFF);
    }
}
