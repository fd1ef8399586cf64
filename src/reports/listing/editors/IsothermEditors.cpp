/*
 * Builds the isotherm options page and the five plot-options editors from fields that are given
 * pointers into the report type and its plot data. The page's click handlers keep the enabling in
 * step with the chosen outputs, copy the overlay flag to the other plots and open a plot's editor
 * in a child frame. One shared constructor builds the plot editors, each from its own row of
 * kLayouts, so row index, plot number and the order of the page's checks and buttons must agree.
 */
#include "reports/listing/editors/IsothermEditors.h"

#include "analysiscond/AnalysisCondValues.h"
#include "core/EditorRegistry.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "reports/listing/IsoPlotData.h"
#include "reports/listing/IsothermReportType.h"
#include "reports/listing/editors/IsothermInteractiveEditor.h"
#include "ui/Container.h"
#include "ui/DialogFont.h"
#include "ui/DialogTemplateSize.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVMinMaxSubEditor.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"

namespace {

CContainer* ContainerOf(CWnd* pParent) { return dynamic_cast<CContainer*>(pParent); }

// A page outside a container frame gets its own child window.
void CreateOwnWindow(CZVFormView* pView, CWnd* pParent, UINT nTemplateId)
{
    if (pParent == nullptr || ContainerOf(pParent) != nullptr || pView->GetSafeHwnd() != nullptr)
        return;
    if (pView->Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(), pParent, nTemplateId))
        pView->SetFont(GetDialogFont(), TRUE);
}

// The 16-bit select flag as the check box's flag word.
WORD* FlagWord(CIsoPlotData& options, int i) { return reinterpret_cast<WORD*>(&options.SelectFlag(i)); }

CUnitList UnitsOf(EPlotUnits units)
{
    switch (units) {
    case PLOT_UNITS_RELATIVE: return CUnitList(GasRelativePressure_T::Instance());
    case PLOT_UNITS_PRESSURE: return CUnitList(GasPressure_T::Instance());
    case PLOT_UNITS_AMOUNT: return CUnitList(GasAmountAdsorbed_T::Instance());
    default: return CUnitList();
    }
}

// The layouts of the five editors, in plot order.
const SPlotOptionsLayout kLayouts[IsothermEditor::kPlots] = {
    {IDD_LINEAR_PLOT_OPTIONS, {11340, 11341, 11343, 11344}, 11347, 11345, 11351, 11353, 11, 9,
     PLOT_UNITS_RELATIVE, 0.0, 1.0, 11350, 11346, 11352, 11354, 9, 4, PLOT_UNITS_AMOUNT, 0.0, 0.0},
    {IDD_LOG_PLOT_OPTIONS, {11360, 11361, 11363, 11364}, 11367, 11365, 11371, 11373, 11, 9, PLOT_UNITS_RELATIVE,
     1e-9, 1.0, 11370, 11366, 11372, 11374, 9, 4, PLOT_UNITS_AMOUNT, 0.0, 0.0},
    {IDD_ABS_LINEAR_PLOT_OPTIONS, {11300, 11301, 11303, 11304}, 11307, 11305, 11311, 11313, 10, 5,
     PLOT_UNITS_PRESSURE, 0.0, 1000.0, 11310, 11306, 11312, 11314, 9, 4, PLOT_UNITS_AMOUNT, 0.0, 0.0},
    {IDD_ABS_LOG_PLOT_OPTIONS, {11400, 11401, 11403, 11404}, 11407, 11405, 11411, 11413, 10, 5,
     PLOT_UNITS_PRESSURE, 0.00001, 1000.0, 11410, 11406, 11412, 11414, 9, 4, PLOT_UNITS_AMOUNT, 0.0, 0.0},
    {IDD_PRESS_COMP_PLOT_OPTIONS, {11419, 11421, 11423, 11424}, 11427, 11425, 11431, 11433, 6, 2, PLOT_UNITS_NONE,
     2.0, 120.0, 11430, 11426, 11432, 11434, 10, 5, PLOT_UNITS_PRESSURE, 0.00001, 1000.0},
};

