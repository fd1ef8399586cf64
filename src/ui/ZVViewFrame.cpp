/*
 * Runs an MDI child frame that holds several views and decides which of them has the keys.
 * CreateChild makes the window and then calls CreateViews, which derived frames override to build
 * their views. m_Views gives the Tab order and may contain null places, so the loops that call
 * into views test for them; m_pActiveView is where MoveFocus starts and what Activate and
 * OnNcActivate give the focus to. Window messages go to the base class and to virtual hooks, in an
 * order that matters when the frame closes. The list holds bare pointers, so a view must be taken
 * out with RemoveView before it is destroyed.
 */
#include "ui/ZVViewFrame.h"

#include <algorithm>

#include "platform/ui/App.h"
#include "ui/ZVFrameInterface.h"

namespace {
// CreateStatusBar and OnSize both place the bar with this height.
constexpr int kStatusBarHeight = 23;
constexpr UINT kStatusBarId = 0xE801;
} // namespace

CZVViewFrame::CZVViewFrame() : m_background(GetSysColor(COLOR_BTNFACE)) {}

CZVViewFrame::~CZVViewFrame() = default;

bool CZVViewFrame::CreateChild(const CRect& rect, const CStr& strTitle)
{
    m_bCreated = 1;
    const CRect place = rect.Width() == 0 && rect.Height() == 0 ? CFrameWnd::rectDefault : rect;
    auto* pMain = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    // No window exists yet on this return, so the frame object is still there for the caller to
    // dispose of.
    if (!pMain)
        return false;
    if (!Create(nullptr, strTitle.GetString(), kFrameStyle, place, pMain))
        return false;
    // The initial update of the views that exist already; nothing is shown.
    for (CZVFrameInterface* pView : m_Views)
        if (pView)
            if (auto* pWnd = dynamic_cast<CView*>(pView->GetViewWindow()))
                pWnd->OnInitialUpdate();
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    // The handle is copied because a failing CreateViews may have destroyed the window and with it
    // this object; m_hWnd could not be read then.
    const HWND hWnd = m_hWnd;
    if (CreateViews())
        return true;
    // The frame goes with its window (it deletes itself then), once: a frame
    // whose window CreateViews already destroyed is gone already.
    if (::IsWindow(hWnd))
        DestroyWindow();
    return false;
}

void CZVViewFrame::KeepInsideClientArea()
{
    CWnd* pHolder = GetParent();
    if (pHolder == nullptr || IsZoomed() || IsIconic())
        return;
    CRect area;
    pHolder->GetClientRect(&area);
    CRect rect;
    GetWindowRect(&rect);
    // A child window is moved in its parent's client coordinates, while GetWindowRect gives screen
    // coordinates.
    pHolder->ScreenToClient(&rect);
    if (area.Width() <= 0 || area.Height() <= 0)
        return;
    // The size is capped before the position, which keeps the upper bound of the clamp from going
    // below 0. In an area 800 wide, a frame 500 wide at x 400 moves to 300; one 1000 wide becomes
    // 800 wide at x 0.
    const int nWidth = std::min(rect.Width(), static_cast<int>(area.Width()));
    const int nHeight = std::min(rect.Height(), static_cast<int>(area.Height()));
    const int x = std::clamp(static_cast<int>(rect.left), 0, static_cast<int>(area.Width()) - nWidth);
    const int y = std::clamp(static_cast<int>(rect.top), 0, static_cast<int>(area.Height()) - nHeight);
    if (x != rect.left || y != rect.top || nWidth != rect.Width() || nHeight != rect.Height())
        MoveWindow(x, y, nWidth, nHeight, TRUE);
}

bool CZVViewFrame::CreateViews()
{
    return false;
}

