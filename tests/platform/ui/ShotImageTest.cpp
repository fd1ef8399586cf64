// The tests' pictures of windows read back (support/ShotImage.h): a region
// of one flat colour is blank, a region with a drawn line is not, a region
// outside the picture fails, and a child's place in the picture is where
// the window put it.
#include "UiTest.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WinConst.h"
#include "support/Screenshot.h"
#include "support/ShotImage.h"

namespace {

// Fills itself with white and draws a black bar at (40, 30)-(120, 34).
class CBarWindow : public CWnd {
public:
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rect;
        GetClientRect(&rect);
        dc.FillSolidRect(rect, RGB(255, 255, 255));
        dc.FillSolidRect(CRect(40, 30, 120, 34), RGB(0, 0, 0));
    }
};

using ShotImageTest = UiTest;

TEST_F(ShotImageTest, OnlyARegionWithTheDrawnBarIsNotBlank)
{
    CBarWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, u"Bar", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    platform::PumpMessages();
    const halden::test::CShotImage shot(halden::test::SaveShot(&window, "ShotImageBar.png"));
    ASSERT_FALSE(shot.IsNull());
    EXPECT_EQ(shot.Size(), halden::test::ShotSize(&window));
    EXPECT_EQ(shot.Size(), CSize(200, 100));

    struct SCase {
        CRect region;
        bool bNotBlank;
    };
    const SCase cases[] = {
        {CRect(0, 0, 200, 100), true},    // the whole picture
        {CRect(100, 20, 140, 40), true},  // the bar's right end
        {CRect(119, 33, 120, 34), false}, // one pixel: one colour
        {CRect(0, 0, 40, 100), false},    // left of the bar
        {CRect(40, 34, 200, 100), false}, // below it
        {CRect(120, 0, 200, 100), false}, // right of it (the right edge excluded)
    };
    for (const SCase& c : cases)
        EXPECT_EQ(static_cast<bool>(shot.RegionNotBlank(c.region)), c.bNotBlank)
            << c.region.left << "," << c.region.top << "-" << c.region.right << "," << c.region.bottom;
    window.DestroyWindow();
}

TEST_F(ShotImageTest, ARegionOutsideThePictureOrAMissingPictureFails)
{
    CBarWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, u"Bar", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    platform::PumpMessages();
    const halden::test::CShotImage shot(halden::test::SaveShot(&window, "ShotImageOutside.png"));
    EXPECT_FALSE(shot.RegionNotBlank(CRect(150, 50, 250, 150)));
    EXPECT_FALSE(shot.RegionNotBlank(CRect(-1, 0, 50, 50)));
    EXPECT_FALSE(shot.RegionNotBlank(CRect(60, 30, 60, 40))); // empty
    window.DestroyWindow();

    const halden::test::CShotImage missing(halden::test::HomeFolder() / "NoSuchPicture.png");
    EXPECT_TRUE(missing.IsNull());
    EXPECT_FALSE(missing.RegionNotBlank(CRect(0, 0, 1, 1)));
}

TEST_F(ShotImageTest, AChildLiesInThePictureWhereItsParentPutIt)
{
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, u"Top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    CBarWindow child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, u"Child", WS_CHILD | WS_VISIBLE, CRect(50, 60, 250, 160), &top, 5));
    platform::PumpMessages();
    EXPECT_EQ(halden::test::RectInShot(&top, &child), CRect(50, 60, 250, 160));
    EXPECT_EQ(halden::test::RectInShot(&top, nullptr), CRect());
    const halden::test::CShotImage shot(halden::test::SaveShot(&top, "ShotImageChild.png"));
    // The child's bar, moved by the child's place.
    EXPECT_TRUE(shot.RegionNotBlank(CRect(90, 85, 175, 100)));
    EXPECT_FALSE(shot.RegionNotBlank(CRect(50, 60, 90, 160)));
    top.DestroyWindow();
}

} // namespace
