// The header window: stacking of its sub-windows (with stand-ins for the
// title and logo windows), the page number on printed pages, its text and
// clipboard copy, its context menu, the header dialog (enabling rules, logo
// size, logo chooser) and pictures of the dialog and of a header with two
// tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "ItemWindowFixtures.h"
#include "ReportUiTest.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Shell.h"
#include "reports/model/ReportHeaderData.h"
#include "reports/model/ReportImageData.h"
#include "reports/model/ReportTextData.h"
#include "reportui/RSHeaderDialog.h"
#include "reportui/ReportHeaderWin.h"
#include "reportui/ReportImageWin.h"
#include "EmfTestFile.h"
#include "reportui/ReportTableWin.h"
#include "reportui/ReportTypeWin.h"

namespace {

// Stands in for the text and picture windows: it fits itself to its item's
// size and writes a text item's text.
class CStandInWindow : public CTestItemWindow {
public:
    // The size comes from the item and no text is measured, so the tests can work with known
    // heights such as 25.
    void FitToContent() override
    {
        if (const CReportDataItemBase* pItem = GetItem()) {
            SetItemSize(pItem->GetWidth(), pItem->GetHeight(), true);
        }
    }
    void WriteText(CWideTextStream& stream) override
    {
        // A window on an image item fails the cast and writes nothing. The line end follows the
        // text here, whereas the real text windows also write one before it.
        if (const auto* pText = dynamic_cast<const CReportTextData*>(GetItem())) {
            stream.Write(pText->GetText().ToU16String());
            stream.Write(u"\r\n");
        }
    }
};

// Accepts a difference of one either way, so 324 to 326 pass for 325.
bool Near(std::int32_t a, std::int32_t b) { return std::abs(a - b) <= 1; }

// The fixture builds a page with one header item and shows it in a CReportTypeWin. Tests change
// the item through m_pHeader, let the header window lay itself out again, and read the places of
// its sub-windows or its text. UseStandIns has to run before Window, because a factory registered
// later can't alter windows that are already made. Handlers for menus and dialogs are likewise
// queued before the action that opens them.
class ReportHeaderWinTest : public ReportUiTest {
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        // The header's own window, whatever another test registered.
        CReportDataItemViewBase::RegisterItemWindow(CReportDataItemBase::kHeader, nullptr);
        ASSERT_TRUE(m_parent.CreateEx(0, u"TestFrame", u"Report", WS_OVERLAPPED, CRect(0, 0, 840, 560), nullptr, 0));
        m_parent.ShowWindow(SW_SHOW);
        auto header = std::make_unique<CReportHeaderData>();
        header->SetName(CStr(u"Header"));
        // Taken before the move: the page owns the item from the next line on, and this pointer
        // only borrows it.
        m_pHeader = header.get();
        m_page.AddItemObject(std::move(header));
        m_pHeader->SetSampleLine(CStr(u"Sample: Alumina AL-12"));
        m_pHeader->SetAnalysisInfo(17);
        m_pHeader->AddInfoLine(CStr(u"Operator:"), CStr(u"J. Smith"));
        m_pHeader->AddInfoLine(CStr(u"Analysis adsorptive:"), CStr(u"N2"));
        m_pHeader->AddInfoLine(CStr(u"Bath temperature:"), CStr(u"77.350 K"));
    }
    void TearDown() override
    {
        m_window.reset();
        CReportDataItemViewBase::RegisterItemWindow(CReportDataItemBase::kText, nullptr);
        CReportDataItemViewBase::RegisterItemWindow(CReportDataItemBase::kImage, nullptr);
        // A popup answer left over fails the test: the tests' main empties
        // the queue for the next one.
        ReportUiTest::TearDown();
    }
    // The title and logo get stand-in windows.
    static void UseStandIns()
    {
        for (std::int32_t kind : {CReportDataItemBase::kText, CReportDataItemBase::kImage})
            CReportDataItemViewBase::RegisterItemWindow(kind, [] { return std::make_unique<CStandInWindow>(); });
    }
    // Creates the page window, links it to the page and returns the header window found in it. The
    // reference belongs to m_window, so it ends with the next call or with TearDown.
    CReportHeaderWin& Window(int nMode = 0, CRect rect = CRect(0, 0, 820, 500))
    {
        m_window = std::make_unique<CReportTypeWin>(nMode);
        EXPECT_TRUE(m_window->Create(CStr(u"Header"), rect, &m_parent));
        m_window->Link(&m_page);
        auto* pHeader = dynamic_cast<CReportHeaderWin*>(m_window->GetHeaderWindow());
        EXPECT_NE(pHeader, nullptr);
        platform::PumpMessages();
        return *pHeader;
    }
    // A missing sub-window fails the test and gives an empty rectangle, so the caller can go on
    // without a null pointer.
    SReportRect Placed(CReportHeaderWin& w, const CReportDataItemBase& item)
    {
        CReportDataItemViewBase* p = w.FindSubWindow(&item);
        EXPECT_NE(p, nullptr);
        return p != nullptr ? p->GetItemRectHundredths() : SReportRect{};
    }
    // Sends a real mouse click through Qt: the client point becomes a screen point, the widget
    // under it is looked up from the top-level window, and the click goes to that widget. The menu
    // and what it starts run inside this call, so the results can be checked as soon as it
    // returns.
    void RightClick(CWnd& window, CPoint point)
    {
        CPoint screen = point;
        window.ClientToScreen(&screen);
        QWidget* top = platform::WidgetOf(window.m_hWnd)->window();
        QWidget* under = top->childAt(top->mapFromGlobal(QPoint(screen.x, screen.y)));
        ASSERT_NE(under, nullptr);
        // The header lies over its sub-windows and takes the click.
        EXPECT_EQ(platform::WindowOf(under), window.m_hWnd);
        QTest::mouseClick(under, Qt::RightButton, {}, under->mapFromGlobal(QPoint(screen.x, screen.y)));
        platform::PumpMessages();
    }
    // Collects the text the header writes, as the reference for the clipboard checks.
    std::u16string HeaderText(CReportHeaderWin& w)
    {
        CWideTextStream stream;
        w.WriteText(stream);
        return stream.GetText();
    }
    // A point inside the first table, in the header window's client area.
    CPoint InFirstTable(CReportHeaderWin& w)
    {
        CReportDataItemViewBase* table = w.FindSubWindow(&m_pHeader->GetTable1());
        CRect r = table->GetItemRect();
        CRect header = w.GetItemRect();
        // Both rectangles are in the page window's coordinates, so subtracting the header's corner
        // gives a point in the header's client area, 40 right and 4 down from the table's corner.
        return {r.left - header.left + 40, r.top - header.top + 4};
    }

