/*
 * Builds the option pages for pressure, dosing and free space, and binds their inputs to the
 * option block each page was opened on. The base constructor makes the window and snapshots the
 * block; the derived one adds the fields that the form's controls and the file's capabilities call
 * for, attaches them, and then asks for the object's state to decide what is disabled. The dosing
 * page keeps its list box in step with the block: line i shows entry i, a blank last line is the
 * insertion point, and the handlers share m_nPosition. Its entry dialog edits one entry under a
 * snapshot, and the page checks the pressure order afterwards.
 */
#include "analysiscond/editors/OptionEditors.h"

#include <algorithm>
#include <cmath>

#include "analysiscond/GasAdsDoseOpt.h"
#include "analysiscond/GasAdsFreespace.h"
#include "analysiscond/GasAdsPressureOpt.h"
#include "analysiscond/editors/EditorSupport.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "storage/BaseRequest.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/CoordSubset.h"
#include "ui/UnitText.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVListBoxField.h"
#include "ui/ZVMinMaxSubEditor.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVStaticField.h"

namespace {

// Capability codes looked up in the source's part map. They choose fields, limits and state masks,
// so one form can behave differently for two files.
constexpr LONG CAP_OPTIONS_STATE_MASK_5 = 1029;
constexpr LONG CAP_FREESPACE_11155 = 1032;
constexpr LONG CAP_OPTIONS_HIGH_RANGE = 1034;
constexpr LONG CAP_OPTIONS_DOSE_LIST = 1049;
constexpr LONG CAP_FREESPACE_12514 = 1052;
constexpr int kOptionKeyStartUp = 1;
constexpr BYTE kOptionsModifiedCode = 6;

// A numeric field on a plain double with its own format, units and limits.
CZVNumericEditField<double>* RawField(UINT nID, double* pValue, int nWidth, int nDecimals, int nCompanion1,
                                      int nCompanion2, const CUnitList& units, double dLower, double dUpper)
{
    // The field is bound to the caller's double by address, so pValue has to outlive it. Callers
    // pass members of the block, the entry or the editor, not locals.
    auto* pField = new CZVNumericEditField<double>(nID, pValue, nWidth, nDecimals, nCompanion1, nCompanion2, units);
    pField->SetLimits(dLower, dUpper);
    return pField;
}

} // namespace

// ---- shared -------------------------------------------------------------------------------------

COptionEditorBase::COptionEditorBase(UINT nTemplateId, CCoordSubset* pSource, CDataContainer* pBlock, CWnd* pParent,
                                     const CFileSpec* pFileSpec)
    : CZVIEditor(nTemplateId, AsContainer(pParent), pBlock, pSource ? pSource->GetHub() : nullptr, pFileSpec),
      m_pSource(pSource)
{
    // The window has to exist before a derived constructor runs, because HasControl looks for
    // controls in it. The snapshot is also taken here, ahead of changes the derived constructors
    // make to the block, such as the default dosing entry or the reset of the cold free space.
    CreatePageWindow(this, pParent, nTemplateId);
    SnapshotObject();
}

bool COptionEditorBase::HasCapability(LONG nCode) const
{
    // Without a source each capability counts as absent, so the editor falls back to the plain
    // variant of its page.
    return m_pSource && LookUpCapability(m_pSource->GetPartMap(), nCode);
}

bool COptionEditorBase::HasControl(UINT nID) const
{
    // Only tests for the control and changes nothing. The field groups depend on it, because one
    // editor class serves forms with different controls.
    return GetDlgItem(static_cast<int>(nID)) != nullptr;
}

// ---- pressure options ----------------------------------------------------------------------------

