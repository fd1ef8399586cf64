// The report frame, its view and the output routine: naming of the target
// file, the frame's selection operations, the splitter's stored share, the
// wheel, printing to the test printer, and the file exports read back by
// independent readers (the report model, python3-xlrd, poppler's tools).
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../ReportUiTest.h"
#include "core/LogonAccess.h"
#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "platform/PrivateProfile.h"
#include "platform/ui/Frame.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ScrollBar.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"
#include "reportui/RSysSplitterWnd.h"
#include "reportui/ReportTypeWin.h"
#include "reportui/graph/ReportGraphWin.h"
#include "reportui/reportout/RSPrintDlg.h"
#include "reportui/reportout/RSysView.h"
#include "reportui/reportout/ReportFrame.h"
#include "reportui/reportout/TBRptSel.h"
#include "sample/SampleReports.h"
#include "reports/model/XlsSheetWriter.h"
#include "storage/ReportDest.h"
#include "support/MainWindow.h"
#include "support/MouseWheel.h"

namespace fs = std::filesystem;

namespace {

using halden::test::RunTool;

std::string ReadBytes(const fs::path& path) { return halden::test::ReadFileText(path); }

std::string Str(const fs::path& p) { return p.string(); }

// The page count pdfinfo reads; -1 when it reads none.
int PdfPages(const std::string& path)
{
    // The single quotes keep a path with blanks in one argument of the command line.
    const std::string info = RunTool("pdfinfo '" + path + "'");
    const std::size_t at = info.find("Pages:");
    // The 6 is the length of "Pages:". std::atoi skips the blanks after it and stops at the line
    // end, so "Pages:   6" followed by more lines gives 6. The -1 keeps a tool run without that
    // line apart from a page count, so a comparison with an expected count fails.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Gives each test a main window, an empty printing folder path under the home folder and a list of
// the report frames now open. m_listed is filled and emptied by the two callbacks set in SetUp,
// which hold a pointer to this fixture; the main window is therefore closed in TearDown, while the
// fixture still lives. The static helpers build a model, open a frame on it and read back what the
// view shows.
class ReportFrameTest : public ReportUiTest {
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        InstallReportGraphWindow();
        m_pMain = m_Main.Open({1000, 760});
        ASSERT_NE(m_pMain, nullptr);
        m_folder = halden::test::HomeFolder();
        // A share stored by an earlier test, such as the 0.05 written for the wheel test, would
        // move the splitter bar in the next one. Without the file the splitter starts from its
        // default of 0.2. Removing a file that is not there is no error.
        fs::remove(CRSysSplitterWnd::GetSettingsPath());
        platform::SetTestPrintFolder((m_folder / "printed").u16string());
        fs::create_directories(m_folder / "printed");
        // The first callback adds a frame as it opens, the second takes out the one that closes.
        // Between them m_listed.size() counts open frames, which is how the output tests see that
        // a hidden frame has been created and then ended.
        InstallReportFrameList([this](CWnd*, CWnd* pFrame) { m_listed.push_back(pFrame); },
                            [this](CWnd*, CWnd* pFrame) { std::erase(m_listed, pFrame); });
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // The frames left in the main window go first, while the printing settings and the base
        // fixture are still as the test had them.
        m_Main.Close();
        platform::SetTestPrintFolder(u"");
        // The setting belongs to the platform layer and not to this object, so a test that took
        // the printers away would leave the following tests without one.
        platform::SetTestPrintersAbsent(false);
        ReportUiTest::TearDown();
    }

    // A report whose last text item lies on the given page (from 1) of an
    // A4 page at the test printer, with a header.
    static CReportTypeData& AddReport(CReportModel& model, const char16_t* title, int nPages, bool bTable = false)
    {
        // The model owns the page; the returned reference stays good after the unique_ptr is moved
        // into a frame, which lets the tests compare it with the shown report. It must not be used
        // after DeleteReport for that page.
        CReportTypeData& page = model.AddPage(CStr(title));
        page.AddItem(CReportDataItemBase::kHeader);
        CReportTextData& text = page.AddTextItem();
        text.SetRect({50, 0, 700, 40}, false);
        text.SetCaptionText(CStr(title));
        // The title item already fills page one, so one page needs no round. For nPages 3 the
        // items stand at 1100 and 2200, one on the second page and one on the third, and the page
        // count follows from these positions alone.
        for (int p = 1; p < nPages; ++p) {
            CReportTextData& more = page.AddTextItem();
            more.SetRect({50, 1100 * p, 700, 1100 * p + 40}, false);
            more.SetCaptionText(CStr(u"more"));
        }
        if (bTable) {
            CReportTableData& table = page.AddTableItem();
            table.SetRect({50, 100, 700, 300}, false);
            (void)table;
        }
        return page;
    }
    CReportFrame* Open(std::unique_ptr<CReportModel> model, int nKind = REPORT_DEST_SCREEN)
    {
        // The tests end the frame with DestroyWindow and do not delete it. The failed-creation
        // check is an EXPECT because gtest's ASSERT macros return without a value and cannot stand
        // in a function that returns a pointer.
        auto* pFrame = new CReportFrame;
        EXPECT_TRUE(pFrame->CreateReportWindow(m_pMain, std::move(model), nKind));
        // A fixed size gives the layout, the scroll ranges and the bar's button places the same
        // start in each test. The messages are pumped afterwards so that sizing and painting are
        // done before the caller measures anything.
        pFrame->MoveWindow(0, 0, 900, 700, TRUE);
        pFrame->ShowWindow(SW_SHOW);
        platform::PumpMessages();
        return pFrame;
    }
    static std::vector<std::u16string> TabTitles(CRSysView& view)
    {
        std::vector<std::u16string> titles;
        for (int i = 0; i < view.GetTabCtrl().GetItemCount(); ++i)
            titles.push_back(view.GetTabCtrl().GetItemText(i));
        return titles;
    }
    static CReportTypeData* Shown(CRSysView& view)
    {
        // A null result has two sources, a view without a splitter and a splitter that shows no
        // report. Tests for which the difference matters check GetSplitter themselves.
        return view.GetSplitter() != nullptr ? view.GetSplitter()->GetShownReport() : nullptr;
    }

    // Members are built in the order of their declaration, and m_Main takes m_App in its
    // initializer, so the application object has to stand before it.
    CWinApp m_App;
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
    fs::path m_folder;
    std::vector<CWnd*> m_listed;
};

// ---- naming ----------------------------------------------------------------------------------

TEST_F(ReportFrameTest, TheStarOfTheTargetTakesTheSampleNameAndTheFormatTheExtension)
{
    struct Case {
        const char16_t* file;
        WORD format;
        const char16_t* expected;
    };
    // What stands between the star and the dot is dropped: in "Report_*x.rep" the x goes and "ABC"
    // takes the place of the star, giving "Report_ABC.PDF". Format 4 brings no extension of its
    // own, so ".rep" stays. A name without a star keeps its stem and changes its extension only.
    const Case cases[] = {
        {u"/data/out/*", EXPORT_FILE_XLS, u"/data/out/ABC.XLS"},
        {u"/data/out/Run*.rep", EXPORT_FILE_TXT, u"/data/out/RunABC.TXT"},
        {u"/data/out/Report_*x.rep", EXPORT_FILE_PDF, u"/data/out/Report_ABC.PDF"},
        {u"/data/out/*.rep", 4, u"/data/out/ABC.rep"},
        {u"/data/out/plain.rep", EXPORT_FILE_ECD, u"/data/out/plain.ECD"},
        // The format's extension in another case stays as named.
        {u"/data/out/LEAK0001.ecd", EXPORT_FILE_ECD, u"/data/out/LEAK0001.ecd"},
        {u"/data/out/Run*.Pdf", EXPORT_FILE_PDF, u"/data/out/RunABC.Pdf"},
    };
    for (const Case& c : cases) {
        // The sample's folder and extension must leave no trace: of "/samples/ABC.SMP" only "ABC"
        // enters the result. The paths are compared as text, so nothing has to exist at
        // "/data/out".
        const CReportDest dest(REPORT_DEST_FILE, CFileSpec(c.file), 1, 1, c.format, 1);
        EXPECT_EQ(MakeReportTarget(dest, CFileSpec(u"/samples/ABC.SMP")).GetPath().ToU16String(),
                  std::u16string(c.expected));
    }
}

TEST_F(ReportFrameTest, FileDestinationsWriteTheirFileAndCloseTheHiddenFrame)
{
    const fs::path out = m_folder / "out";
    fs::create_directories(out);
    // One run of the output routine into the out folder. The model is handed over with its
    // ownership, so each call builds a fresh one.
    auto output = [&](const std::u16string& name, WORD format) {
        auto model = std::make_unique<CReportModel>();
        AddReport(*model, u"Isotherm", 1);
        const CReportDest dest(REPORT_DEST_FILE, CFileSpec(CStr((out.u16string() + u"/" + name).c_str())), 1, 1,
                               format, 1);
        OutputReportModel(m_pMain, std::move(model), dest, CFileSpec(u"/samples/ABC.SMP"));
        // The frame is still listed here because its close has been posted and not yet handled;
        // the pump below delivers it. The file is written before that, within the call. Both
        // checks also run for the call that writes nothing, so a failed export has to close its
        // frame too.
        EXPECT_EQ(m_listed.size(), 1u);
        platform::PumpMessages();
        EXPECT_TRUE(m_listed.empty()) << "the posted close ends the frame";
    };
    output(u"*", EXPORT_FILE_XLS);
    EXPECT_TRUE(fs::exists(out / "ABC.XLS"));
    output(u"Run*.rep", EXPORT_FILE_TXT);
    ASSERT_TRUE(fs::exists(out / "RunABC.TXT"));
    {
        // UTF-16LE with its mark, every line ended by CR LF and by nothing
        // else.
        const std::string bytes = halden::test::ReadFileText(out / "RunABC.TXT");
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));
        std::u16string text;
        // Each pair of bytes is one UTF-16 unit with the low byte first: 0D 00 becomes 0x000D. The
        // casts to std::uint8_t are needed because a char of 0x80 or more may be negative and
        // would then set the upper bits of the unit.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(char16_t(std::uint8_t(bytes[i]) | (std::uint8_t(bytes[i + 1]) << 8)));
        std::size_t lines = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'\n') {
                ++lines;
                EXPECT_TRUE(i > 0 && text[i - 1] == u'\r') << "a line feed alone at " << i;
            } else if (text[i] == u'\r') {
                EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == u'\n') << "a carriage return alone at " << i;
            }
        }
        // Without lines the loop above would pass having checked nothing.
        EXPECT_GT(lines, 1u);
    }
    // Format 4 keeps the extension: "*.rep" writes the native file, which
    // the report model reads back.
    output(u"*.rep", 4);
    CReportModel back;
    ASSERT_EQ(back.LoadFromFile(CStr((out / "ABC.rep").u16string().c_str())), 0);
    ASSERT_EQ(back.GetPageCount(), 1u);
    EXPECT_EQ(back.GetPage(0)->GetTitle(), CStr(u"Isotherm"));
    // An extension of no known kind writes nothing and says so.
    const std::size_t before = Posted().size();
    output(u"*.xyz", 4);
    EXPECT_FALSE(fs::exists(out / "ABC.xyz"));
    EXPECT_GT(Posted().size(), before);
}

