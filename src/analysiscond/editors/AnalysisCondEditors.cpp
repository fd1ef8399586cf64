/*
 * Builds the two forms that edit analysis conditions, a full form with a button for each part and
 * a form that is itself the pressure-table editor, and a small file-choosing sub-editor. Both
 * forms leave shared work to a CAnlCondFormSupport member, which adds the file and gas fields,
 * opens part editors in child frames and keeps some of them by slot, so that a change of the
 * absolute flag or the state can reach them while open. Choosing a file replaces the conditions in
 * place and redraws the frames. The registration at the end ties the forms to the conditions' data
 * id.
 */
#include "analysiscond/editors/AnalysisCondEditors.h"

#include <algorithm>

#include "analysiscond/GasAdsAnalysisCond.h"
#include "analysiscond/SummaryOutput.h"
#include "analysiscond/editors/AnalysisOptEditors.h"
#include "analysiscond/editors/EditorSupport.h"
#include "analysiscond/editors/OptionEditors.h"
#include "analysiscond/editors/PTable.h"
#include "analysiscond/editors/PoAndTEditors.h"
#include "core/EditorRegistry.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/UnitTables.h"
#include "gas/editors/AdsorptiveEditors.h"
#include "gas/editors/AdsorptivePickers.h"
#include "gas/editors/GasAdsAdsorptiveDataEditor.h"
#include "storage/BaseRequest.h"
#include "storage/FileSubsystem.h"
#include "storage/SubsetFile.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/FileSelectCombo.h"
#include "ui/FrameServices.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVStaticField.h"

namespace {

// Capability codes the editors consult.
constexpr LONG CAP_PO_COMBINED_11112 = 1024;
constexpr LONG CAP_BACKFILL_BUTTON = 1026;
constexpr LONG CAP_OPTIONS_BUTTON = 1028;
constexpr LONG CAP_THIRD_PO_FORM = 1030;
constexpr LONG CAP_NINE_PO_SELECTIONS = 1033;
constexpr LONG CAP_HIGH_RANGE_DOSING = 1034;
constexpr LONG CAP_DOSE_LIST = 1049;
constexpr LONG CAP_SEPARATE_PO = 1053;
constexpr LONG CAP_BACKFILL_GAS_FORM = 1059;
constexpr LONG CAP_PT_BACKFILL_GAS_FORM = 1060;

// State masks of the fields.
constexpr WORD kMaskFields = 7;
// The masks are bits of the state word: 7 covers the states 1, 2 and 4, while this one covers 4
// alone. In state 1 the fields are therefore locked (1 & 7 = 1) but the buttons still work (1 & 4
// = 0).
constexpr WORD kMaskButtons = 4;
constexpr WORD kMaskFileCombo = 3;
// Compared with the whole state word, not tested as a bit like the masks.
constexpr WORD kStateAnalysed = 4;

constexpr UINT kWindowClose = 16;   // the close event's id (the window message)

const CFileSpec* SpecPointer(const CFileSpec& spec)
{
    return &spec;
}

// The forms come from different dialog templates, so optional fields are made only after this has
// found their control on the page.
bool HasControl(const CWnd* pView, UINT nID)
{
    return pView->GetDlgItem(static_cast<int>(nID)) != nullptr;
}

// The location whose files the combo lists: the analysis-condition files.
CDataLocation* ConditionsLocation()
{
    if (CFileSubsystem* pFiles = GetFileSubsystem())
        return pFiles->GetFileTypeRecord(1);
    return CFileSubsystem::GetDefaultLocation();
}

// The combo works directly on the description held by the conditions. When the conditions belong
// to a subset file, attribute 0 of that file is passed on as the required type; otherwise the
// required type stays empty. The combo also becomes the view's active field.
CFileSelectComboField* MakeConditionsCombo(UINT nID, CGasAdsAnalysisCond& conditions, CZVBaseView& view)
{
    CStr requiredType;
    if (CSubsetFile* pFile = conditions.GetSubsetFile())
        requiredType = pFile->GetAttribute(0);
    auto* pCombo = new CFileSelectComboField(nID, ConditionsLocation(), &conditions.DescriptionRef(),
                                             CStr(u"*.ANC"), true, requiredType);
    view.AddField(pCombo);
    view.DisableFieldOnState(pCombo, kMaskFileCombo);
    view.DisableFieldOnStateRestricted(pCombo, true, kMaskFileCombo);
    view.SetActiveField(pCombo);
    return pCombo;
}

// Every editor of the frame and of its child frames shows its object again.
// (The frame's own update would first take each editor back to its
// snapshot, which would undo what was just read.)
void RedrawFrame(CContainer& frame)
{
    // A copy of the editor list is walked, so that a change of the frame's own list during an
    // update does not upset the loop.
    for (Editor* pEditor : std::vector<Editor*>(frame.GetEditors()))
        pEditor->UpdateAllFields();
    for (int i = 0; i < frame.GetChildFrameCount(); ++i)
        if (CContainer* pChild = frame.GetChildFrame(i))
            RedrawFrame(*pChild);
}

// The Po-and-temperature forms.
UINT FullPoAndTTemplate(const CGasAdsAnalysisCond& conditions)
{
    // The first match wins: conditions that hold both 1024 and 1030 get the 1024 form.
    if (conditions.HasCapability(CAP_PO_COMBINED_11112))
        return IDD_POANDT_COMBINED_1024;
    if (conditions.HasCapability(CAP_THIRD_PO_FORM))
        return IDD_POANDT_COMBINED_1033;
    return IDD_POANDT_COMBINED;
}

UINT PTPoAndTTemplate(const CGasAdsAnalysisCond& conditions)
{
    // Without code 1049 the plain combined form is used whatever else is held. With it the first
    // match below wins: 1049, 1033 and 1024 together give the 1033 form.
    if (!conditions.HasCapability(CAP_DOSE_LIST))
        return IDD_POANDT_COMBINED;
    if (conditions.HasCapability(CAP_NINE_PO_SELECTIONS))
        return IDD_POANDT_COMBINED_1033;
    if (conditions.HasCapability(CAP_PO_COMBINED_11112))
        return IDD_POANDT_COMBINED_1024;
    if (conditions.HasCapability(CAP_SEPARATE_PO))
        return IDD_POANDT_SEPARATE;
    return IDD_POANDT_PT;
}

UINT EquilTemplate(const CGasAdsAnalysisCond& conditions)
{
    return conditions.HasCapability(CAP_THIRD_PO_FORM) ? IDD_ANL_EQUIL_TABLE : IDD_ANL_EQUIL;
}

// Two different unit types also count as the same when their active units are equal, so a change
// reported for one type can concern a caption that is written in the other.
bool SameActiveUnit(CUnitsType a, CUnitsType b)
{
    return a.IsSameType(b) || CBaseUnits::Instance().GetActiveUnit(a) == CBaseUnits::Instance().GetActiveUnit(b);
}

} // namespace

