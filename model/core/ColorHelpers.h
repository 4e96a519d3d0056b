// Colours as the project file stores them (three bytes: blue, green, red),
// conversions between RGB and HSV, and the colour dialog's custom colours.
#pragma once

#include "platform/base/Color.h"
#include "platform/base/WinTypes.h"

inline constexpr int kCustomColorCount = 16;

// The colour dialog's 16 custom colours, kept for the whole run; the document
// loads and saves them as its settings Color0 to Color15.
COLORREF* GetCustomColors();

// Stores the low 24 bits of a colour (0x00BBGGRR) as byte 0 = blue, byte 1 =
// green, byte 2 = red; returns `out`.
BYTE* PackColorRef3(BYTE* out, COLORREF colour);
// byte 0 << 16 | byte 1 << 8 | byte 2: the inverse of PackColorRef3.
COLORREF UnpackColorRef3(const BYTE* bytes);
// byte 2 = red, byte 1 = green, byte 0 = blue (each its low 8 bits), so that
// UnpackColorRef3 gives RGB(red, green, blue).
void SetRGB3(BYTE* out, int red, int green, int blue);
// byte 0 | byte 1 << 8 | byte 2 << 16: the stored colour as 0xRRGGBB, the
// order of an HTML "#rrggbb".
int ReadColorRGB3(const BYTE* bytes);
// Exchanges bits 0-7 and 16-23, keeps bits 8-15 and clears bits 24-31:
// 0x00BBGGRR to 0xRRGGBB and back.
int SwapRedBlue(int colour);
// The names the page writers use for the two conversions above.
inline int ColorBytesToRGB(const BYTE* bytes) {
    return ReadColorRGB3(bytes);
}
inline int ColorRefToRGB(COLORREF colour) {
    return SwapRedBlue(int(colour));
}

// Components 0..255 to hue in degrees (0 <= hue < 360), saturation and value
// 0..1. A grey has hue 0; ties for the largest component go to red, then green.
void RGBtoHSV(int red, int green, int blue, double& hue, double& saturation, double& value);
// The inverse, each component rounded to the nearest of 0..255. Hues outside
// 0..360 are taken modulo 360.
void HSVtoRGB(double hue, double saturation, double value, int& red, int& green, int& blue);
