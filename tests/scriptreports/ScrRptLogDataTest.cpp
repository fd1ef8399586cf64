// The log and data reports of service tests: their records in both
// versions, the settings tables, the results they add to a report page (the
// sample log's table, the heading, the items, the error lines) and the
// report factory's codes 0 and 1.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "core/DateTime.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/model/TableColumnInfo.h"
#include "sample/SampleLog.h"
#include "scriptreports/ScrRpt1DStat.h"
#include "scriptreports/ScrRpt2DStat.h"
#include "scriptreports/ScrRptData.h"
#include "scriptreports/ScrRptViews.h"
#include "scriptreports/ScrRptDataItems.h"
#include "scriptreports/ScrRptGraph.h"
#include "scriptreports/ScrRptHistogram.h"
#include "scriptreports/ScrRptList.h"
#include "scriptreports/ScrRptLog.h"
#include "scriptreports/ScrRptTable.h"
#include "scriptreports/ScrRptTestUtil.h"
#include "scriptreports/ScrStatItemUi.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrRecordTableAccess.h"
#include "support/TestSupport.h"

namespace {

using namespace NBinaryIO;
using halden::test::OfferFuzzSeed;
using scrrpttest::ReadBack;
using scrrpttest::Rows;
using scrrpttest::U8;
using scrrpttest::Written;

// Fixed-width text field of the version one records: short text is padded with zero bytes and
// longer text is cut. Text of exactly n bytes leaves no terminating zero.
std::string Narrow(const std::string& text, std::size_t n)
{
    std::string field = text;
    field.resize(n, '\0');
    return field;
}

// Low byte first; bits above the sixteenth are dropped.
std::string U16(unsigned v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }

// A packet of `count` records of four values for a record table.
std::string Packet(unsigned table, unsigned count)
{
    // Twelve bytes of header, then 20 bytes per record (a four-byte counter and four floats), so
    // three records make 72 bytes.
    std::string s = U16(table) + U16(4) + U16(1) + U16(0) + U16(count) + U16(0);
    for (unsigned r = 0; r < count; ++r) {
        // Rises by 1000 from record to record: 0, 1000, 2000.
        const std::uint32_t t = 1000u * r;
        for (int i = 0; i < 4; ++i)
            s.push_back(char((t >> (8 * i)) & 0xFF));
        for (unsigned c = 0; c < 4; ++c) {
            // Each value tells its place: record 2 holds 2, 3, 4, 5.
            const float value = float(r + c);
            std::uint32_t bits = 0;
            // Copies the float's bit pattern, which a pointer cast could not do within the
            // aliasing rules. The loop then writes it low byte first on any host.
            std::memcpy(&bits, &value, 4);
            for (int i = 0; i < 4; ++i)
                s.push_back(char((bits >> (8 * i)) & 0xFF));
        }
    }
    return s;
}

class ScrRptLogData : public ::testing::Test {
protected:
    void SetUp() override
    {
        WORD nCount = 0;
        const SScrChannelInfo* pTable = GetHaldenChannelTable(nCount);
        // The instrument kind is a global object, so the channels are set again for each test,
        // before any report or record set is used.
        GetScriptInstrumentKind(0).SetChannels(nCount, pTable);
        InstallScrRecordTableAccess();
        m_pOther = m_Registry.Create(CStr(u"Other"));
        // "Continuous" is the set name a new data report starts with, so reports made without
        // SetRecordSetName find this set.
        m_pSet = m_Registry.Create(CStr(u"Continuous"));
        m_pSet->SetChannelCount(4);
        // Position i records channel i, which matches the four values per record in Packet.
        for (WORD i = 0; i < 4; ++i)
            m_pSet->SetChannel(i, i);
    }
    void TearDown() override
    {
        // Both kind registries outlive the test, so they are emptied for the next one.
        ClearScrRptItemKinds();
        ClearScrRptKinds();
    }
    // Records into the record table of the "Continuous" set.
    void Record(unsigned count)
    {
        // The index is looked up by name, so it does not depend on the order in which SetUp
        // creates the sets.
        const std::string packet = Packet(m_Registry.IndexOf(CStr(u"Continuous")), count);
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(m_Data.AddDataRecords(reinterpret_cast<const BYTE*>(packet.data()), packet.size()));
    }

