#pragma once
// CZVDrawView: a painted view without a dialog template, the base of the
// text view, the live graphs and the status, diagnostics and manual-control
// views. It is a base view (it may own fields that it creates itself) and
// offers its frame the frame interface: its window, whether it takes the
// focus (when it has fields) and Alt-key mnemonics. Derived views paint in
// Draw, place their child windows in Layout and refresh their content in
// Update.
//
// A view whose drawing needs a least size gives it as its content size: in a
// smaller window it keeps drawing at that size and the window scrolls over
// it, so that nothing it draws or holds is cut off. Without a content size
// the view is as large as its window.
//
// The view is a child window of its frame and deletes itself when its window
// is destroyed, so it is made with new.
#include "platform/ui/Frame.h"
#include "platform/ui/Gdi.h"
#include "ui/ZVBaseView.h"
#include "ui/ZVFrameInterface.h"

class CZVDrawView : public CScrollView, public CZVBaseView, public CZVFrameInterface {
public:
    // Creates the window as a visible child of the frame (id 0). A rectangle
    // of zero height and nonzero width takes the frame's client rectangle; an
    // empty one leaves the view empty until its frame lays it out.
    CZVDrawView(CWnd* pFrame, const CRect& rect, COLORREF background);
    ~CZVDrawView() override;

    using CView::GetWindow;

    // The view's drawing area: the visible part of the window, raised to the
    // content size in each direction (the part the window scrolls over).
    void GetClientRect(RECT* pRect) const;
    // The least size the view draws at; 0 in a direction for none.
    void SetContentSize(CSize size);
    CSize GetContentSize() const { return GetTotalSize(); }

    // Places the view's child windows; nothing here.
    virtual void Layout(UINT nType, int cx, int cy);
    // Refreshes the view's content; nothing here.
    virtual void Update();
    // Moves the window to the rectangle (in the frame's client coordinates)
    // and repaints it.
    virtual void MoveToRect(const CRect& rect);
    // Paints the view's content.
    virtual void Draw(CDC* pDC) = 0;
    // Fills the client rectangle with the background colour; true (erased).
    virtual BOOL EraseBackground(CDC* pDC);
    // Called after every size change; nothing here.
    virtual void OnSizeChanged(UINT nType, int cx, int cy);

    // A progress bar in the rectangle: white, filled with the colour from the
    // left edge up to left + (right - left) x percent / 100, the text in grey
    // centred on one line, and the outline drawn with the current pen.
    static void DrawProgressBar(CDC* pDC, WORD nLeft, WORD nTop, WORD nRight, WORD nBottom, COLORREF colour,
                                const CStr& strText, WORD nPercent);

    COLORREF GetBackgroundColour() const { return m_background; }
    void SetBackgroundColour(COLORREF colour) { m_background = colour; }

    // The base view and the frame interface.
    CWnd* GetViewWindow() override;
    bool CanTakeFocus() override { return HasFields(); }
    bool HandleAccelerator(UINT nChar) override { return HandleMnemonic(nChar); }

    // Window messages.
    void OnDraw(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

protected:
    COLORREF m_background;
};
