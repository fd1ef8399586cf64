// The dialogs of the table, graph and histogram items (their combo entries,
// the kinds and channels they store on OK, Cancel restoring the item,
// fields out of range holding OK back) and their live views over a record
// table that grows, each with its picture.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/BaseUnits.h"
#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinConst.h"
#include "platform/ui/Wnd.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportTableBuilders.h"
#include "scriptreports/ScrRptDataItems.h"
#include "scriptreports/ScrRptGraph.h"
#include "scriptreports/ScrRptHistogram.h"
#include "scriptreports/ScrRptItem.h"
#include "scriptreports/ScrRptTable.h"
#include "scriptreports/editors/ScrRptEditorsTestUtil.h"
#include "scriptreports/editors/ScriptReportEditors.h"
#include "servicetest/ScrCollTableReader.h"
#include "scriptreports/editors/ScrRptItemEditors.h"
#include "scriptreports/editors/ScrRptItemViews.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "scripts/ScrShowIf.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrRecordTableAccess.h"
#include "support/TestSupport.h"
#include "ui/MessageFormDlg.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVEditField.h"

namespace {

using scrrpteditorstest::Click;
using scrrpteditorstest::Enabled;
using scrrpteditorstest::SaveShot;
using scrrpteditorstest::Type;

// Drives the dialogs of the table, graph and histogram items with scripted answers, then checks
// what the items store and how their live views follow a record table. The fixture's Edit
// registers an answer and opens the modal dialog, and the answer finds fields by id, chooses combo
// entries by value and closes with OK or Cancel. The record set holds channels 0, 20, 2 and 3, so
// that a position and a channel id can be told apart. The view tests feed handmade packets into
// collected data and count the refills.
CZVComboBoxField* Combo(CDialog& dlg, UINT nID)
{
    return dynamic_cast<CZVComboBoxField*>(static_cast<CMessageFormDlg&>(dlg).FindField(nID));
}

// The combo's entries as (value, text).
std::vector<std::pair<long, std::string>> Entries(CDialog& dlg, UINT nID)
{
    std::vector<std::pair<long, std::string>> entries;
    CZVComboBoxField* pCombo = Combo(dlg, nID);
    // The expectation only records the failure and goes on, so the pointer is tested again before
    // use.
    EXPECT_NE(pCombo, nullptr) << nID;
    if (pCombo != nullptr)
        for (int i = 0; i < pCombo->GetItemCount(); ++i)
            entries.emplace_back(long(pCombo->GetItemData(i)), pCombo->GetItemText(i).ToUtf8());
    return entries;
}

// Returns the value stored with the selected entry, not its index. The two differ as soon as an
// unnamed channel is left out of the list. A missing combo and an empty selection both give -1.
long Selected(CDialog& dlg, UINT nID)
{
    CZVComboBoxField* pCombo = Combo(dlg, nID);
    const int nSel = pCombo != nullptr ? pCombo->GetSelection() : -1;
    return nSel >= 0 ? long(pCombo->GetItemData(nSel)) : -1;
}

// Chooses the entry of that value.
bool Choose(CDialog& dlg, UINT nID, long value)
{
    CZVComboBoxField* pCombo = Combo(dlg, nID);
    if (pCombo == nullptr)
        return false;
    // Turns the value into an index, since the values can have gaps. In a table column the values
    // run 0, 1, 2, 3, 5, 6, so value 5 is entry 4. The entry is then chosen through the dialog, as
    // a user would do it.
    for (int i = 0; i < pCombo->GetItemCount(); ++i)
        if (long(pCombo->GetItemData(i)) == value)
            return platform::test::ChooseListEntry(&dlg, int(nID), i);
    return false;
}

// Looks the name up by its id, so the expected lists below follow the channel names without
// repeating their text.
std::string Name(WORD nChannel) { return CStr(UINT(GetChannelNameId(nChannel, 0))).ToUtf8(); }

// Gives the editor and view tests a top window, a record set with an unnamed channel in it, and
// the installed editors. The installed parts are process-wide, so TearDown removes them.
class ScrRptItemEditorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        // The units and the condition counts are shared by the whole process. They are reset so
        // that an earlier test cannot change what the dialogs show.
        CBaseUnits::Instance().ResetToDefaults();
        ResetShowIfConditionCounts();
        WORD nCount = 0;
        const SScrChannelInfo* pTable = GetHaldenChannelTable(nCount);
        GetScriptInstrumentKind(0).SetChannels(nCount, pTable);
        InstallScrRecordTableAccess();
        InstallScriptReportEditors();
        m_pTop = new CWnd();
        m_pTop->CreateEx(0, nullptr, u"Data report", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 720, 480),
                         nullptr, 0);
        // Channel 20 has no name: not listed, but it keeps its position.
        m_pSet = m_Registry.Create(CStr(u"Pressures"));
        // Position 1 holds channel 20, while positions 0, 2 and 3 hold the channel of the same
        // number. Entry values are built from the position, as the tests below spell out.
        const std::vector<WORD> channels = {0, 20, 2, 3};
        m_pSet->SetChannelCount(WORD(channels.size()));
        for (WORD i = 0; i < channels.size(); ++i)
            m_pSet->SetChannel(i, channels[i]);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        m_pTop->DestroyWindow();
        delete m_pTop;
        platform::PumpMessages();
        // Undoes what the two install calls in SetUp registered, once the windows that used it are
        // gone.
        ClearScrRptItemKinds();
        for (short kind = 0; kind < 5; ++kind)
            SetScrRptItemUi(kind, nullptr, nullptr);
        SetScrRecordReaderHook(nullptr);
    }
    // Registers the answer first, because the item's Edit does not return until the dialog is
    // closed. The result is true after OK and false after Cancel. A null pSet opens the editor
    // without a record set.
    bool Edit(CScrRptItem& item, const std::function<void(CDialog&)>& answer, const CScrRecordSet* pSet)
    {
        platform::test::OnNextModalDialog(answer);
        return item.Edit(m_pTop, pSet, nullptr);
    }

    CWnd* m_pTop = nullptr;
    CScrRecordDataRegistry m_Registry{0};
    CScrRecordSet* m_pSet = nullptr;
};

