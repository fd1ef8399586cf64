/*
 * Lets the user edit the conditions and the report options of a service test, either in a form
 * window of their own or as a group inside a novice view. The registry rows lead to EditPart and
 * CreatePartNovice, which pick the editor by the part's real type. Each form editor first gets its
 * window from CScrPartEditor, then adds the common fields, then the content's own group, and only
 * then attaches the fields and applies the state rules. Load, save and import all go from a button
 * through Choose to a method that takes a file spec and posts its own error, so the button
 * handlers ignore the result.
 */
#include "servicetest/editors/ScrPartEditors.h"
#include "servicetest/editors/ScrSimpleSampleEditor.h"

#include <filesystem>
#include <system_error>

#include "analysiscond/editors/EditorSupport.h"
#include "core/DataLocation.h"
#include "core/EditorRegistry.h"
#include "core/Event.h"
#include "core/Logger.h"
#include "sample/editors/SmpInfoEditors.h"
#include "scripts/ScrInstrumentKind.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrReportOpt.h"
#include "servicetest/ScrSampleInfo.h"
#include "servicetest/editors/ScrRptListSubEdit.h"
#include "servicetest/editors/ScrSmpInfoEditor.h"
#include "storage/FileSubsystem.h"
#include "storage/BaseRequest.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/FileSelectCombo.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVFormView.h"
#include "ui/ZVTextEditField.h"

namespace {

constexpr LONG kPartLoadPreset = 4;
constexpr LONG kPartSavePreset = 15;
constexpr UINT IDS_PART_LOAD_BUTTON = 4820;
constexpr UINT IDS_PART_SAVE_BUTTON = 4812;
constexpr UINT IDS_IMPORT_TITLE = 4423;
constexpr UINT IDS_IMPORT_BUTTON = 4822;
constexpr UINT IDS_PART_SAVE_FAILED = 4402;
constexpr int kTitleLength = 41;
// The state value with which the object asks for a read-only script.
constexpr WORD kReadOnlyState = 8;

// A null part, or one without a root, gives an empty spec, which the constructor passes on to the
// editor base as a null file. The spec is held in SScrEditedFile, listed before CZVIEditor among
// the bases, because CZVIEditor receives its address and needs it already built.
CFileSpec FileOfPart(CCoordSubset* pPart)
{
    CCoordSubset* pRoot = pPart ? pPart->GetRoot() : nullptr;
    return pRoot ? pRoot->GetFileSpec() : CFileSpec();
}

Hub* HubOfPart(CCoordSubset* pPart)
{
    CCoordSubset* pRoot = pPart ? pPart->GetRoot() : nullptr;
    return pRoot ? pRoot->GetHub() : nullptr;
}

// A nonzero context state wins over the file's last error, which is consulted only when the state
// is 0. Without a subset file the answer is then 0.
int FileErrorOf(CCoordSubset& part)
{
    if (const LONG state = part.GetContextState(); state != 0)
        return int(state);
    CSubsetFile* pFile = part.GetSubsetFile();
    return pFile != nullptr ? pFile->GetLastError() : 0;
}

} // namespace

// ---- base ----------------------------------------------------------------------------------------------

CScrPartEditor::CScrPartEditor(UINT nFormId, CScrSideRecordPart* pPart, CWnd* pParent)
    : SScrEditedFile{FileOfPart(pPart)},
      CZVIEditor(nFormId, AsContainer(pParent), pPart, HubOfPart(pPart),
                 m_EditedFile.IsEmpty() ? nullptr : &m_EditedFile),
      m_pPart(pPart)
{
    // The window must exist before a derived constructor goes on, since MakeButton looks up its
    // controls there.
    CreatePageWindow(this, pParent, nFormId);
}

CScrPartEditor::~CScrPartEditor() = default;