    // Members are destroyed in reverse order: the page window first, then the page, and last the
    // parent the window was created in.
    CWnd m_parent;
    CReportTypeData m_page{CStr(u"Summary Report")};
    CReportHeaderData* m_pHeader = nullptr;
    std::unique_ptr<CReportTypeWin> m_window;
};

TEST_F(ReportHeaderWinTest, StackingPlacesFullWidthAndCentredPiecesSixApart)
{
    CHeaderStack stack({75, 25, 775, 25}, CSize(2, 2));
    // The edges of 2 move the piece in from 75, 25 and 775 to 77, 27 and 773. Its bottom at 52
    // plus the gap of 6 gives the next top, 58.
    EXPECT_EQ(stack.Stack(25), (SReportRect{77, 27, 773, 52}));
    EXPECT_EQ(stack.Bottom(), 58);
    // The middle of 75 and 775 is 425, so a width of 200 runs from 325 to 525, and 58 + 50 + 6 =
    // 114 is the next top.
    EXPECT_EQ(stack.Centre(200, 50), (SReportRect{325, 58, 525, 108}));
    EXPECT_EQ(stack.Bottom(), 114);
    // The height runs from the header's top at 25 to the next free top plus the lower edge, so the
    // gap after the last piece is included.
    EXPECT_EQ(stack.Height(), 114 + 2 - 25);
    // The left edge lies far beyond any page, which is why the tests below take a left above 30000
    // to mean hidden.
    EXPECT_EQ(CHeaderStack::Hidden(), (SReportRect{32767, 0, 0, 0}));
    // Nothing stacked: the two edges.
    EXPECT_EQ(CHeaderStack({75, 25, 775, 25}, CSize(2, 2)).Height(), 4);
}

