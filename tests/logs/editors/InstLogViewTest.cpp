// The event-log view: its event numbers and selection, the check boxes a
// factory offers, the 250 lines and the live entries, the stored settings
// (also of older versions), the report dialog's start date and the
// report's limit and truncation; the event-log and file-list reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <set>
#include <sstream>

#include "core/BinaryIO.h"
#include "logs/LogsTestUtil.h"
#include "logs/editors/InstLogView.h"
#include "logs/editors/ListReportWriters.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/ReportHeaderData.h"
#include "reports/model/ReportTextData.h"
#include "logs/editors/ReportLogDlg.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestHooks.h"
#include "reports/model/ReportModel.h"
#include "reportui/reportout/ReportDestEditors.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/model/TableColumnInfo.h"
#include "reportui/reportout/ReportOutWindows.h"
#include "storage/FileManager.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVTextEditField.h"
#include "ui/ZVViewFrame.h"
#include "ui/statemachine/WindowTestSupport.h"

namespace {

using Settings = CInstLogViewSettings;

// A store in memory: every entry kept, the queries' limits recorded; with
// bHonourLimit false it yields every matching entry whatever the limit.
class CMemoryStore : public NInstLog::CData {
public:
    // The iterator owns its copy of the matching entries, so entries written to the store later do
    // not change a listing already begun. Past the end it gives the null entry instead of indexing
    // the vector.
    class CIt : public NInstLog::CIteratorImpl {
    public:
        explicit CIt(std::vector<NInstLog::SEventEntry> entries) : m_Entries(std::move(entries)) {}
        void Next() override { ++m_nAt; }
        bool AtEnd() const override { return m_nAt >= m_Entries.size(); }
        const NInstLog::SEventEntry& Current() const override
        {
            return AtEnd() ? NInstLog::GetNullEntry() : m_Entries[m_nAt];
        }

    private:
        std::vector<NInstLog::SEventEntry> m_Entries;
        std::size_t m_nAt = 0;
    };
    std::shared_ptr<NInstLog::CIteratorImpl> CreateIterator(int nLimit, const NInstLog::SEventFilter& filter) override
    {
        // The limit is noted as it was passed, before the filter and the cut, so a test sees what
        // the caller asked for and not how many entries came back.
        limits.push_back(nLimit);
        std::vector<NInstLog::SEventEntry> found;
        for (const auto& entry : entries)
            if (filter.SelectsEvent(entry.GetEvent()) && filter.IsWithinBounds(entry.m_Time))
                found.push_back(entry);
        // Newest first to cut, then the order asked for.
        std::reverse(found.begin(), found.end());
        // The list is newest first here, so the cut drops the oldest: of 260 entries with a limit
        // of 250, the first 10 written go. Newest means last written, since the times are not
        // compared. A limit of 0 or less cuts nothing.
        if (bHonourLimit && nLimit > 0 && found.size() > static_cast<std::size_t>(nLimit))
            found.resize(static_cast<std::size_t>(nLimit));
        // Undoes the first reversal, so a filter that does not ask for newest first gets the
        // entries in the order they were written.
        if (!filter.m_bNewestFirst)
            std::reverse(found.begin(), found.end());
        return std::make_shared<CIt>(std::move(found));
    }
    void Write(const NInstLog::SEventEntry& entry) override { entries.push_back(entry); }

