// The tab panel: titles broken into lines, one common tab size that only
// grows, tabs fitted to the frame's width, marked tabs drawn in red, and the
// panel as one of the frame's focus stops.
#include "FieldsTest.h"
#include "FrameTestSupport.h"

#include <string>

#include "platform/ui/Frame.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "ui/TabPanel.h"
#include "ui/ZVBaseView.h"
#include "ui/ZVViewFrame.h"

using namespace fieldtest;

namespace {

// A frame that records the commands its controls send it.
class CCommandRecordingFrame : public CZVViewFrame {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        (void)lParam;
        return TRUE;
    }
    std::vector<UINT> commands;
};

// A view of a plain window with a caption and an error state.
class CStubView : public CZVBaseView {
public:
    CStubView(CWnd* pParent, const std::u16string& title, bool bError) : CZVBaseView(0), m_bError(bError)
    {
        m_Wnd.Create(nullptr, title.c_str(), WS_CHILD, CRect(0, 0, 50, 20), pParent, 0);
    }
    CWnd* GetViewWindow() override { return &m_Wnd; }
    bool AnyEnabledFieldHasError() override { return m_bError; }

private:
    CWnd m_Wnd;
    bool m_bError;
};

// Another focus stop of the frame.
class CStop : public CZVFrameInterface {
public:
    CStop(CZVViewFrame* pFrame) : CZVFrameInterface(pFrame)
    {
        m_Wnd.Create(nullptr, u"stop", WS_CHILD | WS_VISIBLE, CRect(0, 100, 50, 120), pFrame, 0);
    }
    CWnd* GetViewWindow() override { return &m_Wnd; }
    bool CanTakeFocus() override { return true; }
    bool HandleAccelerator(UINT) override { return false; }
    void FocusFirstField() override { ++firsts; }
    void FocusLastField() override { ++lasts; }
    int firsts = 0;
    int lasts = 0;

private:
    CWnd m_Wnd;
};

class TabPanelTest : public FrameInMainTest<CCommandRecordingFrame> {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        OpenFrame(CSize(1000, 760), CRect(0, 0, 900, 700));
    }

    // Sizes the panel so that its client area is `width` pixels wide.
    static void SetClientWidth(CTabPanel& panel, int width)
    {
        panel.MoveWindow(0, 0, width, 80, TRUE);
        CRect client;
        panel.GetClientRect(&client);
        panel.MoveWindow(0, 0, width + (width - client.Width()), 80, TRUE);
        panel.GetClientRect(&client);
        ASSERT_EQ(client.Width(), width);
    }
};

