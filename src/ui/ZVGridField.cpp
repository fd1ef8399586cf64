/*
 * Connects a grid control to a view and a table editor: each edited cell is checked, stored or
 * marked, and reported upwards. An edit passes the base grid's check, then the sub-editor's
 * ValidateCell and StoreCell, then SetCellError and NotifyView, which derive the grid's overall
 * error from the marks on its cells. Focus changes run through SetFocusCellEx, which keeps
 * m_Remembered, m_LastValid, the highlight and the sub-editor's buttons in step. The column
 * informations own the formatters that numeric cells point at, so they must outlive those cells.
 * Attach has to succeed before the view is told anything, and the sub-editor may be null
 * throughout.
 */
#include "ui/ZVGridField.h"

#include <algorithm>

#include "ui/ZVBaseView.h"
#include "ui/ZVGridSubEditor.h"

CZVGridField::CZVGridField(UINT nID, CZVGridSubEditor* pSubEditor) : CZVField(nID), m_pSubEditor(pSubEditor)
{
}

// With id 0 Attach fails, so a grid built this way gets no view control while its id stays 0.
CZVGridField::CZVGridField() : CZVField(0U)
{
}

CZVGridField::~CZVGridField()
{
    // The cells may point at the informations' formatters: cells go first.
    if (m_hWnd)
        DestroyWindow();
    // Leaving this to the implicit cleanup would not do: m_ColumnInfos, a member, is destroyed
    // before the CGridCtrl base, so cells would hold pointers to freed formatters.
    SetRowCount(0);
    m_ColumnInfos.clear();
}

// ---- the field ---------------------------------------------------------------------------

bool CZVGridField::Attach(CZVBaseView* pView)
{
    // A second call must not run the sub-editor's set-up again, which would add its columns twice.
    if (m_hWnd && m_pView)
        return true;
    // The base call comes first because m_pView is used right below.
    if (!CZVField::Attach(pView) || m_nID == 0)
        return false;
    CWnd* pParent = m_pView->GetViewWindow();
    if (!pParent || !pParent->GetDlgItem(static_cast<int>(m_nID)))
        return false;
    if (!SubclassGridItem(m_nID, pParent))
        return false;
    ReapplyState();
    if (m_pSubEditor) {
        // Grid before columns: AddDoubleColumn accepts data column n only when the grid has
        // exactly n + 1 columns, so data column 0 needs the heading column in place.
        m_pSubEditor->SetUpGrid();
        m_pSubEditor->SetUpColumns();
    }
    return true;
}

CWnd* CZVGridField::GetWindow()
{
    return m_hWnd ? static_cast<CWnd*>(this) : nullptr;
}

bool CZVGridField::HasError()
{
    // Looks at the mark, not the code: a cell refused with bShowError false can hold code 6 and
    // still not count. Cells without a framework part, such as check boxes, are skipped.
    for (int r = GetFixedRowCount(); r < GetRowCount(); ++r)
        for (int c = GetFixedColumnCount(); c < GetColumnCount(); ++c)
            if (const CZVGridCellPart* pPart = CZVGridCellPart::Of(GetCell(r, c)); pPart && pPart->HasErrorMark())
                return true;
    return false;
}

void CZVGridField::NotifyView()
{
    if (!m_pView)
        return;
    if (CEventServer::IsEnabled())
        m_pView->SetModified(true);
    // The view hears of changes only. With two marked cells, correcting the first sends nothing;
    // correcting the second sends ClearFieldError once.
    const bool bError = HasError();
    if (bError && !m_bErrorReported) {
        m_bErrorReported = true;
        m_pView->SetFieldError(this);
    } else if (!bError && m_bErrorReported) {
        m_bErrorReported = false;
        m_pView->ClearFieldError(this);
    }
}

void CZVGridField::ClearReportedError()
{
    // The cells are not looked at: if a marked one remains, the next NotifyView reports the error
    // again.
    m_bErrorReported = false;
    if (m_pView)
        m_pView->ClearFieldError(this);
}

// ---- editing -------------------------------------------------------------------------------

