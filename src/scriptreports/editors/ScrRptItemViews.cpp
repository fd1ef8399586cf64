/*
 * Puts a table, graph or histogram item on screen over a record table that may still be growing.
 * Each view owns a report model and a report window, and the item sets up the table or graph that
 * the window draws. A view attaches itself to the record table, then fills once at construction
 * and again at each data notification, reading the records through a new reader every time.
 * Closing has to come first on the way down: it detaches the view and destroys the window before
 * the model and its contents are freed.
 */
#include "scriptreports/editors/ScrRptItemViews.h"

#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTypeData.h"
#include "reportui/ReportTypeWin.h"
#include "reportui/graph/ReportGraphWin.h"
#include "scriptreports/ScrRptGraph.h"
#include "scriptreports/ScrRptHistogram.h"
#include "scriptreports/ScrRptTable.h"
#include "scriptreports/editors/ScrRptEditorHelpers.h"
#include "servicetest/ScrCollTableReader.h"

// A null pane or one without a window gives an empty rectangle instead of failing. The view
// constructors rely on this, since they call it for their base class before any member is set.
CRect NScrRptEditors::PaneRect(CWnd* pPane)
{
    CRect rect(0, 0, 0, 0);
    if (pPane != nullptr && ::IsWindow(pPane->GetSafeHwnd()))
        pPane->GetClientRect(&rect);
    return rect;
}

// ---- table ---------------------------------------------------------------------------------------------------

CScrRptTableView::CScrRptTableView(CWnd* pPane, CScrRptTable& item, const CScrRecordSet* pRecordSet,
                                   CScrCollTableData* pTable)
    : CZVDrawView(pPane, NScrRptEditors::PaneRect(pPane), RGB(255, 255, 255)),
      m_pPane(pPane),
      m_Item(item),
      m_pRecordSet(pRecordSet),
      m_pRecords(pTable),
      m_pModel(std::make_unique<CReportModel>()),
      m_pWin(std::make_unique<CReportTypeWin>(2))
{
    m_pModel->SetTitle(CStr(u"SVT Table Report Model"));
    // The page has to exist before BuildTable, which gets both page and model, and before Link,
    // which gives the page to the window. The page pointer is not owning, so it must not be used
    // once the model is reset.
    m_pPage = &m_pModel->AddPage(m_Item.GetTitle());
    m_pTable = m_Item.BuildTable(*m_pPage, *m_pModel, m_pRecordSet);
    const CRect rect = NScrRptEditors::PaneRect(m_pPane);
    m_pWin->Create(m_Item.GetTitle(), CRect(0, 0, rect.Width(), rect.Height()), this);
    m_pWin->Link(m_pPage);
    if (m_pRecords != nullptr)
        m_bAttached = m_pRecords->AttachNotify(this);
    m_pTable->SetItemBit3(false);
    // The table gets its rectangle from the pane before the first fill puts rows into it.
    ResizeToPane();
    Fill();
}

CScrRptTableView::~CScrRptTableView()
{
    // Detaching comes first so that no notification can reach a view whose table is already gone.
    // The resets then fix the order as table, window, model, which differs from the order the
    // member declarations would give.
    CloseView();
    m_pTable.reset();
    m_pWin.reset();
    m_pModel.reset();
}

void CScrRptTableView::Fill()
{
    std::unique_ptr<CScrRecordReader> pReader =
        m_pRecords != nullptr ? std::make_unique<CScrCollTableReader>(*m_pRecords) : nullptr;
    // With no record table or no records the view keeps what it shows, and the fill count stays
    // unchanged.
    if (pReader == nullptr || pReader->GetRecordCount() == 0)
        return;
    m_Item.FillRows(*m_pTable, m_pRecordSet, pReader.get());
    ++m_nFills;
    // The rows are filled even when the report window is gone; only the refresh needs a live
    // window.
    if (m_pWin && ::IsWindow(m_pWin->GetSafeHwnd())) {
        m_pWin->RespondToChange(5);
        m_pWin->RespondToChange(0);
    }
}

