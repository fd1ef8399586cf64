/*
 * Carries a fit range picked on a graph into the BET or Langmuir report and back onto the screen.
 * A pick arrives in display units, StoredRange converts it, SetFitRange writes it to the report
 * type and Refresh follows. The two editors keep no range of their own: ShowFitRange reads it back
 * from the report through ShownRange. The Open functions at the end find or make a frame and build
 * the editor in it.
 */
#include "reports/surface/editors/BETLangmuirInteractive.h"

#include "analysiscond/AnalysisCondValues.h"
#include "reports/framework/ReportEditRules.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/LangmuirReportType.h"
#include "sample/GasAdsSample.h"
#include "storage/FileSubsystem.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"

namespace {

constexpr int kBETPane = 0;
// Pane 1 holds the result table, so the graph panes are 0 and 2, and the loops below name them
// instead of counting.
constexpr int kRouquerolPane = 2;
constexpr int kInteractiveTablePane = 1;
constexpr double kInteractiveLabelFraction = 0.5;

} // namespace

// ---- BET ---------------------------------------------------------------------------------------------

CBETInteractiveEditor::CBETInteractiveEditor(CBETReportType& type, CContainer* pFrame, GADList& dataSets)
    : CRangeEditorBase(IDD_BET_INTERACTIVE, pFrame, type, dataSets), m_bet(type)
{
    // The panes are created before ShowFitRange addresses them by number, and the first
    // calculation runs once both have the stored range.
    CreateTablePane(kInteractiveTablePane, kInteractiveLabelFraction);
    CreateRangePane(kBETPane, true);
    CreateRangePane(kRouquerolPane, true);
    ShowFitRange();
    Recalculate(true);
}

void CBETInteractiveEditor::ShowFitRange()
{
    double low = 0.0;
    double high = 0.0;
    // The range comes from the report, not from a pane, which lets this method also undo a refused
    // pick.
    GetIsothermRange(low, high);
    for (int pane : {kBETPane, kRouquerolPane})
        SetPaneRange(pane, low, high);
}

void CBETInteractiveEditor::OnPaneRangeChanged(int nPane, double dLow, double dHigh)
{
    if (nPane != kBETPane && nPane != kRouquerolPane)
        return;
    // When the pick is refused, the stored range is put back on both panes; the report and the
    // modified mark stay as they were.
    if (!AcceptsRange()) {
        ShowFitRange();
        return;
    }
    double low = 0.0;
    double high = 0.0;
    StoredRange<DPressureRel>(dLow, dHigh, low, high);
    m_bet.SetFitRange(low, high);
    // Both panes show the picked range.
    for (int pane : {kBETPane, kRouquerolPane})
        SetPaneRange(pane, dLow, dHigh);
    Refresh();
    SetModified();
}

void CBETInteractiveEditor::GetIsothermRange(double& dLow, double& dHigh) const
{
    ShownRange<DPressureRel>(m_bet.GetFitLow(), m_bet.GetFitHigh(), dLow, dHigh);
}

// Unlike OnPaneRangeChanged, this stores the range and sets it on the model panes but calls
// neither Refresh nor SetModified itself.
void CBETInteractiveEditor::SetIsothermRange(double dLow, double dHigh)
{
    double low = 0.0;
    double high = 0.0;
    StoredRange<DPressureRel>(dLow, dHigh, low, high);
    m_bet.SetFitRange(low, high);
    ShowFitRange();
}

bool CBETInteractiveEditor::UsesIsothermPoint(std::size_t nIndex, double, double, double, double) const
{
    bool bSelected = false;
    const CPressureData* pRow = IsothermRow(nIndex, bSelected);
    if (pRow == nullptr)
        return false;
    // Column 1 is the relative pressure, the scale of both BET ranges. With a fit range of 0.05 to
    // 0.30, a point at 0.35 is rejected even if the used range runs to 0.40.
    const double x = pRow->GetValue(1);
    return m_bet.InUsedRange(x) && m_bet.InFitRange(x);
}

void CBETInteractiveEditor::SetupPaneGraph(int nPane, CReportModel& model, CReportGraphData& graph)
{
    // The last argument tells the report which of its two plots to set up: false for pane 0, true
    // for pane 2.
    if (nPane == kBETPane || nPane == kRouquerolPane)
        m_bet.SetupInteractiveGraph(model, graph, m_sets, nPane == kRouquerolPane);
}

void CBETInteractiveEditor::FillPaneGraph(int nPane, CReportGraphData& graph)
{
    if (nPane == kBETPane || nPane == kRouquerolPane)
        m_bet.RefreshInteractiveGraph(graph, m_sets, nPane == kRouquerolPane);
}

void CBETInteractiveEditor::FillResultTable(CReportParamTable& table)
{
    // Only the first data set supplies the cross section, whatever overlays follow it; with an
    // empty list 0.0 is passed.
    const GAD* pSample = m_sets.GetCount() > 0 ? m_sets.GetAt(0) : nullptr;
    m_bet.AddResultRows(table, pSample != nullptr ? pSample->GetProperty(GAD::PROP_CROSS_SECTION) : 0.0);
}

