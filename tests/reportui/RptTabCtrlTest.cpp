// The report tab control: tabs with values, selection by position and by
// value with its notification, its member of the focus ring that Tab and
// Shift+Tab walk, and the keys posted to the report system window.
#include <memory>
#include <utility>
#include <vector>

#include <QImage>
#include <QTest>
#include <QWidget>

#include "ReportUiTest.h"
#include "support/ShotImage.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/WinConst.h"
#include "platform/ui/Wnd.h"
#include "reportui/FocusItem.h"
#include "reportui/RptTabCtrl.h"

namespace {

class CCountingNotify : public CRptTabCtrlNotify {
public:
    void OnTabSelChange() override { ++m_nChanges; }
    int m_nChanges = 0;
};

// A focus member that can always hold the focus.
class CAlwaysFocus : public CFocusItem {
public:
    bool CanFocus() const override { return true; }
};

// Counts the key presses posted to it and keeps them in order.
class CKeyWindow : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN) {
            ++m_nKeys;
            m_nLastKey = UINT(wParam);
        }
        if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
            m_Presses.emplace_back(message, UINT(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    bool Got(UINT message, UINT key) const
    {
        for (const auto& press : m_Presses)
            if (press == std::make_pair(message, key))
                return true;
        return false;
    }
    int m_nKeys = 0;
    UINT m_nLastKey = 0;
    std::vector<std::pair<UINT, UINT>> m_Presses;
};

// A page that fills itself with one colour.
class CPageWindow : public CWnd {
public:
    static constexpr COLORREF kColour = RGB(0, 120, 215);
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rect;
        GetClientRect(&rect);
        dc.FillSolidRect(rect, kColour);
    }
};

class RptTabCtrlTest : public ReportUiTest {
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        m_pTop = std::make_unique<CWnd>();
        ASSERT_TRUE(m_pTop->CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                     CRect(0, 0, 500, 300), nullptr, 0));
        ASSERT_TRUE(m_Tabs.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 480, 260), m_pTop.get(), 7454));
        m_Tabs.SetNotify(&m_Notify);
    }
    void TearDown() override
    {
        SetReportSystemWindow(nullptr);
        m_Tabs.ClearNotify();
        m_Tabs.DestroyWindow();
        m_pTop->DestroyWindow();
        ReportUiTest::TearDown();
    }
    void ThreeTabs()
    {
        m_Tabs.InsertTab(CStr(u"Isotherm"), 0, std::int32_t(10));
        m_Tabs.InsertTab(CStr(u"BET"), 1, std::int32_t(20));
        m_Tabs.InsertTab(CStr(u"t-Plot"), 2, std::int32_t(30));
    }

    std::unique_ptr<CWnd> m_pTop;
    CRptTabCtrl m_Tabs;
    CCountingNotify m_Notify;
};

TEST_F(RptTabCtrlTest, InsertOutsideTheTabsAppends)
{
    for (int position : {-1, 99}) {
        m_Tabs.DeleteAllTabs();
        m_Tabs.InsertTab(CStr(u"A"), 0, std::int32_t(1));
        m_Tabs.InsertTab(CStr(u"B"), 1, std::int32_t(2));
        EXPECT_EQ(m_Tabs.InsertTab(CStr(u"C"), position, std::int32_t(3)), 2) << position;
        EXPECT_EQ(m_Tabs.GetItemCount(), 3);
        EXPECT_EQ(m_Tabs.FindTabByValue(3), 2);
    }
    m_Tabs.InsertTab(CStr(u"D"), 0, std::int32_t(4));
    EXPECT_EQ(m_Tabs.FindTabByValue(4), 0);
    EXPECT_EQ(m_Tabs.FindTabByValue(5), -1);
}

