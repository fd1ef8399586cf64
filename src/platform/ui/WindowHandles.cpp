// The windows themselves: the table of their handles, the messages Qt's
// events become, the dispatch of messages to the windows' objects and each
// window's default handling. The object side, CWnd, is in Wnd.cpp; a
// window's activation (WM_NCACTIVATE, WM_ACTIVATE), and the rule that a menu
// or list never takes it nor a control's focus, are PopupFocus.cpp's; which
// control the mouse wheel may step is MouseWheel.cpp's.
#include "platform/ui/Wnd.h"
#include "platform/ui/App.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WinImpl.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

using namespace platform;

namespace {

std::unordered_set<HWND>& Live()
{
    static auto& live = *new std::unordered_set<HWND>;
    return live;
}

std::unordered_map<const QObject*, HWND>& ByObject()
{
    static auto& map = *new std::unordered_map<const QObject*, HWND>;
    return map;
}

unsigned g_serial = 0;
std::mutex g_serialMutex;
std::unordered_map<HWND, unsigned>& Serials()
{
    static auto& serials = *new std::unordered_map<HWND, unsigned>;
    return serials;
}
std::vector<CurrentMessage> g_current;
// The control that lost the focus last, which WM_SETFOCUS names.
QPointer<QWidget> g_lastFocusOut;
int g_dispatchDepth = 0;

class PlainWidget : public QWidget {
public:
    explicit PlainWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_NoSystemBackground, false); }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        HWND h = HandleOfWidget(this);
        if (!h) return;
        Guarded([&] { PaintWindow(h, this, e->rect()); });
    }
};

// Offers a message to PreTranslateMessage of the window, its parents and
// the application; true when one of them took it.
bool PreTranslate(MSG* msg)
{
    for (HWND w = msg->hwnd; w; w = w->parent)
        if (CWnd* o = CWnd::FromHandlePermanent(w); o && IsLive(w) && o->PreTranslateMessage(msg)) return true;
    CWinApp* app = AfxGetApp();
    return app && app->PreTranslateMessage(msg);
}

class EventTranslator : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override;
};

EventTranslator* Translator()
{
    static EventTranslator* t = new EventTranslator;
    static bool watching = false;
    if (!watching && qApp) {
        watching = true;
        InstallAltKeyFilter();
        InstallWheelRule();
        // Installed last, the popups' filter sees each event first.
        InstallPopupRule();
    }
    return t;
}