bool CZVViewFrame::CreateStatusBar()
{
    if (m_pStatusBar)
        return true;
    auto pBar = std::make_unique<CStatusBarCtrl>();
    CRect client;
    GetClientRect(&client);
    const CRect rect(0, client.bottom - kStatusBarHeight, client.right, client.bottom);
    // The bar is stored only after its window exists, so after a failure m_pStatusBar stays null
    // and a later call can try again. With CCS_NORESIZE the bar does not size itself; OnSize does
    // that.
    if (!pBar->Create(WS_CHILD | WS_VISIBLE | CCS_BOTTOM | CCS_NORESIZE, rect, this, kStatusBarId))
        return false;
    pBar->SetSimple(TRUE);
    m_pStatusBar = std::move(pBar);
    return true;
}

void CZVViewFrame::AddView(CZVFrameInterface* pView, int nPosition)
{
    if (!pView)
        return;
    // The old place is set to null, not erased, so that the other views keep their positions.
    // Storing A at 3 in the list A, B gives null, B, null, A. A different view already at the
    // wanted position drops out of the list.
    std::replace(m_Views.begin(), m_Views.end(), pView, static_cast<CZVFrameInterface*>(nullptr));
    if (nPosition < 0) {
        m_Views.push_back(pView);
        return;
    }
    if (static_cast<size_t>(nPosition) >= m_Views.size())
        m_Views.resize(static_cast<size_t>(nPosition) + 1, nullptr);
    m_Views[static_cast<size_t>(nPosition)] = pView;
}

void CZVViewFrame::RemoveView(CZVFrameInterface* pView)
{
    if (!pView)
        return;
    std::replace(m_Views.begin(), m_Views.end(), pView, static_cast<CZVFrameInterface*>(nullptr));
    // No other view is chosen here. Until one becomes active, MoveFocus and GiveKeysTo do nothing.
    if (m_pActiveView == pView)
        m_pActiveView = nullptr;
}

void CZVViewFrame::SetStatusText(const CStr& strText)
{
    // The bar's window can be gone while its object still exists. Text set without a bar is
    // dropped, not kept for later.
    if (m_pStatusBar && ::IsWindow(m_pStatusBar->GetSafeHwnd()))
        m_pStatusBar->SetText(strText.GetString(), SB_SIMPLEID);
}

CStr CZVViewFrame::GetStatusText() const
{
    if (m_pStatusBar && ::IsWindow(m_pStatusBar->GetSafeHwnd()))
        return CStr(m_pStatusBar->GetText(SB_SIMPLEID));
    return CStr();
}

bool CZVViewFrame::MoveFocus(bool bForward)
{
    if (!m_pActiveView)
        return true;
    const auto accepts = [](CZVFrameInterface* pView) { return pView && pView->CanTakeFocus(); };
    const int nCount = static_cast<int>(m_Views.size());
    // If the active view is not in the list this stays -1, and the search covers the list from its
    // start, or from its end when going backward.
    int nActive = -1;
    for (int i = 0; i < nCount; ++i)
        if (m_Views[static_cast<size_t>(i)] == m_pActiveView)
            nActive = i;
    CZVFrameInterface* pTarget = nullptr;
    if (bForward) {
        for (int i = nActive + 1; i < nCount && !pTarget; ++i)
            if (accepts(m_Views[static_cast<size_t>(i)]))
                pTarget = m_Views[static_cast<size_t>(i)];
        // The second pass wraps around and includes the active view itself, so a single accepting
        // view gets the focus again at its other end. With A, B, C, B active and C refusing, going
        // forward tries C and then takes A.
        for (int i = 0; i < nCount && !pTarget; ++i)
            if (accepts(m_Views[static_cast<size_t>(i)]))
                pTarget = m_Views[static_cast<size_t>(i)];
    } else {
        for (int i = nActive - 1; i >= 0 && !pTarget; --i)
            if (accepts(m_Views[static_cast<size_t>(i)]))
                pTarget = m_Views[static_cast<size_t>(i)];
        for (int i = nCount - 1; i >= 0 && !pTarget; --i)
            if (accepts(m_Views[static_cast<size_t>(i)]))
                pTarget = m_Views[static_cast<size_t>(i)];
    }
    if (!pTarget)
        return false;
    // This is set before any focus moves, so a SetActiveView call made by the view as it gets the
    // focus finds nothing to change.
    m_pActiveView = pTarget;
    if (bForward)
        pTarget->FocusFirstField();
    else
        pTarget->FocusLastField();
    // The calls above choose the field; this one then puts the focus into the view, so it has to
    // come last.
    pTarget->FocusView();
    return true;
}

