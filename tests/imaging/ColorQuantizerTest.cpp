/*
 * Checks the reduction of true-colour pictures to a palette, first through QuantizeImageColors and
 * then step by step on MedianCutQuant. The quantizer counts pixels in a 64 x 64 x 64 table of
 * colour cells, splits the occupied cells into boxes, averages each box into a palette colour and
 * then maps cells to boxes. The steps share that table, so they run in the order Init,
 * BuildHistogram, Split, ComputeColors, BuildInverseMap, ScaleColors. MakeRow builds one-row
 * pictures, so a pixel's x is its place in the colour list.
 */
#include "imaging/ColorQuantizer.h"

#include "imaging/ImageImpl.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Channels are ints, so the weighted sums in Luminance need no casts and BYTE values convert
// without narrowing.
struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// A picture of one row holding the colours in order.
void MakeRow(CImageImpl& picture, const std::vector<Rgb>& colors, int bits = 24) {
    picture.Create(int(colors.size()), 1, bits, -1);
    for (size_t x = 0; x < colors.size(); ++x)
        picture.SetPixelRGB(int(x), 0, BYTE(colors[x].red), BYTE(colors[x].green),
                            BYTE(colors[x].blue));
}

Rgb Entry(const CImageImpl& picture, int n) {
    COLORREF color = picture.GetPalette()->GetEntryColor(n);
    return {GetRValue(color), GetGValue(color), GetBValue(color)};
}

Rgb PixelAt(const CImageImpl& picture, int x, int y) {
    BYTE red = 0, green = 0, blue = 0;
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one. If the read fails, the result is black.
    EXPECT_TRUE(picture.GetPixelRGB(x, y, &red, &green, &blue));
    return {red, green, blue};
}

int Luminance(Rgb color) {
    // The weights add up to 100 and the sum is not divided, which is enough for comparing two
    // colours.
    return 30 * color.red + 59 * color.green + 11 * color.blue;
}

// Colours in distinct cells of the 64 x 64 x 64 table.
std::vector<Rgb> DistinctCells(int count) {
    std::vector<Rgb> colors;
    // Red runs through the 64 cells and green moves up four cells after each full run, so no two
    // indices share a red and green pair. Index 65 gives {4, 16, 28}. Green stays below 256 up to
    // a count of 1024.
    for (int i = 0; i < count; ++i)
        colors.push_back({(i % 64) * 4, (i / 64) * 16, (i * 7 % 64) * 4});
    return colors;
}

TEST(ColorQuantizer, OneColourGivesOneBitPictureWithColourRoundedToCells) {
    CImageImpl picture;
    MakeRow(picture, std::vector<Rgb>(5, Rgb{101, 202, 53}));
    EXPECT_EQ(QuantizeImageColors(picture, nullptr, 255, TRUE), -1);
    EXPECT_EQ(picture.GetBitCount(), 1);
    EXPECT_EQ(picture.GetColorType(), 3);
    ASSERT_NE(picture.GetPalette(), nullptr);
    EXPECT_EQ(picture.GetPalette()->GetEntryCount(), 1);
    // A cell covers four values per channel and stands for the lowest of them: 101, 202 and 53
    // fall into cells 25, 50 and 13, which read back as 100, 200 and 52.
    EXPECT_EQ(Entry(picture, 0), (Rgb{100, 200, 52}));
    EXPECT_EQ(PixelAt(picture, 4, 0), (Rgb{100, 200, 52}));
}

