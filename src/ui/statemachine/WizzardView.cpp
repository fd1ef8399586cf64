/*
 * Hosts the view of the current state inside a frame and swaps it when the state changes. Refresh
 * asks the handler for a new view, and SetStateView removes the old one, adds the new one to the
 * frame, sets the focus and fits it to the state area. Window handles are kept beside the
 * pointers, so that a window destroyed elsewhere is noticed before its object is used.
 */
#include "ui/statemachine/WizzardView.h"

#include "ui/ZVViewFrame.h"
#include "ui/statemachine/InstrumentSystemFrame.h"
#include "ui/statemachine/WizzardButtonView.h"
#include "ui/statemachine/WizzardState.h"

CWizzardView::CWizzardView(CZVViewFrame* pFrame, CWizzardHandler* pHandler)
    : CZVFrameInterface(pFrame), m_pFrame(pFrame), m_hFrame(pFrame ? pFrame->GetSafeHwnd() : nullptr),
      m_pHandler(pHandler)
{
}

bool CWizzardView::IsFrameAlive() const
{
    // Tests the stored handle, not one fetched through m_pFrame, because the frame object may
    // already be gone.
    return m_pFrame != nullptr && ::IsWindow(m_hFrame);
}

CWizzardView::~CWizzardView()
{
    ClearStateView();
    // With the frame's window gone, both frame pointers are cleared before the base destructor
    // runs.
    if (!IsFrameAlive()) {
        m_pFrame = nullptr;
        m_pOwnerFrame = nullptr;
    }
    if (m_pHandler)
        m_pHandler->DetachWizardView();
    m_pHandler = nullptr;
}

bool CWizzardView::CanTakeFocus()
{
    CZVFrameInterface* pView = GetStateView();
    return pView != nullptr && pView->CanTakeFocus();
}

void CWizzardView::Refresh()
{
    if (IsFrameAlive() && NeedsNewView())
        SetStateView(m_pHandler ? m_pHandler->CreateStateView(this) : nullptr);
}

void CWizzardView::ClearStateView()
{
    if (m_pStateView) {
        if (IsFrameAlive() && GetStateView())
            m_pFrame->RemoveView(m_pStateView);
        m_pStateView = nullptr;
    }
    if (m_pStateWindow) {
        CWnd* pWindow = m_pStateWindow;
        const HWND hWindow = m_hStateWindow;
        // The members are cleared before DestroyWindow, so a call that comes back in during
        // destruction finds no state window. The saved handle is tested because RemoveView may
        // already have destroyed the window.
        m_pStateWindow = nullptr;
        m_hStateWindow = nullptr;
        if (::IsWindow(hWindow))
            pWindow->DestroyWindow();
    }
}

void CWizzardView::SetStateView(CZVFrameInterface* pView)
{
    ClearStateView();
    m_pStateView = pView;
    if (pView) {
        pView->CreateTabField();
        if (IsFrameAlive())
            m_pFrame->AddView(pView, 1);
        m_pStateWindow = pView->GetViewWindow();
        m_hStateWindow = m_pStateWindow ? m_pStateWindow->GetSafeHwnd() : nullptr;
        if (IsFrameAlive()) {
            // The button row takes precedence as active view; the host itself is used only when
            // there is no row.
            CWizzardButtonView* pButtons = m_pHandler ? m_pHandler->GetButtonView() : nullptr;
            if (pButtons)
                m_pFrame->SetActiveView(pButtons);
            else
                m_pFrame->SetActiveView(this);
            if (CZVFrameInterface* pActive = m_pFrame->GetView())
                pActive->FocusView();
        }
    }
    if (GetStateWindow() && IsFrameAlive()) {
        if (auto* pFrame = dynamic_cast<CInstrumentSystemFrame*>(m_pFrame)) {
            const CRect& area = pFrame->GetStateArea();
            // An all-zero rectangle counts as no area set, and the view then keeps its own
            // position and size.
            if (area.left != 0 || area.top != 0 || area.right != 0 || area.bottom != 0)
                MoveStateView(area, TRUE);
        }
    }
}

void CWizzardView::MoveStateView(const CRect& rect, BOOL bRepaint)
{
    if (m_pStateWindow && ::IsWindow(m_hStateWindow))
        m_pStateWindow->MoveWindow(rect, bRepaint);
}