BOOL CZVGridField::ValidateEdit(int nRow, int nCol, const std::u16string& strText)
{
    if (nRow <= 0)
        return TRUE;   // headings are the program's
    // Passed by reference, so the sub-editor can refuse a text without having the cell marked.
    bool bShowError = true;
    bool bAccepted = CGridCtrl::ValidateEdit(nRow, nCol, strText) != FALSE;
    CGridCellBase* pCell = GetCell(nRow, nCol);
    CZVGridCellPart* pPart = CZVGridCellPart::Of(pCell);
    if (bAccepted && m_pSubEditor) {
        bAccepted = m_pSubEditor->ValidateCell(nRow - 1, nCol - 1, CStr(strText), bShowError);
        if (bAccepted) {
            if (pPart)
                pPart->RefreshText();   // the formatted text replaces the typed one
            // Read after RefreshText, so a numeric cell hands on its formatted text and not the
            // keystrokes.
            m_pSubEditor->StoreCell(nRow - 1, nCol - 1, CStr(pCell ? pCell->GetText() : strText));
            Commit();
        } else if (pPart && pPart->GetErrorCode() == FIELD_VALID) {
            // Code 6 goes only to a cell still at code 0, so a more specific code survives.
            // SetErrorCode also sets the mark, hence SetErrorMark has to follow it.
            pPart->SetErrorCode(GRID_CELL_REFUSED);
            pPart->SetErrorMark(bShowError);
        }
    }
    // Must precede NotifyView, which scans the marks set here.
    SetCellError(nRow, nCol, bAccepted, bShowError);
    NotifyView();
    // Runs after the cell is stored, so FALSE here does not undo the storing. ValidateAll gets
    // grid indexes, unlike ValidateCell and StoreCell, which get data indexes.
    if (bAccepted && m_pSubEditor)
        return m_pSubEditor->ValidateAll(nRow, nCol) ? TRUE : FALSE;
    return bAccepted ? TRUE : FALSE;
}

void CZVGridField::OnEndEditCell(int nRow, int nCol, const std::u16string& strText)
{
    CGridCtrl::OnEndEditCell(nRow, nCol, strText);
    if (CZVGridCellPart* pPart = CZVGridCellPart::Of(GetCell(nRow, nCol)))
        pPart->SetModified(true);
}

bool CZVGridField::ValidateCellText(int nRow, int nCol, const CStr& strText, bool& bShowError)
{
    // The caller's bShowError stays as it was when there is no sub-editor.
    if (!m_pSubEditor)
        return true;
    return m_pSubEditor->ValidateCell(nRow, nCol, strText, bShowError);
}

void CZVGridField::SetCellTextLimit(int nRow, int nCol, int nLimit)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (CZVGridCellPart::Of(pCell))
        pCell->SetTextLimit(nLimit);
}

// ---- mouse and focus ---------------------------------------------------------------------------

void CZVGridField::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The grid moves the focus cell itself and reports it (OnChildNotify).
    CGridCtrl::OnLButtonDown(nFlags, point);
}

void CZVGridField::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (m_pSubEditor)
        m_pSubEditor->OnRightButtonDown(nFlags, point);
    CGridCtrl::OnRButtonDown(nFlags, point);
}

void CZVGridField::OnSetFocus(CWnd* pOldWnd)
{
    CGridCtrl::OnSetFocus(pOldWnd);
    if (pOldWnd == this)
        return;   // back from the cell's editor
    Activate();
    // Picks the cell to return to: the remembered one, else the grid's own focus cell, else the
    // first data cell, (1, 1) with one fixed row and column. The count tests keep a grid without
    // data cells from getting an invalid position.
    if (!IsValid(m_Remembered)) {
        m_Remembered = GetFocusCell();
        if (!IsValid(m_Remembered) && GetRowCount() > GetFixedRowCount() && GetColumnCount() > GetFixedColumnCount()) {
            m_Remembered = CCellID(GetFixedRowCount(), GetFixedColumnCount());
            m_LastValid = m_Remembered;
        }
    }
    // SetFocusCellEx updates the buttons itself, so only the case without a cell does it here.
    if (IsValid(m_Remembered))
        SetFocusCellEx(m_Remembered.row, m_Remembered.col);
    else if (m_pSubEditor)
        m_pSubEditor->UpdateButtons(false);
}

