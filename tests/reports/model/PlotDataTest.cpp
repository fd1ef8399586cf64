// Plot options: the stored record, the import of older options, copying and
// the axis-data table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ReportModelTestUtil.h"
#include "core/BaseUnits.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "reports/model/PlotData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"

using rmtest::Hex;
using rmtest::U;

namespace {

// Record bytes in the order Write emits them; the tests below compare, cut and patch this string
// by offset.
std::string PlotRecord(CPlotData& plot)
{
    std::ostringstream os(std::ios::binary);
    plot.Write(os);
    return os.str();
}

std::string DoubleHex(double value)
{
    unsigned char bytes[8];
    std::memcpy(bytes, &value, 8);   // the test machine is little-endian
    return Hex(std::string(reinterpret_cast<const char*>(bytes), 8));
}

// The label and value texts of a parameter table, row by row.
std::vector<std::pair<std::string, std::string>> Rows(const CReportTableData& table)
{
    // The loop is bounded by the label column alone, so the value column must have at least as
    // many entries. Column 0 holds the labels and column 1 the values.
    std::vector<std::pair<std::string, std::string>> rows;
    const CDataSetColumn* pLabels = table.GetInfo(0)->m_pColumn;
    const CDataSetColumn* pValues = table.GetInfo(1)->m_pColumn;
    for (std::size_t i = 0; i < pLabels->GetCount(); ++i)
        rows.emplace_back(U(pLabels->GetText(i)), U(pValues->GetText(i)));
    return rows;
}

} // namespace

// The size adds up as 1 version byte, five 2-byte flags (10), then two points of 18 bytes each: a
// 2-byte leading word holding 2 and two 8-byte doubles. 1 + 10 + 36 = 47.
TEST(PlotData, DefaultRecordIs47Bytes)
{
    CPlotData plot;
    const std::string bytes = PlotRecord(plot);
    ASSERT_EQ(bytes.size(), 47u);
    EXPECT_EQ(plot.GetSize(), 47u);
    // The default flags read 1, 1, 1, 1, 0, low byte first, followed by the points (0, 0) and (1,
    // 1000).
    const std::string expected = "01 01 00 01 00 01 00 01 00 00 00 02 00 " + DoubleHex(0) + " " + DoubleHex(0) +
                                 " 02 00 " + DoubleHex(1) + " " + DoubleHex(1000);
    EXPECT_EQ(Hex(bytes), expected);
}

TEST(PlotData, RecordReadsBackAndIgnoresThePointWord)
{
    CPlotData plot;
    plot.SelectFlag(0) = 0;
    plot.SelectFlag(4) = -3;
    plot.AxisLimits(0) = CZVPoint(0.01, -5);
    plot.AxisLimits(1) = CZVPoint(0.99, 1e6);
    std::string bytes = PlotRecord(plot);
    // Offset 11 follows the version byte and the ten flag bytes, so this turns the low byte of
    // that word from 2 into 7 while both limits stay intact.
    bytes[11] = 7;   // the first point's leading word is not checked
    std::istringstream is(bytes, std::ios::binary);
    CPlotData back;
    ASSERT_NE(back.Read(is), 0);
    EXPECT_EQ(back.GetVersion(), 1);
    const std::vector<short> flags{back.SelectFlag(0), back.SelectFlag(1), back.SelectFlag(2), back.SelectFlag(3),
                                   back.SelectFlag(4)};
    EXPECT_EQ(flags, (std::vector<short>{0, 1, 1, 1, -3}));
    EXPECT_EQ(back.AxisLimits(0), CZVPoint(0.01, -5));
    EXPECT_EQ(back.AxisLimits(1), CZVPoint(0.99, 1e6));
}

TEST(PlotData, ShortOrNewerRecordsGiveTheDefaults)
{
    CPlotData plot;
    plot.SelectFlag(2) = 0;
    const std::string good = PlotRecord(plot);
    // Three failing inputs: one byte short of 47, a full-length record whose version byte is 2,
    // and no bytes at all.
    for (const std::string& bytes : {good.substr(0, 46), std::string("\x02") + good.substr(1), std::string()}) {
        std::istringstream is(bytes, std::ios::binary);
        CPlotData back;
        // The stored flag is 0 and the flag held before reading is 5, so a 1 afterwards can come
        // neither from a partly accepted record nor from an object left as it was. A failed Read
        // puts the defaults back.
        back.SelectFlag(2) = 5;
        EXPECT_EQ(back.Read(is), 0);
        EXPECT_EQ(back.SelectFlag(2), 1);
        EXPECT_EQ(back.AxisLimits(1), CZVPoint(1, 1000));
    }
}