// Checks how a column combo numbers its entries: 0 to 2 are the fixed choices, and a channel has 3
// plus its position in the set.
TEST_F(ScrRptItemEditorsTest, TableColumnsListFixedEntriesThenChannelsByPosition)
{
    CScrRptTable table(0);
    // Column 2 gets a channel of the set. Column 3 gets channel 9, which the set does not hold, to
    // see how the editor treats it.
    table.SetColumn(2, CScrRptTable::COLUMN_CHANNEL, 2);
    table.SetColumn(3, CScrRptTable::COLUMN_CHANNEL, 9);
    const bool bOK = Edit(
        table,
        [](CDialog& dlg) {
            // Value 4 would be position 1, the unnamed channel 20. It is left out, and the entries
            // after it keep their own values.
            const std::vector<std::pair<long, std::string>> expected = {
                {0, CStr(4495).ToUtf8()}, {1, CStr(4496).ToUtf8()}, {2, CStr(4497).ToUtf8()},
                {3, Name(0)},             {5, Name(2)},             {6, Name(3)}};
            EXPECT_EQ(Entries(dlg, 1800), expected);
            EXPECT_EQ(Selected(dlg, 1800), 2);   // elapsed time
            EXPECT_EQ(Selected(dlg, 1801), 3);   // channel 0 at position 0
            EXPECT_EQ(Selected(dlg, 1802), 5);   // channel 2 at position 2
            EXPECT_EQ(Selected(dlg, 1803), 0);   // channel 9 is not recorded
            EXPECT_FALSE(Enabled(dlg, 2003));
            EXPECT_FALSE(Enabled(dlg, 2011));
            EXPECT_TRUE(Enabled(dlg, 2012));
            // Value 1 is the time column, and 6 is 3 + position 3, which is channel 3. Column 4 is
            // turned off with 0.
            ASSERT_TRUE(Choose(dlg, 1800, 1));
            ASSERT_TRUE(Choose(dlg, 1801, 6));
            ASSERT_TRUE(Choose(dlg, 1804, 0));
            // The start field 2003 is disabled until this click, so the click has to come before
            // the typing.
            ASSERT_TRUE(Click(dlg, 2001));
            EXPECT_TRUE(Enabled(dlg, 2003));
            ASSERT_TRUE(Type(dlg, 2003, u"1.5"));
            ASSERT_TRUE(Type(dlg, 2000, u"3"));
            // Switches from the count of last records to the count of first records. Field 2011,
            // disabled until now, then takes the 25, and the item stores selector 0.
            ASSERT_TRUE(Click(dlg, 2009));
            ASSERT_TRUE(Type(dlg, 2011, u"25"));
            SaveShot(&dlg, "ScrRptTableEditor1056.png");
            EXPECT_TRUE(Click(dlg, IDOK));
        },
        m_pSet);
    EXPECT_TRUE(bOK);
    EXPECT_EQ(table.GetColumnKind(0), CScrRptTable::COLUMN_TIME);
    EXPECT_EQ(table.GetColumnKind(1), CScrRptTable::COLUMN_CHANNEL);
    EXPECT_EQ(table.GetColumnChannel(1), 3);
    EXPECT_EQ(table.GetColumnKind(2), CScrRptTable::COLUMN_CHANNEL);
    EXPECT_EQ(table.GetColumnChannel(2), 2);
    // The editor showed the absent channel 9 as entry 0, and OK writes back what is shown. The
    // column therefore ends up as none instead of keeping channel 9.
    EXPECT_EQ(table.GetColumnKind(3), CScrRptTable::COLUMN_NONE);
    EXPECT_EQ(table.GetColumnKind(4), CScrRptTable::COLUMN_NONE);
    EXPECT_EQ(table.GetWindow().nStep, 3);
    EXPECT_EQ(table.GetWindow().bStartEnabled, 1);
    EXPECT_EQ(table.GetWindow().dStart, 1.5);
    EXPECT_EQ(table.GetWindow().nSelector, 0);
    EXPECT_EQ(table.GetWindow().nFirstCount, 25);
    // The copy kept for Cancel must not outlive the dialog, whichever way it is closed.
    EXPECT_FALSE(table.HasSnapshots());

    // Without a record set every channel id of the kind is listed.
    const bool bOK2 = Edit(
        table,
        [](CDialog& dlg) {
            // Without a set the entry value is 3 plus the channel id itself, so the list is the
            // three fixed entries and one for each channel of the kind.
            EXPECT_EQ(Entries(dlg, 1807).size(), 3u + GetScriptInstrumentKind(0).GetChannelCount());
            // Column 1 holds channel 3 from the first edit. It is found under 6 again, this time
            // through its id and not its position.
            EXPECT_EQ(Selected(dlg, 1801), 3 + 3);
            ASSERT_TRUE(Choose(dlg, 1807, 3 + 12));
            SaveShot(&dlg, "ScrRptTableEditor1056NoSet.png");
            EXPECT_TRUE(Click(dlg, IDOK));
        },
        nullptr);
    EXPECT_TRUE(bOK2);
    EXPECT_EQ(table.GetColumnKind(7), CScrRptTable::COLUMN_CHANNEL);
    EXPECT_EQ(table.GetColumnChannel(7), 12);
}

