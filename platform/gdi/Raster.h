// Pixels of a bitmap as values (0x00RRGGBB for 24 and 32 bpp, colour-table
// indexes below that), and the span writer that applies a pen's or brush's
// paint under a binary raster operation. Rows are device rows (0 at the top)
// whatever the memory order.
#pragma once

#include "platform/gdi/GdiObjects.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The bits a pixel value has: 0xFFFFFF for 24 and 32 bpp, else 2^bpp - 1.
uint32_t PixelMask(const BitmapObject& bitmap);
uint32_t ColourToPixel(const BitmapObject& bitmap, COLORREF colour);
COLORREF PixelToColour(const BitmapObject& bitmap, uint32_t pixel);
uint32_t ReadPixel(const BitmapObject& bitmap, int x, int y);
// Writes the value; a 32-bpp pixel's fourth byte becomes 0.
void WritePixel(BitmapObject& bitmap, int x, int y, uint32_t pixel);
// Nearest colour-table entry by squared RGB distance; the first on ties.
int NearestColourIndex(const RGBQUAD* table, int count, COLORREF colour);

inline uint32_t Rop2(int rop2, uint32_t pen, uint32_t destination) {
    switch (rop2) {
    case R2_BLACK:
        return 0;
    case R2_NOTMERGEPEN:
        return ~(destination | pen);
    case R2_MASKNOTPEN:
        return destination & ~pen;
    case R2_NOTCOPYPEN:
        return ~pen;
    case R2_MASKPENNOT:
        return pen & ~destination;
    case R2_NOT:
        return ~destination;
    case R2_XORPEN:
        return destination ^ pen;
    case R2_NOTMASKPEN:
        return ~(destination & pen);
    case R2_MASKPEN:
        return destination & pen;
    case R2_NOTXORPEN:
        return ~(destination ^ pen);
    case R2_NOP:
        return destination;
    case R2_MERGENOTPEN:
        return destination | ~pen;
    case R2_MERGEPEN:
        return destination | pen;
    case R2_MERGEPENNOT:
        return pen | ~destination;
    case R2_WHITE:
        return 0xFFFFFFFFu;
    default: // R2_COPYPEN
        return pen;
    }
}

// What a span is painted with: one pixel value, or a tile of values whose
// transparent cells (hatch background in TRANSPARENT mode) are left alone.
struct Paint {
    bool pattern = false;
    uint32_t value = 0;
    int width = 0;
    int height = 0;
    int originX = 0; // device position of the tile's cell (0, 0)
    int originY = 0;
    std::array<uint32_t, 64> values{};
    std::array<bool, 64> opaque{};
};

// Paints pixels [left, right) of device row y; the caller has clipped.
void PaintSpan(BitmapObject& bitmap, int y, int left, int right, const Paint& paint, int rop2);

// Stores one value into `count` 32-bit pixels (at least two vectors' worth)
// through vectors of `Vector`: one unaligned for the row's start, then
// vectors on their own boundaries, since a store that straddles two cache
// lines costs two and most rows start off a boundary. The last vector may
// overlap the one before.
template <class Vector>
[[gnu::always_inline]] inline void FillPixelsByVector(uint32_t* pixels, size_t count,
                                                      uint32_t value) {
    constexpr size_t kLanes = sizeof(Vector) / sizeof(uint32_t);
    Vector vector{};
    vector += value;
    const auto address = reinterpret_cast<uintptr_t>(pixels);
    std::memcpy(pixels, &vector, sizeof vector);
    const size_t head =
        ((sizeof vector - address % sizeof vector) % sizeof vector) / sizeof(uint32_t);
    auto* aligned = static_cast<uint32_t*>(__builtin_assume_aligned(pixels + head, sizeof vector));
    const size_t rest = count - head;
    size_t k = 0;
    for (; k + 4 * kLanes <= rest; k += 4 * kLanes) {
        std::memcpy(aligned + k, &vector, sizeof vector);
        std::memcpy(aligned + k + kLanes, &vector, sizeof vector);
        std::memcpy(aligned + k + 2 * kLanes, &vector, sizeof vector);
        std::memcpy(aligned + k + 3 * kLanes, &vector, sizeof vector);
    }
    for (; k + kLanes <= rest; k += kLanes)
        std::memcpy(aligned + k, &vector, sizeof vector);
    if (k < rest)
        std::memcpy(pixels + count - kLanes, &vector, sizeof vector);
}

// Long runs of FillPixels where the processor stores 32 bytes at once;
// false when it cannot, and the caller stores 16 bytes at a time.
bool FillPixelsWide(uint32_t* pixels, size_t count, uint32_t value);
inline constexpr size_t kWideFillPixels = 64;

// Stores one value into `count` 32-bit pixels, several pixels to a store.
inline void FillPixels(uint32_t* pixels, size_t count, uint32_t value) {
    const auto address = reinterpret_cast<uintptr_t>(pixels);
    if (count >= kWideFillPixels && address % sizeof(uint32_t) == 0 &&
        FillPixelsWide(pixels, count, value))
        return;
    if (count < 8 || address % sizeof(uint32_t) != 0) {
        for (size_t k = 0; k < count; ++k)
            pixels[k] = value;
        return;
    }
    FillPixelsByVector<uint32_t __attribute__((vector_size(16)))>(pixels, count, value);
}

// The raster operations whose result does not depend on the destination:
// painting a pixel twice with them leaves what the second paint gives.
inline bool IgnoresDestination(int rop2) {
    return rop2 == R2_COPYPEN || rop2 == R2_NOTCOPYPEN || rop2 == R2_BLACK || rop2 == R2_WHITE;
}
