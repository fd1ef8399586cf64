#pragma once
// Manual-control views: the window part that shows a schematic of schematic
// controls, keeps one of them focused, routes mouse, keyboard and menu input
// to it, and repaints controls without flicker.
//
// CManualControlViewBase holds the focus, input and painting logic over an
// abstract list of controls; CManualControlViewGraph owns its controls and
// builds them from a text layout, one character per cell of 8 by 8 pixels.
// CManualControlObserver lets the controller that owns the window follow
// the focused control.
//
// The view paints through an off-screen picture of its client area, which
// is also what the window shows: a full paint draws every control into it;
// RepaintDirty and the focus mark draw only the controls concerned into it
// and show it again.
//
// A view that names the extent of its drawing (SetDrawingExtent) is scaled
// with its window: the picture is drawn at the drawing's own size and shown
// enlarged by the largest factor (never below 1) at which the whole drawing
// fits the client area, pixel for pixel, so that lines stay whole. Controls
// keep their drawing coordinates; the mouse is mapped back to them.
#include <array>
#include <memory>
#include <vector>

#include "manualcontrol/editors/MCControl.h"
#include "platform/ui/Gdi.h"
#include "ui/ZVDrawView.h"

class CManualControlObserver;
class CMenu;

class CManualControlViewBase : public CZVDrawView {
public:
    static constexpr int kMaxDirty = 100;
    static constexpr COLORREF kBackground = RGB(255, 255, 255);

    CManualControlViewBase(CWnd* pFrame, const CRect& rect);
    ~CManualControlViewBase() override;

    // Added operations in slot order.
    virtual void EnableView(bool bEnable);
    virtual void SetControlsActive(bool bActive);
    virtual bool IsViewEnabled() const;
    void FocusView() override;
    virtual int PrevControlWrap(int nIndex) = 0;
    virtual int NextControlWrap(int nIndex) = 0;
    // The Left and Right arrows' entries; the same as the two above here.
    virtual int PrevControlWrapKey(int nIndex) { return PrevControlWrap(nIndex); }
    virtual int NextControlWrapKey(int nIndex) { return NextControlWrap(nIndex); }
    virtual int NextControl(int nIndex) = 0;
    virtual int PrevControl(int nIndex) = 0;
    virtual CMCControl* GetControl(int nIndex) = 0;
    virtual void OnMouseMoveAt(CPoint point);
    virtual void OnRightButtonUpAt(CPoint point);
    virtual void OnLeftButtonDownAt(CPoint point);
    virtual void OnDoubleClickAt(CPoint point);
    virtual void OnKeyUpCode(UINT nKey);
    virtual void OnKeyDownCode(UINT nKey);
    virtual void MoveFocus(int nOld, int nNew);
    virtual void SetHasFocus(bool bHasFocus);
    virtual void OnFrameActivate(bool bActivate);

    // Focuses the control when it lies inside the list and is selectable.
    void SelectControl(int nIndex);
    // The focused control's default action, while controls are active.
    void ActivateFocused();
    // Remembers a control for RepaintDirty (at most 100; more are dropped
    // and shown at the next full paint).
    void MarkDirty(CMCControl* pControl);
    // Draws the remembered controls and shows them; empties the list.
    void RepaintDirty();
    int GetDirtyCount() const { return m_nDirty; }
    void SetObserver(CManualControlObserver* pObserver) { m_pObserver = pObserver; }
    void ClearObserver() { m_pObserver = nullptr; }
    CManualControlObserver* GetObserver() const { return m_pObserver; }
    // The visible, selectable control at the point (edges included; the one
    // placed last wins); -1 for none.
    int HitTest(CPoint point);
    int GetFocusedIndex() const { return m_nFocused; }
    int GetControlCount() const { return m_nControlCount; }
    bool AreControlsActive() const { return m_nControlsActive != 0; }
    bool HasKeyboardFocus() const { return m_nHasFocus != 0; }
    bool IsShiftHeld() const { return m_bShift; }
    // The popup menu of the focused control at a point of the view.
    void OpenContextMenu(CPoint point);