    std::vector<NInstLog::SEventEntry> entries;
    std::vector<int> limits;
    bool bHonourLimit = true;
};

// Gives each test a log over a memory store and a visible frame for the view. The test shares the
// store with the config, so it can read the recorded limits and add entries without going through
// the log.
class InstLogViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        CDateTime::SetTextFormattingAvailable(true);
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), true);
        m_pOwner = logstest::MakeConfig(1, u"5A1234");
        logstest::MakeUnitFolder(*m_pOwner);
        m_pConfig = std::make_shared<CInstLogConfig>(m_pOwner);
        m_pStore = std::make_shared<CMemoryStore>();
        m_pConfig->SetData(m_pStore);
        m_pLog = CreateInstLog(m_pConfig);
        m_pFrame = new CZVViewFrame;
        ASSERT_TRUE(m_pFrame->CreateEx(0, u"TestFrame", u"Event log", WS_OVERLAPPEDWINDOW, CRect(0, 0, 760, 480),
                                       nullptr, 0));
        // A child window counts as visible only while its parents are shown, so the visibility
        // checks on the boxes need the frame on screen.
        m_pFrame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // A frame whose window is already gone is not destroyed a second time.
        if (::IsWindow(m_pFrame->GetSafeHwnd()))
            m_pFrame->DestroyWindow();
        // Messages left over from the windows are handled while the log, the config and the
        // manager still exist, so the resets have to come after this.
        platform::PumpMessages();
        m_pLog.reset();
        m_pConfig.reset();
        m_pManager.reset();
        // The factory maker and the text formatting switch belong to their classes, not to the
        // fixture, so they are put back for the tests that follow.
        CInstLogConfig::SetViewFactoryMaker(nullptr);
        CDateTime::SetTextFormattingAvailable(false);
    }
    // The offered array has one byte for each of the six check boxes, all offered by default. The
    // view is a child of the frame: a test may destroy it itself or leave it to the frame.
    CInstLogView* MakeView(std::array<BYTE, 6> offered = {1, 1, 1, 1, 1, 1}, BYTE bNumbers = 0)
    {
        CRect client;
        m_pFrame->GetClientRect(&client);
        return new CInstLogView(m_pLog, m_pFrame, client, m_pOwner, offered, bNumbers);
    }
    // The time is given by the caller, so the order of the entries does not depend on the clock.
    void Log(std::int32_t nEvent, const std::string& text, std::int64_t nTime)
    {
        m_pLog->LogMessage(nEvent, CDateTime(nTime), CStr::FromUtf8(text), false);
    }

    std::unique_ptr<CFileManager> m_pManager;
    std::shared_ptr<logstest::CTestConfig> m_pOwner;
    std::shared_ptr<CInstLogConfig> m_pConfig;
    std::shared_ptr<CMemoryStore> m_pStore;
    std::shared_ptr<CInstLog> m_pLog;
    CZVViewFrame* m_pFrame = nullptr;
};

// Order and repeats are lost here, so the tests that use it check only which events are selected.
std::set<std::int32_t> AsSet(const std::vector<std::int32_t>& v)
{
    return std::set<std::int32_t>(v.begin(), v.end());
}

