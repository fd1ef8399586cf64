// The wire records of a networked degas unit, byte by byte.
#include <gtest/gtest.h>

#include <vector>

#include "Bytes.h"
#include "degas/unit/DegasRecordsKex.h"

using namespace degastest;

namespace {

// The base tells the entries of a block apart: the ramp rate is 1 for base 0 and 11 for base 10.
// All six steps are filled whatever nSteps says, so a zero step on the wire can only come from the
// writer leaving it out.
DegasPortParamsKex Params(float base, int nSteps)
{
    DegasPortParamsKex p;
    p.rampRate = base + 1;
    p.evacRate = base + 2;
    p.tempTarget = 300;
    p.unresEvac = base + 3;
    p.vacLevel = base + 4;
    p.evacTime = 45;
    p.stepCount = nSteps;
    p.holdPressure = 7;
    p.backfill = true;
    p.backfillType1 = false;
    for (int i = 0; i < 6; ++i) {
        p.stepRampRate[static_cast<std::size_t>(i)] = 10.0f + static_cast<float>(i);
        p.stepSoakTemp[static_cast<std::size_t>(i)] = 100 + i;
        p.stepSoakTime[static_cast<std::size_t>(i)] = 60 + i;
    }
    return p;
}

} // namespace

TEST(DegasRecordsKex, AStartBlockWithTwoPortsPlacesCountPortsAndParametersAndZerosTheRest)
{
    DegasStartBlockKex block;
    block.count = 2;
    block.ports = {4, 1, 3, 3, 3, 3};   // entries from n on are not written
    block.params[0] = Params(0, 3);
    block.params[1] = Params(10, 7);
    // Filled although the count is 2: its values must not reach the wire.
    block.params[2] = Params(20, 2);
    ASSERT_TRUE(block.IsValid());
    // The buffer starts as 0xEE, so a byte that Write skips stays visible; the writer has to store
    // the zeros itself.
    std::vector<unsigned char> b(DegasStartBlockKex::kSize, 0xEE);
    block.Write(b.data());

    EXPECT_EQ(I32(b.data(), 0), 2);
    EXPECT_EQ(I32(b.data(), 4), 0);
    EXPECT_EQ(I32(b.data(), 8), 4);
    EXPECT_EQ(I32(b.data(), 12), 1);
    // Port numbers start at 8, four bytes each, so bytes 16 to 31 belong to the four unused
    // entries, which hold 3 in memory and must be written as 0.
    for (std::size_t at = 16; at < 32; ++at)
        EXPECT_EQ(b[at], 0) << at;
    // Entry 0 at 32, entry 1 at 144.
    EXPECT_EQ(F32(b.data(), 32), 1.0f);
    EXPECT_EQ(F32(b.data(), 144 + 0), 11.0f);
    EXPECT_EQ(F32(b.data(), 144 + 4), 12.0f);
    EXPECT_EQ(I32(b.data(), 144 + 8), 300);
    EXPECT_EQ(F32(b.data(), 144 + 12), 13.0f);
    EXPECT_EQ(F32(b.data(), 144 + 16), 14.0f);
    EXPECT_EQ(I32(b.data(), 144 + 20), 45);
    EXPECT_EQ(I32(b.data(), 144 + 24), 7);   // a 7-step table sends 7
    EXPECT_EQ(I32(b.data(), 144 + 28), 7);
    EXPECT_EQ(I32(b.data(), 144 + 32), 1);
    EXPECT_EQ(I32(b.data(), 144 + 36), 0);
    // The three step arrays start at 40, 64 and 88 within an entry. Each has room for six values
    // of 4 bytes, so the entry ends at 88 + 24 = 112, the distance from 32 to 144.
    for (int i = 0; i < 6; ++i) {
        const bool bFilled = i < 5;   // only steps 0 to 4 of the 7
        EXPECT_EQ(F32(b.data(), 144 + 40 + 4 * static_cast<std::size_t>(i)), bFilled ? 10.0f + static_cast<float>(i) : 0.0f) << i;
        EXPECT_EQ(I32(b.data(), 144 + 64 + 4 * static_cast<std::size_t>(i)), bFilled ? 100 + i : 0) << i;
        EXPECT_EQ(I32(b.data(), 144 + 88 + 4 * static_cast<std::size_t>(i)), bFilled ? 60 + i : 0) << i;
    }
    // The 3-step entry fills steps 0 to 2 only.
    EXPECT_EQ(I32(b.data(), 32 + 64 + 8), 102);
    // Step 3 holds 103 in memory, but with a step count of 3 it lies past the end of the table.
    EXPECT_EQ(I32(b.data(), 32 + 64 + 12), 0);
    // The third entry would start at 32 + 2 * 112 = 256, and the sixth ends at 32 + 6 * 112 = 704.
    for (std::size_t at = 256; at < 704; ++at)
        ASSERT_EQ(b[at], 0) << at;

    const DegasStartBlockKex back = DegasStartBlockKex::Read(b.data());
    EXPECT_EQ(back.count, 2);
    EXPECT_EQ(back.ports[1], 1);
    EXPECT_EQ(back.params[1].stepSoakTemp[4], 104);
    // The round trip loses the sixth step: 105 went in and 0 comes back, because it was never
    // written.
    EXPECT_EQ(back.params[1].stepSoakTemp[5], 0);
}

