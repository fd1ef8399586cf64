/*
 * Checks the pressure table from three sides: its stored bytes, its row operations, and the tables
 * it prints into a report. Most cases start from MakeTable, which fills column 1 with relative
 * target pressures and ties the table to one of two fixed report lists. Serialization tests pass a
 * table through Written and ReadFrom and compare bytes or rows, including older layouts, cut
 * streams and versions that are too new. The remaining tests expand, insert or flag rows and
 * compare the whole result, so a row that moves by mistake is noticed too.
 */
#include "analysiscond/PressureTable.h"

#include <gtest/gtest.h>

#include <cmath>

#include "AnlTestUtil.h"
#include "analysiscond/ReportListDouble.h"
#include "support/TestSupport.h"

using anltest::Bytes;
using anltest::ReadFrom;
using anltest::SummaryPage;
using anltest::Written;
using halden::test::HexBytes;

namespace {

// Positions in this list are the bit numbers used by the assertions: 0 is code 100, 1 is 103, 2 is
// 104, 3 is 105 and 4 is 106. The static object outlives the tables that are built on its address.
const anltest::CTestReportList& RecordA()
{
    static const anltest::CTestReportList r({{100, 1}, {103, 1}, {104, 1}, {105, 1}, {106, 1}});
    return r;
}

// The same report types in another order, with one that selects no points.
const anltest::CTestReportList& RecordB()
{
    // Once code 200 is dropped for selecting no points, the order is 106, 105, 104, 103, 100. Code
    // 103 therefore sits at index 3 here, against index 1 in RecordA.
    static const anltest::CTestReportList r({{106, 1}, {200, 0}, {105, 1}, {104, 1}, {103, 1}, {100, 1}});
    return r;
}

// Builds a table holding just the given targets. Each value goes into column 1, the relative
// pressure, while the other columns stay 0. RemoveAll follows SetDefaults because SetDefaults
// keeps whatever rows exist.
CPressureTable MakeTable(std::initializer_list<double> targets,
                         const IFileTypeReportList* pRecord = &RecordA())
{
    CPressureTable t(pRecord);
    t.SetDefaults();
    t.RemoveAll();
    for (double v : targets)
        t.Append(CPressureData(0, v, 0, 0, 0));
    return t;
}

// Writes the three per-row settings that ExpandTargets and the summary use. A pressure increment
// of 0 means no intermediate targets on the way to that row.
void SetIncrements(CPressureTable& t, WORD row, double pressure, double dose = 0.0, WORD interval = 5)
{
    t.GetRow(row).GetPressureIncrement().SetStoredValue(pressure);
    t.GetRow(row).GetDoseIncrement().SetStoredValue(dose);
    t.GetRow(row).GetEquilInterval().SetStoredValue(interval);
}

// Column 1 is copied out exactly, so comparing two results with EXPECT_EQ checks row count, order
// and bit-equal values in one step.
std::vector<double> Targets(const CPressureTable& t)
{
    std::vector<double> out;
    for (WORD i = 0; i < t.GetCount(); ++i)
        out.push_back(t.GetRow(i).GetValue(1));
    return out;
}

} // namespace

// The 103 bytes are a version byte and two words (5), one default row that is stored even when the
// table is empty (58), and the trailing parameters (40). Head covers the first 32 bytes and tail
// the last 40; the 31 bytes between them, the rest of the default row, are covered only by the
// size.
TEST(PressureTable, EmptyVersion6RecordIs103Bytes)
{
    CPressureTable t(&RecordA());
    t.SetDefaults();
    const std::string bytes = Written(t);
    // A fatal check, because the substr calls below count from a length of 103 and would throw on
    // a much shorter string.
    ASSERT_EQ(103u, bytes.size());
    EXPECT_EQ(103u, t.GetSize());
    EXPECT_EQ(6, static_cast<unsigned char>(bytes[0]));
    Bytes head;
    head.U8(6).U16(0).U16(0).U8(0xE0).U64(0x7FF8000000000000ull).U16(4).F64(0.00001).F64(1e-9);
    EXPECT_EQ(HexBytes(head.str()), HexBytes(bytes.substr(0, head.size())));
    Bytes tail;
    tail.U16(1)                                                 // absolute primary
        .U8(1).F64(0.01).F64(0.9).U16(10).U16(0)                // insert range
        .U8(1).U16(0).U16(0).U16(0).U16(0).U16(1).U16(1).U16(0) // predefined sets
        .U16(0);                                                // absolute only
    EXPECT_EQ(HexBytes(tail.str()), HexBytes(bytes.substr(103 - tail.size())));
}

