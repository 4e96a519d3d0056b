// The class library's thin wrappers over device contexts and drawing
// objects, with its member names.
//
// FromHandle and the Select calls that return the previous object give
// temporary wrappers from a per-thread map; they stay valid until
// DeleteTempMap is called on that thread (the class library frees them when
// idle) and never delete the object they wrap. A Select call whose previous
// object was deleted while selected answers null, never a wrapper of freed
// memory.
#pragma once

#include "platform/base/CString.h"
#include "platform/gdi/DcText.h"
#include "platform/gdi/GdiTypes.h"

// Declares the classes through which drawing code holds GDI handles and issues GDI calls. Pens,
// brushes, fonts, bitmaps, palettes and regions share a base that stores the handle, while the
// device context stands apart with handles of its own. The usual path is to create an object,
// select it into a context, draw, then select the previous object back before the new one goes
// away. Drawing calls carry few settings themselves: pen, brush, colours, mapping and clipping
// come from state set earlier on the same context, so call order matters. The context class is
// declared ahead because bitmap and palette creation take pointers to it.
class CDC;

// Holds one untyped handle for the derived wrappers, which add typed conversions and creation
// calls but no data members. A null m_hObject means nothing is attached.
class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    // Copying is barred because two wrappers would then hold one handle, and deleting the object
    // through either would leave the other stale. No move is declared either, so pass wrappers by
    // pointer or reference.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, void* buffer) const;
    BOOL CreateStockObject(int index);
    // Makes no GDI call and changes nothing; the result only tells whether a handle is held.
    BOOL UnrealizeObject() const { return m_hObject != nullptr; }

    static CGdiObject* FromHandle(HGDIOBJ object);
    // Frees this thread's temporary wrappers of both kinds.
    static void DeleteTempMap();
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // The result of CreatePen is dropped here. A caller that must detect failure can
    // default-construct the pen and call CreatePen itself.
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    // The cast does not check what kind of object the handle names, so a handle attached to the
    // wrong wrapper type goes unnoticed here.
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    static CPen* FromHandle(HPEN pen);
    BOOL CreatePen(int style, int width, COLORREF colour);
    // This form describes the pen's colour and pattern by a LOGBRUSH. In GDI the style array
    // belongs to PS_USERSTYLE pens only; other styles need a zero count and a null array, which
    // the defaults supply.
    BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0,
                   const DWORD* styles = nullptr);
    BOOL CreatePenIndirect(const LOGPEN* pen);
    int GetLogPen(LOGPEN* pen) const { return GetObject(sizeof(LOGPEN), pen); }
    // EXTLOGPEN has room for one style entry. A pen with more user styles needs a larger buffer,
    // passed to GetObject directly.
    int GetExtLogPen(EXTLOGPEN* pen) const { return GetObject(sizeof(EXTLOGPEN), pen); }
};

// Declared ahead because CBrush only needs a pointer to it. An inline body in CBrush could not use
// its members, as the type is still incomplete there.
class CBitmap;

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    // Two arguments choose a hatch and one colour a solid brush, so CBrush(HS_CROSS, colour) and
    // CBrush(colour) differ by argument count alone.
    CBrush(int hatch, COLORREF colour) { CreateHatchBrush(hatch, colour); }
    explicit CBrush(CBitmap* bitmap);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH brush);
    BOOL CreateSolidBrush(COLORREF colour);
    BOOL CreateHatchBrush(int hatch, COLORREF colour);
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* brush);
    BOOL CreateSysColorBrush(int index);
    int GetLogBrush(LOGBRUSH* brush) const { return GetObject(sizeof(LOGBRUSH), brush); }
};

class CFont : public CGdiObject {
public:
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT font);
    // The face name is a char string, and the indirect form takes LOGFONTA, so fonts are described
    // in the ANSI form whatever the build's character setting.
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* faceName);
    BOOL CreateFontIndirect(const LOGFONTA* font);
    int GetLogFont(LOGFONTA* font) const { return GetObject(sizeof(LOGFONTA), font); }
};

class CBitmap : public CGdiObject {
public:
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP bitmap);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    BOOL CreateBitmapIndirect(const BITMAP* bitmap);
    // GDI gives a new memory context a 1 by 1 monochrome bitmap, so a bitmap made compatible with
    // such a context is monochrome too. Pass the screen or window context to get its colour
    // format.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
    DWORD GetBitmapBits(DWORD count, void* bits) const;
    DWORD SetBitmapBits(DWORD count, const void* bits);
};

class CPalette : public CGdiObject {
public:
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
    static CPalette* FromHandle(HPALETTE palette);
    BOOL CreatePalette(const LOGPALETTE* palette);
    BOOL CreateHalftonePalette(CDC* dc);
    int GetEntryCount() const;
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
    UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries);
    UINT GetNearestPaletteIndex(COLORREF colour) const;
    BOOL ResizePalette(UINT count);
};