// Returns null and adds nothing when there is no window or the form has no such control, so
// callers must test the result before using it.
CZVButtonField* CScrPartEditor::MakeButton(UINT nID, int (CScrPartEditor::*handler)(zEvent*))
{
    CWnd* pWnd = GetViewWindow();
    if (pWnd == nullptr || pWnd->GetDlgItem(static_cast<int>(nID)) == nullptr)
        return nullptr;
    auto* pButton = new CZVButtonField(nID);
    AddField(pButton);
    pButton->AddHandler<EVT_CLICK>(this, handler, nID);
    return pButton;
}

// The title field works directly on the part's title text. Title and load button get separate
// state masks; the save button gets none, so saving to a file does not depend on the state.
void CScrPartEditor::AddCommonFields(UINT nTitleId, WORD nTitleMask, WORD nLoadMask)
{
    auto* pTitle = new CZVTextEditField(nTitleId, m_pPart->GetTitleText(), kTitleLength);
    AddField(pTitle);
    SetActiveField(pTitle);
    DisableFieldOnState(pTitle, nTitleMask);
    if (CZVButtonField* pLoad = MakeButton(IDC_SCR_PART_LOAD, &CScrPartEditor::OnLoad))
        DisableFieldOnState(pLoad, nLoadMask);
    MakeButton(IDC_SCR_PART_SAVE, &CScrPartEditor::OnSave);
}

CFileSpec CScrPartEditor::Choose(LONG nPreset, UINT nTitleId, UINT nButtonId, const CStr& mask, bool bTestFiles)
{
    // Works on a copy, so that the strings and mask set here do not stay behind in the preset that
    // other callers receive.
    SFileSelectorPreset preset = *GetFileSelectorPreset(nPreset);
    preset.m_strTitle = CStr(nTitleId);
    preset.m_strButtonText = CStr(nButtonId);
    preset.m_strFileMask = mask;
    // The chooser starts in the default data location, if there is one, with the mask itself as
    // file name.
    CFileSpec start;
    if (CDataLocation* pCurrent = CFileSubsystem::GetDefaultLocation())
        start.SetDirectoryPath(pCurrent->GetFolder());
    start.SetFileName(mask);
    CFileSelector chooser(&preset, start, nullptr, 0, CStr(), GetViewWindow());
    chooser.AddFileTypeByMask(mask);
    // A load or import may also take its content from a whole service-test file, so that file type
    // is offered as a second choice.
    if (bTestFiles)
        chooser.AddFileTypeByMask(GetScriptInstrumentKind(m_pPart->GetInstrumentKind()).GetScriptSampleFileMask());
    chooser.DoModal();
    // Both tests are needed: a result of 0 counts only together with a selected file. Everything
    // else comes back as the empty spec that callers read as cancelled.
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return CFileSpec();
    return CFileSpec(chooser.GetFirstSelectedFile());
}

bool CScrPartEditor::LoadFrom(const CFileSpec& spec)
{
    // LoadFromFile reports failure with 0. The reason is then read from the part itself, and
    // neither the views nor the modified mark are touched.
    if (m_pPart->LoadFromFile(spec, Hub::ACCESS_READ) == 0) {
        LogPostErrorCode(FileErrorOf(*m_pPart), spec);
        return false;
    }
    RefreshEditorFrame(*this);
    SetModified(true);
    return true;
}

bool CScrPartEditor::SaveAs(const CFileSpec& spec)
{
    // Here nonzero means success, and the modified mark stays as it was.
    if (m_pPart->SaveToFile(spec) != 0)
        return true;
    LogPostErrorId(IDS_PART_SAVE_FAILED, GetViewWindow());
    SetModified(true);
    return false;
}

int CScrPartEditor::OnLoad(zEvent*)
{
    const CFileSpec spec = Choose(kPartLoadPreset, GetLoadTitleId(), IDS_PART_LOAD_BUTTON, GetFileMask(), true);
    if (!spec.IsEmpty())
        LoadFrom(spec);
    return 0;
}

int CScrPartEditor::OnSave(zEvent*)
{
    const CFileSpec spec = Choose(kPartSavePreset, GetSaveTitleId(), IDS_PART_SAVE_BUTTON, GetFileMask(), false);
    if (!spec.IsEmpty())
        SaveAs(spec);
    return 0;
}

