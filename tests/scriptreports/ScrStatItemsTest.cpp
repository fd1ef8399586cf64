// The one- and two-variable statistics items: the statistics of recorded
// channels, the windows of the largest change, the elapsed minutes, the
// verdicts of the two limit sets with their descriptions, the value and unit
// texts, the result and settings tables, list mode, and the stored records
// of every version.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "numerics/Regression2D.h"
#include "numerics/Stats1D.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "scriptreports/ScrRpt1DStat.h"
#include "scriptreports/ScrRpt2DStat.h"
#include "scriptreports/ScrRptTestUtil.h"
#include "scriptreports/ScrStatItemUi.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrRecordTableAccess.h"
#include "support/TestSupport.h"

namespace {

using Bytes = std::string;
using scrrpttest::Rows;
using scrrpttest::U8;
using scrrpttest::Written;

// Builds the bytes of a stored record by hand. The appending methods return the object itself, so
// one chained statement reads in the order of the fields in the stream, and a field put in the
// wrong place shifts everything after it.
struct CBytes {
    Bytes s;
    CBytes& U8(unsigned v) { s.push_back(char(v)); return *this; }
    CBytes& U16(unsigned v) { NBinaryIO::AppendU16(s, std::uint16_t(v)); return *this; }
    CBytes& U32(std::uint32_t v) { NBinaryIO::AppendU32(s, v); return *this; }
    // Copies the bit pattern instead of converting the number, so the value in the buffer is
    // exactly the float that was passed.
    CBytes& F32(float f) { std::uint32_t v; std::memcpy(&v, &f, 4); return U32(v); }
    // The low 32 bits go out before the high 32 bits. Swapping the two calls would turn the
    // doubles of the hand-built records into other numbers.
    CBytes& F64(double d) { std::uint64_t v; std::memcpy(&v, &d, 8); U32(std::uint32_t(v)); return U32(std::uint32_t(v >> 32)); }
    // Uses the string class's own writer, so the expected records depend on where a string stands
    // and not on how its length and characters are laid out.
    CBytes& Str(const CStr& text) { std::ostringstream os(std::ios::binary); text.WriteBinary(os); s += os.str(); return *this; }
    // Resizing pads a short text with zero bytes and cuts a long one. A text as long as the field
    // gets no closing zero: "45" with width 2 is just the two digits.
    CBytes& Narrow(const std::string& text, std::size_t width) { Bytes t = text; t.resize(width, '\0'); s += t; return *this; }
    CBytes& Raw(const Bytes& b) { s += b; return *this; }
    CBytes& Repeat16(unsigned v, int n) { for (int i = 0; i < n; ++i) U16(v); return *this; }
    CBytes& RepeatF64(double d, int n) { for (int i = 0; i < n; ++i) F64(d); return *this; }
    CBytes& RepeatStr(const CStr& t, int n) { for (int i = 0; i < n; ++i) Str(t); return *this; }
};

// Seeds of the statistics-item fuzz target: its first byte chooses the
// item (even one variable, odd two).
void OfferStatSeed(char which, const Bytes& bytes)
{
    // The counter gives the seeds of one run different names. The numbers follow the order in
    // which records are read, so adding a read in the middle renames the later seeds.
    static int s_nSeed = 0;
    halden::test::OfferFuzzSeed("stat_" + std::to_string(++s_nSeed) + ".bin", std::string(1, which) + bytes);
}

// Offers the bytes as a seed before trying to read them, so a record that is meant to fail becomes
// a seed too. Returns whether the read succeeded.
bool ReadStatRecord(CDataContainer& record, const Bytes& bytes)
{
    // The real type of the target decides the leading byte: 1 for the two-variable item, 0 for
    // anything else. That byte goes into the seed and not into the stream read below.
    OfferStatSeed(dynamic_cast<CScrRpt2DStat*>(&record) != nullptr ? 1 : 0, bytes);
    std::istringstream is(bytes, std::ios::binary);
    return record.Read(is) != 0;
}

// One record table of recorded data without a file.
class CRecords {
public:
    CRecords() : m_Data(nullptr) {}
    CScrCollTableData* Table() { return &m_Data.GetRecordTable(0); }
    void Add(std::uint32_t time, std::vector<float> values)
    {
        // The buffer holds the 32-bit time stamp followed by the values as floats, in column
        // order.
        CBytes b;
        b.U32(time);
        for (float v : values)
            b.F32(v);
        // The count passed is the number of values, without the time stamp and not in bytes. A
        // failed assertion leaves only this helper: the test is marked as failed but carries on
        // with fewer records.
        ASSERT_TRUE(Table()->AddRecord(reinterpret_cast<const BYTE*>(b.s.data()), WORD(values.size())));
    }

private:
    CScrCollectedData m_Data;
};

// Time stamps are in milliseconds, so this is one minute of recording.
constexpr std::uint32_t kMinute = 60000;

// Gives the tests a record set with two columns: the first holds channel 0 and the second channel
// 3. Channel numbers in the item choices are these ids and not column positions, so the second
// recorded value is reached with 3.
class ScrStatItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallHaldenScriptKind();
        InstallScrRecordTableAccess();
        m_pSet = m_Registry.Create(CStr(u"Pressures"));
        m_pSet->SetChannelCount(2);
        m_pSet->SetChannel(0, 0);
        m_pSet->SetChannel(1, 3);
    }

    CScrRecordDataRegistry m_Registry{0};
    CScrRecordSet* m_pSet = nullptr;
};

// ---- one variable -----------------------------------------------------------

