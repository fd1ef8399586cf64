/*
 * Binds dialog controls to the preparation, equilibration and backfill option blocks of an
 * analysis. Each constructor tests which controls its template holds, creates fields that point at
 * members of the block, registers them with state masks, then attaches them and applies the rules
 * for the current state word. Click and selection handlers run later against the same block, so
 * the block must outlive its editor. The backfill editor also builds its list of gases from the
 * block's own gas and the names of the adsorptive files.
 */
#include "analysiscond/editors/AnalysisOptEditors.h"

#include <iterator>

#include "analysiscond/GasAdsAnalysisBackf.h"
#include "analysiscond/GasAdsAnalysisEquil.h"
#include "analysiscond/GasAdsAnalysisPrep.h"
#include "analysiscond/editors/EditorSupport.h"
#include "analysiscond/editors/PrepEquilTables.h"
#include "ui/ZVGridField.h"
#include "core/Event.h"
#include "core/Logger.h"
#include "core/UnitTables.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/editors/AdsorptivePickers.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/CoordSubset.h"
#include "storage/FileManager.h"
#include "ui/UnitText.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVStaticField.h"

namespace {

constexpr LONG CAP_STATE_MASK_5 = 1029;
constexpr LONG CAP_RATE_PER_MINUTE = 1031;
constexpr LONG CAP_HIGH_RANGE = 1034;
constexpr LONG CAP_VACUUM_SHOWN = 1044;
constexpr LONG CAP_RATE_SHOWN = 1049;
constexpr LONG CAP_PREP_STATION = 1051;
constexpr LONG CAP_VACUUM_SET_POINT = 1064;
constexpr short kNameAttribute = 6;
constexpr LONG kOpenRead = 3;
// These four button ids serve both the heating table of the preparation form and the interval
// table of the equilibration form, so a changed value affects both.
constexpr UINT kInsertButton = 2162;
constexpr UINT kDeleteButton = 2164;
constexpr UINT kClearButton = 2163;
constexpr UINT kAppendButton = 2160;

// A 16-bit whole number of seconds with its own format and limits.
CZVNumericEditField<unsigned short>* SecondsField(UINT nID, WORD* pValue, int nCompanion1, int nCompanion2)
{
    auto* pField = new CZVNumericEditField<unsigned short>(nID, pValue, 5, 0, nCompanion1, nCompanion2);
    // The lower limit rules out zero, and 10000 stays well inside the 65535 that a 16-bit word can
    // hold.
    pField->SetLimits(1, 10000);
    return pField;
}

// A numeric field on a plain double with its own format, units and limits.
CZVNumericEditField<double>* OwnFormatField(UINT nID, double* pValue, int nWidth, int nDecimals, int nCompanion1,
                                            int nCompanion2, const CUnitList& units, double dLower, double dUpper)
{
    auto* pField = new CZVNumericEditField<double>(nID, pValue, nWidth, nDecimals, nCompanion1, nCompanion2, units);
    pField->SetLimits(dLower, dUpper);
    return pField;
}

bool ContainsNoCase(const std::vector<CStr>& names, const CStr& name)
{
    // Whole names are compared, so "N" does not match "N2"; an empty list gives false.
    for (const CStr& item : names)
        if (item.CompareNoCase(name) == 0)
            return true;
    return false;
}

} // namespace

// ---- preparation options ----------------------------------------------------------------------

