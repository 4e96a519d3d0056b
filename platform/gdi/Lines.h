// Lines and curves drawn with the selected pen. A one-pixel line leaves its
// last point out, so consecutive LineTo calls touch each pixel once.
#pragma once

#include "platform/gdi/GdiTypes.h"

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL GetCurrentPositionEx(HDC dc, POINT* position);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolylineTo(HDC dc, const POINT* points, int count);
// The same pixels as one LineTo to each point in turn: every segment gets
// its own ends, not the joins of a polyline.
BOOL LineSegmentsTo(HDC dc, const POINT* points, int count);
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylineCount);
// 1 + 3n points: a start and n (control, control, end) triples.
BOOL PolyBezier(HDC dc, const POINT* points, DWORD count);
// 3n points from the current position.
BOOL PolyBezierTo(HDC dc, const POINT* points, DWORD count);
// The arc of the ellipse in the rectangle from the ray through (xStart,
// yStart) to the ray through (xEnd, yEnd), in the arc direction.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
BOOL ArcTo(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd);
