/*
 * Runs the form on which a diagnostic template and the report destination are chosen. The page's
 * constructor scans the template folder into m_Files and the combo; a choice there shows the
 * template's texts, goes to the state and brings back the new test's name. The destination editor
 * works directly on the CReportDest and enables its fields by report flag and kind. When the page
 * goes, it first stores the operator's name in the state and then has the state forget it.
 */
#include "servicetest/editors/DiagSelectPage.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/DataLocation.h"
#include "core/Format.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ScrSampleInfo.h"
#include "servicetest/editors/ServiceTestController.h"
#include "servicetest/editors/ServiceTestWizard.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "storage/ReportDest.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVComboBoxTypedField.h"
#include "ui/ZVSpinButtonField.h"
#include "ui/ZVStaticField.h"
#include "ui/ZVTextEditField.h"

namespace {

CStr& TemplateFolderOverride()
{
    static CStr s_folder;
    return s_folder;
}

} // namespace

// ---- the destination ---------------------------------------------------------------------------------

CDiagReportDestSubEditor::CDiagReportDestSubEditor(CZVBaseView* pView, CReportDest* pDest)
    : CReportDestSubEditor(pView, pDest, true, true)
{
    // The combo is bound to the destination's own kind value. The entries get 0, 1 and 2 in list
    // order, and OnKindSelected relies on that order.
    auto* pKinds = new CZVComboBoxTypedField<WORD>(IDC_KIND, m_pDest->GetKindAddress());
    m_pKindCombo = pKinds;
    AddField(m_pKindCombo);
    WORD nKind = 0;
    for (const char16_t* pszKind : {u"Preview", u"Print", u"File"})
        pKinds->AddEntry(CStr(pszKind), nKind++);
    m_pKindCombo->AddHandler<EVT_SELCHANGE>(this, &CDiagReportDestSubEditor::OnKindSelected, IDC_KIND);
    m_pCopies = new CZVSpinButtonField<unsigned short>(IDC_COPIES_SPIN, IDC_COPIES, m_pDest->GetCopiesAddress());
    m_pCopies->SetRange(1, 10);
    AddField(m_pCopies);
    // The destination holds a file spec rather than a string, so the field edits the copy
    // m_strPath and OnFileCommitted carries it back.
    m_strPath = m_pDest->GetFileSpec().GetPath();
    m_pFile = new CZVTextEditField(IDC_FILE, &m_strPath, 260);
    AddField(m_pFile);
    m_pFile->AddHandler<EVT_COMMIT>(this, &CDiagReportDestSubEditor::OnFileCommitted, IDC_FILE);
}

CDiagReportDestSubEditor::~CDiagReportDestSubEditor()
{
    // The handlers point at this object and must come off before it is gone. The check box is null
    // unless AddReportCheckBox was called.
    if (m_pKindCombo)
        m_pKindCombo->RemoveHandler<EVT_SELCHANGE>(this, &CDiagReportDestSubEditor::OnKindSelected);
    if (m_pFile)
        m_pFile->RemoveHandler<EVT_COMMIT>(this, &CDiagReportDestSubEditor::OnFileCommitted);
    if (m_pCheck)
        m_pCheck->RemoveHandler<EVT_CLICK>(this, &CDiagReportDestSubEditor::OnReportFlagClicked);
}

void CDiagReportDestSubEditor::AddReportCheckBox()
{
    // A repeated call does nothing; otherwise control 1460 would get a second field and a second
    // handler.
    if (m_pCheck)
        return;
    m_pCheck = new CZVCheckField(IDC_REPORT, m_pDest->GetReportFlagAddress());
    AddField(m_pCheck);
    m_pCheck->AddHandler<EVT_CLICK>(this, &CDiagReportDestSubEditor::OnReportFlagClicked, IDC_REPORT);
}

int CDiagReportDestSubEditor::OnKindSelected(zEvent*)
{
    if (m_pKindCombo == nullptr)
        return 1;
    // The position in the list serves as the kind itself. With nothing selected the index is
    // negative, and the destination and the fields stay as they are.
    const int nKind = m_pKindCombo->GetSelection();
    if (nKind < 0 || nKind > 2)
        return 1;
    m_pDest->SetKind(static_cast<WORD>(nKind));
    if (m_pCopies != nullptr && m_pFile != nullptr) {
        // Kind 1 (Print) enables the copies and greys the file name, kind 2 (File) does the
        // reverse, and kind 0 (Preview) greys both.
        m_pCopies->Enable(nKind == 1);
        m_pFile->Enable(nKind == 2);
    }
    return 1;
}

