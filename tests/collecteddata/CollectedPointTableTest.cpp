// The collected-data header, the collected point table and ShortArray.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "analysiscond/AnlTestUtil.h"
#include "analysiscond/ReportListLink.h"
#include "collecteddata/CollectedDataLinks.h"
#include "collecteddata/CollectedDataTestUtil.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "collecteddata/GasCollPressTable.h"
#include "collecteddata/ShortArray.h"

using namespace anltest;

namespace {

// Tables here are built on this same list, so a report index looked up through one of them also
// fits the rows of another.
const IFileTypeReportList* Record300()
{
    return NReportListLink::GetFileTypeData(NReportListLink::kPressureTableDataId);
}

// std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
CDateTime At(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    CDateTime t;
    t.SetFromTm(tm);
    return t;
}

// Report options that remember what the upgrade set.
class RecordingOptions : public ICollectedReportOptions {
public:
    bool UsesThermalTranspiration() const override { return false; }
    double GetTubeDiameter() const override { return 0.0; }
    bool SmoothsLowPressure() const override { return false; }
    // The mode is written even for the unregistered code; only the return value tells the two
    // apart. With m_nUnregistered left at 0, each nonzero code counts as registered.
    bool GetRangeMode(WORD code, int& mode) const override
    {
        mode = m_nMode;
        return code != m_nUnregistered;
    }
    void SetRange(WORD code, double lo, double hi) override { m_Ranges[code] = {lo, hi}; }
    void SetSummaryPointPressures(double adsorption, double desorption) override
    {
        m_dSummary[0] = adsorption;
        m_dSummary[1] = desorption;
    }
    // Mode 1 makes the upgrade report ranges in relative pressure, as the BET test expects; mode 0
    // gives absolute pressures, with 1000 as the top.
    int m_nMode = 1;
    WORD m_nUnregistered = 0;
    std::map<WORD, std::pair<double, double>> m_Ranges;
    // Negative start values cannot be mistaken for a pressure, so they show whether the upgrade
    // set the summary points.
    double m_dSummary[2] = {-5.0, -5.0};
};

class PlainSource : public ICollectedPointSource {
public:
    // The result depends on both arguments, so a test notices if either is wrong: quantity 1 at
    // pressure 20 gives 30.
    double AmountFromQuantity(double q, double p) const override { return q * 10.0 + p; }
    double GetSaturationPressure() const override { return 760.0; }
    // Leaves the table as it is and reports its full row count.
    WORD ApplyThermalTranspiration(CPressureTableBase& table, double) const override { return table.GetCount(); }
};

// A version-1 point table record of rows (absolute, relative) with the given
// report bits set, read into a fresh table.
void ReadVersion1(CGasCollPressTable& table, const std::vector<std::pair<double, double>>& rows,
                  WORD adsorption, short rangeUpgrade, const std::map<int, std::vector<int>>& selected)
{
    // The rows go into a plain pressure table first, because its written bytes form the middle
    // part of the version-1 record.
    CPressureTable source(Record300());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        CPressureData row(rows[r].first, rows[r].second, 0.0, 0.0, 0);
        source.Append(row);
    }
    // In a version-1 record a set bit means the row is selected for that report. The upgrade turns
    // this round, so that afterwards a set bit means excluded.
    for (const auto& [bit, list] : selected) {
        for (int r : list)
            source.GetRow(static_cast<WORD>(r)).SetAssigned(bit, true);
    }
    Bytes b;
    // After the version byte and the table come the adsorption count, the auxiliary word and the
    // range-upgrade word. The last one exists in versions 1 and 2 but not in version 3.
    b.U8(1).Raw(Written(source)).U16(adsorption).U16(0).U16(static_cast<unsigned>(rangeUpgrade));
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // statement.
    ASSERT_EQ(ReadFrom(table, b.str()), 1u);
    ASSERT_EQ(table.GetVersion(), 1);
}

} // namespace

// ---- header ---------------------------------------------------------------------------------------