TEST_F(ScrStatItems, OneVariableStatisticsOfFourValues)
{
    CRecords records;
    // Records the values 1, 2, 3 and 4 one second apart, so they all fall into a single 60-minute
    // window.
    for (int i = 0; i < 4; ++i)
        records.Add(std::uint32_t(i) * 1000u, {float(i + 1), 0.0f});
    Stats1D stats;
    double change = 0.0;
    Collect1DValues(stats, 0, records.Table(), change, 60);
    bool bKnown = false;
    EXPECT_DOUBLE_EQ(Get1DStatistic(0, stats, records.Table(), change, bKnown), 2.5);
    EXPECT_TRUE(bKnown);
    // The deviation divides by the number of values: the squares 2.25 + 0.25 + 0.25 + 2.25 make 5,
    // 5 / 4 is 1.25, and its root is 1.118. Dividing by n - 1 would give 1.291.
    EXPECT_NEAR(Get1DStatistic(1, stats, records.Table(), change, bKnown), 1.118033988749895, 1e-12);
    // The deviation relative to the mean, 1.118 / 2.5 = 0.4472, kept as a fraction. The percentage
    // is added when the value is formatted.
    EXPECT_NEAR(Get1DStatistic(2, stats, records.Table(), change, bKnown), 0.4472135954999579, 1e-12);
    EXPECT_DOUBLE_EQ(Get1DStatistic(3, stats, records.Table(), change, bKnown), 1.0);
    EXPECT_DOUBLE_EQ(Get1DStatistic(4, stats, records.Table(), change, bKnown), 4.0);
    EXPECT_DOUBLE_EQ(Get1DStatistic(6, stats, records.Table(), change, bKnown), 3.0);
    // The statistics are numbered 0 to 6. A number past the end gives 0 and clears the flag, so
    // the flag is what tells this 0 from a real result.
    EXPECT_EQ(Get1DStatistic(7, stats, records.Table(), change, bKnown), 0.0);
    EXPECT_FALSE(bKnown);

    CScrRpt1DStat item(0);
    EXPECT_EQ(U8(item.FormatValue(0.4472135954999579, 2)), "0.447214 (44.7214%)");
    EXPECT_EQ(U8(item.FormatValue(3.0, 5)), "3");

    // The mean here is -7 / 3. The relative deviation comes back as 0 and not as a negative ratio.
    // This statistic needs no records, so the table may be null.
    Stats1D negative;
    for (double v : {-1.0, -2.0, -4.0})
        negative.Add(v);
    EXPECT_EQ(Get1DStatistic(2, negative, nullptr, 0.0, bKnown), 0.0);
}

TEST_F(ScrStatItems, DecimalsTextIsAWholeInteger)
{
    CScrRpt1DStat item(0);
    item.GetChoice().m_nChannel = 0;   // width 7, 2 decimals
    struct Case { const char16_t* decimals; const char* text; };
    // One digit from 0 to 9 is taken as the number of decimals and drops the padding. The other
    // texts here, among them 12, -1, a leading blank and a trailing letter, fall back to the
    // channel's own format. With no decimals 2.5 becomes "2", because the tie goes to the even
    // digit.
    for (const Case& c : {Case{u"3", "2.500"}, Case{u"0", "2"}, Case{u"9", "2.500000000"}, Case{u"12", "   2.50"},
                          Case{u"a", "   2.50"}, Case{u"", "   2.50"}, Case{u"3a", "   2.50"}, Case{u" 3", "   2.50"},
                          Case{u"-1", "   2.50"}}) {
        item.GetRows()[0].decimals = CStr(c.decimals);
        EXPECT_EQ(U8(item.FormatValue(2.5, 0)), c.text) << U8(CStr(c.decimals));
    }
    // The formatting function itself has no fallback: outside 0 to 9 it returns an empty text. The
    // fallback to the channel format seen above belongs to the item.
    EXPECT_EQ(U8(FormatWithDecimals(2.5, 10)), "");
    EXPECT_EQ(U8(FormatWithDecimals(2.5, -1)), "");
}

// The minutes are (span + 29000) / 60000 with the fraction dropped. For 89999 ms that is 118999 /
// 60000 = 1, for 91000 ms it is 120000 / 60000 = 2, and for 31000 ms exactly 60000 / 60000 = 1.
TEST_F(ScrStatItems, ElapsedMinutesAddTwentyNineSeconds)
{
    struct Case { std::uint32_t last; DWORD minutes; };
    for (const Case& c : {Case{89999, 1}, Case{91000, 2}, Case{0, 0}, Case{29999, 0}, Case{31000, 1}}) {
        CRecords records;
        records.Add(0, {1.0f});
        records.Add(c.last, {1.0f});
        EXPECT_EQ(GetElapsedMinutes(records.Table()), c.minutes) << c.last;
    }
    // A table without records and a null table both count as no elapsed time.
    CRecords empty;
    EXPECT_EQ(GetElapsedMinutes(empty.Table()), 0u);
    EXPECT_EQ(GetElapsedMinutes(nullptr), 0u);
}

TEST_F(ScrStatItems, WindowClosesAtTheRecordThatReachesItsLength)
{
    // If the record at 60 min fell into the first window the change would
    // be 100; if the one at 59 min opened the second, 93.
    CRecords records;
    // The first window holds 0, 5 and 10 and changes by 10. The record at 60 min closes it and
    // starts the next, where 100 to 103 changes by 3. The larger of the two is reported, and the
    // jump from 10 to 100 between the windows counts for neither.
    const std::uint32_t minutes[] = {0, 20, 59, 60, 61};
    const float values[] = {0.0f, 5.0f, 10.0f, 100.0f, 103.0f};
    for (int i = 0; i < 5; ++i)
        records.Add(minutes[i] * kMinute, {values[i]});
    Stats1D stats;
    double change = 0.0;
    Collect1DValues(stats, 0, records.Table(), change, 60);
    EXPECT_DOUBLE_EQ(change, 10.0);
    EXPECT_EQ(stats.Count(), 5.0);
    // The record at 59:59.999 is still in the first window.
    CRecords edge;
    // One millisecond decides the window: 50 still belongs to the first one, while the 51 at
    // exactly 60 min does not. Comparing with "greater than" in place of "at least" would give 51.
    edge.Add(0, {0.0f});
    edge.Add(60 * kMinute - 1, {50.0f});
    edge.Add(60 * kMinute, {51.0f});
    double edgeChange = 0.0;
    Stats1D edgeStats;
    Collect1DValues(edgeStats, 0, edge.Table(), edgeChange, 60);
    EXPECT_DOUBLE_EQ(edgeChange, 50.0);
    // Nothing recorded: nothing changes.
    CRecords none;
    // The starting value 7 shows that the change is left untouched when there are no records, so
    // callers must set it before the call.
    double unchanged = 7.0;
    Stats1D noStats;
    Collect1DValues(noStats, 0, none.Table(), unchanged, 60);
    EXPECT_EQ(unchanged, 7.0);
    EXPECT_EQ(noStats.Count(), 0.0);
}

