// The relative-pressure range: defaults, accessors, the record of every
// version byte for byte, and the all-points range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "reports/framework/PressureRange.h"
#include "support/TestSupport.h"

namespace {

// Little-endian record bytes.
class RangeBytes {
public:
    // The cast keeps one byte, so callers pass 0 to 255. Returning the builder lets a record be
    // spelled out field by field in its stored order.
    RangeBytes& U8(int v) { m_s.push_back(static_cast<char>(v)); return *this; }
    RangeBytes& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    RangeBytes& F64(double d)
    {
        // memcpy takes the bits of the double without breaking the aliasing rules. The shifts then
        // emit the lowest byte first whatever the byte order of the machine.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof d);
        for (int i = 0; i < 8; ++i)
            U8(static_cast<int>((bits >> (8 * i)) & 0xFF));
        return *this;
    }
    const std::string& str() const { return m_s; }

private:
    std::string m_s;
};

// Every record the tests write or read is offered as a seed of the fuzz
// target.
void OfferRangeSeed(const std::string& bytes)
{
    // The static counter gives each record its own seed name, starting with pressure_range_1.
    static int s_nSeed = 0;
    halden::test::OfferFuzzSeed("pressure_range_" + std::to_string(++s_nSeed), bytes);
}

std::string WrittenRange(CPressureRange& range)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    // EXPECT is needed here because an ASSERT macro returns without a value and does not compile
    // in a function that returns a string.
    EXPECT_TRUE(range.Write(os));
    OfferRangeSeed(os.str());
    return os.str();
}

// Hands back the plain result of Read, so that callers can test refused records as well as
// accepted ones.
unsigned ReadRange(CPressureRange& range, const std::string& bytes)
{
    OfferRangeSeed(bytes);
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    return range.Read(is);
}

void ExpectRange(const CPressureRange& r, double low, double high, WORD relative)
{
    // The ends are compared exactly. That holds because they are stored and copied without
    // arithmetic.
    EXPECT_EQ(r.GetLow(), low);
    EXPECT_EQ(r.GetHigh(), high);
    EXPECT_EQ(r.IsRelative(), relative);
    EXPECT_EQ(r.IsAbsolute(), relative == 0 ? 1 : 0);
}

} // namespace

TEST(PressureRange, DefaultsAndAccessors)
{
    CPressureRange r;
    ExpectRange(r, 0.0, 1.0, 1);
    EXPECT_EQ(r.GetCurrentVersion(), 2);

    r.Set(0.05, 0.3, 1);
    ExpectRange(r, 0.05, 0.3, 1);
    r.SetRelative(0);
    ExpectRange(r, 0.05, 0.3, 0);
    r.SetLow(10.0);
    r.SetHigh(700.0);
    ExpectRange(r, 10.0, 700.0, 0);
    // Any nonzero flag is relative; only 0 is absolute.
    r.SetRelative(7);
    EXPECT_EQ(r.IsAbsolute(), 0);

    // The range stands at 10 to 700 with flag 7 here, so the defaults must replace all three
    // values.
    r.SetDefaults();
    ExpectRange(r, 0.0, 1.0, 1);
    ExpectRange(CPressureRange(1.0, 2.0, 0), 1.0, 2.0, 0);
}

TEST(PressureRange, SetIsVirtual)
{
    // Each override counts its call and then forwards to the base class, so the range still
    // changes as usual.
    struct Counting : CPressureRange {
        int sets = 0;
        int relatives = 0;
        void SetRelative(WORD w) override { ++relatives; CPressureRange::SetRelative(w); }
        void Set(double l, double h, WORD w) override { ++sets; CPressureRange::Set(l, h, w); }
    } counting;
    CPressureRange& base = counting;
    base.Set(0.1, 0.2, 0);
    base.SetRelative(1);
    EXPECT_EQ(counting.sets, 1);
    // The count of 1 also shows that Set does not go through the virtual SetRelative; otherwise it
    // would be 2.
    EXPECT_EQ(counting.relatives, 1);
    ExpectRange(counting, 0.1, 0.2, 1);
}

TEST(PressureRange, VersionTwoRecordIsNineteenBytes)
{
    // One version byte, two doubles of eight bytes and a flag word make 1 + 8 + 8 + 2 = 19.
    CPressureRange r(0.05, 0.35, 1);
    const std::string bytes = WrittenRange(r);
    EXPECT_EQ(bytes, RangeBytes().U8(2).F64(0.05).F64(0.35).U16(1).str());
    EXPECT_EQ(bytes.size(), 19u);
    EXPECT_EQ(r.GetSize(), 19u);
    EXPECT_EQ(r.GetVersion(), 2);

    // Starts from values unlike those of the record, so equality can only come from the read.
    CPressureRange back(9.0, 9.0, 9);
    EXPECT_TRUE(ReadRange(back, bytes));
    EXPECT_EQ(back, r);

    CPressureRange absolute(-7500.0, 760.0, 0);
    EXPECT_EQ(WrittenRange(absolute), RangeBytes().U8(2).F64(-7500.0).F64(760.0).U16(0).str());
}

