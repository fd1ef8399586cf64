/*
 * Builds the dialogs that edit a Dubinin report's settings: the options form, its child forms for
 * columns, plots and adsorptive coefficients, and an interactive form that shows one fit with its
 * graph and results. The fields are bound to the report type's own members, so an edit lands in
 * the type at once, and the snapshot taken at the start of a form precedes such edits. The
 * interactive form extends the options form: a changed setting or dragged range is stored in the
 * type, the calculation runs again, and the panes are then refreshed from its results. The report
 * type reaches the two main forms through the hook row at the end.
 */
#include "reports/micropore/editors/DubininEditors.h"

#include <algorithm>
#include <utility>

#include "analysiscond/AnalysisCondValues.h"
#include "core/BaseUnits.h"
#include "core/EditorRegistry.h"
#include "ui/UnitText.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "reports/framework/ReportEditRules.h"
#include "reports/mesopore/HKEditorLogic.h"
#include "reports/micropore/DubininCalc.h"
#include "reports/micropore/DubininReportType.h"
#include "storage/FileSubsystem.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVCheckListBoxField.h"
#include "ui/ZVComboBoxTypedField.h"
#include "ui/ZVMinMaxSubEditor.h"
#include "ui/ZVNumericEditField.h"

namespace {

// The first of three consecutive string ids, one per row of the output list: 7040 tables, 7041
// transformed plots, 7042 distribution plot.
constexpr UINT IDS_OUTPUT = 7040;
// The first of eight consecutive string ids, indexed by column kind, so kind 5 is string 7050. The
// order must match the NDub constants.
constexpr UINT IDS_COLUMN_KIND = 7045;
constexpr int kKindNameLength = 31;
// The units of SmallLength_T.
constexpr short kUnitAngstrom = 1;
constexpr short kUnitNanometre = 0;

CStr UnitText(CUnitsType type) { return CBaseUnits::Instance().GetUnitLabel(CUnitList(type), 1); }

// A text that holds "%" is a format with one argument.
CStr WithUnit(UINT nId, CUnitsType type)
{
    const CStr text(nId);
    // Only a text with a placeholder gets the unit label, so callers may pass plain and
    // unit-bearing strings alike.
    if (text.ToU16String().find(u'%') == std::u16string::npos)
        return text;
    return FormatToStr(MakeFormatFromId(nId) % UnitText(type));
}

CZVNumericEditField<double>* Number(UINT nID, double* pValue, int nWidth, int nDecimals, double dLower,
                                    double dUpper, const CUnitList& units = CUnitList(), int nLabel = 0)
{
    // The field keeps pValue and edits the setting in place, so the setting must live as long as
    // the field. Callers hand the new field on to Add.
    auto* pField = new CZVNumericEditField<double>(nID, pValue, nWidth, nDecimals, 0, nLabel, 0, units);
    pField->SetLimits(dLower, dUpper);
    return pField;
}

// The child frame of a form that exists: shown again and activated when
// open, else made for the editor `make` creates in it.
template <class Make>
void OpenChild(CContainer* pFrame, Editor* pOwner, UINT nKey, Make make)
{
    // Without a frame or a valid template for the form, the request is dropped silently and `make`
    // is never run.
    if (pFrame != nullptr && CDialogTemplateSize(nKey).IsValid())
        pFrame->OpenChildFrame(pOwner, nKey, std::move(make), nullptr, /*bActivateOpen=*/true);
}

} // namespace

// ---- shared -------------------------------------------------------------------------------------------

CDubininEditorBase::CDubininEditorBase(UINT nFormId, CContainer* pFrame, CDubininReportType& type)
    : CReportTypeEditorBase(nFormId, pFrame, type), m_type(type)
{
}

// For the child forms: `edited` is the part of the type the form works on, such as the column
// array, while m_type still gives access to the whole type.
CDubininEditorBase::CDubininEditorBase(UINT nFormId, CContainer* pFrame, CDubininReportType& type,
                                       CDataContainer& edited)
    : CReportTypeEditorBase(nFormId, pFrame, type, edited), m_type(type)
{
}

