// Menus and drop-down lists (the popups), and the activation of the windows
// they open from. The rule: a menu or list never takes the activation or the
// keys from its window. While it is open and after it has closed, the window
// it opened from stays the active one and the control with the keys keeps
// them, whatever Qt and the X server make of the grab an open popup holds;
// the key that closes a popup is the popup's alone; and a key typed behind
// that key reaches the control, however late the close reached Qt or the
// server. This file alone keeps the rule, and tells the windows of their
// activation (WM_NCACTIVATE, then WM_ACTIVATE), in the order an event comes:
//
//  1. The server's focus events (FocusUnderGrab). Qt grabs the keyboard and
//     the mouse for an open popup; the window manager may still move the
//     input focus underneath (openbox, falling back after a focused window
//     closed, gives the focus first to a window of its own and then to
//     ours). The server reports each move "while grabbed", and Qt, which
//     waits only 100 ms for the focus to come back to one of its windows,
//     takes a longer gap (a window manager not given the processor in
//     between) for the end of the program's activation and closes every open
//     popup: the menu the user just opened would close by itself. So while
//     a popup is open those reports are not handed to Qt (a click elsewhere
//     still closes it; when the grab ends the server reports the focus as it
//     is then, which Qt takes as usual). Nor is the word that a window Qt
//     holds hidden has the keyboard: a popup which has closed again (Alt+F
//     and a letter typed fast), or a window shown and hidden again before a
//     busy window manager got to it (a progress window), which the manager
//     shows all the same and gives the keyboard for a moment (and the word
//     that it is made active, _NET_ACTIVE_WINDOW, which Qt takes as that
//     too). Qt would make the hidden window the active one, and leave none
//     active once it is destroyed: the keys typed meanwhile would be lost.
//  2. The server's key events (KeyToClosedWindow). A key the server read
//     before the program's word that a popup closed reached it still names
//     the popup's window, which Qt has destroyed and drops keys for: the key
//     goes to the window with the keys instead, as it would had it come a
//     moment later, and its release follows it.
//  3. Every event of the application, before any window or the Alt keys'
//     filter has it (PopupFilter):
//     a. The activation (NoteActivation). The server's word that a popup
//        took the keyboard, read while it was still open, makes the closed
//        popup Qt's active window a moment after it closed; or Qt leaves no
//        window active while the keyboard never left the window, and no word
//        of the server would give the activation back: the window takes it
//        back (GiveActivationBack). A window whose activation a popup took
//        hears nothing of it, nor of its return; every other change of the
//        activation is told to the windows of ours.
//     b. The key that closes a popup, its press and its release, is the
//        popup's (PopupKey): the Return that chooses an entry of a dialog's
//        list, or the Escape that closes it, never reaches the dialog's
//        default or Cancel button.
//     c. Escape on a menu of a menu bar closes it as a click beside it does
//        (CloseBarMenuOnEscape): the control that had the keys has them
//        again and shows it (its cursor, its focus mark). Qt would leave the
//        keys with the menu bar, which draws no sign of having them, and the
//        bar would take Alt with a letter before the form's controls.
//     d. A key that reaches a closed popup (read with the key that closed
//        it, or sent to a closed popup that Qt made active) goes to the
//        control with the keys (KeysOwner).
//     e. The menu bar's keyboard mode (Alt pressed and released alone, as
//        the system's menu key: the bar draws the title the keys are on,
//        Menu.cpp) ends with the control's keys back whenever it would show
//        no sign of them any more: Escape on a menu opened from it gives
//        them back as 3c does, and a window that loses the activation while
//        its bar has them gets them back for its return (BarLosesKeys).
//     f. A key that reaches a shown window while Qt holds no window active,
//        or a hidden one, makes the window active before it is read
//        (KeyTakesActivation): the server gives the keys to the window with
//        the keyboard, and the key (Ctrl+N) does what it does in the active
//        window, however late the activation would come back by 3a.
//  4. A control's focus (PopupHoldsFocus, asked by the window's translation
//     in WindowHandles.cpp): a control whose focus went to a popup with its
//     window's activation hears nothing of it
//     (no WM_KILLFOCUS), nor of its return (no WM_SETFOCUS). Nor does a
//     control whose keys the menu bar took in its keyboard mode, as the
//     system's menu loop leaves the focus where it is: the control hears
//     that it lost them only when they go on from the bar to another
//     control, or the window loses the activation.
//
// What the rule remembers, each once:
//  - g_popupKey: the key an open popup had last (3b);
//  - g_opener: the window active last, popups left out (the window a popup
//    opens from, and the window its keys go back to), and whether a popup
//    holds its activation (3a);
//  - g_focusHeld: the control whose focus a popup holds (4);
//  - g_barHeld: the control whose keys the menu bar holds (3e, 4);
//  - KeyToClosedWindow::m_redirected: the keys whose press went on to the
//    window with the keys (2).
//
// The X server is read through xcb/xcb.h (libxcb1-dev), and nothing else of
// X: its focus and key events, the word that a window is made active, and
// where it gives the keyboard.
#include "platform/ui/WinImpl.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <bitset>
#include <cstdlib>

