// Frames, MDI, views and the splitter.
#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Frame.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinImpl.h"

#include <algorithm>
#include <vector>

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>

using namespace platform;

namespace {

class MainWidget : public QMainWindow {
public:
    MainWidget() = default;
};

// Paints the MDI client's background through the main frame.
class MdiBackground : public QObject {
public:
    // Climbs from the painted viewport to its area, whose handle is the MDI client, and on to the
    // frame that owns the client. Returning true ends the paint event, so the area does not draw
    // its own background over what the frame painted.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Paint) return false;
        auto* viewport = qobject_cast<QWidget*>(o);
        HWND client = viewport ? HandleOfWidget(viewport->parent()) : nullptr;
        if (!client || !IsLive(client) || !client->parent) return false;
        auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(client->parent));
        if (!frame) return false;
        bool painted = false;
        Guarded([&] {
            QPainter painter(viewport);
            CDC dc;
            BeginOnPainter(dc, &painter, viewport->rect(), FontOf(client->font));
            painted = frame->OnEraseMDIClientBackground(&dc) != FALSE;
        });
        return painted;
    }
};

// One filter serves the viewports of all MDI frames. It is never deleted, so it outlives each
// viewport it is installed on.
MdiBackground* Background()
{
    static auto* b = new MdiBackground;
    return b;
}

QMdiArea* AreaOf(HWND client)
{
    return IsLive(client) ? qobject_cast<QMdiArea*>(client->widget) : nullptr;
}

QMdiSubWindow* SubOf(HWND child)
{
    return IsLive(child) ? qobject_cast<QMdiSubWindow*>(child->widget) : nullptr;
}

// Cascades the visible, not minimized document windows from the back of the
// stack to the front, each one title bar further down and to the right.
// Each keeps its size where it fits from its place (the framework's own
// cascade sizes windows by their size hints, which document windows do not
// give: it left 100 x 15 pixel stubs); a window that does not fit is made
// smaller to fit, but no smaller than a third of the client area.
void CascadeDocuments(QMdiArea* area)
{
    const QRect client = area->viewport()->rect();
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder))
        if (sub->isVisible() && !sub->isMinimized())
            windows.push_back(sub);
    if (windows.empty())
        return;
    const int step = std::max(16, windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front()));
    // With a client of 900 x 600 the minimum is 300 x 200. At a step of 24 the offset grows to
    // 384; the next one, 408, leaves less than 200 below it, so the eighteenth window starts at
    // the top left again.
    const int minWidth = std::max(200, client.width() / 3);
    const int minHeight = std::max(120, client.height() / 3);
    int offset = 0;
    for (QMdiSubWindow* sub : windows) {
        // Leave the maximized state before reading the size, or the wanted size would be that of
        // the filled client area.
        if (sub->isMaximized())
            sub->showNormal();
        // Back to the top left once the next place leaves too little room.
        if (offset + minWidth > client.width() || offset + minHeight > client.height())
            offset = 0;
        const QSize wanted = sub->size();
        // In a client 900 wide at offset 48, a window 880 wide is cut to 852, and one 100 wide
        // grows to the minimum of 300. The inner std::min keeps that minimum from exceeding a
        // client narrower than 200.
        const int width = std::max(std::min(wanted.width(), client.width() - offset), std::min(minWidth, client.width()));
        const int height =
            std::max(std::min(wanted.height(), client.height() - offset), std::min(minHeight, client.height()));
        sub->setGeometry(offset, offset, width, height);
        offset += step;
    }
    // The list runs from back to front, so its last window was in front before and stays there as
    // the active one.
    area->setActiveSubWindow(windows.back());
}