// Shows that a field out of range disables OK, and that Cancel undoes edits already made in the
// dialog.
TEST_F(ScrRptItemEditorsTest, CancelRestoresAndRangesHoldOkBack)
{
    CScrRptTable table(0);
    const CStr title = table.GetTitle();
    const bool bOK = Edit(
        table,
        [](CDialog& dlg) {
            ASSERT_TRUE(Type(dlg, 1551, u"Changed"));
            ASSERT_TRUE(Choose(dlg, 1800, 0));
            // The step is rejected at 0 and at 10001 and accepted at 10000.
            ASSERT_TRUE(Type(dlg, 2000, u"0"));
            EXPECT_FALSE(Enabled(dlg, IDOK));
            ASSERT_TRUE(Type(dlg, 2000, u"10001"));
            EXPECT_FALSE(Enabled(dlg, IDOK));
            // The step has to be valid again before the next field is tried, or it would still be
            // the step that keeps OK disabled.
            ASSERT_TRUE(Type(dlg, 2000, u"10000"));
            EXPECT_TRUE(Enabled(dlg, IDOK));
            ASSERT_TRUE(Type(dlg, 2012, u"2001"));
            EXPECT_FALSE(Enabled(dlg, IDOK));
            EXPECT_TRUE(Click(dlg, IDCANCEL));
        },
        m_pSet);
    EXPECT_FALSE(bOK);
    EXPECT_EQ(table.GetTitle().ToUtf8(), title.ToUtf8());
    // The first column was switched to none in the dialog. After Cancel it is back at elapsed
    // time, and the step is back at 1 instead of 10000.
    EXPECT_EQ(table.GetColumnKind(0), CScrRptTable::COLUMN_ELAPSED);
    EXPECT_EQ(table.GetWindow().nStep, 1);
    EXPECT_FALSE(table.HasSnapshots());

    CScrRptHistogram histogram(0);
    const bool bOK2 = Edit(
        histogram,
        [](CDialog& dlg) {
            ASSERT_TRUE(Type(dlg, 2020, u"5"));
            EXPECT_FALSE(Enabled(dlg, IDOK));
            // Replaces the rejected 5 before the minimum is tried, so that the two checks do not
            // mix.
            ASSERT_TRUE(Type(dlg, 2020, u"1024"));
            ASSERT_TRUE(Type(dlg, 2021, u"-20000000"));
            EXPECT_FALSE(Enabled(dlg, IDOK));
            EXPECT_TRUE(Click(dlg, IDCANCEL));
        },
        m_pSet);
    EXPECT_FALSE(bOK2);
    // Neither 5 nor 1024 reaches the item; the bin count is the one it was created with.
    EXPECT_EQ(histogram.m_wBins, 128);
}

