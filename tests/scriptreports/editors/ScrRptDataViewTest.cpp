// The entry-list views of the log and data reports in a run window, and the
// log view that follows the sample log.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinConst.h"
#include "platform/ui/Wnd.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "sample/SampleLog.h"
#include "scriptreports/ScrRptData.h"
#include "scriptreports/ScrRptDataItems.h"
#include "scriptreports/ScrRptItem.h"
#include "scriptreports/ScrRptLog.h"
#include "scriptreports/ScrRptTable.h"
#include "scriptreports/ScrRptViews.h"
#include "scriptreports/editors/ScrRptDataEdit.h"
#include "scriptreports/editors/ScrRptDataView.h"
#include "scriptreports/editors/ScrRptEditorsTestUtil.h"
#include "scriptreports/editors/ScrRptItemEditors.h"
#include "scriptreports/editors/ScrRptItemViews.h"
#include "scriptreports/editors/ScriptReportEditors.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrRecordTableAccess.h"
#include "support/TestSupport.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVListBoxField.h"

namespace {

using scrrpteditorstest::Click;
using scrrpteditorstest::SaveShot;

// A packet of `count` records of four values for a record table.
std::string TablePacket(unsigned table, unsigned count)
{
    // The header is six 16-bit words: the table, the number of values per record, a 1, a 0, the
    // number of records and another 0. The second word has to agree with the four values the inner
    // loop writes, and the fifth with the number of records that follow.
    std::string s;
    // Appends the low byte first, so 1000 (0x03E8) goes out as E8 03.
    auto u16 = [&s](unsigned v) {
        s.push_back(char(v & 0xFF));
        s.push_back(char((v >> 8) & 0xFF));
    };
    u16(table);
    u16(4);
    u16(1);
    u16(0);
    u16(count);
    u16(0);
    for (unsigned r = 0; r < count; ++r) {
        // Records are 1000 ms apart starting at 0, so the sixth record of a packet has time 5000.
        // The 32-bit time goes out as two words, low half first.
        const std::uint32_t t = 1000u * r;
        u16(t & 0xFFFF);
        u16(t >> 16);
        for (unsigned c = 0; c < 4; ++c) {
            const float value = float(r + c);
            // The float travels as its bit pattern. A cast would convert the number instead of
            // copying its bits. Record 2, value 3 is 5.0f, or 0x40A00000, sent as the words 0x0000
            // and 0x40A0.
            std::uint32_t bits = 0;
            std::memcpy(&bits, &value, 4);
            u16(bits & 0xFFFF);
            u16(bits >> 16);
        }
    }
    return s;
}

// Builds a run window with an entry list on the left and a pane for the entry view on the right,
// plus a registry, collected data and a sample log for the reports. SetUp installs process-wide
// hooks and editors, and TearDown has to take them out again, or they would carry over into the
// next test.
class ScrRptDataViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        // Instrument kind 0 gets its channel table before any report exists, because the reports
        // and the registry here are created for kind 0.
        WORD nCount = 0;
        const SScrChannelInfo* pTable = GetHaldenChannelTable(nCount);
        GetScriptInstrumentKind(0).SetChannels(nCount, pTable);
        InstallScrRecordTableAccess();
        InstallScriptReportEditors();
        m_pTop = new CWnd();
        m_pTop->CreateEx(0, nullptr, u"Run", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 760, 520), nullptr, 0);
        m_List.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 150, 480), m_pTop, 101);
        m_Pane.CreateEx(0, nullptr, u"Pane", WS_CHILD | WS_VISIBLE, CRect(150, 0, 750, 480), m_pTop, 102);
        // A data report whose set name is never changed reads from this set, so the name matters.
        // Positions 0 to 3 hold channels 0 to 3, matching the four values in a record of
        // TablePacket.
        m_pSet = m_Registry.Create(CStr(u"Continuous"));
        m_pSet->SetChannelCount(4);
        for (WORD i = 0; i < 4; ++i)
            m_pSet->SetChannel(i, i);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // The children go before their parent. The pane and the list are members, so only their
        // windows are destroyed here, while the top window came from new and is also deleted.
        m_Pane.DestroyWindow();
        m_List.DestroyWindow();
        m_pTop->DestroyWindow();
        delete m_pTop;
        // Lets messages still queued by the destroyed windows run before the editors and hooks are
        // removed.
        platform::PumpMessages();
        ClearScrRptItemKinds();
        for (short kind = 0; kind < 5; ++kind)
            SetScrRptItemUi(kind, nullptr, nullptr);
        SetScrRecordReaderHook(nullptr);
        SetScrRptWindows(SScrRptWindows());
        SetScrCollectedDataAccess(nullptr, nullptr);
    }
    // Sends one packet into the collected data. The assertion leaves only this helper when it
    // fails, so the calling test carries on.
    void Record(unsigned table, unsigned count)
    {
        const std::string packet = TablePacket(table, count);
        ASSERT_TRUE(m_Data.AddDataRecords(reinterpret_cast<const BYTE*>(packet.data()), packet.size()));
    }
    // Creates the report's view as a child of the top window, with the fixture's registry, data
    // and log. The result is null if the report makes some other kind of view, so callers check it
    // first. The tests end the view with DestroyWindow and do not delete it.
    CScrRptDataView* ViewOf(CScrRpt& report)
    {
        return dynamic_cast<CScrRptDataView*>(
            report.CreateView(m_pTop, 0, 0, 0, 0, &m_Registry, &m_Data, &m_Log));
    }

    CWnd* m_pTop = nullptr;
    CListBox m_List;
    CWnd m_Pane;
    CScrRecordDataRegistry m_Registry{0};
    // Points to the set made by the registry, which keeps it; the fixture does not delete it.
    CScrRecordSet* m_pSet = nullptr;
    CScrCollectedData m_Data{nullptr};
    CSampleLog m_Log;
};