int CDiagReportDestSubEditor::OnReportFlagClicked(zEvent*)
{
    const bool bReport = m_pDest->GetReportFlag() != 0;
    if (bReport) {
        if (m_pKindCombo)
            m_pKindCombo->Enable(true);
        // Which of copies and file name comes back depends on the kind, so that choice is left to
        // OnKindSelected. Its event argument is unused, so null will do.
        OnKindSelected(nullptr);
        return 1;
    }
    // The casts give the list one element type; a field that does not exist stays null and is
    // skipped.
    for (CZVField* pField : {static_cast<CZVField*>(m_pKindCombo), static_cast<CZVField*>(m_pCopies),
                             static_cast<CZVField*>(m_pFile)})
        if (pField != nullptr)
            pField->Enable(false);
    return 1;
}

void CDiagReportDestSubEditor::Refresh()
{
    OnReportFlagClicked(nullptr);
}

void CDiagReportDestSubEditor::UpdateControls()
{
    OnReportFlagClicked(nullptr);
}

int CDiagReportDestSubEditor::OnFileCommitted(zEvent*)
{
    m_pDest->SetFileSpecText(m_strPath);
    return 1;
}

// ---- the page -----------------------------------------------------------------------------------------

CStr CDiagSelectPage::GetTemplateFolder()
{
    // The override counts only when there is no file subsystem or no template location. A location
    // whose folder is empty is still returned as it is.
    if (CFileSubsystem* pFiles = GetFileSubsystem())
        if (const CDataLocation* pTemplates = pFiles->GetScriptTemplatesLocation())
            return pTemplates->GetFolder();
    return TemplateFolderOverride();
}

void CDiagSelectPage::SetTemplateFolder(const CStr& strFolder)
{
    TemplateFolderOverride() = strFolder;
}

CDiagSelectPage::CDiagSelectPage(CWnd* pFrame, CServiceTestSelectSamplesState* pState, CServiceTestWizard* pWizard)
    : CZVFormView(pFrame, IDD), m_pState(pState), m_pWizard(pWizard)
{
    // The templates of the unit's kind, in name order; none chosen yet.
    const int nKind = m_pState != nullptr ? m_pState->GetKind() : 0;
    const CStr strExtension = CServiceTestController::GetTestFileExtension(nKind);
    m_pTemplates = new CZVComboBoxField(IDC_TEMPLATE);
    AddField(m_pTemplates);
    namespace fs = std::filesystem;
    // With the error code, a missing or unreadable folder does not throw when the scan starts: the
    // loop is not entered and the combo stays empty.
    std::error_code ec;
    std::vector<fs::path> paths;
    const std::string folder = GetTemplateFolder().ToUtf8();
    if (!folder.empty())
        for (fs::directory_iterator it(fs::path(folder), ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec) &&
                CStr::FromUtf8(it->path().extension().string()).CompareNoCase(strExtension) == 0)
                paths.push_back(it->path());
    // A directory scan gives no fixed order. All paths share one folder, so sorting them sorts by
    // file name.
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths) {
        m_Files.emplace_back(CStr::FromUtf8(path.string()));
        // The file is stored first, so size() - 1 is its own index: 0 for the first, 1 for the
        // second. OnTemplateSelected uses the combo's selection as an index into m_Files, so the
        // two must be filled in step.
        m_pTemplates->AddItem(CStr::FromUtf8(path.filename().string()), static_cast<LONG>(m_Files.size() - 1), false);
    }
    m_pTemplates->AddHandler<EVT_SELCHANGE>(this, &CDiagSelectPage::OnTemplateSelected, IDC_TEMPLATE);
    // A field is made only when the form has its control; the null member tells the later code
    // that it is absent.
    if (GetDlgItem(static_cast<int>(IDC_NEW_NAME)) != nullptr) {
        m_pNewName = new CZVStaticField(IDC_NEW_NAME);
        AddField(m_pNewName);
    }
    if (GetDlgItem(static_cast<int>(IDC_OPERATOR)) != nullptr) {
        m_strOperator = m_pState != nullptr ? m_pState->GetOperatorText() : CStr();
        m_pOperator = new CZVTextEditField(IDC_OPERATOR, &m_strOperator, 41);
        AddField(m_pOperator);
    }
    // These two only display the template's values, which OnTemplateSelected writes straight into
    // the windows.
    for (UINT nId : {IDC_FREE_TEXT, IDC_OPTION_NUMBER})
        if (CWnd* pWnd = GetDlgItem(static_cast<int>(nId)))
            pWnd->EnableWindow(FALSE);
    if (m_pWizard != nullptr) {
        m_pDest = new CDiagReportDestSubEditor(this, &m_pWizard->GetReportDest());
        m_pDest->AddReportCheckBox();
    }
    AttachFields();
    // The report flag comes last on purpose. OnKindSelected may enable the copies or the file
    // name, and a clear flag must then grey them again; in the other order they would stay
    // enabled.
    if (m_pDest != nullptr) {
        OnTemplateSelected(nullptr);
        m_pDest->OnKindSelected(nullptr);
        m_pDest->OnReportFlagClicked(nullptr);
    }
}

