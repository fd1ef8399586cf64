// The table, graph and histogram items of data reports: the record window,
// the table's cells and columns, the graph's axes and points, the
// histogram's bins, their stored records in every version, and their
// behaviour over a record table without records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "numerics/HistogramScale.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "scriptreports/ScrRecordWindow.h"
#include "scriptreports/ScrRptDataItems.h"
#include "scriptreports/ScrRptGraph.h"
#include "scriptreports/ScrRptHistogram.h"
#include "scriptreports/ScrRptItem.h"
#include "scriptreports/ScrRptTable.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "support/TestSupport.h"

namespace {

using namespace NBinaryIO;
using halden::test::OfferFuzzSeed;

// Records in memory; counts the reads of records.
class CMemoryReader : public CScrRecordReader {
public:
    // Leaves both vectors empty, so the record count is 0 and the lookup by time returns 0.
    CMemoryReader() = default;
    // The two vectors run in parallel: times[i] and values[i] describe record i. The times have to
    // ascend, because the lookup by time is a binary search over them. Both are taken by value, so
    // a test can go on using the vectors it passed in.
    CMemoryReader(std::vector<DWORD> times, std::vector<std::vector<float>> values)
        : m_Times(std::move(times)), m_Values(std::move(values))
    {
    }
    // n records stamped 0, step, 2 step, ...; value j of record i is
    // 10 j + i.
    static CMemoryReader Regular(DWORD n, DWORD nStep, DWORD nT0 = 0, WORD nValues = 7)
    {
        CMemoryReader reader;
        for (DWORD i = 0; i < n; ++i) {
            reader.m_Times.push_back(nT0 + i * nStep);
            std::vector<float> values(nValues);
            for (WORD j = 0; j < nValues; ++j)
                values[j] = float(10 * j + i);
            reader.m_Values.push_back(values);
        }
        return reader;
    }
    // The times alone set the count. A record whose row is missing or too short still counts and
    // reads as 0.0 where no value exists.
    DWORD GetRecordCount() override { return DWORD(m_Times.size()); }
    DWORD GetRecordTime(DWORD i) override
    {
        // Reading a stamp counts as a read just like reading a value. Asking for the count or
        // searching by time does not, so a test that expects no reads still permits those two
        // calls.
        ++m_nReads;
        return i < m_Times.size() ? m_Times[i] : 0;
    }
    float GetRecordValue(DWORD i, WORD j) override
    {
        ++m_nReads;
        return i < m_Values.size() && j < m_Values[i].size() ? m_Values[i][j] : 0.0f;
    }
    DWORD FindFirstRecordAtOrAfter(DWORD t) override
    {
        // With stamps 0, 60000 and 120000, t = 60000 gives 1 and t = 60001 gives 2. A t past the
        // last stamp gives the record count, which is one past the last valid index.
        return DWORD(std::lower_bound(m_Times.begin(), m_Times.end(), t) - m_Times.begin());
    }
    // Nothing resets this counter, so it covers the reader's whole life.
    int m_nReads = 0;
    std::vector<DWORD> m_Times;
    std::vector<std::vector<float>> m_Values;
};

// Sets up one record set with channels 0 to 6 and offers helpers that turn an item's output into
// plain lists. TableRecords and GraphRecords reduce a table or graph to the record numbers it
// picked, so that both can be compared with the same kind of expected list.
class ScrRptDataItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WORD nCount = 0;
        const SScrChannelInfo* pTable = GetHaldenChannelTable(nCount);
        // The channel table belongs to the instrument kind, not to the fixture. It is installed
        // before a test asks for channel names, units or number formats.
        GetScriptInstrumentKind(0).SetChannels(nCount, pTable);
        m_pSet = m_Registry.Create(CStr(u"Set"));
        // Seven channels match the seven values per record that CMemoryReader::Regular makes by
        // default, and here position and channel number coincide.
        SetChannels({0, 1, 2, 3, 4, 5, 6});
    }
    // The item kinds live outside the fixture, so they are cleared after each test to keep one
    // test's kinds from reaching the next.
    void TearDown() override { ClearScrRptItemKinds(); }
    void SetChannels(const std::vector<WORD>& channels)
    {
        // The count comes first so that the positions filled below exist. A channel's place in the
        // list is its position in the set: in {0, 1, 2, 4, 6} channel 4 sits at position 3.
        m_pSet->SetChannelCount(WORD(channels.size()));
        for (WORD i = 0; i < channels.size(); ++i)
            m_pSet->SetChannel(i, channels[i]);
    }
    // Writes a record and checks on the way that GetSize agrees with the bytes produced. The
    // checks are EXPECT and not ASSERT, because a fatal assertion needs a function that returns
    // void.
    static std::string Written(CDataContainer& record)
    {
        std::ostringstream os(std::ios::binary);
        EXPECT_NE(record.Write(os), 0);
        EXPECT_EQ(os.str().size(), record.GetSize());
        return os.str();
    }
    // Hands the outcome to the caller, so that tests can ask for a refusal as well as a success.
    // Bytes left over after the record are not noticed here.
    static bool ReadBack(CDataContainer& record, const std::string& bytes)
    {
        std::istringstream is(bytes, std::ios::binary);
        return record.Read(is) != 0;
    }
    // A null column gives an empty list, so callers cannot tell a missing column from one without
    // rows.
    static std::vector<std::string> Texts(const CDataSetColumn* pColumn)
    {
        std::vector<std::string> texts;
        if (pColumn != nullptr)
            for (const CStr& text : pColumn->GetTexts())
                texts.push_back(text.ToUtf8());
        return texts;
    }
    // The rows of the table's first shown column as record numbers (the
    // value of channel 0 is the record number).
    std::vector<int> TableRecords(CScrRptTable& table, CMemoryReader& reader)
    {
        // Overwrites the columns the caller had set and leaves the record window alone. With
        // channel 0 in the first column and the others off, the cell of record i in a Regular
        // reader holds 10 * 0 + i, which is the record number itself.
        table.SetColumn(0, CScrRptTable::COLUMN_CHANNEL, 0);
        for (int c = 1; c < CScrRptTable::kColumns; ++c)
            table.SetColumn(c, CScrRptTable::COLUMN_NONE, 0);
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"Page"));
        std::unique_ptr<CReportColumnTable> pBuilder = table.BuildTable(page, model, m_pSet);
        table.FillRows(*pBuilder, m_pSet, &reader);
        std::vector<int> records;
        // The cells are formatted text, so each is parsed and rounded back to a whole record
        // number.
        for (const std::string& text : Texts(pBuilder->GetColumn(0)))
            records.push_back(int(std::lround(std::stod(text))));
        return records;
    }
    // Expects the caller to have put channel 1 on the first curve. In a Regular reader that
    // channel holds 10 + i, so taking 10 away from the y value leaves the record number.
    std::vector<int> GraphRecords(CScrRptGraph& graph, CMemoryReader& reader)
    {
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"Page"));
        auto* pItem = static_cast<CReportGraphData*>(graph.AddResults(page, model, nullptr, m_pSet, &reader, false));
        std::vector<int> records;
        for (double value : pItem->GetCurve(0)->GetYDataSet()->GetNumbers())
            records.push_back(int(std::lround(value - 10.0)));
        return records;
    }

    CScrRecordDataRegistry m_Registry{0};
    CScrRecordSet* m_pSet = nullptr;
};

