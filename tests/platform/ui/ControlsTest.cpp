// The controls: their messages, their notifications to the parent, focus and
// tab order.
#include "UiTest.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/Frame.h"
#include "platform/ui/TestHooks.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Shell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QWidget>
#include <QTabBar>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/MouseWheel.h"
#include "support/TestSupport.h"

namespace {

// A parent window that records the notifications of its controls.
class ControlsParent : public CWnd {
public:
    // The window exists and is shown as soon as the object does, so a test can create controls on
    // it in its next line.
    ControlsParent()
    {
        CreateEx(0, nullptr, u"parent", WS_OVERLAPPED, CRect(0, 0, 400, 300), nullptr, 0);
        ShowWindow(SW_SHOW);
    }
    // Commands and WM_NOTIFY messages are kept in the same form, so a test looks for either kind
    // by its code alone.
    struct Note {
        UINT id;
        UINT code;
    };
    // Notes stand in the order they arrived and pile up over a whole test. A test that looks at
    // one step clears them first or subtracts an earlier count.
    std::vector<Note> notes;
    // Commands that no control took for itself.
    BOOL OnCmdMsg(UINT id, int code) override
    {
        // The note is taken before the base class handles the command, so it is kept whatever the
        // base answers.
        notes.push_back({id, static_cast<UINT>(code)});
        return CWnd::OnCmdMsg(id, code);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        // Each WM_NOTIFY structure begins with an NMHDR, so the sender's id and the code can be
        // read without knowing which full structure follows.
        const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
        notes.push_back({static_cast<UINT>(nm->idFrom), nm->code});
        return CWnd::OnNotify(wParam, lParam, result);
    }
    // Counts over all the controls of the window, whatever their id. With several controls on one
    // parent a test must clear the notes or read the ids to tell the senders apart.
    int Count(UINT code) const
    {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& note : notes) n += note.code == code;
        return n;
    }
};

using ControlsTest = UiTest;

// Checks button notes, check states and group rules on one parent. The steps build on each other:
// the checked radio button, the disabled check box and the changed z-order carry over to the lines
// that follow.
TEST_F(ControlsTest, ButtonsCheckBoxesAndRadioGroups)
{
    ControlsParent p;
    CButton push, check, r1, r2, r3, other;
    ASSERT_TRUE(push.Create(u"&Go", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(10, 10, 80, 30), &p, 10));
    ASSERT_TRUE(check.Create(u"Check", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, CRect(10, 40, 80, 60), &p, 11));
    // WS_GROUP opens a group that runs until the next control with that style. So 21, 22 and 23
    // belong together, and 24, which has the style itself, starts another group.
    ASSERT_TRUE(r1.Create(u"One", WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, CRect(10, 70, 80, 90), &p, 21));
    ASSERT_TRUE(r2.Create(u"Two", WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(10, 90, 80, 110), &p, 22));
    ASSERT_TRUE(r3.Create(u"Three", WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(10, 110, 80, 130), &p, 23));
    ASSERT_TRUE(other.Create(u"Other", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(10, 130, 80, 150), &p, 24));
    // Checked beforehand, so that the clicks in the first group can be seen to leave the second
    // group alone.
    other.SetCheck(BST_CHECKED);

    EXPECT_TRUE(platform::test::ClickControl(&p, 10));
    // Exactly one note also shows that creating the controls and calling SetCheck sent no command
    // to the parent.
    ASSERT_EQ(p.notes.size(), 1u);
    EXPECT_EQ(p.notes[0].id, 10u);
    EXPECT_EQ(p.notes[0].code, BN_CLICKED);

    EXPECT_TRUE(platform::test::ClickControl(&p, 11));
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    // A second click turns the automatic check box off again. The state is then read by id through
    // the parent instead of through the object.
    EXPECT_TRUE(platform::test::ClickControl(&p, 11));
    EXPECT_EQ(p.IsDlgButtonChecked(11), BST_UNCHECKED);

    // Automatic radio buttons clear the others of their group only.
    platform::test::ClickControl(&p, 22);
    EXPECT_EQ(p.GetCheckedRadioButton(21, 23), 22);
    platform::test::ClickControl(&p, 23);
    EXPECT_EQ(p.GetCheckedRadioButton(21, 23), 23);
    EXPECT_EQ(r2.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(other.GetCheck(), BST_CHECKED);
    platform::test::ClickControl(&p, 23); // clicking the checked one keeps it checked
    EXPECT_EQ(r3.GetCheck(), BST_CHECKED);
    // The arguments are the first and last id of the range and the one to check, so 21 takes over
    // from 23.
    p.CheckRadioButton(21, 23, 21);
    EXPECT_EQ(p.GetCheckedRadioButton(21, 23), 21);

    // The group and the tab order follow the z-order.
    EXPECT_EQ(p.GetNextDlgGroupItem(&r3), &r1);
    EXPECT_EQ(p.GetNextDlgTabItem(&push), &check);
    EXPECT_EQ(p.GetNextDlgTabItem(&check), &r1);
    // Only push, check and r1 were created with WS_TABSTOP. Backwards from the first of them the
    // search therefore ends at r1, not at the radio buttons created after it.
    EXPECT_EQ(p.GetNextDlgTabItem(&push, TRUE), &r1); // backwards wraps round
    // A disabled control refuses the click and drops out of the tab order, so the next stop after
    // push is now r1 instead of check.
    check.EnableWindow(FALSE);
    EXPECT_FALSE(check.IsWindowEnabled());
    EXPECT_FALSE(platform::test::ClickControl(&p, 11));
    EXPECT_EQ(p.GetNextDlgTabItem(&push), &r1);

    // Moving a control to the bottom of the z-order makes it the last child.
    EXPECT_TRUE(push.SetWindowPos(reinterpret_cast<const CWnd*>(&HWND_BOTTOM), 0, 0, 0, 0,
                                  SWP_NOMOVE | SWP_NOSIZE));
    // No sibling comes after push any more. It was created first and so headed the children, which
    // is why the next line makes sure that another window has taken that place.
    EXPECT_EQ(push.GetWindow(GW_HWNDNEXT), nullptr);
    EXPECT_NE(p.GetWindow(GW_CHILD), &push);
}

// Follows one edit through upper-casing, limit, selection and read-only state, each step starting
// from the text the last one left. A second edit then covers line breaks.
TEST_F(ControlsTest, EditLimitSelectionCaseAndChangeNotes)
{
    ControlsParent p;
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_UPPERCASE, CRect(10, 10, 200, 30), &p, 30));
    // ES_UPPERCASE works on text set by the program as well as on typed text.
    edit.SetWindowText(u"abc");
    EXPECT_EQ(edit.GetWindowText(), u"ABC");
    EXPECT_GE(p.Count(EN_CHANGE), 1); // the program's changes are announced too
    edit.SetLimitText(5);
    EXPECT_EQ(edit.GetLimitText(), 5u);
    // TypeText replaces what the edit holds: "ABC" is gone, and of "hello world" the first five
    // letters go in, in capitals.
    EXPECT_TRUE(platform::test::TypeText(&p, 30, u"hello world"));
    EXPECT_EQ(edit.GetWindowText(), u"HELLO");
    // Positions lie between letters and the end is not included, so 1 to 3 in "HELLO" selects
    // "EL".
    edit.SetSel(1, 3);
    int s = 0, e = 0;
    edit.GetSel(s, e);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(e, 3);
    // The selected "EL" gives way to one letter, which is upper-cased too: "H" + "X" + "LO".
    edit.ReplaceSel(u"x");
    EXPECT_EQ(edit.GetWindowText(), u"HXLO");
    edit.SetReadOnly(TRUE);
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
    // A read-only edit turns the user's typing away, and the helper reports that by returning
    // false.
    EXPECT_FALSE(platform::test::TypeText(&p, 30, u"no"));

    CEdit multi;
    ASSERT_TRUE(multi.Create(WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, CRect(10, 40, 200, 120), &p, 31));
    // The pair \r\n is one line break and comes back unchanged, so the text counts as two lines.
    multi.SetWindowText(u"one\r\ntwo");
    EXPECT_EQ(multi.GetWindowText(), u"one\r\ntwo");
    EXPECT_EQ(multi.GetLineCount(), 2);
}