bool CZVViewFrame::FocusNextView()
{
    return MoveFocus(true);
}

bool CZVViewFrame::FocusPreviousView()
{
    return MoveFocus(false);
}

void CZVViewFrame::SetActiveView(CZVFrameInterface* pView)
{
    // A view that refuses the focus leaves the previous one active, so clicking such a view does
    // not change where Tab starts.
    if (!pView || pView == m_pActiveView || !pView->CanTakeFocus())
        return;
    if (std::find(m_Views.begin(), m_Views.end(), pView) != m_Views.end())
        m_pActiveView = pView;
}

void CZVViewFrame::OnViewErrorState(CZVFrameInterface* /*pView*/, bool /*bAnyError*/) {}

bool CZVViewFrame::TakesMenuCommand(UINT /*nId*/) const { return false; }

CDataContainer* CZVViewFrame::GetDataObject()
{
    return nullptr;
}

CZVFrameInterface* CZVViewFrame::GetFirstFocusView() const
{
    for (CZVFrameInterface* pView : m_Views)
        if (pView && pView->CanTakeFocus())
            return pView;
    return nullptr;
}

CZVFrameInterface* CZVViewFrame::GetLastFocusView() const
{
    for (auto it = m_Views.rbegin(); it != m_Views.rend(); ++it)
        if (*it && (*it)->CanTakeFocus())
            return *it;
    return nullptr;
}

void CZVViewFrame::GiveKeysTo(CZVFrameInterface* pView)
{
    if (pView == nullptr)
        return;
    CWnd* pWindow = pView->GetViewWindow();
    CWnd* pFocus = CWnd::GetFocus();
    // While the program is activated again no control has the focus yet: the
    // control the window gives it back to keeps it.
    if (pFocus == nullptr)
        pFocus = pWindow != nullptr ? pWindow->GetFocusInWindow() : nullptr;
    // A window is not its own child: when the view's window itself has the focus, FocusView is
    // still called to pass it on.
    if (pWindow == nullptr || pFocus == nullptr || !pWindow->IsChild(pFocus))
        pView->FocusView();
}

void CZVViewFrame::Activate()
{
    if (CMDIFrameWnd* pMain = GetMDIFrame()) {
        // A minimised frame has to be restored; activating it alone would leave it as an icon.
        if (IsIconic())
            pMain->MDIRestore(this);
        else
            pMain->MDIActivate(this);
    }
    GiveKeysTo(m_pActiveView);
}

bool CZVViewFrame::CanClose()
{
    return true;
}

void CZVViewFrame::OnClosing() {}

void CZVViewFrame::OnDestroying() {}

void CZVViewFrame::OnSizeChanged(UINT /*nType*/, int /*cx*/, int /*cy*/) {}

void CZVViewFrame::OnMoved(int /*x*/, int /*y*/) {}

void CZVViewFrame::OnActivated(BOOL /*bActivate*/, CWnd* /*pActivated*/, CWnd* /*pDeactivated*/) {}

void CZVViewFrame::OnFrameNotify(WORD /*nFlag*/, DWORD /*dwValue*/) {}

BOOL CZVViewFrame::OnMouseWheel(UINT nFlags, short zDelta, int x, int y)
{
    // The message is packed again for the default handling. The casts keep the low 16 bits of
    // signed values: a delta of -120 travels as 65416 and reads as -120 again when taken as a
    // short.
    return static_cast<BOOL>(DefWindowProc(WM_MOUSEWHEEL,
                                           MAKEWPARAM(nFlags, static_cast<WORD>(zDelta)),
                                           MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y))));
}

