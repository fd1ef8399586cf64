/*
 * Runs the graph and table panes beside an editor form and keeps them in step with the range
 * picked on the isotherm. A selection in the isotherm window arrives at SelectionChanged;
 * ApplyRange stores a changed range and flags in the target and refills the panes, and
 * ShowIsothermRange then redraws the limits from what the target holds. Ranges dragged in other
 * panes go through RangeChanged to OnPaneRangeChanged, which is empty here and left to derived
 * editors. The shown range and m_flags record what the isotherm displays and decide whether a
 * selection counts as a change. Recalculate must run before the isotherm window has a graph to
 * show.
 */
#include "reportui/graph/InteractiveReport.h"
#include "core/Seams.h"

#include <algorithm>

#include "core/Str.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ResourceData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reportui/ReportTableWin.h"
#include "ui/DialogTemplateSize.h"

// ---------------------------------------------------------------------------
// The context.

namespace {

// The margin below a form's lowest control, in dialog units.
constexpr short kFormMargin = 4;

// The height in pixels that the form's own controls take from its top,
// with a margin below them (the live controls: a drop-down list counts
// with its box only); 0 for a form without controls.
int FormControlsHeight(CWnd* pForm, UINT nTemplate)
{
    // The template is needed to turn the margin's dialog units into pixels, so without one the
    // height is 0 even for a form with controls.
    const platform::DialogTemplateData* pTemplate = platform::FindDialogTemplate(nTemplate);
    if (pTemplate == nullptr || pForm == nullptr || pForm->GetSafeHwnd() == nullptr)
        return 0;
    int nBottom = 0;
    for (CWnd* pChild = pForm->GetWindow(GW_CHILD); pChild != nullptr; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        CRect r;
        pChild->GetWindowRect(&r);
        // The form's tab-order marks take no room.
        if (r.Width() == 0 && r.Height() == 0)
            continue;
        // GetWindowRect answers in screen coordinates; the height is measured from the top of the
        // form's client area.
        pForm->ScreenToClient(&r);
        nBottom = std::max(nBottom, static_cast<int>(r.bottom));
    }
    if (nBottom <= 0)
        return 0;
    return nBottom + platform::DialogUnitsToPixels(*pTemplate, CRect(0, 0, 0, kFormMargin)).Height();
}

} // namespace

CInteractive::CInteractive(CWnd* pForm, UINT nTemplate) : m_pForm(pForm), m_pModel(std::make_unique<CReportModel>())
{
    if (nTemplate != 0) {
        const CDialogTemplateSize size(nTemplate);
        m_layout.SetMinimumSize(size.GetSize().cx, size.GetSize().cy);
        // Measured here, before this object creates any window in the form: pane windows are
        // children of the form too and would be counted as controls later.
        m_layout.SetFormHeight(FormControlsHeight(pForm, nTemplate));
    }
}

CInteractive::~CInteractive()
{
    // Windows before the items they show, the model last.
    m_pTableWin.reset();
    m_pTable.reset();
    m_pTableItem.reset();
    for (auto& w : m_windows)
        w.reset();
    for (auto& g : m_graphs)
        g.reset();
}

CReportGraphWin* CInteractive::GetPaneWindow(int nPane) const
{
    return nPane >= 0 && nPane < kPaneCount ? m_windows[nPane].get() : nullptr;
}

CReportGraphData* CInteractive::GetPaneGraph(int nPane) const
{
    return nPane >= 0 && nPane < kPaneCount ? m_graphs[nPane].get() : nullptr;
}

void CInteractive::CreatePane(int nPane, bool bLive, std::unique_ptr<CReportGraphWin> pWin)
{
    if (nPane < 0 || nPane >= kPaneCount)
        return;
    // The old window goes first because it still points at the graph item that the next line
    // replaces.
    m_windows[nPane].reset();
    m_graphs[nPane] = std::make_unique<CReportGraphData>();
    m_windows[nPane] = std::move(pWin);
    m_live[nPane] = bLive;
    SetupPane(nPane);
}

void CInteractive::CreateRangePane(int nPane, bool bLive)
{
    CreatePane(nPane, bLive, std::make_unique<CReportGraphRangeWin>());
}

void CInteractive::CreateGraphPane(int nPane, bool bLive)
{
    CreatePane(nPane, bLive, std::make_unique<CReportGraphWin>());
}