// A row takes 58 bytes plus 2 for each report code assigned to it. Here one code on row 1 and two
// on row 2 give 103 + 174 + 6 = 283. GetSize has to follow the assignments, not just the row
// count.
TEST(PressureTable, GetSizeMatchesTheBytesWritten)
{
    CPressureTable t = MakeTable({0.1, 0.2, 0.3});
    t.GetRow(1).SetAssigned(1, true);
    t.GetRow(2).SetAssigned(0, true);
    t.GetRow(2).SetAssigned(4, true);
    const DWORD size = t.GetSize();
    EXPECT_EQ(size, Written(t).size());
    EXPECT_EQ(103u + 3 * 58u + 3 * 2u, size);
}

// Version 6 is the newest layout the table accepts, so patching the first byte to 7 is enough for
// a refusal. The target starts with two rows of its own, which shows that a refused read replaces
// old content with one default row instead of leaving it.
TEST(PressureTable, NewerVersionIsRefusedAndGivesTheDefaults)
{
    CPressureTable t = MakeTable({0.1, 0.2, 0.3});
    std::string bytes = Written(t);
    bytes[0] = 7;
    CPressureTable back = MakeTable({0.5, 0.6});
    EXPECT_EQ(0u, ReadFrom(back, bytes));
    ASSERT_EQ(1, back.GetCount());
    EXPECT_EQ(1e-9, back.GetRow(0).GetValue(1));
    EXPECT_EQ(0.00001, back.GetRow(0).GetValue(0));
}

// Five rows give 103 + 290 = 393 bytes, and the row data ends at byte 353. Cutting 30 bytes leaves
// 363, so the rows are complete and the read fails 10 bytes into the parameters. Even then none of
// the rows already read may survive.
TEST(PressureTable, FailedReadLeavesOneDefaultRow)
{
    CPressureTable t = MakeTable({0.1, 0.2, 0.3, 0.4, 0.5});
    std::string bytes = Written(t);
    bytes.resize(bytes.size() - 30);   // cut inside the parameter records
    CPressureTable back = MakeTable({0.7});
    EXPECT_EQ(0u, ReadFrom(back, bytes));
    ASSERT_EQ(1, back.GetCount());
    EXPECT_EQ(1e-9, back.GetRow(0).GetValue(1));

    // A count the stream cannot hold is refused before the table grows.
    Bytes huge;
    // A count of 0xFFFF would need 65535 * 58 bytes, about 3.8 million, while this stream holds
    // 105 in total.
    huge.U8(6).U16(0xFFFF).U16(0).Zeros(100);
    CPressureTable other = MakeTable({0.7});
    EXPECT_EQ(0u, ReadFrom(other, huge.str()));
    EXPECT_EQ(1, other.GetCount());
}

// SetDefaults resets the content of the rows but never their number. The derived class fills in
// 0.00001 and 1e-9, whereas the base class resets its row to 0, so the two are checked separately.
TEST(PressureTable, SetDefaultsKeepsTheRowCount)
{
    CPressureTable t = MakeTable({0.1, 0.2, 0.3, 0.4, 0.5});
    t.SetDefaults();
    ASSERT_EQ(5, t.GetCount());
    for (WORD i = 0; i < 5; ++i) {
        EXPECT_EQ(0.00001, t.GetRow(i).GetValue(0));
        EXPECT_EQ(1e-9, t.GetRow(i).GetValue(1));
    }
    CPressureTableBase base(&RecordA());
    base.Append(CPressureData(1, 2, 3, 4, 5));
    // Cleared first so that the final check proves SetDefaults turns the flag back on.
    base.SetAbsolutePrimary(0);
    base.SetDefaults();
    ASSERT_EQ(1, base.GetCount());
    EXPECT_EQ(0.0, base.GetRow(0).GetValue(1));
    EXPECT_EQ(1, base.IsAbsolutePrimary());
}

