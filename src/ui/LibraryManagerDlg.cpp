/*
 * Fills a combo box with the libraries that can be managed and opens the folder manager for the
 * selected one. Each entry carries its category number as item data, and GetSelectedLibrary turns
 * that number back into a path when the button is clicked.
 */
#include "ui/LibraryManagerDlg.h"

#include "ui/FileLibraries.h"
#include "ui/FileTypeData.h"
#include "ui/LibraryManager.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVComboBoxField.h"

CLibraryManagerDlg::CLibraryManagerDlg(CWnd* pParent)
    : CZVFormDialog(IDD, pParent, CStr(IDS_TITLE)), m_pLibraries(new CZVComboBoxField(IDC_LIBRARIES)),
      m_pManage(new CZVButtonField(IDC_MANAGE))
{
    AddField(m_pLibraries);
    AddField(m_pManage);
    m_pManage->AddHandler<EVT_CLICK>(this, &CLibraryManagerDlg::OnManage, IDC_MANAGE);
}

CLibraryManagerDlg::~CLibraryManagerDlg() = default;

BOOL CLibraryManagerDlg::OnInitDialog()
{
    const BOOL bResult = CZVFormDialog::OnInitDialog();
    for (LONG nCategory = kCategoryAdsorptive; nCategory < kNoCategory; ++nCategory) {
        if (!IsLibraryEnabled(nCategory))
            continue;
        const CFileSpec library(GetLibraryPath(nCategory));
        if (library.IsEmpty() || !library.Exists())
            continue;
        const int nItem = m_pLibraries->AddString(library.GetName());
        // Skipped categories take no entry, so a position in the list does not tell the category.
        // If just categories 2 and 5 qualify, the two entries carry 2 and 5.
        m_pLibraries->SetItemData(nItem, nCategory);
        if (m_pLibraries->GetItemCount() == 1)
            m_pLibraries->SetSelection(nItem, true);
    }
    m_pManage->Enable(m_pLibraries->GetItemCount() > 0);
    return bResult;
}

CStr CLibraryManagerDlg::GetSelectedLibrary()
{
    const int nSel = m_pLibraries->GetSelection();
    if (nSel < 0)
        return CStr();
    return GetLibraryPath(m_pLibraries->GetItemData(nSel));
}

int CLibraryManagerDlg::OnManage(zEvent*)
{
    const CStr library = GetSelectedLibrary();
    if (library.IsEmpty())
        return 1;
    // Pruning comes before the window opens, so that its first listing is read from the pruned
    // library.
    PruneShellLibraryFolders(CFileSpec(library));
    ManageShellLibrary(this, CFileSpec(library));
    return 1;
}