void CScrRptTableView::OnTableDataChanged() { Fill(); }

void CScrRptTableView::ResizeToPane()
{
    // The view, the table and the report window all take the pane's size. A pane of 400 by 300
    // gives each of them 400 by 300, while a vanished pane gives 0 by 0.
    const CRect rect = NScrRptEditors::PaneRect(m_pPane);
    if (::IsWindow(GetSafeHwnd()))
        MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
    m_pTable->SetRect({0, 0, rect.Width(), rect.Height()});
    if (m_pWin && ::IsWindow(m_pWin->GetSafeHwnd())) {
        m_pWin->MoveWindow(0, 0, rect.Width(), rect.Height(), TRUE);
        m_pWin->RespondToChange(0);
    }
}

void CScrRptTableView::OnSizeChanged(UINT, int cx, int cy)
{
    if (m_pWin && ::IsWindow(m_pWin->GetSafeHwnd())) {
        m_pWin->MoveWindow(0, 0, cx, cy, TRUE);
        m_pWin->RespondToChange(0);
    }
}

void CScrRptTableView::CloseView()
{
    // Clearing the flag afterwards lets this run twice, as happens when a caller closes the view
    // and the destructor then does so again.
    if (m_bAttached && m_pRecords != nullptr)
        m_pRecords->DetachNotify(this);
    m_bAttached = false;
    if (m_pWin && ::IsWindow(m_pWin->GetSafeHwnd())) {
        // The window lets go of the page before it is destroyed, while the model that holds the
        // page still exists.
        m_pWin->Link(nullptr);
        m_pWin->DestroyWindow();
    }
}

// ---- graph and histogram ---------------------------------------------------------------------------------

CScrRptGraphView::CScrRptGraphView(CWnd* pPane, CScrRptGraph& item, const CScrRecordSet* pRecordSet,
                                   CScrCollTableData* pTable)
    : CZVDrawView(pPane, NScrRptEditors::PaneRect(pPane), RGB(255, 255, 255)),
      m_pPane(pPane),
      m_pGraphItem(&item),
      m_pRecordSet(pRecordSet),
      m_pRecords(pTable)
{
    Create(u"SVT Graph Report Model");
}

CScrRptGraphView::CScrRptGraphView(CWnd* pPane, CScrRptHistogram& item, const CScrRecordSet* pRecordSet,
                                   CScrCollTableData* pTable)
    : CZVDrawView(pPane, NScrRptEditors::PaneRect(pPane), RGB(255, 255, 255)),
      m_pPane(pPane),
      m_pHistogramItem(&item),
      m_pRecordSet(pRecordSet),
      m_pRecords(pTable)
{
    Create(u"SVT Histogram Report Model");
}

// Shared by both constructors. Each sets one of the two item pointers and leaves the other null,
// and that choice selects the calls here and in Fill.
void CScrRptGraphView::Create(const char16_t* pModelName)
{
    m_pModel = std::make_unique<CReportModel>();
    m_pModel->SetTitle(CStr(pModelName));
    m_pGraph = std::make_unique<CReportGraphData>();
    m_pWin = std::make_unique<CReportGraphWin>();
    m_pGraph->ResetLinks();
    if (m_pGraphItem != nullptr)
        m_pGraphItem->SetUpAxesAndCurves(*m_pGraph, *m_pModel, m_pRecordSet);
    else
        m_pHistogramItem->SetUpAxesAndCurves(*m_pGraph, *m_pModel, m_pRecordSet);
    // Runs after the item has set up its axes and curves and before the window is created on the
    // graph.
    m_pGraph->UpdateAxes();
    m_pWin->SetName(m_pGraph->GetName());
    m_pWin->CreateWindow(m_pGraph.get(), this);
    if (m_pRecords != nullptr)
        m_bAttached = m_pRecords->AttachNotify(this);
    m_pWin->FreezeItemRect();
    ResizeToPane();
    m_pGraph->SetReportItemBit3(false);
    Fill();
}