TEST_F(ReportHeaderWinTest, LogoSizesInInchesGiveRectanglesCentredOn425)
{
    struct SCase {
        double height;
        double width;
        SReportRect expected;
    };
    // Sizes are in inches and rectangles in hundredths. Half of 115 is cut to 57, giving 368 to
    // 482, one less than the full width. A height of 1.239 is cut to 123, so the bottom is 40 +
    // 123 = 163.
    for (const SCase& c : {SCase{0.5, 2.0, {325, 40, 525, 90}}, SCase{0.25, 1.15, {368, 40, 482, 65}},
                           SCase{0.0, 0.0, {425, 40, 425, 40}}, SCase{1.239, 8.5, {0, 40, 850, 163}}}) {
        // Only the top is kept from the rectangle passed in; the other three values are there to
        // be replaced.
        SReportRect r{1, 40, 2, 41};
        ASSERT_TRUE(LogoRectForSize(r, c.height, c.width));
        EXPECT_EQ(r, c.expected) << c.height << " x " << c.width;
    }
    SReportRect r{325, 40, 525, 90};
    // A size too large for the coordinates or one that isn't a number is refused, and the
    // rectangle keeps its old values.
    EXPECT_FALSE(LogoRectForSize(r, 1e12, 2.0));
    EXPECT_FALSE(LogoRectForSize(r, 0.5, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(r, (SReportRect{325, 40, 525, 90}));
}

TEST_F(ReportHeaderWinTest, AHiddenTitleWithAShownLogoStacksTheLogoFirst)
{
    UseStandIns();
    // Zero hides the title and one shows it; the logo has its own state.
    m_pHeader->SetFlag(0);
    CReportHeaderWin& w = Window();
    // The count covers the hidden pieces too: a piece out of sight keeps its window and is only
    // placed far to the right.
    ASSERT_EQ(w.GetSubWindowCount(), 8u);
    const int edgeX = GetSystemMetrics(SM_CXEDGE);
    const int edgeY = GetSystemMetrics(SM_CYEDGE);
    const SReportRect header = m_pHeader->GetRect();
    const SReportRect logo = Placed(w, m_pHeader->GetLogo());
    EXPECT_TRUE(Near(logo.top, header.top + edgeY)) << logo.top;
    EXPECT_TRUE(Near(logo.left, 325)) << logo.left;
    EXPECT_TRUE(Near(logo.right, 525)) << logo.right;
    EXPECT_TRUE(Near(logo.bottom - logo.top, 25));
    // The title is out of sight; the first table follows the logo.
    EXPECT_GT(Placed(w, m_pHeader->GetCaptionItem()).left, 30000);
    const SReportRect table = Placed(w, m_pHeader->GetTable1());
    // Pieces are 6 apart, and the hidden title adds neither height nor a gap between logo and
    // table.
    EXPECT_TRUE(Near(table.top, logo.bottom + 6)) << table.top << " " << logo.bottom;
    EXPECT_TRUE(Near(table.left, header.left + edgeX));
    EXPECT_TRUE(Near(table.right, header.right - edgeX));
    // The header's item holds the whole stack, and laying it out again
    // changes nothing.
    const SReportRect last = Placed(w, m_pHeader->GetPrepTable());
    EXPECT_LT(last.bottom, header.bottom);
    // LayoutHeader returns the height of the stack. It is called twice because the result must
    // settle: a layout that added to the header's own height would grow with each call.
    EXPECT_EQ(w.LayoutHeader(), header.bottom - header.top);
    EXPECT_EQ(w.LayoutHeader(), header.bottom - header.top);
    EXPECT_EQ(Placed(w, m_pHeader->GetPrepTable()), last);

    // Shown again, the title follows the logo, and the tables the title.
    m_pHeader->SetFlag(1);
    // The change is reported through the page window here, instead of calling LayoutHeader
    // directly, so the path from the page to the header is covered as well.
    m_window->RespondToChange(0);
    const SReportRect title = Placed(w, m_pHeader->GetCaptionItem());
    EXPECT_TRUE(Near(title.top, logo.bottom + 6)) << title.top << " " << logo.bottom;
    EXPECT_TRUE(Near(title.bottom - title.top, 25));
    EXPECT_TRUE(Near(Placed(w, m_pHeader->GetTable1()).top, title.bottom + 6));
    // The header grows by the title's 25 plus one gap of 6.
    EXPECT_TRUE(Near(m_pHeader->GetRect().bottom - header.bottom, 31)) << m_pHeader->GetRect().bottom;
}

TEST_F(ReportHeaderWinTest, AnEmptyNoteTakesNoRoomAndWritesNoText)
{
    UseStandIns();
    CReportHeaderWin& w = Window();
    // The height with an empty note is the base for the comparison below.
    const std::int32_t without = w.LayoutHeader();
    EXPECT_GT(Placed(w, m_pHeader->GetNoteItem()).left, 30000);
    const std::u16string text = HeaderText(w);
    EXPECT_EQ(text.find(u"Notes:"), std::u16string::npos);

    m_pHeader->SetNote(CStr(u"degassed twice"));
    const std::int32_t with = w.LayoutHeader();
    EXPECT_TRUE(Near(with - without, 25 + 6)) << with - without;
    const std::u16string noted = HeaderText(w);
    EXPECT_NE(noted.find(u"Notes: degassed twice\r\n"), std::u16string::npos);
    // Equal lengths show that the note's line is the only text added.
    EXPECT_EQ(noted.size(), text.size() + std::u16string(u"Notes: degassed twice\r\n").size());
}

// With the real text and picture windows: the note's room is its fitted
// text plus the gap, and each text piece writes its line end first.
TEST_F(ReportHeaderWinTest, TheRealTextWindowsGiveTheNoteItsFittedRoomAndLineEnds)
{
    CReportHeaderWin& w = Window();
    const std::int32_t without = w.LayoutHeader();
    EXPECT_GT(Placed(w, m_pHeader->GetNoteItem()).left, 30000);
    const std::u16string text = HeaderText(w);
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // text begins with the title.
    EXPECT_EQ(text.rfind(u"\r\nZovanta\r\n", 0), 0u) << "the title first";
    EXPECT_EQ(text.find(u"Notes:"), std::u16string::npos);

    m_pHeader->SetNote(CStr(u"degassed twice"));
    const std::int32_t with = w.LayoutHeader();
    const SReportRect note = Placed(w, m_pHeader->GetNoteItem());
    EXPECT_LT(note.left, 30000);
    EXPECT_GT(note.bottom - note.top, 0);
    // The fitted height depends on the font, so it is read from the placed window instead of being
    // a fixed number.
    EXPECT_TRUE(Near(with - without, note.bottom - note.top + 6)) << with - without;
    const std::u16string noted = HeaderText(w);
    const std::u16string piece = u"\r\nNotes: degassed twice\r\n";
    EXPECT_NE(noted.find(piece), std::u16string::npos);
    EXPECT_EQ(noted.size(), text.size() + piece.size());

    // The clipboard must get the same text that WriteText gives, with nothing added.
    w.CopyHeaderText();
    EXPECT_EQ(platform::GetClipboardText(), noted);
}

TEST_F(ReportHeaderWinTest, TheThirdPrintedPageShowsItsNumberInTheFirstTable)
{
    CReportTableData& body = m_page.AddTableItem();
    body.SetName(CStr(u"Body"));
    CTestColumns columns;
    body.SetRect({75, 300, 774, 399}, false);
    // Two hundred rows are enough to run over at least three pages, which the page count below
    // confirms.
    AddColumn(body, u"Pressure", columns.Numbers(Range(200)), 200);
    Window(2, CRect());
    CReportHeaderWin* w = dynamic_cast<CReportHeaderWin*>(m_window->GetHeaderWindow());
    ASSERT_NE(w, nullptr);
    CImageDC printer;
    ASSERT_TRUE(printer.Create(850, 1100, 100));
    // The page is set up before the pages are counted, and the count is checked before the third
    // one is drawn.
    m_window->SetupPrintPage(&printer, CRect(0, 0, 850, 1100));
    ASSERT_GE(m_window->GetPageCount(&printer), 3);
    // Pages are counted from zero, so index 2 is the one printed as "Page 3".
    m_window->DrawPage(&printer, 2, 2);
    // Drawing a page writes its number into the item itself: the first row of the third column of
    // the first table. The header's text, read afterwards, therefore shows it too.
    STableColumnInfo* pCell = m_pHeader->GetTable1().GetInfo(2);
    ASSERT_NE(pCell, nullptr);
    EXPECT_EQ(pCell->GetCellText(0), CStr(u"Page 3"));
    EXPECT_NE(HeaderText(*w).find(u"Page 3"), std::u16string::npos);

    // The header's tables are printed at the top of the page.
    const std::u16string path = (halden::test::HomeFolder() / "header-page-3.png").u16string();
    ASSERT_TRUE(printer.SaveToFile(path));
    // The printed page is read back from the file, and dark pixels in its top 120 rows stand for
    // the header's text.
    QImage image(QString::fromStdU16String(path));
    int dark = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 850; ++x)
            dark += image.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 100);
}