// ---- options ------------------------------------------------------------------------------------------------

DubininEditor::DubininEditor(CDubininReportType& type, CContainer* pFrame, UINT nFormId)
    : CDubininEditorBase(nFormId, pFrame, type)
{
    SnapshotObject();
    m_pRadushkevich = Add(new CZVCheckField(IDC_DUB_RADUSHKEVICH, &type.m_wRadushkevich));
    m_pAstakhov = Add(new CZVCheckField(IDC_DUB_ASTAKHOV, &type.m_wAstakhov));
    m_pRadushkevich->AddHandler<EVT_CLICK>(this, &DubininEditor::OnMethod, IDC_DUB_RADUSHKEVICH);
    m_pAstakhov->AddHandler<EVT_CLICK>(this, &DubininEditor::OnMethod, IDC_DUB_ASTAKHOV);
    auto* pFit = Add(new CZVCheckField(IDC_DUB_FIT, &type.m_wFitExponent));
    // The fields form a chain: DA enables the fit box, and clearing the fit box enables the fixed
    // exponent. With the defaults, DA on and fitting on, the exponent field is therefore disabled.
    m_pAstakhov->EnableWhenChecked(pFit, true);
    pFit->AddHandler<EVT_CLICK>(this, &DubininEditor::RecalculateOnEvent, IDC_DUB_FIT);
    m_pExponent = Add(Number(IDC_DUB_EXPONENT, &type.m_dExponent, 6, 4, 1.0, 9.9999, CUnitList(),
                             IDC_DUB_EXPONENT_LABEL));
    m_pExponent->SetOption(true);
    m_pExponent->AddHandler<EVT_COMMIT>(this, &DubininEditor::RecalculateOnEvent, IDC_DUB_EXPONENT);
    pFit->EnableWhenUnchecked(m_pExponent, true);
    // Both fit ranges are stored as relative pressures, hence the limits 0 to 1. The interactive
    // form converts them to the transformed axis only for display.
    auto* pDrMin = Add(Number(IDC_DUB_DR_MIN, &type.m_dRadushkevichMin, 8, 6, 0.0, 1.0));
    auto* pDrMax = Add(Number(IDC_DUB_DR_MAX, &type.m_dRadushkevichMax, 8, 6, 0.0, 1.0));
    new CZVMinMaxSubEditor<double>(this, pDrMin, pDrMax, 0.0);
    auto* pDaMin = Add(Number(IDC_DUB_DA_MIN, &type.m_dAstakhovMin, 8, 6, 0.0, 1.0));
    auto* pDaMax = Add(Number(IDC_DUB_DA_MAX, &type.m_dAstakhovMax, 8, 6, 0.0, 1.0));
    new CZVMinMaxSubEditor<double>(this, pDaMin, pDaMax, 0.0);
    auto* pCoefficients = Add(new CZVButtonField(IDC_DUB_COEFFICIENTS));
    pCoefficients->AddHandler<EVT_CLICK>(this, &DubininEditor::OnCoefficients, IDC_DUB_COEFFICIENTS);
    auto* pOpen = Add(new CZVButtonField(IDC_DUB_OPEN));
    pOpen->AddHandler<EVT_CLICK>(this, &DubininEditor::OnOpen, IDC_DUB_OPEN);
    m_pList = Add(new CZVCheckListBoxField(IDC_DUB_LIST));
    m_pList->AddHandler<EVT_CHECK>(this, &DubininEditor::OnCheck, IDC_DUB_LIST);
    m_pList->AddHandler<EVT_DBLCLK>(this, &DubininEditor::OnOpen, IDC_DUB_LIST);
    auto* pPressures = Add(new CZVButtonField(IDC_DUB_PRESSURES));
    pPressures->AddHandler<EVT_CLICK>(this, &DubininEditor::OnPressures, IDC_DUB_PRESSURES);
    Finish();
    // Comes after Finish because FillList does nothing while the list has no window.
    FillList();
}

void DubininEditor::RefreshFromInterface()
{
    CDubininEditorBase::RefreshFromInterface();
    // The list's marks are set by hand and not bound to the output words, so they have to be
    // rebuilt after a refresh.
    FillList();
}

