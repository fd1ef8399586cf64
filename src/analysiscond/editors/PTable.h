#pragma once
// Grids of pressure tables.
//
// CPTable edits a CPressureTable in one of five layouts:
//   0, 5  one relative-pressure column (value 1 of each row);
//   4     one absolute-pressure column (value 0);
//   1     the collected points: absolute, relative (unless the table is
//         absolute-only) and quantity, read-only, then one check box per
//         report type of the table's assignment list (checked: the point is
//         left out of that report), hidden until ShowAssignmentColumn;
//   6     the targets of an analysis: target, pressure increment, dose
//         increment (both shown empty at 0) and equilibration interval; with
//         absolute targets the row still stores value 1, holding mmHg / 1000,
//         and the grid shows and takes mmHg.
// Targets rise to one highest point and may then fall; no two neighbours
// are equal (ptable::CheckOrder). New rows are extrapolated from their
// neighbours and rounded to the precision the user sees. An empty table
// gets one placeholder row at 1e-9 (layouts other than 1).
//
// CPSatVTTable edits a saturation-pressure table: 2 to 10 points of
// strictly rising pressure with their temperatures.
//
// CPTableColumnEditor asks for the one value that the context menu of
// layout 6 writes into several rows of a column.
#include <memory>

#include "analysiscond/AnalysisCondValues.h"
#include "core/FormattedNumeric.h"
#include "gas/PSatTable.h"
#include "ui/MessageFormDlg.h"
#include "ui/ZVGridSubEditor.h"

class CPressureTable;
class CPressureData;
class CPSatTable;

// Menus, commands and dialog of the column context menu.
enum : UINT {
    IDR_PTABLE_COLUMN_MENU = 101,       // pressure and dose increment
    IDR_PTABLE_INTERVAL_MENU = 3552,    // equilibration interval
    ID_PTABLE_SET_SELECTED = 40001,
    ID_PTABLE_SET_ALL = 40002,
    ID_PTABLE_CLEAR_SELECTED = 40003,
    ID_PTABLE_CLEAR_ALL = 40004,
    IDD_PTABLE_COLUMN_VALUE = 2598,
    IDC_PTABLE_COLUMN_LABEL = 2599,
    IDC_PTABLE_COLUMN_UNITS = 2600,
    IDC_PTABLE_COLUMN_VALUE = 2601,
};

class CPTable : public CZVGridSubEditor {
public:
    enum ELayout : int {
        LAYOUT_RELATIVE = 0,
        LAYOUT_POINTS = 1,
        LAYOUT_ABSOLUTE_LIST = 4,
        LAYOUT_RELATIVE_LIST = 5,
        LAYOUT_TARGETS = 6,
    };
    // Target-layout columns.
    enum : int { COL_TARGET = 0, COL_PRESSURE_INC = 1, COL_DOSE_INC = 2, COL_INTERVAL = 3 };

    // No columns yet: they come when the owner view attaches its fields.
    CPTable(CZVBaseView* pOwner, UINT nGridId, int nLayout, CPressureTable* pTable, bool bHighRange,
            int nMaxRows);
    ~CPTable() override;

    // ---- grid hooks ---------------------------------------------------------------
    void SetUpColumns() override;
    bool ValidateCell(int nRow, int nCol, const CStr& strText, bool& bShowError) override;
    void StoreCell(int nRow, int nCol, const CStr& strText) override;
    // Accepts without checking the other rows again.
    bool ValidateAll(int nRow, int nCol) override;
    bool OnUnitsChanged(CUnitsType type) override;
    void OnRightButtonDown(UINT nFlags, CPoint point) override;
    bool InsertRow(int nRow) override;
    bool DeleteRow(int nRow) override;
    void DeleteAllRows() override;
    bool AppendRow() override;
    // After a commit: a check box of layout 1 stores its bit once more.
    virtual void OnCellCommitted(int nRow, int nCol, const CStr& strText);