// The three sorts of combo number their entries differently. The x axis has two time kinds and
// then 2 + position, the first curve has the bare position, and the later curves have 0 for off
// and then 1 + position.
TEST_F(ScrRptItemEditorsTest, GraphAxesTurnBackIntoKindsAndChannels)
{
    CScrRptGraph graph(0);
    // Curve 1 shows channel 2 and curve 3 shows channel 3, while curve 2 stays off. That gives the
    // dialog both a curve in use and an unused one to show.
    graph.m_Channels[1] = 2;
    graph.m_Enabled[3] = 1;
    graph.m_Channels[3] = 3;
    const bool bOK = Edit(
        graph,
        [](CDialog& dlg) {
            // The graph lists the unnamed channel of position 1 too.
            EXPECT_EQ(Entries(dlg, 1760).size(), 2u + 4u);
            EXPECT_EQ(Entries(dlg, 1761),
                      (std::vector<std::pair<long, std::string>>{{0, Name(0)}, {1, ""}, {2, Name(2)}, {3, Name(3)}}));
            EXPECT_EQ(Entries(dlg, 1762).size(), 1u + 4u);
            EXPECT_EQ(Selected(dlg, 1760), 1);       // minutes since the first record
            EXPECT_EQ(Selected(dlg, 1761), 2);       // channel 2 at position 2
            EXPECT_EQ(Selected(dlg, 1762), 0);       // curve 2 off
            EXPECT_EQ(Selected(dlg, 1763), 1 + 3);   // channel 3 at position 3
            EXPECT_FALSE(Enabled(dlg, 1731));
            // Turns off the automatic scale of curve 1. Only then is its minimum field enabled,
            // and the typed ends -5 and 50 are stored along with the cleared flag.
            ASSERT_TRUE(Click(dlg, 1721));
            EXPECT_TRUE(Enabled(dlg, 1731));
            ASSERT_TRUE(Type(dlg, 1731, u"-5"));
            ASSERT_TRUE(Type(dlg, 1751, u"50"));
            // 2 + 0 is the channel at position 0, so the x axis changes from a time kind to
            // channel 0.
            ASSERT_TRUE(Choose(dlg, 1760, 2 + 0));
            // 1 + 2 turns curve 2 on with the channel at position 2. The 0 on the next line turns
            // curve 3 off.
            ASSERT_TRUE(Choose(dlg, 1762, 1 + 2));
            ASSERT_TRUE(Choose(dlg, 1763, 0));
            // The ids of these controls are three apart from one curve to the next, so 1773
            // belongs to curve 1. The click clears its linear flag.
            ASSERT_TRUE(Click(dlg, 1770 + 3 * 1));
            ASSERT_TRUE(Click(dlg, 1667));
            SaveShot(&dlg, "ScrRptGraphEditor1057.png");
            EXPECT_TRUE(Click(dlg, IDOK));
        },
        m_pSet);
    EXPECT_TRUE(bOK);
    EXPECT_EQ(graph.m_wXKind, CScrRptGraph::X_CHANNEL);
    EXPECT_EQ(graph.m_Channels[0], 0);
    EXPECT_EQ(graph.m_Enabled[2], 1);
    EXPECT_EQ(graph.m_Channels[2], 2);
    EXPECT_EQ(graph.m_Enabled[3], 0);
    EXPECT_EQ(graph.m_Auto[1], 0);
    EXPECT_EQ(graph.m_Minima[1], -5.0);
    EXPECT_EQ(graph.m_Maxima[1], 50.0);
    EXPECT_EQ(graph.m_Linear[1], 0);
    EXPECT_EQ(graph.m_wMarkers, 1);
    EXPECT_FALSE(graph.HasSnapshots());

    const bool bOK2 = Edit(
        graph,
        [](CDialog& dlg) {
            // The first curve cannot be turned off, so without a set its list has exactly one
            // entry per channel of the kind.
            EXPECT_EQ(Entries(dlg, 1761).size(), std::size_t(GetScriptInstrumentKind(0).GetChannelCount()));
            ASSERT_TRUE(Choose(dlg, 1760, 0));
            // Combo 1766 belongs to curve 6. Value 12 is 1 + 11, which turns the curve on with
            // channel id 11.
            ASSERT_TRUE(Choose(dlg, 1766, 1 + 11));
            SaveShot(&dlg, "ScrRptGraphEditor1057NoSet.png");
            EXPECT_TRUE(Click(dlg, IDOK));
        },
        nullptr);
    EXPECT_TRUE(bOK2);
    EXPECT_EQ(graph.m_wXKind, CScrRptGraph::X_TIME_STAMP);
    EXPECT_EQ(graph.m_Enabled[6], 1);
    EXPECT_EQ(graph.m_Channels[6], 11);
}