// ---- replacing ------------------------------------------------------------------------------------

bool ReplaceConditions(CGasAdsAnalysisCond& conditions, const CFileSpec& spec, CZVBaseView* pView)
{
    // A failed read ends here with false: the view is neither redrawn nor marked as modified.
    int nError = 0;
    if (!conditions.ReplaceFromFile(spec, nError)) {
        // Errors that the subset-file code posts itself are not posted a second time.
        if (!NSubsetFile::PostsOwnError(nError))
            LogPostErrorCode(nError, spec);
        return false;
    }
    if (!pView)
        return true;
    // An editor inside a container redraws from the top container down, because other open frames
    // may show parts of the same conditions. A view that is no editor, or has no container,
    // updates only its own fields.
    auto* pEditor = dynamic_cast<Editor*>(pView);
    if (pEditor && pEditor->GetOwnerContainer())
        RedrawFrame(*pEditor->GetOwnerContainer()->GetTopContainer());
    else
        pView->UpdateAllFields();
    pView->SetModified(true);
    return true;
}

// ---- what both form editors share ---------------------------------------------------------------

CAnlCondFormSupport::CAnlCondFormSupport(CZVIEditor* pView, CGasAdsAnalysisCond* pConditions)
    : m_pView(pView), m_pConditions(pConditions), m_FileSpec(pConditions->GetFileSpec())
{
}

CAnlCondFormSupport::~CAnlCondFormSupport()
{
    // The kept editors may outlive this one by a moment (their frames go
    // with the form's page): they must not call back.
    for (Editor*& pKept : m_pKept)
        if (pKept) {
            pKept->RemoveHandler<EVT_LIFECYCLE>(this, &CAnlCondFormSupport::OnSubEditorClosed, kWindowClose);
            pKept = nullptr;
        }
    // The gas editor is tracked apart from the slots, and its frame is also entered with the frame
    // services, so both links are cut here. The close handler clears both pointers, so a gas form
    // that was already closed is skipped.
    if (m_pGasEditor) {
        m_pGasEditor->RemoveHandler<EVT_LIFECYCLE>(this, &CAnlCondFormSupport::OnAnalysisGasEditorClosed,
                                                   kWindowClose);
        if (m_pGasFrame)
            GetFrameServices().RemoveOpenFrame(m_pGasFrame);
    }
}

CFileSelectComboField* CAnlCondFormSupport::AddFileCombo(UINT nID)
{
    m_pFileCombo = MakeConditionsCombo(nID, *m_pConditions, *m_pView);
    m_pFileCombo->AddHandler<EVT_SELCHANGE>(this, &CAnlCondFormSupport::OnFileChosen, nID);
    return m_pFileCombo;
}

// Both controls are optional. The combo edits the conditions' own gas data and is locked by the
// states of mask 7; the button gets no state rule here, so the gas form can still be opened to
// look at the gas.
void CAnlCondFormSupport::AddGasFields()
{
    if (HasControl(m_pView, IDC_ANL_GAS_COMBO)) {
        m_pGasCombo = new CLocalAdsorptiveCombo(IDC_ANL_GAS_COMBO, &m_pConditions->GetAdsorptiveData());
        m_pView->AddField(m_pGasCombo);
        m_pView->DisableFieldOnState(m_pGasCombo, kMaskFields);
    }
    if (HasControl(m_pView, IDC_ANL_GAS_BUTTON)) {
        auto* pButton = new CZVButtonField(IDC_ANL_GAS_BUTTON);
        m_pView->AddField(pButton);
        pButton->AddHandler<EVT_CLICK>(this, &CAnlCondFormSupport::OnEditAnalysisGas, IDC_ANL_GAS_BUTTON);
    }
}

// Both form constructors call this last, after the state rules have run, so the flag tells whether
// the combo was usable then. The code that ends a gas edit consults it and does not enable a combo
// that the state had locked.
void CAnlCondFormSupport::RememberGasComboState()
{
    m_bGasComboEnabled = m_pGasCombo && m_pGasCombo->IsEnabled();
}

// Finds the frame by comparing containers instead of template ids, which also works for a form
// whose id the caller does not know. Answers -1 without an editor, without an owner container or
// when no child frame matches.
int CAnlCondFormSupport::FindFrameOf(const Editor* pEditor) const
{
    CContainer* pOwner = m_pView->GetOwnerContainer();
    if (!pOwner || !pEditor)
        return -1;
    for (int i = 0; i < pOwner->GetChildFrameCount(); ++i)
        if (pOwner->GetChildFrame(i) == pEditor->GetOwnerContainer())
            return i;
    return -1;
}

// Opens a part editor in a new child frame and answers it. The answer is null when the form has no
// container, when a frame of this template is already open, or when the template does not exist.
// Passing SLOT_COUNT as the slot means that the editor is not kept: no pointer is stored and no
// close handler is added, so later changes of the absolute flag do not reach it.
Editor* CAnlCondFormSupport::OpenIn(UINT nTemplateId, ESlot eSlot, CCoordSubset* pFrameObject,
                                    Editor* (*pMake)(void*, CContainer*), void* pContext)
{
    CContainer* pOwner = m_pView->GetOwnerContainer();
    if (!pOwner)
        return nullptr;
    // One frame for each template: a second press of the button ends here instead of making
    // another editor on the same data.
    if (pOwner->ShowOpenChildFrame(nTemplateId) >= 0)
        return nullptr;
    // Measured before the frame is made: a form that does not exist leaves
    // no empty frame behind.
    if (!CDialogTemplateSize(nTemplateId).IsValid())
        return nullptr;
    Editor* pEditor = nullptr;
    // The callback fills pEditor by reference, and the answer below depends on it having run by
    // then. If no frame is made, pEditor stays null.
    pOwner->OpenNewChildFrame(m_pView, pFrameObject, [&](CContainer* pChild) {
        pEditor = pMake(pContext, pChild);
        // The close handler goes together with the stored pointer: it clears the slot when the
        // editor closes, so that GetKept does not hand out an editor that is gone.
        if (eSlot < SLOT_COUNT) {
            m_pKept[eSlot] = pEditor;
            pEditor->AddHandler<EVT_LIFECYCLE>(this, &CAnlCondFormSupport::OnSubEditorClosed, kWindowClose);
        }
    });
    return pEditor;
}