    CScrRecordDataRegistry m_Registry{0};
    CScrRecordSet* m_pOther = nullptr;
    CScrRecordSet* m_pSet = nullptr;
    CScrCollectedData m_Data{nullptr};
    CSampleLog m_Log;
    CReportModel m_Model;
    // Refers to a page added to m_Model, so it has to be declared after the model.
    CReportTypeData& m_Page = m_Model.AddPage(CStr(u"Page"));
};

TEST_F(ScrRptLogData, LogRecordVersionOneIsWrittenBackAsVersionTwo)
{
    // Exactly as long as the field, so there is no zero byte to stop at and the reader has to stop
    // at 64.
    const std::string title(64, 'L');
    // 1 + 64 + 2 = 67 bytes. The last word is the output flag, here off, because on is the default
    // and would prove nothing.
    const std::string v1 = std::string(1, '\x01') + Narrow(title, 64) + U16(0);
    CScrRptLog report;
    ASSERT_TRUE(ReadBack(report, v1));
    EXPECT_EQ(U8(report.GetTitle()), title);
    EXPECT_FALSE(report.IsOutputEnabled());

    const std::string v2 = Written(report);
    EXPECT_EQ(v2[0], '\x02');
    // The title now has the string's own stream form, so the size depends on the text: version
    // byte, string, output word.
    EXPECT_EQ(report.GetSize(), 1u + report.GetTitle().GetStreamSize() + 2u);
    std::ostringstream expected(std::ios::binary);
    expected.put('\x02');
    // The string writes itself here, so the comparison checks the record's layout and not the
    // string's encoding.
    CStr::FromUtf8(title).WriteBinary(expected);
    WriteU16(expected, 0);
    EXPECT_EQ(v2, expected.str());
    // The leading 0 is not part of the record; the data report seeds below lead with 1 instead.
    OfferFuzzSeed("scr-report-log-v1", std::string(1, '\0') + v1);
    OfferFuzzSeed("scr-report-log-v2", std::string(1, '\0') + v2);

    CScrRptLog again;
    ASSERT_TRUE(ReadBack(again, v2));
    EXPECT_EQ(U8(again.GetTitle()), title);
    EXPECT_FALSE(again.IsOutputEnabled());
    // A record cut short does not read.
    EXPECT_FALSE(ReadBack(again, v2.substr(0, v2.size() - 1)));
}

TEST_F(ScrRptLogData, LogDefaultsCloneAndSettings)
{
    CScrRptLog report;
    // Expected texts are taken from the same string ids as the report's, so the checks do not
    // depend on the wording.
    EXPECT_EQ(U8(report.GetTitle()), U8(CStr(UINT(4498))));
    EXPECT_TRUE(report.IsOutputEnabled());
    EXPECT_EQ(report.GetKindCode(), 0);
    EXPECT_FALSE(report.IsEditable());
    EXPECT_FALSE(report.Edit(nullptr, &m_Registry));
    EXPECT_TRUE(report.AnyItemShown(&m_Data));

    report.SetTitle(CStr(u"Run log"));
    report.SetOutputEnabled(false);
    std::unique_ptr<CScrRpt> pCopy = report.Clone();
    // Both title and output flag were changed from their defaults, so equal bytes show that the
    // clone took them over.
    EXPECT_EQ(Written(*pCopy), Written(report));

    const std::vector<std::string> rows = Rows(report.AddSettingsTable(m_Page, m_Model, nullptr));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], U8(CStr(UINT(4436))) + "|Run log");
    // The output row reads string 3701 while output is off and string 3700 once it is on, as the
    // second table below checks.
    EXPECT_EQ(rows[1], U8(CStr(UINT(4438))) + "|" + U8(CStr(UINT(3701))));
    report.SetOutputEnabled(true);
    EXPECT_EQ(Rows(report.AddSettingsTable(m_Page, m_Model, nullptr))[1],
              U8(CStr(UINT(4438))) + "|" + U8(CStr(UINT(3700))));
}