CGasAdsPressureOptEditor::CGasAdsPressureOptEditor(UINT nTemplateId, CCoordSubset* pSource,
                                                   CGasAdsPressureOpt* pBlock, CWnd* pParent,
                                                   const CFileSpec* pFileSpec, bool bAbsolute)
    : COptionEditorBase(nTemplateId, pSource, pBlock, pParent, pFileSpec), m_pBlock(pBlock)
{
    const bool bMask5 = HasCapability(CAP_OPTIONS_STATE_MASK_5);
    // Mask 5 leaves out bit 2, which 7 contains. With this capability, state 2 therefore needs
    // separate treatment at the end of the constructor.
    const WORD nMask = bMask5 ? 5 : 7;
    const CUnitList amount(GasAmountAdsorbed_T::Instance());
    // bState ties the field to the state mask and bReadOnly to the read-only rule. Labels pass
    // false for the latter, and a dose or volume field that follows a check box can leave the
    // state rule to that box.
    auto add = [this, nMask](CZVField* pField, bool bState, bool bReadOnly) {
        AddField(pField);
        if (bState)
            DisableFieldOnState(pField, nMask);
        if (bReadOnly)
            DisableFieldWhenReadOnly(pField, true, true);
        return pField;
    };
    if (HasControl(11621)) {
        m_pLowPressDose = new CZVCheckField(11621, &m_pBlock->m_bLowPressDose);
        add(m_pLowPressDose, true, true);
        SetActiveField(m_pLowPressDose);
        m_pLowPressDose->AddHandler<EVT_CLICK>(this, &CGasAdsPressureOptEditor::OnLowPressDoseClicked, 11621);
        auto* pDose = RawField(11622, &m_pBlock->m_dLowPressDose, 7, 4, 0, 11623, amount, 0.01, 50.0);
        add(pDose, false, true);
        m_pLowPressDose->EnableWhenChecked(pDose, true);
    }
    if (HasControl(11624)) {
        auto* pCheck = new CZVCheckField(11624, &m_pBlock->m_bLimitVolumeInc);
        add(pCheck, true, true);
        auto* pMax = RawField(11625, &m_pBlock->m_dMaxVolumeInc, 9, 5, 0, 11626, amount, 0.001, 999.0);
        add(pMax, false, true);
        pCheck->EnableWhenChecked(pMax, true);
    }
    add(RawField(11627, &m_pBlock->m_dAbsTolerance, 8, 3, 11630, 11631, CUnitList(GasPressure_T::Instance()), 0.0,
                 760.0),
        true, true);
    add(RawField(11632, &m_pBlock->m_dRelTolerance, 5, 1, 11633, 11634, CUnitList(), 0.0, 100.0), true, true);
    if (HasControl(11604)) {
        CUnitText::SCreate create;
        create.nID = 11605;
        create.type = GasRelativePressure_T::Instance();
        create.pairs[0] = {38, 7670};
        create.pairs[1] = {39, 7671};
        add(new CUnitText(create), true, false);
        add(new CZVNumericEditField<double>(11604, &m_pBlock->m_HighPressureDelay, 0, 11606), true, true);
    }
    CZVCheckField* pSecond = nullptr;
    if (HasControl(11635)) {
        pSecond = new CZVCheckField(11635, &m_pBlock->m_bSecondLowPressDose);
        m_pSecondDose = pSecond;
        add(pSecond, false, true);
        pSecond->AddHandler<EVT_CLICK>(this, &CGasAdsPressureOptEditor::OnSecondDoseClicked, 11635);
        // With the option key off, the second-dose check box still exists but gets neither a state
        // rule nor its dose field.
        if (IsOptionKeyOn(kOptionKeyStartUp)) {
            DisableFieldOnState(pSecond, nMask);
            auto* pDose = RawField(11636, &m_pBlock->m_dSecondLowPressDose, 7, 4, 11647, 11637, amount, 0.01, 50.0);
            add(pDose, true, true);
            pSecond->EnableWhenChecked(pDose, !bMask5);
        }
    }
    if (HasControl(11641) && IsOptionKeyOn(kOptionKeyStartUp)) {
        auto* pLabel = new CZVStaticField(11640);
        add(pLabel, true, false);
        auto* pLower = RawField(11641, &m_pBlock->m_dSecondLowerBound, 6, 2, 11642, 11643, CUnitList(), 0.0, 999.0);
        auto* pUpper = RawField(11644, &m_pBlock->m_dSecondUpperBound, 6, 2, 11645, 11646, CUnitList(), 0.0, 999.0);
        if (pSecond) {
            pSecond->EnableWhenChecked(pLabel, !bMask5);
            pSecond->EnableWhenChecked(pLower, !bMask5);
            pSecond->EnableWhenChecked(pUpper, !bMask5);
        }
        // The two bounds are handed to the min/max sub-editor instead of going through add, so the
        // loop below gives them the state and read-only rules.
        new CZVMinMaxSubEditor<double>(this, pLower, pUpper, 0.0);
        for (CZVField* pField : {static_cast<CZVField*>(pLower), static_cast<CZVField*>(pUpper)}) {
            DisableFieldOnState(pField, nMask);
            DisableFieldWhenReadOnly(pField, true, true);
        }
        if (HasControl(12651))
            add(new CZVStaticField(12651), true, false);
    }
    AttachFields();
    // Runs after AttachFields, as do the state rules below, so that both act on the complete set
    // of fields.
    SetAbsolutePressure(bAbsolute);
    WORD nState = 0;
    const int nAnswer = QueryStateWord(*this, nState);
    if (nAnswer == 1) {
        ApplyFieldStateRules(nState, false);
        // State 2 shares no bit with mask 5, so the rules just applied do not cover it. The check
        // boxes for the low-pressure dose, the volume limit and the second dose are disabled by
        // hand instead.
        if (bMask5 && nState == 2)
            for (UINT nID : {11621U, 11624U, 11635U})
                EnableControl(nID, false);
    }
}

// Hides or shows the delay's input together with its two companion controls. Forms without them
// are skipped by the null test, so the call works on each variant of the page.
void CGasAdsPressureOptEditor::SetAbsolutePressure(bool bAbsolute)
{
    for (UINT nID : {11604U, 11605U, 11606U})
        if (CWnd* pWnd = GetDlgItem(static_cast<int>(nID)))
            pWnd->ShowWindow(bAbsolute ? SW_HIDE : SW_SHOW);
}