int CAnlCondFormSupport::OnSubEditorClosed(zEvent* pEvt)
{
    // The sender is an untyped pointer to the window. An object with several base classes can have
    // a different address for each, so the kept pointer is first converted to CWnd and only then
    // to void; comparing the Editor address directly could miss the match.
    for (Editor*& pKept : m_pKept)
        if (pKept && static_cast<void*>(static_cast<CWnd*>(pKept)) == pEvt->sender)
            pKept = nullptr;
    return 0;   // others may listen to the same editor
}

// Shows the gas form when it is open already, otherwise makes it. The gas combo is disabled for as
// long as the form is open, so that the gas is changed in one place at a time;
// OnAnalysisGasEditorClosed gives it back.
int CAnlCondFormSupport::OnEditAnalysisGas(zEvent* /*pEvt*/)
{
    CContainer* pOwner = m_pView->GetOwnerContainer();
    if (!pOwner)
        return 1;
    int nOpen = pOwner->FindChildFrame(IDD_ADSORPTIVE_EDITOR_KEY);
    if (nOpen < 0)
        nOpen = FindFrameOf(m_pGasEditor);   // the gas's own form may have another id
    if (nOpen >= 0) {
        pOwner->ShowChildFrame(nOpen, SW_SHOW);
        return 1;
    }
    CGasAdsAdsorptiveData& gas = m_pConditions->GetAdsorptiveData();
    const UINT nTemplateId = gas.GetEditorTemplateId();
    // Checked before the combo is disabled: returning after that step would leave the combo
    // locked, with no close event to release it.
    if (!CDialogTemplateSize(nTemplateId).IsValid())
        return 1;
    if (m_pGasCombo)
        m_pGasCombo->Enable(false);
    CContainer* pGasFrame = nullptr;
    pOwner->OpenNewChildFrame(m_pView, &gas, [&](CContainer* pChild) {
        // The local copy tells the code after the call whether a frame was made at all.
        pGasFrame = m_pGasFrame = pChild;
        m_pGasEditor = new CGasAdsAdsorptiveDataEditor(nTemplateId, &gas, pChild);
        m_pGasEditor->SetTitle(CStr(IDS_ANALYSIS_GAS_TITLE));
        m_pGasEditor->AddHandler<EVT_LIFECYCLE>(this, &CAnlCondFormSupport::OnAnalysisGasEditorClosed,
                                                kWindowClose);
    });
    // No frame was made, so no close event will come to release the combo, and it has to be done
    // here.
    if (!pGasFrame) {
        if (m_pGasCombo && m_bGasComboEnabled)
            m_pGasCombo->Enable(true);
        return 1;
    }
    // Paired with RemoveOpenFrame, which the close handler calls, or the destructor when this
    // object goes first.
    GetFrameServices().AddOpenFrame(pGasFrame);
    return 1;
}

int CAnlCondFormSupport::OnAnalysisGasEditorClosed(zEvent* /*pEvt*/)
{
    // The frame is taken from the frame services while its pointer is still known; clearing the
    // members afterwards keeps the destructor from removing it again.
    if (m_pGasFrame)
        GetFrameServices().RemoveOpenFrame(m_pGasFrame);
    m_pGasFrame = nullptr;
    m_pGasEditor = nullptr;
    if (m_pGasCombo && m_bGasComboEnabled) {
        // Filled again before it is enabled, because the closed form worked on the same gas data
        // that the combo shows.
        m_pGasCombo->Fill();
        m_pGasCombo->Enable(true);
    }
    return 0;
}

// The close message is posted, not sent: the frames close later from the message loop and not in
// the middle of the notification that led here. The slots therefore still hold their editors when
// this returns. Editors opened with SLOT_COUNT are not reached.
void CAnlCondFormSupport::CloseKept()
{
    for (Editor* pKept : m_pKept)
        if (pKept && pKept->GetOwnerContainer())
            pKept->GetOwnerContainer()->PostMessage(WM_CLOSE);
}

// Switches free space, saturation pressure and temperature to their entered modes. Both forms call
// it when the state word becomes 4, after the kept editors have been told to close.
void CAnlCondFormSupport::ApplyStateFour()
{
    m_pConditions->GetFreespace().m_eType = FREESPACE_ENTERED;
    m_pConditions->GetPoAndT().SetPoSelection(PO_ENTERED);
    m_pConditions->GetPoAndT().SetTemperatureMode(TEMP_ENTERED);
}

int CAnlCondFormSupport::OnFileChosen(zEvent* /*pEvt*/)
{
    CFileSpec spec;
    // Without a usable choice the answer is 0 and the conditions stay as they are.
    if (!m_pFileCombo || !m_pFileCombo->GetSelectedFile(spec, false) || spec.IsEmpty())
        return 0;
    ReplaceConditions(*m_pConditions, spec, m_pView);
    return 1;
}

// The caption contains the label of the active pressure unit, so it is composed at run time: once
// when the form is built and again from OnUnitChanged. A form without the button is left alone.
void CAnlCondFormSupport::SetPoAndTCaption()
{
    if (CWnd* pButton = m_pView->GetDlgItem(IDC_ANL_POANDT_BUTTON))
        pButton->SetWindowText(CStr(MakeFormatFromId(IDS_POANDT_BUTTON) % NSummary::PoUnitsLabel()).ToU16String());
}

void CAnlCondFormSupport::OnUnitChanged(CUnitsType type)
{
    // A unit change may be reported while the form has no window, hence the window test. Changes
    // of quantities whose active unit differs from that of the caption are ignored.
    if (::IsWindow(m_pView->GetSafeHwnd()) && SameActiveUnit(type, GasPressureSym_T::Instance()))
        SetPoAndTCaption();
}

void CAnlCondFormSupport::OpenPrepEditor()
{
    CGasAdsAnalysisCond* p = m_pConditions;
    const CFileSpec* pSpec = &m_FileSpec;
    const UINT nTemplateId = p->GetPrepEditorTemplateId();
    // Not kept in a slot: nothing in this editor's arguments depends on the absolute flag, so it
    // need not be found again later.
    Open(nTemplateId, SLOT_COUNT, [=](CContainer* pChild) -> Editor* {
        return new CGasAdsAnalysisPrepEditor(nTemplateId, p, &p->GetPrep(), pChild, pSpec);
    });
}

