/*
 * Shows a statistics item's results live: the base class owns a one-page report model, a result
 * table on that page and a child report window linked to it, while each derived class leaves
 * making and filling the table to its item. A derived constructor calls Start, which builds the
 * table and the window, follows the record table and fills once; from then on each change notice
 * runs Refresh. CloseView ends the following and destroys the window, and the destructor runs it
 * too.
 */
#include "scriptreports/editors/ScrStatViews.h"

#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTypeData.h"
#include "reportui/ReportTypeWin.h"
#include "scriptreports/ScrRpt1DStat.h"
#include "scriptreports/ScrRpt2DStat.h"

namespace {

// The report window's mode of a page body.
constexpr int kStatBodyMode = 1;

} // namespace

CScrStatViewBase::CScrStatViewBase(CWnd* pPane, const CRect& rect, const CStr& modelTitle, const CStr& title,
                                   const CScrRecordSet* pRecordSet, CScrCollTableData* pTable)
    : CZVDrawView(pPane, rect, RGB(255, 255, 255)), m_pModel(std::make_unique<CReportModel>()), m_pPane(pPane),
      m_pRecordSet(pRecordSet), m_pTable(pTable), m_Title(title)
{
    m_pModel->SetTitle(modelTitle);
    m_pPage = &m_pModel->AddPage(title);
}

// CloseView goes first, while the members still exist. They are then destroyed in reverse order of
// declaration: the window, the results and last the model that holds the page.
CScrStatViewBase::~CScrStatViewBase() { CloseView(); }

// Cannot move into the base constructor: MakeTable and Fill are pure virtual there, so the call
// has to wait for the derived constructor's body, when m_Item is bound as well.
void CScrStatViewBase::Start()
{
    m_pResults = MakeTable(m_pPage, *m_pModel);
    m_pResults->SetItemBit3(false);
    m_pWin = std::make_unique<CReportTypeWin>(kStatBodyMode);
    CRect client;
    GetClientRect(&client);
    m_pWin->Create(m_Title, client, this);
    m_pWin->Link(m_pPage);
    // The result is remembered so that CloseView detaches only what was attached.
    if (m_pTable != nullptr)
        m_bAttached = m_pTable->AttachNotify(this);
    Refresh();
}

// Without records the table keeps its present contents. After a fill the page is linked to the
// window again before the redraw.
void CScrStatViewBase::Refresh()
{
    if (m_pTable == nullptr || m_pTable->GetRecordCount() == 0 || !m_pResults)
        return;
    Fill(*m_pResults, *m_pModel, m_pRecordSet, m_pTable);
    if (m_pWin && m_pWin->GetSafeHwnd() != nullptr) {
        m_pWin->Link(m_pPage);
        m_pWin->Invalidate();
    }
}

void CScrStatViewBase::PlaceToClient()
{
    if (!m_pWin || m_pWin->GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    m_pWin->MoveWindow(client);
    m_pWin->Invalidate();
}

// The arguments are ignored, as the pane's rectangle is read afresh. Without a pane only the
// report window is fitted.
void CScrStatViewBase::ResizeToPane(UINT, int, int)
{
    if (m_pPane != nullptr && m_pPane->GetSafeHwnd() != nullptr) {
        CRect pane;
        m_pPane->GetClientRect(&pane);
        MoveToRect(pane);
    }
    PlaceToClient();
}

void CScrStatViewBase::OnSizeChanged(UINT, int, int) { PlaceToClient(); }

// May run twice: the cleared flag and the null window handle turn a second call into nothing.
void CScrStatViewBase::CloseView()
{
    if (m_bAttached && m_pTable != nullptr)
        m_pTable->DetachNotify(this);
    m_bAttached = false;
    if (m_pWin && m_pWin->GetSafeHwnd() != nullptr) {
        m_pWin->Unlink();
        m_pWin->DestroyWindow();
    }
}

// Nothing to paint, since the report window is sized to the whole client rectangle.
void CScrStatViewBase::Draw(CDC*) {}

// ---- the two kinds -------------------------------------------------------------

CScrRpt1DStatView::CScrRpt1DStatView(CScrRpt1DStat& item, CWnd* pPane, const CRect& rect,
                                     const CScrRecordSet* pRecordSet, CScrCollTableData* pTable)
    : CScrStatViewBase(pPane, rect, CStr(u"SVT 1-D Stat Report Model"), item.GetTitle(), pRecordSet, pTable),
      m_Item(item)
{
    Start();
}

std::unique_ptr<CReportParamTable> CScrRpt1DStatView::MakeTable(CReportTypeData* pPage, CReportModel& model) const
{
    return m_Item.MakeResultsTable(pPage, nullptr, model);
}

void CScrRpt1DStatView::Fill(CReportParamTable& table, CReportModel& model, const CScrRecordSet* pRecordSet,
                             CScrCollTableData* pTable) const
{
    m_Item.FillResults(nullptr, table, nullptr, model, pRecordSet, pTable, false, CStr(u" "));
}

CScrRpt2DStatView::CScrRpt2DStatView(CScrRpt2DStat& item, CWnd* pPane, const CRect& rect,
                                     const CScrRecordSet* pRecordSet, CScrCollTableData* pTable)
    : CScrStatViewBase(pPane, rect, CStr(u"SVT 2-D Stat Report Model"), item.GetTitle(), pRecordSet, pTable),
      m_Item(item)
{
    Start();
}

std::unique_ptr<CReportParamTable> CScrRpt2DStatView::MakeTable(CReportTypeData* pPage, CReportModel& model) const
{
    return m_Item.MakeResultsTable(pPage, nullptr, model);
}

void CScrRpt2DStatView::Fill(CReportParamTable& table, CReportModel& model, const CScrRecordSet* pRecordSet,
                             CScrCollTableData* pTable) const
{
    m_Item.FillResults(nullptr, table, nullptr, model, pRecordSet, pTable, false, CStr(u" "));
}
