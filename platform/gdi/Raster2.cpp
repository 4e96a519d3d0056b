/*
 * Reads, writes and paints bitmap pixels at each supported depth, and applies clipping and raster
 * operations to lists of spans. Shapes enter at PaintShapeSpans, which either paints code by code
 * through PaintCode or merges overlaps and goes on to PaintSpans. Both reach the pixels through
 * PaintSpan or, for solid 32-bpp runs, through FillPixels directly. Shortcuts for operations that
 * ignore the destination depend on one switch, fastPaths. Coordinates are clipped at the span
 * level, and the pixel functions below do no bounds checks.
 */
#include "platform/gdi/Raster.h"

#include "platform/gdi/DcInternal.h"

#include <algorithm>
#include <atomic>
#include <cstring>

// 32-bpp pixels are read and written as little-endian words: B, G, R, X.

uint32_t PixelMask(const BitmapObject& bitmap) {
    if (bitmap.bitsPerPixel >= 24)
        return 0xFFFFFFu;
    // Depths of 24 and up have returned already, so the shift stays below the word size; 4 bpp
    // gives 15.
    return (1u << bitmap.bitsPerPixel) - 1;
}

int NearestColourIndex(const RGBQUAD* table, int count, COLORREF colour) {
    int red = GetRValue(colour);
    int green = GetGValue(colour);
    int blue = GetBValue(colour);
    int best = 0;
    int bestDistance = 1 << 30;
    for (int index = 0; index < count; ++index) {
        int dr = table[index].rgbRed - red;
        int dg = table[index].rgbGreen - green;
        int db = table[index].rgbBlue - blue;
        int distance = dr * dr + dg * dg + db * db;
        // Strictly less keeps the first of equal entries. With count 0 the loop is skipped and the
        // result is 0, so the caller must know that the table has entries.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = index;
        }
    }
    return best;
}

// A COLORREF has red in its low byte, a pixel value has it in the third: RGB(255, 128, 0) is
// 0x000080FF and becomes 0xFF8000. At lower depths the result is a table index, or 0 when there is
// no table.
uint32_t ColourToPixel(const BitmapObject& bitmap, COLORREF colour) {
    if (bitmap.bitsPerPixel >= 24)
        return (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) |
               GetBValue(colour);
    if (bitmap.colours.empty())
        return 0;
    return uint32_t(NearestColourIndex(bitmap.colours.data(), int(bitmap.colours.size()), colour));
}

COLORREF PixelToColour(const BitmapObject& bitmap, uint32_t pixel) {
    if (bitmap.bitsPerPixel >= 24)
        return RGB(BYTE(pixel >> 16), BYTE(pixel >> 8), BYTE(pixel));
    // A stored index may exceed a short colour table; it then reads as black.
    if (pixel >= bitmap.colours.size())
        return RGB(0, 0, 0);
    const RGBQUAD& entry = bitmap.colours[pixel];
    return RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
}