// A frame created without a size (a main window's first start, with no
// stored place) opens as a desktop program's does: over most of the screen's
// free area, centred, and never smaller than 1024 x 768.
void PlaceWithoutSize(QWidget* frame)
{
    constexpr int kLeastWidth = 1024;
    constexpr int kLeastHeight = 768;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        frame->resize(kLeastWidth, kLeastHeight);
        return;
    }
    const QRect free = screen->availableGeometry();
    // A free area of 1920 x 1040 gives a frame of 1728 x 936, placed 96 from the left and 52 from
    // the top of that area.
    const int width = std::max(kLeastWidth, free.width() * 9 / 10);
    const int height = std::max(kLeastHeight, free.height() * 9 / 10);
    frame->resize(width, height);
    // A frame held at its least size can be larger than the free area. It is not centred then,
    // because the negative offset would push its title bar off the screen.
    if (width <= free.width() && height <= free.height())
        frame->move(free.x() + (free.width() - width) / 2, free.y() + (free.height() - height) / 2);
}

} // namespace

// Stands for "no place given": a top-level frame then goes through PlaceWithoutSize, and a child
// frame takes two thirds of the client area.
const CRect CFrameWnd::rectDefault(0, 0, 0, 0);

// Shared by the plain and the MDI frame, with `kind` carrying a WndKind. PreCreateWindow may
// change the styles, so it runs before any widget is made. Handle, object and m_hWnd are linked
// before WM_CREATE is dispatched, so that its handler can already use the window and, in an MDI
// frame, the client.
BOOL CFrameWnd::CreateFrameWindow(int kind, std::u16string_view title, DWORD style, const RECT& rect, CWnd* parent)
{
    if (m_hWnd) return FALSE;
    EnsureWindowSystem();
    DWORD exStyle = 0;
    if (!PreCreateWindow(style, exStyle)) return FALSE;
    auto* main = new MainWidget;
    QWidget* central = nullptr;
    const auto k = static_cast<WndKind>(kind);
    if (k == WndKind::MDIFrame) {
        auto* area = new QMdiArea;
        area->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        // activateNextSubWindow, which carries out MDINext, walks the windows in this order.
        area->setActivationOrder(QMdiArea::StackingOrder);
        area->setBackground(QBrush(ToQColor(GetSysColor(COLOR_3DDKSHADOW))));
        central = area;
    } else {
        central = MakePlainWidget(nullptr);
    }
    main->setCentralWidget(central);
    // The Qt::Window flag keeps the frame a top-level window although it gets a Qt parent; without
    // it the frame would be embedded in the parent's window.
    if (parent && IsLive(parent->m_hWnd)) main->setParent(parent->m_hWnd->widget->window(), Qt::Window);
    HWND h = NewHandle(k, main, central, nullptr, 0, style, exStyle, u"");
    h->owner = parent ? parent->m_hWnd : nullptr;
    h->object = this;
    m_hWnd = h;
    if (k == WndKind::MDIFrame) {
        auto* self = static_cast<CMDIFrameWnd*>(this);
        auto* area = static_cast<QMdiArea*>(central);
        HWND client = NewHandle(WndKind::MDIClient, area, area, h, 0xE900, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CLIENTEDGE, u"MDIClient");
        MapObject(area->viewport(), client);
        area->viewport()->installEventFilter(Background());
        self->m_hWndMDIClient = client;
        // Activation tells both child frames, as WM_MDIACTIVATE does.
        auto last = std::make_shared<QPointer<QMdiSubWindow>>();
        // Qt reports only the newly active window, so `last` remembers the previous one between
        // calls. The QPointer turns null if that window is deleted in the meantime. `now` is null
        // when no child is active any more, and then only the former window is told.
        QObject::connect(area, &QMdiArea::subWindowActivated, area, [last](QMdiSubWindow* now) {
            QMdiSubWindow* before = last->data();
            if (before == now) return;
            *last = now;
            HWND hb = HandleOfWidget(before);
            HWND hn = HandleOfWidget(now);
            // Each hears its caption state (WM_NCACTIVATE) first.
            Guarded([&] {
                // Both handles are tested again before each message, because the handler of an
                // earlier message may have destroyed either window.
                if (IsLive(hb)) Dispatch(hb, WM_NCACTIVATE, FALSE, 0);
                if (IsLive(hb)) Dispatch(hb, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hb), reinterpret_cast<LPARAM>(hn));
                if (IsLive(hn)) Dispatch(hn, WM_NCACTIVATE, TRUE, 0);
                if (IsLive(hn)) Dispatch(hn, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hb), reinterpret_cast<LPARAM>(hn));
            });
        });
    }
    m_strTitle = std::u16string(title);
    SetWindowTextOf(h, ToQString(title));
    const CRect r(rect);
    // Both sides must be positive for the rectangle to count; 300 x 0 is placed like rectDefault.
    if (r.Width() > 0 && r.Height() > 0) main->setGeometry(r.left, r.top, r.Width(), r.Height());
    else PlaceWithoutSize(main);
    if (Dispatch(h, WM_CREATE, 0, 0) == -1 || !IsLive(h)) {
        DestroyWindow();
        return FALSE;
    }
    // Showing comes last, so the window first appears with its title, place and whatever WM_CREATE
    // has made in it.
    if (style & WS_VISIBLE) ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT)
{
    return CreateFrameWindow(static_cast<int>(WndKind::Frame), title ? title : u"", style & ~WS_CHILD, rect, parent);
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent)
{
    // Create is virtual, so this same code makes an MDI frame when called on a CMDIFrameWnd.
    // WS_VISIBLE is removed to keep the frame hidden while the menu and icon are added; the caller
    // shows it afterwards, for example with ActivateFrame.
    if (!Create(nullptr, AfxGetApp() ? AfxGetApp()->m_pszAppName.c_str() : u"", style & ~WS_VISIBLE, rectDefault, parent, 0))
        return FALSE;
    // A resource id without a menu or an icon is no failure: the frame just goes without it.
    if (m_hMenuDefault.LoadMenu(resourceId)) SetMenu(&m_hMenuDefault);
    if (HICON icon = LoadIcon(resourceId)) {
        SetIcon(icon, TRUE);
        // The program's windows (the MDI child frames among them) show it too.
        if (QApplication::windowIcon().isNull() || !AfxGetMainWnd() || AfxGetMainWnd() == this)
            QApplication::setWindowIcon(IconOf(icon));
    }
    return TRUE;
}

