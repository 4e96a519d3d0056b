// Paths: drawing calls between BeginPath and EndPath record figures instead
// of drawing; the path is then filled, stroked, made the clip or read back.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/TextRender.h" // PT_MOVETO, PT_LINETO, PT_BEZIERTO, PT_CLOSEFIGURE

BOOL BeginPath(HDC dc);
BOOL EndPath(HDC dc);
BOOL AbortPath(HDC dc);
BOOL CloseFigure(HDC dc);
// These consume the path.
BOOL FillPath(HDC dc);
BOOL StrokePath(HDC dc);
BOOL StrokeAndFillPath(HDC dc);
BOOL SelectClipPath(HDC dc, int mode);
HRGN PathToRegion(HDC dc);
// Replaces Béziers by lines.
BOOL FlattenPath(HDC dc);
// The closed path's points in logical units; with count 0, how many there
// are. -1 when there is no closed path or the arrays are too short.
int GetPath(HDC dc, POINT* points, BYTE* types, int count);
