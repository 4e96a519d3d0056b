// The own resamplers of a block of pixels into a rectangle of the raster:
// bilinear sampling positions and weights, the transparency byte from the
// alpha channel, the key colour, clipping at the raster's edges, and the
// cubic resampler.
#include "imaging/QELDibTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using Block = std::vector<BYTE>;

// A bottom-up block of 24-bit pixels (blue, green, red), rows padded to
// whole 32-bit words.
Block Block24(int width, int height, const std::vector<std::array<int, 3>>& pixels) {
    // Rounds width * 3 up to a multiple of 4: one pixel takes 4 bytes, two take 8. The padding
    // holds 0xEE, so a sampler that read it as a pixel would bring 238 into the result.
    const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    Block block(stride * size_t(height), 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                block[size_t(y) * stride + size_t(x) * 3 + size_t(c)] =
                    BYTE(pixels[size_t(y * width + x)][size_t(c)]);
    return block;
}

Block Block32(int width, int height, const std::vector<PixelBytes>& pixels) {
    // Four bytes per pixel keep each row on a 32-bit boundary, so there is no padding and the list
    // can be copied straight through.
    Block block(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        for (size_t c = 0; c < 4; ++c)
            block[i * 4 + c] = BYTE(pixels[i][c]);
    return block;
}

class ResampleImageTest : public DibTest {};

// When enlarging, the step is (source size - 1) / target size, and the result is truncated. Pixel
// (3, 3) samples (0.75, 0.75): the two rows give 75 and 80, together 0.25 * 75 + 0.75 * 80 =
// 78.75, so 78.
TEST_F(ResampleImageTest, EnlargingTwoByTwoSamplesAtQuarterSteps) {
    const Block source = Block24(2, 2, {{0, 10, 20}, {100, 10, 20}, {200, 10, 20}, {40, 10, 20}});
    CQELDib raster;
    ASSERT_TRUE(raster.Create(4, 4, 0xFFFFFFFF));
    ASSERT_TRUE(raster.ResampleImage(source.data(), 2, 2, 24, raster.GetBits(), 0, 0, 4, 4, 32, 1,
                                     nullptr));
    // Step 1/4: columns and rows sample at 0, 0.25, 0.5 and 0.75, so the last
    // source column and row are never reached exactly.
    struct Expectation {
        int column, row, blue;
    };
    const Expectation expectations[] = {
        {0, 0, 0}, {3, 0, 75}, {0, 3, 150}, {2, 2, 85}, {3, 3, 78}, {1, 2, 92},
    };
    for (const Expectation& e : expectations) {
        SCOPED_TRACE(testing::Message() << "column " << e.column << " row " << e.row);
        EXPECT_EQ(PixelOf(raster, e.column, e.row), (PixelBytes{e.blue, 10, 20, 0}));
    }
}

TEST_F(ResampleImageTest, TransparencyByteFollowsAlphaAndInvert) {
    struct Case {
        std::string name;
        int bitsPerPixel;
        // Goes into the block in the 32-bit cases only; 24-bit pixels have no such byte and count
        // as opaque.
        int alpha;
        int invert;
        int transparency;
    };
    // Inverting stores 255 - alpha, so 100 gives 155. Without it the 32-bit results fit -alpha
    // kept in one byte: 0 stays 0 and 1 wraps round to 255.
    const std::vector<Case> cases = {
        {"24-bit inverted is opaque", 24, 255, 1, 0},
        {"24-bit not inverted is transparent", 24, 255, 0, 255},
        {"32-bit alpha 0 becomes fully transparent", 32, 0, 1, 255},
        {"32-bit opaque", 32, 255, 1, 0},
        {"32-bit partial", 32, 100, 1, 155},
        {"32-bit not inverted wraps", 32, 1, 0, 255},
        {"32-bit not inverted alpha 0", 32, 0, 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Block source = test.bitsPerPixel == 24 ? Block24(1, 1, {{30, 60, 90}})
                                                     : Block32(1, 1, {{30, 60, 90, test.alpha}});
        CQELDib raster;
        ASSERT_TRUE(raster.Create(1, 1, 0));
        ASSERT_TRUE(raster.ResampleImage(source.data(), 1, 1, test.bitsPerPixel, raster.GetBits(),
                                         0, 0, 1, 1, 32, test.invert, nullptr));
        EXPECT_EQ(PixelOf(raster, 0, 0), (PixelBytes{30, 60, 90, test.transparency}));
    }
}

// The key is a COLORREF whose top byte is a transparency: 0x000000FF is opaque red, 0xFF0000FF the
// same red fully transparent. The other tests pass a null pointer for no key, and a transparent
// pixel then keeps its own colour.
TEST_F(ResampleImageTest, KeyColourShowsThroughTransparentPixels) {
    struct Case {
        std::string name;
        int alpha;
        COLORREF key;
        PixelBytes expected;
    };
    const std::vector<Case> cases = {
        {"opaque pixel keeps its colour", 255, 0x00FF0000, {30, 60, 90, 0}},
        {"transparent pixel takes an opaque key", 0, 0x000000FF, {0, 0, 255, 0}},
        // Opacity 0 is floored at 0.001, which still truncates to 0 of 255.
        {"transparent pixel over a transparent key", 0, 0xFF0000FF, {0, 0, 0, 255}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Block source = Block32(1, 1, {{30, 60, 90, test.alpha}});
        CQELDib raster;
        ASSERT_TRUE(raster.Create(1, 1, 0));
        ASSERT_TRUE(raster.ResampleImage(source.data(), 1, 1, 32, raster.GetBits(), 0, 0, 1, 1, 32,
                                         1, &test.key));
        EXPECT_EQ(PixelOf(raster, 0, 0), test.expected);
    }
}

// y counts from the top, memory rows from the bottom: the rectangle starts at memory row 4 - (1 +
// 2) = 1, which takes the block's first row. At equal sizes the step is 1; the enlarging step of
// (2 - 1) / 2 would make memory row 2 sample 1.5 and hold 1.
TEST_F(ResampleImageTest, PlacesRectangleFromTheTopOfThePicture) {
    const Block source = Block24(1, 2, {{1, 0, 0}, {2, 0, 0}});
    CQELDib raster;
    ASSERT_TRUE(raster.Create(3, 4, 0xFFFFFFFF));
    ASSERT_TRUE(raster.ResampleImage(source.data(), 1, 2, 24, raster.GetBits(), 1, 1, 1, 2, 32, 1,
                                     nullptr));
    // y = 1 from the top of a 4-row raster: memory rows 1 and 2.
    EXPECT_EQ(PixelOf(raster, 1, 1), (PixelBytes{1, 0, 0, 0}));
    EXPECT_EQ(PixelOf(raster, 1, 2), (PixelBytes{2, 0, 0, 0}));
    EXPECT_EQ(PixelOf(raster, 1, 0), (PixelBytes{255, 255, 255, 255}));
    EXPECT_EQ(PixelOf(raster, 1, 3), (PixelBytes{255, 255, 255, 255}));
    EXPECT_EQ(PixelOf(raster, 0, 1), (PixelBytes{255, 255, 255, 255}));
}

// A picture cut off at an edge of the raster shows the same pixels as where
// the raster is large enough to hold all of it.
TEST_F(ResampleImageTest, CutPictureShowsTheRowsAndColumnsOfTheWholeOne) {
    const Block source = Block24(2, 2, {{0, 10, 20}, {100, 10, 20}, {200, 10, 20}, {40, 10, 20}});
    CQELDib whole;
    ASSERT_TRUE(whole.Create(8, 8, 0xFFFFFFFF));
    // At (2, 2) from the top: memory rows 2 .. 5, columns 2 .. 5.
    ASSERT_TRUE(
        whole.ResampleImage(source.data(), 2, 2, 24, whole.GetBits(), 2, 2, 4, 4, 32, 1, nullptr));

    // The rectangle covers memory rows 4 - (2 + 4) = -2 to 1. Two rows are cut, so memory row 0
    // must show picture row 2, sampled at 0.5, instead of starting again at position 0.
    CQELDib belowBottom;
    ASSERT_TRUE(belowBottom.Create(4, 4, 0xFFFFFFFF));
    ASSERT_TRUE(belowBottom.ResampleImage(source.data(), 2, 2, 24, belowBottom.GetBits(), 0, 2, 4,
                                          4, 32, 1, nullptr));
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(testing::Message() << "column " << column);
        EXPECT_EQ(PixelOf(belowBottom, column, 0), PixelOf(whole, column + 2, 4));
        EXPECT_EQ(PixelOf(belowBottom, column, 1), PixelOf(whole, column + 2, 5));
        EXPECT_EQ(PixelOf(belowBottom, column, 2), (PixelBytes{255, 255, 255, 255}));
    }

    // The rectangle covers memory rows 4 - (-1 + 4) = 1 to 4 and columns -2 to 1. Raster column 0
    // therefore shows picture column 2, which stands at column 4 in the whole picture.
    CQELDib pastLeftAndTop;
    ASSERT_TRUE(pastLeftAndTop.Create(4, 4, 0xFFFFFFFF));
    ASSERT_TRUE(pastLeftAndTop.ResampleImage(source.data(), 2, 2, 24, pastLeftAndTop.GetBits(), -2,
                                             -1, 4, 4, 32, 1, nullptr));
    // Columns 2 and 3 of the picture, and its rows below the top one.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        EXPECT_EQ(PixelOf(pastLeftAndTop, 0, row + 1), PixelOf(whole, 4, row + 2));
        EXPECT_EQ(PixelOf(pastLeftAndTop, 1, row + 1), PixelOf(whole, 5, row + 2));
        EXPECT_EQ(PixelOf(pastLeftAndTop, 2, row + 1), (PixelBytes{255, 255, 255, 255}));
    }
    EXPECT_EQ(PixelOf(pastLeftAndTop, 0, 0), (PixelBytes{255, 255, 255, 255}));
}

// With one source pixel the step is (1 - 1) / 3 = 0, so each target pixel samples position 0.
// Padding follows right behind the pixel, so any weight given to a second column would show.
TEST_F(ResampleImageTest, SinglePixelStretchesOverTheRectangle) {
    const Block source = Block24(1, 1, {{5, 6, 7}});
    CQELDib raster;
    ASSERT_TRUE(raster.Create(3, 3, 0xFFFFFFFF));
    ASSERT_TRUE(raster.ResampleImage(source.data(), 1, 1, 24, raster.GetBits(), 0, 0, 3, 3, 32, 1,
                                     nullptr));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(PixelOf(raster, column, row), (PixelBytes{5, 6, 7, 0}));
}

// The source may have 24 or 32 bits and the target 32. A call with another depth or a null pointer
// answers false and leaves the raster as it was.
TEST_F(ResampleImageTest, RefusesMissingPixelsAndOtherDepths) {
    const Block source = Block32(2, 2, {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}});
    CQELDib raster;
    ASSERT_TRUE(raster.Create(2, 2, 0xFFFFFFFF));
    BYTE* bits = raster.GetBits();
    EXPECT_FALSE(raster.ResampleImage(nullptr, 2, 2, 32, bits, 0, 0, 2, 2, 32, 1, nullptr));
    EXPECT_FALSE(
        raster.ResampleImage(source.data(), 2, 2, 32, nullptr, 0, 0, 2, 2, 32, 1, nullptr));
    EXPECT_FALSE(raster.ResampleImage(source.data(), 2, 2, 8, bits, 0, 0, 2, 2, 32, 1, nullptr));
    EXPECT_FALSE(raster.ResampleImage(source.data(), 2, 2, 16, bits, 0, 0, 2, 2, 32, 1, nullptr));
    EXPECT_FALSE(raster.ResampleImage(source.data(), 2, 2, 32, bits, 0, 0, 2, 2, 24, 1, nullptr));
    EXPECT_EQ(PixelOf(raster, 0, 0), (PixelBytes{255, 255, 255, 255}));
    // A rectangle wholly outside writes nothing and is no error.
    EXPECT_TRUE(raster.ResampleImage(source.data(), 2, 2, 32, bits, 5, 0, 2, 2, 32, 1, nullptr));
    EXPECT_EQ(PixelOf(raster, 1, 1), (PixelBytes{255, 255, 255, 255}));
}

class ResampleCubicTest : public DibTest {};

// This resampler treats the fourth byte like a colour: 4 stays 4, with no inversion. It takes no
// target pointer and writes into the raster's own pixels, which a refused call leaves alone.
TEST_F(ResampleCubicTest, AnswersZeroUnlessBothDepthsAre32) {
    const Block source = Block32(1, 1, {{1, 2, 3, 4}});
    CQELDib raster;
    ASSERT_TRUE(raster.Create(2, 2, 0));
    EXPECT_EQ(raster.ResampleCubic(source.data(), 1, 1, 24, 0, 0, 2, 2, 32), 0);
    EXPECT_EQ(raster.ResampleCubic(source.data(), 1, 1, 32, 0, 0, 2, 2, 24), 0);
    EXPECT_EQ(PixelOf(raster, 0, 0), (PixelBytes{0, 0, 0, 0}));
    EXPECT_EQ(raster.ResampleCubic(source.data(), 1, 1, 32, 0, 0, 2, 2, 32), 1);
    EXPECT_EQ(PixelOf(raster, 1, 1), (PixelBytes{1, 2, 3, 4}));
}

// Equal sizes give a step of 1, so positions are whole numbers and the neighbours have no weight,
// even next to 0 and 255.
TEST_F(ResampleCubicTest, SameSizeCopiesEveryPixel) {
    const std::vector<PixelBytes> pixels = {
        {1, 2, 3, 4}, {50, 60, 70, 80}, {9, 8, 7, 6}, {255, 0, 255, 0}};
    const Block source = Block32(2, 2, pixels);
    CQELDib raster;
    ASSERT_TRUE(raster.Create(2, 2, 0));
    ASSERT_EQ(raster.ResampleCubic(source.data(), 2, 2, 32, 0, 0, 2, 2, 32), 1);
    EXPECT_EQ(PixelOf(raster, 0, 0), pixels[0]);
    EXPECT_EQ(PixelOf(raster, 1, 0), pixels[1]);
    EXPECT_EQ(PixelOf(raster, 0, 1), pixels[2]);
    EXPECT_EQ(PixelOf(raster, 1, 1), pixels[3]);
}

// Interpolation through four neighbours with the cubic's coefficients is
// exact for cubic polynomials wherever all four neighbours exist.
TEST_F(ResampleCubicTest, ReproducesACubicBetweenInteriorSamples) {
    // The step is (7 - 1) / (25 - 1), so the last column meets the last sample exactly, unlike the
    // bilinear enlargement, which divides by the target size. The cubes reach 216 and fit a byte.
    std::vector<PixelBytes> pixels;
    for (int x = 0; x <= 6; ++x)
        pixels.push_back({x * x * x, 0, 0, 0});
    const Block source = Block32(7, 1, pixels);
    CQELDib raster;
    ASSERT_TRUE(raster.Create(25, 1, 0));
    ASSERT_EQ(raster.ResampleCubic(source.data(), 7, 1, 32, 0, 0, 25, 1, 32), 1);
    // Step 0.25; positions 1 .. 4.75 have neighbours on both sides.
    for (int column = 4; column < 20; ++column) {
        const double position = column * 0.25;
        SCOPED_TRACE(testing::Message() << "position " << position);
        // Results are rounded to nearest: position 2.5 gives 15.625, so 16. The cubes are
        // multiples of 1/64 and none here ends in exactly one half, so the treatment of ties does
        // not matter.
        EXPECT_EQ(PixelOf(raster, column, 0)[0], int(std::lround(position * position * position)));
    }
}

TEST_F(ResampleCubicTest, WritesOnlyInsideTheRaster) {
    const Block source = Block32(2, 2, {{7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}});
    CQELDib raster;
    ASSERT_TRUE(raster.Create(3, 3, 0));
    // Here y counts memory rows from the bottom, unlike in ResampleImage: the rectangle covers
    // rows and columns 1 to 4, of which 1 and 2 exist. Counted from the top, it would cover memory
    // rows -2 to 1 and miss (2, 2).
    ASSERT_EQ(raster.ResampleCubic(source.data(), 2, 2, 32, 1, 1, 4, 4, 32), 1);
    EXPECT_EQ(PixelOf(raster, 2, 2), (PixelBytes{7, 7, 7, 7}));
    EXPECT_EQ(PixelOf(raster, 0, 0), (PixelBytes{0, 0, 0, 0}));
    EXPECT_EQ(PixelOf(raster, 0, 2), (PixelBytes{0, 0, 0, 0}));
    // Covers rows and columns -3 to 0, so a single pixel is written. (1, 0) lay outside the first
    // rectangle as well and still holds 0.
    ASSERT_EQ(raster.ResampleCubic(source.data(), 2, 2, 32, -3, -3, 4, 4, 32), 1);
    EXPECT_EQ(PixelOf(raster, 0, 0), (PixelBytes{7, 7, 7, 7}));
    EXPECT_EQ(PixelOf(raster, 1, 0), (PixelBytes{0, 0, 0, 0}));
}

} // namespace
