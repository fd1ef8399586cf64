/*
 * Edits which items a summary report shows and its pass/fail checks, through an options page and a
 * modal dialog opened from it. Both bind their fields directly to the report type's own members,
 * so undoing an edit relies on snapshots: the page takes one when it opens, and EditCheck pushes
 * another around a run of the dialog. The dialog works on a single record, gives its limits the
 * format of the chosen kind, and marks the page modified on OK. The page is reached through the
 * row that InstallSummaryEditors installs.
 */
#include "reports/listing/editors/SummaryEditors.h"
#include "core/EditorRegistry.h"
#include "reports/listing/ListingEditorHooks.h"

#include <array>
#include <utility>

#include "core/Event.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "reports/listing/SummaryPassFail.h"
#include "reports/listing/SummaryReportType.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/UnitText.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVStaticField.h"
#include "ui/ZVTextEditField.h"

namespace {

// The bounds keep a relative pressure strictly between 0 and 1, so neither vacuum nor saturation
// itself is within the limits.
constexpr double kLowestPressure = 1e-9;
constexpr double kHighestPressure = 0.9998;
constexpr int kNoteLength = 80;
constexpr DWORD kNoteStyle = 0x10020;

// The pore-dimension texts: width, radius and diameter by the unit of
// BJHPoreDim_T.
CUnitText* NewPoreDimensionText(UINT nID)
{
    CUnitText::SCreate create;
    create.nID = nID;
    create.type = BJHPoreDim_T::Instance();
    create.pairs[0] = {29, 7642};
    create.pairs[1] = {30, 7640};
    create.pairs[2] = {31, 7641};
    return new CUnitText(create);
}

// The unit beside it is a unit text of its own.
CZVNumericEditField<double>* NewPressureField(UINT nID, double* pValue)
{
    // The field writes to the caller's double, which must outlive it. The options page and the
    // pass/fail dialog both use this, so a change of the limits reaches both.
    auto* pField = new CZVNumericEditField<double>(nID, pValue, 11, 9, 0, 0,
                                                   CUnitList(GasRelativePressure_T::Instance()));
    pField->SetLimits(kLowestPressure, kHighestPressure);
    return pField;
}

} // namespace

// ---- options page -------------------------------------------------------------------------------------

