// CWnd, the program's window object: creation, its messages and handlers,
// its family, text, state, geometry, painting and timers; the device
// contexts of windows. The windows themselves (their handles, the messages
// Qt's events become and their dispatch) are in WindowHandles.cpp.
#include "platform/ui/Wnd.h"
#include "platform/ui/App.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/WinImpl.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

using namespace platform;

// ---------------------------------------------------------------------------
// CWnd.

CWnd::CWnd() = default;

// A window whose handle now points at another object is left alone. Derived overrides are already
// gone when this destructor runs, so the link is cut on both sides before DestroyHandle and
// nothing looked up through the handle finds the dying object.
CWnd::~CWnd()
{
    if (m_hWnd && IsLive(m_hWnd)) {
        HWND h = m_hWnd;
        if (h->object == this) {
            // The object goes first: the window goes with it.
            h->object = nullptr;
            m_hWnd = nullptr;
            DestroyHandle(h);
        }
    }
}

// Callers here use the result for a live handle without testing it, as SendMessageToDescendants
// and RedrawWindow do, so ObjectOf has to keep giving an object for a live handle. Use
// FromHandlePermanent to learn whether an object is really attached.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    return ObjectOf(hWnd);
}

// Reads the attached object straight from the handle, so a live window without one gives null. The
// reflecting handlers (OnCommand, OnNotify, OnCtlColor and the like) depend on that null to skip
// controls that have no object of their own.
CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    return IsLive(hWnd) ? hWnd->object : nullptr;
}

// Both styles come by reference, the ordinary one first and the extended one second, so an
// override can change them before any widget exists. Returning FALSE makes CreateEx give up with
// nothing to undo.
BOOL CWnd::PreCreateWindow(DWORD&, DWORD&)
{
    return TRUE;
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, className, windowName, style, rect, parent, id);
}

// Makes a child window here and hands everything without WS_CHILD to CreateTopLevel. The style is
// tested after PreCreateWindow, so an override can still turn one sort into the other. For a
// top-level window the class name and the id are not passed on.
BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id)
{
    // One object stands for one window at a time: a second creation is refused rather than
    // dropping the first handle.
    if (m_hWnd) return FALSE;
    if (!PreCreateWindow(style, exStyle)) return FALSE;
    // Neither a string nor a view may be built from a null pointer, so a null name becomes an
    // empty one.
    const std::u16string cls = className ? std::u16string(className) : std::u16string();
    const std::u16string_view title = windowName ? std::u16string_view(windowName) : std::u16string_view();
    if (!(style & WS_CHILD)) return CreateTopLevel(static_cast<int>(WndKind::Generic), title, style, exStyle, rect, parent);
    if (!parent || !IsLive(parent->m_hWnd)) return FALSE;
    HWND p = parent->m_hWnd;
    // When the parent has a separate client widget the child is put inside that, which makes the
    // child's rectangle relative to the parent's client area and not to its frame.
    QWidget* pw = p->client ? p->client.data() : p->widget.data();
    if (!pw) return FALSE;
    const WndKind kind = KindOfClass(cls, style);
    QWidget* w = kind == WndKind::Generic ? MakePlainWidget(pw) : MakeControlWidget(kind, style, pw);
    if (!w) return FALSE;
    HWND h = NewHandle(kind, w, nullptr, p, id, style, exStyle, cls);
    // Handle and object are linked both ways before WM_CREATE goes out, because the handlers it
    // reaches already use m_hWnd and are found through the handle.
    h->object = this;
    m_hWnd = h;
    // The child starts with its parent's font. It is copied before ApplyFont runs, which puts it
    // on the widget.
    h->font = p->font;
    const CRect r(rect);
    // A rectangle turned inside out gives size 0 instead of a negative one. The height passes
    // through WindowHeightFor here and in MoveWindow's child branch, so that creating and moving a
    // control with the same rectangle agree.
    w->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, WindowHeightFor(h, r.Height())));
    ApplyStyle(h);
    ApplyFont(h);
    SetWindowTextOf(h, ToQString(title));
    // The new handle is now among the parent's windows, so the order in which Tab visits them has
    // to be worked out again.
    RebuildTabOrder(p);
    // An OnCreate that returns -1 cancels the creation: the window is destroyed again and the
    // caller gets FALSE.
    if (Dispatch(h, WM_CREATE, 0, 0) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // A WM_CREATE handler may have destroyed the window, and w would then point at a deleted
    // widget, so the handle is tested again before it is shown.
    if (IsLive(h) && (style & WS_VISIBLE)) w->show();
    return m_hWnd ? TRUE : FALSE;
}

// Makes a window without a parent; the owner is kept in a field of its own, which GetParent falls
// back on. The kind arrives as an int and anything but Generic is refused before a widget is made.
BOOL CWnd::CreateTopLevel(int kind, std::u16string_view title, DWORD style, DWORD exStyle, const RECT& rect, CWnd* owner)
{
    QWidget* ownerWidget = owner && IsLive(owner->m_hWnd) ? owner->m_hWnd->widget->window() : nullptr;
    QWidget* w = nullptr;
    QWidget* client = nullptr;
    const auto k = static_cast<WndKind>(kind);
    if (k == WndKind::Generic) {
        w = MakePlainWidget(ownerWidget);
        // An owned window gets just a title and a close button, while one without an owner takes
        // Qt's usual window decoration.
        w->setWindowFlags(ownerWidget ? Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint : Qt::Window);
    } else {
        return FALSE;
    }
    HWND h = NewHandle(k, w, client, nullptr, 0, style, exStyle, u"");
    h->owner = owner ? owner->m_hWnd : nullptr;
    h->object = this;
    m_hWnd = h;
    w->setWindowTitle(ToQString(title));
    const CRect r(rect);
    // An empty rectangle, such as 0, 0, 0, 0, is not applied, which leaves the size and place to
    // Qt.
    if (r.Width() > 0 && r.Height() > 0) w->setGeometry(r.left, r.top, r.Width(), r.Height());
    if (Dispatch(h, WM_CREATE, 0, 0) == -1) {
        DestroyWindow();
        return FALSE;
    }
    if (IsLive(h) && (style & WS_VISIBLE)) w->show();
    return m_hWnd ? TRUE : FALSE;
}

// FALSE means there was no live window to destroy, so a second call does no harm. The C++ object
// itself is not deleted here.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd || !IsLive(m_hWnd)) return FALSE;
    DestroyHandle(m_hWnd);
    return TRUE;
}

// Attaches this object to a window that already exists, so that its messages reach this object's
// handlers. The object must not hold a window yet, and the window must not belong to another
// object. No WM_CREATE is sent, so setup done in OnCreate does not happen on this path.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!IsLive(hWnd) || m_hWnd) return FALSE;
    if (hWnd->object && hWnd->object != this) return FALSE;
    hWnd->object = this;
    m_hWnd = hWnd;
    return TRUE;
}

// Looks among the direct children of the parent. It fails if the control already has another
// object attached, because SubclassWindow refuses that.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (!parent) return FALSE;
    CWnd* item = parent->GetDlgItem(static_cast<int>(id));
    return item ? SubclassWindow(item->m_hWnd) : FALSE;
}