TEST_F(RptTabCtrlTest, SelectionByPositionAndValue)
{
    // Without tabs nothing is selected and nobody told.
    m_Tabs.SelectTab(2);
    EXPECT_EQ(m_Notify.m_nChanges, 0);
    EXPECT_EQ(m_Tabs.GetCurSel(), -1);

    ThreeTabs();
    m_Tabs.SelectTab(5);
    EXPECT_EQ(m_Tabs.GetCurSel(), 2);
    EXPECT_EQ(m_Notify.m_nChanges, 1);
    m_Tabs.SelectTab(-4);
    EXPECT_EQ(m_Tabs.GetCurSel(), 0);
    EXPECT_EQ(m_Notify.m_nChanges, 2);

    EXPECT_TRUE(m_Tabs.SelectTabByValue(20));
    EXPECT_EQ(m_Tabs.GetCurSel(), 1);
    EXPECT_EQ(m_Notify.m_nChanges, 3);
    EXPECT_FALSE(m_Tabs.SelectTabByValue(99));
    EXPECT_EQ(m_Tabs.GetCurSel(), 1);
    EXPECT_EQ(m_Notify.m_nChanges, 3);

    std::int32_t nValue = 0;
    m_Tabs.SetCurFocus(2);
    ASSERT_TRUE(m_Tabs.GetFocusedTabValue(nValue));
    EXPECT_EQ(nValue, 30);
    m_Tabs.DeleteAllTabs();
    EXPECT_EQ(m_Tabs.GetItemCount(), 0);
    EXPECT_FALSE(m_Tabs.GetFocusedTabValue(nValue));
}

TEST_F(RptTabCtrlTest, TabWalksTheFocusRingAndKeysReachTheSystemWindow)
{
    ThreeTabs();
    CAlwaysFocus before;
    CAlwaysFocus after;
    // The ring: before, tabs, after.
    m_Tabs.GetFocusItem().JoinRing(&before);
    after.JoinRing(&m_Tabs.GetFocusItem());
    // Taking the ring's focus gives the control the window focus too.
    m_Tabs.GetFocusItem().TakeFocus();
    platform::PumpMessages();
    EXPECT_TRUE(m_Tabs.GetFocusItem().IsFocused());
    EXPECT_EQ(CWnd::GetFocus(), &m_Tabs);

    m_Tabs.OnKeyDown(VK_RIGHT, 1, 0);
    EXPECT_TRUE(m_Tabs.GetFocusItem().IsFocused());
    ASSERT_TRUE(platform::test::PressKey(&m_Tabs, VK_TAB, platform::test::MK_SHIFT_KEY));
    platform::PumpMessages();
    EXPECT_TRUE(before.IsFocused());
    EXPECT_FALSE(m_Tabs.GetFocusItem().IsFocused());

    m_Tabs.GetFocusItem().TakeFocus();
    ASSERT_TRUE(platform::test::PressKey(&m_Tabs, VK_TAB));
    platform::PumpMessages();
    EXPECT_TRUE(after.IsFocused());

    // Keys go to the report system window while it exists.
    auto pSystem = std::make_unique<CKeyWindow>();
    ASSERT_TRUE(pSystem->CreateEx(0, nullptr, u"System", WS_CHILD, CRect(0, 0, 10, 10), m_pTop.get(), 7455));
    SetReportSystemWindow(pSystem->GetSafeHwnd());
    m_Tabs.OnKeyDown('A', 1, 0);
    platform::PumpMessages();
    EXPECT_EQ(pSystem->m_nKeys, 1);
    EXPECT_EQ(pSystem->m_nLastKey, UINT('A'));
    pSystem->DestroyWindow();
    m_Tabs.OnKeyDown('B', 1, 0);
    platform::PumpMessages();
    EXPECT_EQ(pSystem->m_nKeys, 1);
    m_Tabs.GetFocusItem().LeaveRing();
    before.LeaveRing();
}

TEST_F(RptTabCtrlTest, Picture)
{
    ThreeTabs();
    m_Tabs.SelectTab(1);
    platform::PumpMessages();
    EXPECT_EQ(m_Tabs.GetCurSel(), 1);
    const halden::test::CShotImage shot(Screenshot(m_pTop.get(), "RptTabCtrl.png"));
    EXPECT_EQ(shot.Size(), halden::test::ShotSize(m_pTop.get()));
    // Each of the three tabs above the page area drew its title.
    ASSERT_EQ(m_Tabs.GetItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        CRect tab;
        ASSERT_TRUE(m_Tabs.GetItemRect(i, &tab));
        tab.DeflateRect(3, 3);   // inside the tab's edges: its title
        EXPECT_TRUE(shot.RegionNotBlank(tab)) << i;
    }
}

