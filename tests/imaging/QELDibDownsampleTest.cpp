/*
 * Pins down three ways of shrinking one raster into another, on pictures small enough to work out
 * by hand. MakeSource usually gives pixels values that depend on their position, so a wrong row,
 * column or weight shows in the result. The box filter needs whole-number factors and also counts
 * each block one row further on, area averaging takes fractional ratios and splits pixels across
 * boundaries, and nearest sampling copies single pixels. Targets start from a known colour, which
 * helps to show whether a call wrote to them.
 */
#include "imaging/QELDibTestSupport.h"

#include <functional>
#include <vector>

namespace {

using QELDibBoxFilter = DibTest;
using QELDibAreaAveraging = DibTest;
using QELDibNearest = DibTest;

// A source whose blue byte at (x, y) is value(x, y); green 100, red 0 and
// transparency 4 x.
void MakeSource(CQELDib& dib, int width, int height, const std::function<int(int, int)>& value) {
    ASSERT_EQ(dib.CreateBlank(width, height), 1);
    // The values have to fit a byte: 4 * x allows columns up to 63, and the widths used here reach
    // 8.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(dib, x, y, {value(x, y), 100, 0, 4 * x});
}

int Blue(const CQELDib& dib, int x, int y) {
    return PixelOf(dib, x, y)[0];
}

TEST_F(QELDibBoxFilter, AveragesTheBlockAndTheBlockOneRowFurther) {
    // 4 x 4 to 2 x 2: eight samples per pixel, scale 32. The last source row
    // pairs with itself.
    CQELDib source;
    MakeSource(source, 4, 4, [](int x, int y) { return 10 * y + x; });
    CQELDib target;
    ASSERT_EQ(target.Create(2, 2, 0xFFFFFFFF), 1);
    target.DownsampleByFactor(source);
    // Rows 0, 1 and then 1, 2 over the first two columns give 1 + 21 + 21 + 41 = 84, so the result
    // leans towards the next row; the block alone would average 5.
    EXPECT_EQ(PixelOf(target, 0, 0), (PixelBytes{10, 100, 0, 2}));  // 84 * 32 >> 8
    EXPECT_EQ(Blue(target, 1, 0), 12);                              // 100 * 32 >> 8
    // The lower block reads rows 2, 3, 3 and 3, because there is no row 4: 41 + 3 * 61 = 224.
    EXPECT_EQ(Blue(target, 0, 1), 28);                              // 224 * 32 >> 8
    EXPECT_EQ(PixelOf(target, 1, 1), (PixelBytes{30, 100, 0, 10})); // 240 * 32 >> 8
}

TEST_F(QELDibBoxFilter, FactorsMayDifferAcrossAndUp) {
    // 4 x 2 to 2 x 2: factors 2 and 1, four samples, scale 64.
    CQELDib source;
    MakeSource(source, 4, 2, [](int x, int y) { return 10 * y + x; });
    CQELDib target;
    ASSERT_EQ(target.Create(2, 2, 0), 1);
    target.DownsampleByFactor(source);
    EXPECT_EQ(Blue(target, 0, 0), 5);  // (0 + 1 + 10 + 11) * 64 >> 8
    // With a vertical factor of 1, source row 1 is already the last one and counts twice.
    EXPECT_EQ(Blue(target, 0, 1), 10); // (10 + 11) * 2 * 64 >> 8
    EXPECT_EQ(Blue(target, 1, 1), 12); // (12 + 13) * 2 * 64 >> 8
}

TEST_F(QELDibBoxFilter, TruncatedScaleDarkensOddFactors) {
    struct Case {
        int factor;
        int value;
        int expected;
    };
    // The scale is 256 / samples cut to a whole number: 18 * 255 * 14 = 64260, and >> 8 leaves
    // 251. Above 256 samples it would be 0 and turn the picture black, hence the division.
    const Case cases[] = {
        {2, 255, 255}, // 8 samples, scale 32: exact
        {3, 255, 251}, // 18 samples, scale 14 instead of 256 / 18
        {3, 180, 177},
        {12, 200, 200}, // 288 samples: divided outright, not scaled by 0
    };
    for (const Case& test : cases) {
        CQELDib source;
        int size = 2 * test.factor;
        ASSERT_EQ(source.CreateBlank(size, size), 1);
        FillBytes(source, {test.value, test.value, test.value, test.value});
        CQELDib target;
        ASSERT_EQ(target.Create(2, 2, 0), 1);
        target.DownsampleByFactor(source);
        int v = test.expected;
        EXPECT_EQ(PixelOf(target, 1, 1), (PixelBytes{v, v, v, v})) << "factor " << test.factor;
    }
}

TEST_F(QELDibBoxFilter, SourceThatIsNoExactMultipleIsIgnored) {
    struct Case {
        int width, height;
    };
    // One column too many, one row too few, and a source narrower than the target: each must leave
    // the white fill as it was.
    for (Case size : {Case{201, 200}, Case{200, 199}, Case{99, 200}}) {
        CQELDib source;
        ASSERT_EQ(source.Create(size.width, size.height, 0), 1);
        CQELDib target;
        ASSERT_EQ(target.Create(100, 100, 0x00FFFFFF), 1);
        target.DownsampleByFactor(source);
        EXPECT_EQ(PixelOf(target, 50, 50), (PixelBytes{255, 255, 255, 0})) << size.width;
    }
    // The same target is written when the factor is exactly two, so the white above is due to the
    // sizes. Create takes red in the low byte, so 0x80402010 reads back with blue 0x40 first.
    CQELDib source;
    ASSERT_EQ(source.Create(200, 200, 0x80402010), 1);
    CQELDib target;
    ASSERT_EQ(target.Create(100, 100, 0x00FFFFFF), 1);
    target.DownsampleByFactor(source);
    EXPECT_EQ(PixelOf(target, 99, 99), (PixelBytes{0x40, 0x20, 0x10, 0x80}));
}

TEST_F(QELDibAreaAveraging, RatioOneCopiesEveryPixel) {
    CQELDib source;
    MakeSource(source, 3, 2, [](int x, int y) { return 7 * x + 50 * y + 1; });
    CQELDib target;
    ASSERT_EQ(target.Create(3, 2, 0xFFFFFFFF), 1);
    // At ratio 1 the boundaries fall between pixels, so no share may spill into a neighbour.
    target.DownsampleFrom(source);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(PixelOf(target, x, y), PixelOf(source, x, y)) << x << "," << y;
}

TEST_F(QELDibAreaAveraging, RatioTwoAveragesBlocksRoundingDown) {
    CQELDib source;
    MakeSource(source, 4, 4, [](int x, int y) { return 10 * y + x; });
    CQELDib target;
    ASSERT_EQ(target.Create(2, 2, 0xFFFFFFFF), 1);
    target.DownsampleFrom(source);
    // Only the block itself counts here, unlike in the box filter: 0 + 1 + 10 + 11 = 22, and 5.5
    // is cut to 5.
    EXPECT_EQ(PixelOf(target, 0, 0), (PixelBytes{5, 100, 0, 2})); // 22 / 4
    EXPECT_EQ(Blue(target, 1, 0), 7);                             // 30 / 4
    EXPECT_EQ(Blue(target, 0, 1), 25);                            // 102 / 4
    EXPECT_EQ(PixelOf(target, 1, 1), (PixelBytes{27, 100, 0, 10}));
}

TEST_F(QELDibAreaAveraging, StraddlingColumnIsSplitBetweenTwoOutputColumns) {
    // Ratio 2.5: (1000 * 10 + 1000 * 20 + 500 * 30) / 2500 and
    // (500 * 30 + 1000 * 40 + 1000 * 50) / 2500.
    CQELDib source;
    MakeSource(source, 5, 1, [](int x, int) { return 10 * (x + 1); });
    CQELDib target;
    ASSERT_EQ(target.Create(2, 1, 0xFFFFFFFF), 1);
    target.DownsampleFrom(source);
    // Shares are in thousandths of a source pixel: 45000 / 2500 = 18 and 105000 / 2500 = 42.
    EXPECT_EQ(Blue(target, 0, 0), 18);
    EXPECT_EQ(Blue(target, 1, 0), 42);
}

TEST_F(QELDibAreaAveraging, StraddlingRowIsSplitBetweenTwoOutputRows) {
    CQELDib source;
    MakeSource(source, 1, 5, [](int, int y) { return 10 * (y + 1); });
    CQELDib target;
    ASSERT_EQ(target.Create(1, 2, 0xFFFFFFFF), 1);
    // The same values turned upright must give the same results, with source row 2 shared in
    // halves.
    target.DownsampleFrom(source);
    EXPECT_EQ(Blue(target, 0, 0), 18);
    EXPECT_EQ(Blue(target, 0, 1), 42);
}

TEST_F(QELDibAreaAveraging, PixelOnBothBoundariesIsSplitFourWays) {
    // 5 x 5 to 2 x 2: the centre pixel gives a quarter, 63750 of the
    // divisor 6250, to each output pixel.
    CQELDib source;
    MakeSource(source, 5, 5, [](int x, int y) { return x == 2 && y == 2 ? 255 : 0; });
    CQELDib target;
    ASSERT_EQ(target.Create(2, 2, 0xFFFFFFFF), 1);
    // The centre's share is 255 * 250 = 63750 for each output pixel, and 63750 / 6250 = 10.2 is
    // cut to 10.
    target.DownsampleFrom(source);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(Blue(target, x, y), 10) << x << "," << y;
}

TEST_F(QELDibAreaAveraging, UniformSourceStaysUniform) {
    CQELDib source;
    ASSERT_EQ(source.CreateBlank(5, 5), 1);
    FillBytes(source, {200, 100, 50, 25});
    CQELDib target;
    ASSERT_EQ(target.Create(2, 2, 0xFFFFFFFF), 1);
    target.DownsampleFrom(source);
    // This pixel receives split shares in both directions. They have to add up to the divisor, or
    // an even colour would darken.
    EXPECT_EQ(PixelOf(target, 1, 1), (PixelBytes{200, 100, 50, 25}));
}

TEST_F(QELDibAreaAveraging, EarlierRowsDoNotLeakIntoLaterOutputRows) {
    // 5 x 6 to 2 x 3: only the first output row sees the bright rows; the
    // accumulator that held them is reused two output rows later.
    CQELDib source;
    MakeSource(source, 5, 6, [](int, int y) { return y < 2 ? 255 : 0; });
    CQELDib target;
    // The grey fill is neither 255 nor 0, so an output pixel left unwritten cannot pass for a
    // result.
    ASSERT_EQ(target.Create(2, 3, 0x00808080), 1);
    target.DownsampleFrom(source);
    EXPECT_EQ(Blue(target, 0, 0), 255);
    EXPECT_EQ(Blue(target, 1, 0), 255);
    for (int y = 1; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(Blue(target, x, y), 0) << x << "," << y;
}

TEST_F(QELDibAreaAveraging, LastColumnIsWrittenWhenRoundingMissesItsBoundary) {
    // 8 to 6: the single-precision ratio puts the last boundary just past
    // the last source column, which the end of the row then finishes:
    // (333 * 70 + 1000 * 80) / 1333.
    CQELDib source;
    MakeSource(source, 8, 1, [](int x, int) { return 10 * (x + 1); });
    CQELDib target;
    ASSERT_EQ(target.Create(6, 1, 0xFFFFFFFF), 1);
    target.DownsampleFrom(source);
    // (23310 + 80000) / 1333 is 77.5, cut to 77. If the end of the row did not finish this column,
    // the fill's 255 would remain.
    EXPECT_EQ(Blue(target, 5, 0), 77);
    EXPECT_EQ(Blue(target, 0, 0), 12);
}

TEST_F(QELDibAreaAveraging, SourceLowerThanTheTargetIsIgnored) {
    CQELDib source;
    ASSERT_EQ(source.Create(8, 3, 0), 1);
    CQELDib target;
    ASSERT_EQ(target.Create(2, 4, 0x00FFFFFF), 1);
    // The width alone would allow a ratio of 4; one side being too small is enough to reject the
    // whole call.
    target.DownsampleFrom(source);
    EXPECT_EQ(PixelOf(target, 1, 3), (PixelBytes{255, 255, 255, 0}));
}

TEST_F(QELDibNearest, TakesEveryStepthPixel) {
    CQELDib source;
    MakeSource(source, 5, 5, [](int x, int y) { return 10 * y + x; });
    CQELDib target;
    ASSERT_EQ(target.Create(2, 2, 0), 1);
    // Output (x, y) reads source (2 x, 2 y), so the fifth row and column are not used.
    target.ResampleNearest(source); // step trunc(5 / 2) = 2
    EXPECT_EQ(Blue(target, 0, 0), 0);
    EXPECT_EQ(Blue(target, 1, 0), 2);
    EXPECT_EQ(Blue(target, 0, 1), 20);
    EXPECT_EQ(PixelOf(target, 1, 1), (PixelBytes{22, 100, 0, 8}));
    // A smaller source has step 0: its first pixel everywhere.
    CQELDib tiny;
    MakeSource(tiny, 1, 1, [](int, int) { return 9; });
    // The step trunc(1 / 2) = 0 keeps the reads inside the one-pixel source.
    target.ResampleNearest(tiny);
    EXPECT_EQ(Blue(target, 1, 1), 9);
}

} // namespace
