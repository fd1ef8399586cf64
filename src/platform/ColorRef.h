#pragma once
// Colour values as the window layer and the report records keep them:
// 0x00BBGGRR, red in the low byte. No window code: any code may include it.
#include "platform/Types.h"

using COLORREF = DWORD;

constexpr COLORREF RGB(int r, int g, int b) noexcept
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) noexcept { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) noexcept { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) noexcept { return static_cast<int>((c >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