void DubininEditor::FillList()
{
    if (m_pList == nullptr || m_pList->GetSafeHwnd() == nullptr)
        return;
    const int nSelected = m_pList->GetSelection();
    // While this is set, OnCheck ignores the check events that marking the items may raise, so
    // filling never writes back to the output words.
    m_bFilling = true;
    // Showing the list again changes no option: its selection commits
    // without marking them changed.
    const bool bWasEnabled = m_pList->SetEnabled(false);
    m_pList->ResetContent();
    for (int item = 0; item < 3; ++item) {
        // The distribution plot is offered only with DA on. With DA off the list has two rows, but
        // output word 5 keeps its value and the mark returns when DA is switched on again.
        if (item == 2 && m_type.m_wAstakhov == 0)
            break;
        // The item number is stored as the row's data; OnCheck and OnOpen go by it and not by the
        // row's position.
        const int n = m_pList->AddItem(WithUnit(IDS_OUTPUT + static_cast<UINT>(item), BJHPoreDim_T::Instance()), item,
                                       false);
        // Items 0, 1 and 2 map to output words 3 (tables), 4 (transformed plots) and 5
        // (distribution plot). OnCheck uses the same offset when it writes.
        m_pList->MarkItem(n, m_type.OutputWord(3 + item) != 0);
    }
    // The old selection may be gone: row 2 was selected, DA was switched off, and only rows 0 and
    // 1 are left. Nothing is selected then.
    if (nSelected >= 0 && nSelected < m_pList->GetItemCount())
        m_pList->SetSelection(nSelected, true);
    m_pList->SetEnabled(bWasEnabled);
    m_bFilling = false;
}

int DubininEditor::OnMethod(zEvent* pEvt)
{
    // One method always stays on: clearing the last one turns the other on.
    if (pEvt != nullptr && m_type.m_wAstakhov == 0 && m_type.m_wRadushkevich == 0) {
        // The event's id tells which box was just cleared. Clearing DA while DR is 0 sets DR to 1;
        // the word is changed in code, so the box has to be updated from it.
        if (pEvt->id == IDC_DUB_ASTAKHOV) {
            m_type.m_wRadushkevich = 1;
            m_pRadushkevich->UpdateFromValue();
        } else {
            m_type.m_wAstakhov = 1;
            m_pAstakhov->UpdateFromValue();
        }
    }
    // Runs after the words are settled, because the state of the fit box depends on DA. FillList
    // follows for the same reason: its third row comes and goes with DA.
    RefreshFieldStates();
    SetModified(true);
    FillList();
    return 0;
}

int DubininEditor::RecalculateOnEvent(zEvent* /*pEvt*/)
{
    RecalculateSettings();
    return 0;
}

int DubininEditor::OnCheck(zEvent* pEvt)
{
    if (m_bFilling || pEvt == nullptr || m_pList == nullptr)
        return 0;
    const int nItem = static_cast<int>(pEvt->param1);
    // The row's data is its item number, 0 to 2; anything outside that range has no output word
    // and is ignored.
    const LONG word = m_pList->GetItemData(nItem);
    if (word < 0 || word > 2)
        return 0;
    const bool bChecked = m_pList->IsChecked(nItem);
    // The mark has already changed when the event arrives, so on a locked form it is turned back.
    // The m_bFilling guard stops that correction from being handled as another click.
    if (IsLocked()) {
        m_bFilling = true;
        m_pList->MarkItem(nItem, !bChecked);
        m_bFilling = false;
        return 0;
    }
    m_type.OutputWord(3 + static_cast<int>(word)) = bChecked ? 1 : 0;
    SetModified(true);
    return 0;
}

int DubininEditor::OnOpen(zEvent* /*pEvt*/)
{
    if (m_pList == nullptr)
        return 0;
    const int nSelected = m_pList->GetSelection();
    // Without a selection the index is negative and nothing opens. Both the Open button and a
    // double-click on the list come here.
    if (nSelected >= 0)
        OpenSubEditor(static_cast<int>(m_pList->GetItemData(nSelected)));
    return 0;
}