// Lets go of the window without destroying it and returns its handle. The destructor then has no
// handle to act on, so the window outlives the object.
HWND CWnd::UnsubclassWindow()
{
    HWND h = m_hWnd;
    if (IsLive(h) && h->object == this) h->object = nullptr;
    m_hWnd = nullptr;
    return h;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The scope operator is needed because the member of the same name hides the global function.
    // That one returns 0 for a window that is no longer live, so no test is needed here.
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// Goes through the tree from the top: a child gets the message before its own children do. The
// results of the handlers are dropped and the answer is 0.
LRESULT CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    if (!IsLive(m_hWnd)) return 0;
    // The list is copied because a handler may create or destroy windows and so change the
    // original during the loop. Handles in the copy can go stale, hence the test before the
    // dispatch and again before going deeper.
    const std::vector<HWND> children = m_hWnd->children;
    for (HWND c : children) {
        if (!IsLive(c)) continue;
        Dispatch(c, message, wParam, lParam);
        if (deep && IsLive(c)) ObjectOf(c)->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
    return 0;
}

// A message is offered to the handlers first, and to the default processing when OnWndMsg returns
// FALSE. Handlers that want the default as well reach it themselves through Default().
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefaultProc(m_hWnd, message, wParam, lParam);
}

// Runs the default processing for the topmost message on record, with the numbers it arrived with.
// Changing a handler's arguments therefore does not change what the default sees, and a handler
// called directly while another message is being handled would run the default of that other
// message.
LRESULT CWnd::Default()
{
    const CurrentMessage* cur = TopMessage();
    if (!cur) return 0;
    return DefWindowProc(cur->msg.message, cur->msg.wParam, cur->msg.lParam);
}

// The pointer leads into the dispatch record and is no copy, so take what is needed from it while
// the message is being handled.
const MSG* CWnd::GetCurrentMessage()
{
    const CurrentMessage* cur = TopMessage();
    return cur ? &cur->msg : nullptr;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Handles Tab and Shift+Tab between the controls of this window; TRUE means the key is used up.
// Other keys return FALSE and go their normal way, as do messages for windows outside this one.
BOOL CWnd::IsDialogMessage(MSG* msg)
{
    if (!msg || !IsLive(m_hWnd) || !IsLive(msg->hwnd)) return FALSE;
    if (msg->hwnd != m_hWnd && !IsChild(FromHandle(msg->hwnd))) return FALSE;
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
        // GetKeyState is negative while the key is held down. Ctrl+Tab is left for others to use.
        if (GetKeyState(VK_CONTROL) < 0) return FALSE;
        // The control of this window that holds the focus, or the one of its
        // children that contains it.
        HWND from = msg->hwnd;
        while (from && from->parent != m_hWnd) from = from->parent;
        // If the message is for this window itself, the climb above runs past it and ends at null,
        // and the search then begins at one end of the list.
        CWnd* next = GetNextDlgTabItem(from ? FromHandle(from) : nullptr, GetKeyState(VK_SHIFT) < 0);
        if (next) next->SetFocus();
        // The key counts as used even when no control can take the focus, so the Tab does not go
        // on as typed text.
        return TRUE;
    }
    return FALSE;
}

namespace {
CWnd* Wnd(WPARAM w) { return CWnd::FromHandle(reinterpret_cast<HWND>(w)); }
CWnd* Wnd(LPARAM l) { return CWnd::FromHandle(reinterpret_cast<HWND>(l)); }
// Each half is read as a signed 16-bit number, since a point can lie left of or above the origin:
// a low word of 0xFFFB is -5, not 65531.
CPoint PointOf(LPARAM l) { return {static_cast<short>(LOWORD(static_cast<std::uintptr_t>(l))), static_cast<short>(HIWORD(static_cast<std::uintptr_t>(l)))}; }
} // namespace

// Unpacks a message's two numbers into the arguments of its handler. TRUE means handled, with r
// stored in *result (0 for handlers that return nothing); FALSE leaves *result unset by this
// function and sends WindowProc to the default processing. A new message needs a case here before
// its handler can be reached.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT r = 0;
    switch (message) {
    // The result is turned round: a command that was handled answers 0 and one that was not
    // answers 1. Either way the message counts as dealt with here and DefWindowProc is not called
    // for it.
    case WM_COMMAND: r = OnCommand(wParam, lParam) ? 0 : 1; break;
    case WM_NOTIFY: {
        // Unlike WM_COMMAND, a notification that nobody took goes on to the default processing.
        if (!OnNotify(wParam, lParam, &r)) return FALSE;
        break;
    }
    case WM_CREATE: r = OnCreate(); break;
    case WM_DESTROY: OnDestroy(); break;
    case WM_NCDESTROY: OnNcDestroy(); break;
    case WM_CLOSE: OnClose(); break;
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); break;
    // Positions are signed, unlike the sizes of WM_SIZE: a window on a screen to the left of the
    // main one may have x = 0xFFF6, which must be read as -10.
    case WM_MOVE: OnMove(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))), static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))); break;
    case WM_SETFOCUS: OnSetFocus(Wnd(wParam)); break;
    case WM_KILLFOCUS: OnKillFocus(Wnd(wParam)); break;
    case WM_ACTIVATE: OnActivate(LOWORD(wParam), Wnd(lParam), HIWORD(wParam)); break;
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); break;
    case WM_KEYUP: OnKeyUp(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); break;
    case WM_CHAR: OnChar(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); break;
    case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wParam), lParam); break;
    case WM_TIMER: OnTimer(wParam); break;
    case WM_PAINT: OnPaint(); break;
    case WM_ERASEBKGND: r = OnEraseBkgnd(reinterpret_cast<CDC*>(wParam)); break;
    case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN: case WM_CTLCOLORDLG: case WM_CTLCOLORSTATIC:
        // Turns the message number into MFC's control colour code, which counts from 1. With the
        // Win32 numbers, WM_CTLCOLOREDIT (0x0133) gives 1 and WM_CTLCOLORSTATIC (0x0138) gives 6.
        r = reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<CDC*>(wParam), Wnd(lParam), message - WM_CTLCOLOREDIT + 1));
        break;
    case WM_DRAWITEM:
        OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        r = TRUE;
        break;
    case WM_VKEYTOITEM: r = OnVKeyToItem(LOWORD(wParam), Wnd(lParam), HIWORD(wParam)); break;
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); break;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), PointOf(lParam)); break;
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), PointOf(lParam)); break;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), PointOf(lParam)); break;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam)); break;
    case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wParam), PointOf(lParam)); break;
    case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wParam), PointOf(lParam)); break;
    case WM_NCACTIVATE: r = OnNcActivate(static_cast<BOOL>(wParam)); break;
    // The wheel distance is signed: a high word of 0xFF88 is -120, one notch towards the user.
    // Without the cast it would be read as a large turn the other way.
    case WM_MOUSEWHEEL: r = OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), PointOf(lParam)); break;
    case WM_CONTEXTMENU: OnContextMenu(Wnd(wParam), PointOf(lParam)); break;
    case WM_INITMENU: OnInitMenu(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam))); break;
    case WM_INITMENUPOPUP: OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); break;
    case WM_PASTE: OnPaste(); break;
    case WM_QUERYENDSESSION: r = OnQueryEndSession(); break;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); break;
    case WM_MDIACTIVATE:
        // For an MDI child, wParam names the window losing activation and lParam the one gaining
        // it, so the first argument says whether this window is the one gaining. Windows of other
        // kinds leave the message to the default processing.
        if (m_hWnd && m_hWnd->kind == WndKind::MDIChild) {
            OnMDIActivate(reinterpret_cast<HWND>(lParam) == m_hWnd, Wnd(lParam), Wnd(wParam));
            break;
        }
        return FALSE;
    default:
        return FALSE;
    }
    if (result) *result = r;
    return TRUE;
}