TEST_F(ScrRptItemEditorsTest, HistogramChannelsScaleAndBins)
{
    CScrRptHistogram histogram(0);
    const bool bOK = Edit(
        histogram,
        [](CDialog& dlg) {
            // The first channel has no off entry, so it lists the four positions. The further ones
            // list off and the four positions, which makes five.
            EXPECT_EQ(Entries(dlg, 1760).size(), 4u);
            EXPECT_EQ(Entries(dlg, 1761).size(), 5u);
            EXPECT_EQ(Selected(dlg, 1760), 0);
            ASSERT_TRUE(Choose(dlg, 1760, 3));
            ASSERT_TRUE(Choose(dlg, 1762, 1 + 2));
            ASSERT_TRUE(Click(dlg, 1770));
            ASSERT_TRUE(Type(dlg, 2020, u"64"));
            ASSERT_TRUE(Type(dlg, 2021, u"10"));
            ASSERT_TRUE(Type(dlg, 2022, u"0.5"));
            SaveShot(&dlg, "ScrRptHistogramEditor1559.png");
            EXPECT_TRUE(Click(dlg, IDOK));
        },
        m_pSet);
    EXPECT_TRUE(bOK);
    EXPECT_EQ(histogram.m_Channels[0], 3);
    EXPECT_EQ(histogram.m_Enabled[2], 1);
    EXPECT_EQ(histogram.m_Channels[2], 2);
    EXPECT_EQ(histogram.m_Enabled[1], 0);
    EXPECT_EQ(histogram.m_wLinear, 0);
    EXPECT_EQ(histogram.m_wBins, 64);
    // Reversed ends are kept as typed; the bins swap them.
    EXPECT_EQ(histogram.m_dMinimum, 10.0);
    EXPECT_EQ(histogram.m_dMaximum, 0.5);

    // A set without channels: one empty entry; without a set every channel.
    CScrRecordSet* pEmpty = m_Registry.Create(CStr(u"Empty"));
    const bool bOK2 = Edit(
        histogram,
        [](CDialog& dlg) {
            EXPECT_EQ(Entries(dlg, 1760), (std::vector<std::pair<long, std::string>>{{0, ""}}));
            EXPECT_TRUE(Click(dlg, IDOK));
        },
        pEmpty);
    EXPECT_TRUE(bOK2);
    // The combo had only its empty entry with value 0, yet OK left channel 3 alone. An empty set
    // must not overwrite the stored channel with 0.
    EXPECT_EQ(histogram.m_Channels[0], 3);
    const bool bOK3 = Edit(
        histogram,
        [](CDialog& dlg) {
            EXPECT_EQ(Entries(dlg, 1760).size(), std::size_t(GetScriptInstrumentKind(0).GetChannelCount()));
            SaveShot(&dlg, "ScrRptHistogramEditor1559NoSet.png");
            EXPECT_TRUE(Click(dlg, IDOK));
        },
        nullptr);
    EXPECT_TRUE(bOK3);
}