TEST_F(ScrRptLogData, LogResultsAreTheSampleLogTableUnlessSuppressed)
{
    CScrRptLog report;
    CReportTextData& before = m_Page.AddTextItem();
    const std::size_t nItems = m_Page.GetItemCount();
    // With the last argument true no table is added and the item passed in comes back, so the
    // caller can go on adding after it.
    EXPECT_EQ(report.AddResults(m_Page, m_Model, &before, &m_Registry, &m_Data, &m_Log, true), &before);
    EXPECT_EQ(m_Page.GetItemCount(), nItems);

    // Gives the table a row; the text is looked for in its third column below.
    m_Log.AddEntry(CDateTime(), CStr(u"Started"), 0);
    CReportDataItemBase* pTable = report.AddResults(m_Page, m_Model, &before, &m_Registry, &m_Data, &m_Log, false);
    ASSERT_NE(pTable, &before);
    EXPECT_EQ(m_Page.GetItemCount(), nItems + 1);
    auto* pData = dynamic_cast<CReportTableData*>(pTable);
    ASSERT_NE(pData, nullptr);
    ASSERT_EQ(pData->GetInfoCount(), 3u);
    EXPECT_EQ(U8(pData->GetInfo(2)->GetCellText(0)), "Started");
}

// One item of every kind, each with a title of its own.
void AddEveryKind(CScrRptData& report)
{
    // Tests rely on this order: the table ends up at index 0 and the histogram at index 4.
    const short kinds[] = {CScrRptItem::KIND_TABLE, CScrRptItem::KIND_GRAPH, CScrRptItem::KIND_1D_STAT,
                           CScrRptItem::KIND_2D_STAT, CScrRptItem::KIND_HISTOGRAM};
    for (short kind : kinds) {
        // The items come from ReadScrRptItem, not from constructors: a kind code and one zero byte
        // are enough to get an item with defaults.
        std::ostringstream os(std::ios::binary);
        WriteU16(os, WORD(kind));
        std::istringstream is(os.str() + std::string(1, '\0'), std::ios::binary);
        std::unique_ptr<CScrRptItem> pItem;
        // A version byte of 0 reads as the defaults.
        ReadScrRptItem(0, is, pItem);
        ASSERT_TRUE(pItem);
        // On success the report owns the item and pItem is empty, so each round starts with a new
        // pointer.
        ASSERT_TRUE(report.InsertItem(pItem, report.GetItemCount()));
    }
}

TEST_F(ScrRptLogData, DataReportRoundTripsEveryItemKindByteForByte)
{
    CScrRptData report(0);
    // Title and set name differ from the defaults "Report" and "Continuous", so a field lost on
    // the way would show.
    report.SetTitle(CStr(u"Pressures"));
    report.SetRecordSetName(CStr(u"Other"));
    AddEveryKind(report);
    ASSERT_EQ(report.GetItemCount(), 5u);
    const std::string bytes = Written(report);
    OfferFuzzSeed("scr-report-data-every-kind", std::string(1, '\1') + bytes);

    CScrRptData again(0);
    ASSERT_TRUE(ReadBack(again, bytes));
    ASSERT_EQ(again.GetItemCount(), 5u);
    for (WORD i = 0; i < 5; ++i)
        EXPECT_EQ(again.GetItem(i)->GetItemKind(), report.GetItem(i)->GetItemKind());
    // Equal bytes cover every stored setting of the five items, which the kind codes alone would
    // not.
    EXPECT_EQ(Written(again), bytes);
    EXPECT_EQ(U8(again.GetRecordSetName()), "Other");

    // The copy is deep: its items are its own.
    std::unique_ptr<CScrRpt> pClone = report.Clone();
    EXPECT_EQ(Written(*pClone), bytes);
    // Equal bytes could also come from shared items, so the addresses are compared too.
    EXPECT_NE(static_cast<CScrRptData&>(*pClone).GetItem(0), report.GetItem(0));
}

