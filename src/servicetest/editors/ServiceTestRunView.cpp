/*
 * Shows the reports of a run's test file on the run page, in one pane or in two with a movable
 * boundary. The constructor lists the enabled reports; ShowReport builds the views of the chosen
 * one, and ShowUpperEntry and ShowLowerEntry put the selected entries into the host windows.
 * LayoutPanes places those hosts by the shared fraction m_fraction, using the arithmetic of
 * SRunPaneLayout. The mouse handlers change the fraction on release and store it in the private
 * settings, from where the next page reads it.
 */
#include "servicetest/editors/ServiceTestRunView.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/Defaults.h"
#include "core/SettingsFile.h"
#include "platform/ui/MouseTrack.h"
#include "scriptreports/ScrRpt.h"
#include "scriptreports/ScrRptList.h"
#include "scriptreports/editors/ScrRptDataView.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrReportOpt.h"
#include "servicetest/ScrSample.h"
#include "servicetest/editors/ServiceTestAnalysisState.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVListBoxField.h"

namespace {

const char16_t* const kBodyPosKey = u"BodyPos";
// The side margin and the top edge of the panes, in pixels. InBand and MoveTo contain the same top
// edge as a literal 35, so the values must change together.
constexpr int kMargin = 15;
constexpr int kPaneTop = 35;

} // namespace

// ---- the panes' arithmetic --------------------------------------------------------------------------

double SRunPaneLayout::Clamp(double fraction)
{
    if (!(fraction >= kMin))   // also a value that is no number
        return kMin;
    return fraction > kMax ? kMax : fraction;
}

// Reads a stored fraction. Text that does not start with a number gives 0.5, and the result is
// clamped. Text after the number is ignored, so "0.7x" gives 0.7 before clamping.
double SRunPaneLayout::Parse(const CStr& text)
{
    const std::string s = text.ToUtf8();
    const char* pBegin = s.data();
    // from_chars does not skip leading blanks itself.
    while (pBegin < s.data() + s.size() && (*pBegin == ' ' || *pBegin == '\t'))
        ++pBegin;
    double value = 0.5;
    const auto result = std::from_chars(pBegin, s.data() + s.size(), value);
    if (result.ec != std::errc())
        value = 0.5;
    return Clamp(value);
}

// Writes six decimals with a point whatever the locale, the form Parse reads back: 0.5 becomes
// "0.500000".
CStr SRunPaneLayout::Format(double fraction)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, fraction, std::chars_format::fixed, 6);
    return CStr::FromUtf8(std::string(buffer, result.ptr));
}

// Tells whether y lies on the grip between the panes, ten pixels high. With a view height of 474
// and a fraction of 0.5, b is 202 and the grip covers 237 to 246, inside the gap that Place leaves
// from 235 to 250. Height 0 means there is nothing to grab.
bool SRunPaneLayout::InBand(int nViewHeight, double fraction, int y)
{
    if (nViewHeight == 0)
        return false;
    const int b = static_cast<int>((nViewHeight - 70) * fraction);
    return y >= b + 35 && y <= b + 44;
}

double SRunPaneLayout::MoveTo(int y, int H, double fraction)
{
    const int nUpper = static_cast<int>((H - 74) * fraction);
    const int nLower = static_cast<int>((H - 74) * (1.0 - fraction));
    const int nWhole = nUpper + nLower + 14;
    // A very low window leaves no height to divide by: H 60 with fraction 0.5 gives -7 - 7 + 14 =
    // 0. The old fraction is then kept.
    if (nWhole <= 0)
        return Clamp(fraction);
    return Clamp(static_cast<double>(y - 35) / nWhole);
}