// The frame does not own the view. A view enters itself here when created or focused and takes
// itself out in CView::OnDestroy.
void CFrameWnd::SetActiveView(CView* view, BOOL)
{
    m_pActiveView = view;
}

void CFrameWnd::RecalcLayout(BOOL) {}

// Only remembers the title; the caption changes when OnUpdateFrameTitle runs.
void CFrameWnd::SetTitle(std::u16string_view title)
{
    m_strTitle = std::u16string(title);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL)
{
    SetWindowText(m_strTitle);
}

void CFrameWnd::ActivateFrame(int cmdShow)
{
    ShowWindow(cmdShow < 0 ? SW_SHOW : cmdShow);
}

// The active view is asked first, so it can take a command before the application does. Only the
// main window passes commands on to the application. FALSE means that nobody handled the command.
BOOL CFrameWnd::OnCmdMsg(UINT id, int code)
{
    if (m_pActiveView && IsWindow(m_pActiveView->m_hWnd) && m_pActiveView->OnCmdMsg(id, code)) return TRUE;
    if (AfxGetMainWnd() == this && AfxGetApp() && AfxGetApp()->OnCmdMsg(id, code)) return TRUE;
    return FALSE;
}

void CFrameWnd::OnNcDestroy()
{
    // The pointer is cleared while the frame still exists, since PostNcDestroy deletes the object.
    // Losing the main window also ends the message loop.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    CWnd::OnNcDestroy();
}

void CFrameWnd::PostNcDestroy()
{
    delete this;
}