// Keeps the two low-pressure doses mutually exclusive, with the latest tick winning. If the second
// dose is on and this box is ticked, the second is cleared and the fields are redrawn from the
// block. Unticking changes nothing else. The test reads the block, so it relies on the new tick
// already being stored there.
int CGasAdsPressureOptEditor::OnLowPressDoseClicked(zEvent* /*pEvt*/)
{
    if (m_pBlock->m_bLowPressDose && m_pBlock->m_bSecondLowPressDose) {
        m_pBlock->m_bSecondLowPressDose = 0;
        UpdateAllFields();
    }
    return 1;
}

// Mirror of OnLowPressDoseClicked: ticking the second dose clears the first. Both handlers are
// needed, since either box can be ticked last.
int CGasAdsPressureOptEditor::OnSecondDoseClicked(zEvent* /*pEvt*/)
{
    if (m_pBlock->m_bSecondLowPressDose && m_pBlock->m_bLowPressDose) {
        m_pBlock->m_bLowPressDose = 0;
        UpdateAllFields();
    }
    return 1;
}

// ---- dosing options ----------------------------------------------------------------------------------

CGasAdsDoseOptEditor::CGasAdsDoseOptEditor(UINT nTemplateId, CCoordSubset* pSource, CGasAdsDoseOpt* pBlock,
                                           CWnd* pParent, const CFileSpec* pFileSpec, bool bAbsolute)
    : COptionEditorBase(nTemplateId, pSource, pBlock, pParent, pFileSpec),
      m_pBlock(pBlock),
      m_bAbsolute(bAbsolute ? 1 : 0)
{
    const CUnitList amount(GasAmountAdsorbed_T::Instance());
    // Unlike on the pressure page, each field added here gets both rules and the fixed mask 5.
    // State 2 is dealt with by the constructor's closing state test.
    auto add = [this](CZVField* pField) {
        AddField(pField);
        DisableFieldWhenReadOnly(pField, true, true);
        DisableFieldOnState(pField, 5);
        return pField;
    };
    if (HasCapability(CAP_OPTIONS_DOSE_LIST)) {
        // The two arrays run in parallel, and their order fixes the indexes in m_pButtons: 0
        // Insert, 1 Edit, 2 Reset, 3 Delete. UpdateButtons, OnInsert and OnEdit use these numbers
        // directly, so a reordering has to be made in all of them.
        const UINT buttons[] = {IDC_DOSE_INSERT, IDC_DOSE_EDIT, IDC_DOSE_RESET, IDC_DOSE_DELETE};
        int (CGasAdsDoseOptEditor::*handlers[])(zEvent*) = {&CGasAdsDoseOptEditor::OnInsert,
                                                             &CGasAdsDoseOptEditor::OnEdit,
                                                             &CGasAdsDoseOptEditor::OnReset,
                                                             &CGasAdsDoseOptEditor::OnDelete};
        for (int i = 0; i < 4; ++i) {
            m_pButtons[i] = static_cast<CZVButtonField*>(AddField(new CZVButtonField(buttons[i])));
            m_pButtons[i]->AddHandler<EVT_CLICK>(this, handlers[i], buttons[i]);
        }
        m_pList = static_cast<CZVListBoxField*>(AddField(new CZVListBoxField(IDC_DOSE_LIST)));
        m_pList->AddHandler<EVT_SELCHANGE>(this, &CGasAdsDoseOptEditor::OnSelect, IDC_DOSE_LIST);
        m_pList->AddHandler<EVT_DBLCLK>(this, &CGasAdsDoseOptEditor::OnDoubleClick, IDC_DOSE_LIST);
    } else {
        // The working values are never stored: without the list form they
        // are shown but cannot be changed.
        std::vector<CZVField*> working;
        auto* pLow = new CZVCheckField(11621, &m_pBlock->m_bWorkLowPressDose);
        working.push_back(add(pLow));
        auto* pLowDose = RawField(11622, &m_pBlock->m_dWorkLowPressDose, 7, 5, 0, 11623, amount, 0.00045, 2.23074);
        working.push_back(add(pLowDose));
        auto* pLimit = new CZVCheckField(11624, &m_pBlock->m_bWorkLimitVolumeInc);
        working.push_back(add(pLimit));
        auto* pMax = RawField(11625, &m_pBlock->m_dWorkMaxVolumeInc, 2, 6, 0, 11626, amount, 0.000045, 44.570159);
        working.push_back(add(pMax));
        working.push_back(add(RawField(11627, &m_pBlock->m_dWorkAbsTolerance, 7, 4, 11630, 11631,
                                       CUnitList(GasPressure_T::Instance()), 0.0, 760.0)));
        working.push_back(
            add(RawField(11632, &m_pBlock->m_dWorkRelTolerance, 3, 1, 11633, 11634, CUnitList(), 0.0, 100.0)));
        m_WorkingFields = working;
    }
    if (HasControl(11635)) {
        auto* pSecond = new CZVCheckField(11635, &m_pBlock->m_bSecondLowPressDose);
        add(pSecond);
        auto* pDose = RawField(11636, &m_pBlock->m_dSecondLowPressDose, 7, 4, 11647, 11637, amount, 0.01, 50.0);
        add(pDose);
        pSecond->EnableWhenChecked(pDose, true);
        auto* pLabel = new CZVStaticField(11640);
        add(pLabel);
        pSecond->EnableWhenChecked(pLabel, true);
        auto* pLower = RawField(11641, &m_pBlock->m_dSecondLowerBound, 6, 2, 11642, 11643, CUnitList(), 0.0, 999.0);
        auto* pUpper = RawField(11644, &m_pBlock->m_dSecondUpperBound, 6, 2, 11645, 11646, CUnitList(), 0.0, 999.0);
        pSecond->EnableWhenChecked(pLower, true);
        pSecond->EnableWhenChecked(pUpper, true);
        new CZVMinMaxSubEditor<double>(this, pLower, pUpper, 0.0);
        for (CZVField* pField : {static_cast<CZVField*>(pLower), static_cast<CZVField*>(pUpper)}) {
            DisableFieldOnState(pField, 5);
            DisableFieldWhenReadOnly(pField, true, true);
        }
    }
    AttachFields();
    // Done after AttachFields, so the working values are attached first and then locked. In the
    // list form the vector is empty and the loop does nothing.
    for (CZVField* pField : m_WorkingFields)
        pField->Enable(false);
    if (m_pList)
        m_pList->SetTabStops({0, 49, 99});
    WORD nState = 0;
    const int nAnswer = QueryStateWord(*this, nState);
    // In secured mode the state answer is not consulted; the page becomes read-only when the
    // source file lies in the program's own data folder.
    if (IsOptionKeyOn(kOptionKeySecuredMode)) {
        if (m_pSource && IsInOwnDataFolder(m_pSource->GetFileSpec()))
            m_bReadOnly = 1;
    } else if (nAnswer == 1 && (nState == 1 || (nState == 2 && !HasCapability(CAP_OPTIONS_STATE_MASK_5)))) {
        m_bReadOnly = 1;
        // Passes 5, the mask the fields were registered with, instead of the state itself. State 2
        // has no bit in common with 5, so passing it on would not match these fields.
        ApplyFieldStateRules(5, false);
    }
    // These two calls write the pressure and amount captions and fill the list for the first time.
    // They come after m_bReadOnly is settled because filling ends in UpdateButtons, which reads
    // it.
    OnUnitsChanged(GasPressureSym_T::Instance());
    OnUnitsChanged(GasAmountAdsorbed_T::Instance());
}

