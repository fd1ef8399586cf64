/*
 * Edits one adsorptive record through fields bound straight to the record's members, and fits the
 * dialog to the controls in the template and the capabilities of the record. The constructor takes
 * a snapshot, creates the fields, hides what the capabilities rule out, attaches the fields and
 * then runs the change handlers once to set limits and enabling. The same handlers run on clicks
 * and commits and from UpdateAllFields, and they take their input from the record and not from the
 * event. Loading an adsorptive file or importing a property file changes the record first and
 * refreshes the fields afterwards. Fields can be absent, so their pointers are tested before use.
 */
#include "gas/editors/GasAdsAdsorptiveDataEditor.h"

#include <cmath>

#include "core/Format.h"
#include "core/Logger.h"
#include "core/UnitTables.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/editors/AdsorptiveEditors.h"
#include "gas/editors/GasMixtureEditor.h"
#include "gas/editors/NoviceAdsDataSubEditor.h"
#include "gas/editors/PSatTableEditor.h"
#include "platform/ui/Shell.h"
#include "storage/BaseRequest.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/FileManager.h"
#include "ui/Container.h"
#include "ui/DialogFont.h"
#include "ui/FileLibraries.h"
#include "ui/FileSelectCombo.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVStaticField.h"
#include "ui/ZVTextEditField.h"

namespace {

using Ads = CGasAdsAdsorptiveData;

constexpr LONG kImportPreset = 1;
constexpr LONG kExportPreset = 2;
constexpr int kFlagMultipleFiles = 9;
constexpr int kFlagMustExist = 10;
// Serves both as the pressure field's upper limit during vapor dosing and as the pressure above
// which the vapor button is disabled. With two different values the mode could be chosen at a
// pressure that its own limit excludes.
constexpr double kVaporManifoldLimit = 800.0;
constexpr double kVaporLowestTemperature = -200.0;

CContainer* AsContainer(CWnd* pParent)
{
    // Null for a parent that is a plain window as well as for no parent; the constructor tells the
    // two apart.
    return dynamic_cast<CContainer*>(pParent);
}

CFileSpec FileSpecOf(const CGasAdsAdsorptiveData* pRecord)
{
    return pRecord ? pRecord->GetFileSpec() : CFileSpec();
}

// The base takes the file path by pointer and uses it only while it is
// constructed: a temporary of the full expression serves.
const CFileSpec* AddressOf(const CFileSpec& spec)
{
    return &spec;
}

// A numeric field on a plain double with its own format and limits.
CZVNumericEditField<double>* ConstantField(UINT nID, double* pValue, int nWidth, int nDecimals, int nLabel,
                                           int nUnits, const CUnitList& units, double dLower, double dUpper)
{
    // The field is bound to the caller's double and not to a copy, so pValue has to outlive it.
    auto* pField = new CZVNumericEditField<double>(nID, pValue, nWidth, nDecimals, nLabel, nUnits, units);
    pField->SetLimits(dLower, dUpper);
    return pField;
}

void RefreshFrameViews(CContainer& frame)
{
    // The frame's own editors come first, then the child frames by recursion, so a table window
    // opened from this editor shows the new values as well.
    for (Editor* pEditor : frame.GetEditors())
        pEditor->UpdateAllFields();
    for (int i = 0; i < frame.GetChildFrameCount(); ++i)
        if (CContainer* pChild = frame.GetChildFrame(i))
            RefreshFrameViews(*pChild);
}

WORD* FlagOf(short& value)
{
    // The check fields bind 16-bit words; the record keeps its flags signed.
    return reinterpret_cast<WORD*>(&value);
}

} // namespace

