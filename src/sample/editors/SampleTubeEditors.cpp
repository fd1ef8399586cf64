/*
 * Edits a sample tube at three levels: a sub-editor for its values, a picker that loads a whole
 * tube file, and a window that joins both. The fields are bound straight to members of the tube's
 * data, so a load or an import writes the data first, then has the view refresh its fields and
 * marks it modified. The form number of the data decides which value fields are built. The
 * sub-editors keep plain pointers to the tube or its data, which must outlive them. The hooks at
 * the end let the tube class open these editors without knowing them.
 */
#include "sample/editors/SampleTubeEditors.h"

#include <memory>

#include "analysiscond/editors/EditorSupport.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "collecteddata/SampleTubeData.h"
#include "core/DataLocation.h"
#include "core/Defaults.h"
#include "core/EditorRegistry.h"
#include "core/Event.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "sample/GasAdsSample.h"
#include "sample/SampleTube.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "storage/SubsetFile.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/FileLibraries.h"
#include "ui/FileSelectCombo.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"

namespace {

constexpr LONG kTubeFileKind = 8;
constexpr LONG kImportChooserPreset = 3;
constexpr LONG kSampleLibraryCategory = 5;
constexpr int kImportSampleLocation = 27;
constexpr LONG kTubeEditorReadMode = 3;

bool IsServiceMode()
{
    // Without a defaults object the answer is false, which keeps the system volumes out of the
    // form.
    const CDefaults* pDefaults = GetDefaults();
    return pDefaults && pDefaults->IsServiceMode();
}

// The read-only rule (a, b), which acts only in the secured mode.
void TubeReadOnlyRule(CSubEditor& group, CZVField* pField, bool bFirst, bool bSecond)
{
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        group.DisableFieldWhenReadOnly(pField, bFirst, bSecond);
}

// A picker of the tube files of the family of the tube's file, showing the
// tube's description.
CFileSelectComboField* MakeTubePicker(UINT nID, CSampleTube& tube)
{
    CStr requiredType;
    // The family is attribute 0 of the tube's own file; a tube without a file leaves the type
    // empty.
    if (CSubsetFile* pFile = tube.GetSubsetFile())
        requiredType = pFile->GetAttribute(0);
    CDataLocation* pLocation = nullptr;
    if (CFileSubsystem* pFiles = GetFileSubsystem())
        pLocation = pFiles->GetFileTypeRecord(kTubeFileKind);
    // Reached when there is no file subsystem or when it has no record for this kind of file.
    if (!pLocation)
        pLocation = CFileSubsystem::GetDefaultLocation();
    // The picker gets the address of the description inside the tube, so the tube must outlive it.
    return new CFileSelectComboField(nID, pLocation, &tube.GetData().m_Description, CStr(CSampleTube::kFileMask),
                                     true, requiredType);
}

CFileManager* ManagerOf(CCoordSubset* pPart)
{
    // Prefers the manager of the root that the part belongs to. A null part, a part without a root
    // and a root without a manager all fall back to the global one.
    CFileManager* pManager = pPart && pPart->GetRoot() ? pPart->GetRoot()->GetManager() : nullptr;
    return pManager ? pManager : GetFileManager();
}

} // namespace

// ---- tube values -------------------------------------------------------------------------------------