// The low word of wParam is the id and the high word the notification code. The control that sent
// the command may take it first through OnChildNotify; otherwise it goes to OnCmdMsg. A command
// with no control handle, such as one from a menu, goes there directly. A window is not asked to
// reflect to itself.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const HWND control = reinterpret_cast<HWND>(lParam);
    if (control && IsLive(control)) {
        if (CWnd* c = FromHandlePermanent(control); c && c != this) {
            LRESULT r = 0;
            if (c->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
        }
    }
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

// Reflects like OnCommand, but the control's result goes back to the sender, and there is no
// second route: if the control does not take the notification the answer is FALSE.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && IsLive(header->hwndFrom)) {
        if (CWnd* c = FromHandlePermanent(header->hwndFrom); c && c != this)
            if (c->OnChildNotify(WM_NOTIFY, wParam, lParam, result)) return TRUE;
    }
    return FALSE;
}

// FALSE means not handled, so without an override a WM_COMMAND answers 1. Overrides should pass on
// ids they do not know to their base class.
BOOL CWnd::OnCmdMsg(UINT, int) { return FALSE; }
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }
// Overrides that return -1 make CreateEx and CreateTopLevel destroy the window again.
int CWnd::OnCreate() { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::PostNcDestroy() {}
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
// A null brush, which is what the base CtlColor returns, means the control has no wish of its own,
// and the default brush is used.
HBRUSH CWnd::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    // A control that colours itself answers first (the reflected message).
    if (CWnd* control = wnd ? FromHandlePermanent(wnd->m_hWnd) : nullptr; control && control != this)
        if (HBRUSH brush = control->CtlColor(dc, ctlColor)) return brush;
    return reinterpret_cast<HBRUSH>(Default());
}
// Once the control has been asked, the default drawing is skipped. The base DrawItem draws
// nothing, so a control object that receives this message needs an override of it.
void CWnd::OnDrawItem(int, DRAWITEMSTRUCT* item)
{
    // An item drawn by its control itself (the reflected message).
    if (CWnd* control = item ? FromHandlePermanent(item->hwndItem) : nullptr; control && control != this) {
        control->DrawItem(item);
        return;
    }
    Default();
}
// By the Win32 convention -1 asks the list box to do its usual action for the key; it is also the
// answer of the base VKeyToItem.
int CWnd::OnVKeyToItem(UINT key, CWnd* listBox, UINT index)
{
    // A list box that handles its keys itself (the reflected message).
    if (CWnd* control = listBox ? FromHandlePermanent(listBox->m_hWnd) : nullptr; control && control != this)
        return control->VKeyToItem(key, index);
    return -1;
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnPaste() { Default(); }
// TRUE lets the session end. An override returns FALSE to object, for example while there is
// unsaved work.
BOOL CWnd::OnQueryEndSession() { return TRUE; }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }
HBRUSH CWnd::CtlColor(CDC*, UINT) { return nullptr; }
void CWnd::DrawItem(DRAWITEMSTRUCT*) {}
int CWnd::VKeyToItem(UINT, UINT) { return -1; }

int CWnd::GetDlgCtrlID() const { return IsLive(m_hWnd) ? static_cast<int>(m_hWnd->id) : 0; }

// Returns the former id. A result of 0 can mean an id of 0 or no live window.
int CWnd::SetDlgCtrlID(int id)
{
    if (!IsLive(m_hWnd)) return 0;
    const int old = static_cast<int>(m_hWnd->id);
    m_hWnd->id = static_cast<UINT>(id);
    return old;
}

// Searches the direct children alone and returns the first match, so where ids repeat the order of
// the children decides, and SetWindowPos can change that order. Ids are compared as int, so a
// control stored with 0xFFFFFFFF is found as -1.
CWnd* CWnd::GetDlgItem(int id) const
{
    if (!IsLive(m_hWnd)) return nullptr;
    for (HWND c : m_hWnd->children)
        if (IsLive(c) && static_cast<int>(c->id) == id) return ObjectOf(c);
    return nullptr;
}

// Prefers the parent and falls back to the owner; GetOwner does it the other way round. They
// differ for a window that has both.
CWnd* CWnd::GetParent() const
{
    if (!IsLive(m_hWnd)) return nullptr;
    return ObjectOf(m_hWnd->parent ? m_hWnd->parent : m_hWnd->owner);
}

CWnd* CWnd::GetOwner() const
{
    if (!IsLive(m_hWnd)) return nullptr;
    return ObjectOf(m_hWnd->owner ? m_hWnd->owner : m_hWnd->parent);
}

// Starts at the parent, so a frame is not its own parent frame. An MDI child counts as a frame: a
// view inside one gets that child, not the main frame around it.
CWnd* CWnd::GetParentFrame() const
{
    if (!IsLive(m_hWnd)) return nullptr;
    for (HWND p = m_hWnd->parent; p; p = p->parent)
        if (p->kind == WndKind::Frame || p->kind == WndKind::MDIFrame || p->kind == WndKind::MDIChild) return ObjectOf(p);
    return nullptr;
}

// Climbs parents and ignores owners, so an owned top-level window gives itself.
CWnd* CWnd::GetTopLevelParent() const
{
    if (!IsLive(m_hWnd)) return nullptr;
    HWND p = m_hWnd;
    while (p->parent) p = p->parent;
    return ObjectOf(p);
}

// GW_CHILD and GW_OWNER start from this window itself. The other relations look along the list of
// its siblings and so need a parent.
CWnd* CWnd::GetWindow(UINT relation) const
{
    if (!IsLive(m_hWnd)) return nullptr;
    HWND h = m_hWnd;
    if (relation == GW_CHILD) {
        if (h->kind == WndKind::MDIClient) {
            // MDI children in stacking order, topmost first.
            auto* area = qobject_cast<QMdiArea*>(h->widget);
            if (!area) return nullptr;
            // Qt lists the subwindows from the bottom up, so the list is read backwards to have
            // the topmost first, as the callers expect.
            const auto list = area->subWindowList(QMdiArea::StackingOrder);
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                if (HWND c = HandleOfWidget(*it)) return ObjectOf(c);
            return nullptr;
        }
        return h->children.empty() ? nullptr : ObjectOf(h->children.front());
    }
    if (relation == GW_OWNER) return h->owner ? ObjectOf(h->owner) : nullptr;
    if (!h->parent) return nullptr;
    // For MDI children the handle list does not follow the stacking on screen, so the copy is
    // emptied and filled again from Qt's order.
    std::vector<HWND> sib = h->parent->children;
    if (h->parent->kind == WndKind::MDIClient) {
        sib.clear();
        if (auto* area = qobject_cast<QMdiArea*>(h->parent->widget)) {
            const auto list = area->subWindowList(QMdiArea::StackingOrder);
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                if (HWND c = HandleOfWidget(*it)) sib.push_back(c);
        }
    }
    if (sib.empty()) return nullptr;
    // With siblings A, B, C, the next of B is C and the previous is A, while the next of C is
    // null: there is no wrapping. If this window is not in the list, the first and last can still
    // be given but the next and previous are null.
    auto it = std::find(sib.begin(), sib.end(), h);
    switch (relation) {
    case GW_HWNDFIRST: return ObjectOf(sib.front());
    case GW_HWNDLAST: return ObjectOf(sib.back());
    case GW_HWNDNEXT:
        if (it == sib.end() || it + 1 == sib.end()) return nullptr;
        return ObjectOf(*(it + 1));
    case GW_HWNDPREV:
        if (it == sib.end() || it == sib.begin()) return nullptr;
        return ObjectOf(*(it - 1));
    default: return nullptr;
    }
}