// Tests the template before the editor is built, so a false result means that nothing was created.
bool CreateIsothermPage(Isotherm& type, CContainer* pContainer)
{
    if (!CDialogTemplateSize(IDD_ISOTHERM_OPTIONS).IsValid())
        return false;
    new IsothermEditor(&type, pContainer);
    return true;
}

} // namespace

// ---- the options page ------------------------------------------------------------------------------

IsothermEditor::IsothermEditor(CIsothermReportType* pType, CWnd* pParent)
    : CZVIEditor(IDD_ISOTHERM_OPTIONS, ContainerOf(pParent), pType, pType != nullptr ? pType->GetHub() : nullptr,
                 nullptr),
      m_pType(pType)
{
    CreateOwnWindow(this, pParent, IDD_ISOTHERM_OPTIONS);
    SnapshotObject();
    // Without a type the page stays empty: m_pOverlay and the field arrays keep their null
    // pointers, so UpdateEnabling must make the same test before it uses them.
    if (m_pType == nullptr)
        return;
    CIsothermReportType& type = *m_pType;
    const auto add = [this](CZVField* pField) {
        AddField(pField);
        DisableFieldWhenReadOnly(pField, true, true);
        return pField;
    };
    auto* pTabular = new CZVCheckField(IDC_ISO_TABULAR, type.GetOutputFlag(0));
    add(pTabular);
    SetActiveField(pTabular);
    const UINT plotIds[kPlots] = {IDC_ISO_LINEAR, IDC_ISO_LOG, IDC_ISO_LINEAR_ABS, IDC_ISO_LOG_ABS, IDC_ISO_PRESS_COMP};
    // Output 0 is the table, so plot k has output flag k + 1: the logarithmic plot, k = 1, uses
    // flag 2. plotIds must follow the same plot order.
    for (int k = 0; k < kPlots; ++k) {
        auto* pCheck = new CZVCheckField(plotIds[k], type.GetOutputFlag(k + 1));
        add(pCheck);
        pCheck->AddHandler<EVT_CLICK>(this, &IsothermEditor::OnPlotClicked, plotIds[k]);
        m_pPlotChecks[static_cast<std::size_t>(k)] = pCheck;
    }
    for (int b = 0; b < 2; ++b) {
        // The branch ids must stay consecutive: 11200 + 0 is adsorption and 11200 + 1 = 11201 is
        // desorption. The elapsed, interval and weight columns below count up from 11203 in the
        // same way.
        auto* pCheck = new CZVCheckField(IDC_ISO_ADSORPTION + static_cast<UINT>(b), type.GetBranchFlag(b));
        add(pCheck);
        m_pBranchChecks[static_cast<std::size_t>(b)] = pCheck;
    }
    // One check box stands for the overlay flag of five plots. It is bound to the linear plot's
    // flag 4, and OnOverlayClicked copies that flag to the others.
    m_pOverlay = new CZVCheckField(IDC_ISO_OVERLAYS, FlagWord(type.m_LinearIsoPlot, 4));
    add(m_pOverlay);
    m_pOverlay->AddHandler<EVT_CLICK>(this, &IsothermEditor::OnOverlayClicked, IDC_ISO_OVERLAYS);
    for (int c = 0; c < 3; ++c)
        add(new CZVCheckField(IDC_ISO_ELAPSED + static_cast<UINT>(c), type.GetColumnFlag(c)));
    auto* pBasis = new CZVRadioField(IDC_ISO_PER_GRAM, IDC_ISO_PER_ENTERED_AREA, &type.m_eVolAds);
    add(pBasis);
    auto* pArea = new CZVNumericEditField<double>(IDC_ISO_AREA, &type.m_SurfaceArea, IDC_ISO_AREA_LABEL);
    add(pArea);
    pBasis->EnableWhenChecked(pArea, IDC_ISO_PER_ENTERED_AREA);
    for (int k = 0; k < kPlots; ++k) {
        // Some of these ids, such as 11300, also occur in the absolute linear plot's layout. They
        // belong to another form there; ids have to differ only within one form.
        auto* pButton = new CZVButtonField(IDC_ISO_PLOT_BUTTON + static_cast<UINT>(k));
        add(pButton);
        pButton->AddHandler<EVT_CLICK>(this, &IsothermEditor::OnPlotButton, IDC_ISO_PLOT_BUTTON + static_cast<UINT>(k));
        m_pButtons[static_cast<std::size_t>(k)] = pButton;
    }
    AttachFields();
    // Uses the overlay, branch and button pointers, so it can run only after all of them are set.
    UpdateEnabling();
    RefreshFieldStates();
}