TEST(PlotData, OlderOptionsOnlySetCurveFlags)
{
    struct Case {
        int branch;
        short flag0;
        short flag1;
    };
    // Flags 0 and 1 start cleared: branch 0 sets both, 1 only flag 1, 2 only
    // flag 0, anything else neither.
    for (const Case& c : {Case{0, 1, 1}, Case{1, 0, 1}, Case{2, 1, 0}, Case{3, 0, 0}}) {
        SCOPED_TRACE(c.branch);
        CPlotData plot;
        // These four flags default to 1. Starting from 0, a 1 found later must have been set by
        // the import.
        plot.SelectFlag(0) = 0;
        plot.SelectFlag(1) = 0;
        plot.SelectFlag(2) = 0;
        plot.SelectFlag(3) = 0;
        // (2, 3) differs from the default (0, 0), so the check below can tell an untouched point
        // from one overwritten with the zero limits.
        plot.AxisLimits(0) = CZVPoint(2, 3);
        SOldPlotOptions old;
        old.nBranch = c.branch;
        plot.ImportOldOptions(old);
        EXPECT_EQ(plot.SelectFlag(0), c.flag0);
        EXPECT_EQ(plot.SelectFlag(1), c.flag1);
        // All four limits 0: both ranges automatic, the points untouched.
        EXPECT_EQ(plot.SelectFlag(2), 1);
        EXPECT_EQ(plot.SelectFlag(3), 1);
        EXPECT_EQ(plot.AxisLimits(0), CZVPoint(2, 3));
        EXPECT_EQ(plot.AxisLimits(1), CZVPoint(1, 1000));
    }
}

TEST(PlotData, ANonzeroLimitFixesThatRange)
{
    CPlotData plot;
    SOldPlotOptions old;
    // One nonzero end is enough to fix a range, and then both ends are copied: 0 to 0.5 here,
    // although the minimum is 0. The floats used are exact in binary, so comparing them as doubles
    // needs no tolerance.
    old.fXMin = 0;
    old.fXMax = 0.5f;
    plot.ImportOldOptions(old);
    EXPECT_EQ(plot.SelectFlag(2), 0);
    EXPECT_EQ(plot.AxisLimits(0).x, 0.0);
    EXPECT_EQ(plot.AxisLimits(1).x, 0.5);
    EXPECT_EQ(plot.SelectFlag(3), 1);
    EXPECT_EQ(plot.AxisLimits(1).y, 1000.0);

    SOldPlotOptions y;
    y.fYMin = -2.5f;
    // The second import works on the state left by the first. Its y pair is -2.5 and 0, so the
    // upper y limit goes from 1000 to 0.
    plot.ImportOldOptions(y);
    EXPECT_EQ(plot.SelectFlag(2), 1);   // x automatic again, its limits kept
    EXPECT_EQ(plot.AxisLimits(1).x, 0.5);
    EXPECT_EQ(plot.SelectFlag(3), 0);
    EXPECT_EQ(plot.AxisLimits(0).y, -2.5);
    EXPECT_EQ(plot.AxisLimits(1).y, 0.0);
}

TEST(PlotData, OlderBlockHoldsFloatsAtTwoToFourteenAndTheBranchAt18)
{
    std::vector<BYTE> block(20, 0);
    const float values[] = {0.25f, 0.75f, 10.0f, 500.0f};
    // The floats start at 2, 6, 10 and 14, and the last one ends at 17, just before the branch.
    // Copying bytes avoids float access at offsets that are not multiples of 4.
    for (int i = 0; i < 4; ++i)
        std::memcpy(&block[static_cast<std::size_t>(2 + 4 * i)], &values[i], 4);
    block[18] = 2;
    SOldPlotOptions old;
    ASSERT_TRUE(old.FromBlock(block.data(), block.size()));
    EXPECT_EQ(old.nBranch, 2);
    EXPECT_EQ(old.fXMin, 0.25f);
    EXPECT_EQ(old.fXMax, 0.75f);
    EXPECT_EQ(old.fYMin, 10.0f);
    EXPECT_EQ(old.fYMax, 500.0f);
    // A block needs 20 bytes: 19 is refused even though byte 18 lies within it. A null pointer is
    // refused whatever the length.
    EXPECT_FALSE(old.FromBlock(block.data(), 19));
    EXPECT_FALSE(old.FromBlock(nullptr, 20));
}