// Indexes in this test rest on the sorted order Apple, banana, pear, which the first three
// additions set up.
TEST_F(ControlsTest, ComboBoxEntriesSelectionAndNotes)
{
    ControlsParent p;
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT, CRect(10, 10, 200, 30), &p, 40));
    // With CBS_SORT the return value is the place the entry was sorted into: pear at 0, then Apple
    // before it at 0, then banana between the two at 1.
    EXPECT_EQ(combo.AddString(u"pear"), 0);
    EXPECT_EQ(combo.AddString(u"Apple"), 0);
    EXPECT_EQ(combo.AddString(u"banana"), 1);
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR); // adding selects nothing
    EXPECT_EQ(combo.GetLBText(2), u"pear");
    // Index 1 is banana, since the data goes by the sorted position and not by the order of
    // adding.
    combo.SetItemData(1, 77);
    EXPECT_EQ(combo.GetItemData(1), 77u);
    // A start of -1 searches from the first entry. FindString matches the beginning of an entry
    // and ignores case, so "BA" finds banana.
    EXPECT_EQ(combo.FindString(-1, u"BA"), 1);
    EXPECT_EQ(combo.FindString(1, u"a"), 0); // the search wraps round
    // The exact search wants the whole entry, and "pea" is only the beginning of "pear".
    EXPECT_EQ(combo.FindStringExact(-1, u"pea"), CB_ERR);
    EXPECT_EQ(combo.SelectString(-1, u"p"), 2);
    EXPECT_EQ(combo.GetWindowText(), u"pear");
    EXPECT_EQ(p.Count(CBN_SELCHANGE), 0); // the program's choices are not announced
    // Choosing through the helper stands for the user's choice, which, unlike SelectString above,
    // is announced to the parent.
    EXPECT_TRUE(platform::test::ChooseListEntry(&p, 40, 0));
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(p.Count(CBN_SELCHANGE), 1);
    // DeleteString returns how many entries are left, here 2 of 3. An index past the end removes
    // nothing and gives CB_ERR.
    EXPECT_EQ(combo.DeleteString(0), 2);
    EXPECT_EQ(combo.DeleteString(5), CB_ERR);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);

    CComboBox editable;
    ASSERT_TRUE(editable.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(10, 40, 200, 60), &p, 41));
    editable.AddString(u"first");
    // A CBS_DROPDOWN box has a field of its own, so its text need not be one of its entries.
    editable.SetWindowText(u"typed");
    EXPECT_EQ(editable.GetWindowText(), u"typed");
    EXPECT_TRUE(platform::test::TypeText(&p, 41, u"abc"));
    // One note in all: the three letters entered by TypeText count as a single change, and the
    // program's SetWindowText before it is not announced.
    EXPECT_EQ(p.Count(CBN_EDITCHANGE), 1);
}

// Runs the same steps on a single, a multiple and an extended selection list. Each round has a
// fresh parent, so the notes start empty.
TEST_F(ControlsTest, ListBoxSelectionModes)
{
    struct Case {
        DWORD style;
        bool single;
    };
    for (const Case c : {Case{LBS_NOTIFY, true}, Case{LBS_NOTIFY | LBS_MULTIPLESEL, false},
                         Case{LBS_NOTIFY | LBS_EXTENDEDSEL, false}}) {
        ControlsParent p;
        CListBox list;
        ASSERT_TRUE(list.Create(WS_VISIBLE | WS_TABSTOP | c.style, CRect(10, 10, 200, 150), &p, 50));
        for (const char16_t* s : {u"a", u"b", u"c", u"d"}) list.AddString(s);
        EXPECT_EQ(list.GetCount(), 4);
        list.SetItemData(3, 99);
        EXPECT_EQ(list.GetItemData(3), 99u);
        if (c.single) {
            // A new single-selection list has no entry chosen, even after entries were added.
            EXPECT_EQ(list.GetCurSel(), LB_ERR);
            EXPECT_EQ(list.SetCurSel(2), 2);
            EXPECT_EQ(list.GetCurSel(), 2);
            EXPECT_EQ(list.GetSel(2), 1);
            // The selection count belongs to lists with several selections, so a single-selection
            // list answers LB_ERR although an entry is selected.
            EXPECT_EQ(list.GetSelCount(), LB_ERR);
            EXPECT_EQ(list.SelectString(-1, u"B"), 1);
        } else {
            // The reverse case: SetCurSel is for single selection, and the other two kinds refuse
            // it. They are changed with SetSel instead.
            EXPECT_EQ(list.SetCurSel(2), LB_ERR);
            list.SetSel(0);
            list.SetSel(3);
            EXPECT_EQ(list.GetSelCount(), 2);
            EXPECT_EQ(list.GetSelItems(), (std::vector<int>{0, 3}));
            // Index -1 stands for all entries, so this one call clears both selected ones.
            list.SetSel(-1, FALSE);
            EXPECT_EQ(list.GetSelCount(), 0);
        }
        EXPECT_EQ(p.Count(LBN_SELCHANGE), 0); // the program's selections are not announced
        EXPECT_TRUE(platform::test::ChooseListEntry(&p, 50, 0));
        EXPECT_EQ(p.Count(LBN_SELCHANGE), 1);
        EXPECT_EQ(list.GetText(1), u"b");
        // The return value is the number of entries left, 3 of 4.
        EXPECT_EQ(list.DeleteString(0), 3);
    }
}

