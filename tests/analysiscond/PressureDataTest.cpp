/*
 * Checks the byte layout of a pressure row's record, together with its report codes, assignment
 * bits, copying and defaults. Rows are written to a string and compared or read back, while
 * hand-built records stand for the earlier layouts. The reader tells the layouts apart by the
 * marker byte E0, a NaN behind it, a version word and, for version 1, the size of the pressures.
 * Codes are stored in the record but the assignment mask is not, and a report list converts one
 * into the other. A damaged record leaves the row at its defaults.
 */
#include "analysiscond/PressureData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "AnlTestUtil.h"
#include "analysiscond/ReportListDouble.h"
#include "analysiscond/ReportListLink.h"
#include "support/TestSupport.h"

using anltest::Bytes;
using anltest::ReadFrom;
using anltest::Written;
using halden::test::HexBytes;

namespace {

// Values such as 0.25 and 45 differ from the defaults 0 and 5, so a reset row is easy to tell from
// this one. The third argument, 3.0, lands in value 3, which the record leaves out; the fourth,
// 7.75, is value 2 and is stored third.
CPressureData SampleRow()
{
    CPressureData row(12.5, 0.25, 3.0, 7.75, 9);
    row.SetDeselected(true);
    row.GetPressureIncrement().SetStoredValue(0.05);
    row.GetDoseIncrement().SetStoredValue(2.5);
    row.GetEquilInterval().SetStoredValue(45);
    return row;
}

// The fields after the recognising ones, as every marked form begins them.
Bytes& Values(Bytes& b, double v0, double v1, double v2, unsigned tag)
{
    return b.F64(v0).F64(v1).F64(v2).U16(tag);
}

} // namespace

TEST(PressureData, Version4RowWithoutCodesIsExactly58Bytes)
{
    CPressureData row = SampleRow();
    const std::string bytes = Written(row);
    Bytes expected;
    // Marker, NaN and version word take 11 bytes. Three doubles and the tag bring that to 37, the
    // code count to 39, the flag to 40, the two increments to 56 and the interval to 58.
    expected.U8(0xE0).U64(0x7FF8000000000000ull).U16(4);
    Values(expected, 12.5, 0.25, 7.75, 9).U16(0).U8(1).F64(0.05).F64(2.5).U16(45);
    ASSERT_EQ(58u, bytes.size());
    EXPECT_EQ(HexBytes(expected.str()), HexBytes(bytes));
    EXPECT_EQ(58u, row.GetSize());
}

TEST(PressureData, CodesAddTwoBytesEach)
{
    CPressureData row = SampleRow();
    row.UpdateCode(103, true);
    row.UpdateCode(106, true);
    row.UpdateCode(500, true);
    const std::string bytes = Written(row);
    ASSERT_EQ(58u + 6u, bytes.size());
    EXPECT_EQ(64u, row.GetSize());
    Bytes codes;
    codes.U16(3).U16(103).U16(106).U16(500).U8(1);
    // The code count starts at offset 37, after 11 header bytes, 24 bytes of values and 2 of tag.
    // Nine bytes cover the count, three codes and the flag behind them.
    EXPECT_EQ(HexBytes(codes.str()), HexBytes(bytes.substr(37, 9)));
    // The NaN field is a quiet NaN.
    double mark = 0;
    // The double starts at offset 1 and may be misaligned, so it is copied out rather than read
    // through a pointer.
    std::memcpy(&mark, bytes.data() + 1, 8);
    EXPECT_TRUE(std::isnan(mark));
}

TEST(PressureData, RoundTripKeepsStoredFieldsOnly)
{
    CPressureData row = SampleRow();
    row.UpdateCode(104, true);
    row.UpdateCode(107, true);
    // Values 3 to 9 become 103 to 109, so the zeros expected in the row read back show that they
    // never reached the record.
    for (int i = 3; i < 10; ++i)
        row.GetValue(i) = 100.0 + i;
    row.SetAssigned(4, true);

    CPressureData back;
    ASSERT_EQ(1u, ReadFrom(back, Written(row)));
    for (int i = 0; i <= 2; ++i)
        EXPECT_EQ(row.GetValue(i), back.GetValue(i));
    for (int i = 3; i < 10; ++i)
        EXPECT_EQ(0.0, back.GetValue(i));
    EXPECT_EQ(9, back.GetPoTag());
    ASSERT_EQ(2, back.GetCodeCount());
    EXPECT_EQ(104, back.GetCode(0));
    EXPECT_EQ(107, back.GetCode(1));
    EXPECT_TRUE(back.IsDeselected());
    EXPECT_EQ(0.05, back.GetPressureIncrement().GetValue());
    EXPECT_EQ(2.5, back.GetDoseIncrement().GetValue());
    EXPECT_EQ(45, back.GetEquilInterval().GetValue());
    // Bit 4 was set in the source row, yet the mask comes back empty.
    EXPECT_EQ(0u, back.GetAssignMask());
}