CGasAdsDoseOptEditor::~CGasAdsDoseOptEditor() = default;

// Changes only how pressures are shown; the entries keep their relative pressure. Reporting a
// pressure unit change rewrites the caption and the list lines, which also moves the selection to
// the blank line.
void CGasAdsDoseOptEditor::SetAbsolutePressure(bool bAbsolute)
{
    m_bAbsolute = bAbsolute ? 1 : 0;
    OnUnitsChanged(GasPressure_T::Instance());
}

// The unit number can be ignored because the captions take their text from the formatters.
void CGasAdsDoseOptEditor::OnUnitChanged(CUnitsType type, short /*nUnit*/)
{
    OnUnitsChanged(type);
}

void CGasAdsDoseOptEditor::OnUnitsChanged(CUnitsType type)
{
    auto caption = [this](UINT nID, const TFormatter<double>& formatter) {
        CStr units;
        formatter.GetUnitsText(units);
        if (CWnd* pWnd = GetDlgItem(static_cast<int>(nID)))
            pWnd->SetWindowText((CStr(u"(") + units + CStr(u")")).ToU16String());
    };
    if (type.IsSameType(GasPressureSym_T::Instance()) || type.IsSameType(GasPressure_T::Instance()))
        caption(IDC_DOSE_PRESSURE_CAPTION, m_bAbsolute ? DPressureAbs::Formatter() : DPressureRel::Formatter());
    else if (type.IsSameType(GasAmountAdsorbed_T::Instance()))
        caption(IDC_DOSE_AMOUNT_CAPTION, DDoseIncrement::Formatter());
    // The list is refilled for any unit type, even one that has no caption here, because its lines
    // contain formatted values.
    FillList();
}

// Rebuilds the list from the block and selects the blank line. Without a list it returns before
// touching the block, so the default entry is created only in the list form.
void CGasAdsDoseOptEditor::FillList()
{
    if (!m_pList)
        return;
    m_pList->ResetContent();
    for (WORD i = 0; i < m_pBlock->GetCount(); ++i)
        m_pList->AddString(m_pBlock->GetEntry(i)->GetListText(m_bAbsolute != 0));
    // The block is not left empty: a default entry is inserted and shown. OnReset relies on this
    // after removing all entries.
    if (m_pBlock->GetCount() == 0) {
        m_pBlock->InsertEntry(new CGasAdsDoseOptEntry(), 0);
        m_pList->AddString(m_pBlock->GetEntry(0)->GetListText(m_bAbsolute != 0));
    }
    // The blank line has the index GetCount(), so a position equal to the count means that no
    // entry is selected and an insertion goes to the end region.
    m_pList->AddString(CStr(u" "));
    SetPosition(m_pBlock->GetCount());
}

// Clamps to the blank line, so m_nPosition stays in 0..GetCount(). The buttons follow because Edit
// and Delete depend on the position.
void CGasAdsDoseOptEditor::SetPosition(WORD nPosition)
{
    m_nPosition = std::min<WORD>(nPosition, m_pBlock->GetCount());
    if (m_pList)
        m_pList->MarkSelection(m_nPosition, true);
    UpdateButtons();
}

