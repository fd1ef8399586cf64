// The control objects: each operation sends the control's message, or, for
// the list view and the tab control, works on the control's widget itself.
// The control windows that answer the messages are in ControlWindows.cpp.
#include "platform/ui/Controls.h"
#include "platform/ui/ControlWindows.h"
#include "platform/ui/QtText.h"
#include "platform/ui/SpinButtonCtrl.h"

#include <QListWidget>
#include <QProgressBar>
#include <QSet>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>

using namespace platform;

namespace platform {

// Picks the wrapper class from the window's kind alone. The handle is read at once, so it has to
// point to a live window, and it is not stored in the new object here: binding the two is left to
// the caller. A kind without a case of its own goes on to MakeTemporaryFrameObject, so a new
// control kind needs a case here to get its own class.
std::unique_ptr<CWnd> MakeTemporaryObject(HWND h)
{
    switch (h->kind) {
    case WndKind::Button: return std::make_unique<CButton>();
    case WndKind::Edit: return std::make_unique<CEdit>();
    case WndKind::Static: return std::make_unique<CStatic>();
    case WndKind::ComboBox: return std::make_unique<CComboBox>();
    case WndKind::ListBox: return std::make_unique<CListBox>();
    case WndKind::CheckListBox: return std::make_unique<CCheckListBox>();
    case WndKind::ListView: return std::make_unique<CListCtrl>();
    case WndKind::Tab: return std::make_unique<CTabCtrl>();
    case WndKind::StatusBar: return std::make_unique<CStatusBarCtrl>();
    case WndKind::Progress: return std::make_unique<CProgressCtrl>();
    case WndKind::ToolTip: return std::make_unique<CToolTipCtrl>();
    case WndKind::UpDown: return std::make_unique<CSpinButtonCtrl>();
    default: return MakeTemporaryFrameObject(h);
    }
}

} // namespace platform

// ---------------------------------------------------------------------------
// Control objects.

