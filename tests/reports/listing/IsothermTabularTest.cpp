// The isotherm's point table: its columns, the saturation-pressure readings
// between the points by time tag, points left out of the report, the
// quantity basis and the elapsed-time texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "IsothermPrintTestUtil.h"
#include "analysiscond/AnalysisCondValues.h"
#include "analysiscond/ReportListLink.h"
#include "core/Format.h"
#include "gas/AdsorptiveValues.h"
#include "reports/framework/ReportList.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/model/TableColumnInfo.h"

using namespace halden::test;

namespace {

// Prints the table onto a fresh page of the caller's model and returns a reference to the
// resulting item. The model has to stay alive for as long as the table is used, which is why each
// test declares it itself.
const CReportTableData& PrintTable(CIsothermReportType& type, GADList& list, CReportModel& model)
{
    CReportTypeData& page = model.AddPage(CStr(u"Table"));
    CReportDataItemBase* pItem = type.PrintTabular(page, model, list, nullptr);
    const auto* pTable = dynamic_cast<const CReportTableData*>(pItem);
    EXPECT_NE(pTable, nullptr);
    return *pTable;
}

std::vector<std::string> Headings(const CReportTableData& table)
{
    std::vector<std::string> out;
    for (std::size_t c = 0; c < table.GetInfoCount(); ++c)
        out.push_back(Utf8Text(table.GetInfo(c)->m_strHeading));
    return out;
}

// Reads a column that holds texts, such as the times; Numbers below does the same for numeric
// columns, where a NaN stands for an empty cell.
std::vector<std::string> Texts(const CReportTableData& table, std::size_t c)
{
    std::vector<std::string> out;
    for (const CStr& t : table.GetInfo(c)->m_pColumn->GetTexts())
        out.push_back(Utf8Text(t));
    return out;
}

const std::vector<double>& Numbers(const CReportTableData& table, std::size_t c)
{
    return table.GetInfo(c)->m_pColumn->GetNumbers();
}

// Matches an expected value, a NaN expecting a NaN.
void ExpectColumn(const std::vector<double>& actual, const std::vector<double>& expected, const char* what)
{
    // A size mismatch ends this function before the loop can index past the shorter vector. The
    // calling test still goes on, because ASSERT leaves only the function it stands in.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // NaN compares unequal to itself, so empty cells need their own test.
        if (std::isnan(expected[i])) {
            EXPECT_TRUE(std::isnan(actual[i])) << what << " row " << i;
        }
        else
            EXPECT_NEAR(actual[i], expected[i], 1e-9 * std::max(1.0, std::fabs(expected[i]))) << what << " row " << i;
    }
}

// Expected values pass through the same display conversion as the table, so the tests hold for
// whatever pressure and quantity units are in force.
double Abs(double mmHg) { return DPressureAbs(mmHg).GetDisplayValue(); }
double Qty(double q) { return DVolumeAds(q).GetDisplayValue(); }
const double NaN = std::nan("");

} // namespace

TEST(IsothermTabular, ElapsedTimeTexts)
{
    EXPECT_EQ(Utf8Text(CIsothermReportType::FormatElapsedTime(125)), "02:05");
    // Minutes and seconds, each with at least two digits: 125 = 2 * 60 + 5.
    EXPECT_EQ(Utf8Text(CIsothermReportType::FormatElapsedTime(0)), "");
    // A time of 0 gives an empty text, not 00:00.
    EXPECT_EQ(Utf8Text(CIsothermReportType::FormatElapsedTime(59)), "00:59");
    // Minutes are not carried into hours, so 6000 seconds is 100:00.
    EXPECT_EQ(Utf8Text(CIsothermReportType::FormatElapsedTime(6000)), "100:00");
    // The largest WORD: 1092 * 60 = 65520, with 15 seconds left over.
    EXPECT_EQ(Utf8Text(CIsothermReportType::FormatElapsedTime(65535)), "1092:15");
}

