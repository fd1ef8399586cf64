/*
 * Lets the user choose where a collected gas analysis takes its saturation pressure Po and bath
 * temperature from, and enter the values by hand. The numeric fields are bound to members of the
 * part itself, and changes are announced to observers of the collected data that owns it. The
 * combined editor folds Po option and temperature mode into one selection number; the separate
 * editor keeps a radio group for each and checks that the collected points support the choice. In
 * both, one handler brings the controls into line with the part and also runs at the end of
 * construction, after the fields are attached. CreatePoAndTEditor opens the class that fits the
 * template, which GetPoAndTEditorTemplateId picks from the part's capabilities.
 */
#include "collecteddata/editors/CollPoAndTEditors.h"

#include <vector>

#include "analysiscond/PoAndTDC.h"
#include "analysiscond/SummaryOutput.h"
#include "analysiscond/editors/EditorSupport.h"
#include "analysiscond/editors/PoAndTEditors.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "collecteddata/GasCollPoAndT.h"
#include "core/Event.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/UnitTables.h"
#include "gas/editors/AdsorptivePickers.h"
#include "storage/CoordSubset.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/FrameServices.h"
#include "ui/UnitText.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVStaticField.h"

namespace {

constexpr LONG CAP_SHORT_FORM_ABSENT = 1049;
constexpr LONG CAP_1024 = 1024;
constexpr LONG CAP_NINE_SELECTIONS = 1033;
constexpr LONG CAP_SEPARATE = 1053;
constexpr LONG CAP_INTERVALS_WITH_TEMPERATURE = 1063;
constexpr LONG CAP_AMBIENT = 1065;
constexpr WORD kStateEntered = 4;

// The result is null for a null part and also when the part's owner is not collected gas data. The
// editors then still work on the part, but AnnounceChange does nothing and CheckPoData returns
// false.
CGasAdsCollectedData* CollectedDataOf(CGasCollPoAndT* pPart)
{
    return pPart ? dynamic_cast<CGasAdsCollectedData*>(pPart->GetOwnerPart()) : nullptr;
}

// A control that the template lacks is skipped, so callers need not know which form is open.
void SetControlText(CWnd* pView, UINT nID, const CStr& text)
{
    if (CWnd* pWnd = pView->GetDlgItem(static_cast<int>(nID)))
        pWnd->SetWindowText(text.ToU16String());
}

// The value is trimmed before the units are joined with a single space; a value without units gets
// no trailing space.
template <class T>
CStr DisplayWithUnits(const T& value)
{
    CStr text, units;
    value.FormatForDisplay(text);
    value.GetUnitsText(units);
    text.Trim();
    if (!units.IsEmpty())
        text += CStr(u" ") + units;
    return text;
}

} // namespace

// ---- redraw guard --------------------------------------------------------------------------------

RedrawLock::RedrawLock(CWnd* pWnd, bool bRepaint) : m_pWnd(pWnd), m_bRepaint(bRepaint)
{
    // Clearing the pointer for a missing or uncreated window makes the destructor do nothing, so
    // redraw is turned on again only where it was turned off.
    if (m_pWnd && ::IsWindow(m_pWnd->GetSafeHwnd()))
        m_pWnd->SendMessage(WM_SETREDRAW, FALSE, 0);
    else
        m_pWnd = nullptr;
}

