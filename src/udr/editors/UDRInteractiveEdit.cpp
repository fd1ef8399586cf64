/*
 * Shows one slot's script results in graph, table and note panes and runs the script again when
 * the pressure range changes. The constructor creates a session for the slot, and the session's
 * layout decides which panes and notes exist. The overrides called by the interactive base then
 * draw their content from that session. For a slot out of range there is no session, so each of
 * them must cope with a null one.
 */
#include "udr/editors/UDRInteractiveEdit.h"

#include "python/UDRScript.h"
#include "reports/framework/GAD.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reportui/ReportTableWin.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "udr/UserDefReportType.h"

namespace {

// The table takes position 1 between the graphs, so a pane number is not a graph index: pane 2
// shows graph 1. PaneGraph does the translation.
constexpr int kFirstGraphPane = 0;
constexpr int kTablePane = 1;
constexpr int kSecondGraphPane = 2;
constexpr double kLabelFraction = 0.5;
constexpr std::int32_t kNoteRight = 450;

} // namespace

// m_typeTarget is passed to CInteractiveReport while the bases are being built, so the base that
// sets it has to come earlier in the class's base list.
CUDRInteractiveEdit::CUDRInteractiveEdit(CUserDefReportType& type, GADList& dataSets, int nSlot, CContainer* pFrame)
    : CZVIEditor(IDD_UDR_INTERACTIVE, pFrame, &type, type.GetHub(), nullptr), SInteractiveSets(type, dataSets),
      CInteractiveReport(m_typeTarget, this, IDD_UDR_INTERACTIVE)
{
    if (nSlot < 0 || nSlot >= kUDRSlotCount)
        return;
    // The session selects the slot, runs its script alone and takes the
    // slot's range as the type's.
    m_pSession = std::make_unique<CUDRInteractiveSession>(type, m_sets, nSlot);
    const SUDRInteractiveLayout& layout = m_pSession->GetLayout();
    if (layout.tablePane)
        CreateTablePaneTitled(kTablePane, kLabelFraction, layout.tableTitle);
    if (layout.graphPane0)
        CreateGraphPane(kFirstGraphPane, false);
    if (layout.graphPane2)
        CreateGraphPane(kSecondGraphPane, false);
    for (int n = 0; n < kNoteCount; ++n)
        if (layout.notes[static_cast<std::size_t>(n)] != 0)
            AddNote(n, layout.notes[static_cast<std::size_t>(n)]);
    Recalculate(false);
}

CUDRInteractiveEdit::~CUDRInteractiveEdit()
{
    // The slot's selection first; the interactive base then switches the
    // type's interactive mode off.
    m_pSession.reset();
}

// A note is a one-row table with an empty label and its text in the value column, where
// GetNoteText reads it back. The window is handed the address of the table's data; m_noteWindows
// is declared after the tables, so windows are destroyed first.
void CUDRInteractiveEdit::AddNote(int n, UINT nTextId)
{
    const auto i = static_cast<std::size_t>(n);
    m_notes[i] = std::make_unique<CReportParamTable>(nullptr, nullptr, CStr(), 0, kNoteRight, GetModel());
    m_noteItems[i] = m_notes[i]->TakeFreeItem();
    m_notes[i]->SetNarrowLayout();
    m_notes[i]->SetCenterValues();
    m_notes[i]->SetItemBit3(false);
    m_notes[i]->AddRow(CStr(), CStr(nTextId));
    m_noteWindows[i] = std::make_unique<CReportTableWin>();
    m_noteWindows[i]->CreateWindow(&m_notes[i]->GetTableData(), this);
}

CReportTableWin* CUDRInteractiveEdit::GetNoteWindow(int n) const
{
    return n >= 0 && n < kNoteCount ? m_noteWindows[static_cast<std::size_t>(n)].get() : nullptr;
}

