// Handles, records and constants of the device-context interface. Handles are
// pointers to our own object shells; the objects' data lives in
// GdiObjects.h, which only the implementation includes.
#pragma once

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <atomic>

// The tag tested before a static_cast to the concrete object, so each shell below has to pass the
// kind that belongs to it.
enum class GdiKind : BYTE { Pen, Brush, Font, Bitmap, Palette, Region };

// Base of the objects behind the handles. A handle is the object's address and the counts belong
// to that one object, so copying is ruled out and the kind is fixed at construction.
struct GdiObject {
    explicit GdiObject(GdiKind objectKind) : kind(objectKind) {}
    // Virtual because DeleteObject and ReleaseObject delete through a GdiObject pointer; without
    // it a BitmapObject would not give its bits back.
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    const GdiKind kind;
    // Kept by the implementation: stock objects are never freed; an object
    // deleted while a device context still holds it is freed on release.
    bool stock = false;
    // Counts selections into device context states, not copies of the handle. It stays 0 for stock
    // objects, which HoldObject passes over.
    std::atomic<int> holders{0};
    // Set by DeleteObject while holders is above 0, and read by ReleaseObject when the count
    // reaches 0.
    std::atomic<bool> deletePending{false};
};
// The shells from here to GdiRegion add nothing but a kind. They make the handles distinct pointer
// types that convert to HGDIOBJ by themselves, while the way back takes a checked cast such as
// AsPen.
struct GdiPen : GdiObject {
    GdiPen() : GdiObject(GdiKind::Pen) {}
};
struct GdiBrush : GdiObject {
    GdiBrush() : GdiObject(GdiKind::Brush) {}
};
struct GdiFont : GdiObject {
    GdiFont() : GdiObject(GdiKind::Font) {}
};
struct GdiBitmap : GdiObject {
    GdiBitmap() : GdiObject(GdiKind::Bitmap) {}
};
struct GdiPalette : GdiObject {
    GdiPalette() : GdiObject(GdiKind::Palette) {}
};
struct GdiRegion : GdiObject {
    GdiRegion() : GdiObject(GdiKind::Region) {}
};
// Only declared here, so code that includes just this header can pass an HDC on but not reach into
// it.
struct DeviceContext;
// Windows belong to the GUI; the device-context calls only take NULL for one.
struct WindowObject;

using HGDIOBJ = GdiObject*;
using HPEN = GdiPen*;
using HBRUSH = GdiBrush*;
using HFONT = GdiFont*;
using HBITMAP = GdiBitmap*;
using HPALETTE = GdiPalette*;
using HRGN = GdiRegion*;
using HDC = DeviceContext*;
using HWND = WindowObject*;
using HANDLE = void*;

// Bitmaps
inline constexpr DWORD BI_RGB = 0;
inline constexpr UINT DIB_RGB_COLORS = 0;
// The colour table then holds WORDs of 2 bytes in place of RGBQUADs of 4, so bits packed behind a
// table of 256 colours start 512 bytes after the header, not 1024.
inline constexpr UINT DIB_PAL_COLORS = 1;

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // The whole stride with its padding, which can exceed the bytes the pixels need.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    // GetObject sets this for a DIB section and leaves it null for other bitmaps.
    LPVOID bmBits;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // negative: rows run top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
// Callers hand in headers with this layout, so a change of a field type that alters the size must
// not compile.
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// Blue comes first, so on a little-endian machine the four bytes read as 0x00RRGGBB, while a
// COLORREF is 0x00BBGGRR.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1]; // the colour table runs on past the record
};

// The BITMAP leads, so the front of the record reads like that of a plain bitmap. GetObject leaves
// the fields after dsBmih zero.
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

// Pens
inline constexpr UINT PS_SOLID = 0;
// The dash styles are numbers in the low four bits, not flags: PS_DASHDOT is 3, which is also
// PS_DASH | PS_DOT. Compare them after masking with PS_STYLE_MASK.
inline constexpr UINT PS_DASH = 1;
inline constexpr UINT PS_DOT = 2;
inline constexpr UINT PS_DASHDOT = 3;
inline constexpr UINT PS_DASHDOTDOT = 4;
inline constexpr UINT PS_NULL = 5;
inline constexpr UINT PS_INSIDEFRAME = 6;
inline constexpr UINT PS_STYLE_MASK = 0x0000000F;
// Round caps and joins are 0, so a style without such bits is round, and a test for them compares
// the masked field with 0.
inline constexpr UINT PS_ENDCAP_ROUND = 0x00000000;
inline constexpr UINT PS_ENDCAP_SQUARE = 0x00000100;
inline constexpr UINT PS_ENDCAP_FLAT = 0x00000200;
inline constexpr UINT PS_ENDCAP_MASK = 0x00000F00;
inline constexpr UINT PS_JOIN_ROUND = 0x00000000;
inline constexpr UINT PS_JOIN_BEVEL = 0x00001000;
inline constexpr UINT PS_JOIN_MITER = 0x00002000;
inline constexpr UINT PS_JOIN_MASK = 0x0000F000;
inline constexpr UINT PS_COSMETIC = 0x00000000;
inline constexpr UINT PS_GEOMETRIC = 0x00010000;
inline constexpr UINT PS_TYPE_MASK = 0x000F0000;

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth; // only x counts
    COLORREF lopnColor;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    UINT_PTR lbHatch; // hatch style, or the pattern bitmap for BS_PATTERN
};