uint32_t ReadPixel(const BitmapObject& bitmap, int x, int y) {
    const BYTE* row = bitmap.Row(y);
    switch (bitmap.bitsPerPixel) {
    case 32: {
        uint32_t value;
        std::memcpy(&value, row + size_t(x) * 4, 4);
        // The fourth byte is dropped so that its contents cannot affect raster operations or
        // comparisons.
        return value & 0xFFFFFFu;
    }
    case 24:
        return row[x * 3] | (uint32_t(row[x * 3 + 1]) << 8) | (uint32_t(row[x * 3 + 2]) << 16);
    case 8:
        return row[x];
    case 4:
        // Two pixels share a byte, the even x in the high half.
        return (x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4;
    default:
        // The leftmost pixel is the top bit: x = 10 is in byte 1 and is shifted down by 5.
        return (row[x / 8] >> (7 - x % 8)) & 1;
    }
}

// The caller must pass coordinates inside the bitmap. Below 8 bpp the byte is read, changed in
// part and written back, which keeps the neighbouring pixels but means that two threads must not
// write pixels of the same byte at once.
void WritePixel(BitmapObject& bitmap, int x, int y, uint32_t pixel) {
    BYTE* row = bitmap.Row(y);
    switch (bitmap.bitsPerPixel) {
    case 32: {
        uint32_t value = pixel & 0xFFFFFFu;
        std::memcpy(row + size_t(x) * 4, &value, 4);
        return;
    }
    case 24:
        row[x * 3] = BYTE(pixel);
        row[x * 3 + 1] = BYTE(pixel >> 8);
        row[x * 3 + 2] = BYTE(pixel >> 16);
        return;
    case 8:
        row[x] = BYTE(pixel);
        return;
    case 4:
        if (x & 1)
            row[x / 2] = BYTE((row[x / 2] & 0xF0) | (pixel & 0x0F));
        else
            row[x / 2] = BYTE((row[x / 2] & 0x0F) | ((pixel & 0x0F) << 4));
        return;
    default: {
        BYTE bit = BYTE(0x80 >> (x % 8));
        if (pixel & 1)
            row[x / 8] |= bit;
        else
            row[x / 8] &= BYTE(~bit);
        return;
    }
    }
}

namespace {

std::atomic<bool> fastPaths{true};

// Built with AVX instructions, so it may run only after WideStores has returned true; on another
// processor it would fault.
__attribute__((target("avx"))) void FillPixels256(uint32_t* pixels, size_t count, uint32_t value) {
    FillPixelsByVector<uint32_t __attribute__((vector_size(32)))>(pixels, count, value);
}

bool WideStores() {
    // Asked once; the processor's features are read before the first test.
    static const bool wide = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return wide;
}

void Solid32(uint32_t* pixels, int count, uint32_t value, int rop2) {
    if (FastPathsEnabled() && IgnoresDestination(rop2)) {
        // The destination argument can be 0 because these operations do not use it. The mask
        // matters for the inverting one: R2_NOTCOPYPEN with 0x0000FF gives 0xFFFFFF00, stored as
        // 0x00FFFF00.
        FillPixels(pixels, size_t(count), Rop2(rop2, value, 0) & 0xFFFFFFu);
        return;
    }
    switch (rop2) {
    case R2_COPYPEN:
        std::fill_n(pixels, count, value);
        return;
    case R2_NOP:
        return;
    case R2_XORPEN:
        for (int i = 0; i < count; ++i)
            pixels[i] = (pixels[i] ^ value) & 0xFFFFFFu;
        return;
    case R2_NOT:
        for (int i = 0; i < count; ++i)
            pixels[i] = ~pixels[i] & 0xFFFFFFu;
        return;
    default:
        for (int i = 0; i < count; ++i)
            pixels[i] = Rop2(rop2, value, pixels[i]) & 0xFFFFFFu;
        return;
    }
}

// The % operator keeps the sign of the value, so negatives are moved up by one size: -3 with size
// 8 gives 5. This lets a tile repeat to the left of and above its origin. The size must be
// positive.
int Wrap(int value, int size) {
    int result = value % size;
    return result < 0 ? result + size : result;
}

// The band of the clip holding row y, for spans in any order: rows close
// to the last one asked for are found without a search.
class BandCursor {
public:
    // Only a reference is kept, so the bands must outlive the cursor. They must also be sorted by
    // row and not overlap, as both ways of searching rely on it.
    explicit BandCursor(const std::vector<Region::Band>& bands) : m_bands(bands) {}
    const Region::Band* At(int y) {
        // Walks forward from the last band if it starts at or above y, otherwise searches afresh.
        // With bands 0-10, 10-20 and 30-40, row 15 steps to the second; row 25 steps to the third
        // and finds a gap; row 5 then needs the search.
        if (m_index < m_bands.size() && m_bands[m_index].top <= y) {
            while (m_index < m_bands.size() && m_bands[m_index].bottom <= y)
                ++m_index;
        } else {
            // Finds the first band whose bottom lies below row y; the bottom itself is exclusive.
            m_index = size_t(std::upper_bound(m_bands.begin(), m_bands.end(), y,
                                              [](int row, const Region::Band& band) {
                                                  return row < band.bottom;
                                              }) -
                             m_bands.begin());
        }
        // The band found may start further down, which means that y falls in a gap between bands.
        if (m_index == m_bands.size() || m_bands[m_index].top > y)
            return nullptr;
        return &m_bands[m_index];
    }

private:
    const std::vector<Region::Band>& m_bands;
    size_t m_index = 0;
};

// Paints the spans of one code through the clip, in the order given, under
// a raster operation that ignores the destination.
// Visits the spans so that the stores run forwards through memory, as the
// prefetcher expects: in a bottom-up bitmap, spans sorted by row are taken
// last row first, the spans of one row in their own order. Spans in other
// orders, and those of top-down bitmaps, are taken as they come.
template <typename Visit>
void ForEachSpanForwardInMemory(const BitmapObject& bitmap, const std::vector<Span>& spans,
                                Visit visit) {
    const auto byRow = [](const Span& a, const Span& b) { return a.y < b.y; };
    if (bitmap.topDown || !std::is_sorted(spans.begin(), spans.end(), byRow)) {
        for (const Span& span : spans)
            visit(span);
        return;
    }
    // Takes groups of equal rows from the back: spans on rows 1, 1, 2 are visited as the third,
    // then the first, then the second.
    for (size_t end = spans.size(); end > 0;) {
        size_t begin = end - 1;
        while (begin > 0 && spans[begin - 1].y == spans[end - 1].y)
            --begin;
        for (size_t k = begin; k < end; ++k)
            visit(spans[k]);
        end = begin;
    }
}

void PaintCode(DeviceContext& dc, const std::vector<Span>& spans, BYTE code, const Paint& paint,
               int rop2, const Region* drawable) {
    BitmapObject& bitmap = *dc.state.bitmap;
    // A solid paint into 32 bpp is one value stored along the span.
    bool solid = bitmap.bitsPerPixel == 32 && !paint.pattern;
    // Worked out once for the whole code, which is valid only because the operation ignores the
    // destination.
    uint32_t value = Rop2(rop2, paint.value, 0) & 0xFFFFFFu;
    auto paintRun = [&](int y, int left, int right) {
        if (!solid) {
            PaintSpan(bitmap, y, left, right, paint, rop2);
            return;
        }
        // Clamping can leave right below left for a span beside the bitmap, and the negative
        // difference would become a huge unsigned count.
        if (left < right)
            FillPixels(reinterpret_cast<uint32_t*>(bitmap.Row(y)) + left, size_t(right - left),
                       value);
    };
    if (!drawable) {
        ForEachSpanForwardInMemory(bitmap, spans, [&](const Span& span) {
            if (span.code != code || span.y < 0 || span.y >= bitmap.height)
                return;
            // With no clip region the bitmap's own edges are the limit.
            paintRun(span.y, std::max(span.left, 0), std::min(span.right, bitmap.width));
        });
        return;
    }
    // Spans may come in any row order here, which the cursor allows for. Nothing below checks the
    // bitmap's bounds, so the region must lie inside it.
    BandCursor cursor(drawable->Bands());
    for (const Span& span : spans) {
        if (span.code != code)
            continue;
        const Region::Band* band = cursor.At(span.y);
        if (!band)
            continue;
        // Edges come in pairs of left and right. A span from 5 to 40 over edges 0, 10, 20, 30 is
        // painted from 5 to 10 and from 20 to 30.
        for (size_t k = 0; k + 1 < band->edges.size(); k += 2) {
            int left = std::max(span.left, band->edges[k]);
            int right = std::min(span.right, band->edges[k + 1]);
            if (left < right)
                paintRun(span.y, left, right);
        }
    }
}

} // namespace

bool FillPixelsWide(uint32_t* pixels, size_t count, uint32_t value) {
    // One wide store covers eight pixels, so a shorter run would be overwritten past its end. On
    // false no pixel has been touched and the caller must fill the run itself.
    if (count < 8 || !WideStores())
        return false;
    FillPixels256(pixels, count, value);
    return true;
}

bool FastPathsEnabled() {
    // Relaxed order is enough, since the flag stands alone and publishes no other data.
    return fastPaths.load(std::memory_order_relaxed);
}

void SetFastPathsEnabled(bool enabled) {
    fastPaths.store(enabled, std::memory_order_relaxed);
}

void PaintSpan(BitmapObject& bitmap, int y, int left, int right, const Paint& paint, int rop2) {
    if (left >= right)
        return;
    int count = right - left;
    if (bitmap.bitsPerPixel == 32) {
        uint32_t* pixels = reinterpret_cast<uint32_t*>(bitmap.Row(y)) + left;
        if (!paint.pattern) {
            Solid32(pixels, count, paint.value, rop2);
            return;
        }
        // Tile rows are 8 cells apart in the array even when the tile is narrower. For y = 13,
        // originY = 10 and height 8 the row offset is 24; left = 3 with originX = 5 and width 8
        // starts at column 6, so the first cell is 30.
        int row = Wrap(y - paint.originY, paint.height) * 8;
        int column = Wrap(left - paint.originX, paint.width);
        for (int i = 0; i < count; ++i) {
            // A transparent cell leaves its pixel alone, but the column still advances to keep the
            // tile in step.
            if (paint.opaque[row + column])
                pixels[i] = Rop2(rop2, paint.values[row + column], pixels[i]) & 0xFFFFFFu;
            if (++column == paint.width)
                column = 0;
        }
        return;
    }
    uint32_t mask = PixelMask(bitmap);
    if (bitmap.bitsPerPixel == 8 && !paint.pattern && IgnoresDestination(rop2) &&
        FastPathsEnabled()) {
        // At 8 bpp a pixel is one byte, so a constant result can be set for the whole run at once.
        std::memset(bitmap.Row(y) + left, int(Rop2(rop2, paint.value, 0) & mask), size_t(count));
        return;
    }
    int row = paint.pattern ? Wrap(y - paint.originY, paint.height) * 8 : 0;
    int column = paint.pattern ? Wrap(left - paint.originX, paint.width) : 0;
    for (int x = left; x < right; ++x) {
        uint32_t value = paint.value;
        bool draw = true;
        if (paint.pattern) {
            value = paint.values[row + column];
            draw = paint.opaque[row + column];
            if (++column == paint.width)
                column = 0;
        }
        // The mask cuts the result to the bits of the depth, since inverting operations also set
        // the bits above them.
        if (draw)
            WritePixel(bitmap, x, y, Rop2(rop2, value, ReadPixel(bitmap, x, y)) & mask);
    }
}

void PaintSpans(DeviceContext& dc, const std::vector<Span>& spans,
                const Paint* const (&paints)[kCodeCount]) {
    PaintSpans(dc, spans, paints, dc.state.rop2);
}

void PaintSpans(DeviceContext& dc, const std::vector<Span>& spans,
                const Paint* const (&paints)[kCodeCount], int rop2) {
    BitmapObject* bitmap = dc.state.bitmap;
    // R2_NOP would write back what is there, so the work is skipped.
    if (!bitmap || spans.empty() || rop2 == R2_NOP)
        return;
    if (!dc.state.clip) {
        ForEachSpanForwardInMemory(*bitmap, spans, [&](const Span& span) {
            // A code without a paint leaves its pixels as they are.
            const Paint* paint = paints[span.code];
            if (!paint || span.y < 0 || span.y >= bitmap->height)
                return;
            PaintSpan(*bitmap, span.y, std::max(span.left, 0), std::min(span.right, bitmap->width),
                      *paint, rop2);
        });
        return;
    }
    Region drawable = DrawableRegion(dc);
    const std::vector<Region::Band>& bands = drawable.Bands();
    // The index only moves forward, so under a clip the spans must be sorted by row; one that went
    // back up would miss its band. Overlaps are not resolved here either: a pixel in two spans is
    // painted twice, which shows under operations such as XOR.
    size_t bandIndex = 0;
    for (const Span& span : spans) {
        const Paint* paint = paints[span.code];
        if (!paint)
            continue;
        while (bandIndex < bands.size() && bands[bandIndex].bottom <= span.y)
            ++bandIndex;
        // No band is left at or below this row, and later spans lie no higher, so the rest can be
        // dropped.
        if (bandIndex == bands.size())
            break;
        const Region::Band& band = bands[bandIndex];
        if (band.top > span.y)
            continue;
        for (size_t k = 0; k + 1 < band.edges.size(); k += 2) {
            int left = std::max(span.left, band.edges[k]);
            int right = std::min(span.right, band.edges[k + 1]);
            if (left < right)
                PaintSpan(*bitmap, span.y, left, right, *paint, rop2);
        }
    }
}

void PaintShapeSpans(DeviceContext& dc, std::vector<Span>& spans,
                     const Paint* const (&paints)[kCodeCount], int rop2) {
    // Where spans overlap the lowest code wins. A raster operation that
    // ignores the destination gives the same pixels when every code is
    // painted in turn from the highest to the lowest, without merging.
    bool inTurn = FastPathsEnabled() && IgnoresDestination(rop2);
    bool present[kCodeCount] = {};
    for (const Span& span : spans)
        present[span.code] = true;
    for (int code = 0; code < kCodeCount && inTurn; ++code) {
        // A code without a paint still hides higher codes where they overlap. If code 1 has none
        // and covers part of code 2, painting in turn would show code 2 there, whereas merging
        // leaves those pixels untouched.
        if (present[code] && !paints[code])
            inTurn = false;
    }
    if (!inTurn) {
        // Works on the caller's list in place, so its contents may differ after the call.
        NormalizeSpans(spans);
        PaintSpans(dc, spans, paints, rop2);
        return;
    }
    if (!dc.state.bitmap || spans.empty())
        return;
    Region drawable;
    // Found once and shared by the codes; without a clip the region stays unused and PaintCode
    // gets a null pointer.
    if (dc.state.clip)
        drawable = DrawableRegion(dc);
    // Going down lets a lower code overwrite a higher one where their spans overlap.
    for (int code = kCodeCount - 1; code > 0; --code) {
        if (present[code])
            PaintCode(dc, spans, BYTE(code), *paints[code], rop2,
                      dc.state.clip ? &drawable : nullptr);
    }
}
