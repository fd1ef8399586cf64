#pragma once
// Mouse capture, cursors and the mouse-leave notice of a window, and the
// messages of a window's edge (WM_NCCALCSIZE, WM_NCHITTEST, WM_NCPAINT).
// A plain window's edge lies inside its widget: a window that keeps an
// edge draws it at the end of its own painting and asks for
// it again with RedrawFrame.
// No Qt here.
#include "platform/ui/WinDefs.h"

class CWnd;
class CDC;

constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT SWP_FRAMECHANGED = 0x20;
constexpr UINT TME_LEAVE = 0x2;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTBORDER = 18;

using HCURSOR = HGDIOBJ;
constexpr UINT IDC_ARROW = 32512;
constexpr UINT IDC_IBEAM = 32513;
constexpr UINT IDC_WAIT = 32514;
constexpr UINT IDC_CROSS = 32515;
constexpr UINT IDC_SIZENWSE = 32642;
constexpr UINT IDC_SIZENESW = 32643;
constexpr UINT IDC_SIZEWE = 32644;
constexpr UINT IDC_SIZENS = 32645;
constexpr UINT IDC_SIZEALL = 32646;

namespace platform {

// Mouse input goes to the window until ReleaseCapture, wherever the mouse
// is. Returns the window that held the capture before.
CWnd* SetCapture(CWnd* wnd);
BOOL ReleaseCapture();
CWnd* GetCapture();

// A standard cursor by its IDC_ id, or a cursor of the program's resources
// by the id of its picture; none for an unknown id.
HCURSOR LoadCursor(UINT id);
// Shows the cursor over the window the mouse is on (the window of the
// message being handled, or the capturing window); returns the one before.
HCURSOR SetCursor(HCURSOR cursor);
// The id of a cursor handle (0 for none).
UINT CursorId(HCURSOR cursor);

// WM_MOUSELEAVE once when the mouse next leaves the window (flags TME_LEAVE).
BOOL TrackMouseEvent(CWnd* wnd, UINT flags);

// WM_MOUSEMOVE also while no button is held, for a window that follows the
// pointer over its contents (a window gets moves without a button only when
// it asks for them).
void TrackMouseMoves(CWnd* wnd);

// Repaints the window, edge included.
void RedrawFrame(CWnd* wnd);

} // namespace platform
