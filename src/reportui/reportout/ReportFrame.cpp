/*
 * Turns a finished report model into output: a visible frame with a tab per selected report, or a
 * hidden frame that prints or saves the reports and is then closed. OutputReportModel settles the
 * kind, lets CreateReportWindow build the frame and its view, and then hands the work to the view.
 * The selection flags in m_flags run parallel to the pages of the model, and index i means the
 * same report in both. Selecting, hiding and deleting first ask which report to show next, then
 * change the flags and the tabs, and activate a report last. The two list hooks have to be
 * installed before the first frame is made for that frame to be listed.
 */
#include "reportui/reportout/ReportFrame.h"

#include <QApplication>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "core/Logger.h"
#include "core/Seams.h"
#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Message.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/WinConst.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportStream.h"
#include "reportui/RSysSplitterWnd.h"
#include "reportui/ReportTypeWin.h"
#include "reportui/RptDefStyleDialog.h"
#include "reportui/reportout/RSysView.h"
#include "reportui/reportout/TBRptSel.h"
#include "storage/ReportDest.h"

namespace {

// Shared by all report frames and raised before use, so the first view gets 11001, not 11000.
UINT g_nViewCounter = CReportFrame::kFirstViewId;
// The main window's list of report frames (its Window menu).
CSeamSlot<ReportFrameListHook> g_AddFrame("Report frame listing", "reportui/reportout");
CSeamSlot<ReportFrameListHook> g_RemoveFrame("Report frame unlisting", "reportui/reportout");

// Every graph remembers the view of its axes that an unzoom returns to.
void SaveGraphAxisViews(CReportTypeData& report)
{
    for (std::size_t i = 0; i < report.GetItemCount(); ++i) {
        auto* pGraph = dynamic_cast<CReportGraphData*>(report.GetItem(i));
        // Both tests must pass: an item of the graph class that reports another kind is skipped as
        // well.
        if (pGraph == nullptr || pGraph->GetKind() != CReportDataItemBase::kGraph)
            continue;
        for (std::size_t a = 0; a < pGraph->GetAxes().GetCount(); ++a)
            if (CRSGraphAxisData* pAxis = pGraph->GetAxes().GetAt(a))
                pAxis->SaveView();
    }
}

// The destination's extension of a format; none for a format without one.
const char16_t* FormatExtension(WORD nFormat)
{
    switch (nFormat) {
    case EXPORT_FILE_REP:
        return u"*.REP";
    case EXPORT_FILE_XLS:
        return u"*.XLS";
    case EXPORT_FILE_PDF:
        return u"*.PDF";
    case EXPORT_FILE_TXT:
        return u"*.TXT";
    case EXPORT_FILE_ECD:
        return u"*.ECD";
    default:
        return nullptr;
    }
}

int WheelScrollLines()
{
    // A setting of zero or less counts as 3 lines; otherwise the loop in ScrollPaneByWheel would
    // send nothing and the wheel would seem dead.
    const int n = QApplication::wheelScrollLines();
    return n > 0 ? n : 3;
}

} // namespace

CReportFrame::CReportFrame() = default;

CReportFrame::~CReportFrame()
{
    // OnDestroying normally unlists the frame and clears m_bListed; this covers a frame deleted
    // without passing through it, and the flag keeps the remove hook from being called twice.
    if (const ReportFrameListHook remove = g_RemoveFrame.Get(); m_bListed && remove)
        remove(m_pMainWnd, this);
    m_bListed = false;
    m_pBar.reset();
}

UINT CReportFrame::NextViewId() { return ++g_nViewCounter; }

bool CReportFrame::CreateViews()
{
    // The view is made by CreateReportWindow.
    return true;
}