void CGasAdsDoseOptEditor::UpdateButtons()
{
    if (!m_pList)
        return;
    // A read-only page disables the list as well as the buttons, which also closes the
    // double-click route into editing.
    if (m_bReadOnly) {
        for (CZVButtonField* pButton : m_pButtons)
            pButton->Enable(false);
        m_pList->Enable(false);
        return;
    }
    const WORD nCount = m_pBlock->GetCount();
    // Insert needs room in the block, Edit and Delete need a real entry instead of the blank line,
    // and Reset needs at least one entry.
    m_pButtons[0]->Enable(!m_pBlock->IsFull());
    m_pButtons[1]->Enable(m_nPosition < nCount);
    m_pButtons[2]->Enable(nCount >= 1);
    m_pButtons[3]->Enable(m_nPosition < nCount);
}

// The handlers call this first, since the user may have moved the selection after m_nPosition was
// last set. No selection (a negative index) and the blank line both give GetCount().
void CGasAdsDoseOptEditor::TakeSelection()
{
    const int nSelection = m_pList ? m_pList->GetCurSel() : -1;
    m_nPosition = nSelection < 0 ? m_pBlock->GetCount()
                                 : static_cast<WORD>(std::min<int>(nSelection, m_pBlock->GetCount()));
}

// Gives 0.0 when the block returns no entry, so callers that compare neighbours past the end must
// check the index themselves.
double CGasAdsDoseOptEditor::PressureAt(WORD nIndex) const
{
    const CGasAdsDoseOptEntry* pEntry = m_pBlock->GetEntry(nIndex);
    return pEntry ? pEntry->GetRelativePressure().GetValue() : 0.0;
}

// Compares at display precision, so two pressures the user cannot tell apart count as equal. With
// three decimals shown, 0.1001 and 0.1004 would match. The relative formatter is used even while
// the page shows absolute pressures.
bool CGasAdsDoseOptEditor::ShowSame(double a, double b) const
{
    const TFormatter<double>& formatter = DPressureRel::Formatter();
    return formatter.RoundToDisplay(a) == formatter.RoundToDisplay(b);
}

// The entries rise to a peak and may then fall, so one pressure can fit on either side; the
// current position decides which side is searched. Take 0.1, 0.3, 0.5, 0.2 with an ascending count
// of 3. At position 1, a pressure of 0.4 stops at 0.5 and gets index 2. At position 3, a pressure
// of 0.3 passes the peak, stops at 0.2 and gets index 3.
bool CGasAdsDoseOptEditor::FindInsertPosition(double p, WORD& nPosition) const
{
    const WORD nCount = m_pBlock->GetCount();
    const WORD a = m_pBlock->GetAscendingCount();
    if (nCount == 0) {
        nPosition = 0;
        return true;
    }
    if (m_nPosition < a) {
        WORD i = 0;
        for (; i < a; ++i) {
            if (ShowSame(PressureAt(i), p)) {
                nPosition = i;
                return false;
            }
            if (PressureAt(i) > p)
                break;
        }
        nPosition = i;
        return true;
    }
    // The search starts at the peak itself, so a pressure that shows the same as the peak is
    // refused here too.
    WORD i = a > 0 ? static_cast<WORD>(a - 1) : 0;
    for (; i < nCount; ++i) {
        if (ShowSame(PressureAt(i), p)) {
            nPosition = i;
            return false;
        }
        if (PressureAt(i) < p)
            break;
    }
    // A pressure above the peak stops the loop at once, at index a - 1. Raising the result to a
    // puts it after the old peak, where it becomes the new one: 0.9 goes between 0.5 and 0.2.
    nPosition = std::max(i, a);
    return true;
}

// Walks up while the pressures rise, then down while they fall, and accepts the order if that
// reaches the end. Changing the middle of 0.1, 0.5, 0.3 to 0.2 passes as a pure rise; changing it
// to 0.3 fails, because equal neighbours stop both loops. Exact values are compared here, not
// displayed ones.
bool CGasAdsDoseOptEditor::IsOrderKept(double p) const
{
    const WORD nCount = m_pBlock->GetCount();
    if (nCount < 2)
        return true;
    auto at = [&](WORD i) { return i == m_nPosition ? p : PressureAt(i); };
    WORD i = 1;
    while (i < nCount && at(i) > at(static_cast<WORD>(i - 1)))
        ++i;
    while (i < nCount && at(i) < at(static_cast<WORD>(i - 1)))
        ++i;
    return i >= nCount;
}

// The dialog lives only inside this call, so its own snapshot of the entry is dropped before the
// caller uses the result. Being virtual, the step can be replaced without changing the handlers.
bool CGasAdsDoseOptEditor::EditEntryDialog(CGasAdsDoseOptEntry* pEntry, UINT nTitleId, bool bFirstEntry)
{
    CGasAdsDoseOptEntryDlg dlg(pEntry, this, bFirstEntry, m_bAbsolute != 0, nTitleId);
    return dlg.RunModal();
}