// Calls the virtual SetupPaneGraph, so a pane must not be created before the derived editor's own
// part exists; from a base constructor the empty version would run.
void CInteractive::SetupPane(int nPane)
{
    CReportGraphData& graph = *m_graphs[nPane];
    CReportGraphWin& win = *m_windows[nPane];
    graph.ResetLinks();
    graph.SetReportItemBit3(true);
    SetupPaneGraph(nPane, *m_pModel, graph);
    // The name is read only after SetupPaneGraph has had its chance to set it.
    win.SetName(graph.GetName());
    win.FreezeItemRect();
    // Without a form the window is linked to its graph but not created here, which is why later
    // repaints check for a window handle first.
    if (m_pForm != nullptr)
        win.CreateWindow(&graph, m_pForm);
    else
        win.Link(&graph);
    win.AddContext(this);
    win.UpdateWindow();
    win.FitToContent();
    win.RespondToChange(5);
    win.OnResized();
}

void CInteractive::SetPaneRange(int nPane, double dLow, double dHigh)
{
    CReportGraphWin* pWin = GetPaneWindow(nPane);
    if (pWin == nullptr)
        return;
    // Only a range window has limits to set; a plain graph window in this pane is just refreshed.
    // The pane number is handed over as the id that comes back in RangeChanged.
    if (auto* pRange = dynamic_cast<CReportGraphRangeWin*>(pWin))
        pRange->SetRangeNotify(dLow, dHigh, this, nPane);
    pWin->RespondToChange(5);
    if (pWin->GetSafeHwnd() != nullptr)
        pWin->Invalidate(FALSE);
}

void CInteractive::CreateTablePane(int nPane, double dLabelFraction)
{
    CreateTablePaneTitled(nPane, dLabelFraction, CStr(IDS_RESULTS));
}

void CInteractive::CreateTablePaneTitled(int nPane, double dLabelFraction, const CStr& title)
{
    // The number is not checked here. LayoutPanes leaves the table out when it lies outside 0 to
    // 3, as the initial value kPaneCount does.
    m_nTablePane = nPane;
    // The window is dropped before the table it shows is replaced.
    m_pTableWin.reset();
    m_pTable = std::make_unique<CReportParamTable>(nullptr, nullptr, title, 0, 450, *m_pModel);
    // The item is kept in m_pTableItem and must outlive the table. On a second call the old table
    // has already gone when this assignment drops the old item, the same order as in the
    // destructor.
    m_pTableItem = m_pTable->TakeFreeItem();
    m_pTable->SetWidthFraction(dLabelFraction);
    m_pTable->SetItemBit3(true);
    m_pTableWin = std::make_unique<CReportTableWin>();
    if (m_pForm != nullptr)
        m_pTableWin->CreateWindow(&m_pTable->GetTableData(), m_pForm);
    else
        m_pTableWin->Link(&m_pTable->GetTableData());
}

void CInteractive::LayoutPanes(int w, int h, CWnd* pW0, CWnd* pW1, CWnd* pW2, CWnd* pW3)
{
    // Later assignments win. The range window takes quadrant 3 only if pW3 is null, the table then
    // replaces whatever is in its quadrant, and a created pane replaces both. With a table and a
    // pane in quadrant 1, the pane is placed and the table gets no quadrant.
    CWnd* quadrants[kPaneCount] = {pW0, pW1, pW2, pW3};
    if (quadrants[3] == nullptr)
        if (CReportGraphRangeWin* pRange = GetRangeWindow(); pRange != nullptr && pRange->GetSafeHwnd() != nullptr)
            quadrants[3] = pRange;
    if (m_nTablePane >= 0 && m_nTablePane < kPaneCount && m_pTableWin)
        quadrants[m_nTablePane] = m_pTableWin.get();
    for (int i = 0; i < kPaneCount; ++i)
        if (m_windows[i])
            quadrants[i] = m_windows[i].get();
    if (m_pForm != nullptr)
        m_layout.Apply(*m_pForm, w, h, quadrants);
}

void CInteractive::RangeChanged(std::int32_t nPane, bool bFinal, double dLow, double dHigh)
{
    // A live pane passes on every move of a drag and the drop; a pane that is not live passes on
    // the drop only.
    if (nPane >= 0 && nPane < kPaneCount && (m_live[nPane] || bFinal))
        OnPaneRangeChanged(nPane, dLow, dHigh);
}

