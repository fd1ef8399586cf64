#pragma once
// The fixed pore-size table's editor: one grid column of sizes in the
// user's pore-size unit, kept falling by the table's rules (row 0 largest,
// 2 to 1,000 rows), with insert, delete, clear and append buttons. Every
// accepted edit goes straight into the table.
#include "core/Str.h"
#include "ui/Editor.h"
#include "ui/ZVGridSubEditor.h"

class CFixedPoreTable;

enum : UINT {
    IDD_FIXED_PORE_TABLE = 11162,
    IDC_FIXED_PORE_GRID = 11162,
};

class CFPTable : public CZVGridSubEditor {
public:
    CFPTable(CZVBaseView* pOwner, UINT nGridId, CFixedPoreTable* pTable);

    void SetUpColumns() override;
    bool ValidateCell(int nRow, int nCol, const CStr& strText, bool& bShowError) override;
    void StoreCell(int nRow, int nCol, const CStr& strText) override;
    bool InsertRow(int nRow) override;
    bool DeleteRow(int nRow) override;
    void DeleteAllRows() override;
    bool AppendRow() override;

    // Pads a short table, then shows every row.
    void Fill();
    CFixedPoreTable* GetTable() const { return m_pTable; }

private:
    void FillRow(int nRow);
    CFixedPoreTable* m_pTable;
};

class BJHPoreTableEditor : public CZVIEditor {
public:
    // nTitleId: the string put into the form's caption (its %1%).
    BJHPoreTableEditor(UINT nFormId, CContainer* pFrame, CFixedPoreTable* pTable, UINT nTitleId, bool bReadOnly);
    ~BJHPoreTableEditor() override;

    CFPTable* GetGrid() const { return m_pGrid; }

private:
    CFPTable* m_pGrid = nullptr;
};