BOOL CMDIFrameWnd::Create(LPCTSTR, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT)
{
    return CreateFrameWindow(static_cast<int>(WndKind::MDIFrame), title ? title : u"", style & ~WS_CHILD, rect, parent);
}

BOOL CMDIFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent)
{
    return CFrameWnd::LoadFrame(resourceId, style, parent);
}

// This and the other MDI commands go as messages to the client window, where FrameProc carries
// them out on the Qt area. Code that sends the messages itself gets the same effect.
void CMDIFrameWnd::MDIActivate(CWnd* child)
{
    if (child) ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

// `maximized` travels in lParam and may be null. The result is null when no child is active.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const
{
    auto h = reinterpret_cast<HWND>(::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h));
}

void CMDIFrameWnd::MDIRestore(CWnd* child)
{
    if (child) ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

void CMDIFrameWnd::MDIMaximize(CWnd* child)
{
    if (child) ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

void CMDIFrameWnd::MDINext() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
void CMDIFrameWnd::MDICascade() { ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
void CMDIFrameWnd::MDITile() { ::SendMessage(m_hWndMDIClient, WM_MDITILE, 0, 0); }
void CMDIFrameWnd::MDIIconArrange() { ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }

// The cast leaves out windows under the client that are not child frames. The list is a snapshot
// of plain pointers, so an entry dangles once its frame is destroyed.
std::vector<CMDIChildWnd*> CMDIFrameWnd::GetMDIChildren() const
{
    std::vector<CMDIChildWnd*> out;
    CWnd* client = GetMDIClient();
    for (CWnd* c = client ? client->GetWindow(GW_CHILD) : nullptr; c; c = c->GetWindow(GW_HWNDNEXT))
        if (auto* child = dynamic_cast<CMDIChildWnd*>(c)) out.push_back(child);
    return out;
}

CMenu* CMDIFrameWnd::GetWindowMenuPopup(CMenu* menuBar)
{
    if (!menuBar) return nullptr;
    // Searched from the right, so the rightmost popup with a window command wins. Only a popup's
    // direct items are looked at, not those of nested popups, and one id in the range is enough.
    for (int i = menuBar->GetMenuItemCount() - 1; i >= 0; --i) {
        CMenu* popup = menuBar->GetSubMenu(i);
        if (!popup) continue;
        for (int j = 0; j < popup->GetMenuItemCount(); ++j) {
            const UINT id = popup->GetMenuItemID(j);
            if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_TILE_VERT) return popup;
        }
    }
    return nullptr;
}

// FALSE makes the event filter let the paint event through, and the area then fills itself with
// the brush set at creation.
BOOL CMDIFrameWnd::OnEraseMDIClientBackground(CDC*)
{
    return FALSE;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, int code)
{
    // The active child comes before the window commands, so a document's view can handle even
    // Cascade or Tile itself. What is left goes to the frame's own view and the application.
    if (CMDIChildWnd* active = MDIGetActive(); active && active->OnCmdMsg(id, code)) return TRUE;
    switch (id) {
    case ID_WINDOW_CASCADE: MDICascade(); return TRUE;
    case ID_WINDOW_TILE_HORZ: case ID_WINDOW_TILE_VERT: MDITile(); return TRUE;
    case ID_WINDOW_ARRANGE: MDIIconArrange(); return TRUE;
    default: break;
    }
    return CFrameWnd::OnCmdMsg(id, code);
}

// A parent that is not an MDI frame is replaced by the main window. If that is none either,
// `frame` is null and the other overload returns FALSE.
BOOL CMDIChildWnd::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT)
{
    auto* frame = dynamic_cast<CMDIFrameWnd*>(parent);
    if (!frame) frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    return Create(className, title, style, rect, frame);
}

BOOL CMDIChildWnd::Create(LPCTSTR, LPCTSTR title, DWORD style, const RECT& rect, CMDIFrameWnd* parent)
{
    if (m_hWnd || !parent || !IsLive(parent->m_hWndMDIClient)) return FALSE;
    DWORD exStyle = 0;
    if (!PreCreateWindow(style, exStyle)) return FALSE;
    HWND clientHandle = parent->m_hWndMDIClient;
    QMdiArea* area = AreaOf(clientHandle);
    auto* sub = new QMdiSubWindow;
    // Without this attribute Qt does not delete the widget when it is closed, so the handle keeps
    // its widget while the close is being handled.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    QWidget* inner = MakePlainWidget(nullptr);
    sub->setWidget(inner);
    area->addSubWindow(sub);
    HWND h = NewHandle(WndKind::MDIChild, sub, inner, clientHandle, 0, style | WS_CHILD, exStyle, u"");
    h->object = this;
    m_hWnd = h;
    m_strTitle = title ? title : u"";
    SetWindowTextOf(h, ToQString(m_strTitle));
    // Only an empty rectangle (rectDefault) lets the client choose; a
    // rectangle with one side 0 is kept (the frame's smallest size applies).
    const CRect r(rect);
    // Negative sides count as 0. Without a rectangle, a viewport of 900 x 600 gives a child of 600
    // x 400, and one of 240 x 180 gives the least size of 200 x 150.
    if (r.Width() != 0 || r.Height() != 0)
        sub->setGeometry(r.left, r.top, std::max<LONG>(0, r.Width()), std::max<LONG>(0, r.Height()));
    else sub->resize(std::max(200, area->viewport()->width() * 2 / 3), std::max(150, area->viewport()->height() * 2 / 3));
    if (Dispatch(h, WM_CREATE, 0, 0) == -1 || !IsLive(h)) {
        DestroyWindow();
        return FALSE;
    }
    // A child made without WS_VISIBLE is neither shown nor activated here; WM_MDIACTIVATE shows it
    // later.
    if (style & WS_VISIBLE) {
        sub->show();
        KeepInsideArea(sub);
        area->setActiveSubWindow(sub);
    }
    return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    if (!IsWindow(m_hWnd) || !m_hWnd->parent) return nullptr;
    // A child's handle hangs under the client and the client under the frame, hence the two steps
    // up.
    return dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(m_hWnd->parent->parent));
}