TEST(TabPanelTitleTest, TitlesBreakAtSpaces)
{
    struct SCase { const char16_t* title; const char16_t* split; };
    const SCase cases[] = {
        {u"Sample", u"Sample"},                                  // no space: one line
        {u"Sample Info", u"Sample\nInfo"},                       // one space: broken there
        {u"A longer", u"A\nlonger"},                             // even before the middle
        {u"Analysis Conditions For Sample", u"Analysis Conditions\nFor\nSample"},
        {u"a b cdefghijkl", u"a b cdefghijkl"},                  // every space before the middle
        {u"abcdefghij k l", u"abcdefghij\nk\nl"},
        {u"x\ny z", u"x\ny z"},                                  // has its line feed already
        {u"\nab c d", u"\nab c\nd"},                             // a line feed at 0 does not count
        {u" lead space", u" lead space"},                        // a space at 0 ends the count
        {u"", u""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CTabPanel::SplitTabText(CStr(c.title)), CStr(c.split)) << CStr(c.title).ToUtf8();
}

TEST_F(TabPanelTest, TabsAreThreeLinesHighAndOnlyGrowWider)
{
    auto* pPanel = new CTabPanel(m_pFrame, CRect(0, 0, 600, 80));
    ASSERT_TRUE(::IsWindow(pPanel->GetSafeHwnd()));
    EXPECT_FALSE(pPanel->IsWindowVisible());
    EXPECT_EQ(pPanel->GetDlgCtrlID(), 100);
    EXPECT_EQ(pPanel->GetMarkColour(), RGB(255, 0, 0));
    m_pFrame->AddView(pPanel, 0);

    CStubView shortView(m_pFrame, u"Tube", false);
    CStubView longView(m_pFrame, u"Analysis Conditions Of The Sample", false);
    CStubView tinyView(m_pFrame, u"X", true);

    CClientDC dc(pPanel);
    dc.SelectObject(pPanel->GetFont());
    const int lineHeight = dc.GetTextExtent(u"Tube").cy;

    EXPECT_EQ(pPanel->AddTab(&shortView), 0);
    EXPECT_EQ(pPanel->GetTabHeight(), 3 * lineHeight);
    EXPECT_EQ(pPanel->GetTabWidth(), dc.GetTextExtent(u"Tube").cx);
    EXPECT_GE(pPanel->GetTextOffset(), 0);
    const int narrow = pPanel->GetTabWidth();

    EXPECT_EQ(pPanel->AddTab(&longView), 1);
    EXPECT_EQ(CStr(pPanel->GetItemText(1)), CStr(u"Analysis Conditions\nOf\nThe\nSample"));
    EXPECT_EQ(pPanel->GetTabWidth(), dc.GetTextExtent(u"Analysis Conditions").cx);
    EXPECT_GT(pPanel->GetTabWidth(), narrow);
    const int wide = pPanel->GetTabWidth();

    EXPECT_EQ(pPanel->AddTab(&tinyView), 2);
    EXPECT_EQ(pPanel->GetTabWidth(), wide);
    EXPECT_FALSE(pPanel->IsTabMarked(0));
    EXPECT_TRUE(pPanel->IsTabMarked(2));   // its view has an error

    // Retitling to something short keeps the width.
    pPanel->SetTabText(1, CStr(u"Ads"));
    EXPECT_EQ(pPanel->GetTabWidth(), wide);
    EXPECT_EQ(CStr(pPanel->GetItemText(1)), CStr(u"Ads"));

    pPanel->SetTabMark(0, TRUE);
    EXPECT_TRUE(pPanel->IsTabMarked(0));
    pPanel->SetTabMark(0, FALSE);
    EXPECT_FALSE(pPanel->IsTabMarked(0));
    pPanel->SetTabMark(-1, TRUE);   // nothing
    delete pPanel;
    EXPECT_EQ(m_pFrame->GetViews()[0], nullptr);   // it left the frame's list
}

TEST_F(TabPanelTest, ALongTitleKeeps499Characters)
{
    CTabPanel panel(m_pFrame, CRect(0, 0, 600, 80));
    CStubView view(m_pFrame, u"Tab", false);
    panel.AddTab(&view);
    std::u16string title;
    for (int i = 0; i < 600; ++i)
        title.push_back(static_cast<char16_t>(u'a' + i % 26));
    panel.SetTabText(0, CStr(title));
    EXPECT_EQ(panel.GetItemText(0), title.substr(0, 499));
}

TEST_F(TabPanelTest, FittingSpreadsTheSpareWidthOverTheTabs)
{
    CTabPanel panel(m_pFrame, CRect(0, 0, 600, 80));
    CStubView first(m_pFrame, u"First page", false);
    CStubView second(m_pFrame, u"Second page", false);
    EXPECT_EQ(panel.FitTabs(), 0);   // no tabs
    panel.AddTab(&first);
    panel.AddTab(&second);
    const int tw = panel.GetTabWidth();
    // The spare per tab before fitting, the change of the width, the result.
    struct SCase { int spare; int change; int result; };
    const SCase cases[] = {
        {1, 0, 1}, {2, 0, 2}, {3, 2, 1}, {5, 4, 1}, {0, -1, 1}, {-1, -2, 1}, {-2, -3, 1}, {-3, -4, 1},
    };
    for (const SCase& c : cases) {
        CTabPanel fresh(m_pFrame, CRect(0, 0, 600, 80));
        fresh.AddTab(&first);
        fresh.AddTab(&second);
        ASSERT_EQ(fresh.GetTabWidth(), tw);
        SetClientWidth(fresh, 2 * tw + 2 * c.spare);
        EXPECT_EQ(fresh.FitTabs(), c.result) << c.spare;
        EXPECT_EQ(fresh.GetTabWidth(), tw + c.change) << c.spare;
    }
    // More tabs than pixels: nothing to fit.
    SetClientWidth(panel, 2);
    EXPECT_EQ(panel.FitTabs(), 0);
    EXPECT_EQ(panel.GetTabWidth(), tw);
}

TEST_F(TabPanelTest, MarkedTabsAreDrawnInRedSelectedOnesInTheButtonShadow)
{
    CTabPanel panel(m_pFrame, CRect(0, 0, 600, 80));
    CClientDC screen(&panel);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 40, 30));
    dc.SelectObject(&bitmap);
    CStubView view(m_pFrame, u"Tab", false);
    panel.AddTab(&view);

    struct SCase { DWORD_PTR mark; UINT state; COLORREF colour; };
    const SCase cases[] = {
        {1, ODS_SELECTED, RGB(255, 0, 0)},
        {1, 0, RGB(255, 0, 0)},
        {0, ODS_SELECTED, GetSysColor(COLOR_BTNSHADOW)},
        {0, ODS_SELECTED | ODS_FOCUS, GetSysColor(COLOR_BTNFACE)},
        {0, 0, GetSysColor(COLOR_BTNFACE)},
    };
    for (const SCase& c : cases) {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_TAB;
        item.itemID = 0;
        item.itemState = c.state;
        item.hDC = &dc;
        item.rcItem = CRect(0, 0, 40, 30);
        item.itemData = c.mark;
        panel.DrawItem(&item);
        EXPECT_EQ(dc.GetPixel(1, 1), c.colour) << c.mark << " " << c.state;
    }
    // Items that do not exist draw nothing.
    DRAWITEMSTRUCT none;
    none.itemID = static_cast<UINT>(-1);
    none.hDC = &dc;
    panel.DrawItem(&none);
    none.itemID = 5;
    panel.DrawItem(&none);
}

