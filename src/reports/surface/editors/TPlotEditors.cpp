/*
 * Builds the t-plot's options form and its interactive window, and registers the functions that
 * open them. The options form binds its fields to the report type's own storage and opens the
 * selected thickness equation in a child frame. The interactive window edits one setting, the fit
 * band, which the report type holds as thicknesses: a range picked on the t-plot is stored
 * directly, while one set on the isotherm is first turned from relative pressures into
 * thicknesses. Both panes read the band back from the report type, so they cannot hold different
 * ranges of their own.
 */
#include "reports/surface/editors/TPlotEditors.h"

#include "core/EditorRegistry.h"
#include "core/UnitTables.h"
#include "reports/model/SurfaceArea.h"
#include "reports/model/Thickness.h"
#include "reports/params/editors/ThicknessCurveEditor.h"
#include "reports/surface/TPlotReportType.h"
#include "reports/surface/editors/FitEditorFields.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVMinMaxSubEditor.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"

using namespace NFitEditor;

// FindEquationFrame finds a frame by the id OnEditEquation opened it with, so both take it from
// here. A selector not listed gets the KJS form, which matches the default case in OnEditEquation;
// a new equation needs a case in both switches.
UINT TPlotEditor::EquationFormId(WORD nSelector)
{
    switch (nSelector) {
    case Equation::HALSEY:
        return IDD_HALSEY_EDITOR;
    case Equation::HARKINS_JURA:
        return IDD_HARKINS_EDITOR;
    case Equation::CARBON_BLACK:
        return IDD_CARBON_EDITOR;
    case Equation::BROEKHOFF_DE_BOER:
        return IDD_BROEKHOFF_EDITOR;
    case Equation::USER_DEFINED:
        return IDD_TCURVE_EDITOR;
    default:
        return IDD_KJS_EDITOR;
    }
}

TPlotEditor::TPlotEditor(UINT nFormId, CTPlotReportType& type, CContainer* pFrame)
    : CFitEditorBase(nFormId, pFrame, type), m_tplot(type)
{
    auto* pEquation = Add(new CZVRadioField(IDC_TPLOT_EQUATION_FIRST, IDC_TPLOT_EQUATION_LAST, &type.Selector()));
    pEquation->AddHandler<EVT_CLICK>(this, &TPlotEditor::OnChanged, IDC_TPLOT_EQUATION_FIRST);
    auto* pButton = Add(new CZVButtonField(IDC_TPLOT_EDIT_EQUATION), false);
    pButton->AddHandler<EVT_CLICK>(this, &TPlotEditor::OnEditEquation, IDC_TPLOT_EDIT_EQUATION);

    // A source the group has no button for is the BET area.
    if (type.GetAreaSource() > TPLOT_AREA_ENTERED)
        type.AreaSource() = TPLOT_AREA_BET;
    auto* pSource = Add(new CZVRadioField(IDC_TPLOT_AREA_FIRST, IDC_TPLOT_AREA_LAST, &type.AreaSource()));
    const DSurfaceArea area;
    auto* pArea = Add(NumberField(IDC_TPLOT_ENTERED_AREA, type.EnteredAreaAddress(), 9, 4, 0,
                                  IDC_TPLOT_ENTERED_AREA_UNIT, area.GetFormatter()->GetUnitList(), 0.0001,
                                  9999.9999));
    // The entered area is tied to the last button of the source group, id 11259, so it can be
    // edited only while that source is chosen.
    pSource->EnableWhenChecked(pArea, IDC_TPLOT_AREA_LAST);
    pSource->AddHandler<EVT_CLICK>(this, &TPlotEditor::OnChanged, IDC_TPLOT_AREA_FIRST);

    // Fields whose controls a form may leave out are added only after a test for the control, so
    // one constructor can serve templates with and without them.
    if (HasControl(IDC_FIT_PRESSURES)) {
        auto* pPressures = Add(new CZVButtonField(IDC_FIT_PRESSURES), false);
        pPressures->AddHandler<EVT_CLICK>(this, &CFitEditorBase::OnPressures, IDC_FIT_PRESSURES);
    }
    const CUnitList thickness(SmallLength_T::Instance());
    if (HasControl(IDC_TPLOT_FIT_LOW) && HasControl(IDC_TPLOT_FIT_HIGH)) {
        auto* pLow =
            Add(NumberField(IDC_TPLOT_FIT_LOW, type.GetParameter(0), 8, 4, 11245, 11241, thickness, 0.0, 999.0));
        auto* pHigh = Add(NumberField(IDC_TPLOT_FIT_HIGH, type.GetParameter(1), 8, 4, 0, 11240, thickness, 0.0, 999.0));
        // The pair editor needs both fields, which is why the test above asks for both controls.
        new CZVMinMaxSubEditor<double>(this, pLow, pHigh, 0.0);
    }
    Add(NumberField(IDC_TPLOT_FACTOR, type.GetParameter(2), 5, 3, 11246, 0, CUnitList(), 0.1, 1.0));

    if (HasControl(IDC_FIT_TABLE) && HasControl(IDC_FIT_PLOT)) {
        Add(new CZVCheckField(IDC_FIT_TABLE, &type.TableFlag()));
        // Select flag 4 is overlays, 2 automatic x and 3 automatic y. AxisLimits(0) holds the
        // minima of both axes and AxisLimits(1) the maxima, so the x fields and the y fields share
        // the same two points.
        TPlotData& plot = type.PlotOptions();
        auto* pPlot = Add(new CZVCheckField(IDC_FIT_PLOT, &type.PlotFlag()));
        auto* pOverlays = Add(new CZVCheckField(IDC_FIT_PLOT_OVERLAYS, Flag(plot.SelectFlag(4))));
        auto* pAutoX = Add(new CZVCheckField(IDC_FIT_PLOT_AUTO_X, Flag(plot.SelectFlag(2))));
        auto* pXMin =
            Add(NumberField(IDC_FIT_PLOT_X_MIN, &plot.AxisLimits(0).x, 11, 4, 11057, 0, thickness, 0.0, 99999.0));
        auto* pXMax =
            Add(NumberField(IDC_FIT_PLOT_X_MAX, &plot.AxisLimits(1).x, 11, 4, 0, 11051, thickness, 0.0, 99999.0));
        new CZVMinMaxSubEditor<double>(this, pXMin, pXMax, 0.0);
        auto* pAutoY = Add(new CZVCheckField(IDC_FIT_PLOT_AUTO_Y, Flag(plot.SelectFlag(3))));
        const CUnitList q(GasAmountAdsorbed_T::Instance());
        auto* pYMin = Add(NumberField(IDC_FIT_PLOT_Y_MIN, &plot.AxisLimits(0).y, 11, 4, 11060, 0, q, -kQuantityLimit,
                                      kQuantityLimit));
        auto* pYMax = Add(NumberField(IDC_FIT_PLOT_Y_MAX, &plot.AxisLimits(1).y, 11, 4, 0, 11052, q, -kQuantityLimit,
                                      kQuantityLimit));
        new CZVMinMaxSubEditor<double>(this, pYMin, pYMax, 0.0);
        // Takes fields of both axes, so it has to follow the creation of all of them.
        TiePlotFields(pPlot, pOverlays, pAutoX, pAutoY, {pXMin, pXMax}, {pYMin, pYMax});
    }
    pArea->AddHandler<EVT_COMMIT>(this, &TPlotEditor::OnChanged, IDC_TPLOT_ENTERED_AREA);
    Finish();
}