CGasAdsAnalysisPrepEditor::CGasAdsAnalysisPrepEditor(UINT nTemplateId, CCoordSubset* pSource,
                                                     CGasAdsAnalysisPrep* pBlock, CWnd* pParent,
                                                     const CFileSpec* pFileSpec)
    : COptionEditorBase(nTemplateId, pSource, pBlock, pParent, pFileSpec), m_pBlock(pBlock)
{
    // Mask 5 holds bits 1 and 4 and leaves out bit 2, while 7 holds all three. A state word of 2
    // therefore misses the narrow mask (2 & 5 = 0) but meets the wide one (2 & 7 = 2).
    const WORD nMask = HasCapability(CAP_STATE_MASK_5) ? 5 : 7;
    // The mask is a parameter because some fields, such as the fast evacuation check and the gas
    // picker, take 7 whatever nMask is. The field is returned so that it can be stored or linked
    // to a check.
    auto add = [this](CZVField* pField, WORD nFieldMask) {
        AddField(pField);
        DisableFieldOnState(pField, nFieldMask);
        return pField;
    };
    const bool bPerMinute = HasCapability(CAP_RATE_PER_MINUTE);
    // Stays null on forms without the check, so the blocks below test it before linking their
    // fields to it.
    CZVCheckField* pFast = nullptr;
    if (HasControl(IDC_PREP_FAST_EVAC)) {
        pFast = new CZVCheckField(IDC_PREP_FAST_EVAC, &m_pBlock->m_bFastEvacuation);
        add(pFast, 7);
        SetActiveField(pFast);
    }
    if (HasControl(IDC_PREP_RATE)) {
        // The two rates are separate members with their own units and limits: up to 1000 per
        // minute, or up to 50 in the other unit. Only the member chosen here is bound to the
        // control.
        CZVField* pRate =
            bPerMinute ? OwnFormatField(IDC_PREP_RATE, &m_pBlock->m_dEvacuationRateMin, 6, 1, 11673, 11674,
                                        CUnitList(GasPressureRateMin_T::Instance()), 1.0, 1000.0)
                       : OwnFormatField(IDC_PREP_RATE, &m_pBlock->m_dEvacuationRate, 5, 1, 11673, 11674,
                                        CUnitList(GasPressureRate_T::Instance()), 1.0, 50.0);
        add(pRate, nMask);
        // With a fast evacuation check the rate can be edited only while that check is off.
        // Without one, the rate takes over as the active field.
        if (pFast)
            pFast->EnableWhenUnchecked(pRate);
        else
            SetActiveField(pRate);
    }
    if (HasControl(IDC_PREP_EVAC_TIME))
        add(OwnFormatField(IDC_PREP_EVAC_TIME, &m_pBlock->m_dEvacuationTime, 6, 2, 11602, 11610, CUnitList(), 0.0,
                           999.0),
            nMask);
    if (HasControl(IDC_PREP_UNRESTRICTED)) {
        CZVField* pPressure = add(OwnFormatField(IDC_PREP_UNRESTRICTED, &m_pBlock->m_dUnrestrictedPressure, 4, 1,
                                                 11676, 11677, CUnitList(GasPressure_T::Instance()), 0.5, 30.0),
                                  nMask);
        // The unrestricted pressure follows the same check as the rate, but needs no fallback when
        // the check is absent.
        if (pFast)
            pFast->EnableWhenUnchecked(pPressure);
    }
    // The per-minute capability does more than choose a unit: with it, the vacuum, timed step and
    // additional controls get no fields, even if the form contains them.
    if (!bPerMinute) {
        if (HasControl(IDC_PREP_VACUUM)) {
            // One control serves two members of the block. The capability decides which of them is
            // edited, and the other is not touched here.
            if (HasCapability(CAP_VACUUM_SET_POINT))
                add(new CZVNumericEditField<double>(IDC_PREP_VACUUM, &m_pBlock->m_VacSetPoint, 11616, 11617), nMask);
            else
                add(new CZVNumericEditField<double>(IDC_PREP_VACUUM, &m_pBlock->m_VacuumLevel, 11616, 11617),
                    nMask);
        }
        if (HasControl(IDC_PREP_TIMED_STEP)) {
            auto* pTimed = new CZVCheckField(IDC_PREP_TIMED_STEP, &m_pBlock->m_bTimedStep);
            add(pTimed, nMask);
            // Nested in the check's block because the duration is enabled through pTimed; a
            // duration control on a form without the check gets no field.
            if (HasControl(IDC_PREP_TIMED_DURATION)) {
                auto* pDuration = new CZVNumericEditField<unsigned short>(
                    IDC_PREP_TIMED_DURATION, &m_pBlock->m_nTimedStepDuration, 7, 1, 11613, 11614);
                pDuration->SetLimits(1, 10000);
                add(pDuration, nMask);
                pTimed->EnableWhenChecked(pDuration);
            }
        }
        if (HasControl(IDC_PREP_ADDITIONAL))
            add(new CZVCheckField(IDC_PREP_ADDITIONAL, &m_pBlock->m_bAdditional), nMask);
    }
    const bool bStation = HasCapability(CAP_PREP_STATION);
    // The fields in this block need the station capability as well as their controls. Without it
    // m_pPicker, m_pHeatingTable and m_pHeatingFields stay null, which the later methods allow
    // for.
    if (bStation) {
        if (HasControl(IDC_PREP_BACKFILL))
            add(new CZVCheckField(IDC_PREP_BACKFILL, &m_pBlock->m_bBackfill), 7);
        if (HasControl(IDC_BACKF_GAS_LABEL))
            add(new CZVStaticField(IDC_BACKF_GAS_LABEL), 7);
        if (HasControl(IDC_PREP_GAS_PICKER)) {
            // The picker works on the block's own backfill gas object; RefreshFromInterface
            // commits it.
            m_pPicker = new CLocalAdsorptiveCombo(IDC_PREP_GAS_PICKER, &m_pBlock->GetBackfillGas());
            add(m_pPicker, 7);
        }
        if (HasControl(IDC_PREP_HEATING)) {
            auto* pHeating = new CZVCheckField(IDC_PREP_HEATING, &m_pBlock->m_bHeating);
            add(pHeating, 7);
            pHeating->AddHandler<EVT_CLICK>(this, &CGasAdsAnalysisPrepEditor::OnHeatingClicked, IDC_PREP_HEATING);
        }
        if (HasControl(IDC_PREP_HEATING_TABLE)) {
            m_pHeatingTable = new CDegasTableEditor(this, IDC_PREP_HEATING_TABLE, &m_pBlock->m_HeatingTable);
            auto* pInsert = new CZVButtonField(kInsertButton);
            auto* pDelete = new CZVButtonField(kDeleteButton);
            auto* pClear = new CZVButtonField(kClearButton);
            auto* pAppend = new CZVButtonField(kAppendButton);
            m_pHeatingTable->AttachButtons(pInsert, pDelete, pClear, pAppend);
            // The grid and its buttons do not go through the add helper; they get only the state
            // and read-only rules here. The casts give the braced list a single element type,
            // without which the loop would not compile.
            for (CZVField* pField : {static_cast<CZVField*>(m_pHeatingTable->GetGridField()),
                                     static_cast<CZVField*>(pInsert), static_cast<CZVField*>(pDelete),
                                     static_cast<CZVField*>(pClear), static_cast<CZVField*>(pAppend)}) {
                DisableFieldOnState(pField, nMask);
                DisableFieldWhenReadOnly(pField, true, true);
            }
        }
        struct SValueField {
            UINT nID;
            TFormattedNumeric<double>* pValue;
            int nCompanion1;
            int nCompanion2;
        };
        // The position in this table is also the index into m_pHeatingFields, which has three
        // slots. A fourth row needs a larger member array, or the loop below would write past its
        // end.
        const SValueField values[] = {
            {IDC_PREP_TARGET_TEMP, &m_pBlock->m_TargetTemperature, 203, 205},
            {IDC_PREP_MANTLE_RATE, &m_pBlock->m_MantleRampRate, 200, 202},
            {IDC_PREP_HOLD_PRESSURE, &m_pBlock->m_HoldPressure, 227, 229},
        };
        // A control missing from the form leaves its slot null instead of shifting the later ones.
        for (std::size_t i = 0; i < std::size(values); ++i)
            if (HasControl(values[i].nID))
                m_pHeatingFields[i] = add(new CZVNumericEditField<double>(values[i].nID, values[i].pValue,
                                                                          values[i].nCompanion1,
                                                                          values[i].nCompanion2),
                                          nMask);
        if (HasControl(12673))
            add(new CZVStaticField(12673), nMask);
        if (HasControl(IDC_PREP_ELEVATOR_FIRST)) {
            // A stored value outside the three elevator choices has no matching radio button, so
            // it is replaced in the block itself before the group is bound to it.
            if (m_pBlock->m_eElevatorOperation < CGasAdsAnalysisPrep::ELEVATOR_0 ||
                m_pBlock->m_eElevatorOperation > CGasAdsAnalysisPrep::ELEVATOR_2)
                m_pBlock->m_eElevatorOperation = CGasAdsAnalysisPrep::ELEVATOR_0;
            auto* pElevator =
                new CZVRadioField(IDC_PREP_ELEVATOR_FIRST, IDC_PREP_ELEVATOR_LAST, &m_pBlock->m_eElevatorOperation);
            add(pElevator, nMask);
            SetActiveField(pElevator);
        }
    }
    // Comes after all fields have been added; hiding windows and applying rules follow, since they
    // act on the finished form.
    AttachFields();
    // Ids that the form does not have are skipped. Only the windows are hidden: their fields stay
    // registered and keep their binding to the block.
    auto hide = [this](std::initializer_list<UINT> ids) {
        for (UINT nID : ids)
            if (CWnd* pWnd = GetDlgItem(static_cast<int>(nID)))
                pWnd->ShowWindow(SW_HIDE);
    };
    // Hides the rate control (11672) together with its two companions, 11673 and 11674.
    if (!HasCapability(CAP_RATE_SHOWN))
        hide({11672U, 11673U, 11674U});
    // Hides the vacuum control (11615) and its companions in the same way.
    if (!HasCapability(CAP_VACUUM_SHOWN))
        hide({11615U, 11616U, 11617U});
    // The heating program of these families is edited only while heating
    // is on (the heating rule); its columns stay ordinary columns, so that
    // the grid shows every value.
    if (bStation)
        ApplyHeatingRule();
    // The state rules run after the heating rule, so on opening they are applied last to a field
    // that both affect. The word is used only when the query answers 1.
    WORD nState = 0;
    if (QueryStateWord(*this, nState) == 1)
        ApplyFieldStateRules(nState, false);
}