void CAnlCondFormSupport::OpenFreespaceEditor()
{
    CGasAdsAnalysisCond* p = m_pConditions;
    const CFileSpec* pSpec = &m_FileSpec;
    const UINT nTemplateId = p->GetFreespaceEditorTemplateId();
    Open(nTemplateId, SLOT_COUNT, [=](CContainer* pChild) -> Editor* {
        return new CGasAdsFreespaceEditor(nTemplateId, p, &p->GetFreespace(), pChild, pSpec);
    });
}

// The editor gets the absolute flag as it is at opening. It is kept in its slot so that
// OnAbsoluteChanged can pass on a later value while it is open.
void CAnlCondFormSupport::OpenEquilEditor()
{
    CGasAdsAnalysisCond* p = m_pConditions;
    const CFileSpec* pSpec = &m_FileSpec;
    const UINT nTemplateId = EquilTemplate(*p);
    Open(nTemplateId, SLOT_EQUIL, [=](CContainer* pChild) -> Editor* {
        return new CGasAdsAnalysisEquilEditor(nTemplateId, p, &p->GetEquil(), pChild, pSpec,
                                              p->IsAbsolutePressure());
    });
}

void CAnlCondFormSupport::OpenBackfEditor(LONG nAdsorptiveFormCapability)
{
    CGasAdsAnalysisCond* p = m_pConditions;
    const CFileSpec* pSpec = &m_FileSpec;
    // Each form passes its own code: the full form asks for 1059 and the pressure-table form for
    // 1060. Conditions that hold the code asked for get the form with the adsorptive, others the
    // plain one.
    const UINT nTemplateId = p->HasCapability(nAdsorptiveFormCapability) ? IDD_ANL_BACKF_ADSORPTIVE : IDD_ANL_BACKF;
    Open(nTemplateId, SLOT_COUNT, [=](CContainer* pChild) -> Editor* {
        return new CGasAdsAnalysisBackfEditor(nTemplateId, p, &p->GetBackf(), pChild, pSpec);
    });
}

// ---- the full editor ---------------------------------------------------------------------------------

CGasAdsAnalysisCondEditor::CGasAdsAnalysisCondEditor(CWnd* pParent, UINT nTemplateId,
                                                     CGasAdsAnalysisCond* pConditions)
    : CZVIEditor(nTemplateId, AsContainer(pParent), pConditions, pConditions->GetHub(),
                 SpecPointer(pConditions->GetFileSpec())),
      m_pConditions(pConditions),
      m_Support(this, pConditions)
{
    // Comes before the fields, because HasControl looks for their controls among the children of
    // this page.
    CreatePageWindow(this, pParent, nTemplateId);
    // Our forms: one dosing form (2401) and the pressure-options forms.
    m_nPressureOptTemplate = IDD_PRESSURE_OPT;
    m_nDoseOptTemplate = IDD_DOSE_OPT_LIST;
    m_nPressureTableTemplate = IDD_PRESS_TABLE_EDITOR;

    auto add = [this](CZVField* pField, WORD nMask) {
        AddField(pField);
        DisableFieldOnState(pField, nMask);
        return pField;
    };
    // One handler serves all buttons. It is registered with the control's id, and OnButton uses
    // that id to tell which editor to open.
    auto button = [&](UINT nID) {
        auto* pButton = static_cast<CZVButtonField*>(add(new CZVButtonField(nID), kMaskButtons));
        pButton->AddHandler<EVT_CLICK>(this, &CGasAdsAnalysisCondEditor::OnButton, nID);
        return pButton;
    };
    if (HasControl(this, IDC_ANL_BY_TABLE)) {
        // The radio pair writes straight into the conditions' collection type, so handlers that
        // run on a click already read the new type there.
        m_pCollectRadio = new CZVRadioField(IDC_ANL_BY_TABLE, IDC_ANL_BY_DOSING, &m_pConditions->IsoCollectTypeRef());
        add(m_pCollectRadio, kMaskFields);
        m_pCollectRadio->AddHandler<EVT_CLICK>(this, &CGasAdsAnalysisCondEditor::OnCollectTypeChanged,
                                                IDC_ANL_BY_TABLE);
    }
    if (HasControl(this, IDC_ANL_ABSOLUTE)) {
        m_pAbsolute = new CZVCheckField(IDC_ANL_ABSOLUTE, &m_pConditions->AbsolutePressureRef());
        add(m_pAbsolute, kMaskFields);
        m_pAbsolute->AddHandler<EVT_CLICK>(this, &CGasAdsAnalysisCondEditor::OnAbsoluteChanged, IDC_ANL_ABSOLUTE);
    }
    CZVButtonField* pTable = button(IDC_ANL_TABLE_BUTTON);
    CZVButtonField* pPressure = button(IDC_ANL_PRESSURE_OPT_BUTTON);
    // The dosing button is made only together with the radio pair; a template without the pair
    // offers the table and its pressure options alone.
    if (m_pCollectRadio) {
        CZVButtonField* pDose = button(IDC_ANL_OPTIONS_BUTTON);
        // Each button is tied to the radio of the other type: the table and pressure options are
        // enabled while by-dosing is unchecked, the dosing options while by-table is unchecked.
        m_pCollectRadio->EnableWhenUnchecked(pTable, IDC_ANL_BY_DOSING);
        m_pCollectRadio->EnableWhenUnchecked(pPressure, IDC_ANL_BY_DOSING);
        m_pCollectRadio->EnableWhenUnchecked(pDose, IDC_ANL_BY_TABLE);
    }
    for (UINT nID : {IDC_ANL_PREP_BUTTON, IDC_ANL_FREESPACE_BUTTON, IDC_ANL_POANDT_BUTTON, IDC_ANL_EQUIL_BUTTON})
        button(nID);
    if (HasControl(this, IDC_ANL_BACKF_BUTTON))
        button(IDC_ANL_BACKF_BUTTON);
    m_Support.AddFileCombo(IDC_ANL_FILE_COMBO);
    m_Support.AddGasFields();

    // Follows the last field that is added, so that the combo and gas fields of the support object
    // are attached with the others.
    AttachFields();
    WORD nState = 0;
    // If the query answers 0, no rules are applied and nState keeps its 0, which the code below
    // reads as unlocked.
    const int nAnswer = QueryStateWord(*this, nState);
    m_Support.SetPoAndTCaption();
    if (nAnswer != 0)
        ApplyFieldStateRules(nState, nAnswer != 1);
    // The state rules know nothing of the collection type, so the three buttons are set from both.
    // In state 1 with dosing, 1 & 4 is 0: the dosing options are enabled and the other two
    // disabled. State 4 is left to the rules, whose button mask covers it.
    if (m_pCollectRadio && nState != kStateAnalysed) {
        const bool bDosing = m_pConditions->GetIsoCollectType() == CGasAdsAnalysisCond::COLLECT_BY_DOSING;
        EnableControl(IDC_ANL_TABLE_BUTTON, !bDosing && (nState & kMaskButtons) == 0);
        EnableControl(IDC_ANL_PRESSURE_OPT_BUTTON, !bDosing && (nState & kMaskButtons) == 0);
        EnableControl(IDC_ANL_OPTIONS_BUTTON, bDosing && (nState & kMaskButtons) == 0);
    }
    m_Support.RememberGasComboState();
}