bool CReportFrame::CreateReportWindow(CWnd* pMainWnd, std::unique_ptr<CReportModel> pModel, int nKind)
{
    m_pModel = std::move(pModel);
    // A null model becomes an empty one, so the methods that run after creation can use m_pModel
    // without a test.
    if (!m_pModel)
        m_pModel = std::make_unique<CReportModel>();
    m_nKind = nKind;
    m_pMainWnd = pMainWnd;
    const CStr title = nKind == REPORT_DEST_SCREEN ? m_pModel->GetTitle() : CStr(u"Reports");
    if (!CreateChild(CRect(), title))
        return false;
    m_pView = new CRSysView(this);
    if (nKind == REPORT_DEST_SCREEN)
        m_pBar = std::make_unique<CTBRptSel>(this);
    // m_bListed is set only when an add hook was really called, and the remove hook is called only
    // for a listed frame, so the two calls pair up.
    if (const ReportFrameListHook add = g_AddFrame.Get()) {
        add(m_pMainWnd, this);
        m_bListed = true;
    }
    if (nKind == REPORT_DEST_SCREEN) {
        CreateScreenWindows();
        return true;
    }
    // Printer and file frames get an empty rectangle, as they are not shown. On failure the
    // pointer is cleared because the other methods take a null m_pView to mean that there is no
    // view. The frame window is left to the caller to destroy.
    if (!m_pView->CreateView(this, CRect(), NextViewId())) {
        delete m_pView;
        m_pView = nullptr;
        return false;
    }
    AddAllReports();
    return true;
}

void CReportFrame::AddAllReports()
{
    for (std::size_t i = 0; i < m_pModel->GetPageCount(); ++i) {
        CReportTypeData* pReport = m_pModel->GetPage(i);
        if (pReport == nullptr)
            continue;
        // The axes are saved before the view gets the report, so an unzoom returns to the axes as
        // the model delivered them.
        SaveGraphAxisViews(*pReport);
        // The flags grow to the page's index, not by one, because empty pages are skipped above.
        // With page 0 empty and page 1 present the result is {0, 1}, still in step with the pages.
        if (m_flags.size() <= i)
            m_flags.resize(i + 1, 0);
        m_flags[i] = 1;
        m_pView->AddReport(pReport);
    }
}

void CReportFrame::CreateScreenWindows()
{
    // A size change that arrives before the bar is measured then reserves no room for it. The size
    // also stays zero when the bar cannot be created, and the view keeps the whole width.
    m_barSize = CSize();
    CRect client;
    GetClientRect(&client);
    if (!m_pView->CreateView(this, client, NextViewId())) {
        delete m_pView;
        m_pView = nullptr;
        return;
    }
    AddAllReports();
    if (m_pModel->GetPageCount() > 0)
        m_pView->ActivateReport(m_pModel->GetPage(0));
    if (!m_pBar->Create(CTBRptSel::kTemplateId, this)) {
        m_pBar.reset();
        return;
    }
    CRect barClient;
    m_pBar->GetClientRect(&barClient);
    m_barSize = CSize(barClient.Width(), barClient.Height());
    // A child bar not laid out yet has the size of its template.
    if (m_barSize.cx <= 0 || m_barSize.cy <= 0)
        m_barSize = platform::TemplateSizeInPixels(CTBRptSel::kTemplateId);
    m_pBar->ShowWindow(SW_SHOW);
    GetClientRect(&client);
    // The frame itself has not changed size, so the layout that makes room for the bar is run by
    // hand.
    OnSizeChanged(0, client.Width(), client.Height());
}

void CReportFrame::OnSizeChanged(UINT, int cx, int cy)
{
    // The view reaches 3 pixels under the left edge of the bar. With cx = 800 and a bar of 150 the
    // view spans 0 to 653 and the bar starts at 650. In a frame narrower than the bar the view's
    // width stops at 0 instead of going negative.
    const int w = m_barSize.cx;
    if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr)
        m_pView->MoveWindow(0, 0, std::max(0, cx - w + 3), cy, TRUE);
    if (m_pBar && m_pBar->GetSafeHwnd() != nullptr)
        m_pBar->MoveWindow(cx - w, 0, w, cy, TRUE);
}

void CReportFrame::ScrollPaneByWheel(CWnd* pPane, short zDelta)
{
    if (pPane == nullptr || pPane->GetSafeHwnd() == nullptr)
        return;
    constexpr int kWheelDelta = 120;
    // The division drops partial notches. A delta of 120 gives 1 and scrolls by the system's line
    // count, -360 gives 3 and scrolls three pages down, and 60 gives 0 but still takes the line
    // branch.
    const int nNotches = std::abs(zDelta / kWheelDelta);
    if (nNotches < 2) {
        const UINT nCode = zDelta > 0 ? SB_LINEUP : SB_LINEDOWN;
        for (int i = WheelScrollLines(); i > 0; --i)
            pPane->SendMessage(WM_VSCROLL, MAKEWPARAM(nCode, 0), 0);
        return;
    }
    const UINT nCode = zDelta > 0 ? SB_PAGEUP : SB_PAGEDOWN;
    for (int i = 0; i < nNotches; ++i)
        pPane->SendMessage(WM_VSCROLL, MAKEWPARAM(nCode, 0), 0);
}

