#pragma once
// CZVListBoxField: a list box as a list field. Its selection is the index
// stored by the field; every SetSelection and every selection by the user
// commits the field and raises the selection event (3), also when the index
// did not change. A double-click raises event 5 with the caret index.
//
// In a single-selection list box marking an item always makes it the current
// one, so adding an item to an attached list selects it in the control while
// the stored selection changes only when select is asked for.
#include "platform/ui/Controls.h"
#include "ui/ZVListBoxBase.h"

// The list-box behaviour of the list and check-list fields, over the control
// object of the concrete class.
class CZVListBoxCommon : public CZVListBoxBase {
public:
    using CZVListBoxBase::CZVListBoxBase;

    int SelectString(const CStr& strText, bool bSelect) override;
    int SetSelection(int nIndex, bool bSelect) override;
    int GetSelection() override;
    bool IsSelected(int nIndex) override;
    CStr GetItemText(int nIndex) override;
    LONG GetItemData(int nIndex) override;
    void* GetItemDataPtr(int nIndex) override;
    void SetItemData(int nIndex, LONG nData) override;
    void SetItemDataPtr(int nIndex, void* pData) override;
    void ResetContent() override;
    const std::vector<int>& GetSelectedIndexes() override;
    int MarkItem(int nIndex, bool bSelect) override;
    int AddString(const CStr& strText) override;
    int InsertString(int nIndex, const CStr& strText) override;
    int FindString(const CStr& strText) override;
    int GetItemCount() override;

    // Marks the item's selection: a multiple-selection list sets its state
    // to bSelect, a single-selection list makes it the current item.
    int MarkSelection(int nIndex, bool bSelect);
    bool IsMultipleSelection();

protected:
    CListBox* List();
    // Selection by the program: stores the marked index, commits and raises
    // the selection event.
    int SelectAndNotify(int nIndex, bool bSelect);
};

class CZVListBoxField : public CListBox, public CZVListBoxCommon {
public:
    // The style of a list the field creates itself when given none:
    // WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT |
    // LBS_NOTIFY.
    static constexpr DWORD kDefaultStyle = 0x50A10003;

    explicit CZVListBoxField(UINT nID);
    // Creates its own list box in the view's window (the dialog font).
    CZVListBoxField(CZVBaseView* pView, const CRect& rect, DWORD dwStyle, UINT nID);
    ~CZVListBoxField() override;

    using CListBox::GetText;
    using CListBox::GetWindow;
    using CZVField::GetText;
    using CZVField::Invalidate;
    using CZVListBoxCommon::Attach;
    using CZVField::SetFocus;
    using CZVListBoxCommon::AddString;
    using CZVListBoxCommon::FindString;
    using CZVListBoxCommon::GetItemData;
    using CZVListBoxCommon::InsertString;
    using CZVListBoxCommon::ResetContent;
    using CZVListBoxCommon::SelectString;
    using CZVListBoxCommon::SetItemData;

    CWnd* GetWindow() override;
    CWnd* GetControl() override { return this; }

    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