using namespace platform;

namespace {

// ---------------------------------------------------------------------------
// What the rule remembers.

// The key an open menu or list had last. A list closes on the key's
// ShortcutOverride (Return, Escape), a menu on its press: the rest of that
// key (its press, its release) then comes to the closed popup or to the
// focus, and is the popup's still. A key is known by its code and the time
// the system read it, which its ShortcutOverride and its press share.
struct PopupKey {
    bool active = false;
    bool pressSeen = false;
    int key = 0;
    quint64 timestamp = 0;
};
PopupKey g_popupKey;

// The window that was active last, menus and lists left out: the window a
// popup opens from. held: a popup took its activation, and the window was
// told nothing of it.
struct Opener {
    QPointer<QWidget> window;
    bool held = false;
};
Opener g_opener;

// The control whose focus went to a popup with its window's activation, and
// was told nothing of it.
QPointer<QWidget> g_focusHeld;

// The control whose keys a menu bar took in its keyboard mode, and which was
// told nothing of it.
QPointer<QWidget> g_barHeld;

bool InOpenPopupWindow(const QWidget* w)
{
    return w && w->window()->windowType() == Qt::Popup && w->window()->isVisible();
}

// The control that keys without a window of their own go to: the focus (an
// open menu's or list's too), or, when a closed menu or list has been made
// the active window, the control that has the focus in the window the popup
// opened from.
QWidget* KeysOwner()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus->window()->windowType() != Qt::Popup || QApplication::activePopupWidget())) return focus;
    QWidget* from = g_opener.window.data();
    return from ? (from->focusWidget() ? from->focusWidget() : from) : nullptr;
}

// ---------------------------------------------------------------------------
// 1. The server's focus events.

// A window of ours that Qt holds hidden: a closed menu or list, or a window
// that closed again before the window manager showed it (3a).
bool IsHiddenWindow(xcb_window_t id)
{
    const auto windows = QGuiApplication::allWindows();
    for (const QWindow* w : windows)
        if (w->handle() && w->winId() == id) return !w->isVisible();
    return false;
}

// The atom of the word that a window is made active (_NET_ACTIVE_WINDOW),
// which Qt takes for the server's word that the window has the keyboard.
xcb_atom_t ActiveWindowAtom()
{
    static const xcb_atom_t atom = [] {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection()) return static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        xcb_connection_t* c = x11->connection();
        static constexpr char kName[] = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), nullptr);
        const xcb_atom_t found = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        free(reply);
        return found;
    }();
    return atom;
}

class FocusUnderGrab : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_CLIENT_MESSAGE) {
            const auto* word = reinterpret_cast<const xcb_client_message_event_t*>(event);
            return word->type != XCB_ATOM_NONE && word->type == ActiveWindowAtom() && IsHiddenWindow(word->window);
        }
        if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT) return false;
        // A focus-in and a focus-out event have the same layout.
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        if (kind == XCB_FOCUS_IN && IsHiddenWindow(focus->event)) return true;
        return focus->mode == XCB_NOTIFY_MODE_WHILE_GRABBED && QApplication::activePopupWidget() != nullptr;
    }
};

// ---------------------------------------------------------------------------
// 2. Keys the server sent to a closed popup's window.

bool IsKnownWindow(xcb_window_t id)
{
    const auto windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [id](const QWindow* w) { return w->handle() && w->winId() == id; });
}

class KeyToClosedWindow : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override;

private:
    // The keys whose press went to the window with the keys this way: their
    // releases follow it. The release of a key that the menu had while it
    // was open (the Return that chose an item) stays the menu's, and goes
    // nowhere.
    std::bitset<256> m_redirected;
};

