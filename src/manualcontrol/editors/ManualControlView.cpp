/*
 * Shows a schematic of controls and leads mouse, keyboard and menu input to them.
 * CManualControlViewBase draws into an off-screen buffer in drawing coordinates and copies that,
 * enlarged by GetScale, to the window; mouse points go the other way through ToDrawing before
 * HitTest. It reaches the controls by index through GetControl and the next and previous
 * functions, which CManualControlViewGraph supplies from the list it owns. The focus mark depends
 * on m_nFocused, m_nViewEnabled and m_nHasFocus, so each change of these is bracketed by
 * HideFocusMark before and ShowFocusMark after. One CManualControlObserver can follow the focus
 * and the end of the view.
 */
#include "manualcontrol/editors/ManualControlView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/Controls.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MouseTrack.h"
#include "ui/ZVViewFrame.h"

namespace {

// The function keys have consecutive codes, so eight after F1 is F9.
constexpr UINT kKeyF9 = VK_F1 + 8;

bool KeyHeld(int nKey)
{
    return GetKeyState(nKey) < 0;
}

} // namespace

CManualControlViewBase::CManualControlViewBase(CWnd* pFrame, const CRect& rect)
    : CZVDrawView(pFrame, rect, kBackground)
{
}

CManualControlViewBase::~CManualControlViewBase()
{
    // The observer is told first, while the view's members are still there for OnViewClosed to
    // use.
    if (m_pObserver)
        m_pObserver->OnViewClosed(this);
    // GDI does not delete a bitmap that is selected into a context, so the original one goes back
    // before the buffer's members are destroyed.
    if (m_pBufferDC && m_pOldBitmap)
        m_pBufferDC->SelectObject(m_pOldBitmap);
}

void CManualControlViewBase::EnableView(bool bEnable)
{
    // Has to run under the old m_nViewEnabled: once that is 0, HideFocusMark returns early and the
    // mark would stay in the picture.
    HideFocusMark();
    m_nViewEnabled = bEnable ? 1 : 0;
    // A view enabled without a focused control takes the first selectable one; an earlier focus is
    // kept.
    if (bEnable && m_nFocused < 0) {
        const int nFirst = NextControl(-1);
        if (nFirst >= 0)
            MoveFocus(m_nFocused, nFirst);
    }
    ShowFocusMark();
}

void CManualControlViewBase::SetControlsActive(bool bActive)
{
    m_nControlsActive = bActive ? 1 : 0;
}

bool CManualControlViewBase::IsViewEnabled() const
{
    return m_nViewEnabled != 0;
}

void CManualControlViewBase::FocusView()
{
    // The flag is set first, so the mark also appears when there is no window yet. SetFocus then
    // leads to OnSetFocus, whose SetHasFocus(true) finds nothing to change and returns.
    SetHasFocus(true);
    if (GetSafeHwnd())
        SetFocus();
}

void CManualControlViewBase::SetHasFocus(bool bHasFocus)
{
    if ((m_nHasFocus != 0) == bHasFocus)
        return;
    HideFocusMark();
    m_nHasFocus = bHasFocus ? 1 : 0;
    ShowFocusMark();
}

void CManualControlViewBase::OnFrameActivate(bool bActivate)
{
    if (!bActivate)
        return;
    if (auto* pFrame = dynamic_cast<CZVViewFrame*>(GetOwnerFrame()))
        pFrame->SetActiveView(this);
    FocusView();
}

// The new index is not checked here; -1 means that no control has the focus. The observer is told
// on each call, even if the index stays the same.
void CManualControlViewBase::MoveFocus(int, int nNew)
{
    HideFocusMark();
    m_nFocused = nNew;
    ShowFocusMark();
    if (m_pObserver)
        m_pObserver->OnFocusChanged(nNew);
}

void CManualControlViewBase::SelectControl(int nIndex)
{
    // The range has to be checked before GetControl, which in CManualControlViewGraph answers an
    // index out of range with the first control instead of null.
    if (nIndex < 0 || nIndex >= m_nControlCount)
        return;
    CMCControl* pControl = GetControl(nIndex);
    if (pControl && pControl->IsSelectable())
        MoveFocus(m_nFocused, nIndex);
}

void CManualControlViewBase::ActivateFocused()
{
    if (m_nControlsActive && m_nFocused >= 0)
        if (CMCControl* pControl = GetControl(m_nFocused))
            pControl->Activate();
}