void CInteractive::UpdatePanes()
{
    if (m_pTable) {
        m_pTable->ClearValues();
        FillResultTable(*m_pTable);
        // m_pTableWin needs no check of its own, since CreateTablePaneTitled makes the table and
        // its window together.
        m_pTableWin->RespondToChange(5);
        if (m_pTableWin->GetSafeHwnd() != nullptr)
            m_pTableWin->Invalidate(FALSE);
    }
    for (int i = 0; i < kPaneCount; ++i) {
        if (!m_windows[i])
            continue;
        // CreatePane stores a graph with every window, so a pane that has a window has a graph to
        // fill.
        FillPaneGraph(i, *m_graphs[i]);
        if (m_windows[i]->GetSafeHwnd() != nullptr)
            m_windows[i]->Invalidate(FALSE);
        m_windows[i]->RespondToChange(5);
    }
}

// These defaults do nothing, so a derived editor overrides just the steps it has a use for.
void CInteractive::OnPaneRangeChanged(int, double, double) {}

void CInteractive::SetupPaneGraph(int, CReportModel&, CReportGraphData&) {}

void CInteractive::FillPaneGraph(int, CReportGraphData&) {}

void CInteractive::FillResultTable(CReportParamTable&) {}

int CInteractive::AddItems(CMenu&, int) { return 0; }

// False tells the caller that the command was not handled.
bool CInteractive::Command(UINT, LPARAM) { return false; }

// ---------------------------------------------------------------------------
// The interactive range editors' base.

CInteractiveReport::CInteractiveReport(CInteractiveTarget& target, CWnd* pForm, UINT nTemplate)
    : CInteractive(pForm, nTemplate), m_target(target),
      m_pRangeGraph(std::make_unique<CReportGraphData>()), m_pRangeWin(std::make_unique<CReportGraphRangeWin>())
{
    // Switched off again in the destructor, so the target must outlive this object.
    m_target.SetInteractiveMode(true);
    const WORD nCode = m_target.GetReportCode();
    // Codes 107 and 121 work on the desorption branch, which selects both the flags and the
    // isotherm drawn. Code 104 holds absolute pressures, which are converted to the user's unit
    // for display.
    m_bDesorption = nCode == 107 || nCode == 121;
    m_bAbsolute = nCode == 104;
    // A single data set is the sample itself, with nothing to lay over it.
    if (m_target.GetDataSetCount() == 1)
        m_target.SetShowOverlays(false);
    // Imported data stays on only if both hold: a pore-size report and at least one imported set.
    if (!(IsPoreSizeType(nCode) && m_target.GetImportedCount() > 0))
        m_target.SetShowImportedData(false);
}

namespace {

InteractiveEditorRebuilder& Rebuilder()
{
    // A local static is built on first use, so the rebuilder can be installed or queried during
    // static initialisation in whatever order that runs.
    static InteractiveEditorRebuilder s_rebuilder;
    return s_rebuilder;
}

} // namespace

void SetInteractiveEditorRebuilder(InteractiveEditorRebuilder rebuilder) { Rebuilder() = std::move(rebuilder); }

const CSeam kInteractiveEditorRebuilderSeam("Interactive editor rebuilder", "reportui/graph", [] { return static_cast<bool>(Rebuilder()); });

void CInteractiveReport::RebuildEditor()
{
    // The rebuilder may destroy this object, so nothing may touch a member after the call. Command
    // therefore makes it the last step before returning.
    if (Rebuilder() && m_pForm != nullptr)
        Rebuilder()(m_pForm);
}

CInteractiveReport::~CInteractiveReport()
{
    m_target.SetInteractiveMode(false);
    // The window goes before the item it shows.
    if (m_pRangeWin->GetSafeHwnd() != nullptr)
        m_pRangeWin->DestroyWindow();
    m_pRangeWin.reset();
    // Window and graph both go before the base class destroys the model, whose columns the graph's
    // curves are bound to.
    m_pRangeGraph.reset();
}

void CInteractiveReport::GetIsothermRange(double& dLow, double& dHigh) const
{
    m_target.GetPressureRange(dLow, dHigh);
    if (m_bAbsolute) {
        dLow = m_target.ToDisplayPressure(dLow);
        dHigh = m_target.ToDisplayPressure(dHigh);
    }
}

