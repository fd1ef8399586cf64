#pragma once
// CZVView: a plain child view without a dialog template whose fields are laid
// out in one horizontal row, such as the button bar of a file frame. Each
// entry of the row is right-aligned (kind 1, placed from the right edge
// leftwards), left-aligned (kind 2) or left-aligned and spread (kind 3: the
// gaps grow so that the row fills the width). Controls keep their size and
// are centred vertically. A view given a content size keeps its row at least
// that wide and tall; in a smaller window the window scrolls over it.
#include <memory>
#include <vector>

#include "platform/ui/Frame.h"
#include "ui/ZVBaseView.h"
#include "ui/ZVFrameInterface.h"

class CZVView : public CScrollView, public CZVBaseView, public CZVFrameInterface {
public:
    enum ELayoutKind : int {
        LAYOUT_RIGHT = 1,
        LAYOUT_LEFT = 2,
        LAYOUT_SPREAD = 3,
    };

    // Creates the window as a visible child of the frame; a rectangle of zero
    // width and height takes the frame's client area. The view deletes itself
    // when its window is destroyed.
    CZVView(CWnd* pFrame, const CRect& rect, UINT nTemplateId);
    ~CZVView() override;

    using CView::GetWindow;

    // The view's area: the visible part of the window, raised to the
    // content size in each direction (the part the window scrolls over).
    void GetClientRect(RECT* pRect) const;
    // The least size of the row; 0 in a direction for none.
    void SetContentSize(CSize size);

    // Registers the field and places it in the row (nothing when a field of
    // that id is registered): a right-aligned entry goes before the first
    // right-aligned one, so the entry added last is the rightmost.
    void AddLayoutField(CZVField* pField, int nKind);
    // Lays out the row (on every size change and when asked) in the layout
    // rectangle.
    virtual void Layout();
    // The rectangle the row is laid out in: the client area here.
    virtual CRect GetLayoutRect();
    virtual void OnSizeChanged();
    virtual void FillBackground(CDC* pDC);
    virtual void SetTrackSizes(MINMAXINFO* pInfo);

    // The base view and the frame interface.
    CWnd* GetViewWindow() override;
    bool HasFields() override;
    bool HandleAccelerator(UINT nChar) override;
    void FocusView() override { FocusActiveField(); }
    void FocusFirstField() override { SetActiveField(GetFirstFocusField()); }
    void FocusLastField() override { SetActiveField(GetLastFocusField()); }
    void CreateTabField() override;
    bool CanTakeFocus() override { return HasFields(); }

    COLORREF GetBackgroundColour() const { return m_background; }

    // Window messages.
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnGetMinMaxInfo(MINMAXINFO* pInfo) override;

protected:
    struct SLayoutEntry {
        CZVField* pField = nullptr;
        int nKind = LAYOUT_LEFT;
    };

    COLORREF m_background;
    std::vector<std::unique_ptr<SLayoutEntry>> m_Layout;
};