CStr CUDRInteractiveEdit::GetNoteText(int n) const
{
    if (n < 0 || n >= kNoteCount || !m_notes[static_cast<std::size_t>(n)])
        return CStr();
    const auto& texts = m_notes[static_cast<std::size_t>(n)]->GetValueColumn().GetTexts();
    return texts.empty() ? CStr() : texts.front();
}

const SUDRGraph* CUDRInteractiveEdit::PaneGraph(int nPane) const
{
    if (!m_pSession)
        return nullptr;
    if (nPane == kFirstGraphPane)
        return m_pSession->GetGraph(0);
    if (nPane == kSecondGraphPane)
        return m_pSession->GetGraph(1);
    return nullptr;
}

void CUDRInteractiveEdit::Recompute()
{
    if (!m_pSession)
        return;
    m_pSession->Recalculate();
    UpdatePanes();
}

void CUDRInteractiveEdit::ApplyRange(double dLow, double dHigh, const std::vector<std::uint16_t>& flags)
{
    // The type's range and exclusions, then the slot's range from it.
    CInteractiveReport::ApplyRange(dLow, dHigh, flags);
    if (!m_pSession)
        return;
    double lo = 0.0;
    double hi = 0.0;
    // The range is read back from the type rather than taken from dLow and dHigh, so the slot gets
    // exactly what the type now holds.
    m_typeTarget.GetPressureRange(lo, hi);
    m_pSession->ApplyRange(lo, hi);
    UpdatePanes();
}

// Builds the title and curves, while FillPaneGraph renews only styles and points, so this has to
// come first for a graph.
void CUDRInteractiveEdit::SetupPaneGraph(int nPane, CReportModel& model, CReportGraphData& graph)
{
    if (const SUDRGraph* pGraph = PaneGraph(nPane)) {
        graph.SetTitle(pGraph->title);
        CUserDefReportType::FillGraph(graph, model, *pGraph);
    }
}

void CUDRInteractiveEdit::FillPaneGraph(int nPane, CReportGraphData& graph)
{
    if (const SUDRGraph* pGraph = PaneGraph(nPane))
        CUserDefReportType::FillCurves(graph, *pGraph);
}

// Without a session, summary or section the table gets no rows. Later sections of the summary are
// not shown.
void CUDRInteractiveEdit::FillResultTable(CReportParamTable& table)
{
    const SUDRSummary* pSummary = m_pSession ? m_pSession->GetSummary() : nullptr;
    if (pSummary == nullptr || pSummary->sections.empty())
        return;
    for (const auto& [label, value] : pSummary->sections.front().rows)
        table.AddRow(label, value);
}

void CUDRInteractiveEdit::OnSize(UINT type, int cx, int cy)
{
    CZVIEditor::OnSize(type, cx, cy);
    // The notes go in as 0, 2, 1, not in index order, and a note that wasn't created is passed as
    // null.
    LayoutPanes(cx, cy, m_noteWindows[0].get(), m_noteWindows[2].get(), m_noteWindows[1].get(), nullptr);
}

bool OpenUDRInteractiveEdit(CUserDefReportType& type, void* pParentWindow, GADList* pDataSets, int nSlot)
{
    if (pDataSets == nullptr || pParentWindow == nullptr || !CDialogTemplateSize(IDD_UDR_INTERACTIVE).IsValid())
        return false;
    // The pointer must have been made from a CWnd pointer; the dynamic_cast then tells an editor
    // frame from any other window. Other windows lead to a new frame, which is deleted here only
    // if its creation fails.
    auto* pFrame = dynamic_cast<CContainer*>(static_cast<CWnd*>(pParentWindow));
    if (pFrame == nullptr) {
        pFrame = new CContainer(nullptr);
        if (!pFrame->Create(CRect(0, 0, 960, 720))) {
            delete pFrame;
            return false;
        }
    }
    new CUDRInteractiveEdit(type, *pDataSets, nSlot, pFrame);
    return true;
}