// Follows a log report from an unopened entry to a live view, then checks that closing the view
// detaches it from the log.
TEST_F(ScrRptDataViewTest, LogReportListsOneEntryAndShowsTheLiveLog)
{
    CScrRptLog report;
    CScrRptDataView* pView = ViewOf(report);
    ASSERT_NE(pView, nullptr);
    EXPECT_TRUE(pView->HasEntries());
    // Without an entry view resizing and closing do nothing.
    pView->ResizeEntryView(0, 100, 100);
    pView->CloseEntryView();
    // The wanted selection 3 lies past the single entry of a log report; the list is still filled
    // and the result is the number of entries, not the selection.
    EXPECT_EQ(pView->FillEntryList(&m_List, 3), 1);
    EXPECT_EQ(m_List.GetCount(), 1);
    EXPECT_EQ(CStr(m_List.GetText(0).c_str()).ToUtf8(), report.GetTitle().ToUtf8());

    // This entry is in the log before the view exists, so creating the view fills it once. The two
    // entries added later each cause one more fill, which gives the count of 3 below.
    m_Log.AddEntry(CDateTime(1796000000), CStr(u"Script started"), 0);
    pView->ShowEntry(&m_List, &m_Pane);
    auto* pLogView = dynamic_cast<CScrRptLogView*>(pView->GetEntryView());
    ASSERT_NE(pLogView, nullptr);
    EXPECT_EQ(pLogView->GetModel().GetTitle().ToUtf8(), "SVT Log Report Model");
    EXPECT_TRUE(pLogView->IsObserving());
    EXPECT_EQ(pLogView->GetFillCount(), 1);
    m_Log.AddEntry(CDateTime(1796000065), CStr(u"Valve 3 open"), 0);
    m_Log.AddEntry(CDateTime(1796000300), CStr(u"Pressure reached"), 0);
    EXPECT_EQ(pLogView->GetFillCount(), 3);
    EXPECT_EQ(pLogView->GetTable().GetColumn(2)->GetCount(), 3u);
    EXPECT_EQ(pLogView->GetTable().GetColumn(2)->GetText(2).ToUtf8(), "Pressure reached");
    pView->ResizeEntryView(0, 600, 480);
    platform::PumpMessages();
    SaveShot(m_pTop, "ScrRptLogView.png");

    // After CloseView a new entry does not touch the view.
    pLogView->CloseView();
    // CloseView ends the observing but leaves the view object alive, so its fill count can still
    // be read after the next entry.
    EXPECT_EQ(m_Log.GetListenerCount(), 0u);
    m_Log.AddEntry(CDateTime(), CStr(u"Later"), 0);
    EXPECT_EQ(pLogView->GetFillCount(), 3);
    pView->DestroyWindow();
    EXPECT_EQ(m_Log.GetListenerCount(), 0u);
}

