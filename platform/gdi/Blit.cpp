/*
 * Moves pixels between bitmaps under ternary raster operations, and blends or colour-keys one
 * bitmap onto another. The raster entry points turn their arguments into a Job: both rectangles in
 * device pixels, the operation's byte and the source bitmap. Run then picks a whole-row copy, a
 * fill, a nearest-pixel stretch or the general loop, which builds a source row and a pattern row
 * in destination pixel values and applies the operation to them. The blending and colour-key calls
 * skip the Job and visit one pixel at a time. Each path writes inside the drawable region's spans,
 * and a destination pixel whose source position falls outside the source bitmap keeps its old
 * value.
 */
#include "platform/gdi/Blit.h"

#include "platform/gdi/DcInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// The colour part of a 32-bpp word: red in bits 16 to 23, green in 8 to 15, blue in 0 to 7. The
// byte above it is what AlphaBlend reads as alpha.
constexpr uint32_t kColourMask = 0xFFFFFFu;

// The ternary operation's truth table: the third byte of a raster-operation
// code.
constexpr BYTE RopCode(DWORD rop) {
    // SRCCOPY, 0x00CC0020, gives 0xCC: bits 2, 3, 6 and 7, the four truth-table entries in which
    // the source is 1.
    return BYTE(rop >> 16);
}

constexpr BYTE kCopySource = RopCode(SRCCOPY);
constexpr BYTE kCopyPattern = RopCode(PATCOPY);
// The operations whose result is a constant: black and white.
constexpr BYTE kBlackness = RopCode(BLACKNESS);
constexpr BYTE kWhiteness = RopCode(WHITENESS);
// The operations that 32-bpp rows apply without the general truth table.
constexpr BYTE kInvertDestination = RopCode(DSTINVERT);
constexpr BYTE kInvertWithPattern = RopCode(PATINVERT);
constexpr BYTE kAndSource = RopCode(SRCAND);
constexpr BYTE kOrSource = RopCode(SRCPAINT);
constexpr BYTE kXorSource = RopCode(SRCINVERT);

// Bit n of the code holds the result for the inputs n = 4p + 2s + d, so each set bit adds one
// product term. All 32 bit positions are worked at once. For SRCINVERT, 0x66, the terms 0x02,
// 0x04, 0x20 and 0x40 remain, which reduce to s ^ d. The complements also set bits above the
// pixel's depth, so callers mask the result.
uint32_t Rop3(BYTE code, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t result = 0;
    if (code & 0x01)
        result |= ~p & ~s & ~d;
    if (code & 0x02)
        result |= ~p & ~s & d;
    if (code & 0x04)
        result |= ~p & s & ~d;
    if (code & 0x08)
        result |= ~p & s & d;
    if (code & 0x10)
        result |= p & ~s & ~d;
    if (code & 0x20)
        result |= p & ~s & d;
    if (code & 0x40)
        result |= p & s & ~d;
    if (code & 0x80)
        result |= p & s & d;
    return result;
}

// Table entries that differ only in s are two bits apart. The shift lines them up, and 0x33 keeps
// the four entries with s = 0; a difference in one of them means the source matters. 0xCC gives
// 0x33, so it reads the source; PATCOPY's 0xF0 gives 0 and does not.
bool UsesSource(BYTE code) {
    return (((code >> 2) ^ code) & 0x33) != 0;
}
// The same test for p, whose entries are four bits apart: 0xF0 gives 0x0F and needs a brush, while
// 0xCC gives 0.
bool UsesPattern(BYTE code) {
    return (((code >> 4) ^ code) & 0x0F) != 0;
}

// Divides by 255 with rounding and no division, for products of two bytes. 255 * 255 = 65025 gives
// back 255, and 128 * 128 = 16384 gives 64.
uint32_t Divide255(uint32_t value) {
    return (value + 128 + ((value + 128) >> 8)) >> 8;
}

// Source pixel values to destination pixel values.
class Converter {
public:
    // Decides once, from the two formats, how pixels will be converted, so that the work per pixel
    // is a switch and at most a lookup in the common cases. `text` and `background` colour the
    // bits of a monochrome device-dependent source.
    Converter(const BitmapObject& source, const BitmapObject& destination, COLORREF text,
              COLORREF background, COLORREF sourceBackground)
        : m_source(source), m_destination(destination), m_text(text), m_background(background) {
        // Indexed bitmaps need equal colour tables as well as equal depth, since one index may
        // otherwise name two colours. This test comes before the monochrome one, so matching 1-bpp
        // bitmaps pass their bits through and are not compared with a background colour.
        if (source.bitsPerPixel == destination.bitsPerPixel &&
            (source.bitsPerPixel >= 24 || source.colours == destination.colours)) {
            m_kind = Kind::Same;
        } else if (destination.bitsPerPixel == 1) {
            // Colour to monochrome: the source's background colour becomes 1.
            m_sourceBackground = sourceBackground;
            // With at most 256 possible source values, the comparison is made once per index here
            // and not once per pixel.
            if (source.bitsPerPixel <= 8) {
                m_kind = Kind::Table;
                for (uint32_t index = 0; index < (1u << source.bitsPerPixel); ++index)
                    m_table.push_back(Colour(index) == sourceBackground ? 1 : 0);
            } else {
                // 24 and 32 bpp have too many values for a table, so each pixel is compared as it
                // comes.
                m_kind = Kind::ToMono;
            }
        } else if (source.bitsPerPixel <= 8) {
            // Each index goes through its colour to the destination's pixel value; at 4 bpp that
            // is 16 entries.
            m_kind = Kind::Table;
            for (uint32_t index = 0; index < (1u << source.bitsPerPixel); ++index)
                m_table.push_back(ColourToPixel(destination, Colour(index)));
        } else if (destination.bitsPerPixel >= 24) {
            // 24 and 32 bpp hold the colour in the same low three bytes, so the value can pass as
            // it is. The fourth byte is dealt with when the row is written.
            m_kind = Kind::Same;
        } else {
            // Direct colour into an indexed destination: answers are worked out on demand and
            // remembered in m_cache.
            m_kind = Kind::Nearest;
        }
    }

    // Lets ReadNearestRow skip the conversion and hand on the whole word, fourth byte included.
    bool Same() const { return m_kind == Kind::Same; }

    // Not const, because the Nearest case fills the cache. Except in the Same case, callers pass
    // values with the fourth byte already cleared or from a format without one.
    uint32_t operator()(uint32_t pixel) {
        switch (m_kind) {
        case Kind::Same:
            return pixel;
        case Kind::Table:
            // An index beyond the table becomes 0 instead of reading past its end.
            return pixel < m_table.size() ? m_table[pixel] : 0;
        case Kind::ToMono:
            // A COLORREF has red in its low byte and a pixel has blue there, so the background is
            // reordered before the two are compared.
            return (pixel & kColourMask) == ColourValue(m_sourceBackground) ? 1 : 0;
        case Kind::Nearest: {
            // The fourth byte is dropped first, so that pixels of one colour share one cache entry
            // whatever their alpha.
            pixel &= kColourMask;
            auto found = m_cache.find(pixel);
            if (found != m_cache.end())
                return found->second;
            // Worked out once for each distinct colour of the transfer; later pixels of that
            // colour stop at the lookup above.
            uint32_t value = ColourToPixel(m_destination, PixelToColour(m_source, pixel));
            m_cache.emplace(pixel, value);
            return value;
        }
        }
        return pixel;
    }

