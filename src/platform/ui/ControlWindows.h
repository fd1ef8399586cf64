#pragma once
// Inside of the control windows (ControlWindows.cpp): how a control's widget
// keeps the program's data of its items, and the changes the program makes
// to a control without telling its parent. The control objects that work on
// a widget directly (Controls.cpp) share them. Only the window layer's own
// sources include this header.
#include "platform/ui/WinImpl.h"

class QListWidget;
class QTabBar;
class QTreeWidget;

namespace platform {

// The item data role that holds an item's data value (LB_SETITEMDATA,
// CB_SETITEMDATA, the list view's item data); the role after it holds what
// the owner was last told of the item (its check state, its selection).
constexpr int kDataRole = Qt::UserRole + 1;

// While one lives, the control's changes are the program's own: the control
// sends its parent no notification of them.
struct Programmatic {
    explicit Programmatic(HWND h) : h(h) { ++h->programmatic; }
    ~Programmatic() { if (IsLive(h)) --h->programmatic; }
    Programmatic(const Programmatic&) = delete;
    Programmatic& operator=(const Programmatic&) = delete;
    HWND h;
};

// The widget of a list box, a list view or a tab control; null for a
// window of another kind.
QListWidget* ListOf(HWND h);
QTreeWidget* ViewOf(HWND h);
QTabBar* TabsOf(HWND h);

} // namespace platform