// Here height is the client height less 60. A client of 474 passes 414, so h is 400; at fraction
// 0.5 the upper pane runs from 35 to 235 and the lower from 250 to 450. A single pane takes the
// whole height, 35 to 449, and the lower rectangle is empty.
void SRunPaneLayout::Place(int width, int height, double fraction, bool bTwoPanes, CRect& upper, CRect& lower)
{
    const int w = width - 2 * kMargin;
    if (!bTwoPanes) {
        upper = CRect(kMargin, kPaneTop, kMargin + w, kPaneTop + height);
        lower = CRect();
        return;
    }
    const int h = height - 14;
    const int nUpper = static_cast<int>(h * fraction);
    const int nLowerTop = static_cast<int>(h * fraction + 50);
    upper = CRect(kMargin, kPaneTop, kMargin + w, kPaneTop + nUpper);
    lower = CRect(kMargin, nLowerTop, kMargin + w, nLowerTop + static_cast<int>(h * (1.0 - fraction)));
}

// ---- the result body ----------------------------------------------------------------------------------

CScrResultBody::CScrResultBody(CWnd* pParent) : CZVDrawView(pParent, CRect(0, 0, 0, 0), RGB(255, 255, 255)) {}

CScrResultBody::~CScrResultBody()
{
    ClearPanes();
}

// Releases one pane. The window handle is kept beside the pointer because a view deletes itself
// with its window: the handle can still be tested when the pointer may no longer be used.
void CScrResultBody::Drop(CScrRptView*& pView, HWND& hView)
{
    CScrRptView* pOld = pView;
    const HWND hOld = hView;
    // Both references are cleared before the window is destroyed, so a call arriving during the
    // destruction finds no pane.
    pView = nullptr;
    hView = nullptr;
    // A view whose window went has deleted itself already.
    if (pOld == nullptr || !::IsWindow(hOld))
        return;
    pOld->CloseEntryView();
    pOld->DestroyWindow();   // the view deletes itself with its window
}

// Drops the pane held so far before taking the new one, so the view passed in must not be the one
// already held. Null leaves the place empty.
void CScrResultBody::SetUpperPane(CScrRptView* pView)
{
    Drop(m_pUpper, m_hUpper);
    m_pUpper = pView;
    m_hUpper = pView != nullptr ? pView->GetSafeHwnd() : nullptr;
}

void CScrResultBody::SetLowerPane(CScrRptView* pView)
{
    Drop(m_pLower, m_hLower);
    m_pLower = pView;
    m_hLower = pView != nullptr ? pView->GetSafeHwnd() : nullptr;
}

void CScrResultBody::ClearPanes()
{
    Drop(m_pUpper, m_hUpper);
    Drop(m_pLower, m_hLower);
}

void CScrResultBody::Resize(UINT nType, int cx, int cy)
{
    if (CScrRptView* pUpper = GetUpperPane())
        pUpper->ResizeEntryView(nType, cx, cy);
    if (CScrRptView* pLower = GetLowerPane())
        pLower->ResizeEntryView(nType, cx, cy);
}

// ---- the page -------------------------------------------------------------------------------------------

CStr CServiceTestAnalysisStateView::ReadBodyPos()
{
    // The same "0.5" serves when there are no private settings and when the key is missing.
    CStr text(u"0.5");
    const CDefaults* pDefaults = GetDefaults();
    if (pDefaults != nullptr && pDefaults->GetPrivateSettings() != nullptr)
        ProfileGetString(*pDefaults->GetPrivateSettings(), 1, CStr(kBodyPosKey), text, 32, CStr(u"0.5"));
    return text;
}

void CServiceTestAnalysisStateView::WriteBodyPos(const CStr& text)
{
    const CDefaults* pDefaults = GetDefaults();
    if (pDefaults != nullptr && pDefaults->GetPrivateSettings() != nullptr)
        ProfileWriteStringIdx(*pDefaults->GetPrivateSettings(), 1, CStr(kBodyPosKey), text);
}