CGasAdsAdsorptiveDataEditor::CGasAdsAdsorptiveDataEditor(UINT nTemplateId, CGasAdsAdsorptiveData* pRecord,
                                                         CWnd* pParent)
    : CZVIEditor(nTemplateId, AsContainer(pParent), pRecord, pRecord ? pRecord->GetHub() : nullptr,
                 AddressOf(FileSpecOf(pRecord))),
      m_pRecord(pRecord)
{
    // A parent that is no CContainer reaches the base as null, so the dialog window is created
    // here as a child of that parent. The handle test prevents a second window when one exists
    // already.
    if (pParent && !AsContainer(pParent) && !GetSafeHwnd()) {
        if (Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(), pParent, nTemplateId))
            SetFont(GetDialogFont(), TRUE);
    }
    // The snapshot comes before CreateFields, which can itself change the record by setting an
    // unoffered dosing mode to 0. The name is copied before it too, because the file combo binds
    // to m_strName.
    SnapshotObject();
    if (m_pRecord)
        m_strName = m_pRecord->GetName();
    CreateFields();
    if (m_pDosingRadio) {
        if (!HasCapability(Ads::CAP_DOSING_SECOND) && !HasCapability(Ads::CAP_DOSING_MIXTURE)) {
            ShowControl(IDC_ADS_OPTION_1, SW_HIDE);
            ShowControl(IDC_ADS_OPTION_2, SW_HIDE);
        }
        ApplyCapabilityLayout();
    }
    // There are three layouts. Without property files, the model's controls and both correction
    // buttons go. With property files but no correction capability, the correction buttons, the
    // two factor fields and the pressure table button go. With both, nothing is hidden here.
    if (!HasCapability(Ads::CAP_PROPERTY_FILE)) {
        for (UINT nID : {UINT(IDC_ADS_PROPERTY_LABEL), UINT(IDC_ADS_USE_MODEL), UINT(IDC_ADS_PROPERTY_FILE),
                         UINT(IDC_ADS_IMPORT), UINT(IDC_ADS_EXPORT)})
            ShowControl(nID, SW_HIDE);
        ShowControl(IDC_ADS_CORRECTION_MODEL, SW_HIDE);
        ShowControl(IDC_ADS_CORRECTION_FACTOR, SW_HIDE);
        ShowControl(11434, SW_HIDE);
    } else if (!HasCapability(Ads::CAP_CORRECTION)) {
        for (UINT nID : {UINT(IDC_ADS_NON_IDEALITY), UINT(IDC_ADS_NON_IDEALITY_LABEL), UINT(IDC_ADS_CORRECTION_MODEL),
                         UINT(IDC_ADS_CORRECTION_FACTOR), UINT(IDC_ADS_DENSITY), UINT(IDC_ADS_DENSITY_LABEL),
                         UINT(IDC_ADS_PSAT_TABLE)})
            ShowControl(nID, SW_HIDE);
    }
    AttachFields();
    // The handlers ignore their event, so null serves. Running them now brings limits and enabling
    // in line with the stored values before the user touches a control.
    if (m_pManifold && m_pDosingRadio) {
        UpdateVaporButton(nullptr);
        OnDosingModeChanged(nullptr);
    }
    OnCompressibilityCorrectionChanged(nullptr);
    UpdateVaporTemperatureLimits(nullptr);
    // Applied after the handlers above, so the rules for the record's state act on top of the
    // enabling those have set.
    ApplyRecordState();
    if (m_pOwner)
        m_pOwner->SetViewTitle(this);
}

CGasAdsAdsorptiveDataEditor::~CGasAdsAdsorptiveDataEditor() = default;

bool CGasAdsAdsorptiveDataEditor::HasControl(UINT nID) const
{
    // Templates differ in the controls they hold, and this decides which optional fields are
    // created. Formula, area and molecular weight are created without asking, so a template is
    // expected to hold them.
    return GetDlgItem(static_cast<int>(nID)) != nullptr;
}

bool CGasAdsAdsorptiveDataEditor::HasCapability(LONG nCode) const
{
    // A null record has no capability, so callers need no null test of their own for this
    // question.
    return m_pRecord && m_pRecord->HasCapability(nCode);
}