TEST_F(ReportFrameTest, OnScreenTheFrameIsShownWithARepFileNameAndAKindAboveTwoShowsToo)
{
    // The second round gives a kind that is none of the named destinations; it must be treated
    // like the screen and neither print nor write a file.
    for (WORD kind : {WORD(REPORT_DEST_SCREEN), WORD(7)}) {
        auto model = std::make_unique<CReportModel>();
        model->SetTitle(CStr(u"Reports ABC"));
        AddReport(*model, u"Isotherm", 1);
        CReportDest dest(kind, CFileSpec(u"/data/out/*.XLS"), 1, 1, EXPORT_FILE_XLS, 1);
        dest.SetKind(kind);
        OutputReportModel(m_pMain, std::move(model), dest, CFileSpec(u"/samples/ABC.SMP"));
        platform::PumpMessages();
        ASSERT_EQ(m_listed.size(), 1u);
        auto* pFrame = dynamic_cast<CReportFrame*>(m_listed.front());
        ASSERT_NE(pFrame, nullptr);
        EXPECT_TRUE(pFrame->IsWindowVisible());
        // On screen the destination's format has no say. Although both the file name and the
        // format ask for XLS, the frame carries the native extension, while the star is still
        // filled from the sample: "*.XLS" becomes "ABC.REP".
        EXPECT_EQ(pFrame->GetFileName().ToU16String(), u"/data/out/ABC.REP");
        EXPECT_NE(pFrame->GetBar(), nullptr);
        pFrame->DestroyWindow();
        platform::PumpMessages();
        EXPECT_TRUE(m_listed.empty());
    }
}

// ---- the frame's selection -------------------------------------------------------------------

TEST_F(ReportFrameTest, DeletingHidingAndSelectingReportsFollowTheShownReport)
{
    auto model = std::make_unique<CReportModel>();
    CReportTypeData& a = AddReport(*model, u"A", 1);
    CReportTypeData& b = AddReport(*model, u"B", 1);
    CReportTypeData& c = AddReport(*model, u"C", 1);
    CReportFrame* pFrame = Open(std::move(model));
    CRSysView& view = *pFrame->GetReportView();
    // A new frame shows the first report of its model and gives all of them a tab in model order.
    EXPECT_EQ(Shown(view), &a);
    EXPECT_EQ(TabTitles(view), (std::vector<std::u16string>{u"A", u"B", u"C"}));

    // Deleting the shown report activates the one before it.
    view.ActivateReport(&c);
    EXPECT_EQ(Shown(view), &c);
    pFrame->DeleteReport(&c);
    EXPECT_EQ(Shown(view), &b);
    EXPECT_EQ(TabTitles(view), (std::vector<std::u16string>{u"A", u"B"}));
    // ... and the next one when it was the first.
    view.ActivateReport(&a);
    pFrame->DeleteReport(&a);
    EXPECT_EQ(Shown(view), &b);
    // One flag is left for the one report left, and it is set: deleting a report takes its entry
    // out of the flags, so the flags keep matching the pages by index.
    EXPECT_EQ(pFrame->GetSelectionFlags(), (std::vector<std::int32_t>{1}));
    pFrame->DeleteReport(&b);
    // The strip is never without a tab. With no report to show it holds a single tab with this
    // text, and the tab state tells that tab apart from a report of the same title.
    EXPECT_EQ(view.GetTabState(), CRSysView::kNoSelection);
    EXPECT_EQ(TabTitles(view), (std::vector<std::u16string>{u"No Selection"}));
    pFrame->DestroyWindow();
}

TEST_F(ReportFrameTest, DeletingTheShownReportAfterAHiddenOneGivesTheHiddenOneATab)
{
    auto model = std::make_unique<CReportModel>();
    CReportTypeData& a = AddReport(*model, u"A", 1);
    CReportTypeData& b = AddReport(*model, u"B", 1);
    CReportFrame* pFrame = Open(std::move(model));
    CRSysView& view = *pFrame->GetReportView();
    pFrame->HideReport(&a);
    EXPECT_EQ(TabTitles(view), (std::vector<std::u16string>{u"B"}));
    EXPECT_EQ(Shown(view), &b);
    // B is the only report with a tab, so its deletion leaves just the hidden A. A is then shown
    // and gets a tab, but its selection flag stays off: being shown and being selected are two
    // separate states, and code must not derive one from the other.
    pFrame->DeleteReport(&b);
    EXPECT_EQ(Shown(view), &a);
    EXPECT_EQ(TabTitles(view), (std::vector<std::u16string>{u"A"}));
    EXPECT_FALSE(pFrame->IsReportSelected(&a));
    pFrame->DestroyWindow();
}

TEST_F(ReportFrameTest, HidingEveryReportLeavesNoSelectionAndSelectingOneShowsIt)
{
    auto model = std::make_unique<CReportModel>();
    CReportTypeData& a = AddReport(*model, u"A", 1);
    CReportTypeData& b = AddReport(*model, u"B", 1);
    CReportFrame* pFrame = Open(std::move(model));
    CRSysView& view = *pFrame->GetReportView();
    // Unlike a deletion, hiding the last visible report does not bring a hidden one forward. After
    // A the view goes on with B, and after B it shows none.
    pFrame->HideReport(&a);
    pFrame->HideReport(&b);
    EXPECT_EQ(TabTitles(view), (std::vector<std::u16string>{u"No Selection"}));
    EXPECT_EQ(Shown(view), nullptr);
    // The splitter and its panes outlive the loss of the shown report, so the frame can pass a new
    // report to them when one is selected again.
    ASSERT_NE(view.GetSplitter(), nullptr);
    EXPECT_NE(view.GetSplitter()->GetUpperPane(), nullptr);
    pFrame->SelectReport(&b);
    EXPECT_EQ(TabTitles(view), (std::vector<std::u16string>{u"B"}));
    EXPECT_EQ(Shown(view), &b);
    // A null report is answered with false, so a caller may pass on what Shown gives without a
    // check.
    EXPECT_FALSE(pFrame->IsReportSelected(nullptr));
    pFrame->DestroyWindow();
}

TEST_F(ReportFrameTest, AnEmptyModelShowsNoSelectionAndAnEmptyBar)
{
    CReportFrame* pFrame = Open(std::make_unique<CReportModel>());
    CRSysView& view = *pFrame->GetReportView();
    EXPECT_EQ(TabTitles(view), (std::vector<std::u16string>{u"No Selection"}));
    // The bar is made for an empty model as well. It has an empty list and its Save As button is
    // off, as there is nothing to save.
    ASSERT_NE(pFrame->GetBar(), nullptr);
    EXPECT_EQ(pFrame->GetBar()->GetList()->GetItemCount(), 0);
    EXPECT_FALSE(pFrame->GetBar()->GetDlgItem(CTBRptSel::IDC_SAVE_AS)->IsWindowEnabled());
    pFrame->DestroyWindow();
}

TEST_F(ReportFrameTest, ABarTooShortForItsButtonsLeavesTheCloseButtonInPlace)
{
    auto model = std::make_unique<CReportModel>();
    AddReport(*model, u"A", 1);
    CReportFrame* pFrame = Open(std::move(model));
    CTBRptSel& bar = *pFrame->GetBar();
    CWnd* pClose = bar.GetDlgItem(CTBRptSel::IDC_CLOSE);
    CRect before;
    pClose->GetWindowRect(&before);
    // GetWindowRect answers in screen coordinates. Turned into the bar's own, the button's
    // position can be compared before and after although the frame has been moved and sized in
    // between.
    bar.ScreenToClient(&before);
    // At this height the Close button cannot stand at the bottom without running into the buttons
    // above it, so the layout must leave it where it was instead of moving it up over them.
    pFrame->MoveWindow(0, 0, 900, 120, TRUE);
    platform::PumpMessages();
    CRect after;
    pClose->GetWindowRect(&after);
    bar.ScreenToClient(&after);
    EXPECT_EQ(after.top, before.top);
    pFrame->MoveWindow(0, 0, 900, 700, TRUE);
    platform::PumpMessages();
    CRect client;
    bar.GetClientRect(&client);
    pClose->GetWindowRect(&after);
    bar.ScreenToClient(&after);
    // With room again the button goes back to 8 above the lower edge. The client area starts at 0,
    // so its height is also its bottom coordinate.
    EXPECT_EQ(after.bottom, client.Height() - 8);
    pFrame->DestroyWindow();
}