// Walks the children in a ring from the given control. The last step comes back to the start, so a
// control that is the sole tab stop is returned itself; null means no child can take the focus.
CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const
{
    if (!IsLive(m_hWnd)) return nullptr;
    const auto& kids = m_hWnd->children;
    if (kids.empty()) return nullptr;
    const int n = static_cast<int>(kids.size());
    int start = -1;
    if (control && IsLive(control->m_hWnd)) {
        for (int i = 0; i < n; ++i)
            if (kids[static_cast<size_t>(i)] == control->m_hWnd) start = i;
    }
    // Both tests look at the control's own state and not its ancestors': isHidden is false for a
    // control in a dialog not yet shown unless it was hidden itself, and WA_ForceDisabled is not
    // set merely because the parent is disabled.
    auto tabbable = [](HWND c) {
        return (c->style & WS_TABSTOP) && c->widget && !c->widget->isHidden() &&
               !c->widget->testAttribute(Qt::WA_ForceDisabled);
    };
    // Picks the start so that the first step lands on an end. With 4 children, forwards gives (3 +
    // 1) % 4 = 0, the first; backwards gives (0 - 1 + 8) % 4 = 3, the last.
    if (start < 0) start = previous ? 0 : n - 1;
    for (int step = 1; step <= n; ++step) {
        // Adding n * 2 keeps the number from going negative, because % in C++ keeps the sign: with
        // n = 4 and start 0, step 4 gives (0 - 4 + 8) % 4 = 0.
        const int i = previous ? (start - step + n * 2) % n : (start + step) % n;
        HWND c = kids[static_cast<size_t>(i)];
        if (tabbable(c)) return ObjectOf(c);
    }
    return nullptr;
}

// Moves inside the group and wraps at its ends. With children A (WS_GROUP), B, C, D (WS_GROUP),
// the next after C is A and the one before A is C. Hidden and disabled controls are not skipped.
// The control must be a direct child of this window.
CWnd* CWnd::GetNextDlgGroupItem(CWnd* control, BOOL previous) const
{
    if (!IsLive(m_hWnd) || !control || !IsLive(control->m_hWnd)) return nullptr;
    const auto& kids = m_hWnd->children;
    auto it = std::find(kids.begin(), kids.end(), control->m_hWnd);
    if (it == kids.end()) return nullptr;
    // The group runs from the control with WS_GROUP up to the next one.
    auto first = it;
    while (first != kids.begin() && !((*first)->style & WS_GROUP)) --first;
    // The search for the end starts after the control, so a control that opens a group itself is
    // not taken for the start of the next one.
    auto last = it + 1;
    while (last != kids.end() && !((*last)->style & WS_GROUP)) ++last;
    if (!previous) {
        auto next = it + 1;
        return ObjectOf(next == last ? *first : *next);
    }
    return ObjectOf(it == first ? *(last - 1) : *(it - 1));
}

// True for any depth below this window, but not for the window itself. Owners are not followed, so
// an owned dialog is not a child.
BOOL CWnd::IsChild(const CWnd* wnd) const
{
    if (!wnd || !IsLive(m_hWnd) || !IsLive(wnd->m_hWnd)) return FALSE;
    for (HWND p = wnd->m_hWnd->parent; p; p = p->parent)
        if (p == m_hWnd) return TRUE;
    return FALSE;
}

std::u16string CWnd::GetClassName() const
{
    return IsLive(m_hWnd) ? m_hWnd->className : std::u16string();
}

void CWnd::SetWindowText(std::u16string_view text)
{
    // A string view need not end in a zero, but WM_SETTEXT passes a bare pointer, so a copy with a
    // terminator is made. It lives until SendMessage returns.
    const std::u16string s(text);
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.c_str()));
}

void CWnd::SetAccessibleDescription(std::u16string_view text)
{
    if (!IsLive(m_hWnd)) return;
    // A scrolling window is read by the widget that shows its content, the
    // one inside its scroll area.
    QWidget* w = m_hWnd->client ? m_hWnd->client.data() : m_hWnd->widget.data();
    const QString s = ToQString(std::u16string(text));
    // Equal text is not set again, which spares screen readers a needless change notice.
    if (w->accessibleDescription() != s) w->setAccessibleDescription(s);
}

