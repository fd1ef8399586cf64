/*
 * Runs the forms for the saturation pressure and temperature options, and the helpers that open
 * their child editors and write the Po label into their texts. A constructor makes fields just for
 * the controls its template has, binds them to the shared PoAndTDC object and then runs the same
 * handler a click does, so opening and clicking take one path. A radio field writes a button
 * index; the handler turns it into the stored option and mode and sets which controls can be used
 * or seen. That index must therefore be right before the handler runs. Changes made in one view
 * reach the object's others as a coded request.
 */
#include "analysiscond/editors/PoAndTEditors.h"

#include <iterator>

#include "analysiscond/PoAndTDC.h"
#include "analysiscond/SummaryOutput.h"
#include "analysiscond/editors/EditorSupport.h"
#include "core/Event.h"
#include "core/Format.h"
#include "core/UnitTables.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/editors/AdsorptivePickers.h"
#include "gas/editors/GasAdsAdsorptiveDataEditor.h"
#include "gas/editors/PSatTableEditor.h"
#include "storage/BaseRequest.h"
#include "storage/CoordSubset.h"
#include "ui/Container.h"
#include "ui/UnitText.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVStaticField.h"

namespace {

constexpr LONG CAP_PO_AND_T_STATE_MASK_5 = 1029;
constexpr LONG CAP_PO_FIELD_EXTRA = 1030;
constexpr LONG CAP_NINE_SELECTIONS = 1033;
constexpr LONG CAP_AMBIENT = 1065;
// SetModified sends this code and RespondToNotification compares with it, so both must go on using
// the same constant.
constexpr LONG kPoAndTModifiedCode = 6;

// Po option written by each button of the separate form, in button order.
constexpr WORD kButtonOptions[] = {5, 4, 6, 8, 2, 7, 0};

CStr FormatWithLabel(UINT nStringId, const CStr& label)
{
    return CStr(MakeFormatFromId(nStringId) % label);
}

void SetControlText(CWnd* pView, UINT nID, const CStr& text)
{
    // A control the template lacks is skipped, so callers can pass ids that exist in one template
    // and not in another.
    if (CWnd* pWnd = pView->GetDlgItem(static_cast<int>(nID)))
        pWnd->SetWindowText(text.ToU16String());
}

// Each occurrence replaced once, left to right (the new text may hold the
// old one).
CStr ReplaceEach(const CStr& text, const CStr& oldText, const CStr& newText)
{
    // The result is built apart and the search goes on in the source text, so inserted text is not
    // scanned again. With "Po" replaced by "Pox", "Po, Po" gives "Pox, Pox" and the loop ends.
    // oldText must not be empty: nStart moves past a match by its length.
    CStr result;
    int nStart = 0;
    for (int nAt = text.Find(oldText, 0); nAt >= 0; nAt = text.Find(oldText, nStart)) {
        result += text.Mid(nStart, nAt - nStart);
        result += newText;
        nStart = nAt + oldText.GetLength();
    }
    // The rest after the last match. With no match nStart is still 0 and the whole text is copied.
    result += text.Right(text.GetLength() - nStart);
    return result;
}

} // namespace

CUnitText* NewPoSymbolText(UINT nID)
{
    CUnitText::SCreate units;
    units.nID = nID;
    // The pairs tie each pressure symbol unit to the string shown while that unit is in use.
    units.type = GasPressureSym_T::Instance();
    units.pairs[0] = {UNIT_SYM_38, IDS_PO_SYMBOL_PLAIN};
    units.pairs[1] = {UNIT_SYM_39, IDS_PO_SYMBOL_DEGREE};
    return new CUnitText(units);
}

// ---- common base ---------------------------------------------------------------------------------

CPoAndTEditor::CPoAndTEditor(UINT nTemplateId, CCoordSubset* pSource, PoAndTDC* pPoAndT, CWnd* pParent,
                             const CFileSpec* pFileSpec)
    : COptionEditorBase(nTemplateId, pSource, pPoAndT, pParent, pFileSpec), m_pPoAndT(pPoAndT)
{
}

CPoAndTEditor::~CPoAndTEditor() = default;

void CPoAndTEditor::RespondToNotification(const SEventSourceKey& key, CBaseRequest& request)
{
    // Another view has changed the object. Both types are passed on because a form may show values
    // of either; the request then still goes to the base class.
    if (request.GetKind() == CBaseRequest::KIND_CODES && request.GetCode() == kPoAndTModifiedCode) {
        OnUnitsChanged(GasPressure_T::Instance());
        OnUnitsChanged(AbsAnlTemp_T::Instance());
    }
    COptionEditorBase::RespondToNotification(key, request);
}