void CGasAdsAdsorptiveDataEditor::CreateFields()
{
    if (!m_pRecord)
        return;
    const WORD nLocked = CGasAdsAdsorptiveData::GetLockedStateMask();
    auto add = [this](CZVField* pField) {
        AddField(pField);
        return pField;
    };
    // The read-only rules take effect in the secured mode only.
    auto secured = [this](CZVField* pField, bool bFlag2) { DisableFieldWhenReadOnly(pField, true, bFlag2); };
    CUnitList none;

    if (HasControl(IDC_ADS_FILE_COMBO)) {
        m_pFileCombo = new CFileSelectComboField(IDC_ADS_FILE_COMBO, GetAdsorptiveLocation(), &m_strName,
                                                 CStr(u"*.ADP"), true, CStr());
        add(m_pFileCombo);
        DisableFieldOnState(m_pFileCombo, nLocked);
        m_pFileCombo->AddHandler<EVT_SELCHANGE>(this, &CGasAdsAdsorptiveDataEditor::OnAdsorptiveFileChosen,
                                                IDC_ADS_FILE_COMBO);
    }
    auto* pFormula = new CZVTextEditField(IDC_ADS_FORMULA, &m_pRecord->FormulaRef(), 6, 0x20, IDC_ADS_FORMULA_LABEL, 0);
    add(pFormula);
    // One bit is taken out of the mask, so a state with that bit alone does not lock the formula
    // as it locks the other fields. A mask of 7, for instance, would become 3.
    DisableFieldOnState(pFormula, nLocked & ~4);
    if (HasControl(IDC_ADS_PSAT_TABLE)) {
        m_pPsatButton = new CZVButtonField(IDC_ADS_PSAT_TABLE);
        add(m_pPsatButton);
        m_pPsatButton->AddHandler<EVT_CLICK>(this, &CGasAdsAdsorptiveDataEditor::OnEditPsatTable, IDC_ADS_PSAT_TABLE);
    }
    if (HasControl(IDC_ADS_SATURATION_LOCK)) {
        m_pSaturationLock = new CZVCheckField(IDC_ADS_SATURATION_LOCK, FlagOf(m_pRecord->SaturationLockRef()));
        add(m_pSaturationLock);
        secured(m_pSaturationLock, true);
        // A set lock makes the pressure table button unavailable, so the button has to be created
        // before this check.
        if (m_pPsatButton)
            m_pSaturationLock->EnableWhenUnchecked(m_pPsatButton, true);
        // The lock shares the handler of the correction choice, because the density field's
        // enabling depends on both.
        m_pSaturationLock->AddHandler<EVT_CLICK>(
            this, &CGasAdsAdsorptiveDataEditor::OnCompressibilityCorrectionChanged, IDC_ADS_SATURATION_LOCK);
        // The constructor hides the pressure table button under the same two conditions, and its
        // lock goes with it.
        if (HasCapability(Ads::CAP_PROPERTY_FILE) && !HasCapability(Ads::CAP_CORRECTION))
            m_pSaturationLock->Show(false);
    }
    if (HasControl(IDC_ADS_MANIFOLD)) {
        m_pManifold = new CZVNumericEditField<double>(IDC_ADS_MANIFOLD, &m_pRecord->GetManifoldPressure(),
                                                      IDC_ADS_MANIFOLD_LABEL, IDC_ADS_MANIFOLD_UNITS);
        add(m_pManifold);
        // With this capability a fixed mask of 5, the bits 1 and 4, takes the place of the general
        // one.
        DisableFieldOnState(m_pManifold, HasCapability(Ads::CAP_MANIFOLD_STATE_MASK) ? 5 : nLocked);
        // The availability of vapor dosing depends on the pressure, so it is worked out again
        // whenever a new value is committed.
        m_pManifold->AddHandler<EVT_COMMIT>(this, &CGasAdsAdsorptiveDataEditor::UpdateVaporButton, IDC_ADS_MANIFOLD);
    }
    if (HasControl(IDC_ADS_DIAMETER)) {
        m_pDiameter = ConstantField(IDC_ADS_DIAMETER, &m_pRecord->HardSphereDiameterRef(), 6, 3, 11413, 11414,
                                    CUnitList(SmallLength_T::Instance()), 1.0, 10.0);
        add(m_pDiameter);
        secured(m_pDiameter, true);
    }
    auto* pArea = ConstantField(IDC_ADS_AREA, &m_pRecord->CrossSectionalAreaRef(), 5, 3, 11416, 11417, none, 0.001, 1.0);
    add(pArea);
    secured(pArea, true);
    m_pMolWeight = new CZVNumericEditField<double>(IDC_ADS_MOL_WEIGHT, &m_pRecord->GetMolecularWeight(), 11336, 0);
    add(m_pMolWeight);
    secured(m_pMolWeight, false);
    if (HasControl(IDC_ADS_MASS_FLOW)) {
        m_pMassFlow = new CZVNumericEditField<double>(IDC_ADS_MASS_FLOW, &m_pRecord->GetMassFlowConstant(), 702, 0);
        add(m_pMassFlow);
        secured(m_pMassFlow, false);
    }
    const bool bPropertyFile = HasCapability(Ads::CAP_PROPERTY_FILE);
    if (bPropertyFile && HasControl(IDC_ADS_CORRECTION_MODEL)) {
        // The radio is created before the check and the property-file controls, because these are
        // tied to its model button below.
        m_pCorrectionRadio = new CZVRadioField(IDC_ADS_CORRECTION_MODEL, IDC_ADS_CORRECTION_FACTOR,
                                               &m_pRecord->CompressibilityCorrectionRef());
        add(m_pCorrectionRadio);
        DisableFieldOnState(m_pCorrectionRadio, nLocked);
        m_pCorrectionRadio->AddHandler<EVT_CLICK>(
            this, &CGasAdsAdsorptiveDataEditor::OnCompressibilityCorrectionChanged, IDC_ADS_CORRECTION_MODEL);
    }
    if (bPropertyFile && HasControl(IDC_ADS_USE_MODEL)) {
        m_pUseModel = new CZVCheckField(IDC_ADS_USE_MODEL, m_pRecord->GetCompressibilityData().GetUseFlagRef());
        add(m_pUseModel);
        DisableFieldOnState(m_pUseModel, nLocked);
        secured(m_pUseModel, true);
        if (m_pCorrectionRadio)
            m_pCorrectionRadio->EnableWhenChecked(m_pUseModel, IDC_ADS_CORRECTION_MODEL);
        if (!HasCapability(Ads::CAP_USE_FLAG))
            m_pUseModel->Show(false);
    }
    if (bPropertyFile) {
        auto* pLabel = new CZVStaticField(IDC_ADS_PROPERTY_LABEL);
        add(pLabel);
        m_pPropertyFile = new CZVStaticField(IDC_ADS_PROPERTY_FILE);
        add(m_pPropertyFile);
        m_pImport = new CZVButtonField(IDC_ADS_IMPORT);
        add(m_pImport);
        secured(m_pImport, true);
        DisableFieldOnState(m_pImport, nLocked);
        m_pImport->AddHandler<EVT_CLICK>(this, &CGasAdsAdsorptiveDataEditor::OnImportPropertyFile, IDC_ADS_IMPORT);
        m_pExport = new CZVButtonField(IDC_ADS_EXPORT);
        add(m_pExport);
        m_pExport->AddHandler<EVT_CLICK>(this, &CGasAdsAdsorptiveDataEditor::OnExportPropertyFile, IDC_ADS_EXPORT);
        // The casts give the list one common type, as labels and buttons are different classes.
        // All four controls follow the model button of the correction choice.
        if (m_pCorrectionRadio)
            for (CZVField* pField : {static_cast<CZVField*>(pLabel), static_cast<CZVField*>(m_pPropertyFile),
                                     static_cast<CZVField*>(m_pImport), static_cast<CZVField*>(m_pExport)})
                m_pCorrectionRadio->EnableWhenChecked(pField, IDC_ADS_CORRECTION_MODEL);
    }
    if (HasCapability(Ads::CAP_CORRECTION)) {
        m_pNonIdeality = ConstantField(IDC_ADS_NON_IDEALITY, &m_pRecord->NonIdealityFactorRef(), 9, 7,
                                       IDC_ADS_NON_IDEALITY_LABEL, 0, none, -1.0, 1.0);
        add(m_pNonIdeality);
        DisableFieldOnState(m_pNonIdeality, nLocked);
        secured(m_pNonIdeality, true);
        // The lower limit is one unit in the seventh and last decimal shown, so zero lies outside
        // the range while the smallest displayable value lies inside.
        m_pDensity = ConstantField(IDC_ADS_DENSITY, &m_pRecord->DensityConversionFactorRef(), 9, 7,
                                   IDC_ADS_DENSITY_LABEL, 0, none, 0.0000001, 1.0);
        add(m_pDensity);
        secured(m_pDensity, true);
    }
    if (HasControl(IDC_ADS_MIXTURE)) {
        m_pMixtureButton = new CZVButtonField(IDC_ADS_MIXTURE);
        add(m_pMixtureButton);
        DisableFieldOnState(m_pMixtureButton, nLocked);
        m_pMixtureButton->AddHandler<EVT_CLICK>(this, &CGasAdsAdsorptiveDataEditor::OnEditMixture, IDC_ADS_MIXTURE);
    }
    if (HasControl(IDC_ADS_DOSING_FIRST)) {
        // The button ids run without gaps, so a mode is the button's offset from the first. With
        // vapor offered, the ids 11420 to 11423 give modes 0 to 3; without it the last is 2, and a
        // stored 3 becomes 0.
        const int nLast = static_cast<int>(HasCapability(Ads::CAP_DOSING_VAPOR) ? IDC_ADS_DOSING_VAPOR : IDC_ADS_DOSING_MIXTURE);
        // A stored mode the buttons do not offer becomes mode 0.
        short& mode = m_pRecord->DosingModeRef();
        if (mode < 0 || mode > nLast - static_cast<int>(IDC_ADS_DOSING_FIRST))
            mode = 0;
        m_pDosingRadio = new CZVRadioField(IDC_ADS_DOSING_FIRST, nLast, &mode);
        add(m_pDosingRadio);
        DisableFieldOnState(m_pDosingRadio, nLocked);
        m_pDosingRadio->AddHandler<EVT_CLICK>(this, &CGasAdsAdsorptiveDataEditor::OnDosingModeChanged,
                                              IDC_ADS_DOSING_FIRST);
        // One test stands for the whole group: a template with the first option has to hold the
        // second, the vapor option and the vapor temperature too.
        if (HasControl(IDC_ADS_OPTION_1)) {
            m_pOption1 = new CZVCheckField(IDC_ADS_OPTION_1, FlagOf(m_pRecord->DosingOption1Ref()));
            m_pOption2 = new CZVCheckField(IDC_ADS_OPTION_2, FlagOf(m_pRecord->DosingOption2Ref()));
            for (CZVCheckField* pCheck : {m_pOption1, m_pOption2}) {
                add(pCheck);
                secured(pCheck, true);
                m_pDosingRadio->EnableWhenChecked(pCheck, IDC_ADS_DOSING_SECOND);
                m_pDosingRadio->EnableWhenChecked(pCheck, IDC_ADS_DOSING_MIXTURE);
                DisableFieldOnState(pCheck, nLocked);
            }
            m_pVaporOption = new CZVCheckField(IDC_ADS_VAPOR_OPTION, FlagOf(m_pRecord->VaporOptionRef()));
            add(m_pVaporOption);
            secured(m_pVaporOption, true);
            DisableFieldOnState(m_pVaporOption, nLocked);
            // The option decides the lowest vapor temperature, so each click sets the limits
            // again.
            m_pVaporOption->AddHandler<EVT_CLICK>(this, &CGasAdsAdsorptiveDataEditor::UpdateVaporTemperatureLimits,
                                                  IDC_ADS_VAPOR_OPTION);
            m_pVaporTemperature = new CZVNumericEditField<double>(
                IDC_ADS_VAPOR_TEMPERATURE, &m_pRecord->GetVaporTemperature(), IDC_ADS_VAPOR_TEMPERATURE_LABEL,
                IDC_ADS_VAPOR_TEMPERATURE_UNITS);
            add(m_pVaporTemperature);
            secured(m_pVaporTemperature, true);
        }
    }
}