// ---- conditions ------------------------------------------------------------------------------------------

CScrAnalysisCondEditor::CScrAnalysisCondEditor(CScrAnalysisCond* pConditions, CWnd* pParent)
    : CScrPartEditor(IDD_SCR_CONDITIONS, pConditions, pParent), m_pConditions(pConditions)
{
    // Read as bits, state 4 disables loading (7 contains 4) but not the title (3 does not). State
    // 8 falls under neither mask and affects only the script below.
    AddCommonFields(IDC_SCR_CONDITIONS_TITLE, 3, 7);
    // The script is read-only when the object says so (state value 8).
    CodeRequest request(4, REQ_STATE_CODES);
    // Without an agreeing answer the state counts as 0: the script stays editable and no state
    // rules are applied at the end.
    const bool answered = GetObserver().SendRequest(GetObjectKey(), request) == CBaseZVI::ANSWER_AGREE;
    const WORD state = answered ? request.GetWord() : WORD(0);
    // The last argument means editable. The state is compared as a whole value, so an answered 8
    // passes false, while 0 or no answer passes true.
    m_pScriptEditor = m_pConditions->GetScript().CreateEditor(static_cast<CZVBaseView*>(this),
                                                              !(answered && state == kReadOnlyState));
    // Attaching waits until the script's group has been created, so that its fields are included.
    AttachFields();
    if (answered)
        ApplyFieldStateRules(state, true);
}

CScrAnalysisCondEditor::~CScrAnalysisCondEditor() = default;

CStr CScrAnalysisCondEditor::GetFileMask() const
{
    return GetScriptInstrumentKind(m_pConditions->GetInstrumentKind()).GetScriptCondFileMask();
}

// ---- report options --------------------------------------------------------------------------------------

CScrReportOptEditor::CScrReportOptEditor(CScrReportOpt* pOptions, CWnd* pParent)
    : CScrPartEditor(IDD_SCR_REPORT_OPTIONS, pOptions, pParent), m_pOptions(pOptions)
{
    // The masks do not overlap: state 1 or 2 disables the title but leaves loading possible, and
    // state 4 does the reverse.
    AddCommonFields(IDC_SCR_OPTIONS_TITLE, 3, 4);
    // Wired by hand because MakeButton accepts only handlers that are members of CScrPartEditor,
    // and OnImport belongs to this class. It shares mask 4 with the load button.
    if (CWnd* pWnd = GetViewWindow(); pWnd != nullptr && pWnd->GetDlgItem(IDC_SCR_PART_IMPORT) != nullptr) {
        auto* pImport = new CZVButtonField(IDC_SCR_PART_IMPORT);
        AddField(pImport);
        pImport->AddHandler<EVT_CLICK>(this, &CScrReportOptEditor::OnImport, IDC_SCR_PART_IMPORT);
        DisableFieldOnState(pImport, 4);
    }
    // The sub-editor gets the address of the part's own report list, not a separate list;
    // ImportFrom later adds through it.
    m_pList = new CScrRptListSubEdit(m_pOptions->GetInstrumentKind(), this, &m_pOptions->GetReportList());
    AttachFields();
    RefreshFieldStates();
}

CScrReportOptEditor::~CScrReportOptEditor() = default;

CStr CScrReportOptEditor::GetFileMask() const
{
    return GetScriptInstrumentKind(m_pOptions->GetInstrumentKind()).GetScriptReportOptionsFileMask();
}

