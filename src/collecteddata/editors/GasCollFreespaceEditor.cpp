/*
 * Builds the free-space form over a part that it edits in place. The constructor binds the fields
 * to members of the part or of its collected data and sets the rules by which the mode and method
 * radio groups enable the rest; only the cold value of the full form passes through a plain
 * double. AttachFields brings the texts and button states up to date, and each event handler
 * refreshes what depends on it and ends in the hook OnFreeSpaceChanged. The fluid-property model
 * and its file name belong to the collected data reached through Data(); without that data no file
 * is read or written.
 */
#include "collecteddata/editors/GasCollFreespaceEditor.h"

#include <cmath>

#include "collecteddata/GasAdsCollectedData.h"
#include "collecteddata/GasCollFreespace.h"
#include "core/DataLocation.h"
#include "core/Event.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "gas/FluidPropertyModel.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "platform/ui/Shell.h"
#include "storage/CoordSubset.h"
#include "storage/FileSubsystem.h"
#include "ui/ActionField.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVStaticField.h"

namespace {

constexpr LONG CAP_HIGH_RANGE = 1034;
constexpr LONG CAP_FLUID_FILES = 1050;
constexpr LONG CAP_METHOD_CHOICE = 1056;
constexpr WORD kStateMask = 6;
constexpr LONG kImportPreset = 1;
constexpr LONG kExportPreset = 2;
constexpr int kFlagMultipleFiles = 9;
constexpr int kFlagMustExist = 10;

// The measured texts: enabled while one of the buttons is chosen and both
// values were measured.
struct SMeasuredRule : public NZVActionField::SEnableIf {
    SMeasuredRule(const CGasCollFreespace* pPart, bool bFullForm) : m_pPart(pPart), m_bFullForm(bFullForm) {}
    int Evaluate() override
    {
        const bool bMeasured = m_pPart->m_bWarmMeasured != 0 && m_pPart->m_bColdMeasured != 0;
        const WORD nMode = m_pPart->m_eMode;
        const bool bChosen = nMode == 0 || (nMode == 1 && !m_bFullForm);
        // Zero is the enabling result. With both values measured, mode 0 gives 0 on every form,
        // mode 1 gives 0 on the short forms but 1 on the full form, and mode 2 gives 1 everywhere.
        return bMeasured && bChosen ? 0 : 1;
    }
    const CGasCollFreespace* m_pPart;
    bool m_bFullForm;
};

// Adds nLeft and nRight to the two edges of a control. Equal amounts shift it, while 0 and 10 keep
// the left edge and widen it by 10. The amounts are relative to the present position, so a second
// call moves the control again.
void MoveEdges(CWnd* pView, UINT nID, int nLeft, int nRight)
{
    CWnd* pWnd = pView->GetDlgItem(static_cast<int>(nID));
    if (!pWnd)
        return;
    CRect rect;
    pWnd->GetWindowRect(&rect);
    if (rect.IsRectEmpty())
        return;
    // MoveWindow on a child takes the parent's client coordinates, but GetWindowRect delivers
    // screen coordinates.
    pView->ScreenToClient(&rect);
    rect.left += nLeft;
    rect.right += nRight;
    pWnd->MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), FALSE);
}

} // namespace

CGasCollFreespaceEditor::CGasCollFreespaceEditor(UINT nTemplateId, CGasCollFreespace* pPart, CWnd* pParent,
                                                 const CFileSpec* pFileSpec)
    : CGasCollFreespaceEditor(nTemplateId, nTemplateId, pPart, pParent, pFileSpec)
{
}