TEST(IsothermTabular, MeasuredDataInterleavesTheReadingsByTag)
{
    auto type = NewIsotherm();
    type->m_ColumnFlags = {1, 1, 1};
    CTaggedSample sample;
    // Reading 100 is taken with the second point, 150 between the second
    // and the third, 500 after the last point.
    sample.m_aTags = {100, 150, 500};
    sample.m_aReadings = {761.0, 762.0, 763.0};
    GADList list;
    // Each row is absolute pressure, relative pressure, quantity and time tag. The sample mass of
    // 2.0 halves the quantities, so 50 is printed as 25 per gram.
    ASSERT_TRUE(list.Append(TaggedSet(&sample, {{76.0, 0.1, 50.0, 37}, {152.0, 0.2, 60.0, 100}, {304.0, 0.4, 70.0, 200}},
                                      3, 2.0)));
    CReportModel model;
    const CReportTableData& table = PrintTable(*type, list, model);
    EXPECT_EQ(Utf8Text(table.GetTitle()), Utf8Text(CStr(6679u)));
    EXPECT_TRUE(table.IsTableFlagSet(0));
    EXPECT_FALSE(table.IsTableFlagSet(1));
    EXPECT_FALSE(table.IsTableFlagSet(2));
    // Relative and absolute pressure, quantity, weight percent, elapsed time, interval and
    // saturation pressure; the index of the later columns depends on which column flags are set.
    ASSERT_EQ(table.GetInfoCount(), 7u);
    const std::vector<std::string> headings = Headings(table);
    EXPECT_EQ(headings[4], Utf8Text(CStr(9552u)));
    EXPECT_EQ(headings[5], Utf8Text(CStr(9553u)));
    // The heading shows the sample's weight of 28.0134 rounded to two places.
    EXPECT_NE(headings[3].find("28.01 g/mol"), std::string::npos) << headings[3];
    EXPECT_EQ(headings[2].find("/(m²/g)"), std::string::npos);
    for (std::size_t c = 0; c < 7; ++c)
        EXPECT_EQ(table.GetInfo(c)->GetJustify(), 2) << c;

    // Rows: point 37, point 100 with reading 100, reading 150, point 200.
    ExpectColumn(Numbers(table, 0), {0.1, 0.2, NaN, 0.4}, "relative");
    ExpectColumn(Numbers(table, 1), {Abs(76.0), Abs(152.0), NaN, Abs(304.0)}, "absolute");
    ExpectColumn(Numbers(table, 2), {Qty(25.0), Qty(30.0), NaN, Qty(35.0)}, "quantity");
    // Quantity over the molar volume, times the molecular weight, times 100: 25 / 22414.1 *
    // 28.0134 * 100 is about 3.12.
    ExpectColumn(Numbers(table, 3),
                 {25.0 / 22414.1 * 28.0134 * 100.0, 30.0 / 22414.1 * 28.0134 * 100.0, NaN,
                  35.0 / 22414.1 * 28.0134 * 100.0},
                 "weight percent");
    EXPECT_EQ(Texts(table, 4), (std::vector<std::string>{"00:37", "01:40", "02:30", "03:20"}));
    // Intervals are plain seconds in four digits, counted from the row above, whether that is a
    // point or a reading: 100 - 37 = 63, 150 - 100 = 50, 200 - 150 = 50. The first point counts
    // from 0.
    EXPECT_EQ(Texts(table, 5), (std::vector<std::string>{"0037", "0063", "0050", "0050"}));
    // Reading 100 shares the row of the point with the same tag, reading 150 has a row of its own,
    // and reading 500 gets none because no point follows it.
    ExpectColumn(Numbers(table, 6), {NaN, Abs(761.0), Abs(762.0), NaN}, "saturation pressure");
}

TEST(IsothermTabular, AReadingBeforeAnyTagShowsNoInterval)
{
    auto type = NewIsotherm();
    type->m_ColumnFlags = {1, 1, 0};
    CTaggedSample sample;
    sample.m_aTags = {10};
    sample.m_aReadings = {759.5};
    GADList list;
    ASSERT_TRUE(list.Append(TaggedSet(&sample, {{76.0, 0.1, 50.0, 37}}, 1)));
    CReportModel model;
    const CReportTableData& table = PrintTable(*type, list, model);
    // With the third column flag off the later columns move up by one, so the times are now at 3,
    // the intervals at 4 and the saturation pressure at 5.
    ASSERT_EQ(table.GetInfoCount(), 6u);   // no weight percent
    EXPECT_EQ(Texts(table, 3), (std::vector<std::string>{"00:10", "00:37"}));
    // A reading in the first row has an empty interval, unlike a first point. The point after it
    // still counts from the reading: 37 - 10 = 27.
    EXPECT_EQ(Texts(table, 4), (std::vector<std::string>{"", "0027"}));
    ExpectColumn(Numbers(table, 5), {Abs(759.5), NaN}, "saturation pressure");
}

TEST(IsothermTabular, EnteredDataListsEveryReadingFirstInThreeColumns)
{
    auto type = NewIsotherm();
    type->m_ColumnFlags = {1, 1, 1};
    CTaggedSample sample;
    // Data type 1 marks entered data. Its table keeps three columns even though all three column
    // flags are set.
    sample.m_nDataType = 1;
    sample.m_aTags = {100, 150};
    sample.m_aReadings = {761.0, 762.0};
    GADList list;
    ASSERT_TRUE(list.Append(TaggedSet(&sample, {{76.0, 0.1, 50.0, 37}, {152.0, 0.2, 60.0, 100}}, 2)));
    CReportModel model;
    const CReportTableData& table = PrintTable(*type, list, model);
    ASSERT_EQ(table.GetInfoCount(), 3u);
    const std::vector<std::string> headings = Headings(table);
    CStr relUnit;
    DPressureRel().GetUnitsText(relUnit);
    CStr absUnit;
    DPressureAbs().GetUnitsText(absUnit);
    // The expected heading is built from the same string resource and unit text, so it does not
    // depend on the wording or the unit in force.
    EXPECT_EQ(headings[0], Utf8Text(FormatToStr(MakeFormatFromId(6680) % relUnit)));
    EXPECT_EQ(headings[2], Utf8Text(FormatToStr(MakeFormatFromId(9554) % absUnit)));
    // Both readings come before the points whatever their tags are; the reading and the point at
    // tag 100 are not joined into one row here.
    ExpectColumn(Numbers(table, 0), {NaN, NaN, 0.1, 0.2}, "relative");
    ExpectColumn(Numbers(table, 2), {Abs(761.0), Abs(762.0), NaN, NaN}, "saturation pressure");
}