// Brings clicks and the committed area to OnDataChanged, which this class leaves empty. The values
// need no copying here, because the fields were given the addresses of the report type's own
// members.
int TPlotEditor::OnChanged(zEvent* /*pEvt*/)
{
    OnDataChanged();
    return 0;
}

int TPlotEditor::FindEquationFrame() const
{
    const CContainer* pFrame = GetOwnerContainer();
    return pFrame != nullptr ? pFrame->FindChildFrame(EquationFormId(m_tplot.GetSelector())) : -1;
}

int TPlotEditor::OnEditEquation(zEvent* /*pEvt*/)
{
    CContainer* pFrame = GetOwnerContainer();
    if (pFrame == nullptr)
        return 0;
    // The selector is read once and captured by value, so the form id of the frame and the editor
    // built in it belong to the same equation even if the selection changes in between.
    const WORD selector = m_tplot.GetSelector();
    pFrame->OpenChildFrame(this, EquationFormId(selector), [this, selector](CContainer* pChild) {
        Equation& eq = m_tplot.GetEquation(selector);
        switch (selector) {
        case Equation::HALSEY:
            new HalseyEditor(pChild, &eq, this);
            break;
        case Equation::HARKINS_JURA:
            new HarkinsEditor(pChild, &eq, this);
            break;
        case Equation::CARBON_BLACK:
            new CarbonEditor(pChild, &eq, this);
            break;
        case Equation::BROEKHOFF_DE_BOER:
            new BroekhoffEditor(pChild, &eq, this);
            break;
        case Equation::USER_DEFINED:
            // The user-defined curve's editor takes the UserDefined() object, where the other
            // editors take the equation found by the selector.
            new CTCurveFileEditor(pChild, &m_tplot.UserDefined(), this);
            break;
        default:
            new KrukJaroniecSayariEditor(pChild, &eq, this);
            break;
        }
    });
    return 0;
}

namespace {

constexpr int kTPlotTablePane = 1;
constexpr double kTPlotLabelFraction = 0.5;
constexpr int kTPlotFrameWidth = 960;
constexpr int kTPlotFrameHeight = 720;

bool OpenTPlotEditor(TPlot& type, void* pParentWindow)
{
    auto* pFrame = static_cast<CContainer*>(pParentWindow);
    // The template is tested before the editor is created, so a missing form returns false and
    // leaves nothing to undo.
    if (pFrame == nullptr || !CDialogTemplateSize(IDD_TPLOT_OPTIONS).IsValid())
        return false;
    new TPlotEditor(IDD_TPLOT_OPTIONS, type, pFrame);
    return true;
}

} // namespace

// ---- interactive editor ----------------------------------------------------------------------------------

