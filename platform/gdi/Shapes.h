// Filled shapes, rectangles and pixels. Interiors follow the fill
// convention: left and top edges inside, right and bottom outside. A
// Rectangle(0, 0, 10, 10) with a one-pixel pen covers pixels 0-9 with the
// pen on the outer ring; with the null pen the fill covers 0-8.
#pragma once

#include "platform/gdi/GdiTypes.h"

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygonCount);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);

// `brush` may also be a system colour index plus one, as the platform allows.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);

// The colour set (the nearest the bitmap holds), or CLR_INVALID outside the
// clip.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);

// Fills with the selected brush the area around (x, y) bounded by `colour`
// (FLOODFILLBORDER) or of `colour` (FLOODFILLSURFACE).
BOOL FloodFill(HDC dc, int x, int y, COLORREF colour);
BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF colour, UINT type);
