#pragma once
// The fancy list: an owner-drawn list box whose items each carry a text
// colour and whose entries the user moves with Ctrl+Up and Ctrl+Down.
//
// CZVFancyListField is the list field: it draws the items (white on the
// highlight colour when selected, else the item's colour, black beyond the
// colour sequence) and handles the keys: Up and Down move the selection,
// Ctrl+Up and Ctrl+Down post the registered message "WM_MOVELISTBOXENTRY"
// (wParam the key, 38 or 40; lParam the caret index) to the hidden message
// window of the control that owns the field, found by the window class name
// that control alone uses. Every key answers -2, so the list box itself
// takes no action on letters, Home, End or the page keys.
//
// CZVFancyListCtrl is the sub-editor that creates and owns the field (the
// view deletes it with itself), inserts and deletes items with their
// colours, and receives the move requests on its hidden window; MoveEntry,
// which moves the entry in the user's own data, is the user's to implement.
//
// The dialog template gives the list box LBS_OWNERDRAWFIXED,
// LBS_HASSTRINGS and LBS_WANTKEYBOARDINPUT, so that drawing and keys reach
// the field.
#include <vector>

#include "ui/SubEditor.h"
#include "ui/ZVListBoxField.h"

// The number of the registered message "WM_MOVELISTBOXENTRY".
UINT GetMoveListBoxEntryMessage();

class CZVFancyListField : public CZVListBoxField {
public:
    // pClassName names the owning control's message window; the control
    // keeps the text.
    CZVFancyListField(UINT nID, const CStr* pClassName);
    ~CZVFancyListField() override;

    // Also empties the colour sequence.
    void ResetContent() override;
    // A multiple-selection list without a stored selection stays without
    // one (the list box would select every item for index -1).
    void UpdateFromValue() override;
    // Removes the item and its colour (an index of an existing item).
    void DeleteItem(int nIndex);
    // Unselects every item of a multiple-selection list one by one (each
    // commits and raises event 3); a single-selection list is left alone.
    void ClearSelection();

    std::vector<COLORREF>& GetColours() { return m_Colours; }
    const CStr* GetClassNamePtr() const { return m_pClassName; }

    void DrawItem(DRAWITEMSTRUCT* pItem) override;
    int VKeyToItem(UINT nKey, UINT nIndex) override;

private:
    std::vector<COLORREF> m_Colours;
    const CStr* m_pClassName;
};

class CZVFancyListCtrl : public CWnd, public CSubEditor {
public:
    CZVFancyListCtrl(CZVBaseView* pOwner, UINT nID);
    ~CZVFancyListCtrl() override;

    CZVFancyListField* GetListField() const { return m_pList; }
    const CStr& GetMessageClassName() const { return m_strClassName; }

    // Inserts the colour at the index (0 to the item count), then the item.
    int InsertItem(int nIndex, const CStr& strText, LONG nData, bool bSelect, COLORREF colour);
    int InsertItemPtr(int nIndex, const CStr& strText, void* pData, bool bSelect, COLORREF colour);
    void ClearItems();
    void DeleteItem(int nIndex);

    // Moves the entry at the index one place up (VK_UP) or down (VK_DOWN)
    // in the user's data and refills the list; the answer is the message's
    // result.
    virtual LRESULT MoveEntry(WPARAM nKey, LPARAM nIndex) = 0;

    // The live control whose message window has that class name, or null.
    static CZVFancyListCtrl* FindByClassName(const CStr& strClassName);

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    CStr m_strClassName;
    CZVFancyListField* m_pList = nullptr;
};