BOOL CButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // WS_CHILD is added here, as in the other Create functions of this file, so a caller may leave
    // it out of the style. The class name is what selects the kind of control that is made.
    return CWnd::Create(u"Button", caption, style | WS_CHILD, rect, parent, id);
}
int CButton::GetCheck() const { return static_cast<int>(::SendMessage(m_hWnd, BM_GETCHECK)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
UINT CButton::GetState() const { return static_cast<UINT>(::SendMessage(m_hWnd, BM_GETSTATE)); }
void CButton::SetButtonStyle(UINT style, BOOL redraw) { SendMessage(BM_SETSTYLE, style, redraw); }
// The button's type sits in the low byte of the window style and the general window bits lie above
// it. A style of 0x50010003, for example, gives 3.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFF; }
// The result is null whatever image the button had before, so a caller that must release an
// earlier icon has to keep that handle itself.
HICON CButton::SetIcon(HICON icon)
{
    SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    return nullptr;
}
void CButton::Click() { SendMessage(BM_CLICK); }

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(u"Edit", u"", style | WS_CHILD, rect, parent, id);
}
// The last argument has no effect. An end of -1 reaches the control as a negative LPARAM,
// unchanged by the call.
void CEdit::SetSel(int start, int end, BOOL) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
void CEdit::GetSel(int& start, int& end) const
{
    // Both positions start at zero because the control writes them through the two pointers. If no
    // window answers the message, the caller gets the empty selection 0, 0 rather than
    // indeterminate values.
    DWORD s = 0;
    DWORD e = 0;
    ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}
// Hands back the message's packed result as it is. In the Win32 convention that leaves 16 bits for
// each position, so the overload with two references is the one for long texts.
DWORD CEdit::GetSel() const { return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETSEL)); }
void CEdit::ReplaceSel(LPCTSTR text, BOOL canUndo) { SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text)); }
void CEdit::SetLimitText(UINT max) { SendMessage(EM_LIMITTEXT, max); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(::SendMessage(m_hWnd, EM_GETLIMITTEXT)); }
BOOL CEdit::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
int CEdit::GetLineCount() const { return static_cast<int>(::SendMessage(m_hWnd, EM_GETLINECOUNT)); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(::SendMessage(m_hWnd, EM_GETMODIFY)); }
void CEdit::SetModify(BOOL modified) { SendMessage(EM_SETMODIFY, modified); }

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(u"Static", text, style | WS_CHILD, rect, parent, id);
}
// As with the button's icon, the result is null and does not name the image that was there before.
HICON CStatic::SetIcon(HICON icon)
{
    SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon));
    return nullptr;
}
HBITMAP CStatic::SetBitmap(HBITMAP bitmap)
{
    SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    return nullptr;
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(u"ComboBox", u"", style | WS_CHILD, rect, parent, id);
}
int CComboBox::AddString(LPCTSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
int CComboBox::InsertString(int index, LPCTSTR text) { return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text))); }
int CComboBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETCURSEL)); }
// A negative index is sign-extended by the cast to WPARAM, so -1 arrives as all one bits and reads
// as -1 again when the receiver casts it back to int. The other index arguments sent this way rely
// on the same round trip.
int CComboBox::SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
int CComboBox::GetLBTextLen(int index) const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index))); }
std::u16string CComboBox::GetLBText(int index) const
{
    // The length is asked for first, since CB_GETLBTEXT carries no buffer size and the buffer must
    // be large enough beforehand. A negative length means there is no such item, and the text is
    // then empty.
    const int n = GetLBTextLen(index);
    if (n < 0) return {};
    // One unit more than the text leaves room for the terminator that the message writes. A text
    // of 5 units gets a buffer of 6, and the resize below cuts it back to 5 so that the terminator
    // is not part of the string.
    std::u16string s(static_cast<size_t>(n) + 1, u'\0');
    ::SendMessage(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
}
// The return value tells a missing item from an empty one: both leave the text empty, but the
// first returns a negative number and the second returns 0.
int CComboBox::GetLBText(int index, std::u16string& text) const
{
    const int n = GetLBTextLen(index);
    text = n < 0 ? std::u16string() : GetLBText(index);
    return n;
}
int CComboBox::FindString(int start, LPCTSTR text) const { return static_cast<int>(::SendMessage(m_hWnd, CB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text))); }
int CComboBox::FindStringExact(int start, LPCTSTR text) const { return static_cast<int>(::SendMessage(m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text))); }
int CComboBox::SelectString(int start, LPCTSTR text) { return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text))); }
DWORD_PTR CComboBox::GetItemData(int index) const { return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(index))); }
int CComboBox::SetItemData(int index, DWORD_PTR data) { return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data))); }
BOOL CComboBox::LimitText(int max) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(max))); }
void CComboBox::ShowDropDown(BOOL show) { SendMessage(CB_SHOWDROPDOWN, show); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(::SendMessage(m_hWnd, CB_GETDROPPEDSTATE)); }
// Both positions share one LPARAM, start in the low 16 bits and end in the high 16, so larger
// values are cut. An end of -1 travels as 0xFFFF.
BOOL CComboBox::SetEditSel(int start, int end) { return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<unsigned>(start), static_cast<unsigned>(end)))); }

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(u"ListBox", u"", style | WS_CHILD, rect, parent, id);
}
int CListBox::AddString(LPCTSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
int CListBox::InsertString(int index, LPCTSTR text) { return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text))); }
int CListBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETCURSEL)); }
int CListBox::SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
int CListBox::GetSel(int index) const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETSEL, static_cast<WPARAM>(index))); }
// The argument order turns round here: the select flag travels in WPARAM and the index in LPARAM,
// unlike the other messages of the list box that name an item.
int CListBox::SetSel(int index, BOOL select) { return static_cast<int>(SendMessage(LB_SETSEL, select, index)); }
int CListBox::GetSelCount() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETSELCOUNT)); }
// The caller owns the array and it must have room for max entries, as the control writes the
// indexes straight into it.
int CListBox::GetSelItems(int max, int* items) const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETSELITEMS, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(items))); }
std::vector<int> CListBox::GetSelItems() const
{
    // The count sizes the array for the second message. Zero and a negative answer, which is how a
    // list box reports an error, both give an empty vector.
    const int n = GetSelCount();
    if (n <= 0) return {};
    std::vector<int> items(static_cast<size_t>(n));
    // The vector shrinks to the number of indexes really written. A negative result is raised to 0
    // first, because cast to size_t it would ask for an enormous vector.
    items.resize(static_cast<size_t>(std::max(0, GetSelItems(n, items.data()))));
    return items;
}
int CListBox::GetTextLen(int index) const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
std::u16string CListBox::GetText(int index) const
{
    // Works as the combo box's GetLBText does: length first, then a buffer with one extra unit for
    // the terminator, then a cut back to the length. A negative length gives an empty string and
    // no second message.
    const int n = GetTextLen(index);
    if (n < 0) return {};
    std::u16string s(static_cast<size_t>(n) + 1, u'\0');
    ::SendMessage(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
}
// The returned length is negative for a missing item, in which case the text is set to empty, so
// old contents of the string never survive the call.
int CListBox::GetText(int index, std::u16string& text) const
{
    const int n = GetTextLen(index);
    text = GetText(index);
    return n;
}
int CListBox::FindString(int start, LPCTSTR text) const { return static_cast<int>(::SendMessage(m_hWnd, LB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text))); }
int CListBox::FindStringExact(int start, LPCTSTR text) const { return static_cast<int>(::SendMessage(m_hWnd, LB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text))); }
int CListBox::SelectString(int start, LPCTSTR text) { return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text))); }
DWORD_PTR CListBox::GetItemData(int index) const { return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(index))); }
int CListBox::SetItemData(int index, DWORD_PTR data) { return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data))); }
int CListBox::GetCaretIndex() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETCARETINDEX)); }
int CListBox::SetCaretIndex(int index, BOOL scroll) { return static_cast<int>(SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(index), scroll)); }
int CListBox::GetTopIndex() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }
// The control gets a pointer into the caller's vector together with its size, so the pointer is
// good only while this call lasts.
BOOL CListBox::SetTabStops(const std::vector<int>& stops) { return static_cast<BOOL>(SendMessage(LB_SETTABSTOPS, stops.size(), reinterpret_cast<LPARAM>(stops.data()))); }
int CListBox::SetItemHeight(int index, UINT height) { return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(index), height)); }
int CListBox::GetItemRect(int index, RECT* rect) const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect))); }

