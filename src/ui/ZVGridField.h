#pragma once
// CZVGridField: the grid control as a field of a view. It checks every
// edited cell (the cell's own check, then the table editor's ValidateCell
// through its grid sub-editor), marks refused cells red with a red "X" in
// the corner cell, tells the view when the grid as a whole takes or loses an
// error, keeps the focus cell (and the last valid one) across focus changes,
// shows the focus column's status text in the view's message area, and
// re-formats its numeric cells and headings when the user's units change.
//
// Row 0 is the heading row and column 0 the heading column; a sub-editor
// counts data rows and columns from 0 (grid row r + 1, grid column c + 1).
#include <memory>
#include <vector>

#include "core/BaseUnits.h"
#include "platform/ui/GridCtrl.h"
#include "ui/ZVField.h"
#include "ui/ZVGridCells.h"

class CZVGridSubEditor;

class CZVGridField : public CGridCtrl, public CZVField, public CBaseUnitsNotify {
public:
    CZVGridField(UINT nID, CZVGridSubEditor* pSubEditor);
    CZVGridField();
    ~CZVGridField() override;

    using CGridCtrl::GetTextExtent;
    using CGridCtrl::GetWindow;
    using CGridCtrl::SetRedraw;
    using CZVField::Invalidate;
    using CZVField::SetFocus;

    // ---- the field ---------------------------------------------------------------
    // Takes over the view's control with the field's id, re-applies the
    // remembered states, then lets the sub-editor set the grid up and add its
    // columns. True when already attached.
    bool Attach(CZVBaseView* pView) override;
    CWnd* GetWindow() override;
    CWnd* GetControl() override { return this; }
    // True while any data cell carries an error mark.
    bool HasError() override;
    // Marks the view modified and tells it when the grid takes an error or
    // loses its last one.
    void NotifyView();
    // Tells the view that the grid has no error (rows deleted).
    void ClearReportedError();

    // ---- the grid --------------------------------------------------------------------
    // Grid row and column throughout. Headings are always accepted.
    BOOL ValidateEdit(int nRow, int nCol, const std::u16string& strText) override;
    void OnEndEditCell(int nRow, int nCol, const std::u16string& strText) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    void SetCellTextLimit(int nRow, int nCol, int nLimit);
    // Re-formats every framework cell of the columns with an information and
    // rewrites their headings (drawing off meanwhile).
    void RefreshAfterUnitsChange();
    // The sub-editor's ValidateCell (data indexes); true without one.
    bool ValidateCellText(int nRow, int nCol, const CStr& strText, bool& bShowError);
    void NotifyFocusCellChanged();

    void OnUnitChanged(CUnitsType type, short nUnit) override;

    // ---- column informations ------------------------------------------------------
    // Owns the information; an earlier one of the column is deleted and the
    // column's cells take the new one.
    void SetColumnInfo(int nCol, CZVBaseColumnInfo* pInfo);
    CZVBaseColumnInfo* GetColumnInfo(int nCol) const;
    TFormatter<double>* GetColumnFormatter(int nCol) const;
    // The value object the column's information carries, or null when the
    // column has none.
    TFormattedNumeric<double>* GetColumnValue(int nCol) const;
    // Deletes the column and its information (ignored outside the grid).
    void DeleteGridColumn(int nCol);
    void ShowColumnStatus(int nCol);

    // ---- cells --------------------------------------------------------------------------
    // Grow the grid to the row when needed, then put a new framework cell of
    // the kind there (taking over the old cell's properties).
    bool SetTextCell(int nRow, int nCol, const CStr& strText, int nLimit = 0);
    bool SetComboCell(int nRow, int nCol, const CStr& strText, int nLimit = 0);
    bool SetCheckBoxCell(int nRow, int nCol, bool bChecked);
    // Puts the cell there and deletes the old one; false (the cell stays the
    // caller's) outside the grid.
    bool ReplaceCell(int nRow, int nCol, CGridCellBase* pCell);

    // ---- errors and focus ---------------------------------------------------------------
    // Valid clears the cell's mark; invalid sets it only with bShowError.
    // Recolours framework cells, redraws the cell and the corner.
    void SetCellError(int nRow, int nCol, bool bValid, bool bShowError);
    // The corner shows a red "X" while any data cell has an error.
    void UpdateCornerCell();
    // -1 stands for the last valid focus row or column.
    void SetFocusCellEx(int nRow, int nCol);
    CCellID GetRememberedFocus() const { return m_Remembered; }
    CCellID GetLastValidFocus() const { return m_LastValid; }

    CZVGridSubEditor* GetSubEditor() const { return m_pSubEditor; }
    // The sub-editor is going (before the view deletes the grid).
    void DetachSubEditor() { m_pSubEditor = nullptr; }
    // The grid's range-check setting, copied into new numeric cells.
    bool GetRangeCheck() const { return m_bRangeCheck; }
    void SetRangeCheck(bool bCheck) { m_bRangeCheck = bCheck; }
    // How many fixed columns act as row headers, bounding the cells the
    // focus may reach: n, at most the fixed column count; -1 (the initial
    // value) stands for all of them.
    void SetRowHeaderColumns(int nColumns);
    int GetRowHeaderColumns() const { return m_nRowHeaderColumns; }
    int GetOption() const { return m_nOption; }
    void SetOption(int nOption) { m_nOption = nOption; }

private:
    template <class TCell, class Fill>
    bool PutNewCell(int nRow, int nCol, std::unique_ptr<TCell> pCell, Fill fill);

    CCellID m_Remembered;
    CCellID m_LastValid;
    CZVGridSubEditor* m_pSubEditor = nullptr;
    std::vector<std::unique_ptr<CZVBaseColumnInfo>> m_ColumnInfos;
    int m_nOption = 1;
    int m_nRowHeaderColumns = -1;
    bool m_bRangeCheck = true;
    bool m_bErrorReported = false;
};