// Builds the page from the state's test file; without a state, a test or report options the report
// list stays empty. The fields must be added before AttachFields ties them to the dialog's
// controls.
CServiceTestAnalysisStateView::CServiceTestAnalysisStateView(CWnd* pFrame, CServiceTestAnalysisState* pState)
    : CZVFormView(pFrame, IDD), m_pState(pState)
{
    m_pBody = new CScrResultBody(this);
    m_hBody = m_pBody->GetSafeHwnd();
    m_fraction = SRunPaneLayout::Parse(ReadBodyPos());
    m_pReport = new CZVComboBoxField(IDC_REPORT);
    m_pUpper = new CZVListBoxField(IDC_UPPER_ENTRY);
    m_pLower = new CZVListBoxField(IDC_LOWER_ENTRY);
    AddField(m_pReport);
    AddField(m_pUpper);
    AddField(m_pLower);
    m_pUpperLabel = GetDlgItem(static_cast<int>(IDC_UPPER_LABEL));
    m_pLowerLabel = GetDlgItem(static_cast<int>(IDC_LOWER_LABEL));
    m_pUpperHost = GetDlgItem(static_cast<int>(IDC_UPPER_HOST));
    m_pLowerHost = GetDlgItem(static_cast<int>(IDC_LOWER_HOST));
    AttachFields();
    const std::shared_ptr<CScrSample> pTest = m_pState != nullptr ? m_pState->GetTestFile() : nullptr;
    if (pTest && pTest->GetReportOptions() != nullptr) {
        const CScrRptList& reports = pTest->GetReportOptions()->GetReportList();
        for (WORD i = 0; i < reports.GetCount(); ++i) {
            const CScrRpt* pReport = reports.GetAt(i);
            if (pReport != nullptr && pReport->IsOutputEnabled()) {
                m_pReport->AddString(pReport->GetTitle());
                m_Listed.push_back(i);
            }
        }
    }
    if (!m_Listed.empty())
        m_pReport->SetSelection(0, true);
    // The first report is shown by a direct call; the handlers are added only afterwards, so
    // filling the fields does not trigger them.
    ShowReport(nullptr);
    m_pReport->AddHandler<EVT_SELCHANGE>(this, &CServiceTestAnalysisStateView::ShowReport);
    m_pUpper->AddHandler<EVT_SELCHANGE>(this, &CServiceTestAnalysisStateView::ShowUpperEntry);
    m_pLower->AddHandler<EVT_SELCHANGE>(this, &CServiceTestAnalysisStateView::ShowLowerEntry);
}

// Closes the entry views, then clears the state's pointer to this page, which would otherwise be
// left dangling.
CServiceTestAnalysisStateView::~CServiceTestAnalysisStateView()
{
    CloseReportPanes();
    if (m_pState != nullptr)
        m_pState->SetRunView(nullptr);
}

// Closes the entry views but keeps the panes. The state can call this before it lets go of the
// run's files, whose data the views show.
void CServiceTestAnalysisStateView::CloseReportPanes()
{
    if (GetBody() == nullptr)
        return;
    if (CScrRptView* pView = m_pBody->GetUpperPane())
        pView->CloseEntryView();
    if (CScrRptView* pView = m_pBody->GetLowerPane())
        pView->CloseEntryView();
}

void CServiceTestAnalysisStateView::ShowChoice(CWnd* pChoice, CWnd* pLabel, bool bShow)
{
    // Disabled as well as hidden, so that a hidden list can't take keyboard input.
    for (CWnd* pWnd : {pChoice, pLabel}) {
        if (pWnd == nullptr)
            continue;
        pWnd->EnableWindow(bShow ? TRUE : FALSE);
        pWnd->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    }
}