BOOL CCheckListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(u"CheckListBox", u"", style | WS_CHILD, rect, parent, id);
}
// Takes 1 for checked, 2 for the partial state and any other number for unchecked. A dead window
// or an index out of range leaves everything as it was.
void CCheckListBox::SetCheck(int index, int check)
{
    if (!IsWindow(m_hWnd)) return;
    auto* list = ListOf(m_hWnd);
    if (!list || index < 0 || index >= list->count()) return;
    // Changing an item makes the widget emit its change signal. The guard has to be in place
    // before the first setData, so that these signals count as the program's own and the parent is
    // not notified.
    Programmatic guard(m_hWnd);
    QListWidgetItem* item = list->item(index);
    const Qt::CheckState state = check == 1 ? Qt::Checked : check == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
    // The role after kDataRole records the state the owner is taken to know. It is brought up to
    // date before the check state itself, so a handler that compares the two during setCheckState
    // finds no difference.
    item->setData(kDataRole + 1, static_cast<int>(state));
    item->setCheckState(state);
}
// The reverse of SetCheck's mapping: partial reads as 2. A bad index or a dead window gives 0,
// which a caller cannot tell from an unchecked item.
int CCheckListBox::GetCheck(int index) const
{
    if (!IsWindow(m_hWnd)) return 0;
    auto* list = ListOf(m_hWnd);
    if (!list || index < 0 || index >= list->count()) return 0;
    const Qt::CheckState s = list->item(index)->checkState();
    return s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0;
}
void CCheckListBox::Enable(int index, BOOL enabled)
{
    if (!IsWindow(m_hWnd)) return;
    auto* list = ListOf(m_hWnd);
    if (!list || index < 0 || index >= list->count()) return;
    QListWidgetItem* item = list->item(index);
    // Only the enabled bit changes. The other flags, such as whether the item can be selected or
    // checked, are carried over, and so is its check state.
    item->setFlags(enabled ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
}

// The list view.
namespace {
// Gives null both for a window that is gone and for one that is not a list view, so the methods
// below need a single test. The liveness check comes first because ViewOf is only to see a live
// handle.
QTreeWidget* View(HWND h) { return IsWindow(h) ? ViewOf(h) : nullptr; }
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(u"SysListView32", u"", style | WS_CHILD, rect, parent, id);
}
// Qt has no call that inserts a column in the middle, so one is added at the end and the contents
// are moved up. Returns the place really used: the index is clamped to 0 through the present
// count, so 9 in a view of 3 columns appends at 3. The last argument has no effect.
int CListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int)
{
    QTreeWidget* v = View(m_hWnd);
    if (!v) return -1;
    const int n = v->columnCount();
    column = std::clamp(column, 0, n);
    QTreeWidgetItem* header = v->headerItem();
    QStringList labels;
    // The headings and their alignments are copied out before the column count changes, then the
    // new ones are inserted into the copies, which are written back whole at the end.
    for (int i = 0; i < n; ++i) labels << header->text(i);
    labels.insert(column, heading ? ToQString(heading) : QString());
    std::vector<int> aligns;
    for (int i = 0; i < n; ++i) aligns.push_back(header->textAlignment(i));
    const int align = format == LVCFMT_RIGHT ? Qt::AlignRight | Qt::AlignVCenter
                      : format == LVCFMT_CENTER ? Qt::AlignHCenter | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
    aligns.insert(aligns.begin() + column, align);
    v->setColumnCount(n + 1);
    // Move the texts of the rows one column on.
    for (int r = 0; r < v->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = v->topLevelItem(r);
        // Runs from the right so that no text is overwritten before it has been copied. With 2
        // columns and an insert at 0, column 2 takes the text of 1, then 1 takes that of 0, and 0
        // is cleared. Only texts move: the item data and the check box stay in column 0, where the
        // other methods look for them.
        for (int c = n; c > column; --c) item->setText(c, item->text(c - 1));
        item->setText(column, QString());
        item->setTextAlignment(column, align);
    }
    v->setHeaderLabels(labels);
    for (int i = 0; i <= n; ++i) v->headerItem()->setTextAlignment(i, aligns[static_cast<size_t>(i)]);
    // A negative width leaves the new column at the width the view gave it.
    if (width >= 0) v->setColumnWidth(column, width);
    return column;
}
// The reverse of InsertColumn's move: the texts to the right of the column shift one place left,
// and then the last column is dropped.
BOOL CListCtrl::DeleteColumn(int column)
{
    QTreeWidget* v = View(m_hWnd);
    if (!v || column < 0 || column >= v->columnCount()) return FALSE;
    const int n = v->columnCount();
    QStringList labels;
    for (int i = 0; i < n; ++i)
        if (i != column) labels << v->headerItem()->text(i);
    for (int r = 0; r < v->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = v->topLevelItem(r);
        // Runs from the left, so each cell is read before it is overwritten. Deleting column 0 of
        // 3 copies 1 to 0 and 2 to 1; the bound c + 1 < n keeps the read inside the row. This must
        // come before setColumnCount, which takes the last column away.
        for (int c = column; c + 1 < n; ++c) item->setText(c, item->text(c + 1));
    }
    v->setColumnCount(n - 1);
    v->setHeaderLabels(labels);
    return TRUE;
}
int CListCtrl::GetColumnCount() const
{
    QTreeWidget* v = View(m_hWnd);
    return v ? v->columnCount() : 0;
}
int CListCtrl::GetColumnWidth(int column) const
{
    QTreeWidget* v = View(m_hWnd);
    return v ? v->columnWidth(column) : 0;
}
// Any negative width asks for a fit to the contents, so the special Win32 values below zero are
// all treated alike.
BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    QTreeWidget* v = View(m_hWnd);
    if (!v || column < 0 || column >= v->columnCount()) return FALSE;
    if (width < 0) v->resizeColumnToContents(column);
    else v->setColumnWidth(column, width);
    return TRUE;
}
int CListCtrl::InsertItem(int index, LPCTSTR text) { return InsertItem(index, text, 0); }
int CListCtrl::InsertItem(int index, LPCTSTR text, LPARAM data)
{
    QTreeWidget* v = View(m_hWnd);
    if (!v) return -1;
    // An index past the end appends and a negative one inserts at the top. The clamped index is
    // returned, so a caller should use the result rather than the index it passed in.
    index = std::clamp(index, 0, v->topLevelItemCount());
    // The item is filled in before it joins the tree. Until then it belongs to no view, so setting
    // its texts, data and check state emits no change signal. insertTopLevelItem then makes the
    // tree its owner.
    auto* item = new QTreeWidgetItem;
    item->setText(0, text ? ToQString(text) : QString());
    item->setData(0, kDataRole, QVariant::fromValue<qlonglong>(data));
    // A new row starts out as not selected in the record of what the owner was last told.
    item->setData(0, kDataRole + 1, false);
    // Qt keeps alignment per cell, so a new row has to copy it from the header to match the
    // columns set up by InsertColumn.
    for (int c = 0; c < v->columnCount(); ++c) item->setTextAlignment(c, v->headerItem()->textAlignment(c));
    // A row shows a box only once it has a check state. Rows added before the style was set get
    // theirs in SetExtendedStyle.
    if (GetExtendedStyle() & LVS_EX_CHECKBOXES) item->setCheckState(0, Qt::Unchecked);
    v->insertTopLevelItem(index, item);
    return index;
}
BOOL CListCtrl::SetItemText(int index, int subItem, LPCTSTR text)
{
    QTreeWidget* v = View(m_hWnd);
    if (!v || index < 0 || index >= v->topLevelItemCount() || subItem < 0) return FALSE;
    v->topLevelItem(index)->setText(subItem, text ? ToQString(text) : QString());
    return TRUE;
}
std::u16string CListCtrl::GetItemText(int index, int subItem) const
{
    QTreeWidget* v = View(m_hWnd);
    if (!v || index < 0 || index >= v->topLevelItemCount() || subItem < 0) return {};
    return FromQString(v->topLevelItem(index)->text(subItem));
}
BOOL CListCtrl::SetItemData(int index, DWORD_PTR data)
{
    QTreeWidget* v = View(m_hWnd);
    if (!v || index < 0 || index >= v->topLevelItemCount()) return FALSE;
    // The value is stored as a signed 64-bit number in column 0 and GetItemData casts it back, so
    // a pointer or a value with the top bit set returns with the same bits. SortItems hands this
    // value to its compare function.
    v->topLevelItem(index)->setData(0, kDataRole, QVariant::fromValue<qlonglong>(static_cast<qlonglong>(data)));
    return TRUE;
}
DWORD_PTR CListCtrl::GetItemData(int index) const
{
    QTreeWidget* v = View(m_hWnd);
    if (!v || index < 0 || index >= v->topLevelItemCount()) return 0;
    return static_cast<DWORD_PTR>(v->topLevelItem(index)->data(0, kDataRole).toLongLong());
}
BOOL CListCtrl::DeleteItem(int index)
{
    QTreeWidget* v = View(m_hWnd);
    if (!v || index < 0 || index >= v->topLevelItemCount()) return FALSE;
    // takeTopLevelItem gives ownership to the caller, so the row must be deleted here or it would
    // leak. The item data is only a number to the view: anything it points to remains the caller's
    // to free.
    delete v->takeTopLevelItem(index);
    return TRUE;
}
BOOL CListCtrl::DeleteAllItems()
{
    QTreeWidget* v = View(m_hWnd);
    if (!v) return FALSE;
    v->clear();
    return TRUE;
}
int CListCtrl::GetItemCount() const
{
    QTreeWidget* v = View(m_hWnd);
    return v ? v->topLevelItemCount() : 0;
}
// The mask names the bits to change and the state gives their new values, so a state of 0 with a
// mask of LVIS_SELECTED deselects. An index of -1 means every row. No Programmatic guard is held,
// so the changes are not marked as the program's own.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    QTreeWidget* v = View(m_hWnd);
    if (!v) return FALSE;
    auto apply = [&](int i) {
        QTreeWidgetItem* item = v->topLevelItem(i);
        if (mask & LVIS_SELECTED) item->setSelected((state & LVIS_SELECTED) != 0);
        // NoUpdate moves the focus without touching the selection, which the mask controls
        // separately. Focus can be given but not taken away: a focused bit in the mask with none
        // in the state does nothing. With index -1 the last row ends up focused.
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) v->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    };
    if (index == -1) {
        for (int i = 0; i < v->topLevelItemCount(); ++i) apply(i);
        return TRUE;
    }
    if (index < 0 || index >= v->topLevelItemCount()) return FALSE;
    apply(index);
    return TRUE;
}
UINT CListCtrl::GetItemState(int index, UINT mask) const
{
    QTreeWidget* v = View(m_hWnd);
    if (!v || index < 0 || index >= v->topLevelItemCount()) return 0;
    QTreeWidgetItem* item = v->topLevelItem(index);
    UINT s = 0;
    if (item->isSelected()) s |= LVIS_SELECTED;
    if (v->currentItem() == item) s |= LVIS_FOCUSED;
    return s & mask;
}
// The search starts at the row after start, so -1 begins at row 0 and passing each result back in
// walks through the matches. With rows 1 and 4 selected, LVNI_SELECTED gives 1, then 4, then -1.
// When both flags are set a row must meet both, and with neither the next row is returned.
int CListCtrl::GetNextItem(int start, UINT flags) const
{
    QTreeWidget* v = View(m_hWnd);
    if (!v) return -1;
    for (int i = start + 1; i < v->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = v->topLevelItem(i);
        if ((flags & LVNI_SELECTED) && !item->isSelected()) continue;
        if ((flags & LVNI_FOCUSED) && v->currentItem() != item) continue;
        return i;
    }
    return -1;
}
UINT CListCtrl::GetSelectedCount() const
{
    QTreeWidget* v = View(m_hWnd);
    // selectedItems lists a row once however many columns it has, so its size is a count of rows.
    return v ? static_cast<UINT>(v->selectedItems().size()) : 0;
}
BOOL CListCtrl::EnsureVisible(int index, BOOL)
{
    QTreeWidget* v = View(m_hWnd);
    if (!v || index < 0 || index >= v->topLevelItemCount()) return FALSE;
    v->scrollToItem(v->topLevelItem(index));
    return TRUE;
}
DWORD CListCtrl::SetExtendedStyle(DWORD exStyle)
{
    if (!IsWindow(m_hWnd)) return 0;
    // The style lives in a dynamic property of the widget. A property that was never set reads as
    // an invalid variant, which converts to 0, so the first call returns 0 as the old style.
    const DWORD old = static_cast<DWORD>(m_hWnd->widget->property("halden.lvex").toUInt());
    // The new value replaces the whole style. To add one flag, a caller combines it with
    // GetExtendedStyle first.
    m_hWnd->widget->setProperty("halden.lvex", static_cast<uint>(exStyle));
    if (QTreeWidget* v = View(m_hWnd)) {
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        if (exStyle & LVS_EX_CHECKBOXES)
            for (int i = 0; i < v->topLevelItemCount(); ++i)
                if (!v->topLevelItem(i)->data(0, Qt::CheckStateRole).isValid()) v->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    }
    return old;
}
DWORD CListCtrl::GetExtendedStyle() const
{
    return IsWindow(m_hWnd) ? static_cast<DWORD>(m_hWnd->widget->property("halden.lvex").toUInt()) : 0;
}
BOOL CListCtrl::GetCheck(int index) const
{
    QTreeWidget* v = View(m_hWnd);
    if (!v || index < 0 || index >= v->topLevelItemCount()) return FALSE;
    // A row that has no check state reads as unchecked, so this also answers FALSE in a view
    // without boxes.
    return v->topLevelItem(index)->checkState(0) == Qt::Checked;
}
BOOL CListCtrl::SetCheck(int index, BOOL check)
{
    QTreeWidget* v = View(m_hWnd);
    if (!v || index < 0 || index >= v->topLevelItemCount()) return FALSE;
    v->topLevelItem(index)->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
    return TRUE;
}
// Orders rows by their item data alone: the compare function gets the two data values and
// sortData, not texts or row numbers, and returns a negative number when the first goes before the
// second. It must be consistent, as std::stable_sort requires a strict weak order; rows that
// compare equal keep their order.
BOOL CListCtrl::SortItems(CompareFunc compare, DWORD_PTR sortData)
{
    QTreeWidget* v = View(m_hWnd);
    if (!v || !compare) return FALSE;
    // Selection and current row are noted as item pointers, since row numbers change in the sort.
    // They have to be taken before the rows leave the tree, which loses both. The pointers stay
    // good because takeChildren hands the items over without deleting them.
    QSet<QTreeWidgetItem*> selected;
    for (QTreeWidgetItem* item : v->selectedItems()) selected.insert(item);
    QTreeWidgetItem* current = v->currentItem();
    // Held until the function returns, so that neither the loss of the selection nor its return is
    // reported to the parent as something the user did.
    Programmatic quiet(m_hWnd);
    // The rows leave and come back in one step each, and the selection is
    // set again as one selection of runs of rows: a sort costs N log N.
    QList<QTreeWidgetItem*> items = v->invisibleRootItem()->takeChildren();
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return compare(static_cast<LPARAM>(a->data(0, kDataRole).toLongLong()),
                       static_cast<LPARAM>(b->data(0, kDataRole).toLongLong()), static_cast<LPARAM>(sortData)) < 0;
    });
    v->addTopLevelItems(items);
    // NoUpdate again: the selection is built separately below, and the move of the current row
    // must not select anything.
    if (current) v->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    QAbstractItemModel* model = v->model();
    QItemSelection selection;
    const int count = static_cast<int>(items.size());
    int runStart = -1;
    // Goes one step past the last row, where on is false, so that a run reaching the end is closed
    // too. With rows 1, 2 and 4 of 5 selected, the run 1 to 2 closes at i = 3 and the run 4 to 4
    // at i = 5.
    for (int i = 0; i <= count; ++i) {
        const bool on = i < count && selected.contains(items[i]);
        if (on && runStart < 0) runStart = i;
        if (!on && runStart >= 0) {
            // The range names column 0 only; the Rows flag in the final select widens it to whole
            // rows.
            selection.select(model->index(runStart, 0), model->index(i - 1, 0));
            runStart = -1;
        }
        // Writes the selection to the record of what the owner was last told, so the row's state
        // after the sort is not later taken for a change.
        if (i < count) items[i]->setData(0, kDataRole + 1, on);
    }
    if (QItemSelectionModel* selectionModel = v->selectionModel())
        selectionModel->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return TRUE;
}

