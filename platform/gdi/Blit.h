// Block transfers with ternary raster operations, stretching, alpha
// blending and colour keys.
//
// Pixels from a monochrome bitmap take the destination's text colour for 0
// bits and its background colour for 1 bits; pixels going into a
// monochrome bitmap become 1 where they equal the source DC's background
// colour, else 0. A 32-bpp pixel's fourth byte is copied only by SRCCOPY
// between two 32-bpp bitmaps without halftoning; every other operation
// leaves it 0. Negative extents mirror. Blits are clipped against both
// bitmaps and the destination's clip region.
#pragma once

#include "platform/gdi/GdiTypes.h"

// Any of the 256 ternary operations: bit (pattern * 4 + source * 2 +
// destination) of (rop >> 16) & 0xFF gives the result bit.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// COLORONCOLOR takes the nearest source pixel; HALFTONE averages the source
// box of each destination pixel; BLACKONWHITE and WHITEONBLACK AND or OR
// the box of a monochrome source and take the nearest colour pixel.
BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop);
// The source rectangle counts rows from the bottom of a bottom-up DIB.
// Returns the scan lines drawn, 0 on error.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop);
// `bits` holds scan lines [startScan, startScan + lines) of the DIB.
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sourceX, int sourceY,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                      UINT usage);
// dst = src + dst * (255 - srcAlpha) / 255 with premultiplied source
// colours; SourceConstantAlpha scales the source first. Without
// AC_SRC_ALPHA the source is opaque. The alpha byte is blended the same way.
BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, BLENDFUNCTION blend);
// Copies the source pixels whose colour is not `transparent`.
BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                    int sourceY, int sourceWidth, int sourceHeight, UINT transparent);