// The values set here differ from the defaults, for example a range count of 25 against 10, so a
// field that was not stored or not read back would show its default and fail.
TEST(PressureTable, RoundTripOfRowsAndParameters)
{
    CPressureTable t = MakeTable({0.05, 0.1, 0.3, 0.2});
    SetIncrements(t, 2, 0.05, 1.5, 30);
    t.SetAbsolutePrimary(0);
    t.SetAbsoluteOnly(1);
    t.m_InsertRange.m_nCount = 25;
    t.m_InsertRange.m_eProgression = CGasAdsInsPRange::PROGRESSION_LOG;
    t.m_Predefined.m_nDesorptionSet = 3;
    CPressureTable back(&RecordA());
    back.SetDefaults();
    ASSERT_EQ(1u, ReadFrom(back, Written(t)));
    EXPECT_EQ(Targets(t), Targets(back));
    EXPECT_EQ(0.05, back.GetRow(2).GetPressureIncrement().GetValue());
    EXPECT_EQ(1.5, back.GetRow(2).GetDoseIncrement().GetValue());
    EXPECT_EQ(30, back.GetRow(2).GetEquilInterval().GetValue());
    EXPECT_EQ(0, back.IsAbsolutePrimary());
    EXPECT_TRUE(back.IsAbsoluteOnly());
    EXPECT_EQ(25, back.m_InsertRange.m_nCount);
    EXPECT_EQ(1, back.m_InsertRange.m_eProgression);
    EXPECT_EQ(3, back.m_Predefined.m_nDesorptionSet);
    EXPECT_EQ(0, back.IsDerivedValid());
}

// The file holds report codes, not list positions, because the reading program may order its list
// differently. The bit for 103 leaves the writer as index 1 and arrives as index 3, which makes
// the mask 1 << 3 = 8.
TEST(PressureTable, AssignmentsTravelAsReportCodes)
{
    CPressureTable t = MakeTable({0.1, 0.2}, &RecordA());
    const int bet = FindReportIndexByCode(t.GetAssignmentList(), 103);
    ASSERT_EQ(1, bet);
    t.GetRow(1).SetAssigned(bet, true);
    const std::string bytes = Written(t);

    CPressureTable back(&RecordB());
    back.SetDefaults();
    ASSERT_EQ(1u, ReadFrom(back, bytes));
    // Record B lost its non-selecting report type when it was pruned.
    EXPECT_EQ(5, GetReportCount(back.GetAssignmentList()));
    const int betB = FindReportIndexByCode(back.GetAssignmentList(), 103);
    ASSERT_EQ(3, betB);
    EXPECT_TRUE(back.GetRow(1).IsAssigned(betB));
    EXPECT_EQ(8u, back.GetRow(1).GetAssignMask());
    EXPECT_EQ(0u, back.GetRow(0).GetAssignMask());
}

// Code 4242 is in neither list, so it gets no mask bit, yet the row has to remember it. Dropping
// it on reading would lose the assignment when an older program saves a newer file.
TEST(PressureTable, UnknownCodeIsWrittenBackByteForByte)
{
    CPressureTable t = MakeTable({0.1, 0.2});
    t.GetRow(0).UpdateCode(4242, true);
    const std::string first = Written(t);
    CPressureTable back(&RecordB());
    back.SetDefaults();
    ASSERT_EQ(1u, ReadFrom(back, first));
    EXPECT_EQ(0u, back.GetRow(0).GetAssignMask());
    EXPECT_EQ(HexBytes(first), HexBytes(Written(back)));
}