bool CScrReportOptEditor::ImportFrom(const CFileSpec& spec)
{
    // A file that is not there (or holds no report options) imports
    // nothing and says so: it would otherwise be made up in memory empty.
    std::error_code ec;
    // The overload with an error code does not throw. A path that cannot be examined gives false
    // and ends in the same message as a missing file.
    if (!std::filesystem::exists(spec.GetPath().ToUtf8(), ec)) {
        LogPostErrorCode(NSubsetFile::ERR_NO_FILE, spec);
        return false;
    }
    // A temporary part, opened for reading with the same instrument kind and gone when this method
    // returns.
    CScrReportOpt other(m_pOptions->GetInstrumentKind(), m_pOptions->GetManager(), spec, Hub::ACCESS_READ);
    if (!other.IsValid()) {
        other.ReportOpenError();
        return false;
    }
    CSubsetFile* pFile = other.GetSubsetFile();
    // A file can open properly and still hold no report options. Its set of codes must contain the
    // code of this part, otherwise nothing is imported.
    if (pFile == nullptr || pFile->GetCodes().count(other.GetCode()) == 0) {
        LogPostErrorCode(NSubsetFile::ERR_NOT_FOUND, spec);
        return false;
    }
    m_pList->ImportReports(other.GetReportList());
    return true;
}

int CScrReportOptEditor::OnImport(zEvent*)
{
    const CFileSpec spec = Choose(kPartLoadPreset, IDS_IMPORT_TITLE, IDS_IMPORT_BUTTON, GetFileMask(), true);
    if (!spec.IsEmpty())
        ImportFrom(spec);
    return 0;
}

// ---- novice groups ---------------------------------------------------------------------------------------

CScrPartNoviceSubEditor::CScrPartNoviceSubEditor(CZVFormView* pView, CScrAnalysisCond* pConditions)
    : CSubEditor(pView), m_pView(pView), m_pPart(pConditions)
{
    // May leave m_pCombo null when the view lacks the control, hence the test before the refresh
    // below.
    AddCombo(IDC_SCR_CONDITIONS_COMBO,
             GetScriptInstrumentKind(pConditions->GetInstrumentKind()).GetScriptCondFileMask());
    // Always created editable, whereas the form editor asks for the state first.
    pConditions->GetScript().CreateEditor(static_cast<CZVBaseView*>(pView), true);
    // Fields can be attached only to an existing window. The combo is refreshed after that step.
    if (m_pView != nullptr && ::IsWindow(m_pView->GetSafeHwnd()))
        m_pView->AttachFields();
    if (m_pCombo != nullptr)
        m_pCombo->Refresh(true);
}

CScrPartNoviceSubEditor::CScrPartNoviceSubEditor(CZVFormView* pView, CScrReportOpt* pOptions)
    : CSubEditor(pView), m_pView(pView), m_pPart(pOptions)
{
    AddCombo(IDC_SCR_OPTIONS_COMBO,
             GetScriptInstrumentKind(pOptions->GetInstrumentKind()).GetScriptReportOptionsFileMask());
    m_pList = new CScrRptListSubEdit(pOptions->GetInstrumentKind(), pView, &pOptions->GetReportList());
}

CScrPartNoviceSubEditor::~CScrPartNoviceSubEditor() = default;

void CScrPartNoviceSubEditor::AddCombo(UINT nID, const CStr& mask)
{
    // The combo is optional: without a live window or the control in it, the group works with the
    // content's fields alone.
    if (m_pView == nullptr || !::IsWindow(m_pView->GetSafeHwnd()) || m_pView->GetDlgItem(static_cast<int>(nID)) == nullptr)
        return;
    m_pCombo = new CFileSelectComboField(nID, CFileSubsystem::GetDefaultLocation(), m_pPart->GetTitleText(), mask, true,
                                         CStr());
    AddField(m_pCombo);
    m_pView->DisableFieldOnState(m_pCombo, 3);
    m_pCombo->AddHandler<EVT_SELCHANGE>(this, &CScrPartNoviceSubEditor::OnChosen, nID);
}

// Same rule as in the form editor, 0 being failure, but on success the host view's fields are
// updated and the view is marked modified, as this group has no frame of its own.
bool CScrPartNoviceSubEditor::LoadChosen(const CFileSpec& spec)
{
    if (m_pPart->LoadFromFile(spec, Hub::ACCESS_READ) == 0) {
        LogPostErrorCode(FileErrorOf(*m_pPart), spec);
        return false;
    }
    if (m_pView != nullptr) {
        m_pView->UpdateAllFields();
        m_pView->SetModified(true);
    }
    return true;
}