TEST_F(ScrStatItems, VerdictsOfTheTwoLimitSets)
{
    CScrRpt1DStat item(0);
    item.GetChoice().m_nChannel = 0;
    SScrStatRow& row = item.GetRows()[0];
    row.wLow1On = row.wHigh1On = 1;
    row.dLow1 = 10.0;
    row.dHigh1 = 20.0;
    // The unit text is fetched by its number, so the expectations below follow whatever wording
    // that number has.
    const std::string unit = U8(CStr(UINT(3330)));
    const std::string set1 = " (limit set 1:   10.00 to   20.00 " + unit + ")";
    // With limits in force the first text is empty and the second carries the verdict, the value
    // with its unit and the descriptions of the limits.
    auto [first, line] = item.MakeResultTexts(0, 20.0, false);
    EXPECT_EQ(U8(first), "");
    EXPECT_EQ(U8(line), "Within limits:   20.00 " + unit + set1);
    // The unrounded value is compared: 20.0001 is above 20 although it is shown as 20.00.
    // Comparing the displayed text would hide the violation.
    EXPECT_EQ(U8(item.MakeResultTexts(0, 20.0001, false).second), "Out of limit set 1:   20.00 " + unit + set1);
    row.above1 = CStr(u"Too high");
    // A description entered for the row replaces the standard wording. The value, the unit and the
    // limits that follow stay the same.
    EXPECT_EQ(U8(item.MakeResultTexts(0, 20.0001, false).second), "Too high:   20.00 " + unit + set1);
    // Both bounds belong to the allowed range: 10.0 and 20.0 pass, 9.99 does not.
    EXPECT_EQ(U8(item.MakeResultTexts(0, 10.0, false).second), "Within limits:   10.00 " + unit + set1);
    EXPECT_EQ(U8(item.MakeResultTexts(0, 9.99, false).second), "Out of limit set 1:    9.99 " + unit + set1);

    // Above high 1 and below low 2 at once: set 1 is told.
    row.wLow1On = 0;
    row.wLow2On = 1;
    row.dLow2 = 30.0;
    row.below2 = CStr(u"Too low for set 2");
    const std::string both = " (limit set 1: at most   20.00 " + unit + ") (limit set 2: at least   30.00 " + unit + ")";
    // 25 breaks both sets, being above 20 and below 30, and the text of set 1 wins. The 15 that
    // follows satisfies set 1, so the text of set 2 appears.
    EXPECT_EQ(U8(item.MakeResultTexts(0, 25.0, false).second), "Too high:   25.00 " + unit + both);
    EXPECT_EQ(U8(item.MakeResultTexts(0, 15.0, false).second), "Too low for set 2:   15.00 " + unit + both);
    // Without its own description the verdict falls back to the standard wording, which names the
    // number of the broken set.
    row.below2.Empty();
    EXPECT_EQ(U8(item.MakeResultTexts(0, 15.0, false).second), "Out of limit set 2:   15.00 " + unit + both);

    // The other descriptions, each appended without a separator.
    row = SScrStatRow();
    row.wLow1On = 1;
    row.dLow1 = 1.0;
    row.wLow2On = row.wHigh2On = 1;
    row.dLow2 = 2.0;
    row.dHigh2 = 3.0;
    EXPECT_EQ(U8(item.MakeResultTexts(0, 2.5, false).second),
              "Within limits:    2.50 " + unit + " (limit set 1: at least    1.00 " + unit + ") (limit set 2:    2.00 to    3.00 " +
                  unit + ")");
    row.wLow2On = 0;
    EXPECT_EQ(U8(item.MakeResultTexts(0, 2.5, false).second),
              "Within limits:    2.50 " + unit + " (limit set 1: at least    1.00 " + unit + ") (limit set 2: at most    3.00 " +
                  unit + ")");
    // The suppress flag and a row without limits give the plain pair.
    auto plain = item.MakeResultTexts(0, 2.5, true);
    // In the plain pair the value stands alone in the first text, still padded to the channel
    // width, and the unit stands in the second.
    EXPECT_EQ(U8(plain.first), "   2.50");
    EXPECT_EQ(U8(plain.second), unit);
    // The first argument is the statistic and the second the limit set. Statistic 1 has no limits
    // here, which gives a single blank and not an empty text.
    EXPECT_EQ(U8(item.DescribeLimits(1, 1)), " ");
    EXPECT_EQ(U8(item.DescribeLimits(0, 1)), "at least    1.00 " + unit);
}

TEST_F(ScrStatItems, OneVariableResultsAndListMode)
{
    CRecords records;
    for (int i = 0; i < 4; ++i)
        records.Add(std::uint32_t(i) * 30000u, {float(i + 1), 0.0f});
    CScrRpt1DStat item(0);
    item.SetTitle(CStr(u"Manifold"));
    item.GetChoice().m_nChannel = 0;
    item.GetRows()[0].wShown = 1;
    item.GetRows()[2].wShown = 1;
    item.GetRows()[2].label = CStr(u"CV");
    // The maximum of the recorded values is 4, above the limit of 3.5, so this row gets a verdict
    // in the normal table and lets list mode show that it leaves verdicts out.
    item.GetRows()[4].wShown = 1;
    item.GetRows()[4].wHigh1On = 1;
    item.GetRows()[4].dHigh1 = 3.5;

    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    const std::string name = U8(CStr(UINT(GetChannelNameId(0, 0))));
    const std::string unit = U8(CStr(UINT(3330)));
    std::vector<std::string> rows =
        Rows(item.AddResults(page, model, nullptr, m_pSet, records.Table(), nullptr, false, CStr(u"Report")));
    // One heading row with the channel name, then one row for each of the three shown statistics,
    // in the order of their numbers.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], " |" + name);
    EXPECT_EQ(rows[1], "Mean:|   2.50 " + unit);
    // The entered label replaces the standard name. The ratio has no unit, which leaves the blank
    // at the end of the text.
    EXPECT_EQ(rows[2], "CV:|0.447214 (44.7214%) ");
    EXPECT_EQ(rows[3], "Maximum:| Out of limit set 1:    4.00 " + unit + " (limit set 1: at most    3.50 " + unit + ")");

    // List mode: five texts a row and no verdicts.
    CReportDataItemBase* pList =
        item.AddResults(page, model, nullptr, m_pSet, records.Table(), nullptr, true, CStr(u"Report"));
    auto* pTable = dynamic_cast<CReportTableData*>(pList);
    ASSERT_NE(pTable, nullptr);
    // The columns are the report title, the item title, the label without its colon, the value and
    // the unit. The table has no heading row, so its three rows are the three shown statistics.
    ASSERT_EQ(pTable->GetInfoCount(), 5u);
    ASSERT_EQ(pTable->GetInfo(0)->GetRowCount(), 3u);
    const char* expected[3][5] = {{"Report", "Manifold", "Mean", "   2.50", ""},
                                  {"Report", "Manifold", "CV", "0.447214 (44.7214%)", ""},
                                  {"Report", "Manifold", "Maximum", "   4.00", ""}};
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 5; ++c) {
            std::string want = expected[r][c];
            // Row 1 is the ratio, which has no unit. The unit text of the other two rows is
            // fetched by number and so cannot stand in the constant table above.
            if (c == 4 && r != 1)
                want = unit;
            EXPECT_EQ(U8(pTable->GetInfo(c)->GetCellText(r)), want) << r << "," << c;
        }
    EXPECT_FALSE(pTable->IsTableFlagSet(0));
    EXPECT_FALSE(pTable->IsTableFlagSet(1));
    EXPECT_FALSE(pTable->IsTableFlagSet(2));

    // A channel the record set does not hold.
    item.GetChoice().m_nChannel = 5;
    rows = Rows(item.AddResults(page, model, nullptr, m_pSet, records.Table(), nullptr, false, CStr(u"Report")));
    // The record set holds channels 0 and 3. For channel 5 the statistics are dropped, and the
    // first row carries the message in place of the channel name.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], " |" + U8(CStr(UINT{4551})));
}