// Builds one record per version from the same row and parameters and checks what each layout can
// deliver. Versions 3 and 4 carry an extra byte after each row, versions 2 to 5 have 20 bytes that
// are skipped, the range and predefined sets start at version 3, and the absolute-only word at
// version 4. Whatever a version lacks must come out as the default.
TEST(PressureTable, ReadsOlderVersions)
{
    CPressureData row(0, 0.4, 0, 0, 2);
    row.UpdateCode(104, true);
    const std::string rowBytes = Written(row);
    // The unnamed row lives until the end of the full statement, long enough for Written to
    // serialize it.
    const std::string defaultRow = Written(*std::make_unique<CPressureData>());
    CGasAdsInsPRange range;
    range.m_nCount = 33;
    CGasAdsInsPPredef predef;
    predef.m_bAdd10Rising = 1;
    const std::string params = Written(range) + Written(predef);

    struct Case {
        int version;
        std::string body;
        WORD absoluteOnly;
        WORD rangeCount;
    };
    const std::string current = Bytes().U16(1).U16(0).Raw(defaultRow).Raw(rowBytes).U16(0).str();
    // Same as the current row layout except for the one-byte flag after each row: 0 after the
    // default row, 1 after the data row. The 1 is what IsDeselected reports for versions 3 and 4.
    const std::string old = Bytes().U16(1).U16(0).Raw(defaultRow).U8(0).Raw(rowBytes).U8(1).U16(0).str();
    // Filled with 0x55 instead of zeros, so that a reader which took these bytes for real fields
    // would produce visibly wrong values.
    const std::string ignored20(20, '\x55');
    const Case cases[] = {
        {1, current, 0, 10},
        {2, current + ignored20, 0, 10},
        {3, old + ignored20 + Bytes().U16(9).str() + params, 0, 33},
        {4, old + ignored20 + Bytes().U16(9).str() + params + Bytes().U16(1).str(), 1, 33},
        {5, current + ignored20 + Bytes().U16(9).str() + params + Bytes().U16(1).str(), 1, 33},
        {6, current + params + Bytes().U16(1).str(), 1, 33},
    };
    for (const Case& c : cases) {
        CPressureTable t(&RecordA());
        t.SetDefaults();
        // Set beforehand so that versions 1 to 3, which store no such word, have to reset it to 0
        // and cannot pass by leaving it alone.
        t.SetAbsoluteOnly(1);
        const std::string bytes = std::string(1, static_cast<char>(c.version)) + c.body;
        ASSERT_EQ(1u, ReadFrom(t, bytes)) << "version " << c.version;
        ASSERT_EQ(1, t.GetCount()) << c.version;
        EXPECT_EQ(0.4, t.GetRow(0).GetValue(1)) << c.version;
        EXPECT_TRUE(t.GetRow(0).IsAssigned(2)) << c.version;   // Langmuir
        EXPECT_EQ(c.absoluteOnly, t.IsAbsoluteOnly() ? 1 : 0) << c.version;
        EXPECT_EQ(c.rangeCount, t.m_InsertRange.m_nCount) << c.version;
        EXPECT_EQ(0, t.IsAbsolutePrimary()) << c.version;
        if (c.version == 3 || c.version == 4) {
            EXPECT_TRUE(t.GetRow(0).IsDeselected()) << c.version;
        }
        // The table remembers which version it was read from: the call answers 1 for version 1
        // only.
        EXPECT_EQ(c.version <= 1 ? 1 : 0, t.ClearAbsolutePrimaryIfOld()) << c.version;
    }
}

// The increment belongs to the row being approached, and its sign is positive in both directions.
// From 0.1 to 0.3 in steps of 0.1 adds 0.2; from 0.3 down to 0.2 in steps of 0.05 adds 0.25. An
// inserted target also takes the dose and interval of the row it leads to, so the 0.2 at index 1
// has dose 2.0 and the 0.25 at index 3 has interval 30.
TEST(PressureTable, ExpandTargetsInsertsIntermediateTargets)
{
    CPressureTable t = MakeTable({0.1, 0.3, 0.2});
    SetIncrements(t, 0, 0.0, 1.0, 10);
    SetIncrements(t, 1, 0.1, 2.0, 20);
    SetIncrements(t, 2, 0.05, 3.0, 30);
    std::vector<DPressureAbs> abs;
    std::vector<DPressureRel> rel;
    std::vector<DVolumeAds> dose;
    std::vector<DEquilibrationInterval> interval;
    WORD nAds = 0;
    ASSERT_TRUE(t.ExpandTargets(abs, rel, dose, interval, nAds));
    const double expected[] = {0.1, 0.2, 0.3, 0.25, 0.2};
    ASSERT_EQ(5u, rel.size());
    ASSERT_EQ(5u, abs.size());
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(expected[i], rel[i].GetValue(), 1e-12) << i;
        EXPECT_NEAR(expected[i] * 1000.0, abs[i].GetValue(), 1e-9) << i;
    }
    // Counts the rising targets 0.1, 0.2 and 0.3, with the peak included.
    EXPECT_EQ(3, nAds);
    EXPECT_EQ(2.0, dose[1].GetValue());
    EXPECT_EQ(20.0, interval[2].GetValue());
    EXPECT_EQ(30.0, interval[3].GetValue());
}

