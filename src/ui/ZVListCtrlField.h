#pragma once
// CZVListCtrlField: a list view (report mode) as a field. Rows are selected
// whole; a click or a change of the selected rows raises the selection event
// (3), a double-click event 5, both with 0 as parameter. Clicking a column
// heading sorts the rows by that column with the owner's compare function
// when the list holds at least three rows: the first click sorts with the
// direction flag set (sort parameter column + 1), a second click on the same
// column reverses it (parameter -(column + 1)); the heading shows the
// direction. The compare function reads the column and the direction from
// the sign and size of the parameter.
#include "core/Str.h"
#include "platform/ui/Controls.h"
#include "ui/ZVField.h"

class CZVListCtrlField : public CListCtrl, public CZVField {
public:
    // The heading marks of the sorted column.
    static constexpr int HEADER_SORT_DOWN = 0x200;
    static constexpr int HEADER_SORT_UP = 0x400;

    // A field on a list view of the view's dialog template; without a
    // compare function, clicking a heading sorts nothing.
    CZVListCtrlField(UINT nID, bool bMultipleSelection, CompareFunc pfnCompare);
    ~CZVListCtrlField() override;

    using CListCtrl::GetWindow;
    using CZVField::GetText;
    using CZVField::Invalidate;
    using CZVField::SetFocus;

    // Takes over the control: whole rows selected, one row at a time unless
    // multiple selection was asked for.
    bool Attach(CZVBaseView* pView) override;
    CWnd* GetWindow() override;
    CWnd* GetControl() override { return this; }

    // A left-aligned column nChars wide in the control's font (the width of
    // the letter "H" per character).
    int InsertColumn(int nColumn, const CStr& strHeading, int nChars);
    // Unselects the row at the index, or every row for -1.
    void ClearSelection(int nIndex);
    // Applies the current sort again (after the owner refilled the rows).
    void Sort();

    // The sort column (-1 none) and direction flag the next Sort applies.
    void SetSortState(int nColumn, bool bFlag)
    {
        m_nSortColumn = nColumn;
        m_bSortFlag = bFlag;
    }
    int GetSortColumn() const { return m_nSortColumn; }
    bool GetSortFlag() const { return m_bSortFlag; }
    // The heading mark of a column: HEADER_SORT_DOWN, HEADER_SORT_UP or 0.
    int GetHeaderMark(int nColumn) const;

    // Whether the list view draws the sort marks itself; it does here.
    static bool IsCommonControls6();

    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void OnColumnClick(int nColumn);
    void RemoveHeaderMark();
    void SetHeaderMark(int nColumn, int nMark);

    int m_nSortColumn = -1;
    bool m_bSortFlag = false;
    CompareFunc m_pfnCompare;
    bool m_bMultipleSelection;
    // The column that shows a mark, and the mark.
    int m_nMarkedColumn = -1;
    int m_nMark = 0;
};
