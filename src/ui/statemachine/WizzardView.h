#pragma once
// CWizzardView: the state-view host of a wizard frame. It is no window; it
// owns the view that the innermost current state creates and places it in
// the frame's state area. While its rebuild flag is set every refresh builds
// a new state view (state views must keep nothing that has to outlive a
// refresh); with the flag at 0 a shown view stays across refreshes and state
// switches. The frame or the handler deletes it, whichever goes first.
#include "ui/ZVFrameInterface.h"

class CWizzardHandler;
class CZVViewFrame;

class CWizzardView : public CZVFrameInterface {
public:
    CWizzardView(CZVViewFrame* pFrame, CWizzardHandler* pHandler);
    ~CWizzardView() override;

    CWnd* GetViewWindow() override { return GetStateWindow(); }
    bool CanTakeFocus() override;
    bool HandleAccelerator(UINT) override { return false; }
    // Shows the handler's state view when a new one is needed.
    virtual void Refresh();

    void SetStateView(CZVFrameInterface* pView);
    void ClearStateView();
    void RemoveStateView() { ClearStateView(); }
    bool NeedsNewView() const { return m_bRebuild != 0 || GetStateView() == nullptr; }
    void MoveStateView(const CRect& rect, BOOL bRepaint);
    // The state view and its window while the window lives.
    CZVFrameInterface* GetStateView() const
    {
        return m_hStateWindow == nullptr || ::IsWindow(m_hStateWindow) ? m_pStateView : nullptr;
    }
    CWnd* GetStateWindow() const { return ::IsWindow(m_hStateWindow) ? m_pStateWindow : nullptr; }
    void DetachHandler() { m_pHandler = nullptr; }
    CWizzardHandler* GetHandler() const { return m_pHandler; }

    BYTE m_bRebuild = 1;

private:
    // A host may outlive its frame (the hosts of the steps not shown belong
    // to their owner): the frame and the state view are used only while
    // their windows live.
    bool IsFrameAlive() const;

    CZVViewFrame* m_pFrame;
    HWND m_hFrame = nullptr;
    HWND m_hStateWindow = nullptr;
    CWizzardHandler* m_pHandler;
    CZVFrameInterface* m_pStateView = nullptr;
    CWnd* m_pStateWindow = nullptr;
};
