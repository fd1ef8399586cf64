#pragma once
// Colours and markers of overlay curves: the report kinds draw the curve of
// the i-th overlaid sample with GetOverlayColor(i) and GetOverlayMarker(i),
// and fill its bands with FadeColor(colour, 0.4f).
#include "platform/ColorRef.h"
#include "platform/Types.h"

// Number of entries of the overlay palette; indices wrap around it.
inline constexpr int kOverlayColorCount = 16;
// Number of marker shapes overlays cycle through.
inline constexpr int kOverlayMarkerCount = 9;
// The factor the report kinds fade overlay fill bands by.
inline constexpr float kOverlayFillFade = 0.4f;

// Entry i mod 16 of the overlay palette.
COLORREF GetOverlayColor(WORD i);
// Marker shape i mod 9.
WORD GetOverlayMarker(WORD i);
// The colour moved toward its own grey level (the integer mean of its three
// channels): each channel becomes grey + (channel - grey) x factor, truncated
// toward zero and clamped to 0..255. A grey colour stays as it is.
COLORREF FadeColor(COLORREF color, float factor);

// The colour of live-graph curve i: entry i mod 16 of the live palette.
COLORREF CurveColor(WORD i);
// The marker shape of live-graph curve i: i mod 9.
WORD CurveMarker(WORD i);