IsothermEditor::~IsothermEditor() = default;

void IsothermEditor::RefreshFromInterface()
{
    if (m_pEditedObject != nullptr)
        m_pEditedObject->RestoreSnapshot();
    UpdateAllFields();
    UpdateEnabling();
}

// Reads the choice from the type's output flags and not from the check boxes, so it also serves
// RefreshFromInterface, where the flags can change without a click.
void IsothermEditor::UpdateEnabling()
{
    if (m_pType == nullptr)
        return;
    bool bPlots = false;
    // Starts at 1 to leave out the table: with only output 0 selected bPlots stays false, and the
    // branch and overlay checks are disabled.
    for (int k = 1; k <= kPlots; ++k)
        bPlots = bPlots || m_pType->IsOutputSelected(k);
    for (CZVCheckField* pCheck : m_pBranchChecks)
        pCheck->Enable(bPlots);
    m_pOverlay->Enable(bPlots);
    for (int k = 0; k < kPlots; ++k)
        m_pButtons[static_cast<std::size_t>(k)]->Enable(m_pType->IsOutputSelected(k + 1));
}

// UpdateEnabling looks at the output flags, so the click must have reached the flag before this
// handler runs.
int IsothermEditor::OnPlotClicked(zEvent* /*pEvt*/)
{
    UpdateEnabling();
    return 1;
}

int IsothermEditor::OnOverlayClicked(zEvent* /*pEvt*/)
{
    if (m_pType == nullptr)
        return 1;
    // The linear plot's flag is the one the check box edits. The loop starts at plot 1 and
    // overwrites the flag of the other four, whatever each held before.
    const short nOverlay = m_pType->m_LinearIsoPlot.SelectFlag(4);
    for (int k = 1; k < kPlots; ++k)
        m_pType->GetPlot(k).SelectFlag(4) = nOverlay;
    return 1;
}

int IsothermEditor::OnPlotButton(zEvent* pEvt)
{
    // Button ids count up from IDC_ISO_PLOT_BUTTON, so the difference is the plot number: 11303 -
    // 11300 = 3, the logarithmic absolute plot. OpenPlotOptions turns away numbers outside 0 to 4.
    if (pEvt != nullptr)
        OpenPlotOptions(static_cast<int>(pEvt->id) - static_cast<int>(IDC_ISO_PLOT_BUTTON));
    return 1;
}

int IsothermEditor::OpenPlotOptions(int k)
{
    CContainer* pFrame = GetOwnerContainer();
    if (m_pType == nullptr || pFrame == nullptr || k < 0 || k >= kPlots)
        return -1;
    const UINT nTemplateId = GetPlotOptionsLayout(k).nTemplateId;
    // Each plot has its own form, so the template id can identify its child frame. A second press
    // on the same button shows that frame instead of building another editor on the same options.
    if (const int nOpen = pFrame->ShowOpenChildFrame(nTemplateId); nOpen >= 0)
        return nOpen;
    const int nChild = pFrame->AddChildFrame(this, nullptr);
    if (nChild < 0)
        return -1;
    if (!CDialogTemplateSize(nTemplateId).IsValid())
        return -1;
    CContainer* pChild = pFrame->GetChildFrame(nChild);
    if (pChild == nullptr)
        return -1;
    const CFileSpec spec = m_pType->GetFileSpec();
    // The editor works on the plot object inside the report type, not on a copy, so the type has
    // to outlive it.
    CreatePlotOptionsEditor(k, &m_pType->GetPlot(k), pChild, m_pType->GetHub(), &spec);
    pFrame->ActivateChildFrame(nChild);
    return nChild;
}