void CInteractiveReport::SetIsothermRange(double dLow, double dHigh)
{
    if (m_bAbsolute) {
        dLow = m_target.FromDisplayPressure(dLow);
        dHigh = m_target.FromDisplayPressure(dHigh);
    }
    // The last argument tells the target whether the values are relative pressures; absolute ones
    // have just been converted back to the stored unit.
    m_target.SetPressureRange(dLow, dHigh, !m_bAbsolute);
}

bool CInteractiveReport::UsesIsothermPoint(std::size_t, double x, double, double dLow, double dHigh) const
{
    return dLow <= x && x <= dHigh;
}

void CInteractiveReport::Recalculate(bool bLive)
{
    double lo = 0;
    double hi = 0;
    GetIsothermRange(lo, hi);
    m_target.GetPointFlags(!m_bDesorption, m_flags);
    // Recording the stored range and flags as already shown makes ApplyRange find no change in the
    // first calculation, so opening an editor writes nothing.
    m_dShownLow = lo;
    m_dShownHigh = hi;
    m_pRangeGraph->ResetLinks();
    m_pRangeGraph->SetReportItemBit3(true);
    m_bLive = bLive;
    m_target.DrawIsotherm(*m_pModel, *m_pRangeGraph, !m_bDesorption, !m_bAbsolute, m_target.GetShowOverlays());
    m_pRangeWin->SetName(m_pRangeGraph->GetName());
    m_pRangeWin->FreezeItemRect();
    m_pRangeWin->SetRangeAndPoints(lo, hi, m_flags, this, 0);
    if (m_pForm != nullptr)
        m_pRangeWin->CreateWindow(m_pRangeGraph.get(), m_pForm);
    else
        m_pRangeWin->Link(m_pRangeGraph.get());
    m_pRangeWin->AddContext(this);
    // Passed as final so that the first calculation also runs in an editor that is not live.
    SelectionChanged(0, true, lo, hi, m_flags);
    m_pRangeWin->FitToContent();
    m_pRangeWin->RespondToChange(5);
    m_pRangeWin->OnResized();
}

void CInteractiveReport::SelectionChanged(std::int32_t, bool bFinal, double dLow, double dHigh,
                                          const std::vector<std::uint16_t>& flags)
{
    if (!m_bLive && !bFinal)
        return;
    ApplyRange(dLow, dHigh, flags);
    // Comes after ApplyRange because it reads the range back. If a drop at 0.35 was stored as
    // 0.30, the line moves to 0.30.
    ShowIsothermRange();
}

void CInteractiveReport::ShowIsothermRange()
{
    // Nothing before the isotherm is drawn (Recalculate).
    if (m_pRangeWin->GetGraph() == nullptr)
        return;
    double lo = 0;
    double hi = 0;
    GetIsothermRange(lo, hi);
    // Later selections are compared with the range really shown, not with the one that was asked
    // for.
    m_dShownLow = lo;
    m_dShownHigh = hi;
    // A line being dragged stays under the pointer.
    const int nState = m_pRangeWin->GetState();
    if (nState != CReportGraphRangeWin::kDragLow && nState != CReportGraphRangeWin::kDragHigh)
        m_pRangeWin->SetRange(lo, hi);
    FillIsothermSelection(lo, hi, m_flags);
    m_pRangeWin->RespondToChange(5);
    if (m_pRangeWin->GetSafeHwnd() != nullptr)
        m_pRangeWin->Invalidate(FALSE);
}

void CInteractiveReport::FillIsothermSelection(double dLow, double dHigh, const std::vector<std::uint16_t>& flags)
{
    // Only the first curve gets a selection column; further curves are left as drawn.
    if (m_pRangeGraph->GetCurves().empty())
        return;
    FillSelectionColumn(
        *m_pRangeGraph->GetCurves().front(), *m_pModel,
        [this, dLow, dHigh](std::size_t i, double x, double y) { return UsesIsothermPoint(i, x, y, dLow, dHigh); },
        flags);
}

namespace {

// Two sets of point flags alike, a missing flag counting as 0.
bool SameFlags(std::vector<std::uint16_t> a, std::vector<std::uint16_t> b)
{
    // Taken by value so the shorter one can be padded: {} equals {0, 0, 0} and {1} equals {1, 0}.
    // Excluding a point and taking it back leaves a vector of zeros where there may have been
    // none, and that must not count as a change.
    const std::size_t n = std::max(a.size(), b.size());
    a.resize(n, 0);
    b.resize(n, 0);
    return a == b;
}

} // namespace

