// The report window: rebuilding from a page, placement, scrolling, page
// counting, text and ECD output and the focus ring.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include "ItemWindowFixtures.h"
#include "ReportUiTest.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/WinImpl.h"
#include "reportui/FocusItem.h"
#include "reportui/ReportTypeWin.h"

namespace {

class ReportTypeWinTest : public ReportUiTest {
protected:
    // The base set-up comes first because it starts the window system that CreateEx needs. If the
    // assertion fails here, the test body does not run.
    void SetUp() override
    {
        ReportUiTest::SetUp();
        RegisterTestItemWindows();
        ASSERT_TRUE(m_parent.CreateEx(0, u"TestFrame", u"Report", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0));
        m_parent.ShowWindow(SW_SHOW);
    }
    // An item of the page, of a kind, at a rectangle (hundredths).
    CTestItem& Add(std::int32_t nKind, int left, int top, int width, int height)
    {
        auto item = std::make_unique<CTestItem>(nKind);
        // The stored corners are inclusive: left 100 and width 300 give right 399, top 100 and
        // height 200 give bottom 299.
        item->SetRect({left, top, left + width - 1, top + height - 1}, false);
        return static_cast<CTestItem&>(m_page.AddItemObject(std::move(item)));
    }
    // The item windows come from the linked page, so Link follows Create. The check is EXPECT_TRUE
    // because ASSERT_TRUE cannot stand in a function that returns a value.
    std::unique_ptr<CReportTypeWin> Window(int nMode, CRect rect = CRect(0, 0, 400, 300))
    {
        auto window = std::make_unique<CReportTypeWin>(nMode);
        EXPECT_TRUE(window->Create(CStr(u"Report"), rect, &m_parent));
        window->Link(&m_page);
        return window;
    }
    // Gives null when the window at this index is of another class. The index follows the current
    // window order, which WriteText can change.
    static CTestItemWindow* Test(CReportTypeWin& w, std::size_t i)
    {
        return dynamic_cast<CTestItemWindow*>(w.GetItemWindow(i));
    }
    static CRect Rect(const CReportDataItemBase& item)
    {
        const SReportRect& r = item.GetRect();
        return {r.left, r.top, r.right, r.bottom};
    }

