/*
 * Shows one script sample in a single window and lets its test definition be loaded from another
 * file or the sample be saved to one. The constructor creates the window, lets the sample's three
 * parts add their fields, adds the buttons and only then attaches and fills everything. Each
 * button picks a file with Choose and passes it to LoadFrom or SaveAs, which report failures
 * themselves. The editor rows connect the window with the analyzer and degas kinds of sample, and
 * InstallScrSimpleSampleEditor installs them.
 */
#include "servicetest/editors/ScrSimpleSampleEditor.h"

#include "analysiscond/editors/EditorSupport.h"
#include "core/DataLocation.h"
#include "core/EditorRegistry.h"
#include "core/Event.h"
#include "core/Logger.h"
#include "scripts/ScrInstrumentKind.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrReportOpt.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ScrSampleInfo.h"
#include "storage/FileSubsystem.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/FileSelector.h"
#include "ui/ZVButtonField.h"

namespace {

constexpr LONG kSampleLoadPreset = 3;
constexpr LONG kSampleSavePreset = 14;
constexpr UINT IDS_SAMPLE_LOAD_TITLE = 4420;
constexpr UINT IDS_SAMPLE_LOAD_BUTTON = 4820;
constexpr UINT IDS_SAMPLE_SAVE_TITLE = 4427;
constexpr UINT IDS_SAMPLE_SAVE_BUTTON = 4812;
constexpr UINT IDS_SAMPLE_SAVE_FAILED = 4402;
// Bits 0 to 2: a state of 4 disables the load button, as 4 & 7 is not 0, while a state of 8 does
// not, as 8 & 7 is 0.
constexpr WORD kLoadStateMask = 7;

} // namespace

CScrSimpleSampleEditor::CScrSimpleSampleEditor(CScrSample* pSample, CWnd* pParent)
    : CZVIEditor(IDD_SCR_SIMPLE_SAMPLE, AsContainer(pParent), pSample, pSample->GetHub(), nullptr),
      m_pSample(pSample),
      m_EditedFile(pSample->GetFileSpec())
{
    // The window has to exist first, since the button code below looks for its controls in it.
    CreatePageWindow(this, pParent, IDD_SCR_SIMPLE_SAMPLE);
    pSample->GetScrSampleInfo()->CreateNoviceSubEditor(this);
    pSample->GetConditions()->CreateNoviceSubEditor(this);
    pSample->GetReportOptions()->CreateNoviceSubEditor(this);
    if (GetDlgItem(IDC_SCR_SAMPLE_LOAD) != nullptr) {
        auto* pLoad = new CZVButtonField(IDC_SCR_SAMPLE_LOAD);
        AddField(pLoad);
        pLoad->AddHandler<EVT_CLICK>(this, &CScrSimpleSampleEditor::OnLoad, IDC_SCR_SAMPLE_LOAD);
        DisableFieldOnState(pLoad, kLoadStateMask);
    }
    if (GetDlgItem(IDC_SCR_SAMPLE_SAVE_AS) != nullptr) {
        auto* pSave = new CZVButtonField(IDC_SCR_SAMPLE_SAVE_AS);
        AddField(pSave);
        pSave->AddHandler<EVT_CLICK>(this, &CScrSimpleSampleEditor::OnSaveAs, IDC_SCR_SAMPLE_SAVE_AS);
    }
    AttachFields();
    // Only an answer of 1 counts as a known state; otherwise no state rule is applied here.
    WORD nState = 0;
    if (QueryStateWord(*this, nState) == 1)
        ApplyFieldStateRules(nState, true);
    UpdateAllFields();
}

CScrSimpleSampleEditor::~CScrSimpleSampleEditor() = default;

// The result is empty when the chooser is cancelled or nothing is selected, which is how OnLoad
// and OnSaveAs know to do nothing.
CFileSpec CScrSimpleSampleEditor::Choose(LONG nPreset, UINT nTitleId, UINT nButtonId)
{
    const CStr mask = GetScriptInstrumentKind(m_pSample->GetInstrumentKind()).GetScriptSampleFileMask();
    SFileSelectorPreset preset = *GetFileSelectorPreset(nPreset);
    preset.m_strTitle = CStr(nTitleId);
    preset.m_strButtonText = CStr(nButtonId);
    preset.m_strFileMask = mask;
    CFileSpec start;
    CDataLocation* pScripts = GetFileSubsystem() != nullptr ? GetFileSubsystem()->GetScriptsLocation() : nullptr;
    if (pScripts != nullptr)
        start.SetDirectoryPath(pScripts->GetFolder());
    start.SetFileName(mask);
    CFileSelector chooser(&preset, start, pScripts, 0, CStr(), GetViewWindow());
    chooser.AddFileTypeByMask(mask);
    chooser.DoModal();
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return CFileSpec();
    return CFileSpec(chooser.GetFirstSelectedFile());
}

bool CScrSimpleSampleEditor::LoadFrom(const CFileSpec& spec)
{
    if (!m_pSample->ReplaceParts(spec)) {
        LogPostErrorCode(m_pSample->GetLastFileError(), spec);
        return false;
    }
    // The parts now hold other values, so the fields are filled from them again before the editor
    // is marked modified.
    UpdateAllFields();
    SetModified(true);
    return true;
}

// A 0 from SaveToFile means failure; the editor is then marked modified, so the sample still
// counts as unsaved. After success the flag is left as it was.
bool CScrSimpleSampleEditor::SaveAs(const CFileSpec& spec)
{
    if (m_pSample->SaveToFile(spec) == 0) {
        LogPostErrorId(IDS_SAMPLE_SAVE_FAILED);
        SetModified(true);
        return false;
    }
    return true;
}

int CScrSimpleSampleEditor::OnLoad(zEvent*)
{
    const CFileSpec spec = Choose(kSampleLoadPreset, IDS_SAMPLE_LOAD_TITLE, IDS_SAMPLE_LOAD_BUTTON);
    if (!spec.IsEmpty())
        LoadFrom(spec);
    return 0;
}

int CScrSimpleSampleEditor::OnSaveAs(zEvent*)
{
    const CFileSpec spec = Choose(kSampleSavePreset, IDS_SAMPLE_SAVE_TITLE, IDS_SAMPLE_SAVE_BUTTON);
    if (!spec.IsEmpty())
        SaveAs(spec);
    return 0;
}

namespace {

WORD OpenSimpleEditor(CScrSample& sample, CContainer* pContainer)
{
    // Checked before anything is built: without the dialog template no window is created, and the
    // 0 tells the caller so.
    if (!CDialogTemplateSize(IDD_SCR_SIMPLE_SAMPLE).IsValid())
        return 0;
    new CScrSimpleSampleEditor(&sample, pContainer);
    return 1;
}

// This library's editor rows (core/EditorRegistry.h): one per kind of
// script sample.
const CEditorRows kScrSimpleSampleRows(
    "servicetest/editors",
    {RecordEditorRow(CScrSample::CodeOfKind(CScrInstrumentKind::KIND_ANALYZER), CScrSample::SEditorHooks{&OpenSimpleEditor}),
     RecordEditorRow(CScrSample::CodeOfKind(CScrInstrumentKind::KIND_DEGAS), CScrSample::SEditorHooks{&OpenSimpleEditor})});

} // namespace

void InstallScrSimpleSampleEditor() { kScrSimpleSampleRows.Install(); }