CSummaryEditor::CSummaryEditor(CSummaryReportType& type, CContainer* pFrame)
    : CZVIEditor(IDD_SUMMARY_OPTIONS, pFrame, &type, type.GetHub(), nullptr), m_type(type)
{
    // Taken before any field is bound, so that the snapshot holds the settings as they were when
    // the page opened.
    SnapshotObject();
    // Returns null when the form lacks the control, which lets the same list of items serve a form
    // with fewer controls. Callers that use the result have to allow for null.
    auto check = [this](UINT nID, WORD* pWord) -> CZVCheckField* {
        return HasControl(nID) ? Add(new CZVCheckField(nID, pWord)) : nullptr;
    };
    SetActiveField(check(IDC_SUMMARY_SINGLE_POINT, &type.m_wSinglePointArea));
    check(11502, &type.m_wBETArea);
    check(11503, &type.m_wLangmuirArea);
    check(11504, &type.m_wTPlotMicroporeArea);
    check(11505, &type.m_wTPlotExternalArea);
    check(11506, &type.m_wBJHAdsArea);
    check(11507, &type.m_wBJHDesArea);
    check(11526, &type.m_wDHAdsArea);
    check(11527, &type.m_wDHDesArea);
    // One pass for the adsorption total volume and one for desorption. The pressure can be edited
    // only while its volume is checked, and that link is made only if the form holds both
    // controls.
    for (auto [nCheck, pWord, nEdit, pPressure, nUnit] :
         {std::tuple{UINT(IDC_SUMMARY_ADS_VOLUME), &type.m_wAdsTotalVolume, UINT(IDC_SUMMARY_ADS_PRESSURE),
                     &type.m_dAdsTotalVolumePressure, UINT(IDC_SUMMARY_ADS_PRESSURE_UNIT)},
          std::tuple{UINT(IDC_SUMMARY_DES_VOLUME), &type.m_wDesTotalVolume, UINT(IDC_SUMMARY_DES_PRESSURE),
                     &type.m_dDesTotalVolumePressure, UINT(IDC_SUMMARY_DES_PRESSURE_UNIT)}}) {
        CZVCheckField* pCheck = check(nCheck, pWord);
        CZVNumericEditField<double>* pEdit = HasControl(nEdit) ? Add(NewPressureField(nEdit, pPressure)) : nullptr;
        if (HasControl(nUnit))
            Add(new CUnitText(nUnit, CUnitList(GasRelativePressure_T::Instance()), 1));
        if (pCheck != nullptr && pEdit != nullptr)
            pCheck->EnableWhenChecked(pEdit);
    }
    check(11510, &type.m_wTPlotMicroporeVolume);
    check(11511, &type.m_wBJHAdsVolume);
    check(11512, &type.m_wBJHDesVolume);
    check(11528, &type.m_wDHAdsVolume);
    check(11529, &type.m_wDHDesVolume);
    check(11513, &type.m_wAverageWidth);
    check(11514, &type.m_wBJHAdsWidth);
    check(11515, &type.m_wBJHDesWidth);
    check(11530, &type.m_wDHAdsWidth);
    check(11531, &type.m_wDHDesWidth);
    for (UINT nID : {11536u, 11537u, 11550u, 11551u})
        if (HasControl(nID))
            Add(NewPoreDimensionText(nID));
    check(11538, &type.m_wFreundlich);
    check(11539, &type.m_wTemkin);
    check(11540, &type.m_wAlphaS);
    check(11541, &type.m_wDFTPoreSize);
    check(11649, &type.m_wDFTSurfaceEnergy);
    check(11516, &type.m_wNanoparticleSize);
    // With option key 16 on, the dual-model item gets no field at all and its control is hidden,
    // so GetField returns null for it and the stored word is left as it is by this page.
    if (!IsOptionKeyOn(16)) {
        check(IDC_SUMMARY_DUAL_MODEL, &type.m_wDFTDualModel);
    } else if (CWnd* pControl = GetDlgItem(static_cast<int>(IDC_SUMMARY_DUAL_MODEL))) {
        pControl->ShowWindow(SW_HIDE);
    }
    check(11519, &type.m_wDRArea);
    check(11520, &type.m_wDRVolume);
    check(11517, &type.m_wDAArea);
    check(11518, &type.m_wDAVolume);
    check(11521, &type.m_wMPArea);
    check(11522, &type.m_wMPVolume);
    check(11523, &type.m_wMPHydraulicRadius);
    check(11524, &type.m_wHKPoreVolume);
    check(11525, &type.m_wHKPoreWidth);
    // The two buttons come as a pair: if either control is missing, neither is added.
    if (HasControl(IDC_SUMMARY_SELECT_ALL) && HasControl(IDC_SUMMARY_CLEAR_ALL)) {
        Add(new CZVButtonField(IDC_SUMMARY_SELECT_ALL))
            ->AddHandler<EVT_CLICK>(this, &CSummaryEditor::OnSelectAll, IDC_SUMMARY_SELECT_ALL);
        Add(new CZVButtonField(IDC_SUMMARY_CLEAR_ALL))
            ->AddHandler<EVT_CLICK>(this, &CSummaryEditor::OnClearAll, IDC_SUMMARY_CLEAR_ALL);
    }
    using Handler = int (CSummaryEditor::*)(zEvent*);
    // A click handler receives only the event, so each check has its own instance of OnEditCheck
    // with the index built in. The array is sized by kPassFailCount; raising that count without
    // adding entries here would leave null handlers at the end.
    const std::array<Handler, CSummaryReportType::kPassFailCount> handlers{
        &CSummaryEditor::OnEditCheck<0>, &CSummaryEditor::OnEditCheck<1>, &CSummaryEditor::OnEditCheck<2>,
        &CSummaryEditor::OnEditCheck<3>};
    // Check i uses the ids at offset i from the two base ids, so for i = 2 both the box and its
    // edit button lie 2 above their base. Without the box the whole check is skipped, button
    // included; with it, the button is enabled only while the box is checked.
    for (int i = 0; i < CSummaryReportType::kPassFailCount; ++i) {
        const UINT nCheck = IDC_SUMMARY_CHECK_ENABLED + static_cast<UINT>(i);
        const UINT nButton = IDC_SUMMARY_EDIT_CHECK + static_cast<UINT>(i);
        if (!HasControl(nCheck))
            continue;
        CZVCheckField* pEnabled = Add(new CZVCheckField(nCheck, &type.m_PassFail[static_cast<std::size_t>(i)].m_wEnabled));
        if (HasControl(nButton)) {
            auto* pButton = Add(new CZVButtonField(nButton));
            pButton->AddHandler<EVT_CLICK>(this, handlers[static_cast<std::size_t>(i)], nButton);
            pEnabled->EnableWhenChecked(pButton);
        }
    }
    AttachFields();
    for (int i = 0; i < CSummaryReportType::kPassFailCount; ++i)
        LabelCheck(i);
    RefreshFieldStates();
    // Controls of report types the program does not offer.
    auto lock = [this](std::initializer_list<UINT> ids) {
        // An id may belong to a field of this page or to a bare control. For example, 11524 was
        // added above as a check box and is disabled through its field, while 11542 has no field
        // and is disabled as a window. This runs after RefreshFieldStates, so the refresh in this
        // constructor cannot undo it.
        for (UINT nID : ids) {
            if (CZVField* pField = GetField(nID))
                pField->Enable(false);
            else if (CWnd* pControl = GetDlgItem(static_cast<int>(nID)))
                pControl->EnableWindow(FALSE);
        }
    };
    if (!IsOptionKeyOn(1))
        lock({11524, 11525, 11542});
    if (!IsOptionKeyOn(8))
        lock({11519, 11520, 11517, 11518, 11521, 11522, 11523, 11543, 11545, 11546});
}