// The tab control.
BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(u"SysTabControl32", u"", style | WS_CHILD, rect, parent, id);
}
namespace {
// Plays the part for the tab control that View plays for the list view: null for a dead window or
// one of another kind.
QTabBar* Tabs(HWND h) { return IsWindow(h) ? TabsOf(h) : nullptr; }
// Reads the style without a check, so it may be called only after Tabs has returned a widget.
bool OwnerDrawn(HWND h) { return (h->style & TCS_OWNERDRAWFIXED) != 0; }
}
// The index is clamped to the present tabs and the place used is returned. The caption of an
// owner-drawn control goes to partTexts and the tab itself stays blank, so Qt does not draw a text
// under the owner's.
int CTabCtrl::InsertItem(int index, LPCTSTR text, LPARAM data)
{
    QTabBar* t = Tabs(m_hWnd);
    if (!t) return -1;
    // The first tab put into an empty QTabBar becomes the current one and emits a change signal,
    // which must not reach the parent as the user's choice.
    Programmatic guard(m_hWnd);
    index = std::clamp(index, 0, t->count());
    const QString s = text ? ToQString(text) : QString();
    if (OwnerDrawn(m_hWnd)) {
        auto& titles = m_hWnd->partTexts;
        // partTexts runs parallel to the tabs, one caption for each index. The place is limited to
        // the list's own size, because an iterator past its end would be invalid if the list were
        // shorter than the bar.
        titles.insert(titles.begin() + std::min<size_t>(static_cast<size_t>(index), titles.size()), FromQString(s));
    }
    t->insertTab(index, OwnerDrawn(m_hWnd) ? QString() : s);
    t->setTabData(index, QVariant::fromValue<qlonglong>(data));
    // A tab that its owner draws still tells a screen reader its caption.
    if (OwnerDrawn(m_hWnd)) t->setAccessibleTabName(index, s);
    return index;
}
BOOL CTabCtrl::DeleteItem(int index)
{
    QTabBar* t = Tabs(m_hWnd);
    if (!t || index < 0 || index >= t->count()) return FALSE;
    // Removing the current tab makes QTabBar choose another, and the guard keeps that change from
    // being notified.
    Programmatic guard(m_hWnd);
    t->removeTab(index);
    // The caption leaves with its tab, or every later tab would be shown with its neighbour's
    // text.
    if (OwnerDrawn(m_hWnd) && static_cast<size_t>(index) < m_hWnd->partTexts.size())
        m_hWnd->partTexts.erase(m_hWnd->partTexts.begin() + index);
    return TRUE;
}
BOOL CTabCtrl::DeleteAllItems()
{
    QTabBar* t = Tabs(m_hWnd);
    if (!t) return FALSE;
    Programmatic guard(m_hWnd);
    while (t->count() > 0) t->removeTab(0);
    m_hWnd->partTexts.clear();
    return TRUE;
}
int CTabCtrl::GetItemCount() const
{
    QTabBar* t = Tabs(m_hWnd);
    return t ? t->count() : 0;
}
int CTabCtrl::GetCurSel() const
{
    QTabBar* t = Tabs(m_hWnd);
    return t ? t->currentIndex() : -1;
}
// Returns the tab that was current before, or -1 on a bad index. The result is also -1 when no tab
// was current, so it is not a sure sign of failure. An index of -1 is refused and does not clear
// the selection.
int CTabCtrl::SetCurSel(int index)
{
    QTabBar* t = Tabs(m_hWnd);
    if (!t || index < 0 || index >= t->count()) return -1;
    Programmatic guard(m_hWnd);
    const int old = t->currentIndex();
    t->setCurrentIndex(index);
    return old;
}
// Focus and selection are one thing in this tab control, so moving the focus also switches the
// tab.
int CTabCtrl::GetCurFocus() const { return GetCurSel(); }
void CTabCtrl::SetCurFocus(int index) { SetCurSel(index); }
std::u16string CTabCtrl::GetItemText(int index) const
{
    QTabBar* t = Tabs(m_hWnd);
    if (!t || index < 0 || index >= t->count()) return {};
    // For an owner-drawn control the tab's own text is blank, so the caption comes from partTexts.
    // A tab that has no entry there reads as empty.
    if (OwnerDrawn(m_hWnd)) return static_cast<size_t>(index) < m_hWnd->partTexts.size() ? m_hWnd->partTexts[static_cast<size_t>(index)] : std::u16string();
    return FromQString(t->tabText(index));
}
BOOL CTabCtrl::SetItemText(int index, LPCTSTR text)
{
    QTabBar* t = Tabs(m_hWnd);
    if (!t || index < 0 || index >= t->count()) return FALSE;
    const QString s = text ? ToQString(text) : QString();
    if (OwnerDrawn(m_hWnd)) {
        // Grows the list when it has no entry for this tab yet, filling the gap with empty
        // captions, so that the assignment below is in range.
        if (m_hWnd->partTexts.size() <= static_cast<size_t>(index)) m_hWnd->partTexts.resize(static_cast<size_t>(index) + 1);
        m_hWnd->partTexts[static_cast<size_t>(index)] = FromQString(s);
        t->setAccessibleTabName(index, s);
        // The bar's own text did not change, so Qt has no reason to repaint; without this the
        // owner would not be asked to draw the new caption.
        t->update();
    } else {
        t->setTabText(index, s);
    }
    return TRUE;
}
LPARAM CTabCtrl::GetItemData(int index) const
{
    QTabBar* t = Tabs(m_hWnd);
    if (!t || index < 0 || index >= t->count()) return 0;
    return static_cast<LPARAM>(t->tabData(index).toLongLong());
}
BOOL CTabCtrl::SetItemData(int index, LPARAM data)
{
    QTabBar* t = Tabs(m_hWnd);
    if (!t || index < 0 || index >= t->count()) return FALSE;
    t->setTabData(index, QVariant::fromValue<qlonglong>(data));
    // Tab data is invisible to Qt and setting it causes no repaint. An owner that draws from the
    // data needs this to show the new value.
    t->update();
    return TRUE;
}
// The right and bottom edges lie one past the last pixel, as is the rule for RECT, so they are
// worked out from the width and height. A tab at x = 10 that is 50 wide gives a right edge of 60,
// where QRect::right() would say 59.
BOOL CTabCtrl::GetItemRect(int index, RECT* rect) const
{
    QTabBar* t = Tabs(m_hWnd);
    if (!t || !rect || index < 0 || index >= t->count()) return FALSE;
    const QRect r = t->tabRect(index);
    *rect = CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
    return TRUE;
}
CSize CTabCtrl::SetItemSize(CSize size)
{
    // Width and height travel in one LPARAM, 16 bits each, and the old size comes back packed the
    // same way: 100 by 20 has 100 in the low word and 20 in the high word.
    const LRESULT old = SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(static_cast<unsigned>(size.cx), static_cast<unsigned>(size.cy)));
    return {LOWORD(static_cast<std::uintptr_t>(old)), HIWORD(static_cast<std::uintptr_t>(old))};
}
// Converts between the whole control and the area below its tabs by moving the top edge only. With
// tabs 22 high, a top of 0 becomes 22, and with larger set 22 becomes 0 again. The other three
// edges stay as they are.
void CTabCtrl::AdjustRect(BOOL larger, RECT* rect) const
{
    QTabBar* t = Tabs(m_hWnd);
    if (!t || !rect) return;
    // With no tabs there is no rectangle to measure, so the bar's preferred height stands in.
    const int h = t->count() > 0 ? t->tabRect(0).height() : t->sizeHint().height();
    if (larger) rect->top -= h;
    else rect->top += h;
}

