// Brushes: solid, hatched (8 x 8, the hatch in the brush colour and the
// rest in the background colour when the mode is OPAQUE) and pattern
// brushes (the top-left 8 x 8 of a bitmap; a monochrome bitmap's 0 bits take
// the text colour and its 1 bits the background colour).
#pragma once

#include "platform/gdi/GdiTypes.h"

HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateHatchBrush(int hatch, COLORREF colour);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// BS_SOLID, BS_NULL, BS_HATCHED and BS_PATTERN (lbHatch holding the bitmap).
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