CGasAdsAnalysisCondEditor::~CGasAdsAnalysisCondEditor() = default;

void CGasAdsAnalysisCondEditor::OnUnitChanged(CUnitsType type, short /*nUnit*/)
{
    m_Support.OnUnitChanged(type);
}

void CGasAdsAnalysisCondEditor::UpdateAllFields()
{
    CZVIEditor::UpdateAllFields();
    if (m_pCollectRadio) {
        // The conditions may now hold the other collection type, for instance after a file was
        // read, so the buttons tied to the radio pair are set again.
        m_pCollectRadio->ApplyRules();
        RefreshFieldStates();   // what the state locks stays locked
    }
}

int CGasAdsAnalysisCondEditor::OnButton(zEvent* pEvt)
{
    switch (pEvt->id) {
    case IDC_ANL_TABLE_BUTTON: OpenPressureTableEditor(); break;
    case IDC_ANL_PRESSURE_OPT_BUTTON: OpenPressureOptEditor(); break;
    case IDC_ANL_OPTIONS_BUTTON: OpenDoseOptEditor(); break;
    case IDC_ANL_PREP_BUTTON: OpenPrepEditor(); break;
    case IDC_ANL_FREESPACE_BUTTON: OpenFreespaceEditor(); break;
    case IDC_ANL_POANDT_BUTTON: OpenPoAndTEditor(); break;
    case IDC_ANL_EQUIL_BUTTON: OpenEquilEditor(); break;
    case IDC_ANL_BACKF_BUTTON: OpenBackfEditor(); break;
    // An answer of 0 marks the click as not handled here.
    default: return 0;
    }
    return 1;
}

void CGasAdsAnalysisCondEditor::OpenPressureOptEditor()
{
    CGasAdsAnalysisCond* p = m_pConditions;
    const CFileSpec* pSpec = &m_Support.GetFileSpec();
    const UINT nTemplateId = m_nPressureOptTemplate;
    m_Support.Open(nTemplateId, CAnlCondFormSupport::SLOT_PRESSURE, [=](CContainer* pChild) -> Editor* {
        return new CGasAdsPressureOptEditor(nTemplateId, p, &p->GetPressureOpt(), pChild, pSpec,
                                            p->IsAbsolutePressure());
    });
}

void CGasAdsAnalysisCondEditor::OpenPressureTableEditor()
{
    CGasAdsAnalysisCond* p = m_pConditions;
    const CFileSpec* pSpec = &m_Support.GetFileSpec();
    const UINT nTemplateId = m_nPressureTableTemplate;
    // Kept so that the table can follow a change of the absolute flag and can be locked when the
    // state changes.
    m_Support.Open(nTemplateId, CAnlCondFormSupport::SLOT_TABLE, [=](CContainer* pChild) -> Editor* {
        return new CGasAdsPressTableEditor(nTemplateId, p->GetHub(), &p->GetPressureTable(), pChild, pSpec, p);
    });
}

void CGasAdsAnalysisCondEditor::OpenDoseOptEditor()
{
    CGasAdsAnalysisCond* p = m_pConditions;
    const CFileSpec* pSpec = &m_Support.GetFileSpec();
    const UINT nTemplateId = m_nDoseOptTemplate;
    m_Support.Open(nTemplateId, CAnlCondFormSupport::SLOT_DOSE, [=](CContainer* pChild) -> Editor* {
        return new CGasAdsDoseOptEditor(nTemplateId, p, &p->GetDoseOpt(), pChild, pSpec, p->IsAbsolutePressure());
    });
}

void CGasAdsAnalysisCondEditor::OpenPoAndTEditor()
{
    CGasAdsAnalysisCond* p = m_pConditions;
    const CFileSpec* pSpec = &m_Support.GetFileSpec();
    const UINT nTemplateId = FullPoAndTTemplate(*p);
    // The slot holds the editor under its general type; users of the slot cast it back and skip it
    // when the cast fails.
    m_Support.Open(nTemplateId, CAnlCondFormSupport::SLOT_POANDT, [=](CContainer* pChild) -> Editor* {
        return new CCombinedPoAndTEditor(nTemplateId, p, &p->GetPoAndT(), pChild, pSpec, p->IsAbsolutePressure());
    });
}

void CGasAdsAnalysisCondEditor::OpenPrepEditor() { m_Support.OpenPrepEditor(); }

void CGasAdsAnalysisCondEditor::OpenFreespaceEditor() { m_Support.OpenFreespaceEditor(); }

void CGasAdsAnalysisCondEditor::OpenEquilEditor() { m_Support.OpenEquilEditor(); }

void CGasAdsAnalysisCondEditor::OpenBackfEditor() { m_Support.OpenBackfEditor(CAP_BACKFILL_GAS_FORM); }

// Lists the templates that do not go with a collection type: by table rules out the dosing form,
// and other values rule out the table and the pressure options. OnCollectTypeChanged closes the
// frames found for them.
std::vector<UINT> CGasAdsAnalysisCondEditor::ExcludedTemplates(WORD eType) const
{
    if (eType == CGasAdsAnalysisCond::COLLECT_BY_TABLE)
        return {m_nDoseOptTemplate};
    return {m_nPressureTableTemplate, m_nPressureOptTemplate};
}