void CZVGridField::OnKillFocus(CWnd* pNewWnd)
{
    if (pNewWnd == this) {
        CGridCtrl::OnKillFocus(pNewWnd);   // into the cell's editor
        return;
    }
    CheckValue(pNewWnd);
    if (IsValid(m_Remembered)) {
        if (m_pSubEditor)
            m_pSubEditor->UpdateButtons(true);
        // Only the highlight goes; m_Remembered stays, so OnSetFocus can come back to the same
        // cell.
        if (CGridCellBase* pCell = GetCell(m_Remembered.row, m_Remembered.col))
            pCell->SetState(pCell->GetState() & ~static_cast<UINT>(GVIS_SELECTED));
        RedrawCell(m_Remembered.row, m_Remembered.col);
    } else if (m_pSubEditor) {
        m_pSubEditor->UpdateButtons(false);
    }
    CGridCtrl::OnKillFocus(pNewWnd);
}

BOOL CZVGridField::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    // Only the grid's own item-changed notice is handled here. The cast to NM_GRIDVIEW below
    // relies on this test.
    if (message != WM_NOTIFY || !pHeader || pHeader->code != LVN_ITEMCHANGED || pHeader->hwndFrom != m_hWnd)
        return CGridCtrl::OnChildNotify(message, wParam, lParam, pResult);
    const auto* pNotify = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
    if (IsValid(pNotify->iRow, pNotify->iColumn))
        SetFocusCellEx(pNotify->iRow, pNotify->iColumn);
    if (m_pSubEditor) {
        // The remembered cell may be null or of another kind; dynamic_cast gives null for both.
        if (dynamic_cast<CZVGridCellCombo*>(GetCell(m_Remembered.row, m_Remembered.col)))
            m_pSubEditor->OnComboCellSelected(m_Remembered.row - 1, m_Remembered.col - 1);
        m_pSubEditor->OnFocusCellChanged();
    }
    ShowColumnStatus(pNotify->iColumn);
    if (pResult)
        *pResult = 0;
    // TRUE marks the notice as handled, so it is not passed on to the parent window.
    return TRUE;
}

void CZVGridField::NotifyFocusCellChanged()
{
    if (m_pSubEditor)
        m_pSubEditor->OnFocusCellChanged();
}

void CZVGridField::SetFocusCellEx(int nRow, int nCol)
{
    // Each index is replaced on its own: with (3, 2) as the last valid cell, (-1, 4) becomes (3,
    // 4).
    if (nRow == -1)
        nRow = m_LastValid.row;
    if (nCol == -1)
        nCol = m_LastValid.col;
    const CCellID previous = m_Remembered;
    SetFocusCell(nRow, nCol);
    // Read back from the grid, so m_Remembered holds the cell it really took, which may be none.
    m_Remembered = GetFocusCell();
    // The earlier position may no longer exist, for example after rows were deleted.
    if (previous != m_Remembered && IsValid(previous)) {
        if (CGridCellBase* pCell = GetCell(previous.row, previous.col)) {
            pCell->SetState(pCell->GetState() & ~static_cast<UINT>(GVIS_SELECTED));
            RedrawCell(previous.row, previous.col);
        }
    }
    const bool bValid = IsValid(m_Remembered);
    if (bValid) {
        // Moves only on a valid cell, so -1 can still be resolved after the focus was lost.
        m_LastValid = m_Remembered;
        EnsureVisible(m_Remembered.row, m_Remembered.col);
        CGridCellBase* pCell = GetCell(m_Remembered.row, m_Remembered.col);
        if (HasFocus()) {
            pCell->SetState(pCell->GetState() | GVIS_SELECTED);
            ShowColumnStatus(m_Remembered.col);
        } else {
            pCell->SetState(pCell->GetState() & ~static_cast<UINT>(GVIS_SELECTED));
        }
        RedrawCell(m_Remembered.row, m_Remembered.col);
    }
    if (m_pSubEditor)
        m_pSubEditor->UpdateButtons(bValid);
}

// ---- errors -----------------------------------------------------------------------------------