    // The source pixel as a colour, a monochrome bitmap's bits taking the
    // text and background colours.
    COLORREF Colour(uint32_t pixel) const {
        // A set bit takes the background colour. This mirrors the opposite direction, where a
        // pixel of the source's background colour becomes a 1.
        if (m_source.IsMonoDdb())
            return pixel ? m_background : m_text;
        return PixelToColour(m_source, pixel);
    }

private:
    static uint32_t ColourValue(COLORREF colour) {
        // Swaps red and blue: RGB(255, 0, 0), which is 0x0000FF as a COLORREF, becomes 0xFF0000.
        return (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) |
               GetBValue(colour);
    }

    // Same passes the value through, Table looks up a source of 8 bpp or less, ToMono compares
    // with the source's background, and Nearest asks for the destination's value for a colour and
    // caches it.
    enum class Kind { Same, Table, ToMono, Nearest };
    // Both bitmaps are held by reference and must outlive the converter.
    const BitmapObject& m_source;
    const BitmapObject& m_destination;
    COLORREF m_text;
    COLORREF m_background;
    // Set when the destination is 1 bpp and the formats differ; the other conversions do not read
    // it.
    COLORREF m_sourceBackground = 0;
    Kind m_kind = Kind::Same;
    std::vector<uint32_t> m_table;
    // Direct colour to destination pixel value. The entries hold for one destination colour table,
    // so a converter is made for a single transfer.
    std::unordered_map<uint32_t, uint32_t> m_cache;
};

// One side of a transfer in device pixels, normalised: a negative extent
// from x covers x + extent + 1 .. x and mirrors.
struct Side {
    // The smallest covered column, whichever way the side runs; `top` is the same for rows.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // What counts in a Job is whether the two sides differ: if both are mirrored along an axis,
    // the flips cancel and the pixels keep their order.
    bool mirrorX = false;
    bool mirrorY = false;
};

// Coordinates past this are refused by the clip anyway; it keeps sums in range.
constexpr int64_t kCoordinateLimit = int64_t(1) << 29;

