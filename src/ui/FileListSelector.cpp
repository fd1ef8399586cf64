/*
 * Lets the user build an ordered list of files by moving them between a folder's list and a list
 * of chosen ones. Both classes work on the same vector lent by the caller: CSelectedFilesCtrl
 * changes it and rebuilds its rows from it, and CFileListSelector reads it to hide chosen files
 * and to enable the buttons. Add and Remove change the vector first and then call AfterListChange,
 * which refills the folder list, updates the buttons and enables OK. Cancel copies back the
 * contents saved by the constructor. The lent vector must therefore outlive the selector.
 */
#include "ui/FileListSelector.h"

#include <algorithm>

#include "platform/ui/WinConst.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVListCtrlField.h"

// ---- the chosen files -----------------------------------------------------------------------

CSelectedFilesCtrl::CSelectedFilesCtrl(std::vector<CStr>* pFiles, CZVBaseView* pView, UINT nID)
    : CZVFancyListCtrl(pView, nID), m_pFiles(pFiles), m_pView(pView)
{
}

CSelectedFilesCtrl::~CSelectedFilesCtrl() = default;

void CSelectedFilesCtrl::Refill()
{
    // Rows are rebuilt from the vector, so row i and path i keep the same index; the other methods
    // rely on that.
    ClearItems();
    if (!m_pFiles)
        return;
    for (std::size_t i = 0; i < m_pFiles->size(); ++i)
        InsertItem(static_cast<int>(i), (*m_pFiles)[i], CZVListBoxBase::kItemDataNone, i == 0, RGB(0, 0, 0));
}

void CSelectedFilesCtrl::InsertFiles(const std::vector<CStr>& paths)
{
    if (!m_pFiles || !m_pList)
        return;
    const std::vector<int>& selected = m_pList->GetSelectedIndexes();
    // Read before Refill, which replaces the selection with row 0. The clamp keeps the position
    // inside the vector, where its size means appending.
    int nAt = selected.empty() ? 0 : selected.front();
    nAt = std::clamp(nAt, 0, static_cast<int>(m_pFiles->size()));
    m_pFiles->insert(m_pFiles->begin() + nAt, paths.begin(), paths.end());
    Refill();
    const int nCount = m_pList->GetItemCount();
    // Also unmarks the row 0 that Refill selected. With nAt 2 and three paths, rows 2, 3 and 4 end
    // up marked.
    for (int i = 0; i < nCount; ++i)
        m_pList->MarkItem(i, i >= nAt && i < nAt + static_cast<int>(paths.size()));
}

void CSelectedFilesCtrl::RemoveFiles(std::vector<int> rows)
{
    if (!m_pFiles)
        return;
    // Rows {3, 1, 3} become {1, 3}, so a repeated row can't erase a second path. Erasing from the
    // highest index down leaves the lower indexes valid.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (*row >= 0 && *row < static_cast<int>(m_pFiles->size()))
            m_pFiles->erase(m_pFiles->begin() + *row);
    Refill();
}

LRESULT CSelectedFilesCtrl::MoveEntry(WPARAM nKey, LPARAM nIndex)
{
    // Returning 0 leaves the key unhandled. Down on the last row moves nothing but still returns
    // 1.
    if (!m_pFiles || (nKey != VK_UP && nKey != VK_DOWN) || nIndex < 0 ||
        nIndex >= static_cast<LPARAM>(m_pFiles->size()))
        return 0;
    const int nRow = static_cast<int>(nIndex);
    if (nKey == VK_UP) {
        SwapEntries(nRow, nRow - 1);
        if (m_pView)
            m_pView->SetModified(true);
    } else if (nRow < static_cast<int>(m_pFiles->size()) - 1) {
        SwapEntries(nRow, nRow + 1);
        if (m_pView)
            m_pView->SetModified(true);
    }
    return 1;
}

void CSelectedFilesCtrl::SwapEntries(int a, int b)
{
    const int nSize = m_pFiles ? static_cast<int>(m_pFiles->size()) : 0;
    if (a < 0 || b < 0 || a >= nSize || b >= nSize || !m_pList)
        return;
    // Drawing is off while two rows are deleted and reinserted, so the intermediate states don't
    // flicker.
    CWnd* pWnd = m_pList->GetWindow();
    if (pWnd)
        pWnd->SetRedraw(FALSE);
    // Taken before the rows change, since deleting and inserting can scroll the list. Without a
    // window it is -1 and KeepSelectionVisible does nothing.
    const int nTop = pWnd ? m_pList->GetTopIndex() : -1;
    // The paths must be exchanged before RefreshRow, which reads the new text from the vector.
    std::swap((*m_pFiles)[static_cast<std::size_t>(a)], (*m_pFiles)[static_cast<std::size_t>(b)]);
    RefreshRow(a);
    RefreshRow(b);
    // Clears whatever was marked, so that the moved entry at b is the single selected row and a
    // repeated key press carries it further.
    for (int i = 0; i < m_pList->GetItemCount(); ++i)
        m_pList->MarkItem(i, false);
    m_pList->SetSelection(b, true);
    KeepSelectionVisible(nTop);
    if (pWnd) {
        pWnd->SetRedraw(TRUE);
        pWnd->Invalidate();
    }
}