// ---- splitter and wheel ---------------------------------------------------------------------

TEST_F(ReportFrameTest, TheSplitterKeepsItsShareInRptsysIniWithAPointInAnyLocale)
{
    // SetUp has removed the settings file, so this is the default for a missing value.
    EXPECT_DOUBLE_EQ(CRSysSplitterWnd::ReadFraction(), 0.2);
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, u"TestFrame", u"Split", WS_OVERLAPPED, CRect(0, 0, 400, 600), nullptr, 0));
    parent.ShowWindow(SW_SHOW);
    CRSysSplitterWnd splitter;
    ASSERT_TRUE(splitter.Create(&parent));
    // The expected bar top of 100 is 0.2 of 500, which is 5 less than the height set here. The
    // same 500 turns a bar top of 200 into the share 0.4 further down.
    splitter.MoveWindow(0, 0, 300, 505, TRUE);
    splitter.SetReport(nullptr);
    platform::PumpMessages();
    EXPECT_EQ(splitter.GetBarTop(), 100);
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The string that setlocale returns may be overwritten by the next call, so it is copied
    // before the locale is changed.
    const std::string saved = old != nullptr ? old : "C";
    // In this locale the decimal sign is a comma, and a plain printf of the share would store
    // "0,4000". On a machine without the locale the call returns null and changes nothing, and the
    // rest of the test runs in the locale already set.
    const bool bGerman = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // A drag is a press and a release without a move between them, so the release position alone
    // must decide the new place. The share counts by the distance moved: pressed at 102, two below
    // the bar's top of 100, and released at 202, the top goes to 200 and the share to 200 / 500 =
    // 0.4.
    auto drag = [&](int from, int to) {
        splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, from));
        splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, static_cast<WORD>(to)));
    };
    auto stored = [] {
        char16_t buffer[64] = {};
        // The value is read from the file itself and not through ReadFraction, so its written form
        // is checked as well: four decimals and a point.
        platform::GetPrivateProfileString(u"Settings", u"SplitLoc", u"", buffer, 64,
                                          CRSysSplitterWnd::GetSettingsPath());
        return std::u16string(buffer);
    };
    drag(102, 202);
    EXPECT_NEAR(splitter.GetFraction(), 0.4, 1e-12);
    EXPECT_EQ(stored(), u"0.4000");
    // A click on the bar without movement must not shift it by the distance between the pointer
    // and the bar's top.
    drag(splitter.GetBarTop() + 1, splitter.GetBarTop() + 1);
    EXPECT_EQ(stored(), u"0.4000");
    // A release far below the window is limited to the full share, so the file does not receive a
    // value above 1 that would put the bar out of reach.
    drag(splitter.GetBarTop() + 2, 2000);
    EXPECT_EQ(stored(), u"1.0000");
    EXPECT_DOUBLE_EQ(CRSysSplitterWnd::ReadFraction(), 1.0);
    // The locale belongs to the process. The checks since it was changed are EXPECTs, which do not
    // leave the test, so this line is reached even when one of them fails.
    std::setlocale(LC_ALL, saved.c_str());
    (void)bGerman;
    parent.DestroyWindow();
}

TEST_F(ReportFrameTest, OneWheelNotchScrollsThreeLinesAndThreeNotchesThreePages)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, u"TestFrame", u"Wheel", WS_OVERLAPPED, CRect(0, 0, 400, 300), nullptr, 0));
    CReportTypeData page(CStr(u"Long"));
    // Forty items 100 apart reach down to 3940. That gives a pane 200 high a long range, and a
    // start at 1000 leaves room for three pages in either direction.
    for (int i = 0; i < 40; ++i) {
        CReportTextData& text = page.AddTextItem();
        text.SetRect({0, 100 * i, 300, 100 * i + 40}, false);
    }
    // Measures the effect of one wheel message in a window of its own, so no measurement starts
    // from where the last one ended. The result is positive when the content went up, that is for
    // a positive delta. The start is read back after the scroll and not taken to be 1000.
    auto measure = [&](short delta) {
        CReportTypeWin window(1);
        EXPECT_TRUE(window.Create(CStr(u"Body"), CRect(0, 0, 300, 200), &parent));
        window.Link(&page);
        window.Scroll(SB_VERT, SB_THUMBPOSITION, 1000);
        const int start = window.GetScrollPosition(SB_VERT);
        CReportFrame::ScrollPaneByWheel(&window, delta);
        const int moved = start - window.GetScrollPosition(SB_VERT);
        // The link to the page is taken off before the window goes, as the page belongs to the
        // test and is linked to the next window.
        window.Unlink();
        window.DestroyWindow();
        return moved;
    };
    // The probe finds out what one line and one page are by scrolling once each, so the expected
    // values follow the pane's own step sizes and hold when these change.
    CReportTypeWin probe(1);
    ASSERT_TRUE(probe.Create(CStr(u"Body"), CRect(0, 0, 300, 200), &parent));
    probe.Link(&page);
    probe.Scroll(SB_VERT, SB_THUMBPOSITION, 1000);
    const int p0 = probe.GetScrollPosition(SB_VERT);
    probe.Scroll(SB_VERT, SB_LINEUP);
    const int line = p0 - probe.GetScrollPosition(SB_VERT);
    // Back to the first start, so that p0 is the reference for the page step too.
    probe.Scroll(SB_VERT, SB_THUMBPOSITION, 1000);
    probe.Scroll(SB_VERT, SB_PAGEUP);
    const int pageStep = p0 - probe.GetScrollPosition(SB_VERT);
    probe.Unlink();
    probe.DestroyWindow();
    ASSERT_GT(line, 0);
    EXPECT_EQ(measure(120), 3 * line);
    EXPECT_EQ(measure(-120), -3 * line);
    // A turn of 360 in one message is three notches and is taken as three pages; by lines it would
    // be nine. The size of the single message decides between the two, not the sum of several.
    EXPECT_EQ(measure(360), 3 * pageStep);
    parent.DestroyWindow();
}

// ---- printing --------------------------------------------------------------------------------

TEST_F(ReportFrameTest, ReportsOfTwoOneAndThreePagesPrintSixNumberedPages)
{
    auto model = std::make_unique<CReportModel>();
    AddReport(*model, u"First", 2);
    AddReport(*model, u"Second", 1);
    AddReport(*model, u"Third", 3);
    CReportFrame* pFrame = Open(std::move(model));
    // Hiding takes a report off the tabs but not out of this kind of printing: the middle report
    // still has to come out, on page 3 after the two pages of the first.
    pFrame->HideReport(pFrame->GetModel()->GetPage(1));
    CReportDest dest(REPORT_DEST_PRINTER, CFileSpec(u"*.rep"), 1, 2, 0, 1);
    pFrame->GetReportView()->PrintToDefaultPrinter();
    // The second run has to give a file of its own and to start again at page 1, so nothing of the
    // first run's count may be left in the view.
    pFrame->GetReportView()->PrintToDefaultPrinter();
    const auto& files = platform::TestPrintedFiles();
    ASSERT_EQ(files.size(), 2u);
    for (const std::u16string& file : files) {
        const std::string path = fs::path(file).string();
        EXPECT_EQ(PdfPages(path), 6);
        for (int p = 1; p <= 6; ++p) {
            // With -f and -l set to the same page pdftotext reads that page alone, so a number
            // printed on a wrong page is noticed. The closing dash sends the text to standard
            // output.
            const std::string text =
                RunTool("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" + path + "' -");
            EXPECT_NE(text.find("Page " + std::to_string(p)), std::string::npos) << "page " << p << ": " << text;
            if (p == 3) {
                EXPECT_NE(text.find("Second"), std::string::npos);
            }
        }
    }
    pFrame->DestroyWindow();
}

TEST_F(ReportFrameTest, APreviewMayAskForPagesInAnyOrder)
{
    auto model = std::make_unique<CReportModel>();
    AddReport(*model, u"First", 2);
    AddReport(*model, u"Empty", 1);
    AddReport(*model, u"Third", 1);
    CReportFrame* pFrame = Open(std::move(model));
    CRSysView& view = *pFrame->GetReportView();
    CRSysView::ReportList all;
    view.ListReports(all);
    // The view prints what is in its print list, so the list must be set before the pages are
    // asked for. ListReports fills it with the reports in order: pages 1 and 2 are First, 3 is
    // Empty and 4 is Third.
    view.SetPrintList(all);
    CPrintInfo info;
    info.m_bDirect = TRUE;
    // Page 4 is asked for first, before any page ahead of it has been drawn. The view must
    // therefore work out report and number from the page asked for and not carry them on from the
    // page before.
    ASSERT_EQ(platform::RenderPreviewPages(view, info, {4, 1, 3, 2}), platform::PRINT_DONE);
    ASSERT_EQ(platform::TestPrintedFiles().size(), 1u);
    const std::string path = fs::path(platform::TestPrintedFiles()[0]).string();
    // The file holds the pages in the order of the request, so its first page is the one numbered
    // 4.
    const std::string first = RunTool("pdftotext -f 1 -l 1 '" + path + "' -");
    EXPECT_NE(first.find("Page 4"), std::string::npos) << first;
    EXPECT_NE(first.find("Third"), std::string::npos) << first;
    pFrame->DestroyWindow();
}

