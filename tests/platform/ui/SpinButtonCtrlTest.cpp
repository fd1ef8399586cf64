// The up-down control: range and position messages, the buddy's text, real
// clicks on its arrows and the arrow keys in the buddy, the notifications
// to the parent (UDN_DELTAPOS, then WM_VSCROLL), held and wrapped ends, and
// a control made from a template.
#include "UiTest.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/WinConst.h"

#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <vector>

namespace {

// A parent that records what the control tells it and may refuse a step.
class SpinParent : public CWnd {
public:
    SpinParent()
    {
        CreateEx(0, nullptr, u"parent", WS_OVERLAPPED, CRect(0, 0, 300, 200), nullptr, 0);
        ShowWindow(SW_SHOW);
    }
    struct Note {
        UINT message;
        int pos;
        int delta;
        UINT code;
    };
    std::vector<Note> notes;
    bool refuse = false;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
        if (nm->hdr.code == UDN_DELTAPOS) {
            notes.push_back({WM_NOTIFY, nm->iPos, nm->iDelta, 0});
            *result = refuse ? 1 : 0;
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, result);
    }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message == WM_VSCROLL || message == WM_HSCROLL) {
            notes.push_back({message, static_cast<int>(HIWORD(wParam)), 0, LOWORD(wParam)});
            EXPECT_NE(lParam, 0);
        }
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
};

// The arrow button of the control: the first is up (right with UDS_HORZ).
QToolButton* Arrow(CWnd& spin, bool up)
{
    QWidget* w = platform::WidgetOf(spin.m_hWnd);
    if (!w)
        return nullptr;
    const auto buttons = w->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (buttons.size() != 2)
        return nullptr;
    const bool horizontal = (spin.GetStyle() & UDS_HORZ) != 0;
    for (QToolButton* b : buttons) {
        const Qt::ArrowType a = b->arrowType();
        if (up ? a == (horizontal ? Qt::RightArrow : Qt::UpArrow) : a == (horizontal ? Qt::LeftArrow : Qt::DownArrow))
            return b;
    }
    return nullptr;
}

void Click(CWnd& spin, bool up)
{
    QToolButton* b = Arrow(spin, up);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
    platform::PumpMessages();
}

using SpinButtonCtrlTest = UiTest;

TEST_F(SpinButtonCtrlTest, RangeAndPositionMessages)
{
    SpinParent p;
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_VISIBLE, CRect(60, 10, 76, 30), &p, 80));
    int lower = -1, upper = -1;
    spin.GetRange32(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    // UDM_SETRANGE: the lower bound in the high word, the upper in the low.
    spin.SendMessage(UDM_SETRANGE, 0, MAKELPARAM(10, 1));
    spin.GetRange32(lower, upper);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 10);
    EXPECT_EQ(static_cast<DWORD>(spin.SendMessage(UDM_GETRANGE)), static_cast<DWORD>(MAKELPARAM(10, 1)));
    EXPECT_EQ(spin.GetPos32(), 1);  // held within the new range
    EXPECT_EQ(spin.SetPos32(7), 1);
    EXPECT_EQ(spin.SetPos32(40), 7);
    EXPECT_EQ(spin.GetPos32(), 10);
    EXPECT_EQ(spin.SetPos32(-3), 10);
    EXPECT_EQ(spin.GetPos32(), 1);
    EXPECT_EQ(LOWORD(static_cast<DWORD>(spin.SendMessage(UDM_GETPOS))), 1);
    EXPECT_TRUE(p.notes.empty());  // the program's changes are not announced
    // Range bounds given the other way round are kept as given.
    spin.SetRange32(10, 1);
    spin.GetRange32(lower, upper);
    EXPECT_EQ(lower, 10);
    EXPECT_EQ(upper, 1);
}