void CSelectedFilesCtrl::RefreshRow(int nRow)
{
    // Delete and insert at the same index keep the row count and the other rows in place.
    DeleteItem(nRow);
    InsertItem(nRow, (*m_pFiles)[static_cast<std::size_t>(nRow)], CZVListBoxBase::kItemDataNone, false, RGB(0, 0, 0));
}

void CSelectedFilesCtrl::KeepSelectionVisible(int nTop)
{
    if (nTop == -1 || !m_pList || !m_pList->GetWindow() || m_pList->GetItemCount() == 0)
        return;
    const int nSelected = m_pList->GetSelection();
    if (nSelected < 0)
        return;
    int nNewTop = nTop;
    // A selection above the old top becomes the new top. Otherwise row heights are added upwards
    // from the selection until they exceed the client area. With a height of 100, rows of 20, top
    // 2 and selection 8, rows 8 to 4 fill the 100 and row 3 overflows, so the top becomes 4. If
    // the sum reaches the old top without overflowing, the top stays.
    if (nSelected < nTop) {
        nNewTop = nSelected;
    } else {
        CRect client;
        m_pList->GetClientRect(&client);
        int nSum = 0;
        for (int nRow = nSelected; nRow >= nTop; --nRow) {
            CRect item;
            m_pList->GetItemRect(nRow, &item);
            nSum += item.Height();
            if (nSum > client.Height()) {
                nNewTop = nRow == 0 ? 0 : nRow + 1;
                break;
            }
        }
    }
    m_pList->SetTopIndex(nNewTop);
}

// ---- the selector ---------------------------------------------------------------------------

CFileListSelector::CFileListSelector(SFileSelectorPreset* pPreset, std::vector<CStr>* pFiles, WORD* pUseAll,
                                     LONG nStatusMask, const CFileSpec& start, CDataLocation* pLocation,
                                     LONG nMaximum)
    : CFileSelector(pPreset, start, pLocation, nStatusMask, CStr(), nullptr)
    , m_pUseAll(pUseAll)
    , m_pFiles(pFiles)
    , m_nMaximum(nMaximum)
{
    // Saved before any handler can change the list; OnCancelProcessing restores from this copy.
    if (m_pFiles)
        m_OriginalFiles = *m_pFiles;
    m_pChosen = new CSelectedFilesCtrl(m_pFiles, this, CSelectedFilesCtrl::kControlId);
    if (CZVFancyListField* pList = m_pChosen->GetListField())
        pList->SetAutoCommit(false);

    m_pRemoveButton = new CZVButtonField(IDC_REMOVE);
    AddField(m_pRemoveButton);
    m_pRemoveButton->Disable();
    m_pAddButton = new CZVButtonField(IDC_ADD);
    AddField(m_pAddButton);
    m_pUseAllField = new CZVCheckField(IDC_USE_ALL, m_pUseAll);
    AddField(m_pUseAllField);

    // Without a maximum, checking "use all" makes picking pointless, so the check box gets rules
    // that disable both lists and both buttons while it is checked.
    if (m_nMaximum < 0) {
        m_pUseAllField->AddHandler<EVT_CLICK>(this, &CFileListSelector::OnUseAllClicked, IDC_USE_ALL, IDC_USE_ALL);
        if (CZVFancyListField* pList = m_pChosen->GetListField())
            m_pUseAllField->EnableWhenUnchecked(pList);
        m_pUseAllField->EnableWhenUnchecked(m_pRemoveButton);
        m_pUseAllField->EnableWhenUnchecked(m_pAddButton);
        if (m_pListField)
            m_pUseAllField->EnableWhenUnchecked(m_pListField);
    } else {
        // With a maximum the check box exists but is hidden and has no rules, so its pointer is
        // valid in either mode.
        m_pUseAllField->Hide();
    }

    // A double click in the folder list runs the same handler as the Add button.
    if (m_pListField)
        m_pListField->AddHandler<EVT_DBLCLK>(this, &CFileListSelector::OnAdd, IDC_CHOOSER_LIST, IDC_CHOOSER_LIST);
    m_pAddButton->AddHandler<EVT_CLICK>(this, &CFileListSelector::OnAdd, IDC_ADD, IDC_ADD);
    m_pRemoveButton->AddHandler<EVT_CLICK>(this, &CFileListSelector::OnRemove, IDC_REMOVE, IDC_REMOVE);
    // The lent list may already hold files, which are shown from the start.
    m_pChosen->Refill();
}

CFileListSelector::~CFileListSelector() = default;

