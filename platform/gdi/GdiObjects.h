// The data behind the handles, and the device context's state. Only the
// implementation of platform/gdi includes this header.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/TextRender.h"

#include <array>
#include <memory>
#include <vector>

inline bool operator==(const RGBQUAD& a, const RGBQUAD& b) {
    return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed &&
           a.rgbReserved == b.rgbReserved;
}

struct PenObject final : GdiPen {
    UINT style = PS_SOLID; // with the type, end-cap and join bits of ExtCreatePen
    int width = 0;         // logical units; 0 is one pixel whatever the mapping
    COLORREF colour = 0;
    UINT Dash() const { return style & PS_STYLE_MASK; }
    bool Geometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

struct BrushObject final : GdiBrush {
    UINT style = BS_SOLID;
    COLORREF colour = 0;
    int hatch = 0;
    // BS_PATTERN: the tile, at most 8 x 8, top row first. A tile made from a
    // monochrome bitmap keeps its bits, which take the text and background
    // colours of the device context it is drawn in.
    int patternWidth = 0;
    int patternHeight = 0;
    bool monoPattern = false;
    std::array<COLORREF, 64> pattern{};
    std::array<BYTE, 64> patternBits{};
};

struct FontObject final : GdiFont {
    LOGFONTA logFont{};
};

struct PaletteObject final : GdiPalette {
    std::vector<PALETTEENTRY> entries;
};

struct RegionObject final : GdiRegion {
    Region region;
};

struct BitmapObject final : GdiBitmap {
    ~BitmapObject() override;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int stride = 0;
    bool topDown = true; // memory row 0 is the top row
    bool isDib = false;  // a DIB section: GetObject gives a DIBSECTION
    BYTE* bits = nullptr;
    bool ownsBits = true;         // false for a view over a caller's DIB
    std::vector<RGBQUAD> colours; // colour table of 1, 4 and 8 bpp
    DeviceContext* selectedInto = nullptr;

    BYTE* Row(int y) const { return bits + size_t(topDown ? y : height - 1 - y) * size_t(stride); }
    // A monochrome bitmap that is not a DIB: its bits take text and
    // background colours when blitted to colour.
    bool IsMonoDdb() const { return bitsPerPixel == 1 && !isDib; }
};

// Allocates a bitmap, zeroed unless `cleared` is false; null when the size
// is refused or memory is short.
BitmapObject* NewBitmap(int width, int height, int bitsPerPixel, bool topDown, bool isDib,
                        int rowAlignment, bool cleared = true);

// Bytes per row of a DIB: rows are padded to 4 bytes.
int DibStride(int width, int bitsPerPixel);
// A bitmap that views a caller's DIB (header, colour table and bits)
// without owning its bits; false when the header is refused. With
// DIB_PAL_COLORS the table holds WORD indexes into the DC's palette.
bool DibView(const BITMAPINFO* info, const void* bits, UINT usage, const DeviceContext* dc,
             BitmapObject& view);

// A path as the device context records it, in device coordinates.
struct PathPoint {
    double x;
    double y;
    BYTE type;
};

struct DcState {
    PenObject* pen = nullptr;
    BrushObject* brush = nullptr;
    FontObject* font = nullptr;
    PaletteObject* palette = nullptr;
    BitmapObject* bitmap = nullptr;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF backgroundColour = RGB(255, 255, 255);
    int backgroundMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int arcDirection = AD_COUNTERCLOCKWISE;
    int mapMode = MM_TEXT;
    POINT windowOrigin{0, 0};
    SIZE windowExtent{1, 1};
    POINT viewportOrigin{0, 0};
    SIZE viewportExtent{1, 1};
    POINT brushOrigin{0, 0};
    POINT currentPosition{0, 0};
    UINT textAlign = TA_LEFT | TA_TOP;
    int characterExtra = 0;
    std::shared_ptr<const Region> clip; // device pixels; null: no clip region
};

struct DeviceContext {
    bool screen = false; // the screen stand-in: its bitmap cannot be replaced
    DcState state;
    std::vector<DcState> saved;
    bool pathOpen = false;
    bool pathClosed = false; // EndPath done; the path waits for FillPath and the like
    std::vector<PathPoint> path;
};

// Lifetime: a device context state holds the objects selected in it.
void HoldObject(GdiObject* object);
// True when the release freed an object that its owner deleted while it was
// selected: its handle must not be handed out any more.
bool ReleaseObject(GdiObject* object);
void HoldState(const DcState& state);
void ReleaseState(const DcState& state);

// Stock objects without a public id.
BitmapObject* StockMonoBitmap();
PenObject* StockPen(int id);
BrushObject* StockBrush(int id);
FontObject* StockFont(int id);
PaletteObject* StockPalette();

template <class Object> Object* Cast(GdiObject* object, GdiKind kind) {
    if (!object || object->kind != kind)
        return nullptr;
    return static_cast<Object*>(object);
}
inline PenObject* AsPen(GdiObject* object) {
    return Cast<PenObject>(object, GdiKind::Pen);
}
inline BrushObject* AsBrush(GdiObject* object) {
    return Cast<BrushObject>(object, GdiKind::Brush);
}
inline FontObject* AsFont(GdiObject* object) {
    return Cast<FontObject>(object, GdiKind::Font);
}
inline BitmapObject* AsBitmap(GdiObject* object) {
    return Cast<BitmapObject>(object, GdiKind::Bitmap);
}
inline PaletteObject* AsPalette(GdiObject* object) {
    return Cast<PaletteObject>(object, GdiKind::Palette);
}
inline RegionObject* AsRegion(GdiObject* object) {
    return Cast<RegionObject>(object, GdiKind::Region);
}