TEST_F(ScrStatItems, OneVariableSettings)
{
    CScrRpt1DStat item(0);
    item.GetChoice().m_nChannel = 0;
    item.GetChoice().m_nWindowMinutes = 15;
    item.GetRows()[6].wShown = 1;
    item.GetRows()[6].decimals = CStr(u"1");
    item.GetRows()[6].wHigh2On = 1;
    item.GetRows()[6].dHigh2 = 2.0;
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    const std::vector<std::string> rows = Rows(item.AddSettings(page, model, nullptr));
    const std::string unit = U8(CStr(UINT(3330)));
    // Three rows come first, ending with the channel, then the seven statistics whether shown or
    // not, and then one row for the single limit set: 3 + 7 + 1.
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0], "Title|One-Variable Statistics");
    EXPECT_EQ(rows[2], "Channel|" + U8(CStr(UINT(GetChannelNameId(0, 0)))));
    EXPECT_EQ(rows[3], "Mean|No");
    EXPECT_EQ(rows[8], "Elapsed time|No");
    // The window length from the choice is part of the name of statistic 6, so 15 minutes must
    // appear here.
    EXPECT_EQ(rows[9], "Largest change in 15 min|Yes, decimals:1");
    // The limit is written with the row's own number of decimals, "2.0", and not in the padded
    // channel format. The row directly follows its statistic and has an empty name.
    EXPECT_EQ(rows[10], "|Limit set 2: at most 2.0 " + unit);
}

// ---- two variables ------------------------------------------------------------

class CXY {
public:
    CRecords records;
    // x goes into the first column, which is channel 0 in the fixture, and y into the second,
    // channel 3. The choices in the tests below must name those ids.
    void Add(std::uint32_t time, float x, float y) { records.Add(time, {x, y}); }
};

TEST_F(ScrStatItems, TwoVariableLineThroughThreePoints)
{
    CXY xy;
    xy.Add(0, 0.0f, 1.0f);
    xy.Add(1000, 1.0f, 3.0f);
    xy.Add(2000, 2.0f, 5.0f);
    CScr2DComboBoxData choice;
    choice.SetDefaults();
    choice.m_nXKind = CScr2DComboBoxData::X_CHANNEL;
    choice.m_nXChannel = 0;
    choice.m_nYChannel = 3;
    Regression2D line;
    Stats1D xs;
    Stats1D ys;
    // The first pass fills the line and the spread of x and y. The second pass derives the band
    // from the y values collected here, so the two calls cannot change places.
    Collect2DValues(m_pSet, xy.records.Table(), line, xs, ys, choice);
    Regression2D band;
    SScr2DExtras extras;
    Collect2DBandValues(m_pSet, xy.records.Table(), line, band, ys, extras, choice);
    bool bKnown = false;
    bool bFit = false;
    // The two flags describe the latest call, so a check of a flag must directly follow the
    // statistic it belongs to.
    const auto stat = [&](WORD n) { return Get2DStatistic(n, line, band, xs, ys, extras, bKnown, bFit); };
    // The points lie on y = 2x + 1: slope 2, intercept 1, and a crossing of the x axis at -1 / 2.
    EXPECT_NEAR(stat(0), 2.0, 1e-12);
    EXPECT_TRUE(bFit);
    EXPECT_NEAR(stat(1), 1.0, 1e-12);
    EXPECT_NEAR(stat(2), -0.5, 1e-12);
    EXPECT_NEAR(stat(3), 1.0, 1e-12);
    EXPECT_NEAR(stat(11), 0.0, 1e-12);
    // The covariance also divides by the number of points: (2 + 0 + 2) / 3.
    EXPECT_NEAR(stat(6), 4.0 / 3.0, 1e-12);
    EXPECT_NEAR(stat(14), 3.0, 1e-12);
    EXPECT_NEAR(stat(4), std::sqrt(2.0 / 3.0), 1e-12);
    // The deviation of x does not depend on a fitted line, so the flag set by the slope must be
    // cleared again.
    EXPECT_FALSE(bFit);
    EXPECT_EQ(stat(15), 0.0);
    EXPECT_FALSE(bKnown);
    // The band 1.4 to 4.6 holds only the middle point.
    EXPECT_NEAR(extras.dBandBottom, 1.4, 1e-12);
    EXPECT_NEAR(extras.dBandTop, 4.6, 1e-12);
    // One point in the band determines no line, so the band statistics return the marker for a
    // missing value and not 0, which could be a real slope.
    EXPECT_EQ(stat(12), kScrNoValue);
    EXPECT_EQ(stat(13), kScrNoValue);
}