// GetObject reports a solid brush here and leaves elpNumEntries at 0.
struct EXTLOGPEN {
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    UINT_PTR elpHatch;
    DWORD elpNumEntries;
    DWORD elpStyleEntry[1];
};

// Brushes
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
// The same value under a second name, so a switch cannot list both.
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_HATCHED = 2;
inline constexpr UINT BS_PATTERN = 3;
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

// Palettes
struct PALETTEENTRY {
    // Red comes first here and blue in RGBQUAD, so converting between the two takes a swap, not a
    // memcpy.
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
struct LOGPALETTE {
    WORD palVersion; // 0x300
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1]; // runs on past the record
};
inline constexpr BYTE PC_RESERVED = 0x01;
inline constexpr BYTE PC_EXPLICIT = 0x02;
inline constexpr BYTE PC_NOCOLLAPSE = 0x04;

// Stock objects
inline constexpr int WHITE_BRUSH = 0;
// The ids have gaps, and GetStockObject returns null for an id it has no case for.
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_PALETTE = 15;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Raster operations of two operands (pen and destination)
inline constexpr int R2_BLACK = 1;
// A code less 1 is a truth table whose bit 2 * pen + destination is the result. R2_XORPEN is 7, so
// the table is 6, binary 0110: 1 where exactly one of the two is 1.
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

// Ternary raster operations: bits 16-23 are the truth table over
// (pattern, source, destination); the low word is the operation's encoding.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
// The table byte 0xEE is binary 11101110. With 4 * pattern + 2 * source + destination as the bit
// number, only bits 0 and 4 are 0, so the result is source or destination, whatever the pattern.
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;
// A flag in bit 31, above the truth table, so it can be or-ed to an operation without changing the
// table.
inline constexpr DWORD NOMIRRORBITMAP = 0x80000000;

// Modes
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;
inline constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
inline constexpr int STRETCH_ORSCANS = WHITEONBLACK;
inline constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
inline constexpr int STRETCH_HALFTONE = HALFTONE;
inline constexpr int AD_COUNTERCLOCKWISE = 1;
inline constexpr int AD_CLOCKWISE = 2;
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;

// Regions and clipping
inline constexpr int ERROR = 0;
// ERROR is the one result that is 0, so an empty region still counts as success.
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_ERROR = ERROR;
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

// Alpha blending
struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};
inline constexpr BYTE AC_SRC_OVER = 0x00;
inline constexpr BYTE AC_SRC_ALPHA = 0x01;

// Flood fills
inline constexpr UINT FLOODFILLBORDER = 0;
inline constexpr UINT FLOODFILLSURFACE = 1;

// GetDeviceCaps indexes and values
inline constexpr int DRIVERVERSION = 0;
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMBRUSHES = 16;
inline constexpr int NUMPENS = 18;
inline constexpr int NUMFONTS = 22;
inline constexpr int NUMCOLORS = 24;
inline constexpr int CURVECAPS = 28;
inline constexpr int LINECAPS = 30;
inline constexpr int POLYGONALCAPS = 32;
inline constexpr int TEXTCAPS = 34;
inline constexpr int CLIPCAPS = 36;
inline constexpr int RASTERCAPS = 38;
inline constexpr int ASPECTX = 40;
inline constexpr int ASPECTY = 42;
inline constexpr int ASPECTXY = 44;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int NUMRESERVED = 106;
inline constexpr int COLORRES = 108;
inline constexpr int SHADEBLENDCAPS = 120;
// From here on these are answers, not indexes: DT_RASDISPLAY for TECHNOLOGY, the RC_ bits for
// RASTERCAPS and the SB_ bits for SHADEBLENDCAPS.
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int RC_BITBLT = 0x0001;
inline constexpr int RC_BITMAP64 = 0x0008;
inline constexpr int RC_GDI20_OUTPUT = 0x0010;
inline constexpr int RC_DI_BITMAP = 0x0080;
inline constexpr int RC_PALETTE = 0x0100;
inline constexpr int RC_DIBTODEV = 0x0200;
inline constexpr int RC_BIGFONT = 0x0400;
inline constexpr int RC_STRETCHBLT = 0x0800;
inline constexpr int RC_FLOODFILL = 0x1000;
inline constexpr int RC_STRETCHDIB = 0x2000;
inline constexpr int SB_CONST_ALPHA = 0x00000001;
inline constexpr int SB_PIXEL_ALPHA = 0x00000002;

// Text output
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
// This contains the bit of TA_RIGHT, as 6 is 2 | 4, and TA_BASELINE contains that of TA_BOTTOM. An
// alignment has to be compared within its whole group, masked by 6 or 24.
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
inline constexpr UINT GDI_ERROR = 0xFFFFFFFFu;
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// Size limits of one bitmap: a larger request fails cleanly.
inline constexpr LONG kMaxBitmapSide = 32768;
// A bitmap of 32768 by 32768 pixels at 8 bits takes exactly this much and passes, since NewBitmap
// refuses only what is larger; at 32 bits it needs four times as much and is refused.
inline constexpr uint64_t kMaxBitmapBytes = uint64_t(1) << 30;