// Closes the part editors that the new collection type rules out. Frames without changes close
// silently. If at least one has changes, a single question covers them all: yes keeps the changes,
// no takes the editors back first, and any other answer undoes the switch and leaves the frames
// open.
int CGasAdsAnalysisCondEditor::OnCollectTypeChanged(zEvent* /*pEvt*/)
{
    CContainer* pOwner = GetOwnerContainer();
    if (!pOwner)
        return 1;
    // The radio has already stored the new type, so the frames collected below belong to the type
    // just left.
    const WORD eNew = m_pConditions->GetIsoCollectType();
    std::vector<CContainer*> open;
    // A frame is collected only once even if two template ids lead to it, so the loops below do
    // not handle it twice.
    for (UINT nTemplateId : ExcludedTemplates(eNew))
        if (CContainer* pChild = pOwner->GetChildFrame(pOwner->FindChildFrame(nTemplateId));
            pChild && std::find(open.begin(), open.end(), pChild) == open.end())
            open.push_back(pChild);
    if (open.empty())
        return 1;
    const bool bChanged = std::any_of(open.begin(), open.end(), [](CContainer* pChild) { return pChild->IsModified(); });
    if (bChanged) {
        const int nAnswer = LogAskYesNoCancel(CStr(IDS_COLLECTION_CLOSE_QUESTION), this);
        if (nAnswer == LOG_ANSWER_YES) {
            SetModified(true);   // their changes stay in the conditions
        } else if (nAnswer == LOG_ANSWER_NO) {
            // Has to happen before the windows are destroyed below, while the editors still exist.
            // The editor list is copied because a refresh might alter it.
            for (CContainer* pChild : open)
                for (Editor* pEditor : std::vector<Editor*>(pChild->GetEditors()))
                    pEditor->RefreshFromInterface();
        } else {
            // The stored type is already the new one, so cancelling sets it back to the other of
            // the two. The radio then reads the value again and its rules restore the buttons;
            // without that the form would show a type that the conditions do not have.
            m_pConditions->SetIsoCollectType(eNew == CGasAdsAnalysisCond::COLLECT_BY_TABLE
                                                 ? CGasAdsAnalysisCond::COLLECT_BY_DOSING
                                                 : CGasAdsAnalysisCond::COLLECT_BY_TABLE);
            if (m_pCollectRadio) {
                m_pCollectRadio->UpdateFromValue();
                m_pCollectRadio->ApplyRules();
            }
            return 1;
        }
    }
    // Closed without a further question: the answer above was the question.
    for (CContainer* pChild : open)
        if (::IsWindow(pChild->GetSafeHwnd()))
            pChild->DestroyWindow();
    return 1;
}

// Passes the new flag to the kept editors that are open. An empty slot gives null, and so does a
// cast to a type that the editor is not, so either case is simply skipped.
int CGasAdsAnalysisCondEditor::OnAbsoluteChanged(zEvent* /*pEvt*/)
{
    const bool bAbsolute = m_pConditions->IsAbsolutePressure();
    if (auto* pTable = dynamic_cast<CGasAdsPressTableEditor*>(m_Support.GetKept(CAnlCondFormSupport::SLOT_TABLE)))
        pTable->SetAbsoluteMode(bAbsolute);
    if (auto* pEquil = dynamic_cast<CGasAdsAnalysisEquilEditor*>(m_Support.GetKept(CAnlCondFormSupport::SLOT_EQUIL)))
        pEquil->SetAbsolutePressure(bAbsolute);
    if (auto* pDose = dynamic_cast<CGasAdsDoseOptEditor*>(m_Support.GetKept(CAnlCondFormSupport::SLOT_DOSE)))
        pDose->SetAbsolutePressure(bAbsolute);
    if (auto* pPoAndT = dynamic_cast<CPoAndTEditor*>(m_Support.GetKept(CAnlCondFormSupport::SLOT_POANDT)))
        pPoAndT->SetAbsolutePressure(bAbsolute);
    // Done whether or not an editor is open, because the selection is stored in the conditions and
    // has to suit the new flag.
    m_pConditions->GetPoAndT().ResetPoSelection(bAbsolute);
    return 1;
}

void CGasAdsAnalysisCondEditor::RespondToNotification(const SEventSourceKey& key, CBaseRequest& request)
{
    // Only a state change of this form's own object is handled here; other notifications go to the
    // base class unchanged.
    if (key != GetObjectKey() || request.GetKind() != CBaseRequest::KIND_CODES ||
        request.GetCode() != REQ_STATE_CHANGED) {
        CZVIEditor::RespondToNotification(key, request);
        return;
    }
    // The cast relies on the KIND_CODES test above.
    const WORD nState = static_cast<CodeRequest&>(request).GetWord();
    // Locked before the close is posted: the frame stays on screen until the message loop reaches
    // its close message, and the table should take no input meanwhile.
    if (auto* pTable = dynamic_cast<CGasAdsPressTableEditor*>(m_Support.GetKept(CAnlCondFormSupport::SLOT_TABLE)))
        pTable->SetLocked(1);
    m_Support.CloseKept();
    CZVIEditor::RespondToNotification(key, request);
    if (nState != kStateAnalysed) {
        // The collection type is editable again only where its own rule
        // allows; its rules then disable the buttons of the other type.
        if (m_pCollectRadio) {
            // Mask 7 keeps the radio locked in the states 1 and 2; with a state of 0 it can be
            // used again.
            if ((nState & kMaskFields) == 0)
                m_pCollectRadio->Enable(true);
            m_pCollectRadio->ApplyRules();
        }
        return;
    }
    m_Support.ApplyStateFour();
}

// ---- the pressure-table editor ---------------------------------------------------------------------------