CSampleTubeDataEditor::CSampleTubeDataEditor(CSampleTubeData* pData, CZVBaseView* pView)
    : CSubEditor(pView), m_pData(pData)
{
    // Without data or a view the editor stays empty, and ImportFreeSpaceFrom tests both pointers
    // again for that reason.
    if (!m_pData || !pView)
        return;
    const WORD nForm = m_pData->GetFormId();
    // Adds a field, applies the read-only rule to it and hands it back, so that the caller can go
    // on setting it up.
    auto add = [this](CZVField* pField, bool bFirst, bool bSecond) {
        AddField(pField);
        TubeReadOnlyRule(*this, pField, bFirst, bSecond);
        return pField;
    };
    add(new CZVCheckField(IDC_TUBE_FLAG1, reinterpret_cast<WORD*>(&m_pData->m_TubeFlag1)), true, true);
    add(new CZVCheckField(IDC_TUBE_FLAG2, reinterpret_cast<WORD*>(&m_pData->m_TubeFlag2)), true, true);
    if (nForm == IDD_TUBE_GEOMETRY) {
        add(new CZVNumericEditField<double>(IDC_TUBE_VOLUME, &m_pData->m_TubeVolume), true, false);
        add(new CZVRadioField(IDC_TUBE_STEM_FIRST, IDC_TUBE_STEM_LAST, &m_pData->m_StemSize), true, true);
        // The system volumes can be edited only when the tube has such data and the program is in
        // service mode; either one alone is not enough.
        m_bSystemFields = m_pData->m_HasSystemData != 0 && IsServiceMode();
        if (m_bSystemFields) {
            new CSampleTubeSystemDataEditor(&m_pData->m_SystemData, pView);
        } else if (CWnd* pWnd = dynamic_cast<CWnd*>(pView)) {
            // No fields are made for these controls, so they are hidden one by one; ids that the
            // form does not have are skipped.
            for (UINT nID = IDC_TUBE_SYSTEM_FIRST; nID <= IDC_TUBE_SYSTEM_LAST; ++nID)
                if (CWnd* pItem = pWnd->GetDlgItem(static_cast<int>(nID)))
                    pItem->ShowWindow(SW_HIDE);
        }
        // The geometry form ends here: the free-space, seal and import fields below are for the
        // other forms.
        return;
    }
    add(new CZVNumericEditField<double>(IDC_TUBE_WARM, &m_pData->m_WarmFreeSpace, 0, 117), true, false);
    add(new CZVNumericEditField<double>(IDC_TUBE_COLD, &m_pData->m_ColdFreeSpace, 0, 118), true, false);
    // Asked once here, but it matters only to the entered form; the mode 1 form shows the factor
    // whatever the answer.
    const bool bNonIdeality = m_pData->HasCapability(CSampleTubeData::kCapNonIdealityRow);
    if (nForm == IDD_TUBE_ENTERED) {
        CZVField* pFactor = add(new CZVNumericEditField<double>(IDC_TUBE_NONIDEALITY, &m_pData->m_NonIdeality),
                                true, false);
        // The field is made and then hidden. Control 119, which the mode 1 form ties to this field
        // through its constructor, is not passed here and has to be hidden separately, or it would
        // stay behind alone.
        if (!bNonIdeality) {
            pFactor->Show(false);
            pView->ShowControl(119, SW_HIDE);
        }
    } else if (nForm == IDD_TUBE_MODE1) {
        add(new CZVNumericEditField<double>(IDC_TUBE_NONIDEALITY, &m_pData->m_NonIdeality, 0, 119), true, false);
    }
    auto* pSeal = new CZVRadioField(IDC_TUBE_SEAL_FIRST, IDC_TUBE_SEAL_LAST, &m_pData->m_SealType);
    add(pSeal, true, false);
    // Only the button after the first one gets the other text, and only on the entered form; the
    // value it stands for is unchanged.
    if (nForm == IDD_TUBE_ENTERED && m_pData->HasCapability(CSampleTubeData::kCapAltSealText))
        if (CWnd* pWnd = dynamic_cast<CWnd*>(pView))
            if (CWnd* pMiddle = pWnd->GetDlgItem(IDC_TUBE_SEAL_FIRST + 1))
                pMiddle->SetWindowText(CStr(IDS_TUBE_SEAL_ALT).ToU16String());
    // The last seal choice is withdrawn only when both capabilities are present; with one of them
    // it stays available.
    if (nForm == IDD_TUBE_MODE1 && m_pData->HasCapability(1024) &&
        m_pData->HasCapability(CSampleTubeData::kCapEnteredFreeSpace)) {
        pSeal->EnableButton(IDC_TUBE_SEAL_LAST, false);
        pSeal->ShowButton(IDC_TUBE_SEAL_LAST, false);
    }
    auto* pImport = new CZVButtonField(IDC_TUBE_IMPORT);
    add(pImport, true, false);
    // A click leads through the file chooser to ImportFreeSpaceFrom, which does the actual
    // copying.
    pImport->AddHandler<EVT_CLICK>(this, &CSampleTubeDataEditor::OnImportFreeSpace, IDC_TUBE_IMPORT);
}

CSampleTubeDataEditor::~CSampleTubeDataEditor() = default;

int CSampleTubeDataEditor::OnImportFreeSpace(zEvent* /*pEvt*/)
{
    // This is a copy, so the title, button text and mask set below do not reach the shared preset.
    SFileSelectorPreset preset = *GetFileSelectorPreset(kImportChooserPreset);
    preset.m_strTitle = CStr(IDS_TUBE_IMPORT_TITLE);
    preset.m_strButtonText = CStr(IDS_TUBE_IMPORT_BUTTON);
    preset.m_strFileMask = CStr(u"*.SMP");
    CDataLocation* pLocation = nullptr;
    if (CFileSubsystem* pFiles = GetFileSubsystem())
        pLocation = pFiles->GetFileTypeRecord(kImportSampleLocation);
    if (!pLocation)
        pLocation = CFileSubsystem::GetDefaultLocation();
    CFileSpec start;
    // Starts in the sample library when it is available and has a path, otherwise in the default
    // location's folder. With neither, the start holds just the file mask.
    if (IsShellLibraryAvailable(kSampleLibraryCategory) && !GetLibraryPath(kSampleLibraryCategory).IsEmpty())
        start = CFileSpec(GetLibraryPath(kSampleLibraryCategory));
    else if (CDataLocation* pCurrent = CFileSubsystem::GetDefaultLocation())
        start.SetDirectoryPath(pCurrent->GetFolder());
    start.SetFileName(u"*.SMP");
    CFileSelector chooser(&preset, start, pLocation, 0, CStr(), dynamic_cast<CWnd*>(m_pOwner));
    chooser.AddFileTypeByMask(CStr(u"*.SMP"));
    chooser.DoModal();
    // A nonzero result and an empty selection both end without an import. The handler answers 1 on
    // every path, even when the import itself fails.
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return 1;
    ImportFreeSpaceFrom(CFileSpec(chooser.GetFirstSelectedFile()));
    return 1;
}

