// Shared set-up of the raster tests: an empty model and raster table, and
// helpers that read and write a raster's pixel bytes (blue, green, red,
// transparency; y counts memory rows from the bottom).
#pragma once

#include "imaging/QELDib.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

using PixelBytes = std::array<int, 4>;

class DibTest : public ::testing::Test {
protected:
    void SetUp() override {
        CQELMain::ResetModelForTests();
        CQELDib::DeleteAll();
    }
    void TearDown() override { CQELDib::DeleteAll(); }
};

inline PixelBytes PixelOf(const CQELDib& dib, int x, int y) {
    const BYTE* pixel = dib.PixelAt(x, y);
    if (!pixel)
        return {-1, -1, -1, -1};
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

inline void SetPixel(CQELDib& dib, int x, int y, PixelBytes bytes) {
    BYTE* pixel = dib.PixelAt(x, y);
    ASSERT_NE(pixel, nullptr);
    for (int k = 0; k < 4; ++k)
        pixel[k] = BYTE(bytes[size_t(k)]);
}

// Every pixel of the raster set to the same bytes.
inline void FillBytes(CQELDib& dib, PixelBytes bytes) {
    for (int y = 0; y < dib.GetHeight(); ++y)
        for (int x = 0; x < dib.GetWidth(); ++x)
            SetPixel(dib, x, y, bytes);
}
