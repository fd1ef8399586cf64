// An open menu or drop-down list keeps its place while the window manager
// moves the X input focus about underneath it.
//
// Qt grabs the keyboard and the mouse for an open menu or list. The window
// manager may still move the input focus meanwhile: openbox, falling back
// after a focused window closed (a progress window at the end of its work),
// first gives the focus to a window of its own and then to ours. The server
// tells the program of each move (focus events in the mode "while grabbed"),
// and Qt, which waits only 100 ms for the focus to come back to one of its
// windows, takes a longer gap (a window manager not given the processor in
// between) for the end of the application's activation and closes every
// open menu: the menu the user just opened closes by itself.
//
// A focus move under the grab is no act of the user's: the keyboard stays
// with the open menu whatever the focus, and when the grab ends the server
// reports the focus as it is then (mode "ungrab"), which Qt takes as usual.
// So while a menu or list of ours is open, focus events of that mode are
// not handed to Qt. A click elsewhere still closes the menu, as it always
// does.
//
// A menu opened and closed again quickly (Alt+F and Alt with a letter typed
// fast) has closed before the program reads the server's word that it took
// the keyboard: Qt would make the closed menu the active window until the
// next word gives the keyboard back, and the keys typed meanwhile would go
// to it and be lost. A menu or list never takes the activation from its
// window anyway: the focus a closed one is given is not handed to Qt. (The
// word read while the menu was still open makes it active all the same, a
// moment after it closed: the keys it gets then go on to the focus, see
// AltKeys.cpp.)
#include "platform/ui/WinImpl.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QWindow>

#include <xcb/xcb.h>

namespace {

bool IsClosedPopup(xcb_window_t id)
{
    const auto windows = QGuiApplication::allWindows();
    for (const QWindow* w : windows)
        if (w->handle() && w->winId() == id) return w->type() == Qt::Popup && !w->isVisible();
    return false;
}

class FocusUnderGrab : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT) return false;
        // A focus-in and a focus-out event have the same layout.
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        if (kind == XCB_FOCUS_IN && IsClosedPopup(focus->event)) return true;
        return focus->mode == XCB_NOTIFY_MODE_WHILE_GRABBED && QApplication::activePopupWidget() != nullptr;
    }
};

} // namespace

namespace platform {

void InstallPopupFocusFilter()
{
    qApp->installNativeEventFilter(new FocusUnderGrab);
}

} // namespace platform