TEST(PressureData, ReadsVersions3And2)
{
    // Version 3: an ignored byte after the tag, then everything.
    Bytes v3;
    v3.U8(0xE0).F64(std::nan("")).U16(3);
    // If 0xAA were not skipped it would become the low byte of the code count, and everything
    // behind it would shift by one byte.
    Values(v3, 1.0, 0.5, 2.0, 7).U8(0xAA).U16(1).U16(105).U8(1).F64(0.1).F64(3.0).U16(20);
    CPressureData a;
    ASSERT_EQ(1u, ReadFrom(a, v3.str()));
    EXPECT_EQ(0.5, a.GetValue(1));
    EXPECT_EQ(7, a.GetPoTag());
    EXPECT_EQ(105, a.GetCode(0));
    EXPECT_TRUE(a.IsDeselected());
    EXPECT_EQ(0.1, a.GetPressureIncrement().GetValue());
    EXPECT_EQ(3.0, a.GetDoseIncrement().GetValue());
    EXPECT_EQ(20, a.GetEquilInterval().GetValue());

    // Version 2 ends after the deselected flag; the increments keep what
    // they held.
    Bytes v2;
    v2.U8(0xE0).F64(std::nan("")).U16(2);
    Values(v2, 1.0, 0.75, 2.0, 8).U8(0).U16(0).U8(0);
    CPressureData b;
    b.GetDoseIncrement().SetStoredValue(4.0);
    ASSERT_EQ(1u, ReadFrom(b, v2.str()));
    EXPECT_EQ(0.75, b.GetValue(1));
    EXPECT_EQ(8, b.GetPoTag());
    EXPECT_EQ(4.0, b.GetDoseIncrement().GetValue());
    EXPECT_EQ(5, b.GetEquilInterval().GetValue());
}

TEST(PressureData, ReadsVersion1WithPlausiblePressures)
{
    Bytes v1;
    // Without a NaN, the version word at offset 1 could just as well be the inside of an
    // oldest-form double, so the pressures decide. Here 0.0 passes as zero, while 0.25 and 1e-5
    // pass as above 1e-20.
    v1.U8(0xE0).U16(1);
    Values(v1, 0.0, 0.25, 1e-5, 3).U8(0).U16(2).U16(103).U16(104).U8(1);
    CPressureData row;
    ASSERT_EQ(1u, ReadFrom(row, v1.str()));
    EXPECT_EQ(0.25, row.GetValue(1));
    EXPECT_EQ(1e-5, row.GetValue(2));
    EXPECT_EQ(3, row.GetPoTag());
    EXPECT_EQ(2, row.GetCodeCount());
    EXPECT_TRUE(row.IsDeselected());
}

TEST(PressureData, ImplausibleVersion1IsReadAsTheOldestForm)
{
    // 1e-300 is neither 0 nor above 1e-20: the record is the oldest form,
    // read from its first byte. Its count byte is then the top byte of
    // 1e-300 (1 code).
    Bytes b;
    b.U8(0xE0).U16(1).F64(0.0).F64(0.25).F64(1e-300).U16(3).U8(0).U16(0).U8(0);
    const std::string bytes = b.str();
    // The oldest form has its doubles at 0, 8 and 16, its tag at 24, its count at 26, a skipped
    // byte at 27 and its first code at 28. As version 1 puts 1e-300 in bytes 19 to 26, the
    // expected values mix bytes of neighbouring fields and are computed from the string.
    double v0, v1, v2;
    std::memcpy(&v0, bytes.data(), 8);
    std::memcpy(&v1, bytes.data() + 8, 8);
    std::memcpy(&v2, bytes.data() + 16, 8);
    const unsigned tag = static_cast<unsigned char>(bytes[24]) | (static_cast<unsigned char>(bytes[25]) << 8);
    ASSERT_EQ(1, bytes[26]);
    const unsigned code = static_cast<unsigned char>(bytes[28]) | (static_cast<unsigned char>(bytes[29]) << 8);

    CPressureData row;
    ASSERT_EQ(1u, ReadFrom(row, bytes));
    EXPECT_EQ(v0, row.GetValue(0));
    EXPECT_EQ(v1, row.GetValue(1));
    EXPECT_EQ(v2, row.GetValue(2));
    EXPECT_EQ(tag, row.GetPoTag());
    ASSERT_EQ(1, row.GetCodeCount());
    EXPECT_EQ(code, row.GetCode(0));

    // With the pressures 0, 0.25 and 1e-21 the oldest form's count byte is
    // 59, more than a row holds: the record is refused.
    Bytes c;
    // 59 codes would need 118 bytes from offset 28. The 200 zeros supply them, so the count alone
    // causes the refusal, not a short stream.
    c.U8(0xE0).U16(1).F64(0.0).F64(0.25).F64(1e-21).U16(3).U8(0).U16(0).U8(0).Zeros(200);
    ASSERT_EQ(59, c.str()[26]);
    CPressureData other;
    EXPECT_EQ(0u, ReadFrom(other, c.str()));
    // A plausible version-1 record with the same layout is read as such.
    Bytes d;
    d.U8(0xE0).U16(1).F64(0.0).F64(0.25).F64(1e-19).U16(3).U8(0).U16(0).U8(0);
    // The top byte of 1e-19 is 59 too, so the oldest form would have been refused; success means
    // version 1 was chosen.
    EXPECT_EQ(1u, ReadFrom(other, d.str()));
    EXPECT_EQ(1e-19, other.GetValue(2));
}

