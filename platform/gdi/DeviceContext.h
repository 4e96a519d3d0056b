// Device contexts over memory rasters: creation, selection of objects, the
// saved-state stack, drawing attributes and device capabilities.
//
// A memory DC starts with a 1x1 monochrome bitmap, the black pen, the white
// brush, the system font and the default palette selected. GetDC(NULL) is a
// stand-in for the screen: 32 bpp, 1024 x 768, 96 pixels per inch.
#pragma once

#include "platform/gdi/GdiTypes.h"

inline constexpr int kScreenWidth = 1024;
inline constexpr int kScreenHeight = 768;
inline constexpr int kScreenDpi = 96;

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Only NULL (the screen) is accepted as a window.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// Returns the previous object of the same kind, or NULL. The context holds
// what is selected in it: an object deleted while selected lives on until it
// is deselected, and that deselection answers NULL rather than its handle. A
// region is taken as SelectClipRgn and returns the region type cast to a
// handle.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
inline constexpr UINT OBJ_PEN = 1;
inline constexpr UINT OBJ_BRUSH = 2;
inline constexpr UINT OBJ_PAL = 5;
inline constexpr UINT OBJ_FONT = 6;
inline constexpr UINT OBJ_BITMAP = 7;

// Objects: deleting one still selected somewhere is deferred until it is
// released; stock objects are never deleted.
BOOL DeleteObject(HGDIOBJ object);
// Copies the object's record (BITMAP or DIBSECTION, LOGPEN or EXTLOGPEN,
// LOGBRUSH, LOGFONT, the palette's entry count as a WORD) and returns the
// bytes written; with a null buffer, the bytes needed.
int GetObject(HGDIOBJ object, int size, void* buffer);
HGDIOBJ GetStockObject(int id);

// Levels count from 1; a negative level restores that many steps back.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int level);

int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetArcDirection(HDC dc, int direction);
int GetArcDirection(HDC dc);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetBrushOrgEx(HDC dc, POINT* origin);

int GetDeviceCaps(HDC dc, int index);
// Drawing is synchronous; there is nothing to flush.
BOOL GdiFlush();