TEST_F(ControlsTest, CheckListBoxTellsCheckChanges)
{
    ControlsParent p;
    CCheckListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_NOTIFY, CRect(10, 10, 200, 150), &p, 51));
    // The parent returns the very object that created the control, so the cast down to
    // CCheckListBox is valid. The lines below work on the control through this pointer.
    auto* checks = static_cast<CCheckListBox*>(p.GetDlgItem(51));
    EXPECT_EQ(checks, &list);
    checks->AddString(u"x");
    checks->AddString(u"y");
    checks->SetCheck(1, 1);
    EXPECT_EQ(checks->GetCheck(1), 1);
    EXPECT_EQ(checks->GetCheck(0), 0);
    // A check set by the program sends the parent no note.
    EXPECT_EQ(p.Count(CLBN_CHKCHANGE), 0);
}

TEST_F(ControlsTest, ListViewColumnsRowsAndSorting)
{
    ControlsParent p;
    CListCtrl view;
    ASSERT_TRUE(view.Create(WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(10, 10, 300, 200), &p, 60));
    view.InsertColumn(0, u"Name", LVCFMT_LEFT, 100);
    view.InsertColumn(1, u"Size", LVCFMT_RIGHT, 60);
    EXPECT_EQ(view.GetColumnCount(), 2);
    EXPECT_EQ(view.GetColumnWidth(0), 100);
    const char16_t* names[] = {u"b", u"c", u"a"};
    for (int i = 0; i < 3; ++i) {
        // The last argument is the row's item data. It gives b 10, c 9 and a 8, so the order by
        // data differs from the order of inserting.
        EXPECT_EQ(view.InsertItem(i, names[i], 10 - i), i);
        view.SetItemText(i, 1, u"1");
    }
    // The second flag is the mask of the states to change; states outside it stay as they were.
    view.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // The search begins after the given row, so -1 includes row 0.
    EXPECT_EQ(view.GetNextItem(-1, LVNI_SELECTED), 1);
    // Unlike the list boxes and combo boxes above, a list view also announces a selection made by
    // the program.
    EXPECT_GE(p.Count(LVN_ITEMCHANGED), 1);
    // Sort by item data ascending: a (8), c (9), b (10); the selection moves with its row.
    view.SortItems([](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a - b); }, 0);
    EXPECT_EQ(view.GetItemText(0, 0), u"a");
    EXPECT_EQ(view.GetItemText(1, 0), u"c");
    EXPECT_EQ(view.GetItemText(2, 0), u"b");
    // The selected row is c, which has index 1 before the sort and again after it.
    EXPECT_EQ(view.GetNextItem(-1, LVNI_SELECTED), 1);
    // Item data travels with its row: b still carries 10 at its new place.
    EXPECT_EQ(view.GetItemData(2), 10u);
    EXPECT_TRUE(view.DeleteItem(0));
    EXPECT_EQ(view.GetItemCount(), 2);
}

// Sorts many rows with a scattered selection, then checks each row's data and state. Sorting must
// not look to the parent like a change of selection.
TEST_F(ControlsTest, ListViewSortKeepsTheSelectedRowsAndAnnouncesNothing)
{
    ControlsParent p;
    CListCtrl view;
    ASSERT_TRUE(view.Create(WS_VISIBLE | LVS_REPORT, CRect(10, 10, 300, 200), &p, 61));
    view.InsertColumn(0, u"Name", LVCFMT_LEFT, 100);
    constexpr int kRows = 2000;
    // 7919 and 2000 have no common factor, so the data takes each value from 0 to 1999 exactly
    // once, in mixed order: 0, 1919, 1838 and so on. Without ties the sorted order is fixed, which
    // the check of each row below relies on.
    for (int i = 0; i < kRows; ++i)
        ASSERT_EQ(view.InsertItem(i, std::u16string(u"row").c_str(), (i * 7919) % kRows), i);
    // Single rows, runs and the last row selected.
    auto chosen = [](LPARAM data) { return data % 5 == 0 || (data >= 100 && data < 160) || data == kRows - 1; };
    for (int i = 0; i < kRows; ++i)
        if (chosen(static_cast<LPARAM>(view.GetItemData(i))))
            view.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    // Selecting the rows has already sent notes, so the checks below compare with this count
    // instead of with zero.
    const int announced = p.Count(LVN_ITEMCHANGED);
    // The comparison is turned round, b minus a, so the sort is descending and row i must end up
    // with data 1999 - i.
    view.SortItems([](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(b - a); }, 0);
    EXPECT_EQ(p.Count(LVN_ITEMCHANGED), announced);
    int selected = 0;
    for (int i = 0; i < kRows; ++i) {
        const auto data = static_cast<LPARAM>(view.GetItemData(i));
        ASSERT_EQ(data, kRows - 1 - i);
        // The selection must follow the data and not the row number: row 0 holds 1999 after the
        // sort and is selected because 1999 was chosen.
        EXPECT_EQ(view.GetItemState(i, LVIS_SELECTED) != 0, chosen(data)) << i;
        selected += chosen(data) ? 1 : 0;
    }
    // Compares the control's own count with the one made here. That is 400 multiples of 5, 48
    // further values from 100 to 159, and 1999: 449 rows.
    EXPECT_EQ(view.GetSelectedCount(), static_cast<UINT>(selected));
    // The next change by the program's user is told for its own rows only.
    view.SetItemState(-1, 0, LVIS_SELECTED);
    // Index -1 addresses all rows, but only the 449 that lose their selection send a note. The
    // other 1551 do not change and stay silent.
    EXPECT_EQ(p.Count(LVN_ITEMCHANGED) - announced, selected);
}

TEST_F(ControlsTest, TabsStatusBarAndProgress)
{
    ControlsParent p;
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE | TCS_FIXEDWIDTH, CRect(0, 0, 300, 30), &p, 70));
    tabs.InsertItem(0, u"First", 5);
    tabs.InsertItem(1, u"Second", 6);
    EXPECT_EQ(tabs.GetItemCount(), 2);
    EXPECT_EQ(tabs.GetItemData(1), 6);
    // With TCS_FIXEDWIDTH this width holds for each tab whatever its caption, so the second one
    // measures 90 as well.
    tabs.SetItemSize(CSize(90, 40));
    CRect r;
    ASSERT_TRUE(tabs.GetItemRect(1, &r));
    EXPECT_EQ(r.Width(), 90);
    // SetCurSel returns the tab selected before. The answer 0 shows that the first tab was
    // selected without a call for it.
    EXPECT_EQ(tabs.SetCurSel(1), 0);
    EXPECT_EQ(p.Count(TCN_SELCHANGE), 0); // the program's choice is not announced
    EXPECT_EQ(tabs.GetItemText(1), u"Second");

    CStatusBarCtrl status;
    ASSERT_TRUE(status.Create(WS_VISIBLE | CCS_NORESIZE | CCS_BOTTOM, CRect(0, 270, 400, 293), &p, 0));
    // In simple mode the bar shows one text of its own, which is set and read under SB_SIMPLEID
    // instead of a part number.
    status.SetSimple(TRUE);
    EXPECT_TRUE(status.IsSimple());
    status.SetText(u"Ready", SB_SIMPLEID, 0);
    EXPECT_EQ(status.GetText(SB_SIMPLEID), u"Ready");

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(0, 240, 200, 260), &p, 0));
    progress.SetRange32(0, 50);
    progress.SetStep(20);
    progress.SetPos(10);
    // StepIt returns the position before the step: 10 is returned, and the bar then stands at 10 +
    // 20 = 30.
    EXPECT_EQ(progress.StepIt(), 10);
    EXPECT_EQ(progress.GetPos(), 30);
    // SetPos also returns the old position. The new one is held within the range, so 80 becomes
    // 50.
    EXPECT_EQ(progress.SetPos(80), 30);
    EXPECT_EQ(progress.GetPos(), 50);

    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&p));
    EXPECT_TRUE(tips.AddTool(&tabs, u"&Pages"));
    // The tip shows the text without its "&" marker, unlike a label, whose window text keeps it.
    EXPECT_EQ(tips.GetText(&tabs), u"Pages");
}