// A null part leaves the form without fields, so every method that can run afterwards has to test
// m_pPart or the field pointers before using them.
CGasCollFreespaceEditor::CGasCollFreespaceEditor(UINT nTemplateId, UINT nLayoutId, CGasCollFreespace* pPart,
                                                 CWnd* pParent, const CFileSpec* pFileSpec)
    : COptionEditorBase(nTemplateId, pPart ? pPart->GetOwnerPart() : nullptr, pPart, pParent, pFileSpec),
      m_pPart(pPart), m_bFullForm(nLayoutId == IDD_COLL_FREESPACE_FULL)
{
    if (!m_pPart)
        return;
    // Button indexes are the mode values: the short forms end at 104 - 100 = 4 and the full form
    // at 107 - 100 = 7. A stored mode 5 opened on a short form is therefore changed to 0 in the
    // part itself, not just in the display.
    const int nLastMode = m_bFullForm ? IDC_FS_MODE_LAST_FULL : IDC_FS_MODE_LAST;
    // The radio group shows a mode without a button as the first.
    if (m_pPart->m_eMode > nLastMode - IDC_FS_MODE_FIRST)
        m_pPart->m_eMode = 0;
    m_pModeField = new CZVRadioField(IDC_FS_MODE_FIRST, nLastMode, &m_pPart->m_eMode);
    AddField(m_pModeField);
    DisableFieldWhenReadOnly(m_pModeField, true, true);
    m_pModeField->AddHandler<EVT_CLICK>(this, &CGasCollFreespaceEditor::OnModeClicked, IDC_FS_MODE_FIRST);

    ApplyModeButtons();

    auto measuredText = [this](UINT nID) {
        auto* pText = new CZVStaticField(nID);
        AddField(pText);
        DisableFieldOnState(pText, kStateMask);
        // The rule object is shared between m_Rules and the mode field. It reads the part each
        // time it is evaluated, so later changes of the measured flags need no new rule.
        m_Rules.push_back(std::make_shared<SMeasuredRule>(m_pPart, m_bFullForm));
        m_pModeField->AddRule(pText, m_Rules.back());
        return pText;
    };
    auto entered = [this](CZVNumericEditField<double>* pField) {
        AddField(pField);
        DisableFieldOnState(pField, kStateMask);
        DisableFieldWhenReadOnly(pField, true, true);
        pField->SetOption(true);
        pField->AddHandler<EVT_COMMIT>(this, &CGasCollFreespaceEditor::OnValueCommitted, pField->GetID());
        // Entered values are open to editing in mode 2 only, the third button of the group.
        m_pModeField->EnableWhenChecked(pField, IDC_FS_MODE_FIRST + 2);
        return pField;
    };
    m_pColdText = measuredText(IDC_FS_MEASURED_COLD);
    if (!m_bFullForm) {
        m_pWarmText = measuredText(IDC_FS_MEASURED_WARM);
        m_pWarmField = entered(new CZVNumericEditField<double>(IDC_FS_WARM, &m_pPart->m_EnteredWarm, 109, 110));
    }
    if (m_bFullForm) {
        // The plain correction is limited to -10 to 10. A stored value outside that range, such as
        // 25, is set to 0 before the field is bound, so the field never starts beyond its own
        // limits; exactly 10 is kept.
        if (std::fabs(m_pPart->m_EnteredCold.GetValue()) > 10.0)
            m_pPart->m_EnteredCold.SetStoredValue(0.0);
        // The field edits this copy and not the part. OnValueCommitted has to write it back, or
        // the entry would be lost.
        m_dPlainCold = m_pPart->m_EnteredCold.GetValue();
        auto* pCold = new CZVNumericEditField<double>(IDC_FS_COLD, &m_dPlainCold, 9, 4, 0, 113);
        pCold->SetLimits(-10.0, 10.0);
        m_pColdField = entered(pCold);
    } else {
        m_pColdField = entered(new CZVNumericEditField<double>(IDC_FS_COLD, &m_pPart->m_EnteredCold, 112, 113));
    }
    // The offset is display only: its text is made once here and no later refresh renews it.
    if (HasControl(IDC_FS_PORT_VOLUME)) {
        auto* pPort = new CZVStaticField(IDC_FS_PORT_VOLUME);
        AddField(pPort);
        CStr text;
        m_pPart->m_PortVolume.FormatWithUnits(text, 0);
        pPort->SetText(text);
    }
    if (!m_bFullForm) {
        if (HasCapability(CAP_HIGH_RANGE)) {
            static_cast<CZVNumericEditField<double>*>(m_pColdField)->SetCompanionText(CStr(IDS_FS_COLD_CAPTION_HIGH));
            static_cast<CZVNumericEditField<double>*>(m_pWarmField)->SetCompanionText(CStr(IDS_FS_WARM_CAPTION_HIGH));
        }
        // The flag is the button index: 0 selects the fluid-property model and 1 the non-ideality
        // factor. The controls below are enabled by the button they belong to.
        m_pMethodField = new CZVRadioField(IDC_FS_BY_MODEL, IDC_FS_BY_FACTOR, &m_pPart->m_bUseNonIdealityFactor);
        AddField(m_pMethodField);
        m_pMethodField->AddHandler<EVT_CLICK>(this, &CGasCollFreespaceEditor::OnMethodClicked, IDC_FS_BY_MODEL);
        CGasAdsCollectedData* pData = Data();
        // The check field binds to a flag inside the collected data, so it can exist only when the
        // part's owner is such an object.
        if (pData) {
            auto* pInUse = new CZVCheckField(IDC_FS_MODEL_IN_USE, pData->GetFluidData().GetUseFlagRef());
            AddField(pInUse);
            m_pMethodField->EnableWhenChecked(pInUse, IDC_FS_BY_MODEL);
            pInUse->AddHandler<EVT_CLICK>(this, &CGasCollFreespaceEditor::OnModelInUseClicked, IDC_FS_MODEL_IN_USE);
        }
        auto* pImport = new CZVButtonField(IDC_FS_IMPORT);
        AddField(pImport);
        m_pMethodField->EnableWhenChecked(pImport, IDC_FS_BY_MODEL);
        pImport->AddHandler<EVT_CLICK>(this, &CGasCollFreespaceEditor::ImportFluidPropertyFile, IDC_FS_IMPORT);
        auto* pExport = new CZVButtonField(IDC_FS_EXPORT);
        m_pExportButton = pExport;
        AddField(pExport);
        m_pMethodField->EnableWhenChecked(pExport, IDC_FS_BY_MODEL);
        pExport->AddHandler<EVT_CLICK>(this, &CGasCollFreespaceEditor::ExportFluidPropertyFile, IDC_FS_EXPORT);
        auto* pName = new CZVStaticField(IDC_FS_FLUID_FILE);
        AddField(pName);
        m_pMethodField->EnableWhenChecked(pName, IDC_FS_BY_MODEL);
        auto* pFactor = new CZVNumericEditField<double>(IDC_FS_NONIDEALITY, &m_pPart->m_NonIdeality, 0, 119);
        m_pNonIdealityField = pFactor;
        AddField(pFactor);
        DisableFieldWhenReadOnly(pFactor, true, true);
        DisableFieldOnState(pFactor, kStateMask);
        m_pMethodField->EnableWhenChecked(pFactor, IDC_FS_BY_FACTOR);
        pFactor->SetOption(true);
        pFactor->AddHandler<EVT_COMMIT>(this, &CGasCollFreespaceEditor::OnValueCommitted, IDC_FS_NONIDEALITY);
        const bool bFiles = HasCapability(CAP_FLUID_FILES);
        const bool bMethod = HasCapability(CAP_METHOD_CHOICE);
        // The two method buttons make sense only when both methods are offered. With one
        // capability alone the buttons disappear and just the controls of that method remain.
        if (!bFiles || !bMethod) {
            m_pMethodField->ShowButton(IDC_FS_BY_MODEL, false);
            m_pMethodField->ShowButton(IDC_FS_BY_FACTOR, false);
        }
        if (!bFiles)
            for (UINT nID : {UINT(IDC_FS_MODEL_IN_USE), UINT(IDC_FS_FLUID_FILE), UINT(IDC_FS_IMPORT), UINT(IDC_FS_EXPORT)})
                ShowField(nID, false);
        if (!bMethod)
            ShowField(IDC_FS_NONIDEALITY, false);
    }
    SetActiveField(m_pModeField);
    // A virtual call made during construction reaches this class's AttachFields and no override in
    // a derived class. A derived editor must do its own attaching work after this constructor has
    // returned.
    AttachFields();
}