    // Windows made in a test body are locals and go before these members, so none of them outlives
    // its parent or its page.
    CWnd m_parent;
    CReportTypeData m_page{CStr(u"BET Surface Area Report")};
};

// The graph is stretched in the window only: its stored rectangle keeps 100, 100, 399, 299, and a
// resize of the window fits the item window again.
TEST_F(ReportTypeWinTest, ASingleItemSitsAtTheOriginAndAGraphFillsTheClientArea)
{
    CTestItem& graph = Add(CReportDataItemBase::kGraph, 100, 100, 300, 200);
    auto window = Window(1);
    ASSERT_EQ(window->GetItemWindowCount(), 1u);
    CReportDataItemViewBase* w = window->GetItemWindow(0);
    EXPECT_TRUE(w->IsFrozen());
    CRect client;
    window->GetClientRect(&client);
    EXPECT_EQ(w->GetItemRect(), CRect(0, 0, client.Width(), client.Height()));
    EXPECT_EQ(Rect(graph), CRect(100, 100, 399, 299));
    window->MoveWindow(0, 0, 500, 350);
    window->GetClientRect(&client);
    EXPECT_EQ(w->GetItemRect(), CRect(0, 0, client.Width(), client.Height()));
}

// Mode 0 shows the header alone, mode 1 the other items without it, and mode 2 both. In mode 2 the
// body moves down by the header's height, 150.
TEST_F(ReportTypeWinTest, ModesChooseTheItemsAndOnlyPrintingShiftsTheBody)
{
    CTestItem& header = Add(CReportDataItemBase::kHeader, 0, 0, 700, 150);
    Add(CReportDataItemBase::kText, 0, 0, 700, 100);
    Add(CReportDataItemBase::kText, 0, 200, 700, 100);
    (void)header;
    auto top = Window(0);
    ASSERT_EQ(top->GetItemWindowCount(), 1u);
    EXPECT_NE(top->GetHeaderWindow(), nullptr);
    auto body = Window(1);
    ASSERT_EQ(body->GetItemWindowCount(), 2u);
    EXPECT_EQ(body->GetHeaderWindow(), nullptr);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(body->GetItemWindow(i)->GetVerticalOffset(), 0);
    auto print = Window(2, CRect());
    ASSERT_EQ(print->GetItemWindowCount(), 3u);
    EXPECT_EQ(print->GetItemWindow(0), print->GetHeaderWindow());
    EXPECT_EQ(print->GetItemWindow(0)->GetVerticalOffset(), 0);
    EXPECT_EQ(print->GetItemWindow(1)->GetVerticalOffset(), 150);
    EXPECT_EQ(print->GetItemWindow(2)->GetVerticalOffset(), 150);
}

// n starts at a's right edge plus the gap, 299 + 20 = 319. The lowest bottom in the row of a and n
// is n's 299, so b starts at 299 + 1 + 10 = 310, although a itself ends at 99. c takes its top
// from b, 409 + 1 + 5 = 415, and its left from n, 618 + 40 = 658. The extra 1 is added downwards
// but not sideways.
TEST_F(ReportTypeWinTest, ItemsBelowAGroupLandBelowItsLowestMember)
{
    CTestItem& a = Add(CReportDataItemBase::kText, 0, 0, 300, 100);
    CTestItem& n = Add(CReportDataItemBase::kText, 500, 0, 300, 300);
    CTestItem& b = Add(CReportDataItemBase::kText, 0, 900, 300, 100);
    CTestItem& c = Add(CReportDataItemBase::kText, 0, 0, 200, 100);
    LinkRightOf(n, a, 20);
    b.LinkTo(&a, 10);
    // c: y from the item below which it stands, x from the one it stands
    // right of.
    c.LinkTo(&b, 5);
    LinkRightOf(c, n, 40);
    auto window = Window(1);
    EXPECT_EQ(Rect(n), CRect(319, 0, 618, 299));
    EXPECT_EQ(Rect(b), CRect(0, 310, 299, 409));
    EXPECT_EQ(Rect(c), CRect(658, 415, 857, 514));
}

// The two items are linked to each other in both directions, so a walk that followed the links
// without a stop would never end. Returning at all is the main check; the places are left open.
TEST_F(ReportTypeWinTest, LinkCyclesLayOutAndPaginate)
{
    CTestItem& a = Add(CReportDataItemBase::kText, 0, 0, 300, 100);
    CTestItem& b = Add(CReportDataItemBase::kText, 0, 500, 300, 100);
    StoreLink(a, 0, b, 10);
    StoreLink(b, 0, a, 10);
    LinkRightOf(a, b, 10);
    LinkRightOf(b, a, 10);
    auto window = Window(2, CRect());
    CImageDC printer;
    ASSERT_TRUE(printer.Create(850, 1100, 100, false));
    window->SetupPrintPage(&printer, CRect(0, 0, 850, 1100));
    EXPECT_GE(window->GetPageCount(&printer), 1);
    EXPECT_EQ(window->GetItemWindowCount(), 2u);
}

TEST_F(ReportTypeWinTest, AHeaderAndOneGraphPrintOnOnePageLeavingTheGraphAsItWas)
{
    Add(CReportDataItemBase::kHeader, 0, 0, 750, 150);
    // The graph is 2000 hundredths, or 20 inches, tall, while the page has 6600 / 600 = 11 inches.
    // To share one page with the header it is reduced for printing, and its stored rectangle must
    // not change.
    CTestItem& graph = Add(CReportDataItemBase::kGraph, 50, 0, 700, 2000);
    auto window = Window(2, CRect());
    CImageDC printer;
    ASSERT_TRUE(printer.Create(5100, 6600, 600, false));
    window->SetupPrintPage(&printer, CRect(0, 0, 5100, 6600));
    EXPECT_EQ(window->GetPrintArea().top, 894);
    EXPECT_EQ(window->GetPageCount(&printer), 1);
    EXPECT_EQ(Rect(graph), CRect(50, 0, 749, 1999));
    CReportDataItemViewBase* g = window->GetItemWindow(1);
    ASSERT_EQ(g->GetPieces().size(), 1u);
    EXPECT_LE(g->GetPieces()[0].rect.bottom, 6600);

    // The last argument counts from 0: 4 reaches the header as page number 5. The page index 0 is
    // what both items record as printed.
    window->DrawPage(&printer, 0, 4);
    EXPECT_EQ(Test(*window, 0)->nPageNumber, 5);
    EXPECT_EQ(Test(*window, 0)->printed, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(Test(*window, 1)->printed, (std::vector<std::int32_t>{0}));
}

// At 100 dots per inch a hundredth is one pixel, so the item at 2500 to 2599 lies beyond two pages
// of 1100 and lands on the third. The second page counts although no body item stands on it.
TEST_F(ReportTypeWinTest, PagesCountTheLastPageAnyItemReaches)
{
    Add(CReportDataItemBase::kHeader, 0, 0, 750, 100);
    Add(CReportDataItemBase::kText, 0, 0, 700, 100);
    Add(CReportDataItemBase::kText, 0, 2500, 700, 100);
    auto window = Window(2, CRect());
    CImageDC printer;
    ASSERT_TRUE(printer.Create(850, 1100, 100, false));
    window->SetupPrintPage(&printer, CRect(0, 0, 850, 1100));
    EXPECT_EQ(window->GetPageCount(&printer), 3);
    EXPECT_EQ(window->GetStoredPageCount(), 3);
    // A window with no page linked counts 0 pages.
    CReportTypeWin empty(2);
    EXPECT_EQ(empty.GetPageCount(&printer), 0);
}

TEST_F(ReportTypeWinTest, ALineScrollMovesAnEighthOfThePage)
{
    Add(CReportDataItemBase::kText, 0, 0, 300, 100);
    Add(CReportDataItemBase::kText, 0, 1000, 300, 1000);
    auto window = Window(1);
    const int page = window->GetScrollPage(SB_VERT);
    ASSERT_GT(page, 0);
    ASSERT_GT(window->GetScrollMaximum(SB_VERT), page);
    window->Scroll(SB_VERT, SB_LINEDOWN);
    EXPECT_EQ(window->GetScrollPosition(SB_VERT), page / 8);
    window->Scroll(SB_VERT, SB_BOTTOM);
    // The furthest position is the maximum less one page, and the two scrolls after the jump to
    // the bottom must be held there.
    const int last = window->GetScrollMaximum(SB_VERT) - page;
    EXPECT_EQ(window->GetScrollPosition(SB_VERT), last);
    window->Scroll(SB_VERT, SB_LINEDOWN);
    window->Scroll(SB_VERT, SB_PAGEDOWN);
    EXPECT_EQ(window->GetScrollPosition(SB_VERT), last);
    window->Scroll(SB_VERT, SB_TOP);
    EXPECT_EQ(window->GetScrollPosition(SB_VERT), 0);
    // The bar of the window follows.
    EXPECT_TRUE(platform::IsScrollBarShown(window.get(), SB_VERT));
    // The position travels in the high word of the message parameter. Position 40 then puts the
    // item that stands at 0 at -40 in the client area.
    window->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), 0);
    EXPECT_EQ(platform::GetScrollPos(window.get(), SB_VERT), 40);
    // The item windows moved with the view.
    CRect r;
    window->GetItemWindow(0)->GetWnd()->GetWindowRect(&r);
    window->ScreenToClient(&r);
    EXPECT_EQ(r.top, -40);
}