bool KeyToClosedWindow::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t kind = event->response_type & 0x7f;
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
    // A key press and a key release have the same layout.
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (IsKnownWindow(key->event)) {
        if (kind == XCB_KEY_PRESS) m_redirected.reset(key->detail);
        return false;
    }
    if (kind == XCB_KEY_RELEASE) {
        if (!m_redirected.test(key->detail)) return false;
        m_redirected.reset(key->detail);
    }
    const QWidget* focus = KeysOwner();
    const QWindow* to = focus ? focus->window()->windowHandle() : nullptr;
    if (!to || !to->handle()) return false;
    key->event = static_cast<xcb_window_t>(to->winId());
    key->child = XCB_NONE;
    if (kind == XCB_KEY_PRESS) m_redirected.set(key->detail);
    return false;
}

// ---------------------------------------------------------------------------
// 3a. The activation.

// A window that holds no activation of its own when Qt makes it active: a
// menu or list. (A window Qt holds hidden is kept from the activation by 1,
// and a key that comes while it holds it all the same by 3f.)
bool TakesNoActivation(const QWidget* w)
{
    return w->windowType() == Qt::Popup;
}

bool ActivationGoesAstray()
{
    const QWidget* active = QApplication::activeWindow();
    return active && TakesNoActivation(active);
}

// Whether the X server gives the keyboard to the window now.
bool HasKeyboard(const QWidget* w)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    const QWindow* window = w->windowHandle();
    if (!x11 || !x11->connection() || !window || !window->handle()) return false;
    xcb_connection_t* c = x11->connection();
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    if (!reply) return false;
    const bool has = reply->focus == static_cast<xcb_window_t>(window->winId());
    free(reply);
    return has;
}

// Makes the window the active one. The control that has the focus in the
// window now (a letter typed meanwhile moved it) keeps it: the window's own
// activation would give it to the control it had before.
void TakeActivation(QWidget* window)
{
    const QPointer<QWidget> focus = window->focusWidget();
    QApplication::setActiveWindow(window);
    if (focus && focus->isVisible() && QApplication::focusWidget() != focus) focus->setFocus(Qt::ActiveWindowFocusReason);
}

// Gives the activation back to the window a popup opened from (the window
// active last) when Qt left it to a closed menu or list, or to no window
// while the keyboard stayed with it.
void GiveActivationBack(bool noneOnlyWithKeyboard)
{
    QWidget* active = QApplication::activeWindow();
    QWidget* from = g_opener.window.data();
    if (!from || !from->isVisible() || QApplication::activePopupWidget()) return;
    const bool closedPopup = active && active->windowType() == Qt::Popup && !active->isVisible();
    const bool none = !active && (!noneOnlyWithKeyboard || HasKeyboard(from));
    if (!closedPopup && !none) return;
    TakeActivation(from);
}

// How long after Qt left the window a popup opened from without the
// activation the window asks the server whether it still has the keyboard,
// and takes the activation back if so. A timer, as no event comes to wait
// for: the server sends no word while the keyboard stays where it is, and
// Qt has given up waiting for one (its own wait is 100 ms). The server is
// asked a while later rather than at once: Qt leaves no window active for a
// moment too while the keyboard moves on, and a window manager on a busy
// machine takes longer than Qt waits to move it (openbox moves it in steps,
// its own window first); the window asks once the keyboard has had the time
// to settle. A second is ten times Qt's own wait, and short enough that the
// rare window left so shows its focus again before the user looks for it.
constexpr int kGiveBackMilliseconds = 1000;