// Opens the chosen file as a temporary sample, computes its free-space terms and copies them with
// the non-ideality factor into the tube's data. Every failure returns before the first value is
// stored, so the tube then keeps its old values. The temporary sample is released on return.
bool CSampleTubeDataEditor::ImportFreeSpaceFrom(const CFileSpec& spec)
{
    // A name without a file would open as a new sample with default values.
    if (!m_pData || !spec.Exists())
        return false;
    auto pSample = std::make_unique<CGasAdsSample>(ManagerOf(m_pData->GetOwnerPart()), spec, kTubeEditorReadMode);
    CGasAdsCollectedData* pData = pSample->IsValid() ? pSample->GetGasAdsCollectedData() : nullptr;
    if (!pData)
        return false;   // the temporary sample goes in any case
    double dWarm = 0.0;
    double dCold = 0.0;
    pData->ComputeFreeSpaceTerms(dWarm, dCold);
    m_pData->m_WarmFreeSpace.SetStoredValue(dWarm);
    m_pData->m_ColdFreeSpace.SetStoredValue(dCold);
    m_pData->m_NonIdeality.SetStoredValue(pData->GetNonIdealityFactor());
    // The values went into the data behind the fields, so the view has to reload them and be told
    // of the change. Without an owner the data is still updated.
    if (m_pOwner) {
        m_pOwner->UpdateAllFields();
        m_pOwner->SetModified(true);
    }
    return true;
}

CSampleTubeSystemDataEditor::CSampleTubeSystemDataEditor(CSampleTubeSystemData* pData, CZVBaseView* pView)
    : CSubEditor(pView), m_pData(pData)
{
    if (!m_pData)
        return;
    // The control ids run row by row with three to a row: row 1, size 2 gets the first id plus 3 *
    // 1 + 2 = 5. More than three stem sizes would make the ids of neighbouring rows collide. The
    // loops go down each size's column first, so the fields are added in that order, not in id
    // order.
    for (int s = 0; s < CSampleTubeSystemData::kStemSizes; ++s)
        for (int r = 0; r < CSampleTubeSystemData::kRows; ++r)
            AddField(new CZVNumericEditField<double>(static_cast<UINT>(IDC_TUBE_STEM_VOLUME_FIRST + 3 * r + s),
                                                     &m_pData->m_StemVolumes[r][s]));
}

CSampleTubeSystemDataEditor::~CSampleTubeSystemDataEditor() = default;

// ---- pickers -------------------------------------------------------------------------------------------

bool LoadTubeFromPicker(CSampleTube& tube, CFileSelectComboField& picker, CZVBaseView& view, bool bWholeFrame)
{
    // Both pickers come through here. The file is loaded into the existing tube object, so the
    // fields bound to it stay valid and need only a refresh.
    CFileSpec spec;
    if (!picker.GetSelectedFile(spec, false) || spec.IsEmpty())
        return false;
    // An answer of 0 means the load failed: the tube's error is posted with the file, and the view
    // is neither refreshed nor marked modified.
    if (tube.LoadFromFile(spec, kTubeEditorReadMode) == 0) {
        LogPostErrorCode(tube.GetFileError(), spec);
        return false;
    }
    auto* pEditor = dynamic_cast<Editor*>(&view);
    // Refreshing the whole frame needs a view that is also an Editor with a container; otherwise
    // the flag has no effect and just this view is refreshed.
    CContainer* pFrame = bWholeFrame && pEditor ? pEditor->GetOwnerContainer() : nullptr;
    if (pFrame)
        pFrame->UpdateAllViews();
    else
        view.UpdateAllFields();
    view.SetModified(true);
    return true;
}