// Adds the field to the form, applies the read-only rule and records it for GetField. A field
// created without passing through here would miss that rule and could not be found by its id.
template <class F>
F* CSummaryEditor::Add(F* pField)
{
    AddField(pField);
    DisableFieldWhenReadOnly(pField, true, true);
    m_fields.push_back(pField);
    return pField;
}

bool CSummaryEditor::HasControl(UINT nID) const { return GetDlgItem(static_cast<int>(nID)) != nullptr; }

CZVField* CSummaryEditor::GetField(UINT nID) const
{
    for (CZVField* pField : m_fields)
        if (pField->GetID() == nID)
            return pField;
    return nullptr;
}

// The text comes from the record, so this has to be called again whenever the record may have
// changed, as EditCheck does.
void CSummaryEditor::LabelCheck(int i)
{
    const UINT nCheck = IDC_SUMMARY_CHECK_ENABLED + static_cast<UINT>(i);
    if (HasControl(nCheck))
        SetDlgItemText(static_cast<int>(nCheck),
                       m_type.m_PassFail[static_cast<std::size_t>(i)].GetLabel().ToU16String());
}

// The items are changed in the report type and not through the fields, so the fields have to be
// reloaded and the page marked modified by hand.
void CSummaryEditor::SetAll(WORD nOn)
{
    m_type.SetAllItems(nOn);
    UpdateAllFields();
    SetModified(true);
}

int CSummaryEditor::OnSelectAll(zEvent* /*pEvt*/)
{
    SetAll(1);
    return 1;
}

int CSummaryEditor::OnClearAll(zEvent* /*pEvt*/)
{
    SetAll(0);
    return 1;
}

template <int I>
int CSummaryEditor::OnEditCheck(zEvent* /*pEvt*/)
{
    EditCheck(I);
    return 1;
}

// The dialog edits the record in place, so cancelling has to bring back the snapshot pushed before
// it opened. That snapshot covers the report type, hence the reload of all the page's fields after
// a restore. The drop runs on both paths and keeps pushes and drops balanced; an early return
// between them would break this.
void CSummaryEditor::EditCheck(int i)
{
    if (i < 0 || i >= CSummaryReportType::kPassFailCount)
        return;
    m_type.PushSnapshot();
    CSummaryPassFailEditor dialog(this, this, m_type.m_PassFail[static_cast<std::size_t>(i)], IDD_SUMMARY_PASS_FAIL, i);
    if (!dialog.RunModal()) {
        m_type.RestoreSnapshot();
        UpdateAllFields();
    }
    m_type.DropSnapshot();
    LabelCheck(i);
}

// ---- pass/fail dialog ------------------------------------------------------------------------------------

