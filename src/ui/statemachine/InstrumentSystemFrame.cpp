/*
 * Stacks the rows of an instrument window around its state area, passes focus and notices on to
 * them, and lets go of the views at the end. OnSizeChanged places the header from the top and the
 * bottom view, button row and status bar from the bottom up; what is left becomes m_rectStateArea,
 * which the state-view host fills. GetRowsHeight adds up the same rows for GetOpeningClientSize,
 * so a change to one row's height has to be made in both. Most methods test the view pointers
 * first, because each row may be absent.
 */
#include "ui/statemachine/InstrumentSystemFrame.h"

#include <algorithm>

#include "platform/ui/Gdi.h"
#include "ui/DialogFont.h"
#include "ui/ZVBaseView.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVDrawView.h"
#include "ui/ZVView.h"
#include "ui/statemachine/InstrumentControllerBase.h"
#include "ui/statemachine/WizzardButtonView.h"
#include "ui/statemachine/WizzardState.h"
#include "ui/statemachine/WizzardView.h"

CInstrumentSystemFrame::CInstrumentSystemFrame(CInstrumentControllerBase* pController) : m_pController(pController)
{
}

CInstrumentSystemFrame::~CInstrumentSystemFrame() = default;

// The window only lends its device context; the font measured is the dialog font. The old font is
// selected back before the context is released. With a text height of 16 and no external leading
// the result is 32.
int CInstrumentSystemFrame::GetLineHeight(CWnd* pWnd)
{
    TEXTMETRIC metrics{};
    CClientDC dc(pWnd);
    CFont* pOld = dc.SelectObject(GetDialogFont());
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(pOld);
    return 2 * (metrics.tmHeight + metrics.tmExternalLeading);
}

int CInstrumentSystemFrame::GetRowsHeight()
{
    const int h = GetLineHeight(this);
    int nHeight = 0;
    if (m_pHeaderView && ::IsWindow(m_pHeaderView->GetSafeHwnd()))
        nHeight += h + 10;
    if (m_pBottomView)
        nHeight += m_pBottomView->GetPreferredHeight();
    if (m_pButtonView) {
        // Until the status bar exists its height is taken as kStatusBarHeight, the height
        // OnSizeChanged creates it with. GetWindowRect then overwrites the rectangle with screen
        // coordinates, of which only the height is used.
        CRect bar(0, 0, 0, kStatusBarHeight);
        if (m_pStatusBar && ::IsWindow(m_pStatusBar->GetSafeHwnd()))
            m_pStatusBar->GetWindowRect(&bar);
        nHeight += h + bar.Height();
    }
    return nHeight;
}

// Only a state window that is a CScrollView can enlarge the first size. Example: a first size of
// 600 x 620, a form that needs 700 x 540 and rows of 120 give 700 wide and max(620, 660) = 660
// high.
CSize CInstrumentSystemFrame::GetOpeningClientSize()
{
    CSize size(GetInitialWidth(), GetInitialHeight());
    auto* pView = m_pWizardView ? dynamic_cast<CScrollView*>(m_pWizardView->GetStateWindow()) : nullptr;
    if (pView == nullptr || !::IsWindow(pView->GetSafeHwnd()))
        return size;
    const CSize whole = pView->GetWindowSizeForDocument();
    size.cx = std::max(size.cx, whole.cx);
    size.cy = std::max<LONG>(size.cy, whole.cy + GetRowsHeight());
    return size;
}

void CInstrumentSystemFrame::SetStatusText(const CStr& strText)
{
    // Text that arrives before the first sizing has made the bar is dropped, not kept for later.
    // Pane 255 is the one Win32 uses for a bar in simple mode, which OnSizeChanged switches on.
    if (m_pStatusBar && ::IsWindow(m_pStatusBar->GetSafeHwnd()))
        m_pStatusBar->SetText(strText.GetString(), 255);
}

// The handler is reached through the button row, so after DropButtonView a notice goes nowhere.
void CInstrumentSystemFrame::OnFrameNotify(WORD nFlag, DWORD dwValue)
{
    if (m_pButtonView)
        if (CWizzardHandler* pHandler = m_pButtonView->GetHandler())
            pHandler->OnFrameNotify(nFlag, dwValue);
}

bool CInstrumentSystemFrame::CreateViews()
{
    if (m_pController)
        m_pController->SetFrame(this);
    if (m_Views.size() < 4)
        m_Views.resize(4, nullptr);
    m_rectStateArea = CRect(0, 0, 0, 0);
    return true;
}

void CInstrumentSystemFrame::OnClosing()
{
    if (m_pController)
        m_pController->OnFrameClosing(this);
}

// Button 2 is tried before button 3. The click is posted, not sent, so its handler runs after this
// close request has been turned down. With no row, or with neither button enabled, the window may
// close.
bool CInstrumentSystemFrame::CanClose()
{
    if (!m_pButtonView)
        return true;
    for (int nButton : {2, 3}) {
        CZVButtonField* pButton = m_pButtonView->GetUsableButton(nButton);
        if (pButton && pButton->IsEnabled()) {
            pButton->PostMessage(BM_CLICK);
            return false;
        }
    }
    return true;
}