CNoviceSampleTubeEditor::CNoviceSampleTubeEditor(CZVBaseView* pView, CSampleTube* pTube, UINT nControlId)
    : CSubEditor(pView), m_pTube(pTube)
{
    // No picker is made without a view and a tube, so SetText and OnFileChosen test for one before
    // they use it.
    if (!pView || !m_pTube)
        return;
    m_pPicker = MakeTubePicker(nControlId, *m_pTube);
    AddField(m_pPicker);
    TubeReadOnlyRule(*this, m_pPicker, true, false);
    pView->SetActiveField(m_pPicker);
    pView->AttachFields();
    m_pPicker->AddHandler<EVT_SELCHANGE>(this, &CNoviceSampleTubeEditor::OnFileChosen, nControlId);
}

CNoviceSampleTubeEditor::~CNoviceSampleTubeEditor() = default;

void CNoviceSampleTubeEditor::SetText(const CStr& text)
{
    if (m_pPicker)
        m_pPicker->SetBoundText(text);
}

int CNoviceSampleTubeEditor::OnFileChosen(zEvent* /*pEvt*/)
{
    // Refreshes only the view that holds the picker, whereas the full editor's own picker
    // refreshes every view of its frame.
    if (m_pPicker && m_pOwner)
        LoadTubeFromPicker(*m_pTube, *m_pPicker, *m_pOwner, false);
    return 0;
}

// ---- full editor ------------------------------------------------------------------------------------

CSampleTubeEditor::CSampleTubeEditor(UINT nFormId, CSampleTube* pTube, CWnd* pParent)
    : SEditedFileSpec{pTube ? pTube->GetFileSpec() : CFileSpec()},
      CZVIEditor(nFormId, AsContainer(pParent), pTube, pTube ? pTube->GetHub() : nullptr,
                 pTube ? &m_EditedFileSpec : nullptr),
      m_pTube(pTube)
{
    // SEditedFileSpec has to stand before CZVIEditor among the base classes, because CZVIEditor's
    // constructor is given the address of the file spec. The window is created first here, since
    // the GetDlgItem tests below look for its controls.
    CreatePageWindow(this, pParent, nFormId);
    if (!m_pTube)
        return;
    // The form's template decides which pickers exist: each is made only when its control is
    // there, while the value editor is made for every tube.
    if (GetDlgItem(IDC_TUBE_NOVICE))
        new CNoviceSampleTubeEditor(this, m_pTube, IDC_TUBE_NOVICE);
    m_pDataEditor = new CSampleTubeDataEditor(&m_pTube->GetData(), this);
    if (GetDlgItem(IDC_TUBE_PICKER)) {
        m_pPicker = MakeTubePicker(IDC_TUBE_PICKER, *m_pTube);
        AddField(m_pPicker);
        m_pPicker->AddHandler<EVT_SELCHANGE>(this, &CSampleTubeEditor::OnFileChosen, IDC_TUBE_PICKER);
    }
    // The novice editor has already called this for its own picker; the fields added after it need
    // this second call.
    AttachFields();
    WORD nState = 0;
    // When the query answers 0 there is no state to go by, and the fields stay as the steps above
    // left them.
    if (QueryStateWord(*this, nState) != 0)
        ApplyFieldStateRules(nState, false);
}

CSampleTubeEditor::~CSampleTubeEditor() = default;

int CSampleTubeEditor::OnFileChosen(zEvent* /*pEvt*/)
{
    if (m_pPicker)
        LoadTubeFromPicker(*m_pTube, *m_pPicker, *this, true);
    return 1;
}

// ---- registration ------------------------------------------------------------------------------------

namespace {

CSampleTube::SEditorHooks SampleTubeEditors()
{
    CSampleTube::SEditorHooks hooks;
    hooks.pEdit = [](CSampleTube& tube, CContainer* pContainer) -> WORD {
        const WORD nForm = tube.GetFormId();
        // A form number without a valid dialog template answers 0 and opens nothing; 1 means that
        // the window was created.
        if (!CDialogTemplateSize(nForm).IsValid())
            return 0;
        new CSampleTubeEditor(nForm, &tube, pContainer);
        return 1;
    };
    hooks.pCreateEditor = [](CSampleTube& tube, CZVBaseView* pView) -> CSubEditor* {
        return new CSampleTubeDataEditor(&tube.GetData(), pView);
    };
    hooks.pCreateNovice = [](CSampleTube& tube, CZVBaseView* pView, UINT nControlId) -> CSubEditor* {
        return new CNoviceSampleTubeEditor(pView, &tube, nControlId);
    };
    return hooks;
}

// This library's editor rows (core/EditorRegistry.h).
const CEditorRows kSampleTubeRows("sample/editors", {RecordEditorRow(CSampleTube::kDataId, SampleTubeEditors())});

} // namespace

void RegisterSampleTubeEditors()
{
    // The rows are a static object of this file, so call this only after static initialisation,
    // not from another static object's constructor.
    kSampleTubeRows.Install();
}