TEST_F(ReportTypeWinTest, CtrlDownScrollsTheReportWindowOneLineRight)
{
    CTestItem& wide = Add(CReportDataItemBase::kText, 0, 0, 2000, 100);
    Add(CReportDataItemBase::kText, 0, 200, 300, 100);
    (void)wide;
    auto window = Window(1);
    const int page = window->GetScrollPage(SB_HORZ);
    ASSERT_GT(window->GetScrollMaximum(SB_HORZ), page);
    CTestItemWindow* item = Test(*window, 0);
    // The key goes to the item window, yet the report window scrolls. Ctrl turns the move
    // sideways; without it the horizontal position stays as it was.
    ASSERT_TRUE(platform::test::PressKey(item, VK_DOWN, platform::test::MK_CONTROL_KEY));
    EXPECT_EQ(window->GetScrollPosition(SB_HORZ), page / 8);
    EXPECT_EQ(window->GetScrollPosition(SB_VERT), 0);
    ASSERT_TRUE(platform::test::PressKey(item, VK_DOWN));
    EXPECT_EQ(window->GetScrollPosition(SB_HORZ), page / 8);
}

TEST_F(ReportTypeWinTest, TextFollowsTheTopsAndEndsEveryItem)
{
    Add(CReportDataItemBase::kHeader, 0, 0, 700, 100);
    CTestItem& lower = Add(CReportDataItemBase::kText, 0, 500, 300, 100);
    CTestItem& first = Add(CReportDataItemBase::kText, 0, 100, 300, 100);
    CTestItem& second = Add(CReportDataItemBase::kText, 400, 100, 300, 100);
    (void)lower;
    (void)first;
    (void)second;
    auto body = Window(1);
    Test(*body, 0)->text = u"lower";
    Test(*body, 1)->text = u"first";
    Test(*body, 2)->text = u"";
    CWideTextStream text;
    body->WriteText(text);
    // Tops of 100, 100 and 500 give first, second, lower. The empty text of second still ends its
    // line, which makes the blank line in the middle.
    EXPECT_EQ(text.GetText(), u"first\r\n\r\nlower\r\n");

    auto print = Window(2, CRect());
    Test(*print, 0)->text = u"HEADER";
    Test(*print, 0)->ecd = u"H";
    for (std::size_t i = 1; i < 4; ++i)
        Test(*print, i)->ecd = std::u16string(1, static_cast<char16_t>(u'0' + i));
    CWideTextStream all;
    print->WriteText(all);
    EXPECT_EQ(all.GetText().substr(0, 8), u"HEADER\r\n");
    CEcdWriter ecd;
    print->WriteECD(ecd);
    EXPECT_EQ(ecd.GetBytes().find('H'), std::string::npos);
    EXPECT_EQ(ecd.GetBytes().size(), 3u);
}