void CPoAndTEditor::SetModified(bool bModified)
{
    CodeRequest request(4, kPoAndTModifiedCode);
    GetObserver().SendRequest(GetObjectKey(), request);
    COptionEditorBase::SetModified(bModified);
}

void CPoAndTEditor::OnUnitChanged(CUnitsType type, short /*nUnit*/)
{
    // The unit number is dropped: the handlers read the current units again when they format their
    // texts.
    OnUnitsChanged(type);
}

// ---- separate form -------------------------------------------------------------------------------

WORD CSeparatePoAndTEditor::ButtonToPoOption(int nButton)
{
    // An index outside the table gives 0, the same option as the last button. Button 2 gives 6;
    // buttons 6 and -1 both give 0.
    return nButton >= 0 && nButton < static_cast<int>(std::size(kButtonOptions)) ? kButtonOptions[nButton] : 0;
}

int CSeparatePoAndTEditor::PoOptionToButton(WORD nOption)
{
    // The search covers the first six entries and leaves the seventh as the fallback. Option 8
    // gives button 3, while options 0, 1 and 3 give button 6. OnPoOptionChanged writes the option
    // back from the button, so an option without a button of its own becomes 0 as soon as the form
    // opens.
    for (int i = 0; i < 6; ++i)
        if (kButtonOptions[i] == nOption)
            return i;
    return 6;   // the entered Po also shows the options the form does not offer
}

CSeparatePoAndTEditor::CSeparatePoAndTEditor(UINT nTemplateId, CCoordSubset* pSource, PoAndTDC* pPoAndT,
                                             CWnd* pParent, const CFileSpec* pFileSpec, bool bAbsolute)
    : CPoAndTEditor(nTemplateId, pSource, pPoAndT, pParent, pFileSpec),
      m_nPoButton(PoOptionToButton(pPoAndT->m_nPoOption)), m_bAbsolutePressureEdit(bAbsolute)
{
    // The capability narrows the state mask of the value fields and the temperature group. The Po
    // group and the gas text are added with 7 in either case.
    const WORD nMask = HasCapability(CAP_PO_AND_T_STATE_MASK_5) ? 5 : 7;
    // Returns the field so that one expression can create it, register its state rule and tie it
    // to a Po button.
    auto add = [this](CZVField* pField, WORD nFieldMask) {
        AddField(pField);
        DisableFieldOnState(pField, nFieldMask);
        return pField;
    };
    // Each field depends on its control being in the template, so the member pointers may stay
    // null and every later use tests them.
    if (HasControl(IDC_PO_BUTTON_FIRST)) {
        m_pPoRadio = new CZVRadioField(IDC_PO_BUTTON_FIRST, IDC_PO_BUTTON_LAST, &m_nPoButton);
        add(m_pPoRadio, 7);
        SetActiveField(m_pPoRadio);
        m_pPoRadio->AddHandler<EVT_CLICK>(this, &CSeparatePoAndTEditor::OnPoOptionChanged, IDC_PO_BUTTON_FIRST);
    }
    if (HasControl(IDC_TEMP_BUTTON_FIRST)) {
        m_pTempRadio = new CZVRadioField(IDC_TEMP_BUTTON_FIRST, IDC_TEMP_BUTTON_LAST, &m_pPoAndT->m_eTempMode);
        add(m_pTempRadio, nMask);
        m_pTempRadio->AddHandler<EVT_CLICK>(this, &CSeparatePoAndTEditor::OnPoOptionChanged, IDC_TEMP_BUTTON_FIRST);
    }
    // Ties a field to a Po button by control id, so the Po group has to exist before this is used.
    // The ids count from 12601: 12602 is button 1 (option 4), 12605 is button 4 (option 2) and
    // 12607 is button 6 (option 0). Without the group the field is left as it is.
    auto whilePo = [this](CZVField* pField, UINT nButton) {
        if (m_pPoRadio)
            m_pPoRadio->EnableWhenChecked(pField, static_cast<int>(nButton));
    };
    if (HasControl(IDC_PO_INITIAL))
        whilePo(add(new CZVNumericEditField<double>(IDC_PO_INITIAL, &m_pPoAndT->m_InitialPo, 12610, 12612), nMask),
                12602);
    if (HasControl(IDC_PO_GAS_COMBO)) {
        m_pPsatGasCombo = new CLocalAdsorptiveCombo(IDC_PO_GAS_COMBO, &m_pPoAndT->GetPsatGas());
        whilePo(add(m_pPsatGasCombo, nMask), 12605);
    }
    if (HasControl(IDC_PO_GAS_TEXT))
        whilePo(add(new CZVStaticField(IDC_PO_GAS_TEXT), 7), 12605);
    if (HasControl(IDC_PO_EDIT_GAS)) {
        auto* pButton = new CZVButtonField(IDC_PO_EDIT_GAS);
        whilePo(add(pButton, nMask), 12605);
        pButton->AddHandler<EVT_CLICK>(this, &CSeparatePoAndTEditor::OnEditPsatGas, IDC_PO_EDIT_GAS);
    }
    if (HasControl(IDC_PO_VALUE))
        whilePo(add(new CZVNumericEditField<double>(IDC_PO_VALUE, &m_pPoAndT->m_Po, 11742, 11743), nMask), 12607);
    if (HasControl(IDC_PO_BATH)) {
        m_pBathField = add(new CZVNumericEditField<double>(IDC_PO_BATH, &m_pPoAndT->m_BathTemp, 11746, 11747), nMask);
        if (m_pTempRadio)
            m_pTempRadio->EnableWhenChecked(m_pBathField, IDC_TEMP_BUTTON_FIRST);
    }
    AttachFields();
    OnUnitsChanged(GasPressureSym_T::Instance());
    // Last step, once the fields are attached: it corrects the option for absolute pressures and,
    // through OnPoOptionChanged, gives all fields their first enabled state.
    SetAbsolutePressure(bAbsolute);
}