// Rows and points are listed apart because table and graph can differ for the same window. With
// ten records and step 3 the table shows 0, 3, 6 and 9, but the graph stops after 6.
struct SWindowCase {
    const char* name;
    SScrRecordWindowSettings settings;
    DWORD nT0;
    std::vector<int> rows;
    std::vector<int> points;
};

// Judging by the cases below, selector 0 applies the first count and selector 1 the last count.
// The time limits keep the defaults of the settings struct.
SScrRecordWindowSettings Window(WORD step, WORD selector, WORD firstN, WORD lastN)
{
    SScrRecordWindowSettings s;
    s.nStep = step;
    s.nSelector = selector;
    s.nFirstCount = firstN;
    s.nLastCount = lastN;
    return s;
}

// Start and end are in minutes, while record stamps are in milliseconds. The relative flag is not
// touched, so a test that depends on it sets it afterwards.
SScrRecordWindowSettings Timed(double start, bool bEnd, double end)
{
    SScrRecordWindowSettings s;
    s.bStartEnabled = 1;
    s.dStart = start;
    s.bEndEnabled = bEnd ? 1 : 0;
    s.dEnd = end;
    return s;
}

TEST_F(ScrRptDataItemsTest, RecordWindowSelectsTableRowsAndGraphPoints)
{
    // Record i lies i minutes after T0. A count of 2000 exceeds the ten records and so does not
    // limit anything. The last 2 of step 3 begin at 10 - 2 * 3 = 4, which gives 4 and 7. The end
    // is exclusive: from 2.0 to 5.0 minutes record 5, stamped exactly 300,000, stays out.
    const std::vector<SWindowCase> cases = {
        {"step 3", Window(3, 1, 2000, 2000), 0, {0, 3, 6, 9}, {0, 3, 6}},
        {"step 0 counts as 1", Window(0, 1, 2000, 2000), 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"last 2", Window(1, 1, 2000, 2), 0, {8, 9}, {8, 9}},
        {"first 2", Window(1, 0, 2, 2000), 0, {0, 1}, {0, 1}},
        {"last 2 of step 3", Window(3, 1, 2000, 2), 0, {4, 7}, {4, 7}},
        // 1.5 min after T0 = 10,000 ms: the first stamp of at least
        // 100,000 ms is 130,000 (record 2).
        {"relative start", Timed(1.5, false, 0.0), 10000, {2, 3, 4, 5, 6, 7, 8, 9}, {2, 3, 4, 5, 6, 7, 8, 9}},
        {"end before start", Timed(5.0, true, 2.0), 0, {}, {}},
        {"start and end", Timed(2.0, true, 5.0), 0, {2, 3, 4}, {2, 3, 4}},
        {"start past every record", Timed(1e9, false, 0.0), 0, {}, {}},
        {"start not a number", Timed(std::numeric_limits<double>::quiet_NaN(), false, 0.0), 0,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const SWindowCase& c : cases) {
        // Adds the case name to failure messages, since all the cases fail on the same two lines.
        SCOPED_TRACE(c.name);
        CMemoryReader reader = CMemoryReader::Regular(10, 60000, c.nT0);
        CScrRptTable table(0);
        table.GetWindow() = c.settings;
        EXPECT_EQ(TableRecords(table, reader), c.rows);
        CScrRptGraph graph(0);
        graph.GetWindow() = c.settings;
        // GraphRecords takes 10 off each y value, which fits channel 1 and no other.
        graph.m_Channels[1] = 1;
        EXPECT_EQ(GraphRecords(graph, reader), c.points);
    }
    // Absolute times compare with the stamps as they are.
    CMemoryReader reader = CMemoryReader::Regular(10, 60000, 10000);
    CScrRptTable table(0);
    // The 1.5 minute case above picks record 2 in either mode, so this start is chosen to tell
    // them apart. 1.1 minutes are 66,000 ms. Absolute, the first stamp at or after that is 70,000,
    // record 1. Relative to T0 = 10,000 the limit becomes 76,000, and 130,000 is the first to
    // reach it, record 2.
    table.GetWindow() = Timed(1.1, false, 0.0);
    table.GetWindow().bRelative = 0;
    EXPECT_EQ(TableRecords(table, reader), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    table.GetWindow().bRelative = 1;
    EXPECT_EQ(TableRecords(table, reader), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(ScrRptDataItemsTest, TimeCellsShowHoursUnwrapped)
{
    // 3,725,010 ms are 1 h, 2 min and 5.010 s; the last two digits are hundredths of a second.
    EXPECT_EQ(FormatScrRecordTime(3725010).ToUtf8(), "1:02:05.01");
    EXPECT_EQ(FormatScrRecordTime(90000000).ToUtf8(), "25:00:00.00");
    EXPECT_EQ(FormatScrRecordTime(0).ToUtf8(), "0:00:00.00");
    // The largest 32-bit stamp is 1193 h, 2 min and 47.295 s. The hours are neither wrapped at 24
    // nor cut to a fixed width, and the last 5 ms are dropped.
    EXPECT_EQ(FormatScrRecordTime(0xFFFFFFFFu).ToUtf8(), "1193:02:47.29");

    // The first stamp is 5 s and not 0, so that the time column and the elapsed column must
    // differ. For record 1, 3,725,010 - 5,000 = 3,720,010 ms, shown as 1:02:00.01.
    CMemoryReader reader({5000, 3725010, 90005000}, {{1.0f}, {2.0f}, {3.0f}});
    CScrRptTable table(0);
    table.SetColumn(0, CScrRptTable::COLUMN_TIME, -1);
    table.SetColumn(1, CScrRptTable::COLUMN_ELAPSED, -1);
    for (int c = 2; c < CScrRptTable::kColumns; ++c)
        table.SetColumn(c, CScrRptTable::COLUMN_NONE, 0);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    std::unique_ptr<CReportColumnTable> pBuilder = table.BuildTable(page, model, m_pSet);
    table.FillRows(*pBuilder, m_pSet, &reader);
    EXPECT_EQ(Texts(pBuilder->GetColumn(0)), (std::vector<std::string>{"0:00:05.00", "1:02:05.01", "25:00:05.00"}));
    EXPECT_EQ(Texts(pBuilder->GetColumn(1)), (std::vector<std::string>{"0:00:00.00", "1:02:00.01", "25:00:00.00"}));
}

TEST_F(ScrRptDataItemsTest, DefaultTableShowsTimeAndRecordedChannels)
{
    CMemoryReader reader = CMemoryReader::Regular(10, 60000);
    CScrRptTable table(0);
    // Each pair holds a column kind and a number. For kind 2 the number is the channel's position
    // in the record set, which here equals the channel number. The eight columns are one for the
    // time and seven for the channels.
    const auto layout = table.GetColumnLayout(m_pSet);
    ASSERT_EQ(layout.size(), 8u);
    EXPECT_EQ(layout[0], (std::pair<short, WORD>{3, 0}));
    for (WORD c = 1; c < 8; ++c)
        EXPECT_EQ(layout[c], (std::pair<short, WORD>{2, WORD(c - 1)}));

    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    std::unique_ptr<CReportColumnTable> pBuilder = table.BuildTable(page, model, m_pSet);
    table.FillRows(*pBuilder, m_pSet, &reader);
    // The first stamp is 0, so stamp and elapsed time would read alike here;
    // TimeCellsShowHoursUnwrapped is the test that separates them.
    const std::vector<std::string> times = Texts(pBuilder->GetColumn(0));
    ASSERT_EQ(times.size(), 10u);
    EXPECT_EQ(times[0], "0:00:00.00");
    EXPECT_EQ(times[1], "0:01:00.00");
    EXPECT_EQ(times[9], "0:09:00.00");
    // Channel 1 of the analyzer: 7 wide with 4 decimals; its value in
    // record 2 is 10 + 2.
    EXPECT_EQ(Texts(pBuilder->GetColumn(2))[2], FormatChannelValue(1, 0, 12.0).ToUtf8());
    // The literal is checked beside the formatter's own result, so that a change in the formatter
    // cannot pass unseen. Column 0 is the time, which puts channel 1 in column 2.
    EXPECT_EQ(Texts(pBuilder->GetColumn(2))[2], "12.0000");
    // Headings: name, character 8, " (unit)".
    const CStr heading = table.GetHeading(CScrRptTable::COLUMN_CHANNEL, 1, m_pSet);
    CStr expected = CStr(GetChannelNameId(1, 0));
    // The space ends the hexadecimal escape. A digit or a letter from a to f right after \x08
    // would be taken as part of the character code.
    expected += u"\x08 (";
    expected += CStr(GetChannelUnitsId(1, 0));
    expected += u")";
    EXPECT_EQ(heading.ToUtf8(), expected.ToUtf8());
    EXPECT_EQ(CScrRptTable::GetChannelDefaultUnitId(1, 0), GetChannelUnitsId(1, 0));

    // A set without channels 3 and 5 leaves their columns out.
    SetChannels({0, 1, 2, 4, 6});
    // Later columns close up over the gaps, and the numbers are positions in the set: channel 4 is
    // now at position 3 and channel 6 at position 4. That is why the last two pairs read 3 and 4,
    // not 4 and 6.
    const auto fewer = table.GetColumnLayout(m_pSet);
    ASSERT_EQ(fewer.size(), 6u);
    EXPECT_EQ(fewer[4], (std::pair<short, WORD>{2, 3}));
    EXPECT_EQ(fewer[5], (std::pair<short, WORD>{2, 4}));
    CReportModel model2;
    CReportTypeData& page2 = model2.AddPage(CStr(u"Page"));
    auto* pItem = static_cast<CReportTableData*>(table.AddResults(page2, model2, nullptr, m_pSet, &reader, false));
    ASSERT_NE(pItem, nullptr);
    // One time column and the five channels left in the set.
    EXPECT_EQ(pItem->GetInfoCount(), 6u);
}

TEST_F(ScrRptDataItemsTest, TableWithoutColumnsAddsOneNote)
{
    CMemoryReader reader = CMemoryReader::Regular(3, 1000);
    CScrRptTable table(0);
    // With all columns off there is no table to build, and AddResults puts a text item on the page
    // in its place.
    for (int c = 0; c < CScrRptTable::kColumns; ++c)
        table.SetColumn(c, CScrRptTable::COLUMN_NONE, 0);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    CReportDataItemBase* pItem = table.AddResults(page, model, nullptr, m_pSet, &reader, false);
    ASSERT_EQ(page.GetItemCount(), 1u);
    // The item's type is itself under test, so the cast is checked at run time; a table item would
    // give null here.
    auto* pText = dynamic_cast<CReportTextData*>(pItem);
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->GetText().ToUtf8(), CStr(4015).ToUtf8() + " : " + CStr(4551).ToUtf8());
    // Kinds that are no column, and a channel the set lacks, show nothing either.
    table.SetColumn(0, 9, 0);
    table.SetColumn(1, CScrRptTable::COLUMN_CHANNEL, 12);
    // The set holds channels 0 to 6, so channel 12 has no position in it and its column drops out.
    EXPECT_TRUE(table.GetColumnLayout(m_pSet).empty());
    // The suppress flag adds nothing.
    EXPECT_EQ(table.AddResults(page, model, pItem, m_pSet, &reader, true), pItem);
    // The suppressed call handed back the item passed in as the previous one, and the page still
    // holds just the note.
    EXPECT_EQ(page.GetItemCount(), 1u);
}

TEST_F(ScrRptDataItemsTest, NoRecordsGiveNoRowsPointsOrBinsAndReadNothing)
{
    CMemoryReader empty;
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    CScrRptTable table(0);
    std::unique_ptr<CReportColumnTable> pBuilder = table.BuildTable(page, model, m_pSet);
    table.FillRows(*pBuilder, m_pSet, &empty);
    EXPECT_TRUE(Texts(pBuilder->GetColumn(0)).empty());
    table.AddResults(page, model, nullptr, m_pSet, &empty, false);
    CScrRptGraph graph(0);
    auto* pGraph = static_cast<CReportGraphData*>(graph.AddResults(page, model, nullptr, m_pSet, &empty, false));
    // The curve and its x data exist even without points, so code that walks the curves needs no
    // special case for an empty record table.
    EXPECT_EQ(pGraph->GetCurve(0)->GetXDataSet()->GetCount(), 0u);
    CScrRptHistogram histogram(0);
    auto* pBars = static_cast<CReportGraphData*>(histogram.AddResults(page, model, nullptr, m_pSet, &empty, false));
    EXPECT_EQ(pBars->GetCurve(0)->GetXDataSet()->GetCount(), 0u);
    // Covers the table, the graph and the histogram at once. Fetching the first stamp as the
    // origin of relative times before checking the count would already show up here.
    EXPECT_EQ(empty.m_nReads, 0);
    // Without a reader (no record table) likewise.
    table.AddResults(page, model, nullptr, m_pSet, static_cast<CScrCollTableData*>(nullptr), nullptr, false, CStr());
    // No expectation follows these calls. They check that a null record table is survived, not
    // what is put on the page.
    graph.AddResults(page, model, nullptr, m_pSet, static_cast<CScrCollTableData*>(nullptr), nullptr, false, CStr());
    histogram.AddResults(page, model, nullptr, m_pSet, static_cast<CScrCollTableData*>(nullptr), nullptr, false,
                         CStr());
}

// ---- records ------------------------------------------------------------------------------------------

TEST_F(ScrRptDataItemsTest, RecordSizesAndRoundTrips)
{
    CScrRptTable table(0);
    table.SetTitle(CStr(u"Pressures"));
    table.GetWindow().nStep = 4;
    table.GetWindow().dEnd = 12.5;
    table.SetColumn(3, CScrRptTable::COLUMN_TIME, 9);
    const std::string tableBytes = Written(table);
    // The leading 1 is the version byte. The 62 are 28 bytes of record window, eight column kinds
    // and eight channels of two bytes each, 32 in all, and two bytes for the relative times flag.
    EXPECT_EQ(table.GetSize(), 1u + table.GetConditions().GetSize() + table.GetTitle().GetStreamSize() + 62u);
    CScrRptTable tableBack(0);
    ASSERT_TRUE(ReadBack(tableBack, tableBytes));
    // Writing the copy again and comparing bytes covers all stored fields at once, including any
    // that have no getter.
    EXPECT_EQ(Written(tableBack), tableBytes);
    EXPECT_EQ(tableBack.GetColumnKind(3), CScrRptTable::COLUMN_TIME);
    // The leading byte is 0 for a table, 1 for a graph and 2 for a histogram, in this test and in
    // the seeds of older records below. It is not part of the stored record, and it is not the
    // kind word of the factory test, where the kinds are 0, 1 and 4.
    OfferFuzzSeed("script_report_items", std::string(1, '\0') + tableBytes);

    CScrRptGraph graph(0);
    graph.m_Enabled[4] = 1;
    graph.m_Minima[2] = -3.5;
    graph.m_wXKind = CScrRptGraph::X_CHANNEL;
    const std::string graphBytes = Written(graph);
    // The 204 are 28 for the window, two words, seven channels (14), two flags per axis (28), a
    // minimum and a maximum per axis (112), the x kind, seven curve flags (14) and the relative
    // times flag: 28 + 4 + 14 + 28 + 112 + 2 + 14 + 2.
    EXPECT_EQ(graph.GetSize(), 1u + graph.GetConditions().GetSize() + graph.GetTitle().GetStreamSize() + 204u);
    CScrRptGraph graphBack(0);
    ASSERT_TRUE(ReadBack(graphBack, graphBytes));
    EXPECT_EQ(Written(graphBack), graphBytes);
    OfferFuzzSeed("script_report_items", std::string(1, '\1') + graphBytes);

    CScrRptHistogram histogram(0);
    histogram.m_Enabled[2] = 1;
    histogram.m_wBins = 10;
    const std::string histogramBytes = Written(histogram);
    // The 44 are six channels (12), six enabled flags (12), the linear flag (2), two doubles for
    // the range (16) and the number of bins (2).
    EXPECT_EQ(histogram.GetSize(),
              1u + histogram.GetConditions().GetSize() + histogram.GetTitle().GetStreamSize() + 44u);
    CScrRptHistogram histogramBack(0);
    ASSERT_TRUE(ReadBack(histogramBack, histogramBytes));
    EXPECT_EQ(Written(histogramBack), histogramBytes);
    OfferFuzzSeed("script_report_items", std::string(1, '\2') + histogramBytes);

    // A version above the class's own is refused; a cut record too.
    std::string newer = tableBytes;
    // Byte 0 holds the version, which is why the older records below start with their version
    // number.
    newer[0] = 6;
    CScrRptTable refused(0);
    EXPECT_FALSE(ReadBack(refused, newer));
    EXPECT_FALSE(ReadBack(refused, tableBytes.substr(0, tableBytes.size() - 1)));
    // Both records carry step 4, and the cut one lacks just its last byte. The step is still 1, so
    // a failed read does not leave the values it got through in the item.
    EXPECT_EQ(refused.GetWindow().nStep, 1);
}

// Makes the fixed title field of the old records, padded with zero bytes. The text may have at
// most 64 characters, since the copy does not check the length.
std::string Narrow64(const std::string& text)
{
    std::string field(64, '\0');
    std::copy(text.begin(), text.end(), field.begin());
    return field;
}

// Appends the stored record window in its field order: step, selector, start, start flag, end, end
// flag, first count, last count. Eight zero bytes are the double 0.0. The counts 5 and 6 differ,
// so that a reader that swaps them is caught.
void Window24(std::string& s, WORD step)
{
    AppendU16(s, step);
    AppendU16(s, 1);
    s.append(8, '\0');   // start 0.0
    AppendU16(s, 0);
    s.append(8, '\0');   // end 0.0
    AppendU16(s, 0);
    AppendU16(s, 5);
    AppendU16(s, 6);
}

TEST_F(ScrRptDataItemsTest, OlderTableRecordsRead)
{
    // Version 1: no conditions, a 64-character title, no relative times.
    std::string v1(1, '\1');
    Window24(v1, 7);
    // Eight column kinds come first, then eight channels, as two separate runs of words and not as
    // pairs.
    for (int c = 0; c < 8; ++c)
        AppendU16(v1, c == 0 ? 1 : 0);
    for (int c = 0; c < 8; ++c)
        AppendU16(v1, WORD(c));
    v1 += Narrow64("Old table");
    CScrRptTable table(0);
    ASSERT_TRUE(ReadBack(table, v1));
    EXPECT_EQ(table.GetTitle().ToUtf8(), "Old table");
    // The old record has no such flag, and its limits keep their meaning as absolute times.
    EXPECT_EQ(table.GetWindow().bRelative, 0);
    EXPECT_EQ(table.GetWindow().nStep, 7);
    EXPECT_EQ(table.GetWindow().nFirstCount, 5);
    EXPECT_EQ(table.GetColumnKind(0), 1);
    EXPECT_TRUE(table.GetConditions().IsAlways());
    OfferFuzzSeed("script_report_items", std::string(1, '\0') + v1);
    // Version 4: the condition number 1 (condition 0 must hold) before the
    // fields, a CStr title and relative times.
    std::string v4(1, '\4');
    AppendU32(v4, 1);
    Window24(v4, 2);
    // Sixteen zero words: the eight column kinds and the eight channels.
    v4.append(32, '\0');
    // The title is written through CStr's own stream format, because its stored length depends on
    // the text, unlike the 64-byte field of version 1.
    std::ostringstream title(std::ios::binary);
    CStr(u"T4").WriteBinary(title);
    v4 += title.str();
    // The relative times flag comes last, after the title.
    AppendU16(v4, 1);
    CScrRptTable table4(0);
    ASSERT_TRUE(ReadBack(table4, v4));
    EXPECT_EQ(table4.GetTitle().ToUtf8(), "T4");
    EXPECT_EQ(table4.GetWindow().bRelative, 1);
}

TEST_F(ScrRptDataItemsTest, OlderGraphRecordsRead)
{
    // Version 2: seven axis entries, one word for the x kind (0: channel)
    // and relative times 0, a narrow title, then the curve flags.
    std::string v2(1, '\2');
    Window24(v2, 1);
    AppendU16(v2, 1);
    AppendU16(v2, 0);
    for (int k = 0; k < 7; ++k)
        AppendU16(v2, WORD(k));
    // Two flags for each of the seven axes, first the seven for a linear scale and then the seven
    // for an automatic range.
    for (int k = 0; k < 14; ++k)
        AppendU16(v2, 1);
    // Fourteen doubles of 0.0, a minimum and a maximum for each of the seven axes.
    v2.append(112, '\0');
    AppendU16(v2, 0);
    v2 += Narrow64("Graph two");
    // Flag 3 alone is set, so a reader that is off by one word would not find it at m_Enabled[3].
    for (int k = 0; k < 7; ++k)
        AppendU16(v2, k == 3 ? 1 : 0);
    CScrRptGraph graph(0);
    ASSERT_TRUE(ReadBack(graph, v2));
    EXPECT_EQ(graph.m_wXKind, CScrRptGraph::X_CHANNEL);
    EXPECT_EQ(graph.GetWindow().bRelative, 0);
    EXPECT_EQ(graph.GetTitle().ToUtf8(), "Graph two");
    EXPECT_EQ(graph.m_Enabled[3], 1);
    EXPECT_EQ(graph.m_Channels[6], 6);
    OfferFuzzSeed("script_report_items", std::string(1, '\1') + v2);

    // Version 1: three axis entries, the x word (nonzero: time stamp), the
    // enabled word of curve 2, a narrow title.
    std::string v1(1, '\1');
    Window24(v1, 1);
    AppendU16(v1, 0);
    AppendU16(v1, 1);
    for (WORD channel : {WORD(4), WORD(5), WORD(6)})
        AppendU16(v1, channel);
    for (int k = 0; k < 3; ++k)
        AppendU16(v1, 0);   // logarithmic
    for (int k = 0; k < 3; ++k)
        AppendU16(v1, 0);   // fixed range
    // Six different values, 2.0 to 7.0, so that a misplaced one shows. The last, 2.0 + 5, is the
    // maximum of the third axis.
    for (int k = 0; k < 6; ++k) {
        std::ostringstream os(std::ios::binary);
        WriteDouble(os, 2.0 + k);
        v1 += os.str();
    }
    // In the order named above this is the x word. 7 rather than 1 shows that any nonzero value
    // means the time stamp, and that the word is not copied as it stands.
    AppendU16(v1, 7);
    AppendU16(v1, 1);
    v1 += Narrow64("Graph one");
    CScrRptGraph old(0);
    // Set beforehand so that the read has to clear it. Without this, the loop over curves 3 to 6
    // could pass merely because the flag was off by default.
    old.m_Enabled[5] = 1;
    ASSERT_TRUE(ReadBack(old, v1));
    EXPECT_EQ(old.m_wXKind, CScrRptGraph::X_TIME_STAMP);
    EXPECT_EQ(old.GetWindow().bRelative, 0);
    EXPECT_EQ(old.m_Channels[2], 6);
    EXPECT_EQ(old.m_Linear[2], 0);
    EXPECT_EQ(old.m_Maxima[2], 7.0);
    // The record describes three axes. The other four are set to channel 1, a linear scale, an
    // automatic range and limits of 0.0.
    for (int k = 3; k < 7; ++k) {
        EXPECT_EQ(old.m_Channels[k], 1);
        EXPECT_EQ(old.m_Linear[k], 1);
        EXPECT_EQ(old.m_Auto[k], 1);
        EXPECT_EQ(old.m_Minima[k], 0.0);
        EXPECT_EQ(old.m_Maxima[k], 0.0);
    }
    // Entries 0 and 1 have no word in the record and come out enabled; entry 2 takes the stored
    // word.
    EXPECT_EQ(old.m_Enabled[0], 1);
    EXPECT_EQ(old.m_Enabled[1], 1);
    EXPECT_EQ(old.m_Enabled[2], 1);
    for (int k = 3; k < 7; ++k)
        EXPECT_EQ(old.m_Enabled[k], 0);
    EXPECT_EQ(old.GetTitle().ToUtf8(), "Graph one");
    OfferFuzzSeed("script_report_items", std::string(1, '\1') + v1);
}

TEST_F(ScrRptDataItemsTest, OlderHistogramRecordRead)
{
    std::string v1(1, '\1');
    // The fields have the same sizes as in the current record: channels, title, enabled flags,
    // linear flag, range, bins. What differs is the narrow title and that no conditions precede
    // them.
    for (WORD channel : {2, 3, 1, 1, 1, 1})
        AppendU16(v1, channel);
    v1 += Narrow64("Bars");
    for (int i = 0; i < 6; ++i)
        AppendU16(v1, i < 2 ? 1 : 0);
    AppendU16(v1, 0);
    for (double value : {1.0, 1000.0}) {
        std::ostringstream os(std::ios::binary);
        WriteDouble(os, value);
        v1 += os.str();
    }
    AppendU16(v1, 20);
    CScrRptHistogram histogram(0);
    ASSERT_TRUE(ReadBack(histogram, v1));
    EXPECT_EQ(histogram.GetTitle().ToUtf8(), "Bars");
    EXPECT_EQ(histogram.m_Channels[1], 3);
    EXPECT_EQ(histogram.m_wLinear, 0);
    EXPECT_EQ(histogram.m_wBins, 20);
    OfferFuzzSeed("script_report_items", std::string(1, '\2') + v1);
}

// ---- graph --------------------------------------------------------------------------------------------

TEST_F(ScrRptDataItemsTest, GraphDrawModes)
{
    CScrRptGraph graph(0);
    // Lines count 1 and markers count 2, so both together give 3. Neither also gives 3, which
    // keeps such a curve from being invisible.
    const struct {
        WORD markers, lines;
        std::uint8_t mode;
    } cases[] = {{0, 0, 3}, {1, 1, 3}, {0, 1, 1}, {1, 0, 2}};
    for (const auto& c : cases) {
        graph.m_wMarkers = c.markers;
        graph.m_wLines = c.lines;
        EXPECT_EQ(graph.GetDrawMode(), c.mode);
        // A new model in each pass, so that curve 0 is the one set up with this pass's flags.
        CReportModel model;
        CReportGraphData& item = model.AddPage(CStr(u"P")).AddGraphItem();
        graph.SetUpAxesAndCurves(item, model, m_pSet);
        EXPECT_EQ(item.GetCurve(0)->GetDrawMode(), c.mode);
    }
}

TEST_F(ScrRptDataItemsTest, GraphCurvesAxesAndPoints)
{
    CMemoryReader reader({10000, 70000, 190000}, {{1, 2, 3, 4, 5, 6, 7}, {2, 3, 4, 5, 6, 7, 8}, {3, 4, 5, 6, 7, 8, 9}});
    CScrRptGraph graph(0);
    // Entries 1, 2 and 4 are on, which become curves 0, 1 and 2. Entry 0 describes the x axis, so
    // curve numbers and entry numbers differ.
    graph.m_Enabled[2] = 1;
    graph.m_Enabled[4] = 1;
    graph.m_Channels[1] = 0;
    graph.m_Channels[2] = 1;
    graph.m_Channels[4] = 3;
    graph.m_Linear[0] = 0;
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    auto* pGraph = static_cast<CReportGraphData*>(graph.AddResults(page, model, nullptr, m_pSet, &reader, false));
    ASSERT_EQ(pGraph->GetCurveCount(), 3u);
    // One x axis and six y axes, whether or not a curve uses them.
    EXPECT_EQ(pGraph->GetAxes().GetCount(), 7u);
    // The axis id is the entry number plus one, not the curve number: curve 2 comes from entry 4
    // and uses axis 5, curve 1 comes from entry 2 and uses axis 3.
    EXPECT_EQ(pGraph->GetCurve(2)->GetSlot(1).axisId, 5);
    EXPECT_EQ(pGraph->GetCurve(1)->GetSlot(1).axisId, 3);
    // The default x values are minutes since the first record: (190,000 - 10,000) / 60,000 = 3.
    EXPECT_EQ(pGraph->GetCurve(0)->GetXDataSet()->GetNumbers(), (std::vector<double>{0.0, 1.0, 3.0}));
    EXPECT_EQ(pGraph->GetCurve(2)->GetYDataSet()->GetNumbers(), (std::vector<double>{4.0, 5.0, 6.0}));
    EXPECT_FALSE(pGraph->GetAxis(1)->IsLinear());
    EXPECT_TRUE(pGraph->GetAxis(2)->IsLinear());
    // Three curves: the y axes take the overlay colours.
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(DWORD(pGraph->GetAxis(k + 1)->GetAxisColor()), DWORD(GetOverlayColor(WORD(k - 1)))) << k;
    EXPECT_EQ(DWORD(pGraph->GetCurve(0)->GetColor()), DWORD(RGB(255, 0, 0)));

    // x kind 0: the stamps in minutes.
    graph.m_wXKind = CScrRptGraph::X_TIME_STAMP;
    // Filling again replaces the points and keeps the curves and axes set up earlier, so the x
    // kind can change without building the item anew.
    graph.FillCurves(*pGraph, m_pSet, &reader);
    EXPECT_NEAR(pGraph->GetCurve(0)->GetXDataSet()->GetNumbers()[0], 10000.0 / 60000.0, 1e-15);
    // x kind 2: the x channel's values.
    graph.m_wXKind = CScrRptGraph::X_CHANNEL;
    graph.m_Channels[0] = 6;
    graph.FillCurves(*pGraph, m_pSet, &reader);
    EXPECT_EQ(pGraph->GetCurve(0)->GetXDataSet()->GetNumbers(), (std::vector<double>{7.0, 8.0, 9.0}));

    // A curve channel the set lacks: every curve empty, the axes stay.
    graph.m_Channels[4] = 11;
    graph.FillCurves(*pGraph, m_pSet, &reader);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(pGraph->GetCurve(i)->GetYDataSet()->GetCount(), 0u);
    EXPECT_EQ(pGraph->GetCurve(0)->GetXDataSet()->GetCount(), 0u);
    EXPECT_EQ(pGraph->GetAxes().GetCount(), 7u);
}

TEST_F(ScrRptDataItemsTest, GraphAxisRangesAndTwoCurveColours)
{
    CScrRptGraph graph(0);
    // Entry 1 belongs to axis 2, because axis ids start at 1 with the x axis. Its fixed range must
    // not spill over to axis 1, which is checked to stay automatic.
    graph.m_Auto[1] = 0;
    graph.m_Minima[1] = -2.0;
    graph.m_Maxima[1] = 8.0;
    CReportModel model;
    CReportGraphData& item = model.AddPage(CStr(u"P")).AddGraphItem();
    graph.SetUpAxesAndCurves(item, model, m_pSet);
    const CRSGraphAxisData* pY = item.GetAxis(2);
    ASSERT_NE(pY, nullptr);
    EXPECT_FALSE(pY->IsAutoMinimum());
    EXPECT_EQ(pY->GetMinimum(), -2.0);
    EXPECT_EQ(pY->GetMaximum(), 8.0);
    EXPECT_TRUE(item.GetAxis(1)->IsAutoMinimum());
    EXPECT_EQ(DWORD(item.GetAxis(1)->GetAxisColor()), DWORD(RGB(128, 128, 128)));
    // Two curves: the y axes keep their own colour.
    EXPECT_NE(DWORD(item.GetAxis(2)->GetAxisColor()), DWORD(GetOverlayColor(0)));
    EXPECT_EQ(item.GetAxis(3)->GetKind(), 3);
    EXPECT_EQ(item.GetAxis(2)->GetKind(), 2);
}

// ---- histogram ----------------------------------------------------------------------------------------

TEST_F(ScrRptDataItemsTest, HistogramBinsOfTheDefaults)
{
    CScrRptHistogram histogram(0);
    HistogramScale scale;
    histogram.InitScale(scale);
    EXPECT_EQ(scale.GetBinCount(), 128u);
    // The default range runs from 0 to 1, so each of the 128 bins is 1/128 wide and 0.5 falls at
    // 0.5 * 128 = 64.
    EXPECT_EQ(scale.BinFor(0.5), 64);
    // One value in range and four that must not be counted: the upper limit itself, a value below
    // the range, a NaN and an infinity.
    CMemoryReader reader({0, 1, 2, 3, 4}, {{0.5f}, {1.0f}, {-0.1f}, {std::numeric_limits<float>::quiet_NaN()},
                                           {std::numeric_limits<float>::infinity()}});
    SetChannels({0});
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    auto* pGraph = static_cast<CReportGraphData*>(histogram.AddResults(page, model, nullptr, m_pSet, &reader, false));
    ASSERT_EQ(pGraph->GetCurveCount(), 1u);
    const std::vector<double>& counts = pGraph->GetCurve(0)->GetYDataSet()->GetNumbers();
    ASSERT_EQ(counts.size(), 128u);
    EXPECT_EQ(counts[64], 1.0);
    // The sum shows that the four other values were left out and not pushed into the first or last
    // bin.
    double total = 0.0;
    for (double count : counts)
        total += count;
    EXPECT_EQ(total, 1.0);
    EXPECT_EQ(pGraph->GetCurve(0)->GetXDataSet()->GetNumbers()[0], 0.5 / 128.0);
    EXPECT_EQ(pGraph->GetCurve(0)->GetDrawMode(), 0);
    EXPECT_EQ(pGraph->GetAxis(2)->GetCaption().ToUtf8(), "Counts");
    EXPECT_TRUE(pGraph->GetAxis(2)->IsAutoMaximum());
    // The count axis keeps a fixed lower end and lets the upper end follow the data.
    EXPECT_FALSE(pGraph->GetAxis(2)->IsAutoMinimum());
}

TEST_F(ScrRptDataItemsTest, HistogramRanges)
{
    CScrRptHistogram histogram(0);
    HistogramScale scale;
    histogram.m_wLinear = 0;
    histogram.m_dMinimum = 0.0;
    histogram.m_dMaximum = 100.0;
    histogram.m_wBins = 10;
    histogram.InitScale(scale);
    // A logarithmic scale cannot begin at 0, so the lower limit is raised to 1e-30.
    EXPECT_EQ(scale.Low(), 1e-30);
    EXPECT_TRUE(scale.IsLogarithmic());
    // Equal steps of the logarithm from 1e-30 to 100: 32 decades in 10.
    EXPECT_NEAR(std::log10(scale.BinCenter(0)), -30.0 + 1.6, 1e-9);
    // log10(50) is about 1.7, so the position is (1.7 + 30) / 3.2, about 9.9, which lies in the
    // last bin.
    EXPECT_EQ(scale.BinFor(50.0), 9);

    histogram.m_wLinear = 1;
    // Limits given the wrong way round are put in order, not rejected.
    histogram.m_dMinimum = 5.0;
    histogram.m_dMaximum = 1.0;
    histogram.InitScale(scale);
    EXPECT_EQ(scale.Low(), 1.0);
    EXPECT_EQ(scale.High(), 5.0);

    // A range without width has no bins. The five records below then leave the curve empty rather
    // than causing a division by zero.
    histogram.m_dMinimum = 2.0;
    histogram.m_dMaximum = 2.0;
    histogram.InitScale(scale);
    EXPECT_EQ(scale.GetBinCount(), 0u);
    CMemoryReader reader = CMemoryReader::Regular(5, 1000);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    auto* pGraph = static_cast<CReportGraphData*>(histogram.AddResults(page, model, nullptr, m_pSet, &reader, false));
    EXPECT_EQ(pGraph->GetCurve(0)->GetXDataSet()->GetCount(), 0u);
    EXPECT_EQ(pGraph->GetCurve(0)->GetYDataSet()->GetCount(), 0u);
}

TEST_F(ScrRptDataItemsTest, HistogramsTwoOfSixCountEveryRecord)
{
    CScrRptHistogram histogram(0);
    histogram.m_Enabled[2] = 1;
    histogram.m_Channels[0] = 0;
    histogram.m_Channels[2] = 2;
    // Forty bins over 0 to 40 are one unit wide, so a whole number v is counted in bin v. Channel
    // 0 holds 0 to 9 and channel 2 holds 20 to 29, one count each.
    histogram.m_dMaximum = 40.0;
    histogram.m_wBins = 40;
    CMemoryReader reader = CMemoryReader::Regular(10, 60000);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    // A record window on a table of the same report changes nothing.
    CScrRptTable table(0);
    table.GetWindow().nLastCount = 2;
    table.AddResults(page, model, nullptr, m_pSet, &reader, false);
    auto* pGraph = static_cast<CReportGraphData*>(histogram.AddResults(page, model, nullptr, m_pSet, &reader, false));
    ASSERT_EQ(pGraph->GetCurveCount(), 2u);
    // These refer to the curves' own vectors, so they are read before FillBins runs again further
    // down; the checks after that go back to the curves.
    const std::vector<double>& first = pGraph->GetCurve(0)->GetYDataSet()->GetNumbers();
    const std::vector<double>& second = pGraph->GetCurve(1)->GetYDataSet()->GetNumbers();
    ASSERT_EQ(second.size(), 40u);
    for (int b = 0; b < 40; ++b) {
        EXPECT_EQ(first[b], b < 10 ? 1.0 : 0.0) << b;
        EXPECT_EQ(second[b], b >= 20 && b < 30 ? 1.0 : 0.0) << b;
    }
    // The colour goes by the histogram's number, 2, and not by its place among the curves, 1.
    EXPECT_EQ(DWORD(pGraph->GetCurve(1)->GetColor()), DWORD(GetOverlayColor(2)));
    // An enabled histogram whose channel is not recorded empties them all.
    histogram.m_Channels[2] = 12;
    histogram.FillBins(*pGraph, m_pSet, &reader);
    EXPECT_EQ(pGraph->GetCurve(0)->GetYDataSet()->GetCount(), 0u);
    EXPECT_EQ(pGraph->GetCurve(1)->GetYDataSet()->GetCount(), 0u);
}

TEST_F(ScrRptDataItemsTest, HistogramCountsMatchAnIndependentBinning)
{
    // Values spread over the range and beyond, counted by the formula.
    std::vector<DWORD> times;
    std::vector<std::vector<float>> values;
    // The factor 1.2 carries some values past both limits, so the test also covers those that must
    // be dropped. Rounding to float here gives the formula below the same numbers as the reader
    // returns.
    for (int i = 0; i < 1000; ++i) {
        times.push_back(DWORD(i));
        values.push_back({float(std::sin(i * 0.37) * 1.2)});
    }
    CMemoryReader reader(times, values);
    SetChannels({0});
    CScrRptHistogram histogram(0);
    histogram.m_dMinimum = -1.0;
    histogram.m_dMaximum = 1.0;
    histogram.m_wBins = 17;
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    auto* pGraph = static_cast<CReportGraphData*>(histogram.AddResults(page, model, nullptr, m_pSet, &reader, false));
    std::vector<double> expected(17, 0.0);
    for (const auto& row : values) {
        const double x = double(row[0]);
        // The range is half open: -1.0 is counted and 1.0 is not. Without this test x = 1.0 would
        // index bin 17 of 17.
        if (x < -1.0 || x >= 1.0)
            continue;
        // The middle of the range, x = 0, gives 17 * 1 / 2 = 8.5 and so bin 8, the central one of
        // the 17.
        expected[std::size_t(std::floor(17.0 * (x + 1.0) / 2.0))] += 1.0;
    }
    EXPECT_EQ(pGraph->GetCurve(0)->GetYDataSet()->GetNumbers(), expected);
}

// ---- settings and the factory -----------------------------------------------------------------------

TEST_F(ScrRptDataItemsTest, SettingsTablesListTheItems)
{
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    CScrRptTable table(0);
    // A kind that names no column must still leave a settings table to show.
    table.SetColumn(7, 42, 0);
    auto* pTable = static_cast<CReportTableData*>(table.AddSettings(page, model, nullptr));
    ASSERT_NE(pTable, nullptr);
    CScrRptGraph graph(0);
    CReportDataItemBase* pGraph = graph.AddSettings(page, model, pTable);
    CScrRptHistogram histogram(0);
    // Each call receives the item added before it and returns its own, so the three chain in order
    // and the page ends up with one item for each.
    CReportDataItemBase* pBars = histogram.AddSettings(page, model, pGraph);
    EXPECT_EQ(page.GetItemCount(), 3u);
    EXPECT_NE(pBars, pGraph);
}

TEST_F(ScrRptDataItemsTest, FactoryMakesTheThreeKinds)
{
    for (short kind : {short(0), short(1), short(4)}) {
        std::unique_ptr<CScrRptItem> pItem;
        std::string bytes;
        AppendU16(bytes, WORD(kind));
        // After the kind word comes a single zero byte in place of a full record. The result of
        // the read is not checked, just that an item of the right kind was made.
        std::istringstream empty(bytes + std::string(1, '\0'), std::ios::binary);
        ReadScrRptItem(0, empty, pItem);
        ASSERT_NE(pItem, nullptr) << kind;
        EXPECT_EQ(pItem->GetItemKind(), kind);
        std::ostringstream os(std::ios::binary);
        ASSERT_TRUE(WriteScrRptItem(os, pItem.get()));
        // The size covers the kind word as well as the item's record.
        EXPECT_EQ(os.str().size(), GetScrRptItemSize(*pItem));
        std::istringstream is(os.str(), std::ios::binary);
        std::unique_ptr<CScrRptItem> pBack;
        EXPECT_TRUE(ReadScrRptItem(0, is, pBack));
        // Without a dialog installed nothing opens.
        EXPECT_FALSE(pItem->Edit(nullptr, m_pSet, nullptr));
        EXPECT_EQ(pItem->CreateView(nullptr, nullptr, 0, 0, 10, 10, m_pSet, nullptr, nullptr), nullptr);
    }
}

} // namespace
