/*
 * Runs the interactive DFT editor: an isotherm pane for the pressure range, a distribution graph,
 * and a smoothing graph whose line picks the weight. A new range or model goes through the change
 * sink to the calculation object, which works from a queue and calls the sink again to show
 * results. Redraw then copies what the report type holds into the graph data and repaints the
 * windows. The sink functions do nothing until m_bReady is set at the end of the setup, and again
 * once the destructor has cleared it.
 */
#include "reports/dft/editors/DFTInteractiveEditor.h"

#include <algorithm>

#include "core/Defaults.h"
#include "core/Event.h"
#include "core/ParallelQueue.h"
#include "platform/ui/Shell.h"
#include "reports/dft/DFTReportType.h"
#include "reports/dft/editors/DFTRegularizationEdit.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/ReportEditRules.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reportui/graph/ReportGraphWin.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/ZVRadioField.h"

namespace {

// Positions of the curves in the dual model's isotherm pane. SetupDualRangePane creates them in
// this order and FillDualRangePane looks them up by it, so the two must change together.
constexpr std::size_t kFirstIsotherm = 0;
constexpr std::size_t kFirstFit = 1;
constexpr std::size_t kSecondIsotherm = 2;
constexpr std::size_t kSecondFit = 3;
// The lowest relative pressure the dual model's isotherm pane shows.
constexpr double kDualAxisMinimum = 1e-10;

CStr Joined(const CStr& a, const char16_t* pszMiddle, const CStr& b)
{
    return CStr::Concat(CStr::Concat(a, CStr(pszMiddle)), b);
}

} // namespace

// Prefers the queue held by the application defaults and falls back to a static one that lives
// until the program ends. The defaults are asked on each call, so a queue they gain later is used
// by editors opened after that.
CParallelQueue& DFTIdleQueue()
{
    if (const CDefaults* pDefaults = GetDefaults())
        if (CParallelQueue* pQueue = pDefaults->GetIdleQueue4())
            return *pQueue;
    static CParallelQueue queue(PARALLEL_PRIORITY_4);
    return queue;
}

// The order matters: the calculation object comes first, then each graph is set up before its
// window is shown, and m_bReady is set before the first recalculation, which would otherwise
// return at once.
CDFTInteractiveEditor::CDFTInteractiveEditor(CContainer* pFrame, CDFTReportType& type, GADList& dataSets,
                                             CParallelQueue& queue)
    : CDFTReportEditor(pFrame, type.GetInteractiveFormID(), type), SInteractiveSets(type, dataSets),
      CInteractiveReport(m_typeTarget, this, type.GetInteractiveFormID()),
      m_pDistGraph(std::make_unique<CReportGraphData>()), m_pSmoothGraph(std::make_unique<CReportGraphData>()),
      m_pDistWin(std::make_unique<CReportGraphWin>()), m_pPointWin(std::make_unique<CReportGraphPointWin>(1))
{
    m_pCalc = std::make_unique<CDFTInteractiveCalc>(m_type, m_sets, queue, *this);
    if (m_type.IsDualModel()) {
        if (HasControl(IDC_RANGE_FIRST)) {
            // The field works on m_eRangeFilter directly. SelectionChanged, ApplyRange and
            // ShowFilterRange read that member to tell which sample's range the pane is editing.
            m_pRangeFilter = new CZVRadioField(IDC_RANGE_FIRST, IDC_RANGE_SECOND, &m_eRangeFilter);
            AddField(m_pRangeFilter);
            m_pRangeFilter->AddHandler<EVT_CLICK>(this, &CDFTInteractiveEditor::OnRangeFilter, IDC_RANGE_FIRST);
        }
        // The second sample is drawn by the editor itself, not as an
        // overlay.
        m_type.SetInteractiveOverlays(0);
        AttachFields();
    }
    const bool bInteractive = !IsRestrictedUser();
    m_pDistGraph->ResetLinks();
    m_pDistGraph->SetReportItemBit3(bInteractive);
    m_type.SetupInteractiveGraph(*m_pDistGraph, GetModel(), m_sets);
    ShowPane(*m_pDistWin, *m_pDistGraph);
    m_pSmoothGraph->ResetLinks();
    m_pSmoothGraph->SetReportItemBit3(bInteractive);
    m_type.SetupSmoothingGraph(*m_pSmoothGraph, GetModel());
    const double dWeight = m_type.m_regularization.GetValue();
    // A weight of 0 or less has its line at kZeroWeightPosition. Redraw makes the same
    // substitution, so the line does not jump at the first redraw.
    m_pPointWin->SetLine(0, dWeight > 0.0 ? dWeight : kZeroWeightPosition, this);
    ShowPane(*m_pPointWin, *m_pSmoothGraph);
    m_bReady = true;
    // Draws the isotherm and hands the stored range over as a chosen one:
    // every slot is cleared and the calculation starts.
    Recalculate(false);
    // Has to follow the recalculation, which draws the isotherm whose curves are restyled here.
    // The extra Redraw fills the curves that were just added.
    if (m_type.IsDualModel()) {
        SetupDualRangePane();
        Redraw();
    }
    CRect client;
    GetClientRect(&client);
    LayoutPanes(client.Width(), client.Height(), m_pDistWin.get(), nullptr, m_pPointWin.get(), nullptr);
}