RedrawLock::~RedrawLock()
{
    // The window may have been destroyed while the lock was held, so its handle is tested again.
    if (!m_pWnd || !::IsWindow(m_pWnd->GetSafeHwnd()))
        return;
    // Turning redraw on does not paint what changed in the meantime; the explicit redraw covers
    // the window and its children, and erases what was hidden.
    m_pWnd->SendMessage(WM_SETREDRAW, TRUE, 0);
    if (m_bRepaint)
        m_pWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// ---- shared ------------------------------------------------------------------------------------------

CCollPoAndTEditorBase::CCollPoAndTEditorBase(UINT nTemplateId, CGasCollPoAndT* pPart, CWnd* pParent,
                                             const CFileSpec* pFileSpec, bool bAbsolute)
    : COptionEditorBase(nTemplateId, pPart ? pPart->GetOwnerPart() : nullptr, pPart, pParent, pFileSpec),
      m_pPart(pPart), m_pData(CollectedDataOf(pPart)), m_bAbsolutePressureEdit(bAbsolute)
{
}

// Observers are registered with the collected data, not with the part, so the notice goes out
// through the owner.
void CCollPoAndTEditorBase::AnnounceChange()
{
    if (m_pData)
        m_pData->NotifyObservers();
}

int CCollPoAndTEditorBase::OnValueCommitted(zEvent* /*pEvt*/)
{
    AnnounceChange();
    return 1;
}

// Runs after the handlers have set their own enables, so that the rules of the current state have
// the last word. A failed query or state 0 leaves the fields as they are.
void CCollPoAndTEditorBase::ApplyCurrentState()
{
    WORD nState = 0;
    if (QueryStateWord(*this, nState) != 0 && nState != 0)
        ApplyFieldStateRules(nState, true);
}

// ---- combined editor -------------------------------------------------------------------------------

CGasCollPoAndTEditor::CGasCollPoAndTEditor(UINT nTemplateId, CGasCollPoAndT* pPart, CWnd* pParent,
                                           const CFileSpec* pFileSpec, bool bAbsolute)
    : CCollPoAndTEditorBase(nTemplateId, pPart, pParent, pFileSpec, bAbsolute)
{
    // Without a part no field is created; the handlers test m_pPart again for the same reason.
    if (!m_pPart)
        return;
    m_ePoSel = MakePoSelection(m_pPart->m_eTempMode, m_pPart->m_nPoOption);
    // Editing against absolute pressure allows only an entered Po here, so any other option is
    // replaced in the part itself, together with the temperature mode. Selection 5 is the one for
    // that pair and must be set with them, because OnSelectionChanged later derives both from the
    // selection.
    if (bAbsolute && m_pPart->m_nPoOption != PO_ENTERED) {
        m_pPart->m_nPoOption = PO_ENTERED;
        m_pPart->m_eTempMode = TEMP_ENTERED;
        m_ePoSel = 5;
    }
    // Selection 4 is offered only with capability 1063; without it the editor opens on 8, and
    // OnSelectionChanged stores the mode and option that belong to 8.
    if (m_ePoSel == 4 && !HasCapability(CAP_INTERVALS_WITH_TEMPERATURE))
        m_ePoSel = 8;

    // The button range depends on the template. A selection number is the offset from the first
    // button, so last minus first is the highest selection the form can show.
    m_b1033 = nTemplateId == IDD_COLL_POANDT_1033;
    m_nFirstButton = m_b1033 ? UINT(IDC_PO_SEL_FIRST_1033) : UINT(IDC_PO_SEL_FIRST);
    m_nLastButton = m_b1033                                ? UINT(IDC_PO_SEL_LAST_1033)
                    : nTemplateId == IDD_COLL_POANDT_SHORT ? UINT(IDC_COLL_SEL_LAST_SHORT)
                                                           : UINT(IDC_PO_SEL_LAST);
    // A selection without a button opens as the first.
    if (m_ePoSel > m_nLastButton - m_nFirstButton)
        m_ePoSel = 0;
    // The radio group is bound to m_ePoSel, not to the part; OnSelectionChanged translates the
    // number into the part's two members.
    if (HasControl(m_nFirstButton)) {
        m_pRadio = new CZVRadioField(static_cast<int>(m_nFirstButton), static_cast<int>(m_nLastButton), &m_ePoSel);
        AddField(m_pRadio);
        SetActiveField(m_pRadio);
        DisableFieldOnState(m_pRadio, kStateEntered);
        m_pRadio->AddHandler<EVT_CLICK>(this, &CGasCollPoAndTEditor::OnSelectionChanged,
                                         static_cast<UINT>(m_nFirstButton));
    }
    // This class serves several templates, so each field is created only if its control exists in
    // the form.
    if (HasControl(IDC_PO_UNIT_TEXT)) {
        AddField(NewPoSymbolText(IDC_PO_UNIT_TEXT));
    }
    if (HasControl(IDC_PO_STATIC))
        AddField(new CZVStaticField(IDC_PO_STATIC));
    // Adds a value field and has its commit announced to the observers. The combined editor does
    // not check the points on commit, unlike the separate one.
    auto committed = [this](CZVField* pField) {
        AddField(pField);
        pField->AddHandler<EVT_COMMIT>(this, &CCollPoAndTEditorBase::OnValueCommitted, pField->GetID());
    };
    if (HasControl(IDC_PO_VALUE))
        committed(new CZVNumericEditField<double>(IDC_PO_VALUE, &m_pPart->m_Po, 0, 11743));
    if (HasControl(IDC_PO_BATH))
        committed(new CZVNumericEditField<double>(IDC_PO_BATH, &m_pPart->m_BathTemp, 11746, 11747));
    if (HasControl(IDC_PO_PSAT_TABLE)) {
        auto* pButton = new CZVButtonField(IDC_PO_PSAT_TABLE);
        AddField(pButton);
        pButton->AddHandler<EVT_CLICK>(this, &CGasCollPoAndTEditor::OnEditPsatTable, IDC_PO_PSAT_TABLE);
    }
    if (HasControl(IDC_PO_GAS_COMBO)) {
        m_pPsatGasCombo = new CLocalAdsorptiveCombo(IDC_PO_GAS_COMBO, &m_pPart->GetPsatGas());
        AddField(m_pPsatGasCombo);
    }
    if (HasControl(IDC_PO_GAS_FORMULA)) {
        auto* pFormula = new CZVStaticField(IDC_PO_GAS_FORMULA);
        AddField(pFormula);
        pFormula->SetText(m_pPart->GetPsatGas().GetFormula());
    }
    // The ambient temperature needs both the control and capability 1065; without the capability
    // its controls are hidden further down.
    const bool bAmbient = HasCapability(CAP_AMBIENT);
    if (HasControl(IDC_PO_AMBIENT) && bAmbient)
        committed(new CZVNumericEditField<double>(IDC_PO_AMBIENT, &m_pPart->m_AmbientTemp, 11776, 11778));
    ShowIds({11748U, 11749U, 11750U, 11755U, 11756U, 11757U}, false);
    if (!bAmbient)
        ShowIds({11776U, 11777U, 11778U}, false);
    // Buttons of the form beyond the group stand for no selection.
    for (UINT nID = m_nLastButton + 1; !m_b1033 && nID <= IDC_PO_SEL_LAST; ++nID)
        ShowIds({nID, IDC_PO_SEL_CAPTION_FIRST + (nID - IDC_PO_SEL_FIRST)}, false);

    // The fields must all be added before they are attached. The handler is then called with no
    // event to set visibility and enables for the opening selection, and the units call writes the
    // captions.
    AttachFields();
    OnSelectionChanged(nullptr);
    OnUnitsChanged(GasPressureSym_T::Instance());
}

CGasCollPoAndTEditor::~CGasCollPoAndTEditor() = default;

void CGasCollPoAndTEditor::ShowIds(std::initializer_list<UINT> ids, bool bShow)
{
    for (UINT nID : ids)
        if (CWnd* pWnd = GetDlgItem(static_cast<int>(nID)))
            pWnd->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// The base class finishes first, so that observers are notified after its work and not during it.
void CGasCollPoAndTEditor::RefreshFromInterface()
{
    CCollPoAndTEditorBase::RefreshFromInterface();
    AnnounceChange();
}

// Button and caption share the same offset: selection 3 is the first button's ID plus 3 and the
// first caption's ID plus 3. The button is touched only if it lies inside the form's range.
void CGasCollPoAndTEditor::EnableSelection(WORD nSelection, bool bEnable)
{
    const UINT nButton = m_nFirstButton + nSelection;
    if (m_pRadio && nButton <= m_nLastButton)
        m_pRadio->EnableButton(static_cast<int>(nButton), bEnable);
    EnableControl(IDC_PO_SEL_CAPTION_FIRST + nSelection, bEnable);
}

int CGasCollPoAndTEditor::OnSelectionChanged(zEvent* /*pEvt*/)
{
    if (!m_pPart)
        return 1;
    // One selection number stands for a pair of temperature mode and Po option. Both are compared
    // with the part before being stored, so calling this handler without a real change neither
    // marks the document modified nor notifies observers.
    const WORD nMode = PoSelectionToTempMode(m_ePoSel);
    const WORD nOption = PoSelectionToPoOption(m_ePoSel);
    const bool bChanged = nMode != m_pPart->m_eTempMode || nOption != m_pPart->m_nPoOption;
    if (bChanged) {
        m_pPart->m_eTempMode = nMode;
        m_pPart->m_nPoOption = nOption;
        SetModified(true);
    }
    // The bath temperature controls are visible only while the temperature is entered.
    ShowIds({11745U, 11746U, 11747U}, nMode == TEMP_ENTERED);
    const bool bEnteredPo = nOption == PO_ENTERED;
    // The 1033 form keeps the Po controls in view and greys them; the other forms hide them.
    for (UINT nID : {11741U, 11742U, 11743U, 11744U}) {
        if (m_b1033)
            EnableControl(nID, bEnteredPo);
        else
            ShowIds({nID}, bEnteredPo);
    }
    // Selections 0 and 10 show the controls of the saturation gas. The combo is disabled whatever
    // the selection, so it displays the gas without letting it be changed here.
    const bool bPsatGas = m_ePoSel == 0 || m_ePoSel == 10;
    ShowIds({IDC_PO_PSAT_TABLE, IDC_PO_GAS_FORMULA, 11753U, IDC_PO_GAS_GROUP, IDC_PO_GAS_COMBO}, bPsatGas);
    if (m_pPsatGasCombo)
        m_pPsatGasCombo->Enable(false);
    const bool bAbsolute = m_bAbsolutePressureEdit;
    if (m_b1033) {
        // Intervals can be used if the interval table yields a positive Po at tag 0 or if there
        // are Po readings. With an interpolated 0.0 and no readings the button is disabled; with
        // three readings it is enabled.
        const bool bIntervals =
            m_pPart->m_IntervalPoTable.InterpolatePoByTag(0) > 0.0 || m_pPart->m_PoTable.GetCount() > 0;
        if (m_pRadio) {
            m_pRadio->EnableButton(IDC_COLL_SEL_INTERVALS_1033, !bAbsolute && bIntervals);
            m_pRadio->EnableButton(IDC_COLL_SEL_EVERY_POINT_1033, !bAbsolute && m_pPart->m_PoTable.GetCount() > 0);
            m_pRadio->EnableButton(IDC_COLL_SEL_ENTERED_1033, true);
        }
        if (bAbsolute)
            SetControlText(this, IDC_COLL_SEL_ENTERED_1033,
                           CStr(MakeFormatFromId(IDS_PO_ABSOLUTE_CAPTION) % NSummary::PoUnitsLabel()));
    } else {
        // A selection needs its data in the part, and with absolute pressure 1, 4 and 6 to 9 are
        // closed even if the data exists. For example, selection 4 is then disabled, while 5
        // depends on HasDataFor(5) alone.
        for (WORD s = 0; s <= 9; ++s) {
            const bool bNeedsReadings = s == 1 || s == 4 || s >= 6;
            EnableSelection(s, m_pPart->HasDataFor(s) && !(bAbsolute && bNeedsReadings));
        }
    }
    ApplyCurrentState();
    if (bChanged)
        AnnounceChange();
    return 1;
}

// The captions carry the pressure unit, so a change of another kind of unit leaves them alone.
void CGasCollPoAndTEditor::OnUnitsChanged(CUnitsType type)
{
    if (type.IsSameType(GasPressureSym_T::Instance()))
        ShowPoSelectionCaptions(*this, m_bAbsolutePressureEdit);
}

int CGasCollPoAndTEditor::OnEditPsatTable(zEvent* /*pEvt*/)
{
    if (m_pPart)
        OpenPsatTableEditor(*this, m_pSource, m_pPart->GetPsatGasPsatTable(), CStr(IDS_COLL_PSAT_TABLE_TITLE),
                            nullptr);
    return 1;
}

// ---- separate editor -------------------------------------------------------------------------------

WORD CSeparateCollPoAndTEditor::ButtonToPoOption(int nButton)
{
    // Both mappings are shared with the editor of the analysis conditions, so button numbers mean
    // the same option in the two dialogs.
    return CSeparatePoAndTEditor::ButtonToPoOption(nButton);
}

int CSeparateCollPoAndTEditor::PoOptionToButton(WORD nOption)
{
    return CSeparatePoAndTEditor::PoOptionToButton(nOption);
}

CSeparateCollPoAndTEditor::CSeparateCollPoAndTEditor(UINT nTemplateId, CGasCollPoAndT* pPart, CWnd* pParent,
                                                     const CFileSpec* pFileSpec, bool bAbsolute)
    : CCollPoAndTEditorBase(nTemplateId, pPart, pParent, pFileSpec, bAbsolute)
{
    if (!m_pPart)
        return;
    m_nPoButton = PoOptionToButton(m_pPart->m_nPoOption);
    if (HasControl(IDC_PO_BUTTON_FIRST)) {
        m_pPoRadio = new CZVRadioField(IDC_PO_BUTTON_FIRST, IDC_PO_BUTTON_LAST, &m_nPoButton);
        AddField(m_pPoRadio);
        SetActiveField(m_pPoRadio);
        DisableFieldOnState(m_pPoRadio, kStateEntered);
        m_pPoRadio->AddHandler<EVT_CLICK>(this, &CSeparateCollPoAndTEditor::OnPoOptionChanged, IDC_PO_BUTTON_FIRST);
    }
    if (HasControl(IDC_TEMP_BUTTON_FIRST)) {
        // The radio group below is bound straight to the part's mode, so a mode above TEMP_FROM_PO
        // is changed to entered before the group reads it. A template without these buttons leaves
        // the mode alone.
        if (m_pPart->m_eTempMode > TEMP_FROM_PO)
            m_pPart->m_eTempMode = TEMP_ENTERED;
        m_pTempRadio = new CZVRadioField(IDC_TEMP_BUTTON_FIRST, IDC_TEMP_BUTTON_LAST, &m_pPart->m_eTempMode);
        AddField(m_pTempRadio);
        DisableFieldOnState(m_pTempRadio, kStateEntered);
        m_pTempRadio->AddHandler<EVT_CLICK>(this, &CSeparateCollPoAndTEditor::OnPoOptionChanged,
                                            IDC_TEMP_BUTTON_FIRST);
    }
    if (HasControl(IDC_PO_INITIAL)) {
        auto* pSingle = new CZVNumericEditField<double>(IDC_PO_INITIAL, &m_pPart->m_MeasuredPo, 12610, 12612);
        AddField(pSingle);
        pSingle->Show(false);
    }
    SetControlText(this, 12602, CStr(IDS_COLL_PO_ONCE_BUTTON));
    // Adds a field that is usable only while button 12605 is checked. The rule belongs to the Po
    // radio group, so without that group the field is simply added.
    auto whilePsatTube = [this](CZVField* pField) {
        AddField(pField);
        if (m_pPoRadio)
            m_pPoRadio->EnableWhenChecked(pField, 12605);
    };
    if (HasControl(IDC_PO_GAS_COMBO)) {
        m_pPsatGasCombo = new CLocalAdsorptiveCombo(IDC_PO_GAS_COMBO, &m_pPart->GetPsatGas());
        whilePsatTube(m_pPsatGasCombo);
        m_pPsatGasCombo->AddHandler<EVT_SELCHANGE>(this, &CSeparateCollPoAndTEditor::OnPsatGasChosen,
                                                   IDC_PO_GAS_COMBO);
    }
    if (HasControl(IDC_PO_GAS_TEXT))
        whilePsatTube(new CZVStaticField(IDC_PO_GAS_TEXT));
    if (HasControl(IDC_PO_EDIT_GAS)) {
        auto* pButton = new CZVButtonField(IDC_PO_EDIT_GAS);
        whilePsatTube(pButton);
        pButton->AddHandler<EVT_CLICK>(this, &CSeparateCollPoAndTEditor::OnEditPsatGas, IDC_PO_EDIT_GAS);
    }
    // Adds a field for an entered value whose commit also runs CheckPoData, and returns it so that
    // the caller can keep the pointer.
    auto entered = [this](CZVField* pField) {
        AddField(pField);
        DisableFieldWhenReadOnly(pField, true, true);
        pField->AddHandler<EVT_COMMIT>(this, &CSeparateCollPoAndTEditor::OnEnteredValueCommitted, pField->GetID());
        return pField;
    };
    if (HasControl(IDC_PO_VALUE))
        entered(new CZVNumericEditField<double>(IDC_PO_VALUE, &m_pPart->m_Po, 11742, 11743));
    // The bath field is remembered because OnPoOptionChanged enables it according to the
    // temperature mode.
    if (HasControl(IDC_PO_BATH))
        m_pBathField = entered(new CZVNumericEditField<double>(IDC_PO_BATH, &m_pPart->m_BathTemp, 11746, 11747));
    // SetAbsolutePressure comes last because it runs OnPoOptionChanged, which needs the attached
    // fields to set their first enables.
    AttachFields();
    OnUnitsChanged(GasPressureSym_T::Instance());
    SetAbsolutePressure(bAbsolute);
}

// The gas editor can still be open when this editor goes away. Its handler must be removed, or
// closing it later would call into a destroyed object; the frame is also taken off the window
// list. After a normal close both pointers are null and nothing happens.
CSeparateCollPoAndTEditor::~CSeparateCollPoAndTEditor()
{
    if (m_pPsatGasEditor)
        m_pPsatGasEditor->RemoveHandler<EVT_LIFECYCLE>(this, &CSeparateCollPoAndTEditor::OnPsatGasEditorClosed, 16);
    if (m_pPsatGasFrame)
        GetFrameServices().RemoveOpenFrame(m_pPsatGasFrame);
}

void CSeparateCollPoAndTEditor::RefreshFromInterface()
{
    CCollPoAndTEditorBase::RefreshFromInterface();
    AnnounceChange();
}

void CSeparateCollPoAndTEditor::SetAbsolutePressure(bool bAbsolute)
{
    m_bAbsolutePressureEdit = bAbsolute;
    if (!m_pPart)
        return;
    // An entered Po and one from the temperature stay valid with absolute pressure; other options
    // fall back to entered. Switching back to relative pressure does not restore the earlier
    // option.
    if (bAbsolute && m_pPart->m_nPoOption != PO_ENTERED && m_pPart->m_nPoOption != PO_FROM_TEMPERATURE)
        m_pPart->m_nPoOption = PO_ENTERED;
    // The button must be set from the option first, because OnPoOptionChanged goes the other way
    // and stores the option that belongs to the button. With a stale button it would undo the
    // fallback above.
    m_nPoButton = PoOptionToButton(m_pPart->m_nPoOption);
    OnPoOptionChanged(nullptr);
}

void CSeparateCollPoAndTEditor::OnUnitChanged(CUnitsType type, short /*nUnit*/)
{
    OnUnitsChanged(type);
}

void CSeparateCollPoAndTEditor::OnUnitsChanged(CUnitsType type)
{
    if (type.IsSameType(GasPressureSym_T::Instance()))
        ShowPoLabelInTexts(*this);
}

int CSeparateCollPoAndTEditor::OnPoOptionChanged(zEvent* /*pEvt*/)
{
    if (!m_pPart)
        return 1;
    // The lock lasts until the handler returns, so the many enables and updates appear as one
    // repaint.
    RedrawLock lock(this, true);
    constexpr int kComputedButton = 5;
    // Both radio groups call this handler. The Po option is copied from the button number, while
    // the temperature group has already written to the part.
    m_pPart->m_nPoOption = ButtonToPoOption(m_nPoButton);
    // Button 5 excludes taking the temperature from Po, so the mode is forced to entered here and
    // the other temperature button is disabled below.
    if (m_nPoButton == kComputedButton)
        m_pPart->m_eTempMode = TEMP_ENTERED;
    // The check may replace the option or the mode, so it has to run before the radio groups are
    // updated and the enables are worked out.
    CheckPoData();
    if (m_pPoRadio)
        m_pPoRadio->UpdateFromValue();
    if (m_pTempRadio)
        m_pTempRadio->UpdateFromValue();
    const bool bEveryPoint = m_pPart->m_PoTable.GetCount() > 0;
    const bool bOnce = m_pPart->IsPoMeasured();
    const bool bPsatTube = m_pPart->m_PsatGasTable.GetCount() > 0;
    if (m_pPoRadio) {
        // The index is the offset from the first Po button: 0 needs readings at the points, 1 a
        // single measured Po, 2 both, 3 and 4 the saturation gas table, and 5 and 6 nothing. With
        // four readings but no single Po, button 0 is enabled while 1 and 2 are not.
        const bool enabled[] = {bEveryPoint, bOnce, bEveryPoint && bOnce, bPsatTube, bPsatTube, true, true};
        for (int i = 0; i < 7; ++i)
            m_pPoRadio->EnableButton(static_cast<int>(IDC_PO_BUTTON_FIRST) + i, enabled[i]);
        m_pPoRadio->ApplyRules();
    }
    if (m_pTempRadio) {
        m_pTempRadio->EnableButton(IDC_TEMP_BUTTON_FIRST, true);
        m_pTempRadio->EnableButton(IDC_TEMP_BUTTON_LAST, m_nPoButton != kComputedButton);
    }
    if (m_pBathField)
        m_pBathField->Enable(m_pPart->m_eTempMode == TEMP_ENTERED);
    ApplyCurrentState();
    AnnounceChange();
    return 1;
}

int CSeparateCollPoAndTEditor::OnEnteredValueCommitted(zEvent* /*pEvt*/)
{
    // The check precedes the notice, so observers see the part after any fallback.
    CheckPoData();
    AnnounceChange();
    return 1;
}

int CSeparateCollPoAndTEditor::OnPsatGasChosen(zEvent* /*pEvt*/)
{
    AnnounceChange();
    return 1;
}

// Tests whether the chosen source gives a usable value at each collected point. Returns true if it
// had to fall back to entered values, and false if all points pass, if neither choice needs
// checking, or if there is no collected data.
bool CSeparateCollPoAndTEditor::CheckPoData()
{
    if (!m_pPart || !m_pData)
        return false;
    const WORD nOption = m_pPart->m_nPoOption;
    const bool bPsatTube = nOption == PO_PSAT_TUBE || nOption == PO_PSAT_TUBE_MODEL;
    const bool bTemperatureFromPo = m_pPart->m_eTempMode == TEMP_FROM_PO;
    if (!bPsatTube && !bTemperatureFromPo)
        return false;
    const CGasCollPressTable& table = m_pData->GetPressTable();
    std::vector<WORD> tags(table.GetRowCount());
    // An empty table is skipped; the loop then has no tags and the choice stands.
    if (!tags.empty())
        table.GetPoTags(tags.data(), static_cast<WORD>(tags.size()));
    for (WORD nTag : tags) {
        const double dPo = m_pPart->GetPo(nTag);
        const double dKelvin = m_pPart->GetTemperature(nTag);
        // The negated comparison also rejects a NaN, not just zero and negative values. If the
        // tags give Po 760, 0 and 755, the second point triggers the fallback and the message
        // names its temperature; the third is not looked at.
        if (bPsatTube && !(dPo > 0.0)) {
            // Button and option change together, since the next OnPoOptionChanged would otherwise
            // restore the rejected option from the old button.
            m_nPoButton = PoOptionToButton(PO_ENTERED);
            m_pPart->m_nPoOption = PO_ENTERED;
            if (m_pPoRadio)
                m_pPoRadio->UpdateFromValue();
            LogPostError(CStr(MakeFormatFromId(IDS_COLL_NO_PO_AT_TEMPERATURE) % NSummary::PoUnitsLabel() %
                              DisplayWithUnits(DBathTemp(dKelvin))));
            // Leaving at the first bad point keeps it to one message per check.
            return true;
        }
        if (bTemperatureFromPo && !(dKelvin > 0.0)) {
            // Only the temperature mode falls back here; the Po option is kept. The radio group is
            // bound to this member and just has to reread it.
            m_pPart->m_eTempMode = TEMP_ENTERED;
            if (m_pTempRadio)
                m_pTempRadio->UpdateFromValue();
            // The explanation, then the Po the point has.
            LogPostError(CStr(MakeFormatFromId(IDS_COLL_NO_TEMPERATURE_AT_PO) % NSummary::PoUnitsLabel()) +
                         CStr(u"\n") + CStr(MakeFormatFromId(IDS_COLL_PO_VALUE) % DisplayWithUnits(DPoPress(dPo))));
            return true;
        }
    }
    return false;
}

int CSeparateCollPoAndTEditor::OnEditPsatGas(zEvent* /*pEvt*/)
{
    if (!m_pPart)
        return 1;
    // A null result leaves the remembered editor and frame unchanged.
    if (CZVIEditor* pEditor = OpenPsatGasEditor(*this, m_pPart->GetPsatGas(), m_pPsatGasCombo)) {
        m_pPsatGasEditor = pEditor;
        // The last argument, 16, has to match the one used in the destructor to remove the
        // handler.
        pEditor->AddHandler<EVT_LIFECYCLE>(this, &CSeparateCollPoAndTEditor::OnPsatGasEditorClosed, 16);
        // The main frame's window list names its frame while it is open.
        m_pPsatGasFrame = pEditor->GetOwnerContainer();
        if (m_pPsatGasFrame)
            GetFrameServices().AddOpenFrame(m_pPsatGasFrame);
    }
    return 1;
}

int CSeparateCollPoAndTEditor::OnPsatGasEditorClosed(zEvent* /*pEvt*/)
{
    // Clearing the pointers tells the destructor that there is no longer an editor to detach from
    // or a frame to take off the list.
    m_pPsatGasEditor = nullptr;
    if (m_pPsatGasFrame)
        GetFrameServices().RemoveOpenFrame(m_pPsatGasFrame);
    m_pPsatGasFrame = nullptr;
    if (m_pPsatGasCombo) {
        RedrawLock lock(this, true);
        // The combo is filled again because the gas may have been edited. It is then enabled
        // before the radio rules are applied, so that they can disable it again unless button
        // 12605 is checked. The braces end the redraw lock before observers are notified.
        m_pPsatGasCombo->Fill();
        m_pPsatGasCombo->Enable(true);
        if (m_pPoRadio)
            m_pPoRadio->ApplyRules();
    }
    AnnounceChange();
    return 1;
}

// ---- opening ---------------------------------------------------------------------------------------

UINT GetPoAndTEditorTemplateId(const CGasCollPoAndT& part)
{
    // The first match decides, so the order of the tests is the priority. A part without 1049 gets
    // the short form whatever else it has; one with 1049, 1033 and 1053 gets the 1033 form, not
    // the separate one.
    if (!part.HasCapability(CAP_SHORT_FORM_ABSENT))
        return IDD_COLL_POANDT_SHORT;
    if (part.HasCapability(CAP_NINE_SELECTIONS))
        return IDD_COLL_POANDT_1033;
    if (part.HasCapability(CAP_1024))
        return IDD_COLL_POANDT_1024;
    if (part.HasCapability(CAP_SEPARATE))
        return IDD_COLL_POANDT_SEPARATE;
    return IDD_COLL_POANDT;
}

bool CreatePoAndTEditor(CGasCollPoAndT& part, UINT nTemplateId, CContainer* pFrame, Editor* pOwner,
                        const CFileSpec* pFileSpec, bool bAbsolute)
{
    // If the frame already shows a child with this template, that one is used and no second editor
    // is created for it.
    if (pFrame && pFrame->ShowOpenChildFrame(nTemplateId) >= 0)
        return true;
    // Tested before a window is created; a missing template is the one case that returns false.
    if (!CDialogTemplateSize(nTemplateId).IsValid())
        return false;
    // The lambda captures by reference, so it must run before this function returns. It keeps no
    // pointer to the new editor, whose lifetime is therefore not managed here.
    auto make = [&](CWnd* pParent) {
        // The class must fit the template: the separate form has two radio groups, and every other
        // form goes to the combined editor, which adapts to the controls it finds.
        if (nTemplateId == IDD_COLL_POANDT_SEPARATE)
            new CSeparateCollPoAndTEditor(nTemplateId, &part, pParent, pFileSpec, bAbsolute);
        else
            new CGasCollPoAndTEditor(nTemplateId, &part, pParent, pFileSpec, bAbsolute);
    };
    // True also when the frame's window failed: the template exists.
    if (pFrame)
        pFrame->OpenNewChildFrame(pOwner, nullptr, make);
    else
        make(pOwner);
    return true;
}