// An increment that cannot reach its row must not loop without end. A negative one never arrives,
// 1e-7 would need nine million steps to 0.9, and a denormal one hardly moves the pressure. In
// these cases the expansion stops with 1000 targets and returns false.
TEST(PressureTable, ExpandTargetsStopsAtTheLimitOfAnAnalysis)
{
    std::vector<DPressureAbs> abs;
    std::vector<DPressureRel> rel;
    std::vector<DVolumeAds> dose;
    std::vector<DEquilibrationInterval> interval;
    WORD nAds = 0;
    struct Case {
        const char* name;
        double increment;
        bool rising;
    };
    const Case cases[] = {
        {"negative increment on a rising step", -0.01, true},
        {"negative increment on a falling step", -0.01, false},
        {"tiny increment", 1e-7, true},
        {"denormal increment", 4.9e-324, true},
    };
    for (const Case& c : cases) {
        // The first row is approached from zero, so one row is enough for a rising step. A falling
        // step needs a second, lower row, and the increment then belongs to that one.
        CPressureTable t = c.rising ? MakeTable({0.9}) : MakeTable({0.9, 0.1});
        SetIncrements(t, c.rising ? 0 : 1, c.increment);
        EXPECT_FALSE(t.ExpandTargets(abs, rel, dose, interval, nAds)) << c.name;
        EXPECT_EQ(1000u, rel.size()) << c.name;
        EXPECT_EQ(1000u, interval.size()) << c.name;
        EXPECT_LE(nAds, 1000) << c.name;
    }
    // An increment that gives exactly the targets an analysis takes is fine.
    CPressureTable t = MakeTable({0.999});
    SetIncrements(t, 0, 0.001);
    EXPECT_TRUE(t.ExpandTargets(abs, rel, dose, interval, nAds));
    // 0.001 up to 0.999 makes 999 targets. Reaching that number in vectors which the loop above
    // left at 1000 also shows that a call replaces their content and does not append.
    EXPECT_EQ(999u, rel.size());
    EXPECT_EQ(999, nAds);
}

TEST(PressureTable, FindBranchEndToleratesNoise)
{
    EXPECT_EQ(6, MakeTable({0.1, 0.2, 0.19999, 0.5, 0.45, 0.45002, 0.2}).FindBranchEnd());
    EXPECT_EQ(0, MakeTable({}).FindBranchEnd());
    EXPECT_EQ(2, MakeTable({0.1, 0.2, 0.3}).FindBranchEnd());
    // A rise of more than the noise ends the falling run.
    EXPECT_EQ(3, MakeTable({0.1, 0.5, 0.4, 0.3, 0.35, 0.2}).FindBranchEnd());
}

// The return value is the row that now holds the pressure, and top is read and updated as the
// index of the highest row. Inserting 0.2 below 0.3 pushes the top from 1 to 2.
TEST(PressureTable, InsertAscending)
{
    CPressureTable t = MakeTable({0.1, 0.3, 0.25});
    WORD top = 1;
    EXPECT_EQ(1, t.InsertAscending(0.2, top));
    EXPECT_EQ(2, top);
    EXPECT_EQ((std::vector<double>{0.1, 0.2, 0.3, 0.25}), Targets(t));

    CPressureTable u = MakeTable({0.1, 0.3, 0.25});
    top = 1;
    // A difference of 5e-10 counts as the same pressure: the existing row is returned and nothing
    // is inserted.
    EXPECT_EQ(1, u.InsertAscending(0.3 + 5e-10, top));
    EXPECT_EQ(1, top);
    EXPECT_EQ(3, u.GetCount());

    CPressureTable empty = MakeTable({});
    // Deliberately out of range. With no rows the incoming top has no meaning and must be replaced
    // by 0.
    top = 7;
    EXPECT_EQ(0, empty.InsertAscending(0.4, top));
    EXPECT_EQ(0, top);
    EXPECT_EQ(0, empty.InsertAscending(0.2, top));
    EXPECT_EQ(1, top);
    EXPECT_EQ(2, empty.InsertAscending(0.5, top));
    EXPECT_EQ(2, top);
    EXPECT_EQ((std::vector<double>{0.2, 0.4, 0.5}), Targets(empty));

    // A table that starts falling: a pressure above its first row becomes
    // the new first row.
    CPressureTable falling = MakeTable({0.5, 0.3});
    top = 0;
    EXPECT_EQ(0, falling.InsertAscending(0.7, top));
    EXPECT_EQ(0, top);
    EXPECT_EQ((std::vector<double>{0.7, 0.5, 0.3}), Targets(falling));
}

