#pragma once
// CZVTabField: an invisible, zero-sized tab stop. Every view has two: the
// start stop (2140) first in the tab order and the end stop (2141) last. When
// the end stop gets the focus the frame moves it to the next view, when the
// start stop gets it to the previous view. Neither is ever chosen as a focus
// field.
#include "platform/ui/Gdi.h"
#include "ui/ZVField.h"

class CZVFrameInterface;

class CZVTabField : public CWnd, public CZVField {
public:
    // Creates the stop as a child of the view's window: the start stop at
    // the origin and first in the tab order, the end stop at the bottom-right
    // corner of the client area and last.
    CZVTabField(CZVFrameInterface* pView, UINT nID);
    ~CZVTabField() override;

    using CWnd::GetWindow;
    using CZVField::Invalidate;
    using CZVField::SetFocus;

    bool Attach(CZVBaseView* pView) override;
    CWnd* GetWindow() override;
    CWnd* GetControl() override { return this; }
    bool IsVisibleAndEnabled() override { return false; }

    CZVFrameInterface* GetViewInterface() const { return m_pInterface; }

    void OnSetFocus(CWnd* pOldWnd) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    CZVFrameInterface* m_pInterface;
    CBrush m_Brush;
};
