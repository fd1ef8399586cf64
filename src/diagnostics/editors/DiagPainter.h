#pragma once
// The boxes of the diagnostic counters in the diagnostics view: each kind
// of counter's picture (the rounded white box with its labels and value,
// the outgas rate's five lamps, the statistics' mean, spread and range) and
// the counter's menu (3567) whose one command (3568) resets it. The pump
// service's reset is greyed outside the service mode.
//
// What a picture keeps between drawings (the placed lamps) rides on the
// counter as its view state.
#include "core/Str.h"
#include "diagnostics/DiagData.h"
#include "platform/ui/WinDefs.h"

class CDC;
class CMCCtrlLED;
class CManifoldOutgasRateDiag;
class CMenu;
class CWnd;

// Shows a counter's popup menu: the window layer's popup menu unless a test
// installs its own (null restores the popup menu).
using CDiagMenuTracker = void (*)(CMenu* pPopup, int x, int y, CWnd* pOwner);
void SetDiagMenuTracker(CDiagMenuTracker pTracker);

// Draws counter i of the record into its box (nothing for an index outside).
void DrawDiag(CDiagData& data, int nIndex, const CRect& rect, CDC* pDC);
// The counter's menu as a popup at the screen point, its command going to
// the owner window; the counter becomes the record's selected one.
void ShowDiagMenu(CDiagData& data, int nIndex, int x, int y, CWnd* pOwner);
// The outgas counter's placed lamp j (null before the first drawing).
CMCCtrlLED* GetOutgasLampCopy(const CManifoldOutgasRateDiag& diag, int j);

// The parts every box shares.
namespace NDiagDraw {
constexpr COLORREF kValueColour = RGB(0, 0, 179);
constexpr COLORREF kOverdueColour = RGB(179, 0, 0);
// The colour an outgas lamp shows with its bitmap.
COLORREF LampColour(WORD nBitmap);
// The rounded white box with its grey rim.
void DrawFrame(CDC* pDC, const CRect& rect);
// One line of text in the heavy dialog face at weight 400 and the height,
// vertically centred (and horizontally with bCentre).
void DrawLine(CDC* pDC, const CStr& strText, CRect rect, int nHeight, COLORREF colour, bool bCentre);
// The width of the text in that face and height.
int TextWidth(CDC* pDC, const CStr& strText, int nHeight);
CRect LabelLine1(const CRect& rect);
CRect LabelLine2(const CRect& rect);
CRect ValueLine(const CRect& rect);
} // namespace NDiagDraw