// Searches only from the top downwards, so the rising 0.1 is never a neighbour. A pressure within
// the tolerance, such as 0.4 + 1e-10, returns the row that is already there.
TEST(PressureTable, InsertDescending)
{
    CPressureTable t = MakeTable({0.1, 0.5, 0.3});
    WORD top = 1;
    EXPECT_EQ(2, t.InsertDescending(0.4, top));
    EXPECT_EQ(1, top);
    EXPECT_EQ(4, t.InsertDescending(0.2, top));
    EXPECT_EQ(2, t.InsertDescending(0.4 + 1e-10, top));
    EXPECT_EQ((std::vector<double>{0.1, 0.5, 0.4, 0.3, 0.2}), Targets(t));
    // Above the top: it becomes the new top.
    EXPECT_EQ(2, t.InsertDescending(0.6, top));
    // The new peak is placed after the old one, at index 2, which keeps 0.5 as part of the rising
    // branch.
    EXPECT_EQ(2, top);
    EXPECT_EQ((std::vector<double>{0.1, 0.5, 0.6, 0.4, 0.3, 0.2}), Targets(t));

    CPressureTable one = MakeTable({0.5});
    top = 0;
    EXPECT_EQ(1, one.InsertDescending(0.3, top));
    EXPECT_EQ(0, top);
    // The top row itself takes part in the duplicate check.
    EXPECT_EQ(0, one.InsertDescending(0.5, top));
}

// The primary kind is always available; the other kind counts only once the derived values are
// marked valid. SetAbsolutePrimaryIfEmpty returns the flag in force, so with a row present it
// stays 1 and only the emptied table accepts the 0.
TEST(PressureTable, PressureKinds)
{
    CPressureTable t = MakeTable({0.1});
    t.SetAbsolutePrimary(0);
    EXPECT_EQ(1, t.HasRelativePressures());
    EXPECT_EQ(0, t.HasAbsolutePressures());
    t.SetAbsolutePrimary(1);
    EXPECT_EQ(0, t.HasRelativePressures());
    t.SetDerivedValid(1);
    EXPECT_EQ(1, t.HasRelativePressures());
    EXPECT_EQ(1, t.HasAbsolutePressures());
    EXPECT_EQ(1, t.SetAbsolutePrimaryIfEmpty(0));
    t.RemoveAll();
    EXPECT_EQ(0, t.SetAbsolutePrimaryIfEmpty(0));
}

// Copy construction, Assign and AssignAll carry different amounts. The copy keeps targets, report
// index and absolute-only flag, but its insert range is back at the default of 10, not 77, and its
// report list is a separate object with the same entries.
TEST(PressureTable, CopiesAndAssignment)
{
    CPressureTable t = MakeTable({0.1, 0.2});
    t.SetReportIndex(3);
    t.SetAxis(0);
    t.SetAbsoluteOnly(1);
    t.m_InsertRange.m_nCount = 77;
    t.GetRow(0).SetAssigned(3, true);

    CPressureTable copy(t);
    EXPECT_EQ(Targets(t), Targets(copy));
    EXPECT_TRUE(copy.IsAbsoluteOnly());
    EXPECT_EQ(10, copy.m_InsertRange.m_nCount);
    EXPECT_EQ(3, copy.GetReportIndex());
    EXPECT_TRUE(copy.GetRowAssignment(0).IsAssignedToCurrent());
    // Axis 0 reads column 0, which MakeTable leaves at 0, so X is 0.0 and not the target 0.1.
    EXPECT_EQ(0.0, copy.GetRowAssignment(0).GetX());
    EXPECT_EQ(GetReportCount(t.GetAssignmentList()), GetReportCount(copy.GetAssignmentList()));
    EXPECT_NE(t.GetAssignmentList(), copy.GetAssignmentList());

    CPressureTable other = MakeTable({0.9}, &RecordB());
    other.Assign(t);
    EXPECT_FALSE(other.IsAbsoluteOnly());
    EXPECT_EQ(Targets(t), Targets(other));
    EXPECT_EQ(103, t.GetAssignmentList()->GetTypeCode(1));
    // Index 1 of the pruned RecordB would be code 105. Finding 103 shows that Assign takes over
    // the source's list together with its rows, since the mask bits mean nothing without it.
    EXPECT_EQ(103, other.GetAssignmentList()->GetTypeCode(1));
    other.AssignAll(t);
    EXPECT_TRUE(other.IsAbsoluteOnly());
}

