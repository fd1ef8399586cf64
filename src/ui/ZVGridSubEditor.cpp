/*
 * Wraps one grid field and its row buttons behind data indexes: callers count rows and columns
 * from 0, and the methods add 1 to step over the heading row and column. A click runs a handler
 * that changes the rows through a virtual hook such as InsertRow or DeleteRow and then commits the
 * field. ValidateCells does the checking for rows, columns and the whole table, and hands a text
 * refused earlier to StoreCell once it passes. SetUpGrid has to run before AddColumn, because it
 * measures the character width that column widths are multiplied by.
 */
#include "ui/ZVGridSubEditor.h"

#include <cstdio>
#include <utility>

#include "core/Logger.h"
#include "ui/DialogFont.h"
#include "ui/ZVBaseView.h"
#include "ui/ZVButtonField.h"

CZVGridSubEditor::CZVGridSubEditor(CZVBaseView* pOwner, UINT nID)
    : CSubEditor(pOwner), m_pGrid(new CZVGridField(nID, this))
{
    // The view owns the grid from here on; without a view (or when the view
    // has a field of that id already) the sub-editor keeps it.
    if (!m_pOwner || AddField(m_pGrid) != m_pGrid)
        m_pUnregisteredGrid.reset(m_pGrid);
}

CZVGridSubEditor::~CZVGridSubEditor()
{
    // In a destructor this virtual call runs the version of this class, even for a derived editor.
    // Buttons and a grid owned by the view can outlive this object, so both are cut loose here. A
    // grid held in m_pUnregisteredGrid still exists at this point, since members are destroyed
    // after the body.
    EnableButtonHandlers(false);
    m_pGrid->DetachSubEditor();
}

// ---- hooks ------------------------------------------------------------------------------

void CZVGridSubEditor::EnableButtonHandlers(bool bEnable)
{
    const std::pair<CZVButtonField*, int (CZVGridSubEditor::*)(zEvent*)> buttons[] = {
        {m_pInsertButton, &CZVGridSubEditor::OnInsertButton},
        {m_pDeleteButton, &CZVGridSubEditor::OnDeleteButton},
        {m_pAppendButton, &CZVGridSubEditor::OnAppendButton},
        {m_pClearButton, &CZVGridSubEditor::OnClearButton},
    };
    for (const auto& [pButton, handler] : buttons) {
        if (!pButton)
            continue;
        // Removing before adding keeps a second call with true from registering the same handler
        // twice.
        pButton->RemoveHandler<EVT_CLICK>(this, handler);
        if (bEnable)
            pButton->AddHandler<EVT_CLICK>(this, handler, pButton->GetID());
    }
}

void CZVGridSubEditor::UpdateButtons(bool bEnable)
{
    auto enable = [](CZVButtonField* pButton, bool bOn) {
        if (pButton)
            pButton->Enable(bOn);
    };
    // Stands before the read-only exit, so the view is told in that case too.
    if (m_pOwner)
        m_pOwner->OnGridEnable(bEnable);
    const int nRows = GetDataRowCount();
    if (m_bReadOnlyLook || m_bReadOnly) {
        enable(m_pInsertButton, false);
        enable(m_pDeleteButton, false);
        enable(m_pAppendButton, false);
        enable(m_pClearButton, false);
        return;
    }
    if (bEnable) {
        // A maximum of 0 or less means no limit. With a maximum of 5 and 5 rows Insert and Append
        // go grey; with a minimum of 1 and 1 row Delete does.
        const bool bRoom = m_nMaxRows <= 0 || nRows < m_nMaxRows;
        enable(m_pInsertButton, bRoom);
        enable(m_pAppendButton, bRoom);
        enable(m_pDeleteButton, nRows > m_nMinRows);
        if (nRows >= 1)
            enable(m_pClearButton, true);
    } else {
        enable(m_pInsertButton, false);
        enable(m_pDeleteButton, false);
        enable(m_pAppendButton, false);
        // While rows exist, Clear keeps the state it had, even though the other three buttons are
        // switched off.
        if (nRows == 0)
            enable(m_pClearButton, false);
    }
}