CSeparatePoAndTEditor::~CSeparatePoAndTEditor()
{
    // The gas editor sits in a frame of its own and can still be open here. Without this its
    // closing event would call a destroyed object. The event and the 16 must match those used in
    // OnEditPsatGas.
    if (m_pPsatGasEditor)
        m_pPsatGasEditor->RemoveHandler<EVT_LIFECYCLE>(this, &CSeparatePoAndTEditor::OnPsatGasEditorClosed, 16);
}

int CSeparatePoAndTEditor::OnPoOptionChanged(zEvent* /*pEvt*/)
{
    SetRedraw(FALSE);
    // The button index is the source and the stored option follows it. Code that changes the
    // option itself must set m_nPoButton before calling this.
    m_pPoAndT->m_nPoOption = ButtonToPoOption(m_nPoButton);
    // This option needs an entered temperature, so the mode is forced here and the other
    // temperature button is disabled further down.
    if (m_pPoAndT->m_nPoOption == PO_FROM_TEMPERATURE)
        m_pPoAndT->m_eTempMode = TEMP_ENTERED;
    // The values may have been changed by code and not by a click, so the buttons are brought into
    // line with them.
    if (m_pPoRadio)
        m_pPoRadio->UpdateFromValue();
    if (m_pTempRadio)
        m_pTempRadio->UpdateFromValue();
    if (m_pPoRadio) {
        // With absolute target pressures just 12606 and 12607 stay enabled, that is buttons 5 and
        // 6, which write options 7 and 0.
        for (UINT nID = IDC_PO_BUTTON_FIRST; nID <= IDC_PO_BUTTON_LAST; ++nID)
            m_pPoRadio->EnableButton(static_cast<int>(nID), nID >= 12606 || !m_bAbsolutePressureEdit);
        m_pPoRadio->ApplyRules();
    }
    if (m_pTempRadio) {
        m_pTempRadio->EnableButton(IDC_TEMP_BUTTON_FIRST, true);
        m_pTempRadio->EnableButton(IDC_TEMP_BUTTON_LAST, m_pPoAndT->m_nPoOption != PO_FROM_TEMPERATURE);
    }
    // Set from the mode itself, since the mode may have been forced above without a click in the
    // temperature group.
    if (m_pBathField)
        m_pBathField->Enable(m_pPoAndT->m_eTempMode == TEMP_ENTERED);
    // The state rules come last because the steps above enable fields again by option alone.
    // Nothing is applied when the object does not answer or its state is 0.
    WORD nState = 0;
    if (QueryStateWord(*this, nState) != 0 && nState != 0)
        ApplyFieldStateRules(nState, true);
    SetRedraw(TRUE);
    Invalidate();
    return 1;
}