// Empties each view pointer before the controller hears of the destruction, so that it finds no
// stale view through the frame. The view list and the header and button-row pointers are only
// cleared; the host and the bottom view are also disposed of here.
void CInstrumentSystemFrame::OnDestroying()
{
    for (CZVFrameInterface*& pView : m_Views)
        pView = nullptr;
    m_pActiveView = nullptr;
    m_pHeaderView = nullptr;
    // The member is cleared before the delete, so anything that asks the frame for its host
    // meanwhile gets null and not a half-destroyed object. The bottom view below is handled the
    // same way.
    if (CWizzardView* pHost = m_pWizardView) {
        m_pWizardView = nullptr;
        delete pHost;
    }
    if (CZVFrameInterface* pBottom = m_pBottomView) {
        m_pBottomView = nullptr;
        // A bottom view that is a window goes with it; one that is not is
        // deleted here.
        if (CWnd* pWnd = pBottom->GetViewWindow(); pWnd && ::IsWindow(pWnd->GetSafeHwnd()))
            pWnd->DestroyWindow();
        else
            delete pBottom;
    }
    m_pButtonView = nullptr;
    if (m_pController)
        m_pController->OnFrameDestroyed(this);
}

// Example with cy = 600, a line height of 32 and a bottom view of 50: header 0 to 42, bottom view
// 550 to 600, button row 518 to 550, status bar 495 to 518, and so a state area from 42 to 495.
void CInstrumentSystemFrame::OnSizeChanged(UINT nType, int cx, int cy)
{
    // Set ahead of UpdateTitle, so that IsMinimized already gives the new state there. Both happen
    // for every kind of sizing; the layout below runs only for a restored or maximized window.
    m_bMinimized = nType == SIZE_MINIMIZED ? 1 : 0;
    if (m_pController)
        m_pController->UpdateTitle();
    if (nType != SIZE_RESTORED && nType != SIZE_MAXIMIZED)
        return;
    CRect rect(0, 0, cx, cy);
    m_rectStateArea = CRect(0, 0, cx, 0);
    const int h = GetLineHeight(this);
    if (m_pHeaderView && ::IsWindow(m_pHeaderView->GetSafeHwnd())) {
        rect.bottom = h + 10;
        m_rectStateArea.top = h + 10;
        m_pHeaderView->MoveWindow(rect, TRUE);
        if (auto* pRow = dynamic_cast<CZVView*>(m_pHeaderView))
            pRow->Layout();
    }
    if (m_pBottomView) {
        rect.bottom = cy;
        rect.top = cy - m_pBottomView->GetPreferredHeight();
        if (auto* pDraw = dynamic_cast<CZVDrawView*>(m_pBottomView))
            pDraw->MoveToRect(rect);
        else if (CWnd* pWnd = m_pBottomView->GetViewWindow())
            pWnd->MoveWindow(rect, TRUE);
    } else {
        rect.top = cy;
    }
    if (m_pButtonView) {
        // rect.top is now the bottom view's upper edge, or cy without one, so the row rests
        // directly on it.
        rect.bottom = rect.top;
        rect.top = rect.bottom - h;
        m_pButtonView->MoveWindow(rect, TRUE);
        m_pButtonView->Layout();
        if (m_pStatusBar && ::IsWindow(m_pStatusBar->GetSafeHwnd())) {
            CRect bar;
            m_pStatusBar->GetWindowRect(&bar);
            rect.bottom = rect.top;
            rect.top = rect.bottom - bar.Height();
            m_pStatusBar->MoveWindow(rect, TRUE);
        } else {
            // The first layout makes the bar. If Create fails, pBar frees the object and the next
            // sizing tries again; the state area leaves room for the bar either way.
            rect.bottom = rect.top;
            rect.top = rect.bottom - kStatusBarHeight;
            auto pBar = std::make_unique<CStatusBarCtrl>();
            if (pBar->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CCS_NORESIZE | CCS_BOTTOM, rect, this, 0)) {
                pBar->SetSimple(TRUE);
                m_pStatusBar = std::move(pBar);
            }
        }
        m_rectStateArea.bottom = rect.top;
    }
    if (m_pWizardView)
        m_pWizardView->MoveStateView(m_rectStateArea, TRUE);
    Invalidate(TRUE);
}

// The first candidate that qualifies ends the search: active view, state window, button row,
// header. The header therefore gets the focus only in a frame without a button row.
void CInstrumentSystemFrame::OnActivated(BOOL bActivate, CWnd*, CWnd*)
{
    if (!bActivate)
        return;
    if (m_pActiveView && m_pActiveView->CanTakeFocus()) {
        m_pActiveView->FocusView();
        return;
    }
    if (m_pWizardView && m_pWizardView->GetStateWindow() && m_pWizardView->CanTakeFocus()) {
        m_pWizardView->GetStateWindow()->SetFocus();
        return;
    }
    if (m_pButtonView) {
        m_pButtonView->FocusActiveField();
        return;
    }
    if (auto* pHeader = dynamic_cast<CZVBaseView*>(m_pHeaderView))
        pHeader->FocusActiveField();
}

// Both members are overwritten without deleting what they held, so this belongs to a frame that
// has neither view yet.
void CInstrumentSystemFrame::CreateHandlerViews(CWizzardHandler* pHandler)
{
    if (!pHandler)
        return;
    m_pButtonView = pHandler->CreateButtonView(this);
    m_pWizardView = pHandler->CreateWizardView(this);
}

void CInstrumentSystemFrame::CloseByController()
{
    if (m_pController)
        m_pController->DestroyFrameWindow();
}

void CInstrumentSystemFrame::DropButtonView(CWizzardButtonView* pView)
{
    if (m_pButtonView == pView)
        m_pButtonView = nullptr;
    if (pView)
        RemoveView(pView);
}