void CInteractiveReport::ApplyRange(double dLow, double dHigh, const std::vector<std::uint16_t>& flags)
{
    const bool bChanged = dLow != m_dShownLow || dHigh != m_dShownHigh || !SameFlags(flags, m_flags);
    if (bChanged) {
        // The target and the members are brought up to date before UpdatePanes, whose fill methods
        // may read either.
        SetIsothermRange(dLow, dHigh);
        m_dShownLow = dLow;
        m_dShownHigh = dHigh;
        m_flags = flags;
        m_target.SetPointFlags(!m_bDesorption, flags);
    }
    // Refreshed even without a change, since the first calculation arrives here with the stored
    // values.
    UpdatePanes();
    if (bChanged)
        SetModified();
}

int CInteractiveReport::AddItems(CMenu& popup, int nFirst)
{
    int n = 0;
    auto item = [&](UINT nFlags, UINT nCommand, UINT nText) {
        const CStr text = nText != 0 ? CStr(nText) : CStr();
        const std::u16string u = text.ToU16String();
        // The position counts only items that were inserted, so a failed insert leaves no gap.
        // With nFirst 2 the first three items land at 2, 3 and 4; the full count is 4, or 7 for a
        // pore-size report.
        if (popup.InsertMenu(static_cast<UINT>(nFirst + n), MF_BYPOSITION | nFlags, nCommand,
                             nText != 0 ? u.c_str() : nullptr))
            ++n;
    };
    auto check = [](bool b) { return b ? MF_CHECKED : MF_UNCHECKED; };
    item(MF_STRING | check(m_target.IsReportSelected()), kCmdSelectReport, IDS_SELECT_REPORT);
    item(MF_STRING | check(m_target.GetShowOverlays()), kCmdOverlays, IDS_SHOW_OVERLAYS);
    item(MF_STRING, kCmdOverlayFiles, IDS_OVERLAY_FILES);
    if (IsPoreSizeType(m_target.GetReportCode())) {
        item(MF_SEPARATOR, 0, 0);
        item(MF_STRING, kCmdPasteImported, IDS_PASTE_IMPORTED);
        item(MF_STRING | check(m_target.GetShowImportedData()), kCmdShowImported, IDS_SHOW_IMPORTED);
    }
    item(MF_SEPARATOR, 0, 0);
    return n;
}

bool CInteractiveReport::Command(UINT nCommand, LPARAM)
{
    // In a Windows command message the high word carries a notification code; such a command is
    // reported as handled with nothing done.
    if ((nCommand >> 16) != 0)
        return true;
    switch (nCommand) {
    case kCmdOverlays:
        m_target.SetShowOverlays(!m_target.GetShowOverlays());
        // The setting flips in any case, but the editor is built again only if there are overlays
        // whose display it affects.
        if (m_target.HasOverlayFiles())
            RebuildEditor();
        return true;
    case kCmdSelectReport: {
        const bool bSelected = m_target.IsReportSelected();
        m_target.SetReportSelected(!bSelected);
        // Read back, because the form is modified only if the target really took the new state.
        if (m_target.IsReportSelected() != bSelected)
            SetModified();
        return true;
    }
    case kCmdOverlayFiles:
        if (m_target.SelectOverlayFiles()) {
            SetModified();
            // Set before the rebuild, which shows the new state: overlays go on when files are
            // chosen and off when the choice is now empty.
            m_target.SetShowOverlays(m_target.HasOverlayFiles());
            RebuildEditor();
        }
        return true;
    case kCmdPasteImported:
        // The report code is checked here as well as in AddItems, since a command can arrive
        // without its menu item.
        if (IsPoreSizeType(m_target.GetReportCode()) && m_target.PasteImportedData()) {
            m_target.SetShowImportedData(m_target.GetImportedCount() > 0);
            SetModified();
            RebuildEditor();
        }
        return true;
    case kCmdShowImported:
        m_target.SetShowImportedData(!m_target.GetShowImportedData());
        if (m_target.GetImportedCount() > 0)
            RebuildEditor();
        return true;
    default:
        return false;
    }
}