CDFTInteractiveEditor::~CDFTInteractiveEditor()
{
    // Cleared first, so that a late sink call or range change returns before it touches a window
    // or graph that is being taken down.
    m_bReady = false;
    // No step may run after the editor is gone.
    m_pCalc.reset();
    m_type.ForgetInteractiveRun();
    // The windows go before the items they show.
    for (CReportGraphWin* pWin : {m_pDistWin.get(), static_cast<CReportGraphWin*>(m_pPointWin.get())})
        if (pWin != nullptr && pWin->GetSafeHwnd() != nullptr)
            pWin->DestroyWindow();
    m_pDistWin.reset();
    m_pPointWin.reset();
    m_pDistGraph.reset();
    m_pSmoothGraph.reset();
}

// The window is given the address of the graph data, which the editor goes on owning. The data
// must therefore outlive the window.
void CDFTInteractiveEditor::ShowPane(CReportGraphWin& win, CReportGraphData& graph)
{
    win.SetName(graph.GetName());
    win.FreezeItemRect();
    win.CreateWindow(&graph, this);
    win.AddContext(this);
    win.UpdateWindow();
    win.FitToContent();
    win.RespondToChange(5);
    win.OnResized();
}

// The window is told of the change even before it has a handle; only the repaint needs one. FALSE
// leaves the background unerased, which avoids flicker.
void CDFTInteractiveEditor::RedrawWindow(CReportGraphWin& win)
{
    win.RespondToChange(5);
    if (win.GetSafeHwnd() != nullptr)
        win.Invalidate(FALSE);
}

// ---- the change sink -----------------------------------------------------------------------------------

void CDFTInteractiveEditor::Refresh()
{
    if (!m_bReady || !m_pCalc)
        return;
    CWaitCursor wait;
    m_pCalc->Recalculate();
}

// Reached by default when the user's own smoothing value changes. Only that result is stale then,
// so this calls the calculation's Restart and not Recalculate.
void CDFTInteractiveEditor::Restart()
{
    if (!m_bReady || !m_pCalc)
        return;
    m_pCalc->Restart();
}

// Calculates nothing; it shows whatever results the type holds at the moment. For each graph the
// points are refreshed before the axes are updated, as the axes would otherwise be scaled over the
// old points.
void CDFTInteractiveEditor::Redraw()
{
    if (!m_bReady)
        return;
    ++m_nRedraws;
    m_type.RefreshSmoothingGraph(*m_pSmoothGraph);
    m_pSmoothGraph->UpdateAxes();
    const double dWeight = m_type.m_regularization.GetValue();
    m_pPointWin->SetLine(0, dWeight > 0.0 ? dWeight : kZeroWeightPosition, this);
    RedrawWindow(*m_pPointWin);
    m_type.RefreshInteractiveGraph(*m_pDistGraph);
    m_pDistGraph->UpdateAxes();
    RedrawWindow(*m_pDistWin);
    // Comes before the range window is repainted, so that the new fit curves appear in the same
    // pass.
    if (m_type.IsDualModel())
        FillDualRangePane();
    if (CReportGraphRangeWin* pRange = GetRangeWindow())
        RedrawWindow(*pRange);
    ShowMessages();
}