// Goes through messages, so a control that keeps its own text answers for it. For "abc" the length
// is 3 and the buffer 4, with room for the terminator. The count is limited to n, which cuts the
// terminator off and holds even if the second answer is larger than the first.
std::u16string CWnd::GetWindowText() const
{
    if (!IsLive(m_hWnd)) return {};
    const auto n = static_cast<size_t>(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
    std::u16string s(n + 1, u'\0');
    const auto got = static_cast<size_t>(::SendMessage(m_hWnd, WM_GETTEXT, n + 1, reinterpret_cast<LPARAM>(s.data())));
    s.resize(std::min(got, n));
    return s;
}

int CWnd::GetWindowTextLength() const
{
    return static_cast<int>(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
}

void CWnd::SetDlgItemText(int id, std::u16string_view text)
{
    if (CWnd* c = GetDlgItem(id)) c->SetWindowText(text);
}

std::u16string CWnd::GetDlgItemText(int id) const
{
    CWnd* c = GetDlgItem(id);
    return c ? c->GetWindowText() : std::u16string();
}

void CWnd::SetDlgItemInt(int id, int value)
{
    SetDlgItemText(id, FromQString(QString::number(value)));
}

// Spaces around the number are ignored. A signed -5 comes back as 4294967291 and is -5 again once
// cast to int. Since 0 is also the answer for text that is no number, or for an id not found, pass
// translated to tell them apart.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    bool ok = false;
    const QString t = ToQString(GetDlgItemText(id)).trimmed();
    const long long v = isSigned ? t.toLongLong(&ok) : static_cast<long long>(t.toULongLong(&ok));
    if (translated) *translated = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(v) : 0;
}

// As in Win32, the result tells whether the window was disabled before, not whether the call
// worked. The stored style bit is changed along with the widget.
BOOL CWnd::EnableWindow(BOOL enable)
{
    if (!IsLive(m_hWnd) || !m_hWnd->widget) return FALSE;
    const bool wasDisabled = m_hWnd->widget->testAttribute(Qt::WA_ForceDisabled);
    m_hWnd->widget->setEnabled(enable != FALSE);
    if (enable) m_hWnd->style &= ~WS_DISABLED;
    else m_hWnd->style |= WS_DISABLED;
    return wasDisabled ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const
{
    return IsLive(m_hWnd) && m_hWnd->widget && !m_hWnd->widget->testAttribute(Qt::WA_ForceDisabled);
}

// Returns whether the window was shown before the call, not whether it worked. Raising and
// activating are left out for the commands that must not take the focus from the user's present
// window.
BOOL CWnd::ShowWindow(int cmdShow)
{
    if (!IsLive(m_hWnd) || !m_hWnd->widget) return FALSE;
    QWidget* w = m_hWnd->widget;
    const bool was = !w->isHidden();
    switch (cmdShow) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMINIMIZED: case SW_MINIMIZE: case SW_SHOWMINNOACTIVE: w->showMinimized(); break;
    case SW_SHOWMAXIMIZED: w->showMaximized(); break;
    case SW_RESTORE: case SW_SHOWNORMAL: w->showNormal(); break;
    default: w->show(); break;
    }
    if (w->isWindow() && cmdShow != SW_HIDE && cmdShow != SW_SHOWNOACTIVATE && cmdShow != SW_SHOWNA &&
        cmdShow != SW_SHOWMINNOACTIVE) {
        w->raise();
        w->activateWindow();
    }
    if (m_hWnd->kind == WndKind::MDIChild && cmdShow != SW_HIDE) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->mdiArea() && cmdShow != SW_SHOWNOACTIVATE &&
                                                        cmdShow != SW_SHOWNA && cmdShow != SW_SHOWMINNOACTIVE)
            sub->mdiArea()->setActiveSubWindow(sub);
        // Done after the child is shown or restored, since KeepInsideArea passes over one that is
        // minimized or maximized. It also accepts the null that a failed cast gives.
        KeepInsideArea(qobject_cast<QMdiSubWindow*>(w));
    }
    return was ? TRUE : FALSE;
}

// True when the ancestors are shown too. GetStyle goes by the window's own state instead, so
// WS_VISIBLE can be set while this returns FALSE.
BOOL CWnd::IsWindowVisible() const
{
    return IsLive(m_hWnd) && m_hWnd->widget && m_hWnd->widget->isVisible();
}

BOOL CWnd::IsIconic() const
{
    return IsLive(m_hWnd) && m_hWnd->widget && m_hWnd->widget->isMinimized();
}

BOOL CWnd::IsZoomed() const
{
    return IsLive(m_hWnd) && m_hWnd->widget && m_hWnd->widget->isMaximized();
}