BOOL CStatusBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(u"msctls_statusbar32", u"", style | WS_CHILD, rect, parent, id);
}
// Part number and drawing type share the WPARAM, so the type must use only bits above the part
// number: part 2 with type 0x0100 is sent as 0x0102.
BOOL CStatusBarCtrl::SetText(LPCTSTR text, int part, int type) { return static_cast<BOOL>(SendMessage(SB_SETTEXT, static_cast<WPARAM>(part | type), reinterpret_cast<LPARAM>(text))); }
std::u16string CStatusBarCtrl::GetText(int part) const
{
    // The first message passes no buffer and its result is taken as the length of the text. The
    // second fills a buffer that has one extra unit for the terminator, which the resize then
    // removes.
    const auto n = static_cast<size_t>(::SendMessage(m_hWnd, SB_GETTEXT, static_cast<WPARAM>(part), 0));
    std::u16string s(n + 1, u'\0');
    ::SendMessage(m_hWnd, SB_GETTEXT, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(s.data()));
    s.resize(n);
    return s;
}
// rightEdges must hold at least count numbers, since the control has only the count to go by.
BOOL CStatusBarCtrl::SetParts(int count, const int* rightEdges) { return static_cast<BOOL>(SendMessage(SB_SETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(rightEdges))); }
void CStatusBarCtrl::SetSimple(BOOL simple) { SendMessage(SB_SIMPLE, simple); }
// Reads the flag from the window itself instead of sending a message, hence the check for a live
// window first.
BOOL CStatusBarCtrl::IsSimple() const { return IsWindow(m_hWnd) && m_hWnd->simpleStatus; }

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(u"msctls_progress32", u"", style | WS_CHILD, rect, parent, id);
}
// Each limit is packed into 16 bits, which is why the parameters are short. SetRange32 is the call
// for wider limits.
void CProgressCtrl::SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<unsigned>(lower), static_cast<unsigned>(upper))); }
void CProgressCtrl::SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
// Asks the widget directly and sets both results to 0 when the window is gone or its widget is not
// a QProgressBar, so the caller's variables are assigned in every case.
void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    auto* p = IsWindow(m_hWnd) ? qobject_cast<QProgressBar*>(m_hWnd->widget) : nullptr;
    lower = p ? p->minimum() : 0;
    upper = p ? p->maximum() : 0;
}
int CProgressCtrl::SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
int CProgressCtrl::GetPos() const { return static_cast<int>(::SendMessage(m_hWnd, PBM_GETPOS)); }
int CProgressCtrl::OffsetPos(int delta) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
int CProgressCtrl::SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }

// A live parent is required. The control gets an empty rectangle and the id 0, because the tips
// themselves are shown by Qt on the widgets of the tools, not in this window.
BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    if (!parent || !IsWindow(parent->m_hWnd)) return FALSE;
    return CWnd::Create(u"tooltips_class32", u"", WS_CHILD | style, CRect(), parent, 0);
}
// Keeps the text in two places: in tips, under the tool's window handle, for the other methods
// here to read, and on the tool's widget, where Qt shows it. Adding a tool a second time replaces
// its text and does not raise the count.
BOOL CToolTipCtrl::AddTool(CWnd* tool, LPCTSTR text)
{
    if (!IsWindow(m_hWnd) || !tool || !IsWindow(tool->m_hWnd) || !tool->m_hWnd->widget) return FALSE;
    QString s = text ? ToQString(text) : QString();
    // Unless TTS_NOPREFIX is set, the text goes through WithoutMnemonic before it is stored, so
    // GetText returns the processed text and not the one passed in.
    if (!(m_hWnd->style & TTS_NOPREFIX)) s = WithoutMnemonic(s);
    m_hWnd->tips[tool->m_hWnd] = FromQString(s);
    tool->m_hWnd->widget->setToolTip(s);
    return TRUE;
}
// The entry is removed by handle even when the tool's window is already gone; only the widget's
// own tip needs a live window.
void CToolTipCtrl::DelTool(CWnd* tool)
{
    if (!IsWindow(m_hWnd) || !tool) return;
    m_hWnd->tips.erase(tool->m_hWnd);
    if (IsWindow(tool->m_hWnd) && tool->m_hWnd->widget) tool->m_hWnd->widget->setToolTip(QString());
}
void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* tool)
{
    // Works only for a tool that is already registered and then takes the same path as AddTool,
    // mnemonic handling included. Note that the two functions take their arguments in opposite
    // order.
    if (IsWindow(m_hWnd) && tool && m_hWnd->tips.count(tool->m_hWnd)) AddTool(tool, text);
}
std::u16string CToolTipCtrl::GetText(CWnd* tool) const
{
    if (!IsWindow(m_hWnd) || !tool) return {};
    auto it = m_hWnd->tips.find(tool->m_hWnd);
    return it == m_hWnd->tips.end() ? std::u16string() : it->second;
}
int CToolTipCtrl::GetToolCount() const { return IsWindow(m_hWnd) ? static_cast<int>(m_hWnd->tips.size()) : 0; }
void CToolTipCtrl::Activate(BOOL activate)
{
    if (!IsWindow(m_hWnd)) return;
    // Switching off blanks the tips on the widgets but keeps the texts in tips, which is what
    // allows a later call to put them back. A tool's window may have been destroyed since it was
    // added, so each handle is checked before its widget is used.
    for (auto& [tool, text] : m_hWnd->tips)
        if (IsWindow(tool) && tool->widget) tool->widget->setToolTip(activate ? ToQString(text) : QString());
}