// Puts one message on each line. An empty error list gives an empty text, which replaces the
// messages of an earlier calculation.
void CDFTInteractiveEditor::ShowMessages()
{
    CStr text;
    for (const CStr& message : m_type.GetErrorList().GetErrors()) {
        if (!text.IsEmpty())
            text += u"\n";
        text.Append(message);
    }
    SetControlText(IDC_MESSAGES, text);
    // Once calculated with no distribution at all, the graphs say why in
    // place of curves and of axes scaled over nothing.
    const CStr reason = m_type.CountComputed() > 0 && !m_type.HasFittedResult() ? text : CStr();
    // The reason is empty while nothing has been computed and as soon as one fit exists, so a
    // message set earlier is replaced then.
    for (CReportGraphWin* pWin : {m_pDistWin.get(), static_cast<CReportGraphWin*>(m_pPointWin.get())})
        if (pWin != nullptr)
            pWin->SetMessage(reason);
}

// ---- the isotherm pane -------------------------------------------------------------------------------------

void CDFTInteractiveEditor::SelectionChanged(std::int32_t nId, bool bFinal, double dLow, double dHigh,
                                             const std::vector<std::uint16_t>& flags)
{
    if (m_eRangeFilter != kSecondRange) {
        CInteractiveReport::SelectionChanged(nId, bFinal, dLow, dHigh, flags);
        return;
    }
    // Intermediate positions of a drag are ignored for the second sample, so the calculation
    // starts once, on release, and not at every step.
    if (!bFinal)
        return;
    ApplyRange(dLow, dHigh, flags);
    if (CReportGraphRangeWin* pRange = GetRangeWindow())
        RedrawWindow(*pRange);
}

// Stores the chosen range in the second sample's range or in the report's own, depending on the
// filter. The point flags are stored for the first sample only.
void CDFTInteractiveEditor::ApplyRange(double dLow, double dHigh, const std::vector<std::uint16_t>& flags)
{
    if (!m_bReady)
        return;
    if (!AcceptsChanges()) {
        // The stored range stays; the pane shows it again.
        ShowFilterRange();
        return;
    }
    bool bChanged = false;
    if (m_eRangeFilter == kSecondRange) {
        CPressureRange& range = m_type.m_secondRange;
        // Compared before Set, since afterwards the two would always be equal.
        bChanged = !(range == CPressureRange(dLow, dHigh, 1));
        range.Set(dLow, dHigh, 1);
    } else {
        double dOldLow = 0.0;
        double dOldHigh = 0.0;
        m_target.GetPressureRange(dOldLow, dOldHigh);
        std::vector<std::uint16_t> oldFlags;
        m_target.GetPointFlags(!IsDesorption(), oldFlags);
        // The stored flags may be shorter: missing ones are 0.
        std::vector<std::uint16_t> newFlags = flags;
        // Both lists are padded to the same length for the comparison: stored {1} and new {1, 0,
        // 0} both become {1, 0, 0} and count as unchanged. The target still receives the flags as
        // they were passed in.
        oldFlags.resize(std::max(oldFlags.size(), newFlags.size()), 0);
        newFlags.resize(oldFlags.size(), 0);
        // A stored range that is not relative counts as changed even if its numbers match, because
        // the call below stores it as a relative one.
        bChanged = dOldLow != dLow || dOldHigh != dHigh || oldFlags != newFlags ||
                   m_type.GetPressureRange().IsRelative() == 0;
        m_target.SetPressureRange(dLow, dHigh, true);
        m_target.SetPointFlags(!IsDesorption(), flags);
    }
    if (bChanged)
        SetModified();
    // Sent for an unchanged range too; only the modified mark depends on bChanged.
    ModelChanged();
}

// Sets the pane's marks from the stored range of the sample the filter selects. This undoes a
// refused drag and brings the pane up to date after a switch of sample or an edit of the report
// pressures.
void CDFTInteractiveEditor::ShowFilterRange()
{
    CReportGraphRangeWin* pRange = GetRangeWindow();
    if (pRange == nullptr)
        return;
    if (m_eRangeFilter == kSecondRange)
        pRange->SetRange(m_type.m_secondRange.GetLow(), m_type.m_secondRange.GetHigh());
    else
        pRange->SetRange(m_type.GetPressureRange().GetLow(), m_type.GetPressureRange().GetHigh());
    RedrawWindow(*pRange);
}

int CDFTInteractiveEditor::OnRangeFilter(zEvent* /*pEvt*/)
{
    // Any other value falls back to the first sample, so the member always matches one of the two
    // buttons from here on.
    if (m_eRangeFilter != kFirstRange && m_eRangeFilter != kSecondRange)
        m_eRangeFilter = kFirstRange;
    ShowFilterRange();
    Redraw();
    return 1;
}