// Moves the focus between two edits and checks that each is told of the other, and that the parent
// hears of the loss.
TEST_F(ControlsTest, FocusTellsTheWindowThatLosesAndTheOneThatGets)
{
    class Spy : public CEdit {
    public:
        // The value 1 is neither null nor a window, so a handler that never ran can be told from
        // one that was passed null. These pointers are only compared and must not be followed.
        CWnd* lostTo = reinterpret_cast<CWnd*>(1);
        CWnd* gotFrom = reinterpret_cast<CWnd*>(1);
        void OnSetFocus(CWnd* old) override
        {
            gotFrom = old;
            CEdit::OnSetFocus(old);
        }
        void OnKillFocus(CWnd* next) override
        {
            lostTo = next;
            CEdit::OnKillFocus(next);
        }
    };
    ControlsParent p;
    Spy a, b;
    ASSERT_TRUE(a.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 100, 30), &p, 1));
    ASSERT_TRUE(b.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 40, 100, 60), &p, 2));
    platform::PumpMessages();
    a.SetFocus();
    platform::PumpMessages();
    // Some window systems do not hand the focus to a program's window. The test has nothing to
    // measure there and skips instead of failing.
    if (CWnd::GetFocus() != &a) GTEST_SKIP() << "the window system gives no keyboard focus here";
    b.SetFocus();
    platform::PumpMessages();
    EXPECT_EQ(CWnd::GetFocus(), &b);
    EXPECT_EQ(a.lostTo, &b);
    EXPECT_EQ(b.gotFrom, &a);
    EXPECT_GE(p.Count(EN_KILLFOCUS), 1);
}

// A click goes first to the object attached to the control and reaches the parent only if that
// object does not take it. The same click is sent with and without such an object.
TEST_F(ControlsTest, SubclassedControlSeesItsMessagesFirst)
{
    class Reflecting : public CButton {
    public:
        int clicks = 0;
        BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT*) override
        {
            // For WM_COMMAND the high word of wParam holds the notification code and the low word
            // the control's id.
            if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
                ++clicks;
                return TRUE; // taken: the parent does not see it
            }
            return FALSE;
        }
    };
    ControlsParent p;
    CWnd plain;
    ASSERT_TRUE(plain.Create(u"Button", u"B", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &p, 80));
    // Lets go of the C++ object but leaves the window in place, so a control without an object of
    // its own is there for Reflecting to take over by its id.
    plain.UnsubclassWindow();
    Reflecting r;
    ASSERT_TRUE(r.SubclassDlgItem(80, &p));
    EXPECT_EQ(CWnd::FromHandle(r.m_hWnd), &r);
    platform::test::ClickControl(&p, 80);
    EXPECT_EQ(r.clicks, 1);
    EXPECT_TRUE(p.notes.empty());
    // The window outlives the release. With no object left to take the click, the next one arrives
    // at the parent as its first note.
    const HWND h = r.UnsubclassWindow();
    platform::test::ClickControl(&p, 80);
    EXPECT_EQ(p.notes.size(), 1u);
    EXPECT_NE(CWnd::FromHandle(h), &r);
}

TEST_F(ControlsTest, MnemonicOfACaptionClicksItsButton)
{
    ControlsParent p;
    CButton go;
    CStatic label;
    CEdit edit;
    ASSERT_TRUE(go.Create(u"&Go", WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 80, 30), &p, 10));
    ASSERT_TRUE(label.Create(u"&Name:", WS_VISIBLE, CRect(10, 40, 60, 60), &p, 11));
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(70, 40, 200, 60), &p, 12));
    EXPECT_EQ(label.GetWindowText(), u"&Name:"); // the caption keeps its marker
    // The key is pressed in the edit, not in the button: Alt with the marked letter must find the
    // button among the controls of the window.
    ASSERT_TRUE(platform::test::PressKey(&edit, 'G', platform::test::MK_ALT_KEY));
    ASSERT_EQ(p.Count(BN_CLICKED), 1);
    EXPECT_EQ(edit.GetWindowText(), u""); // nothing typed
    ASSERT_TRUE(platform::test::PressKey(&edit, 'X', platform::test::MK_ALT_KEY)); // no caption marks x
    // Still the one click from before, so a letter that no caption marks clicks nothing.
    EXPECT_EQ(p.Count(BN_CLICKED), 1);
    EXPECT_EQ(edit.GetWindowText(), u"");
}

TEST_F(ControlsTest, ADropDownListWithTheKeysShowsThemHoweverItGotThem)
{
    // A list given the keys by a click draws the focus mark it draws when
    // Tab gives them: a letter typed now chooses one of its entries.
    ControlsParent p;
    CEdit edit;
    CComboBox list;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 200, 30), &p, 1));
    ASSERT_TRUE(list.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, CRect(10, 40, 200, 140), &p, 2));
    list.AddString(u"Basic Editor");
    list.AddString(u"Full Editor");
    // With an entry chosen, the pictures show the face as it looks in use. The choice is not
    // changed again, so the pictures can differ only by the focus.
    list.SetCurSel(1);
    QWidget* widget = platform::WidgetOf(list.m_hWnd);
    QWidget* top = widget->window();
    // Qt gives a widget the keyboard focus only in an active window, so the window is activated
    // before the first SetFocus.
    top->activateWindow();
    QApplication::setActiveWindow(top);
    edit.SetFocus();
    platform::PumpMessages();
    if (CWnd::GetFocus() != &edit) GTEST_SKIP() << "the window system gives no keyboard focus here";
    // The picture without the focus is the one to compare with.
    const QImage without = widget->grab().toImage();

    widget->setFocus(Qt::MouseFocusReason);
    platform::PumpMessages();
    ASSERT_EQ(CWnd::GetFocus(), &list);
    const QImage byMouse = widget->grab().toImage();
    // The focus has to leave the list first. Giving it to a widget that already has it would bring
    // no new focus event, and so no Tab reason.
    edit.SetFocus();
    widget->setFocus(Qt::TabFocusReason);
    platform::PumpMessages();
    const QImage byTab = widget->grab().toImage();

    // Needed beside the next check: two pictures that both lack the mark would be equal as well.
    EXPECT_NE(byMouse, without);
    EXPECT_EQ(byMouse, byTab);
}