TEST_F(ReportHeaderWinTest, ARightClickOverANonInteractiveHeaderShowsNoMenu)
{
    // With this bit off the header doesn't react to the mouse, so the click below must open
    // nothing.
    m_pHeader->SetReportItemBit3(false);
    CReportHeaderWin& w = Window();
    // Nothing is queued for a menu: one that showed would fail the test
    // (closed at once, named by the tests' main).
    RightClick(w, InFirstTable(w));
    EXPECT_EQ(platform::test::PendingPopupMenuAnswers(), 0);
}

TEST_F(ReportHeaderWinTest, CopyPutsTheTitleAndTablesOnTheClipboard)
{
    UseStandIns();
    CReportHeaderWin& w = Window();
    std::vector<UINT> ids;
    // The handler notes the commands the menu offers and returns the one to choose. It is queued
    // before the click because the menu opens inside it.
    platform::test::OnNextPopupMenu([&](CMenu& popup) {
        for (int i = 0; i < popup.GetMenuItemCount(); ++i)
            ids.push_back(popup.GetMenuItemID(i));
        return UINT{CReportHeaderWin::kCmdCopy};
    });
    // A known text beforehand shows whether the copy really replaced the clipboard.
    platform::SetClipboardText(u"before");
    RightClick(w, InFirstTable(w));
    // The list is compared whole, so an added, missing or reordered command fails here.
    EXPECT_EQ(ids, (std::vector<UINT>{34017, 34018}));
    const std::u16string copied = platform::GetClipboardText();
    EXPECT_EQ(copied, HeaderText(w));
    EXPECT_EQ(copied.rfind(u"Zovanta\r\n", 0), 0u) << "the title first";
    for (const char16_t* part : {u"Sample: Alumina AL-12", u"J. Smith", u"77.350 K"})
        EXPECT_NE(copied.find(part), std::u16string::npos) << CStr(part).ToUtf8();
    // The last character must be text, not the null that ends a string.
    EXPECT_NE(copied.back(), u'\0');

    // Without the title shown, the text holds only the tables.
    m_pHeader->SetFlag(0);
    // Called directly, without the menu, so only the effect of the flag on the text is checked.
    w.CopyHeaderText();
    EXPECT_EQ(platform::GetClipboardText().find(u"Zovanta"), std::u16string::npos);
}