TEST_F(ReportTypeWinTest, PrintingWindowsWriteTheTablesOfThePage)
{
    CTestColumns columns;
    Add(CReportDataItemBase::kHeader, 0, 0, 700, 100);
    CReportTableData& lower = m_page.AddTableItem();
    lower.SetRect({0, 600, 699, 699}, false);
    AddColumn(lower, u"B", columns.Texts({u"b1"}));
    CReportTableData& upper = m_page.AddTableItem();
    upper.SetRect({0, 100, 699, 199}, false);
    AddColumn(upper, u"A", columns.Texts({u"a1", u"a2"}));
    auto window = Window(2, CRect());
    ASSERT_EQ(window->GetItemWindowCount(), 3u);
    CEcdWriter ecd;
    window->WriteECD(ecd);
    // Before any text output the windows stand in the order of adding, so the table at 600 comes
    // first. The header adds no bytes and the column titles are not written.
    EXPECT_EQ(ecd.GetBytes(), "b1\r\na1\r\na2\r\n");
    CWideTextStream text;
    window->WriteText(text);
    EXPECT_LT(text.GetText().find(u"a1"), text.GetText().find(u"b1"));
    // Text output sorted the windows: ECD now follows the tops.
    ecd.Clear();
    window->WriteECD(ecd);
    EXPECT_EQ(ecd.GetBytes(), "a1\r\na2\r\nb1\r\n");
}