// Notes a control for the next RepaintDirty, once however often it is marked. The list holds plain
// pointers, so the control must live until then; when kMaxDirty are noted, further ones are not
// taken.
void CManualControlViewBase::MarkDirty(CMCControl* pControl)
{
    if (!pControl || m_nDirty >= kMaxDirty)
        return;
    for (int i = 0; i < m_nDirty; ++i)
        if (m_Dirty[static_cast<size_t>(i)] == pControl)
            return;
    m_Dirty[static_cast<size_t>(m_nDirty++)] = pControl;
}

void CManualControlViewBase::RepaintDirty()
{
    if (m_nDirty == 0)
        return;
    // The marks are used up even if RedrawControls finds no buffer to draw in; a buffer made later
    // starts with a full Draw.
    const int nCount = m_nDirty;
    m_nDirty = 0;
    RedrawControls(m_Dirty.data(), nCount);
}

// Takes a point in drawing coordinates and returns -1 for no hit. The search goes on after a match
// because later controls are drawn over earlier ones, so the last match is the one on top. Both
// edges count: a control at 8 with width 16 is hit from 8 to 24.
int CManualControlViewBase::HitTest(CPoint point)
{
    int nHit = -1;
    for (int i = 0; i < m_nControlCount; ++i) {
        CMCControl* pControl = GetControl(i);
        if (!pControl || !pControl->IsSelectable())
            continue;
        const CPoint pos = pControl->GetPosition();
        const CSize size = pControl->GetSize();
        if (pos.x <= point.x && point.x <= pos.x + size.cx && pos.y <= point.y && point.y <= pos.y + size.cy)
            nHit = i;
    }
    return nHit;
}

// ---- focus mark ------------------------------------------------------------

void CManualControlViewBase::HideFocusMark()
{
    // The same three conditions guard ShowFocusMark, so only a mark that was shown is taken away.
    if (m_nFocused < 0 || !m_nViewEnabled || !m_nHasFocus)
        return;
    CMCControl* pControl = GetControl(m_nFocused);
    if (!pControl)
        return;
    pControl->LoseFocus();
    if (pControl->DrawsOwnFocus()) {
        RedrawControls(&pControl, 1);
        return;
    }
    // The outlines are wiped by drawing the same lines in white. If EnsureBuffer has just made a
    // new buffer, its Draw has put the black ones in, and they are covered as well.
    if (EnsureBuffer()) {
        DrawOutlines(m_pBufferDC.get(), pControl, false);
        ShowBuffer();
    }
    const CPoint pos = pControl->GetPosition();
    const CSize size = pControl->GetSize();
    // The outer outline lies 2 outside the control. The margin is 3 because a rectangle does not
    // include its right and bottom edge.
    const CRect rect = ToClient(CRect(pos.x - 3, pos.y - 3, pos.x + size.cx + 3, pos.y + size.cy + 3));
    if (GetSafeHwnd())
        InvalidateRect(&rect, FALSE);
}

void CManualControlViewBase::ShowFocusMark()
{
    if (m_nFocused < 0 || !m_nViewEnabled || !m_nHasFocus)
        return;
    CMCControl* pControl = GetControl(m_nFocused);
    if (!pControl)
        return;
    pControl->GainFocus();
    if (pControl->DrawsOwnFocus()) {
        RedrawControls(&pControl, 1);
        return;
    }
    if (EnsureBuffer()) {
        DrawOutlines(m_pBufferDC.get(), pControl, true);
        ShowBuffer();
    }
}

void CManualControlViewBase::DrawOutlines(CDC* pDC, CMCControl* pControl, bool bShow)
{
    const CPoint pos = pControl->GetPosition();
    const CSize size = pControl->GetSize();
    const int nSaved = pDC->SaveDC();
    pDC->SelectStockObject(bShow ? BLACK_PEN : WHITE_PEN);
    // Two rings, 2 and 1 outside the control. At position 8 with width 16 they run from 6 to 26
    // and from 7 to 25. Showing and hiding must use the same geometry, or parts of the mark would
    // remain.
    for (int d = 2; d >= 1; --d) {
        const POINT outline[] = {{pos.x - d, pos.y - d},
                                 {pos.x + size.cx + d, pos.y - d},
                                 {pos.x + size.cx + d, pos.y + size.cy + d},
                                 {pos.x - d, pos.y + size.cy + d},
                                 {pos.x - d, pos.y - d}};
        pDC->Polyline(outline, 5);
    }
    pDC->RestoreDC(nSaved);
}

