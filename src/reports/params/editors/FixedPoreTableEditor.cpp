/*
 * Edits a table of pore sizes through a one-column grid that writes straight into the caller's
 * table. CFPTable keeps grid rows and table entries at the same indexes: typed text goes through
 * ValidateCell and then StoreCell, and row operations change the table first and the grid second.
 * BJHPoreTableEditor builds the form around that grid and gives it its title, row buttons and
 * read-only state.
 */
#include "reports/params/editors/FixedPoreTableEditor.h"

#include "core/Format.h"
#include "platform/ui/ResourceData.h"
#include "reports/model/Thickness.h"
#include "reports/params/FixedPoreTable.h"
#include "reports/params/ReportParamStrings.h"
#include "ui/Container.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVGridCells.h"
#include "ui/ZVGridField.h"

namespace {

bool ParseSize(const CStr& strText, double& dValue)
{
    CStr text(strText);
    text.Trim();
    int nEnd = 0;
    return DPoreSize::Formatter().Parse(text, nEnd, dValue);
}

} // namespace

CFPTable::CFPTable(CZVBaseView* pOwner, UINT nGridId, CFixedPoreTable* pTable)
    : CZVGridSubEditor(pOwner, nGridId), m_pTable(pTable)
{
    SetMaxRows(NFixedPore::kMaxRows);
    SetMinRows(NFixedPore::kMinRows);
}

void CFPTable::SetUpColumns()
{
    SetMaxRows(NFixedPore::kMaxRows);
    SetMinRows(NFixedPore::kMinRows);
    AddDoubleColumn(0, CStr(IDS_FIXED_PORE_TITLE_GRID), CStr(IDS_FIXED_PORE_CAPTION_GRID), DPoreSize::Formatter(),
                    GetGridField());
    SetColumnWidthChars(1, 12);
    Fill();
}

void CFPTable::FillRow(int nRow)
{
    SetDoubleCell(nRow, 0, GetGridField(), m_pTable->Size(static_cast<WORD>(nRow)), false);
    SetRowLabel(nRow);
}

void CFPTable::Fill()
{
    CZVGridField* pGrid = GetGridField();
    pGrid->SetRedraw(FALSE);
    pGrid->DeleteNonFixedRows();
    // Padding comes before the loop because it can add entries to the table itself, and the loop
    // must show those too.
    NFixedPore::Pad(*m_pTable);
    for (WORD i = 0; i < m_pTable->GetCount(); ++i)
        FillRow(i);
    // The argument is the read-only state, so true locks the grid; it is applied again because the
    // rows are new.
    SetEditable(IsReadOnly());
    pGrid->SetRedraw(TRUE);
    pGrid->Invalidate();
    SelectCell(-1, -1);
}

bool CFPTable::ValidateCell(int nRow, int nCol, const CStr& strText, bool& /*bShowError*/)
{
    double v = 0.0;
    if (nCol != 0 || !ParseSize(strText, v))
        return false;
    return NFixedPore::Accepts(*m_pTable, static_cast<WORD>(nRow), v);
}

// Checks column, row and number again but not the falling order, so the text must have passed
// ValidateCell first.
void CFPTable::StoreCell(int nRow, int nCol, const CStr& strText)
{
    double v = 0.0;
    if (nCol != 0 || nRow < 0 || nRow >= m_pTable->GetCount() || !ParseSize(strText, v))
        return;
    m_pTable->GetAt(static_cast<WORD>(nRow)).m_dSize = v;
    GetGridField()->SetModified(true);
}

bool CFPTable::InsertRow(int nRow)
{
    // The row may equal the count: with 5 entries, 5 still reaches InsertBefore, while 6 is
    // refused here.
    if (nRow < 0 || nRow > m_pTable->GetCount() || !NFixedPore::InsertBefore(*m_pTable, static_cast<WORD>(nRow)))
        return false;
    if (!CZVGridSubEditor::InsertRow(nRow)) {
        // The table already holds the new entry, so it is taken out again when the grid refuses
        // the row; otherwise the indexes of the two would drift apart.
        m_pTable->Delete(static_cast<WORD>(nRow));
        return false;
    }
    FillRow(nRow);
    SetEditable(IsReadOnly());
    return true;
}

bool CFPTable::AppendRow()
{
    // The count before appending is the new entry's index: with 5 entries n is 5, the row to fill
    // or to take back.
    const int n = m_pTable->GetCount();
    if (!NFixedPore::Append(*m_pTable))
        return false;
    if (!CZVGridSubEditor::AppendRow()) {
        m_pTable->Delete(static_cast<WORD>(n));
        return false;
    }
    FillRow(n);
    SetEditable(IsReadOnly());
    return true;
}

bool CFPTable::DeleteRow(int nRow)
{
    // Negative rows are stopped before the cast, which would turn -1 into 65535.
    if (nRow < 0 || !NFixedPore::DeleteRow(*m_pTable, static_cast<WORD>(nRow)))
        return false;
    return CZVGridSubEditor::DeleteRow(nRow);
}

void CFPTable::DeleteAllRows()
{
    NFixedPore::DeleteToMinimum(*m_pTable);
    Fill();
}

BJHPoreTableEditor::BJHPoreTableEditor(UINT nFormId, CContainer* pFrame, CFixedPoreTable* pTable, UINT nTitleId,
                                       bool bReadOnly)
    : CZVIEditor(nFormId, pFrame, pTable, nullptr, nullptr)
{
    // Comes before the grid is created, because filling the grid can pad this same table.
    SnapshotObject();
    m_pGrid = new CFPTable(this, IDC_FIXED_PORE_GRID, pTable);
    // The window text serves as the title's format, so it is read before SetWindowText replaces
    // it. An empty text falls back to the template's caption, and then to a bare placeholder that
    // shows the title string alone.
    CStr strFormat(GetWindowText());
    if (strFormat.IsEmpty())
        if (const platform::DialogTemplateData* pTemplate = platform::FindDialogTemplate(nFormId))
            strFormat = CStr(pTemplate->caption);
    if (strFormat.IsEmpty())
        strFormat = CStr(u"%1%");
    const CStr strTitle = FormatToStr(MakeFormat(strFormat) % CStr(nTitleId));
    SetWindowText(strTitle.ToU16String());
    SetTitle(strTitle);
    m_pGrid->AttachButtons(new CZVButtonField(2162), new CZVButtonField(2164), new CZVButtonField(2163),
                           new CZVButtonField(2160));
    AttachFields();
    m_pGrid->SetEditable(bReadOnly);
    if (m_pOwner)
        m_pOwner->SetViewTitle(this);
}

BJHPoreTableEditor::~BJHPoreTableEditor() = default;
