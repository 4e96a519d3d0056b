// The program-wide default font as the settings store keeps it: `Settings`
// values `GlobalFontValues` ("%d, 0x%X, 0x%X, %d, %d, 0x%X": height, style
// bits 0x1 bold, 0x2 italic, 0x4 underline, 0x8 strike-out, colour, two
// further values of the default style, pitch and family) and
// `GlobalFontFace`. The model's default text style is loaded from them and
// saved to them; the font property page uses the same pair.
#pragma once

#include "platform/base/Color.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/TextRender.h"

// Fills the font description (height as a positive value: 12 when it is 0
// or above 2000; weight 700 for bold, else 400; a face of 1 to 31
// characters, else "Times New Roman"), the colour and the two further
// values. Always TRUE.
BOOL LoadGlobalFont(LOGFONTA& font, COLORREF& colour, int& value4, int& value5);
// Writes the pair back; only a weight of exactly 700 counts as bold. Always TRUE.
BOOL SaveGlobalFont(const LOGFONTA& font, COLORREF colour, int value4, int value5);
