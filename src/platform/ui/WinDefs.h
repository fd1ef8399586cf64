/*
 * Packs two 16-bit values into one message parameter and takes them apart again, scales integers
 * with rounding, and gives the plain point, size and rectangle records arithmetic through derived
 * classes that add no data. Those classes convert implicitly from their plain records, so either
 * form can be passed to them. A handle is a bare pointer that owns nothing. Message records carry
 * handles and packed parameters from the translated Qt events to the dispatching code, which casts
 * parameters back to pointers where a message calls for it.
 */
#pragma once
// The basic types of the window layer: handles, message parameters, colours,
// points, sizes and rectangles, and the records that travel with messages.
// No Qt here: any code may include this header.
#include "platform/ColorRef.h"
#include "platform/Types.h"

#include <algorithm>
#include <cstdint>

// Declared but not defined here, so code with only this header can pass and compare handles but
// not look inside them.
struct HWND__;
struct HMENU__;
struct HGDIOBJ__;
class CDC;

using HWND = HWND__*;
using HMENU = HMENU__*;
using HGDIOBJ = HGDIOBJ__*;
using HBRUSH = HGDIOBJ;
using HPEN = HGDIOBJ;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HICON = HGDIOBJ;
using HDC = CDC*;

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using LPCTSTR = const char16_t*;
using LPTSTR = char16_t*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// The result is unsigned: a packed coordinate of -5 comes back as 65531 until it is cast to a
// signed 16-bit type.
constexpr WORD LOWORD(std::uintptr_t v) noexcept { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) noexcept { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(unsigned lo, unsigned hi) noexcept { return (lo & 0xFFFF) | ((hi & 0xFFFF) << 16); }
constexpr LPARAM MAKELPARAM(unsigned lo, unsigned hi) noexcept
{
    // Going through 32 signed bits extends the sign on 64-bit builds: lo 10 with hi 0xFFFF gives
    // 0xFFFF000A, which is -65526.
    return static_cast<LPARAM>(static_cast<std::int32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
// number * numerator / denominator, rounded half away from zero; -1 for a
// zero denominator.
constexpr int MulDiv(int number, int numerator, int denominator) noexcept
{
    if (denominator == 0) return -1;
    // Widened before multiplying, so the product of two ints cannot overflow.
    long long p = static_cast<long long>(number) * numerator;
    long long d = denominator;
    // The sign moves to the product, as the rounding below needs a positive divisor.
    if (d < 0) { p = -p; d = -d; }
    // Division truncates toward zero, so a negative product is rounded as its magnitude: 7/2 gives
    // 4 and -7/2 gives -4.
    const long long q = p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d);
    return static_cast<int>(q);
}

struct POINT { LONG x = 0; LONG y = 0; };
struct SIZE { LONG cx = 0; LONG cy = 0; };
struct RECT { LONG left = 0; LONG top = 0; LONG right = 0; LONG bottom = 0; };

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int px, int py) { x = px; y = py; }
    CPoint(POINT p) : POINT(p) {}
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
    CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
    void Offset(int dx, int dy) { x += dx; y += dy; }
};

class CSize : public SIZE {
public:
    CSize() = default;
    CSize(int w, int h) { cx = w; cy = h; }
    CSize(SIZE s) : SIZE(s) {}
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

// A rectangle whose right and bottom edges lie just outside it.
class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT& r) : RECT(r) {}
    CRect(CPoint topLeft, CSize size) { left = topLeft.x; top = topLeft.y; right = left + size.cx; bottom = top + size.cy; }
    // Negative while the edges are swapped; NormalizeRect puts them in order.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return {Width(), Height()}; }
    CPoint TopLeft() const { return {left, top}; }
    CPoint BottomRight() const { return {right, bottom}; }
    CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // Wider than IsRectNull: (5, 5, 5, 5) is empty but not null.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Rectangles that share an edge never both contain a point: 0 to 10 holds 9 but not 10.
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    // Each side moves, so the width changes by twice dx.
    void InflateRect(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void NormalizeRect()
    {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    bool IntersectRect(const RECT& a, const RECT& b)
    {
        // Each edge reads only the same edge of both inputs, so this rectangle may itself be a or
        // b.
        left = std::max(a.left, b.left); top = std::max(a.top, b.top);
        right = std::min(a.right, b.right); bottom = std::min(a.bottom, b.bottom);
        // Rectangles that merely touch, such as 0 to 10 and 10 to 20, count as not meeting.
        if (IsRectEmpty()) { SetRectEmpty(); return false; }
        return true;
    }
    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// One queued or sent window message.
struct MSG {
    // Field order matters: messages are built by position in braced lists.
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
};

// Where a window lies when normal, minimised and maximised, and how it is shown.
struct WINDOWPLACEMENT {
    // The record's size with four-byte members: 3 * 4 + 2 * 8 + 16 = 44.
    UINT length = 44;
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// Header of every WM_NOTIFY record.
struct NMHDR {
    // NotifyParent fills in the sender and its id; the caller sets the code.
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

// WM_NOTIFY record of the list view.
struct NMLISTVIEW {
    // Stays first, so that a pointer to the header is also a pointer to the whole record.
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
};

// WM_DRAWITEM record: what to draw, where, and in which state.
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    HDC hDC = nullptr;
    RECT rcItem;
    DWORD_PTR itemData = 0;
};
