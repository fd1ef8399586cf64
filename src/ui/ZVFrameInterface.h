#pragma once
// CZVFrameInterface: what a view or panel offers the frame that holds it.
// The frame keeps its views in an ordered list and moves the focus from one
// to the next (Tab past the last control) or the previous one (Shift+Tab
// before the first control).
#include "platform/ui/Wnd.h"

class CZVFrameInterface : public CAltKeyView {
public:
    // Keeps the owning frame window (may be null).
    explicit CZVFrameInterface(CWnd* pOwnerFrame);
    // Asks the owning frame to take the view out of its list.
    virtual ~CZVFrameInterface();
    CZVFrameInterface(const CZVFrameInterface&) = delete;
    CZVFrameInterface& operator=(const CZVFrameInterface&) = delete;

    // A query of the frame that every view answers with false.
    virtual bool FrameQuery() { return false; }
    // The view becomes the one the user works in: its active field gets the
    // focus. Nothing here.
    virtual void FocusView() {}
    // The view's first (last) focus field becomes its active field.
    virtual void FocusFirstField() {}
    virtual void FocusLastField() {}
    // Creates the view's tab field (the tab stops at both ends of the view);
    // nothing here.
    virtual void CreateTabField() {}
    virtual CWnd* GetViewWindow() = 0;
    // Whether the view accepts the focus when the frame moves it (or offers
    // it Alt with a letter).
    bool CanTakeFocus() override = 0;
    // The size the view would like in its frame; 0 for no wish.
    virtual int GetPreferredWidth() { return 0; }
    virtual int GetPreferredHeight() { return 0; }
    // Alt with a letter: true when a control of the view took it.
    bool HandleAccelerator(UINT nChar) override = 0;

    CWnd* GetOwnerFrame() const { return m_pOwnerFrame; }

    // Minimum and maximum tracking size of the view (empty: none).
    CRect m_rectMinTrack;
    CRect m_rectMaxTrack;

protected:
    CWnd* m_pOwnerFrame;
};