// ---- Langmuir -----------------------------------------------------------------------------------------

CLangmuirInteractiveEditor::CLangmuirInteractiveEditor(CLangmuir& type, CContainer* pFrame, GADList& dataSets)
    : CRangeEditorBase(IDD_LANGMUIR_INTERACTIVE, pFrame, type, dataSets), m_langmuir(type)
{
    CreateTablePane(kInteractiveTablePane, kInteractiveLabelFraction);
    CreateRangePane(0, true);
    ShowFitRange();
    Recalculate(true);
}

void CLangmuirInteractiveEditor::ShowFitRange()
{
    double low = 0.0;
    double high = 0.0;
    GetIsothermRange(low, high);
    SetPaneRange(0, low, high);
}

void CLangmuirInteractiveEditor::OnPaneRangeChanged(int nPane, double dLow, double dHigh)
{
    if (nPane != 0)
        return;
    if (!AcceptsRange()) {
        ShowFitRange();
        return;
    }
    // From display units, clamped to the limits of an absolute pressure;
    // not ordered.
    double low = 0.0;
    double high = 0.0;
    StoredRange<DPressureAbs>(dLow, dHigh, low, high);
    m_langmuir.SetFitRange(low, high);
    Refresh();
    SetModified();
}

void CLangmuirInteractiveEditor::GetIsothermRange(double& dLow, double& dHigh) const
{
    ShownRange<DPressureAbs>(m_langmuir.GetFitLow(), m_langmuir.GetFitHigh(), dLow, dHigh);
}

void CLangmuirInteractiveEditor::SetIsothermRange(double dLow, double dHigh)
{
    double low = 0.0;
    double high = 0.0;
    StoredRange<DPressureAbs>(dLow, dHigh, low, high);
    m_langmuir.SetFitRange(low, high);
    ShowFitRange();
}

bool CLangmuirInteractiveEditor::UsesIsothermPoint(std::size_t nIndex, double, double, double, double) const
{
    bool bSelected = false;
    const CPressureData* pRow = IsothermRow(nIndex, bSelected);
    // The row must be both selected and inside the fit range. Column 0 is tested because the
    // Langmuir range is stored as an absolute pressure, not a relative one.
    return pRow != nullptr && bSelected && m_langmuir.InFitRange(pRow->GetValue(0));
}

void CLangmuirInteractiveEditor::SetupPaneGraph(int nPane, CReportModel& model, CReportGraphData& graph)
{
    if (nPane == 0)
        m_langmuir.SetupInteractiveGraph(model, graph, m_sets);
}

void CLangmuirInteractiveEditor::FillPaneGraph(int nPane, CReportGraphData& graph)
{
    if (nPane == 0)
        m_langmuir.RefreshInteractiveGraph(graph, m_sets);
}

void CLangmuirInteractiveEditor::FillResultTable(CReportParamTable& table) { m_langmuir.AddResultRows(table, m_sets); }

// ---- creators -----------------------------------------------------------------------------------------

namespace {

constexpr int kInteractiveFrameWidth = 960;
constexpr int kInteractiveFrameHeight = 720;

// The editor frame the editor goes into: the parent itself when it is one,
// else a new child frame.
CContainer* InteractiveEditorFrame(void* pParentWindow)
{
    if (pParentWindow == nullptr)
        return nullptr;
    // The cast from void* adjusts nothing, so callers must pass a pointer that was a CWnd* when it
    // became void*; dynamic_cast then tells whether it is an editor frame.
    if (auto* pFrame = dynamic_cast<CContainer*>(static_cast<CWnd*>(pParentWindow)))
        return pFrame;
    auto* pFrame = new CContainer(nullptr);
    if (!pFrame->Create(CRect(0, 0, kInteractiveFrameWidth, kInteractiveFrameHeight))) {
        delete pFrame;
        return nullptr;
    }
    return pFrame;
}

} // namespace

bool OpenBETInteractiveEditor(CBETReportType& type, void* pParentWindow, GADList* pDataSets)
{
    // The form is checked before a frame is made, so a missing form leaves no empty frame behind.
    if (pDataSets == nullptr || !CDialogTemplateSize(IDD_BET_INTERACTIVE).IsValid())
        return false;
    CContainer* pFrame = InteractiveEditorFrame(pParentWindow);
    if (pFrame == nullptr)
        return false;
    new CBETInteractiveEditor(type, pFrame, *pDataSets);
    return true;
}

bool OpenLangmuirInteractiveEditor(CLangmuir& type, void* pParentWindow, GADList* pDataSets)
{
    if (pDataSets == nullptr || !CDialogTemplateSize(IDD_LANGMUIR_INTERACTIVE).IsValid())
        return false;
    CContainer* pFrame = InteractiveEditorFrame(pParentWindow);
    if (pFrame == nullptr)
        return false;
    // The editor holds a reference to the report type, which therefore has to outlive it.
    new CLangmuirInteractiveEditor(type, pFrame, *pDataSets);
    return true;
}