int CScrPartNoviceSubEditor::OnChosen(zEvent*)
{
    CFileSpec spec;
    // The part is left alone unless the combo reports a selected file and its spec is not empty.
    if (m_pCombo != nullptr && m_pCombo->GetSelectedFile(spec, false) && !spec.IsEmpty())
        LoadChosen(spec);
    return 0;
}

// ---- registration ----------------------------------------------------------------------------------------

namespace {

// Returns 1 when an editor was created and 0 when the dialog template is not valid or the part is
// of neither type. The template is checked first, so no editor is built on a missing form. The new
// editor's pointer is not kept here.
WORD EditPart(CScrSideRecordPart& part, CContainer* pContainer)
{
    if (auto* pConditions = dynamic_cast<CScrAnalysisCond*>(&part)) {
        if (!CDialogTemplateSize(IDD_SCR_CONDITIONS).IsValid())
            return 0;
        new CScrAnalysisCondEditor(pConditions, pContainer);
        return 1;
    }
    if (auto* pOptions = dynamic_cast<CScrReportOpt*>(&part)) {
        if (!CDialogTemplateSize(IDD_SCR_REPORT_OPTIONS).IsValid())
            return 0;
        new CScrReportOptEditor(pOptions, pContainer);
        return 1;
    }
    return 0;
}

CSubEditor* CreatePartNovice(CScrSideRecordPart& part, CZVBaseView* pView)
{
    // The groups need a form view for their fields. The cast also turns a null view into a null
    // result.
    auto* pForm = dynamic_cast<CZVFormView*>(pView);
    if (pForm == nullptr)
        return nullptr;
    if (auto* pConditions = dynamic_cast<CScrAnalysisCond*>(&part))
        return new CScrPartNoviceSubEditor(pForm, pConditions);
    if (auto* pOptions = dynamic_cast<CScrReportOpt*>(&part))
        return new CScrPartNoviceSubEditor(pForm, pOptions);
    return nullptr;
}

WORD EditInformation(CScrSampleInfo& info, CContainer* pContainer, CCoordSubset* pTestFile, CScrTestFileParts* pParts)
{
    if (!CDialogTemplateSize(IDD_SCR_SMPINFO).IsValid())
        return 0;
    new CScrSmpInfoEditor(&info, pContainer, pTestFile, pParts);
    return 1;
}

CSubEditor* CreateInformationNovice(CScrSampleInfo& info, CZVBaseView* pView)
{
    return pView != nullptr ? new CScrSmpInfoNoviceGroup(pView, info) : nullptr;
}

// This library's editor rows (core/EditorRegistry.h).
const CEditorRows kScrPartRows(
    "servicetest/editors",
    {RecordEditorRow(CScrAnalysisCond::kAnalyzerCode, CScrSideRecordPart::SEditorHooks{&EditPart, &CreatePartNovice}),
     RecordEditorRow(CScrAnalysisCond::kDegasCode, CScrSideRecordPart::SEditorHooks{&EditPart, &CreatePartNovice}),
     RecordEditorRow(CScrReportOpt::kAnalyzerCode, CScrSideRecordPart::SEditorHooks{&EditPart, &CreatePartNovice}),
     RecordEditorRow(CScrReportOpt::kDegasCode, CScrSideRecordPart::SEditorHooks{&EditPart, &CreatePartNovice}),
     RecordEditorRow(CScrSampleInfo::kDataId,
                     CScrSampleInfo::SEditorHooks{&EditInformation, &CreateInformationNovice})});

} // namespace

// The simple edit of a script sample installs itself.
void InstallScrSimpleSampleEditor();

void InstallScrTestEditors()
{
    // Analyzer and degas codes share one pair of hooks, because the hooks tell conditions from
    // report options by type and not by code.
    kScrPartRows.Install();
    InstallScrSimpleSampleEditor();
}