TEST(ColorQuantizer, ThreeHundredCellsWithSystemColoursGiveTwoHundredThirtySixBoxes) {
    CImageImpl picture;
    MakeRow(picture, DistinctCells(300));
    EXPECT_EQ(QuantizeImageColors(picture, nullptr, 255, TRUE), -1);
    EXPECT_EQ(picture.GetBitCount(), 8);
    // Ten system colours sit at each end of the palette, in entries 0 to 9 and 246 to 255, which
    // leaves 256 - 20 = 236 for boxes. The 300 occupied cells are more than enough to fill them.
    ASSERT_EQ(picture.GetPalette()->GetEntryCount(), 256);
    EXPECT_EQ(Entry(picture, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(Entry(picture, 8), (Rgb{192, 220, 192}));
    EXPECT_EQ(Entry(picture, 9), (Rgb{166, 202, 240}));
    EXPECT_EQ(Entry(picture, 246), (Rgb{255, 251, 240}));
    EXPECT_EQ(Entry(picture, 255), (Rgb{255, 255, 255}));
    // Starts at 11 so that both entries compared are box colours; the system colours around them
    // follow no luminance order.
    for (int n = 11; n <= 245; ++n)
        EXPECT_LE(Luminance(Entry(picture, n - 1)), Luminance(Entry(picture, n))) << n;
    std::set<int> used;
    for (int x = 0; x < 300; ++x)
        used.insert(picture.GetPixelIndex(x, 0));
    EXPECT_EQ(used.size(), 236u);
    // The set is ordered, so its first and last elements are the lowest and highest index used. No
    // pixel may point at a system colour.
    EXPECT_GE(*used.begin(), 10);
    EXPECT_LE(*used.rbegin(), 245);
}

TEST(ColorQuantizer, WithoutReserveAllTwoHundredFiftySixEntriesAreBoxes) {
    CImageImpl picture;
    MakeRow(picture, DistinctCells(300));
    QuantizeImageColors(picture, nullptr, 255, FALSE);
    std::set<int> used;
    for (int x = 0; x < 300; ++x)
        used.insert(picture.GetPixelIndex(x, 0));
    EXPECT_EQ(used.size(), 256u);
}

TEST(ColorQuantizer, AbsentTransparencyColourGivesNoTransparentEntry) {
    CImageImpl picture;
    MakeRow(picture, {{10, 10, 10}, {200, 30, 30}, {30, 200, 30}});
    const COLORREF absent = RGB(1, 2, 3);
    EXPECT_EQ(QuantizeImageColors(picture, &absent, 3, TRUE), -1);
    EXPECT_EQ(picture.GetBitCount(), 4);
    EXPECT_EQ(picture.GetTransparentIndex(), -1);
    // Three entries for three colours: the absent key adds none, and the reserve asked for with
    // TRUE does not show in so small a palette.
    EXPECT_EQ(picture.GetPalette()->GetEntryCount(), 3);
}

TEST(ColorQuantizer, PresentTransparencyColourGivesIndexOfItsBox) {
    CImageImpl picture;
    MakeRow(picture, {{10, 10, 10}, {200, 30, 30}, {30, 200, 30}, {200, 30, 30}});
    const COLORREF key = RGB(200, 30, 30);
    const int transparent = QuantizeImageColors(picture, &key, 3, TRUE);
    ASSERT_GE(transparent, 0);
    // {10, 10, 10} is the darkest of the three colours and palette entries go by luminance, so the
    // first pixel gets index 0.
    EXPECT_EQ(picture.GetPixelIndex(0, 0) >> 4, 0) << "4-bit: first pixel in the high bits";
    BYTE red, green, blue;
    ASSERT_TRUE(picture.GetPixelRGB(1, 0, &red, &green, &blue));
    // Goes from the pixel's colour back to its palette entry, which avoids unpacking the second
    // pixel from the low half of the byte.
    EXPECT_EQ(GetNearestPaletteEntry(picture.GetPalette(), red, green, blue), transparent);
    EXPECT_EQ(picture.GetTransparentIndex(), -1) << "the index goes to the writer";
}

TEST(ColorQuantizer, OptionColourWithoutTransparencyIsKeptExact) {
    // 600 colours: boxes span several cells, so averages differ from members.
    std::vector<Rgb> colors = DistinctCells(600);
    // None of these channels is a multiple of 4, so rounding to cells would give {76, 128, 200}.
    // An exact match shows that the colour escaped both the rounding and the averaging.
    colors[123] = {77, 131, 203};
    CImageImpl picture;
    MakeRow(picture, colors);
    const COLORREF option = RGB(77, 131, 203);
    EXPECT_EQ(QuantizeImageColors(picture, &option, 255, TRUE), -1);
    EXPECT_EQ(PixelAt(picture, 123, 0), (Rgb{77, 131, 203}));
}

TEST(ColorQuantizer, ThirtyTwoBitTransparencyByteDecidesTransparentPixels) {
    // The key is found by colour whatever the pixel's fourth byte.
    CImageImpl picture;
    MakeRow(picture, {{10, 20, 200}, {200, 30, 30}, {30, 200, 30}, {30, 30, 200}}, 32);
    BYTE* pixels = picture.GetBits();
    // The fourth byte of each pixel lies at offset 3. Here it is far below the threshold, so only
    // the colour match can make this pixel transparent.
    pixels[3] = 9;
    pixels[1 * 4 + 3] = 252; // at the threshold: transparent
    pixels[2 * 4 + 3] = 251; // just below: keeps its colour
    const COLORREF key = RGB(10, 20, 200);
    const int transparent = QuantizeImageColors(picture, &key, 3, TRUE);
    ASSERT_GE(transparent, 0);
    // The picture has 4 bits per pixel by now: an even x is in the high half of its byte and an
    // odd x in the low half. The bits are fetched again because the earlier pointer was taken from
    // the 32-bit picture.
    auto indexAt = [&](int x) { return (picture.GetBits()[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F; };
    EXPECT_EQ(indexAt(0), transparent);
    EXPECT_EQ(indexAt(1), transparent);
    EXPECT_NE(indexAt(2), transparent);
    EXPECT_NE(indexAt(3), transparent);
}

TEST(ColorQuantizer, PicturesBelowSixteenBitsAreLeftAlone) {
    CImageImpl picture;
    picture.Create(2, 2, 8, -1);
    const COLORREF key = RGB(0, 0, 0);
    // The missing palette must stay missing and the key must not be looked up. The picture below
    // that was never created has to return -1 in the same way.
    EXPECT_EQ(QuantizeImageColors(picture, &key, 3, TRUE), -1);
    EXPECT_EQ(picture.GetBitCount(), 8);
    EXPECT_EQ(picture.GetPalette(), nullptr);
    CImageImpl empty;
    EXPECT_EQ(QuantizeImageColors(empty, &key, 3, TRUE), -1);
}

TEST(ColorQuantizer, HistogramCountsCellsAndForgetsAbsentColour) {
    CImageImpl picture;
    MakeRow(picture, {{8, 16, 24}, {9, 17, 27}, {100, 0, 0}});
    MedianCutQuant quantizer;
    ASSERT_TRUE(quantizer.Init(FALSE));
    // The colour is passed by reference and serves as an answer too: it becomes -1 when no pixel
    // has it and keeps its value otherwise.
    int32_t color = int32_t(RGB(1, 1, 1));
    EXPECT_EQ(quantizer.BuildHistogram(picture, color), 3);
    EXPECT_EQ(color, -1);
    // {8, 16, 24} and {9, 17, 27} both divide down to cell 2, 4, 6. The presence test still works
    // on exact colours, so the second one is found as itself.
    EXPECT_EQ(quantizer.GetCell(2, 4, 6), 2u);
    EXPECT_EQ(quantizer.GetCell(25, 0, 0), 1u);
    int32_t present = int32_t(RGB(9, 17, 27));
    quantizer.BuildHistogram(picture, present);
    EXPECT_EQ(present, int32_t(RGB(9, 17, 27)));
}

// A box that varies in red only. Its bounds are cell numbers, both inclusive, and not colour
// values.
MedianCutQuant::Box BoxOf(int redLow, int redHigh, int count) {
    return {{redLow, 0, 0}, {redHigh, 0, 0}, count};
}

void ExpectBox(const MedianCutQuant::Box& box, const MedianCutQuant::Box& expected) {
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(box.low[axis], expected.low[axis]) << axis;
        EXPECT_EQ(box.high[axis], expected.high[axis]) << axis;
    }
    EXPECT_EQ(box.count, expected.count);
}

TEST(ColorQuantizer, MedianCutSplitsAtFirstSliceBeyondHalf) {
    // Red cells 0 (two pixels), 10 and 20 (one each).
    CImageImpl picture;
    MakeRow(picture, {{0, 0, 0}, {0, 0, 0}, {40, 0, 0}, {80, 0, 0}});
    MedianCutQuant quantizer;
    ASSERT_TRUE(quantizer.Init(FALSE));
    int32_t color = -1;
    // The sum has to exceed half of the pixels, not just reach it. Cell 0 already holds 2 of 4;
    // cutting there would leave cells 10 and 20 together and number the boxes in a different
    // order.
    quantizer.Split(quantizer.BuildHistogram(picture, color));
    ASSERT_EQ(quantizer.GetBoxCount(), 3);
    // First split at cell 10 (running sum 3 > 2), the new box taking index 1;
    // then box 0 (count 3) at cell 0.
    ExpectBox(quantizer.GetBox(0), BoxOf(0, 0, 2));
    ExpectBox(quantizer.GetBox(1), BoxOf(20, 20, 1));
    ExpectBox(quantizer.GetBox(2), BoxOf(10, 10, 1));
}

TEST(ColorQuantizer, MedianCutStepsBackWhenHalfIsReachedAtHighestSlice) {
    CImageImpl picture;
    MakeRow(picture, {{0, 0, 0}, {20, 0, 0}, {20, 0, 0}, {20, 0, 0}});
    MedianCutQuant quantizer;
    ASSERT_TRUE(quantizer.Init(FALSE));
    int32_t color = -1;
    // Cell 0 brings the sum to 1 and cell 5 to 4, which first exceeds half at the highest slice. A
    // cut after that slice would leave the second box empty, so it moves one slice back, and both
    // boxes then shrink to their occupied cells.
    quantizer.Split(quantizer.BuildHistogram(picture, color));
    ASSERT_EQ(quantizer.GetBoxCount(), 2);
    ExpectBox(quantizer.GetBox(0), BoxOf(0, 0, 1));
    ExpectBox(quantizer.GetBox(1), BoxOf(5, 5, 3));
}

TEST(ColorQuantizer, MedianCutCutsLongestAxisWithTiesToRed) {
    // Red and green both span cells 0..10; blue 0..4: red is cut.
    CImageImpl picture;
    MakeRow(picture, {{0, 0, 0}, {40, 40, 16}});
    MedianCutQuant quantizer;
    ASSERT_TRUE(quantizer.Init(FALSE));
    int32_t color = -1;
    quantizer.Split(quantizer.BuildHistogram(picture, color));
    ASSERT_EQ(quantizer.GetBoxCount(), 2);
    EXPECT_EQ(quantizer.GetBox(0).high[0], 0);
    EXPECT_EQ(quantizer.GetBox(0).high[1], 0) << "shrunk on green as well";
    // The cut on red alone would leave green at 0 to 10 in both boxes; it is the shrinking that
    // brings the first one down to 0.
    EXPECT_EQ(quantizer.GetBox(1).low[0], 10);
}

TEST(ColorQuantizer, ColoursArePixelWeightedAveragesInLuminanceOrder) {
    // Two boxes after one split of a green-heavy picture: bright green first
    // in the table, dark red after it in luminance order.
    CImageImpl picture;
    MakeRow(picture, {{0, 200, 0}, {0, 204, 0}, {0, 204, 0}, {0, 204, 0}, {100, 0, 0}});
    MedianCutQuant quantizer;
    ASSERT_TRUE(quantizer.Init(FALSE));
    int32_t color = -1;
    quantizer.Split(quantizer.BuildHistogram(picture, color));
    // The averages are weighted by pixel counts, so they are computed while the table still holds
    // counts. BuildInverseMap then replaces these with box numbers.
    quantizer.ComputeColors();
    quantizer.BuildInverseMap();
    quantizer.ScaleColors();
    // The three occupied cells each end up in a box of their own. Their luminances are 3000 for
    // the red, 11800 for green 200 and 12036 for green 204, which puts the red first and green 204
    // last.
    ASSERT_EQ(quantizer.GetBoxCount(), 3);
    EXPECT_EQ(quantizer.GetReservedCount(), 0);
    const BYTE* darkest = quantizer.GetPaletteEntry(0);
    EXPECT_EQ(darkest[0], 100);
    EXPECT_EQ(darkest[1], 0);
    EXPECT_EQ(quantizer.GetPaletteEntry(2)[1], 204);
    // GetCell now returns palette indices and no longer pixel counts: red 100 is cell 25 and maps
    // to entry 0, green 204 is cell 51 and maps to entry 2. A cell outside the boxes holds the
    // marker instead of an index.
    EXPECT_EQ(quantizer.GetCell(25, 0, 0), 0u);
    EXPECT_EQ(quantizer.GetCell(0, 51, 0), 2u);
    EXPECT_EQ(quantizer.GetCell(30, 30, 30), kQuantizerNoBox);
}

} // namespace