// The new entry belongs to this method until the block is given it. After a cancel, or when an
// entry already shows the same pressure, it is destroyed on return; in the second case the
// existing entry is selected instead.
int CGasAdsDoseOptEditor::OnInsert(zEvent* /*pEvt*/)
{
    auto pEntry = std::make_unique<CGasAdsDoseOptEntry>();
    TakeSelection();
    // The button's state is tested because a double click gets here without the button, for
    // example while the block is full.
    if (m_pButtons[0]->IsEnabled() && EditEntryDialog(pEntry.get(), IDS_DOSE_INSERT_TITLE, false)) {
        WORD nPosition = 0;
        if (FindInsertPosition(pEntry->GetRelativePressure().GetValue(), nPosition)) {
            // The text is taken before release(), which empties the pointer.
            const CStr text = pEntry->GetListText(m_bAbsolute != 0);
            if (m_pBlock->InsertEntry(pEntry.release(), nPosition)) {
                m_pList->InsertString(nPosition, text);
                SetModified(true);
                // Moves the selection to the line after the new entry, so repeated insertions
                // continue from there.
                ++nPosition;
            }
        }
        m_nPosition = std::min<WORD>(nPosition, m_pBlock->GetCount());
        m_pList->MarkSelection(m_nPosition, true);
    }
    UpdateButtons();
    return 1;
}

// The dialog changes the entry in place, so the block is snapshotted first and restored after a
// cancel, a broken order or when there is no entry to edit. Each path drops the snapshot exactly
// once. SetModified is not called here because the dialog's QueryOK does it.
int CGasAdsDoseOptEditor::OnEdit(zEvent* /*pEvt*/)
{
    m_pBlock->PushSnapshot();
    TakeSelection();
    bool bDone = false;
    CGasAdsDoseOptEntry* pEntry = m_pBlock->GetEntry(m_nPosition);
    if (pEntry && m_pButtons[1]->IsEnabled() && EditEntryDialog(pEntry, IDS_DOSE_EDIT_TITLE, m_nPosition == 0)) {
        if (IsOrderKept(pEntry->GetRelativePressure().GetValue())) {
            m_pList->DeleteString(m_nPosition);
            m_pList->InsertString(m_nPosition, pEntry->GetListText(m_bAbsolute != 0));
            m_pList->MarkSelection(m_nPosition, true);
            // The edit stays: cancelling the editor goes back to the state
            // at its opening, not to the state before this edit.
            m_pBlock->DropSnapshot();
            bDone = true;
        } else {
            LogPostErrorId(IDS_DOSE_ORDER_BROKEN, this);
        }
    }
    if (!bDone) {
        m_pBlock->RestoreSnapshot();
        m_pBlock->DropSnapshot();
    }
    UpdateButtons();
    return 1;
}

int CGasAdsDoseOptEditor::OnDelete(zEvent* /*pEvt*/)
{
    TakeSelection();
    // The last remaining entry cannot be deleted. This test comes before the one for the blank
    // line, so the message also appears when the blank line is selected.
    if (m_pBlock->GetCount() == 1) {
        LogPostErrorId(IDS_DOSE_ONLY_ENTRY, this);
        UpdateButtons();
        return 1;
    }
    if (m_nPosition >= m_pBlock->GetCount()) {
        UpdateButtons();
        return 1;
    }
    // Removing a peak can leave two neighbours with the same displayed pressure: deleting 0.5 from
    // 0.1, 0.5, 0.1 would leave 0.1 twice, so the following entry goes too. The index test keeps
    // the 0.0 of a missing entry from passing as a neighbour.
    const double dBefore = m_nPosition > 0 ? PressureAt(static_cast<WORD>(m_nPosition - 1)) : 0.0;
    const double dAfter = PressureAt(static_cast<WORD>(m_nPosition + 1));
    if (ShowSame(dBefore, dAfter) && m_nPosition + 1 < m_pBlock->GetCount()) {
        // The higher index is removed first, so m_nPosition still names the selected entry
        // afterwards.
        m_pBlock->RemoveEntry(static_cast<WORD>(m_nPosition + 1));
        m_pList->DeleteString(m_nPosition + 1U);
    }
    m_pBlock->RemoveEntry(m_nPosition);
    m_pList->DeleteString(m_nPosition);
    // After the last entry is deleted, the selection steps back to a real entry instead of landing
    // on the blank line. With three entries, deleting index 2 leaves two and selects index 1.
    if (m_nPosition == m_pBlock->GetCount() && m_nPosition > 0)
        --m_nPosition;
    m_pList->MarkSelection(m_nPosition, true);
    SetModified(true);
    UpdateButtons();
    return 1;
}

int CGasAdsDoseOptEditor::OnReset(zEvent* /*pEvt*/)
{
    if (LogAskYesNoDefaultNoId(IDS_DOSE_RESET_QUESTION, this) == LOG_ANSWER_YES) {
        // FillList has to follow at once: it clears the old lines and puts one default entry into
        // the emptied block.
        m_pBlock->RemoveAllEntries();
        FillList();
        SetModified(true);
    }
    UpdateButtons();
    return 1;
}