// ---- live views -----------------------------------------------------------------------------------------

std::string SegmentPacket(unsigned segment, unsigned count, unsigned first)
{
    // The packet starts with six words: table 0, four values per record, a 1, the segment, the
    // number of records and a 0. The parameter first is the running number of the first record, so
    // that a later packet can carry on from the one before.
    std::string s;
    auto u16 = [&s](unsigned v) {
        s.push_back(char(v & 0xFF));
        s.push_back(char((v >> 8) & 0xFF));
    };
    auto u32 = [&s](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s.push_back(char((v >> (8 * i)) & 0xFF));
    };
    u16(0);
    u16(4);
    u16(1);
    u16(segment);
    u16(count);
    u16(0);
    for (unsigned i = 0; i < count; ++i) {
        // The time and the values come from the running number. Five records from first = 20 have
        // the numbers 20 to 24 and start at 600000 ms, 30 seconds after the last of the 20 before
        // them.
        const unsigned r = first + i;
        u32(30000u * r);
        for (unsigned c = 0; c < 4; ++c) {
            // Each value is a sine wave around 0.5 + 0.2 * c with a swing of 0.45. Value 0 stays
            // within 0.05 to 0.95 and value 2 within 0.45 to 1.35.
            const float value = 0.2f * float(c) + 0.5f + 0.45f * float(std::sin(0.3 * r + c));
            std::uint32_t bits = 0;
            std::memcpy(&bits, &value, 4);
            u32(bits);
        }
    }
    return s;
}

// The records go to table 0, the number written first in the packet. The result tells whether the
// data took them, and the tests assert it.
bool AddRecords(CScrCollectedData& data, unsigned segment, unsigned count, unsigned first)
{
    const std::string packet = SegmentPacket(segment, count, first);
    return data.AddDataRecords(reinterpret_cast<const BYTE*>(packet.data()), packet.size());
}