TEST_F(ScrRptLogData, DataReportVersionOneAndBrokenItems)
{
    const std::string title(64, 'T');
    const std::string set(64, 'S');
    // 1 + 64 + 64 + 2 + 2 = 133 bytes: version, title, set name, output on and no items.
    const std::string v1 = std::string(1, '\x01') + Narrow(title, 64) + Narrow(set, 64) + U16(1) + U16(0);
    OfferFuzzSeed("scr-report-data-v1", std::string(1, '\1') + v1);
    CScrRptData report(0);
    ASSERT_TRUE(ReadBack(report, v1));
    EXPECT_EQ(U8(report.GetTitle()), title);
    EXPECT_EQ(U8(report.GetRecordSetName()), set);
    // Version one is read only; writing always gives version two.
    EXPECT_EQ(Written(report)[0], '\x02');

    // A broken item fails the read instead of leaving a report without its
    // items to be saved over the file.
    CScrRptData full(0);
    AddEveryKind(full);
    const std::string bytes = Written(full);
    // One byte and ten bytes short both hit the end of the item list. The items read before the
    // break must go as well, hence the count of 0.
    for (std::size_t cut : {bytes.size() - 1, bytes.size() - 10}) {
        CScrRptData broken(0);
        EXPECT_FALSE(ReadBack(broken, bytes.substr(0, cut))) << cut;
        EXPECT_EQ(broken.GetItemCount(), 0u);
    }
    std::string unknown = bytes;
    // Version byte, the two strings, then four bytes for the output word and the item count. The
    // first item's kind code follows.
    const std::size_t firstKind = 1 + full.GetTitle().GetStreamSize() + full.GetRecordSetName().GetStreamSize() + 4;
    // Changes the low byte of the kind code to 7, for which there is no item.
    unknown[firstKind] = '\x07';
    CScrRptData wrongKind(0);
    EXPECT_FALSE(ReadBack(wrongKind, unknown));
    // A huge count with nothing behind it does not read either.
    CScrRptData huge(0);
    // The 128 zero bytes stand for both 64-byte fields, so title and set name are empty and the
    // record ends right after a count of 65535.
    EXPECT_FALSE(ReadBack(huge, std::string(1, '\x01') + Narrow("", 128) + U16(1) + U16(0xFFFF)));
}

TEST_F(ScrRptLogData, DataReportItemListEdits)
{
    CScrRptData report(0);
    AddEveryKind(report);
    // Places are reserved ten at a time, so five items leave five free.
    EXPECT_EQ(report.GetCapacity(), 10u);
    std::unique_ptr<CScrRptItem> pItem = std::make_unique<CScrRptTable>(0);
    CScrRptItem* pRaw = pItem.get();
    // Above the count the item stays with the caller.
    EXPECT_FALSE(report.InsertItem(pItem, 6));
    EXPECT_EQ(pItem.get(), pRaw);
    EXPECT_TRUE(report.InsertItem(pItem, 0));
    EXPECT_EQ(report.GetItem(0), pRaw);
    EXPECT_EQ(report.GetItemCount(), 6u);
    // With six items the last index is 5, so removing 6 changes nothing.
    report.RemoveItem(6);
    EXPECT_EQ(report.GetItemCount(), 6u);
    report.RemoveItem(0);
    EXPECT_EQ(report.GetItem(0)->GetItemKind(), CScrRptItem::KIND_TABLE);
    EXPECT_TRUE(report.SwapItems(0, 4));
    EXPECT_EQ(report.GetItem(0)->GetItemKind(), CScrRptItem::KIND_HISTOGRAM);
    // Five items are left, so index 5 is one past the end and the swap is refused.
    EXPECT_FALSE(report.SwapItems(0, 5));
}

