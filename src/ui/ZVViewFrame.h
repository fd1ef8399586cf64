#pragma once
// CZVViewFrame: the framework's MDI child frame. It holds the ordered list of
// its views (their frame interfaces) with the active one, a status bar in
// simple mode, and its minimum and maximum tracking rectangles. Tab past the
// last control of a view moves the focus to the next view that accepts it,
// Shift+Tab before the first control to the previous one, wrapping around.
// It raises the lifecycle event (11) on itself with id 16 when it closes and
// with id 2 when it is destroyed. A frame lives on the heap: it deletes
// itself when its window is gone.
#include <memory>
#include <vector>

#include "core/Event.h"
#include "core/Str.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Gdi.h"

class CDataContainer;
class CZVFrameInterface;

class CZVViewFrame : public CMDIChildWnd, public CEventServer {
public:
    // The child frame's window style: WS_CHILD | WS_CLIPSIBLINGS |
    // WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
    // WS_MINIMIZEBOX | WS_MAXIMIZEBOX, not visible: the frame shows itself
    // once its views are in place.
    static constexpr DWORD kFrameStyle = 0x46CF0000;

    CZVViewFrame();
    ~CZVViewFrame() override;

    // Creates the frame as a hidden MDI child of the main window (an empty
    // rectangle lets the main window choose), runs the initial update of its
    // views and calls CreateViews. False when the window could not be made,
    // and false when CreateViews fails: the frame is deleted then, and the
    // caller must not use it any more.
    virtual bool CreateChild(const CRect& rect, const CStr& strTitle = CStr());
    // Moves the frame (not maximized, not minimized) so that it lies whole
    // inside the main window's client area; a frame larger than the area is
    // made as large as the area.
    void KeepInsideClientArea();
    bool IsCreated() const { return m_bCreated != 0; }
    // Creates the frame's views; true when the frame is usable. Nothing here,
    // and false: every usable frame makes its views.
    virtual bool CreateViews();
    // Creates the status bar (23 pixels high, simple mode) at the bottom.
    bool CreateStatusBar();

    // Takes the view out of the list if it is there, then stores it at the
    // position (the list grows as needed) or, for -1, appends it.
    void AddView(CZVFrameInterface* pView, int nPosition = -1);
    // Clears the view's place (the list keeps its length); when it was the
    // active view, the frame has none.
    virtual void RemoveView(CZVFrameInterface* pView);
    // Brings the frame to the front (restoring it when it is minimised) and
    // gives the active view the focus.
    virtual void Activate();
    virtual void SetStatusText(const CStr& strText);
    CStr GetStatusText() const;
    // A notice for the frame (a 16-bit flag and a value); nothing here.
    virtual void OnFrameNotify(WORD nFlag, DWORD dwValue);
    // Moves the focus to the next (previous) view that accepts it: it becomes
    // active and its first (last) field gets the focus. True when a view took
    // it, or when the frame has no active view (nothing is done then).
    virtual bool FocusNextView();
    virtual bool FocusPreviousView();
    // The view becomes the active one when it is in the list and accepts the
    // focus.
    virtual void SetActiveView(CZVFrameInterface* pView);
    // The active view; none when no view is.
    CZVFrameInterface* GetView() const { return m_pActiveView; }
    // The first (last) listed view that accepts the focus; none when none does.
    CZVFrameInterface* GetFirstFocusView() const;
    CZVFrameInterface* GetLastFocusView() const;
    // Only the width and height of the rectangles are used; 0 leaves the
    // window's own limit.
    void SetMinTrackSize(const CRect& rect) { m_rectMinTrack = rect; }
    void SetMaxTrackSize(const CRect& rect) { m_rectMaxTrack = rect; }
    COLORREF GetBackgroundColour() const { return m_background; }
    void SetBackgroundColour(COLORREF colour) { m_background = colour; }
    const std::vector<CZVFrameInterface*>& GetViews() const { return m_Views; }

    // A view's fields changed their error state; nothing here.
    virtual void OnViewErrorState(CZVFrameInterface* pView, bool bAnyError);
    // The data object the frame shows; none here.
    virtual CDataContainer* GetDataObject();
    // Whether the frame, while it is the active window, takes the main
    // menu's command nId itself (its own save or print), so that the menu
    // offers it; none here.
    virtual bool TakesMenuCommand(UINT nId) const;

    CStatusBarCtrl* GetStatusBar() const { return m_pStatusBar.get(); }

    // Hooks of derived frames. CanClose false keeps the frame open; the
    // others do nothing here, except OnMouseWheel, which leaves the wheel to
    // the window's own handling.
    virtual bool CanClose();
    virtual void OnClosing();
    virtual void OnDestroying();
    virtual void OnSizeChanged(UINT nType, int cx, int cy);
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, int x, int y);
    virtual void OnMoved(int x, int y);
    virtual void OnActivated(BOOL bActivate, CWnd* pActivated, CWnd* pDeactivated);
    // Puts the frame's tracking sizes into the window's limits (those that
    // are not 0).
    virtual void AdjustMinMaxInfo(MINMAXINFO* pInfo);
    // Fills the client area with the background colour; true (erased).
    virtual BOOL EraseBackground(CDC* pDC);

    void OnClose() override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnGetMinMaxInfo(MINMAXINFO* pInfo) override;
    void OnMDIActivate(BOOL bActivate, CWnd* pActivated, CWnd* pDeactivated) override;
    // When the frame becomes active, the active view takes the focus.
    BOOL OnNcActivate(BOOL bActive) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    // Alt with a letter is offered to the listed views in list order
    // (those that accept the focus), before the frame's other controls.
    std::vector<CAltKeyView*> GetKeyViews() override;
    // The wheel goes to the OnMouseWheel hook above.
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;

    CRect m_rectMinTrack;
    CRect m_rectMaxTrack;

protected:
    bool MoveFocus(bool bForward);
    // Gives the view the keys, unless a control of the view has them:
    // asked again, a view would take them from its field into its own
    // window (and end the field's edit).
    static void GiveKeysTo(CZVFrameInterface* pView);

    std::vector<CZVFrameInterface*> m_Views;
    CZVFrameInterface* m_pActiveView = nullptr;
    std::unique_ptr<CStatusBarCtrl> m_pStatusBar;
    COLORREF m_background;
    BYTE m_bCreated = 0;
};