// Time stamps near the end of the u32 range as x (kind 0): the line of an
// ill-conditioned x against numpy.polyfit, numpy.corrcoef and numpy.cov
// (bias=True) of the same points.
TEST_F(ScrStatItems, LineOfLargeTimeStampsAgreesWithNumpy)
{
    CXY xy;
    // The numbers are written out as the floats nearest to 2.01, 2.24 and so on, so that both
    // calculations start from exactly the same y values.
    const float ys[] = {2.009999990463257f, 2.240000009536743f, 2.509999990463257f, 2.740000009536743f,
                        3.009999990463257f, 3.240000009536743f, 3.509999990463257f, 3.740000009536743f,
                        4.010000228881836f, 4.239999771118164f};
    // The last stamp is 4000063000, still below the 32-bit limit of 4294967295. In minutes, x runs
    // from about 66666.67 to 66667.72: a spread of 1.05 on top of a huge offset, where summing
    // plain squares would lose most of the digits.
    for (std::uint32_t i = 0; i < 10; ++i)
        xy.Add(4000000000u + i * 7000u, 0.0f, ys[i]);
    CScr2DComboBoxData choice;
    choice.SetDefaults();
    choice.m_nXKind = CScr2DComboBoxData::X_TIME;
    choice.m_nYChannel = 3;
    Regression2D line;
    Stats1D xs;
    Stats1D yst;
    Collect2DValues(m_pSet, xy.records.Table(), line, xs, yst, choice);
    Regression2D band;
    SScr2DExtras extras;
    Collect2DBandValues(m_pSet, xy.records.Table(), line, band, yst, extras, choice);
    bool bKnown = false;
    bool bFit = false;
    const auto stat = [&](WORD n) { return Get2DStatistic(n, line, band, xs, yst, extras, bKnown, bFit); };
    // The tolerance is relative because the expected values range from about 0.24 to more than
    // 140000, and no single absolute tolerance would suit both.
    const auto near = [](double value, double expected, double relative) {
        EXPECT_NEAR(value, expected, std::fabs(expected) * relative) << expected;
    };
    near(stat(0), 2.1376623178126533, 1e-8);
    // The intercept lies some 66667 minutes away from the points, so an error in the slope is
    // multiplied by that distance.
    near(stat(1), -142508.81846022708, 1e-8);
    near(stat(2), 66665.7300655868, 1e-10);
    near(stat(3), 0.9999055238741731, 1e-10);
    near(stat(6), 0.24004166444088573, 1e-7);
    near(stat(4), 0.33509948771395837, 1e-7);
}

TEST_F(ScrStatItems, BandHoldsTenToNinetyPercentOfY)
{
    CXY xy;
    const float ys[] = {0.0f, 10.0f, 50.0f, 90.0f, 100.0f};
    for (int i = 0; i < 5; ++i)
        xy.Add(std::uint32_t(i) * 1000u, float(i), ys[i]);
    CScr2DComboBoxData choice;
    choice.SetDefaults();
    choice.m_nXKind = CScr2DComboBoxData::X_CHANNEL;
    choice.m_nXChannel = 0;
    choice.m_nYChannel = 3;
    Regression2D line;
    Stats1D xs;
    Stats1D yst;
    Collect2DValues(m_pSet, xy.records.Table(), line, xs, yst, choice);
    Regression2D band;
    SScr2DExtras extras;
    Collect2DBandValues(m_pSet, xy.records.Table(), line, band, yst, extras, choice);
    EXPECT_EQ(extras.dBandBottom, 10.0);
    EXPECT_EQ(extras.dBandTop, 90.0);
    // Both edges count: y runs from 0 to 100, the band from 10 to 90, and the points at 10, 50 and
    // 90 are inside. With the edges left out one point would remain and no slope could be found.
    EXPECT_EQ(band.GetCount(), 3u);
    bool bKnown = false;
    bool bFit = false;
    // Those three points have x of 1, 2 and 3 and rise by 40 a step, while the line through the
    // five points has a different slope.
    EXPECT_NEAR(Get2DStatistic(12, line, band, xs, yst, extras, bKnown, bFit), 40.0, 1e-9);
    EXPECT_NEAR(Get2DStatistic(13, line, band, xs, yst, extras, bKnown, bFit), 2.0, 1e-9);
}

TEST_F(ScrStatItems, XRangeIncludesItsEnds)
{
    CXY xy;
    // The outer values miss the range by 0.0001 on either side. 5 and 10 are exact as floats, so
    // the comparison with the double limits is not blurred by rounding.
    for (float x : {4.9999f, 5.0f, 7.0f, 10.0f, 10.0001f})
        xy.Add(0, x, 1.0f);
    CScr2DComboBoxData choice;
    choice.SetDefaults();
    choice.m_nXKind = CScr2DComboBoxData::X_CHANNEL;
    choice.m_nXChannel = 0;
    choice.m_nYChannel = 3;
    choice.m_wRangeFilter = 1;
    choice.m_dRangeLow = 5.0;
    choice.m_dRangeHigh = 10.0;
    Regression2D line;
    Stats1D xs;
    Stats1D ys;
    Collect2DValues(m_pSet, xy.records.Table(), line, xs, ys, choice);
    // The filter works on whole points: the line and the x statistics both see 5, 7 and 10.
    EXPECT_EQ(line.GetCount(), 3u);
    EXPECT_EQ(xs.Minimum(), 5.0);
    EXPECT_EQ(xs.Maximum(), 10.0);
}

TEST_F(ScrStatItems, TimeKindsOfX)
{
    CXY xy;
    xy.Add(2 * kMinute, 0.0f, 1.0f);
    xy.Add(3 * kMinute, 0.0f, 2.0f);
    CScr2DComboBoxData choice;
    choice.SetDefaults();
    choice.m_nYChannel = 3;
    struct Case { short kind; double first; double last; };
    // Both kinds give minutes. Elapsed time counts from the first record, so the stamps at 2 and 3
    // min become 0 and 1, while the time kind keeps 2 and 3. The recorded x values are 0
    // throughout and play no part.
    for (const Case& c : {Case{CScr2DComboBoxData::X_ELAPSED, 0.0, 1.0}, Case{CScr2DComboBoxData::X_TIME, 2.0, 3.0}}) {
        choice.m_nXKind = c.kind;
        Regression2D line;
        Stats1D xs;
        Stats1D ys;
        Collect2DValues(m_pSet, xy.records.Table(), line, xs, ys, choice);
        EXPECT_EQ(xs.Minimum(), c.first) << c.kind;
        EXPECT_EQ(xs.Maximum(), c.last) << c.kind;
    }
}