TEST_F(TabPanelTest, ChoosingATabShowsItsViewAndActivatesThePanel)
{
    auto* pPanel = new CTabPanel(m_pFrame, CRect(0, 0, 600, 80));
    CStop stop(m_pFrame);
    m_pFrame->AddView(pPanel, 0);
    m_pFrame->AddView(&stop, 1);
    pPanel->ShowWindow(SW_SHOW);
    CStubView a(m_pFrame, u"A", false), b(m_pFrame, u"B", false);
    pPanel->AddTab(&a);
    pPanel->AddTab(&b);
    std::vector<int> shown;
    pPanel->SetViewSelector([&](int index) { shown.push_back(index); });

    pPanel->SetCurSel(1);
    NMHDR notification;
    notification.hwndFrom = pPanel->GetSafeHwnd();
    notification.idFrom = 100;
    notification.code = TCN_SELCHANGE;
    LRESULT result = 1;
    EXPECT_TRUE(pPanel->OnChildNotify(WM_NOTIFY, 100, reinterpret_cast<LPARAM>(&notification), &result));
    EXPECT_EQ(shown, (std::vector<int>{1}));
    EXPECT_EQ(pPanel->GetSelectedTab(), 1);
    EXPECT_EQ(pPanel->GetFocusTab(), 1);
    EXPECT_EQ(m_pFrame->GetView(), pPanel);
    EXPECT_EQ(pPanel->GetCurSel(), 1);

    // Tab moves on to the next focus stop, Shift+Tab back (wrapping).
    pPanel->OnChar(VK_TAB, 1, 0);
    EXPECT_EQ(m_pFrame->GetView(), &stop);
    EXPECT_EQ(stop.firsts, 1);
    m_pFrame->SetActiveView(pPanel);
    platform::test::PressKey(pPanel, VK_TAB, platform::test::MK_SHIFT_KEY);
    EXPECT_EQ(m_pFrame->GetView(), &stop);
    EXPECT_EQ(stop.lasts, 1);

    EXPECT_EQ(pPanel->GetViewWindow(), pPanel);
    EXPECT_TRUE(pPanel->CanTakeFocus());
    EXPECT_FALSE(pPanel->HandleAccelerator('A'));
    delete pPanel;
}

// The tabs take no letter: Alt with one goes on to the frame's other
// controls (its button bar), and is never typed into the tabs.
TEST_F(TabPanelTest, AltKeysOnTheTabsReachTheFramesButtons)
{
    CTabPanel panel(m_pFrame, CRect(0, 0, 600, 80));
    panel.InsertItem(0, u"Finish line", 0);
    panel.InsertItem(1, u"Second", 0);
    m_pFrame->AddView(&panel);
    CButton finish;
    ASSERT_TRUE(finish.Create(u"&Finish", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 300, 90, 330), m_pFrame, 77));
    platform::PumpMessages();
    ASSERT_TRUE(platform::test::PressKey(&panel, 'F', platform::test::MK_ALT_KEY));
    platform::PumpMessages();
    EXPECT_EQ(m_pFrame->commands, (std::vector<UINT>{77}));
    EXPECT_EQ(panel.GetCurSel(), 0);
    m_pFrame->RemoveView(&panel);
}

} // namespace
