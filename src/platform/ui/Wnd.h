#pragma once
// CWnd: the program's window object. A window (HWND) is a control, a view, a
// dialog or a frame shown on screen; a CWnd is the C++ object that receives
// its numbered messages. A CWnd may create its window, or take over
// ("subclass") a window that already exists, such as a control that a dialog
// template created. Messages reach WindowProc, which hands them to the
// virtual On... handlers; a handler that wants the window's own behaviour
// calls Default(). Control notifications reach the parent as WM_COMMAND and
// WM_NOTIFY, offered first to the control's own object (OnChildNotify).
// No Qt here.
#include "platform/ui/WinConst.h"

#include <string>
#include <string_view>
#include <vector>

class CDC;
class CFont;
class CMenu;
class CBrush;

// What a window is on screen. Controls are given by their class name as in a
// dialog template ("Button", "Edit", "Static", "ComboBox", "ListBox",
// "CheckListBox", "SysListView32", "SysTabControl32", "msctls_statusbar32",
// "msctls_progress32", "tooltips_class32"); any other class name, or none,
// makes a plain window that paints through WM_PAINT.
namespace platform {
bool IsKnownControlClass(std::u16string_view className);
}

// A part of a document window that Alt with a letter is offered to, in the
// order its frame keeps its views (CWnd::GetKeyViews). The whole way of the
// key is in AltKeys.cpp.
class CAltKeyView {
public:
    // Only a view that takes the focus is offered the key.
    virtual bool CanTakeFocus() = 0;
    // Alt with the letter: true when a control of the view took it.
    virtual bool HandleAccelerator(UINT nChar) = 0;

protected:
    ~CAltKeyView() = default;
};

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The object of a window: the object that created or subclassed it, or a
    // temporary object of the control's kind that lives as long as the window.
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);

    // Creation. A child window needs a parent; its position is in the
    // parent's client coordinates. Returns false when the window could not be
    // made (no parent for a child, an unknown window).
    virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id);
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style,
                  const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL DestroyWindow();
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();
    BOOL Attach(HWND hWnd) { return SubclassWindow(hWnd); }
    HWND Detach() { return UnsubclassWindow(); }

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The window's own handling of the message now being handled.
    LRESULT Default();
    // Offered every key press (WM_KEYDOWN, WM_SYSKEYDOWN) and
    // every posted message for the window or one of its children before it
    // is handled; true takes it.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Dialog navigation of this window: Tab and Shift+Tab move the focus
    // along the tab order. (Alt with a letter needs none: AltKeys.cpp.)
    BOOL IsDialogMessage(MSG* msg);
    // A document window's views that Alt with a letter is offered to before
    // its other controls, in the order the frame keeps them; none here.
    virtual std::vector<CAltKeyView*> GetKeyViews();
    // The first shown, enabled label or button below this window whose
    // caption marks the letter ("&Mass:"), in the order of the windows;
    // null for none.
    CWnd* GetMnemonicControl(UINT nChar) const;
    // What Alt with its letter does to this label or button: a button is
    // pressed, a label gives the focus to the control after it.
    void TakeMnemonic();

    // Identity and family.
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    CWnd* GetDlgItem(int id) const;
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetParentFrame() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT relation) const;
    CWnd* GetTopWindow() const { return GetWindow(GW_CHILD); }
    CWnd* GetNextWindow(UINT relation = GW_HWNDNEXT) const { return GetWindow(relation); }
    CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* control, BOOL previous = FALSE) const;
    BOOL IsChild(const CWnd* wnd) const;
    std::u16string GetClassName() const;

    // Text.
    void SetWindowText(std::u16string_view text);
    // What a screen reader tells of a window that draws its own content.
    void SetAccessibleDescription(std::u16string_view text);
    std::u16string GetWindowText() const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, std::u16string_view text);
    std::u16string GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, int value);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;

    // State.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int cmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    // The control that has the focus in this window's top-level window, or
    // gets it back when that window is active again.
    CWnd* GetFocusInWindow() const;
    static CWnd* GetActiveWindow();
    CWnd* SetActiveWindow();
    BOOL SetForegroundWindow();
    void BringWindowToTop();
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

    // Geometry. Window rectangles are in screen coordinates, client
    // rectangles start at (0, 0).
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);
    void CenterWindow(CWnd* alternateOwner = nullptr);

    // Painting.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void UpdateWindow();
    BOOL RedrawWindow(const RECT* rect = nullptr, void* region = nullptr, UINT flags = RDW_INVALIDATE);
    void SetRedraw(BOOL redraw = TRUE);
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;

    // Timers: WM_TIMER with the id every elapse milliseconds until killed.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void (*proc)(HWND, UINT, UINT_PTR, DWORD) = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // Buttons of a dialog.
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;

    // Menus and icons.
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* menu);
    void DrawMenuBar();
    HICON SetIcon(HICON icon, BOOL bigIcon);
    HICON GetIcon(BOOL bigIcon) const;

    int MessageBox(std::u16string_view text, std::u16string_view caption = {}, UINT type = MB_OK);

    // Message handlers. The base versions call Default().
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Command routing of WM_COMMAND ids that no control took (menus, buttons).
    virtual BOOL OnCmdMsg(UINT id, int code);
    // A notification that the parent offers back to the control that sent
    // it; true when the control took it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual int OnCreate();
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void PostNcDestroy();
    virtual void OnClose();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnSetFocus(CWnd* oldWnd);
    virtual void OnKillFocus(CWnd* newWnd);
    virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
    // The window's caption shows it active (or inactive): a top-level window
    // hears it before WM_ACTIVATE, an MDI child frame before WM_MDIACTIVATE
    // and whenever its MDI frame is activated or deactivated. TRUE lets it.
    virtual BOOL OnNcActivate(BOOL active);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    virtual void OnDrawItem(int id, DRAWITEMSTRUCT* item);
    virtual int OnVKeyToItem(UINT key, CWnd* listBox, UINT index);
    virtual void OnGetMinMaxInfo(MINMAXINFO* info);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual void OnContextMenu(CWnd* wnd, CPoint point);
    virtual void OnInitMenu(CMenu* menu);
    virtual void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    virtual void OnPaste();
    virtual BOOL OnQueryEndSession();
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnMDIActivate(BOOL activate, CWnd* activateWnd, CWnd* deactivateWnd);
    // WM_CTLCOLOR and WM_DRAWITEM reflected to the control by its parent's
    // OnCtlColor and OnDrawItem (when the parent does not handle them itself).
    virtual HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    virtual void DrawItem(DRAWITEMSTRUCT* item);
    // WM_VKEYTOITEM reflected to the list box by its parent's OnVKeyToItem:
    // -2 takes the key, -1 leaves it to the list, 0 or more moves the caret.
    virtual int VKeyToItem(UINT key, UINT index);

    // The messages being handled on this thread, innermost last.
    static const MSG* GetCurrentMessage();

protected:
    // Called before a window of this object is created; may change the style.
    virtual BOOL PreCreateWindow(DWORD& style, DWORD& exStyle);
    // Creates the window of a popup (dialog, frame) without a parent.
    BOOL CreateTopLevel(int kind, std::u16string_view title, DWORD style, DWORD exStyle, const RECT& rect, CWnd* owner);
};

// Posting and sending by handle, for windows without an object at hand.
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL IsWindow(HWND hWnd);
// Whether a key is down (top bit set) as of the message being handled;
// VK_SHIFT, VK_CONTROL and VK_MENU are known.
short GetKeyState(int virtualKey);
// Ends the program's message loop with the exit code.
void PostQuitMessage(int exitCode);