void CSeparatePoAndTEditor::SetAbsolutePressure(bool bAbsolute)
{
    m_bAbsolutePressureEdit = bAbsolute;
    // Going absolute replaces any option other than these two. The former choice is not kept, so
    // going back to relative pressures shows the replaced one.
    if (bAbsolute && m_pPoAndT->m_nPoOption != PO_ENTERED && m_pPoAndT->m_nPoOption != PO_FROM_TEMPERATURE)
        m_pPoAndT->m_nPoOption = PO_ENTERED;
    m_nPoButton = PoOptionToButton(m_pPoAndT->m_nPoOption);
    OnPoOptionChanged(nullptr);
}

void CSeparatePoAndTEditor::OnUnitsChanged(CUnitsType type)
{
    // Just the symbol type matters here: the pressure and temperature calls from
    // RespondToNotification pass without effect.
    if (type.IsSameType(GasPressureSym_T::Instance()))
        ShowPoLabelInTexts(*this);
}

int CSeparatePoAndTEditor::OnEditPsatGas(zEvent* /*pEvt*/)
{
    // Null also means that an editor was already open and has been brought up. The stored pointer
    // and its handler then stay as they are, so the closing handler is not added twice.
    if (CZVIEditor* pEditor = OpenPsatGasEditor(*this, m_pPoAndT->GetPsatGas(), m_pPsatGasCombo)) {
        m_pPsatGasEditor = pEditor;
        m_pPsatGasFrame = pEditor->GetOwnerContainer();
        m_pPsatGasEditor->AddHandler<EVT_LIFECYCLE>(this, &CSeparatePoAndTEditor::OnPsatGasEditorClosed, 16);
    }
    return 1;
}

int CSeparatePoAndTEditor::OnPsatGasEditorClosed(zEvent* /*pEvt*/)
{
    // Cleared first, so that the destructor does not remove a handler from an editor that has
    // gone.
    m_pPsatGasEditor = nullptr;
    m_pPsatGasFrame = nullptr;
    if (m_pPsatGasCombo) {
        SetRedraw(FALSE);
        // The gas may have been edited, so the list is filled again; the combo was disabled by
        // OpenPsatGasEditor and is released here.
        m_pPsatGasCombo->Fill();
        m_pPsatGasCombo->Enable(true);
        SetRedraw(TRUE);
        Invalidate();
    }
    return 1;
}

// ---- combined form -------------------------------------------------------------------------------