CGasCollFreespaceEditor::~CGasCollFreespaceEditor() = default;

// Modes 0 and 1 share one place: the part's marker decides which of the two is shown, and the
// shown one is enabled only when both values were measured. Mode 3 is hidden in every case, and
// mode 4 needs a linked tube. The remaining modes are left as they are.
void CGasCollFreespaceEditor::ApplyModeButtons()
{
    if (!m_pModeField || !m_pPart)
        return;
    const bool bMeasured = m_pPart->m_bWarmMeasured != 0 && m_pPart->m_bColdMeasured != 0;
    const bool bMarker = m_pPart->IsMode1Marked();
    m_pModeField->ShowButton(IDC_FS_MODE_FIRST, !bMarker);
    m_pModeField->ShowButton(IDC_FS_MODE_FIRST + 1, bMarker);
    m_pModeField->ShowButton(IDC_FS_MODE_FIRST + 3, false);
    m_pModeField->EnableButton(IDC_FS_MODE_FIRST, bMeasured && !bMarker);
    m_pModeField->EnableButton(IDC_FS_MODE_FIRST + 1, bMeasured && bMarker);
    m_pModeField->EnableButton(IDC_FS_MODE_FIRST + 3, false);
    m_pModeField->EnableButton(IDC_FS_MODE_FIRST + 4, m_pPart->IsLinkedToTube());
}