CDiagSelectPage::~CDiagSelectPage()
{
    StoreOperatorText();
    if (m_pState != nullptr)
        m_pState->ForgetPage(this);
}

void CDiagSelectPage::StoreOperatorText()
{
    // Without a window there is no typed text to fetch, and the state keeps the name it has.
    if (m_pOperator == nullptr || m_pState == nullptr || !::IsWindow(GetSafeHwnd()))
        return;
    // Commit moves the typed text into m_strOperator, so it has to come before the state is given
    // that string.
    m_pOperator->Commit();
    m_pState->SetOperatorText(m_strOperator);
}

CStr CDiagSelectPage::GetControlText(UINT nId) const
{
    CWnd* pWnd = const_cast<CDiagSelectPage*>(this)->GetDlgItem(static_cast<int>(nId));
    if (pWnd == nullptr)
        return CStr();
    return CStr(pWnd->GetWindowText());
}

CStr CDiagSelectPage::GetNewNameText() const
{
    return GetControlText(IDC_NEW_NAME);
}

int CDiagSelectPage::OnTemplateSelected(zEvent*)
{
    const int nChosen = m_pTemplates->GetSelection();
    if (nChosen < 0 || nChosen >= static_cast<int>(m_Files.size()) || m_pState == nullptr)
        return 1;
    const CFileSpec& chosen = m_Files[static_cast<size_t>(nChosen)];
    {
        // The inner block ends the life of this read-only sample before the state is given the
        // same file.
        CScrSample templ(m_pState->GetKind(), GetFileManager(), chosen, CSampleBase::MODE_READ, false);
        if (templ.IsValid()) {
            if (const auto* pInfo = dynamic_cast<const CScrSampleInfo*>(templ.GetSampleInfo())) {
                if (CWnd* pFree = GetDlgItem(static_cast<int>(IDC_FREE_TEXT)))
                    pFree->SetWindowText(pInfo->m_Comments.ToU16String());
                if (CWnd* pNumber = GetDlgItem(static_cast<int>(IDC_OPTION_NUMBER)))
                    pNumber->SetWindowText(CStr::FromUtf8(std::to_string(pInfo->GetOptionNumber())).ToU16String());
                // A template without the option writes a blank, so the text of one chosen earlier
                // does not stay on the form.
                if (CWnd* pText = GetDlgItem(static_cast<int>(IDC_OPTION_TEXT)))
                    pText->SetWindowText((pInfo->IsOptionSet() ? CStr(IDS_OPTION_SET) : CStr(u" ")).ToU16String());
            }
        }
    }
    m_pState->SetTemplateFile(chosen);
    // The new test's name is asked for only after SetTemplateFile, so that it belongs to the
    // template just chosen.
    if (m_pNewName != nullptr && !m_pState->GetNewTestFile().IsEmpty())
        m_pNewName->SetText(m_pState->GetNewTestFile().GetFileName());
    return 1;
}