void CMDIChildWnd::MDIActivate()
{
    if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIActivate(this);
}

void CMDIChildWnd::MDIRestore()
{
    if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIRestore(this);
}

void CMDIChildWnd::MDIMaximize()
{
    if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIMaximize(this);
}

void CMDIChildWnd::MDIDestroy()
{
    DestroyWindow();
}

// Asks only the child's own view. On FALSE the MDI frame carries on with its commands and the
// application.
BOOL CMDIChildWnd::OnCmdMsg(UINT id, int code)
{
    return m_pActiveView && IsWindow(m_pActiveView->m_hWnd) && m_pActiveView->OnCmdMsg(id, code);
}

namespace platform {

// Carries out the MDI messages sent to a client window. For other windows and messages `handled`
// is false, so the caller can treat them in its own way; the return value counts only when it is
// true.
LRESULT FrameProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = false;
    if (h->kind != WndKind::MDIClient) return 0;
    QMdiArea* area = AreaOf(h);
    if (!area) return 0;
    // Holds a child only for messages that pass one; MDINext, for example, sends 0. The cases that
    // use it check through SubOf or IsLive that it is a live handle.
    auto child = reinterpret_cast<HWND>(wParam);
    handled = true;
    switch (message) {
    case WM_MDIACTIVATE:
        if (QMdiSubWindow* sub = SubOf(child)) {
            // Show before activating, since a hidden window cannot become the active one. raise()
            // also brings forward a child that was active already.
            if (sub->isHidden()) sub->show();
            area->setActiveSubWindow(sub);
            sub->raise();
        }
        return 0;
    case WM_MDIRESTORE:
        if (QMdiSubWindow* sub = SubOf(child)) sub->showNormal();
        return 0;
    case WM_MDIMAXIMIZE:
        if (QMdiSubWindow* sub = SubOf(child)) sub->showMaximized();
        return 0;
    case WM_MDINEXT:
        area->activateNextSubWindow();
        return 0;
    case WM_MDICASCADE:
        CascadeDocuments(area);
        return 0;
    case WM_MDITILE:
        area->tileSubWindows();
        return 0;
    case WM_MDIICONARRANGE:
        return 0;
    case WM_MDIGETACTIVE: {
        QMdiSubWindow* active = area->activeSubWindow();
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = active && active->isMaximized();
        return reinterpret_cast<LRESULT>(HandleOfWidget(active));
    }
    case WM_MDIDESTROY:
        if (IsLive(child)) DestroyHandle(child);
        return 0;
    default:
        handled = false;
        return 0;
    }
}

