#pragma once
// The controls: thin objects over their windows. Their operations send the
// control's numbered messages, so that a subclassing object sees them too.
// Notifications go to the parent as WM_COMMAND (buttons, edits, statics,
// combo and list boxes) or WM_NOTIFY (list view, tab control). No Qt here.
#include "platform/ui/Wnd.h"

#include <string>
#include <string_view>
#include <vector>

class CButton : public CWnd {
public:
    BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    UINT GetButtonStyle() const;
    HICON SetIcon(HICON icon);
    // Clicks the button as the user would: BN_CLICKED reaches the parent.
    void Click();
};

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    DWORD GetSel() const;
    void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
    void SetLimitText(UINT max);
    void LimitText(int max = 0) { SetLimitText(static_cast<UINT>(max)); }
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    int GetLineCount() const;
    BOOL GetModify() const;
    void SetModify(BOOL modified = TRUE);
    void Paste() { SendMessage(WM_PASTE); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Clear() { SendMessage(WM_CLEAR); }
};

class CStatic : public CWnd {
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    HICON SetIcon(HICON icon);
    HBITMAP SetBitmap(HBITMAP bitmap);
};

class CComboBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetLBText(int index, std::u16string& text) const;
    std::u16string GetLBText(int index) const;
    int GetLBTextLen(int index) const;
    // The first entry after start that begins with the text, without regard
    // to case (start -1: from the beginning); CB_ERR when none.
    int FindString(int start, LPCTSTR text) const;
    int FindStringExact(int start, LPCTSTR text) const;
    int SelectString(int start, LPCTSTR text);
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    BOOL LimitText(int max);
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const;
    BOOL SetEditSel(int start, int end);
};

class CListBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetSel(int index) const;
    int SetSel(int index, BOOL select = TRUE);
    int GetSelCount() const;
    int GetSelItems(int max, int* items) const;
    std::vector<int> GetSelItems() const;
    int GetText(int index, std::u16string& text) const;
    std::u16string GetText(int index) const;
    int GetTextLen(int index) const;
    int FindString(int start, LPCTSTR text) const;
    int FindStringExact(int start, LPCTSTR text) const;
    int SelectString(int start, LPCTSTR text);
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    int GetCaretIndex() const;
    int SetCaretIndex(int index, BOOL scroll = TRUE);
    int GetTopIndex() const;
    int SetTopIndex(int index);
    // Tab stops in dialog units (four to the average character width).
    BOOL SetTabStops(const std::vector<int>& stops);
    int SetItemHeight(int index, UINT height);
    int GetItemRect(int index, RECT* rect) const;
};

class CCheckListBox : public CListBox {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetCheck(int index, int check);
    int GetCheck(int index) const;
    void Enable(int index, BOOL enabled = TRUE);
};

// The list view in report mode: columns with headings, rows of texts with
// one data value each, selection. Clicking a heading sends LVN_COLUMNCLICK;
// the owner sorts with SortItems.
class CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int column);
    int GetColumnCount() const;
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);
    int InsertItem(int index, LPCTSTR text);
    int InsertItem(int index, LPCTSTR text, LPARAM data);
    BOOL SetItemText(int index, int subItem, LPCTSTR text);
    std::u16string GetItemText(int index, int subItem) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL SetItemState(int index, UINT state, UINT mask);
    UINT GetItemState(int index, UINT mask) const;
    int GetNextItem(int start, UINT flags) const;
    UINT GetSelectedCount() const;
    BOOL EnsureVisible(int index, BOOL partialOK);
    DWORD SetExtendedStyle(DWORD exStyle);
    DWORD GetExtendedStyle() const;
    BOOL GetCheck(int index) const;
    BOOL SetCheck(int index, BOOL check = TRUE);
    // Sorts the rows by the item data with the comparison (negative, 0,
    // positive as the first row goes before, with or after the second).
    using CompareFunc = int (*)(LPARAM data1, LPARAM data2, LPARAM sortData);
    BOOL SortItems(CompareFunc compare, DWORD_PTR sortData);
};

// A row of tabs without pages: the owner shows the page of the chosen tab
// when TCN_SELCHANGE arrives.
class CTabCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int InsertItem(int index, LPCTSTR text, LPARAM data = 0);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetCurFocus() const;
    void SetCurFocus(int index);
    std::u16string GetItemText(int index) const;
    BOOL SetItemText(int index, LPCTSTR text);
    LPARAM GetItemData(int index) const;
    BOOL SetItemData(int index, LPARAM data);
    BOOL GetItemRect(int index, RECT* rect) const;
    // Fixed size of every tab (TCS_FIXEDWIDTH); the previous size.
    CSize SetItemSize(CSize size);
    void AdjustRect(BOOL larger, RECT* rect) const;
};

class CStatusBarCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL SetText(LPCTSTR text, int part, int type = 0);
    std::u16string GetText(int part) const;
    BOOL SetParts(int count, const int* rightEdges);
    void SetSimple(BOOL simple = TRUE);
    BOOL IsSimple() const;
};

class CProgressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(short lower, short upper);
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);
    int GetPos() const;
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();
};

// Tooltips: texts shown when the mouse rests over a tool window.
class CToolTipCtrl : public CWnd {
public:
    BOOL Create(CWnd* parent, DWORD style = 0);
    BOOL AddTool(CWnd* tool, LPCTSTR text);
    void DelTool(CWnd* tool);
    void UpdateTipText(LPCTSTR text, CWnd* tool);
    std::u16string GetText(CWnd* tool) const;
    int GetToolCount() const;
    void Activate(BOOL activate);
};