// Cells are indexed by column first, then row. Without export options nothing is added and the
// result is null. Row 0 has no increment or dose, so those cells are blank, and its interval of 5
// is the default of a new row.
TEST(PressureTable, TargetSummary)
{
    CPressureTable t = MakeTable({0.1, 0.25});
    SetIncrements(t, 1, 0.05, 2.5, 15);
    SummaryPage page;
    EXPECT_EQ(nullptr, t.AddTargetSummaryItems(page.report, page.page, nullptr, false, true, nullptr));
    EXPECT_TRUE(page.tables().empty());

    CExportOpts options;
    CReportDataItemBase* item = t.AddTargetSummaryItems(page.report, page.page, nullptr, false, true, &options);
    ASSERT_EQ(1u, page.tables().size());
    const auto& table = *page.tables()[0];
    EXPECT_EQ(item, table.pSelf);
    EXPECT_EQ(anltest::U(CStr(7763u)), table.title);
    EXPECT_EQ(4, table.nColumns);
    EXPECT_EQ(75, table.left);
    EXPECT_EQ(775, table.right);
    EXPECT_EQ((std::vector<std::string>{"0.100000000", "0.250000000"}), table.cells[0]);
    EXPECT_EQ((std::vector<std::string>{"", "0.050000000"}), table.cells[1]);
    EXPECT_EQ((std::vector<std::string>{" ", "2.5000"}), table.cells[2]);
    EXPECT_EQ((std::vector<std::string>{"5", "15"}), table.cells[3]);
    EXPECT_EQ(105, table.widths[3]);
    EXPECT_TRUE(table.right_[0]);

    // The first flag selects absolute pressures, here 1000 times the relative ones, and without
    // the second flag the dose and interval columns are left out.
    SummaryPage absPage;
    t.AddTargetSummaryItems(absPage.report, absPage.page, item, true, false, &options);
    const auto& absTable = *absPage.tables()[0];
    EXPECT_EQ(2, absTable.nColumns);
    EXPECT_EQ(item->GetItemId(), absTable.nAfterId);
    EXPECT_EQ((std::vector<std::string>{"100.000000", "250.000000"}), absTable.cells[0]);
    EXPECT_EQ((std::vector<std::string>{"", "50.000000"}), absTable.cells[1]);
}

TEST(PressureTable, PointTableColumns)
{
    CPressureTable t = MakeTable({});
    // The relative pressure 0.13 is not 100 / 1000, so the printed text shows that it comes from
    // the stored column and is not calculated from the absolute one.
    t.Append(CPressureData(100.0, 0.13, 2.0, 5.0, 4));
    CExportOpts options;
    options.Set(CExportOpts::kCollectedData1, 1);

    // Absolute-primary table without derived relative pressures: the
    // absolute column takes the place of the relative one.
    SummaryPage page;
    t.AddPointTableItems(page.report, page.page, nullptr, false, &options);
    ASSERT_EQ(1u, page.tables().size());
    EXPECT_EQ(2, page.tables()[0]->nColumns);
    EXPECT_EQ(anltest::U(CStr(7770u)).substr(0, 8), page.tables()[0]->headings[0].substr(0, 8));
    EXPECT_EQ("100.000000", page.tables()[0]->cells[0][0]);
    EXPECT_EQ("2.0000", page.tables()[0]->cells[1][0]);

    t.SetDerivedValid(1);
    options.Set(CExportOpts::kCollectedData2, 1);
    SummaryPage all;
    t.AddPointTableItems(all.report, all.page, nullptr, true, &options);
    const auto& table = *all.tables()[0];
    EXPECT_EQ(anltest::U(CStr(7767u)), table.title);
    ASSERT_EQ(5, table.nColumns);
    EXPECT_EQ("0.130000000", table.cells[1][0]);
    EXPECT_EQ("5.0000", table.cells[2][0]);
    EXPECT_EQ("4", table.cells[4][0]);
    EXPECT_EQ(88, table.widths[4]);
    EXPECT_EQ(0, table.decimals[4]);
    EXPECT_EQ(104, table.widths[0]);

    CExportOpts none;
    // With this column switched off no table is added, and the call returns null.
    none.Set(CExportOpts::kCollectedData1, 0);
    SummaryPage empty;
    EXPECT_EQ(nullptr, t.AddPointTableItems(empty.report, empty.page, nullptr, false, &none));
    EXPECT_TRUE(empty.tables().empty());
}