int CDFTInteractiveEditor::OnReportPressures(zEvent* pEvt)
{
    // The base handler goes first, so the pane shows the range as that handler leaves it.
    CDFTReportEditor::OnReportPressures(pEvt);
    ShowFilterRange();
    return 1;
}

// Brings the pane to four curves: the isotherm and fit of the editor's sample, then the isotherm
// and fit of the second sample. Captions and points of the second pair are left to
// FillDualRangePane, which renews them on each redraw.
void CDFTInteractiveEditor::SetupDualRangePane()
{
    CReportGraphData& graph = GetRangeGraph();
    if (CRSGraphAxisData* pAxis = graph.GetAxis(CReportGraphData::kXAxis)) {
        pAxis->DisableScaleOption();
        pAxis->SetReversed(false);
        pAxis->SetMajorGrid(0);
        pAxis->SetMinorGrid(0);
        // Automatic limits are switched off at both ends before the fixed range is set, so that
        // the pane keeps showing 1e-10 to 1.
        pAxis->SetAutoScale(false, false);
        pAxis->SetRange(kDualAxisMinimum, 1.0);
    }
    if (CRSGraphCurveData* pFirst = graph.GetCurve(kFirstIsotherm))
        pFirst->SetDrawMode(CRSGraphCurveData::kMarkers);
    const CStr ownName = m_sets.GetCount() > 0 && m_sets.GetAt(0)->GetSample() != nullptr
                             ? m_sets.GetAt(0)->GetSample()->GetPromptValue(1)
                             : CStr();
    // Used for the curve taken over as well as for added ones, so that both kinds get the same
    // look.
    const auto style = [&](CRSGraphCurveData& curve, WORD nColour, std::uint8_t nMode) -> CRSGraphCurveData& {
        curve.SetColor(static_cast<std::int32_t>(GetOverlayColor(nColour)));
        curve.SetDrawMode(nMode);
        curve.SetLineStyle(0);
        curve.Show();
        return curve;
    };
    const auto add = [&](const CStr& caption, WORD nColour, std::uint8_t nMode) -> CRSGraphCurveData& {
        return style(m_type.AddOverlayCurve(graph, GetModel(), caption, CReportGraphData::kXAxis,
                                            CReportGraphData::kLeftAxis, nColour, 0, 0, 0),
                     nColour, nMode);
    };
    // The isotherm pane drew the sample's two branches; the fit is drawn
    // over the adsorption branch alone, so the second curve becomes the
    // sample's fit with its own caption and colour.
    const CStr fitCaption = Joined(Joined(ownName, u" : ", CStr(IDS_ADSORPTION)), u" - ", CStr(IDS_MODEL_FIT));
    if (CRSGraphCurveData* pFit = graph.GetCurve(kFirstFit)) {
        pFit->SetCaption(fitCaption);
        // The points still belong to the other branch. Without clearing they would be drawn as a
        // fit until a real one arrives.
        for (CDataSetColumn* pColumn : {pFit->GetXDataSet(), pFit->GetYDataSet()})
            if (pColumn != nullptr)
                pColumn->Clear();
        style(*pFit, 0, CRSGraphCurveData::kLine);
    } else {
        add(fitCaption, 0, CRSGraphCurveData::kLine);
    }
    // The counts keep the positions right: with two curves, 2 <= 2 adds the isotherm at position
    // 2, then 3 <= 3 adds the fit at position 3. With four curves present nothing is added.
    if (graph.GetCurveCount() <= kSecondIsotherm)
        add(CStr(IDS_ADSORPTION), 1, CRSGraphCurveData::kMarkers).SetMarker(1);
    if (graph.GetCurveCount() <= kSecondFit)
        add(CStr(IDS_MODEL_FIT), 0, CRSGraphCurveData::kLine);
    if (CReportGraphRangeWin* pRange = GetRangeWindow())
        RedrawWindow(*pRange);
}

