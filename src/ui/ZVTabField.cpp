#include "ui/ZVTabField.h"

#include "ui/ZVBaseView.h"
#include "ui/ZVFrameInterface.h"
#include "ui/ZVViewFrame.h"

CZVTabField::CZVTabField(CZVFrameInterface* pView, UINT nID)
    : CZVField(dynamic_cast<CZVBaseView*>(pView), nID), m_pInterface(pView), m_Brush(GetSysColor(COLOR_BTNFACE))
{
    CWnd* pParent = pView ? pView->GetViewWindow() : nullptr;
    if (!pParent)
        return;
    CRect rect;
    if (nID == IDC_TAB_END) {
        CRect client;
        pParent->GetClientRect(&client);
        rect = CRect(client.right, client.bottom, client.right, client.bottom);
    }
    if (!Create(nullptr, u"TAB", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, pParent, nID))
        return;
    // The start stop goes first in the tab order, without moving or sizing;
    // a new window is last already, which is where the end stop belongs.
    if (nID == IDC_TAB_START)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

CZVTabField::~CZVTabField() = default;

bool CZVTabField::Attach(CZVBaseView* /*pView*/)
{
    return GetWindow() != nullptr;
}

CWnd* CZVTabField::GetWindow()
{
    return ::IsWindow(GetSafeHwnd()) ? this : nullptr;
}

void CZVTabField::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    auto* pFrame = m_pInterface ? dynamic_cast<CZVViewFrame*>(m_pInterface->GetOwnerFrame()) : nullptr;
    if (!pFrame)
        return;
    // The stop's own view is the one the focus leaves.
    pFrame->SetActiveView(m_pInterface);
    if (GetID() == IDC_TAB_END)
        pFrame->FocusNextView();
    else
        pFrame->FocusPreviousView();
}

BOOL CZVTabField::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    if (pDC)
        pDC->FillRect(rect, &m_Brush);
    return TRUE;
}