TEST(DegasRecordsKex, BackfillCarriesItsCountAtFourAndEvacuateItsValuesAt32)
{
    BackfillBlockKex backfill;
    backfill.target = 750.5f;
    backfill.count = 2;
    backfill.ports = {2, 5, 0, 0, 0, 0};
    std::vector<unsigned char> b(BackfillBlockKex::kSize, 0xEE);
    backfill.Write(b.data());
    std::vector<unsigned char> want(32, 0);
    SetF32(want.data(), 0, 750.5f);
    SetI32(want.data(), 4, 2);
    SetI32(want.data(), 8, 2);
    SetI32(want.data(), 12, 5);
    // Comparing the whole block as hex text also checks the bytes no field is named for, and a
    // failure prints both blocks.
    EXPECT_EQ(Hex(b), Hex(want));

    EvacuateBlockKex evacuate;
    evacuate.count = 3;
    evacuate.ports = {0, 1, 5, 0, 0, 0};
    evacuate.evacRate = 5.0f;
    evacuate.unresEvac = 10.0f;
    evacuate.vacLevel = 0.01f;
    std::vector<unsigned char> e(EvacuateBlockKex::kSize, 0xEE);
    evacuate.Write(e.data());
    std::vector<unsigned char> wantE(48, 0);
    SetI32(wantE.data(), 0, 3);
    // Here the 0 is a real port number, the first of three; only the count tells it from an unused
    // entry, which is also 0.
    SetI32(wantE.data(), 8, 0);
    SetI32(wantE.data(), 12, 1);
    SetI32(wantE.data(), 16, 5);
    SetF32(wantE.data(), 32, 5.0f);
    SetF32(wantE.data(), 36, 10.0f);
    SetF32(wantE.data(), 40, 0.01f);
    EXPECT_EQ(Hex(e), Hex(wantE));
}

TEST(DegasRecordsKex, BlocksWithAPortOrCountOutsideTheUnitAreInvalid)
{
    struct SCase {
        std::int32_t count;
        std::int32_t port;
        bool valid;
    };
    // Only the first count entries are checked, so port 9 is accepted with a count of 0. Port 5 is
    // the last valid one, and a count may not be negative or above six.
    for (const SCase c : {SCase{0, 9, true}, SCase{1, 5, true}, SCase{1, 6, false}, SCase{1, -1, false},
                          SCase{7, 0, false}, SCase{-1, 0, false}}) {
        DegasStartBlockKex s;
        s.count = c.count;
        s.ports[0] = c.port;
        EvacuateBlockKex e;
        e.count = c.count;
        e.ports[0] = c.port;
        BackfillBlockKex f;
        f.count = c.count;
        f.ports[0] = c.port;
        EXPECT_EQ(s.IsValid(), c.valid) << c.count << " " << c.port;
        EXPECT_EQ(e.IsValid(), c.valid);
        EXPECT_EQ(f.IsValid(), c.valid);
    }
}

TEST(DegasRecordsKex, StatusRecordsRoundTripAtTheirOffsets)
{
    std::vector<unsigned char> op(152, 0);
    // A port takes 24 bytes, so port 3 starts at 72; its third value is at 80 and its state, after
    // four floats, at 88.
    SetF32(op.data(), 24 * 3 + 8, 2.5f);
    SetI32(op.data(), 24 * 3 + 16, 19);
    // The unit state follows the six ports, at 6 * 24 = 144. The value needs more than 16 bits, so
    // a field cut to a word would show.
    SetI32(op.data(), 144, 0x12345);
    const OperationStatusKex o = OperationStatusKex::Read(op.data());
    EXPECT_EQ(o.ports[3].values[2], 2.5f);
    EXPECT_EQ(o.ports[3].state, 19);
    EXPECT_EQ(o.unitState, 0x12345);
    std::vector<unsigned char> back(152, 0xEE);
    o.Write(back.data());
    EXPECT_EQ(Hex(back), Hex(op));

    std::vector<unsigned char> man(192, 0);
    // Valves 8 and 6 are set and valve 7 between them stays 0, so swapped or shifted valve fields
    // are noticed.
    SetI32(man.data(), 0, 1);            // valve 8
    SetI32(man.data(), 8, 1);            // valve 6
    SetF32(man.data(), 28, 1e-3f);       // gauge
    SetI32(man.data(), 48 + 24 * 4 + 8, 1);
    // The ports start at 48, so this is offset 188, the last four bytes of the 192: it checks that
    // the record is read and written to its very end.
    SetF32(man.data(), 48 + 24 * 5 + 20, 10.0f);
    const ManualStatusKex m = ManualStatusKex::Read(man.data());
    EXPECT_EQ(m.valve8, 1);
    EXPECT_EQ(m.valve7, 0);
    EXPECT_EQ(m.valve6, 1);
    EXPECT_EQ(m.gauge, 1e-3f);
    EXPECT_EQ(m.ports[4].request, 1);
    EXPECT_EQ(m.ports[5].ramp, 10.0f);
    std::vector<unsigned char> mback(192, 0xEE);
    m.Write(mback.data());
    EXPECT_EQ(Hex(mback), Hex(man));
}