TEST_F(ReportHeaderWinTest, TheHeaderDialogEnablesByItsChecksAndSizesTheLogo)
{
    UseStandIns();
    CReportHeaderWin& w = Window();
    auto enabled = [](CDialog& dlg, UINT id) { return dlg.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE; };
    // This handler is queued first but runs last: the click opens the menu, the menu's command
    // opens the dialog, and the dialog then runs these steps.
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_EQ(dlg.IsDlgButtonChecked(CRSHeaderDialog::IDC_TITLE_SHOWN), BST_CHECKED);
        EXPECT_EQ(dlg.IsDlgButtonChecked(CRSHeaderDialog::IDC_LOGO_SHOWN), BST_CHECKED);
        EXPECT_EQ(dlg.GetDlgItemText(CRSHeaderDialog::IDC_TITLE), u"Zovanta");
        // The fields show the current logo in inches without trailing zeros: 200 hundredths as 2
        // and 25 as 0.25.
        EXPECT_EQ(dlg.GetDlgItemText(CRSHeaderDialog::IDC_WIDTH), u"2");
        EXPECT_EQ(dlg.GetDlgItemText(CRSHeaderDialog::IDC_HEIGHT), u"0.25");
        for (UINT id : CRSHeaderDialog::kTitleControls)
            EXPECT_TRUE(enabled(dlg, id)) << id;
        for (UINT id : CRSHeaderDialog::kLogoControls)
            EXPECT_TRUE(enabled(dlg, id)) << id;
        // Each check box governs only its own group, so the logo's controls must stay enabled
        // while the title's are off.
        platform::test::ClickControl(&dlg, CRSHeaderDialog::IDC_TITLE_SHOWN);
        for (UINT id : CRSHeaderDialog::kTitleControls)
            EXPECT_FALSE(enabled(dlg, id)) << id;
        for (UINT id : CRSHeaderDialog::kLogoControls)
            EXPECT_TRUE(enabled(dlg, id)) << id;
        platform::test::ClickControl(&dlg, CRSHeaderDialog::IDC_LOGO_SHOWN);
        for (UINT id : CRSHeaderDialog::kLogoControls)
            EXPECT_FALSE(enabled(dlg, id)) << id;
        // Both boxes are ticked again, so the fields typed into below are enabled and title and
        // logo stay shown after OK.
        platform::test::ClickControl(&dlg, CRSHeaderDialog::IDC_TITLE_SHOWN);
        platform::test::ClickControl(&dlg, CRSHeaderDialog::IDC_LOGO_SHOWN);
        for (UINT id : CRSHeaderDialog::kTitleControls)
            EXPECT_TRUE(enabled(dlg, id)) << id;
        for (UINT id : CRSHeaderDialog::kLogoControls)
            EXPECT_TRUE(enabled(dlg, id)) << id;
        platform::test::TypeText(&dlg, CRSHeaderDialog::IDC_TITLE, u"Zovanta Laboratories");
        platform::test::TypeText(&dlg, CRSHeaderDialog::IDC_WIDTH, u"2.0");
        // Half an inch doubles the logo's height from 25 to 50, while the width of 2.0 keeps it at
        // 325 to 525.
        platform::test::TypeText(&dlg, CRSHeaderDialog::IDC_HEIGHT, u"0.5");
        Screenshot(&dlg, "report-header-dialog.png");
        platform::test::ClickControl(&dlg, IDOK);
    });
    platform::test::OnNextPopupMenu([](CMenu&) { return UINT{CReportHeaderWin::kCmdEditHeader}; });
    RightClick(w, InFirstTable(w));
    // The click returns only after the dialog has closed, so the item already holds the accepted
    // values.
    EXPECT_EQ(m_pHeader->GetCaptionItem().GetText(), CStr(u"Zovanta Laboratories"));
    const SReportRect& logo = m_pHeader->GetLogo().GetRect();
    EXPECT_EQ(logo.left, 325);
    EXPECT_EQ(logo.right, 525);
    EXPECT_EQ(logo.bottom - logo.top, 50);
    // The item's rectangle and the window's place are checked separately: the dialog changes the
    // first, and the layout must carry it to the second.
    const SReportRect shown = Placed(w, m_pHeader->GetLogo());
    EXPECT_TRUE(Near(shown.left, 325) && Near(shown.right, 525) && Near(shown.bottom - shown.top, 50))
        << shown.left << " " << shown.right << " " << shown.bottom - shown.top;
    // The title and the tables moved down below the taller logo.
    const SReportRect title = Placed(w, m_pHeader->GetCaptionItem());
    EXPECT_TRUE(Near(title.top, shown.bottom + 6)) << title.top << " " << shown.bottom;
    EXPECT_TRUE(Near(Placed(w, m_pHeader->GetTable1()).top, title.bottom + 6));

    // Hiding both: the flags follow and the first table comes to the top.
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        // Both boxes start ticked, since title and logo are shown, so one click each clears them.
        platform::test::ClickControl(&dlg, CRSHeaderDialog::IDC_TITLE_SHOWN);
        platform::test::ClickControl(&dlg, CRSHeaderDialog::IDC_LOGO_SHOWN);
        platform::test::ClickControl(&dlg, IDOK);
    });
    EXPECT_EQ(w.EditHeader(), IDOK);
    EXPECT_EQ(m_pHeader->IsCaptionShown(), 0);
    EXPECT_EQ(m_pHeader->IsLogoShown(), 0);
    // With title and logo gone, the table takes the first place, directly below the header's upper
    // edge.
    EXPECT_TRUE(Near(Placed(w, m_pHeader->GetTable1()).top, m_pHeader->GetRect().top + GetSystemMetrics(SM_CYEDGE)));

    // A hidden title starts the dialog with the default font and "Title"...
    // the item's text stays in the dialog.
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        EXPECT_EQ(dlg.IsDlgButtonChecked(CRSHeaderDialog::IDC_TITLE_SHOWN), BST_UNCHECKED);
        EXPECT_FALSE(dlg.GetDlgItem(CRSHeaderDialog::IDC_TITLE)->IsWindowEnabled());
        // The cast relies on EditHeader opening a CRSHeaderDialog and no other dialog.
        EXPECT_TRUE(static_cast<CRSHeaderDialog&>(dlg).m_font.GetUseDefault());
        EXPECT_EQ(static_cast<CRSHeaderDialog&>(dlg).m_font.GetDefaultIndex(), 1);
        // Cancelling must come back as the result of EditHeader, unlike the OK of the run before.
        platform::test::ClickControl(&dlg, IDCANCEL);
    });
    EXPECT_EQ(w.EditHeader(), IDCANCEL);
}

