// The clip region of a device context, kept in device pixels.
#pragma once

#include "platform/gdi/GdiTypes.h"

// The region is taken in device coordinates and copied; NULL removes the
// clip. The return values are region types of the resulting clip.
int SelectClipRgn(HDC dc, HRGN region);
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
// Rectangles in logical coordinates.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
// The box of the drawable area in logical coordinates, with its type.
int GetClipBox(HDC dc, RECT* rect);
// 1 and a copy in `region` when there is a clip region, 0 when none.
int GetClipRgn(HDC dc, HRGN region);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);