CScrRptGraphView::~CScrRptGraphView()
{
    CloseView();
    // CloseView destroys the window but leaves the window object linked. The link is cut here
    // because the graph is freed before that object.
    if (m_pWin)
        m_pWin->Link(nullptr);
    m_pGraph.reset();
    m_pWin.reset();
    m_pModel.reset();
}

void CScrRptGraphView::Fill()
{
    std::unique_ptr<CScrRecordReader> pReader =
        m_pRecords != nullptr ? std::make_unique<CScrCollTableReader>(*m_pRecords) : nullptr;
    if (pReader == nullptr || pReader->GetRecordCount() == 0)
        return;
    // A null graph item means the histogram constructor was used, so the histogram pointer is
    // valid in the other branch.
    if (m_pGraphItem != nullptr)
        m_pGraphItem->FillCurves(*m_pGraph, m_pRecordSet, pReader.get());
    else
        m_pHistogramItem->FillBins(*m_pGraph, m_pRecordSet, pReader.get());
    ++m_nFills;
    if (m_pWin)
        m_pWin->RespondToChange(5);
}

void CScrRptGraphView::OnTableDataChanged() { Fill(); }

void CScrRptGraphView::ResizeToPane()
{
    if (!m_pWin || !m_pGraph)
        return;
    const CRect rect = NScrRptEditors::PaneRect(m_pPane);
    if (::IsWindow(GetSafeHwnd()))
        MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
    m_pGraph->SetRect({0, 0, rect.Width(), rect.Height()}, false);
    // The window's item rectangle is larger than the graph's by 33 across and 10 down: a pane of
    // 400 by 300 gives the graph 400 by 300 and the window 433 by 310.
    m_pWin->SetItemRect({0, 0, rect.Width() + 33, rect.Height() + 10}, false);
    m_pWin->OnResized();
    m_pWin->RespondToChange(5);
}

void CScrRptGraphView::OnSizeChanged(UINT, int, int)
{
    if (m_pWin && m_pGraph) {
        m_pWin->OnResized();
        m_pWin->RespondToChange(5);
    }
}

void CScrRptGraphView::CloseView()
{
    if (m_bAttached && m_pRecords != nullptr)
        m_pRecords->DetachNotify(this);
    m_bAttached = false;
    if (m_pWin && ::IsWindow(m_pWin->GetSafeHwnd()))
        m_pWin->DestroyWindow();
}

// ---- creators ----------------------------------------------------------------------------------------------

CWnd* CreateScrRptTableView(CScrRptItem& item, const SScrRptViewPlace& place, const CScrRecordSet* pRecordSet,
                            CScrCollTableData* pTable, CSampleLog*)
{
    auto* pItem = dynamic_cast<CScrRptTable*>(&item);
    // The parent stands in when the place names no pane. An item of another kind, or neither
    // window, gives null and creates nothing.
    CWnd* pPane = place.pPane != nullptr ? place.pPane : place.pParent;
    return pItem != nullptr && pPane != nullptr ? new CScrRptTableView(pPane, *pItem, pRecordSet, pTable) : nullptr;
}

CWnd* CreateScrRptGraphView(CScrRptItem& item, const SScrRptViewPlace& place, const CScrRecordSet* pRecordSet,
                            CScrCollTableData* pTable, CSampleLog*)
{
    CWnd* pPane = place.pPane != nullptr ? place.pPane : place.pParent;
    if (pPane == nullptr)
        return nullptr;
    // One creator serves two kinds, so the item's run-time type picks the constructor; any other
    // kind falls through to null.
    if (auto* pGraph = dynamic_cast<CScrRptGraph*>(&item))
        return new CScrRptGraphView(pPane, *pGraph, pRecordSet, pTable);
    if (auto* pHistogram = dynamic_cast<CScrRptHistogram*>(&item))
        return new CScrRptGraphView(pPane, *pHistogram, pRecordSet, pTable);
    return nullptr;
}