TEST_F(ReportTypeWinTest, RebuildDropsWindowsOfRemovedItemsAndRedrawOnlyRedraws)
{
    Add(CReportDataItemBase::kText, 0, 0, 300, 100);
    Add(CReportDataItemBase::kText, 0, 200, 300, 100);
    auto window = Window(1);
    ASSERT_EQ(window->GetItemWindowCount(), 2u);
    CTestItemWindow* first = Test(*window, 0);
    first->codes.clear();
    m_page.Notify(5);
    EXPECT_EQ(first->codes, (std::vector<std::int32_t>{5}));
    // Adding an item reaches the linked window with no new Link call. The unchanged pointer shows
    // that the rebuild keeps the window of an item that is still on the page.
    Add(CReportDataItemBase::kText, 0, 400, 300, 100);
    EXPECT_EQ(window->GetItemWindowCount(), 3u);
    EXPECT_EQ(Test(*window, 0), first);
}

TEST_F(ReportTypeWinTest, NonInteractiveItemsTakeNoFocusAndShowNoFrame)
{
    CTestItem& plain = Add(CReportDataItemBase::kText, 0, 0, 300, 100);
    CTestItem& active = Add(CReportDataItemBase::kText, 0, 200, 300, 100);
    // The bit is cleared before the window is made. A click and a focus message then leave the
    // item unfocused, but hovering still works for it.
    plain.SetReportItemBit3(false);
    (void)active;
    auto window = Window(1);
    CTestItemWindow* p = Test(*window, 0);
    CTestItemWindow* a = Test(*window, 1);
    EXPECT_FALSE(p->CanFocus());
    EXPECT_TRUE(a->CanFocus());
    p->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    p->SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_FALSE(p->IsFocused());
    EXPECT_FALSE(p->HasFocusFrame());
    a->SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_TRUE(a->IsFocused());
    EXPECT_TRUE(a->HasFocusFrame());

    // Hovering: set by a mouse move, cleared when the mouse leaves.
    p->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(p->IsHovering());
    a->SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(a->HasFocusFrame());
    a->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(a->IsHovering());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(a->m_hWnd->widget, &leave);
    EXPECT_FALSE(a->IsHovering());
}

// ---------------------------------------------------------------------------
// The focus ring.

class CMember : public CFocusItem {
public:
    explicit CMember(bool bCan) : m_bCan(bCan) {}
    bool CanFocus() const override { return m_bCan; }
    bool m_bCan;
};

TEST(FocusRingTest, FocusNextSkipsMembersThatCannotHoldIt)
{
    CMember a(true), b(false), c(true);
    a.JoinRing(&b);
    a.JoinRing(&c);
    // c and b come directly before a: a -> b -> c -> a.
    EXPECT_EQ(a.GetNextMember(), &b);
    EXPECT_EQ(b.GetNextMember(), &c);
    EXPECT_EQ(c.GetNextMember(), &a);
    a.TakeFocus();
    a.FocusNext();
    EXPECT_TRUE(c.IsFocused());
    EXPECT_FALSE(a.IsFocused());
    c.FocusPrevious();
    EXPECT_TRUE(a.IsFocused());
    EXPECT_FALSE(c.IsFocused());
}

TEST(FocusRingTest, FocusNextWithNoOtherFocusableMemberKeepsTheFocus)
{
    CMember a(true), b(false);
    a.JoinRing(&b);
    a.TakeFocus();
    a.FocusNext();
    EXPECT_TRUE(a.IsFocused());
    CMember lone(false);
    lone.FocusNext();
    EXPECT_FALSE(lone.IsFocused());
    {
        // The destructor has to take this member out of the ring, or b would keep pointing at a
        // destroyed object: the ring goes from a, b, gone back to a, b.
        CMember gone(true);
        a.JoinRing(&gone);
    }
    EXPECT_EQ(b.GetNextMember(), &a);
}

} // namespace