// Gives null when the part has no owner or the owner is another kind of object. Callers test the
// result each time.
CGasAdsCollectedData* CGasCollFreespaceEditor::Data() const
{
    return m_pPart ? dynamic_cast<CGasAdsCollectedData*>(m_pPart->GetOwnerPart()) : nullptr;
}

// Prefers the registered field and falls back to the bare window, so the text also reaches a
// control that has no field object. An ID with neither is ignored.
void CGasCollFreespaceEditor::SetControlText(UINT nID, const CStr& text)
{
    if (CZVField* pField = FindField(nID))
        pField->SetText(text);
    else if (CWnd* pWnd = GetDlgItem(static_cast<int>(nID)))
        pWnd->SetWindowText(text.ToU16String());
}

// May run more than once, first from the constructor. The measured texts are prepared before the
// base class attaches the fields; the button states and the file name follow once it is done.
bool CGasCollFreespaceEditor::AttachFields()
{
    UpdateMeasuredTexts();
    const bool bResult = COptionEditorBase::AttachFields();
    // The buttons' windows exist now; hiding one must not leave it enabled.
    ApplyModeButtons();
    UpdateFileNameText();
    if (m_pPart && m_pPart->m_eMode == 2 && m_pNonIdealityField)
        m_pNonIdealityField->Enable(true);
    // MoveEdges works with relative amounts, so the flag lets the widening for the longer
    // high-range captions happen once. It is set only when a window exists, which leaves the work
    // to a later call otherwise. Control 109 grows by 10 and 108 and 110 move right by 10 to make
    // room; 112, 111 and 113 do the same by 16.
    if (!m_bLaidOut && HasCapability(CAP_HIGH_RANGE) && GetSafeHwnd()) {
        m_bLaidOut = true;
        MoveEdges(this, 109, 0, 10);
        MoveEdges(this, 108, 10, 10);
        MoveEdges(this, 110, 10, 10);
        MoveEdges(this, 112, 0, 16);
        MoveEdges(this, 111, 16, 16);
        MoveEdges(this, 113, 16, 16);
    }
    return bResult;
}

CStr CGasCollFreespaceEditor::MeasuredText(bool bMeasured, double dValue)
{
    if (!bMeasured)
        return CStr(kNotMeasured);
    CStr text;
    // The temporary volume object does the formatting, so the text follows the same rules as an
    // edit field of that type.
    DFreespaceVolume(dValue).FormatForEdit(text);
    return text;
}

