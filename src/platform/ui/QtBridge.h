#pragma once
// For window classes that need a Qt widget of their own (a grid, a graph):
// the widget of a window, the window of a widget, and a window made around a
// widget that the class creates. Only such window classes include this.
#include "platform/ui/Wnd.h"

class QWidget;

namespace platform {

// The widget of a window (its client area for frames), or null.
QWidget* WidgetOf(HWND window);
// The window of a widget or of its nearest ancestor that has one, or null.
HWND WindowOf(const QWidget* widget);
// Makes the widget the window of the object, as a child of the parent with
// the id and style (WS_CHILD is added): the object then gets its messages
// like any other window's. The widget becomes the layer's; it goes with the
// window. False when the parent has no window or the object has one already.
bool AttachWidget(CWnd& object, QWidget* widget, CWnd* parent, UINT id, DWORD style);

} // namespace platform