CTPlotInteractiveEditor::CTPlotInteractiveEditor(CTPlotReportType& type, CContainer* pFrame, GADList& dataSets)
    : CRangeEditorBase(IDD_TPLOT_INTERACTIVE, pFrame, type, dataSets), m_tplot(type)
{
    CreateTablePane(kTPlotTablePane, kTPlotLabelFraction);
    CreateRangePane(0, true);
    // Pane 0 has to exist before its range can be set, so this follows CreateRangePane.
    ShowFitRange();
    Recalculate(true);
}

void CTPlotInteractiveEditor::ShowFitRange()
{
    SetPaneRange(0, DThickness(m_tplot.GetFitRangeLow()).GetDisplayValue(),
                 DThickness(m_tplot.GetFitRangeHigh()).GetDisplayValue());
}

// Only pane 0 carries the band. A refused pick puts the stored band back on the pane. An accepted
// one is stored before Refresh, because Refresh calculates from the stored band.
void CTPlotInteractiveEditor::OnPaneRangeChanged(int nPane, double dLow, double dHigh)
{
    if (nPane != 0)
        return;
    if (!AcceptsRange()) {
        ShowFitRange();
        return;
    }
    double low = 0.0;
    double high = 0.0;
    StoredRange<DThickness>(dLow, dHigh, low, high);
    m_tplot.SetFitRange(low, high);
    Refresh();
    SetModified();
}

// Each end of the band goes back through the equation to a relative pressure and then to display
// units. For a band of 0.35 to 0.50 the lines stand at PressureAtThickness(0.35) and
// PressureAtThickness(0.50).
void CTPlotInteractiveEditor::GetIsothermRange(double& dLow, double& dHigh) const
{
    ShownRange<DPressureRel>(m_tplot.PressureAtThickness(m_tplot.GetFitRangeLow()),
                             m_tplot.PressureAtThickness(m_tplot.GetFitRangeHigh()), dLow, dHigh);
}

// Stores the band and moves the lines on the t-plot's pane. Unlike OnPaneRangeChanged it starts no
// calculation.
void CTPlotInteractiveEditor::SetIsothermRange(double dLow, double dHigh)
{
    double low = 0.0;
    double high = 0.0;
    StoredRange<DPressureRel>(dLow, dHigh, low, high);
    m_tplot.SetFitRange(m_tplot.ThicknessAtPressure(low), m_tplot.ThicknessAtPressure(high));
    ShowFitRange();
}

bool CTPlotInteractiveEditor::UsesIsothermPoint(std::size_t nIndex, double, double, double, double) const
{
    bool bSelected = false;
    const CPressureData* pRow = IsothermRow(nIndex, bSelected);
    // The null test has to come first, since an index past the branch has no row to read. The
    // position and range arguments are not used, because the band is compared in thickness and not
    // in the units of the isotherm's axes.
    return pRow != nullptr && bSelected && m_tplot.InFitRange(m_tplot.GetThicknessEquation().GetThickness(pRow->GetValue(1)));
}

void CTPlotInteractiveEditor::SetupPaneGraph(int nPane, CReportModel& model, CReportGraphData& graph)
{
    if (nPane == 0)
        m_tplot.SetupInteractiveGraph(model, graph, GetDataSets());
}

void CTPlotInteractiveEditor::FillPaneGraph(int nPane, CReportGraphData& graph)
{
    if (nPane == 0)
        m_tplot.RefreshInteractiveGraph(graph, GetDataSets());
}

void CTPlotInteractiveEditor::FillResultTable(CReportParamTable& table) { m_tplot.AddResultRows(table, GetDataSets()); }

bool OpenTPlotInteractiveEditor(TPlot& type, void* pParentWindow, GADList* pDataSets)
{
    if (pDataSets == nullptr || pParentWindow == nullptr || !CDialogTemplateSize(IDD_TPLOT_INTERACTIVE).IsValid())
        return false;
    // The parent has to arrive as a CWnd pointer converted to void. If that window is a container,
    // the editor opens in it; otherwise a new frame of 960 by 720 is made for it.
    auto* pFrame = dynamic_cast<CContainer*>(static_cast<CWnd*>(pParentWindow));
    if (pFrame == nullptr) {
        pFrame = new CContainer(nullptr);
        // A frame that could not be created has no editor and no other holder yet, so it is
        // deleted here.
        if (!pFrame->Create(CRect(0, 0, kTPlotFrameWidth, kTPlotFrameHeight))) {
            delete pFrame;
            return false;
        }
    }
    // The editor copies the data sets, so the list is needed only during this call; the first
    // set's sample has to stay alive as long as the editor.
    new CTPlotInteractiveEditor(type, pFrame, *pDataSets);
    return true;
}

namespace {

// This library's editor row (core/EditorRegistry.h).
const CEditorRows kTPlotRows("reports/surface/editors",
                             {ReportKindEditorRow(RC_TPLOT, STPlotEditorHooks{&OpenTPlotEditor, &OpenTPlotInteractiveEditor})});

} // namespace

// The rows are a namespace-scope object, so this must not be called from another file's static
// initialiser, where they might not be constructed yet.
void InstallTPlotEditors() { kTPlotRows.Install(); }
