// The item-window base: conversions between hundredths of an inch and
// device pixels, freezing, deferred changes, page pieces and placement
// below other items.
#include <gtest/gtest.h>

#include "ItemWindowFixtures.h"
#include "ReportUiTest.h"

namespace {

class ItemViewBaseTest : public ReportUiTest {};

// Copies the four edges unchanged so that they can be compared as a CRect. An item's right and
// bottom are its last hundredths, so the CRect's width comes out one less than the item's.
CRect Rect(const SReportRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// An item of the given top and height (hundredths, inclusive bottom).
std::unique_ptr<CTestItem> ItemAt(int left, int top, int width, int height)
{
    // Both far edges are inclusive: a top of 550 and a height of 20 give a bottom of 569.
    auto item = std::make_unique<CTestItem>(CReportDataItemBase::kText);
    item->SetRect({left, top, left + width - 1, top + height - 1}, false);
    return item;
}

TEST_F(ItemViewBaseTest, ConvertsTheItemRectangleToScreenAndPrinterPixels)
{
    CTestItem item(CReportDataItemBase::kText);
    item.SetRect({100, 200, 299, 399}, false);
    CTestItemWindow window;
    window.SetScreenResolution(96, 96);
    window.Link(&item);
    // At 96 pixels per inch, 100 hundredths become 96 and 200 become 192. The right edge, 299,
    // gives 287.04 but is expected at 288, since the screen rectangle reaches one pixel further.
    EXPECT_EQ(window.GetItemRect(), CRect(96, 192, 288, 384));
    CImageDC printer;
    ASSERT_TRUE(printer.Create(5100, 6600, 600, false));
    // The printer rectangle has no such extra pixel: at 6 pixels per hundredth, 299 becomes 1794
    // and 399 becomes 2394.
    EXPECT_EQ(window.GetPrinterRect(&printer), CRect(600, 1200, 1794, 2394));
    EXPECT_EQ(window.GetPrinterResolutionX(), 600);

    // Written back, the screen rectangle's extra pixel grows the item.
    window.SetDeviceRect(window.GetItemRect(), true);
    // 288 pixels divided by 0.96 are 300 hundredths, where the item had 299, so writing back an
    // unchanged screen rectangle is not neutral.
    EXPECT_EQ(Rect(item.GetRect()), CRect(100, 200, 300, 400));
    EXPECT_EQ(window.codes, (std::vector<std::int32_t>{CReportDataItemBase::kRectSet}));

    // The vertical offset moves the window down, with the x resolution.
    window.SetVerticalOffset(50);
    // The offset is in hundredths: 50 are 48 pixels on the screen and 300 on the printer.
    EXPECT_EQ(window.GetItemRect().top, 192 + 48);
    EXPECT_EQ(window.GetPrinterRect(&printer).top, 1200 + 300);
}

TEST_F(ItemViewBaseTest, WithoutResolutionOrItemTheRectangleIsEmpty)
{
    CTestItem item(CReportDataItemBase::kText);
    item.SetRect({100, 200, 299, 399}, false);
    CTestItemWindow window;
    // The three checks lack first both item and resolution, then the resolution, then the item.
    // Lacking either one is enough for an empty rectangle.
    EXPECT_EQ(window.GetItemRect(), CRect());
    window.Link(&item);
    EXPECT_EQ(window.GetItemRect(), CRect());
    window.SetScreenResolution(96, 96);
    window.Unlink();
    EXPECT_EQ(window.GetItemRect(), CRect());
    // With no item linked there is nothing to write to, so the call has no effect and sends no
    // change code.
    window.SetDeviceRect(CRect(1, 2, 3, 4), true);
    EXPECT_TRUE(window.codes.empty());
}

TEST_F(ItemViewBaseTest, AFrozenWindowKeepsItsOwnRectangle)
{
    CTestItem item(CReportDataItemBase::kText);
    item.SetRect({100, 200, 299, 399}, false);
    CTestItemWindow window;
    window.SetScreenResolution(96, 96);
    window.Link(&item);
    // From here on the window answers from a rectangle of its own. The item and the resolution are
    // set beforehand, so there is a rectangle to keep.
    window.FreezeItemRect();
    const CRect kept = window.GetItemRect();

    // Changes of the item no longer move the window.
    item.SetRect({0, 0, 50, 50}, true);
    EXPECT_EQ(window.GetItemRect(), kept);
    EXPECT_EQ(window.nRectChanged, 1); // the first placement only

    // Resizing keeps the corner, moving keeps the size.
    window.SetDeviceSize(10, 20, true);
    // Sizes count both end pixels: 96 + 10 - 1 = 105 and 192 + 20 - 1 = 211.
    EXPECT_EQ(window.GetItemRect(), CRect(96, 192, 105, 211));
    window.MoveDeviceTo(5, 6, true);
    // The distances between the edges stay at 9 and 19, so the new corner 5, 6 gives 14 and 25.
    EXPECT_EQ(window.GetItemRect(), CRect(5, 6, 14, 25));
    window.SetDeviceHeight(30, true);
    EXPECT_EQ(window.GetItemRect(), CRect(5, 6, 14, 35));

    // A newly linked item's rectangle is taken over.
    CTestItem other(CReportDataItemBase::kText);
    other.SetRect({200, 100, 299, 199}, false);
    window.Link(&other);
    // The right edge is 299 x 0.96 = 287.04, kept as 287. The rectangle taken over by a frozen
    // window lacks the extra pixel that an unfrozen one shows.
    EXPECT_EQ(window.GetItemRect(), CRect(192, 96, 287, 191));
    // The items themselves stay as they are.
    EXPECT_EQ(Rect(other.GetRect()), CRect(200, 100, 299, 199));
}

TEST_F(ItemViewBaseTest, DeferredChangesArriveOnceEachInOrder)
{
    CTestItem item(CReportDataItemBase::kText);
    CTestItemWindow window;
    window.Link(&item);
    window.SetDeferChanges(true);
    // Code 2 comes twice while changes are held back. It is delivered once, in the place of its
    // first arrival, which gives 2, 1, 5.
    for (std::int32_t code : {2, 1, 2, 5})
        window.OnChange(code);
    EXPECT_TRUE(window.codes.empty());
    // Switching the deferral off delivers the waiting codes at once, and later codes such as the 3
    // below pass straight through.
    window.SetDeferChanges(false);
    EXPECT_EQ(window.codes, (std::vector<std::int32_t>{2, 1, 5}));
    window.OnChange(3);
    EXPECT_EQ(window.codes.back(), 3);
}

TEST_F(ItemViewBaseTest, FollowChangeMovesOrSizesOnlyWhenTheRectangleChanged)
{
    CTestItem item(CReportDataItemBase::kText);
    item.SetRect({0, 0, 99, 99}, false);
    CTestItemWindow window;
    // At 100 pixels per inch a hundredth is one pixel, so no rounding can hide or invent a change.
    window.SetScreenResolution(100, 100);
    window.Link(&item);
    // The first call counts as a change because the window had no earlier rectangle. The second
    // finds the same rectangle and leaves the count at 1.
    window.RespondToChange(0);
    window.RespondToChange(0);
    EXPECT_EQ(window.nRectChanged, 1);
    item.MoveTo(10, 10, true);
    EXPECT_EQ(window.nMoved, 1);
    item.SetSize(50, 50, true);
    EXPECT_EQ(window.nResized, 1);
    // The notice is sent again with the same size. The window compares rectangles rather than
    // counting notices, so no second resize follows.
    item.SetSize(50, 50, true);
    EXPECT_EQ(window.nResized, 1);
}

// Pages of 1100 rows at 100 pixels per inch (hundredths are pixels), a
// header of 100 rows above the print area, which ends at row 1000.
struct PaginationCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    int top;
    int height;
    // Decides what happens to an item taller than the print area: true leaves it out, false cuts
    // it at the end of the area.
    bool omit;
    int result;      // last page index
    // With 0 the test stops after the count, and the two rows below are not used.
    int pieces;
    int pieceTop;
    // Used for the piece's height alone: the test compares bottom minus top, so a rounded top does
    // not fail it twice.
    int pieceBottom;
};

class ItemPaginationTest : public ItemViewBaseTest, public ::testing::WithParamInterface<PaginationCase> {};

TEST_P(ItemPaginationTest, PlacesTheItemOnItsPage)
{
    const PaginationCase& c = GetParam();
    CImageDC printer;
    ASSERT_TRUE(printer.Create(850, 1100, 100, false));
    // The item is declared before the window and so is destroyed after it, which keeps the
    // window's link valid to the end.
    auto item = ItemAt(0, c.top, 100, c.height);
    item->SetFlag(2, c.omit);
    CTestItemWindow window;
    window.Link(item.get());
    const CRect page(0, 0, 850, 1100);
    CRect area = page;
    area.top = 100;
    area.bottom = 1000;
    EXPECT_EQ(window.Paginate(&printer, page, area), c.result);
    // Has to be an ASSERT, since front() below must not be called on an empty list.
    ASSERT_EQ(window.GetPieces().size(), static_cast<std::size_t>(c.pieces));
    if (c.pieces == 0)
        return;
    const PagePiece& piece = window.GetPieces().front();
    EXPECT_EQ(piece.nPage, c.result);
    // The top on a later page is computed in single precision: exact up to
    // a pixel of rounding.
    EXPECT_NEAR(piece.rect.top, c.pieceTop, c.result > 0 && c.pieceTop != 100 ? 1 : 0);
    EXPECT_EQ(piece.rect.bottom - piece.rect.top, c.pieceBottom - c.pieceTop);
    EXPECT_TRUE(piece.bFirst);
    EXPECT_TRUE(window.HasPiece(c.result));
    EXPECT_EQ(window.GetPieceRect(c.result), piece.rect);
    // The item has a single piece, so a page seven further on has none and the rectangle is empty.
    EXPECT_EQ(window.GetPieceRect(c.result + 7), CRect());
}

// An item has to end before row 1000. From 980, 20 rows reach exactly 1000, so the item moves to
// the top of the next print area, row 100, just as the one at 990 does. The 1500-row item also
// moves there and is then cut to rows 100 to 1000.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemPaginationTest,
    ::testing::Values(PaginationCase{"Fits", 550, 20, false, 0, 1, 550, 569},
                      PaginationCase{"TenAboveTheEnd", 990, 20, false, 1, 1, 100, 119},
                      PaginationCase{"EndsExactlyAtTheEnd", 980, 20, false, 1, 1, 100, 119},
                      PaginationCase{"SecondPage", 1650, 20, false, 1, 1, 650, 669},
                      PaginationCase{"TallerThanAPageIsCut", 550, 1500, false, 1, 1, 100, 1000},
                      PaginationCase{"TallerThanAPageIsOmitted", 550, 1500, true, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemViewBaseTest, AnItemBelowAnAnchorStartsBelowTheLowestOfItsGroup)
{
    CImageDC printer;
    ASSERT_TRUE(printer.Create(850, 1100, 100, false));
    const CRect page(0, 0, 850, 1100);
    CRect area = page;
    area.top = 100;
    area.bottom = 1000;
    // The neighbour ends at row 749 or at row 994. With the distance of 10, the item below starts
    // at 759 in the first case; in the second, 1004 lies past the area's end at 1000 and it goes
    // to the next page.
    for (int neighbourHeight : {200, 445}) {
        SCOPED_TRACE(neighbourHeight);
        auto anchor = ItemAt(0, 550, 100, 100);
        auto neighbour = ItemAt(200, 550, 100, neighbourHeight);
        auto below = ItemAt(0, 700, 100, 50);
        // The item's own top of 700 does not count once it is linked: its place comes from the
        // group above it plus this distance.
        below->LinkTo(anchor.get(), 10);
        CTestItemWindow a, n, b;
        a.Link(anchor.get());
        n.Link(neighbour.get());
        b.Link(below.get());
        // The neighbour joins the anchor's group by standing to its right, so it can push down an
        // item that is linked to the anchor alone.
        n.SetRightOf(&a);
        b.SetBelow(&a);
        // The anchor and its neighbour are paginated before the window that is placed below them.
        EXPECT_EQ(a.Paginate(&printer, page, area), 0);
        EXPECT_EQ(n.Paginate(&printer, page, area), 0);
        EXPECT_EQ(a.LowestInGroup(3), &n);
        // GroupBottom is the row after the group's last one, 750 for a height of 200, while
        // neighbourBottom below is the last row itself, 749.
        EXPECT_EQ(a.GroupBottom(3), 550 + neighbourHeight);
        const std::int32_t last = b.Paginate(&printer, page, area);
        const int neighbourBottom = 550 + neighbourHeight - 1;
        if (neighbourBottom + 10 < area.bottom) {
            EXPECT_EQ(last, 0);
            // The distance is counted from the last row: 749 + 10 = 759, not 760.
            EXPECT_EQ(b.LastPiece()->rect.top, neighbourBottom + 10);
        } else {
            EXPECT_EQ(last, 1);
            EXPECT_EQ(b.LastPiece()->rect.top, 100);
        }
    }
}

TEST_F(ItemViewBaseTest, OnePagePaginationShortensThePieceNotTheItem)
{
    CImageDC printer;
    ASSERT_TRUE(printer.Create(850, 1100, 100, false));
    const CRect page(0, 0, 850, 1100);
    CRect area = page;
    area.top = 100;
    area.bottom = 1000;
    // Rows 550 to 1149 run past the end of the print area, so the normal pagination would move
    // this item to a second page.
    auto item = ItemAt(0, 550, 100, 600);
    CTestItemWindow window;
    window.Link(item.get());
    EXPECT_EQ(window.PaginateOnOnePage(&printer, page, area), 0);
    ASSERT_EQ(window.GetPieces().size(), 1u);
    EXPECT_EQ(window.GetPieces()[0].rect.top, 550);
    // The piece stops at the last row inside the area, 999, and the item stays on page 0.
    EXPECT_EQ(window.GetPieces()[0].rect.bottom, 999);
    EXPECT_EQ(Rect(item->GetRect()), CRect(0, 550, 99, 1149));
    // No change code either: the shortening stays in the window's piece and other listeners hear
    // nothing of it.
    EXPECT_TRUE(window.codes.empty());
}

TEST_F(ItemViewBaseTest, LinkCyclesEndTheGroupWalk)
{
    auto a = ItemAt(0, 0, 100, 100);
    auto b = ItemAt(100, 0, 100, 300);
    CTestItemWindow wa, wb;
    wa.Link(a.get());
    wb.Link(b.get());
    // Each window now stands to the right of the other, so a walk that simply followed the links
    // would never end.
    wa.SetRightOf(&wb);
    wb.SetRightOf(&wa);
    EXPECT_EQ(wa.GroupBottom(3), 300);
    // The bottom is still found, as 0 + 300 from the taller item, but no lowest window is named.
    // Callers of LowestInGroup have to be ready for null.
    EXPECT_EQ(wa.LowestInGroup(3), nullptr);
}

TEST_F(ItemViewBaseTest, WindowsOfKindsWithoutAMakerAreNone)
{
    CTestItem item(CReportDataItemBase::kTable);
    EXPECT_NE(CReportDataItemViewBase::CreateItemWindow(CReportDataItemBase::kTable, &item), nullptr);
    // A kind code without a maker gives null rather than a general window, so callers must test
    // the result before using it.
    EXPECT_EQ(CReportDataItemViewBase::CreateItemWindow(17, &item), nullptr);
    // The new window takes its name from the item it was made for.
    EXPECT_EQ(CReportDataItemViewBase::CreateItemWindow(CReportDataItemBase::kTable, &item)->GetName().ToUtf8(),
              item.GetName().ToUtf8());
}

} // namespace