CCombinedPoAndTEditor::CCombinedPoAndTEditor(UINT nTemplateId, CCoordSubset* pSource, PoAndTDC* pPoAndT,
                                             CWnd* pParent, const CFileSpec* pFileSpec, bool bAbsolute)
    : CPoAndTEditor(nTemplateId, pSource, pPoAndT, pParent, pFileSpec),
      m_PsatTableFileSpec(pFileSpec ? *pFileSpec : CFileSpec()), m_bAbsolutePressureEdit(bAbsolute)
{
    // Done before the state query, so the options agree with absolute pressures even when the
    // constructor returns early.
    if (bAbsolute) {
        m_pPoAndT->m_nPoOption = PO_ENTERED;
        m_pPoAndT->m_eTempMode = TEMP_ENTERED;
        m_ePoSel = 5;
    } else {
        m_ePoSel = MakePoSelection(m_pPoAndT->m_eTempMode, m_pPoAndT->m_nPoOption);
    }
    WORD nBits = 0;
    const int nAnswer = QueryStateWord(*this, nBits);
    // An answer of 2 keeps the 8, which does not lock the form; other non-zero answers take the
    // object's own bits. IsLocked compares the whole word with 1, 2 and 4, so a combination such
    // as 3 does not lock.
    m_nStateFlags = 8;
    if (nAnswer == 0)
        return;   // the object does not answer: no fields
    if (nAnswer != 2)
        m_nStateFlags = nBits;

    const bool bNine = HasCapability(CAP_NINE_SELECTIONS);
    const WORD nMask = !bNine && HasCapability(CAP_PO_AND_T_STATE_MASK_5) ? 5 : 7;
    auto add = [this, nMask](CZVField* pField) {
        AddField(pField);
        DisableFieldOnState(pField, nMask);
        return pField;
    };
    // The two groups differ in size: 11762 to 11770 holds selections 0 to 8, 11710 to 11719 holds
    // 0 to 9. A stored selection of 9 therefore opens as 0 in the first group and as itself in the
    // second.
    const UINT nFirst = bNine ? IDC_PO_SEL_FIRST_1033 : IDC_PO_SEL_FIRST;
    const UINT nLast = bNine ? IDC_PO_SEL_LAST_1033 : IDC_PO_SEL_LAST;
    if (HasControl(nFirst)) {
        // A selection without a button opens as the first.
        if (m_ePoSel > nLast - nFirst)
            m_ePoSel = 0;
        m_pRadio = new CZVRadioField(static_cast<int>(nFirst), static_cast<int>(nLast), &m_ePoSel);
        add(m_pRadio);
        SetActiveField(m_pRadio);
        m_pRadio->AddHandler<EVT_CLICK>(this, &CCombinedPoAndTEditor::OnSelectionChanged, nFirst);
    }
    if (HasControl(IDC_PO_VALUE)) {
        m_pPoField = add(new CZVNumericEditField<double>(IDC_PO_VALUE, &m_pPoAndT->m_Po, 0, 11743));
        // Button 5 of the nine-button group, 11767. In the other group the Po field has no such
        // tie.
        if (bNine && m_pRadio)
            m_pRadio->EnableWhenChecked(m_pPoField, static_cast<int>(IDC_PO_SEL_FIRST_1033 + 5));
    }
    if (HasControl(IDC_PO_UNIT_TEXT))
        add(NewPoSymbolText(IDC_PO_UNIT_TEXT));
    if (HasControl(IDC_PO_STATIC))
        add(new CZVStaticField(IDC_PO_STATIC));
    if (HasControl(IDC_PO_INTERVAL))
        add(new CZVNumericEditField<double>(IDC_PO_INTERVAL, &m_pPoAndT->m_PoInterval, 11749, 11750));
    if (HasControl(IDC_PO_BATH))
        m_pBathField = add(new CZVNumericEditField<double>(IDC_PO_BATH, &m_pPoAndT->m_BathTemp, 11746, 11747));
    CZVField* pAmbient = nullptr;
    if (HasControl(IDC_PO_AMBIENT))
        pAmbient = add(new CZVNumericEditField<double>(IDC_PO_AMBIENT, &m_pPoAndT->m_AmbientTemp, 11776, 11778));
    // Added without a state rule, unlike most fields here. Its control also serves as the sign
    // that the template has the Psat gas part: EnablePsatGasControls and OnEditPsatTable do
    // nothing without it.
    if (HasControl(IDC_PO_GAS_FORMULA))
        AddField(new CZVStaticField(IDC_PO_GAS_FORMULA));
    if (HasControl(IDC_PO_PSAT_TABLE)) {
        auto* pButton = new CZVButtonField(IDC_PO_PSAT_TABLE);
        add(pButton);
        pButton->AddHandler<EVT_CLICK>(this, &CCombinedPoAndTEditor::OnEditPsatTable, IDC_PO_PSAT_TABLE);
    }
    if (HasControl(IDC_PO_GAS_COMBO)) {
        m_pPsatGasCombo = new CAdsorptiveComboBox(IDC_PO_GAS_COMBO, m_pPoAndT->m_sPsatGasName);
        AddField(m_pPsatGasCombo);
        m_pPsatGasCombo->AddHandler<EVT_SELCHANGE>(this, &CCombinedPoAndTEditor::OnPsatGasChosen, IDC_PO_GAS_COMBO);
    }
    // Must be taken before the first OnPsatGasChosen call below, which can already overwrite the
    // gas. These copies are what that method restores when the entry without a file is chosen.
    m_sSavedPsatGasFormula = m_pPoAndT->m_sPsatGasFormula;
    m_sSavedPsatGasName = m_pPoAndT->m_sPsatGasName;
    m_SavedPsatTable = m_pPoAndT->m_PsatTable;
    m_dSavedManifoldPressure = m_pPoAndT->GetPsatGasManifoldPressure();

    AttachFields();
    if (pAmbient && !HasCapability(CAP_AMBIENT))
        pAmbient->Show(false);
    if (m_pPsatGasCombo)
        OnPsatGasChosen(nullptr);
    // Writes the selection into the option and mode. SetAbsolutePressure below works the selection
    // out from those two again, so a selection reset to 0 above would be lost without this call.
    OnSelectionChanged(nullptr);
    ApplyFieldStateRules(m_nStateFlags, false);
    SetAbsolutePressure(bAbsolute);
    if (IsLocked()) {
        if (m_pRadio)
            m_pRadio->Enable(false);
        if (m_pPoField)
            m_pPoField->Enable(false);
        if (m_pBathField)
            m_pBathField->Enable(false);
        EnablePsatGasControls(false);
        // Buttons 11710 to 11719 and their captions 11720 to 11729, which are separate controls
        // and do not follow the radio field.
        for (UINT i = 0; i < 10; ++i) {
            EnableControl(IDC_PO_SEL_FIRST + i, false);
            EnableControl(IDC_PO_SEL_CAPTION_FIRST + i, false);
        }
    }
    OnSelectionChanged(nullptr);
    // Each call fills a different part: the pressure range, the temperature range, then the title
    // and captions.
    OnUnitsChanged(GasPressure_T::Instance());
    OnUnitsChanged(AbsAnlTemp_T::Instance());
    OnUnitsChanged(GasPressureSym_T::Instance());
}

