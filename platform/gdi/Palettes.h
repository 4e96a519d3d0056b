// Logical palettes. The device is 32-bit, so realising a palette changes
// nothing, but the selected palette gives PALETTEINDEX colours their entry
// and PALETTERGB colours their nearest entry, and DIB_PAL_COLORS tables
// index it.
#pragma once

#include "platform/gdi/GdiTypes.h"

HPALETTE CreatePalette(const LOGPALETTE* palette);
// 256 entries: the first ten default colours, a 6 x 6 x 6 colour cube,
// twenty greys and the last ten default colours.
HPALETTE CreateHalftonePalette(HDC dc);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
BOOL ResizePalette(HPALETTE palette, UINT count);
// Nearest by squared RGB distance, the first on ties; CLR_INVALID on error.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);
COLORREF GetNearestColor(HDC dc, COLORREF colour);
// The previous palette; NULL when it was deleted while selected.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// Nothing to map on a 32-bit device: 0 entries.
UINT RealizePalette(HDC dc);