void CGasAdsAdsorptiveDataEditor::ApplyCapabilityLayout()
{
    // The second button appears with either capability, the third only with both. With the mixture
    // capability alone, the second button therefore takes the mixture's caption further down; with
    // both, the third one does. The caller has made sure that the radio exists.
    const bool b1045 = HasCapability(Ads::CAP_DOSING_SECOND);
    const bool b1046 = HasCapability(Ads::CAP_DOSING_MIXTURE);
    m_pDosingRadio->ShowButton(IDC_ADS_DOSING_SECOND, b1045 || b1046);
    m_pDosingRadio->ShowButton(IDC_ADS_DOSING_MIXTURE, b1045 && b1046);
    if (HasCapability(Ads::CAP_VAPOR_OPTION)) {
        if (m_pVaporOption)
            m_pDosingRadio->EnableWhenChecked(m_pVaporOption, IDC_ADS_DOSING_VAPOR);
        if (m_pVaporTemperature)
            m_pDosingRadio->EnableWhenChecked(m_pVaporTemperature, IDC_ADS_DOSING_VAPOR);
    } else {
        // Without the vapor capability no button governs these fields, so they are switched off
        // directly.
        if (m_pVaporOption) {
            m_pVaporOption->UpdateFromValue();
            m_pVaporOption->Enable(false);
        }
        if (m_pVaporTemperature)
            m_pVaporTemperature->Enable(false);
    }
    if (b1046) {
        const UINT nID = b1045 ? IDC_ADS_DOSING_MIXTURE : IDC_ADS_DOSING_SECOND;
        if (CWnd* pButton = GetDlgItem(static_cast<int>(nID)))
            pButton->SetWindowText(m_pRecord->GetMixtureText().ToU16String());
    }
    if (!HasCapability(Ads::CAP_DOSING_VAPOR))
        ShowControl(IDC_ADS_DOSING_VAPOR, SW_HIDE);
    // The loop relies on the ids lying together: 12701 to 12707 spans both options, the vapor
    // option and the temperature with its label and units. A new control numbered inside that
    // range would be hidden with them.
    if (b1045 && !b1046)
        for (UINT nID = IDC_ADS_OPTION_1; nID <= IDC_ADS_VAPOR_TEMPERATURE_UNITS; ++nID)
            ShowControl(nID, SW_HIDE);
}