TEST_F(ControlsTest, ADropDownListIsAsTallAsItsFaceWhateverHeightItIsGiven)
{
    // The height a drop-down list is created or moved with is its dropped
    // list's: the window itself is as tall as its face, whole in a bar of
    // that height. Other controls take the height they are given.
    ControlsParent p;
    CComboBox list, editable;
    CEdit edit;
    // The heights asked for are 96 for this list, 100 for the editable one and 96 for the plain
    // edit.
    ASSERT_TRUE(list.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, CRect(10, 10, 200, 106), &p, 1));
    ASSERT_TRUE(editable.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, CRect(10, 40, 200, 140), &p, 2));
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 150, 200, 246), &p, 3));
    for (CComboBox* combo : {&list, &editable}) {
        // The widget's own size hint is taken as the height of the face, so the test does not
        // depend on font or style.
        const int face = platform::WidgetOf(combo->m_hWnd)->sizeHint().height();
        // Keeps the test meaningful: a face as tall as the height asked for would match without
        // any adjusting.
        ASSERT_LT(face, 60);
        CRect r;
        combo->GetWindowRect(&r);
        EXPECT_EQ(r.Height(), face);
        // Moving follows the same rule as creating: the width of 150 is taken, the height of 120
        // is not.
        combo->MoveWindow(20, 60, 150, 120);
        combo->GetWindowRect(&r);
        EXPECT_EQ(r.Width(), 150);
        EXPECT_EQ(r.Height(), face);
    }
    CRect r;
    edit.GetWindowRect(&r);
    EXPECT_EQ(r.Height(), 96);
}

// A form larger than its view, which scrolls.
class ScrolledForm : public CScrollView {
public:
    // Nothing to paint here: the form only carries controls and scrolls them.
    void OnDraw(CDC*) override {}
};

TEST_F(ControlsTest, TheWheelStepsAValueOnlyWithTheKeysAndElseScrollsTheViewUnderThePointer)
{
    // A drop-down list and a date field under the pointer step their value
    // with the wheel only while they have the keys; without them the form
    // around them scrolls, as it does under a field. A row of tabs never
    // takes the wheel.
    ControlsParent p;
    auto* form = new ScrolledForm;
    ASSERT_TRUE(form->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 380, 200), &p, 1));
    // The form is 1000 high in a view of 200, so a turn of the wheel has room to scroll. Its width
    // of 340 fits into the 380 of the view.
    form->SetScrollSizes(MM_TEXT_VIEW, CSize(340, 1000));
    CEdit edit;
    CComboBox list;
    CDateTimeCtrl date;
    CTabCtrl tabs;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 200, 30), form, 2));
    ASSERT_TRUE(list.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, CRect(10, 40, 200, 140), form, 3));
    ASSERT_TRUE(date.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 150, 200, 174), form, 4));
    ASSERT_TRUE(tabs.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 180, 300, 210), form, 5));
    for (const char16_t* text : {u"Nitrogen", u"Argon", u"Krypton"}) list.AddString(text);
    // The first of three entries is chosen, so a step down has an entry to go to and shows as a
    // change.
    list.SetCurSel(0);
    date.SetDate({2026, 6, 15});
    for (const char16_t* text : {u"Basic", u"Full"}) tabs.InsertItem(tabs.GetItemCount(), text);
    tabs.SetCurSel(0);
    QWidget* top = platform::WidgetOf(p.m_hWnd)->window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    edit.SetFocus();
    platform::PumpMessages();
    if (CWnd::GetFocus() != &edit) GTEST_SKIP() << "the window system gives no keyboard focus here";

    // Each control is read through a function that gives its value as text, so one loop can
    // compare an index, a date and a field alike. The functions refer to the controls above, which
    // must outlive the table.
    struct Case {
        const char* what;
        CWnd& control;
        std::function<std::string()> value;
        bool takesWithKeys;
    };
    const Case cases[] = {
        {"a drop-down list", list, [&] { return std::to_string(list.GetCurSel()); }, true},
        {"a date field", date,
         [&] {
             const CDateTimeCtrl::SDate d = date.GetDate();
             return std::to_string(d.nYear) + "-" + std::to_string(d.nMonth) + "-" + std::to_string(d.nDay);
         },
         true},
        {"a row of tabs", tabs, [&] { return std::to_string(tabs.GetCurSel()); }, false},
        {"a field", edit, [&] { return edit.GetWindowText() == u"" ? std::string("empty") : std::string("text"); },
         false},
    };
    // Eight rounds: each of the four controls is tried without the focus and with it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* widget = platform::WidgetOf(c.control.m_hWnd);
        for (const bool withKeys : {false, true}) {
            SCOPED_TRACE(withKeys ? "with the keys" : "without the keys");
            // The round before may have scrolled the form, and the check below only asks whether
            // the position is beyond 0.
            form->ScrollToPosition(CPoint(0, 0));
            (withKeys ? static_cast<CWnd&>(c.control) : static_cast<CWnd&>(edit)).SetFocus();
            // The edit normally holds the focus while another control is tested without it. When
            // the edit itself is under test, the list has to take that part.
            if (!withKeys && &c.control == &edit) list.SetFocus();
            platform::PumpMessages();
            const std::string before = c.value();
            // A negative turn is downwards, and 120 is one notch of a common wheel.
            halden::test::TurnWheelOver(widget, -120);
            platform::PumpMessages();
            const bool takes = withKeys && c.takesWithKeys;
            EXPECT_EQ(c.value() != before, takes) << "the value went from " << before << " to " << c.value();
            // Exactly one of the two must happen: either the control steps its value or the form
            // scrolls, never both and never neither.
            EXPECT_EQ(form->GetScrollPosition().y > 0, !takes);
        }
    }
    // No turn of the wheel may have left the list of the combo box dropped down.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// The rows of a label's picture, dark pixels marked: a caption's marked
// letter is drawn underlined at all times, and "&&" is one ampersand.
std::vector<QString> InkRows(CWnd& label)
{
    // The picture is taken from the widget itself, so neighbouring windows do not get into it.
    const QImage picture = platform::WidgetOf(label.m_hWnd)->grab().toImage();
    std::vector<QString> rows;
    for (int y = 0; y < picture.height(); ++y) {
        QString row;
        for (int x = 0; x < picture.width(); ++x)
            row += qGray(picture.pixel(x, y)) < 128 ? QLatin1Char('#') : QLatin1Char('.');
        rows.push_back(row);
    }
    return rows;
}