bool CZVGridSubEditor::ValidateCell(int /*nRow*/, int /*nCol*/, const CStr& /*strText*/, bool& /*bShowError*/)
{
    return true;
}

void CZVGridSubEditor::StoreCell(int /*nRow*/, int /*nCol*/, const CStr& /*strText*/)
{
}

// Both ranges include their ends, and an empty range (end before start) counts as valid. The loop
// doesn't stop at the first bad cell, so each cell gets its mark set, removed or repainted. If
// several cells fail for the first time, the last of them ends up with the focus.
bool CZVGridSubEditor::ValidateCells(int nRow1, int nRow2, int nCol1, int nCol2)
{
    bool bAllValid = true;
    for (int r = nRow1; r <= nRow2; ++r) {
        for (int c = nCol1; c <= nCol2; ++c) {
            CGridCellBase* pCell = GetCell(r, c);
            if (!pCell)
                continue;
            CZVGridCellPart* pPart = CZVGridCellPart::Of(pCell);
            // Read before CheckCurrentText, which may change the error code; the branches below
            // compare the old mark with the new result.
            const bool bMarked = pPart && pPart->HasErrorMark();
            bool bShowError = true;
            bool bValid = pPart ? pPart->CheckCurrentText() : true;
            // The hook sees a text only after the cell's own check has passed. It may clear
            // bShowError, which goes on to SetCellError.
            if (bValid)
                bValid = ValidateCell(r, c, CStr(pCell->GetText()), bShowError);
            // bMarked can be true only when the cell has a part, so pPart is not null in this
            // branch.
            if (bValid && bMarked) {
                m_pGrid->SetCellError(r + 1, c + 1, true, bShowError);
                // A text refused earlier was never handed over: it is now,
                // so that the table shows what the edited data hold.
                if (pPart->TakeText())
                    StoreCell(r, c, CStr(pCell->GetText()));
            } else if (!bValid && !bMarked) {
                m_pGrid->SetCellError(r + 1, c + 1, false, bShowError);
                m_pGrid->SetFocusCellEx(r + 1, c + 1);
            } else if (pPart) {
                pPart->UpdateColour();   // its own check may have changed the code
                m_pGrid->RedrawCell(r + 1, c + 1);
            }
            bAllValid = bAllValid && bValid;
        }
    }
    return bAllValid;
}

bool CZVGridSubEditor::ValidateRow(int nRow)
{
    // A row outside the data counts as valid, so a handler may pass an index that no longer
    // exists.
    if (nRow < 0 || nRow >= GetDataRowCount())
        return true;
    return ValidateCells(nRow, nRow, 0, GetDataColumnCount() - 1);
}

bool CZVGridSubEditor::ValidateColumn(int nCol)
{
    if (nCol < 0 || nCol >= GetDataColumnCount())
        return true;
    return ValidateCells(0, GetDataRowCount() - 1, nCol, nCol);
}

bool CZVGridSubEditor::ValidateAll(int /*nRow*/, int /*nCol*/)
{
    bool bAllValid = true;
    // ValidateRow stands on the left of && on purpose: the other way round, the first bad row
    // would keep all later rows from being checked and marked.
    for (int r = 0; r < GetDataRowCount(); ++r)
        bAllValid = ValidateRow(r) && bAllValid;
    m_pGrid->UpdateCornerCell();
    m_pGrid->NotifyView();
    return bAllValid;
}

bool CZVGridSubEditor::OnUnitsChanged(CUnitsType /*type*/)
{
    return false;
}

void CZVGridSubEditor::OnComboCellSelected(int /*nRow*/, int /*nCol*/)
{
}

void CZVGridSubEditor::OnFocusCellChanged()
{
}

void CZVGridSubEditor::OnRightButtonDown(UINT /*nFlags*/, CPoint /*point*/)
{
}

bool CZVGridSubEditor::InsertRow(int nRow)
{
    // nRow may equal the row count, which inserts after the last row: with 3 data rows, index 3
    // becomes grid row 4. Labels are left alone here; the button handler renumbers.
    if (nRow < 0 || nRow > GetDataRowCount())
        return false;
    return m_pGrid->CGridCtrl::InsertRow(u"", nRow + 1) >= 0;
}