TEST(PressureData, MarkerWithoutNaNOrVersion1IsTheOldestForm)
{
    // E0, no NaN in the next eight bytes and a word after the marker that
    // is not 1.
    Bytes oldest;
    // The word at offset 1 is 5, and the eight bytes from there form a tiny number, so E0 is taken
    // as the low byte of value 0.
    oldest.U8(0xE0).U8(0x05).Zeros(22);   // value 0 .. value 2 (24 bytes with the marker)
    oldest.U16(11).U8(2).U8(0x99).U16(103).U16(109);
    CPressureData row;
    ASSERT_EQ(1u, ReadFrom(row, oldest.str()));
    EXPECT_EQ(11, row.GetPoTag());
    ASSERT_EQ(2, row.GetCodeCount());
    EXPECT_EQ(103, row.GetCode(0));
    EXPECT_EQ(109, row.GetCode(1));
    EXPECT_FALSE(row.IsDeselected());

    // An unmarked oldest record.
    Bytes plain;
    // The low byte of 10.0 is 00, so this record does not start with the marker.
    plain.F64(10.0).F64(0.1).F64(1.5).U16(4).U8(1).U8(0).U16(100);
    CPressureData other;
    ASSERT_EQ(1u, ReadFrom(other, plain.str()));
    EXPECT_EQ(10.0, other.GetValue(0));
    EXPECT_EQ(0.1, other.GetValue(1));
    EXPECT_EQ(1.5, other.GetValue(2));
    EXPECT_EQ(100, other.GetCode(0));
}

TEST(PressureData, DamagedRecordsFailAndGiveTheDefaults)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    Bytes tooManyCodes;
    tooManyCodes.U8(0xE0).F64(std::nan("")).U16(4);
    // 32 is one above the limit of 31 codes. The padding holds 64 bytes of codes, the flag and 18
    // bytes of increments, so nothing but the count is wrong.
    Values(tooManyCodes, 1, 2, 3, 4).U16(32).Zeros(64 + 1 + 18);
    Bytes oldestTooMany;
    oldestTooMany.F64(1).F64(2).F64(3).U16(4).U8(200).U8(0).Zeros(400);
    Bytes shortRow;
    shortRow.U8(0xE0).F64(std::nan("")).U16(4).F64(1.0);
    const Case cases[] = {
        {"code count 32", tooManyCodes.str()},
        {"oldest form with 200 codes", oldestTooMany.str()},
        {"short", shortRow.str()},
        {"empty", std::string()},
    };
    for (const Case& c : cases) {
        // Starting from a filled row shows that a failed read resets it rather than leaving the
        // old contents.
        CPressureData row = SampleRow();
        EXPECT_EQ(0u, ReadFrom(row, c.bytes)) << c.name;
        EXPECT_EQ(0.0, row.GetValue(1)) << c.name;
        EXPECT_EQ(0, row.GetCodeCount()) << c.name;
        EXPECT_EQ(5, row.GetEquilInterval().GetValue()) << c.name;
    }
}

TEST(PressureData, AssignmentBits)
{
    CPressureData row;
    row.SetAllAssigned(true);
    EXPECT_TRUE(row.IsAssigned(0));
    EXPECT_TRUE(row.IsAssigned(30));
    // Setting all fills the whole 32-bit mask, but index 31 is outside the valid range 0 to 30 and
    // reads as unassigned even with its bit set.
    EXPECT_FALSE(row.IsAssigned(31));
    EXPECT_EQ(0xFFFFFFFFu, row.GetAssignMask());
    row.SetAssigned(31, false);   // ignored
    EXPECT_EQ(0xFFFFFFFFu, row.GetAssignMask());
    row.SetAllAssigned(false);
    row.SetAssigned(3, true);
    EXPECT_EQ(8u, row.GetAssignMask());
    row.m_nReportIndex = 3;
    EXPECT_TRUE(row.IsAssignedToCurrent());
}