// Runs once while a station form is being built and again after each click on the heating check.
// It reads the flag from the block and keeps no copy of its own.
void CGasAdsAnalysisPrepEditor::ApplyHeatingRule()
{
    const bool bHeating = m_pBlock->m_bHeating != 0;
    if (m_pHeatingTable)
        m_pHeatingTable->SetEditable(!bHeating);
    // Slots are null for controls the form lacks, hence the test.
    for (CZVField* pField : m_pHeatingFields)
        if (pField)
            pField->Enable(bHeating);
}

int CGasAdsAnalysisPrepEditor::OnHeatingClicked(zEvent* /*pEvt*/)
{
    ApplyHeatingRule();
    return 1;
}

// The picker is committed separately, after the base class has done its part; forms without a
// picker need only the base call.
void CGasAdsAnalysisPrepEditor::RefreshFromInterface()
{
    COptionEditorBase::RefreshFromInterface();
    if (m_pPicker)
        m_pPicker->Commit();
}

// ---- equilibration options ----------------------------------------------------------------------

CGasAdsAnalysisEquilEditor::CGasAdsAnalysisEquilEditor(UINT nTemplateId, CCoordSubset* pSource,
                                                       CGasAdsAnalysisEquil* pBlock, CWnd* pParent,
                                                       const CFileSpec* pFileSpec, bool bAbsolute)
    : COptionEditorBase(nTemplateId, pSource, pBlock, pParent, pFileSpec), m_pBlock(pBlock), m_bAbsolute(bAbsolute)
{
    const WORD nMask = HasCapability(CAP_STATE_MASK_5) ? 5 : 7;
    // Every field added through this helper shares one mask. The time label further down is
    // registered by hand because it uses 5 in both cases.
    auto add = [this, nMask](CZVField* pField) {
        AddField(pField);
        DisableFieldOnState(pField, nMask);
        return pField;
    };
    CZVRadioField* pMethod = nullptr;
    if (HasControl(IDC_EQUIL_METHOD_FIRST)) {
        // Values beyond the last method have no radio button, so the block is set to the interval
        // method before the group is bound to it.
        if (m_pBlock->m_eMethod > CGasAdsAnalysisEquil::METHOD_TIMED)
            m_pBlock->m_eMethod = CGasAdsAnalysisEquil::METHOD_INTERVAL;
        pMethod = new CZVRadioField(IDC_EQUIL_METHOD_FIRST, IDC_EQUIL_METHOD_LAST, &m_pBlock->m_eMethod);
        add(pMethod);
        SetActiveField(pMethod);
    }
    if (HasControl(IDC_EQUIL_INTERVAL)) {
        // An empty table gets one default row first, because the field below is bound to row 0 and
        // should open on a defined value.
        if (m_pBlock->m_nRowCount == 0)
            m_pBlock->SetSingleInterval(equiltable::kDefaultInterval);
        auto* pInterval = SecondsField(IDC_EQUIL_INTERVAL, &m_pBlock->m_Rows[0].nInterval, 11602, 11603);
        add(pInterval);
        // With a method group the interval is enabled only while the first radio button is chosen;
        // otherwise it becomes the active field.
        if (pMethod)
            pMethod->EnableWhenChecked(pInterval, IDC_EQUIL_METHOD_FIRST);
        else
            SetActiveField(pInterval);
    } else if (HasControl(IDC_EQUIL_TABLE)) {
        // Created only on forms without the single interval control, so a form edits either row 0
        // or the whole table. Until then m_pTable is null, which SetAbsolutePressure tests for.
        m_pTable = new CEquilIntTableEditor(this, IDC_EQUIL_TABLE, m_pBlock, m_bAbsolute,
                                            HasCapability(CAP_HIGH_RANGE));
        auto* pInsert = new CZVButtonField(kInsertButton);
        auto* pDelete = new CZVButtonField(kDeleteButton);
        auto* pClear = new CZVButtonField(kClearButton);
        m_pTable->AttachButtons(pInsert, pDelete, pClear, new CZVButtonField(kAppendButton));
        for (CZVField* pButton : {static_cast<CZVField*>(pInsert), static_cast<CZVField*>(pDelete),
                                  static_cast<CZVField*>(pClear)})
            DisableFieldWhenReadOnly(pButton, true, true);
    }
    if (HasControl(IDC_EQUIL_TIME)) {
        // The same control edits different members: the method time where the form has the method
        // group's last button, the high pressure delay where it does not.
        WORD* pTime = HasControl(IDC_EQUIL_METHOD_LAST) ? &m_pBlock->m_nMethodTime : &m_pBlock->m_nHighPressureDelay;
        auto* pField = SecondsField(IDC_EQUIL_TIME, pTime, 0, IDC_EQUIL_TIME_UNITS);
        add(pField);
        // Pairs the time with the last radio button, as the interval is paired with the first, so
        // only the chosen method's value can be edited.
        if (pMethod)
            pMethod->EnableWhenChecked(pField, IDC_EQUIL_METHOD_LAST);
    }
    if (HasControl(IDC_EQUIL_TIME_LABEL)) {
        CUnitText::SCreate create;
        create.nID = IDC_EQUIL_TIME_LABEL;
        create.type = GasRelativePressure_T::Instance();
        create.pairs[0] = {38, 7670};
        create.pairs[1] = {39, 7671};
        auto* pText = new CUnitText(create);
        AddField(pText);
        DisableFieldOnState(pText, 5);
    }
    AttachFields();
    // The flag equals the member here, so nothing counts as changed; the call serves mainly to
    // show or hide the delay controls once the fields are attached.
    SetAbsolutePressure(m_bAbsolute);
    WORD nState = 0;
    if (QueryStateWord(*this, nState) == 1) {
        // Only a word of exactly 2 is replaced. 8 shares no bit with either mask (8 & 7 = 0),
        // whereas 2 would meet mask 7; a word such as 3 passes through unchanged.
        if (nState == 2)
            nState = 8;
        ApplyFieldStateRules(nState, false);
        if (m_pTable && (nState & nMask) != 0)
            m_pTable->SetEditable(true);
    }
}