// Rebuilds the panes for the selected report; also called directly with a null event. The old
// views go first, so they do not stay on show when the new report can't be displayed.
int CServiceTestAnalysisStateView::ShowReport(zEvent*)
{
    if (m_Listed.empty())
        return 1;
    int nChosen = m_pReport->GetSelection();
    // No selection, or one out of range, falls back to the first listed report.
    if (nChosen < 0 || nChosen >= static_cast<int>(m_Listed.size()))
        nChosen = 0;
    m_pBody->ClearPanes();
    // Switches the grip off until an entry is shown again.
    m_nViewHeight = 0;
    const std::shared_ptr<CScrSample> pTest = m_pState != nullptr ? m_pState->GetTestFile() : nullptr;
    if (!pTest || pTest->GetReportOptions() == nullptr || pTest->GetConditions() == nullptr)
        return 1;
    CScrRptList& reports = pTest->GetReportOptions()->GetReportList();
    const WORD nPosition = m_Listed[static_cast<size_t>(nChosen)];
    // The test file is fetched anew on each call, so the position noted in the constructor is
    // checked against the present list.
    CScrRpt* pReport = nPosition < reports.GetCount() ? reports.GetAt(nPosition) : nullptr;
    if (pReport == nullptr)
        return 1;
    CScrRecordDataRegistry* pRegistry = pTest->GetConditions()->GetScript().GetRecordDataRegistry();
    // Each call makes a separate view of the same report and data, which lets the two panes show
    // different entries.
    auto makeView = [&] {
        return dynamic_cast<CScrRptView*>(pReport->CreateView(m_pBody, 0, 0, 0, 0, pRegistry,
                                                              pTest->GetCollectedData(), pTest->GetSampleLog()));
    };
    m_pBody->SetEntryCount(0);
    m_pBody->SetUpperPane(makeView());
    m_pUpper->ResetContent();
    CScrRptView* pUpper = m_pBody->GetUpperPane();
    if (pUpper != nullptr && pUpper->HasEntries()) {
        ShowChoice(m_pUpper, m_pUpperLabel, true);
        m_pBody->SetEntryCount(static_cast<WORD>(pUpper->FillEntryList(m_pUpper, 0)));
        // The count may already be 2 here while the lower pane does not exist yet; LayoutPanes
        // therefore tests the panes as well as the count.
        ShowUpperEntry(nullptr);
    } else {
        ShowChoice(m_pUpper, m_pUpperLabel, false);
    }
    // A second pane is made only when there are at least two entries to set side by side.
    if (m_pBody->GetEntryCount() < 2) {
        ShowChoice(m_pLower, m_pLowerLabel, false);
    } else {
        m_pBody->SetLowerPane(makeView());
        m_pLower->ResetContent();
        CScrRptView* pLower = m_pBody->GetLowerPane();
        if (pLower != nullptr && pLower->HasEntries()) {
            ShowChoice(m_pLower, m_pLowerLabel, true);
            m_pBody->SetEntryCount(static_cast<WORD>(pLower->FillEntryList(m_pLower, 1)));
            ShowLowerEntry(nullptr);
        } else {
            ShowChoice(m_pLower, m_pLowerLabel, false);
        }
    }
    CRect client;
    GetClientRect(&client);
    // Needed for reports without entries, for which neither ShowUpperEntry nor ShowLowerEntry has
    // done the layout.
    LayoutPanes(client.Width(), client.Height() - 60);
    return 1;
}

int CServiceTestAnalysisStateView::ShowUpperEntry(zEvent*)
{
    CScrRptView* pView = m_pBody->GetUpperPane();
    if (pView == nullptr || !pView->HasEntries())
        return 1;
    pView->ShowEntry(m_pUpper, m_pUpperHost);
    CRect client;
    GetClientRect(&client);
    // A height other than 0 makes InBand answer again, so the boundary can be grabbed.
    m_nViewHeight = client.Height();
    LayoutPanes(client.Width(), client.Height() - 60);
    m_pBody->Resize(0, client.Width(), client.Height() - 151);
    return 1;
}

// The counterpart of ShowUpperEntry with its own list and host, so the lower choice leaves the
// upper entry alone.
int CServiceTestAnalysisStateView::ShowLowerEntry(zEvent*)
{
    CScrRptView* pView = m_pBody->GetLowerPane();
    if (pView == nullptr || !pView->HasEntries())
        return 1;
    pView->ShowEntry(m_pLower, m_pLowerHost);
    CRect client;
    GetClientRect(&client);
    m_nViewHeight = client.Height();
    LayoutPanes(client.Width(), client.Height() - 60);
    m_pBody->Resize(0, client.Width(), client.Height() - 151);
    return 1;
}