int DubininEditor::OnPressures(zEvent* /*pEvt*/)
{
    if (m_type.EditReportPressures(this))
        SetModified(true);
    return 0;
}

int DubininEditor::OnCoefficients(zEvent* /*pEvt*/)
{
    // The lock state is read now and captured by value, so the coefficient form keeps the state it
    // was opened with.
    const bool bReadOnly = IsLocked();
    OpenChild(GetOwnerContainer(), this, IDD_DUB_ADS,
              [this, bReadOnly](CContainer* p) { new DubininAdsEditor(p, m_type.m_AdsParams, bReadOnly); });
    return 0;
}

DubininAdsEditor::DubininAdsEditor(CContainer* pFrame, AdsParameters& set, bool bReadOnly)
    : AdsParamEditor(IDD_DUB_ADS, pFrame, &set, nullptr, CUnitList(), CUnitList())
{
    AttachRows();
    SetLimits(0, 0.0, 100.0);
    if (bReadOnly)
        DisableAll();
}

// nItem is the item number stored in the list row: 0 columns, 1 transformed plots, 2 distribution
// plot. Other values open nothing.
void DubininEditor::OpenSubEditor(int nItem)
{
    CContainer* pFrame = GetOwnerContainer();
    switch (nItem) {
    case 0:
        OpenChild(pFrame, this, IDD_DUB_COLUMNS, [this](CContainer* p) { new DubininColumnEditor(m_type, p); });
        break;
    case 1:
        OpenChild(pFrame, this, IDD_DUB_ISO, [this](CContainer* p) { new DubininIsoEditor(m_type, p); });
        break;
    case 2:
        OpenChild(pFrame, this, IDD_DUB_PLOT, [this](CContainer* p) { new DubininPlotEditor(m_type, p); });
        break;
    default:
        break;
    }
}

// ---- columns -------------------------------------------------------------------------------------------------

DubininColumnEditor::DubininColumnEditor(CDubininReportType& type, CContainer* pFrame)
    : CDubininEditorBase(IDD_DUB_COLUMNS, pFrame, type, type.m_Columns)
{
    SnapshotObject();
    // The kinds must be loaded before the combos are made, since each combo is bound to its entry
    // in m_aKinds.
    LoadKinds();
    for (std::size_t c = 0; c < m_aCombos.size(); ++c) {
        // Control ids run consecutively from the base in column order; OnSelect subtracts the base
        // to find the column again.
        const UINT nID = IDC_DUB_COLUMN_BASE + static_cast<UINT>(c);
        m_aCombos[c] = Add(new CZVComboBoxTypedField<int>(nID, &m_aKinds[c]));
        m_aCombos[c]->AddHandler<EVT_SELCHANGE>(this, &DubininColumnEditor::OnSelect, nID);
    }
    FillCombos();
    Finish();
    if (IsLocked())
        for (auto* pCombo : m_aCombos)
            pCombo->Enable(false);
}

void DubininColumnEditor::LoadKinds()
{
    // m_aKinds is an int copy for the typed combos. The report reads the kinds in m_Columns, so a
    // choice has to be written there too, as OnSelect does.
    for (std::size_t c = 0; c < m_aKinds.size(); ++c)
        m_aKinds[c] = m_type.m_Columns.GetColumn(static_cast<WORD>(c)).GetKindWord();
}

void DubininColumnEditor::RefreshFromInterface()
{
    CDubininEditorBase::RefreshFromInterface();
    // The copies are reloaded before the combos are updated; otherwise they would go on showing
    // the old kinds.
    LoadKinds();
    for (auto* pCombo : m_aCombos)
        if (pCombo->GetSafeHwnd() != nullptr)
            pCombo->UpdateFromValue();
}