BOOL CReportFrame::OnMouseWheel(UINT nFlags, short zDelta, int x, int y)
{
    CRSysSplitterWnd* pSplitter = m_pView != nullptr ? m_pView->GetSplitter() : nullptr;
    if (pSplitter != nullptr) {
        CReportTypeWin* pUpper = pSplitter->GetUpperPane();
        CReportTypeWin* pLower = pSplitter->GetLowerPane();
        // Only the height of the pointer counts, in screen coordinates like the window rectangle,
        // so the wheel also works with the pointer beside a pane. Both edges are included; on a
        // shared edge the upper pane wins because it is tested first.
        auto contains = [y](CWnd* pPane) {
            if (pPane == nullptr || pPane->GetSafeHwnd() == nullptr)
                return false;
            CRect rect;
            pPane->GetWindowRect(&rect);
            return y >= rect.top && y <= rect.bottom;
        };
        if (contains(pUpper))
            ScrollPaneByWheel(pUpper, zDelta);
        else if (contains(pLower))
            ScrollPaneByWheel(pLower, zDelta);
    }
    return CZVViewFrame::OnMouseWheel(nFlags, zDelta, x, y);
}

bool CReportFrame::TakesMenuCommand(UINT nId) const
{
    // Keep these ids in step with OnCmdMsg, which handles the same three.
    return nId == CRSysView::ID_FILE_SAVE || nId == CRSysView::ID_FILE_SAVE_AS || nId == CRSysView::ID_FILE_PRINT;
}

BOOL CReportFrame::OnCmdMsg(UINT id, int code)
{
    // Save is turned into Save As, so both reach the view as the same command. It is posted, so
    // the view acts on it after this handler has returned.
    UINT nForward = 0;
    if (id == CRSysView::ID_FILE_SAVE || id == CRSysView::ID_FILE_SAVE_AS)
        nForward = CRSysView::ID_FILE_SAVE_AS;
    else if (id == CRSysView::ID_FILE_PRINT)
        nForward = CRSysView::ID_FILE_PRINT;
    if (nForward == 0)
        return CZVViewFrame::OnCmdMsg(id, code);
    // The frame's own reports, never the main window's file: the command
    // ends here.
    if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr)
        m_pView->PostMessage(WM_COMMAND, nForward, 0);
    return TRUE;
}

// On deactivation the registration is cleared only if it still names this frame. Another report
// frame may have registered itself by then, and its entry must survive.
void CReportFrame::OnActivated(BOOL bActivate, CWnd* pActivated, CWnd* pDeactivated)
{
    CZVViewFrame::OnActivated(bActivate, pActivated, pDeactivated);
    if (bActivate && m_nKind == REPORT_DEST_SCREEN)
        SetReportSystemWindow(GetSafeHwnd());
    else if (!bActivate && GetReportSystemWindow() == GetSafeHwnd())
        SetReportSystemWindow(nullptr);
}

void CReportFrame::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    CRSysSplitterWnd* pSplitter = m_pView != nullptr ? m_pView->GetSplitter() : nullptr;
    CReportTypeWin* pBody = pSplitter != nullptr ? pSplitter->GetLowerPane() : nullptr;
    if (pBody != nullptr && pBody->GetSafeHwnd() != nullptr)
        pBody->ScrollByKey(key);
    CZVViewFrame::OnKeyDown(key, repeat, flags);
}

// The registration is compared by window handle, so this has to happen while the frame still has
// its handle. Clearing m_bListed tells the destructor that the frame is already off the list. Only
// the bar's window goes here; the bar object lives until the destructor.
void CReportFrame::OnDestroying()
{
    if (GetReportSystemWindow() == GetSafeHwnd())
        SetReportSystemWindow(nullptr);
    if (const ReportFrameListHook remove = g_RemoveFrame.Get(); m_bListed && remove)
        remove(m_pMainWnd, this);
    m_bListed = false;
    if (m_pBar && m_pBar->GetSafeHwnd() != nullptr)
        m_pBar->DestroyWindow();
    CZVViewFrame::OnDestroying();
}

int CReportFrame::IndexOf(const CReportTypeData* pReport) const
{
    if (pReport == nullptr || !m_pModel)
        return -1;
    for (std::size_t i = 0; i < m_pModel->GetPageCount(); ++i)
        if (m_pModel->GetPage(i) == pReport)
            return static_cast<int>(i);
    return -1;
}