TEST_F(ReportHeaderWinTest, TheLogoChooserFillsTheFileFieldAndACancelKeepsIt)
{
    const std::filesystem::path logo = halden::test::HomeFolder() / "ourlogo.emf";
    std::filesystem::copy_file(std::filesystem::path(std::getenv("HALDEN_TEST_SOURCE")) / ".." / "src" / "app" /
                                   "install" / "zovlogo.emf",
                               logo, std::filesystem::copy_options::overwrite_existing);
    UseStandIns();
    CReportHeaderWin& w = Window();
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        // The file dialog's handler is queued from inside the header dialog's handler, right
        // before the click that opens the chooser.
        platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
            d.SetFileName(logo.u16string());
            EXPECT_TRUE(d.PressOk());
        });
        platform::test::ClickControl(&dlg, CRSHeaderDialog::IDC_BROWSE);
        EXPECT_EQ(dlg.GetDlgItemText(CRSHeaderDialog::IDC_LOGO_FILE), logo.u16string());
        // The second chooser is cancelled, and the path picked in the first one must still be in
        // the field.
        platform::test::OnNextFileDialog([](CShellFileDialog& d) { d.PressCancel(); });
        platform::test::ClickControl(&dlg, CRSHeaderDialog::IDC_BROWSE);
        EXPECT_EQ(dlg.GetDlgItemText(CRSHeaderDialog::IDC_LOGO_FILE), logo.u16string());
        platform::test::ClickControl(&dlg, IDOK);
    });
    EXPECT_EQ(w.EditHeader(), IDOK);
    // Zero left means that the browse button opened a chooser both times.
    EXPECT_EQ(platform::test::PendingFileDialogActions(), 0);
    EXPECT_EQ(m_pHeader->GetLogo().GetFileName(), CStr(logo.u16string()));
    // This holds although the same shipped file is reported as SVG content in the picture cache
    // tests.
    EXPECT_TRUE(m_pHeader->GetLogo().IsMetafile());
}