CSummaryPassFailEditor::CSummaryPassFailEditor(CWnd* pParent, CSummaryEditor* pOwner, CSummaryPassFail& record,
                                               UINT nDialogId, int nIndex)
    : CMessageFormDlg(pParent, nDialogId), m_pOwner(pOwner), m_record(record), m_nIndex(nIndex),
      m_FormatValue(&CSummaryPassFail::LimitFormatter(record.m_wKind), 0.0)
{
}

CSummaryPassFailEditor::~CSummaryPassFailEditor() = default;

// A field that AddField does not accept is deleted here and null is returned, so every use of a
// result has to check for null. Unlike the page's Add, this sets no read-only rule.
template <class F>
F* CSummaryPassFailEditor::Add(F* pField)
{
    if (AddField(pField) != pField) {
        delete pField;
        return nullptr;
    }
    m_fields.push_back(pField);
    return pField;
}

CZVField* CSummaryPassFailEditor::GetField(UINT nID) const
{
    for (CZVField* pField : m_fields)
        if (pField->GetID() == nID)
            return pField;
    return nullptr;
}

// Prepares the limits, creates the fields and their enabling rules, and only then runs the base
// class's initialisation. The closing call of OnKindChanged fills in formats and unit texts for
// the stored kind.
BOOL CSummaryPassFailEditor::OnInitDialog()
{
    // The limits carry the quantity of the record's kind and keep their
    // numbers.
    m_record.MakeLimitValue(m_FormatValue);
    TFormatter<double>* pFormatter = m_FormatValue.GetFormatter();
    // Only the formatter is exchanged. This comes before the edit fields below are given the
    // addresses of the two limits.
    m_record.m_UpperLimit = TFormattedNumeric<double>(pFormatter, m_record.m_UpperLimit.GetValue());
    m_record.m_LowerLimit = TFormattedNumeric<double>(pFormatter, m_record.m_LowerLimit.GetValue());

    // The radio buttons have consecutive ids, the first for kind 0, so a button's id is the base
    // id plus the kind. The enabling rules below use the same sum, and a new kind needs a button
    // at the matching offset.
    m_pKind = Add(new CZVRadioField(static_cast<int>(IDC_PASS_FAIL_KIND),
                                    static_cast<int>(IDC_PASS_FAIL_KIND + CSummaryPassFail::kLastKind),
                                    &m_record.m_wKind));
    auto* pAds = Add(NewPressureField(IDC_SUMMARY_ADS_PRESSURE, &m_record.m_dAdsPressure));
    auto* pDes = Add(NewPressureField(IDC_SUMMARY_DES_PRESSURE, &m_record.m_dDesPressure));
    for (UINT nUnit : {UINT(IDC_SUMMARY_ADS_PRESSURE_UNIT), UINT(IDC_SUMMARY_DES_PRESSURE_UNIT)})
        if (GetDlgItem(static_cast<int>(nUnit)) != nullptr)
            Add(new CUnitText(nUnit, CUnitList(GasRelativePressure_T::Instance()), 1));
    auto* pUpperOn = Add(new CZVCheckField(IDC_PASS_FAIL_UPPER_ON, &m_record.m_wUpperOn));
    m_pUpper = Add(new CZVNumericEditField<double>(IDC_PASS_FAIL_UPPER, &m_record.m_UpperLimit));
    auto* pUpperNote = Add(new CZVTextEditField(IDC_PASS_FAIL_UPPER_NOTE, &m_record.m_strUpperNote, kNoteLength,
                                                kNoteStyle, 0, 0));
    auto* pLowerOn = Add(new CZVCheckField(IDC_PASS_FAIL_LOWER_ON, &m_record.m_wLowerOn));
    m_pLower = Add(new CZVNumericEditField<double>(IDC_PASS_FAIL_LOWER, &m_record.m_LowerLimit));
    auto* pLowerNote = Add(new CZVTextEditField(IDC_PASS_FAIL_LOWER_NOTE, &m_record.m_strLowerNote, kNoteLength,
                                                kNoteStyle, 0, 0));
    for (UINT nID : {11536u, 11537u, 11550u, 11551u})
        if (GetDlgItem(static_cast<int>(nID)) != nullptr)
            Add(NewPoreDimensionText(nID));
    if (m_pKind != nullptr) {
        // Each pressure matters to one kind only: the adsorption pressure is enabled while the
        // adsorption total volume is chosen, and the desorption pressure likewise for its own
        // kind.
        if (pAds != nullptr)
            m_pKind->EnableWhenChecked(pAds, static_cast<int>(IDC_PASS_FAIL_KIND) + CSummaryPassFail::KIND_ADS_TOTAL_VOLUME);
        if (pDes != nullptr)
            m_pKind->EnableWhenChecked(pDes, static_cast<int>(IDC_PASS_FAIL_KIND) + CSummaryPassFail::KIND_DES_TOTAL_VOLUME);
        m_pKind->AddHandler<EVT_CLICK>(this, &CSummaryPassFailEditor::OnKindChanged, IDC_PASS_FAIL_KIND,
                                       IDC_PASS_FAIL_KIND + CSummaryPassFail::kLastKind);
    }
    // The upper and the lower limit are switched separately; each box governs its own value and
    // note.
    for (auto [pOn, pValue, pNote] : {std::tuple<CZVCheckField*, CZVField*, CZVField*>{pUpperOn, m_pUpper, pUpperNote},
                                      std::tuple<CZVCheckField*, CZVField*, CZVField*>{pLowerOn, m_pLower, pLowerNote}}) {
        if (pOn == nullptr)
            continue;
        if (pValue != nullptr)
            pOn->EnableWhenChecked(pValue);
        if (pNote != nullptr)
            pOn->EnableWhenChecked(pNote);
    }
    const BOOL result = CMessageFormDlg::OnInitDialog();
    if (m_pKind != nullptr)
        m_pKind->SetFocus();
    OnKindChanged(nullptr);
    return result;
}

