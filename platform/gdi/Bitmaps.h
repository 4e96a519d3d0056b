// Bitmaps: DIB sections (1, 4, 8, 24 and 32 bpp, rows padded to 4 bytes,
// bottom-up unless the height is negative), device-dependent bitmaps
// (monochrome with rows padded to 2 bytes, or 32 bpp), and conversion of
// their bits to and from DIB layouts.
#pragma once

#include "platform/gdi/GdiTypes.h"

// The bits are zeroed; *bits receives them.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// A DIB section with DIB_RGB_COLORS whose bits are left as they were
// allocated, for a raster whose every pixel is written before it is read:
// clearing it would cost as much as writing it.
HBITMAP CreateUnclearedDIBSection(const BITMAPINFO* info, void** bits);
// 32 bpp, or monochrome when the DC still holds its first 1 x 1 monochrome
// bitmap (or another monochrome one). A zero size gives that 1 x 1 bitmap.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// 1 bpp (rows padded to 2 bytes) or 32 bpp; the bits, when given, are copied.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);

// Scan lines [start, start + lines) of the bitmap in the header's format
// and row order (32, 24, 8, 4 or 1 bpp; the colour table is written for the
// indexed ones). Null bits fill the header in. Returns the lines copied.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage);
// The colour table of the DIB section selected in the DC.
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colours);
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colours);
// Raw rows, top row first, at the bitmap's own row padding.
LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits);