class CRgn : public CGdiObject {
public:
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    static CRgn* FromHandle(HRGN region);
    // GDI leaves the right and bottom edges out of a rectangular region: one made from (0, 0, 10,
    // 10) holds (9, 9) but not (10, 10).
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(const RECT* rect);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    BOOL CreateEllipticRgnIndirect(const RECT* rect);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    BOOL CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygonCount,
                              int fillMode);
    // GDI writes the combined shape into a destination region that must already exist, so create
    // this region first, even an empty one.
    int CombineRgn(const CRgn* first, const CRgn* second, int mode);
    int CopyRgn(const CRgn* source);
    BOOL EqualRgn(const CRgn* other) const;
    int OffsetRgn(int dx, int dy);
    int OffsetRgn(POINT point) { return OffsetRgn(point.x, point.y); }
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
    BOOL RectInRegion(const RECT* rect) const;
    int GetRgnBox(RECT* rect) const;
    void SetRectRgn(int left, int top, int right, int bottom);
    // Reads the rectangle without a check, so it must not be null.
    void SetRectRgn(const RECT* rect) {
        SetRectRgn(rect->left, rect->top, rect->right, rect->bottom);
    }
};

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    // A second context handle beside m_hDC. The conversion operator and GetSafeHdc give out m_hDC
    // only, so code that passes this object straight to GDI does not reach this one.
    HDC m_hAttribDC = nullptr;
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    static CDC* FromHandle(HDC dc);
    static void DeleteTempMap();

    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    // Always FALSE, so branches that depend on printing are not taken through this class.
    BOOL IsPrinting() const { return FALSE; }
    int SaveDC();
    // GDI takes either a level returned by SaveDC or a negative count back from the present: -1
    // restores the latest save. Saves made after the restored one are discarded.
    BOOL RestoreDC(int level);
    int GetDeviceCaps(int index) const;

    // Selection
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    // GDI allows bitmaps to be selected only into memory contexts, and into one context at a time,
    // so select the old bitmap back before using this one elsewhere.
    CBitmap* SelectObject(CBitmap* bitmap);
    // Returns an int, not the previous object, because GDI reports the complexity of a selected
    // region. There is nothing to select back afterwards.
    int SelectObject(CRgn* region);
    // A CPalette pointer also lands on this overload, though GDI does not select palettes this
    // way; use SelectPalette for them.
    CGdiObject* SelectObject(CGdiObject* object);
    // Takes and returns raw handles, so the result can be kept across DeleteTempMap, unlike a
    // temporary wrapper.
    HGDIOBJ SelectObject(HGDIOBJ object);
    CGdiObject* SelectStockObject(int index);
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    // Call after SelectPalette: GDI maps the entries of the currently selected palette to the
    // device only at this step.
    UINT RealizePalette();
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    CPalette* GetCurrentPalette() const;

    // Attributes
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const;
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    int SetROP2(int rop2);
    int GetROP2() const;
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;
    int SetArcDirection(int direction);
    int GetArcDirection() const;
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
    CPoint GetBrushOrg() const;
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const;
    int SetTextCharacterExtra(int extra);
    int GetTextCharacterExtra() const;

    // Mapping
    int SetMapMode(int mode);
    int GetMapMode() const;
    // On each axis GDI computes device = (logical - window origin) * viewport extent / window
    // extent + viewport origin. With window origin 100, window extent 200, viewport extent 400 and
    // viewport origin 10, logical 150 gives 50 * 400 / 200 + 10 = 110.
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint GetWindowOrg() const;
    CPoint OffsetWindowOrg(int dx, int dy);
    // GDI ignores extents unless the map mode is MM_ISOTROPIC or MM_ANISOTROPIC, so set the mode
    // first. In MM_ISOTROPIC set the window extent before the viewport extent, since the latter is
    // adjusted to keep the scales equal.
    CSize SetWindowExt(int x, int y);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    CSize GetWindowExt() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint GetViewportOrg() const;
    CPoint OffsetViewportOrg(int dx, int dy);
    CSize SetViewportExt(int x, int y);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    CSize GetViewportExt() const;
    void LPtoDP(POINT* points, int count = 1) const;
    // Treats the rectangle's four fields as two points: {10, 20, 110, 70} becomes (10, 20) and
    // (110, 70). The corners are not reordered, so a mapping that flips y can leave top greater
    // than bottom.
    void LPtoDP(RECT* rect) const { LPtoDP(reinterpret_cast<POINT*>(rect), 2); }
    void LPtoDP(SIZE* size) const;
    void DPtoLP(POINT* points, int count = 1) const;
    void DPtoLP(RECT* rect) const { DPtoLP(reinterpret_cast<POINT*>(rect), 2); }
    void DPtoLP(SIZE* size) const;

    // Clipping
    int SelectClipRgn(CRgn* region);
    // GDI reads clip regions in device units, whereas the clip rectangle calls below take logical
    // units. The two agree only while the mapping is the identity.
    int SelectClipRgn(CRgn* region, int mode);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const RECT* rect);
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(const RECT* rect);
    int OffsetClipRgn(int dx, int dy);
    int GetClipBox(RECT* rect) const;
    BOOL PtVisible(int x, int y) const;
    BOOL PtVisible(POINT point) const { return PtVisible(point.x, point.y); }
    BOOL RectVisible(const RECT* rect) const;

    // Lines and curves
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    CPoint GetCurrentPosition() const;
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    BOOL Polyline(const POINT* points, int count);
    // The To forms start at the current position and move it to their last point; Polyline and
    // PolyBezier neither use nor change it.
    BOOL PolylineTo(const POINT* points, int count);
    BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylineCount);
    BOOL LineSegmentsTo(const POINT* points, int count);
    // GDI needs a start point plus three points per curve, so two curves take 7 points.
    // PolyBezierTo starts at the current position and takes 6.
    BOOL PolyBezier(const POINT* points, int count);
    BOOL PolyBezierTo(const POINT* points, int count);
    BOOL Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Arc(const RECT* rect, POINT start, POINT end);
    BOOL ArcTo(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
               int yEnd);
    BOOL ArcTo(const RECT* rect, POINT start, POINT end);

    // Shapes and fills
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT* rect);
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(const RECT* rect);
    BOOL RoundRect(int left, int top, int right, int bottom, int width, int height);
    BOOL RoundRect(const RECT* rect, POINT corner);
    BOOL Polygon(const POINT* points, int count);
    BOOL PolyPolygon(const POINT* points, const INT* counts, int polygonCount);
    BOOL Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
               int yEnd);
    BOOL Chord(const RECT* rect, POINT start, POINT end);
    BOOL Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Pie(const RECT* rect, POINT start, POINT end);
    void FillRect(const RECT* rect, CBrush* brush);
    void FrameRect(const RECT* rect, CBrush* brush);
    void InvertRect(const RECT* rect);
    BOOL FillRgn(CRgn* region, CBrush* brush);
    BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height);
    BOOL PaintRgn(CRgn* region);
    BOOL InvertRgn(CRgn* region);
    // These set the background colour and leave it set, as the class library does.
    void FillSolidRect(const RECT* rect, COLORREF colour);
    // Takes a width and height, unlike Rectangle, which takes right and bottom edges. An x of 10
    // with a width of 30 ends at edge 40.
    void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
    void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight);
    // The rectangle is writable because GDI shrinks it to the area inside the edge when flags
    // include BF_ADJUST.
    BOOL DrawEdge(RECT* rect, UINT edge, UINT flags);
    BOOL DrawFrameControl(RECT* rect, UINT type, UINT state);
    COLORREF SetPixel(int x, int y, COLORREF colour);
    COLORREF SetPixel(POINT point, COLORREF colour) { return SetPixel(point.x, point.y, colour); }
    BOOL SetPixelV(int x, int y, COLORREF colour);
    BOOL SetPixelV(POINT point, COLORREF colour) { return SetPixelV(point.x, point.y, colour); }
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
    BOOL FloodFill(int x, int y, COLORREF colour);
    // The type decides what colour means: the border to stop at for FLOODFILLBORDER, or the area
    // to replace for FLOODFILLSURFACE. FloodFill works as the border form.
    BOOL ExtFloodFill(int x, int y, COLORREF colour, UINT type);

    // Blits
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, DWORD rop);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    // With AC_SRC_ALPHA, GDI expects source colours already multiplied by their alpha: a red of
    // 200 at alpha 128 is stored as 200 * 128 / 255, about 100.
    BOOL AlphaBlend(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, BLENDFUNCTION blend);
    BOOL TransparentBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                        int sourceWidth, int sourceHeight, UINT transparent);

    // Paths
    BOOL BeginPath();
    // Closes the path opened by BeginPath. Filling, stroking or clipping needs a closed path and
    // uses it up, so FillPath followed by StrokePath has nothing left to stroke; StrokeAndFillPath
    // does both.
    BOOL EndPath();
    BOOL AbortPath();
    BOOL CloseFigure();
    BOOL FillPath();
    BOOL StrokePath();
    BOOL StrokeAndFillPath();
    BOOL SelectClipPath(int mode);
    BOOL FlattenPath();
    // In GDI a count of 0 returns the number of points without filling the arrays, which lets a
    // caller size both first.
    int GetPath(POINT* points, BYTE* types, int count) const;

    // Text
    BOOL TextOut(int x, int y, const char* text, int count);
    BOOL TextOut(int x, int y, const CString& text);
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                    const int* dx);
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const CString& text,
                    const int* dx);
    // The rectangle is writable because DT_CALCRECT makes GDI store the measured size in it
    // instead of drawing.
    int DrawText(const char* text, int count, RECT* rect, UINT format);
    int DrawText(const CString& text, RECT* rect, UINT format);
    // The text is writable because DT_MODIFYSTRING lets GDI put the shortened string back. That
    // may add up to four characters, so the buffer needs spare room.
    int DrawTextEx(char* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params);
    CSize GetTextExtent(const char* text, int count) const;
    CSize GetTextExtent(const CString& text) const;
    BOOL GetTextMetrics(TEXTMETRICA* metrics) const;
    int GetTextFace(int count, char* faceName) const;
    int GetTextFace(CString& faceName) const;
    // The array needs last - first + 1 entries: 65 to 90 needs 26. GDI supplies these widths only
    // for TrueType fonts, so check the result.
    BOOL GetCharABCWidths(UINT first, UINT last, ABC* widths) const;
};