void CGasAdsAdsorptiveDataEditor::SetCheck(CZVCheckField* pCheck, short& flag)
{
    // This only clears, it does not set: the record's flag goes to 0 even when the template has no
    // such check.
    flag = 0;
    if (pCheck)
        pCheck->UpdateFromValue();
}

int CGasAdsAdsorptiveDataEditor::OnDosingModeChanged(zEvent* /*pEvt*/)
{
    if (!m_pRecord)
        return 1;
    const short mode = m_pRecord->GetDosingMode();
    CFileManager* pManager = m_pRecord->GetManager();
    // The limits are adjusted only when neither the model-density capability nor model code 0
    // applies; otherwise the field keeps the limits it has.
    if (m_pManifold && !HasCapability(Ads::CAP_MODEL_DENSITY) && !(pManager && pManager->IsModelCode(0))) {
        const auto* pFormatter = m_pRecord->GetManifoldPressure().GetFormatter();
        // Worked out afresh from the formatter on each call, so leaving vapor dosing lifts its
        // limit again. The upper limit is 1050 with that capability, 925 without the limit
        // capability, otherwise the formatter's own; vapor dosing is tested last and overrides
        // them all with 800.
        double dUpper = pFormatter->GetUpperLimit();
        if (HasCapability(Ads::CAP_MANIFOLD_1050))
            dUpper = 1050.0;
        else if (!HasCapability(Ads::CAP_MANIFOLD_LIMIT))
            dUpper = 925.0;
        if (mode == Ads::DOSING_VAPOR)
            dUpper = kVaporManifoldLimit;
        m_pManifold->SetLimits(pFormatter->GetLowerLimit(), dUpper);
        m_pManifold->UpdateFromValue();
    }
    // The options belong to different modes, so those the new mode does not use are cleared in the
    // record and not merely disabled. Clearing the vapor option also changes the lowest
    // temperature, hence the second call in the other branch.
    if (mode == Ads::DOSING_VAPOR) {
        SetCheck(m_pOption1, m_pRecord->DosingOption1Ref());
        SetCheck(m_pOption2, m_pRecord->DosingOption2Ref());
    } else {
        SetCheck(m_pVaporOption, m_pRecord->VaporOptionRef());
        UpdateVaporTemperatureLimits(nullptr);
    }
    return 1;
}