int CGasAdsDoseOptEditor::OnSelect(zEvent* /*pEvt*/)
{
    TakeSelection();
    UpdateButtons();
    return 1;
}

// A real entry is edited and the blank line starts an insertion. Both handlers test their button
// again, so the double click has no more rights than the buttons.
int CGasAdsDoseOptEditor::OnDoubleClick(zEvent* pEvt)
{
    TakeSelection();
    return m_nPosition < m_pBlock->GetCount() ? OnEdit(pEvt) : OnInsert(pEvt);
}

// ---- dosing entry --------------------------------------------------------------------------------------

CGasAdsDoseOptEntryDlg::CGasAdsDoseOptEntryDlg(CGasAdsDoseOptEntry* pEntry, CGasAdsDoseOptEditor* pOwner,
                                               bool bFirstEntry, bool bAbsolute, UINT nTitleId)
    : CMessageFormDlg(pOwner, IDD_DOSE_ENTRY),
      m_pEntry(pEntry),
      m_pOwner(pOwner),
      m_bFirstEntry(bFirstEntry),
      m_bAbsolute(bAbsolute),
      m_nTitleId(nTitleId),
      m_AbsolutePressure(pEntry->m_RelativePressure.GetValue() * 1000.0)
{
    // Taken before the dose type is corrected below, so a cancel brings back the entry exactly as
    // it was passed in. The destructor drops this snapshot whichever way the dialog closes.
    m_pEntry->PushSnapshot();
    // In absolute mode the field edits m_AbsolutePressure, a copy scaled by 1000, so 0.25 is
    // offered as 250. In relative mode it edits the entry directly.
    CZVField* pPressure =
        bAbsolute ? new CZVNumericEditField<double>(IDC_ENTRY_PRESSURE, &m_AbsolutePressure, 0, 11662)
                  : new CZVNumericEditField<double>(IDC_ENTRY_PRESSURE, &m_pEntry->m_RelativePressure, 0, 11662);
    AddField(pPressure);
    // A type beyond the last known one falls back to the increment before the radio field is
    // bound, so the group opens with one of its two choices selected.
    if (m_pEntry->m_eDoseType > CGasAdsDoseOptEntry::DOSE_BY_VALUE)
        m_pEntry->m_eDoseType = CGasAdsDoseOptEntry::DOSE_BY_INCREMENT;
    auto* pType = new CZVRadioField(IDC_ENTRY_BY_INCREMENT, IDC_ENTRY_BY_VALUE, &m_pEntry->m_eDoseType);
    AddField(pType);
    auto* pIncrement = new CZVNumericEditField<double>(IDC_ENTRY_INCREMENT, &m_pEntry->m_DoseIncrement, 0, 11666);
    pIncrement->SetLimits(0.0001, 999.0);
    AddField(pIncrement);
    auto* pValue = RawField(IDC_ENTRY_VALUE, &m_pEntry->m_dDoseValue, 8, 4, 11670, 0, CUnitList(), 1.0, 100.0);
    AddField(pValue);
    pType->EnableWhenChecked(pIncrement, IDC_ENTRY_BY_INCREMENT);
    pType->EnableWhenChecked(pValue, IDC_ENTRY_BY_VALUE);
    SetActiveField(pPressure);
}

CGasAdsDoseOptEntryDlg::~CGasAdsDoseOptEntryDlg()
{
    m_pEntry->DropSnapshot();
}

// The base call comes first, then the title and the control changes. A title id of 0 leaves the
// form's own title, and for the first entry the choice by value is disabled.
BOOL CGasAdsDoseOptEntryDlg::OnInitDialog()
{
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    if (m_nTitleId)
        SetWindowText(CStr(m_nTitleId).ToU16String());
    if (m_bFirstEntry)
        EnableControl(IDC_ENTRY_BY_VALUE, false);
    return bResult;
}

// The base check runs first, and a refusal leaves both the entry and the modified flag alone. In
// absolute mode the typed number is then divided by 1000, so 250 is stored as 0.25; without this
// step the input would be lost.
bool CGasAdsDoseOptEntryDlg::QueryOK()
{
    if (!CMessageFormDlg::QueryOK())
        return false;
    if (m_bAbsolute)
        m_pEntry->m_RelativePressure = DPressureRel(m_AbsolutePressure.GetValue() / 1000.0);
    if (m_pOwner)
        m_pOwner->SetModified(true);
    return true;
}

// Closes without asking. Only the restore happens here; the destructor drops the snapshot.
bool CGasAdsDoseOptEntryDlg::CanCancel()
{
    m_pEntry->RestoreSnapshot();
    return true;
}

// ---- free space -----------------------------------------------------------------------------------