// Both limits are 2^29 in size, so the difference of two limited values is at most 2^30 and still
// fits an int.
LONG Limit(int64_t value) {
    return LONG(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

// Maps two opposite corners to device pixels, not the origin and the size, so that the DC's
// scaling and axis directions both show up in the device extent.
Side MakeSide(const DcState& state, int x, int y, int width, int height) {
    POINT start = ToDevice(state, POINT{Limit(x), Limit(y)});
    // The far corner is summed in 64 bits, because x + width may not fit an int before it is
    // limited.
    POINT end = ToDevice(state, POINT{Limit(int64_t(x) + width), Limit(int64_t(y) + height)});
    Side side;
    int64_t extentLimit = 2 * kCoordinateLimit;
    int deviceWidth = int(std::clamp(int64_t(end.x) - start.x, -extentLimit, extentLimit));
    int deviceHeight = int(std::clamp(int64_t(end.y) - start.y, -extentLimit, extentLimit));
    // Taken from the device extent: a negative width mirrors, a mapping that flips the axis
    // mirrors, and the two together cancel.
    side.mirrorX = deviceWidth < 0;
    side.mirrorY = deviceHeight < 0;
    side.width = std::abs(deviceWidth);
    side.height = std::abs(deviceHeight);
    // With no scaling, x = 10 and width = -3 give a start of 10 and an extent of -3, so left is 8
    // and columns 8, 9 and 10 are covered. A positive extent starts at x itself.
    side.left = side.mirrorX ? start.x + deviceWidth + 1 : start.x;
    side.top = side.mirrorY ? start.y + deviceHeight + 1 : start.y;
    return side;
}

// One transfer, ready for Run. The pointers are borrowed and have to stay valid until Run returns.
// `source` stays null for an operation that reads none, and `from` is in the source bitmap's
// pixels with row 0 at the top.
struct Job {
    DeviceContext* dc = nullptr;
    const BitmapObject* source = nullptr;
    Side destination;
    Side from;
    BYTE code = kCopySource;
    // The stretch mode, which matters only when the source side is larger than the destination on
    // some axis.
    int mode = COLORONCOLOR;
    // The colour that becomes 1 when a colour source is drawn into a monochrome bitmap.
    COLORREF sourceBackground = RGB(255, 255, 255);
};

// Source coordinate of destination offset `offset` along an axis.
int Nearest(int offset, int destinationSize, int sourceStart, int sourceSize, bool mirror) {
    // Maps the centre of the destination pixel, hence the doubled offset plus one. Two source
    // columns over four give 0, 0, 1, 1; four over two give 1 and 3; equal sizes give the offset
    // itself. The 64-bit product avoids overflow, destinationSize must not be 0, and an offset
    // inside the destination stays inside the source side.
    int step = int((int64_t(offset) * 2 + 1) * sourceSize / (int64_t(destinationSize) * 2));
    // Mirrored, the same step counts back from the far end.
    return mirror ? sourceStart + sourceSize - 1 - step : sourceStart + step;
}

// Source box [first, last) of destination offset `offset` when shrinking.
void Box(int offset, int destinationSize, int sourceStart, int sourceSize, bool mirror, int& first,
         int& last) {
    // Each box begins where the one before it ended, so together they cover the source without
    // gaps or overlap. Five columns into two give [0, 2) and [2, 5).
    int begin = int(int64_t(offset) * sourceSize / destinationSize);
    // Keeps a box at least one pixel wide, so that there is something in it to read.
    int end = std::max(begin + 1, int(int64_t(offset + 1) * sourceSize / destinationSize));
    if (mirror) {
        // Counting from the far end swaps the roles of begin and end, which keeps first below
        // last.
        first = sourceStart + sourceSize - end;
        last = sourceStart + sourceSize - begin;
    } else {
        first = sourceStart + begin;
        last = sourceStart + end;
    }
}

// Reads a 32-bpp pixel as its whole word, so that alpha reaches the copies that keep it and
// AlphaBlend. The coordinates are not checked here; callers test them against the bitmap first.
uint32_t ReadRaw(const BitmapObject& bitmap, int x, int y) {
    if (bitmap.bitsPerPixel == 32)
        return reinterpret_cast<const uint32_t*>(bitmap.Row(y))[x];
    return ReadPixel(bitmap, x, y);
}

// The operation on `count` pixels of a row of fewer than 32 bits per pixel,
// pixel by pixel through the truth table.
void ApplyPackedRow(BitmapObject& bitmap, int y, int left, int count, const uint32_t* source,
                    const uint32_t* pattern, BYTE code) {
    // A complement in Rop3 sets bits above the pixel's depth; the mask removes them before the
    // write.
    uint32_t mask = PixelMask(bitmap);
    for (int i = 0; i < count; ++i) {
        // A missing operand reads as 0. The callers leave one out only when the operation's result
        // does not depend on it.
        uint32_t s = source ? source[i] : 0;
        uint32_t p = pattern ? pattern[i] : 0;
        uint32_t d = ReadPixel(bitmap, left + i, y);
        WritePixel(bitmap, left + i, y, Rop3(code, p, s, d) & mask);
    }
}

// The operation on `count` 32-bpp pixels from `d`; the common operations
// have loops of their own. The fourth byte is cleared unless a copy keeps
// the source's.
void ApplyWordRow(uint32_t* d, int count, const uint32_t* source, const uint32_t* pattern,
                  BYTE code, bool keepAlpha) {
    // The cases with a loop of their own use `source` or `pattern` without a test, so the caller
    // must supply the operand that the code reads.
    switch (code) {
    case kCopySource:
        if (keepAlpha) {
            // Copies whole words, alpha included. The source must not overlap the destination row.
            std::memcpy(d, source, size_t(count) * 4);
            return;
        }
        for (int i = 0; i < count; ++i)
            d[i] = source[i] & kColourMask;
        return;
    case kCopyPattern:
        for (int i = 0; i < count; ++i)
            d[i] = pattern[i] & kColourMask;
        return;
    case kBlackness:
        FillPixels(d, size_t(count), 0u);
        return;
    case kWhiteness:
        FillPixels(d, size_t(count), kColourMask);
        return;
    case kInvertDestination:
        // The complement would turn a zero fourth byte into 0xFF; the mask keeps it at 0, as in
        // the loops below.
        for (int i = 0; i < count; ++i)
            d[i] = ~d[i] & kColourMask;
        return;
    case kInvertWithPattern:
        for (int i = 0; i < count; ++i)
            d[i] = (d[i] ^ pattern[i]) & kColourMask;
        return;
    case kAndSource:
        for (int i = 0; i < count; ++i)
            d[i] = d[i] & source[i] & kColourMask;
        return;
    case kOrSource:
        for (int i = 0; i < count; ++i)
            d[i] = (d[i] | source[i]) & kColourMask;
        return;
    case kXorSource:
        for (int i = 0; i < count; ++i)
            d[i] = (d[i] ^ source[i]) & kColourMask;
        return;
    default:
        // Every other operation, through the truth table, with absent operands read as 0.
        for (int i = 0; i < count; ++i)
            d[i] = Rop3(code, pattern ? pattern[i] : 0, source ? source[i] : 0, d[i]) & kColourMask;
        return;
    }
}

// `left` and `count` are in pixels. keepAlpha has no meaning below 32 bpp, where a pixel has no
// fourth byte, so the packed path does not take it.
void ApplyRow(BitmapObject& bitmap, int y, int left, int count, const uint32_t* source,
              const uint32_t* pattern, BYTE code, bool keepAlpha) {
    if (bitmap.bitsPerPixel != 32) {
        ApplyPackedRow(bitmap, y, left, count, source, pattern, code);
        return;
    }
    ApplyWordRow(reinterpret_cast<uint32_t*>(bitmap.Row(y)) + left, count, source, pattern, code,
                 keepAlpha);
}

// One destination row of the source, in destination pixel values, by
// averaging (HALFTONE) or combining (BLACKONWHITE, WHITEONBLACK) the boxes.
void BoxRow(const Job& job, Converter& convert, int row, int firstColumn, int lastColumn,
            bool average, bool andBits, std::vector<uint32_t>& out, std::vector<bool>& valid) {
    // Fills out[] and valid[] for offsets [firstColumn, lastColumn), with slot 0 standing for
    // firstColumn. Both vectors are reused from row to row, so valid[] is written for every slot,
    // while out[] keeps a stale value where valid[] is false.
    const BitmapObject& source = *job.source;
    const Side& to = job.destination;
    const Side& from = job.from;
    // Each axis is judged by itself: one that does not shrink contributes a single nearest row or
    // column, treated as a box one pixel wide.
    bool shrinkX = from.width > to.width;
    bool shrinkY = from.height > to.height;
    int firstRow, lastRow;
    if (shrinkY) {
        Box(row, to.height, from.top, from.height, from.mirrorY != to.mirrorY, firstRow, lastRow);
    } else {
        firstRow = Nearest(row, to.height, from.top, from.height, from.mirrorY != to.mirrorY);
        lastRow = firstRow + 1;
    }
    // The part of a box outside the bitmap is cut off, and the result comes from the pixels that
    // are left.
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, source.height);
    for (int x = firstColumn; x < lastColumn; ++x) {
        size_t slot = size_t(x - firstColumn);
        int first, last;
        if (shrinkX) {
            Box(x, to.width, from.left, from.width, from.mirrorX != to.mirrorX, first, last);
        } else {
            first = Nearest(x, to.width, from.left, from.width, from.mirrorX != to.mirrorX);
            last = first + 1;
        }
        first = std::max(first, 0);
        last = std::min(last, source.width);
        // A box wholly outside the bitmap has no pixels. Marking it invalid leaves the destination
        // alone and also keeps the division below from a count of 0.
        if (first >= last || firstRow >= lastRow) {
            valid[slot] = false;
            continue;
        }
        valid[slot] = true;
        if (!average) {
            // Starts from the value that changes nothing: all ones for AND, zero for OR. With AND
            // a single 0 bit in the box wins, with OR a single 1.
            uint32_t bits = andBits ? ~0u : 0u;
            for (int y = firstRow; y < lastRow; ++y) {
                for (int column = first; column < last; ++column) {
                    uint32_t pixel = ReadPixel(source, column, y);
                    bits = andBits ? bits & pixel : bits | pixel;
                }
            }
            // The bits are combined as source pixels and converted once afterwards, so the choice
            // between 0 and 1 does not depend on the colours they stand for.
            out[slot] = convert(bits);
            continue;
        }
        uint32_t red = 0, green = 0, blue = 0;
        for (int y = firstRow; y < lastRow; ++y) {
            for (int column = first; column < last; ++column) {
                // Averaging needs colours, not indices, so each pixel is resolved first;
                // monochrome bits count as the text or background colour.
                COLORREF colour = convert.Colour(ReadPixel(source, column, y));
                red += GetRValue(colour);
                green += GetGValue(colour);
                blue += GetBValue(colour);
            }
        }
        // Half the count is added before dividing, to round to nearest: reds of 0, 0, 255 and 255
        // sum to 510, and (510 + 2) / 4 = 128.
        uint32_t count = uint32_t(last - first) * uint32_t(lastRow - firstRow);
        COLORREF mean = RGB(BYTE((red + count / 2) / count), BYTE((green + count / 2) / count),
                            BYTE((blue + count / 2) / count));
        // The mean is a colour and not a source pixel value, so it goes straight to the
        // destination's format and not through the converter.
        out[slot] = ColourToPixel(*job.dc->state.bitmap, mean);
    }
}

// Whether two bitmaps' pixel memory overlaps: a DIB view over the bits of
// the bitmap it is drawn into.
bool SharesMemory(const BitmapObject& a, const BitmapObject& b) {
    // Addresses are compared as integers because the two blocks may be unrelated allocations.
    // Comparing the memory and not the objects catches two bitmaps that describe the same bits.
    auto start = [](const BitmapObject& bitmap) {
        return reinterpret_cast<uintptr_t>(bitmap.bits);
    };
    auto end = [&](const BitmapObject& bitmap) {
        return start(bitmap) + size_t(bitmap.stride) * size_t(bitmap.height);
    };
    // The ranges exclude their ends, so blocks that merely touch do not count as shared.
    return start(a) < end(b) && start(b) < end(a);
}

// Whether an unscaled transfer can copy its rows whole: the same pixel
// format on both sides (whole bytes per pixel, one colour table), no
// pattern, and a 32-bpp target for operations other than SRCCOPY.
bool RowsCopyWhole(const Job& job, const BitmapObject& target) {
    const BitmapObject* source = job.source;
    const Side& to = job.destination;
    const Side& from = job.from;
    // Two sides mirrored alike are accepted, since the pixels then run in the same order in both.
    if (!source || UsesPattern(job.code) || from.width != to.width || from.height != to.height ||
        from.mirrorX != to.mirrorX || from.mirrorY != to.mirrorY)
        return false;
    int depth = target.bitsPerPixel;
    if (source->bitsPerPixel != depth)
        return false;
    // At 32 bpp ApplyWordRow can take the source row in place as words, so all the operations
    // without a pattern qualify.
    if (depth == 32)
        return true;
    // A packed 24-bpp or 8-bpp row is not an array of words, which the operations expect, so only
    // a plain byte copy works on it. Below 8 bpp pixels share bytes and cannot be addressed by a
    // byte offset.
    return job.code == kCopySource &&
           (depth == 24 || (depth == 8 && source->colours == target.colours));
}

// An unscaled transfer of whole rows. A bitmap drawn into itself is walked
// so that no row is written before it has been read, and each row is read
// whole before it is written.
void CopyRows(const Job& job) {
    // Expects a job that RowsCopyWhole has accepted. The job may still name the target as its own
    // source, because this runs before Run makes its private copy.
    DeviceContext& dc = *job.dc;
    BitmapObject& target = *dc.state.bitmap;
    const BitmapObject& source = *job.source;
    const Side& to = job.destination;
    const Side& from = job.from;
    // Exact, since the depth here is 8, 24 or 32.
    size_t pixelBytes = size_t(target.bitsPerPixel / 8);
    Region drawable = DrawableRegion(dc);
    RECT box = drawable.Box();
    // Destination columns and rows that are visible and have a source pixel.
    int64_t shiftX = int64_t(from.left) - to.left;
    // Adding the shifts to a destination position gives its source position.
    int64_t shiftY = int64_t(from.top) - to.top;
    // -shiftX is the destination column that shows source column 0. With to.left = 10 and
    // from.left = -3 the shift is -13, so copying starts at column 13. The same bound from the
    // source's far edge limits `right`, and rows are treated alike.
    int left = int(std::max({int64_t(to.left), int64_t(box.left), -shiftX}));
    int right = int(std::min(
        {int64_t(to.left) + to.width, int64_t(box.right), int64_t(source.width) - shiftX}));
    int top = int(std::max({int64_t(to.top), int64_t(box.top), -shiftY}));
    int bottom = int(std::min(
        {int64_t(to.top) + to.height, int64_t(box.bottom), int64_t(source.height) - shiftY}));
    if (left >= right || top >= bottom)
        return;
    bool self = &source == &target;
    // One row of source bytes is set aside when the memory may overlap, since with several clip
    // spans a later span could otherwise read what an earlier one has just written.
    bool buffered = self || SharesMemory(source, target);
    std::vector<BYTE> copy(buffered ? size_t(right - left) * pixelBytes : 0);
    // Into itself the walk keeps ahead of its reads; otherwise rows go in
    // the order of the target's memory, so that the stores run forwards.
    bool upwards = self ? shiftY < 0 : !buffered && !target.topDown;
    // Within one bitmap, a shiftY of -1 moves the picture down: row 5 takes row 4, so walking from
    // the bottom reads row 4 before it is overwritten. A positive shift needs the walk from the
    // top.
    for (int step = 0; step < bottom - top; ++step) {
        int y = upwards ? bottom - 1 - step : top + step;
        const Region::Band* band = drawable.BandAt(y);
        if (!band)
            continue;
        // Points at the source pixel for destination column `left`, the base from which the span
        // offsets below are counted.
        const BYTE* sourceBytes = source.Row(int(y + shiftY)) + size_t(left + shiftX) * pixelBytes;
        if (buffered) {
            std::memcpy(copy.data(), sourceBytes, copy.size());
            sourceBytes = copy.data();
        }
        BYTE* row = target.Row(y);
        // The edges come in pairs, the start of a visible span and the column just past it.
        for (size_t k = 0; k + 1 < band->edges.size(); k += 2) {
            int start = std::max(band->edges[k], left);
            int end = std::min(band->edges[k + 1], right);
            if (start >= end)
                continue;
            const BYTE* read = sourceBytes + size_t(start - left) * pixelBytes;
            // A copy moves the fourth byte along with the colour. Operations other than SRCCOPY
            // get here at 32 bpp only, which is what makes the cast to words below valid.
            if (job.code == kCopySource)
                std::memcpy(row + size_t(start) * pixelBytes, read,
                            size_t(end - start) * pixelBytes);
            else
                ApplyRow(target, y, start, end - start, reinterpret_cast<const uint32_t*>(read),
                         nullptr, job.code, false);
        }
    }
}

// out[k] = in[columns[k]]. The pointers never overlap; saying so keeps the
// column index from being read again after each store.
void GatherRow(uint32_t* __restrict out, const uint32_t* __restrict in,
               const int* __restrict columns, int count) {
#pragma GCC unroll 4
    // The indices are used unchecked, so the caller passes just the stretch of columns that lies
    // inside the source row.
    for (int k = 0; k < count; ++k)
        out[k] = in[columns[k]];
}

// A nearest-pixel stretch between 32-bpp bitmaps under SRCCOPY: each
// destination pixel takes its source pixel's word. `columns` holds the
// source column of each destination offset in [first, last).
void StretchRows(const Job& job, const BitmapObject& source, const Region& drawable,
                 const std::vector<int>& columns, int first, int last, int top, int bottom) {
    // Both bitmaps must be 32 bpp and must not share memory, because GatherRow promises the
    // compiler that its pointers do not overlap. The words are copied whole, alpha included.
    BitmapObject& target = *job.dc->state.bitmap;
    const Side& to = job.destination;
    const Side& from = job.from;
    bool mirrorY = from.mirrorY != to.mirrorY;
    // The offsets with a source column; the columns run one way, so these
    // are one stretch of them.
    int validFirst = first;
    // An unscaled source starting at column -2 gives columns -2, -1, 0, 1 and so on; the first two
    // offsets are passed over and their destination pixels stay as they were.
    while (validFirst < last && (columns[size_t(validFirst - first)] < 0 ||
                                 columns[size_t(validFirst - first)] >= source.width))
        ++validFirst;
    int validLast = validFirst;
    while (validLast < last && columns[size_t(validLast - first)] >= 0 &&
           columns[size_t(validLast - first)] < source.width)
        ++validLast;
    // The destination column that columns[0] belongs to.
    int origin = to.left + first;
    // The last row written: a row with the same source row and clip band
    // gets the same pixels, copied from it.
    const Region::Band* lastBand = nullptr;
    // No row that gets past the range test has this number, and a null band matches none, so the
    // first row is always gathered.
    int lastSourceY = -1;
    const uint32_t* lastRow = nullptr;
    for (int y = top; y < bottom; ++y) {
        const Region::Band* band = drawable.BandAt(y);
        if (!band)
            continue;
        int sourceY = Nearest(y - to.top, to.height, from.top, from.height, mirrorY);
        if (sourceY < 0 || sourceY >= source.height)
            continue;
        // Enlarging two rows to six reads source rows 0, 0, 0, 1, 1, 1, so within one band two
        // rows are gathered and four are copied. The band has to match too, because the earlier
        // row holds the right pixels only inside its own spans.
        bool repeat = band == lastBand && sourceY == lastSourceY;
        const uint32_t* read = reinterpret_cast<const uint32_t*>(source.Row(sourceY));
        uint32_t* row = reinterpret_cast<uint32_t*>(target.Row(y));
        for (size_t k = 0; k + 1 < band->edges.size(); k += 2) {
            int start = std::max(band->edges[k], to.left + validFirst);
            int end = std::min(band->edges[k + 1], to.left + validLast);
            if (start >= end)
                continue;
            if (repeat) {
                std::memcpy(row + start, lastRow + start, size_t(end - start) * 4);
                continue;
            }
            GatherRow(row + start, read, columns.data() + (start - origin), end - start);
        }
        // Remembered only for rows that were processed, so a skipped row is never copied from.
        lastBand = band;
        lastSourceY = sourceY;
        lastRow = row;
    }
}

// A solid brush copied over the destination: every visible pixel of each
// row becomes the brush's word, without building a pattern row.
void FillRows(const Job& job, uint32_t value) {
    // The target must be 32 bpp. `value` is stored as given, so the caller clears its fourth byte.
    BitmapObject& target = *job.dc->state.bitmap;
    const Side& to = job.destination;
    Region drawable = DrawableRegion(*job.dc);
    RECT box = drawable.Box();
    int left = int(std::max<int64_t>(to.left, box.left));
    // The right edge is summed in 64 bits before it is cut to the visible box, which brings it
    // back into int range.
    int right = int(std::min<int64_t>(int64_t(to.left) + to.width, box.right));
    int top = int(std::max<int64_t>(to.top, box.top));
    int bottom = int(std::min<int64_t>(int64_t(to.top) + to.height, box.bottom));
    // Rows in the order of their memory, so that the stores run forwards.
    const bool upwards = !target.topDown;
    for (int step = 0; step < bottom - top; ++step) {
        const int y = upwards ? bottom - 1 - step : top + step;
        const Region::Band* band = drawable.BandAt(y);
        if (!band)
            continue;
        uint32_t* row = reinterpret_cast<uint32_t*>(target.Row(y));
        for (size_t k = 0; k + 1 < band->edges.size(); k += 2) {
            int start = std::max(band->edges[k], left);
            int end = std::min(band->edges[k + 1], right);
            // An empty span has to be skipped, since a negative length would become a huge size_t.
            if (start < end)
                FillPixels(row + start, size_t(end - start), value);
        }
    }
}

// The transfers that need no general row loop: unscaled copies of whole rows
// and fills with one word. Answers whether one of them did the work.
bool RanWholeRows(const Job& job, const BitmapObject& target, bool withSource, const Paint& brush) {
    // With fast paths off, the same transfers go through Run's general loop.
    if (!FastPathsEnabled())
        return false;
    if (withSource && RowsCopyWhole(job, target)) {
        CopyRows(job);
        return true;
    }
    if (target.bitsPerPixel != 32)
        return false;
    // A patterned brush varies from pixel to pixel, so it is left to the general loop.
    if (job.code == kCopyPattern && !brush.pattern) {
        FillRows(job, brush.value & kColourMask);
        return true;
    }
    // These two read neither source nor brush, so the Paint passed in may be untouched.
    if (job.code == kBlackness || job.code == kWhiteness) {
        FillRows(job, job.code == kWhiteness ? kColourMask : 0);
        return true;
    }
    return false;
}

// A private copy of a bitmap's pixels, read by a transfer from the bitmap
// into itself; null when there is no memory for it.
std::unique_ptr<BitmapObject> CopyOfPixels(const BitmapObject& bitmap) {
    // Copies the whole bitmap, whatever the size of the transfer, so that source coordinates need
    // no adjustment.
    size_t bytes = size_t(bitmap.stride) * size_t(bitmap.height);
    auto copy = std::make_unique<BitmapObject>();
    copy->width = bitmap.width;
    copy->height = bitmap.height;
    copy->bitsPerPixel = bitmap.bitsPerPixel;
    copy->stride = bitmap.stride;
    copy->topDown = bitmap.topDown;
    copy->isDib = bitmap.isDib;
    // With the same colours and depth, the converter between copy and original is the one that
    // changes nothing.
    copy->colours = bitmap.colours;
    copy->bits = static_cast<BYTE*>(std::malloc(bytes));
    if (!copy->bits)
        return nullptr;
    std::memcpy(copy->bits, bitmap.bits, bytes);
    return copy;
}

// The source pixels of one destination row by nearest column, in
// destination pixel values; `valid` marks the columns that have one.
// Answers false when the row has no source row.
bool ReadNearestRow(const BitmapObject& source, Converter& convert, const std::vector<int>& columns,
                    int sourceY, std::vector<uint32_t>& out, std::vector<bool>& valid) {
    // A false answer makes Run skip the row, which leaves the destination as it is.
    if (sourceY < 0 || sourceY >= source.height)
        return false;
    bool same = convert.Same();
    for (size_t x = 0; x < columns.size(); ++x) {
        int sourceX = columns[x];
        bool inside = sourceX >= 0 && sourceX < source.width;
        // out[x] keeps the previous row's value where this is false, so it must not be used
        // without looking at `valid`.
        valid[x] = inside;
        if (!inside)
            continue;
        uint32_t pixel = ReadRaw(source, sourceX, sourceY);
        // When nothing needs converting the fourth byte is passed on, for a copy that keeps alpha;
        // otherwise it is cleared before the converter sees the pixel.
        out[x] = same ? pixel : convert(pixel & kColourMask);
    }
    return true;
}

// The brush's pixels along device row y from column `left`: its tile's row,
// or its one value.
void PatternRow(const Paint& brush, int y, int left, std::vector<uint32_t>& out) {
    if (!brush.pattern) {
        std::fill(out.begin(), out.end(), brush.value);
        return;
    }
    // Keeps the remainder below from dividing by 0.
    int height = std::max(brush.height, 1);
    // The remainder of a negative number is negative in C++, so the height is added and the
    // remainder taken again: 3 rows above the origin with a height of 8 give -3, then 5.
    int tileRow = ((y - brush.originY) % height + height) % height;
    for (size_t x = 0; x < out.size(); ++x) {
        int column = ((left + int(x) - brush.originX) % brush.width + brush.width) % brush.width;
        // Tile rows lie 8 values apart, even when the tile is narrower than that.
        out[x] = brush.values[size_t(tileRow * 8 + column)];
    }
}

// One row prepared for the operation: the source and pattern pixels of the
// destination columns from `origin`, and which columns have a source pixel.
struct PreparedRow {
    // The device column of index 0 in all three arrays.
    int origin = 0;
    const uint32_t* source = nullptr;
    // Consulted only when `source` is set; an operation without a source covers every column of
    // the span.
    const std::vector<bool>* valid = nullptr;
    const uint32_t* pattern = nullptr;
};

// Applies the operation to the prepared row inside the clip band's spans up
// to column `end`, in runs of columns that have a source pixel.
void ApplyBands(BitmapObject& target, const Region::Band& band, int y, int end,
                const PreparedRow& row, BYTE code, bool keepAlpha) {
    for (size_t k = 0; k + 1 < band.edges.size(); k += 2) {
        int left = std::max(band.edges[k], row.origin);
        int right = std::min(band.edges[k + 1], end);
        // Each round skips columns without a source, then extends a run over those that have one.
        // Valid flags 0, 1, 1, 0, 1 give two calls, for columns [1, 3) and [4, 5).
        while (left < right) {
            int start = left;
            if (row.source) {
                while (start < right && !(*row.valid)[size_t(start - row.origin)])
                    ++start;
            }
            int stop = start;
            while (stop < right && (!row.source || (*row.valid)[size_t(stop - row.origin)]))
                ++stop;
            if (stop > start) {
                size_t offset = size_t(start - row.origin);
                ApplyRow(target, y, start, stop - start, row.source ? row.source + offset : nullptr,
                         row.pattern ? row.pattern + offset : nullptr, code, keepAlpha);
            }
            // Moves on by at least one column, so the loop ends even when no run was found.
            left = std::max(stop, start + 1);
        }
    }
}

// Carries out one job. The order of the steps matters: the arguments are checked first, then the
// whole-row paths get their chance, and only after them is a self-copy paid for. TRUE also covers
// transfers with nothing visible to draw.
BOOL Run(const Job& job) {
    DeviceContext& dc = *job.dc;
    BitmapObject* target = dc.state.bitmap;
    if (!target)
        return FALSE;
    const Side& to = job.destination;
    // An empty destination succeeds, and is tested before the source is asked for.
    if (to.width == 0 || to.height == 0)
        return TRUE;
    bool withSource = UsesSource(job.code);
    bool withPattern = UsesPattern(job.code);
    if (withSource && (!job.source || job.from.width == 0 || job.from.height == 0))
        return FALSE;
    Paint brush;
    // No paint from the brush means there is nothing to draw, which counts as success.
    if (withPattern && !BrushPaint(dc, dc.state.brush, brush))
        return TRUE;
    if (RanWholeRows(job, *target, withSource, brush))
        return TRUE;

    // Drawing from a bitmap into itself reads from a copy.
    std::unique_ptr<BitmapObject> copy;
    // Left null when the operation ignores the source, even if the job names one; the tests below
    // rely on this.
    const BitmapObject* source = withSource ? job.source : nullptr;
    if (source && source == target) {
        copy = CopyOfPixels(*target);
        if (!copy)
            return FALSE;
        source = copy.get();
    }
    // The same job with the private copy in place of the target, for the helpers that take their
    // source from the job.
    Job work = job;
    work.source = source;

    // Built on `source`, which may be the private copy. The copy is declared earlier and so is
    // destroyed later than the converter that refers to it.
    std::unique_ptr<Converter> convert;
    if (source)
        convert = std::make_unique<Converter>(
            *source, *target, ResolveColour(dc, dc.state.textColour),
            ResolveColour(dc, dc.state.backgroundColour), job.sourceBackground);
    const Side& from = job.from;
    bool stretched = source && (from.width != to.width || from.height != to.height);
    bool mirrorX = from.mirrorX != to.mirrorX;
    bool mirrorY = from.mirrorY != to.mirrorY;
    bool shrinking = stretched && (from.width > to.width || from.height > to.height);
    // Averaging applies only when some axis shrinks; an enlargement under HALFTONE takes nearest
    // pixels.
    bool halftone = shrinking && job.mode == HALFTONE;
    bool combine = shrinking && source->bitsPerPixel == 1 &&
                   (job.mode == BLACKONWHITE || job.mode == WHITEONBLACK);
    // An averaged pixel has no alpha of its own, so HALFTONE shrinking is left out.
    bool keepAlpha = job.code == kCopySource && source && source->bitsPerPixel == 32 &&
                     target->bitsPerPixel == 32 && !halftone;

    // Only the visible columns and rows of the destination are worked on:
    // offsets [first, last) from its left edge.
    Region drawable = DrawableRegion(dc);
    RECT box = drawable.Box();
    // Offsets and not device columns, because Nearest and Box count from the destination's left
    // edge.
    int first = int(std::max<int64_t>(0, int64_t(box.left) - to.left));
    int last = int(std::min<int64_t>(to.width, int64_t(box.right) - to.left));
    int top = int(std::max<int64_t>(to.top, box.top));
    int bottom = int(std::min<int64_t>(int64_t(to.top) + to.height, box.bottom));
    if (first >= last || top >= bottom)
        return TRUE;
    size_t count = size_t(last - first);
    std::vector<int> columns;
    if (source && !halftone && !combine) {
        // The columns are the same for every row, so they are worked out once. BoxRow finds its
        // own.
        columns.resize(count);
        for (int x = first; x < last; ++x)
            columns[size_t(x - first)] = Nearest(x, to.width, from.left, from.width, mirrorX);
    }
    // keepAlpha already implies SRCCOPY between 32-bpp bitmaps without averaging. A bitmap drawn
    // into itself passes the memory test, since `source` is by now the private copy.
    if (FastPathsEnabled() && source && keepAlpha && !combine && !withPattern &&
        !SharesMemory(*source, *target)) {
        StretchRows(work, *source, drawable, columns, first, last, top, bottom);
        return TRUE;
    }
    std::vector<uint32_t> sourceRow(source ? count : 0);
    // Starts as true and is rewritten with each source row.
    std::vector<bool> valid(source ? count : 0, true);
    std::vector<uint32_t> patternRow(withPattern ? count : 0);
    PreparedRow prepared;
    prepared.origin = to.left + first;
    prepared.source = source ? sourceRow.data() : nullptr;
    prepared.valid = &valid;
    prepared.pattern = withPattern ? patternRow.data() : nullptr;
    for (int y = top; y < bottom; ++y) {
        const Region::Band* band = drawable.BandAt(y);
        if (!band)
            continue;
        int row = y - to.top;
        if (source) {
            if (halftone || combine) {
                // BLACKONWHITE selects AND, so black pixels survive the shrinking; WHITEONBLACK
                // selects OR and white ones do. A row outside the source comes back with every
                // slot invalid.
                BoxRow(work, *convert, row, first, last, halftone, job.mode == BLACKONWHITE,
                       sourceRow, valid);
            } else if (!ReadNearestRow(*source, *convert, columns,
                                       Nearest(row, to.height, from.top, from.height, mirrorY),
                                       sourceRow, valid)) {
                continue;
            }
        }
        // Built anew for each row from its device position, so the tile stays aligned with the
        // brush origin and not with the rectangle.
        if (withPattern)
            PatternRow(brush, y, prepared.origin, patternRow);
        ApplyBands(*target, *band, y, to.left + last, prepared, job.code, keepAlpha);
    }
    return TRUE;
}

// The background is resolved in the source DC, because it is the source's own background colour
// that turns into 1 bits. Both outputs are left alone on failure.
bool SourceOf(HDC source, const BitmapObject*& bitmap, COLORREF& background) {
    if (!source || !source->state.bitmap)
        return false;
    bitmap = source->state.bitmap;
    background = ResolveColour(*source, source->state.backgroundColour);
    return true;
}

// The rectangles of AlphaBlend and TransparentBlt, visited pixel by pixel
// with the nearest source pixel.
template <class Visit>
BOOL EachPixel(HDC destination, const Side& to, const BitmapObject& source, const Side& from,
               Visit visit) {
    // `visit` is called only for visible destination pixels whose nearest source pixel lies inside
    // the source bitmap, so it needs no range checks of its own.
    BitmapObject* target = destination->state.bitmap;
    if (!target)
        return FALSE;
    Region drawable = DrawableRegion(*destination);
    RECT box = drawable.Box();
    int top = int(std::max<int64_t>(to.top, box.top));
    int bottom = int(std::min<int64_t>(int64_t(to.top) + to.height, box.bottom));
    for (int y = top; y < bottom; ++y) {
        int row = y - to.top;
        const Region::Band* band = drawable.BandAt(y);
        if (!band)
            continue;
        // The source row is fixed for the whole destination row, so a row without one is dropped
        // before its spans are walked.
        int sourceY = Nearest(row, to.height, from.top, from.height, false);
        if (sourceY < 0 || sourceY >= source.height)
            continue;
        for (size_t k = 0; k + 1 < band->edges.size(); k += 2) {
            int left = std::max(band->edges[k], to.left);
            int right = std::min(band->edges[k + 1], to.left + to.width);
            for (int x = left; x < right; ++x) {
                int sourceX = Nearest(x - to.left, to.width, from.left, from.width, false);
                if (sourceX >= 0 && sourceX < source.width)
                    visit(*target, x, y, sourceX, sourceY);
            }
        }
    }
    return TRUE;
}

} // namespace

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rop) {
    if (!destination)
        return FALSE;
    Job job;
    job.dc = destination;
    job.code = RopCode(rop);
    job.destination = MakeSide(destination->state, x, y, width, height);
    // The source DC is looked at only when the operation reads it, so BLACKNESS, for one, works
    // with a null source.
    if (UsesSource(job.code)) {
        if (!SourceOf(source, job.source, job.sourceBackground))
            return FALSE;
        // The same width and height go through the source DC's own mapping. If the two DCs scale
        // differently, the device sizes differ and the transfer becomes a stretch, which is why
        // the mode is set as well.
        job.from = MakeSide(source->state, sourceX, sourceY, width, height);
        job.mode = destination->state.stretchMode;
    }
    return Run(job);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    // There is no source DC here, so an operation that would read one is refused.
    if (!dc || UsesSource(RopCode(rop)))
        return FALSE;
    Job job;
    job.dc = dc;
    job.code = RopCode(rop);
    job.destination = MakeSide(dc->state, x, y, width, height);
    return Run(job);
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop) {
    if (!destination)
        return FALSE;
    Job job;
    job.dc = destination;
    job.code = RopCode(rop);
    job.destination = MakeSide(destination->state, x, y, width, height);
    job.mode = destination->state.stretchMode;
    if (UsesSource(job.code)) {
        if (!SourceOf(source, job.source, job.sourceBackground))
            return FALSE;
        // The source rectangle has a size and signs of its own; a negative extent on one side
        // alone mirrors the picture.
        job.from = MakeSide(source->state, sourceX, sourceY, sourceWidth, sourceHeight);
    }
    return Run(job);
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop) {
    if (!dc)
        return 0;
    // A bitmap over the caller's bits. It lives on the stack, and the job points at it until Run
    // returns.
    BitmapObject view;
    if (!DibView(info, bits, usage, dc, view))
        return 0;
    Job job;
    job.dc = dc;
    job.code = RopCode(rop);
    job.source = &view;
    job.sourceBackground = ResolveColour(*dc, dc->state.backgroundColour);
    job.mode = dc->state.stretchMode;
    job.destination = MakeSide(dc->state, x, y, width, height);
    // The source rectangle is already in DIB pixels, so it is normalised here without the DC's
    // mapping that MakeSide would apply.
    Side& from = job.from;
    from.mirrorX = sourceWidth < 0;
    from.mirrorY = sourceHeight < 0;
    from.width = std::abs(sourceWidth);
    from.height = std::abs(sourceHeight);
    from.left = from.mirrorX ? sourceX + sourceWidth + 1 : sourceX;
    // Still in the caller's row count. In a bottom-up DIB of 100 rows, sourceY = 10 with 20 rows
    // becomes 100 - 10 - 20 = 70 from the top.
    int top = from.mirrorY ? sourceY + sourceHeight + 1 : sourceY;
    // A bottom-up DIB's rows count from its bottom edge.
    from.top = view.topDown ? top : view.height - top - from.height;
    if (!Run(job))
        return 0;
    // The height of the source rectangle, not the number of rows that were visible.
    return from.height;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sourceX, int sourceY,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                      UINT usage) {
    // The unsigned sizes are limited before they are cast to int further down.
    if (!dc || !info || lines == 0 || width > DWORD(kMaxBitmapSide) ||
        height > DWORD(kMaxBitmapSide) || lines > UINT(kMaxBitmapSide))
        return 0;
    // A view of just the scan lines given.
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // The header has to be at least this long before its later fields and the colour table are
    // relied on.
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biBitCount > 32)
        return 0;
    bool topDown = header.biHeight < 0;
    size_t tableBytes = 0;
    if (header.biBitCount <= 8) {
        DWORD full = 1u << header.biBitCount;
        // A count of 0, or one too large for the depth, stands for a full table. At 8 bpp that is
        // 256 entries: 1024 bytes as RGBQUADs, 512 as palette indices.
        DWORD entries = header.biClrUsed && header.biClrUsed < full ? header.biClrUsed : full;
        tableBytes = entries * (usage == DIB_PAL_COLORS ? sizeof(WORD) : sizeof(RGBQUAD));
    }
    // The height has to be changed for the view, and the caller's header is const, so the header
    // and its table are copied.
    std::vector<BYTE> infoCopy(header.biSize + tableBytes);
    std::memcpy(infoCopy.data(), info, infoCopy.size());
    auto* partial = reinterpret_cast<BITMAPINFO*>(infoCopy.data());
    // The view is as high as the lines supplied, not as the whole DIB, so reads stay within the
    // bits given; the sign keeps the row order.
    partial->bmiHeader.biHeight = topDown ? -LONG(lines) : LONG(lines);
    BitmapObject view;
    if (!DibView(partial, bits, usage, dc, view))
        return 0;
    Job job;
    job.dc = dc;
    job.code = kCopySource;
    job.source = &view;
    job.sourceBackground = ResolveColour(*dc, dc->state.backgroundColour);
    // Only the origin is mapped. Width and height are device pixels already, so this call does not
    // scale.
    POINT origin = ToDevice(dc->state, POINT{x, y});
    job.destination = Side{origin.x, origin.y, int(width), int(height), false, false};
    int top =
        topDown ? sourceY - int(startScan) : int(startScan) + int(lines) - sourceY - int(height);
    job.from = Side{sourceX, top, int(width), int(height), false, false};
    if (!Run(job))
        return 0;
    return int(lines);
}

BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, BLENDFUNCTION blend) {
    if (!destination || !source || !source->state.bitmap || blend.BlendOp != AC_SRC_OVER ||
        width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0)
        return FALSE;
    const BitmapObject& from = *source->state.bitmap;
    Side to = MakeSide(destination->state, x, y, width, height);
    Side fromSide = MakeSide(source->state, sourceX, sourceY, sourceWidth, sourceHeight);
    // A source rectangle that reaches outside its bitmap fails the call, where the raster
    // operations would skip the missing pixels.
    if (fromSide.left < 0 || fromSide.top < 0 || fromSide.left + fromSide.width > from.width ||
        fromSide.top + fromSide.height > from.height)
        return FALSE;
    if (to.width == 0 || to.height == 0 || fromSide.width == 0 || fromSide.height == 0)
        return TRUE;
    uint32_t constant = blend.SourceConstantAlpha;
    // Below 32 bpp there is no alpha byte, so the flag is ignored and each pixel counts as opaque.
    bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) && from.bitsPerPixel == 32;
    COLORREF text = ResolveColour(*destination, destination->state.textColour);
    COLORREF background = ResolveColour(*destination, destination->state.backgroundColour);
    return EachPixel(
        destination, to, from, fromSide, [&](BitmapObject& target, int dx, int dy, int sx, int sy) {
            uint32_t raw = ReadRaw(from, sx, sy);
            COLORREF colour = from.IsMonoDdb() ? (raw ? background : text)
                                               : PixelToColour(from, raw & kColourMask);
            uint32_t alpha = perPixel ? raw >> 24 : 255;
            // The colour is scaled by the constant alone, not by the pixel's alpha: per-pixel
            // sources are expected to have it multiplied in already.
            uint32_t red = Divide255(GetRValue(colour) * constant);
            uint32_t green = Divide255(GetGValue(colour) * constant);
            uint32_t blue = Divide255(GetBValue(colour) * constant);
            alpha = Divide255(alpha * constant);
            // The share of the destination that shows through. For an opaque red of 200 over 50
            // with a constant of 128, the source gives 100, alpha is 128 and keep is 127, which
            // adds 25 for a result of 125.
            uint32_t keep = 255 - alpha;
            if (target.bitsPerPixel == 32) {
                uint32_t& pixel = reinterpret_cast<uint32_t*>(target.Row(dy))[dx];
                uint32_t d = pixel;
                // A source colour larger than its alpha could take the sum past 255; the limit
                // stops it from spilling into the next channel.
                uint32_t b = std::min(255u, blue + Divide255((d & 0xFF) * keep));
                uint32_t g = std::min(255u, green + Divide255(((d >> 8) & 0xFF) * keep));
                uint32_t r = std::min(255u, red + Divide255(((d >> 16) & 0xFF) * keep));
                // The fourth byte is blended by the same formula, so the destination's alpha stays
                // meaningful for a later blend.
                uint32_t a = std::min(255u, alpha + Divide255((d >> 24) * keep));
                pixel = b | (g << 8) | (r << 16) | (a << 24);
                return;
            }
            // Other depths are blended as colours and then turned back into the target's pixel
            // format, with no alpha stored.
            COLORREF under = PixelToColour(target, ReadPixel(target, dx, dy));
            COLORREF mixed = RGB(BYTE(std::min(255u, red + Divide255(GetRValue(under) * keep))),
                                 BYTE(std::min(255u, green + Divide255(GetGValue(under) * keep))),
                                 BYTE(std::min(255u, blue + Divide255(GetBValue(under) * keep))));
            WritePixel(target, dx, dy, ColourToPixel(target, mixed));
        });
}

BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                    int sourceY, int sourceWidth, int sourceHeight, UINT transparent) {
    if (!destination || !source || !source->state.bitmap || !destination->state.bitmap ||
        width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0)
        return FALSE;
    const BitmapObject& from = *source->state.bitmap;
    Side to = MakeSide(destination->state, x, y, width, height);
    Side fromSide = MakeSide(source->state, sourceX, sourceY, sourceWidth, sourceHeight);
    if (to.width == 0 || to.height == 0 || fromSide.width == 0 || fromSide.height == 0)
        return TRUE;
    // Resolved in the source DC, since the key names a colour of the source.
    COLORREF key = ResolveColour(*source, transparent);
    Converter convert(from, *destination->state.bitmap,
                      ResolveColour(*destination, destination->state.textColour),
                      ResolveColour(*destination, destination->state.backgroundColour),
                      ResolveColour(*source, source->state.backgroundColour));
    return EachPixel(destination, to, from, fromSide,
                     [&](BitmapObject& target, int dx, int dy, int sx, int sy) {
                         uint32_t pixel = ReadPixel(from, sx, sy);
                         // The key is compared with the source pixel's colour before conversion,
                         // so two colours that share one destination value are still told apart.
                         if (convert.Colour(pixel) == key)
                             return;
                         WritePixel(target, dx, dy, convert(pixel));
                     });
}