// A logo that is an enhanced metafile is drawn in the header.
TEST_F(ReportHeaderWinTest, AnEnhancedMetafileLogoIsDrawn)
{
    const std::filesystem::path logo = halden::test::HomeFolder() / "small-logo.emf";
    {
        // The inner block closes the stream, so the whole file is on disk before the header takes
        // the picture.
        std::ofstream out(logo, std::ios::binary | std::ios::trunc);
        out << emftest::SmallEmf();
    }
    ASSERT_TRUE(m_pHeader->SetLogoPicture(CStr(logo.u16string())));
    // Height comes first, then width: 0.7 by 1.0 inch has the same 70 to 100 shape as the picture,
    // so it isn't distorted.
    m_pHeader->SetLogoSize(0.7, 1.0);
    CReportHeaderWin& w = Window(0, CRect(0, 0, 820, 300));
    auto* pLogo = dynamic_cast<CReportImageWin*>(w.FindSubWindow(&m_pHeader->GetLogo()));
    ASSERT_NE(pLogo, nullptr);
    // Painting has to be finished before the screenshot is taken, hence the update and the message
    // pump.
    m_window->UpdateWindow();
    platform::PumpMessages();
    Screenshot(m_window.get(), "report-header-emf-logo.png");
    QImage image(QString::fromStdString((halden::test::HomeFolder() / "report-header-emf-logo.png").string()));
    ASSERT_FALSE(image.isNull());
    // The red of the picture inside the logo's window, nowhere else.
    CRect r;
    // The logo's rectangle is taken in screen coordinates and moved into the page window's, which
    // are those of the screenshot's pixels.
    pLogo->GetWindowRect(&r);
    m_window->ScreenToClient(&r);
    int red = 0;
    int redOutside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Limits instead of an exact red allow for blended edge pixels. Each red pixel is
            // counted as inside or outside the logo's window.
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                ++(r.PtInRect(CPoint(x, y)) ? red : redOutside);
        }
    EXPECT_GT(red, 500);
    EXPECT_EQ(redOutside, 0);
}