// Draws three captions that read the same once their marks are taken out and compares the pictures
// row by row. The first serves as the reference, and the third may differ from it by the underline
// alone.
TEST_F(ControlsTest, LabelUnderlinesItsMarkedLetterAndShowsDoubledAmpersandOnce)
{
    ControlsParent p;
    struct Case {
        const char16_t* caption;
        DWORD style;
    };
    const Case cases[] = {
        {u"Salt & Pepper", SS_NOPREFIX}, // the picture without marks
        {u"Salt && Pepper", 0},          // "&&" is one "&", nothing underlined
        {u"Salt && &Pepper", 0},         // the same, and P underlined
    };
    std::vector<std::vector<QString>> pictures;
    UINT id = 40;
    // The labels are held by pointer, so each window object keeps its address when the vector
    // grows.
    std::vector<std::unique_ptr<CStatic>> labels;
    for (const Case& c : cases) {
        labels.push_back(std::make_unique<CStatic>());
        ASSERT_TRUE(labels.back()->Create(c.caption, WS_VISIBLE | c.style, CRect(0, 0, 160, 24), &p, id++));
        pictures.push_back(InkRows(*labels.back()));
    }
    EXPECT_EQ(pictures[1], pictures[0]);
    // Only rows below the letters differ, by one stroke under "P".
    std::vector<int> changed;
    for (std::size_t y = 0; y < pictures[0].size(); ++y)
        if (pictures[2][y] != pictures[0][y])
            changed.push_back(static_cast<int>(y));
    // Has to stop the test here, since the first changed row is read next and would not exist in
    // an empty list.
    ASSERT_FALSE(changed.empty());
    // The pixels the underline adds: one stroke, under "P" (past the middle
    // of the text: "Salt & " comes first).
    const std::size_t row = static_cast<std::size_t>(changed.front());
    // Starts as a row of dots and gets a "#" at each pixel where the third picture differs from
    // the first, which leaves the underline alone.
    QString stroke(pictures[0][row].size(), QLatin1Char('.'));
    for (qsizetype x = 0; x < stroke.size(); ++x)
        if (pictures[2][row][x] != pictures[0][row][x])
            stroke[x] = QLatin1Char('#');
    const qsizetype from = stroke.indexOf(QLatin1Char('#'));
    const qsizetype to = stroke.lastIndexOf(QLatin1Char('#'));
    // The difference of the two ends is one less than the width, so the stroke must be at least
    // four pixels wide.
    EXPECT_GE(to - from, 3) << stroke.toStdString();
    // Between its ends the stroke must have no gap, as a dotted or broken line would.
    EXPECT_EQ(stroke.mid(from, to - from + 1), QString(to - from + 1, QLatin1Char('#'))) << stroke.toStdString();
    // These start at the far ends, so the first row with ink sets both. After the loop they bound
    // the text in the reference picture.
    qsizetype left = stroke.size(), right = 0;
    for (const QString& line : pictures[0])
        if (line.contains(QLatin1Char('#'))) {
            left = std::min(left, line.indexOf(QLatin1Char('#')));
            right = std::max(right, line.lastIndexOf(QLatin1Char('#')));
        }
    // "P" is the eighth of 13 characters, so its stroke has to begin past four tenths of the text.
    // With ink from 0 to 100, for example, it must start after 40; a stroke under "S" would start
    // near 0.
    EXPECT_GT(from, left + (right - left) * 4 / 10) << stroke.toStdString();
    // Above the stroke the two pictures are the same.
    for (int y = 0; y < changed.front(); ++y)
        EXPECT_EQ(pictures[2][static_cast<std::size_t>(y)], pictures[0][static_cast<std::size_t>(y)]) << y;
}

// Colours of a picture of a window, read back through a memory bitmap.
COLORREF PixelOf(CWnd* window, int x, int y)
{
    // The file lies in the test's home folder under one fixed name, so the picture is read back
    // before another call saves the next.
    const auto file = (halden::test::HomeFolder() / "pixel.png").u16string();
    // A failed save or load gives CLR_INVALID, which matches none of the colours the tests expect,
    // so the caller's check fails.
    if (!platform::test::SaveScreenshot(window, file)) return CLR_INVALID;
    CBitmap picture;
    if (!picture.LoadFromFile(file)) return CLR_INVALID;
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    mem.SelectObject(&picture);
    const COLORREF c = mem.GetPixel(x, y);
    // The bitmap is still selected into the device context, so the context is given up before the
    // bitmap object ends with the function.
    mem.DeleteDC();
    return c;
}

TEST_F(ControlsTest, ParentColoursAControlThroughCtlColor)
{
    class Colouring : public ControlsParent {
    public:
        // The handler returns this brush for painting after it has ended, so the brush is a member
        // and lives as long as the window.
        CBrush red{RGB(255, 0, 0)};
        HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type) override
        {
            // Requests for other controls, or without a window, go on to the base class and keep
            // their usual colours.
            if (wnd && wnd->GetDlgCtrlID() == 30 && type == 1) {
                dc->SetTextColor(RGB(0, 0, 0));
                return red;
            }
            return ControlsParent::OnCtlColor(dc, wnd, type);
        }
    } p;
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 40), &p, 30));
    platform::PumpMessages();
    // The edit is empty and 190 by 30 in size, so this point lies on its background, clear of text
    // and border.
    EXPECT_EQ(PixelOf(&edit, 150, 15), RGB(255, 0, 0));
}

// Two ways of drawing by the program: the list box asks its parent's OnDrawItem, while the tab
// control draws in its own DrawItem. Both are checked by colour in a picture.
TEST_F(ControlsTest, OwnerDrawnItemsAreDrawnByTheirOwners)
{
    class Drawing : public ControlsParent {
    public:
        std::vector<UINT> drawn;
        void OnDrawItem(int id, DRAWITEMSTRUCT* item) override
        {
            EXPECT_EQ(item->CtlID, static_cast<UINT>(id));
            if (item->CtlType != ODT_LISTBOX) return ControlsParent::OnDrawItem(id, item); // the control draws
            drawn.push_back(item->itemID);
            CDC* dc = CDC::FromHandle(item->hDC);
            dc->FillSolidRect(item->rcItem, RGB(0, 0, 255));
        }
    } p;
    CListBox list;
    // LBS_HASSTRINGS makes the list keep the texts itself although it does not draw them.
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(10, 10, 200, 120), &p, 40));
    list.AddString(u"one");
    list.AddString(u"two");
    // With entries 20 high, the point at height 10 lies in the middle of the first one.
    list.SetItemHeight(0, 20);
    platform::PumpMessages();
    EXPECT_EQ(PixelOf(&list, 50, 10), RGB(0, 0, 255));
    // The pixel above speaks for the first entry only, so the record must show that the second one
    // was asked for too.
    EXPECT_NE(std::find(p.drawn.begin(), p.drawn.end(), 1u), p.drawn.end());

    // A tab control draws its tabs through its own DrawItem (reflected).
    class MarkedTabs : public CTabCtrl {
    public:
        int calls = 0;
        void DrawItem(DRAWITEMSTRUCT* item) override
        {
            ++calls;
            // The item data picks the colour: the tab inserted with 1 comes out red and the one
            // with 0 green.
            CDC::FromHandle(item->hDC)->FillSolidRect(item->rcItem, item->itemData ? RGB(255, 0, 0) : RGB(0, 255, 0));
        }
    } tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE | TCS_OWNERDRAWFIXED | TCS_FIXEDWIDTH, CRect(0, 150, 300, 190), &p, 41));
    tabs.InsertItem(0, u"Marked", 1);
    tabs.InsertItem(1, u"Plain", 0);
    // Tabs 100 wide place x = 50 in the middle of the first tab and x = 150 in the middle of the
    // second.
    tabs.SetItemSize(CSize(100, 30));
    platform::PumpMessages();
    EXPECT_EQ(PixelOf(&tabs, 50, 15), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(&tabs, 150, 15), RGB(0, 255, 0));
    EXPECT_GE(tabs.calls, 2);
    // Drawing the tab itself does not cost the program the caption it stored.
    EXPECT_EQ(tabs.GetItemText(0), u"Marked");
}