BOOL CZVViewFrame::OnMouseWheel(UINT nFlags, short zDelta, CPoint point)
{
    return OnMouseWheel(nFlags, zDelta, point.x, point.y);
}

BOOL CZVViewFrame::OnNcActivate(BOOL bActive)
{
    // The base handles the change first; the keys are given only on activation, and the base's
    // answer is returned unchanged.
    const BOOL bResult = CMDIChildWnd::OnNcActivate(bActive);
    if (bActive)
        GiveKeysTo(m_pActiveView);
    return bResult;
}

BOOL CZVViewFrame::EraseBackground(CDC* pDC)
{
    if (!pDC)
        return FALSE;
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(client, m_background);
    return TRUE;
}

void CZVViewFrame::OnClose()
{
    // A veto comes before the hook and the event, so neither sees a close that is refused.
    if (!CanClose())
        return;
    OnClosing();
    Raise(static_cast<CWnd*>(this), EVT_LIFECYCLE, WM_CLOSE);
    // The base call comes last because it may destroy the window, and the frame deletes itself
    // with it; nothing may touch a member afterwards.
    CMDIChildWnd::OnClose();
}

void CZVViewFrame::OnDestroy()
{
    // The hook runs before the base's handling and the event after it, so listeners hear of the
    // destruction later than the derived frame.
    OnDestroying();
    CMDIChildWnd::OnDestroy();
    Raise(static_cast<CWnd*>(this), EVT_LIFECYCLE, WM_DESTROY);
}

void CZVViewFrame::OnSize(UINT nType, int cx, int cy)
{
    CMDIChildWnd::OnSize(nType, cx, cy);
    // The bar is moved before the hook runs, so a derived frame arranging its views finds it in
    // place: at a client height of 400 its top is 377.
    if (m_pStatusBar && ::IsWindow(m_pStatusBar->GetSafeHwnd()))
        m_pStatusBar->MoveWindow(0, cy - kStatusBarHeight, cx, kStatusBarHeight, TRUE);
    OnSizeChanged(nType, cx, cy);
}

void CZVViewFrame::OnMove(int x, int y)
{
    CMDIChildWnd::OnMove(x, y);
    OnMoved(x, y);
}

void CZVViewFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivated, CWnd* pDeactivated)
{
    CMDIChildWnd::OnMDIActivate(bActivate, pActivated, pDeactivated);
    OnActivated(bActivate, pActivated, pDeactivated);
}

BOOL CZVViewFrame::OnEraseBkgnd(CDC* pDC)
{
    return EraseBackground(pDC);
}

std::vector<CAltKeyView*> CZVViewFrame::GetKeyViews()
{
    std::vector<CAltKeyView*> views;
    // Null places are skipped, but views that refuse the focus are not filtered out here.
    for (CZVFrameInterface* pView : m_Views)
        if (pView)
            views.push_back(pView);
    return views;
}

void CZVViewFrame::OnGetMinMaxInfo(MINMAXINFO* pInfo)
{
    // The base goes first, so that the frame's own limits replace whatever it set.
    CMDIChildWnd::OnGetMinMaxInfo(pInfo);
    if (pInfo)
        AdjustMinMaxInfo(pInfo);
}

void CZVViewFrame::AdjustMinMaxInfo(MINMAXINFO* pInfo)
{
    // The caller has checked pInfo. Width and height are handled separately, so a frame can limit
    // one direction only.
    if (m_rectMinTrack.Width() != 0)
        pInfo->ptMinTrackSize.x = m_rectMinTrack.Width();
    if (m_rectMinTrack.Height() != 0)
        pInfo->ptMinTrackSize.y = m_rectMinTrack.Height();
    if (m_rectMaxTrack.Width() != 0)
        pInfo->ptMaxTrackSize.x = m_rectMaxTrack.Width();
    if (m_rectMaxTrack.Height() != 0)
        pInfo->ptMaxTrackSize.y = m_rectMaxTrack.Height();
}