CPTAnalysisCondEditor::CPTAnalysisCondEditor(CWnd* pParent, UINT nTemplateId, CGasAdsAnalysisCond* pConditions)
    : CGasAdsPressTableEditor(nTemplateId, pConditions->GetHub(), &pConditions->GetPressureTable(), pParent,
                              SpecPointer(pConditions->GetFileSpec()), pConditions),
      m_pConditions(pConditions),
      m_Support(this, pConditions)
{
    m_Support.AddFileCombo(IDC_ANL_PT_FILE_COMBO);
    m_Support.AddGasFields();
    auto add = [this](CZVField* pField, WORD nMask) {
        // A mask of 0 adds the field without a state rule. The buttons of this form are added that
        // way, so no rule made here disables them.
        AddField(pField);
        if (nMask != 0)
            DisableFieldOnState(pField, nMask);
        return pField;
    };
    if (HasControl(this, IDC_ANL_PT_STATIC))
        add(new CZVStaticField(IDC_ANL_PT_STATIC), kMaskFields);
    if (HasControl(this, IDC_ANL_ABSOLUTE)) {
        auto* pCheck = new CZVCheckField(IDC_ANL_ABSOLUTE, &m_pConditions->AbsolutePressureRef());
        add(pCheck, kMaskFields);
        pCheck->AddHandler<EVT_CLICK>(this, &CPTAnalysisCondEditor::OnAbsoluteChanged, IDC_ANL_ABSOLUTE);
    }
    auto button = [&](UINT nID) {
        auto* pButton = static_cast<CZVButtonField*>(add(new CZVButtonField(nID), 0));
        pButton->AddHandler<EVT_CLICK>(this, &CPTAnalysisCondEditor::OnButton, nID);
    };
    for (UINT nID : {IDC_ANL_PREP_BUTTON, IDC_ANL_FREESPACE_BUTTON, IDC_ANL_POANDT_BUTTON})
        button(nID);
    if (HasControl(this, IDC_ANL_EQUIL_BUTTON))
        button(IDC_ANL_EQUIL_BUTTON);
    // Here the capability decides and not the presence of the control, because the template can
    // contain buttons that these conditions do not support. The two tests further down hide those.
    if (m_pConditions->HasCapability(CAP_BACKFILL_BUTTON))
        button(IDC_ANL_BACKF_BUTTON);
    if (m_pConditions->HasCapability(CAP_OPTIONS_BUTTON))
        button(IDC_ANL_OPTIONS_BUTTON);
    // Buttons the family does not offer are not shown at all.
    if (!m_pConditions->HasCapability(CAP_BACKFILL_BUTTON))
        ShowControl(IDC_ANL_BACKF_BUTTON, SW_HIDE);
    if (!m_pConditions->HasCapability(CAP_OPTIONS_BUTTON))
        ShowControl(IDC_ANL_OPTIONS_BUTTON, SW_HIDE);

    AttachFields();
    WORD nState = 0;
    // Only the answer 1 leads to the state rules in this form, while the full form accepts other
    // nonzero answers too.
    if (QueryStateWord(*this, nState) == 1) {
        ApplyFieldStateRules(nState, false);
        if (nState == 1 || nState == 2)
            SetLocked(1);
    }
    m_Support.SetPoAndTCaption();
    m_Support.RememberGasComboState();
}

CPTAnalysisCondEditor::~CPTAnalysisCondEditor() = default;

void CPTAnalysisCondEditor::OnUnitChanged(CUnitsType type, short /*nUnit*/)
{
    m_Support.OnUnitChanged(type);
}

int CPTAnalysisCondEditor::OnButton(zEvent* pEvt)
{
    switch (pEvt->id) {
    case IDC_ANL_PREP_BUTTON: OpenPrepEditor(); break;
    case IDC_ANL_FREESPACE_BUTTON: OpenFreespaceEditor(); break;
    case IDC_ANL_POANDT_BUTTON: OpenPoAndTEditor(); break;
    case IDC_ANL_EQUIL_BUTTON: OpenEquilEditor(); break;
    case IDC_ANL_BACKF_BUTTON: OpenBackfEditor(); break;
    case IDC_ANL_OPTIONS_BUTTON: OpenOptionsEditor(); break;
    default: return 0;
    }
    return 1;
}

void CPTAnalysisCondEditor::OpenPrepEditor() { m_Support.OpenPrepEditor(); }

void CPTAnalysisCondEditor::OpenFreespaceEditor() { m_Support.OpenFreespaceEditor(); }

void CPTAnalysisCondEditor::OpenEquilEditor() { m_Support.OpenEquilEditor(); }

void CPTAnalysisCondEditor::OpenBackfEditor() { m_Support.OpenBackfEditor(CAP_PT_BACKFILL_GAS_FORM); }

void CPTAnalysisCondEditor::OpenPoAndTEditor()
{
    CGasAdsAnalysisCond* p = m_pConditions;
    const CFileSpec* pSpec = &m_Support.GetFileSpec();
    const UINT nTemplateId = PTPoAndTTemplate(*p);
    const bool bSeparate = p->HasCapability(CAP_SEPARATE_PO);
    // Both kinds of editor go into the same slot, so that OnAbsoluteChanged can treat them through
    // their common type.
    m_Support.Open(nTemplateId, CAnlCondFormSupport::SLOT_POANDT, [=](CContainer* pChild) -> Editor* {
        if (bSeparate)
            return new CSeparatePoAndTEditor(nTemplateId, p, &p->GetPoAndT(), pChild, pSpec, p->IsAbsolutePressure());
        return new CCombinedPoAndTEditor(nTemplateId, p, &p->GetPoAndT(), pChild, pSpec, p->IsAbsolutePressure());
    });
    // The kept editor may be one opened by an earlier press, as Open makes no second frame for the
    // same template. Each press therefore also renews this caption with the unit active now. Forms
    // without the control are skipped.
    if (Editor* pPoAndT = m_Support.GetKept(CAnlCondFormSupport::SLOT_POANDT))
        if (CWnd* pCaption = pPoAndT->GetDlgItem(IDC_PO_SEL_CAPTION_1033_LAST))
            pCaption->SetWindowText(
                CStr(MakeFormatFromId(IDS_PO_SEL_1033_LAST) % NSummary::PoUnitsLabel()).ToU16String());
}

void CPTAnalysisCondEditor::OpenOptionsEditor()
{
    CGasAdsAnalysisCond* p = m_pConditions;
    const CFileSpec* pSpec = &m_Support.GetFileSpec();
    // One button leads to either of two forms. Dosing needs code 1049 or 1034 and must not have
    // 1059. Conditions with 1034 alone get the dosing form; 1049 together with 1059 gives the 1059
    // pressure form; with none of the three the plain pressure options open.
    const bool bDosing = !p->HasCapability(CAP_BACKFILL_GAS_FORM) &&
                         (p->HasCapability(CAP_DOSE_LIST) || p->HasCapability(CAP_HIGH_RANGE_DOSING));
    if (bDosing) {
        // Our one dosing form serves every family that doses.
        const UINT nTemplateId = IDD_DOSE_OPT_LIST;
        m_Support.Open(nTemplateId, CAnlCondFormSupport::SLOT_DOSE, [=](CContainer* pChild) -> Editor* {
            return new CGasAdsDoseOptEditor(nTemplateId, p, &p->GetDoseOpt(), pChild, pSpec,
                                            p->IsAbsolutePressure());
        });
        return;
    }
    const UINT nTemplateId = p->HasCapability(CAP_BACKFILL_GAS_FORM) ? IDD_PRESSURE_OPT_1059 : IDD_PRESSURE_OPT;
    m_Support.Open(nTemplateId, CAnlCondFormSupport::SLOT_PRESSURE, [=](CContainer* pChild) -> Editor* {
        return new CGasAdsPressureOptEditor(nTemplateId, p, &p->GetPressureOpt(), pChild, pSpec,
                                            p->IsAbsolutePressure());
    });
}

