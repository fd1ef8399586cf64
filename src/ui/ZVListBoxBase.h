#pragma once
// CZVListBoxBase: what the list fields share (combo box, list box, check
// list): an item interface that works before the control exists (items are
// queued and loaded when the field is attached), the stored selection index,
// and the events that tell listeners of selections (3), double-clicks (5) and
// check changes (7), raised with the field's control id. The list fields hold
// no value of their own; subclasses bind them to stored values through the
// hooks (OnSelChange, the combo's OnEditChange and OnDropDown).
//
// Item data is either an integer (kItemDataNone when an item has none) or a
// pointer, decided by the first item added; every later item uses the same
// kind.
#include <vector>

#include "core/Str.h"
#include "ui/ZVField.h"

class CZVListBoxBase : public CZVField {
public:
    // The integer data of an item added without data.
    static constexpr LONG kItemDataNone = static_cast<LONG>(0x80000000u);

    // The kind of item data, fixed by the first item added.
    enum EItemDataKind : int { DATA_UNKNOWN = 0, DATA_INTEGER = 1, DATA_POINTER = 2 };

    explicit CZVListBoxBase(UINT nID);
    CZVListBoxBase(CZVBaseView* pView, UINT nID);
    ~CZVListBoxBase() override;

    // Adding and inserting: with the control, the item goes into it (its data
    // set, marked as select asks, and the stored selection when select is
    // true) and its index is answered; before the control exists it is
    // queued and its position in the queue is answered.
    virtual int AddItem(const CStr& strText);
    virtual int AddItemPtr(const CStr& strText, void* pData, bool bSelect);
    virtual int AddItem(const CStr& strText, LONG nData, bool bSelect);
    virtual int InsertItem(int nIndex, const CStr& strText);
    virtual int InsertItemPtr(int nIndex, const CStr& strText, void* pData, bool bSelect);
    virtual int InsertItem(int nIndex, const CStr& strText, LONG nData, bool bSelect);

    // Implemented by each control class.
    virtual int SelectString(const CStr& strText, bool bSelect) = 0;
    virtual int SetSelection(int nIndex, bool bSelect) = 0;
    virtual int GetSelection() = 0;
    virtual bool IsSelected(int nIndex) = 0;
    virtual CStr GetItemText(int nIndex) = 0;
    virtual LONG GetItemData(int nIndex) = 0;
    virtual void* GetItemDataPtr(int nIndex) = 0;
    virtual void SetItemData(int nIndex, LONG nData) = 0;
    virtual void SetItemDataPtr(int nIndex, void* pData) = 0;
    // Clears the modified mark, the queue and the stored selection, then
    // empties the control.
    virtual void ResetContent() = 0;
    virtual const std::vector<int>& GetSelectedIndexes() = 0;
    // Hook: the selection changed; true lets the field commit. True here.
    virtual bool OnSelChange();
    // Marks an item in the control (selection or check state, by kind); the
    // index that is now marked, -1 when the control refused or is missing.
    virtual int MarkItem(int nIndex, bool bSelect) = 0;
    virtual int AddString(const CStr& strText) = 0;
    virtual int InsertString(int nIndex, const CStr& strText) = 0;
    // The first item from the start that begins with the text (without
    // regard to case); -1 when none.
    virtual int FindString(const CStr& strText) = 0;
    // The number of items in the control, or queued while it is missing.
    virtual int GetItemCount() = 0;

    // Takes over the dialog control and loads the queued items.
    bool Attach(CZVBaseView* pView) override;
    // Shows the stored selection again (SetSelection with select true).
    void UpdateFromValue() override;

    // The index last selected through the field or the control.
    int GetStoredSelection() const { return m_nSelection; }
    int GetItemDataKind() const { return m_nItemDataKind; }
    int GetPendingCount() const { return static_cast<int>(m_Pending.size()); }

protected:
    struct SPendingItem {
        CStr strText;
        LONG nData = kItemDataNone;
        bool bSelect = false;
        void* pData = nullptr;
    };

    int AddOrInsert(int nIndex, bool bInsert, const CStr& strText, LONG nData, void* pData, bool bSelect,
                    int nKind);
    // Focus handling shared by the control classes: the field is checked
    // when its control loses the focus and activated when it gains it.
    void HandleKillFocus(CWnd* pNewWnd) { CheckValue(pNewWnd); }
    void HandleSetFocus() { Activate(); }
    void RaiseEvent(int nType, LONG nParam);

    std::vector<SPendingItem> m_Pending;
    int m_nSelection = -1;
    std::vector<int> m_SelectedIndexes;
    int m_nItemDataKind = DATA_UNKNOWN;
};