    // ---- operations ------------------------------------------------------------------
    // Resets the grid and sets it up again (columns, rows, widths).
    void Rebuild();
    void FillGrid();
    void FillRow(int nGridRow, int nTableRow);
    void FillRow(int nGridRow, const CPressureData& row);
    void FitColumns();
    // Whether the text may go into the target column of row nRow.
    bool CheckPressureOrder(int nRow, const CStr& strText) const;
    // The stored pressure of a text of the layout's pressure column; false
    // when it is no number.
    bool ParsePressure(const CStr& strText, double& dStored) const;
    // Rounded to the precision the user sees in the layout's column.
    double RoundPressure(double dValue) const;
    // Layout 6: targets shown and taken as absolute pressures (rows keep
    // value 1 = mmHg / 1000). Rebuilds the grid.
    void SetAbsolutePressure(bool bAbsolute);
    bool IsAbsolutePressure() const { return m_bAbsoluteTargets; }
    // Layout 1: the check-box column of a report code gets a width (in
    // widths of "X"), or its bit of every row is set or cleared.
    void ShowAssignmentColumn(WORD nReportCode, int nWidth);
    void SetAssignmentForAll(WORD nReportCode, bool bOn);
    void ShowDoseColumns(bool bShow) { m_bShowDoseColumns = bShow; }
    bool AreDoseColumnsShown() const { return m_bShowDoseColumns; }
    // The text goes into column nCol of the selected rows (the focus row;
    // the clicked row when none), or of every row.
    void ApplyToColumn(int nRow, int nCol, const CStr& strText, bool bAllRows);
    // The column dialog; true (and the entered text) on OK.
    bool EditColumnValue(int nCol, CStr& strText, bool bAllRows);
    // One command of the context menu on the cell (nRow, nCol) of layout 6;
    // false when the cell is no editable cell of columns 1 to 3.
    bool RunColumnCommand(int nRow, int nCol, UINT nCommand);

    CPressureTable* GetTable() const { return m_pTable; }
    int GetLayout() const { return m_eLayout; }
    int GetFirstAssignmentColumn() const { return m_nFirstAssignmentColumn; }
    TFormatter<double>& GetAbsFormatter() const { return *m_pAbsFormatter; }

private:
    bool IsAbsoluteLayout() const { return m_eLayout == LAYOUT_POINTS || m_eLayout == LAYOUT_ABSOLUTE_LIST; }
    bool IsCheckColumn(int nCol) const
    {
        return m_nFirstAssignmentColumn != 0 && nCol >= m_nFirstAssignmentColumn;
    }
    // The compared value of every row (value 1 in the relative layouts,
    // value 0 in the absolute ones).
    std::vector<double> ComparedValues() const;
    double& PressureOf(CPressureData& row) const;
    double Factor() const { return m_bAbsoluteTargets ? 1000.0 : 1.0; }
    // The formatter of the single pressure column.
    TFormatter<double>& PressureFormatter() const;
    void AddPressureColumn();
    void AddTargetColumns();
    void AddPointColumns();
    void AddAssignmentColumns();
    // Column widths to the widest text of each column.
    void SizeColumns();
    void MarkOwnerModified();

    CPressureTable* m_pTable;
    bool m_bShowAssignments = false;
    int m_nFirstAssignmentColumn = 0;
    int m_eLayout;
    bool m_bAbsoluteTargets = false;
    TFormatter<double>* m_pAbsFormatter;
    bool m_bShowDoseColumns = true;
};

class CPSatVTTable : public CZVGridSubEditor {
public:
    static constexpr int kMinPoints = 2;
    static constexpr int kMaxPoints = 10;

    CPSatVTTable(CZVBaseView* pOwner, UINT nGridId, CPSatTable* pTable);

    void SetUpColumns() override;
    bool ValidateCell(int nRow, int nCol, const CStr& strText, bool& bShowError) override;
    void StoreCell(int nRow, int nCol, const CStr& strText) override;
    bool InsertRow(int nRow) override;
    bool DeleteRow(int nRow) override;
    void DeleteAllRows() override;
    bool AppendRow() override;

    void FillGrid();
    void FillRow(int nRow);
    // Inserts the point made for index a (insert before a; a = count: append).
    void MakePoint(int a);
    CPSatTable* GetTable() const { return m_pTable; }

private:
    void SizeColumns();
    CPSatTable* m_pTable;
};

class CPTableColumnEditor : public CMessageFormDlg {
public:
    // nCol 1 to 3 of layout 6: the pressure increment (absolute or relative),
    // the dose increment or the equilibration interval.
    CPTableColumnEditor(CWnd* pParent, const CStr& strText, int nCol, bool bAbsolute, UINT nTitleId);
    ~CPTableColumnEditor() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The text of the value field (after OK: what was entered).
    CStr GetValueText() const { return m_strValue; }

private:
    CStr m_strLabel;
    CStr m_strValue;
    UINT m_nTitleId;
    DPressureAbs m_PressureAbs;
    DPressureRel m_PressureRel;
    DDoseIncrement m_DoseIncrement;
    UIEquilibrationInterval m_Interval;
    CZVField* m_pField = nullptr;
};