// The set is looked up before any item is asked, so five items give one line and not five.
TEST_F(ScrRptLogData, MissingRecordSetGivesOneUnlinkedErrorLine)
{
    CScrRptData report(0);
    report.SetRecordSetName(CStr(u"Absent"));
    AddEveryKind(report);
    CReportTextData& before = m_Page.AddTextItem();
    const std::size_t nItems = m_Page.GetItemCount();
    CReportDataItemBase* pLast = report.AddResults(m_Page, m_Model, &before, &m_Registry, &m_Data, &m_Log, false);
    ASSERT_EQ(m_Page.GetItemCount(), nItems + 1);
    // The returned item is the error line itself, so the next report is added after it.
    auto* pText = dynamic_cast<CReportTextData*>(pLast);
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(U8(pText->GetText()), "Error:" + U8(CStr(UINT(4544))) + " :  Absent");
    EXPECT_TRUE(pText->HasNoLinks());
}

TEST_F(ScrRptLogData, EmptyRecordTableGivesTheNoDataLine)
{
    // The set "Continuous" exists, but Record is not called, so the lookup succeeds and the empty
    // table is what stops the report.
    CScrRptData report(0);
    AddEveryKind(report);
    const std::size_t nItems = m_Page.GetItemCount();
    CReportDataItemBase* pLast = report.AddResults(m_Page, m_Model, nullptr, &m_Registry, &m_Data, &m_Log, false);
    ASSERT_EQ(m_Page.GetItemCount(), nItems + 1);
    auto* pText = dynamic_cast<CReportTextData*>(pLast);
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(U8(pText->GetText()), "Error:" + U8(CStr(UINT(4550))) + " :  Continuous");
    // Without recorded data at all the same.
    pText = dynamic_cast<CReportTextData*>(
        report.AddResults(m_Page, m_Model, nullptr, &m_Registry, nullptr, &m_Log, false));
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(U8(pText->GetText()), "Error:" + U8(CStr(UINT(4550))) + " :  Continuous");
}

TEST_F(ScrRptLogData, WithoutItemsOnlyTheHeadingIsAddedAndReturned)
{
    // Without records the no-data line would take the heading's place.
    Record(3);
    CScrRptData report(0);
    report.SetTitle(CStr(u"Pressures"));
    CReportTextData& before = m_Page.AddTextItem();
    const std::size_t nItems = m_Page.GetItemCount();
    CReportDataItemBase* pLast = report.AddResults(m_Page, m_Model, &before, &m_Registry, &m_Data, &m_Log, false);
    ASSERT_EQ(m_Page.GetItemCount(), nItems + 1);
    auto* pHeading = dynamic_cast<CReportTextData*>(pLast);
    ASSERT_NE(pHeading, nullptr);
    EXPECT_EQ(U8(pHeading->GetText()), "Pressures");
    // Masked, so other style bits may be set without failing the check.
    EXPECT_EQ(pHeading->GetFont().GetEffective().style & RF_BOLD, RF_BOLD);
    EXPECT_EQ(pHeading->GetFont().GetEffective().height, 18);
    EXPECT_EQ(pHeading->GetRect(), (SReportRect{30, 0, 775, 20}));
    EXPECT_FALSE(pHeading->HasNoLinks());
    // There are records but no items, so nothing can be shown.
    EXPECT_FALSE(report.AnyItemShown(&m_Data));
}