// Tells a window of ours that it is active, or no more: its caption first
// (WM_NCACTIVATE), then the window itself (WM_ACTIVATE).
void TellActivation(HWND h, bool active)
{
    Dispatch(h, WM_NCACTIVATE, active ? TRUE : FALSE, 0);
    if (IsLive(h)) Dispatch(h, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
}

// The window of ours that a top-level widget is, while it lives.
HWND TranslatedWindow(QWidget* w)
{
    const HWND h = HandleOfWidget(w);
    return h && IsLive(h) && !h->destroying && h->widget == w ? h : nullptr;
}

// The window a menu or list opens from, and its activation, followed from
// the application's activation events: a window of ours hears of each
// change, unless a popup took the activation from it or gives it back.
void NoteActivation(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::WindowActivate && e->type() != QEvent::WindowDeactivate) return;
    if (!o->isWidgetType()) return;
    auto* w = static_cast<QWidget*>(o);
    if (!w->isWindow()) return;
    const bool activate = e->type() == QEvent::WindowActivate;
    if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) {
        if (activate && w->windowType() == Qt::Popup && !w->isVisible())
            QMetaObject::invokeMethod(qApp, [] { GiveActivationBack(false); }, Qt::QueuedConnection);
        return;
    }
    const HWND h = TranslatedWindow(w);
    Guarded([&] {
        if (!activate) {
            if (w == g_opener.window.data())
                QTimer::singleShot(kGiveBackMilliseconds, qApp, [] { GiveActivationBack(true); });
            if (!h) return;
            if (ActivationGoesAstray()) {
                g_opener = {w, true};
                return;
            }
            TellActivation(h, false);
            return;
        }
        const Opener before = g_opener;
        g_opener = {w, false};
        if (before.held) {
            if (before.window == w) return;
            // The activation went from the popup on to another window: the
            // window the popup held is left now.
            if (const HWND left = TranslatedWindow(before.window.data())) TellActivation(left, false);
        }
        if (h && IsLive(h)) TellActivation(h, true);
    });
}

// ---------------------------------------------------------------------------
// 3b-d. Keys.

void NotePopupKey(QEvent* e)
{
    auto* k = static_cast<QKeyEvent*>(e);
    if (e->type() == QEvent::KeyRelease) {
        if (g_popupKey.active && g_popupKey.key == k->key()) g_popupKey.active = false;
        return;
    }
    g_popupKey = {true, e->type() == QEvent::KeyPress, k->key(), k->timestamp()};
}

// Whether the event is the rest of the key that an open popup had: its press
// behind the ShortcutOverride that closed the popup, or its release. A later
// press of the same key is a key of its own.
bool RestOfPopupKey(QEvent* e)
{
    if (!g_popupKey.active) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != g_popupKey.key) return false;
    if (e->type() == QEvent::KeyRelease) {
        g_popupKey.active = false;
        return true;
    }
    if (!g_popupKey.pressSeen && k->timestamp() == g_popupKey.timestamp) {
        if (e->type() == QEvent::KeyPress) g_popupKey.pressSeen = true;
        return true;
    }
    g_popupKey.active = false;
    return false;
}

// Escape pressed on a menu that a menu bar opened (by its letter or by the
// mouse), not on a menu opened from it: the menu closes as a click beside it
// closes it, and the window gives the keys back to the control that had
// them.
bool CloseBarMenuOnEscape(QWidget* w, QEvent* e)
{
    if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape) return false;
    auto* menu = qobject_cast<QMenu*>(w->window());
    if (!menu || menu != QApplication::activePopupWidget()) return false;
    const auto bars = menu->menuAction()->associatedObjects();
    if (std::none_of(bars.begin(), bars.end(), [](QObject* b) { return qobject_cast<QMenuBar*>(b) != nullptr; }))
        return false;
    menu->close();
    // A menu opened from the bar's keyboard mode leaves the bar with the
    // keys and no title drawn: they go back to the control that had them.
    if (QWidget* held = g_barHeld.data(); held && qobject_cast<QMenuBar*>(QApplication::focusWidget()))
        held->setFocus(Qt::MenuBarFocusReason);
    return true;
}

// A window that loses the activation while its menu bar has the keys (a
// click into another window): the bar leaves its keyboard mode, and the
// control that had the keys has them again when the window is active again,
// as it has after a menu. It hears now that it lost them.
void BarLosesKeys(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::FocusOut || !g_barHeld || !qobject_cast<QMenuBar*>(o)) return;
    if (static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason || ActivationGoesAstray()) return;
    QWidget* held = g_barHeld.data();
    g_barHeld = nullptr;
    // The window is no longer active: the control becomes its focus again
    // without a focus event.
    held->setFocus(Qt::ActiveWindowFocusReason);
    if (const HWND h = HandleOfWidget(held); h && IsLive(h) && h->widget == held) TellFocusLost(h);
}

// A key the system read while a menu or list was open, behind the key that
// closed it (Alt+C pressed on an open menu: the Alt closes it, the C was read
// with it), is still addressed to the closed popup. It belongs to the control
// that has the focus again, as it would had it come a moment later.
bool RedirectFromClosedPopup(QObject* o, QEvent* e)
{
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->window()->windowType() != Qt::Popup || w->window()->isVisible() ||
        QApplication::activePopupWidget())
        return false;
    QWidget* focus = KeysOwner();
    if (!focus || focus->window() == w->window()) return false;
    QCoreApplication::sendEvent(focus, e);
    return true;
}