// The full form shows the bare cold value, while the short forms insert the value into a caption
// chosen by the high-range capability. The full form has no warm text, so m_pWarmText stays null
// there.
void CGasCollFreespaceEditor::UpdateMeasuredTexts()
{
    if (!m_pPart)
        return;
    const bool bHigh = HasCapability(CAP_HIGH_RANGE);
    if (m_pColdText) {
        const CStr value = MeasuredText(m_pPart->m_bColdMeasured != 0, m_pPart->m_MeasuredCold.GetValue());
        m_pColdText->SetText(m_bFullForm ? value
                                         : CStr(MakeFormatFromId(bHigh ? IDS_FS_MEASURED_COLD_HIGH
                                                                       : IDS_FS_MEASURED_COLD) %
                                                value));
    }
    if (m_pWarmText) {
        const CStr value = MeasuredText(m_pPart->m_bWarmMeasured != 0, m_pPart->m_MeasuredWarm.GetValue());
        m_pWarmText->SetText(
            CStr(MakeFormatFromId(bHigh ? IDS_FS_MEASURED_WARM_HIGH : IDS_FS_MEASURED_WARM) % value));
    }
}

void CGasCollFreespaceEditor::UpdateFileNameText()
{
    CGasAdsCollectedData* pData = Data();
    if (!pData || m_bFullForm)
        return;
    const bool bEmpty = pData->GetFluidData().GetModel().IsEmpty();
    SetControlText(IDC_FS_FLUID_FILE, bEmpty ? CStr() : CFileSpec(pData->GetFluidFile()).GetFileName());
    // An empty model cannot be exported. While the factor is the chosen method the button is left
    // to the radio group's rule, which keeps it disabled; enabling it here would override that.
    if (m_pExportButton && m_pPart->m_bUseNonIdealityFactor == 0)
        m_pExportButton->Enable(!bEmpty);
}

// Sets all eight modes without looking at the part. Call it after AttachFields, because
// ApplyModeButtons runs there and sets modes 0, 1, 3 and 4 by the part's own state again.
void CGasCollFreespaceEditor::RestrictModeButtons()
{
    if (!m_pModeField)
        return;
    for (int n : {0, 1, 3, 6})
        m_pModeField->EnableButton(IDC_FS_MODE_FIRST + n, false);
    for (int n : {2, 4, 5, 7})
        m_pModeField->EnableButton(IDC_FS_MODE_FIRST + n, true);
}

void CGasCollFreespaceEditor::OnFreeSpaceChanged() {}

int CGasCollFreespaceEditor::OnModeClicked(zEvent* /*pEvt*/)
{
    UpdateMeasuredTexts();
    OnFreeSpaceChanged();
    return 1;
}

int CGasCollFreespaceEditor::OnValueCommitted(zEvent* /*pEvt*/)
{
    // Brings the plain correction of the full form into the part before the hook runs, so a
    // recalculation there sees the new value.
    if (m_bFullForm && m_pPart)
        m_pPart->m_EnteredCold.SetStoredValue(m_dPlainCold);
    UpdateMeasuredTexts();
    OnFreeSpaceChanged();
    return 1;
}

int CGasCollFreespaceEditor::OnMethodClicked(zEvent* /*pEvt*/)
{
    CGasAdsCollectedData* pData = Data();
    CGasAdsAdsorptiveData* pGas = pData ? pData->GetAdsorptive() : nullptr;
    // Warns when the model is chosen here while the gas data corrects compressibility by a factor.
    // It is only a message: the choice stays and the change is announced as usual.
    if (pGas && pGas->GetCompressibilityCorrection() == CGasAdsAdsorptiveData::CORRECTION_BY_FACTOR &&
        m_pPart->m_bUseNonIdealityFactor == 0)
        LogPostErrorId(IDS_FS_METHOD_WARNING, this);
    UpdateFileNameText();
    OnFreeSpaceChanged();
    return 1;
}

int CGasCollFreespaceEditor::OnModelInUseClicked(zEvent* /*pEvt*/)
{
    UpdateFileNameText();
    OnFreeSpaceChanged();
    return 1;
}

