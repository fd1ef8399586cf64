// The report tab control: tabs with values, selection by position and by
// value with its notification, its member of the focus ring that Tab and
// Shift+Tab walk, and the keys posted to the report system window.
#include <memory>

#include "ReportUiTest.h"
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

// Counts the key presses posted to it.
class CKeyWindow : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN) {
            ++m_nKeys;
            m_nLastKey = UINT(wParam);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int m_nKeys = 0;
    UINT m_nLastKey = 0;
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
    const auto path = halden::test::HomeFolder() / "RptTabCtrl.png";
    EXPECT_TRUE(platform::test::SaveScreenshot(m_pTop.get(), path.u16string()));
    if (const char* pszDir = std::getenv("HALDEN_SCREENSHOT_DIR"); pszDir && *pszDir)
        EXPECT_TRUE(platform::test::SaveScreenshot(
            m_pTop.get(), (std::filesystem::path(pszDir) / "RptTabCtrl.png").u16string()));
}

} // namespace