CWnd* CWnd::SetFocus()
{
    CWnd* old = GetFocus();
    if (IsLive(m_hWnd) && m_hWnd->widget) {
        QWidget* w = m_hWnd->widget;
        // Qt gives the keyboard to a widget only in the active window, so the window around it is
        // activated first.
        if (QWidget* top = w->window(); top && top->isVisible() && !top->isActiveWindow()) top->activateWindow();
        w->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

CWnd* CWnd::GetFocus()
{
    // The widget Qt reports may be an inner part without a handle of its own, so the nearest
    // handle at or above it is used.
    return ObjectOf(HandleAtOrAbove(QApplication::focusWidget()));
}

// A Qt window remembers its focus widget while it is inactive, so this answers even when GetFocus
// would name a control of another window.
CWnd* CWnd::GetFocusInWindow() const
{
    if (!IsLive(m_hWnd) || !m_hWnd->widget) return nullptr;
    return ObjectOf(HandleAtOrAbove(m_hWnd->widget->window()->focusWidget()));
}

CWnd* CWnd::GetActiveWindow()
{
    return ObjectOf(HandleAtOrAbove(QApplication::activeWindow()));
}

CWnd* CWnd::SetActiveWindow()
{
    CWnd* old = GetActiveWindow();
    if (IsLive(m_hWnd) && m_hWnd->widget) m_hWnd->widget->window()->activateWindow();
    return old;
}

BOOL CWnd::SetForegroundWindow()
{
    SetActiveWindow();
    return TRUE;
}

void CWnd::BringWindowToTop()
{
    if (IsLive(m_hWnd) && m_hWnd->widget) m_hWnd->widget->raise();
}

DWORD CWnd::GetStyle() const
{
    if (!IsLive(m_hWnd)) return 0;
    // These two bits are read from the widget, because showing and hiding does not go through the
    // stored style: ShowWindow, for one, does not update WS_VISIBLE there.
    DWORD s = m_hWnd->style & ~(WS_VISIBLE | WS_DISABLED);
    if (m_hWnd->widget && !m_hWnd->widget->isHidden()) s |= WS_VISIBLE;
    if (m_hWnd->widget && m_hWnd->widget->testAttribute(Qt::WA_ForceDisabled)) s |= WS_DISABLED;
    return s;
}

DWORD CWnd::GetExStyle() const
{
    return IsLive(m_hWnd) ? m_hWnd->exStyle : 0;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    if (!IsLive(m_hWnd)) return FALSE;
    const DWORD old = m_hWnd->style;
    // Bits named in both arguments end up set: with 5 stored, removing 1 and adding 2 gives 6, and
    // removing 1 while adding 1 gives 5.
    m_hWnd->style = (old & ~remove) | add;
    // The widget is touched only if the caller named the bit. The stored bit may be out of date,
    // and applying it on an unrelated change could hide a visible window.
    if ((remove | add) & WS_VISIBLE && m_hWnd->widget) m_hWnd->widget->setVisible((m_hWnd->style & WS_VISIBLE) != 0);
    if ((remove | add) & WS_DISABLED && m_hWnd->widget) m_hWnd->widget->setEnabled(!(m_hWnd->style & WS_DISABLED));
    ApplyStyle(m_hWnd);
    return old != m_hWnd->style;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT)
{
    if (!IsLive(m_hWnd)) return FALSE;
    const DWORD old = m_hWnd->exStyle;
    m_hWnd->exStyle = (old & ~remove) | add;
    ApplyStyle(m_hWnd);
    return old != m_hWnd->exStyle;
}

void CWnd::GetWindowRect(RECT* rect) const
{
    if (!rect) return;
    *rect = RECT{};
    if (!IsLive(m_hWnd) || !m_hWnd->widget) return;
    QWidget* w = m_hWnd->widget;
    // A top-level window is measured with its frame and a child without, both in screen
    // coordinates. Right and bottom lie one past the last pixel: x = 10 and width 100 give 110,
    // where QRect::right() would say 109.
    const QRect g = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    *rect = CRect(g.x(), g.y(), g.x() + g.width(), g.y() + g.height());
}

// A widget that is not shown lays out the widgets inside it only once it is
// shown: a hidden frame's client would keep its first size and place. It is
// laid out at once instead, so that a frame measured before it is shown (to
// size it to its views) gives its real borders.
static void LayOutHidden(HWND h)
{
    QWidget* w = h->widget;
    if (w && !w->isVisible() && w->layout()) {
        // Without invalidate, activate would do nothing for a layout that believes it is up to
        // date.
        w->layout()->invalidate();
        w->layout()->activate();
    }
}

void CWnd::GetClientRect(RECT* rect) const
{
    if (!rect) return;
    *rect = RECT{};
    if (!IsLive(m_hWnd)) return;
    LayOutHidden(m_hWnd);
    // Takes the part that is seen and not the content widget, which in a scrolling window can be
    // larger than the view. From a width of 200 a vertical bar of 16 leaves 184, and the result
    // does not go below 0.
    if (QWidget* c = WidgetsShowing(m_hWnd).seen) *rect = CRect(0, 0, c->width(), c->height());
    // Scroll bars of a plain window take their room from the client area.
    rect->right = std::max<LONG>(0, rect->right - platform::ScrollBarRoom(m_hWnd, SB_VERT));
    rect->bottom = std::max<LONG>(0, rect->bottom - platform::ScrollBarRoom(m_hWnd, SB_HORZ));
}

// For a top-level window the numbers describe the whole frame in screen coordinates; for a child
// they are relative to the widget it sits in. Negative sizes count as 0.
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    if (!IsLive(m_hWnd) || !m_hWnd->widget) return;
    QWidget* w = m_hWnd->widget;
    width = std::max(0, width);
    height = std::max(0, height);
    // An explicit move replaces a placement still waiting for its frame, which GetWindowPlacement
    // would otherwise go on reporting.
    m_hWnd->pendingFrame = QRect();
    if (w->isWindow()) {
        const QRect frame = w->frameGeometry();
        const QRect inner = w->geometry();
        const int dw = frame.width() - inner.width();
        const int dh = frame.height() - inner.height();
        const int innerWidth = std::max(1, width - dw);
        const int innerHeight = std::max(1, height - dh);
        // A window without a sizing border (a dialog from a template) has a
        // fixed size that only the user cannot change: the program's move
        // gives it its new fixed size.
        if (w->minimumSize() == w->maximumSize()) w->setFixedSize(innerWidth, innerHeight);
        // Qt's setGeometry wants the inside of the window. With a frame of 216 x 239 at 100, 100
        // around an inside of 200 x 200 at 108, 131, a move to 0, 0 with size 316 x 339 sets the
        // inside to 8, 31 with size 300 x 300.
        w->setGeometry(x + (inner.x() - frame.x()), y + (inner.y() - frame.y()), innerWidth, innerHeight);
    } else {
        w->setGeometry(x, y, width, std::max(0, WindowHeightFor(m_hWnd, height)));
    }
    if (repaint) w->update();
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint)
{
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

// Works in a fixed order: stacking, then place and size, then showing or hiding. The SWP_NO flags
// switch parts off, so a call with flags 0 does restack and move the window.
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    if (!IsLive(m_hWnd)) return FALSE;
    HWND h = m_hWnd;
    if (!(flags & SWP_NOZORDER)) {
        // The bottom marker is no window: test for it before reading a handle.
        HWND after = HWND_TOP;
        if (insertAfter == reinterpret_cast<const CWnd*>(&HWND_BOTTOM)) after = HWND_BOTTOM;
        else if (insertAfter) after = insertAfter->m_hWnd;
        if (h->parent) {
            auto& sib = h->parent->children;
            // The parent's list of children serves as both stacking and tab order, with the
            // topmost first. The window is taken out and put back in its new place, and the tab
            // order is then rebuilt to match.
            sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
            if (after == HWND_TOP || after == HWND_TOPMOST) {
                sib.insert(sib.begin(), h);
                if (h->widget) h->widget->raise();
            } else if (after == HWND_BOTTOM || after == HWND_NOTOPMOST) {
                sib.push_back(h);
                if (h->widget) h->widget->lower();
            } else {
                auto it = std::find(sib.begin(), sib.end(), after);
                // If the window to go behind is not a sibling, this one goes to the end of the
                // list.
                sib.insert(it == sib.end() ? sib.end() : it + 1, h);
                if (h->widget && after->widget) h->widget->stackUnder(after->widget);
            }
            RebuildTabOrder(h->parent);
        } else if (h->widget) {
            if (after == HWND_BOTTOM) h->widget->lower();
            else h->widget->raise();
        }
    }
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
        CRect r;
        // The present rectangle fills in whichever half the flags exclude. It is in screen
        // coordinates, so for a child it is converted to the parent's client coordinates that
        // MoveWindow expects.
        GetWindowRect(&r);
        if (h->parent) GetParent()->ScreenToClient(&r);
        const int nx = (flags & SWP_NOMOVE) ? r.left : x;
        const int ny = (flags & SWP_NOMOVE) ? r.top : y;
        const int nw = (flags & SWP_NOSIZE) ? r.Width() : cx;
        const int nh = (flags & SWP_NOSIZE) ? r.Height() : cy;
        MoveWindow(nx, ny, nw, nh, !(flags & SWP_NOREDRAW));
    }
    // SW_SHOWNA makes ShowWindow leave out raising and activating.
    if (flags & SWP_SHOWWINDOW) ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    return TRUE;
}

// The layout is brought up to date first, because mapping through a hidden window that was never
// laid out would use old positions.
static QWidget* ClientWidget(HWND h)
{
    LayOutHidden(h);
    return WidgetsShowing(h).client;
}

void CWnd::ScreenToClient(POINT* point) const
{
    if (!point || !IsLive(m_hWnd)) return;
    if (QWidget* c = ClientWidget(m_hWnd)) {
        const QPoint p = c->mapFromGlobal(QPoint(point->x, point->y));
        point->x = p.x();
        point->y = p.y();
    }
}

