#pragma once
// Scroll bars of a plain window and scrolling its contents. A window made
// with WS_VSCROLL or WS_HSCROLL gets the bar when its range is first set;
// the bar takes its room from the client area, and the user's actions on it
// reach the window as WM_VSCROLL or WM_HSCROLL with the SB_ codes below
// (SB_THUMBTRACK while the thumb is dragged, SB_THUMBPOSITION when it is
// let go, the position in the high word of wParam).
// No Qt here.
#include "platform/ui/WinDefs.h"

class CWnd;

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;

constexpr UINT SIF_RANGE = 0x1;
constexpr UINT SIF_PAGE = 0x2;
constexpr UINT SIF_POS = 0x4;
constexpr UINT SIF_DISABLENOSCROLL = 0x8;
constexpr UINT SIF_TRACKPOS = 0x10;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

namespace platform {

// Sets what the mask names of the window's bar (SB_HORZ or SB_VERT). The
// position is kept within [nMin, nMax - nPage + 1]. A bar whose range holds
// no more than one page is hidden, or shown disabled with
// SIF_DISABLENOSCROLL. Returns the new position; 0 for a window without
// that bar's style.
int SetScrollInfo(CWnd* wnd, int bar, const SCROLLINFO& info, BOOL redraw = TRUE);
// Fills what the mask names; false when the window has no such bar.
BOOL GetScrollInfo(CWnd* wnd, int bar, SCROLLINFO* info);
int GetScrollPos(CWnd* wnd, int bar);
// Whether the bar is shown now (it then takes its width from the client).
bool IsScrollBarShown(CWnd* wnd, int bar);
// Moves the child windows of the window by (dx, dy) and repaints its
// client area, as if the drawing had moved with them.
void ScrollWindow(CWnd* wnd, int dx, int dy);

} // namespace platform

namespace platform {
// The room the window's shown bar takes from its client area (0 without).
int ScrollBarRoom(HWND h, int bar);
} // namespace platform
