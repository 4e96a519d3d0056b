// Colours are 0x00BBGGRR integers. PALETTERGB sets the top byte to 0x02,
// which asks drawing code for the nearest palette entry.
#pragma once

#include "platform/base/WinTypes.h"

using COLORREF = DWORD;

inline constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
    return COLORREF(red) | (COLORREF(green) << 8) | (COLORREF(blue) << 16);
}
inline constexpr COLORREF PALETTERGB(BYTE red, BYTE green, BYTE blue) {
    return 0x02000000u | RGB(red, green, blue);
}
inline constexpr COLORREF PALETTEINDEX(WORD index) {
    return 0x01000000u | index;
}
inline constexpr BYTE GetRValue(COLORREF colour) {
    return BYTE(colour & 0xFF);
}
inline constexpr BYTE GetGValue(COLORREF colour) {
    return BYTE((colour >> 8) & 0xFF);
}
inline constexpr BYTE GetBValue(COLORREF colour) {
    return BYTE((colour >> 16) & 0xFF);
}

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000u;