// ---- painting --------------------------------------------------------------

bool CManualControlViewBase::EnsureBuffer()
{
    // Without a window or with an empty client area there is no buffer to draw in, and callers
    // must give up on false.
    if (!GetSafeHwnd())
        return false;
    CRect window;
    GetClientRect(&window);
    if (window.Width() <= 0 || window.Height() <= 0)
        return false;
    // The picture holds the client area in drawing coordinates.
    const double scale = GetScale();
    // Rounded up so that the enlarged picture reaches the far edges: 801 pixels at scale 1.25 are
    // 640.8 units and need 641.
    const CRect client(0, 0, static_cast<int>(std::ceil(window.Width() / scale)),
                       static_cast<int>(std::ceil(window.Height() / scale)));
    if (m_pBufferDC && m_BufferSize.cx == client.Width() && m_BufferSize.cy == client.Height())
        return true;
    // The old bitmap must leave the context before the assignments below destroy both.
    if (m_pBufferDC && m_pOldBitmap)
        m_pBufferDC->SelectObject(m_pOldBitmap);
    m_pBufferDC = std::make_unique<CDC>();
    m_pBufferDC->CreateCompatibleDC(nullptr);
    m_pBuffer = std::make_unique<CBitmap>();
    if (!m_pBuffer->CreateCompatibleBitmap(m_pBufferDC.get(), client.Width(), client.Height())) {
        // A null m_pBufferDC means that there is no buffer, so both are dropped and the next call
        // tries again.
        m_pBufferDC.reset();
        m_pBuffer.reset();
        return false;
    }
    m_pOldBitmap = m_pBufferDC->SelectObject(m_pBuffer.get());
    m_BufferSize = CSize(client.Width(), client.Height());
    // A new buffer holds no defined picture, so it is filled and every control is drawn once.
    // Callers can then draw single controls on top of a complete picture.
    m_pBufferDC->FillSolidRect(client, kBackground);
    Draw(m_pBufferDC.get());
    return true;
}

void CManualControlViewBase::ShowBuffer()
{
    if (!GetSafeHwnd() || !IsWindowVisible())
        return;
    // UpdateWindow paints before it returns. The flag tells OnDraw during that time that the
    // buffer is current and only needs copying, without drawing all controls again.
    m_bShowBufferOnly = true;
    UpdateWindow();
    m_bShowBufferOnly = false;
}

// The pointers must not be null; they are used unchecked. Controls are drawn into the buffer, and
// an invisible one is erased there so that its old picture goes away.
void CManualControlViewBase::RedrawControls(CMCControl* const* ppControls, int nCount)
{
    if (!EnsureBuffer())
        return;
    for (int i = 0; i < nCount; ++i) {
        CMCControl* pControl = ppControls[i];
        if (pControl->IsVisible())
            pControl->Draw(m_pBufferDC.get());
        else
            pControl->Erase(m_pBufferDC.get());
    }
    ShowBuffer();
}

void CManualControlViewBase::Draw(CDC* pDC)
{
    // The index order decides what lies on top, and HitTest relies on it. An invisible control
    // also wipes what earlier controls drew in its area.
    for (int i = 0; i < m_nControlCount; ++i) {
        CMCControl* pControl = GetControl(i);
        if (!pControl)
            continue;
        if (pControl->IsVisible())
            pControl->Draw(pDC);
        else
            pControl->Erase(pDC);
    }
    // A control that does not show its own focus keeps its outlines.
    if (m_nFocused >= 0 && m_nViewEnabled && m_nHasFocus)
        if (CMCControl* pControl = GetControl(m_nFocused); pControl && !pControl->DrawsOwnFocus())
            DrawOutlines(pDC, pControl, true);
}