// Opens a table, a graph and a histogram view in turn over one growing record table. Records added
// in one part stay for the next, so the expected counts build on each other: 20, then 25, then 40.
TEST_F(ScrRptItemEditorsTest, LiveViewsRefillOnDataAndDetachOnClose)
{
    CScrCollectedData data(nullptr);
    CScrCollTableData& records = data.GetRecordTable(0);
    CWnd pane;
    ASSERT_TRUE(pane.CreateEx(0, nullptr, u"Pane", WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 440), m_pTop, 100));

    CScrRptTable table(0);
    // Limits the table to the last 12 records.
    table.GetWindow().nLastCount = 12;
    auto* pTableView = dynamic_cast<CScrRptTableView*>(
        table.CreateView(m_pTop, &pane, 0, 0, 700, 440, m_pSet, &records, nullptr));
    ASSERT_NE(pTableView, nullptr);
    // The view exists but has had nothing to show, which does not count as a fill.
    EXPECT_EQ(pTableView->GetFillCount(), 0);
    EXPECT_EQ(pTableView->GetModel().GetTitle().ToUtf8(), "SVT Table Report Model");
    ASSERT_TRUE(AddRecords(data, 0, 20, 0));
    EXPECT_EQ(pTableView->GetFillCount(), 1);
    EXPECT_EQ(pTableView->GetTable().GetColumn(0)->GetCount(), 12u);
    // Of 20 records the last 12 are shown, numbers 8 to 19. The bottom row is number 19, at 19 *
    // 30000 = 570000 ms, or 9 minutes 30 seconds.
    EXPECT_EQ(pTableView->GetTable().GetColumn(0)->GetText(11).ToUtf8(), "0:09:30.00");
    platform::PumpMessages();
    SaveShot(&pane, "ScrRptTableView.png");
    pTableView->CloseView();
    // The closed view must ignore this packet, but the table keeps its five records, and the graph
    // below starts with 25.
    ASSERT_TRUE(AddRecords(data, 1, 5, 20));
    EXPECT_EQ(pTableView->GetFillCount(), 1);
    pTableView->DestroyWindow();

    CScrRptGraph graph(0);
    graph.m_Channels[1] = 0;
    graph.m_Enabled[2] = 1;
    graph.m_Channels[2] = 2;
    graph.m_Enabled[3] = 1;
    graph.m_Channels[3] = 3;
    auto* pGraphView =
        dynamic_cast<CScrRptGraphView*>(graph.CreateView(m_pTop, &pane, 0, 0, 700, 440, m_pSet, &records, nullptr));
    ASSERT_NE(pGraphView, nullptr);
    // The table already holds records when this view is created, so it fills at once, without
    // waiting for a notification.
    EXPECT_EQ(pGraphView->GetFillCount(), 1);
    EXPECT_EQ(pGraphView->GetModel().GetTitle().ToUtf8(), "SVT Graph Report Model");
    EXPECT_EQ(pGraphView->GetGraph().GetCurve(0)->GetXDataSet()->GetCount(), 25u);
    ASSERT_TRUE(AddRecords(data, 2, 15, 25));
    EXPECT_EQ(pGraphView->GetFillCount(), 2);
    // Curves are counted from 0 here, so curve 2 is the third one in use, showing channel 3. The
    // refill covers the whole table of 25 + 15 records, not just the new ones.
    EXPECT_EQ(pGraphView->GetGraph().GetCurve(2)->GetYDataSet()->GetCount(), 40u);
    platform::PumpMessages();
    SaveShot(&pane, "ScrRptGraphView.png");
    pGraphView->CloseView();
    pGraphView->DestroyWindow();

    CScrRptHistogram histogram(0);
    histogram.m_wBins = 20;
    // The upper end lies above the largest value of both channels shown, 0.95 for channel 0 and
    // 1.35 for channel 2, so no record falls off the top.
    histogram.m_dMaximum = 1.5;
    histogram.m_Enabled[1] = 1;
    histogram.m_Channels[1] = 2;
    auto* pBarsView = dynamic_cast<CScrRptGraphView*>(
        histogram.CreateView(m_pTop, &pane, 0, 0, 700, 440, m_pSet, &records, nullptr));
    ASSERT_NE(pBarsView, nullptr);
    EXPECT_EQ(pBarsView->GetModel().GetTitle().ToUtf8(), "SVT Histogram Report Model");
    EXPECT_EQ(pBarsView->GetGraph().GetCurveCount(), 2u);
    // The y values of a histogram curve are the counts in its bins. Their sum has to equal the
    // number of records, 40, which shows that none was lost or counted twice.
    double total = 0.0;
    for (double count : pBarsView->GetGraph().GetCurve(0)->GetYDataSet()->GetNumbers())
        total += count;
    EXPECT_EQ(total, 40.0);
    platform::PumpMessages();
    SaveShot(&pane, "ScrRptHistogramView.png");
    pBarsView->CloseView();
    pBarsView->DestroyWindow();
    pane.DestroyWindow();
}