TEST_F(ControlsTest, OwnerDrawnTabsTellTheirCaptionsToAScreenReader)
{
    ControlsParent p;
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE | TCS_OWNERDRAWFIXED | TCS_FIXEDWIDTH, CRect(0, 0, 300, 40), &p, 41));
    tabs.InsertItem(0, u"Sample\nInformation", 0);
    tabs.InsertItem(1, u"Analysis Conditions", 0);
    // A caption changed later must reach the accessible name too, so the second tab is renamed
    // before the names are read.
    tabs.SetItemText(1, u"Report Options");
    auto* bar = qobject_cast<QTabBar*>(platform::WidgetOf(tabs.GetSafeHwnd()));
    ASSERT_NE(bar, nullptr);
    // The owner draws the captions: the bar itself holds no text.
    EXPECT_TRUE(bar->tabText(0).isEmpty());
    // The line break in the caption is kept in the name.
    EXPECT_EQ(bar->accessibleTabName(0), QString("Sample\nInformation"));
    EXPECT_EQ(bar->accessibleTabName(1), QString("Report Options"));
}

TEST_F(ControlsTest, DialogNavigationMovesAlongTheTabOrder)
{
    class Navigating : public ControlsParent {
    public:
        // Keys that arrive while messages are pumped pass through the dialog navigation before the
        // focused control gets them.
        BOOL PreTranslateMessage(MSG* msg) override { return IsDialogMessage(msg); }
    } p;
    CEdit a, b, c;
    ASSERT_TRUE(a.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 100, 30), &p, 1));
    ASSERT_TRUE(b.Create(WS_VISIBLE, CRect(10, 40, 100, 60), &p, 2)); // no tab stop
    ASSERT_TRUE(c.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 70, 100, 90), &p, 3));
    platform::PumpMessages();
    a.SetFocus();
    platform::PumpMessages();
    if (CWnd::GetFocus() != &a) GTEST_SKIP() << "the window system gives no keyboard focus here";
    MSG tab{a.m_hWnd, WM_KEYDOWN, VK_TAB, 0, 0};
    EXPECT_TRUE(p.IsDialogMessage(&tab));
    platform::PumpMessages();
    // One Tab goes from the first edit straight to the third, because the one between them has no
    // tab stop.
    EXPECT_EQ(CWnd::GetFocus(), &c);
    MSG other{a.m_hWnd, WM_KEYDOWN, 'A', 0, 0};
    // A letter is no navigation key: the answer FALSE leaves it to the edit.
    EXPECT_FALSE(p.IsDialogMessage(&other));
}

// Typed keys must run through the overridden handlers, and a handler that does not call its base
// class suppresses the default action.
TEST_F(ControlsTest, KeysPassThroughTheHandlersOfTheControl)
{
    // An edit that drops the letter x and counts the released keys.
    class Filtering : public CEdit {
    public:
        int keyUps = 0;
        std::vector<UINT> downs;
        void OnChar(UINT ch, UINT repeat, UINT flags) override
        {
            // Only the small letter is dropped. This test sees the character and not the key, so a
            // capital X goes through.
            if (ch == u'x') return; // dropped: no default handling
            CEdit::OnChar(ch, repeat, flags);
        }
        void OnKeyDown(UINT key, UINT repeat, UINT flags) override
        {
            downs.push_back(key);
            CEdit::OnKeyDown(key, repeat, flags);
        }
        void OnKeyUp(UINT key, UINT repeat, UINT flags) override
        {
            ++keyUps;
            CEdit::OnKeyUp(key, repeat, flags);
        }
    };
    ControlsParent p;
    Filtering edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 200, 30), &p, 5));
    edit.SetFocus();
    ASSERT_TRUE(platform::test::TypeKeys(&edit, u"axbX"));
    EXPECT_EQ(edit.GetWindowText(), u"abX");
    // Dropping the character does not affect the key itself: the four letters give four releases,
    // the dropped one included.
    EXPECT_EQ(edit.keyUps, 4);
    ASSERT_EQ(edit.downs.size(), 4u);
    // OnKeyDown gets the key's code, which is the capital letter for x and X alike. OnChar is the
    // place where the two differ.
    EXPECT_EQ(edit.downs[1], static_cast<UINT>('X'));
    ASSERT_TRUE(platform::test::PressKey(&edit, VK_BACK));
    // Backspace takes the capital X, the last letter that got in.
    EXPECT_EQ(edit.GetWindowText(), u"ab");
    EXPECT_EQ(edit.downs.back(), VK_BACK);
}

