#pragma once
// CZVGridSubEditor: a grid field with up to four row buttons (insert before
// the focus row, delete it, clear the table, append a row) as one group of
// a view. It sets the grid up, numbers the rows ("%4.d" of row + 1 in the
// heading column), keeps the data row count between its minimum and maximum
// and offers the hooks through which a table editor checks and stores each
// cell. Every table editor derives from it and implements SetUpColumns and
// the cell hooks. Rows and columns here are data indexes (grid index - 1).
#include "ui/SubEditor.h"
#include "ui/ZVGridField.h"

class CZVButtonField;
struct zEvent;

// The question of the Clear button.
enum : UINT { IDS_GRID_CLEAR_ALL = 4958 };

class CZVGridSubEditor : public CSubEditor {
public:
    // Creates the grid field for the control id and registers it (the view
    // owns it from then on).
    CZVGridSubEditor(CZVBaseView* pOwner, UINT nID);
    ~CZVGridSubEditor() override;

    // ---- hooks of table editors ----------------------------------------------
    // Adds the columns, sets the limits and loads the rows.
    virtual void SetUpColumns() = 0;
    virtual void EnableButtonHandlers(bool bEnable);
    virtual void UpdateButtons(bool bEnable);
    // Whether a text may go into the cell; may clear bShowError to refuse
    // without marking.
    virtual bool ValidateCell(int nRow, int nCol, const CStr& strText, bool& bShowError);
    // Hands an accepted text to the edited data.
    virtual void StoreCell(int nRow, int nCol, const CStr& strText);
    virtual bool ValidateRow(int nRow);
    // Every row, then the field's error state; (row, column) of the edit that
    // asked, or -1, -1.
    virtual bool ValidateAll(int nRow, int nCol);
    // True when the table editor refreshed the grid itself.
    virtual bool OnUnitsChanged(CUnitsType type);
    virtual void OnComboCellSelected(int nRow, int nCol);
    virtual void OnFocusCellChanged();
    virtual void OnRightButtonDown(UINT nFlags, CPoint point);
    virtual bool InsertRow(int nRow);
    virtual bool DeleteRow(int nRow);
    virtual void DeleteAllRows();
    virtual bool AppendRow();

    // ---- set-up ------------------------------------------------------------------
    // Adds the buttons given (null: none), registers their click handlers
    // and attaches them when the view has its window.
    void AttachButtons(CZVButtonField* pInsert, CZVButtonField* pDelete, CZVButtonField* pClear,
                       CZVButtonField* pAppend);
    void SetMaxRows(int nRows) { m_nMaxRows = nRows; }
    void SetMinRows(int nRows) { m_nMinRows = nRows; }
    int GetMaxRows() const { return m_nMaxRows; }
    int GetMinRows() const { return m_nMinRows; }
    // The grid's font, one heading row and column, the width of "X", Tab
    // from cell to cell, the framed focus cell.
    void SetUpGrid();
    // The new data column's index.
    int AddColumn(const CStr& strHeading, int nWidthChars, const CStr& strStatus);
    void TrimColumns(int nColumns);
    void SetColumnWidthChars(int nGridCol, int nChars);
    void DeleteColumn(int nCol);
    void AddRows(int nRows);
    void SetFocusColumn(int nCol) { m_nFocusColumn = nCol; }
    // True makes the grid read-only.
    void SetEditable(bool bReadOnly);
    void SetReadOnlyLook(bool bLook) { m_bReadOnlyLook = bLook; }

    // ---- contents ------------------------------------------------------------------
    int GetDataRowCount() const;
    // The grid keeps nRows data rows below its heading row (rows added at the
    // end are numbered, rows past nRows are dropped).
    void SetDataRowCount(int nRows);
    // Deletes the data row from the grid and renumbers the rows below it;
    // true when the grid deleted it. The default DeleteRow.
    bool RemoveGridRow(int nRow);
    int GetDataColumnCount() const;
    int GetFocusRow();
    int GetFocusColumn();
    CStr GetCellText(int nRow, int nCol) const;
    CGridCellBase* GetCell(int nRow, int nCol) const;
    // Makes the cell the focus cell; -1 for either refocuses the remembered
    // cell (or the first data cell).
    void SelectCell(int nRow, int nCol);
    // Puts a new text cell there that takes over the old cell's properties
    // and has the text limit given to its editor; rows are added (and
    // numbered) up to and including the row. False outside the data cells.
    bool SetCellText(int nRow, int nCol, const CStr& strText, int nLimit);
    // Sets the check of a check-box cell, or replaces the cell by one; rows
    // are added (and numbered) up to and including the row.
    void SetCheckCell(int nRow, int nCol, bool bChecked);
    bool IsCellChecked(int nRow, int nCol) const;
    void SetRowLabel(int nRow);
    void RenumberRows();
    bool ValidateColumn(int nCol);

    CZVGridField* GetGridField() const { return m_pGrid; }
    int GetCharWidth() const { return m_nCharWidth; }
    bool IsReadOnly() const { return m_bReadOnly; }

    // ---- the row buttons (click handlers; each answers 1) -------------------------
    int OnInsertButton(zEvent* pEvt);
    int OnDeleteButton(zEvent* pEvt);
    int OnAppendButton(zEvent* pEvt);
    int OnClearButton(zEvent* pEvt);

protected:
    // The grid's focus cell, refocusing the remembered one when the grid has
    // none.
    CCellID GetFocusCell();
    // Gives the grid the keyboard focus, redraws it and commits the field.
    void FinishRowChange();
    // One data row or column checked cell by cell.
    bool ValidateCells(int nRow1, int nRow2, int nCol1, int nCol2);
    // Labels the data rows from nFirstRow to the last one.
    void NumberRowsFrom(int nFirstRow);

    CZVButtonField* m_pInsertButton = nullptr;
    CZVButtonField* m_pDeleteButton = nullptr;
    CZVButtonField* m_pAppendButton = nullptr;
    CZVButtonField* m_pClearButton = nullptr;
    CZVGridField* m_pGrid;
    std::unique_ptr<CZVGridField> m_pUnregisteredGrid;
    int m_nMaxRows = 0;
    int m_nMinRows = 0;
    int m_nCharWidth = 0;
    bool m_bReadOnlyLook = false;
    bool m_bReadOnly = false;
    int m_nFocusColumn = -1;
};