TEST(PressureData, UpdateCodeKeepsTheListUniqueAndBounded)
{
    CPressureData row;
    row.UpdateCode(103, true);
    row.UpdateCode(103, true);
    EXPECT_EQ(1, row.GetCodeCount());
    // 103 already takes one place, so 200 to 229 fill the other 30 and 230 to 239 are dropped
    // without replacing anything.
    for (WORD c = 200; c < 240; ++c)
        row.UpdateCode(c, true);
    EXPECT_EQ(31, row.GetCodeCount());
    EXPECT_EQ(229, row.GetCode(30));
    row.UpdateCode(103, false);
    EXPECT_EQ(30, row.GetCodeCount());
    // Removal closes the gap, so 200 moves from index 1 to 0.
    EXPECT_EQ(200, row.GetCode(0));
    row.UpdateCode(999, false);
    EXPECT_EQ(30, row.GetCodeCount());
}

TEST(PressureData, MasksAndCodesFollowTheList)
{
    anltest::CTestReportList list({{100, 1}, {103, 1}, {106, 1}});
    CPressureData row;
    row.UpdateCode(106, true);
    row.UpdateCode(777, true);   // a report type the list lacks
    row.MaskFromCodes(&list);
    // A bit's number is the code's position in the list: 106 is at position 2, which gives 4. 777
    // has no position and so no bit.
    EXPECT_EQ(4u, row.GetAssignMask());
    row.SetAssigned(0, true);
    row.SetAssigned(2, false);
    // 106 goes because its bit is clear, and 100 is added at the end. 777 stays, since the mask
    // can say nothing about a code the list lacks.
    row.CodesFromMask(&list);
    ASSERT_EQ(2, row.GetCodeCount());
    EXPECT_EQ(777, row.GetCode(0));
    EXPECT_EQ(100, row.GetCode(1));
}

TEST(PressureData, CopyKeepsItsOwnReportIndexAndAxis)
{
    CPressureData source = SampleRow();
    source.m_nReportIndex = 5;
    source.m_nAxis = 0;
    source.SetAssigned(5, true);
    CPressureData target;
    target.m_nReportIndex = 2;
    // Assignment carries over the data and the mask, but the index and axis remain the target's
    // own. With axis 1 GetX gives 0.25, not 12.5.
    target = source;
    EXPECT_EQ(2, target.m_nReportIndex);
    EXPECT_EQ(1, target.m_nAxis);
    EXPECT_TRUE(target.IsAssigned(5));
    EXPECT_EQ(0.25, target.GetX());
    // A copy-constructed row has no earlier settings to keep, so it starts with index 0 and axis 1
    // instead of the source's 5 and 0.
    CPressureData copy(source);
    EXPECT_EQ(0, copy.m_nReportIndex);
    EXPECT_EQ(1, copy.m_nAxis);
}

TEST(PressureData, AxisChoosesTheXCoordinate)
{
    CPressureData row(12.5, 0.25, 0, 0, 0);
    row.m_nAxis = 0;
    EXPECT_EQ(12.5, row.GetX());
    row.m_nAxis = 1;
    EXPECT_EQ(0.25, row.GetPointX());
    row.m_nAxis = 7;
    // An axis other than 0 or 1 still yields a valid reference, but not to either pressure, so
    // writing through it leaves both intact.
    double& placeholder = row.GetX();
    EXPECT_NE(&placeholder, &row.GetValue(0));
    EXPECT_NE(&placeholder, &row.GetValue(1));
}

TEST(PressureData, SetDefaultsLeavesTheComputedValues)
{
    std::vector<double> gases = {1, 2, 3, 4, 5, 6};
    // The gases fill values 4 to 8, so the sixth is dropped and value 9 stays 0.
    CPressureData row(1, 2, 3, 4, 5, &gases);
    EXPECT_EQ(5.0, row.GetValue(8));
    EXPECT_EQ(0.0, row.GetValue(9));
    row.SetDefaults();
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(0.0, row.GetValue(i));
    EXPECT_EQ(1.0, row.GetValue(4));
    EXPECT_EQ(5.0, row.GetValue(8));
    EXPECT_EQ(5, row.GetEquilInterval().GetValue());
}

TEST(PressureData, ReadDataWithFlagTakesTheTrailingByte)
{
    CPressureData row = SampleRow();
    row.SetDeselected(false);
    // The record's own flag is 0 and the appended byte is 1, so a deselected row proves that the
    // trailing byte wins.
    const std::string bytes = Written(row) + std::string(1, '\x01');
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    CPressureData back;
    EXPECT_EQ(1u, back.ReadDataWithFlag(is));
    EXPECT_TRUE(back.IsDeselected());
}