bool CFileListSelector::OnOKProcessing()
{
    return true;
}

bool CFileListSelector::OnCancelProcessing()
{
    // Restored before the base class handles the cancel.
    if (m_pFiles)
        *m_pFiles = m_OriginalFiles;
    return CFileSelector::OnCancelProcessing();
}

bool CFileListSelector::IsChosen(const CStr& path) const
{
    return m_pFiles && std::find(m_pFiles->begin(), m_pFiles->end(), path) != m_pFiles->end();
}

void CFileListSelector::AddFileItem(SFileListEntry& entry, int nIndex)
{
    // An entry without a folder of its own lies in the current folder. The full path is needed, as
    // that is what the chosen list stores.
    if (!IsChosen((entry.m_strFolder.IsEmpty() ? m_strFolder : entry.m_strFolder) + entry.m_strFileName))
        CFileSelector::AddFileItem(entry, nIndex);
}

bool CFileListSelector::AttachFields()
{
    // The base goes first, then OK is switched off: it comes on with the first Add, Remove or
    // click on "use all".
    const bool bResult = CFileSelector::AttachFields();
    UpdateButtons();
    if (m_pOKField)
        m_pOKField->Disable();
    return bResult;
}

void CFileListSelector::UpdateButtons()
{
    const int nChosen = m_pFiles ? static_cast<int>(m_pFiles->size()) : 0;
    // With a maximum of 5, Add stays enabled up to four chosen files and goes off at five. These
    // Enable calls ignore the check box, so its rules have to be applied after them.
    m_pAddButton->Enable(m_nMaximum < 0 || nChosen < m_nMaximum);
    CZVFancyListField* pList = m_pChosen->GetListField();
    m_pRemoveButton->Enable(pList && pList->GetItemCount() > 0);
    // While "use all" is checked its rules keep the lists and buttons off.
    if (m_nMaximum < 0 && m_pUseAllField->GetWindow())
        m_pUseAllField->ApplyRules();
}

int CFileListSelector::OnAdd(zEvent* /*pEvt*/)
{
    // Nothing selected returns 0; once there is a selection, each path returns 1.
    if (!m_pListField || !m_pListField->GetWindow() || m_pListField->GetSelectedCount() == 0)
        return 0;
    if (!m_pPreset->Flag(kMultipleFiles))
        return 1;
    CZVFancyListField* pChosenList = m_pChosen->GetListField();
    m_pListField->SetRedraw(FALSE);
    if (pChosenList && pChosenList->GetWindow())
        pChosenList->SetRedraw(FALSE);
    std::vector<CStr> taken;
    const std::size_t nChosen = m_pFiles ? m_pFiles->size() : 0;
    for (int nRow = m_pListField->GetNextItem(-1, LVNI_SELECTED); nRow >= 0;
         nRow = m_pListField->GetNextItem(nRow, LVNI_SELECTED)) {
        // Counts the files already chosen plus those gathered here. With a maximum of 5, three
        // chosen and four selected, the first two are taken and the rest are left.
        if (m_nMaximum >= 0 && nChosen + taken.size() >= static_cast<std::size_t>(m_nMaximum))
            break;
        taken.push_back(m_strFolder + CStr(m_pListField->GetItemText(nRow, 0)));
    }
    // The paths were gathered first because AfterListChange refills the folder list, and its row
    // numbers then no longer fit. The insertion must precede that refill, which asks IsChosen
    // which files to leave out.
    m_pChosen->InsertFiles(taken);
    AfterListChange();
    m_pListField->SetRedraw(TRUE);
    m_pListField->Invalidate();
    if (pChosenList && pChosenList->GetWindow()) {
        pChosenList->SetRedraw(TRUE);
        pChosenList->Invalidate();
    }
    return 1;
}

int CFileListSelector::OnRemove(zEvent* /*pEvt*/)
{
    CZVFancyListField* pList = m_pChosen->GetListField();
    if (!pList)
        return 1;
    // A copy, because RemoveFiles clears and rebuilds the rows whose selection it describes.
    const std::vector<int> rows = pList->GetSelectedIndexes();
    if (rows.empty())
        return 1;
    if (pList->GetWindow())
        pList->SetRedraw(FALSE);
    m_pChosen->RemoveFiles(rows);
    AfterListChange();
    if (pList->GetWindow()) {
        pList->SetRedraw(TRUE);
        pList->Invalidate();
    }
    return 1;
}

int CFileListSelector::OnUseAllClicked(zEvent* /*pEvt*/)
{
    // Switching "use all" is a change worth confirming even when the list itself was not touched.
    if (m_pOKField)
        m_pOKField->Enable(true);
    return 0;
}

void CFileListSelector::AfterListChange()
{
    // Runs after the vector has changed, so that added files leave the folder list and removed
    // ones can return.
    FillFileList();
    UpdateButtons();
    if (m_pOKField)
        m_pOKField->Enable(true);
}