void DubininColumnEditor::FillCombos()
{
    for (auto* pCombo : m_aCombos) {
        pCombo->ResetContent();
        for (int kind = 0; kind < NDub::COL_COUNT; ++kind) {
            // Kinds 5 and 6 are named with a unit, the inverse pressure unit and the pore
            // dimension unit. The other six have fixed names.
            CStr name = kind == NDub::COL_ABSCISSA ? WithUnit(IDS_COLUMN_KIND + 5, GasInvRelativePressure_T::Instance())
                        : kind == NDub::COL_DISTRIBUTION ? WithUnit(IDS_COLUMN_KIND + 6, BJHPoreDim_T::Instance())
                                                         : CStr(IDS_COLUMN_KIND + static_cast<UINT>(kind));
            if (name.GetLength() > kKindNameLength)
                name = name.Left(kKindNameLength);
            // The kind goes in as the entry's data, so OnSelect does not depend on the order of
            // the entries.
            pCombo->AddEntry(name, kind);
        }
        if (pCombo->GetSafeHwnd() != nullptr)
            pCombo->UpdateFromValue();
    }
}

int DubininColumnEditor::OnSelect(zEvent* pEvt)
{
    if (pEvt == nullptr)
        return 0;
    // The id of the third combo is the base plus 2, which gives column 2. Results outside 0 to 5
    // belong to no column and are dropped.
    const int c = static_cast<int>(pEvt->id) - static_cast<int>(IDC_DUB_COLUMN_BASE);
    if (c < 0 || c > 5)
        return 0;
    auto* pCombo = m_aCombos[static_cast<std::size_t>(c)];
    const int nSel = pCombo->GetSelection();
    if (nSel < 0)
        return 0;
    m_aKinds[static_cast<std::size_t>(c)] = static_cast<int>(pCombo->GetItemData(nSel));
    m_type.m_Columns.SetKindBounded(static_cast<WORD>(c), m_aKinds[static_cast<std::size_t>(c)]);
    SetModified(true);
    return 0;
}

// ---- plots ------------------------------------------------------------------------------------------------------

DubininIsoEditor::DubininIsoEditor(CDubininReportType& type, CContainer* pFrame)
    : CDubininEditorBase(IDD_DUB_ISO, pFrame, type, type.m_TransformPlot)
{
    SnapshotObject();
    CPlotData& plot = type.m_TransformPlot;
    // Flag 2 is autoscale x, 3 autoscale y and 4 the overlays; AxisLimits(0) holds the minima and
    // AxisLimits(1) the maxima. The check field works on a WORD at the flag's address, so a flag
    // must be 16 bits wide.
    auto* pAutoX = Add(new CZVCheckField(IDC_DUB_AUTO_X, reinterpret_cast<WORD*>(&plot.SelectFlag(2))));
    auto* pXMin = Add(Number(IDC_DUB_X_MIN, &plot.AxisLimits(0).x, 12, 6, 0.0, 99999.0));
    auto* pXMax = Add(Number(IDC_DUB_X_MAX, &plot.AxisLimits(1).x, 12, 6, 0.0, 99999.0));
    new CZVMinMaxSubEditor<double>(this, pXMin, pXMax, 0.0);
    pAutoX->EnableWhenUnchecked(pXMin, true);
    pAutoX->EnableWhenUnchecked(pXMax, true);
    const CUnitList y(GasLogAmountAdsorbed_T::Instance());
    auto* pAutoY = Add(new CZVCheckField(IDC_DUB_AUTO_Y, reinterpret_cast<WORD*>(&plot.SelectFlag(3))));
    // The y axis carries the logarithm of the quantity adsorbed, so its limits may be negative.
    auto* pYMin = Add(Number(IDC_DUB_Y_MIN, &plot.AxisLimits(0).y, 7, 5, -5.0, 3.0, y));
    auto* pYMax = Add(Number(IDC_DUB_Y_MAX, &plot.AxisLimits(1).y, 7, 5, -5.0, 3.0, y));
    new CZVMinMaxSubEditor<double>(this, pYMin, pYMax, 0.0);
    pAutoY->EnableWhenUnchecked(pYMin, true);
    pAutoY->EnableWhenUnchecked(pYMax, true);
    Add(new CZVCheckField(IDC_DUB_OVERLAYS, reinterpret_cast<WORD*>(&plot.SelectFlag(4))));
    Finish();
}