// The header pane of a report: title, logo and two tables with the
// sample's information. The title and the logo show once their windows
// exist; the tables carry the text.
TEST_F(ReportHeaderWinTest, HeaderWithTwoTablesScreenshot)
{
    const std::filesystem::path logo =
        std::filesystem::path(std::getenv("HALDEN_TEST_SOURCE")) / ".." / "src" / "app" / "install" / "zovlogo.emf";
    // Picture, size and title are set on the item before the window exists, so the first layout
    // already uses them.
    ASSERT_TRUE(m_pHeader->SetLogoPicture(CStr(logo.u16string())));
    m_pHeader->SetLogoSize(0.5, 2.0);
    m_pHeader->SetCaption(CStr(u"Zovanta Surface Laboratory"));
    CReportHeaderWin& w = Window(0, CRect(0, 0, 820, 300));
    auto* first = dynamic_cast<CReportTableWin*>(w.FindSubWindow(&m_pHeader->GetTable1()));
    auto* second = dynamic_cast<CReportTableWin*>(w.FindSubWindow(&m_pHeader->GetTable2()));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The second table must start below the first one's end, so the two don't overlap.
    EXPECT_GT(second->GetItemRect().top, first->GetItemRect().bottom);
    m_window->UpdateWindow();
    platform::PumpMessages();
    Screenshot(m_window.get(), "report-header-two-tables.png");
    QImage image(QString::fromStdString((halden::test::HomeFolder() / "report-header-two-tables.png").string()));
    ASSERT_FALSE(image.isNull());
    // The tables' text shows through the header window that lies over them.
    const CRect r = second->GetItemRect();
    int dark = 0;
    // The loops stop at the image's edge as well, because the header may reach below the 300 high
    // window.
    for (int y = r.top; y < r.bottom && y < image.height(); ++y)
        for (int x = r.left; x < r.right && x < image.width(); ++x)
            dark += image.pixelColor(x, y).lightness() < 100;
    // A low limit is enough: it only has to show that some text was drawn, whatever the font.
    EXPECT_GT(dark, 50);
}

} // namespace