void CManualControlViewBase::OnDraw(CDC* pDC)
{
    if (!pDC)
        return;
    // Asked before EnsureBuffer, which draws a new buffer in full, so that the first paint does
    // not draw everything twice.
    const bool bHadBuffer = m_pBufferDC != nullptr;
    if (!EnsureBuffer())
        return;
    if (!m_bShowBufferOnly && bHadBuffer) {
        const CRect all(0, 0, m_BufferSize.cx, m_BufferSize.cy);
        m_pBufferDC->FillSolidRect(all, kBackground);
        Draw(m_pBufferDC.get());
    }
    const double scale = GetScale();
    if (scale == 1.0) {
        pDC->BitBlt(0, 0, m_BufferSize.cx, m_BufferSize.cy, m_pBufferDC.get(), 0, 0, SRCCOPY);
        return;
    }
    pDC->StretchBlt(0, 0, static_cast<int>(std::lround(m_BufferSize.cx * scale)),
                    static_cast<int>(std::lround(m_BufferSize.cy * scale)), m_pBufferDC.get(), 0, 0, m_BufferSize.cx,
                    m_BufferSize.cy, SRCCOPY);
}

// The largest scale at which the whole extent fits, rounded down to a quarter and never below 1.
// An extent of 400 x 300 in a client area of 940 x 700 gives the smaller of 2.35 and 2.33, so
// 2.25. In a window smaller than the extent the picture is cut off, not shrunk.
double CManualControlViewBase::GetScale() const
{
    if (m_Extent.cx <= 0 || m_Extent.cy <= 0 || !GetSafeHwnd())
        return 1.0;
    CRect client;
    const_cast<CManualControlViewBase*>(this)->GetClientRect(&client);
    const double scale = std::min(static_cast<double>(client.Width()) / m_Extent.cx,
                                  static_cast<double>(client.Height()) / m_Extent.cy);
    // Quarter steps keep every line of a pipe as wide as its neighbours'.
    return std::max(1.0, std::floor(scale * 4.0) / 4.0);
}

CPoint CManualControlViewBase::ToClient(CPoint point) const
{
    const double scale = GetScale();
    return CPoint(static_cast<int>(std::lround(point.x * scale)), static_cast<int>(std::lround(point.y * scale)));
}

CRect CManualControlViewBase::ToClient(const CRect& rect) const
{
    // Rounds outwards, so that a rectangle to be repainted covers each pixel the scaled area
    // touches.
    const double scale = GetScale();
    return CRect(static_cast<int>(std::floor(rect.left * scale)), static_cast<int>(std::floor(rect.top * scale)),
                 static_cast<int>(std::ceil(rect.right * scale)), static_cast<int>(std::ceil(rect.bottom * scale)));
}

CPoint CManualControlViewBase::ToDrawing(CPoint point) const
{
    // Rounds down to the drawing unit that covers the pixel: at scale 1.25, pixel 9 gives 7.2 and
    // so unit 7.
    const double scale = GetScale();
    return CPoint(static_cast<int>(std::floor(point.x / scale)), static_cast<int>(std::floor(point.y / scale)));
}

CStr CManualControlViewBase::GetControlHint(int)
{
    return CStr();
}

void CManualControlViewBase::ShowHint(int nHit)
{
    CStr strHint = nHit >= 0 ? GetControlHint(nHit) : CStr();
    // Mouse moves arrive in quick succession; the tooltip is touched only when the text changes.
    if (strHint == m_strHint || !GetSafeHwnd())
        return;
    m_strHint = strHint;
    // Created with the first hint, as it needs the window. After a failure it is dropped and tried
    // again when the hint next changes.
    if (!m_pToolTip) {
        m_pToolTip = std::make_unique<CToolTipCtrl>();
        if (!m_pToolTip->Create(this) || !m_pToolTip->AddTool(this, u"")) {
            m_pToolTip.reset();
            return;
        }
    }
    m_pToolTip->UpdateTipText(m_strHint.GetString(), this);
}

BOOL CManualControlViewBase::OnEraseBkgnd(CDC*)
{
    // Claims the background as erased, because OnDraw covers the client area from the buffer;
    // erasing first would flicker.
    return TRUE;
}

// ---- input -----------------------------------------------------------------

BOOL CManualControlViewBase::OnCommand(WPARAM wParam, LPARAM)
{
    // The high word is 0 for a menu choice. The command goes to the focused control, which is the
    // one OpenContextMenu showed the menu for.
    if (HIWORD(wParam) == 0 && m_nFocused >= 0)
        if (CMCControl* pControl = GetControl(m_nFocused))
            pControl->ActuateMenu(LOWORD(wParam), this);
    return TRUE;
}