int CGasAdsAdsorptiveDataEditor::UpdateVaporTemperatureLimits(zEvent* /*pEvt*/)
{
    if (!m_pVaporTemperature || !m_pRecord)
        return 1;
    const auto* pFormatter = m_pRecord->GetVaporTemperature().GetFormatter();
    // With the vapor option at 1 the formatter's lower limit holds, otherwise -200; the upper
    // limit is the formatter's in both cases.
    const double dLower = m_pRecord->GetVaporOption() == 1 ? pFormatter->GetLowerLimit() : kVaporLowestTemperature;
    m_pVaporTemperature->SetLimits(dLower, pFormatter->GetUpperLimit());
    m_pVaporTemperature->UpdateFromValue();
    return 1;
}

int CGasAdsAdsorptiveDataEditor::UpdateVaporButton(zEvent* /*pEvt*/)
{
    if (!m_pRecord || !HasControl(IDC_ADS_DOSING_VAPOR) || HasCapability(Ads::CAP_MODEL_DENSITY) || !m_pDosingRadio)
        return 1;
    // The test is strict: at exactly 800 the button stays available, at 800.1 it does not. It is
    // enabled only while the radio as a whole is, so a locked group does not get one live button.
    // The stored mode is not changed here.
    if (m_pRecord->GetManifoldPressure().GetValue() > kVaporManifoldLimit)
        m_pDosingRadio->EnableButton(IDC_ADS_DOSING_VAPOR, false);
    else if (m_pDosingRadio->IsEnabled())
        m_pDosingRadio->EnableButton(IDC_ADS_DOSING_VAPOR, true);
    return 1;
}

int CGasAdsAdsorptiveDataEditor::OnCompressibilityCorrectionChanged(zEvent* /*pEvt*/)
{
    // Comes before the capability test, because the property-file controls also exist on records
    // without the correction capability.
    UpdatePropertyFileControls();
    if (!m_pRecord || !HasCapability(Ads::CAP_CORRECTION))
        return 1;
    const bool bByFactor = m_pRecord->GetCompressibilityCorrection() == Ads::CORRECTION_BY_FACTOR;
    if (m_pNonIdeality)
        m_pNonIdeality->Enable(bByFactor);
    // Density needs both the factor correction and an open saturation lock, whereas the
    // non-ideality factor depends on the correction alone.
    if (m_pDensity)
        m_pDensity->Enable(bByFactor && m_pRecord->GetSaturationLock() == 0);
    return 1;
}

void CGasAdsAdsorptiveDataEditor::UpdatePropertyFileControls()
{
    if (!m_pRecord)
        return;
    const bool bEmpty = m_pRecord->GetFluidPropertyModel().IsEmpty();
    if (m_pPropertyFile) {
        CStr text;
        // Only the name without its folder is shown, and an empty model clears the text.
        if (!bEmpty)
            text = CFileSpec(m_pRecord->GetPropertyFileName()).GetFileName();
        m_pPropertyFile->SetText(text);
    }
    // Outside the model correction all three controls are switched off. Within it only the export
    // button is set here, as an empty model has nothing to write; the use check and the import
    // button are left to the rules made in CreateFields.
    if (m_pRecord->GetCompressibilityCorrection() != Ads::CORRECTION_BY_MODEL) {
        for (CZVField* pField : {static_cast<CZVField*>(m_pUseModel), static_cast<CZVField*>(m_pImport),
                                 static_cast<CZVField*>(m_pExport)})
            if (pField)
                pField->Enable(false);
    } else if (m_pExport) {
        m_pExport->Enable(!bEmpty);
    }
}

void CGasAdsAdsorptiveDataEditor::RespondToNotification(const SEventSourceKey& key, CBaseRequest& request)
{
    CZVIEditor::RespondToNotification(key, request);
    // The base responds first. The vapor button is then worked out again, since it depends on
    // whether the radio is enabled as well as on the pressure.
    if (key == m_ObjectKey && request.GetKind() == CBaseRequest::KIND_CODES &&
        request.GetCode() == REQ_STATE_CHANGED)
        UpdateVaporButton(nullptr);
}

void CGasAdsAdsorptiveDataEditor::UpdateAllFields()
{
    // The file combo is bound to this copy of the name and not to the record, so the copy is
    // renewed before the base refreshes the fields.
    if (m_pRecord)
        m_strName = m_pRecord->GetName();
    CZVIEditor::UpdateAllFields();
    // New record values can shift limits and enabling, so the handlers run again after the base
    // has shown the values.
    UpdateVaporButton(nullptr);
    OnDosingModeChanged(nullptr);
    UpdatePropertyFileControls();
}

void CGasAdsAdsorptiveDataEditor::ApplyRecordState()
{
    CodeRequest request(4, REQ_STATE_CODES);
    // The state word is used only when the request is answered with 1; otherwise the field rules
    // stay as they are.
    if (GetObserver().SendRequest(GetObjectKey(), request) == 1)
        ApplyFieldStateRules(request.GetWord(), false);
}