void CGasAdsAnalysisEquilEditor::SetAbsolutePressure(bool bAbsolute)
{
    // Must be worked out before the member is overwritten on the next line.
    const bool bChanged = bAbsolute != m_bAbsolute;
    m_bAbsolute = bAbsolute;
    // The grid is told only when the flag changes or the grid disagrees with it, which avoids a
    // needless rebuild.
    if (m_pTable && (bChanged || m_pTable->IsAbsolutePressure() != bAbsolute))
        m_pTable->SetAbsolutePressure(bAbsolute);
    // These are the time field, its label and its units; ids absent from the form are skipped.
    for (UINT nID : {11604U, 11605U, 11606U})
        if (CWnd* pWnd = GetDlgItem(static_cast<int>(nID)))
            pWnd->ShowWindow(bAbsolute ? SW_HIDE : SW_SHOW);
}

// ---- backfill options ---------------------------------------------------------------------------

std::vector<CStr> BackfillGasNames(const CStr& strBlockGas, const std::vector<CStr>& fileNames)
{
    // Helium is always first, even with no other names. For a block gas of "he" and files "N2",
    // "n2" and "", the result is "He", "N2": the first spelling met is the one kept.
    std::vector<CStr> names{CStr(u"He")};
    auto add = [&names](const CStr& name) {
        if (!name.IsEmpty() && !ContainsNoCase(names, name))
            names.push_back(name);
    };
    // The block's gas goes in before the file names, so its spelling wins over a file's, and it is
    // offered even when no file has that name.
    add(strBlockGas);
    for (const CStr& name : fileNames)
        add(name);
    return names;
}