// Checks two limits of the log view: a log with nothing in it, and a log that has no room for
// another listener.
TEST_F(ScrRptDataViewTest, LogViewOverAnEmptyLogAndAFullObserverList)
{
    CScrRptLog report;
    auto* pEmpty = dynamic_cast<CScrRptLogView*>(
        report.CreateLogView(m_pTop, &m_Pane, 0, 0, 0, 0, nullptr, nullptr, &m_Log));
    ASSERT_NE(pEmpty, nullptr);
    EXPECT_EQ(pEmpty->GetFillCount(), 0);
    EXPECT_EQ(pEmpty->GetTable().GetColumn(0)->GetCount(), 0u);
    // A notification while the log is empty is not counted as a fill.
    pEmpty->OnSampleLogChanged();
    EXPECT_EQ(pEmpty->GetFillCount(), 0);
    pEmpty->CloseView();
    pEmpty->DestroyWindow();

    // Ten listeners take up the places the log offers, so the view created after them cannot
    // register.
    struct SObserver : CScrSampleLogNotify {
        void OnSampleLogChanged() override {}
    } observers[10];
    for (auto& observer : observers)
        m_Log.AddListener(&observer);
    m_Log.AddEntry(CDateTime(), CStr(u"First"), 0);
    auto* pView = dynamic_cast<CScrRptLogView*>(
        report.CreateLogView(m_pTop, &m_Pane, 0, 0, 0, 0, nullptr, nullptr, &m_Log));
    ASSERT_NE(pView, nullptr);
    EXPECT_FALSE(pView->IsObserving());
    EXPECT_EQ(pView->GetFillCount(), 1);
    // The view read the first entry when it was created, but it gets no news of the second. It
    // stays at one fill and one row although the log now holds two entries.
    m_Log.AddEntry(CDateTime(), CStr(u"Second"), 0);
    EXPECT_EQ(pView->GetFillCount(), 1);
    EXPECT_EQ(pView->GetTable().GetColumn(2)->GetCount(), 1u);
    pView->DestroyWindow();
    // Destroying a view that never got registered must leave the other listeners alone, so the
    // count stays at 10.
    EXPECT_EQ(m_Log.GetListenerCount(), 10u);
    // The observers are locals and the log is a member that outlives them. They have to be removed
    // here, or the log would keep pointers to dead objects.
    for (auto& observer : observers)
        m_Log.RemoveListener(&observer);
}