// Turns a status into its message, status 3 for example into text 8199 + 2 = 8201. Status 0 and
// values outside the known range post nothing.
void CGasCollFreespaceEditor::PostStatus(int nStatus, const CStr& path) const
{
    if (nStatus < CFluidPropertyModel::STATUS_ROW_LENGTH || nStatus > CFluidPropertyModel::STATUS_TOO_LARGE)
        return;
    const UINT nId = IDS_FS_STATUS_FIRST + static_cast<UINT>(nStatus - 1);
    // The texts name no file: the path goes first.
    CStr text(nId);
    if (!path.IsEmpty())
        text = path + CStr(u"\n") + text;
    LogPostError(text);
}

int CGasCollFreespaceEditor::ImportFluidPropertyFile(zEvent* /*pEvt*/)
{
    CDataLocation* pLocation = CFileSubsystem::GetDefaultLocation();
    CFileSpec spec;
    if (pLocation)
        spec.SetDirectoryPath(pLocation->GetFolder());
    spec.SetFileName(u"*.FPI");
    // The preset is copied because the flags and texts set below are meant for this one dialog and
    // not for other users of the shared preset.
    SFileSelectorPreset preset = *GetFileSelectorPreset(kImportPreset);
    preset.SetFlag(kFlagMultipleFiles, false);
    preset.SetFlag(kFlagMustExist, true);
    preset.m_strTitle = CStr(IDS_FS_IMPORT_TITLE);
    preset.m_strFileMask = CStr(u"*.") + spec.GetExtension();
    CFileSelector chooser(&preset, spec, pLocation, 0, CStr(), this);
    chooser.AddFileTypeByMask(CStr(u"*.FPI"));
    chooser.DoModal();
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return 1;
    ImportFluidPropertyPath(chooser.GetFirstSelectedFile());
    return 1;
}

bool CGasCollFreespaceEditor::ImportFluidPropertyPath(const CStr& path)
{
    CGasAdsCollectedData* pData = Data();
    if (!pData)
        return false;
    CFluidPropertyModel model = pData->GetFluidData().GetModel();
    int nStatus = 0;
    {
        // The inner block ends the wait cursor before a message can be posted.
        CWaitCursor wait;
        nStatus = model.ReadFile(path);
    }
    model.SetFileName(path);
    // Posted before the decision on purpose: statuses 1 and 2 have a message and are accepted all
    // the same, while higher ones have a message and are refused.
    PostStatus(nStatus, path);
    if (nStatus < CFluidPropertyModel::STATUS_OK || nStatus > CFluidPropertyModel::STATUS_OLD_VERSION)
        return false;   // refused: the model and the file text stay
    // The model and its path are stored together and before the refresh, since UpdateFileNameText
    // reads both to set the name and the export button.
    pData->GetFluidData().SetModel(model);
    pData->SetFluidFile(path);
    UpdateFileNameText();
    SetModified(true);
    OnFreeSpaceChanged();
    return true;
}

int CGasCollFreespaceEditor::ExportFluidPropertyFile(zEvent* /*pEvt*/)
{
    CGasAdsCollectedData* pData = Data();
    // Checked before the dialog opens, so the user is not asked for a file name when there is
    // nothing to write.
    if (!pData || pData->GetFluidData().GetModel().IsEmpty())
        return 1;
    SFileSelectorPreset preset = *GetFileSelectorPreset(kExportPreset);
    preset.m_strTitle = CStr(IDS_FS_EXPORT_TITLE);
    preset.m_strFileMask = CStr(u"*.FPI");
    CFileSelector chooser(&preset, CFileSpec(), CFileSubsystem::GetDefaultLocation(), 0, CStr(), this);
    chooser.AddFileTypeByMask(CStr(u"*.FPI"));
    chooser.DoModal();
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return 1;
    ExportFluidPropertyPath(chooser.GetFirstSelectedFile());
    return 1;
}

int CGasCollFreespaceEditor::ExportFluidPropertyPath(const CStr& path)
{
    CGasAdsCollectedData* pData = Data();
    if (!pData || pData->GetFluidData().GetModel().IsEmpty())
        return 0;
    const int nStatus = pData->GetFluidData().GetModel().WriteFile(path);
    // A failed export is said, not passed over.
    PostStatus(nStatus, path);
    return nStatus;
}