TEST_F(RptTabCtrlTest, ANewControlHasItsWindowTextAndAnEightPointFont)
{
    EXPECT_EQ(m_Tabs.GetWindowText(), u"Report Tab Control");
    ASSERT_EQ(m_Tabs.GetFont(), m_Tabs.GetTabFont());
    LOGFONT lf;
    ASSERT_NE(m_Tabs.GetTabFont()->GetLogFont(&lf), 0);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"MS Sans Serif");
    CClientDC dc(&m_Tabs);
    EXPECT_EQ(lf.lfHeight, -MulDiv(8, dc.GetDeviceCaps(LOGPIXELSY), 72));
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(lf.lfOutPrecision, 2); // by characters
    EXPECT_EQ(lf.lfClipPrecision, 1);
    EXPECT_EQ(lf.lfItalic, 0);
}

TEST_F(RptTabCtrlTest, TheTabHeightIsMeasuredOnceAndThePageLiesBelowItInsideTheFrame)
{
    const int cx = GetSystemMetrics(SM_CXFRAME);
    const int cy = GetSystemMetrics(SM_CYFRAME);
    // No tab yet: the default height.
    EXPECT_EQ(m_Tabs.GetTabHeight(), CRptTabCtrl::kDefaultTabHeight);
    EXPECT_FALSE(m_Tabs.IsTabHeightMeasured());
    EXPECT_EQ(m_Tabs.GetDisplayRect(), CRect(cx, cy + 21, 480 - cx, 260 - cy));

    ThreeTabs();
    m_Tabs.MoveWindow(0, 0, 460, 240, TRUE);
    platform::PumpMessages();
    CRect first;
    ASSERT_TRUE(m_Tabs.GetItemRect(0, &first));
    ASSERT_TRUE(m_Tabs.IsTabHeightMeasured());
    const int nMeasured = first.Height() - 1;
    EXPECT_EQ(m_Tabs.GetTabHeight(), nMeasured);
    EXPECT_EQ(m_Tabs.GetDisplayRect(), CRect(cx, cy + nMeasured, 460 - cx, 240 - cy));
    // The page starts where the tab row ends (less the row's base line).
    EXPECT_GE(m_Tabs.GetDisplayRect().top, first.bottom - 1);

    // Measured once: neither new tabs nor none change it.
    m_Tabs.DeleteAllTabs();
    m_Tabs.MoveWindow(0, 0, 480, 260, TRUE);
    platform::PumpMessages();
    EXPECT_EQ(m_Tabs.GetTabHeight(), nMeasured);
    EXPECT_EQ(m_Tabs.GetDisplayRect(), CRect(cx, cy + nMeasured, 480 - cx, 260 - cy));

    // Too small for a page: an empty area, never an inverted one.
    m_Tabs.MoveWindow(0, 0, 4, 10, TRUE);
    platform::PumpMessages();
    const CRect tiny = m_Tabs.GetDisplayRect();
    EXPECT_GE(tiny.Width(), 0);
    EXPECT_GE(tiny.Height(), 0);
}