// The point is in drawing coordinates. The menu belongs to the focused control, so callers move
// the focus before they call.
void CManualControlViewBase::OpenContextMenu(CPoint point)
{
    if (!m_nControlsActive || m_nFocused < 0)
        return;
    FocusView();
    CMCControl* pControl = GetControl(m_nFocused);
    if (!pControl || pControl->GetMenuId() == 0)
        return;
    CMenu menu;
    if (!menu.LoadMenu(pControl->GetMenuId()))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return;
    // The items are greyed by the control's present state, so this has to come after loading and
    // before the menu is shown.
    pControl->DoSetupMenu(pPopup);
    if (GetSafeHwnd()) {
        point = ToClient(point);
        ClientToScreen(&point);
    }
    TrackContextMenu(pPopup, point);
}

void CManualControlViewBase::TrackContextMenu(CMenu* pPopup, CPoint screenPoint)
{
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
}

void CManualControlViewBase::LeaveSchematic(bool bForward)
{
    if (auto* pFrame = dynamic_cast<CZVViewFrame*>(GetOwnerFrame())) {
        if (bForward)
            pFrame->FocusNextView();
        else
            pFrame->FocusPreviousView();
    }
}

void CManualControlViewBase::OnMouseMoveAt(CPoint point)
{
    if (!m_nControlsActive)
        return;
    const int nHit = HitTest(point);
    if (nHit < 0)
        return;
    // A cursor id of 0 leaves the cursor as it is. HitTest has already made sure that the control
    // exists.
    if (const WORD nCursor = GetControl(nHit)->GetCursorId())
        platform::SetCursor(platform::LoadCursor(nCursor));
}

void CManualControlViewBase::OnLeftButtonDownAt(CPoint point)
{
    const int nHit = HitTest(point);
    if (nHit < 0)
        return;
    FocusView();
    MoveFocus(m_nFocused, nHit);
}

void CManualControlViewBase::OnDoubleClickAt(CPoint point)
{
    const int nHit = HitTest(point);
    if (nHit < 0)
        return;
    MoveFocus(m_nFocused, nHit);
    ActivateFocused();
}

void CManualControlViewBase::OnRightButtonUpAt(CPoint point)
{
    const int nHit = HitTest(point);
    if (nHit < 0)
        return;
    // The focus moves first because both the menu and its later command look up m_nFocused.
    MoveFocus(m_nFocused, nHit);
    OpenContextMenu(point);
}

void CManualControlViewBase::OnKeyUpCode(UINT nKey)
{
    if (nKey == VK_SHIFT)
        m_bShift = false;
}

void CManualControlViewBase::OnKeyDownCode(UINT nKey)
{
    if (nKey == VK_SHIFT) {
        m_bShift = true;
        return;
    }
    if (m_nFocused < 0)
        return;
    const bool bAlt = KeyHeld(VK_MENU);
    const bool bCtrl = KeyHeld(VK_CONTROL);
    // The key state counts too: a Shift that went down before the view had
    // the focus sent it no key of its own.
    const bool bShift = m_bShift || KeyHeld(VK_SHIFT);
    // Only the bare keys are taken here. With a modifier they fall through to the control, which
    // is how Ctrl and an arrow reach the elevator.
    if (!bAlt && !bCtrl && !bShift) {
        switch (nKey) {
        case VK_UP: MoveFocus(m_nFocused, PrevControlWrap(m_nFocused)); return;
        case VK_LEFT: MoveFocus(m_nFocused, PrevControlWrapKey(m_nFocused)); return;
        case VK_DOWN: MoveFocus(m_nFocused, NextControlWrap(m_nFocused)); return;
        case VK_RIGHT: MoveFocus(m_nFocused, NextControlWrapKey(m_nFocused)); return;
        case VK_SPACE: ActivateFocused(); return;
        default: break;
        }
    }
    if (nKey == VK_TAB && !bAlt && !bCtrl) {
        // Tab does not wrap as the arrow keys do. Past the last or first selectable control the
        // result is -1: MoveFocus then clears the focus, and the frame passes it to the
        // neighbouring view.
        const int nNext = bShift ? PrevControl(m_nFocused) : NextControl(m_nFocused);
        MoveFocus(m_nFocused, nNext);
        if (nNext == -1)
            LeaveSchematic(!bShift);
        return;
    }
    if (nKey == kKeyF9 && bShift && !bAlt && !bCtrl) {
        if (CMCControl* pControl = GetControl(m_nFocused))
            OpenContextMenu(pControl->GetPosition());
        return;
    }
    // While the controls are inactive they get no keys; the view only takes the window focus.
    if (m_nControlsActive) {
        if (CMCControl* pControl = GetControl(m_nFocused))
            pControl->OnKey(nKey);
    } else {
        FocusView();
    }
}

