/*
 * Builds brushes from colours, hatch indices and bitmaps, and turns a brush into a Paint of
 * destination pixel values. Creation stores colours or pattern bits only; conversion to the
 * selected bitmap's pixel format waits for BrushPaint. One brush therefore works with DCs of
 * different formats and picks up the text colour, background and brush origin in force when it is
 * converted. Tiles are stored row by row.
 */
#include "platform/gdi/Brushes.h"

#include "platform/gdi/DcInternal.h"

#include <algorithm>

namespace {

constexpr int kTile = 8;

// Whether cell (x, y) of a hatch tile carries the hatch line.
bool HatchCell(int hatch, int x, int y) {
    switch (hatch) {
    case HS_HORIZONTAL:
        return y == 0;
    case HS_VERTICAL:
        return x == 0;
    case HS_FDIAGONAL:
        return x == y;
    case HS_BDIAGONAL:
        // Runs from the bottom-left cell (0, 7) to the top-right cell (7, 0).
        return x + y == kTile - 1;
    case HS_CROSS:
        return x == 0 || y == 0;
    default: // HS_DIAGCROSS
        return x == y || x + y == kTile - 1;
    }
}

BrushObject* MakeStockBrush(COLORREF colour, UINT style) {
    auto* brush = new BrushObject;
    brush->style = style;
    brush->colour = colour;
    brush->stock = true;
    return brush;
}

} // namespace

BrushObject* StockBrush(int id) {
    // Built on the first call and shared by later ones. The id is the index, so the entries must
    // stay in the order of the stock ids from WHITE_BRUSH to NULL_BRUSH.
    static BrushObject* brushes[] = {
        MakeStockBrush(RGB(255, 255, 255), BS_SOLID), MakeStockBrush(RGB(192, 192, 192), BS_SOLID),
        MakeStockBrush(RGB(128, 128, 128), BS_SOLID), MakeStockBrush(RGB(64, 64, 64), BS_SOLID),
        MakeStockBrush(RGB(0, 0, 0), BS_SOLID),       MakeStockBrush(RGB(0, 0, 0), BS_NULL)};
    if (id < WHITE_BRUSH || id > NULL_BRUSH)
        return brushes[WHITE_BRUSH];
    return brushes[id];
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto* brush = new BrushObject;
    // The style is not set, so this relies on BrushObject defaulting to BS_SOLID.
    brush->colour = colour;
    return brush;
}

HBRUSH CreateHatchBrush(int hatch, COLORREF colour) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    auto* brush = new BrushObject;
    brush->style = BS_HATCHED;
    brush->colour = colour;
    brush->hatch = hatch;
    return brush;
}

// Copies the pixels out, so the brush does not depend on the bitmap afterwards.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    BitmapObject* source = AsBitmap(bitmap);
    if (!source)
        return nullptr;
    auto* brush = new BrushObject;
    brush->style = BS_PATTERN;
    brush->patternWidth = std::min(source->width, kTile);
    brush->patternHeight = std::min(source->height, kTile);
    brush->monoPattern = source->IsMonoDdb();
    for (int y = 0; y < brush->patternHeight; ++y) {
        for (int x = 0; x < brush->patternWidth; ++x) {
            uint32_t pixel = ReadPixel(*source, x, y);
            // The stride is kTile even for a narrower bitmap: cell (1, 2) is index 17. The raw bit
            // is kept beside the colour because a monochrome pattern gets its colours only in
            // BrushPaint.
            brush->patternBits[size_t(y * kTile + x)] = BYTE(pixel & 1);
            brush->pattern[size_t(y * kTile + x)] = PixelToColour(*source, pixel);
        }
    }
    return brush;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush)
        return nullptr;
    switch (brush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(brush->lbColor);
    case BS_NULL: {
        auto* object = new BrushObject;
        object->style = BS_NULL;
        return object;
    }
    case BS_HATCHED:
        return CreateHatchBrush(int(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default:
        return nullptr;
    }
}

Paint SolidPaint(const DeviceContext& dc, COLORREF colour) {
    Paint paint;
    if (dc.state.bitmap)
        paint.value = ColourToPixel(*dc.state.bitmap, ResolveColour(dc, colour));
    return paint;
}

// Returns false, leaving paint untouched, when there is nothing to paint with: no brush, a null
// brush or no selected bitmap.
bool BrushPaint(const DeviceContext& dc, const BrushObject* brush, Paint& paint) {
    if (!brush || brush->style == BS_NULL || !dc.state.bitmap)
        return false;
    if (brush->style == BS_SOLID) {
        paint = SolidPaint(dc, brush->colour);
        return true;
    }
    const BitmapObject& bitmap = *dc.state.bitmap;
    paint = Paint();
    paint.pattern = true;
    paint.originX = dc.state.brushOrigin.x;
    paint.originY = dc.state.brushOrigin.y;
    if (brush->style == BS_HATCHED) {
        uint32_t line = ColourToPixel(bitmap, ResolveColour(dc, brush->colour));
        uint32_t background = ColourToPixel(bitmap, ResolveColour(dc, dc.state.backgroundColour));
        bool opaque = dc.state.backgroundMode == OPAQUE;
        paint.width = kTile;
        paint.height = kTile;
        for (int y = 0; y < kTile; ++y) {
            for (int x = 0; x < kTile; ++x) {
                bool hatch = HatchCell(brush->hatch, x, y);
                paint.values[size_t(y * kTile + x)] = hatch ? line : background;
                // In TRANSPARENT mode only the line cells are opaque; for HS_HORIZONTAL that is
                // the 8 cells of row 0 out of 64.
                paint.opaque[size_t(y * kTile + x)] = hatch || opaque;
            }
        }
        return true;
    }
    // Keeps the tile at least 1 x 1 even if the pattern is empty.
    paint.width = std::max(brush->patternWidth, 1);
    paint.height = std::max(brush->patternHeight, 1);
    uint32_t zero = ColourToPixel(bitmap, ResolveColour(dc, dc.state.textColour));
    uint32_t one = ColourToPixel(bitmap, ResolveColour(dc, dc.state.backgroundColour));
    // Converts the whole array; cells beyond the pattern's width or height lie outside the tile
    // size set above.
    for (size_t cell = 0; cell < paint.values.size(); ++cell) {
        paint.opaque[cell] = true;
        if (brush->monoPattern)
            paint.values[cell] = brush->patternBits[cell] ? one : zero;
        else
            paint.values[cell] = ColourToPixel(bitmap, brush->pattern[cell]);
    }
    return true;
}
