/*
 * Hosts a template form as a child window of a view frame and passes news between the form's
 * fields and that frame. The constructor creates the window at once. From then on a focus change
 * makes this the frame's active view, and a field error is passed up as one state for the whole
 * view. Size, mouse and destroy messages also call virtual hooks, which do nothing until a derived
 * view overrides them.
 */
#include "ui/ZVFormView.h"

#include "platform/ui/Gdi.h"
#include "ui/DialogFont.h"
#include "ui/ZVField.h"
#include "ui/ZVTabField.h"
#include "ui/ZVViewFrame.h"

CZVFormView::CZVFormView(CWnd* pFrame, UINT nTemplateId, const CRect& rect)
    : CFormView(nTemplateId), CZVBaseView(nTemplateId), CZVFrameInterface(pFrame),
      m_background(GetSysColor(COLOR_BTNFACE))
{
    m_rectMinTrack.SetRectEmpty();
    m_rectMaxTrack.SetRectEmpty();
    // Without a frame the object stays without a window, and GetViewWindow answers null.
    if (!pFrame)
        return;
    // Messages sent during creation reach the handlers and hooks of this class only, since a
    // derived view is not yet constructed. A derived view must do its own setup after this
    // constructor.
    if (!Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, pFrame, nTemplateId))
        return;
    SetFont(GetDialogFont(), TRUE);
    // The form keeps the size of its template: in a smaller window it
    // scrolls, so that every control stays within reach.
    m_background = GetSysColor(COLOR_BTNFACE);
    if (CZVViewFrame* pViewFrame = GetViewFrame())
        pViewFrame->SetStatusText(CStr());
}

CZVFormView::~CZVFormView() = default;

BOOL CZVFormView::PreCreateWindow(DWORD& style, DWORD& exStyle)
{
    // The sunken edge from the start: a view sized to its template takes it
    // outside the template.
    exStyle |= WS_EX_CLIENTEDGE;
    return CFormView::PreCreateWindow(style, exStyle);
}

CZVViewFrame* CZVFormView::GetViewFrame() const
{
    // Null when the owner is some other kind of window; the callers test for that and then skip
    // the frame.
    return dynamic_cast<CZVViewFrame*>(GetOwnerFrame());
}

void CZVFormView::OnViewMouseMove(UINT /*nFlags*/, CPoint /*point*/) {}
void CZVFormView::OnViewLButtonDown(UINT /*nFlags*/, CPoint /*point*/) {}
void CZVFormView::OnViewLButtonUp(UINT /*nFlags*/, CPoint /*point*/) {}
void CZVFormView::Close() {}
void CZVFormView::OnSizeChanged() {}

void CZVFormView::SetTrackSizes(MINMAXINFO* pInfo)
{
    if (!pInfo)
        return;
    // Each dimension counts by itself, and zero keeps what pInfo already holds. A minimum
    // rectangle 300 wide and 0 high changes ptMinTrackSize.x alone.
    if (m_rectMinTrack.Width() != 0)
        pInfo->ptMinTrackSize.x = m_rectMinTrack.Width();
    if (m_rectMinTrack.Height() != 0)
        pInfo->ptMinTrackSize.y = m_rectMinTrack.Height();
    if (m_rectMaxTrack.Width() != 0)
        pInfo->ptMaxTrackSize.x = m_rectMaxTrack.Width();
    if (m_rectMaxTrack.Height() != 0)
        pInfo->ptMaxTrackSize.y = m_rectMaxTrack.Height();
}

CWnd* CZVFormView::GetViewWindow()
{
    return ::IsWindow(GetSafeHwnd()) ? this : nullptr;
}

bool CZVFormView::HasFields()
{
    // The two tab stops are registered like other fields. If they counted, a view with nothing to
    // edit would accept the focus through CanTakeFocus.
    for (int i = 0; i < GetFieldCount(); ++i) {
        const CZVField* pField = GetFieldAt(i);
        if (pField && !IsTabSentinel(pField))
            return true;
    }
    return false;
}

void CZVFormView::ShowMessage(const CStr& strText)
{
    if (CZVViewFrame* pFrame = GetViewFrame())
        pFrame->SetStatusText(strText);
}

void CZVFormView::SetFieldError(CZVField* /*pField*/)
{
    // The state is worked out over the whole view, so a disabled field in error does not by itself
    // put the view in error.
    if (CZVViewFrame* pFrame = GetViewFrame())
        pFrame->OnViewErrorState(this, AnyEnabledFieldHasError());
}

void CZVFormView::ClearFieldError(CZVField* /*pField*/)
{
    // Another field may still be in error, so the state is asked for again and not simply reported
    // as cleared.
    if (CZVViewFrame* pFrame = GetViewFrame())
        pFrame->OnViewErrorState(this, AnyEnabledFieldHasError());
}

bool CZVFormView::HandleAccelerator(UINT nChar)
{
    return CZVBaseView::HandleMnemonic(nChar);
}

void CZVFormView::CreateTabField()
{
    // The search by id makes a repeated call add nothing. The start stop goes to index 0, ahead of
    // the fields registered before it.
    if (!FindField(IDC_TAB_START))
        InsertFieldAt(new CZVTabField(this, IDC_TAB_START), 0);
    if (!FindField(IDC_TAB_END))
        AddField(new CZVTabField(this, IDC_TAB_END));
}

void CZVFormView::OnSetFocus(CWnd* pOldWnd)
{
    if (CZVViewFrame* pFrame = GetViewFrame())
        pFrame->SetActiveView(this);
    CFormView::OnSetFocus(pOldWnd);
    RestoreFocus(pOldWnd);
}

void CZVFormView::OnDestroy()
{
    // Close runs while the fields are still attached, so an override can still read the controls.
    // Nothing here touches the view after the base handler.
    Close();
    DetachFields();
    CFormView::OnDestroy();
}

void CZVFormView::OnSize(UINT nType, int cx, int cy)
{
    CFormView::OnSize(nType, cx, cy);
    // Called after the base has dealt with the new size, so an override works with the settled
    // window.
    OnSizeChanged();
}

void CZVFormView::OnGetMinMaxInfo(MINMAXINFO* pInfo)
{
    SetTrackSizes(pInfo);
}

void CZVFormView::OnMouseMove(UINT nFlags, CPoint point)
{
    CFormView::OnMouseMove(nFlags, point);
    OnViewMouseMove(nFlags, point);
}

void CZVFormView::OnLButtonDown(UINT nFlags, CPoint point)
{
    CFormView::OnLButtonDown(nFlags, point);
    OnViewLButtonDown(nFlags, point);
}

void CZVFormView::OnLButtonUp(UINT nFlags, CPoint point)
{
    CFormView::OnLButtonUp(nFlags, point);
    OnViewLButtonUp(nFlags, point);
}