// Moves the host windows, not the views. Two entries or more select the split layout.
void CServiceTestAnalysisStateView::LayoutPanes(int width, int height)
{
    const bool bTwo = m_pBody->GetEntryCount() >= 2;
    CRect upper;
    CRect lower;
    SRunPaneLayout::Place(width, height, m_fraction, bTwo, upper, lower);
    if (!bTwo) {
        if (m_pLowerHost != nullptr)
            m_pLowerHost->ShowWindow(SW_HIDE);
        if (m_pBody->GetUpperPane() != nullptr && m_pUpperHost != nullptr) {
            m_pUpperHost->MoveWindow(upper, TRUE);
            m_pUpperHost->Invalidate(TRUE);
        }
        return;
    }
    if (m_pBody->GetUpperPane() != nullptr && m_pUpperHost != nullptr)
        m_pUpperHost->MoveWindow(upper, TRUE);
    if (m_pBody->GetLowerPane() != nullptr && m_pLowerHost != nullptr) {
        m_pLowerHost->MoveWindow(lower, TRUE);
        // The host may still be hidden from an earlier report with a single pane.
        m_pLowerHost->ShowWindow(SW_SHOW);
    }
}

void CServiceTestAnalysisStateView::OnSize(UINT nType, int cx, int cy)
{
    CZVFormView::OnSize(nType, cx, cy);
    // Size messages can arrive while there is no body to lay out.
    if (GetBody() == nullptr)
        return;
    // The grip follows the new height only when the lower pane has entries.
    if (CScrRptView* pLower = m_pBody->GetLowerPane(); pLower != nullptr && pLower->HasEntries())
        m_nViewHeight = cy;
    LayoutPanes(cx, cy - 60);
    m_pBody->Resize(nType, cx, cy);
}

void CServiceTestAnalysisStateView::OnViewMouseMove(UINT, CPoint point)
{
    // During a drag the flag stays set even when the pointer leaves the grip, which keeps the
    // sizing cursor.
    m_bInBand = m_bDragging || SRunPaneLayout::InBand(m_nViewHeight, m_fraction, point.y);
    platform::SetCursor(platform::LoadCursor(m_bInBand ? IDC_SIZENS : IDC_ARROW));
}

void CServiceTestAnalysisStateView::OnViewLButtonDown(UINT, CPoint point)
{
    // Relies on the flag from the last mouse move; a press off the grip does nothing.
    if (!m_bInBand || m_bDragging)
        return;
    m_DragOrigin = point;
    CRect client;
    GetClientRect(&client);
    m_DragClient = CSize(client.Width(), client.Height());
    platform::SetCursor(platform::LoadCursor(IDC_SIZENS));
    m_bDragging = true;
    // With the capture, the button's release reaches this page even outside its window.
    platform::SetCapture(this);
}

void CServiceTestAnalysisStateView::OnViewLButtonUp(UINT, CPoint point)
{
    if (m_bDragging) {
        m_bDragging = false;
        platform::ReleaseCapture();
        // The panes move once, on release, not during the drag. The move comes before the write
        // because it computes the fraction that is stored.
        MoveBoundary(point.y);
        WriteBodyPos(SRunPaneLayout::Format(m_fraction));
    }
    m_bInBand = false;
    platform::SetCursor(platform::LoadCursor(IDC_ARROW));
}

void CServiceTestAnalysisStateView::MoveBoundary(int y)
{
    CRect client;
    GetClientRect(&client);
    // MoveTo takes the full client height, while LayoutPanes below expects it less 60.
    m_fraction = SRunPaneLayout::MoveTo(y, client.Height(), m_fraction);
    LayoutPanes(client.Width(), client.Height() - 60);
    m_pBody->Resize(0, client.Width(), client.Height() - 151);
}