void CZVGridField::SetCellError(int nRow, int nCol, bool bValid, bool bShowError)
{
    CZVGridCellPart* pPart = CZVGridCellPart::Of(GetCell(nRow, nCol));
    if (!pPart)
        return;
    // Code 0 clears the mark too. A refusal without bShowError changes neither code nor mark.
    if (bValid)
        pPart->SetErrorCode(FIELD_VALID);
    else if (bShowError)
        pPart->SetErrorMark(true);
    // Colour and corner are both derived from the mark, so they come after it is set.
    pPart->UpdateColour();
    RedrawCell(nRow, nCol);
    UpdateCornerCell();
}

void CZVGridField::UpdateCornerCell()
{
    CGridCellBase* pCorner = GetCell(0, 0);
    if (!pCorner)
        return;
    pCorner->SetTextClr(RGB(255, 0, 0));
    SetItemText(0, 0, HasError() ? u"X" : u"");
}

// ---- units -------------------------------------------------------------------------------------

void CZVGridField::OnUnitChanged(CUnitsType type, short /*nUnit*/)
{
    // True from the sub-editor means it dealt with the change itself, and the standard refresh is
    // skipped.
    if (m_pSubEditor && m_pSubEditor->OnUnitsChanged(type))
        return;
    RefreshAfterUnitsChange();
}

void CZVGridField::RefreshAfterUnitsChange()
{
    SetRedraw(FALSE);
    for (const auto& pInfo : m_ColumnInfos) {
        const int nCol = pInfo->GetColumn();
        // An information can name a column the grid does not have at present; it is passed over,
        // not deleted.
        if (nCol < 0 || nCol >= GetColumnCount())
            continue;
        // RefreshText can set code 2 on a numeric cell outside its limits, which is why the corner
        // is updated after the loop.
        for (int r = GetFixedRowCount(); r < GetRowCount(); ++r)
            if (CZVGridCellPart* pPart = CZVGridCellPart::Of(GetCell(r, nCol)))
                pPart->RefreshText();
        if (GetFixedRowCount() > 0) {
            CStr strHeader;
            pInfo->GetHeader(strHeader);
            SetItemText(0, nCol, strHeader.ToU16String());
        }
    }
    UpdateCornerCell();
    SetRedraw(TRUE);
    // The status text can contain unit labels and limits in display units. It is rewritten only
    // while this grid is the active field, so another field's message stays.
    if (m_pView && m_pView->GetActiveField() == this && IsValid(GetFocusCell()))
        ShowColumnStatus(GetFocusCell().col);
}

// ---- column informations -------------------------------------------------------------------------

void CZVGridField::SetColumnInfo(int nCol, CZVBaseColumnInfo* pInfo)
{
    if (!pInfo)
        return;
    // Ownership starts here, so pInfo must be a heap object that the list does not already hold. A
    // null pointer returns earlier and leaves the present information in place.
    std::unique_ptr<CZVBaseColumnInfo> pOwned(pInfo);
    pInfo->SetColumn(nCol);
    auto it = std::find_if(m_ColumnInfos.begin(), m_ColumnInfos.end(),
                           [nCol](const auto& p) { return p->GetColumn() == nCol; });
    // Keeps the replaced information alive to the end of the method, because cells use its
    // formatter until the loop below gives them the new one.
    std::unique_ptr<CZVBaseColumnInfo> pOld;
    if (it != m_ColumnInfos.end()) {
        pOld = std::move(*it);
        m_ColumnInfos.erase(it);
    }
    for (int r = GetFixedRowCount(); r < GetRowCount(); ++r)
        if (CZVGridCellPart* pPart = CZVGridCellPart::Of(GetCell(r, nCol)))
            pPart->SetColumnInfo(pInfo);
    m_ColumnInfos.push_back(std::move(pOwned));
}

CZVBaseColumnInfo* CZVGridField::GetColumnInfo(int nCol) const
{
    for (const auto& pInfo : m_ColumnInfos)
        if (pInfo->GetColumn() == nCol)
            return pInfo.get();
    return nullptr;
}

TFormattedNumeric<double>* CZVGridField::GetColumnValue(int nCol) const
{
    const CZVBaseColumnInfo* pInfo = GetColumnInfo(nCol);
    return pInfo != nullptr ? pInfo->GetValue() : nullptr;
}