// Only a dialog gets a class of its own. A frame handle gets a plain CWnd, so a dynamic_cast to a
// frame class yields null on such an object.
std::unique_ptr<CWnd> MakeTemporaryFrameObject(HWND h)
{
    switch (h->kind) {
    case WndKind::Dialog: return std::make_unique<CDialog>();
    default: return std::make_unique<CWnd>();
    }
}

} // namespace platform

// Views.

BOOL CView::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create(className, title, style | WS_CHILD, rect, parent, id)) return FALSE;
    // The first view of a frame becomes active at once, so commands reach it before anything has
    // the focus. Later views take over in OnSetFocus.
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetParentFrame()); frame && !frame->GetActiveView()) frame->SetActiveView(this);
    return TRUE;
}

void CView::OnDraw(CDC*) {}

void CView::OnInitialUpdate()
{
    Invalidate();
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

void CView::OnSetFocus(CWnd* oldWnd)
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetParentFrame())) frame->SetActiveView(this);
    CWnd::OnSetFocus(oldWnd);
}

void CView::OnDestroy()
{
    // Must happen while the parent frame can still be found. The view deletes itself in
    // PostNcDestroy, and the frame would otherwise route commands through a dangling pointer.
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetParentFrame()); frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy()
{
    delete this;
}

// Builds the window itself instead of calling CView::Create, because a scrolling view needs two
// widgets: the scroll area is the window and the inner widget its client. The steps of the base,
// such as entering the first active view, are therefore repeated here.
BOOL CScrollView::Create(LPCTSTR, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (m_hWnd || !parent || !IsLive(parent->m_hWnd)) return FALSE;
    DWORD exStyle = 0;
    style |= WS_CHILD;
    if (!PreCreateWindow(style, exStyle)) return FALSE;
    HWND p = parent->m_hWnd;
    QWidget* pw = p->client ? p->client.data() : p->widget.data();
    auto* area = new QScrollArea(pw);
    area->setFrameShape((exStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel : QFrame::NoFrame);
    // The inner widget fills the viewport but never shrinks below its minimum size, which
    // SetScrollSizes sets to the document's size. A document of 800 x 600 in a viewport of 1000 x
    // 400 thus scrolls only vertically.
    area->setWidgetResizable(true);
    QWidget* inner = MakePlainWidget(nullptr);
    area->setWidget(inner);
    HWND h = NewHandle(WndKind::Generic, area, inner, p, id, style, exStyle, u"");
    MapObject(area->viewport(), h);
    h->scrolling = true;
    h->font = p->font;
    h->object = this;
    m_hWnd = h;
    const CRect r(rect);
    area->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    SetWindowTextOf(h, ToQString(title ? title : u""));
    ApplyStyle(h);
    RebuildTabOrder(p);
    if (Dispatch(h, WM_CREATE, 0, 0) == -1 || !IsLive(h)) {
        DestroyWindow();
        return FALSE;
    }
    if (style & WS_VISIBLE) area->show();
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetParentFrame()); frame && !frame->GetActiveView()) frame->SetActiveView(this);
    return TRUE;
}