TEST(PressureRange, OlderAndNewerRecords)
{
    // Version 1 stores no usable flag: relative or absolute follows from the high end, with the
    // change somewhere between 1.5 and 1.6. The two words after it are skipped, which the rows
    // prove by storing words that contradict the expected flag. Refused or short records expect 0,
    // 1 and relative.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        double low;
        double high;
        WORD relative;
    };
    const Case cases[] = {
        {"v1 high 1.5 is relative", RangeBytes().U8(1).F64(0.1).F64(1.5).U16(0).U16(0).str(), true, 0.1, 1.5, 1},
        {"v1 high 1.6 is absolute", RangeBytes().U8(1).F64(0.1).F64(1.6).U16(1).U16(1).str(), true, 0.1, 1.6, 0},
        {"v1 high 760 is absolute", RangeBytes().U8(1).F64(5.0).F64(760.0).U16(0xFFFF).U16(3).str(), true, 5.0, 760.0,
         0},
        {"v1 negative high", RangeBytes().U8(1).F64(-1.0).F64(-2.0).U16(0).U16(0).str(), true, -1.0, -2.0, 1},
        {"v1 NaN high is relative", RangeBytes().U8(1).F64(0.0).F64(nan).U16(0).U16(0).str(), true, 0.0, nan, 1},
        {"v2 flag 0", RangeBytes().U8(2).F64(0.0).F64(0.5).U16(0).str(), true, 0.0, 0.5, 0},
        {"v0 no data", RangeBytes().U8(0).str(), false, 0.0, 1.0, 1},
        {"v3 refused", RangeBytes().U8(3).F64(0.2).F64(700.0).U16(0).str(), false, 0.0, 1.0, 1},
        {"v1 short of its skipped words", RangeBytes().U8(1).F64(0.1).F64(1.6).U16(0).str(), false, 0.0, 1.0, 1},
        {"v2 short of its flag", RangeBytes().U8(2).F64(0.1).F64(0.2).U8(0).str(), false, 0.0, 1.0, 1},
        {"v2 short of high", RangeBytes().U8(2).F64(0.1).U8(0).str(), false, 0.0, 1.0, 1},
        {"empty", std::string(), false, 0.0, 1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The start differs from the defaults, so a failed read must reset the range and not
        // merely leave it alone.
        CPressureRange r(3.0, 4.0, 0);
        EXPECT_EQ(ReadRange(r, c.bytes) != 0, c.ok);
        EXPECT_EQ(r.GetLow(), c.low);
        // NaN compares unequal even to itself, so EXPECT_EQ could not pass for this row.
        if (std::isnan(c.high)) {
            EXPECT_TRUE(std::isnan(r.GetHigh()));
        }
        else
            EXPECT_EQ(r.GetHigh(), c.high);
        EXPECT_EQ(r.IsRelative(), c.relative);
    }
    // A version-1 record is two bytes longer than the one written now.
    EXPECT_EQ(cases[0].bytes.size(), 21u);
}

TEST(PressureRange, OldRecordIsWrittenBackAsVersionTwo)
{
    CPressureRange r;
    ASSERT_TRUE(ReadRange(r, RangeBytes().U8(1).F64(2.0).F64(600.0).U16(5).U16(6).str()));
    // The version of the record last read stays visible until the next write. The written flag is
    // 0 because a high end of 600 is absolute; the words 5 and 6 are not kept.
    EXPECT_EQ(r.GetVersion(), 1);
    EXPECT_EQ(WrittenRange(r), RangeBytes().U8(2).F64(2.0).F64(600.0).U16(0).str());
}

TEST(PressureRange, SnapshotRestoresTheRange)
{
    CPressureRange r(0.05, 0.3, 1);
    r.PushSnapshot();
    // Changes both ends and the flag, so that the restore has to bring back all three.
    r.Set(1.0, 500.0, 0);
    r.RestoreSnapshot();
    ExpectRange(r, 0.05, 0.3, 1);
}

TEST(PressureRange, AllPointsRange)
{
    const CPressureRange& all = AllPointsPressureRange();
    ExpectRange(all, -7500.0, 7500.0, 0);
    // Equal addresses show that callers share one object, not a fresh copy per call.
    EXPECT_EQ(&all, &AllPointsPressureRange());
}

// A pressure counts as within the range when it lies between the ends or
// no further past an end than a single-precision rounding moves it.
TEST(PressureWithin, EndsTakeThePressuresRoundedFromThem)
{
    struct Case {
        double dLow;
        double dPressure;
        double dHigh;
        bool bWithin;
    };
    // The product is rounded in single precision and lands one step above 228, at about
    // 228.0000153. Divided by 760 that is about 7 parts in 100 million above 0.30.
    const double sentTarget = static_cast<double>(0.3F * 760.0F) / 760.0;   // 0.300000020
    // The slack is relative to the end: 2.0e-7 of 0.30 passes and 3.0e-7 does not. An end at 0
    // therefore has no slack, and even -1e-12 falls outside. NaN is never within.
    const Case cases[] = {
        {0.05, 0.30, 0.30, true},
        {0.05, sentTarget, 0.30, true},
        {0.05, 0.30 * (1.0 + 2.0e-7), 0.30, true},
        {0.05, 0.30 * (1.0 + 3.0e-7), 0.30, false},
        {0.05, 0.3000010, 0.30, false},
        {0.05, static_cast<double>(0.05F), 0.30, true},
        {0.05, 0.05 * (1.0 - 2.0e-7), 0.30, true},
        {0.05, 0.0499, 0.30, false},
        {0.0, 0.0, 1.0, true},
        {0.0, -1e-12, 1.0, false},
        {228.0, 228.0000153, 400.0, true},
        {0.05, std::nan(""), 0.30, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PressureWithin(c.dLow, c.dPressure, c.dHigh), c.bWithin)
            << c.dLow << " " << c.dPressure << " " << c.dHigh;
}