void CDFTInteractiveEditor::FillDualRangePane()
{
    CReportGraphData& graph = GetRangeGraph();
    // The highest position used is 3, so four curves are needed. A redraw that comes before
    // SetupDualRangePane has added them ends here.
    if (graph.GetCurveCount() <= kSecondFit)
        return;
    const CStr caption = Joined(m_type.GetSecondSample().strName, u" : ", CStr(IDS_ADSORPTION));
    graph.GetCurve(kSecondIsotherm)->SetCaption(caption);
    graph.GetCurve(kSecondFit)->SetCaption(Joined(caption, u" - ", CStr(IDS_MODEL_FIT)));
    // The second isotherm as the last calculation read it: nothing once the
    // second sample is gone.
    m_type.FillSecondIsothermCurves(*graph.GetCurve(kSecondIsotherm), GetModel());
    const CDFTResult* pResult = m_type.GetResult(m_type.m_regularization.GetIndex());
    if (pResult == nullptr || pResult->GetFitCount() == 0) {
        // A weight without a fit shows none, never an earlier one.
        for (std::size_t n : {kFirstFit, kSecondFit})
            for (CDataSetColumn* pColumn : {graph.GetCurve(n)->GetXDataSet(), graph.GetCurve(n)->GetYDataSet()})
                if (pColumn != nullptr)
                    pColumn->Clear();
        return;
    }
    // One result holds the fit points of both samples in a row, and m_nFitSplit is where the
    // second begins. With 50 points and a split of 30, the curves get 0 to 30 and 30 to 50. A
    // split beyond the count is cut to 50, which leaves the second curve an empty stretch.
    const std::size_t split = std::min<std::size_t>(pResult->m_nFitSplit, pResult->GetFitCount());
    pResult->FillFitCurve(*graph.GetCurve(kFirstFit), 0, split);
    pResult->FillFitCurve(*graph.GetCurve(kSecondFit), split, pResult->GetFitCount());
}

// ---- the smoothing graph's marker --------------------------------------------------------------------------

void CDFTInteractiveEditor::LineMoved(std::int32_t /*nLine*/, bool bFinal, double dPosition)
{
    // Only the release picks a weight.
    if (!bFinal || !m_bReady)
        return;
    // The line can be dropped between two weights; the nearest one counts. Should changes be
    // refused or the weight be the same, nothing is selected and the redraw below just moves the
    // line back.
    const WORD nIndex = m_type.NearestSmoothingIndex(dPosition);
    if (AcceptsChanges() && nIndex != m_type.m_regularization.GetIndex())
        m_pSmoothing->SelectIndex(nIndex);
    // The marker goes to the chosen weight.
    Redraw();
}

void CDFTInteractiveEditor::OnSize(UINT type, int cx, int cy)
{
    CDFTReportEditor::OnSize(type, cx, cy);
    // Uses the same arrangement as the end of the constructor, with cx and cy as the new client
    // size.
    if (m_pDistWin && m_pPointWin)
        LayoutPanes(cx, cy, m_pDistWin.get(), nullptr, m_pPointWin.get(), nullptr);
}

// ---- the creator ---------------------------------------------------------------------------------------------

namespace {

constexpr int kFrameWidth = 1100;
constexpr int kFrameHeight = 760;

// The editor frame the editor goes into: the parent itself when it is one,
// else a new child frame.
CContainer* InteractiveFrame(void* pParentWindow)
{
    // The pointer must be the address of a CWnd, as the static_cast cannot check that. The
    // dynamic_cast then finds out whether this window is an editor frame.
    if (pParentWindow != nullptr)
        if (auto* pFrame = dynamic_cast<CContainer*>(static_cast<CWnd*>(pParentWindow)))
            return pFrame;
    auto* pFrame = new CContainer(nullptr);
    if (!pFrame->Create(CRect(0, 0, kFrameWidth, kFrameHeight)))
        return nullptr;   // the frame is gone with its window
    return pFrame;
}

} // namespace

// Returns false without data sets, without a valid dialog template or without a frame. The first
// two are tested before a frame is made, so that no empty frame stays open. The report type must
// outlive the editor, whose destructor still calls it.
bool OpenDFTInteractiveEditor(CDFTReportType& type, void* pParentWindow, GADList& dataSets)
{
    if (dataSets.GetCount() == 0 || !CDialogTemplateSize(type.GetInteractiveFormID()).IsValid())
        return false;
    CContainer* pFrame = InteractiveFrame(pParentWindow);
    if (pFrame == nullptr)
        return false;
    // Not held here: the constructor ties the editor to the frame it is given.
    new CDFTInteractiveEditor(pFrame, type, dataSets, DFTIdleQueue());
    return true;
}