int CGasAdsAdsorptiveDataEditor::OnAdsorptiveFileChosen(zEvent* /*pEvt*/)
{
    CFileSpec spec;
    if (m_pFileCombo && m_pFileCombo->GetSelectedFile(spec, false) && !spec.IsEmpty())
        LoadAdsorptiveFile(spec);
    UpdatePropertyFileControls();
    return 1;
}

bool CGasAdsAdsorptiveDataEditor::LoadAdsorptiveFile(const CFileSpec& spec)
{
    if (!m_pRecord)
        return false;
    // After a failed load the combo's bound text is set back to the record's name, so it does not
    // go on naming a file that was not taken.
    if (!LoadAdsorptiveInto(*m_pRecord, spec)) {
        m_strName = m_pRecord->GetName();
        return false;
    }
    // Every view of the frame shows the loaded values (the frame's own
    // refresh would return its editors to their snapshots).
    if (m_pOwner)
        RefreshFrameViews(*m_pOwner);
    else
        UpdateAllFields();
    SetModified(true);
    UpdatePropertyFileControls();
    return true;
}

int CGasAdsAdsorptiveDataEditor::OnEditPsatTable(zEvent* /*pEvt*/)
{
    // The table opens in a child frame, so without an owning frame nothing happens.
    if (!m_pRecord || !m_pOwner)
        return 0;
    m_pOwner->OpenChildFrame(this, IDD_PSAT_TABLE_EDITOR, [this](CContainer* pChild) {
        const CFileSpec spec = m_pRecord->GetFileSpec();
        // The editor works on the record's own table and not on a copy. It is built on the child
        // frame, and no pointer to it is kept here.
        new PSatTableEditor(m_pRecord, &m_pRecord->GetPSatTable(), pChild, m_pRecord->GetName(),
                            m_pRecord->GetHub(), &spec);
    });
    return 0;
}

int CGasAdsAdsorptiveDataEditor::OnEditMixture(zEvent* /*pEvt*/)
{
    if (!m_pRecord)
        return 1;
    CGasMixtureEditor dialog(this, &m_pRecord->GetGasList(), &m_pRecord->GetMixturePercentages());
    dialog.DoModal();
    // Checked whatever way the dialog was closed, because the gas list may have been empty before
    // it opened.
    CheckGasList();
    return 1;
}

void CGasAdsAdsorptiveDataEditor::CheckGasList()
{
    if (!m_pRecord)
        return;
    // An empty list counts as an error only while the gas-list dosing mode is chosen; in the other
    // modes the list may stay empty.
    const bool bError = m_pRecord->GetDosingMode() == Ads::DOSING_GAS_LIST && m_pRecord->GetGasList().GetCount() == 0;
    // The last result is remembered, so the mark and the message change only when the result does,
    // and repeated checks do not show the same message again.
    if (bError == m_bGasListError)
        return;
    m_bGasListError = bError;
    if (bError) {
        if (m_pMixtureButton)
            m_pMixtureButton->SetError(false, FIELD_BAD_CHARS, false);
        ShowMessage(CStr(IDS_ADS_EMPTY_GAS_LIST));
    } else {
        if (m_pMixtureButton)
            m_pMixtureButton->SetError(true, FIELD_VALID, false);
        // An empty text takes the earlier message away.
        ShowMessage(CStr());
    }
}

// Tells whether the caller may go on with the imported model, and posts the message for a status
// that has one. A status outside the known range gives false without a message.
bool CGasAdsAdsorptiveDataEditor::ReportImportStatus(int nStatus, const CStr& fileName)
{
    if (nStatus == CFluidPropertyModel::STATUS_OK)
        return true;
    if (nStatus < CFluidPropertyModel::STATUS_ROW_LENGTH || nStatus > CFluidPropertyModel::STATUS_TOO_LARGE)
        return false;
    // The string id is the base plus the status, so status n takes string 8198 + n. The strings
    // therefore have to keep the order of the status values.
    const UINT nId = IDS_ADS_IMPORT_STATUS_BASE + static_cast<UINT>(nStatus);
    CStr text = FormatToStr(MakeFormatFromId(nId) % fileName);
    // The unformatted string is searched for the file name's placeholder. If it has none, the name
    // goes on a line above the text, so the user still learns which file is meant.
    if (CStr(nId).ToU16String().find(u"%1%") == std::u16string::npos && !fileName.IsEmpty())
        text = fileName + CStr(u"\n") + text;
    LogPostError(text);
    // Rows of the wrong length leave a usable model; every other status
    // leaves the record as it was.
    return nStatus == CFluidPropertyModel::STATUS_ROW_LENGTH;
}