TEST_F(ScrStatItems, TwoVariableResultsOfOnePointAndAnEmptyBand)
{
    CScrRpt2DStat item(0);
    item.GetChoice().m_nXKind = CScr2DComboBoxData::X_CHANNEL;
    item.GetChoice().m_nXChannel = 0;
    item.GetChoice().m_nYChannel = 3;
    // Chosen so that one table mixes statistics that need a line (0), a line within the band (12)
    // or just values (4, 9 and 10).
    for (WORD i : {0, 4, 9, 10, 12})
        item.GetRows()[i].wShown = 1;
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    const std::string yName = U8(CStr(UINT(GetChannelNameId(3, 0))));
    const std::string xName = U8(CStr(UINT(GetChannelNameId(0, 0))));
    {
        CXY xy;
        xy.Add(0, 2.0f, 7.0f);
        const std::vector<std::string> rows =
            Rows(item.AddResults(page, model, nullptr, m_pSet, xy.records.Table(), nullptr, false, CStr(u"R")));
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(rows[0], yName + " versus|" + xName);
        // A missing line affects only the rows that depend on it. The deviation, minimum and
        // maximum of the single point are still shown, the deviation as 0.
        EXPECT_EQ(rows[1], "Slope:| Fewer than two points for a line.");
        EXPECT_EQ(rows[2], "Standard deviation of X:|" + U8(FormatChannelValue(0, 0, 0.0)) + " " +
                               U8(CStr(UINT(3330))));
        EXPECT_EQ(rows[3], "Minimum of Y:|" + U8(FormatChannelValue(3, 0, 7.0)) + " " + U8(CStr(UINT(3316))));
        EXPECT_EQ(rows[4], "Maximum of Y:|" + U8(FormatChannelValue(3, 0, 7.0)) + " " + U8(CStr(UINT(3316))));
        // With one point the lowest and highest y are both 7, so the band shrinks to that value
        // and the message names it twice.
        EXPECT_EQ(rows[5], "Slope of the rise:| Fewer than two points between 7 and 7");
    }
    {
        CXY xy;
        xy.Add(0, 0.0f, 0.0f);
        xy.Add(1000, 1.0f, 100.0f);
        const std::vector<std::string> rows =
            Rows(item.AddResults(page, model, nullptr, m_pSet, xy.records.Table(), nullptr, false, CStr(u"R")));
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(rows[1], "Slope:|100 " + U8(CStr(UINT(3316))) + " / " + U8(CStr(UINT(3330))));
        // Two points are enough for the slope of 100, but the band from 10 to 90 contains neither
        // 0 nor 100. The two rows therefore succeed and fail independently.
        EXPECT_EQ(rows[5], "Slope of the rise:| Fewer than two points between 10 and 90");
    }
    {
        CXY xy;   // no records: the table ends with the no-line row
        item.GetChoice().m_wRangeFilter = 1;
        const std::vector<std::string> rows =
            Rows(item.AddResults(page, model, nullptr, m_pSet, xy.records.Table(), nullptr, false, CStr(u"R")));
        // Five statistics are switched on, yet the table has four rows in all: without records the
        // closing message takes the place of the statistics.
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[3], " |Fewer than two points for a line.");
    }
    item.GetChoice().m_nXChannel = 7;
    CXY xy;
    xy.Add(0, 2.0f, 7.0f);
    const std::vector<std::string> rows =
        Rows(item.AddResults(page, model, nullptr, m_pSet, xy.records.Table(), nullptr, false, CStr(u"R")));
    ASSERT_GE(rows.size(), 1u);
    EXPECT_EQ(rows[0], " |" + U8(CStr(UINT{4551})));
}

TEST_F(ScrStatItems, TwoVariableUnitTexts)
{
    CScrRpt2DStat item(0);
    item.GetChoice().m_nXKind = CScr2DComboBoxData::X_CHANNEL;
    item.GetChoice().m_nXChannel = 0;
    item.GetChoice().m_nYChannel = 3;
    const std::string x = U8(CStr(UINT(3330)));
    const std::string y = U8(CStr(UINT(3316)));
    // The unit follows from the kind of statistic: slopes are y per x, the covariance joins both
    // units, the intercept is in y, and the correlation has no unit.
    EXPECT_EQ(U8(item.GetUnitText(0)), y + " / " + x);
    EXPECT_EQ(U8(item.GetUnitText(12)), y + " / " + x);
    EXPECT_EQ(U8(item.GetUnitText(6)), x + " " + y);
    EXPECT_EQ(U8(item.GetUnitText(14)), x + " - " + y);
    EXPECT_EQ(U8(item.GetUnitText(1)), y);
    EXPECT_EQ(U8(item.GetUnitText(13)), x);
    EXPECT_EQ(U8(item.GetUnitText(3)), "");
    EXPECT_EQ(U8(item.GetUnitText(11)), "");
    // With a time kind the x unit is no longer the unit of the chosen channel, even though that
    // channel stays set in the choice.
    item.GetChoice().m_nXKind = CScr2DComboBoxData::X_ELAPSED;
    EXPECT_EQ(U8(item.GetUnitText(13)), U8(CStr(UINT(3672))));
    // Elapsed minutes keep four decimals and statistic 11 keeps six, trailing zeros included,
    // while a slope drops them.
    EXPECT_EQ(U8(item.FormatValue(1.5, 13)), "1.5000");
    EXPECT_EQ(U8(item.FormatValue(0.25, 11)), "0.250000");
    EXPECT_EQ(U8(item.FormatValue(2.0, 0)), "2");
    EXPECT_EQ(Convert2DValue(0, 6, 3.0, item.GetChoice()), 3.0);
}

// ---- records ---------------------------------------------------------------------

Bytes ShowIfBytes(int nKind)
{
    // Writes a fresh, unchanged set of conditions. The expected records can insert this block as
    // it is, provided the test leaves the conditions of its item alone.
    CScrShowIfData conditions(GetShowIfConditionCount(nKind));
    return Written(conditions);
}