std::vector<CStr> AdsorptiveFileNames()
{
    std::vector<CStr> names;
    // Without a file manager the list is empty, and the caller still offers helium and the block's
    // gas.
    CFileManager* pManager = GetFileManager();
    if (!pManager)
        return names;
    for (const CFileSpec& spec : ListAdsorptiveFiles()) {
        // The attribute is tried first because it spares loading the whole record.
        CStr name = pManager->GetAttributeText(spec, kNameAttribute);
        if (name.IsEmpty()) {
            // Read for its name only, never written back.
            CGasAdsAdsorptiveData record(pManager, spec, kOpenRead, CGasAdsAdsorptiveData::kDataId, CStr());
            // If the record is invalid or fails to load, the name stays empty.
            if (record.IsValid() && record.LoadFromFile(CFileSpec(), kOpenRead))
                name = record.GetName();
        }
        // Empty names are added too, so the result has one entry per listed file; BackfillGasNames
        // drops them.
        names.push_back(name);
    }
    return names;
}

CGasAdsAnalysisBackfEditor::CGasAdsAnalysisBackfEditor(UINT nTemplateId, CCoordSubset* pSource,
                                                       CGasAdsAnalysisBackf* pBlock, CWnd* pParent,
                                                       const CFileSpec* pFileSpec)
    : COptionEditorBase(nTemplateId, pSource, pBlock, pParent, pFileSpec), m_pBlock(pBlock)
{
    const WORD nMask = HasCapability(CAP_STATE_MASK_5) ? 5 : 7;
    auto add = [this](CZVField* pField, WORD nFieldMask) {
        AddField(pField);
        DisableFieldOnState(pField, nFieldMask);
        return pField;
    };
    if (HasControl(IDC_BACKF_FIRST)) {
        m_pFirst = new CZVCheckField(IDC_BACKF_FIRST, &m_pBlock->m_bBackfill);
        add(m_pFirst, nMask);
        SetActiveField(m_pFirst);
        m_pFirst->AddHandler<EVT_CLICK>(this, &CGasAdsAnalysisBackfEditor::OnFirstBackfillClicked, IDC_BACKF_FIRST);
    }
    if (HasControl(IDC_BACKF_TERM)) {
        m_pTerm = new CZVCheckField(IDC_BACKF_TERM, &m_pBlock->m_bTermBackfill);
        add(m_pTerm, nMask);
        m_pTerm->AddHandler<EVT_CLICK>(this, &CGasAdsAnalysisBackfEditor::OnTermBackfillClicked, IDC_BACKF_TERM);
    }
    if (HasControl(IDC_BACKF_GAS_LABEL)) {
        // The label is enabled only while the termination check is on, if the form has that check.
        auto* pLabel = new CZVStaticField(IDC_BACKF_GAS_LABEL);
        add(pLabel, nMask);
        if (m_pTerm)
            m_pTerm->EnableWhenChecked(pLabel);
    }
    if (HasControl(IDC_BACKF_GAS_PICKER)) {
        // The picker edits the termination gas object, while the list in the other branch edits
        // m_strBackfillGas. A form with both controls gets only the picker.
        m_pPicker = new CLocalAdsorptiveCombo(IDC_BACKF_GAS_PICKER, &m_pBlock->GetTermBackfillGas());
        add(m_pPicker, 7);
    } else if (HasControl(IDC_BACKF_GAS_LIST)) {
        // The list is not bound to a member of the block, so OnGasSelected has to copy the choice
        // over.
        m_pGasList = new CZVComboBoxField(IDC_BACKF_GAS_LIST);
        add(m_pGasList, nMask);
        m_pGasList->AddHandler<EVT_SELCHANGE>(this, &CGasAdsAnalysisBackfEditor::OnGasSelected,
                                              IDC_BACKF_GAS_LIST);
    }
    AttachFields();
    if (m_pGasList) {
        for (const CStr& name : BackfillGasNames(m_pBlock->m_strBackfillGas, AdsorptiveFileNames()))
            m_pGasList->AddString(name);
        // Selects the block's gas whatever its case. An empty gas matches no item, since empty
        // names are never listed, and no selection is made.
        for (int i = 0; i < m_pGasList->GetItemCount(); ++i)
            if (m_pGasList->GetItemText(i).CompareNoCase(m_pBlock->m_strBackfillGas) == 0)
                m_pGasList->SetSelection(i, true);
    }
    WORD nState = 0;
    if (QueryStateWord(*this, nState) == 1)
        ApplyFieldStateRules(nState, false);
    // Runs after the state rules so that the termination flag also counts for the picker when the
    // form opens.
    ApplyPickerRule();
}

