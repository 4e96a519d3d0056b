#include "platform/gdi/Raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Every start against the 16- and 32-byte boundaries and every length
// around the vector sizes and the wide stores' threshold: exactly the pixels asked for take the
// value, and the neighbours on both sides keep theirs.
TEST(RasterFill, FillPixelsStoresExactlyTheRunAtEveryAlignment) {
    constexpr uint32_t kUntouched = 0xA5A5A5A5u;
    constexpr uint32_t kValue = 0x00123456u;
    alignas(64) uint32_t row[192];
    for (size_t start = 0; start < 16; ++start) {
        for (size_t count = 0; count <= 150; ++count) {
            for (uint32_t& pixel : row)
                pixel = kUntouched;
            FillPixels(row + 16 + start, count, kValue);
            for (size_t i = 0; i < 192; ++i) {
                const bool inside = i >= 16 + start && i < 16 + start + count;
                ASSERT_EQ(row[i], inside ? kValue : kUntouched)
                    << "start " << start << ", count " << count << ", pixel " << i;
            }
        }
    }
}