void CWnd::ScreenToClient(RECT* rect) const
{
    if (!rect) return;
    POINT a{rect->left, rect->top};
    POINT b{rect->right, rect->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *rect = CRect(a.x, a.y, b.x, b.y);
}

void CWnd::ClientToScreen(POINT* point) const
{
    if (!point || !IsLive(m_hWnd)) return;
    if (QWidget* c = ClientWidget(m_hWnd)) {
        const QPoint p = c->mapToGlobal(QPoint(point->x, point->y));
        point->x = p.x();
        point->y = p.y();
    }
}

void CWnd::ClientToScreen(RECT* rect) const
{
    if (!rect) return;
    POINT a{rect->left, rect->top};
    POINT b{rect->right, rect->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *rect = CRect(a.x, a.y, b.x, b.y);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const
{
    if (!placement || !IsLive(m_hWnd) || !m_hWnd->widget) return FALSE;
    QWidget* w = m_hWnd->widget;
    *placement = WINDOWPLACEMENT{};
    // The size of the Win32 structure: three 4-byte fields, two points of 8 bytes and a rectangle
    // of 16.
    placement->length = 44;
    placement->showCmd = w->isHidden() ? SW_HIDE : w->isMinimized() ? SW_SHOWMINIMIZED
                                       : w->isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    // The normal rectangle: of the top-level window in screen coordinates,
    // of a child (an MDI child) in its parent's client coordinates.
    QRect n = w->geometry();
    // A minimized or maximized window must report the place it returns to. Qt knows it for
    // top-level windows; for MDI children it comes from normalRect, which SetWindowPlacement
    // stores.
    if (w->isWindow() && w->normalGeometry().isValid()) n = w->normalGeometry();
    else if (m_hWnd->kind == WndKind::MDIChild && (w->isMinimized() || w->isMaximized()) && m_hWnd->normalRect.isValid())
        n = m_hWnd->normalRect;
    QRect g = n.isValid() ? n : w->geometry();
    if (w->isWindow() && m_hWnd->pendingFrame.isValid() && !w->isMinimized() && !w->isMaximized()) {
        // Placed, and its frame not known yet: the place it was given.
        g = m_hWnd->pendingFrame;
    } else if (w->isWindow()) {
        const QRect frame = w->frameGeometry();
        const QRect inner = w->geometry();
        // Adds the frame round the inside rectangle, as MoveWindow takes it off: an inside of 200
        // x 200 at 108, 131 with borders of 8 at the sides, 31 above and 8 below gives 216 x 239
        // at 100, 100.
        g = QRect(g.x() - (inner.x() - frame.x()), g.y() - (inner.y() - frame.y()),
                  g.width() + frame.width() - inner.width(), g.height() + frame.height() - inner.height());
    }
    placement->rcNormalPosition = CRect(g.x(), g.y(), g.x() + g.width(), g.y() + g.height());
    return TRUE;
}

// The window is first brought back to normal, then placed, and minimized or maximized last, so
// that the rectangle becomes the place it returns to.
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement)
{
    if (!placement || !IsLive(m_hWnd) || !m_hWnd->widget) return FALSE;
    QWidget* w = m_hWnd->widget;
    const RECT& stored = placement->rcNormalPosition;
    if (w->isWindow()) {
        // A rectangle turned inside out is no placement at all.
        if (stored.right < stored.left || stored.bottom < stored.top) return FALSE;
        if (w->isMinimized() || w->isMaximized()) w->showNormal();
        // The frame's normal rectangle in screen coordinates, kept on a
        // screen: the one it was on may be gone.
        PlaceFrame(m_hWnd, platform::KeepOnScreen(stored));
    } else {
        const CRect r(stored);
        if (w->isMinimized() || w->isMaximized()) w->showNormal();
        MoveWindow(r.left, r.top, r.Width(), r.Height(), TRUE);
    }
    const CRect r(stored);
    // Stored before the child is minimized or maximized below, since GetWindowPlacement reads it
    // back in those states.
    if (m_hWnd->kind == WndKind::MDIChild) m_hWnd->normalRect = QRect(r.left, r.top, r.Width(), r.Height());
    switch (placement->showCmd) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMINIMIZED: case SW_MINIMIZE: case SW_SHOWMINNOACTIVE: w->showMinimized(); break;
    case SW_SHOWMAXIMIZED: w->showMaximized(); break;
    default: w->showNormal(); break;
    }
    return TRUE;
}

// Centres over the window given, else over the owner's top-level window, else on the main screen.
// For an area of 1000 x 800 at 0, 0 the centre is 499, 399, and a 200 x 100 window moves to 399,
// 349.
void CWnd::CenterWindow(CWnd* alternateOwner)
{
    if (!IsLive(m_hWnd) || !m_hWnd->widget) return;
    QWidget* w = m_hWnd->widget;
    QRect area;
    CWnd* owner = alternateOwner ? alternateOwner : GetOwner();
    if (owner && IsLive(owner->m_hWnd) && owner->m_hWnd->widget) area = owner->m_hWnd->widget->window()->frameGeometry();
    else if (QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
    if (!area.isValid()) return;
    w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
}

// Sorts out which widgets stand for a window: outer is the whole, client the one whose coordinates
// the window uses, seen the visible part, and painted those that need repainting. A dead handle
// gives an empty painted list, so loops over it do nothing.
WindowWidgets platform::WidgetsShowing(HWND h)
{
    WindowWidgets shown;
    if (!IsLive(h) || !h->widget) return shown;
    // A Qt scroll area shows its content on its viewport, a separate widget; updating or measuring
    // the area itself would miss it.
    const auto through = [](QWidget* w) -> QWidget* {
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        return area ? area->viewport() : w;
    };
    shown.outer = h->widget;
    shown.client = through(h->client ? h->client.data() : h->widget.data());
    shown.seen = h->scrolling ? through(h->widget) : shown.client;
    shown.painted.push_back(h->widget);
    if (QWidget* viewport = through(h->widget); viewport != h->widget) shown.painted.push_back(viewport);
    // The client may already be in the list as the viewport, and it should not be marked twice.
    if (h->client && std::find(shown.painted.begin(), shown.painted.end(), h->client.data()) == shown.painted.end())
        shown.painted.push_back(h->client);
    return shown;
}

// Each widget that shows the window is marked for painting in its own right.
void CWnd::Invalidate(BOOL)
{
    for (QWidget* w : WidgetsShowing(m_hWnd).painted) w->update();
}

// The rectangle is in client coordinates. A null one means the whole window, including its parts
// outside the client.
void CWnd::InvalidateRect(const RECT* rect, BOOL erase)
{
    if (!rect) {
        Invalidate(erase);
        return;
    }
    if (IsLive(m_hWnd)) {
        if (QWidget* c = ClientWidget(m_hWnd)) c->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
    }
}

void CWnd::UpdateWindow()
{
    if (!IsLive(m_hWnd) || !m_hWnd->widget || !m_hWnd->widget->isVisible()) return;
    // Every part marked, then all painted at once: Qt paints the parts of its
    // window that wait for it when it paints one of them now.
    for (QWidget* w : WidgetsShowing(m_hWnd).painted) w->update();
    m_hWnd->widget->repaint();
}

BOOL CWnd::RedrawWindow(const RECT* rect, void*, UINT flags)
{
    // Marking comes before painting, so that one call with both flags shows the new content at
    // once.
    if (flags & RDW_INVALIDATE) InvalidateRect(rect, (flags & RDW_ERASE) != 0);
    if (flags & RDW_UPDATENOW) UpdateWindow();
    // The windows inside it, and theirs, whole: Qt keeps their pictures
    // when only this one is painted.
    if ((flags & RDW_ALLCHILDREN) && IsLive(m_hWnd)) {
        // Painting can run handlers that create or destroy windows, so the loop uses a copy and
        // tests each handle. The children get no rectangle, because the caller's is in this
        // window's coordinates.
        const std::vector<HWND> children = m_hWnd->children;
        for (HWND child : children)
            if (IsLive(child)) CWnd::FromHandle(child)->RedrawWindow(nullptr, nullptr, flags);
    }
    return TRUE;
}

void CWnd::SetRedraw(BOOL redraw)
{
    SendMessage(WM_SETREDRAW, redraw ? 1 : 0, 0);
}

// While the window is being painted the context draws on the painter in use; at other times the
// caller gets a CClientDC, which is made with CreateIC. Both come from new, so hand the result to
// ReleaseDC.
CDC* CWnd::GetDC()
{
    if (IsLive(m_hWnd) && m_hWnd->painter) {
        auto* dc = new CDC;
        QWidget* target = m_hWnd->client ? m_hWnd->client.data() : m_hWnd->widget.data();
        BeginOnPainter(*dc, m_hWnd->painter, target ? target->rect() : QRect(), FontOf(m_hWnd->font));
        return dc;
    }
    return new CClientDC(this);
}

// Deletes the context, so pass it only what GetDC returned, not a context living on the stack.
int CWnd::ReleaseDC(CDC* dc)
{
    delete dc;
    return 1;
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const
{
    if (!IsLive(m_hWnd)) return nullptr;
    // A window without a font of its own reports the default one, so a live window gives a font to
    // measure with.
    return CFont::FromHandle(m_hWnd->font ? m_hWnd->font : DefaultGuiFont());
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void (*proc)(HWND, UINT, UINT_PTR, DWORD))
{
    return ::SetTimer(m_hWnd, id, elapse, proc);
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    return ::KillTimer(m_hWnd, id);
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    if (CWnd* c = GetDlgItem(id)) c->SendMessage(BM_SETCHECK, check, 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    CWnd* c = GetDlgItem(id);
    return c ? static_cast<UINT>(c->SendMessage(BM_GETCHECK, 0, 0)) : 0;
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    // The ids must run without gaps in meaning: every control in the range, both ends included, is
    // set, and a checkId outside the range clears them all.
    for (int id = firstId; id <= lastId; ++id) CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

// Returns the first checked id of the range. 0 stands for none, so 0 should not be used as a
// button's id.
int CWnd::GetCheckedRadioButton(int firstId, int lastId) const
{
    for (int id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
    return 0;
}

CMenu* CWnd::GetMenu() const
{
    return IsLive(m_hWnd) ? m_hWnd->menu : nullptr;
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon)
{
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL bigIcon) const
{
    if (!IsLive(m_hWnd)) return nullptr;
    return bigIcon ? m_hWnd->bigIcon : m_hWnd->smallIcon;
}

int CWnd::MessageBox(std::u16string_view text, std::u16string_view caption, UINT type)
{
    return ::MessageBox(m_hWnd, text, caption, type);
}

// The handler runs before this returns. A 0 may be the handler's answer or mean that the window
// was not live.
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsLive(hWnd)) return 0;
    return Dispatch(hWnd, message, wParam, lParam);
}

BOOL IsWindow(HWND hWnd)
{
    return IsLive(hWnd) ? TRUE : FALSE;
}

namespace platform {
bool IsKnownControlClass(std::u16string_view className)
{
    // The style is passed as 0, so the answer goes by the class name alone.
    return KindOfClass(className, 0) != WndKind::Generic;
}
} // namespace platform

// ---------------------------------------------------------------------------
// Device contexts of windows.

CPaintDC::CPaintDC(CWnd* wnd)
{
    HWND h = wnd ? wnd->m_hWnd : nullptr;
    // There is a painter only during the window's painting, and drawing goes straight to it.
    // Otherwise an information context with the window's font is set up, and rcPaint is not filled
    // in.
    if (IsLive(h) && h->painter) {
        QWidget* target = h->client ? h->client.data() : h->widget.data();
        BeginOnPainter(*this, h->painter, target ? target->rect() : QRect(), FontOf(h->font));
        m_ps.rcPaint = CRect(h->paintRect.x(), h->paintRect.y(), h->paintRect.x() + h->paintRect.width(),
                             h->paintRect.y() + h->paintRect.height());
    } else {
        CreateIC();
        if (IsLive(h)) SelectObject(CFont::FromHandle(h->font ? h->font : DefaultGuiFont()));
    }
}

CPaintDC::~CPaintDC() = default;

CClientDC::CClientDC(CWnd* wnd)
{
    HWND h = wnd ? wnd->m_hWnd : nullptr;
    // An information context, used even during painting, which makes it fit for measuring text in
    // the window's font. To draw on the painter in use, go through GetDC or CPaintDC.
    CreateIC();
    SelectObject(CFont::FromHandle(IsLive(h) && h->font ? h->font : DefaultGuiFont()));
}

// ---------------------------------------------------------------------------
// Places of windows: on a screen, inside their window area.

namespace platform {

// Shrinks and moves an MDI child so that it lies wholly inside its area. With a client of 800 x
// 600, a child of 300 x 200 at 700, -20 goes to 500, 0. Minimized and maximized children are left
// to Qt.
void KeepInsideArea(QMdiSubWindow* sub)
{
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area || sub->isMaximized() || sub->isMinimized()) return;
    const QRect client = area->viewport()->rect();
    // An area not yet laid out can be empty, and fitting the child into it would shrink it to
    // nothing.
    if (client.isEmpty()) return;
    const QRect now = sub->geometry();
    const int width = std::min(now.width(), client.width());
    const int height = std::min(now.height(), client.height());
    // The width was limited first, so the upper bound cannot fall below 0, which std::clamp
    // requires.
    const int x = std::clamp(now.x(), 0, client.width() - width);
    const int y = std::clamp(now.y(), 0, client.height() - height);
    // Setting the geometry only when it changes avoids needless move and resize work.
    if (QRect(x, y, width, height) != now) sub->setGeometry(x, y, width, height);
}

QRect KeepOnScreen(const RECT& frame)
{
    // In 64 bits: the stored numbers may be anything a 32-bit field holds.
    const long long left = frame.left;
    const long long top = frame.top;
    const long long right = std::max<long long>(frame.right, left);
    const long long bottom = std::max<long long>(frame.bottom, top);
    // The main screen stays the choice when the frame touches none, for instance after its monitor
    // was unplugged.
    QScreen* best = QGuiApplication::primaryScreen();
    long long bestOverlap = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect a = screen->availableGeometry();
        const long long w = std::min<long long>(right, a.x() + static_cast<long long>(a.width())) -
                            std::max<long long>(left, a.x());
        const long long h = std::min<long long>(bottom, a.y() + static_cast<long long>(a.height())) -
                            std::max<long long>(top, a.y());
        // Both sides are tested because a frame beyond the screen in both directions gives two
        // negative numbers, whose product would be positive.
        if (w > 0 && h > 0 && w * h > bestOverlap) {
            bestOverlap = w * h;
            best = screen;
        }
    }
    // With no screen at all the place is kept and the size is the smallest allowed.
    if (!best) return QRect(static_cast<int>(left), static_cast<int>(top), kMinPlacedWidth, kMinPlacedHeight);
    const QRect a = best->availableGeometry();
    // The lower bound is itself limited to the screen, since std::clamp is undefined if it exceeds
    // the upper one. An empty or reversed width, made 0 above, becomes the smallest allowed.
    const long long width =
        std::clamp<long long>(right - left, std::min(kMinPlacedWidth, a.width()), a.width());
    const long long height =
        std::clamp<long long>(bottom - top, std::min(kMinPlacedHeight, a.height()), a.height());
    // The size now fits the screen, so a place exists. On a screen 1920 wide starting at 0, a
    // final width of 400 allows x up to 1520, and a stored left of 1800 becomes 1520.
    const long long x = std::clamp<long long>(left, a.x(), a.x() + a.width() - width);
    const long long y = std::clamp<long long>(top, a.y(), a.y() + a.height() - height);
    return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height));
}

} // namespace platform