TEST_F(ReportFrameTest, ThePrintDialogChoosesTheSelectedReportsAndRefusesNone)
{
    auto model = std::make_unique<CReportModel>();
    AddReport(*model, u"First", 1);
    AddReport(*model, u"Second", 1);
    CReportFrame* pFrame = Open(std::move(model));
    CRSysView& view = *pFrame->GetReportView();
    pFrame->HideReport(pFrame->GetModel()->GetPage(0));
    std::vector<int> chosen;
    int nPrintsWhileOpen = 0;
    // The action is registered before Print, because Print does not return until the dialog has
    // closed. It runs inside that call, and its results reach the checks below through the
    // captured references.
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        auto& dlg = static_cast<CRSPrintDlg&>(dialog);
        CListCtrl* pList = dlg.GetList();
        for (int i = 0; i < pList->GetItemCount(); ++i)
            if (pList->GetItemState(i, LVIS_SELECTED) != 0)
                chosen.push_back(i);
        Screenshot(&dialog, "report-print-dialog.png");
        // A second Print meanwhile does nothing (a second dialog would wait
        // here for an action that never comes).
        view.Print();
        nPrintsWhileOpen = static_cast<int>(platform::TestPrintedFiles().size());
        platform::test::ClickControl(&dialog, CRSPrintDlg::IDC_NONE);
        // OK with no row chosen must be refused: the dialog stays open and the reason goes to the
        // log. The queue has to grow as well, since its last entry could otherwise be an older
        // message.
        const std::size_t before = GetLogger()->GetQueue().size();
        platform::test::ClickControl(&dialog, IDOK);
        EXPECT_TRUE(dialog.GetSafeHwnd() != nullptr && ::IsWindow(dialog.GetSafeHwnd()));
        EXPECT_GT(GetLogger()->GetQueue().size(), before);
        EXPECT_EQ(GetLogger()->GetQueue().back().ToUtf8(), "No reports selected!");
        platform::test::ClickControl(&dialog, CRSPrintDlg::IDC_ALL);
        platform::test::ClickControl(&dialog, IDOK);
    });
    view.Print();
    // Report 0 was hidden, so the dialog opens with row 1 alone marked. The choice starts from the
    // frame's selection and not from all reports.
    EXPECT_EQ(chosen, (std::vector<int>{1}));
    EXPECT_EQ(nPrintsWhileOpen, 0);
    ASSERT_EQ(platform::TestPrintedFiles().size(), 1u);
    const std::string path = fs::path(platform::TestPrintedFiles()[0]).string();
    // The last choice before the accepted OK was All, so the hidden report is printed too, one
    // page for each of the two.
    EXPECT_EQ(PdfPages(path), 2);
    // The mark that turned away the second Print has to be taken off at the end, or this view
    // could not print again.
    EXPECT_FALSE(view.IsPrintUnderWay());
    pFrame->DestroyWindow();
}

TEST_F(ReportFrameTest, TwoReportsOfOneTitleAreBothPrinted)
{
    auto model = std::make_unique<CReportModel>();
    CReportTypeData& a = AddReport(*model, u"Same", 1);
    CReportTypeData& b = AddReport(*model, u"Other", 2);
    // The title is changed after the items were made, so the two reports differ in length but not
    // in name. Found by title, one of them would be printed twice, giving 1 + 1 = 2 or 2 + 2 = 4
    // pages; by identity the sum is 1 + 2 = 3.
    b.SetTitle(CStr(u"Same"));
    CReportFrame* pFrame = Open(std::move(model));
    CRSysView& view = *pFrame->GetReportView();
    view.PrintToDefaultPrinter();
    ASSERT_EQ(platform::TestPrintedFiles().size(), 1u);
    const std::string path = fs::path(platform::TestPrintedFiles()[0]).string();
    EXPECT_EQ(PdfPages(path), 3);
    (void)a;
    pFrame->DestroyWindow();
}

TEST_F(ReportFrameTest, WithoutAPrinterThePrinterDestinationAndPrintSaySo)
{
    platform::SetTestPrintersAbsent(true);
    auto model = std::make_unique<CReportModel>();
    AddReport(*model, u"A", 1);
    std::size_t before = Posted().size();
    // The 2 is the number of copies. Each copy is a print run of its own and reports its own
    // failure, which is why two messages are expected below.
    const CReportDest dest(REPORT_DEST_PRINTER, CFileSpec(u"*.rep"), 1, 2, 0, 1);
    OutputReportModel(m_pMain, std::move(model), dest, CFileSpec(u"/samples/ABC.SMP"));
    platform::PumpMessages();
    EXPECT_EQ(Posted().size(), before + 2) << "one error per copy";
    // The hidden frame is closed also when nothing could be printed.
    EXPECT_TRUE(m_listed.empty());
    auto shown = std::make_unique<CReportModel>();
    AddReport(*shown, u"A", 1);
    CReportFrame* pFrame = Open(std::move(shown));
    before = Posted().size();
    pFrame->GetReportView()->Print();
    EXPECT_EQ(Posted().size(), before + 1);
    // The attempt ends before the dialog, and it must still leave the view ready for the next
    // Print.
    EXPECT_FALSE(pFrame->GetReportView()->IsPrintUnderWay());
    EXPECT_TRUE(platform::TestPrintedFiles().empty());
    pFrame->DestroyWindow();
}

// ---- export ----------------------------------------------------------------------------------

TEST_F(ReportFrameTest, TextStartsWithTheMarkAndEveryLineEndsCrLf)
{
    auto model = std::make_unique<CReportModel>();
    AddReport(*model, u"First", 1);
    AddReport(*model, u"Second", 1);
    CReportFrame* pFrame = Open(std::move(model));
    const fs::path file = m_folder / "out.txt";
    // SaveReports is given a path and nothing else, so the extension picks the format. Lower case
    // is recognised, here as in the exports further down.
    ASSERT_TRUE(pFrame->GetReportView()->SaveReports(CFileSpec(CStr(file.u16string().c_str()))));
    const std::string bytes = ReadBytes(file);
    // The least a text with one line break can have: two bytes of mark, then two each for CR and
    // LF.
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
    EXPECT_EQ(bytes.size() % 2, 0u);
    // The length is given because the literal contains zero bytes, at the first of which the plain
    // constructor would stop.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\n\0", 4));
    // The step of two keeps to whole units, so a 0x0A that is half of another character is not
    // taken for a line feed. At i = 2 the unit before is the mark, so a text that begins with a
    // bare line feed fails as well.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        if (bytes[i] == '\n' && bytes[i + 1] == 0) {
            EXPECT_EQ(bytes.substr(i - 2, 2), std::string("\r\0", 2)) << "at " << i;
        }
    pFrame->DestroyWindow();
}

// The text export breaks the reports into the pages the PDF has: every
// page starts with the header and its own page number, numbered on across
// the reports, and each item's text stands on its page.
TEST_F(ReportFrameTest, TextNumbersEveryPageAsThePdfDoes)
{
    auto model = std::make_unique<CReportModel>();
    AddReport(*model, u"First", 2);
    AddReport(*model, u"Second", 1);
    AddReport(*model, u"Third", 3);
    CReportFrame* pFrame = Open(std::move(model));
    const fs::path file = m_folder / "pages.txt";
    ASSERT_TRUE(pFrame->GetReportView()->SaveReports(CFileSpec(CStr(file.u16string().c_str()))));
    const fs::path pdf = m_folder / "pages.pdf";
    ASSERT_TRUE(pFrame->GetReportView()->SaveReports(CFileSpec(CStr(pdf.u16string().c_str()))));
    ASSERT_EQ(PdfPages(Str(pdf)), 6);
    const std::string bytes = ReadBytes(file);
    std::string text;
    // Reduces the text to one byte per character for std::string searches. A unit with a high byte
    // other than zero becomes a question mark; the words looked for are plain ASCII and come
    // through unchanged.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(bytes[i + 1] == 0 ? bytes[i] : '?');
    // The pages in order, each once; what each page holds.
    const char* holds[] = {"First", "more", "Second", "Third", "more", "more"};
    // The search for a label starts at the label before it, so the pages must come in rising
    // order; a "Page 3" ahead of "Page 2" would not be found.
    std::size_t at = 0;
    for (int p = 1; p <= 6; ++p) {
        const std::string label = "Page " + std::to_string(p);
        const std::size_t found = text.find(label, at);
        ASSERT_NE(found, std::string::npos) << label << "\n" << text;
        EXPECT_EQ(text.find(label, found + 1), std::string::npos) << label << " twice";
        // A page's text runs from its own label to the next one. The last page has no next label,
        // so find gives npos and the piece reaches to the end of the file.
        const std::size_t next = text.find("Page " + std::to_string(p + 1), found);
        const std::string page = text.substr(found, next == std::string::npos ? std::string::npos : next - found);
        EXPECT_NE(page.find(holds[p - 1]), std::string::npos) << "page " << p << ":\n" << page;
        // The same page of the PDF says the same.
        const std::string pdfPage =
            RunTool("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" + Str(pdf) + "' -");
        EXPECT_NE(pdfPage.find(label), std::string::npos) << pdfPage;
        EXPECT_NE(pdfPage.find(holds[p - 1]), std::string::npos) << pdfPage;
        at = found;
    }
    // A seventh number would mean that the text was broken into more pages than the PDF.
    EXPECT_EQ(text.find("Page 7"), std::string::npos);
    pFrame->DestroyWindow();
}

