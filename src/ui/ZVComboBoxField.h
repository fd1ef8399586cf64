#pragma once
// CZVComboBoxField: a combo box as a list field. Its selection is the
// control's current selection; choosing an entry stores it, commits the
// field (when OnSelChange agrees) and raises the selection event (3). The
// program's own selections (SelectString, SetSelection) raise no event.
#include "platform/ui/Controls.h"
#include "ui/ZVListBoxBase.h"

class CZVComboBoxField : public CComboBox, public CZVListBoxBase {
public:
    // The style of a combo the field creates itself when given none:
    // WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST.
    static constexpr DWORD kDefaultStyle = 0x50010003;

    // A field on a combo box of the view's dialog template.
    explicit CZVComboBoxField(UINT nID);
    // Creates its own combo box in the view's window (the dialog font).
    CZVComboBoxField(CZVBaseView* pView, const CRect& rect, DWORD dwStyle, UINT nID);
    ~CZVComboBoxField() override;

    using CComboBox::GetWindow;
    using CZVField::Invalidate;
    using CZVField::SetFocus;

    // Selects the first entry that begins with the text; -1, with nothing
    // changed, when there is none.
    int SelectString(const CStr& strText, bool bSelect) override;
    int SetSelection(int nIndex, bool bSelect) override;
    // The control's current selection (-1 without the control).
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

    // Hooks of editable combos; nothing here.
    virtual void OnEditChange();
    virtual void OnDropDown();
    // The text of the edit part of an editable combo (empty for a drop-down
    // list or without a window).
    CStr GetEditText();

    CWnd* GetWindow() override;
    CWnd* GetControl() override { return this; }

    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