TEST(CollectedDataHeader, RecordBytesAndReadBack)
{
    CGasAdsCollectedData data(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
    data.SetInstrumentKind(5);
    data.SetUnitNumber(0x1234);
    data.SetPortNumber(3);
    data.SetProgramText(CStr(u"Halden 1.0"));
    data.SetProgramText2(CStr(u"Halden 1.1"));
    data.SetInstrumentName(CStr());
    data.SetHeaderOption(1);
    // The times pass through GetTime() because the setters take that form. The expected bytes are
    // then written from the same value that the header holds.
    const CDateTime start(At(2026, 12, 13, 9, 30, 5).GetTime());
    const CDateTime end(At(2026, 12, 14, 1, 2, 3).GetTime());
    data.SetStartTime(start.GetTime());
    data.SetEndTime(end.GetTime());

    std::ostringstream os(std::ios::out | std::ios::binary);
    ASSERT_EQ(data.WriteHeader(os), 1);
    Bytes expected;
    // The record opens with 0xE0 and the form number 2; kind, unit, port, the two program texts,
    // the instrument name, the option and the times follow in this order.
    expected.U8(0xE0).U16(2).U8(5).U16(0x1234).U16(3).Str(CStr(u"Halden 1.0")).Str(CStr(u"Halden 1.1"))
        .Str(CStr()).U16(1).Raw(cdtest::TimeBytes(start)).Raw(cdtest::TimeBytes(end));
    EXPECT_EQ(os.str(), expected.str());
    // The reported size is worked out separately from the writing, so it has to change together
    // with the record layout.
    EXPECT_EQ(data.GetHeaderSize(), expected.size());

    // An empty instrument name still reads back as form 2 with port and texts.
    CGasAdsCollectedData back(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
    std::istringstream is(os.str(), std::ios::in | std::ios::binary);
    ASSERT_EQ(back.ReadHeader(is), 1);
    EXPECT_EQ(back.GetPortNumber(), 3);
    EXPECT_EQ(U(back.GetProgramText()), "Halden 1.0");
    EXPECT_EQ(U(back.GetProgramText2()), "Halden 1.1");
    EXPECT_TRUE(back.GetInstrumentName().IsEmpty());
    EXPECT_EQ(back.GetUnitNumber(), 0x1234);
    EXPECT_EQ(back.GetHeaderOption(), 1);
    EXPECT_TRUE(back.GetStartTime() == start);
    EXPECT_TRUE(back.GetEndTime() == end);
}

TEST(CollectedDataHeader, FormOneHasNoPortOrProgramTexts)
{
    // The short name leaves part of the 24-byte field unused, while the second name fills it with
    // 24 letters and leaves no room for a terminator. Both must come back exactly.
    for (const char* name : {"Unit 7", "ABCDEFGHIJKLMNOPQRSTUVWX"}) {
        Bytes b;
        // Here the first byte is the kind itself. Unit number 2 has the same value as the form
        // number in the other layout, so only the leading byte can tell the two forms apart.
        b.U8(17).U16(2).Fixed(name, 24).U16(0).Raw(cdtest::TimeBytes(CDateTime())).Raw(cdtest::TimeBytes(CDateTime()));
        CGasAdsCollectedData data(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
        // Port and texts are filled beforehand so that the checks below prove that reading clears
        // them, not just that they were empty from the start.
        data.SetPortNumber(9);
        data.SetProgramText(CStr(u"x"));
        data.SetProgramText2(CStr(u"y"));
        std::istringstream is(b.str(), std::ios::in | std::ios::binary);
        ASSERT_EQ(data.ReadHeader(is), 1);
        EXPECT_EQ(data.GetPortNumber(), 0);
        EXPECT_TRUE(data.GetProgramText().IsEmpty());
        EXPECT_TRUE(data.GetProgramText2().IsEmpty());
        EXPECT_EQ(U(data.GetInstrumentName()), name);
        EXPECT_EQ(data.GetInstrumentKind(), 17);
        EXPECT_EQ(data.GetUnitNumber(), 2);
    }
}

TEST(CollectedDataHeader, KindLetters)
{
    // Small kinds count on from 'A', so 5 gives 'F'. From 32 to 126 the examples give the
    // character with that code, and from 127 upward the answer is 'Z'.
    EXPECT_EQ(CollectedDataBase::InstrumentKindLetter(0), 'A');
    EXPECT_EQ(CollectedDataBase::InstrumentKindLetter(5), 'F');
    EXPECT_EQ(CollectedDataBase::InstrumentKindLetter(32), ' ');
    EXPECT_EQ(CollectedDataBase::InstrumentKindLetter(126), '~');
    EXPECT_EQ(CollectedDataBase::InstrumentKindLetter(127), 'Z');
    EXPECT_EQ(CollectedDataBase::InstrumentKindLetter(200), 'Z');
    CGasAdsCollectedData data(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
    // An object whose kind was never set shows a blank, not 'A'.
    EXPECT_EQ(data.GetInstrumentKindLetter(), ' ');
}

// ---- ShortArray -------------------------------------------------------------------------------------

TEST(ShortArray, ResizeKeepsWithinTheCapacity)
{
    ShortArray a;
    EXPECT_EQ(a.GetCount(), 0u);
    EXPECT_EQ(a.GetData(), nullptr);
    a.Resize(4);
    a.Zero();
    for (WORD i = 0; i < 4; ++i)
        *a.At(i) = static_cast<WORD>(i + 10);
    // Shrinking lowers the count but keeps the storage, which is why the value 13 is found again
    // after growing back to four.
    a.Resize(2);
    EXPECT_EQ(a.GetCount(), 2u);
    EXPECT_EQ(a[0], 10);
    EXPECT_EQ(a[1], 11);
    a.Resize(4);   // within the capacity: the values stay
    EXPECT_EQ(a[3], 13);
    a.Resize(8);   // beyond it: fresh storage
    EXPECT_EQ(a.GetCount(), 8u);
    // Values are not expected to survive a move to fresh storage, so the array is zeroed before it
    // is read.
    a.Zero();
    for (WORD i = 0; i < 8; ++i)
        EXPECT_EQ(a[i], 0);
    // Unlike a smaller Resize, Clear also gives up the storage, and the data pointer is null
    // again.
    a.Clear();
    EXPECT_EQ(a.GetCount(), 0u);
    EXPECT_EQ(a.GetData(), nullptr);
}

// ---- point table ----------------------------------------------------------------------------------------

TEST(CollPressTable, RecordVersion3Bytes)
{
    CGasCollPressTable table(Record300());
    table.SetPoint(0, 12.5, 3.25, 1, 1);
    table.SetPoint(1, 100.0, 7.5, 2, 1);
    // The two bytes differ, so a swapped byte order would show up.
    table.m_AuxWord = 0x0102;
    const std::string bytes = Written(table);
    Bytes expected;
    // Version 3 ends with the adsorption count and the auxiliary word; no range-upgrade word
    // follows.
    expected.U8(3).Raw(Written(table.m_Table)).U16(2).U16(0x0102);
    EXPECT_EQ(bytes, expected.str());
    EXPECT_EQ(table.GetSize(), bytes.size());

    CGasCollPressTable back(Record300());
    ASSERT_EQ(ReadFrom(back, bytes), 1u);
    EXPECT_EQ(back.GetRowCount(), 2);
    EXPECT_EQ(back.GetAdsorptionCount(), 2);
    EXPECT_EQ(back.m_AuxWord, 0x0102);
    EXPECT_EQ(back.m_Table.GetRow(1).GetValue(0), 100.0);
    EXPECT_EQ(back.m_Table.GetRow(1).GetValue(2), 7.5);
    EXPECT_EQ(back.m_Table.GetRow(1).GetPoTag(), 2);
    EXPECT_EQ(Written(back), bytes);

    // Versions 1 and 2 carry the range-upgrade word; a cut record fails.
    Bytes v2;
    v2.U8(2).Raw(Written(table.m_Table)).U16(1).U16(0).U16(0);
    ASSERT_EQ(ReadFrom(back, v2.str()), 1u);
    EXPECT_EQ(back.m_RangeUpgrade, 0);
    // One missing byte cuts the final range-upgrade word in half, and that is enough for the read
    // to fail.
    EXPECT_EQ(ReadFrom(back, v2.str().substr(0, v2.size() - 1)), 0u);
    EXPECT_EQ(ReadFrom(back, bytes.substr(0, 10)), 0u);
    // The version-2 read above left a count of 1. A failed read must not leave such an old count
    // standing.
    EXPECT_EQ(back.GetAdsorptionCount(), 0);
}

TEST(CollPressTable, SetPointResizesAndKeepsTheCountWithin)
{
    CGasCollPressTable table(Record300());
    // Writing row 4 creates the rows before it with zero values. As an adsorption point it also
    // raises the count to 5, one more than its row index.
    table.SetPoint(4, 50.0, 2.0, 7, 1);
    EXPECT_EQ(table.GetRowCount(), 5);
    EXPECT_EQ(table.GetAdsorptionCount(), 5);
    EXPECT_EQ(table.m_Table.GetRow(4).GetPoTag(), 7);
    EXPECT_EQ(table.m_Table.GetRow(2).GetValue(0), 0.0);
    // Setting a point makes its row the last one: rows 3 and 4 are dropped, and the count falls
    // from 5 to 3 to stay within the rows.
    table.SetPoint(2, 20.0, 1.0, 3, 0);
    EXPECT_EQ(table.GetRowCount(), 3);
    EXPECT_EQ(table.GetAdsorptionCount(), 3);
    EXPECT_EQ(table.m_Table.GetRow(2).GetValue(0), 20.0);
    // A desorption point beyond the count leaves the count.
    table.SetPoint(5, 30.0, 1.0, 3, 0);
    EXPECT_EQ(table.GetRowCount(), 6);
    EXPECT_EQ(table.GetAdsorptionCount(), 3);

    // The reset leaves a single zeroed row that counts as adsorption, not an empty table.
    table.ResetToOneRow();
    EXPECT_EQ(table.GetRowCount(), 1);
    EXPECT_EQ(table.GetAdsorptionCount(), 1);
    EXPECT_EQ(table.m_Table.GetRow(0).GetValue(0), 0.0);
}

TEST(CollPressTable, AppendPointCountsTheRisingBranch)
{
    CGasCollPressTable table(Record300());
    // The last two arguments are stored in swapped order: the third lands in column 3 and the
    // fourth in column 2.
    table.AppendPoint(76.0, 0.1, 5.0, 6.0);
    table.AppendPoint(380.0, 0.5, 8.0, 9.0);
    // The pressure falls from 380 to 190 here, so the row is added but the adsorption count stays
    // at 2.
    table.AppendPoint(190.0, 0.25, 7.0, 8.0);
    EXPECT_EQ(table.GetRowCount(), 3);
    EXPECT_EQ(table.GetAdsorptionCount(), 2);
    const CPressureData& row = table.m_Table.GetRow(1);
    EXPECT_EQ(row.GetValue(0), 380.0);
    EXPECT_EQ(row.GetValue(1), 0.5);
    EXPECT_EQ(row.GetValue(2), 9.0);
    EXPECT_EQ(row.GetValue(3), 8.0);
    double rel[3] = {};
    double q[3] = {};
    double abs[3] = {};
    // The tags start at 9 so that a 0 afterwards proves they were written.
    WORD tags[3] = {9, 9, 9};
    // Only two rows are requested, so rel[2] must keep its 0 although the third row holds 0.25.
    table.GetRelativePressuresAndQuantities(rel, q, 2);
    table.GetAbsolutePressures(abs, 3);
    table.GetPoTags(tags, 3);
    EXPECT_EQ(rel[1], 0.5);
    EXPECT_EQ(q[1], 8.0);
    EXPECT_EQ(rel[2], 0.0);
    EXPECT_EQ(abs[2], 190.0);
    EXPECT_EQ(tags[0], 0);

    // Branches: top shared or not.
    table.SetTopShared(0);
    // With the flag at 0 the desorption branch starts on the top adsorption row: 3 rows less 2,
    // plus 1, gives 2 points from row 1. With the flag at 1 it starts one row later and has 1
    // point.
    EXPECT_EQ(table.GetDesorptionCount(), 2);
    EXPECT_EQ(table.GetFirstDesorptionRow(), 1);
    table.SetTopShared(1);
    EXPECT_EQ(table.GetDesorptionCount(), 1);
    EXPECT_EQ(table.GetFirstDesorptionRow(), 2);
}

TEST(CollPressTable, MergeFromAnotherHoldersCopy)
{
    CGasCollPressTable mine(Record300());
    mine.SetPoint(1, 10.0, 1.0, 1, 1);
    mine.m_Table.GetRow(0).SetAssigned(3, true);
    CGasCollPressTable stored(Record300());
    stored.SetPoint(3, 40.0, 4.0, 4, 1);
    // Row 0 exists in both tables but with different values, so the checks show that the stored
    // pressure and quantity replace the table's own.
    stored.m_Table.GetRow(0).GetValue(0) = 11.0;
    stored.m_Table.GetRow(0).GetValue(2) = 1.5;
    stored.SetTopShared(1);
    ASSERT_EQ(mine.MergeFrom(stored), 1);
    EXPECT_EQ(mine.GetRowCount(), 4);
    EXPECT_EQ(mine.GetAdsorptionCount(), 4);
    EXPECT_EQ(mine.IsTopShared(), 1);
    EXPECT_EQ(mine.m_Table.GetRow(0).GetValue(0), 11.0);
    EXPECT_EQ(mine.m_Table.GetRow(0).GetValue(2), 1.5);
    EXPECT_TRUE(mine.m_Table.GetRow(0).IsAssigned(3));   // own exclusions stay
    EXPECT_EQ(mine.m_Table.GetRow(3).GetValue(0), 40.0);

    // A shorter stored copy fails and keeps the count within the rows.
    CGasCollPressTable shorter(Record300());
    shorter.SetPoint(0, 1.0, 1.0, 1, 1);
    // A count of 9 is more than the rows of either table, so taking it over unchecked would break
    // the rule that the count stays within the rows.
    shorter.SetAdsorptionCount(9);
    EXPECT_EQ(mine.MergeFrom(shorter), 0);
    EXPECT_EQ(mine.GetRowCount(), 4);
    EXPECT_LE(mine.GetAdsorptionCount(), mine.GetRowCount());
}

TEST(CollPressTable, CopyExclusionsTakesThirtyBits)
{
    CGasCollPressTable mine(Record300());
    mine.SetPoint(2, 1.0, 1.0, 1, 1);
    // Bit 30 is set here but clear in the other table, so copying it as well would clear it and
    // fail the last check.
    mine.m_Table.GetRow(1).SetAssigned(30, true);
    CGasCollPressTable other(Record300());
    other.SetPoint(1, 1.0, 1.0, 1, 1);
    // Bits 0 and 29 are the two ends of the copied range.
    other.m_Table.GetRow(0).SetAssigned(0, true);
    other.m_Table.GetRow(1).SetAssigned(29, true);
    EXPECT_EQ(mine.CopyExclusions(other), 2);
    EXPECT_TRUE(mine.m_Table.GetRow(0).IsAssigned(0));
    EXPECT_TRUE(mine.m_Table.GetRow(1).IsAssigned(29));
    EXPECT_TRUE(mine.m_Table.GetRow(1).IsAssigned(30));   // bit 30 is not copied
}

TEST(CollPressTable, UpgradeVersion1BetExample)
{
    // Ten rising adsorption points; BET selected at 3, 4 and 6, not 5.
    std::vector<std::pair<double, double>> rows;
    // The relative pressures run from 0.01 to 0.91 in steps of 0.1, and the upgrade computes the
    // BET range from them.
    for (int r = 0; r < 10; ++r)
        rows.emplace_back(76.0 * (r + 1) * 0.1, 0.01 + 0.1 * r);
    CGasCollPressTable table(Record300());
    const IReportList* pList = table.m_Table.GetAssignmentList();
    const int bet = FindReportIndexByCode(pList, REPORT_CODE_BET);
    // The index is used as a bit number below, so the test stops here if the list has no such
    // report.
    ASSERT_GE(bet, 0);
    ReadVersion1(table, rows, 10, 1, {{bet, {3, 4, 6}}});
    table.SetTopShared(0);
    RecordingOptions options;
    PlainSource source;
    ASSERT_TRUE(table.UpgradeVersion1(options, source));
    const auto range = options.m_Ranges.at(REPORT_CODE_BET);
    // Each limit lies halfway between the outermost selected row and its unselected neighbour:
    // (0.21 + 0.31) / 2 = 0.26 below and (0.61 + 0.71) / 2 = 0.66 above.
    EXPECT_DOUBLE_EQ(range.first, (rows[2].second + rows[3].second) / 2);
    EXPECT_DOUBLE_EQ(range.second, (rows[6].second + rows[7].second) / 2);
    // Row 5 lies inside the new range but was not selected, so it alone ends up excluded. Rows
    // outside the range need no bit, because the range already leaves them out.
    for (WORD r = 0; r < 10; ++r)
        EXPECT_EQ(table.m_Table.GetRow(r).IsAssigned(bet), r == 5) << r;

    // Not version 1: nothing.
    EXPECT_TRUE(table.GetVersion() == 1);
    // A newly built table is not version 1, so the upgrade refuses it.
    CGasCollPressTable current(Record300());
    EXPECT_FALSE(current.UpgradeVersion1(options, source));
}

TEST(CollPressTable, UpgradeVersion1OtherCases)
{
    std::vector<std::pair<double, double>> rows;
    for (int r = 0; r < 6; ++r)
        rows.emplace_back(100.0 * (r + 1), 0.1 * (r + 1));
    // Three falling points of 500, 400 and 300 follow the six rising ones and become rows 6 to 8,
    // the desorption branch.
    for (int r = 0; r < 3; ++r)
        rows.emplace_back(100.0 * (5 - r), 0.1 * (5 - r));
    CGasCollPressTable table(Record300());
    const IReportList* pList = table.m_Table.GetAssignmentList();
    const int des = FindReportIndexByCode(pList, REPORT_CODE_BJH_DES);
    const int summary = FindReportIndexByCode(pList, REPORT_CODE_SUMMARY);
    const int ads = FindReportIndexByCode(pList, REPORT_CODE_BJH_ADS);
    ASSERT_GE(des, 0);
    ASSERT_GE(summary, 0);
    ASSERT_GE(ads, 0);
    // Summary selected at 2 and 7; BJH adsorption selected at rows 0 to 5
    // (the whole branch: 0 to the top, absolute mode).
    ReadVersion1(table, rows, 6, 1, {{summary, {2, 7}}, {ads, {0, 1, 2, 3, 4, 5}}});
    table.SetTopShared(1);
    RecordingOptions options;
    // Absolute mode affects the BJH ranges; the summary range is still expected as 0 to 1, with
    // its two points in relative pressure.
    options.m_nMode = 0;
    PlainSource source;
    ASSERT_TRUE(table.UpgradeVersion1(options, source));
    // A desorption type with no selection: (top, top).
    EXPECT_EQ(options.m_Ranges.at(REPORT_CODE_BJH_DES), std::make_pair(1000.0, 1000.0));
    EXPECT_EQ(options.m_Ranges.at(REPORT_CODE_SUMMARY), std::make_pair(0.0, 1.0));
    // Row 2 is on the adsorption branch at 0.3 and row 7 on the desorption branch at 0.4, so each
    // selected row supplies the pressure for its own branch.
    EXPECT_DOUBLE_EQ(options.m_dSummary[0], rows[2].second);
    EXPECT_DOUBLE_EQ(options.m_dSummary[1], rows[7].second);
    // The selection reaches both ends of the branch, so there is no neighbour to average with and
    // the limits open to 0 and 1000.
    EXPECT_EQ(options.m_Ranges.at(REPORT_CODE_BJH_ADS), std::make_pair(0.0, 1000.0));
    for (WORD r = 0; r < table.GetRowCount(); ++r) {
        // The old selection bits must be gone, since they would now read as exclusions. Nothing is
        // excluded in their place, because the selected adsorption rows have no gap.
        EXPECT_FALSE(table.m_Table.GetRow(r).IsAssigned(summary)) << r;
        EXPECT_FALSE(table.m_Table.GetRow(r).IsAssigned(ads)) << r;
    }

    // Range-upgrade word 0: the older per-point flag byte decides.
    CGasCollPressTable flagged(Record300());
    ReadVersion1(flagged, rows, 6, 0, {});
    // The flag is set after reading because the helper only fills report bits.
    flagged.m_Table.GetRow(4).SetDeselected(true);
    RecordingOptions none;
    ASSERT_TRUE(flagged.UpgradeVersion1(none, source));
    // With the word at 0 no range may be passed to the options; the flag on row 4 becomes an
    // exclusion bit instead.
    EXPECT_TRUE(none.m_Ranges.empty());
    for (WORD r = 0; r < flagged.GetRowCount(); ++r)
        EXPECT_EQ(flagged.m_Table.GetRow(r).IsAssigned(des), r == 4) << r;
}

TEST(CollPressTable, FillFromOlderRecords)
{
    SOlderPointRecord record;
    record.pressures = {10.f, 20.f, 30.f, 25.f, 15.f};
    // The last quantity rises from 2.5 to 2.6 while the pressure falls, so the two values do not
    // always move together.
    record.quantities = {1.f, 2.f, 3.f, 2.5f, 2.6f};
    record.tags = {1, 2, 3, 4, 5};
    record.nStoredCount = 3;
    record.dSampleMass = 2.0;
    PlainSource source;
    CGasCollPressTable table(Record300());
    // This kind of fill takes the adsorption count from the stored count of 3.
    table.FillFromOlderRecord(CGasCollPressTable::FILL_C, record, source);
    EXPECT_EQ(table.GetRowCount(), 5);
    EXPECT_EQ(table.GetAdsorptionCount(), 3);
    EXPECT_EQ(table.m_Table.GetRow(1).GetValue(0), 20.0);
    // The stored quantity is divided by the sample mass before conversion: 2 / 2 = 1, then 1 * 10
    // + 20 = 30.
    EXPECT_EQ(table.m_Table.GetRow(1).GetValue(2), 2.0 / 2.0 * 10.0 + 20.0);
    EXPECT_EQ(table.m_Table.GetRow(4).GetPoTag(), 5);

    // D: the first point lower than the one before in both values.
    table.FillFromOlderRecord(CGasCollPressTable::FILL_D, record, source);
    // The count is found from the data: at row 3 both 25 < 30 and 2.5 < 3 hold, so three rows come
    // before the turn.
    EXPECT_EQ(table.GetAdsorptionCount(), 3);
    // A with kind 4: pressures scaled by the saturation pressure, word cleared.
    record.nKind = 4;
    // A nonzero value is put in first so that the check for 0 proves the fill clears it.
    table.m_AuxWord = 7;
    table.FillFromOlderRecord(CGasCollPressTable::FILL_A, record, source);
    // The stored 10 is taken as a multiple of the saturation pressure: 10 * 760 = 7600.
    EXPECT_EQ(table.m_Table.GetRow(0).GetValue(0), 7600.0);
    EXPECT_EQ(table.m_AuxWord, 0);
}