TEST_F(ReportFrameTest, EcdOfReportsWithoutTablesIsEmptyAndLowerCaseRepReadsBack)
{
    auto model = std::make_unique<CReportModel>();
    AddReport(*model, u"First", 1);
    AddReport(*model, u"Second", 2);
    CReportFrame* pFrame = Open(std::move(model));
    const fs::path ecd = m_folder / "out.ecd";
    ASSERT_TRUE(pFrame->GetReportView()->SaveReports(CFileSpec(CStr(ecd.u16string().c_str()))));
    EXPECT_TRUE(fs::exists(ecd));
    // The save succeeds and creates the file even though there is no table to put in it. An empty
    // file is the result here and not a sign of failure.
    EXPECT_EQ(fs::file_size(ecd), 0u);
    const fs::path rep = m_folder / "out.rep";
    ASSERT_TRUE(pFrame->GetReportView()->SaveReports(CFileSpec(CStr(rep.u16string().c_str()))));
    CReportModel back;
    ASSERT_EQ(back.LoadFromFile(CStr(rep.u16string().c_str())), 0);
    ASSERT_EQ(back.GetPageCount(), 2u);
    EXPECT_EQ(back.GetPage(1)->GetTitle(), CStr(u"Second"));
    pFrame->DestroyWindow();
}

TEST_F(ReportFrameTest, AFileThatCannotBeWrittenIsPostedAndTheOldFileStays)
{
    auto model = std::make_unique<CReportModel>();
    AddReport(*model, u"First", 1);
    CReportFrame* pFrame = Open(std::move(model));
    const fs::path folder = m_folder / "kept";
    fs::create_directories(folder);
    for (const char* name : {"old.txt", "old.rep", "old.ecd", "old.pdf", "old.xls"}) {
        // A file nobody may write, and a folder that is not there.
        std::ofstream(folder / name) << "old";
        // The stream above was a temporary and is closed by now, so "old" is on disk before the
        // write permission is taken away.
        fs::permissions(folder / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // For "old.txt" the two targets are kept/old.txt, which exists but is read-only, and
        // kept/missing/old.txt, whose folder does not exist. Both must fail in all five formats.
        for (const fs::path& target : {folder / name, folder / "missing" / name}) {
            const std::size_t before = Posted().size();
            EXPECT_FALSE(pFrame->GetReportView()->SaveReports(CFileSpec(CStr(target.u16string().c_str()))))
                << target;
            ASSERT_GT(Posted().size(), before) << target;
            // One copy of the list serves both ends of the range, as iterators of two separate
            // lists must not be combined. The search begins at the old count, so a message from an
            // earlier round that names a similar path does not count.
            const std::vector<std::string> posted = Posted();
            EXPECT_TRUE(std::any_of(posted.begin() + static_cast<std::ptrdiff_t>(before), posted.end(),
                                    [&](const std::string& text) { return text.find(Str(target)) != std::string::npos; }))
                << posted.back();
        }
        EXPECT_EQ(ReadBytes(folder / name), "old") << name;
        // The export must not create the folder it was pointed at.
        EXPECT_FALSE(fs::exists(folder / "missing"));
    }
    pFrame->DestroyWindow();
}

TEST_F(ReportFrameTest, PdfHasThePrintedPagesAtTheCanvasSize)
{
    auto model = std::make_unique<CReportModel>();
    AddReport(*model, u"First", 2);
    AddReport(*model, u"Second", 1);
    CReportFrame* pFrame = Open(std::move(model));
    const fs::path pdf = m_folder / "out.pdf";
    ASSERT_TRUE(pFrame->GetReportView()->SaveReports(CFileSpec(CStr(pdf.u16string().c_str()))));
    const std::string info = RunTool("pdfinfo '" + Str(pdf) + "'");
    EXPECT_EQ(PdfPages(Str(pdf)), 3) << info;
    // Converted at 96 to the inch these points are 797 by 1123. This is the canvas rounded to
    // whole pixels, slightly more than the 595.28 by 841.89 points of exact A4.
    EXPECT_NE(info.find("597.75 x 842.25 pts"), std::string::npos) << info;
    const std::string text = RunTool("pdftotext '" + Str(pdf) + "' -");
    for (int p = 1; p <= 3; ++p)
        EXPECT_NE(text.find("Page " + std::to_string(p)), std::string::npos) << text;
    pFrame->DestroyWindow();
}

TEST_F(ReportFrameTest, WorkbookBlocksStandSideBySideWithBarsDownToTheTallerNeighbour)
{
    auto model = std::make_unique<CReportModel>();
    // Rows and columns of the table in each report. The middle table is the tallest, so both of
    // its bars should take their length from it, one from the right-hand neighbour and one from
    // the left-hand one.
    const int shapes[3][2] = {{10, 3}, {25, 4}, {5, 2}};
    for (int r = 0; r < 3; ++r) {
        CReportTypeData& page = model->AddPage(CStr(std::u16string(1, char16_t(u'A' + r)).c_str()));
        CReportTableData& table = page.AddTableItem();
        table.SetRect({50, 0, 700, 300}, false);
        for (int c = 0; c < shapes[r][1]; ++c) {
            // The column is made by the model, which moves into the frame with it; the table keeps
            // a pointer to it.
            CDataSetColumn& column = model->NewColumn();
            std::vector<double> values;
            for (int i = 0; i < shapes[r][0]; ++i)
                values.push_back(100.0 * r + 10.0 * c + i);
            column.SetDoubles(values.data(), values.size());
            // The present number of columns is used as the index, which puts the new one at the
            // end.
            table.InsertColumnInfo(static_cast<std::uint32_t>(table.GetInfoCount()), CStr(u"h"), &column);
        }
    }
    // The blocks' own sizes, as the report pages write them.
    std::vector<int> rows;
    std::vector<int> widths;
    for (std::size_t i = 0; i < model->GetPageCount(); ++i) {
        // A trial run into a sheet that is thrown away gives each block's height and width,
        // headings included, without repeating the layout rules here. It must come before the
        // model is moved into the frame. The braces matter: with parentheses the line would
        // declare a function.
        CXlsSheetWriter dry{CStr()};
        int nRows = 0;
        int nWidth = 0;
        model->GetPage(i)->ExportToSheet(dry, nRows, nWidth);
        rows.push_back(nRows);
        widths.push_back(nWidth);
    }
    CReportFrame* pFrame = Open(std::move(model));
    const fs::path xls = m_folder / "out.xls";
    ASSERT_TRUE(pFrame->GetReportView()->SaveReports(CFileSpec(CStr(xls.u16string().c_str()))));
    // The script prints the sheet's size, then a line per row with one mark per cell: B for a cell
    // that holds a bar, x for other content and a dot for an empty cell. It uses xlrd, so the file
    // is judged by a reader that shares no code with the writer.
    const std::string dump = RunTool(
        "/usr/bin/python3 -c \"import xlrd,sys\n"
        "s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
        "print(s.nrows, s.ncols)\n"
        "for r in range(s.nrows):\n"
        " print('|'.join('B' if s.cell_value(r,c)=='|' else ('x' if s.cell_type(r,c)!=0 else '.') for c in range(s.ncols)))\" '" +
        Str(xls) + "'");
    std::istringstream in(dump);
    int nRows = 0;
    int nCols = 0;
    in >> nRows >> nCols;
    std::vector<std::string> grid;
    std::string line;
    // The extraction of the two numbers stops in front of the line end. This call takes up that
    // rest, which would otherwise become an empty first row of the grid.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::string cells;
        // The bar characters in the dump are separators alone, since a cell with a bar was printed
        // as B. Without them position c of a row is column c of the sheet.
        for (char ch : line)
            if (ch != '|')
                cells.push_back(ch);
        grid.push_back(cells);
    }
    ASSERT_EQ(static_cast<int>(grid.size()), nRows) << dump;
    // One column between two blocks is kept for the bar. With widths of 3, 4 and 2 the second
    // block would start in column 4, the third in column 9, the bars would stand in 3 and 8 and
    // the sheet would have 11 columns.
    const int start1 = widths[0] + 1;
    const int start2 = start1 + widths[1] + 1;
    EXPECT_EQ(nCols, start2 + widths[2]) << "nothing follows the last block";
    const int bar1 = std::max(rows[0], rows[1]);
    const int bar2 = std::max(rows[1], rows[2]);
    for (int r = 0; r < nRows; ++r) {
        // The comparison works both ways: a bar must be in each row down to the end of the taller
        // neighbour and in none below it.
        EXPECT_EQ(grid[r][start1 - 1] == 'B', r < bar1) << "row " << r;
        EXPECT_EQ(grid[r][start2 - 1] == 'B', r < bar2) << "row " << r;
    }
    EXPECT_EQ(grid[0][0], 'x');
    EXPECT_EQ(grid[0][start1], 'x');
    EXPECT_EQ(grid[0][start2], 'x');
    pFrame->DestroyWindow();
}