DubininPlotEditor::DubininPlotEditor(CDubininReportType& type, CContainer* pFrame)
    : CDubininEditorBase(IDD_DUB_PLOT, pFrame, type, type.m_DistributionPlot)
{
    SnapshotObject();
    CPlotData& plot = type.m_DistributionPlot;
    // On this plot flags 0 and 1 choose points and lines, and OnDrawCheck keeps at least one of
    // them set. The remaining flags are used as on the transformed plots.
    m_pPoints = Add(new CZVCheckField(IDC_DUB_POINTS, reinterpret_cast<WORD*>(&plot.SelectFlag(0))));
    m_pLines = Add(new CZVCheckField(IDC_DUB_LINES, reinterpret_cast<WORD*>(&plot.SelectFlag(1))));
    m_pPoints->AddHandler<EVT_CLICK>(this, &DubininPlotEditor::OnDrawCheck, IDC_DUB_POINTS);
    m_pLines->AddHandler<EVT_CLICK>(this, &DubininPlotEditor::OnDrawCheck, IDC_DUB_LINES);
    Add(new CZVCheckField(IDC_DUB_OVERLAYS, reinterpret_cast<WORD*>(&plot.SelectFlag(4))));
    const CUnitList x(SmallLength_T::Instance());
    auto* pAutoX = Add(new CZVCheckField(IDC_DUB_AUTO_X, reinterpret_cast<WORD*>(&plot.SelectFlag(2))));
    auto* pXMin = Add(Number(IDC_DUB_X_MIN, &plot.AxisLimits(0).x, 7, 1, 0.0, 10000.0, x));
    auto* pXMax = Add(Number(IDC_DUB_X_MAX, &plot.AxisLimits(1).x, 7, 1, 0.0, 10000.0, x));
    new CZVMinMaxSubEditor<double>(this, pXMin, pXMax, 0.0);
    pAutoX->EnableWhenUnchecked(pXMin, true);
    pAutoX->EnableWhenUnchecked(pXMax, true);
    const CUnitList y(SmallLength_Inv_T::Instance());
    auto* pAutoY = Add(new CZVCheckField(IDC_DUB_AUTO_Y, reinterpret_cast<WORD*>(&plot.SelectFlag(3))));
    auto* pYMin = Add(Number(IDC_DUB_Y_MIN, &plot.AxisLimits(0).y, 9, 4, -9999.0, 9999.0, y));
    auto* pYMax = Add(Number(IDC_DUB_Y_MAX, &plot.AxisLimits(1).y, 9, 4, -9999.0, 9999.0, y));
    new CZVMinMaxSubEditor<double>(this, pYMin, pYMax, 0.0);
    pAutoY->EnableWhenUnchecked(pYMin, true);
    pAutoY->EnableWhenUnchecked(pYMax, true);
    // The y unit by the pore-width unit: cm³/g·Å or cm³/g·nm.
    CUnitText::SCreate unit;
    unit.nID = IDC_DUB_Y_UNIT;
    unit.type = SmallLength_T::Instance();
    unit.pairs[0] = {kUnitAngstrom, IDS_DUB_Y_UNIT_A};
    unit.pairs[1] = {kUnitNanometre, IDS_DUB_Y_UNIT_NM};
    Add(new CUnitText(unit));
    Finish();
    SetUnitsCaption(CStr(IDS_DUB_PLOT_CAPTION), CUnitList(CircleArea_T::Instance()));
}

int DubininPlotEditor::OnDrawCheck(zEvent* pEvt)
{
    if (pEvt == nullptr)
        return 0;
    CPlotData& plot = m_type.m_DistributionPlot;
    // One of the two drawings stays: clearing the second sets the other.
    if (plot.SelectFlag(0) == 0 && plot.SelectFlag(1) == 0) {
        // Clearing points while lines are off turns lines on, and the reverse. The flag is set in
        // code, so the other box is then updated from it.
        if (pEvt->id == IDC_DUB_POINTS) {
            plot.SelectFlag(1) = 1;
            m_pLines->UpdateFromValue();
        } else {
            plot.SelectFlag(0) = 1;
            m_pPoints->UpdateFromValue();
        }
    }
    SetModified(true);
    return 0;
}

