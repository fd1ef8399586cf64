#pragma once
// CZVViewFrame: the framework's MDI child frame. It holds the ordered list of
// its views (their frame interfaces) with the active one, a status bar in
// simple mode, and its minimum and maximum tracking rectangles. Tab past the
// last control of a view moves the focus to the next view that accepts it,
// Shift+Tab before the first control to the previous one, wrapping around.
// It raises the lifecycle event (11) on itself with id 16 when it closes and
// with id 2 when it is destroyed.
#include <memory>
#include <vector>

#include "core/Event.h"
#include "core/Str.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"

class CDataContainer;
class CZVFrameInterface;

class CZVViewFrame : public CMDIChildWnd, public CEventServer {
public:
    CZVViewFrame();
    ~CZVViewFrame() override;

    // Creates the frame as an MDI child of the main window (an empty
    // rectangle lets the main window choose), runs the initial update of its
    // views and calls OnCreateViews; false when the window could not be made.
    virtual bool CreateChild(const CRect& rect, const CStr& strTitle = CStr());
    // Creates the frame's views; nothing here.
    virtual void OnCreateViews();
    // Creates the status bar (23 pixels high, simple mode) at the bottom.
    bool CreateStatusBar();

    // Takes the view out of the list if it is there, then stores it at the
    // position (the list grows as needed) or, for -1, appends it.
    void AddView(CZVFrameInterface* pView, int nPosition = -1);
    // Clears the view's place (the list keeps its length); when it was the
    // active view, the frame has none.
    void RemoveView(CZVFrameInterface* pView);
    void SetStatusText(const CStr& strText);
    CStr GetStatusText() const;
    // Moves the focus to the next (previous) view that accepts it: it becomes
    // active and its first (last) field gets the focus. True when a view took
    // it, or when the frame has no active view (nothing is done then).
    bool FocusNextView();
    bool FocusPreviousView();
    // The view becomes the active one when it is in the list and accepts the
    // focus.
    void MakeViewActive(CZVFrameInterface* pView);
    CZVFrameInterface* GetActiveViewInterface() const { return m_pActiveView; }
    const std::vector<CZVFrameInterface*>& GetViews() const { return m_Views; }

    // A view's fields changed their error state; nothing here.
    virtual void OnViewErrorState(CZVFrameInterface* pView, bool bAnyError);
    // The data object the frame shows; none here.
    virtual CDataContainer* GetDataObject();

    CStatusBarCtrl* GetStatusBar() const { return m_pStatusBar.get(); }

    void OnClose() override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnGetMinMaxInfo(MINMAXINFO* pInfo) override;

    CRect m_rectMinTrack;
    CRect m_rectMaxTrack;

protected:
    bool MoveFocus(bool bForward);

    std::vector<CZVFrameInterface*> m_Views;
    CZVFrameInterface* m_pActiveView = nullptr;
    std::unique_ptr<CStatusBarCtrl> m_pStatusBar;
};
