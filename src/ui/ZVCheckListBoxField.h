#pragma once
// CZVCheckListBoxField: a list box with a check box on every item. Marking an
// item (the queued select flag, SelectString, CheckItem) sets its check
// state; SetSelection selects the item as a list does. Checking an item by
// the user commits the field and raises the check event (7) with the item's
// index; selecting one raises event 3 without committing. Attaching selects
// the first item without raising anything.
#include "platform/ui/Controls.h"
#include "ui/ZVListBoxField.h"

class CZVCheckListBoxField : public CCheckListBox, public CZVListBoxCommon {
public:
    explicit CZVCheckListBoxField(UINT nID);
    ~CZVCheckListBoxField() override;

    using CListBox::GetText;
    using CListBox::GetWindow;
    using CZVField::GetText;
    using CZVField::Invalidate;
    using CZVField::SetFocus;
    using CZVListBoxCommon::AddString;
    using CZVListBoxCommon::FindString;
    using CZVListBoxCommon::GetItemData;
    using CZVListBoxCommon::InsertString;
    using CZVListBoxCommon::ResetContent;
    using CZVListBoxCommon::SelectString;
    using CZVListBoxCommon::SetItemData;

    // Attaches as a list field, then makes the control owner-drawn with
    // strings when it is not, and selects the first item silently.
    bool Attach(CZVBaseView* pView) override;

    // Finds the item, then sets its check state.
    int SelectString(const CStr& strText, bool bSelect) override;
    // Sets the item's check state; the index, -1 without the control.
    int MarkItem(int nIndex, bool bSelect) override;

    // Sets the check state and raises the check event (7).
    void CheckItem(int nIndex, bool bCheck);
    bool IsChecked(int nIndex);
    const std::vector<int>& GetCheckedIndexes();

    CWnd* GetWindow() override;
    CWnd* GetControl() override { return this; }

    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    std::vector<int> m_CheckedIndexes;
};