// ---- interactive editor -------------------------------------------------------------------------------------

CDubininInteractiveEditor::CDubininInteractiveEditor(CDubininReportType& type, CContainer* pFrame, GADList& dataSets,
                                                     int nMethod)
    : DubininEditor(type, pFrame, IDD), SInteractiveSets(type, dataSets), CInteractiveReport(m_typeTarget, this, IDD),
      m_nMethod(nMethod == 1 ? 1 : 0)
{
    // The DR fit has no exponent.
    if (m_nMethod == 0)
        for (UINT nID : {IDC_DUB_FIT, IDC_DUB_EXPONENT_LABEL, IDC_DUB_EXPONENT})
            if (CWnd* pControl = GetDlgItem(static_cast<int>(nID)))
                pControl->ShowWindow(SW_HIDE);
    // The method shown is computed even while its switch is off.
    type.SetShownMethod(m_nMethod);
    // Needs the shown method to be set already, and comes before the panes are made because the
    // graph and the result table read the results.
    type.Calculate(m_sets);
    CreateTablePaneTitled(kTablePane, 0.5, CStr(4229));
    CreateRangePane(kGraphPane, m_nMethod != 1);
    // Comes after the calculation because the DA transform uses the fitted exponent of the sample.
    ShowFitRange();
    Recalculate(m_nMethod != 1);
}

// The type outlives this form, so the shown method is reset to none; later passes then compute
// only the methods that are switched on.
CDubininInteractiveEditor::~CDubininInteractiveEditor() { m_type.SetShownMethod(-1); }

void CDubininInteractiveEditor::FitRange(double& dLow, double& dHigh) const
{
    const bool da = m_nMethod == 1;
    dLow = da ? m_type.m_dAstakhovMin : m_type.m_dRadushkevichMin;
    dHigh = da ? m_type.m_dAstakhovMax : m_type.m_dRadushkevichMax;
}

void CDubininInteractiveEditor::ShowFitRange()
{
    double lo = 0.0;
    double hi = 0.0;
    FitRange(lo, hi);
    // The transform falls as the relative pressure rises.
    const bool da = m_nMethod == 1;
    // The ends swap places: the high pressure gives the low x. For DR with the default range
    // 0.0001 to 0.05, 0.05 becomes 1.301 squared, about 1.69, and 0.0001 becomes 4 squared, 16, so
    // the pane shows 1.69 to 16.
    SetPaneRange(kGraphPane, m_type.ToPlotX(hi, da), m_type.ToPlotX(lo, da));
}

void CDubininInteractiveEditor::RecalculateSettings() { UpdatePanes(); }

void CDubininInteractiveEditor::UpdatePanes()
{
    // The calculation runs first, since the panes redraw from its results.
    m_type.Calculate(m_sets);
    CInteractiveReport::UpdatePanes();
    ShowIsothermRange();
}

void CDubininInteractiveEditor::GetIsothermRange(double& dLow, double& dHigh) const
{
    double low = 0.0;
    double high = 0.0;
    FitRange(low, high);
    // The range is stored as relative pressure and converted here to the units on show;
    // SetIsothermRange makes the opposite conversion.
    ShownRange<DPressureRel>(low, high, dLow, dHigh);
}

void CDubininInteractiveEditor::SetIsothermRange(double dLow, double dHigh)
{
    double low = 0.0;
    double high = 0.0;
    StoredRange<DPressureRel>(dLow, dHigh, low, high);
    m_type.SetRange(m_nMethod, low, high);
    // A range set on the isotherm also has to move the marked range on the transformed plot.
    ShowFitRange();
}

bool CDubininInteractiveEditor::UsesIsothermPoint(std::size_t nIndex, double, double, double, double) const
{
    // The point is judged by its stored row, not by the coordinates passed in: the row must exist,
    // be selected and have a relative pressure within the fit range of the shown method.
    bool bSelected = false;
    const CPressureData* pRow = IsothermRow(nIndex, m_type, bSelected);
    double lo = 0.0;
    double hi = 0.0;
    FitRange(lo, hi);
    return pRow != nullptr && bSelected && NDubinin::IsFitPoint(pRow->GetValue(1), lo, hi);
}