bool CZVGridSubEditor::DeleteRow(int nRow)
{
    return RemoveGridRow(nRow);
}

void CZVGridSubEditor::DeleteAllRows()
{
    m_pGrid->DeleteNonFixedRows();
    m_pGrid->ClearReportedError();
    m_pGrid->UpdateCornerCell();
    SelectCell(-1, -1);
}

bool CZVGridSubEditor::AppendRow()
{
    // Row 0 is the heading, so only an index above 0 means a data row was added.
    return m_pGrid->CGridCtrl::InsertRow(u"") > 0;
}

// ---- set-up --------------------------------------------------------------------------------

void CZVGridSubEditor::AttachButtons(CZVButtonField* pInsert, CZVButtonField* pDelete, CZVButtonField* pClear,
                                     CZVButtonField* pAppend)
{
    // Runs while the members still point to the former buttons; once they are replaced, the old
    // handlers could no longer be removed.
    EnableButtonHandlers(false);
    // AddField may answer another field than the one passed, when the view already has that id, so
    // its result is kept and not the argument.
    m_pInsertButton = pInsert ? static_cast<CZVButtonField*>(AddField(pInsert)) : nullptr;
    m_pDeleteButton = pDelete ? static_cast<CZVButtonField*>(AddField(pDelete)) : nullptr;
    m_pClearButton = pClear ? static_cast<CZVButtonField*>(AddField(pClear)) : nullptr;
    m_pAppendButton = pAppend ? static_cast<CZVButtonField*>(AddField(pAppend)) : nullptr;
    EnableButtonHandlers(true);
    if (m_pOwner && m_pOwner->GetViewWindow()) {
        for (CZVButtonField* pButton : {m_pInsertButton, m_pDeleteButton, m_pClearButton, m_pAppendButton})
            if (pButton)
                pButton->Attach(m_pOwner);
    }
    UpdateButtons(false);
}