// The top-level widget that a window shows.
QWidget* TopLevelOf(const QWindow* window)
{
    const auto tops = QApplication::topLevelWidgets();
    const auto found = std::find_if(tops.begin(), tops.end(), [window](const QWidget* w) {
        return w->windowHandle() == window;
    });
    return found == tops.end() ? nullptr : *found;
}

// A key the server gives to a shown window of ours while Qt holds no window
// active, or holds active a window it has hidden (the activation went to a
// window that closed before the window manager showed it by a word that 1
// did not hold back, or that window was destroyed with it):
// the server gives the keys to the window with the keyboard, so the window
// takes the activation before the key is read. Its keys then do what they
// do in the active window: the menu bar's Ctrl keys (Menu.cpp) answer only
// for the active window, and would be lost. A window a modal window blocks,
// or one disabled, takes nothing.
void KeyTakesActivation(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return;
    auto* window = qobject_cast<QWindow*>(o);
    if (!window || !e->spontaneous() || QApplication::activePopupWidget()) return;
    // A closed menu or list made active is the rule of 3a and 3d.
    if (const QWidget* active = QApplication::activeWindow();
        active && (active->isVisible() || active->windowType() == Qt::Popup))
        return;
    QWidget* w = TopLevelOf(window);
    if (!w || !w->isVisible() || !w->isEnabled() || w->windowType() == Qt::Popup ||
        w->windowType() == Qt::ToolTip)
        return;
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != w) return;
    TakeActivation(w);
}

// Sees every event of the application before the Alt keys' filter and the
// windows do: it is installed after the Alt keys' filter (WindowHandles.cpp).
class PopupFilter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        NoteActivation(o, e);
        Guarded([&] { BarLosesKeys(o, e); });
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease &&
            e->type() != QEvent::ShortcutOverride)
            return false;
        // A key reaches a window (QWindow) before its widgets: the window
        // takes the activation it lacks (3f), and the widgets that the key
        // reaches are judged.
        if (!o->isWidgetType()) {
            Guarded([&] { KeyTakesActivation(o, e); });
            return false;
        }
        auto* w = static_cast<QWidget*>(o);
        if (InOpenPopupWindow(w)) {
            NotePopupKey(e);
            return CloseBarMenuOnEscape(w, e);
        }
        // The rest of the key that closed a popup goes nowhere.
        if (RestOfPopupKey(e)) return true;
        return RedirectFromClosedPopup(o, e);
    }
};

} // namespace

namespace platform {

void InstallPopupRule()
{
    qApp->installEventFilter(new PopupFilter);
    qApp->installNativeEventFilter(new FocusUnderGrab);
    qApp->installNativeEventFilter(new KeyToClosedWindow);
}

bool InOpenPopup(const QWidget* w)
{
    return InOpenPopupWindow(w);
}

// The menu bar's keyboard mode (3e, 4): the control whose keys the bar
// takes hears nothing of it, nor of their return; when they go on from the
// bar to another control, the control that had them hears first that it
// lost them.
bool BarHoldsFocus(HWND h, const QFocusEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        if (e->reason() != Qt::MenuBarFocusReason || !qobject_cast<QMenuBar*>(QApplication::focusWidget()))
            return false;
        g_barHeld = h->widget;
        return true;
    }
    if (!g_barHeld) return false;
    QWidget* held = g_barHeld.data();
    g_barHeld = nullptr;
    if (held == h->widget) return true;
    if (const HWND left = HandleOfWidget(held); left && IsLive(left) && left->widget == held) TellFocusLost(left);
    return false;
}

bool PopupHoldsFocus(HWND h, const QFocusEvent* e)
{
    if (BarHoldsFocus(h, e)) return true;
    if (e->reason() != Qt::ActiveWindowFocusReason) return false;
    if (e->type() == QEvent::FocusOut) {
        if (!ActivationGoesAstray()) return false;
        g_focusHeld = h->widget;
        return true;
    }
    if (!g_focusHeld) return false;
    const bool held = g_focusHeld == h->widget;
    g_focusHeld = nullptr;
    return held;
}

} // namespace platform