    // The size of the whole drawing; (0, 0), the default, shows it unscaled.
    // The picture is never drawn below its own size: a smaller window
    // scrolls over it.
    void SetDrawingExtent(CSize extent)
    {
        m_Extent = extent;
        SetContentSize(extent);
    }
    CSize GetDrawingExtent() const { return m_Extent; }
    // The factor by which the drawing is shown (1 while unscaled).
    double GetScale() const;
    // Drawing coordinates to client coordinates, and back.
    CPoint ToClient(CPoint point) const;
    CRect ToClient(const CRect& rect) const;
    CPoint ToDrawing(CPoint point) const;
    // What the control does for the user (the view's tooltip over it);
    // empty here.
    virtual CStr GetControlHint(int nIndex);
    // The tooltip that the view shows now.
    const CStr& GetShownHint() const { return m_strHint; }

    // Draws every control (visible ones drawn, others erased).
    void Draw(CDC* pDC) override;
    // The off-screen picture: what the window shows.
    CDC* GetBufferDC() { return m_pBufferDC.get(); }

    // The frame interface.
    void FocusFirstField() override;
    void FocusLastField() override;
    bool CanTakeFocus() override;

    // Window messages.
    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nKey, UINT nRepeat, UINT nFlags) override;
    void OnKeyUp(UINT nKey, UINT nRepeat, UINT nFlags) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

protected:
    // Shows the popup at a screen point; the chosen command comes back as a
    // menu command. Tests replace it.
    virtual void TrackContextMenu(CMenu* pPopup, CPoint screenPoint);
    // The focus left the schematic with Tab: the frame moves its own focus.
    virtual void LeaveSchematic(bool bForward);
    void HideFocusMark();
    void ShowFocusMark();
    // Draws the controls into the off-screen picture and shows it.
    void RedrawControls(CMCControl* const* ppControls, int nCount);
    bool EnsureBuffer();
    void ShowBuffer();
    void DrawOutlines(CDC* pDC, CMCControl* pControl, bool bShow);

    int m_nControlCount = 0;
    short m_nViewEnabled = 0;
    short m_nControlsActive = 0;
    short m_nHasFocus = 0;
    int m_nFocused = -1;
    CManualControlObserver* m_pObserver = nullptr;
    std::array<CMCControl*, kMaxDirty> m_Dirty{};
    int m_nDirty = 0;
    bool m_bShift = false;

    std::unique_ptr<CDC> m_pBufferDC;
    std::unique_ptr<CBitmap> m_pBuffer;
    CBitmap* m_pOldBitmap = nullptr;
    CSize m_BufferSize{0, 0};
    bool m_bShowBufferOnly = false;
    CSize m_Extent{0, 0};
    CStr m_strHint;
    std::unique_ptr<class CToolTipCtrl> m_pToolTip;

private:
    void ShowHint(int nHit);
};

class CManualControlViewGraph : public CManualControlViewBase {
public:
    CManualControlViewGraph(int nCapacity, CWnd* pFrame, const CRect& rect);
    ~CManualControlViewGraph() override;

    // Builds the controls from text rows (the list ends with a null entry)
    // and prototypes (the list ends with a null entry): the character in
    // column c of row r places a copy of the first prototype with that key at
    // (8 c, 8 r); blanks and '-' place nothing; a prototype that takes a
    // suffix reads the next character of the row (0 at the row's end).
    void LayoutFromText(const char* const* ppRows, CMCControl* const* ppPrototypes);
    // Appends a control; dropped when the list is full.
    void AddControl(std::unique_ptr<CMCControl> pControl);
    int GetCapacity() const { return m_nCapacity; }

    void SetControlsActive(bool bActive) override;
    int PrevControlWrap(int nIndex) override;
    int NextControlWrap(int nIndex) override;
    int NextControl(int nIndex) override;
    int PrevControl(int nIndex) override;
    // The control at the index; the first one for an index outside the list.
    CMCControl* GetControl(int nIndex) override;

protected:
    int m_nCapacity;
    std::vector<std::unique_ptr<CMCControl>> m_Controls;
};

class CManualControlObserver {
public:
    CManualControlObserver() = default;
    CManualControlObserver(const CManualControlObserver&) = delete;
    CManualControlObserver& operator=(const CManualControlObserver&) = delete;
    virtual ~CManualControlObserver();
    // The view is being destroyed: forget it.
    virtual void OnViewClosed(CManualControlViewBase* pView);
    virtual void OnFocusChanged(int nIndex);

    // Follows the view (and stops following an earlier one).
    void Attach(CManualControlViewBase* pView);
    CManualControlViewBase* GetView() const { return m_pView; }

private:
    CManualControlViewBase* m_pView = nullptr;
};