TEST(PlotData, CopyFromTakesVersionFlagsAndPoints)
{
    CPlotData source;
    std::string bytes = PlotRecord(source);
    std::istringstream is(bytes, std::ios::binary);
    // The source reads its own record first, so the version being copied is one that Read has set.
    source.Read(is);
    source.SelectFlag(4) = 1;
    source.AxisLimits(1) = CZVPoint(7, 8);
    CPlotData copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetVersion(), 1);
    EXPECT_EQ(copy.SelectFlag(4), 1);
    EXPECT_EQ(copy.AxisLimits(1), CZVPoint(7, 8));
    EXPECT_EQ(PlotRecord(copy), PlotRecord(source));
}

TEST(PlotData, AxisTableRows)
{
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Plot"));
    const CUnitList none;

    CPlotData plot;
    // With the first two switches true the line, points and overlays rows appear; the calls below
    // pass false for both and lose them. The last switch decides whether labels show. "Plot
    // overlays" is "No" because flag 4 is the only flag that defaults to 0.
    auto* pAuto = plot.AddAxisDataTable(&page, model, 0.5, nullptr, none, none, CStr(u"Isotherm"), true, true, true);
    ASSERT_NE(pAuto, nullptr);
    const auto& automatic = static_cast<const CReportTableData&>(*pAuto);
    EXPECT_EQ(U(automatic.GetTitle()), "Isotherm axis data");
    EXPECT_EQ(automatic.GetRect().left, 75);
    EXPECT_EQ(automatic.GetRect().right, 475);
    // Flag 2 set: no x-range row; flag 3 set: no y-range row.
    EXPECT_EQ(Rows(automatic), (std::vector<std::pair<std::string, std::string>>{{"Plot line", "Yes"},
                                                                                {"Plot points", "Yes"},
                                                                                {"Plot overlays", "No"},
                                                                                {"Autoscale x-axis", "Yes"},
                                                                                {"Autoscale y-axis", "Yes"}}));

    plot.SelectFlag(2) = 0;
    plot.SelectFlag(3) = 0;
    // The limits exercise one-decimal rounding in a width of 7: 0.05 is stored slightly above its
    // decimal value and prints as 0.1, while -12.25 is an exact tie and goes to the even digit,
    // -12.2.
    plot.AxisLimits(0) = CZVPoint(0.05, -12.25);
    plot.AxisLimits(1) = CZVPoint(0.3, 1234.56);
    auto* pFixed = plot.AddAxisDataTable(&page, model, 0.5, pAuto, none, none, CStr(u"BET"), false, false, true);
    const auto& fixed = static_cast<const CReportTableData&>(*pFixed);
    // Link 0 of a new table names the item passed as its predecessor, here the first table.
    EXPECT_EQ(fixed.GetLinkTarget(0), pAuto->GetItemId());
    EXPECT_EQ(Rows(fixed), (std::vector<std::pair<std::string, std::string>>{
                               {"Autoscale x-axis", "No"},
                               {"X-axis range", "    0.1 to     0.3 "},
                               {"Autoscale y-axis", "No"},
                               {"Y-axis range", "  -12.2 to  1234.6 "}}));
    EXPECT_EQ(page.GetItemCount(), 2u);

    // A hidden table masks its labels but keeps its values.
    auto* pHidden = plot.AddAxisDataTable(&page, model, 0.5, pFixed, none, none, CStr(u"t"), false, false, false);
    const auto rows = Rows(static_cast<const CReportTableData&>(*pHidden));
    // Flags 2 and 3 are still 0, so both range rows remain. Row 2 is "Autoscale y-axis".
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& row : rows)
        EXPECT_EQ(row.first, " ");
    EXPECT_EQ(rows[2].second, "No");
}

TEST(PlotData, RangeTextUsesTheDisplayUnit)
{
    const CUnitList pressure(Pressure_T::Instance());
    // Label and converted limits come from the same unit settings that the text uses, so the test
    // holds whichever pressure unit is on display. The last check makes sure that the label
    // comparison is not met by an empty label.
    const CStr label = CBaseUnits::Instance().GetUnitLabel(pressure, 1);
    const double lo = CBaseUnits::Instance().ToDisplay(10, pressure);
    const double hi = CBaseUnits::Instance().ToDisplay(760, pressure);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%7.1f to %7.1f ", lo, hi);
    EXPECT_EQ(U(CPlotData::RangeText(10, 760, pressure)), std::string(expected) + U(label));
    EXPECT_FALSE(label.IsEmpty());
}