TFormatter<double>* CZVGridField::GetColumnFormatter(int nCol) const
{
    const CZVBaseColumnInfo* pInfo = GetColumnInfo(nCol);
    return pInfo ? pInfo->GetFormatter() : nullptr;
}

void CZVGridField::DeleteGridColumn(int nCol)
{
    if (nCol < 0 || nCol >= GetColumnCount())
        return;
    // Cells go before the information whose formatter they may point at.
    DeleteColumn(nCol);
    std::erase_if(m_ColumnInfos, [nCol](const auto& p) { return p->GetColumn() == nCol; });
    // Informations to the right follow their columns: after deleting column 2, the one for column
    // 3 becomes 2 and the one for 4 becomes 3.
    for (const auto& pInfo : m_ColumnInfos)
        if (pInfo->GetColumn() > nCol)
            pInfo->SetColumn(pInfo->GetColumn() - 1);
}

void CZVGridField::ShowColumnStatus(int nCol)
{
    if (!m_pView)
        return;
    // Stays empty for a column without an information, which replaces the previous column's
    // message.
    CStr strStatus;
    if (const CZVBaseColumnInfo* pInfo = GetColumnInfo(nCol))
        pInfo->GetDescription(strStatus);
    m_pView->ShowMessage(strStatus);
}

// ---- cells -------------------------------------------------------------------------------------------

bool CZVGridField::ReplaceCell(int nRow, int nCol, CGridCellBase* pCell)
{
    return SetCell(nRow, nCol, pCell) != FALSE;
}

// Rows are added on demand, columns are not. The unique_ptr frees the new cell on each false
// return.
template <class TCell, class Fill>
bool CZVGridField::PutNewCell(int nRow, int nCol, std::unique_ptr<TCell> pCell, Fill fill)
{
    if (nRow < 0 || nCol < 0 || nCol >= GetColumnCount())
        return false;
    // Row 5 in a grid of three rows gives six rows.
    if (nRow >= GetRowCount())
        SetRowCount(nRow + 1);   // the rows up to and including it
    if (const CGridCellBase* pOld = GetCell(nRow, nCol))
        pCell->CopyProperties(*pOld);
    // Runs after CopyProperties so that the caller's settings win over copied ones.
    fill(*pCell);
    if (!ReplaceCell(nRow, nCol, pCell.get()))
        return false;
    // The grid owns the cell only once ReplaceCell succeeded; releasing earlier would leak it on
    // failure.
    pCell.release();
    return true;
}

void CZVGridField::SetRowHeaderColumns(int nColumns)
{
    // With two fixed columns, 5 is cut to 2, 1 makes column 1 selectable, and -3 is kept as -1 and
    // gives 2. The fixed count is read now, so a later change of it needs another call.
    m_nRowHeaderColumns = nColumns < 0 ? -1 : std::min(nColumns, GetFixedColumnCount());
    SetFirstSelectableColumn(m_nRowHeaderColumns < 0 ? GetFixedColumnCount() : m_nRowHeaderColumns);
}

bool CZVGridField::SetTextCell(int nRow, int nCol, const CStr& strText, int nLimit)
{
    return PutNewCell(nRow, nCol, std::make_unique<CZVBaseGridCell>(false), [&](CGridCellBase& cell) {
        cell.SetText(strText.ToU16String());
        cell.SetTextLimit(nLimit);
    });
}

bool CZVGridField::SetComboCell(int nRow, int nCol, const CStr& strText, int nLimit)
{
    // OnChildNotify recognises this cell class and reports its selection through
    // OnComboCellSelected.
    return PutNewCell(nRow, nCol, std::make_unique<CZVGridCellCombo>(false), [&](CGridCellBase& cell) {
        cell.SetText(strText.ToU16String());
        cell.SetTextLimit(nLimit);
    });
}

bool CZVGridField::SetCheckBoxCell(int nRow, int nCol, bool bChecked)
{
    // This class has no framework part, so UpdateColour never reaches it and the background is set
    // here.
    return PutNewCell(nRow, nCol, std::make_unique<CGridCellCheck>(), [&](CGridCellCheck& cell) {
        cell.SetBackClr(GetDefaultBkColour());
        cell.SetCheck(bChecked);
    });
}