void CDubininInteractiveEditor::OnPaneRangeChanged(int nPane, double dLow, double dHigh)
{
    if (nPane != kGraphPane)
        return;
    if (IsReadOnly() || IsRestrictedUser()) {
        // The drag is refused, so the pane is set back to the range still stored in the type.
        ShowFitRange();
        return;
    }
    const bool da = m_nMethod == 1;
    // The ends may arrive in either order, so they are sorted before the conversion.
    const double x1 = std::min(dLow, dHigh);
    const double x2 = std::max(dLow, dHigh);
    // The larger x gives the lower pressure, so x2 goes in as the minimum. For DR, x from 1.69 to
    // 16 gives back 0.0001 to 0.05.
    m_type.SetRange(m_nMethod, m_type.FromPlotX(x2, da), m_type.FromPlotX(x1, da));
    SetModified();
    // Runs after the new range is stored, as the fit uses it. For DA the fitted exponent may
    // change: a bound of 0.0001 lies at 16 with exponent 2 but at 64 with exponent 3, though the
    // stored pressure is the same.
    RecalculateSettings();
    // A new DA exponent moves the transform: the range follows.
    if (da)
        ShowFitRange();
}

void CDubininInteractiveEditor::ApplyRange(double dLow, double dHigh, const std::vector<std::uint16_t>& flags)
{
    CInteractiveReport::ApplyRange(dLow, dHigh, flags);
    // The base class applies the range first; the pane's marks are then set from what the type
    // holds.
    ShowFitRange();
}

void CDubininInteractiveEditor::SetupPaneGraph(int nPane, CReportModel& model, CReportGraphData& graph)
{
    if (nPane == kGraphPane)
        m_type.SetupInteractiveGraph(graph, model, m_sets, m_nMethod == 1);
}

void CDubininInteractiveEditor::FillPaneGraph(int nPane, CReportGraphData& graph)
{
    if (nPane == kGraphPane)
        m_type.RefreshInteractiveGraph(graph, m_sets, m_nMethod == 1);
}

void CDubininInteractiveEditor::FillResultTable(CReportParamTable& table)
{
    m_type.FillInteractiveResults(table, m_nMethod == 1);
}

void CDubininInteractiveEditor::OnSize(UINT type, int cx, int cy)
{
    DubininEditor::OnSize(type, cx, cy);
    // The panes are laid out after the base form has handled the new size.
    LayoutPanes(cx, cy, nullptr, nullptr, nullptr, nullptr);
}

namespace {

bool OpenDubininInteractiveEditor(CDubininReportType& type, GADList* pDataSets, int nEditor, void* pParentWindow)
{
    // The parent must be a CContainer passed as void*. False means that no form was made; true
    // says only that it was created, not that a setting changed.
    auto* pFrame = static_cast<CContainer*>(pParentWindow);
    if (pFrame == nullptr || pDataSets == nullptr || !CDialogTemplateSize(CDubininInteractiveEditor::IDD).IsValid())
        return false;
    // nEditor doubles as the method: 1 is DA, and the constructor takes anything else as DR.
    new CDubininInteractiveEditor(type, pFrame, *pDataSets, nEditor);
    return true;
}

bool OpenDubininEditor(CDubininReportType& type, void* pParentWindow)
{
    auto* pFrame = static_cast<CContainer*>(pParentWindow);
    if (pFrame == nullptr || !CDialogTemplateSize(IDD_DUB_OPTIONS).IsValid())
        return false;
    new DubininEditor(type, pFrame);
    return true;
}

// This library's editor row (core/EditorRegistry.h).
const CEditorRows kDubininRows(
    "reports/micropore/editors",
    {ReportKindEditorRow(RC_DUBININ, SDubininEditorHooks{&OpenDubininEditor, &OpenDubininInteractiveEditor})});

} // namespace

void InstallMicroporeEditors()
{
    // Installs the row with both open functions, through which the report type reaches its editors
    // by hooks instead of calling this library directly.
    kDubininRows.Install();
}