CGasAdsFreespaceEditor::CGasAdsFreespaceEditor(UINT nTemplateId, CCoordSubset* pSource, CGasAdsFreespace* pBlock,
                                               CWnd* pParent, const CFileSpec* pFileSpec)
    : COptionEditorBase(nTemplateId, pSource, pBlock, pParent, pFileSpec), m_pBlock(pBlock)
{
    const bool b1032 = HasCapability(CAP_FREESPACE_11155);
    // With capability 1032 the cold value is limited to -10..10. A stored value outside that range
    // is replaced by 0: 45.2 becomes 0, while -3.5 and 10 stay.
    auto resetCold = [this, b1032]() {
        if (b1032 && std::fabs(m_pBlock->m_ColdFreeSpace.GetValue()) > 10.0)
            m_pBlock->SetColdFreeSpace(0.0);
    };
    resetCold();
    const WORD nMask = HasCapability(CAP_OPTIONS_STATE_MASK_5) ? 5 : 7;
    auto add = [this, nMask](CZVField* pField) {
        AddField(pField);
        DisableFieldWhenReadOnly(pField, true, true);
        DisableFieldOnState(pField, nMask);
        return pField;
    };
    // The radio group ends at 11528 when the form has that button, otherwise at 11525, so the test
    // has to come before the field is created.
    const bool bEight = HasControl(11528);
    auto* pType = new CZVRadioField(11521, bEight ? 11528 : 11525, &m_pBlock->m_eType);
    AddField(pType);
    // Adding bit 2 turns mask 5 into 7, so the choice of type also covers state 2 when the
    // dependent fields do not.
    DisableFieldOnState(pType, static_cast<WORD>(nMask | 2));
    SetActiveField(pType);
    const bool bHigh = HasCapability(CAP_OPTIONS_HIGH_RANGE);
    auto companion = [this](UINT nID, UINT nText) {
        if (CWnd* pWnd = GetDlgItem(static_cast<int>(nID)))
            pWnd->SetWindowText(CStr(nText).ToU16String());
    };
    if (HasControl(11531)) {
        auto* pWarm = new CZVNumericEditField<double>(11531, &m_pBlock->m_WarmFreeSpace, 11530, 11532);
        pType->EnableWhenChecked(add(pWarm), 11523);
    }
    if (HasControl(11534)) {
        CZVNumericEditField<double>* pCold = nullptr;
        if (b1032) {
            resetCold();
            // The raw field edits this copy, not the block's value, so it must be loaded before
            // the field is attached. SetModified carries it back.
            m_dColdNumber = m_pBlock->m_ColdFreeSpace.GetValue();
            pCold = RawField(11534, &m_dColdNumber, 8, 4, 0, 11535, CUnitList(), -10.0, 10.0);
        } else {
            pCold = new CZVNumericEditField<double>(11534, &m_pBlock->m_ColdFreeSpace, 11533, 11535);
        }
        pType->EnableWhenChecked(add(pCold), 11523);
    }
    if (HasControl(11536)) {
        pType->EnableWhenChecked(add(new CZVCheckField(11536, &m_pBlock->m_bEvacuate)), 11521);
        pType->EnableWhenChecked(
            add(new CZVNumericEditField<double>(11540, &m_pBlock->m_EvacuationTime, 11537, 11545)), 11521);
    }
    if (HasControl(11541)) {
        auto* pOutgas = new CZVCheckField(11541, &m_pBlock->m_bOutgasTest);
        pType->EnableWhenChecked(add(pOutgas), 11521);
        auto* pDuration = new CZVNumericEditField<double>(11543, &m_pBlock->m_OutgasDuration, 11542, 11544);
        AddField(pDuration);
        pOutgas->EnableWhenChecked(pDuration, true);
    }
    // These three inputs depend on the capability alone, without a test for their controls, and
    // are enabled only for radio button 11522.
    if (HasCapability(CAP_FREESPACE_12514)) {
        pType->EnableWhenChecked(
            add(new CZVNumericEditField<double>(12517, &m_pBlock->m_Type1EvacuationTime, 12516, 12518)), 11522);
        pType->EnableWhenChecked(
            add(new CZVNumericEditField<double>(12520, &m_pBlock->m_Type1WarmFreeSpace, 12519, 12521)), 11522);
        pType->EnableWhenChecked(
            add(new CZVNumericEditField<double>(12523, &m_pBlock->m_Type1ColdFreeSpace, 12522, 12524)), 11522);
    }
    AttachFields();
    if (bHigh) {
        // Replaces the text beside the free-space inputs for files with capability 1034. The cold
        // one is left alone under 1032, where its field is a bare number with an empty unit list.
        companion(11532, 24034);
        if (!b1032)
            companion(11535, 24035);
    }
    WORD nState = 0;
    if (QueryStateWord(*this, nState) == 1 && nState != 0)
        ApplyFieldStateRules(nState, false);
}

// Writes the copied cold number back before the observer is told, so whoever reads the block in
// response finds the new value. The condition matches the one under which the copy was loaded;
// without it, the initial 0.0 would overwrite the block's value on other forms. Clearing the flag
// sends no request and goes straight to the base.
void CGasAdsFreespaceEditor::SetModified(bool bModified)
{
    if (bModified) {
        // The raw cold free-space field works on a copy of the number.
        if (HasCapability(CAP_FREESPACE_11155) && HasControl(11534))
            m_pBlock->SetColdFreeSpace(m_dColdNumber);
        CodeRequest request(4, kOptionsModifiedCode);
        GetObserver().SendRequest(GetObjectKey(), request);
    }
    COptionEditorBase::SetModified(bModified);
}