TEST_F(ScrStatItems, OneVariableRecordVersion8)
{
    CScrRpt1DStat item(0);
    item.SetTitle(CStr(u"T"));
    item.GetChoice().m_nChannel = 3;
    item.GetChoice().m_nWindowMinutes = 30;
    item.GetChoice().m_nUnit = 0;
    item.GetRows()[1].wShown = 1;
    item.GetRows()[2].wLow1On = 1;
    item.GetRows()[2].dLow1 = 0.5;
    item.GetRows()[6].wHigh2On = 1;
    item.GetRows()[6].dHigh2 = 9.0;
    item.GetRows()[0].decimals = CStr(u"2");
    item.GetRows()[0].label = CStr(u"L");
    item.GetRows()[3].above2 = CStr(u"Hi");
    CBytes b;
    // The version, the conditions and then the choice, which has a version byte of its own in
    // front of the channel, the window minutes and the display unit.
    b.U8(8).Raw(ShowIfBytes(0)).U8(1).U16(3).U16(30).U16(0);
    // The fields are stored column by column: the shown flags of the seven rows come together,
    // then the title, then the limit switches and limit values. The rows were given different
    // settings so that a shift by one row shows up.
    b.U16(0).U16(1).Repeat16(0, 5).Str(CStr(u"T"));
    b.Repeat16(0, 2).U16(1).Repeat16(0, 4).Repeat16(0, 7);
    b.RepeatF64(0, 2).F64(0.5).RepeatF64(0, 4).RepeatF64(0, 7);
    b.Repeat16(0, 7).Repeat16(0, 6).U16(1);
    b.RepeatF64(0, 7).RepeatF64(0, 6).F64(9.0);
    // Decimals and labels are the exception to the column order: they alternate, the decimals of a
    // row followed by its label.
    b.Str(CStr(u"2")).Str(CStr(u"L"));
    for (int i = 1; i < 7; ++i)
        b.Str(CStr()).Str(CStr());
    // The descriptions are again in columns: below 1, above 1 and below 2 make 21 empty texts,
    // then come the seven of above 2 with "Hi" in row 3.
    b.RepeatStr(CStr(), 21).RepeatStr(CStr(), 3).Str(CStr(u"Hi")).RepeatStr(CStr(), 3);
    const Bytes bytes = Written(item);
    EXPECT_EQ(bytes, b.s);
    // 7 is the choice, one byte and three 16-bit numbers. 294 is 35 flags of 2 bytes and 28 limits
    // of 8. There are 42 row texts, 39 of them empty, which is why one empty text is subtracted
    // from the 40.
    EXPECT_EQ(item.GetSize(), 1 + ShowIfBytes(0).size() + 7 + CStr(u"T").GetStreamSize() + 294 +
                                  40 * CStr().GetStreamSize() + CStr(u"2").GetStreamSize() +
                                  CStr(u"L").GetStreamSize() + CStr(u"Hi").GetStreamSize() - CStr().GetStreamSize());
    CScrRpt1DStat back(0);
    ASSERT_TRUE(ReadStatRecord(back, bytes));
    EXPECT_EQ(Written(back), bytes);
    EXPECT_EQ(U8(back.GetRows()[3].above2), "Hi");
    EXPECT_EQ(back.GetRows()[6].dHigh2, 9.0);
}

TEST_F(ScrStatItems, OneVariableOlderRecords)
{
    // Version 1: five shown flags, the title in 64 narrow characters.
    CBytes v1;
    v1.U8(1).U16(3).Repeat16(1, 5).Narrow("Old title", 64);
    CScrRpt1DStat item(0);
    // The item is filled first with things version 1 cannot store. The read must put them back to
    // their defaults, or settings of the previous item would survive.
    item.GetRows()[5].wShown = 1;
    item.GetRows()[0].wLow1On = 1;
    item.GetRows()[0].below1 = CStr(u"x");
    ASSERT_TRUE(ReadStatRecord(item, v1.s));
    EXPECT_EQ(item.GetChoice().m_nChannel, 3);
    EXPECT_EQ(U8(item.GetTitle()), "Old title");
    // The five stored flags belong to rows 0 to 4. Rows 5 and 6 have no flag in this version and
    // stay hidden, including row 5, which was switched on above.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(item.GetRows()[std::size_t(i)].wShown, i < 5 ? 1 : 0);
        EXPECT_FALSE(item.GetRows()[std::size_t(i)].AnyLimit());
        EXPECT_TRUE(item.GetRows()[std::size_t(i)].below1.IsEmpty());
    }

    // Version 4: narrow decimals (2) and labels (16), each up to its first
    // zero byte and never beyond its width.
    CBytes v4;
    v4.U8(4).U16(1).Repeat16(1, 7).Narrow("Four", 64).U16(45);
    v4.Repeat16(1, 7).Repeat16(0, 7).RepeatF64(1.5, 7).RepeatF64(0, 7);
    v4.U16(0);
    v4.Repeat16(0, 7).Repeat16(1, 7).RepeatF64(0, 7).RepeatF64(8.0, 7);
    // "45" fills its two bytes without a closing zero, as the 16 letters of the first label do
    // below. A reader looking for a terminator would run on into the next field.
    v4.Narrow("3", 2).Narrow("45", 2);
    for (int i = 2; i < 7; ++i)
        v4.Narrow("", 2);
    v4.Narrow("ABCDEFGHIJKLMNOP", 16).Narrow("Short", 16);
    for (int i = 2; i < 7; ++i)
        v4.Narrow("", 16);
    v4.RepeatStr(CStr(u"b1"), 7).RepeatStr(CStr(u"a1"), 7).RepeatStr(CStr(u"b2"), 7).RepeatStr(CStr(u"a2"), 7);
    // The same item is read again and again, so a read also has to replace what the version before
    // it left behind.
    ASSERT_TRUE(ReadStatRecord(item, v4.s));
    EXPECT_EQ(item.GetChoice().m_nWindowMinutes, 45);
    EXPECT_EQ(U8(item.GetRows()[0].decimals), "3");
    EXPECT_EQ(U8(item.GetRows()[1].decimals), "45");
    EXPECT_EQ(U8(item.GetRows()[0].label), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(U8(item.GetRows()[1].label), "Short");
    EXPECT_EQ(item.GetRows()[4].dLow1, 1.5);
    EXPECT_EQ(item.GetRows()[4].dHigh2, 8.0);
    EXPECT_EQ(U8(item.GetRows()[6].above2), "a2");

    // Version 5: the channel id alone, window minutes after the title, the
    // display unit after the set-1 high limits.
    CBytes v5;
    // The title is now a string of variable length, while the window minutes still stand between
    // it and the limits and not with the channel.
    v5.U8(5).U16(2).Repeat16(1, 7).Str(CStr(u"Five")).U16(12);
    v5.Repeat16(0, 14).RepeatF64(0, 14).U16(0);
    v5.Repeat16(0, 14).RepeatF64(0, 14);
    for (int i = 0; i < 14; ++i)
        v5.Str(CStr());
    v5.RepeatStr(CStr(), 28);
    ASSERT_TRUE(ReadStatRecord(item, v5.s));
    EXPECT_EQ(item.GetChoice().m_nChannel, 2);
    EXPECT_EQ(item.GetChoice().m_nWindowMinutes, 12);
    EXPECT_EQ(U8(item.GetTitle()), "Five");

    // Version 7: the legacy condition number.
    CBytes v7;
    // A 32-bit condition number takes the place of the condition block, and the choice now has its
    // version byte and holds the window and the display unit. That is why no unit stands between
    // the two limit sets below.
    v7.U8(7).U32(0).U8(1).U16(2).U16(20).U16(0).Repeat16(0, 7).Str(CStr(u"Seven"));
    v7.Repeat16(0, 14).RepeatF64(0, 14).Repeat16(0, 14).RepeatF64(0, 14);
    v7.RepeatStr(CStr(), 14).RepeatStr(CStr(), 28);
    ASSERT_TRUE(ReadStatRecord(item, v7.s));
    EXPECT_EQ(item.GetChoice().m_nWindowMinutes, 20);
    // The old condition number 0 is translated into conditions that hold at all times.
    EXPECT_TRUE(item.GetConditions().IsAlways());

    // A cut record fails and leaves the defaults.
    ASSERT_FALSE(ReadStatRecord(item, v7.s.substr(0, v7.s.size() - 3)));
    // The three missing bytes belong to the last description, long after the title "Seven" was
    // read. The default title shows that a late failure leaves no half-read item.
    EXPECT_EQ(U8(item.GetTitle()), "One-Variable Statistics");
}