// Covers a data report without items, one with two tables, and a change to a record set that
// cannot be found.
TEST_F(ScrRptDataViewTest, DataReportEntriesAreItsItems)
{
    CScrRptData empty(0);
    CScrRptDataView* pEmpty = ViewOf(empty);
    ASSERT_NE(pEmpty, nullptr);
    // With no items there are no entries, and ShowEntry then leaves the entry view null.
    EXPECT_EQ(pEmpty->FillEntryList(&m_List, 0), 0);
    pEmpty->ShowEntry(&m_List, &m_Pane);
    EXPECT_EQ(pEmpty->GetEntryView(), nullptr);
    pEmpty->DestroyWindow();

    // The position of a set in the registry is also the number of its record table, so the packet
    // is addressed through IndexOf.
    Record(m_Registry.IndexOf(CStr(u"Continuous")), 6);
    CScrRptData report(0);
    for (int i = 0; i < 2; ++i) {
        // InsertItem takes the pointer by reference, so the variable has the base type even though
        // it holds a table.
        std::unique_ptr<CScrRptItem> pItem = std::make_unique<CScrRptTable>(0);
        ASSERT_TRUE(report.InsertItem(pItem, report.GetItemCount()));
    }
    CScrRptDataView* pView = ViewOf(report);
    ASSERT_NE(pView, nullptr);
    m_List.ResetContent();
    // The second argument is the entry to select, and the result is the number of items.
    EXPECT_EQ(pView->FillEntryList(&m_List, 1), 2);
    EXPECT_EQ(m_List.GetCurSel(), 1);
    pView->ShowEntry(&m_List, &m_Pane);
    auto* pFirst = dynamic_cast<CScrRptTableView*>(pView->GetEntryView());
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetTable().GetColumn(0)->GetCount(), 6u);
    pView->ResizeEntryView(0, 600, 480);

    // A set the registry lacks keeps the current entry view.
    report.SetRecordSetName(CStr(u"Absent"));
    // Entry 0 is now selected, but the set is missing, so the view made for entry 1 stays in place
    // instead of being replaced or closed.
    m_List.SetCurSel(0);
    pView->ShowEntry(&m_List, &m_Pane);
    EXPECT_EQ(pView->GetEntryView(), pFirst);
    pView->CloseEntryView();
    EXPECT_EQ(pView->GetEntryView(), nullptr);
    pView->DestroyWindow();
}

// Pins down which table is read for a set far down the registry: from position 128 on, the view
// shows table 0.
TEST_F(ScrRptDataViewTest, SetAtPosition128OrAboveShowsTable0)
{
    // Uses a registry of its own, filled with Set1000 to Set1128. That makes 129 sets, so the last
    // one sits at position 128. ViewOf would pass the fixture's registry, so the view is created
    // directly further down.
    CScrRecordDataRegistry registry(0);
    for (int i = 0; i < 129; ++i)
        registry.Create(CStr::FromUtf8("Set" + std::to_string(1000 + i)));
    CScrRecordSet* pLast = registry.FindRecordData(CStr(u"Set1128"));
    ASSERT_NE(pLast, nullptr);
    ASSERT_GE(registry.IndexOf(CStr(u"Set1128")), 128);
    pLast->SetChannelCount(4);
    for (WORD i = 0; i < 4; ++i)
        pLast->SetChannel(i, i);
    // Only table 0 receives records. The four rows found at the end can therefore come from no
    // other table.
    Record(0, 4);
    CScrRptData report(0);
    report.SetRecordSetName(CStr(u"Set1128"));
    std::unique_ptr<CScrRptItem> pItem = std::make_unique<CScrRptTable>(0);
    ASSERT_TRUE(report.InsertItem(pItem, 0));
    auto* pView =
        dynamic_cast<CScrRptDataView*>(report.CreateView(m_pTop, 0, 0, 0, 0, &registry, &m_Data, &m_Log));
    ASSERT_NE(pView, nullptr);
    // ShowEntry is given the list and no index, so the list has to be filled first.
    pView->FillEntryList(&m_List, 0);
    pView->ShowEntry(&m_List, &m_Pane);
    auto* pTable = dynamic_cast<CScrRptTableView*>(pView->GetEntryView());
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->GetTable().GetColumn(0)->GetCount(), 4u);
    pView->DestroyWindow();
}

// The cast is unchecked. Pass only the dialog of a data report, not the item dialogs opened from
// it.
CScrRptDataEdit& Form(CDialog& dlg) { return static_cast<CScrRptDataEdit&>(dlg); }