// Uses record table 1, which never receives a record, to check that a view without data counts no
// fill.
TEST_F(ScrRptItemEditorsTest, ViewsOverAnEmptyTableFillNothing)
{
    CScrCollectedData data(nullptr);
    CScrCollTableData& records = data.GetRecordTable(1);
    CWnd pane;
    ASSERT_TRUE(pane.CreateEx(0, nullptr, u"Pane", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), m_pTop, 100));
    CScrRptTable table(0);
    auto* pTableView = dynamic_cast<CScrRptTableView*>(
        table.CreateView(m_pTop, &pane, 0, 0, 400, 300, m_pSet, &records, nullptr));
    ASSERT_NE(pTableView, nullptr);
    // Calls the notification directly, since no packet arrives to cause it. An empty table must
    // leave the fill count at 0.
    pTableView->OnTableDataChanged();
    EXPECT_EQ(pTableView->GetFillCount(), 0);
    CScrRptHistogram histogram(0);
    auto* pBarsView = dynamic_cast<CScrRptGraphView*>(
        histogram.CreateView(m_pTop, &pane, 0, 0, 400, 300, m_pSet, &records, nullptr));
    ASSERT_NE(pBarsView, nullptr);
    pBarsView->OnTableDataChanged();
    EXPECT_EQ(pBarsView->GetFillCount(), 0);
    // The views go with their pane.
    pane.DestroyWindow();
}

// Checks the reader that gives reports access to a record table, including reads past the last
// record and past the last value.
TEST_F(ScrRptItemEditorsTest, RecordReaderOfARecordTable)
{
    CScrCollectedData data(nullptr);
    ASSERT_TRUE(AddRecords(data, 0, 30, 0));
    CScrCollTableReader reader(data.GetRecordTable(0));
    EXPECT_EQ(reader.GetRecordCount(), 30u);
    // Record 7 has the time 7 * 30000 = 210000.
    EXPECT_EQ(reader.GetRecordTime(7), 210000u);
    // Compared for exact equality, so the expression has to follow the one in SegmentPacket term
    // by term, with the same float and double steps.
    EXPECT_EQ(reader.GetRecordValue(7, 2), 0.2f * 2.0f + 0.5f + 0.45f * float(std::sin(0.3 * 7 + 2)));
    // A record has values 0 to 3, so 4 is past the end and reads as 0. On the next line record 30,
    // one past the last, likewise gives time 0.
    EXPECT_EQ(reader.GetRecordValue(7, 4), 0.0f);
    EXPECT_EQ(reader.GetRecordTime(30), 0u);
    // The times cover the first record, gaps between records, an exact hit, the last record at 29
    // * 30000 = 870000, and one tick after it, where no record is left. The reader must give the
    // same answer as the table itself.
    for (DWORD t : {0u, 1u, 30000u, 45000u, 870000u, 870001u})
        EXPECT_EQ(reader.FindFirstRecordAtOrAfter(t), data.GetRecordTable(0).FindFirstRecordAtOrAfter(t)) << t;
}

} // namespace