// A report with a header, a table and a graph with a red curve.
CReportTypeData& AddTableAndGraphReport(CReportModel& model)
{
    CReportTypeData& page = model.AddPage(CStr(u"Isotherm Report"));
    page.AddItem(CReportDataItemBase::kHeader);
    std::vector<double> p;
    std::vector<double> q;
    for (int i = 0; i < 20; ++i) {
        // The twenty values run from 0.02 to 0.02 + 0.045 * 19 = 0.875. They stay below 1, where
        // the factor 1 - x in the next formula would be zero.
        const double x = 0.02 + 0.045 * i;
        p.push_back(x);
        q.push_back(60.0 * x / ((1 - x) * (1 + 20 * x)) * 21.0 / (1 + x));
    }
    CDataSetColumn& pc = model.NewColumn();
    pc.SetDoubles(p.data(), p.size());
    CDataSetColumn& qc = model.NewColumn();
    qc.SetDoubles(q.data(), q.size());
    CReportTableData& table = page.AddTableItem();
    table.SetRect({50, 0, 500, 200}, false);
    table.SetTitleText(CStr(u"Isotherm Tabular Report"));
    table.InsertColumnInfo(0, CStr(u"Relative\bPressure"), &pc).SetDecimals(4);
    table.InsertColumnInfo(1, CStr(u"Quantity\bAdsorbed"), &qc).SetDecimals(3);
    CReportGraphData& graph = page.AddGraphItem();
    graph.SetRect({50, 300, 749, 799}, false);
    graph.SetTitle(CStr(u"Isotherm Linear Plot"));
    graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"Relative Pressure (p/p\u00B0)"));
    graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Quantity Adsorbed (cm\u00B3/g STP)"));
    // The 1 and 2 are the numbers the axes were given above and tie the x data to the bottom axis
    // and the y data to the left one. The curve uses the same two columns as the table, so both
    // must remain in the model.
    CRSGraphCurveData& curve = graph.AddCurve(CStr(u"Adsorption"), &pc, 1, &qc, 2);
    // The colour must pass the limits in RedPixels: 220 is above 180, and the two zeros are below
    // 90.
    curve.SetColor(static_cast<std::int32_t>(RGB(220, 0, 0)));
    curve.SetDrawMode(CRSGraphCurveData::kLine);
    graph.UpdateAxes();
    return page;
}

// Counts the pixels that are clearly red, as a sign that the curve was drawn in its own colour.
int RedPixels(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The condition adds 1 or 0. The limits allow for slight blending at the edges: pure
            // 220, 0, 0 counts, but half mixed with white it is about 237, 127, 127 and does not.
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    return red;
}

TEST_F(ReportFrameTest, ReportFrameScreenshot)
{
    auto model = std::make_unique<CReportModel>();
    model->SetTitle(CStr(u"Reports ABC.SMP"));
    AddTableAndGraphReport(*model);
    AddReport(*model, u"Summary Report", 1);
    CReportFrame* pFrame = Open(std::move(model));
    pFrame->MoveWindow(0, 0, 960, 720, TRUE);
    platform::PumpMessages();
    CRSysView& view = *pFrame->GetReportView();
    ASSERT_NE(view.GetSplitter(), nullptr);
    EXPECT_EQ(view.GetSplitter()->GetShownReport(), pFrame->GetModel()->GetPage(0));
    EXPECT_GT(pFrame->GetBarSize().cx, 0);
    // Painting is finished here, before the picture is taken.
    pFrame->UpdateWindow();
    Screenshot(pFrame, "report-frame.png");
    QImage image(QString::fromStdString((halden::test::HomeFolder() / "report-frame.png").string()));
    // QImage gives a null image for a file it cannot load, so a screenshot that was not written
    // fails here and not as a count of no red pixels.
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(RedPixels(image), 20);
    pFrame->DestroyWindow();
}

TEST_F(ReportFrameTest, PdfOfATableAndAGraphShowsTheCurveColour)
{
    auto model = std::make_unique<CReportModel>();
    AddTableAndGraphReport(*model);
    CReportFrame* pFrame = Open(std::move(model));
    const fs::path pdf = m_folder / "graph.pdf";
    ASSERT_TRUE(pFrame->GetReportView()->SaveReports(CFileSpec(CStr(pdf.u16string().c_str()))));
    // pdftoppm adds a dash and the page number to the name it is given, hence graph-1.png below.
    // At 96 to the inch the picture has about the size of the canvas, so a thin curve still leaves
    // enough pixels to count.
    RunTool("pdftoppm -r 96 -png -f 1 -l 1 '" + Str(pdf) + "' '" + Str(m_folder / "graph") + "'");
    QImage image(QString::fromStdString(Str(m_folder / "graph-1.png")));
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(RedPixels(image), 20);
    EXPECT_NE(RunTool("pdftotext '" + Str(pdf) + "' -").find("Page 1"), std::string::npos);
    pFrame->DestroyWindow();
}

// ---- the selection bar and Save As ---------------------------------------------------------

TEST_F(ReportFrameTest, TheBarShowsHidesAndDeletesTheChosenReportsAfterOneQuestion)
{
    auto model = std::make_unique<CReportModel>();
    AddReport(*model, u"A", 1);
    AddReport(*model, u"B", 1);
    AddReport(*model, u"C", 1);
    CReportFrame* pFrame = Open(std::move(model));
    CRSysView& view = *pFrame->GetReportView();
    CTBRptSel& bar = *pFrame->GetBar();
    CListCtrl& list = *bar.GetList();
    ASSERT_EQ(list.GetItemCount(), 3);
    // Chooses exactly the given rows. The rows are cleared first, because setting the selected
    // state on one row does not take it off the others; the mask limits both calls to that one
    // state.
    auto choose = [&](std::vector<int> rows) {
        for (int i = 0; i < list.GetItemCount(); ++i)
            list.SetItemState(i, 0, LVIS_SELECTED);
        for (int i : rows)
            list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    };
    choose({0, 2});
    ASSERT_TRUE(platform::test::ClickControl(&bar, CTBRptSel::IDC_HIDE));
    EXPECT_EQ(TabTitles(view), (std::vector<std::u16string>{u"B"}));
    choose({2});
    ASSERT_TRUE(platform::test::ClickControl(&bar, CTBRptSel::IDC_SHOW));
    EXPECT_EQ(TabTitles(view), (std::vector<std::u16string>{u"B", u"C"}));
    // Show brings the chosen report to the front as well as giving it a tab.
    EXPECT_EQ(Shown(view), pFrame->GetModel()->GetPage(2));

    // Nothing chosen: no question, nothing deleted.
    choose({});
    ASSERT_TRUE(platform::test::ClickControl(&bar, CTBRptSel::IDC_DELETE));
    EXPECT_EQ(platform::test::PendingModalActions(), 0);
    EXPECT_EQ(pFrame->GetModel()->GetPageCount(), 3u);
    // Cancelled, then confirmed once for both.
    choose({0, 1});
    int nAsked = 0;
    // An action serves one dialog, so it is registered again before the second click. Two reports
    // are chosen each time, and nAsked ends at 2 for the two clicks: the question comes once per
    // click and not once per report.
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        ++nAsked;
        dialog.EndDialog(IDCANCEL);
    });
    ASSERT_TRUE(platform::test::ClickControl(&bar, CTBRptSel::IDC_DELETE));
    EXPECT_EQ(pFrame->GetModel()->GetPageCount(), 3u);
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        ++nAsked;
        Screenshot(&dialog, "report-delete-confirm.png");
        dialog.EndDialog(IDOK);
    });
    ASSERT_TRUE(platform::test::ClickControl(&bar, CTBRptSel::IDC_DELETE));
    EXPECT_EQ(nAsked, 2);
    // A was hidden and B visible when they were chosen, so the deletion goes by the rows of the
    // list and not by the tabs.
    ASSERT_EQ(pFrame->GetModel()->GetPageCount(), 1u);
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(TabTitles(view), (std::vector<std::u16string>{u"C"}));
    pFrame->DestroyWindow();
}

TEST_F(ReportFrameTest, TheDeleteKeyInTheBarsListDeletesTheChosenReportAfterTheQuestion)
{
    auto model = std::make_unique<CReportModel>();
    AddReport(*model, u"A", 1);
    AddReport(*model, u"B", 1);
    CReportFrame* pFrame = Open(std::move(model));
    CTBRptSel& bar = *pFrame->GetBar();
    CListCtrl& list = *bar.GetList();
    ASSERT_EQ(list.GetItemCount(), 2);
    // Both rows are set explicitly, so the test does not depend on what the list marks when it
    // opens.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(1, 0, LVIS_SELECTED);
    int nAsked = 0;
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        ++nAsked;
        dialog.EndDialog(IDOK);
    });
    ASSERT_TRUE(platform::test::PressKey(&list, VK_DELETE));
    platform::PumpMessages();
    EXPECT_EQ(nAsked, 1);
    ASSERT_EQ(pFrame->GetModel()->GetPageCount(), 1u);
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(TabTitles(*pFrame->GetReportView()), (std::vector<std::u16string>{u"B"}));
    pFrame->DestroyWindow();
}