void CManualControlViewBase::FocusFirstField()
{
    if (!m_nViewEnabled)
        return;
    // The control is chosen before the view takes the focus, so that the mark does not appear on
    // the previous one first.
    const int nFirst = NextControl(-1);
    if (nFirst >= 0)
        MoveFocus(m_nFocused, nFirst);
    FocusView();
}

void CManualControlViewBase::FocusLastField()
{
    if (!m_nViewEnabled)
        return;
    const int nLast = PrevControl(m_nControlCount);
    if (nLast >= 0)
        MoveFocus(m_nFocused, nLast);
    FocusView();
}

bool CManualControlViewBase::CanTakeFocus()
{
    return m_nViewEnabled && NextControl(-1) >= 0;
}

void CManualControlViewBase::OnMouseMove(UINT, CPoint point)
{
    const CPoint at = ToDrawing(point);
    // Hints are shown for inactive controls too, whereas OnMouseMoveAt changes the cursor only for
    // active ones.
    ShowHint(HitTest(at));
    OnMouseMoveAt(at);
}
void CManualControlViewBase::OnRButtonUp(UINT, CPoint point) { OnRightButtonUpAt(ToDrawing(point)); }
void CManualControlViewBase::OnLButtonDown(UINT, CPoint point) { OnLeftButtonDownAt(ToDrawing(point)); }
void CManualControlViewBase::OnLButtonDblClk(UINT, CPoint point) { OnDoubleClickAt(ToDrawing(point)); }
void CManualControlViewBase::OnKeyDown(UINT nKey, UINT, UINT) { OnKeyDownCode(nKey); }
void CManualControlViewBase::OnKeyUp(UINT nKey, UINT, UINT) { OnKeyUpCode(nKey); }

void CManualControlViewBase::OnSetFocus(CWnd* pOldWnd)
{
    CZVDrawView::OnSetFocus(pOldWnd);
    SetHasFocus(true);
}

void CManualControlViewBase::OnKillFocus(CWnd* pNewWnd)
{
    SetHasFocus(false);
    CZVDrawView::OnKillFocus(pNewWnd);
}

// ---------------------------------------------------------------------------

CManualControlViewGraph::CManualControlViewGraph(int nCapacity, CWnd* pFrame, const CRect& rect)
    : CManualControlViewBase(pFrame, rect), m_nCapacity(nCapacity > 0 ? nCapacity : 0)
{
    m_Controls.reserve(static_cast<size_t>(m_nCapacity));
}

CManualControlViewGraph::~CManualControlViewGraph()
{
    // The base destructor runs after this one and still calls the observer. With count, focus and
    // dirty list reset, it finds a view without controls instead of pointers to destroyed ones.
    m_nControlCount = 0;
    m_nFocused = -1;
    m_nDirty = 0;
    m_Controls.clear();
}

// Takes ownership; a control beyond the capacity is destroyed on return. The order of adding fixes
// the index, and with it the drawing and the tab order.
void CManualControlViewGraph::AddControl(std::unique_ptr<CMCControl> pControl)
{
    if (!pControl || static_cast<int>(m_Controls.size()) >= m_nCapacity)
        return;
    m_Controls.push_back(std::move(pControl));
    m_nControlCount = static_cast<int>(m_Controls.size());
}

// Builds the schematic from rows of characters, each standing for a cell of 8 x 8 units. Both
// arrays end with a null pointer, and the prototypes stay with the caller. Blanks, dashes and
// characters without a prototype leave a cell empty; of two prototypes with the same key the first
// is used.
void CManualControlViewGraph::LayoutFromText(const char* const* ppRows, CMCControl* const* ppPrototypes)
{
    if (!ppRows || !ppPrototypes)
        return;
    for (int r = 0; ppRows[r]; ++r) {
        const char* pszRow = ppRows[r];
        const int nLength = static_cast<int>(std::strlen(pszRow));
        for (int c = 0; c < nLength; ++c) {
            const char k = pszRow[c];
            if (k == ' ' || k == '-')
                continue;
            CMCControl* pPrototype = nullptr;
            for (int p = 0; ppPrototypes[p]; ++p)
                if (ppPrototypes[p]->GetKey() == k) {
                    pPrototype = ppPrototypes[p];
                    break;
                }
            if (!pPrototype)
                continue;
            const CPoint position(8 * c, 8 * r);
            char chSuffix = 0;
            // The suffix is the next character, and stepping over it keeps it from being read as a
            // key. In row 2, "  V3" with a prototype V that takes a suffix gives a copy at (16,
            // 16) with suffix '3'. At the end of a row the suffix stays 0.
            if (pPrototype->TakesSuffix() && c + 1 < nLength)
                chSuffix = pszRow[++c];
            AddControl(pPrototype->Copy(position, chSuffix));
        }
    }
}

