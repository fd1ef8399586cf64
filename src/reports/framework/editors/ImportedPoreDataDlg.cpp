/*
 * Lets the user import, paste, rename by prefix and delete pore data sets held in a list that
 * belongs to the caller. The list dialog works on that list by reference and rebuilds its list box
 * through Fill after each import or deletion. A paste runs without the list dialog: it parses the
 * clipboard text into the list and then asks for a prefix for the new names. The install function
 * at the end hands these entries to the record library as callbacks.
 */
#include "reports/framework/editors/ImportedPoreDataDlg.h"

#include <fstream>
#include <sstream>

#include "core/Event.h"
#include "core/Logger.h"
#include "platform/TextConv.h"
#include "platform/ui/Shell.h"
#include "reports/framework/ImportedPoreData.h"
#include "reports/framework/ReportOptions.h"
#include "ui/ZOVFileDialog.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVListBoxField.h"

namespace {

// The chooser is created on first use and shared by the whole program. While it is empty, OnImport
// falls back to DefaultChooser.
PoreDataFileChooser& Chooser()
{
    static PoreDataFileChooser s_chooser;
    return s_chooser;
}

bool DefaultChooser(CWnd* pParent, CStr& path)
{
    CZOVFileDialog dialog(true, CStr(u"TXT"), CStr(), OFN_FILEMUSTEXIST, CStr(u"*.TXT | *.TXT|"), pParent, 0, nullptr);
    dialog.SetTitle(CStr(IDS_IMPORT_TITLE).ToU16String());
    if (dialog.DoModal() != IDOK)
        return false;
    // The caller's path is written only after OK, and an empty path counts as a cancel.
    path = CStr(dialog.GetPathName());
    return !path.IsEmpty();
}

} // namespace

void SetPoreDataFileChooser(PoreDataFileChooser chooser) { Chooser() = std::move(chooser); }

// ---- the list dialog ------------------------------------------------------------------------

CImportedPoreDataDlg::CImportedPoreDataDlg(CImportedPoreDataSetList& list, CWnd* pParent)
    : CZVFormDialog(IDD_IMPORTED_PORES, pParent), m_list(list), m_pList(new CZVListBoxField(IDC_IMPORTED_LIST)),
      m_pImport(new CZVButtonField(IDC_IMPORTED_IMPORT)), m_pDelete(new CZVButtonField(IDC_IMPORTED_DELETE))
{
    AddField(m_pList);
    AddField(m_pImport);
    AddField(m_pDelete);
    m_pImport->AddHandler<EVT_CLICK>(this, &CImportedPoreDataDlg::OnImport, IDC_IMPORTED_IMPORT);
    m_pDelete->AddHandler<EVT_CLICK>(this, &CImportedPoreDataDlg::OnDelete, IDC_IMPORTED_DELETE);
    m_pList->AddHandler<EVT_SELCHANGE>(this, &CImportedPoreDataDlg::OnSelect, IDC_IMPORTED_LIST);
}

CImportedPoreDataDlg::~CImportedPoreDataDlg() = default;

BOOL CImportedPoreDataDlg::OnInitDialog()
{
    const BOOL bResult = CZVFormDialog::OnInitDialog();
    Fill();
    return bResult;
}

void CImportedPoreDataDlg::Fill()
{
    // Names are added in list order, so a list box index is also the index of the data set.
    // DeleteSelected relies on this.
    m_pList->ResetContent();
    for (std::size_t i = 0; i < m_list.GetCount(); ++i)
        m_pList->AddString(m_list.GetAt(i).GetName());
    if (m_pList->GetItemCount() > 0)
        m_pList->SetSelection(0, true);
    UpdateButtons();
}

void CImportedPoreDataDlg::UpdateButtons()
{
    m_pImport->Enable(!m_list.IsFull());
    // Filling an empty list selects nothing, which leaves the delete button disabled.
    m_pDelete->Enable(!m_pList->GetSelectedIndexes().empty());
}