// Reads the entries as the dialog shows them, including the empty one at the end. A missing list
// gives an empty vector, which then fails the comparison in the test.
std::vector<std::string> ListTexts(CDialog& dlg)
{
    std::vector<std::string> texts;
    auto* pList = dynamic_cast<CZVListBoxField*>(Form(dlg).FindField(CScrRptDataEdit::IDC_ITEMS));
    for (int i = 0; pList != nullptr && i < pList->GetItemCount(); ++i)
        texts.push_back(pList->GetItemText(i).ToUtf8());
    return texts;
}

void Select(CDialog& dlg, int nEntry)
{
    auto* pList = dynamic_cast<CZVListBoxField*>(Form(dlg).FindField(CScrRptDataEdit::IDC_ITEMS));
    ASSERT_NE(pList, nullptr);
    pList->SetSelection(nEntry, true);
}

// A missing control counts as disabled, so a true result also proves that the control exists.
bool IsControlEnabled(CDialog& dlg, UINT nID)
{
    CWnd* pWnd = dlg.GetDlgItem(int(nID));
    return pWnd != nullptr && pWnd->IsWindowEnabled();
}

// A report of three tables titled A, B and C.
void ThreeTables(CScrRptData& report)
{
    // The title is set through the derived pointer before the move, because pTable is null
    // afterwards. Each table is inserted at the current count, so the order stays A, B, C.
    for (const char16_t* title : {u"A", u"B", u"C"}) {
        auto pTable = std::make_unique<CScrRptTable>(0);
        pTable->SetTitle(CStr(title));
        std::unique_ptr<CScrRptItem> pItem = std::move(pTable);
        ASSERT_TRUE(report.InsertItem(pItem, report.GetItemCount()));
    }
}

// Reads the titles from the report itself, where ListTexts reads them from the open dialog.
std::vector<std::string> ItemTitles(const CScrRptData& report)
{
    std::vector<std::string> titles;
    for (WORD i = 0; i < report.GetItemCount(); ++i)
        titles.push_back(report.GetItem(i)->GetTitle().ToUtf8());
    return titles;
}