// Needs a live window to take effect: before Create it only records the total, which Create does
// not apply. The map mode and page size are ignored, and a line step of 0 keeps the scroll bar's
// present step.
void CScrollView::SetScrollSizes(int, CSize total, CSize, CSize line)
{
    m_totalSize = total;
    if (!IsLive(m_hWnd) || !m_hWnd->client) return;
    m_hWnd->client->setMinimumSize(std::max<LONG>(0, total.cx), std::max<LONG>(0, total.cy));
    if (auto* area = qobject_cast<QScrollArea*>(m_hWnd->widget)) {
        if (line.cx > 0) area->horizontalScrollBar()->setSingleStep(line.cx);
        if (line.cy > 0) area->verticalScrollBar()->setSingleStep(line.cy);
    }
}

CSize CScrollView::GetWindowSizeForDocument() const
{
    auto* area = IsLive(m_hWnd) ? qobject_cast<QAbstractScrollArea*>(m_hWnd->widget) : nullptr;
    if (!area) return m_totalSize;
    // The frame, and any margin of the viewport, as the area has them now.
    const QSize around = area->size() - area->maximumViewportSize();
    return CSize(m_totalSize.cx + std::max(0, around.width()), m_totalSize.cy + std::max(0, around.height()));
}

CPoint CScrollView::GetScrollPosition() const
{
    auto* area = IsLive(m_hWnd) ? qobject_cast<QScrollArea*>(m_hWnd->widget) : nullptr;
    if (!area) return {};
    return {area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()};
}

// The scroll bars clamp the values to their range, so a point beyond the document's end scrolls to
// the end.
void CScrollView::ScrollToPosition(POINT point)
{
    auto* area = IsLive(m_hWnd) ? qobject_cast<QScrollArea*>(m_hWnd->widget) : nullptr;
    if (!area) return;
    area->horizontalScrollBar()->setValue(point.x);
    area->verticalScrollBar()->setValue(point.y);
}

BOOL CFormView::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!FindDialogTemplate(m_nIDTemplate)) return FALSE;
    CRect r(rect);
    const CSize size = TemplateSizeInPixels(m_nIDTemplate);
    // Remembered now because `r` is overwritten with the template's size, and the view has to be
    // enlarged by its frame further down.
    const bool sizedToTemplate = r.IsRectEmpty();
    if (sizedToTemplate) r = CRect(0, 0, size.cx, size.cy);
    // Without a title of its own the form carries its template's caption,
    // as a dialog made from the template does (tabs and selectors show it).
    const DialogTemplateData* pTemplate = FindDialogTemplate(m_nIDTemplate);
    if ((title == nullptr || *title == 0) && pTemplate->caption != nullptr) title = pTemplate->caption;
    if (!CScrollView::Create(className, title, style, r, parent, id)) return FALSE;
    m_hWnd->eraseColour = COLOR_BTNFACE;
    if (!CreateTemplateControls(m_hWnd, m_nIDTemplate)) {
        DestroyWindow();
        return FALSE;
    }
    // Sets the total that GetWindowSizeForDocument reads, so it has to come before the resize
    // below.
    SetScrollSizes(MM_TEXT_VIEW, size);
    // The template fills the view's client area; the frame lies around it.
    if (sizedToTemplate) {
        // The frame can be measured only once the window exists, so the view starts at the bare
        // template size and grows here. With a frame of 1 pixel a template of 300 x 200 ends as
        // 302 x 202.
        const CSize whole = GetWindowSizeForDocument();
        MoveWindow(r.left, r.top, whole.cx, whole.cy, FALSE);
    }
    return TRUE;
}

void CFormView::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
}