// The text limit holds back what the user enters, never what the program
// sets: a text longer than the limit stays whole, the user may delete from
// it, and what the user inserts goes in only as far as the limit leaves room.
TEST_F(ControlsTest, EditLimitHoldsBackOnlyWhatTheUserEnters)
{
    enum class Act { Type, Backspace, Replace, Paste };
    struct Case {
        const char16_t* program; // the program's text, set after the limit
        int selStart;            // selection before the user's edit
        int selEnd;
        Act act;
        const char16_t* input;
        const char16_t* expected;
        bool changeNote;         // EN_CHANGE reaches the parent
    };
    // The limit is 5 in each case, and the room is what remains after the selection is taken out.
    // "abcdefgh" wholly selected leaves room for 5, "ab" for 3. "1234567" without two letters
    // already has 5, so nothing more goes in.
    const Case cases[] = {
        {u"1234567", 7, 7, Act::Type, u"x", u"1234567", false},      // full: the key goes nowhere
        {u"1234567", 2, 4, Act::Type, u"x", u"12567", true},         // the selection goes, the key not
        {u"1234567", 7, 7, Act::Backspace, u"", u"123456", true},    // deleting is always allowed
        {u"abcde", 5, 5, Act::Type, u"z", u"abcde", false},
        {u"abc", 3, 3, Act::Type, u"de", u"abcde", true},
        {u"ab", 2, 2, Act::Replace, u"cdefgh", u"abcde", true},      // as far as it fits
        {u"ab", 1, 1, Act::Replace, u"XYZW", u"aXYZb", true},        // in the middle, the text after stays
        {u"ab", 2, 2, Act::Paste, u"PASTED", u"abPAS", true},
        {u"abcdefgh", 0, 8, Act::Paste, u"0123456789", u"01234", true},
    };
    ControlsParent p;
    for (const Case& c : cases) {
        // The captions of the cases are plain ASCII, so cutting each character down to one byte
        // loses nothing in the trace.
        SCOPED_TRACE(std::string(c.program, c.program + std::char_traits<char16_t>::length(c.program)) + " + " +
                     std::string(c.input, c.input + std::char_traits<char16_t>::length(c.input)));
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 200, 30), &p, 30));
        // Set before the program's text, so the check after it shows that the limit does not
        // shorten what the program sets.
        edit.SetLimitText(5);
        edit.SetWindowText(c.program);
        EXPECT_EQ(edit.GetWindowText(), c.program);
        EXPECT_EQ(edit.GetLimitText(), 5u);
        edit.SetFocus();
        edit.SetSel(c.selStart, c.selEnd);
        // SetWindowText has already been announced with EN_CHANGE, so the notes are emptied to
        // leave only those of the edit under test.
        p.notes.clear();
        switch (c.act) {
        case Act::Type: platform::test::TypeKeys(&edit, c.input); break;
        case Act::Backspace: platform::test::PressKey(&edit, VK_BACK); break;
        // ReplaceSel is held to the limit like typing and pasting, although the program calls it.
        case Act::Replace: edit.ReplaceSel(c.input); break;
        case Act::Paste:
            // Paste reads the clipboard, so the text has to be there first. If it cannot be
            // stored, the case stops here.
            ASSERT_TRUE(platform::SetClipboardText(c.input));
            edit.Paste();
            break;
        }
        EXPECT_EQ(edit.GetWindowText(), c.expected);
        EXPECT_EQ(p.Count(EN_CHANGE) > 0, c.changeNote);
        // The next case creates its edit under the same id 30, so this one is removed first.
        edit.DestroyWindow();
    }
}

// Covers the two situations the table above leaves out: a limit set below the length of the text
// already held, and a multi-line edit.
TEST_F(ControlsTest, EditLimitSetLaterAndMultiLineKeepTheProgramsText)
{
    ControlsParent p;
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 200, 30), &p, 30));
    edit.SetWindowText(u"a long text");
    edit.SetLimitText(4); // the text the control holds stays
    EXPECT_EQ(edit.GetWindowText(), u"a long text");
    edit.SetWindowText(u"another long text");
    EXPECT_EQ(edit.GetWindowText(), u"another long text");

    CEdit multi;
    ASSERT_TRUE(multi.Create(WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, CRect(10, 40, 200, 120), &p, 31));
    multi.SetLimitText(5);
    p.notes.clear();
    multi.SetWindowText(u"one\r\ntwo");
    EXPECT_EQ(multi.GetWindowText(), u"one\r\ntwo");
    EXPECT_GE(p.Count(EN_CHANGE), 1); // the program's change is announced
    multi.SetFocus();
    multi.SetSel(-1, -1);
    // Puts the caret behind the last letter, as the Backspace further down shows by taking the
    // final "o".
    multi.SetSel(7, 7);
    p.notes.clear();
    // The text is already longer than the limit of 5, so the key adds nothing and no change is
    // announced.
    platform::test::TypeKeys(&multi, u"x");
    EXPECT_EQ(multi.GetWindowText(), u"one\r\ntwo");
    EXPECT_EQ(p.Count(EN_CHANGE), 0);
    platform::test::PressKey(&multi, VK_BACK);
    EXPECT_EQ(multi.GetWindowText(), u"one\r\ntw");
    EXPECT_EQ(p.Count(EN_CHANGE), 1);
    // Below the limit again, the user fills it up to the limit only.
    multi.SetWindowText(u"ab");
    multi.SetSel(2, 2);
    EXPECT_TRUE(platform::test::TypeText(&p, 31, u"abcdefgh")); // replaces all
    // The text before was replaced as a whole, so the full limit of 5 is free and the last three
    // of eight letters are held back.
    EXPECT_EQ(multi.GetWindowText(), u"abcde");
}

// A button that shows an icon alone keeps its caption as its window text.
TEST_F(ControlsTest, IconButtonKeepsItsCaption)
{
    ControlsParent p;
    CButton button;
    ASSERT_TRUE(button.Create(u"&Print", WS_VISIBLE | BS_PUSHBUTTON | BS_ICON, CRect(10, 10, 42, 42), &p, 50));
    HICON icon = LoadIcon(128);
    // Stops when there is no icon, since the checks that follow are about a button that shows one.
    ASSERT_NE(icon, nullptr);
    button.SetIcon(icon);
    // The caption is looked at on two levels: the Qt button tells what is shown, GetWindowText
    // what the program gets back.
    auto* shown = qobject_cast<QAbstractButton*>(platform::WidgetOf(button.m_hWnd));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->text().isEmpty()); // the icon alone shows
    EXPECT_EQ(button.GetWindowText(), u"&Print");
    // The length counts the marker: "&" and the five letters of "Print".
    EXPECT_EQ(button.GetWindowTextLength(), 6);
    button.SetWindowText(u"&Save");
    EXPECT_EQ(button.GetWindowText(), u"&Save");
    // A new caption is stored but does not bring the text back onto the button while BS_ICON is
    // set.
    EXPECT_TRUE(shown->text().isEmpty());
    // Its mnemonic still works.
    p.notes.clear();
    // The letter comes from the new caption, so the mnemonic follows the stored text even though
    // none is shown. The key goes to the parent window here and still finds the button.
    ASSERT_TRUE(platform::test::PressKey(&p, 'S', platform::test::MK_ALT_KEY));
    EXPECT_EQ(p.Count(BN_CLICKED), 1);
    // Without the icon style the caption shows beside the icon.
    button.ModifyStyle(BS_ICON, 0);
    // The widget's text follows the change of style at once, with the caption set while it was
    // hidden.
    EXPECT_EQ(shown->text(), QStringLiteral("&Save"));
    EXPECT_EQ(button.GetWindowText(), u"&Save");

    // A plain button with an image shows both.
    CButton both;
    ASSERT_TRUE(both.Create(u"Both", WS_VISIBLE | BS_PUSHBUTTON, CRect(50, 10, 150, 42), &p, 51));
    both.SetIcon(icon);
    // Giving the second button its icon leaves the first button's text as it was.
    EXPECT_EQ(shown->text(), QStringLiteral("&Save"));
    EXPECT_EQ(qobject_cast<QAbstractButton*>(platform::WidgetOf(both.m_hWnd))->text(), QStringLiteral("Both"));
    EXPECT_EQ(both.GetWindowText(), u"Both");
}

} // namespace