// The old record has one flag byte per point, for three rows at 827 to 829, so 829 bytes are one
// too few. A set bit excludes the point: the mask starts with 32 ones and loses the bits of the
// reports concerned. For row 0 that is BET and Langmuir, bits 1 and 2, hence 0x06.
TEST(PressureTable, LegacyPointFlags)
{
    CPressureTable t = MakeTable({0.1, 0.2, 0.3});
    std::vector<unsigned char> record(830, 0);
    record[827] = 0x01;          // BET and Langmuir
    record[828] = 0x02 | 0x10;   // t-Plot and summary
    record[829] = 0x08;          // BJH desorption
    EXPECT_FALSE(t.ApplyLegacyPointFlags(std::vector<unsigned char>(829, 0)));
    ASSERT_TRUE(t.ApplyLegacyPointFlags(record));
    // List A: 100, 103, 104, 105, 106
    EXPECT_EQ(0xFFFFFFFFu & ~0x06u, t.GetRow(0).GetAssignMask());
    EXPECT_EQ(0xFFFFFFFFu & ~0x09u, t.GetRow(1).GetAssignMask());
    EXPECT_EQ(0xFFFFFFFFu, t.GetRow(2).GetAssignMask());   // 107 is not in the list

    // Starts again from a full mask, so the summary bit that the previous call removed from row 1
    // is back.
    ASSERT_TRUE(t.ApplyLegacyMicroporeFlags(record));
    EXPECT_EQ(0xFFFFFFFFu & ~0x08u, t.GetRow(1).GetAssignMask());   // only t-Plot of 105/110
}

// Here part of the exclusion follows from the measured pressures. They rise to 90 at row 2 and
// then fall to 40, so rows 0 to 2 lose BJH adsorption and row 3 loses BJH desorption, although
// only row 0 has a flag byte set.
TEST(PressureTable, LegacyFloatFlags)
{
    static const anltest::CTestReportList record({{100, 1}, {103, 1}, {104, 1}, {106, 1}, {107, 1}});
    CPressureTable t = MakeTable({0, 0, 0, 0}, &record);
    std::vector<unsigned char> bytes(18604 + 4, 0);
    // Shifting the bits out of an integer stores the float low byte first on any host, and memcpy
    // reads its bits without breaking the aliasing rules.
    auto putFloat = [&](std::size_t at, float f) {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    putFloat(8524, 100.0f);   // saturation pressure
    const float p[] = {10.0f, 50.0f, 90.0f, 40.0f};
    for (std::size_t i = 0; i < 4; ++i)
        putFloat(8604 + 4 * i, p[i]);
    bytes[18604] = 0x01;
    bytes[8334] = 1;   // summary point: the highest pressure below Po
    ASSERT_TRUE(t.ApplyLegacyFloatFlags(bytes));
    // bits: 0 summary, 1 BET, 2 Langmuir, 3 BJH ads, 4 BJH des
    EXPECT_EQ(0xFFFFFFFFu & ~(0x02u | 0x04u | 0x08u), t.GetRow(0).GetAssignMask());
    EXPECT_EQ(0xFFFFFFFFu & ~0x08u, t.GetRow(1).GetAssignMask());
    EXPECT_EQ(0xFFFFFFFFu & ~(0x08u | 0x01u), t.GetRow(2).GetAssignMask());
    EXPECT_EQ(0xFFFFFFFFu & ~0x10u, t.GetRow(3).GetAssignMask());

    // A rising isotherm in mode 1 leaves out one more summary point.
    CPressureTable r = MakeTable({0, 0, 0}, &record);
    for (std::size_t i = 0; i < 3; ++i)
        putFloat(8604 + 4 * i, 20.0f * static_cast<float>(i + 1));
    // The mode byte at 8334 is still 1 from the first part. Pressures of 20, 40 and 60 now only
    // rise, so rows 2 and 1 both lose the summary report and row 0 keeps it.
    bytes[18604] = 0;
    ASSERT_TRUE(r.ApplyLegacyFloatFlags(bytes));
    EXPECT_FALSE(r.GetRow(2).IsAssigned(0));
    EXPECT_FALSE(r.GetRow(1).IsAssigned(0));
    EXPECT_TRUE(r.GetRow(0).IsAssigned(0));

    EXPECT_FALSE(t.ApplyLegacyFloatFlags(std::vector<unsigned char>(100, 0)));
}