TEST_F(RptTabCtrlTest, KeyAndSystemKeyPressesFromTheKeyboardReachTheReportSystemWindow)
{
    ThreeTabs();
    auto pSystem = std::make_unique<CKeyWindow>();
    ASSERT_TRUE(pSystem->CreateEx(0, nullptr, u"System", WS_CHILD, CRect(0, 0, 10, 10), m_pTop.get(), 7455));
    SetReportSystemWindow(pSystem->GetSafeHwnd());
    m_Tabs.SetFocus();
    QWidget* pKeys = platform::WidgetOf(m_Tabs.m_hWnd);
    QTest::keyClick(pKeys, Qt::Key_Right);
    QTest::keyClick(pKeys, Qt::Key_R, Qt::AltModifier);
    platform::PumpMessages();
    EXPECT_TRUE(pSystem->Got(WM_KEYDOWN, VK_RIGHT));
    EXPECT_TRUE(pSystem->Got(WM_SYSKEYDOWN, UINT('R')));
    EXPECT_FALSE(pSystem->Got(WM_KEYDOWN, UINT('R')));
    // The control still handles the key itself: Right moves to the next tab.
    EXPECT_EQ(m_Tabs.GetCurSel(), 1);

    // Shift+Tab from the keyboard: the previous member of the ring.
    CAlwaysFocus before;
    m_Tabs.GetFocusItem().JoinRing(&before);
    m_Tabs.GetFocusItem().TakeFocus();
    QTest::keyClick(pKeys, Qt::Key_Backtab, Qt::ShiftModifier);
    platform::PumpMessages();
    EXPECT_TRUE(before.IsFocused());
    EXPECT_TRUE(pSystem->Got(WM_KEYDOWN, VK_TAB));

    // Not once the window is gone.
    const std::size_t nBefore = pSystem->m_Presses.size();
    pSystem->DestroyWindow();
    QTest::keyClick(pKeys, Qt::Key_S, Qt::AltModifier);
    platform::PumpMessages();
    EXPECT_EQ(pSystem->m_Presses.size(), nBefore);
    m_Tabs.GetFocusItem().LeaveRing();
}

// The picture of the tab strip with a page placed on its page area, as the
// report view places its pages: the page fills its area, the tabs above it
// stay whole, and the control's frame shows round it on the left, the right
// and the bottom.
TEST_F(RptTabCtrlTest, ThePagePictureLiesBelowTheTabsInsideTheFrame)
{
    ThreeTabs();
    m_Tabs.SelectTab(1);
    m_Tabs.MoveWindow(0, 0, 480, 260, TRUE);
    platform::PumpMessages();
    const CRect page = m_Tabs.GetDisplayRect();
    CPageWindow pageWnd;
    ASSERT_TRUE(pageWnd.CreateEx(0, nullptr, u"Page", WS_CHILD | WS_VISIBLE, page, m_pTop.get(), 7456));
    platform::PumpMessages();
    Screenshot(m_pTop.get(), "RptTabCtrlPage.png");

    const QImage picture(QString::fromStdString((halden::test::HomeFolder() / "RptTabCtrlPage.png").string()));
    ASSERT_FALSE(picture.isNull());
    const QColor pageColour(0, 120, 215);
    auto isPage = [&picture, &pageColour](int x, int y) { return picture.pixelColor(x, y) == pageColour; };
    // The page fills its area, corners and middle.
    for (const CPoint& point : {page.TopLeft(), CPoint(page.right - 1, page.top), CPoint(page.left, page.bottom - 1),
                                CPoint(page.right - 1, page.bottom - 1), page.CenterPoint()})
        EXPECT_TRUE(isPage(point.x, point.y)) << point.x << "," << point.y;
    // Nothing of the page outside its area: the frame round it stays.
    for (int y = page.top; y < page.bottom; y += 10) {
        EXPECT_FALSE(isPage(page.left - 1, y)) << y;
        EXPECT_FALSE(isPage(page.right, y)) << y;
    }
    for (int x = page.left; x < page.right; x += 10)
        EXPECT_FALSE(isPage(x, page.bottom)) << x;
    EXPECT_GT(page.left, 0);
    EXPECT_LT(page.right, 480);
    EXPECT_LT(page.bottom, 260);
    // The tabs stay whole above it, their titles drawn.
    for (int i = 0; i < m_Tabs.GetItemCount(); ++i) {
        CRect tab;
        ASSERT_TRUE(m_Tabs.GetItemRect(i, &tab));
        EXPECT_LE(tab.bottom - 1, page.top) << i;
        int nDark = 0;
        for (int y = tab.top; y < tab.bottom - 1; ++y)
            for (int x = tab.left; x < tab.right; ++x) {
                EXPECT_FALSE(isPage(x, y)) << i << ": " << x << "," << y;
                nDark += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
            }
        EXPECT_GT(nDark, 10) << i;
    }
    pageWnd.DestroyWindow();
}

} // namespace