// ---- plot options -------------------------------------------------------------------------------------

CPlotOptionsEditor::CPlotOptionsEditor(const SPlotOptionsLayout& layout, CIsoPlotData* pOptions, CWnd* pParent,
                                       Hub* pHub, const CFileSpec* pFileSpec)
    : CZVIEditor(layout.nTemplateId, ContainerOf(pParent), pOptions, pHub, pFileSpec),
      m_Layout(layout),
      m_pOptions(pOptions)
{
    CreateOwnWindow(this, pParent, layout.nTemplateId);
    SnapshotObject();
    // With no options the editor gets no fields, and GetLimitField then gives null.
    if (m_pOptions == nullptr)
        return;
    const auto add = [this](CZVField* pField) {
        AddField(pField);
        DisableFieldWhenReadOnly(pField, true, true);
        return pField;
    };
    // Makes one axis limit field. A companion id of 0 means none: the "from" field carries the
    // axis label and the "to" field carries the unit.
    const auto limitField = [](UINT nID, double* pValue, int nWidth, int nDecimals, UINT nCompanion1,
                               UINT nCompanion2, EPlotUnits units, double dLower, double dUpper) {
        auto* pField = new CZVNumericEditField<double>(nID, pValue, nWidth, nDecimals, static_cast<int>(nCompanion1),
                                                       static_cast<int>(nCompanion2), UnitsOf(units));
        pField->SetLimits(dLower, dUpper);
        return pField;
    };
    std::array<CZVCheckField*, 4> checks{};
    for (int i = 0; i < 3; ++i) {
        checks[static_cast<std::size_t>(i)] = new CZVCheckField(layout.checks[static_cast<std::size_t>(i)],
                                                                FlagWord(*m_pOptions, i));
        add(checks[static_cast<std::size_t>(i)]);
    }
    SetActiveField(checks[0]);
    // Point 0 holds the lower ends of both axes and point 1 the upper ends, so each axis takes one
    // coordinate from both points.
    CZVPoint& lower = m_pOptions->AxisLimits(0);
    CZVPoint& upper = m_pOptions->AxisLimits(1);
    m_pLimits[0] = limitField(layout.nXFrom, &lower.x, layout.nXWidth, layout.nXDecimals, layout.nXFromLabel, 0,
                              layout.nXUnits, layout.dXLower, layout.dXUpper);
    m_pLimits[1] = limitField(layout.nXTo, &upper.x, layout.nXWidth, layout.nXDecimals, 0, layout.nXToUnit,
                              layout.nXUnits, layout.dXLower, layout.dXUpper);
    for (int i = 0; i < 2; ++i) {
        add(m_pLimits[static_cast<std::size_t>(i)]);
        // Flag 2 is the automatic x range, so the limits can be entered only while it is off. Flag
        // 3 does the same for y below.
        checks[2]->EnableWhenUnchecked(m_pLimits[static_cast<std::size_t>(i)]);
    }
    new CZVMinMaxSubEditor<double>(this, m_pLimits[0], m_pLimits[1], 0.0);
    checks[3] = new CZVCheckField(layout.checks[3], FlagWord(*m_pOptions, 3));
    add(checks[3]);
    double dYLower = layout.dYLower;
    double dYUpper = layout.dYUpper;
    // With both limits 0 the range comes from DVolumeAds: an upper limit of 500 would give -500 to
    // 500. The pressure composition row has 0.00001 to 1000 and keeps these.
    if (dYLower == 0.0 && dYUpper == 0.0) {
        dYUpper = DVolumeAds().GetUpperLimit();
        dYLower = -dYUpper;
    }
    m_pLimits[2] = limitField(layout.nYFrom, &lower.y, layout.nYWidth, layout.nYDecimals, layout.nYFromLabel, 0,
                              layout.nYUnits, dYLower, dYUpper);
    m_pLimits[3] = limitField(layout.nYTo, &upper.y, layout.nYWidth, layout.nYDecimals, 0, layout.nYToUnit,
                              layout.nYUnits, dYLower, dYUpper);
    for (int i = 2; i < 4; ++i) {
        add(m_pLimits[static_cast<std::size_t>(i)]);
        checks[3]->EnableWhenUnchecked(m_pLimits[static_cast<std::size_t>(i)]);
    }
    new CZVMinMaxSubEditor<double>(this, m_pLimits[2], m_pLimits[3], 0.0);
    AttachFields();
    RefreshFieldStates();
}