bool CReportFrame::IsReportSelected(const CReportTypeData* pReport) const
{
    const int i = IndexOf(pReport);
    // A page beyond the end of the flags counts as not selected, since the flags grow only as far
    // as needed.
    return i >= 0 && static_cast<std::size_t>(i) < m_flags.size() && m_flags[i] == 1;
}

CReportTypeData* CReportFrame::ReportToActivate(const CReportTypeData* pA, bool bFromFirst) const
{
    // Picks by the report the view shows now, so callers ask before they touch the tabs. With
    // pages A, B, C and B shown, a change to C gives B, and a change to B gives its left neighbour
    // A. With A shown, a change to A gives B, or null if A is the only page. When no page is
    // current the result is the first page if bFromFirst is set, else null. The neighbour may be
    // an unselected page.
    CReportTypeData* p = bFromFirst && m_pModel->GetPageCount() > 0 ? m_pModel->GetPage(0) : nullptr;
    const std::size_t n = m_pModel->GetPageCount();
    for (std::size_t i = 0; i < n; ++i) {
        CReportTypeData* pReport = m_pModel->GetPage(i);
        if (!m_pView->IsCurrentReport(pReport))
            continue;
        if (pReport != pA)
            return pReport;
        if (i > 0)
            return m_pModel->GetPage(i - 1);
        return n > 1 ? m_pModel->GetPage(1) : nullptr;
    }
    return p;
}

void CReportFrame::SelectReport(CReportTypeData* pReport)
{
    const int index = IndexOf(pReport);
    if (m_pView == nullptr || index < 0)
        return;
    CReportTypeData* p = ReportToActivate(pReport, true);
    m_pView->ShowNoSelection();
    if (m_flags.size() <= static_cast<std::size_t>(index))
        m_flags.resize(index + 1, 0);
    m_flags[index] = 1;
    // The tabs are rebuilt from all the flags, so the reports are added in page order, not in the
    // order they were selected.
    for (std::size_t i = 0; i < m_pModel->GetPageCount(); ++i)
        if (i < m_flags.size() && m_flags[i] == 1)
            m_pView->AddReport(m_pModel->GetPage(i));
    // The report just selected is shown when the one that was shown before
    // is hidden (or none was): a new tab never stays behind an empty pane.
    m_pView->ActivateReport(IsReportSelected(p) ? p : pReport);
}

void CReportFrame::HideReport(CReportTypeData* pReport)
{
    const int index = IndexOf(pReport);
    if (m_pView == nullptr || index < 0)
        return;
    // The page stays in the model and only its flag is cleared, so SelectReport can bring it back.
    // Nothing is activated when the neighbour is missing or is itself not selected.
    CReportTypeData* p = ReportToActivate(pReport, false);
    if (static_cast<std::size_t>(index) < m_flags.size())
        m_flags[index] = 0;
    m_pView->ShowSelectedReports();
    if (IsReportSelected(p))
        m_pView->ActivateReport(p);
}

void CReportFrame::DeleteReport(CReportTypeData* pReport)
{
    const int index = IndexOf(pReport);
    if (m_pView == nullptr || index < 0)
        return;
    CReportTypeData* p = ReportToActivate(pReport, false);
    // The view drops its tabs before the page leaves the model. The flag is erased rather than
    // cleared, because removing the page moves the later ones down by one: with flags {1, 0, 1},
    // deleting page 0 leaves {0, 1} for the two that remain.
    m_pView->ShowNoSelection();
    if (static_cast<std::size_t>(index) < m_flags.size())
        m_flags.erase(m_flags.begin() + index);
    m_pModel->RemovePage(pReport);
    for (std::size_t i = 0; i < m_pModel->GetPageCount(); ++i)
        if (i < m_flags.size() && m_flags[i] == 1)
            m_pView->AddReport(m_pModel->GetPage(i));
    if (m_pModel->GetPageCount() > 0 && p != nullptr)
        m_pView->ActivateReport(p);
}

void CReportFrame::RefreshStyles()
{
    if (m_pView == nullptr)
        return;
    EditDefaultStyles(this);
    for (std::size_t i = 0; i < m_pModel->GetPageCount(); ++i) {
        CReportTypeData* pReport = m_pModel->GetPage(i);
        // Only the report being shown is drawn anew with the edited styles.
        if (m_pView->IsCurrentReport(pReport)) {
            m_pView->ShowReport(pReport);
            break;
        }
    }
}