void CManualControlViewGraph::SetControlsActive(bool bActive)
{
    for (auto& pControl : m_Controls)
        pControl->SetTint(bActive);
    CManualControlViewBase::SetControlsActive(bActive);
}

CMCControl* CManualControlViewGraph::GetControl(int nIndex)
{
    if (m_Controls.empty())
        return nullptr;
    // An index out of range, -1 included, gives the first control. Callers therefore have to test
    // the index itself; null only means that the list is empty.
    if (nIndex < 0 || nIndex >= static_cast<int>(m_Controls.size()))
        return m_Controls.front().get();
    return m_Controls[static_cast<size_t>(nIndex)].get();
}

int CManualControlViewGraph::NextControlWrap(int nIndex)
{
    const int n = static_cast<int>(m_Controls.size());
    if (n == 0)
        return nIndex;
    // Tries each other control once and returns nIndex if none is selectable. From 3 of 4 it looks
    // at 0, 1 and 2. An index outside the list has no place of its own to leave out, so one more
    // step is taken.
    for (int step = 1; step < n + (nIndex < 0 || nIndex >= n ? 1 : 0); ++step) {
        const int j = ((nIndex + step) % n + n) % n;
        if (m_Controls[static_cast<size_t>(j)]->IsSelectable())
            return j;
    }
    return nIndex;
}

int CManualControlViewGraph::PrevControlWrap(int nIndex)
{
    const int n = static_cast<int>(m_Controls.size());
    if (n == 0)
        return nIndex;
    for (int step = 1; step < n + (nIndex < 0 || nIndex >= n ? 1 : 0); ++step) {
        // The remainder of a negative number is negative in C++, so n is added and the remainder
        // taken again: from 0 of 4, one step back gives -1, then 3.
        const int j = ((nIndex - step) % n + n) % n;
        if (m_Controls[static_cast<size_t>(j)]->IsSelectable())
            return j;
    }
    return nIndex;
}

int CManualControlViewGraph::NextControl(int nIndex)
{
    const int n = static_cast<int>(m_Controls.size());
    // Starts at 0 for -1, which is how the first selectable control is found. The -1 at the end
    // tells the Tab handling to leave the view.
    for (int j = std::max(nIndex + 1, 0); j < n; ++j)
        if (m_Controls[static_cast<size_t>(j)]->IsSelectable())
            return j;
    return -1;
}

int CManualControlViewGraph::PrevControl(int nIndex)
{
    const int n = static_cast<int>(m_Controls.size());
    // The limit allows the control count as a start, so that FocusLastField begins with the last
    // control.
    for (int j = std::min(nIndex - 1, n - 1); j >= 0; --j)
        if (m_Controls[static_cast<size_t>(j)]->IsSelectable())
            return j;
    return -1;
}

// ---------------------------------------------------------------------------

CManualControlObserver::~CManualControlObserver()
{
    // View and observer point at each other, so whichever ends first has to release the other. The
    // comparison leaves the view alone if another observer has taken this one's place.
    if (m_pView && m_pView->GetObserver() == this)
        m_pView->ClearObserver();
}

void CManualControlObserver::OnViewClosed(CManualControlViewBase* pView)
{
    if (pView && pView->GetObserver() == this)
        pView->ClearObserver();
    // Without this the destructor would later use a view that no longer exists, so an override has
    // to call this function.
    m_pView = nullptr;
}

void CManualControlObserver::OnFocusChanged(int) {}

void CManualControlObserver::Attach(CManualControlViewBase* pView)
{
    // Leaves the former view first, so that it no longer reports here. Null only detaches.
    if (m_pView && m_pView->GetObserver() == this)
        m_pView->ClearObserver();
    m_pView = pView;
    if (m_pView)
        m_pView->SetObserver(this);
}
