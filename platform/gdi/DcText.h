// Text on a device context: font objects, measuring and drawing through the
// realised fonts of TextRender.h. 8-bit text is converted with the selected
// font's code page. The font height is taken in logical units and scaled to
// device pixels through the mapping mode. Coverage blends the text colour
// over the destination (a smooth font's edges by coverage / 255); with the
// OPAQUE background mode the text cell is filled with the background colour
// first.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/TextRender.h"

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* faceName);
HFONT CreateFontIndirect(const LOGFONTA* font);
HFONT CreateFontIndirectW(const LOGFONTW* font);

UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);

BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size);
BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRICA* metrics);
BOOL GetCharABCWidths(HDC dc, UINT first, UINT last, ABC* widths);
// The selected font's face name; with a null buffer, the length needed.
int GetTextFace(HDC dc, int count, char* faceName);

BOOL TextOut(HDC dc, int x, int y, const char* text, int count);
BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int count);
// ETO_OPAQUE fills `rect` with the background colour; ETO_CLIPPED clips the
// text to it; `dx` gives the advance of each character in logical units.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                const int* dx);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const WCHAR* text,
                 UINT count, const int* dx);

struct DRAWTEXTPARAMS {
    UINT cbSize;
    int iTabLength;
    int iLeftMargin;
    int iRightMargin;
    UINT uiLengthDrawn;
};

// A count of -1 takes the text up to its NUL. Returns the text's height in
// logical units; DT_CALCRECT only measures, setting the rectangle's right
// and bottom. Text is clipped to the rectangle unless DT_NOCLIP.
int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format);
int DrawTextW(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format);
int DrawTextEx(HDC dc, char* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params);