TEST_F(ScrStatItems, TwoVariableRecords)
{
    CScrRpt2DStat item(0);
    item.SetTitle(CStr(u"Two"));
    item.GetChoice().m_nXKind = 2;
    item.GetChoice().m_nXChannel = 1;
    item.GetChoice().m_nYChannel = 4;
    item.GetChoice().m_wRangeFilter = 1;
    item.GetChoice().m_dRangeLow = -1.0;
    item.GetChoice().m_dRangeHigh = 2.0;
    item.GetRows()[14].wShown = 1;
    const Bytes bytes = Written(item);
    CBytes head;
    // The choice takes 29 bytes: its version, four 16-bit fields, the two range limits as doubles
    // and the display units of x and y.
    head.U8(10).Raw(ShowIfBytes(0)).U8(1).U16(2).U16(1).U16(4).U16(1).F64(-1.0).F64(2.0).U16(0).U16(0);
    EXPECT_EQ(bytes.substr(0, head.s.size()), head.s);
    // 630 is 75 flags of 2 bytes and 60 limits of 8 for the fifteen rows. Two formatting texts and
    // four descriptions a row make the 90 empty strings.
    EXPECT_EQ(item.GetSize(), 1 + ShowIfBytes(0).size() + 29 + CStr(u"Two").GetStreamSize() + 630 +
                                  90 * CStr().GetStreamSize());
    CScrRpt2DStat back(0);
    ASSERT_TRUE(ReadStatRecord(back, bytes));
    EXPECT_EQ(Written(back), bytes);

    // Version 5: the time flag gives x kind 0 (nonzero) or 2 (zero).
    for (unsigned flag : {1u, 0u}) {
        CBytes v5;
        // The first field after the version is a flag here and not the kind of x, followed by the
        // two channels, the range filter with its limits, the fifteen shown flags and the narrow
        // title.
        v5.U8(5).U16(flag).U16(1).U16(2).U16(0).F64(0).F64(1).Repeat16(1, 15).Narrow("Five", 64);
        v5.Repeat16(0, 30).RepeatF64(0, 30).U16(0).U16(0).Repeat16(0, 30).RepeatF64(0, 30);
        for (int i = 0; i < 15; ++i)
            v5.Narrow("", 2);
        for (int i = 0; i < 15; ++i)
            v5.Narrow("", 16);
        v5.RepeatStr(CStr(), 60);
        ASSERT_TRUE(ReadStatRecord(item, v5.s)) << flag;
        EXPECT_EQ(item.GetChoice().m_nXKind, flag != 0 ? 0 : 2);
        EXPECT_EQ(U8(item.GetTitle()), "Five");
    }
    // Version 1: eleven flags.
    CBytes v1;
    v1.U8(1).U16(0).U16(1).U16(2).U16(0).F64(0).F64(1).Repeat16(1, 11).Narrow("One", 64);
    ASSERT_TRUE(ReadStatRecord(item, v1.s));
    EXPECT_EQ(item.GetRows()[10].wShown, 1);
    // The version 5 record read just before had this flag set, so 0 proves that rows unknown to
    // version 1 are reset and not merely skipped.
    EXPECT_EQ(item.GetRows()[11].wShown, 0);
    // Version 7: the choice without version byte; the display units after
    // the set-1 high limits.
    CBytes v7;
    // The first field is now the kind itself. A 0 means kind 0 here, whereas the same 0 in version
    // 5 gives kind 2, so the two versions cannot share this step.
    v7.U8(7).U16(0).U16(1).U16(2).U16(1).F64(3).F64(4).Repeat16(0, 15).Str(CStr(u"Seven"));
    v7.Repeat16(0, 30).RepeatF64(0, 30).U16(0).U16(0).Repeat16(0, 30).RepeatF64(0, 30);
    v7.RepeatStr(CStr(), 30).RepeatStr(CStr(), 60);
    ASSERT_TRUE(ReadStatRecord(item, v7.s));
    EXPECT_EQ(item.GetChoice().m_nXKind, 0);
    EXPECT_EQ(item.GetChoice().m_nYChannel, 2);
    EXPECT_EQ(item.GetChoice().m_dRangeHigh, 4.0);
    EXPECT_EQ(U8(item.GetTitle()), "Seven");
}

TEST_F(ScrStatItems, KindsTwoAndThreeComeFromTheItemFactory)
{
    // Starts from an empty list of registered kinds and registers nothing itself, so kinds 2 and 3
    // have to be readable without help from the test.
    ClearScrRptItemKinds();
    for (short kind : {short(2), short(3)}) {
        std::unique_ptr<CScrRptItem> pItem;
        CBytes framed;
        // In a list of items the 16-bit kind stands in front of the record. The factory reads it
        // first to decide which class to create.
        framed.U16(unsigned(kind));
        if (kind == 2) {
            CScrRpt1DStat item(0);
            framed.Raw(Written(item));
        } else {
            CScrRpt2DStat item(0);
            framed.Raw(Written(item));
        }
        std::istringstream is(framed.s, std::ios::binary);
        ASSERT_TRUE(ReadScrRptItem(0, is, pItem));
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(pItem->GetItemKind(), kind);
        // The framed size includes the two bytes of the kind, unlike the size the item reports for
        // itself.
        EXPECT_EQ(GetScrRptItemSize(*pItem), framed.s.size());
    }
    // The registered kinds are shared state, so they are cleared again to keep this test from
    // influencing later ones.
    ClearScrRptItemKinds();
}

} // namespace