TEST_F(ScrRptLogData, ShownItemsFollowTheHeading)
{
    Record(3);
    CScrRptData report(0);
    AddEveryKind(report);
    EXPECT_TRUE(report.AnyItemShown(&m_Data));
    const std::size_t nItems = m_Page.GetItemCount();
    CReportDataItemBase* pLast = report.AddResults(m_Page, m_Model, nullptr, &m_Registry, &m_Data, &m_Log, false);
    // More than five means six or more: the heading and at least one entry for each of the five
    // items.
    EXPECT_GT(m_Page.GetItemCount(), nItems + 5);
    // The return value has to be the last entry added, since the caller continues the page from
    // it.
    EXPECT_EQ(pLast, m_Page.GetItem(m_Page.GetItemCount() - 1));
    auto* pHeading = dynamic_cast<CReportTextData*>(m_Page.GetItem(nItems));
    ASSERT_NE(pHeading, nullptr);
    EXPECT_EQ(U8(pHeading->GetText()), "Report");
}

TEST_F(ScrRptLogData, DataSettingsTableListsReportThenItems)
{
    CScrRptData report(0);
    report.SetOutputEnabled(false);
    const std::vector<std::string> rows = Rows(report.AddSettingsTable(m_Page, m_Model, nullptr));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], U8(CStr(UINT(4436))) + "|Report");
    EXPECT_EQ(rows[1], U8(CStr(UINT(4437))) + "|Continuous");
    EXPECT_EQ(rows[2], U8(CStr(UINT(4438))) + "|" + U8(CStr(UINT(3701))));
    AddEveryKind(report);
    const std::size_t nItems = m_Page.GetItemCount();
    report.AddSettingsTable(m_Page, m_Model, nullptr);
    // One table for the report and one for each of the five items.
    EXPECT_EQ(m_Page.GetItemCount(), nItems + 6);
}

TEST_F(ScrRptLogData, FactoryMakesLogAndDataReports)
{
    // Instrument kind 1, not the 0 used elsewhere, so the kind check below shows that the factory
    // passes its argument on.
    std::unique_ptr<CScrRpt> pLog = CreateScrRpt(CScrRpt::KIND_LOG, 1);
    ASSERT_TRUE(pLog);
    EXPECT_EQ(pLog->GetKindCode(), 0);
    std::unique_ptr<CScrRpt> pData = CreateScrRpt(CScrRpt::KIND_DATA, 1);
    ASSERT_TRUE(pData);
    EXPECT_EQ(pData->GetKindCode(), 1);
    EXPECT_EQ(static_cast<CScrRptData&>(*pData).GetInstrumentKind(), 1);
    EXPECT_TRUE(pData->IsEditable());
    // Without the dialog installed Edit opens nothing and changes nothing.
    EXPECT_FALSE(pData->Edit(nullptr, &m_Registry));
    EXPECT_FALSE(pData->HasSnapshots());
}

TEST_F(ScrRptLogData, EditRestoresTheReportOnCancel)
{
    CScrRptData report(0);
    AddEveryKind(report);
    const std::string before = Written(report);
    // Static, so that the lambda below can read it without a capture.
    static bool s_bAnswer = false;
    SScrRptWindows windows;
    // Changes the report before it answers, as an editor working directly on the report would, so
    // cancelling has something to undo.
    windows.pEditData = [](CScrRptData& r, CWnd*, CScrRecordDataRegistry*) {
        r.RemoveItem(0);
        r.RemoveItem(0);
        r.SetTitle(CStr(u"Changed"));
        return s_bAnswer;
    };
    SetScrRptWindows(windows);
    EXPECT_FALSE(report.Edit(nullptr, &m_Registry));
    // Both removed items and the old title have to be back, byte for byte.
    EXPECT_EQ(Written(report), before);
    EXPECT_FALSE(report.HasSnapshots());
    s_bAnswer = true;
    EXPECT_TRUE(report.Edit(nullptr, &m_Registry));
    // Five less two. Had the cancelled edit not been undone, only one item would be left here.
    EXPECT_EQ(report.GetItemCount(), 3u);
    EXPECT_FALSE(report.HasSnapshots());
    // The window functions are global. Tests that expect Edit to open nothing need them empty
    // again.
    SetScrRptWindows(SScrRptWindows());
}

} // namespace