// Serves both a click on a kind and the opening of the dialog, told apart by the event: null means
// opening.
int CSummaryPassFailEditor::OnKindChanged(zEvent* pEvt)
{
    // Opening keeps the stored numbers; a new kind starts from its default.
    if (pEvt != nullptr) {
        // The shared format is brought to the record's kind first, then the record's limits are
        // reset.
        m_record.MakeLimitValue(m_FormatValue);
        m_record.ResetLimitsForKind();
    }
    for (auto [pField, nUnit] : {std::pair{m_pUpper, IDC_PASS_FAIL_UPPER_UNIT}, std::pair{m_pLower, IDC_PASS_FAIL_LOWER_UNIT}}) {
        // Both edit fields take their format from the same member, so the upper and lower limits
        // are shown in the same units. The pointer is handed over, so m_FormatValue has to stay in
        // place while the fields use it.
        if (pField != nullptr)
            pField->SetFormatSource(&m_FormatValue);
        CStr units;
        m_FormatValue.GetUnitsText(units);
        if (GetDlgItem(static_cast<int>(nUnit)) != nullptr)
            SetDlgItemText(static_cast<int>(nUnit), units.ToU16String());
    }
    return 1;
}

void CSummaryPassFailEditor::OnOK()
{
    // Read before the base class handles OK, so the answer does not depend on what closing does to
    // the modified state. The page is told only of a real change, and an unchanged OK leaves its
    // state alone.
    const bool bChanged = IsModified();
    CMessageFormDlg::OnOK();
    if (bChanged && m_pOwner != nullptr)
        m_pOwner->SetModified(true);
}

// ---- registration -------------------------------------------------------------------------------------

namespace {

// Returns false, with nothing created, when there is no parent or the form's template is not
// valid. The pointer must have been a CContainer pointer before it became void, as the cast cannot
// check it.
bool OpenSummaryEditor(CSummaryReportType& type, void* pParentWindow)
{
    auto* pFrame = static_cast<CContainer*>(pParentWindow);
    if (pFrame == nullptr || !CDialogTemplateSize(IDD_SUMMARY_OPTIONS).IsValid())
        return false;
    new CSummaryEditor(type, pFrame);
    return true;
}

// This library's editor row (core/EditorRegistry.h).
const CEditorRows kSummaryRows("reports/listing/editors",
                               {ReportKindEditorRow(RC_SUMMARY, SListingEditorHooks{.pSummaryEditor = &OpenSummaryEditor})});

} // namespace

// Until this has run, the row above is only defined and not installed.
void InstallSummaryEditors()
{
    kSummaryRows.Install();
}