void CGasAdsAnalysisBackfEditor::RefreshFromInterface()
{
    COptionEditorBase::RefreshFromInterface();
    if (m_pPicker)
        m_pPicker->Commit();
}

void CGasAdsAnalysisBackfEditor::ApplyPickerRule()
{
    if (!m_pPicker)
        return;
    WORD nState = 0;
    // With bit 2 set the picker is left as the state rules put it. If the query gives no answer of
    // 1, the termination flag alone decides.
    if (QueryStateWord(*this, nState) == 1 && (nState & 2) != 0)
        return;
    m_pPicker->Enable(m_pBlock->m_bTermBackfill != 0);
}

int CGasAdsAnalysisBackfEditor::OnFirstBackfillClicked(zEvent* /*pEvt*/)
{
    // The handler sees the flag as it is after the click, so 0 means the check has just been
    // cleared. Only that direction asks for confirmation.
    if (m_pBlock->m_bBackfill == 0 && LogAskYesNoId(IDS_BACKF_CLEAR_QUESTION, this) == LOG_ANSWER_NO) {
        m_pBlock->m_bBackfill = 1;
        // Answering no restored the flag in the block alone; this brings the check on screen back
        // in line with it.
        UpdateAllFields();
    }
    return 1;
}

// The label follows the check through its own link, but the picker needs this call because its
// rule also depends on the state word.
int CGasAdsAnalysisBackfEditor::OnTermBackfillClicked(zEvent* /*pEvt*/)
{
    ApplyPickerRule();
    return 1;
}

int CGasAdsAnalysisBackfEditor::OnGasSelected(zEvent* /*pEvt*/)
{
    const int nSelected = m_pGasList->GetSelection();
    // A negative index means that nothing is selected, and the block then keeps its gas.
    if (nSelected >= 0) {
        m_pBlock->m_strBackfillGas = m_pGasList->GetItemText(nSelected);
        // The gas was written straight to the block, so the change has to be reported by hand.
        SetModified(true);
    }
    return 1;
}