void CReportFrame::PrintToDefaultPrinter()
{
    if (m_pView != nullptr)
        m_pView->PrintToDefaultPrinter();
}

// ---- the output routine --------------------------------------------------------------------------

CFileSpec MakeReportTarget(const CReportDest& dest, const CFileSpec& sampleFile)
{
    CFileSpec target(dest.GetFileSpec());
    // Everything from the star on is replaced by the sample's name: "A*B" with the sample RUN
    // gives "ARUN". A name without a star is kept, so several samples sent to it share one target.
    const std::u16string base = target.GetName().ToU16String();
    const std::size_t star = base.find(u'*');
    if (star != std::u16string::npos)
        target.SetBaseName(CStr(base.substr(0, star)) + sampleFile.GetName());
    // A name that already carries the format's extension in another letter
    // case keeps it: on a case-sensitive file system "RUN.ecd" and "RUN.ECD"
    // are two files, and the caller looks for the one it named.
    if (dest.GetKind() == REPORT_DEST_FILE)
        if (const char16_t* ext = FormatExtension(dest.GetFormat());
            ext != nullptr && !target.HasExtensionOf(CStr(ext)))
            target.SetExtension(CStr(ext));
    return target;
}

void OutputReportModel(CWnd* pMainWnd, std::unique_ptr<CReportModel> pModel, const CReportDest& dest,
                       const CFileSpec& sampleFile)
{
    // A kind the program does not know shows the reports rather than
    // making a frame that nobody sees.
    int nKind = dest.GetKind();
    // This relies on REPORT_DEST_FILE being the highest known kind.
    if (nKind > REPORT_DEST_FILE)
        nKind = REPORT_DEST_SCREEN;
    auto* pFrame = new CReportFrame;
    if (!pFrame->CreateReportWindow(pMainWnd, std::move(pModel), nKind)) {
        // A frame whose window exists goes with it; one without is ours.
        if (pFrame->GetSafeHwnd() != nullptr)
            pFrame->DestroyWindow();
        else
            delete pFrame;
        return;
    }
    CFileSpec target = MakeReportTarget(dest, sampleFile);
    if (nKind == REPORT_DEST_PRINTER) {
        // Each copy is a print run of its own, and a count of 0 prints nothing.
        for (WORD i = 0; i < dest.GetCopies(); ++i)
            pFrame->PrintToDefaultPrinter();
    } else if (nKind == REPORT_DEST_FILE) {
        if (pFrame->GetReportView() != nullptr)
            pFrame->GetReportView()->SaveReports(target);
    }
    if (nKind != REPORT_DEST_SCREEN) {
        // Posted, not sent, so the frame is closed from the message loop after this routine has
        // finished with it.
        pFrame->PostMessage(WM_CLOSE);
        return;
    }
    // Nothing is written here. The frame just remembers a name for its reports, with the REP
    // extension whatever format the destination names.
    target.SetExtension(CStr(u"*.REP"));
    pFrame->SetFileName(target.GetPath());
    pFrame->BringWindowToTop();
    pFrame->ShowWindow(SW_SHOW);
}

void OutputReportModelCopy(CWnd* pMainWnd, CReportModel& model, const CReportDest& dest, const CFileSpec& sampleFile)
{
    // The frame owns its model: the caller's goes on being the caller's, so
    // the frame gets a copy through the report file's own form.
    auto pCopy = std::make_unique<CReportModel>();
    NReportStream::CStringSink sink;
    // If writing fails, the error is logged and no frame is made; the caller's model remains with
    // the caller either way.
    if (!model.Write(sink)) {
        LogPostError(CStr(u"The reports could not be prepared for output."));
        return;
    }
    std::istringstream source(sink.Bytes(), std::ios::in | std::ios::binary);
    pCopy->Read(source);
    // The title is carried over separately, as a screen frame takes its window title from the
    // model.
    pCopy->SetTitle(model.GetTitle());
    OutputReportModel(pMainWnd, std::move(pCopy), dest, sampleFile);
}

void InstallReportFrameList(ReportFrameListHook add, ReportFrameListHook remove)
{
    // A frame created before the add hook is set stays unlisted for good, and the remove hook is
    // not called for it either.
    g_AddFrame.Set(std::move(add));
    g_RemoveFrame.Set(std::move(remove));
}