TEST_F(ReportFrameTest, ASecuredUserWithoutAccessGetsNoSaveAs)
{
    struct Case {
        bool secured;
        const char16_t* user;
        WORD access;
        bool allowed;
    };
    // Static, so that the lambda given as the access source can read it without a capture.
    static WORD s_access = 0;
    // Saving is refused in one combination only: secured mode, a user who is named, and no access.
    // Any one of these missing allows it, so an empty user name passes even with access 0.
    const Case cases[] = {
        {false, u"lab", 0, true}, {true, u"", 0, true}, {true, u"lab", 1, true}, {true, u"lab", 0, false},
    };
    for (const Case& c : cases) {
        if (c.secured)
            SetOptionKey(kOptionKeySecuredMode);
        else
            ClearOptionKey(kOptionKeySecuredMode);
        SystemLogSetUserName(CStr(c.user));
        s_access = c.access;
        // The rights are in place before the frame opens, because the bar's button is checked
        // right after its creation and nothing refreshes it in between.
        SetLogonAccessFlagSource([] { return s_access; });
        EXPECT_EQ(CRSysView::IsSaveAsAllowed(), c.allowed);
        auto model = std::make_unique<CReportModel>();
        AddReport(*model, u"A", 1);
        CReportFrame* pFrame = Open(std::move(model));
        EXPECT_EQ(pFrame->GetBar()->GetDlgItem(CTBRptSel::IDC_SAVE_AS)->IsWindowEnabled() != FALSE, c.allowed);
        if (!c.allowed) {
            const std::size_t before = Posted().size();
            // The command is called directly, past the disabled button. It must do the check
            // itself, post a message and open no dialog.
            pFrame->GetReportView()->OnFileSaveAs();
            EXPECT_GT(Posted().size(), before);
            EXPECT_EQ(platform::test::PendingModalActions(), 0);
        }
        pFrame->DestroyWindow();
        platform::PumpMessages();
    }
    // These three settings hold for the whole process and would otherwise change what later tests
    // may save.
    ClearOptionKey(kOptionKeySecuredMode);
    SystemLogSetUserName(CStr());
    SetLogonAccessFlagSource(nullptr);
}

TEST_F(ReportFrameTest, TheWheelScrollsThePaneUnderTheCursor)
{
    auto model = std::make_unique<CReportModel>();
    AddReport(*model, u"Long", 6);
    CReportFrame* pFrame = Open(std::move(model));
    CRSysSplitterWnd* pSplitter = pFrame->GetReportView()->GetSplitter();
    ASSERT_NE(pSplitter, nullptr);
    CReportTypeWin* pLower = pSplitter->GetLowerPane();
    CReportTypeWin* pUpper = pSplitter->GetUpperPane();
    CRect lower;
    pLower->GetWindowRect(&lower);
    const int upperBefore = pUpper->GetScrollPosition(SB_VERT);
    // The point is given in screen coordinates, 5 inside the corner of the lower pane. The frame
    // finds the pane from the point and not from the focus; a negative delta scrolls down.
    pFrame->OnMouseWheel(0, -120, lower.left + 5, lower.top + 5);
    EXPECT_GT(pLower->GetScrollPosition(SB_VERT), 0);
    EXPECT_EQ(pUpper->GetScrollPosition(SB_VERT), upperBefore);
    pFrame->DestroyWindow();
}

// The wheel turned as the window system turns it, with the pointer over
// either pane of the shown report (over one of its items or beside them):
// that pane scrolls, a notch by the system's wheel lines and three notches
// at once by three pages, and the other pane stays where it was. Over the
// free part of the selection bar the frame hears the wheel too (once,
// though the frame is more than one widget) and scrolls the pane at the
// pointer's height.
TEST_F(ReportFrameTest, TheWheelTurnedOverAPaneScrollsThatPaneAlone)
{
    // A header pane lower than the header, so that both panes scroll.
    ASSERT_TRUE(CRSysSplitterWnd::WriteFraction(0.05));
    auto model = std::make_unique<CReportModel>();
    AddReport(*model, u"Long", 6);
    CReportFrame* pFrame = Open(std::move(model));
    m_pMain->MDIActivate(pFrame);
    platform::PumpMessages();
    CRSysSplitterWnd* pSplitter = pFrame->GetReportView()->GetSplitter();
    ASSERT_NE(pSplitter, nullptr);
    CReportTypeWin* panes[2] = {pSplitter->GetUpperPane(), pSplitter->GetLowerPane()};
    ASSERT_NE(panes[0]->GetHeaderWindow(), nullptr);
    ASSERT_GT(panes[1]->GetItemWindowCount(), 0u);
    // One window inside each pane to turn the wheel over: the header in the upper pane and the
    // first item in the lower one.
    CWnd* items[2] = {panes[0]->GetHeaderWindow()->GetWnd(), panes[1]->GetItemWindow(0)->GetWnd()};
    QWidget* window = platform::WidgetOf(pFrame->m_hWnd)->window();
    // Both panes go to the top, so that a following check for position 0 shows that a pane has not
    // moved.
    auto reset = [&] {
        for (CReportTypeWin* pPane : panes)
            pPane->Scroll(SB_VERT, SB_TOP);
    };
    // Where a pane stands after the scroll requests from its top.
    auto after = [&](CReportTypeWin* pPane, UINT nCode, int nTimes) {
        // Works out the expected position by sending the pane the plain scroll requests, so it
        // includes the pane's step sizes and the end of its range. It resets before and after,
        // leaving no trace for the wheel turn that follows.
        reset();
        for (int i = 0; i < nTimes; ++i)
            pPane->Scroll(SB_VERT, nCode);
        const int nPos = pPane->GetScrollPosition(SB_VERT);
        reset();
        return nPos;
    };
    // The free part of the selection bar: below its Styles button, above
    // its Close button.
    CTBRptSel& bar = *pFrame->GetBar();
    CRect styles;
    CRect close;
    bar.GetDlgItem(CTBRptSel::IDC_STYLES)->GetWindowRect(&styles);
    bar.GetDlgItem(CTBRptSel::IDC_CLOSE)->GetWindowRect(&close);
    // The margins of 4 keep the point off the edges of the two buttons.
    const CRect barFree(styles.left, styles.bottom + 4, styles.right, close.top - 4);
    ASSERT_GT(barFree.Height(), 20);
    QWidget* barWidget = platform::WidgetOf(bar.m_hWnd);
    // The system's setting is read and not assumed to be 3, since the pane must follow it on any
    // machine.
    const int nLines = QApplication::wheelScrollLines();
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p == 0 ? "the header pane" : "the body pane");
        CRect pane;
        panes[p]->GetWindowRect(&pane);
        CRect item;
        items[p]->GetWindowRect(&item);
        // The last position a scroll bar reaches is its maximum less the page plus one. If the
        // page covers the whole range that is 0, and the wheel checks below would say nothing.
        ASSERT_GT(panes[p]->GetScrollMaximum(SB_VERT) + 1, panes[p]->GetScrollPage(SB_VERT)) << "nothing to scroll";
        struct Place {
            const char* what;
            QPoint at;
            bool bBar;
        };
        // The larger of the two tops is taken because an item may begin above the visible part of
        // its pane, where a point would lie outside it.
        std::vector<Place> places = {{"over an item", QPoint(item.left + 10, std::max(item.top, pane.top) + 10), false},
                                     {"beside the items", QPoint(pane.left + 10, pane.top + 10), false}};
        // The bar is tested at a height that the pane and the free part of the bar share. A pane
        // that lies wholly beside the buttons has no such height, and the place is then left out.
        const int nBarY = std::max(pane.top, barFree.top) + 10;
        if (nBarY < std::min(pane.bottom, barFree.bottom))
            places.push_back({"over the selection bar", QPoint(barFree.CenterPoint().x, nBarY), true});
        for (const auto& [what, at, bBar] : places) {
            SCOPED_TRACE(what);
            // First makes sure that the point hits what it is meant to. isAncestorOf is true for
            // the bar widget itself too, so one comparison serves for both the bar and the panes.
            QWidget* under = window->childAt(window->mapFromGlobal(at));
            ASSERT_NE(under, nullptr);
            ASSERT_EQ(barWidget->isAncestorOf(under), bBar);
            if (bBar) {
                ASSERT_EQ(under, barWidget) << "a control of the bar under the pointer";
            }
            // One notch down is expected to equal the system's number of line steps, and three
            // notches in one turn three page steps.
            for (const auto& [nDelta, nCode, nTimes] :
                 {std::tuple{-120, UINT(SB_LINEDOWN), nLines}, std::tuple{-360, UINT(SB_PAGEDOWN), 3}}) {
                SCOPED_TRACE(nDelta);
                const int nExpected = after(panes[p], nCode, nTimes);
                ASSERT_GT(nExpected, 0);
                halden::test::TurnWheelAt(window, window->mapFromGlobal(at), nDelta);
                platform::PumpMessages();
                // Equality also catches a wheel event handled twice, which would move the pane
                // farther than the expected position.
                EXPECT_EQ(panes[p]->GetScrollPosition(SB_VERT), nExpected);
                // With p as 0 or 1 the index 1 - p is the other pane.
                EXPECT_EQ(panes[1 - p]->GetScrollPosition(SB_VERT), 0) << "the other pane scrolled";
                // Turned back as far, the pane is at its top again.
                halden::test::TurnWheelAt(window, window->mapFromGlobal(at), -nDelta);
                platform::PumpMessages();
                EXPECT_EQ(panes[p]->GetScrollPosition(SB_VERT), 0);
            }
        }
    }
    pFrame->DestroyWindow();
}