// The answer is registered before Edit is called, because Edit runs the dialog modally and returns
// only once the answer has closed it.
TEST_F(ScrRptDataViewTest, EditorMovesDeletesAndRestoresOnCancel)
{
    CScrRptData report(0);
    ThreeTables(report);
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        // Three items give four entries: the list ends with an empty one, which stands for the
        // position after the last item.
        EXPECT_EQ(ListTexts(dlg), (std::vector<std::string>{"A", "B", "C", ""}));
        EXPECT_EQ(Form(dlg).GetSelectedEntry(), 0);
        EXPECT_TRUE(IsControlEnabled(dlg, CScrRptDataEdit::IDC_EDIT));
        // The first item up and the last down change nothing.
        EXPECT_TRUE(Click(dlg, CScrRptDataEdit::IDC_UP));
        EXPECT_EQ(ListTexts(dlg), (std::vector<std::string>{"A", "B", "C", ""}));
        Select(dlg, 2);
        EXPECT_TRUE(Click(dlg, CScrRptDataEdit::IDC_DOWN));
        EXPECT_EQ(ListTexts(dlg), (std::vector<std::string>{"A", "B", "C", ""}));
        // C moves from entry 2 to entry 1 and the selection moves with it, so the deletes that
        // follow start at C.
        EXPECT_TRUE(Click(dlg, CScrRptDataEdit::IDC_UP));
        EXPECT_EQ(ListTexts(dlg), (std::vector<std::string>{"A", "C", "B", ""}));
        EXPECT_EQ(Form(dlg).GetSelectedEntry(), 1);
        // The first click deletes C and B slides into entry 1. The second deletes B, and the empty
        // entry ends up there with the selection still at 1.
        EXPECT_TRUE(Click(dlg, CScrRptDataEdit::IDC_DELETE));
        EXPECT_TRUE(Click(dlg, CScrRptDataEdit::IDC_DELETE));
        EXPECT_EQ(ListTexts(dlg), (std::vector<std::string>{"A", ""}));
        // The empty end entry is selected: nothing to edit or delete.
        EXPECT_EQ(Form(dlg).GetSelectedEntry(), 1);
        EXPECT_FALSE(IsControlEnabled(dlg, CScrRptDataEdit::IDC_EDIT));
        EXPECT_FALSE(IsControlEnabled(dlg, CScrRptDataEdit::IDC_DELETE));
        EXPECT_TRUE(Click(dlg, IDCANCEL));
    });
    // Cancel makes Edit return false, and the report gets back both the deleted items and their
    // old order.
    EXPECT_FALSE(report.Edit(m_pTop, &m_Registry));
    EXPECT_EQ(ItemTitles(report), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(ScrRptDataViewTest, EditorAddsBeforeTheSelectionAndDropsACancelledItem)
{
    CScrRptData report(0);
    ThreeTables(report);
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        Select(dlg, 1);
        // The answer for the item dialog is set before the click, since the click opens that
        // dialog modally on top of this one.
        platform::test::OnNextModalDialog([](CDialog& item) { EXPECT_TRUE(Click(item, IDCANCEL)); });
        EXPECT_TRUE(Click(dlg, CScrRptDataEdit::IDC_ADD_TABLE));
        // The cancelled table leaves no trace: three items and the empty end entry.
        EXPECT_EQ(ListTexts(dlg).size(), 4u);
        platform::test::OnNextModalDialog([](CDialog& item) { EXPECT_TRUE(Click(item, IDOK)); });
        // The graph takes entry 1, in front of the selected B. B moves to entry 2, and the list
        // grows to A, graph, B, C and the empty entry.
        EXPECT_TRUE(Click(dlg, CScrRptDataEdit::IDC_ADD_GRAPH));
        const std::vector<std::string> texts = ListTexts(dlg);
        ASSERT_EQ(texts.size(), 5u);
        EXPECT_EQ(texts[0], "A");
        EXPECT_EQ(texts[2], "B");
        // B stays selected.
        EXPECT_EQ(Form(dlg).GetSelectedEntry(), 2);
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(report.Edit(m_pTop, &m_Registry));
    ASSERT_EQ(report.GetItemCount(), 4u);
    EXPECT_EQ(report.GetItem(1)->GetItemKind(), CScrRptItem::KIND_GRAPH);
    EXPECT_EQ(report.GetItem(2)->GetTitle().ToUtf8(), "B");
}

TEST_F(ScrRptDataViewTest, EditorKeepsAnUnknownSetFirstAndTakesAChosenSet)
{
    // Registered after the fixture's Continuous, so it comes last in the combo, at entry 2, once
    // the unknown name has taken entry 0.
    m_Registry.Create(CStr(u"Pressures"));
    CScrRptData report(0);
    report.SetTitle(CStr(u"Chamber pressures"));
    report.SetRecordSetName(CStr(u"Lost set"));
    ThreeTables(report);
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        auto* pCombo = dynamic_cast<CZVComboBoxField*>(Form(dlg).FindField(CScrRptDataEdit::IDC_RECORD_SET));
        ASSERT_NE(pCombo, nullptr);
        ASSERT_EQ(pCombo->GetItemCount(), 3);
        EXPECT_EQ(pCombo->GetItemText(0).ToUtf8(), "Lost set");
        EXPECT_EQ(pCombo->GetItemText(1).ToUtf8(), "Continuous");
        // The unknown name stays selected, so opening the dialog does not by itself switch the
        // report to another set.
        EXPECT_EQ(pCombo->GetSelection(), 0);
        platform::PumpMessages();
        SaveShot(&dlg, "ScrRptDataEdit1055.png");
        pCombo->SetSelection(2, true);
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(report.Edit(m_pTop, &m_Registry));
    EXPECT_EQ(report.GetRecordSetName().ToUtf8(), "Pressures");
}

} // namespace