TEST(IsothermTabular, APointLeftOutOfTheReportGetsNoRow)
{
    ReportList prototypes;
    prototypes.SetOwning(1);
    // An isotherm that takes point selections, so that its points carry a
    // bit of their own.
    auto prototype = NewIsotherm();
    prototype->SetStoredFlag(1);
    prototypes.Add(prototype.release());
    CTaggedSample sample;
    sample.UseReportList(prototypes);
    sample.m_aTags = {20, 60};
    sample.m_aReadings = {761.0, 762.0};
    GADList list;
    GAD* pSet = TaggedSet(&sample, {{76.0, 0.1, 50.0, 37}, {152.0, 0.2, 60.0, 100}, {304.0, 0.4, 70.0, 200}}, 3);
    // The bit for a report is its position in the points' assignment list, so it has to be looked
    // up and is checked before use.
    const int bit = FindReportIndexByCode(pSet->GetPoints().GetAssignmentList(), RC_ISOTHERM);
    ASSERT_GE(bit, 0);
    // Setting the bit takes the point out of the report; it does not select it. Row 1 is the point
    // with tag 100.
    pSet->GetPoints().GetRow(1).SetAssigned(bit, true);
    ASSERT_TRUE(list.Append(pSet));
    auto type = NewIsotherm();
    CReportModel model;
    const CReportTableData& table = PrintTable(*type, list, model);
    // Reading 20 before point 37; reading 60 before the next listed point.
    ExpectColumn(Numbers(table, 0), {NaN, 0.1, NaN, 0.4}, "relative");
    // The saturation pressure is the last column, so counting from the end works whichever
    // optional columns are on.
    ExpectColumn(Numbers(table, table.GetInfoCount() - 1), {Abs(761.0), NaN, Abs(762.0), NaN}, "saturation pressure");
    EXPECT_EQ(Texts(table, 3), (std::vector<std::string>{"00:20", "00:37", "01:00", "03:20"}));
}

TEST(IsothermTabular, PerAreaBasisDividesByTheArea)
{
    auto type = NewIsotherm();
    type->m_eVolAds = VOLADS_PER_ENTERED_AREA;
    type->m_SurfaceArea.SetStoredValue(250.0);
    CTaggedSample sample;
    // Without tags and readings the table has rows for the points only.
    sample.m_aTags.clear();
    sample.m_aReadings.clear();
    GADList list;
    ASSERT_TRUE(list.Append(TaggedSet(&sample, {{76.0, 0.1, 50.0, 37}, {152.0, 0.2, 60.0, 100}}, 2, 2.0)));
    CReportModel model;
    const CReportTableData& table = PrintTable(*type, list, model);
    const std::vector<std::string> headings = Headings(table);
    CStr unit;
    DVolumeAds().GetUnitsText(unit);
    EXPECT_EQ(headings[2], Utf8Text(FormatToStr(MakeFormatFromId(9551) % unit % CStr(u"/(m²/g)"))));
    EXPECT_NE(headings[2].find("/(m²/g)"), std::string::npos);
    // The quantity is divided by both the area and the mass: 50 / 250 / 2 = 0.1 and 60 / 250 / 2 =
    // 0.12.
    ExpectColumn(Numbers(table, 2), {Qty(50.0 / 250.0 / 2.0), Qty(60.0 / 250.0 / 2.0)}, "quantity");

    // Per BET area without a BET result: no basis, so the quantity and
    // weight-percent cells stay empty instead of showing zeros.
    type->m_eVolAds = VOLADS_PER_BET_AREA;
    // A second model keeps the two tables apart while the first one is still referred to.
    CReportModel second;
    const CReportTableData& empty = PrintTable(*type, list, second);
    ExpectColumn(Numbers(empty, 2), {NaN, NaN}, "quantity without an area");
    ExpectColumn(Numbers(empty, 1), {Abs(76.0), Abs(152.0)}, "pressures still shown");
}

TEST(IsothermTabular, MeasuredMcm41PrintsEveryPoint)
{
    auto type = NewIsotherm();
    CTaggedSample sample;
    sample.m_aTags.clear();
    sample.m_aReadings.clear();
    GADList list;
    ASSERT_TRUE(list.Append(McmSet(&sample)));
    ASSERT_EQ(list.GetAt(0)->GetBranchCount(0), 41);
    ASSERT_EQ(list.GetAt(0)->GetBranchCount(1), 26);
    CReportModel model;
    const CReportTableData& table = PrintTable(*type, list, model);
    // 41 adsorption and 26 desorption points make 67 rows, since there are no readings to add any.
    EXPECT_EQ(Numbers(table, 0).size(), 67u);
    // The first point's time shows as one minute. Column 3 holds the times because weight percent
    // is off by default.
    EXPECT_EQ(Texts(table, 3).front(), "01:00");
}