int CGasAdsAdsorptiveDataEditor::OnImportPropertyFile(zEvent* /*pEvt*/)
{
    if (!m_pRecord)
        return 1;
    CDataLocation* pLocation = GetAdsorptiveLocation();
    CFileSpec spec;
    if (pLocation)
        spec.SetDirectoryPath(pLocation->GetFolder());
    spec.SetBaseName(u"*");
    spec.SetExtension(u"FPI");
    // A copy of the shared preset is changed, so other users of the same preset are not affected.
    SFileSelectorPreset preset = *GetFileSelectorPreset(kImportPreset);
    preset.m_strTitle = CStr(IDS_ADS_IMPORT_TITLE);
    preset.m_strButtonText = CStr(IDS_ADS_IMPORT_BUTTON);
    preset.m_strFileMask = CStr(u"*.FPI");
    preset.SetFlag(kFlagMultipleFiles, false);
    preset.SetFlag(kFlagMustExist, true);
    CFileSpec start = spec;
    // When the shell library is available and has a path, the chooser starts there and not in the
    // adsorptive folder.
    if (IsShellLibraryAvailable(0)) {
        const CStr library = GetLibraryPath(0);
        if (!library.IsEmpty())
            start = CFileSpec(library);
    }
    CFileSelector chooser(&preset, start, pLocation, 0, CStr(), this);
    chooser.AddFileTypeByMask(CStr(u"*.FPI"));
    chooser.DoModal();
    // A result other than 0 or an empty selection ends the import with the record untouched.
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return 1;
    ImportPropertyFile(chooser.GetFirstSelectedFile());
    return 1;
}

bool CGasAdsAdsorptiveDataEditor::ImportPropertyFile(const CStr& path)
{
    if (!m_pRecord)
        return false;
    int nStatus = 0;
    {
        // The inner block ends the wait cursor before a status message can appear.
        CWaitCursor wait;
        nStatus = m_pRecord->ImportFluidPropertyFile(path);
    }
    if (!ReportImportStatus(nStatus, CFileSpec(path).GetFileName()))
        return false;
    const CFluidPropertyModel& model = m_pRecord->GetFluidPropertyModel();
    bool bDiffers = false;
    // The model is in the record by now, and its constants are taken over one by one. A value of
    // zero or less counts as not given by the file, and the record keeps its own.
    if (model.GetHardSphereDiameter() > 0.0) {
        // The model's diameter is ten times smaller than the record's figure: 0.3 becomes 3.0.
        // Against 3.0 a record value of 3.0004 counts as equal and 3.001 as different. The
        // comparison has to come before the new value is stored, or no difference would ever be
        // found.
        const double dDiameter = model.GetHardSphereDiameter() * 10.0;
        // Compared as the field shows it (3 decimals).
        bDiffers |= std::fabs(dDiameter - m_pRecord->GetHardSphereDiameter()) >= 0.0005;
        m_pRecord->SetHardSphereDiameter(dDiameter);
        if (m_pDiameter)
            m_pDiameter->UpdateFromValue();
    }
    if (model.GetMolecularWeight() > 0.0) {
        // Compared as displayed, so a difference too small for the user to see raises no message.
        bDiffers |= !m_pRecord->GetMolecularWeight().DisplaysSame(model.GetMolecularWeight());
        m_pRecord->GetMolecularWeight().SetStoredValue(model.GetMolecularWeight());
        if (m_pMolWeight)
            m_pMolWeight->UpdateFromValue();
    }
    if (model.GetMassFlowConstant() > 0.0) {
        bDiffers |= !m_pRecord->GetMassFlowConstant().DisplaysSame(model.GetMassFlowConstant());
        m_pRecord->GetMassFlowConstant().SetStoredValue(model.GetMassFlowConstant());
        if (m_pMassFlow)
            m_pMassFlow->UpdateFromValue();
    }
    // One message covers all three constants, and it does not stop the import: the file's values
    // are already in the record.
    if (bDiffers)
        LogPostErrorId(IDS_ADS_CONSTANTS_DIFFER);
    UpdatePropertyFileControls();
    SetModified(true);
    return true;
}

int CGasAdsAdsorptiveDataEditor::OnExportPropertyFile(zEvent* /*pEvt*/)
{
    // The export button is disabled for an empty model, and this test holds the same rule for
    // other ways of reaching the handler.
    if (!m_pRecord || m_pRecord->GetFluidPropertyModel().IsEmpty())
        return 1;
    SFileSelectorPreset preset = *GetFileSelectorPreset(kExportPreset);
    preset.m_strTitle = CStr(IDS_ADS_EXPORT_TITLE);
    preset.m_strFileMask = CStr(u"*.FPI");
    CFileSelector chooser(&preset, CFileSpec(u"*.FPI"), GetAdsorptiveLocation(), 0, CStr(), this);
    chooser.AddFileTypeByMask(CStr(u"*.FPI"));
    chooser.DoModal();
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return 1;
    const CStr path = chooser.GetFirstSelectedFile();
    // Writing reports with the same status codes as reading, so the import's messages serve here
    // too; the returned verdict is not needed, as the record does not change.
    const int nStatus = m_pRecord->GetFluidPropertyModel().WriteFile(path);
    // A failed export is said, not passed over.
    if (nStatus != CFluidPropertyModel::STATUS_OK)
        ReportImportStatus(nStatus, CFileSpec(path).GetFileName());
    return 1;
}
