#include "ui/statemachine/WizzardView.h"

#include "ui/ZVViewFrame.h"
#include "ui/statemachine/InstrumentSystemFrame.h"
#include "ui/statemachine/WizzardButtonView.h"
#include "ui/statemachine/WizzardState.h"

CWizzardView::CWizzardView(CZVViewFrame* pFrame, CWizzardHandler* pHandler)
    : CZVFrameInterface(pFrame), m_pFrame(pFrame), m_pHandler(pHandler)
{
}

CWizzardView::~CWizzardView()
{
    ClearStateView();
    if (m_pHandler)
        m_pHandler->DetachWizardView();
    m_pHandler = nullptr;
}

bool CWizzardView::CanTakeFocus()
{
    return m_pStateView != nullptr && m_pStateView->CanTakeFocus();
}

void CWizzardView::Refresh()
{
    if (NeedsNewView())
        SetStateView(m_pHandler ? m_pHandler->CreateStateView(this) : nullptr);
}

void CWizzardView::ClearStateView()
{
    if (m_pStateView) {
        if (m_pFrame)
            m_pFrame->RemoveView(m_pStateView);
        m_pStateView = nullptr;
    }
    if (m_pStateWindow) {
        CWnd* pWindow = m_pStateWindow;
        m_pStateWindow = nullptr;
        if (::IsWindow(pWindow->GetSafeHwnd()))
            pWindow->DestroyWindow();
    }
}

void CWizzardView::SetStateView(CZVFrameInterface* pView)
{
    ClearStateView();
    m_pStateView = pView;
    if (pView) {
        pView->CreateTabField();
        if (m_pFrame)
            m_pFrame->AddView(pView, 1);
        m_pStateWindow = pView->GetViewWindow();
        if (m_pFrame) {
            CWizzardButtonView* pButtons = m_pHandler ? m_pHandler->GetButtonView() : nullptr;
            if (pButtons)
                m_pFrame->SetActiveView(pButtons);
            else
                m_pFrame->SetActiveView(this);
            if (CZVFrameInterface* pActive = m_pFrame->GetView())
                pActive->FocusView();
        }
    }
    if (m_pStateWindow) {
        if (auto* pFrame = dynamic_cast<CInstrumentSystemFrame*>(m_pFrame)) {
            const CRect& area = pFrame->GetStateArea();
            if (area.left != 0 || area.top != 0 || area.right != 0 || area.bottom != 0)
                MoveStateView(area, TRUE);
        }
    }
}

void CWizzardView::MoveStateView(const CRect& rect, BOOL bRepaint)
{
    if (m_pStateWindow && ::IsWindow(m_pStateWindow->GetSafeHwnd()))
        m_pStateWindow->MoveWindow(rect, bRepaint);
}