UINT MouseFlags(const QSinglePointEvent* m)
{
    UINT f = 0;
    if (m->buttons() & Qt::LeftButton) f |= MK_LBUTTON;
    if (m->buttons() & Qt::RightButton) f |= MK_RBUTTON;
    if (m->buttons() & Qt::MiddleButton) f |= MK_MBUTTON;
    if (m->modifiers() & Qt::ShiftModifier) f |= MK_SHIFT;
    if (m->modifiers() & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

// The point of a mouse event on widget o, in the client coordinates of the
// window h. The widget that took the event may be the client, a descendant
// of it, its frame or a sibling part of the same window (the viewport of a
// scrolled area): the point goes through screen coordinates, which every
// pair of widgets shares.
LPARAM PointParam(HWND h, QObject* o, QPointF pos)
{
    QPoint p = pos.toPoint();
    QWidget* client = WidgetsShowing(h).client;
    if (auto* w = qobject_cast<QWidget*>(o); w && client && w != client) p = client->mapFromGlobal(w->mapToGlobal(p));
    return MAKELPARAM(static_cast<unsigned>(p.x()), static_cast<unsigned>(p.y()));
}

void NotifyFocus(HWND h, bool gained)
{
    if (!h->parent) return;
    switch (h->kind) {
    case WndKind::Edit: NotifyParent(h, gained ? EN_SETFOCUS : EN_KILLFOCUS); break;
    case WndKind::ComboBox: NotifyParent(h, gained ? CBN_SETFOCUS : CBN_KILLFOCUS); break;
    case WndKind::ListBox:
    case WndKind::CheckListBox:
        if (h->style & LBS_NOTIFY) NotifyParent(h, gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
        break;
    default: break;
    }
}

// The margins of a top-level window's frame; null while the window system
// has not told them (before the window is first shown and decorated).
QMargins FrameMarginsOf(const QWidget* w)
{
    const QRect f = w->frameGeometry();
    const QRect g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

} // namespace

namespace platform {

void TellFocusLost(HWND h)
{
    g_lastFocusOut = h->widget;
    Dispatch(h, WM_KILLFOCUS, reinterpret_cast<WPARAM>(HandleAtOrAbove(QApplication::focusWidget())), 0);
    if (IsLive(h)) NotifyFocus(h, false);
}

void PlaceFrame(HWND h, const QRect& frame)
{
    QWidget* w = h->widget;
    const QMargins m = FrameMarginsOf(w);
    if (m.isNull()) {
        h->pendingFrame = frame;
        h->pendingFrameChecks = 0;
        if (!w->testAttribute(Qt::WA_WState_Created)) {
            w->move(frame.topLeft());
            w->resize(frame.size());
        } else {
            w->setGeometry(frame);
        }
        return;
    }
    h->pendingFrame = QRect();
    w->setGeometry(frame.marginsRemoved(m));
}

} // namespace platform

namespace {

// How often, and how far apart, a shown window asks again for its frame: the
// window manager tells it some time after the window is shown, and not
// always with an event that reaches the window. A window without a frame
// (no window manager) keeps the place it was given.
constexpr int kFrameChecks = 40;
constexpr int kFrameCheckMilliseconds = 50;

// A window placed before its frame was known gets its size once it is.
void SettlePendingFrame(HWND h)
{
    QWidget* w = h->widget;
    if (!h->pendingFrame.isValid() || !w || !w->isWindow() || w->isMinimized() || w->isMaximized()) return;
    if (FrameMarginsOf(w).isNull()) {
        if (w->isVisible() && h->pendingFrameChecks < kFrameChecks) {
            ++h->pendingFrameChecks;
            const unsigned serial = SerialOf(h);
            QTimer::singleShot(kFrameCheckMilliseconds, w, [h, serial] {
                if (SerialOf(h) == serial) Guarded([&] { SettlePendingFrame(h); });
            });
        }
        return;
    }
    const QRect frame = h->pendingFrame;
    h->pendingFrame = QRect();
    if (w->frameGeometry() != frame) PlaceFrame(h, frame);
}

bool TranslateEvent(HWND h, QObject* o, QEvent* e)
{
    const bool primary = o == h->widget.data();
    bool def = true;
    switch (e->type()) {
    case QEvent::FocusIn:
        if (!primary || PopupHoldsFocus(h, static_cast<QFocusEvent*>(e))) return false;
        Dispatch(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(HandleAtOrAbove(g_lastFocusOut.data())), 0);
        if (IsLive(h)) NotifyFocus(h, true);
        return false;
    case QEvent::FocusOut:
        if (!primary || PopupHoldsFocus(h, static_cast<QFocusEvent*>(e))) return false;
        TellFocusLost(h);
        return false;
    case QEvent::ShortcutOverride: {
        // Alt with a character is the window's, never a shortcut of Qt's
        // own (a button or group box of another document window, a tab):
        // the key comes as a key press (AltKeys.cpp has its way).
        // An open menu or list has the key as a letter of its own.
        if (!primary || QApplication::activePopupWidget()) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (!IsMnemonicKey(k)) return false;
        k->accept();
        return true;
    }
    case QEvent::KeyPress: {
        if (!primary) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        NoteInput();
        const bool alt = (k->modifiers() & Qt::AltModifier) != 0;
        const UINT vk = VirtualKeyOf(k->key(), (k->modifiers() & Qt::KeypadModifier) != 0);
        const LPARAM lp = static_cast<LPARAM>((k->isAutoRepeat() ? 0x40000000 : 0) | (alt ? 0x20000000 : 0) | 1);
        // The window and its parents may take the key first.
        MSG down{h, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lp, GetTickCount()};
        if (PreTranslate(&down)) return true;
        if (!IsLive(h)) return true;
        Dispatch(h, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lp, e, &def);
        if (!def) return true;
        if (!IsLive(h)) return true;
        // Alt with a letter: a mnemonic, never typed.
        if (IsMnemonicKey(k)) {
            RouteAltKey(h, k->text()[0]);
            return true;
        }
        if ((h->kind == WndKind::Edit || h->kind == WndKind::ComboBox) && k->matches(QKeySequence::Paste)) {
            Dispatch(h, WM_PASTE, 0, 0, e, &def);
            return !def;
        }
        if (h->kind == WndKind::Edit && (h->style & ES_MULTILINE) && !(h->style & ES_WANTRETURN) &&
            (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Without ES_WANTRETURN, Enter belongs to the dialog (its default button).
            if (QWidget* top = h->widget->window(); top && top != h->widget) QCoreApplication::sendEvent(top, e);
            return true;
        }
        // Shift+Tab is a tab character as Tab is (the system has no text
        // for it): a window that moves the focus on its own sees both.
        const QString text = k->key() == Qt::Key_Backtab && k->text().isEmpty() ? QStringLiteral("\t") : k->text();
        const bool ctrl = (k->modifiers() & Qt::ControlModifier) != 0;
        // Alt with a character that is no mnemonic (Alt+Return, Alt+Tab)
        // has no character message: it is Qt's own.
        if (!alt && !text.isEmpty() && !(ctrl && text[0].unicode() >= 0x20)) {
            Dispatch(h, WM_CHAR, text[0].unicode(), lp, e, &def);
            return !def;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        if (!primary) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const bool alt = (k->modifiers() & Qt::AltModifier) != 0;
        Dispatch(h, alt ? WM_SYSKEYUP : WM_KEYUP, VirtualKeyOf(k->key(), (k->modifiers() & Qt::KeypadModifier) != 0), static_cast<LPARAM>(0xC0000001u), e, &def);
        return !def;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        UINT msg = WM_MOUSEMOVE;
        const bool right = m->button() == Qt::RightButton;
        if (e->type() == QEvent::MouseButtonPress) msg = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
        else if (e->type() == QEvent::MouseButtonRelease) msg = right ? WM_RBUTTONUP : WM_LBUTTONUP;
        else if (e->type() == QEvent::MouseButtonDblClick) msg = right ? WM_RBUTTONDOWN : WM_LBUTTONDBLCLK;
        // An event the widget under the mouse leaves is offered to its
        // parents; when a parent belongs to the same window, the window has
        // had it already.
        static struct {
            HWND window;
            QEvent::Type type;
            quint64 timestamp;
            QPointF global;
            Qt::MouseButton button;
        } last{};
        if (last.window == h && last.type == e->type() && last.timestamp == m->timestamp() &&
            last.global == m->globalPosition() && last.button == m->button())
            return false;
        last = {h, e->type(), m->timestamp(), m->globalPosition(), m->button()};
        if (msg != WM_MOUSEMOVE) NoteInput();
        Dispatch(h, msg, MouseFlags(m), PointParam(h, o, m->position()), e, &def);
        return !def;
    }
    case QEvent::Wheel: {
        auto* w = static_cast<QWheelEvent*>(e);
        // A turn the widget under the pointer leaves is offered to its
        // parents one after another, spontaneous for the first only. A
        // window made of several of them (a frame's client and its border, a
        // view's page and its scroll area) hears it once, from the first;
        // at the others only its own handling goes on. (A turn offered to a
        // widget that heard it already is a new one.)
        static struct {
            HWND window;
            QPointer<QWidget> from;
            quint64 timestamp;
            QPointF global;
            QPoint delta;
        } last{};
        auto* at = qobject_cast<QWidget*>(o);
        if (!w->spontaneous() && at && last.window == h && last.from && last.from != at && at->isAncestorOf(last.from) &&
            last.timestamp == w->timestamp() && last.global == w->globalPosition() && last.delta == w->angleDelta())
            return false;
        last = {h, at, w->timestamp(), w->globalPosition(), w->angleDelta()};
        NoteInput();
        const QPoint g = w->globalPosition().toPoint();
        Dispatch(h, WM_MOUSEWHEEL, MAKEWPARAM(MouseFlags(w), static_cast<unsigned>(static_cast<short>(w->angleDelta().y()))),
                 MAKELPARAM(static_cast<unsigned>(g.x()), static_cast<unsigned>(g.y())), e, &def);
        return !def;
    }
    case QEvent::ContextMenu: {
        auto* c = static_cast<QContextMenuEvent*>(e);
        Dispatch(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h),
                 MAKELPARAM(static_cast<unsigned>(c->globalPos().x()), static_cast<unsigned>(c->globalPos().y())), e, &def);
        return !def;
    }
    case QEvent::Resize:
        if (primary) SettlePendingFrame(h);
        if (primary && h->kind == WndKind::MDIChild && !h->widget->isMinimized() && !h->widget->isMaximized())
            h->normalRect = h->widget->geometry();
        if (o != h->client.data()) return false;
        if (h->client && !h->destroying) {
            const UINT type = h->widget && h->widget->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
            Dispatch(h, WM_SIZE, type,
                     MAKELPARAM(static_cast<unsigned>(h->client->width()), static_cast<unsigned>(h->client->height())));
        }
        return false;
    case QEvent::WindowStateChange:
        if (!primary || h->destroying) return false;
        SettlePendingFrame(h);
        if (h->widget->isMinimized()) Dispatch(h, WM_SIZE, SIZE_MINIMIZED, 0);
        else if (h->client)
            Dispatch(h, WM_SIZE, h->widget->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                     MAKELPARAM(static_cast<unsigned>(h->client->width()), static_cast<unsigned>(h->client->height())));
        return false;
    case QEvent::Move:
        if (!primary) return false;
        SettlePendingFrame(h);
        if (h->kind == WndKind::MDIChild && !h->widget->isMinimized() && !h->widget->isMaximized())
            h->normalRect = h->widget->geometry();
        Dispatch(h, WM_MOVE, 0, MAKELPARAM(static_cast<unsigned>(h->widget->x()), static_cast<unsigned>(h->widget->y())));
        return false;
    case QEvent::Show:
        if (primary) SettlePendingFrame(h);
        return false;
    case QEvent::Close:
        if (!primary) return false;
        e->ignore();
        Dispatch(h, WM_CLOSE, 0, 0);
        return true;
    case QEvent::Paint:
        if (primary || o == h->client.data()) ApplyControlColours(h);
        return false;
    default:
        return false;
    }
}

bool EventTranslator::eventFilter(QObject* o, QEvent* e)
{
    switch (e->type()) {
    case QEvent::FocusIn: case QEvent::FocusOut: case QEvent::KeyPress: case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: case QEvent::Wheel: case QEvent::ContextMenu: case QEvent::Resize:
    case QEvent::WindowStateChange: case QEvent::Move: case QEvent::Close: case QEvent::Paint: case QEvent::Show:
        break;
    default:
        return false;
    }
    HWND h = HandleOfWidget(o);
    if (!h || !IsLive(h) || h->destroying) return false;
    return TranslateWindowEvent(h, o, e);
}

struct DepthGuard {
    DepthGuard() { ++g_dispatchDepth; }
    ~DepthGuard() { --g_dispatchDepth; }
};

} // namespace

bool platform::TranslateWindowEvent(HWND h, QObject* o, QEvent* e)
{
    bool eat = false;
    Guarded([&] { eat = TranslateEvent(h, o, e); });
    return eat;
}


// ---------------------------------------------------------------------------
// Handles.

namespace platform {

HWND NewHandle(WndKind kind, QWidget* widget, QWidget* client, HWND parent, UINT id, DWORD style, DWORD exStyle,
               std::u16string_view className)
{
    auto* h = new HWND__;
    h->kind = kind;
    h->className = std::u16string(className);
    h->widget = widget;
    h->client = client ? client : widget;
    h->parent = parent;
    h->id = id;
    h->style = style;
    h->exStyle = exStyle;
    {
        std::lock_guard<std::mutex> lock(g_serialMutex);
        h->serial = ++g_serial;
        Serials()[h] = h->serial;
    }
    Live().insert(h);
    MapObject(widget, h);
    if (h->client && h->client != widget) MapObject(h->client, h);
    if (parent) AddChild(parent, h);
    return h;
}

bool IsLive(HWND h)
{
    return h && Live().count(h) != 0;
}

unsigned SerialOf(HWND h)
{
    std::lock_guard<std::mutex> lock(g_serialMutex);
    auto it = Serials().find(h);
    return it == Serials().end() ? 0 : it->second;
}

void MapObject(QObject* object, HWND h)
{
    if (!object) return;
    ByObject()[object] = h;
    object->installEventFilter(Translator());
    QObject::connect(object, &QObject::destroyed, Translator(), [object] { ByObject().erase(object); });
}

HWND HandleOfWidget(const QObject* object)
{
    if (!object) return nullptr;
    auto it = ByObject().find(object);
    return it == ByObject().end() ? nullptr : it->second;
}

HWND HandleAtOrAbove(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent())
        if (HWND h = HandleOfWidget(o)) return h;
    return nullptr;
}

CWnd* ObjectOf(HWND h)
{
    if (!IsLive(h)) return nullptr;
    if (h->object) return h->object;
    if (!h->temp) {
        h->temp = MakeTemporaryObject(h);
        h->temp->m_hWnd = h;
    }
    return h->temp.get();
}

void AddChild(HWND parent, HWND child)
{
    child->parent = parent;
    parent->children.push_back(child);
}

void RebuildTabOrder(HWND parent)
{
    // Qt leaves the chain as it is for a pair of which one never takes the
    // focus (a label): such windows are passed over, so that the control
    // after a label still follows the one before it.
    QWidget* prev = nullptr;
    for (HWND c : parent->children) {
        if (!c->widget || c->widget->focusPolicy() == Qt::NoFocus) continue;
        if (prev) QWidget::setTabOrder(prev, c->widget);
        prev = c->widget;
    }
}

QWidget* MakePlainWidget(QWidget* parent)
{
    return new PlainWidget(parent);
}

void PaintWindow(HWND h, QWidget* widget, const QRect& rect)
{
    QPainter painter(widget);
    h->painter = &painter;
    h->paintRect = rect;
    {
        CDC dc;
        BeginOnPainter(dc, &painter, widget->rect(), FontOf(h->font));
        Dispatch(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
    }
    if (IsLive(h)) Dispatch(h, WM_PAINT, 0, 0);
    if (IsLive(h)) h->painter = nullptr;
}

void InstallEventTranslation(QObject* object)
{
    object->installEventFilter(Translator());
}

void DestroyHandle(HWND h)
{
    if (!IsLive(h) || h->destroying) return;
    h->destroying = true;
    Dispatch(h, WM_DESTROY, 0, 0);
    // Children go after the parent heard WM_DESTROY, last child first.
    while (!h->children.empty()) {
        HWND c = h->children.back();
        if (IsLive(c) && !c->destroying) DestroyHandle(c);
        else h->children.pop_back();
    }
    for (auto& [id, timer] : h->timers) delete timer;
    h->timers.clear();
    if (h->parent && IsLive(h->parent)) {
        auto& sib = h->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
    }
    // Owned popups go with their owner.
    std::vector<HWND> owned;
    for (HWND o : Live())
        if (o->owner == h && !o->destroying) owned.push_back(o);
    for (HWND o : owned) DestroyHandle(o);

    CWnd* object = h->object;
    Dispatch(h, WM_NCDESTROY, 0, 0);
    Live().erase(h);
    {
        std::lock_guard<std::mutex> lock(g_serialMutex);
        Serials().erase(h);
    }
    if (h->widget) ByObject().erase(h->widget.data());
    if (h->client) ByObject().erase(h->client.data());
    QWidget* widget = h->widget.data();
    if (widget) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(widget)) {
            if (auto* area = sub->mdiArea()) area->removeSubWindow(sub);
        }
        widget->hide();
        if (g_dispatchDepth > 0 || ModalDepth() > 0) {
            widget->setParent(nullptr);
            widget->deleteLater();
        } else {
            delete widget;
        }
    }
    if (object && object->m_hWnd == h) object->m_hWnd = nullptr;
    if (h->temp) h->temp->m_hWnd = nullptr;
    std::unique_ptr<CWnd> temp = std::move(h->temp);
    delete h;
    if (object) object->PostNcDestroy();
}

LRESULT Dispatch(HWND h, UINT message, WPARAM wParam, LPARAM lParam, const QEvent* origin, bool* defaultRequested)
{
    if (defaultRequested) *defaultRequested = false;
    CWnd* object = ObjectOf(h);
    if (!object) return 0;
    DepthGuard depth;
    g_current.push_back({{h, message, wParam, lParam, GetTickCount()}, origin, false});
    struct Pop {
        bool* out;
        ~Pop()
        {
            if (out) *out = g_current.back().defaultRequested;
            g_current.pop_back();
        }
    } pop{defaultRequested};
    return object->WindowProc(message, wParam, lParam);
}

CurrentMessage* TopMessage()
{
    return g_current.empty() ? nullptr : &g_current.back();
}

void NotifyParent(HWND control, UINT code)
{
    if (!IsLive(control) || !control->parent || control->programmatic > 0) return;
    Dispatch(control->parent, WM_COMMAND, MAKEWPARAM(control->id, code), reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, NMHDR* header)
{
    if (!IsLive(control) || !control->parent || control->programmatic > 0) return 0;
    header->hwndFrom = control;
    header->idFrom = control->id;
    return Dispatch(control->parent, WM_NOTIFY, control->id, reinterpret_cast<LPARAM>(header));
}

UINT VirtualKeyOf(int key, bool keypad)
{
    if (keypad) {
        switch (key) {
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Slash: return VK_DIVIDE;
        default: break;
        }
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<UINT>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

LRESULT DefaultProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsLive(h)) return 0;
    if (CurrentMessage* cur = TopMessage(); cur && cur->origin && cur->msg.hwnd == h && cur->msg.message == message) {
        // A list box that wants the keys asks its owner first (WM_VKEYTOITEM):
        // -2 means the owner took the key, 0 or more moves the caret there.
        if (message == WM_KEYDOWN && (h->kind == WndKind::ListBox || h->kind == WndKind::CheckListBox) &&
            (h->style & LBS_WANTKEYBOARDINPUT) && h->parent) {
            const int caret = static_cast<int>(::SendMessage(h, LB_GETCARETINDEX, 0, 0));
            const auto r = static_cast<int>(Dispatch(h->parent, WM_VKEYTOITEM,
                                                     MAKEWPARAM(static_cast<unsigned>(wParam), static_cast<unsigned>(caret)),
                                                     reinterpret_cast<LPARAM>(h)));
            if (r == -2) return 0;
            if (r >= 0) {
                ::SendMessage(h, LB_SETCARETINDEX, static_cast<WPARAM>(r), 0);
                return 0;
            }
        }
        // The window's own handling of an input event: Qt does it once the
        // handlers are done.
        cur->defaultRequested = true;
        return 0;
    }
    bool handled = false;
    LRESULT r = ControlProc(h, message, wParam, lParam, handled);
    if (handled) return r;
    r = DialogProc(h, message, wParam, lParam, handled);
    if (handled) return r;
    r = FrameProc(h, message, wParam, lParam, handled);
    if (handled) return r;
    switch (message) {
    case WM_SETTEXT:
        SetWindowTextOf(h, lParam ? ToQString(reinterpret_cast<LPCTSTR>(lParam)) : QString());
        return TRUE;
    case WM_GETTEXTLENGTH:
        return WindowTextOf(h).size();
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam) return 0;
        const QString t = WindowTextOf(h);
        const qsizetype n = std::min<qsizetype>(t.size(), static_cast<qsizetype>(wParam) - 1);
        auto* out = reinterpret_cast<char16_t*>(lParam);
        for (qsizetype i = 0; i < n; ++i) out[i] = t[i].unicode();
        out[n] = 0;
        return n;
    }
    case WM_SETFONT:
        h->font = reinterpret_cast<HFONT>(wParam);
        ApplyFont(h);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(h->font);
    case WM_CLOSE:
        DestroyHandle(h);
        return 0;
    case WM_ERASEBKGND: {
        auto* dc = reinterpret_cast<CDC*>(wParam);
        if (!dc || !h->client) return 0;
        const int colour = h->eraseColour >= 0 ? h->eraseColour
                           : h->kind == WndKind::Generic && !(h->parent && h->parent->kind == WndKind::Dialog)
                               ? COLOR_WINDOW : COLOR_BTNFACE;
        dc->FillSolidRect(CRect(0, 0, h->client->width(), h->client->height()), GetSysColor(colour));
        return 1;
    }
    case WM_SETREDRAW:
        if (h->widget) h->widget->setUpdatesEnabled(wParam != 0);
        return 0;
    case WM_CANCELMODE:
        // The open popup closes: a list or context menu, or a menu of this
        // window's own menu bar. A menu of another window's menu bar stays
        // open (a view changing its page leaves the main window's menu the
        // user just opened alone).
        if (QWidget* popup = QApplication::activePopupWidget()) {
            const HWND bar = MenuBarOwnerOf(popup);
            if (!bar || bar == h) popup->close();
        }
        return 0;
    case WM_SETICON: {
        const HICON old = wParam == ICON_BIG ? h->bigIcon : h->smallIcon;
        (wParam == ICON_BIG ? h->bigIcon : h->smallIcon) = reinterpret_cast<HICON>(lParam);
        if (h->widget && (wParam == ICON_BIG || !h->bigIcon)) h->widget->setWindowIcon(IconOf(reinterpret_cast<HICON>(lParam)));
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            PostMessage(h, WM_CLOSE, 0, 0);
        } else if ((wParam & 0xFFF0) == SC_MINIMIZE && h->widget) {
            h->widget->showMinimized();
        } else if ((wParam & 0xFFF0) == SC_MAXIMIZE && h->widget) {
            h->widget->showMaximized();
        } else if ((wParam & 0xFFF0) == SC_RESTORE && h->widget) {
            h->widget->showNormal();
        }
        return 0;
    case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN: case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return 0;
    case WM_NCACTIVATE:
        // An MDI frame's caption state goes on to its active child frame.
        if (h->kind == WndKind::MDIFrame) {
            for (HWND c : std::vector<HWND>(h->children)) {
                if (!IsLive(c) || c->kind != WndKind::MDIClient) continue;
                const auto active = reinterpret_cast<HWND>(::SendMessage(c, WM_MDIGETACTIVE, 0, 0));
                if (IsLive(active)) Dispatch(active, WM_NCACTIVATE, wParam, lParam);
                break;
            }
        }
        return TRUE;
    default:
        return 0;
    }
}

} // namespace platform

short GetKeyState(int virtualKey)
{
    // The modifiers of the input event being handled (the innermost one),
    // else what the application last saw.
    Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
    for (auto it = g_current.rbegin(); it != g_current.rend(); ++it) {
        if (const auto* input = dynamic_cast<const QInputEvent*>(it->origin)) {
            m = input->modifiers();
            break;
        }
    }
    bool down = false;
    switch (virtualKey) {
    case VK_SHIFT: down = m & Qt::ShiftModifier; break;
    case VK_CONTROL: down = m & Qt::ControlModifier; break;
    case VK_MENU: down = m & Qt::AltModifier; break;
    default: break;
    }
    return down ? static_cast<short>(0x8000) : 0;
}

// ---------------------------------------------------------------------------
// Windows made around a widget of a window class of its own.

namespace platform {

QWidget* WidgetOf(HWND window)
{
    if (!IsLive(window)) return nullptr;
    return window->client ? window->client.data() : window->widget.data();
}

HWND WindowOf(const QWidget* widget)
{
    return HandleAtOrAbove(widget);
}

bool AttachWidget(CWnd& object, QWidget* widget, CWnd* parent, UINT id, DWORD style)
{
    if (!widget || object.m_hWnd || !parent || !IsLive(parent->m_hWnd)) return false;
    HWND p = parent->m_hWnd;
    QWidget* pw = p->client ? p->client.data() : p->widget.data();
    if (!pw) return false;
    widget->setParent(pw);
    style |= WS_CHILD;
    HWND h = NewHandle(WndKind::Generic, widget, nullptr, p, id, style, 0, u"");
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) MapObject(area->viewport(), h);
    h->object = &object;
    object.m_hWnd = h;
    h->font = p->font;
    ApplyFont(h);
    widget->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    RebuildTabOrder(p);
    Dispatch(h, WM_CREATE, 0, 0);
    if (IsLive(h)) widget->setVisible((style & WS_VISIBLE) != 0);
    return IsLive(h);
}

} // namespace platform