CPlotOptionsEditor::~CPlotOptionsEditor() = default;

// The five classes differ only in the layout row that they hand on. The row index has to match the
// class's case in CreatePlotOptionsEditor.
CLinearPlotOptionsEditor::CLinearPlotOptionsEditor(CIsoPlotData* pOptions, CWnd* pParent, Hub* pHub,
                                                   const CFileSpec* pFileSpec)
    : CPlotOptionsEditor(kLayouts[0], pOptions, pParent, pHub, pFileSpec)
{
}

// This row starts its x range at 1e-9 instead of 0, which has no logarithm.
CLogPlotOptionsEditor::CLogPlotOptionsEditor(CIsoPlotData* pOptions, CWnd* pParent, Hub* pHub,
                                             const CFileSpec* pFileSpec)
    : CPlotOptionsEditor(kLayouts[1], pOptions, pParent, pHub, pFileSpec)
{
}

CAbsLinearPlotOptionsEditor::CAbsLinearPlotOptionsEditor(CIsoPlotData* pOptions, CWnd* pParent, Hub* pHub,
                                                         const CFileSpec* pFileSpec)
    : CPlotOptionsEditor(kLayouts[2], pOptions, pParent, pHub, pFileSpec)
{
}

CAbsLogPlotOptionsEditor::CAbsLogPlotOptionsEditor(CIsoPlotData* pOptions, CWnd* pParent, Hub* pHub,
                                                   const CFileSpec* pFileSpec)
    : CPlotOptionsEditor(kLayouts[3], pOptions, pParent, pHub, pFileSpec)
{
}

CPressCompPlotOptionsEditor::CPressCompPlotOptionsEditor(CIsoPlotData* pOptions, CWnd* pParent, Hub* pHub,
                                                         const CFileSpec* pFileSpec)
    : CPlotOptionsEditor(kLayouts[4], pOptions, pParent, pHub, pFileSpec)
{
}

// A number outside 0 to 4 gets row 0, so 7 gives the linear layout. Callers that must reject a
// wrong number have to test it themselves, as OpenPlotOptions does.
const SPlotOptionsLayout& GetPlotOptionsLayout(int k)
{
    return kLayouts[k >= 0 && k < IsothermEditor::kPlots ? k : 0];
}

// Unlike GetPlotOptionsLayout, gives null for a number outside 0 to 4 instead of falling back to
// the linear plot.
CPlotOptionsEditor* CreatePlotOptionsEditor(int k, CIsoPlotData* pOptions, CWnd* pParent, Hub* pHub,
                                            const CFileSpec* pFileSpec)
{
    switch (k) {
    case 0: return new CLinearPlotOptionsEditor(pOptions, pParent, pHub, pFileSpec);
    case 1: return new CLogPlotOptionsEditor(pOptions, pParent, pHub, pFileSpec);
    case 2: return new CAbsLinearPlotOptionsEditor(pOptions, pParent, pHub, pFileSpec);
    case 3: return new CAbsLogPlotOptionsEditor(pOptions, pParent, pHub, pFileSpec);
    case 4: return new CPressCompPlotOptionsEditor(pOptions, pParent, pHub, pFileSpec);
    default: return nullptr;
    }
}

namespace {

// This library's editor row (core/EditorRegistry.h).
const CEditorRows kIsothermRows("reports/listing/editors",
                                {ReportKindEditorRow(RC_ISOTHERM, Isotherm::SEditorHooks{&CreateIsothermPage,
                                                                                        &OpenIsothermInteractiveEditor})});

} // namespace

// kIsothermRows is a namespace-scope object, so this must not be called from the initialiser of a
// global in another file, which may run before the rows are built.
void InstallIsothermEditors()
{
    kIsothermRows.Install();
}