bool CImportedPoreDataDlg::ImportFile(const CStr& path)
{
    std::ifstream file(platform::Utf16ToUtf8(path.ToU16String()), std::ios::in | std::ios::binary);
    if (!file)
        return false;
    CImportedPoreDataParser parser;
    CStr message;
    const WORD code = parser.ParseAll(file, m_list, message, path);
    // A message is posted even when the code is 0, so remarks on a successful import reach the
    // user too.
    if (code != 0 || !message.IsEmpty())
        LogPostError(message, this);
    // The refill also follows a failed parse, so that the box shows whatever the parser put into
    // the list. The result tells only whether the file could be opened.
    Fill();
    return true;
}

void CImportedPoreDataDlg::DeleteSelected()
{
    std::vector<int> selected = m_pList->GetSelectedIndexes();
    // Removal runs from the highest index down, because each removal moves the later sets up by
    // one. With 1 and 3 selected, 3 goes first; removing 1 first would turn the old 3 into 2.
    std::sort(selected.begin(), selected.end());
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (*it >= 0)
            m_list.RemoveAt(static_cast<std::size_t>(*it));
    Fill();
}

int CImportedPoreDataDlg::OnImport(zEvent*)
{
    CStr path;
    const PoreDataFileChooser& chooser = Chooser();
    if (!(chooser ? chooser(this, path) : DefaultChooser(this, path)))
        return 1;
    ImportFile(path);
    return 1;
}

int CImportedPoreDataDlg::OnDelete(zEvent*)
{
    DeleteSelected();
    return 1;
}

int CImportedPoreDataDlg::OnSelect(zEvent*)
{
    UpdateButtons();
    return 1;
}

// ---- the prefix dialog ------------------------------------------------------------------------

CPoreDataPrefixDlg::CPoreDataPrefixDlg(CWnd* pParent) : CZVFormDialog(IDD_PORE_PREFIX, pParent) {}

void CPoreDataPrefixDlg::OnOK()
{
    // The text is read before the base class handles OK, so GetPrefix still has it once the dialog
    // has returned.
    m_strPrefix = CStr(GetDlgItemText(IDC_PORE_PREFIX));
    CZVFormDialog::OnOK();
}

// ---- entries ----------------------------------------------------------------------------------

bool RunImportedPoreDataDialog(CImportedPoreDataSetList& list, void* pParentView)
{
    CImportedPoreDataDlg dialog(list, static_cast<CWnd*>(pParentView));
    return dialog.RunModal();
}

bool PasteImportedPoreData(CImportedPoreDataSetList& list, void* pWindow)
{
    CWnd* pParent = static_cast<CWnd*>(pWindow);
    // Sets from this index on are taken as the pasted ones. With 3 sets before and 5 after, only 3
    // and 4 get the prefix.
    const std::size_t before = list.GetCount();
    const std::u16string text = platform::GetClipboardText();
    CStr message;
    bool bOk = false;
    if (!text.empty()) {
        // The porosimeter's report is narrow text: the parser reads it as
        // Windows-1252 bytes.
        std::istringstream is(platform::Utf16ToAnsi(text), std::ios::in | std::ios::binary);
        CMerivonParser parser;
        bOk = parser.ParseAll(is, list, message, CStr(IDS_CLIPBOARD_SOURCE)) == 0;
    } else {
        message = CStr(IDS_CLIPBOARD_EMPTY);
    }
    if (!bOk || !message.IsEmpty())
        LogPostError(message, pParent);
    // A failed parse skips the prefix question, yet the result is true if the list grew before the
    // failure.
    if (!bOk)
        return list.GetCount() > before;
    CPoreDataPrefixDlg prefix(pParent);
    // Cancelling here keeps the pasted sets under their own names. With the prefix A, a set named
    // B becomes "A : B".
    if (prefix.RunModal()) {
        for (std::size_t i = before; i < list.GetCount(); ++i) {
            CImportedPoreDataSet& set = list.GetAt(i);
            CStr name = prefix.GetPrefix();
            name.Append(u" : ");
            name.Append(set.GetName());
            set.SetName(name);
        }
    }
    return true;
}

void InstallImportedPoreDataEditors()
{
    SetImportedListDialog(&RunImportedPoreDataDialog);
    SetImportedListPaste(&PasteImportedPoreData);
    SetImportedDistributionsEditor([](CReportOptionsSubset& options, void* pParentView) {
        return options.GetImportedPoreData().Edit(pParentView);
    });
}