TEST_F(SpinButtonCtrlTest, ArrowsStepTheBuddyAndTellTheParent)
{
    SpinParent p;
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_VISIBLE | WS_BORDER, CRect(10, 10, 60, 30), &p, 81));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT | UDS_ARROWKEYS, CRect(60, 10, 76, 30), &p, 80));
    EXPECT_EQ(spin.SetBuddy(&buddy), nullptr);
    EXPECT_EQ(spin.GetBuddy()->m_hWnd, buddy.m_hWnd);
    spin.SetRange(1, 10);
    spin.SetPos32(3);
    EXPECT_EQ(buddy.GetWindowText(), u"3");

    Click(spin, true);
    EXPECT_EQ(buddy.GetWindowText(), u"4");
    EXPECT_EQ(spin.GetPos32(), 4);
    ASSERT_EQ(p.notes.size(), 3u);
    EXPECT_EQ(p.notes[0].message, static_cast<UINT>(WM_NOTIFY));
    EXPECT_EQ(p.notes[0].pos, 3);
    EXPECT_EQ(p.notes[0].delta, 1);
    EXPECT_EQ(p.notes[1].message, static_cast<UINT>(WM_VSCROLL));
    EXPECT_EQ(p.notes[1].code, SB_THUMBPOSITION);
    EXPECT_EQ(p.notes[1].pos, 4);
    EXPECT_EQ(p.notes[2].code, SB_ENDSCROLL);

    // The text the user typed is where the next step starts.
    buddy.SetWindowText(u"8");
    Click(spin, true);
    Click(spin, true);
    Click(spin, true);
    EXPECT_EQ(buddy.GetWindowText(), u"10");  // held at the upper end
    Click(spin, false);
    EXPECT_EQ(buddy.GetWindowText(), u"9");

    // A refused step changes nothing.
    p.refuse = true;
    p.notes.clear();
    Click(spin, false);
    EXPECT_EQ(buddy.GetWindowText(), u"9");
    ASSERT_EQ(p.notes.size(), 1u);
    p.refuse = false;

    // The arrow keys in the buddy step as the arrows do.
    QWidget* edit = platform::WidgetOf(buddy.m_hWnd);
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_Down);
    platform::PumpMessages();
    EXPECT_EQ(buddy.GetWindowText(), u"8");
    QTest::keyClick(edit, Qt::Key_Up);
    platform::PumpMessages();
    EXPECT_EQ(buddy.GetWindowText(), u"9");

    // A disabled control takes no clicks and no keys.
    spin.EnableWindow(FALSE);
    EXPECT_FALSE(Arrow(spin, true)->isEnabled());
    Click(spin, true);
    QTest::keyClick(edit, Qt::Key_Up);
    platform::PumpMessages();
    EXPECT_EQ(buddy.GetWindowText(), u"9");
}

TEST_F(SpinButtonCtrlTest, WrapAndHorizontalArrows)
{
    SpinParent p;
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_WRAP | UDS_HORZ, CRect(60, 10, 100, 26), &p, 80));
    spin.SetRange32(0, 2);
    spin.SetPos32(2);
    Click(spin, true);
    EXPECT_EQ(spin.GetPos32(), 0);
    Click(spin, false);
    EXPECT_EQ(spin.GetPos32(), 2);
    ASSERT_FALSE(p.notes.empty());
    EXPECT_EQ(p.notes.back().message, static_cast<UINT>(WM_HSCROLL));
}

TEST_F(SpinButtonCtrlTest, UpperBelowLowerMakesTheUpArrowCountDown)
{
    SpinParent p;
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_VISIBLE, CRect(60, 10, 76, 30), &p, 80));
    spin.SetRange32(10, 0);
    spin.SetPos32(5);
    Click(spin, true);
    EXPECT_EQ(spin.GetPos32(), 4);
    EXPECT_EQ(p.notes.front().delta, -1);
}

TEST_F(SpinButtonCtrlTest, GetPosReportsABuddyTextOutsideTheRange)
{
    SpinParent p;
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_VISIBLE, CRect(10, 10, 60, 30), &p, 81));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT, CRect(60, 10, 76, 30), &p, 80));
    spin.SetBuddy(&buddy);
    spin.SetRange32(1, 10);
    spin.SetPos32(2);
    const struct {
        const char16_t* text;
        int pos;
        BOOL error;
    } cases[] = {{u"7", 7, FALSE}, {u"12", 7, TRUE}, {u"x", 7, TRUE}, {u"1", 1, FALSE}};
    for (const auto& c : cases) {
        buddy.SetWindowText(c.text);
        BOOL error = 2;
        EXPECT_EQ(spin.GetPos32(&error), c.pos);
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(SpinButtonCtrlTest, TemplateKindMakesAnUpDownControl)
{
    // The destination dialog's copies spin beside its edit box.
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(2240));
    CWnd* pSpin = dlg.GetDlgItem(1452);
    ASSERT_NE(pSpin, nullptr);
    EXPECT_NE(dynamic_cast<CSpinButtonCtrl*>(pSpin), nullptr);
    EXPECT_TRUE(pSpin->GetStyle() & UDS_SETBUDDYINT);
    EXPECT_NE(Arrow(*pSpin, true), nullptr);
    dlg.DestroyWindow();
}

} // namespace