int CPTAnalysisCondEditor::OnAbsoluteChanged(zEvent* /*pEvt*/)
{
    const bool bAbsolute = m_pConditions->IsAbsolutePressure();
    // This form is the table editor itself, so its own mode is set directly; the other open
    // editors are reached through their slots.
    SetAbsoluteMode(bAbsolute);
    if (auto* pEquil = dynamic_cast<CGasAdsAnalysisEquilEditor*>(m_Support.GetKept(CAnlCondFormSupport::SLOT_EQUIL)))
        pEquil->SetAbsolutePressure(bAbsolute);
    if (auto* pPoAndT = dynamic_cast<CPoAndTEditor*>(m_Support.GetKept(CAnlCondFormSupport::SLOT_POANDT)))
        pPoAndT->SetAbsolutePressure(bAbsolute);
    if (auto* pDose = dynamic_cast<CGasAdsDoseOptEditor*>(m_Support.GetKept(CAnlCondFormSupport::SLOT_DOSE)))
        pDose->SetAbsolutePressure(bAbsolute);
    if (auto* pPressure =
            dynamic_cast<CGasAdsPressureOptEditor*>(m_Support.GetKept(CAnlCondFormSupport::SLOT_PRESSURE)))
        pPressure->SetAbsolutePressure(bAbsolute);
    return 1;
}

void CPTAnalysisCondEditor::RespondToNotification(const SEventSourceKey& key, CBaseRequest& request)
{
    if (key == GetObjectKey() && request.GetKind() == CBaseRequest::KIND_CODES &&
        request.GetCode() == REQ_STATE_CHANGED) {
        // The part editors are closed on every change of state, whichever state follows, so none
        // stays open under rules from before the change.
        m_Support.CloseKept();
        if (static_cast<CodeRequest&>(request).GetWord() == kStateAnalysed) {
            m_Support.ApplyStateFour();
            SetLocked(1);
        } else {
            SetLocked(0);
        }
    }
    // The base class sees the notification in either case, after this form has closed its editors
    // and set the lock.
    CGasAdsPressTableEditor::RespondToNotification(key, request);
}

// ---- the novice sub-editor ---------------------------------------------------------------------------------

CAnlCondNoviceSubEditor::CAnlCondNoviceSubEditor(CZVBaseView* pView, CGasAdsAnalysisCond* pConditions,
                                                 UINT nControlId)
    : CSubEditor(pView), m_pConditions(pConditions)
{
    // Without a view or conditions no combo is made and the sub-editor stays empty; OnFileChosen
    // then answers 0.
    if (!pView || !m_pConditions)
        return;
    m_pCombo = MakeConditionsCombo(nControlId, *m_pConditions, *pView);
    // The view already holds the field through MakeConditionsCombo; this entry also lists it among
    // the fields of this sub-editor.
    m_Fields.push_back(m_pCombo);
    m_pCombo->AddHandler<EVT_SELCHANGE>(this, &CAnlCondNoviceSubEditor::OnFileChosen, nControlId);
    pView->AttachFields();
}

CAnlCondNoviceSubEditor::~CAnlCondNoviceSubEditor() = default;

int CAnlCondNoviceSubEditor::OnFileChosen(zEvent* /*pEvt*/)
{
    CFileSpec spec;
    if (!m_pCombo || !m_pCombo->GetSelectedFile(spec, false) || spec.IsEmpty())
        return 0;
    // The owner need not be an editor: ReplaceConditions then updates just the fields of that
    // view.
    ReplaceConditions(*m_pConditions, spec, m_pOwner);
    return 1;
}

// ---- registration ------------------------------------------------------------------------------------------

namespace {

// Hook that opens the form for the conditions in a container. It answers 0, with nothing made,
// when the template does not exist. The new form is not stored here; it receives the container as
// its parent.
WORD EditConditions(CGasAdsAnalysisCond& conditions, CContainer* pContainer)
{
    const UINT nTemplateId = conditions.GetEditorTemplateId();
    if (!CDialogTemplateSize(nTemplateId).IsValid())
        return 0;
    // The full form is a matter of capability; other conditions are edited in the form built
    // around the pressure table.
    if (conditions.HasCapability(CGasAdsAnalysisCond::CAP_FULL_EDITOR))
        new CGasAdsAnalysisCondEditor(pContainer, nTemplateId, &conditions);
    else
        new CPTAnalysisCondEditor(pContainer, nTemplateId, &conditions);
    return 1;
}

// Hook that makes the file-choosing sub-editor on a control of someone else's view. The new object
// is handed to the caller.
CSubEditor* CreateNovice(CGasAdsAnalysisCond& conditions, CZVBaseView* pView, UINT nControlId)
{
    return new CAnlCondNoviceSubEditor(pView, &conditions, nControlId);
}

// This library's editor rows (core/EditorRegistry.h).
const CEditorRows kAnalysisCondRows("analysiscond/editors",
                                    {RecordEditorRow(CGasAdsAnalysisCond::kDataId,
                                                     CGasAdsAnalysisCond::SEditorHooks{&EditConditions, &CreateNovice})});

} // namespace

// Makes two links at run time: the two hooks above under the conditions' data id, and the function
// that the adsorptive editor calls for its grid, which spares that editor from naming the grid
// class.
void InstallAnalysisCondEditors()
{
    kAnalysisCondRows.Install();
    // The adsorptive editor's saturation-pressure grid is this library's.
    SetPSatGridCreator([](CZVBaseView* pOwner, UINT nGridId, CPSatTable* pTable) -> CZVGridSubEditor* {
        return new CPSatVTTable(pOwner, nGridId, pTable);
    });
}