CCombinedPoAndTEditor::~CCombinedPoAndTEditor() = default;

void CCombinedPoAndTEditor::ShowControl(UINT nID, bool bShow)
{
    if (CWnd* pWnd = GetDlgItem(static_cast<int>(nID)))
        pWnd->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

int CCombinedPoAndTEditor::OnSelectionChanged(zEvent* /*pEvt*/)
{
    // Everything from 11740 to 11757 is hidden first, so each case lists just what it needs and
    // nothing remains from the previous selection. A new control in this id range stays hidden
    // until a case shows it.
    for (UINT nID = 11740; nID <= 11757; ++nID)
        ShowControl(nID, false);
    if (m_pRadio)
        m_pRadio->Enable(!IsLocked() && !m_bAbsolutePressureEdit);
    auto show = [this](std::initializer_list<UINT> ids) {
        for (UINT nID : ids)
            ShowControl(nID, true);
    };
    const auto poGroup = {11741U, 11742U, 11743U, 11744U};
    const auto tempGroup = {11745U, 11746U, 11747U};
    const auto intervalGroup = {11748U, 11749U, 11750U};
    const bool b1030 = HasCapability(CAP_PO_FIELD_EXTRA);
    const WORD nSel = m_ePoSel;
    // A selection outside the known pairs leaves the stored option and mode untouched.
    if (nSel < POSEL_COUNT) {
        m_pPoAndT->m_nPoOption = PoSelectionToPoOption(nSel);
        m_pPoAndT->m_eTempMode = PoSelectionToTempMode(nSel);
    }
    switch (nSel) {
    case 0:
        show({11753U, 11752U, 11754U, 11755U, 11756U, 11740U, 11751U});
        break;
    case 1:
        show(intervalGroup);
        break;
    case 2:
        show(poGroup);
        show({11757U});
        break;
    case 3:
        show(tempGroup);
        show({11757U});
        break;
    case 4:
        // With the capability selection 4 shows 11741 to 11744, otherwise 11748 to 11750; 11745 to
        // 11747 appear either way.
        show(b1030 ? poGroup : intervalGroup);
        show(tempGroup);
        break;
    case 5:
    case 6:
        show(poGroup);
        show(tempGroup);
        break;
    case 7:
    case 9:
        show(tempGroup);
        break;
    case 8:
        show(tempGroup);
        if (b1030)
            show({11741U, 11742U, 11743U});
        break;
    default:
        break;
    }
    // Has to follow the switch: absolute pressures use selection 5, which has just shown 11741 to
    // 11744. The temperature controls 11745 to 11747 stay visible.
    if (m_bAbsolutePressureEdit) {
        // Absolute target pressures need no Po.
        for (UINT nID : poGroup)
            ShowControl(nID, false);
    }
    return 1;
}

void CCombinedPoAndTEditor::SetAbsolutePressure(bool bAbsolute)
{
    m_bAbsolutePressureEdit = bAbsolute;
    if (bAbsolute) {
        m_pPoAndT->m_nPoOption = PO_ENTERED;
        m_pPoAndT->m_eTempMode = TEMP_ENTERED;
        m_ePoSel = 5;
    } else {
        // The selection comes from the stored pair. Absolute mode overwrote that pair, so leaving
        // it does not bring back the earlier choice.
        m_ePoSel = MakePoSelection(m_pPoAndT->m_eTempMode, m_pPoAndT->m_nPoOption);
    }
    if (m_pRadio)
        m_pRadio->UpdateFromValue();
    // Needs the new m_ePoSel, which it writes back into the options, and the new absolute flag,
    // which decides about the Po controls.
    OnSelectionChanged(nullptr);
    if (m_pRadio)
        m_pRadio->Enable(!bAbsolute && !IsLocked());
    SetControlText(this, IDC_PO_SEL_CAPTION_FIRST + 5,
                   bAbsolute ? FormatWithLabel(IDS_PO_ABSOLUTE_CAPTION, NSummary::PoUnitsLabel())
                             : PoSelectionCaption(5, false));
}

int CCombinedPoAndTEditor::OnPsatGasChosen(zEvent* /*pEvt*/)
{
    if (!m_pPsatGasCombo)
        return 1;
    // A gas with data is copied into the conditions: name, formula, table and manifold pressure
    // together, so the four always describe one gas. The entry without a file brings back the four
    // values saved at opening. With neither, the conditions keep what they have.
    if (CGasAdsAdsorptiveData* pGas = m_pPsatGasCombo->GetSelectedAdsorptive()) {
        m_pPoAndT->m_sPsatGasName = pGas->GetName();
        m_pPoAndT->m_sPsatGasFormula = pGas->GetFormula();
        m_pPoAndT->m_PsatTable = pGas->GetPSatTable();
        m_pPoAndT->SetPsatGasManifoldPressure(pGas->GetManifoldPressure().GetValue());
    } else if (m_pPsatGasCombo->GetSelection() >= 0 && m_pPsatGasCombo->HasNoFile()) {
        m_pPoAndT->m_sPsatGasFormula = m_sSavedPsatGasFormula;
        m_pPoAndT->m_sPsatGasName = m_sSavedPsatGasName;
        m_pPoAndT->m_PsatTable = m_SavedPsatTable;
        m_pPoAndT->SetPsatGasManifoldPressure(m_dSavedManifoldPressure);
    }
    SetControlText(this, IDC_PO_GAS_FORMULA, m_pPoAndT->m_sPsatGasFormula);
    // The table may have been replaced, so both range texts are built again although no unit has
    // changed.
    OnUnitsChanged(GasPressure_T::Instance());
    OnUnitsChanged(AbsAnlTemp_T::Instance());
    return 1;
}

int CCombinedPoAndTEditor::OnEditPsatTable(zEvent* /*pEvt*/)
{
    CContainer* pOwner = GetOwnerContainer();
    if (!HasControl(IDC_PO_GAS_FORMULA) || !pOwner)
        return 1;
    // Placeholder caption, kept when there is no gas combo or nothing is selected in it.
    CStr caption(u"*****");
    if (m_pPsatGasCombo && m_pPsatGasCombo->GetSelection() >= 0)
        caption = CStr(m_pPsatGasCombo->GetControl()->GetWindowText());
    // The table is passed by address, as the conditions' own and not a copy. The file spec is this
    // form's member, which exists even if the constructor was given none.
    OpenPsatTableEditor(*this, m_pSource, &m_pPoAndT->m_PsatTable, caption, &m_PsatTableFileSpec);
    return 1;
}

void CCombinedPoAndTEditor::EnablePsatGasControls(bool bEnable)
{
    if (!HasControl(IDC_PO_GAS_FORMULA))
        return;
    EnableControl(IDC_PO_GAS_GROUP, bEnable);
    if (m_pPsatGasCombo)
        m_pPsatGasCombo->Enable(bEnable);
    EnableControl(IDC_PO_GAS_FORMULA, bEnable);
}

void CCombinedPoAndTEditor::OnUnitsChanged(CUnitsType type)
{
    const CPSatTable& table = m_pPoAndT->m_PsatTable;
    // For an empty table the index stays 0; count - 1 would become 65535 in a WORD. Twelve rows
    // give 11.
    const WORD nLast = table.GetCount() > 0 ? WORD(table.GetCount() - 1) : WORD(0);
    // Puts the first and last row's value into one format string, with the units text taken from
    // the first. The ends of the table are shown as they stand; no minimum or maximum is searched
    // for.
    auto range = [&](UINT nID, UINT nStringId, auto first, auto last) {
        CStr a, b, units;
        first.FormatForDisplay(a);
        last.FormatForDisplay(b);
        first.GetUnitsText(units);
        a.Trim();
        b.Trim();
        SetControlText(this, nID, CStr(MakeFormatFromId(nStringId) % a % b % units));
    };
    if (type.IsSameType(GasPressure_T::Instance())) {
        range(IDC_PO_PSAT_PRESSURES, IDS_PSAT_PRESSURE_RANGE, DPoPress(table.GetAt(0).GetX()),
              DPoPress(table.GetAt(nLast).GetX()));
    } else if (type.IsSameType(AbsAnlTemp_T::Instance())) {
        range(IDC_PO_PSAT_TEMPERATURES, IDS_PSAT_TEMPERATURE_RANGE, DBathTemp(table.GetAt(0).GetY()),
              DBathTemp(table.GetAt(nLast).GetY()));
    } else if (type.IsSameType(GasPressureSym_T::Instance())) {
        ShowPoSelectionCaptions(*this, m_bAbsolutePressureEdit);
    }
}

// ---- shared with the collected data's editors ---------------------------------------------------

namespace {

void ShowPoTitle(CZVIEditor& view, const CStr& label)
{
    const CStr title = FormatWithLabel(IDS_POANDT_TITLE, label);
    view.SetTitle(title);
    view.SetWindowText(title.ToU16String());
}

} // namespace

void ShowPoLabelInTexts(CZVIEditor& view)
{
    const CStr label = NSummary::PoUnitsLabel();
    ShowPoTitle(view, label);
    // Whichever of the two Po symbols the user's units do not use is replaced.
    const CStr degree(IDS_PO_SYMBOL_DEGREE);
    // A label equal to the degree form makes the plain symbol the one to replace; any other label
    // makes it the degree form. With the label "p°" each "Po" is replaced. An empty or identical
    // symbol leaves nothing to do.
    const CStr other = label == degree ? CStr(IDS_PO_SYMBOL_PLAIN) : degree;
    if (other.IsEmpty() || other == label)
        return;
    // Works on the text each child shows now, not on the template's, so a later change of units
    // can turn the symbols back. Text that does not change is not set again.
    for (CWnd* pChild = view.GetTopWindow(); pChild; pChild = pChild->GetNextWindow()) {
        CStr text(pChild->GetWindowText());
        const CStr changed = ReplaceEach(text, other, label);
        if (!(changed == text))
            pChild->SetWindowText(changed.ToU16String());
    }
}

void ShowPoSelectionCaptions(CZVIEditor& view, bool bAbsolute)
{
    const CStr label = NSummary::PoUnitsLabel();
    ShowPoTitle(view, label);
    // Captions 11720 to 11730. Those the template lacks are passed over by SetControlText.
    for (WORD i = 0; i <= 10; ++i)
        SetControlText(&view, IDC_PO_SEL_CAPTION_FIRST + i,
                       i == 5 && bAbsolute ? FormatWithLabel(IDS_PO_ABSOLUTE_CAPTION, label)
                                           : PoSelectionCaption(i, false));
}

CZVIEditor* OpenPsatGasEditor(CZVIEditor& view, CCoordSubset& gas, CZVField* pChooser)
{
    CContainer* pOwner = view.GetOwnerContainer();
    if (!pOwner)
        return nullptr;
    // Zero or more means that an open editor was found and shown. Null tells the caller that there
    // is no new editor to attach handlers to.
    if (pOwner->ShowOpenChildFrame(IDD_ADSORPTIVE_EDITOR_KEY) >= 0)
        return nullptr;
    // Tested before a frame is made, so a gas of another type leaves no empty frame and no
    // disabled chooser.
    auto* pGas = dynamic_cast<CGasAdsAdsorptiveData*>(&gas);
    if (!pGas)
        return nullptr;
    CGasAdsAdsorptiveDataEditor* pEditor = nullptr;
    pOwner->OpenNewChildFrame(&view, &gas, [&](CContainer* pChild) {
        // The chooser is disabled here and not earlier, so the returns above leave it usable. The
        // caller has to enable it again when the editor closes.
        if (pChooser)
            pChooser->Enable(false);
        pEditor = new CGasAdsAdsorptiveDataEditor(IDD_ADSORPTIVE_EDITOR_KEY, pGas, pChild);
        pEditor->SetTitle(CStr(IDS_PSAT_GAS_EDITOR_TITLE));
    });
    return pEditor;
}

void OpenPsatTableEditor(CZVIEditor& view, CCoordSubset* pSource, CPSatTable* pTable, const CStr& caption,
                         const CFileSpec* pFileSpec)
{
    CContainer* pOwner = view.GetOwnerContainer();
    // A frame and a table are required. The source may be null, and the editor is then made with a
    // null hub.
    if (!pOwner || !pTable)
        return;
    pOwner->OpenChildFrame(&view, IDD_PSAT_TABLE_KEY, [&](CContainer* pChild) {
        // The new editor's pointer is not handed back, so unlike with OpenPsatGasEditor the caller
        // cannot attach a handler for its closing.
        new PSatTableEditor(pSource, pTable, pChild, caption, pSource ? pSource->GetHub() : nullptr, pFileSpec);
    });
}