// Splitter.

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int cols, DWORD style, UINT id)
{
    // Panes run in one direction only: 1 x 3 and 2 x 1 are accepted, 2 x 2 is refused.
    if (m_hWnd || !parent || !IsLive(parent->m_hWnd) || rows < 1 || cols < 1 || (rows > 1 && cols > 1)) return FALSE;
    HWND p = parent->m_hWnd;
    QWidget* pw = p->client ? p->client.data() : p->widget.data();
    auto* splitter = new QSplitter(rows > 1 ? Qt::Vertical : Qt::Horizontal, pw);
    // Dragging a bar stops at a pane's minimum size instead of folding the pane away.
    splitter->setChildrenCollapsible(false);
    HWND h = NewHandle(WndKind::Generic, splitter, splitter, p, id, style | WS_CHILD, 0, u"Splitter");
    h->object = this;
    m_hWnd = h;
    m_rows = rows;
    m_cols = cols;
    CRect r;
    parent->GetClientRect(&r);
    splitter->setGeometry(0, 0, r.Width(), r.Height());
    if (style & WS_VISIBLE) splitter->show();
    return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (!IsLive(m_hWnd)) return nullptr;
    // Only the index along the split counts. With two rows GetPane(1, 0) is pane 1, with three
    // columns GetPane(0, 2) is pane 2. A pane not yet made gives null.
    const int index = m_rows > 1 ? row : col;
    auto* splitter = qobject_cast<QSplitter*>(m_hWnd->widget);
    if (!splitter || index < 0 || index >= splitter->count()) return nullptr;
    return CWnd::FromHandle(HandleOfWidget(splitter->widget(index)));
}

// Call it after the pane has been made; otherwise it does nothing.
void CSplitterWnd::SetColumnInfo(int col, int ideal, int min)
{
    auto* splitter = IsLive(m_hWnd) ? qobject_cast<QSplitter*>(m_hWnd->widget) : nullptr;
    if (!splitter || m_rows > 1 || col < 0 || col >= splitter->count()) return;
    splitter->widget(col)->setMinimumWidth(std::max(0, min));
    QList<int> sizes = splitter->sizes();
    sizes[col] = std::max(ideal, min);
    // setSizes does not change the splitter's own width; Qt shares any difference among the panes.
    // Asking for 200 in a pair of 400 and 400 leaves 200 to share out, so the column can end up
    // wider than `ideal`.
    splitter->setSizes(sizes);
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int min)
{
    auto* splitter = IsLive(m_hWnd) ? qobject_cast<QSplitter*>(m_hWnd->widget) : nullptr;
    if (!splitter || m_cols > 1 || row < 0 || row >= splitter->count()) return;
    splitter->widget(row)->setMinimumHeight(std::max(0, min));
    QList<int> sizes = splitter->sizes();
    sizes[row] = std::max(ideal, min);
    splitter->setSizes(sizes);
}

void CSplitterWnd::GetColumnInfo(int col, int& current, int& min) const
{
    current = min = 0;
    auto* splitter = IsLive(m_hWnd) ? qobject_cast<QSplitter*>(m_hWnd->widget) : nullptr;
    if (!splitter || col < 0 || col >= splitter->count()) return;
    current = splitter->sizes().value(col);
    min = splitter->widget(col)->minimumWidth();
}

// Both results are set to 0 first, so a missing window or pane reports 0 rather than leaving the
// caller's variables unset.
void CSplitterWnd::GetRowInfo(int row, int& current, int& min) const
{
    current = min = 0;
    auto* splitter = IsLive(m_hWnd) ? qobject_cast<QSplitter*>(m_hWnd->widget) : nullptr;
    if (!splitter || row < 0 || row >= splitter->count()) return;
    current = splitter->sizes().value(row);
    min = splitter->widget(row)->minimumHeight();
}

// Fits the splitter to its parent's client area again; the parent calls it after its own size has
// changed.
void CSplitterWnd::RecalcLayout()
{
    if (!IsLive(m_hWnd) || !m_hWnd->parent) return;
    CRect r;
    CWnd::FromHandle(m_hWnd->parent)->GetClientRect(&r);
    m_hWnd->widget->setGeometry(0, 0, r.Width(), r.Height());
}