// The active report frame is the report system window: keys pressed on
// its tab strip reach it and scroll the shown report once each, as the
// report's own items scroll it; another frame activated takes the keys
// over, and a closed frame leaves none registered.
TEST_F(ReportFrameTest, KeysOnTheTabStripReachTheActiveReportFrameAndScrollItsReport)
{
    auto model = std::make_unique<CReportModel>();
    AddReport(*model, u"Long", 6);
    CReportFrame* pFrame = Open(std::move(model));
    m_pMain->MDIActivate(pFrame);
    platform::PumpMessages();
    EXPECT_EQ(GetReportSystemWindow(), pFrame->GetSafeHwnd());
    CReportTypeWin* pBody = pFrame->GetReportView()->GetSplitter()->GetLowerPane();
    ASSERT_NE(pBody, nullptr);
    CRptTabCtrl& tabs = pFrame->GetReportView()->GetTabCtrl();
    tabs.SetFocus();
    platform::PumpMessages();
    QWidget* pKeys = platform::WidgetOf(tabs.m_hWnd);
    ASSERT_NE(pKeys, nullptr);
    // Presses a key on the tab strip's widget and returns where the body pane then stands. The
    // pump comes first, as the scroll may be carried out through a posted message.
    auto Press = [&](Qt::Key key) {
        QTest::keyClick(pKeys, key);
        platform::PumpMessages();
        return pBody->GetScrollPosition(SB_VERT);
    };
    // What one step of each kind moves the body by itself.
    pBody->Scroll(SB_VERT, SB_PAGEDOWN);
    const int nPage = pBody->GetScrollPosition(SB_VERT);
    pBody->Scroll(SB_VERT, SB_LINEDOWN);
    const int nLine = pBody->GetScrollPosition(SB_VERT) - nPage;
    // Back to the top, so that the key presses start from 0.
    pBody->Scroll(SB_VERT, SB_TOP);
    ASSERT_GT(nPage, 0);
    ASSERT_GT(nLine, 0);

    // The positions follow one another: 0, one page, a page and a line, one page again, the
    // bottom, a page above the bottom, and 0. A key handled twice would show as a double step.
    EXPECT_EQ(Press(Qt::Key_PageDown), nPage);
    EXPECT_EQ(Press(Qt::Key_Down), nPage + nLine);
    EXPECT_EQ(Press(Qt::Key_Up), nPage);
    const int nBottom = Press(Qt::Key_End);
    EXPECT_GT(nBottom, nPage);
    EXPECT_EQ(Press(Qt::Key_PageUp), nBottom - nPage);
    EXPECT_EQ(Press(Qt::Key_Home), 0);
    // The strip keeps its own keys and its focus.
    EXPECT_EQ(CWnd::GetFocus(), &tabs);

    // A second report frame, activated, takes the keys; closed, it leaves
    // none registered until the first is active again.
    auto other = std::make_unique<CReportModel>();
    AddReport(*other, u"Other", 2);
    CReportFrame* pOther = Open(std::move(other));
    m_pMain->MDIActivate(pOther);
    platform::PumpMessages();
    // The registration follows activation, so the second frame takes it over while the first is
    // still open.
    EXPECT_EQ(GetReportSystemWindow(), pOther->GetSafeHwnd());
    pOther->DestroyWindow();
    platform::PumpMessages();
    // The closed frame is never the one the keys go to.
    const HWND hAfter = GetReportSystemWindow();
    // Both answers are allowed, as closing a frame may or may not activate the one that remains.
    // What must not be left is the handle of the closed window.
    EXPECT_TRUE(hAfter == nullptr || hAfter == pFrame->GetSafeHwnd());
    m_pMain->MDIActivate(pFrame);
    platform::PumpMessages();
    EXPECT_EQ(GetReportSystemWindow(), pFrame->GetSafeHwnd());
    pFrame->DestroyWindow();
    platform::PumpMessages();
    EXPECT_EQ(GetReportSystemWindow(), nullptr);
}

TEST_F(ReportFrameTest, OnAFullDiskEveryExportFailsSaysSoAndKeepsTheOldFile)
{
    auto model = std::make_unique<CReportModel>();
    // The tables are needed here. An ECD of reports without tables is an empty file, which would
    // fit within the size limit, and its save would succeed.
    AddTableAndGraphReport(*model);
    AddReport(*model, u"Second", 2, true);
    CReportFrame* pFrame = Open(std::move(model));
    const fs::path folder = m_folder / "full";
    fs::create_directories(folder);
    for (const char* name : {"old.txt", "old.rep", "old.ecd", "old.pdf", "old.xls"}) {
        // 64 bytes are more than the limit of 40 set below, so an old file that was opened for
        // writing and cut short could not be restored to its full length unnoticed.
        const std::string old(64, 'o');
        std::ofstream(folder / name) << old;
        struct rlimit limit {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        // By default this signal ends the process when a write passes the size limit. Ignored, the
        // write fails with an error that the export can report. It is therefore set before the
        // limit is lowered.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = limit;
        // Only the soft limit goes down. The hard limit stays, which lets the process raise the
        // soft one again without special rights.
        small.rlim_cur = 40;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const std::size_t before = Posted().size();
        const bool saved = pFrame->GetReportView()->SaveReports(CFileSpec(CStr((folder / name).u16string().c_str())));
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The limit is restored first and the handler after it. The checks follow both, so that
        // the test's own output is not held to 40 bytes.
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(saved) << name;
        EXPECT_GT(Posted().size(), before) << name;
        EXPECT_EQ(ReadBytes(folder / name), old) << name;
    }
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
        ++entries;
    EXPECT_EQ(entries, 5u) << "no temporary file is left";
    pFrame->DestroyWindow();
}

TEST_F(ReportFrameTest, AReportWithoutPagesIsPassedOverInPrinting)
{
    auto model = std::make_unique<CReportModel>();
    AddReport(*model, u"First", 1);
    // A report with a title and no items, between two that have some.
    model->AddPage(CStr(u"Blank"));
    AddReport(*model, u"Third", 1);
    CReportFrame* pFrame = Open(std::move(model));
    CRSysView& view = *pFrame->GetReportView();
    view.PrintToDefaultPrinter();
    ASSERT_EQ(platform::TestPrintedFiles().size(), 1u);
    const std::string path = fs::path(platform::TestPrintedFiles()[0]).string();
    const int nPages = PdfPages(path);
    // The exact count is left open from two upwards. What is fixed is the end: the last page holds
    // Third and bears the number of pages as its own number, so the empty report leaves no gap in
    // the numbering.
    ASSERT_GE(nPages, 2);
    const std::string last = RunTool("pdftotext -f " + std::to_string(nPages) + " -l " + std::to_string(nPages) +
                                     " '" + path + "' -");
    EXPECT_NE(last.find("Third"), std::string::npos) << last;
    EXPECT_NE(last.find("Page " + std::to_string(nPages)), std::string::npos) << last;
    pFrame->DestroyWindow();
}

TEST_F(ReportFrameTest, AWorkbookTooNarrowForEveryBlockNamesTheReportsCut)
{
    auto model = std::make_unique<CReportModel>();
    for (const char16_t* title : {u"Alpha", u"Beta", u"Gamma"}) {
        CReportTypeData& page = model->AddPage(CStr(title));
        CReportTableData& table = page.AddTableItem();
        table.SetRect({50, 0, 700, 300}, false);
        // A sheet of this format has 256 columns. With 100 for each table and one for each bar,
        // Alpha fills columns 0 to 99, Beta 101 to 200, and Gamma would run from 202 to 301, past
        // the end.
        for (int c = 0; c < 100; ++c) {
            CDataSetColumn& column = model->NewColumn();
            const double values[2] = {1.0 * c, 2.0 * c};
            column.SetDoubles(values, 2);
            table.InsertColumnInfo(static_cast<std::uint32_t>(table.GetInfoCount()), CStr(u"h"), &column);
        }
    }
    CReportFrame* pFrame = Open(std::move(model));
    const fs::path xls = m_folder / "wide.xls";
    const std::size_t before = Posted().size();
    // A cut block does not make the save fail. The file is written with what fits, and a single
    // message names the reports concerned, which is Gamma alone here.
    ASSERT_TRUE(pFrame->GetReportView()->SaveReports(CFileSpec(CStr(xls.u16string().c_str()))));
    ASSERT_EQ(Posted().size(), before + 1);
    const std::string message = Posted().back();
    EXPECT_NE(message.find("Gamma"), std::string::npos) << message;
    EXPECT_EQ(message.find("Alpha"), std::string::npos) << message;
    EXPECT_EQ(message.find("Beta"), std::string::npos) << message;
    pFrame->DestroyWindow();
}

TEST_F(ReportFrameTest, TheSampleReportsGiveTheFrameACopyOfTheModel)
{
    CReportModel model;
    model.SetTitle(CStr(u"Reports ABC"));
    AddTableAndGraphReport(model);
    const CReportDest dest(REPORT_DEST_SCREEN, CFileSpec(u"/data/out/*.rep"), 1, 1, 0, 1);
    // The model is a local object that the routine may read but not keep, and the frame has no
    // parent window in this call.
    OutputReportModelCopy(nullptr, model, dest, CFileSpec(u"/samples/ABC.SMP"));
    platform::PumpMessages();
    ASSERT_EQ(m_listed.size(), 1u);
    auto* pFrame = dynamic_cast<CReportFrame*>(m_listed.front());
    ASSERT_NE(pFrame, nullptr);
    ASSERT_NE(pFrame->GetModel(), &model);
    EXPECT_EQ(pFrame->GetModel()->GetTitle(), CStr(u"Reports ABC"));
    ASSERT_EQ(pFrame->GetModel()->GetPageCount(), 1u);
    EXPECT_EQ(pFrame->GetModel()->GetPage(0)->GetItemCount(), model.GetPage(0)->GetItemCount());
    // The columns have to come along with the pages, because the table and the curve of the copy
    // refer to them.
    EXPECT_EQ(pFrame->GetModel()->GetColumns().GetCount(), model.GetColumns().GetCount());
    pFrame->DestroyWindow();
    platform::PumpMessages();
    // The frame's model has gone with the frame by now, and the original is still whole.
    EXPECT_EQ(model.GetPageCount(), 1u) << "the caller's model stays the caller's";
}

} // namespace
