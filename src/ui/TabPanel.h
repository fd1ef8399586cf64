#pragma once
// CTabPanel: the row of tabs along the top of a file frame that holds
// several editor views: one tab per view, titled with the view's caption and
// drawn by the panel itself, so that a tab whose view has an input error
// stands out in the mark colour. All tabs share one size: wide enough for
// the widest title, three text lines high, stretched so that the row fills
// the frame's width. Choosing a tab tells the frame to show that view. The
// panel is one of the frame's focus stops: Tab and Shift+Tab on it move the
// focus to the frame's next or previous view.
//
// The window is created hidden; the frame adds the panel to its views
// (CZVViewFrame::AddView), positions and shows it, adds a tab per view,
// retitles and marks tabs as the views change, fits the tabs when it is
// resized and destroys the panel with its views. Tabs are never removed one
// by one.
#include <functional>

#include "core/Str.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gdi.h"
#include "ui/ZVFrameInterface.h"

class CZVBaseView;
class CZVViewFrame;

class CTabPanel : public CTabCtrl, public CZVFrameInterface {
public:
    // The control id of the panel's window.
    static constexpr UINT kControlId = 100;
    // A title is kept to this many characters (the text buffer holds 500).
    static constexpr int kMaxTitleLength = 499;

    // Creates the hidden tab window under the owner (owner-drawn tabs of a
    // fixed width, the program's dialog font).
    CTabPanel(CZVViewFrame* pOwner, const CRect& rect);
    // Leaves the owner's list of views, then destroys the tab window.
    ~CTabPanel() override;

    // Appends a tab for the view, titled with its window text, marked when
    // an enabled field of the view has an error. Returns the tab's index.
    int AddTab(CZVBaseView* pView);
    // Replaces a tab's title (at most 499 characters are kept).
    void SetTabText(int nIndex, const CStr& strText);
    // Marks or unmarks a tab and repaints; nothing for a negative index.
    void SetTabMark(int nIndex, BOOL bMark);
    bool IsTabMarked(int nIndex) const { return GetItemData(nIndex) != 0; }
    // Fits the common tab width to the client width; the spare width per
    // tab that is left (0 without tabs or when the tabs cannot fit).
    int FitTabs();

    // Gives the tabs the focus, selects the focus tab and tells the owner
    // that the panel is the active view; false without owner or window.
    bool Activate();
    // What the owner asks of its views.
    void FocusView() override;
    CWnd* GetViewWindow() override;
    bool CanTakeFocus() override { return true; }
    bool HandleAccelerator(UINT) override { return false; }

    // The frame's part in choosing a tab: shows the view of that index.
    void SetViewSelector(std::function<void(int)> fnSelectView) { m_fnSelectView = std::move(fnSelectView); }

    // Breaks a title into lines at spaces: a title with one space always at
    // that space; a longer one at every space from the first one past its
    // middle on. A title that already has a line feed (after its first
    // character), has no space, or has no space past the middle stays as it
    // is.
    static CStr SplitTabText(const CStr& strTitle);

    int GetTabWidth() const { return m_nTabWidth; }
    int GetTabHeight() const { return m_nTabHeight; }
    int GetTextOffset() const { return m_nTextOffset; }
    int GetSelectedTab() const { return m_nSelectedTab; }
    int GetFocusTab() const { return m_nFocusTab; }
    COLORREF GetMarkColour() const { return m_crMark; }
    CZVViewFrame* GetOwner() const { return m_pOwner; }

    // Window messages.
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnChar(UINT nChar, UINT nRepeat, UINT nFlags) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void DrawItem(DRAWITEMSTRUCT* pItem) override;
    // The selection changed (the tab control's own notification).
    void OnSelChange();

private:
    // Grows the common size for the title of tab nIndex.
    void SizeTab(int nIndex);
    void SendItemSize();

    CZVViewFrame* m_pOwner;
    int m_nTabWidth;
    int m_nTabHeight;
    int m_nTextOffset;
    int m_nSelectedTab;
    int m_nFocusTab;
    COLORREF m_crMark;
    std::function<void(int)> m_fnSelectView;
};