void CZVGridSubEditor::SetUpGrid()
{
    // The grid offers no drag and drop, title tips, row dragging, column
    // reordering, sorting, list mode, selection of whole rows or columns or
    // resizing by the mouse: nothing to switch off. Tab moves from cell to
    // cell and leaves after the last; the focus cell is framed.
    m_pGrid->SetFont(GetDialogFont(), FALSE);
    // One column and one row, both fixed, leave a grid with headings and no data; the data counts
    // are then 0.
    m_pGrid->SetColumnCount(1);
    m_pGrid->SetFixedColumnCount(1);
    m_pGrid->SetRowCount(1);
    m_pGrid->SetFixedRowCount(1);
    // Measured after SetFont, so the width belongs to the font the grid shows.
    m_nCharWidth = m_pGrid->CGridCtrl::GetTextExtent(u"X").cx;
    m_pGrid->SetColumnWidth(0, m_nCharWidth);
    m_pGrid->UpdateCornerCell();
    m_pGrid->SetItemFormat(0, 0, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The new column takes the grid index equal to the old column count. Right after SetUpGrid that
// count is 1, so the first column gets grid index 1 and the answer is 0. With a character width of
// 7, a width of 10 characters makes 70 pixels.
int CZVGridSubEditor::AddColumn(const CStr& strHeading, int nWidthChars, const CStr& strStatus)
{
    const int nCol = m_pGrid->GetColumnCount();
    m_pGrid->SetColumnCount(nCol + 1);
    m_pGrid->SetColumnWidth(nCol, nWidthChars * m_nCharWidth);
    m_pGrid->SetItemFormat(0, nCol, GRID_HEADING_FORMAT);
    m_pGrid->SetItemText(0, nCol, strHeading.ToU16String());
    if (!strStatus.IsEmpty())
        m_pGrid->SetColumnInfo(nCol, new CZVBaseColumnInfo(nCol, strHeading, strStatus));
    return nCol - 1;
}

void CZVGridSubEditor::TrimColumns(int nColumns)
{
    // Columns go from the right, so those that stay keep their indexes. A negative count is taken
    // as 0, and the heading column stays.
    while (GetDataColumnCount() > std::max(0, nColumns))
        m_pGrid->DeleteGridColumn(m_pGrid->GetColumnCount() - 1);
}

// Takes a grid index, where 0 is the heading column, unlike DeleteColumn, which takes a data
// index.
void CZVGridSubEditor::SetColumnWidthChars(int nGridCol, int nChars)
{
    m_pGrid->SetColumnWidth(nGridCol, nChars * m_nCharWidth);
}

void CZVGridSubEditor::DeleteColumn(int nCol)
{
    m_pGrid->DeleteGridColumn(nCol + 1);
}

void CZVGridSubEditor::AddRows(int nRows)
{
    const int nDataRows = GetDataRowCount();
    // Cuts the request down to the room left: with a maximum of 10 and 8 rows, a request for 5
    // adds 2. A table already at or above its maximum gets none.
    if (m_nMaxRows > 0 && nRows + nDataRows >= m_nMaxRows)
        nRows = std::max(0, m_nMaxRows - nDataRows);
    m_pGrid->SetRowCount(m_pGrid->GetRowCount() + nRows);
    RenumberRows();
}

void CZVGridSubEditor::SetEditable(bool bReadOnly)
{
    // Stored first because UpdateButtons at the end reads it. SetReadOnlyLook merely sets its
    // flag, so cells take on that look when this method runs.
    m_bReadOnly = bReadOnly;
    m_pGrid->CGridCtrl::SetEditable(!bReadOnly);
    const bool bMark = bReadOnly || m_bReadOnlyLook;
    for (int c = m_pGrid->GetFixedColumnCount(); c < m_pGrid->GetColumnCount(); ++c) {
        for (int r = m_pGrid->GetFixedRowCount(); r < m_pGrid->GetRowCount(); ++r) {
            CGridCellBase* pCell = m_pGrid->GetCell(r, c);
            const UINT nState = pCell->GetState();
            // Only the read-only bit changes; the other state bits of the cell are kept.
            pCell->SetState(bMark ? (nState | GVIS_READONLY) : (nState & ~static_cast<UINT>(GVIS_READONLY)));
            if (CZVGridCellPart* pPart = CZVGridCellPart::Of(pCell))
                pPart->UpdateColour();
            else
                pCell->SetBackClr(bMark ? CGridCtrl::GetButtonFaceColour() : RGB(255, 255, 255));
        }
        m_pGrid->RedrawColumn(c);
    }
    // A marked grid has all its fixed columns as row headers, else one.
    m_pGrid->SetRowHeaderColumns(bMark ? -1 : 1);
    UpdateButtons(true);
}

// ---- contents ---------------------------------------------------------------------------------

int CZVGridSubEditor::GetDataRowCount() const
{
    // The clamp covers a grid that has no heading row yet, which would otherwise give -1.
    return std::max(0, m_pGrid->GetRowCount() - 1);
}

void CZVGridSubEditor::SetDataRowCount(int nRows)
{
    // The old count has to be read before the resize. Growing from 3 to 5 labels only rows 3 and
    // 4, as 4 and 5; when shrinking, NumberRowsFrom finds nothing to do.
    const int nOldRows = GetDataRowCount();
    m_pGrid->SetRowCount(std::max(0, nRows) + 1);
    NumberRowsFrom(nOldRows);
}

bool CZVGridSubEditor::RemoveGridRow(int nRow)
{
    // The heading row is no data row.
    if (nRow < 0 || m_pGrid->CGridCtrl::DeleteRow(nRow + 1) == FALSE)
        return false;
    NumberRowsFrom(nRow);
    return true;
}

int CZVGridSubEditor::GetDataColumnCount() const
{
    return std::max(0, m_pGrid->GetColumnCount() - 1);
}

// Not a plain getter: it can move the grid's focus. The answer may still be invalid when the
// remembered cell is gone too, so callers test it with IsValid.
CCellID CZVGridSubEditor::GetFocusCell()
{
    if (!m_pGrid->IsValid(m_pGrid->GetFocusCell())) {
        const CCellID remembered = m_pGrid->GetRememberedFocus();
        if (m_pGrid->IsValid(remembered))
            m_pGrid->SetFocusCellEx(remembered.row, remembered.col);
    }
    return m_pGrid->GetFocusCell();
}

int CZVGridSubEditor::GetFocusRow()
{
    const CCellID focus = GetFocusCell();
    // A focus in the heading row also gives -1 (0 - 1), so callers need only test for a negative
    // value.
    return m_pGrid->IsValid(focus) ? focus.row - 1 : -1;
}

int CZVGridSubEditor::GetFocusColumn()
{
    const CCellID focus = GetFocusCell();
    return m_pGrid->IsValid(focus) ? focus.col - 1 : -1;
}

CStr CZVGridSubEditor::GetCellText(int nRow, int nCol) const
{
    return CStr(m_pGrid->GetItemText(nRow + 1, nCol + 1));
}

CGridCellBase* CZVGridSubEditor::GetCell(int nRow, int nCol) const
{
    return m_pGrid->GetCell(nRow + 1, nCol + 1);
}

void CZVGridSubEditor::SelectCell(int nRow, int nCol)
{
    if (nRow == -1 || nCol == -1) {
        CCellID cell = m_pGrid->GetRememberedFocus();
        if (!m_pGrid->IsValid(cell))
            cell = CCellID(m_pGrid->GetFixedRowCount(), m_pGrid->GetFixedColumnCount());
        // The fallback cell is the first one past the headings. It is passed on without a check,
        // also when the table has no rows.
        m_pGrid->SetFocusCellEx(cell.row, cell.col);
        return;
    }
    m_pGrid->SetFocusCellEx(nRow + 1, nCol + 1);
}

bool CZVGridSubEditor::SetCellText(int nRow, int nCol, const CStr& strText, int nLimit)
{
    // The heading row and column are no data cells.
    if (nRow < 0 || nCol < 0)
        return false;
    const int nOldRows = GetDataRowCount();
    const bool bSet = m_pGrid->SetTextCell(nRow + 1, nCol + 1, strText, nLimit);
    // SetTextCell may have added rows. With 2 rows, a text for row 4 leaves rows 2 to 4 new, and
    // they get the labels 3 to 5.
    NumberRowsFrom(nOldRows);
    return bSet;
}

void CZVGridSubEditor::SetCheckCell(int nRow, int nCol, bool bChecked)
{
    if (nRow < 0 || nCol < 0)
        return;
    // An existing check box is kept and only switched, so its other properties survive; any other
    // cell is replaced further down.
    if (auto* pCheck = dynamic_cast<CGridCellCheck*>(GetCell(nRow, nCol))) {
        pCheck->SetCheck(bChecked);
        m_pGrid->RedrawCell(nRow + 1, nCol + 1);
        return;
    }
    const int nOldRows = GetDataRowCount();
    m_pGrid->SetCheckBoxCell(nRow + 1, nCol + 1, bChecked);
    NumberRowsFrom(nOldRows);
}

bool CZVGridSubEditor::IsCellChecked(int nRow, int nCol) const
{
    const auto* pCheck = dynamic_cast<const CGridCellCheck*>(GetCell(nRow, nCol));
    // A missing cell or one of another kind makes the cast null and counts as unchecked.
    return pCheck && pCheck->GetCheck();
}

void CZVGridSubEditor::SetRowLabel(int nRow)
{
    if (m_pGrid->GetFixedColumnCount() <= 0)
        return;
    char buffer[32];
    // The number is padded on the left to four places, so row 0 gives three blanks and a 1. The
    // output is plain ASCII, which is why widening it one char at a time is enough.
    std::snprintf(buffer, sizeof buffer, "%4.d", nRow + 1);
    std::u16string label;
    for (const char* p = buffer; *p; ++p)
        label.push_back(static_cast<char16_t>(*p));
    m_pGrid->SetItemText(nRow + 1, 0, label);
}

void CZVGridSubEditor::RenumberRows()
{
    NumberRowsFrom(0);
}

void CZVGridSubEditor::NumberRowsFrom(int nFirstRow)
{
    const int nRows = GetDataRowCount();
    if (m_pGrid->GetFixedColumnCount() <= 0 || nFirstRow >= nRows)
        return;
    // Redrawing is held back so that the grid isn't painted for each label. The early return above
    // comes before this, so the two calls stay paired.
    m_pGrid->SetRedraw(FALSE);
    for (int r = std::max(0, nFirstRow); r < nRows; ++r)
        SetRowLabel(r);
    m_pGrid->SetRedraw(TRUE);
}

// ---- the row buttons ------------------------------------------------------------------------

void CZVGridSubEditor::FinishRowChange()
{
    // A click leaves the keyboard focus on the button; this brings it back to the grid.
    if (!m_pGrid->HasFocus())
        m_pGrid->SetFocus();
    m_pGrid->Invalidate();
    m_pGrid->Commit();
}

int CZVGridSubEditor::OnInsertButton(zEvent* /*pEvt*/)
{
    // The limit is checked here as well as in UpdateButtons, so the handler doesn't depend on the
    // button being grey.
    if (m_nMaxRows > 0 && GetDataRowCount() >= m_nMaxRows)
        return 1;
    const int nRow = GetFocusRow();
    if (nRow < 0 || !InsertRow(nRow))
        return 1;
    RenumberRows();
    // The focus goes to the preferred column only when the row is valid; otherwise it stays on the
    // cell that ValidateCells chose. A focus column of 0 becomes grid column 1, and -1 is passed
    // on as -1.
    if (ValidateRow(nRow))
        m_pGrid->SetFocusCellEx(nRow + 1, m_nFocusColumn >= 0 ? m_nFocusColumn + 1 : -1);
    FinishRowChange();
    return 1;
}

int CZVGridSubEditor::OnAppendButton(zEvent* /*pEvt*/)
{
    if (m_nMaxRows > 0 && GetDataRowCount() >= m_nMaxRows)
        return 1;
    if (!AppendRow())
        return 1;
    RenumberRows();
    // Read after AppendRow, so it is the index of the new row. Unlike Insert, this handler needs
    // no focus row.
    const int nLast = GetDataRowCount() - 1;
    if (ValidateRow(nLast))
        m_pGrid->SetFocusCellEx(nLast + 1, m_nFocusColumn >= 0 ? m_nFocusColumn + 1 : -1);
    FinishRowChange();
    return 1;
}

int CZVGridSubEditor::OnDeleteButton(zEvent* /*pEvt*/)
{
    if (GetDataRowCount() <= m_nMinRows)
        return 1;
    int nRow = GetFocusRow();
    if (nRow < 0 || !DeleteRow(nRow))
        return 1;
    const int nRows = GetDataRowCount();
    if (nRows == 0) {
        // The last row is gone: nothing to number or check, but the deletion
        // is a change the user must be asked to save, and an error the row
        // carried is gone with it.
        m_pGrid->Commit();
        m_pGrid->UpdateCornerCell();
        m_pGrid->NotifyView();
        UpdateButtons(true);
        return 1;
    }
    // After the last row was deleted the focus moves up: deleting row 3 of 4 leaves rows 0 to 2,
    // so nRow becomes 2.
    if (nRow >= nRows)
        nRow = nRows - 1;
    RenumberRows();
    const bool bValid = ValidateAll(-1, -1);
    m_pGrid->UpdateCornerCell();
    if (bValid) {
        // The focus and the reported error are touched only when the whole table is valid;
        // otherwise a newly marked cell keeps the focus.
        m_pGrid->SetFocusCellEx(nRow + 1, m_nFocusColumn >= 0 ? m_nFocusColumn + 1 : -1);
        m_pGrid->ClearReportedError();
    }
    FinishRowChange();
    return 1;
}

int CZVGridSubEditor::OnClearButton(zEvent* /*pEvt*/)
{
    CWnd* pViewWnd = m_pOwner ? m_pOwner->GetViewWindow() : nullptr;
    // Any answer but Yes leaves the table as it is.
    if (LogAskYesNoDefaultNoId(IDS_GRID_CLEAR_ALL, pViewWnd) != LOG_ANSWER_YES)
        return 1;
    m_pGrid->SetFocusCellEx(-1, m_nFocusColumn >= 0 ? m_nFocusColumn + 1 : -1);
    DeleteAllRows();
    m_pGrid->Commit();
    // DeleteAllRows is virtual and an override may keep rows; the grid takes the keyboard focus
    // only if some are left.
    if (GetDataRowCount() > 0)
        m_pGrid->SetFocus();
    return 1;
}
