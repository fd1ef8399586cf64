#pragma once
// Frames and views: the top-level frame window with its menu bar, the MDI
// main frame whose client area holds MDI child frames, views (plain,
// scrolling, and form views built from a dialog template) and a splitter.
// Frames and views delete their objects when their windows are destroyed,
// so they are made with new. No Qt here.
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

#include <vector>

class CView;

class CFrameWnd : public CWnd {
public:
    // A top-level frame with the menu, icon and title of a resource id.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr);
    BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual void RecalcLayout(BOOL notify = TRUE);
    void SetTitle(std::u16string_view title);
    std::u16string GetTitle() const { return m_strTitle; }
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    void ActivateFrame(int cmdShow = -1);
    // The frame's menu as loaded by LoadFrame (owned by the frame).
    CMenu* GetDefaultMenu() { return m_hMenuDefault.m_hMenu ? &m_hMenuDefault : nullptr; }

    BOOL OnCmdMsg(UINT id, int code) override;
    void OnNcDestroy() override;
    void PostNcDestroy() override;

    static const CRect rectDefault;

protected:
    BOOL CreateFrameWindow(int kind, std::u16string_view title, DWORD style, const RECT& rect, CWnd* parent);
    CView* m_pActiveView = nullptr;
    std::u16string m_strTitle;
    CMenu m_hMenuDefault;
};

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
public:
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr) override;
    BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    // The MDI client window, parent of the child frames.
    HWND m_hWndMDIClient = nullptr;
    CWnd* GetMDIClient() const { return CWnd::FromHandle(m_hWndMDIClient); }

    void MDIActivate(CWnd* child);
    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIRestore(CWnd* child);
    void MDIMaximize(CWnd* child);
    void MDINext();
    void MDICascade();
    void MDITile();
    void MDIIconArrange();
    // The child frames in stacking order, topmost first.
    std::vector<CMDIChildWnd*> GetMDIChildren() const;
    // The popup of a menu bar that holds the window commands (Cascade, Tile,
    // Arrange), or null.
    static CMenu* GetWindowMenuPopup(CMenu* menuBar);

    // Paints the client area's background; true when it did.
    virtual BOOL OnEraseMDIClientBackground(CDC* dc);
    BOOL OnCmdMsg(UINT id, int code) override;
};

class CMDIChildWnd : public CFrameWnd {
public:
    // A child frame in the MDI client of the main frame; an empty rectangle
    // lets the client choose the place.
    virtual BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CMDIFrameWnd* parent);
    BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIRestore();
    void MDIMaximize();
    void MDIDestroy();
    BOOL OnCmdMsg(UINT id, int code) override;
};

class CView : public CWnd {
public:
    BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    virtual void OnDraw(CDC* dc);
    virtual void OnInitialUpdate();
    void OnPaint() override;
    void PostNcDestroy() override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnDestroy() override;
};

constexpr int MM_TEXT_VIEW = 1;

class CScrollView : public CView {
public:
    BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    // The document's size in pixels; the view scrolls when it is smaller.
    void SetScrollSizes(int mapMode, CSize total, CSize page = CSize(), CSize line = CSize());
    CSize GetTotalSize() const { return m_totalSize; }
    // The window size at which the whole document shows without a scroll
    // bar: the total size with the view's frame around it.
    CSize GetWindowSizeForDocument() const;
    CPoint GetScrollPosition() const;
    void ScrollToPosition(POINT point);

protected:
    CSize m_totalSize;
};

class CFormView : public CScrollView {
public:
    explicit CFormView(UINT templateId) : m_nIDTemplate(templateId) {}
    // The view window and the template's controls in it; false when the
    // template is missing. An empty rectangle sizes the view to show the
    // whole template, its frame (the extended styles PreCreateWindow gives)
    // outside it.
    BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    UINT GetTemplateId() const { return m_nIDTemplate; }
    void OnInitialUpdate() override;

protected:
    UINT m_nIDTemplate;
};

// Panes side by side (one row) or one above the other (one column), with
// bars the user can drag. Panes are child windows of the splitter, made in
// pane order.
class CSplitterWnd : public CWnd {
public:
    BOOL CreateStatic(CWnd* parent, int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = 0xE900);
    CWnd* GetPane(int row, int col) const;
    void SetColumnInfo(int col, int ideal, int min);
    void SetRowInfo(int row, int ideal, int min);
    void GetColumnInfo(int col, int& current, int& min) const;
    void GetRowInfo(int row, int& current, int& min) const;
    void RecalcLayout();
    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_cols; }

protected:
    int m_rows = 0;
    int m_cols = 0;
};