TEST(InstLogViewRules, EventNumbersOfTheText)
{
    // The vectors are compared in order: numbers come out as they stand in the text, a repeated 12
    // appears once, 0 is dropped and any other character separates, as in "3x4;5". A star yields
    // 7, but "* 12" gives 7 alone while "12 *" gives 12 and 7, and "*5" gives only 5. A number too
    // large for 32 bits becomes 0x7FFFFFFF.
    const struct {
        const char16_t* pszText;
        std::vector<std::int32_t> expected;
    } cases[] = {
        {u"12, 15 12", {12, 15}}, {u"*", {7}},      {u"0", {}},          {u"a*", {}},
        {u"* 12", {7}},           {u"12 *", {12, 7}}, {u"", {}},         {u"3x4;5", {3, 4, 5}},
        {u"*5", {5}},             {u"007", {7}},    {u"99999999999", {0x7FFFFFFF}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Settings::ParseEventNumbers(CStr(c.pszText))) << CStr(c.pszText).ToUtf8();
}

TEST_F(InstLogViewTest, CheckingEventTwoSelectsTheGenericEvents)
{
    std::vector<NInstLog::CEventDescPtr> descs;
    m_pLog->ListDescs(descs);
    // Index i of the array is the flag of check box i. Flag 2 alone widens to events 0 to 5, while
    // flag 0 alone, further down, stays at event 0.
    const std::array<WORD, 6> onlyTwo{0, 0, 1, 0, 0, 0};
    EXPECT_EQ((std::set<std::int32_t>{0, 1, 2, 3, 4, 5}), AsSet(Settings::BuildSelection(onlyTwo, CStr(), descs)));
    // Flag 5 selects the numbers of the text and not event 5 itself.
    const std::array<WORD, 6> numbers{0, 0, 0, 0, 0, 1};
    EXPECT_EQ((std::set<std::int32_t>{12, 15}), AsSet(Settings::BuildSelection(numbers, CStr(u"12, 15 12"), descs)));
    // The text counts only under flag 5.
    const std::array<WORD, 6> first{1, 0, 0, 0, 0, 0};
    EXPECT_EQ((std::set<std::int32_t>{0}), AsSet(Settings::BuildSelection(first, CStr(u"12"), descs)));
}

TEST_F(InstLogViewTest, TheUnitFactoryOffersEventsZeroToTwo)
{
    InstallInstLogViews();
    // The fixture's log was made before the views were installed, so a second config and log are
    // made here, over the same store.
    auto pConfig = std::make_shared<CInstLogConfig>(m_pOwner);
    pConfig->SetData(m_pStore);
    auto pLog = CreateInstLog(pConfig);
    CRect client;
    m_pFrame->GetClientRect(&client);
    // The dispatch result is cast at run time, so a window of another type gives null and stops
    // the test at the next line.
    auto* pView = dynamic_cast<CInstLogView*>(InstLogDispatch(pLog, m_pFrame, client, 0));
    ASSERT_NE(nullptr, pView);
    for (int i = 0; i < 6; ++i) {
        // A box that is not offered must be both hidden and have its flag at 0; otherwise an event
        // could be selected with no box to switch it off.
        EXPECT_EQ(i < 3, pView->GetCheck(i)->IsWindowVisible() != FALSE) << i;
        if (i >= 3) {
            EXPECT_EQ(0, pView->GetSettings().GetFlag(i)) << i;
        }
        else
            EXPECT_EQ(1, pView->GetSettings().GetFlag(i)) << i;
    }
    EXPECT_FALSE(pView->GetNumbersField()->IsWindowVisible());
    // The view goes before the local log and config it was made for, which end with this test and
    // not in TearDown.
    pView->DestroyWindow();
}

TEST_F(InstLogViewTest, TwoHundredFiftyLinesAndALiveEntryOnTop)
{
    for (int i = 0; i < 260; ++i)
        Log(2, "entry " + std::to_string(i), 1700000000 + i);
    CInstLogView* pView = MakeView();
    ASSERT_EQ(250, pView->GetLineCount());
    statetest::SavePicture(m_pFrame, "event_log_view.png");
    EXPECT_NE(std::string::npos, pView->GetLine(0).ToUtf8().find("entry 259"));
    EXPECT_NE(std::string::npos, pView->GetLine(249).ToUtf8().find("entry 10"));
    Log(2, "the newest", 1700001000);
    ASSERT_EQ(250, pView->GetLineCount());
    EXPECT_NE(std::string::npos, pView->GetLine(0).ToUtf8().find("the newest"));
    EXPECT_NE(std::string::npos, pView->GetLine(249).ToUtf8().find("entry 11"));
    // An event that is not selected does not enter (event 2 selects every
    // generic event).
    pView->GetCheck(2)->SetCheck(0);
    pView->GetCheck(3)->SetCheck(0);
    // The boxes were set directly, so the handler is called by hand to carry their state into the
    // filter.
    pView->OnCheck(nullptr);
    // Event 2 on its own would bring back 0 to 5, so both it and 3 have to be off before 3 leaves
    // the selection.
    EXPECT_EQ((std::set<std::int32_t>{0, 1, 4}), AsSet(pView->GetFilter().m_Selection));
    Log(3, "service", 1700001001);
    EXPECT_EQ(std::string::npos, pView->GetLine(0).ToUtf8().find("service"));
}

TEST_F(InstLogViewTest, TheSettingsAreKeptInTheStatusFile)
{
    {
        CInstLogView* pView = MakeView();
        pView->GetCheck(1)->SetCheck(0);
        pView->OnCheck(nullptr);
        pView->DestroyWindow();
    }
    // The first view is already destroyed, so its cleared flag 1 can arrive here only through the
    // stored settings. Flag 0 shows that the other boxes were not cleared with it.
    CInstLogView* pAgain = MakeView();
    EXPECT_EQ(0, pAgain->GetSettings().GetFlag(1));
    EXPECT_EQ(1, pAgain->GetSettings().GetFlag(0));
}

TEST(InstLogViewSettingsRecord, OlderVersionsAndTheCurrentOne)
{
    // Without a manager and a file the settings serve as a plain record, written to and read from
    // a stream.
    CInstLogViewSettings settings(nullptr, CFileSpec());
    settings.SetFlag(3, 0);
    settings.GetText() = CStr(u"12 15");
    std::stringstream ss;
    ASSERT_NE(0, settings.Write(ss));
    // The size is worked out apart from the writing, so a field added to one and not to the other
    // shows up here.
    EXPECT_EQ(settings.GetSize(), ss.str().size());
    halden::test::OfferFuzzSeed("instlogview_v4", ss.str());
    CInstLogViewSettings back(nullptr, CFileSpec());
    ASSERT_NE(0, back.Read(ss));
    EXPECT_EQ(0, back.GetFlag(3));
    EXPECT_EQ(CStr(u"12 15"), back.GetText());

    // Version 2: four flags, no text.
    std::stringstream v2;
    // The old record is put together by hand: the version byte, the report destination and four
    // 16-bit flags, with nothing after them.
    NBinaryIO::WriteU8(v2, 2);
    CReportDest dest(REPORT_DEST_PRINTER, CFileSpec(), 1, 2, 0, 1);
    ASSERT_NE(0, dest.Write(v2));
    for (int i = 0; i < 4; ++i)
        NBinaryIO::WriteU16(v2, 1);
    halden::test::OfferFuzzSeed("instlogview_v2", v2.str());
    CInstLogViewSettings old(nullptr, CFileSpec());
    // The text is filled beforehand so that the read has to clear it; on a fresh object an
    // untouched text would be empty as well.
    old.GetText() = CStr(u"left over");
    ASSERT_NE(0, old.Read(v2));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(1, old.GetFlag(i)) << i;
    // Flags 4 and 5 are not in a version 2 record and have to come out as 0.
    EXPECT_EQ(0, old.GetFlag(4));
    EXPECT_EQ(0, old.GetFlag(5));
    EXPECT_TRUE(old.GetText().IsEmpty());
    EXPECT_EQ(REPORT_DEST_PRINTER, old.GetDest().GetKind());

    // A cut record is refused.
    std::string cut = ss.str().substr(0, ss.str().size() - 3);
    // The stream's string is still whole after the earlier read, so the cut takes the last three
    // bytes of a full record. The read must report 0 instead of accepting the part that is there.
    std::stringstream bad(cut);
    CInstLogViewSettings kept(nullptr, CFileSpec());
    EXPECT_EQ(0, kept.Read(bad));
}

TEST_F(InstLogViewTest, TheReportDialogsStartDate)
{
    InstallReportOutWindows(nullptr, nullptr);
    CInstLogView* pView = MakeView();
    CReportDest dest(REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1);
    // The hook is set before DoModal, which returns only when the dialog has closed; the check
    // therefore runs inside the open dialog, and the hook then ends it. Each run makes a new
    // dialog, which takes up the start date stored just before.
    auto run = [&](const std::function<void(CReportLogDlg&)>& check) {
        CReportLogDlg dialog(pView, dest, m_pOwner);
        platform::test::OnNextModalDialog([&](CDialog& d) {
            check(static_cast<CReportLogDlg&>(d));
            d.EndDialog(IDCANCEL);
        });
        dialog.DoModal();
    };
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The tm fields count years from 1900 and months from 0, so 126 and 0 become 2026 and 1.
    const CDateTimeCtrl::SDate today{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    // A stored 0 or a negative number does not count as a date, and the picker falls back to
    // today.
    for (const char16_t* pszStored : {u"0", u"-5"}) {
        m_pOwner->WriteString(CStr(u"LogStartDate"), CStr(pszStored));
        run([&](CReportLogDlg& d) {
            ASSERT_NE(nullptr, d.GetPicker());
            EXPECT_EQ(today, d.GetPicker()->GetDate());
        });
    }
    m_pOwner->WriteString(CStr(u"LogStartDate"), CStr(u"1700000000"));
    run([&](CReportLogDlg& d) {
        // This moment is 22:13:20 UTC on 14 November 2023, which is already the 15th in zones two
        // or more hours ahead. The expected day is therefore worked out in local time and not
        // written down as a constant.
        const std::time_t t = 1700000000;
        std::tm day{};
        localtime_r(&t, &day);
        EXPECT_EQ((CDateTimeCtrl::SDate{day.tm_year + 1900, day.tm_mon + 1, day.tm_mday}), d.GetPicker()->GetDate());
        statetest::SavePicture(&d, "event_log_report_dialog.png");
    });
    // OK keeps the day's local midnight and stores it.
    CReportLogDlg dialog(pView, dest, m_pOwner);
    platform::test::OnNextModalDialog([&](CDialog& d) { EXPECT_TRUE(platform::test::ClickControl(&d, IDOK)); });
    ASSERT_EQ(IDOK, dialog.DoModal());
    std::tm midnight = local;
    const std::time_t t = 1700000000;
    localtime_r(&t, &midnight);
    midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
    // With -1 mktime decides itself whether summer time holds at midnight. The flag left from
    // 1700000000 belongs to another hour of the day and could be wrong on a day when the clocks
    // change.
    midnight.tm_isdst = -1;
    EXPECT_EQ(static_cast<std::int64_t>(std::mktime(&midnight)), dialog.GetStartTime());
    CStr strStored;
    m_pOwner->ReadString(CStr(u"LogStartDate"), strStored, CStr());
    // The start time is stored as decimal text, the same form the dialog read above.
    EXPECT_EQ(std::to_string(dialog.GetStartTime()), strStored.ToUtf8());
}

TEST_F(InstLogViewTest, TheReportsLimitAndItsTruncationRow)
{
    CInstLogView* pView = MakeView({1, 1, 1, 1, 1, 1}, 1);
    for (WORD nKind : {REPORT_DEST_FILE, REPORT_DEST_SCREEN, REPORT_DEST_PRINTER}) {
        pView->GetSettings().GetDest().SetKind(nKind);
        // Queries made before this report are forgotten, so the count of one covers only the
        // report's own query.
        m_pStore->limits.clear();
        const CInstLogView::SReportRows rows = pView->CollectReportRows(0);
        ASSERT_EQ(1u, m_pStore->limits.size());
        // The limit depends on the kind of destination: 8000 entries for a file, 10000 for the
        // screen and the printer.
        EXPECT_EQ(nKind == REPORT_DEST_FILE ? 8000 : 10000, m_pStore->limits[0]) << nKind;
    }
    // A store that yields more than asked: the listing ends in the row.
    m_pStore->bHonourLimit = false;
    // The entries go straight into the store, two more than a file report takes. The expression
    // gives event 9 for an even i and event 0 for an odd one.
    for (int i = 0; i < 8002; ++i)
        m_pStore->entries.push_back(NInstLog::SEventEntry(m_pConfig->GetDesc(9 - (i % 2) * 9, 1),
                                                          CStr(u"x"), CDateTime(1700000000 + i)));
    pView->GetSettings().GetDest().SetKind(REPORT_DEST_FILE);
    const CInstLogView::SReportRows rows = pView->CollectReportRows(0);
    // 8000 entries and the closing row make 8001. That row has its text in the message column and
    // a blank in the dates and events, and the numbers grow with it, so the columns stay equally
    // long.
    ASSERT_EQ(8001u, rows.messages.size());
    EXPECT_EQ(CStr(4602u), rows.messages.back());
    EXPECT_EQ(CStr(u" "), rows.dates.back());
    EXPECT_EQ(CStr(u" "), rows.events.back());
    ASSERT_EQ(8001u, rows.numbers.size());
}

TEST(ListReports, TheEventLogReportsColumns)
{
    const std::vector<CStr> dates{CStr(u"1/2/2026")}, times{CStr(u"10:00")}, events{CStr(u"Message:")},
        messages{CStr(u"hello")};
    for (bool bNumbers : {false, true}) {
        // An empty vector stands for a report without event numbers.
        const std::vector<CStr> numbers = bNumbers ? std::vector<CStr>{CStr(u"5")} : std::vector<CStr>{};
        auto pModel = CInstLogReportWriter::Build(dates, times, events, numbers, messages, CStr(u"5A1234"), 1);
        ASSERT_EQ(1u, pModel->GetPageCount());
        CReportTableData* pTable = nullptr;
        CReportTypeData* pPage = pModel->GetPage(0);
        for (std::size_t i = 0; i < pPage->GetItemCount(); ++i)
            if (auto* p = dynamic_cast<CReportTableData*>(pPage->GetItem(i)))
                pTable = p;
        ASSERT_NE(nullptr, pTable);
        // The 30 units the event column gains with numbers are taken from the message column, so
        // both layouts add up to 670.
        const std::vector<int> expected = bNumbers ? std::vector<int>{70, 100, 130, 370} : std::vector<int>{70, 100, 100, 400};
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_EQ(expected[c], pTable->GetInfo(c)->m_nColumnWidth) << bNumbers << c;
        // The number has no column of its own: it is joined to the event's text and followed by
        // blanks.
        EXPECT_EQ(bNumbers ? "Message: 5       " : "Message:", pTable->GetInfo(2)->GetCellText(0).ToUtf8());
        EXPECT_EQ("hello", pTable->GetInfo(3)->GetCellText(0).ToUtf8());
    }
}

TEST(ListReports, TheFileListNumbersItsRowsAndHidesAnEmptyStatus)
{
    // The replaced source answers from the name alone, so the listed files need not exist.
    CFileListReportWriter::SetFileInfoSource([](const CFileSpec& file) {
        CFileListReportWriter::SFileInfo info;
        info.strDescription = file.GetName();
        info.bHasStatus = file.GetExtension().CompareNoCase(CStr(u".SMP")) == 0;
        // The status text is filled for every file, so a hidden column must come from bHasStatus
        // and not from an empty text.
        info.strStatus = CStr(u"Complete");
        return info;
    });
    const std::vector<CFileSpec> plain{CFileSpec(u"/d/a.TXT"), CFileSpec(u"/d/b.TXT"), CFileSpec(u"/d/c.TXT")};
    auto table = [](CReportModel& model) {
        CReportTypeData* pPage = model.GetPage(0);
        for (std::size_t i = 0; i < pPage->GetItemCount(); ++i)
            if (auto* p = dynamic_cast<CReportTableData*>(pPage->GetItem(i)))
                return p;
        // The cast gives both returns the same type, which the deduced return type of the lambda
        // requires.
        return static_cast<CReportTableData*>(nullptr);
    };
    auto pModel = CFileListReportWriter::Build(CStr(u"List Files"), plain);
    CReportTableData* pTable = table(*pModel);
    ASSERT_NE(nullptr, pTable);
    for (std::size_t r = 0; r < 3; ++r)
        EXPECT_EQ(std::to_string(r + 1), pTable->GetInfo(0)->GetCellText(r).ToUtf8());
    EXPECT_EQ("b.TXT", pTable->GetInfo(1)->GetCellText(1).ToUtf8());
    // None of the three files has a status, so column 5 is hidden, though it keeps its width of
    // 120 in the check below.
    EXPECT_FALSE(pTable->GetInfo(5)->IsVisible());
    const std::vector<int> widths{45, 110, 70, 100, 200, 120};
    for (std::size_t c = 0; c < 6; ++c)
        EXPECT_EQ(widths[c], pTable->GetInfo(c)->m_nColumnWidth) << c;
    // Any justification other than 0 satisfies this check.
    EXPECT_EQ(2, pTable->GetInfo(0)->GetJustify() == 0 ? 0 : 2);

    // One file with a status among the two is enough to show the column.
    const std::vector<CFileSpec> samples{CFileSpec(u"/d/a.SMP"), CFileSpec(u"/d/b.TXT")};
    auto pSamples = CFileListReportWriter::Build(CStr(u"List Files"), samples);
    EXPECT_TRUE(table(*pSamples)->GetInfo(5)->IsVisible());
    EXPECT_EQ("Complete", table(*pSamples)->GetInfo(5)->GetCellText(0).ToUtf8());
    EXPECT_EQ(CStr(u"/d/List"), CFileListReportWriter::DefaultFile(samples).GetPath());
    // The source is shared by all file lists, so it is taken out again before other tests run.
    CFileListReportWriter::SetFileInfoSource(nullptr);
}

TEST(ListReports, TheEventLogsHeaderNamesTheUnit)
{
    // The columns are all empty, and the header must be built even so.
    auto pModel = CInstLogReportWriter::Build({}, {}, {}, {}, {}, CStr(u"5A1234"), 2);
    CReportTypeData* pPage = pModel->GetPage(0);
    CReportHeaderData* pHeader = nullptr;
    for (std::size_t i = 0; i < pPage->GetItemCount(); ++i)
        if (auto* p = dynamic_cast<CReportHeaderData*>(pPage->GetItem(i)))
            pHeader = p;
    ASSERT_NE(nullptr, pHeader);
    EXPECT_EQ(CStr(4595u), pHeader->GetCaptionItem().GetText());
    // Header columns are found by id, counted up from kFirstColumnId: the program's name first,
    // the unit beside it.
    const CDataSetColumn* pProgram = pHeader->GetColumn(CReportHeaderData::kFirstColumnId);
    const CDataSetColumn* pUnit = pHeader->GetColumn(CReportHeaderData::kFirstColumnId + 1);
    ASSERT_TRUE(pProgram != nullptr && pUnit != nullptr);
    ASSERT_GE(pProgram->GetCount(), 1u);
    ASSERT_GE(pUnit->GetCount(), 1u);
    EXPECT_EQ("Halden", pProgram->GetText(0).ToUtf8());
    // The first row beside the program's name: the serial number and the
    // unit's number.
    CStr line = pUnit->GetText(0);
    // Blanks at the end are dropped, so only the content of the line is compared.
    line.TrimRight();
    EXPECT_EQ("5A1234  Unit 2", line.ToUtf8());
}

TEST(ListReports, TheFileListsHeaderNamesTheList)
{
    auto pModel = CFileListReportWriter::Build(CStr(u"List Files"), {CFileSpec(u"/d/a.TXT")});
    CReportTypeData* pPage = pModel->GetPage(0);
    CReportHeaderData* pHeader = nullptr;
    for (std::size_t i = 0; i < pPage->GetItemCount(); ++i)
        if (auto* p = dynamic_cast<CReportHeaderData*>(pPage->GetItem(i)))
            pHeader = p;
    ASSERT_NE(nullptr, pHeader);
    EXPECT_EQ("List Files", pHeader->GetCaptionItem().GetText().ToUtf8());
    const CDataSetColumn* pLine = pHeader->GetColumn(CReportHeaderData::kFirstColumnId);
    ASSERT_NE(nullptr, pLine);
    ASSERT_GE(pLine->GetCount(), 1u);
    EXPECT_EQ("Halden", pLine->GetText(0).ToUtf8());
    // The page title is a text of its own; the name given to Build appears only in the header's
    // caption.
    EXPECT_EQ(CStr(4010u), pPage->GetTitle());
}

} // namespace
