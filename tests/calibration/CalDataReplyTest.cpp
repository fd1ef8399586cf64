// The recorded-data reply that the volume and port-volume calibrations read:
// its head, its rows and what it refuses.
#include <gtest/gtest.h>

#include <vector>

#include "calibration/CalDataReply.h"
#include "instrument/WireBytes.h"

namespace {

// A reply of the rows, each with the given number of values (value i of row
// r is r * 10 + i + 0.5).
std::vector<BYTE> ReplyOfSize(WORD nRows, WORD nValues)
{
    std::vector<BYTE> bytes(12 + static_cast<std::size_t>(nRows) * (4 + 4u * nValues), 0);
    NWire::PutU16(bytes.data() + 2, nValues);
    NWire::PutU16(bytes.data() + 8, nRows);
    for (WORD r = 0; r < nRows; ++r) {
        BYTE* p = bytes.data() + 12 + static_cast<std::size_t>(r) * (4 + 4u * nValues);
        NWire::PutU32(p, 1000u * r);
        for (WORD i = 0; i < nValues; ++i)
            NWire::PutFloat(p + 4 + 4 * i, static_cast<float>(r * 10 + i) + 0.5f);
    }
    return bytes;
}

} // namespace

TEST(CalDataReply, WhatItTakesAndWhatItRefuses)
{
    struct SCase {
        const char* name;
        WORD nRows;
        WORD nValues;
        int nCut;            // bytes taken off the end
        DWORD nMinValues;
        bool bTaken;
    };
    const SCase cases[] = {
        {"two rows of two", 2, 2, 0, 2, true},
        {"one row of one", 1, 1, 0, 1, true},
        {"more values than asked", 3, 4, 0, 2, true},
        {"fewer values than asked", 2, 1, 0, 2, false},
        {"no values, none asked", 2, 0, 0, 0, false},
        {"no rows", 0, 2, 0, 1, false},
        {"the last row cut short", 2, 2, 1, 2, false},
        {"the head alone", 0, 0, 0, 1, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> bytes = ReplyOfSize(c.nRows, c.nValues);
        CCalDataReply reply;
        EXPECT_EQ(reply.Parse(bytes.data(), static_cast<DWORD>(bytes.size() - c.nCut), c.nMinValues), c.bTaken);
        EXPECT_EQ(reply.GetRowCount(), c.bTaken ? c.nRows : 0u);
    }
    CCalDataReply reply;
    std::vector<BYTE> head = ReplyOfSize(1, 1);
    EXPECT_FALSE(reply.Parse(head.data(), 11, 1));
    EXPECT_FALSE(reply.Parse(nullptr, 100, 1));
    // A row count that claims more rows than the block holds.
    NWire::PutU16(head.data() + 8, 0xFFFF);
    EXPECT_FALSE(reply.Parse(head.data(), static_cast<DWORD>(head.size()), 1));
}

TEST(CalDataReply, ValuesByRowAndPlace)
{
    const std::vector<BYTE> bytes = ReplyOfSize(3, 4);
    CCalDataReply reply;
    ASSERT_TRUE(reply.Parse(bytes.data(), static_cast<DWORD>(bytes.size()), 2));
    ASSERT_EQ(reply.GetRowCount(), 3u);
    for (DWORD r = 0; r < 3; ++r)
        for (DWORD i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(reply.GetValue(r, i), r * 10.0 + i + 0.5) << r << " " << i;
}
