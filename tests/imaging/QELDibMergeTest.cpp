/*
 * Checks operations that rewrite a raster in place without a matrix: some turn its colours or a
 * rectangle into a mask held in the fourth byte, others merge a second raster or a colour into it.
 * Most tests build one-row rasters with MakeRow, so that each pixel is a case of its own, then
 * call one operation and compare exact bytes in the order blue, green, red, fourth byte. Merges
 * pair pixels by position and need rasters of equal size. Whether the fourth byte weighs as
 * transparency or as opacity depends on the operation.
 */
#include "imaging/QELDibTestSupport.h"

#include <vector>

namespace {

using QELDibMasks = DibTest;
using QELDibMerging = DibTest;

// A one-row raster holding the given pixels.
void MakeRow(CQELDib& dib, const std::vector<PixelBytes>& pixels) {
    // A failed ASSERT returns from this helper only, which must be void for that; the calling test
    // goes on.
    ASSERT_EQ(dib.CreateBlank(int(pixels.size()), 1), 1);
    for (size_t i = 0; i < pixels.size(); ++i)
        SetPixel(dib, int(i), 0, pixels[i]);
}

// The new transparency is 255 - blue, so 100 gives 155. Green, red and the old fourth byte have no
// effect, and the colour becomes white.
TEST_F(QELDibMasks, MaskFromDrawingTurnsBlueIntoTransparency) {
    CQELDib dib;
    MakeRow(dib, {{0, 0, 0, 0}, {255, 255, 255, 0}, {100, 7, 9, 33}});
    dib.MaskFromDrawing(1, 2, 3);
    EXPECT_EQ(PixelOf(dib, 0, 0), (PixelBytes{255, 255, 255, 255}));
    EXPECT_EQ(PixelOf(dib, 1, 0), (PixelBytes{255, 255, 255, 0}));
    EXPECT_EQ(PixelOf(dib, 2, 0), (PixelBytes{255, 255, 255, 155}));
}

TEST_F(QELDibMasks, MaskFromKeyColorsComparesThePixelWordsColour) {
    CQELDib dib;
    MakeRow(dib, {{255, 255, 255, 17},
                  {0, 0, 0, 0},
                  {128, 128, 128, 0},
                  {255, 0, 0, 0},   // blue: the low byte of the pixel word
                  {0, 0, 255, 0}}); // red
    // The first key gives 0, the second 255, and a pixel matching neither 238. The fourth byte, 17
    // in the first pixel, is not compared. As a COLORREF 0x000000FF would be red; here it matches
    // blue.
    dib.MaskFromKeyColors(0x00FFFFFF, 0, 0x000000FF, 255, 238);
    EXPECT_EQ(PixelOf(dib, 0, 0), (PixelBytes{255, 255, 255, 0}));
    EXPECT_EQ(PixelOf(dib, 1, 0), (PixelBytes{255, 255, 255, 238}));
    EXPECT_EQ(PixelOf(dib, 2, 0), (PixelBytes{255, 255, 255, 238}));
    EXPECT_EQ(PixelOf(dib, 3, 0), (PixelBytes{255, 255, 255, 255}));
    EXPECT_EQ(PixelOf(dib, 4, 0), (PixelBytes{255, 255, 255, 238}));
}

TEST_F(QELDibMasks, MaskFromKeyColorsPrefersTheFirstKey) {
    CQELDib dib;
    MakeRow(dib, {{0, 0, 0, 0}});
    dib.MaskFromKeyColors(0, 11, 0, 22, 33);
    EXPECT_EQ(PixelOf(dib, 0, 0)[3], 11);
}

// Partial opacities multiply as (255 - k) * (255 - t) >> 8: k = 0 and t = 128 give 255 * 127 >> 8
// = 126, hence transparency 129. An opaque mask pixel bypasses this and takes the source pixel
// with its own 40. The colour is the source's in each case, even where the result is fully
// transparent.
TEST_F(QELDibMerging, CopyWhereOpaqueMultipliesOpacities) {
    struct Case {
        int opacity; // the argument k
        int mask;    // the mask pixel's transparency
        int expected;
    };
    const Case cases[] = {
        {0, 0, 40},        // opaque mask: the whole source pixel
        {0, 255, 255},     // transparent mask
        {0, 128, 129},     // k = 0 keeps partial coverage (one step more)
        {0, 1, 2},         // the same near opaque
        {255, 128, 255},   // k = 255: partly covered becomes transparent
        {255, 1, 255},     // even nearly opaque
        {255, 0, 40},      // while opaque stays the source pixel
        {0x180, 128, 192}, // the low byte, 128: opacities 127 and 127
        {0x180, 1, 129},   // 254 and 127
    };
    for (const Case& test : cases) {
        CQELDib mask;
        MakeRow(mask, {{1, 2, 3, test.mask}});
        CQELDib fill;
        MakeRow(fill, {{10, 20, 30, 40}});
        mask.CopyWhereOpaque(fill, test.opacity);
        EXPECT_EQ(PixelOf(mask, 0, 0), (PixelBytes{10, 20, 30, test.expected}))
            << "k " << test.opacity << " t " << test.mask;
    }
}

// The sizes differ by one row only. Had they run, the copy, the two outline merges and the
// cross-fade would have turned the zero pixels white.
TEST_F(QELDibMerging, RastersOfOtherSizesAreNotMerged) {
    CQELDib mask;
    ASSERT_EQ(mask.Create(2, 2, 0), 1);
    CQELDib fill;
    ASSERT_EQ(fill.Create(2, 3, 0x00FFFFFF), 1);
    mask.CopyWhereOpaque(fill, 0);
    mask.MergeOutline(0, fill, 238, 255, 0x00FFFFFF);
    mask.MergeOutlineKeyed(0, fill, 238, 0x00FFFFFF, 0x00FFFFFF);
    mask.CrossFade(fill, 255);
    mask.LayUnder(fill);
    mask.LayOver(fill);
    EXPECT_EQ(PixelOf(mask, 1, 1), (PixelBytes{0, 0, 0, 0}));
}

// The mask's fourth byte picks the result: 238 the line colour, 0 the fill, 255 the line colour
// kept fully transparent; 100 is none of these and stays. The colour is a COLORREF, so its low
// byte 0x33 is red and lands third in memory.
TEST_F(QELDibMerging, MergeOutlineByTransparencyOfTheMask) {
    CQELDib mask;
    MakeRow(mask, {{0, 0, 0, 238}, {0, 0, 0, 0}, {0, 0, 0, 255}, {5, 6, 7, 100}});
    CQELDib fill;
    MakeRow(fill, std::vector<PixelBytes>(4, PixelBytes{10, 20, 30, 40}));
    mask.MergeOutline(9, fill, 238, 9, 0x40112233);
    EXPECT_EQ(PixelOf(mask, 0, 0), (PixelBytes{0x11, 0x22, 0x33, 0x40})); // line colour
    EXPECT_EQ(PixelOf(mask, 1, 0), (PixelBytes{10, 20, 30, 40}));         // the fill
    EXPECT_EQ(PixelOf(mask, 2, 0), (PixelBytes{0x11, 0x22, 0x33, 255}));  // outside
    EXPECT_EQ(PixelOf(mask, 3, 0), (PixelBytes{5, 6, 7, 100}));           // left alone
}

TEST_F(QELDibMerging, MergeOutlineKeyedTakesTheOutsideWordAsItStands) {
    CQELDib mask;
    MakeRow(mask, {{0, 0, 0, 238}, {0, 0, 0, 0}, {0, 0, 0, 255}});
    CQELDib fill;
    MakeRow(fill, std::vector<PixelBytes>(3, PixelBytes{10, 20, 30, 40}));
    // The two colours differ in byte order: the line colour is a COLORREF and has red and blue
    // exchanged, while the outside word is stored low byte first.
    mask.MergeOutlineKeyed(0, fill, 238, 0x40112233, 0x80AABBCC);
    EXPECT_EQ(PixelOf(mask, 0, 0), (PixelBytes{0x11, 0x22, 0x33, 0x40}));
    EXPECT_EQ(PixelOf(mask, 1, 0), (PixelBytes{10, 20, 30, 40}));
    EXPECT_EQ(PixelOf(mask, 2, 0), (PixelBytes{0xCC, 0xBB, 0xAA, 0x80}));
}

// The weight is fade + 1 out of 256, so 255 reaches the other raster exactly: 100 + (100 * 256 >>
// 8) = 200. Larger values act like 255, and negative ones change nothing.
TEST_F(QELDibMerging, CrossFadeMovesEveryByteTowardTheOther) {
    struct Case {
        int fade;
        PixelBytes expected;
    };
    // From {100, 200, 101, 0} toward {200, 100, 100, 255}.
    const Case cases[] = {
        {127, {150, 150, 100, 127}}, // weight 128; -1 * 128 >> 8 is -1
        {255, {200, 100, 100, 255}}, {1000, {200, 100, 100, 255}},
        {-1, {100, 200, 101, 0}},    {-50, {100, 200, 101, 0}},
    };
    for (const Case& test : cases) {
        CQELDib dib;
        MakeRow(dib, {{100, 200, 101, 0}});
        CQELDib other;
        MakeRow(other, {{200, 100, 100, 255}});
        dib.CrossFade(other, test.fade);
        EXPECT_EQ(PixelOf(dib, 0, 0), test.expected) << test.fade;
    }
}

// Here 0 keeps the pixel and 255 replaces it whole. 128 goes half way in all four bytes: 10 toward
// 200 gives 105, and 128 toward 40 gives 84.
TEST_F(QELDibMerging, LayUnderWeighsTheOtherByThisPixelsFourthByte) {
    CQELDib dib;
    MakeRow(dib, {{10, 20, 30, 0}, {10, 20, 30, 255}, {10, 20, 30, 128}});
    CQELDib other;
    MakeRow(other, std::vector<PixelBytes>(3, PixelBytes{200, 100, 50, 40}));
    dib.LayUnder(other);
    EXPECT_EQ(PixelOf(dib, 0, 0), (PixelBytes{10, 20, 30, 0}));
    EXPECT_EQ(PixelOf(dib, 1, 0), (PixelBytes{200, 100, 50, 40}));
    EXPECT_EQ(PixelOf(dib, 2, 0), (PixelBytes{105, 60, 40, 84}));
}

// The other raster's fourth byte acts as an opacity: 255 replaces the colour, 0 keeps it, and 127
// weighs as 128 of 256, so 10 + (190 * 128 >> 8) = 105. This raster's own fourth byte stays 77.
TEST_F(QELDibMerging, LayOverWeighsTheOtherByItsFourthByte) {
    CQELDib dib;
    MakeRow(dib, {{10, 20, 30, 77}, {10, 20, 30, 77}, {10, 20, 30, 77}, {200, 20, 30, 77}});
    CQELDib other;
    MakeRow(other,
            {{200, 100, 50, 255}, {200, 100, 50, 0}, {200, 100, 50, 127}, {10, 100, 50, 127}});
    dib.LayOver(other);
    EXPECT_EQ(PixelOf(dib, 0, 0), (PixelBytes{200, 100, 50, 77}));
    EXPECT_EQ(PixelOf(dib, 1, 0), (PixelBytes{10, 20, 30, 77}));
    EXPECT_EQ(PixelOf(dib, 2, 0), (PixelBytes{105, 60, 40, 77}));
    EXPECT_EQ(PixelOf(dib, 3, 0), (PixelBytes{105, 60, 40, 77}));
}

TEST_F(QELDibMerging, FlattenOverLaysTheColourUnderByTheFourthByte) {
    CQELDib dib;
    MakeRow(dib, {{10, 20, 30, 0}, {10, 20, 30, 255}, {10, 20, 30, 100}});
    // The fourth byte acts as an opacity: 0 gives way to the colour, top byte included, and 255
    // keeps the pixel. At 100, blue moves from 153 toward 10 by about 143 * 100 / 255 = 56, to 97.
    dib.FlattenOver(0x80996633); // red 0x33, green 0x66, blue 0x99, top 128
    EXPECT_EQ(PixelOf(dib, 0, 0), (PixelBytes{0x99, 0x66, 0x33, 128}));
    EXPECT_EQ(PixelOf(dib, 1, 0), (PixelBytes{10, 20, 30, 255}));
    EXPECT_EQ(PixelOf(dib, 2, 0), (PixelBytes{97, 70, 42, 117}));
}

TEST_F(QELDibMasks, SoftEllipseMaskIsOpaqueInsideAndTransparentOutside) {
    CQELDib dib;
    ASSERT_EQ(dib.Create(12, 12, 0x64000000), 1); // transparency 100
    // The ellipse touches the sides of the rectangle, so the corners lie inside the rectangle but
    // outside the ellipse and become transparent. Columns and rows 10 and 11 of the larger raster
    // show what is left alone.
    dib.SoftEllipseMask(RECT{0, 0, 10, 10});
    EXPECT_EQ(PixelOf(dib, 5, 5)[3], 0);
    EXPECT_EQ(PixelOf(dib, 4, 4)[3], 0);
    EXPECT_EQ(PixelOf(dib, 0, 0)[3], 255);
    EXPECT_EQ(PixelOf(dib, 9, 0)[3], 255);
    // Half a pixel inside the edge.
    int edge = PixelOf(dib, 5, 9)[3];
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
    // Beyond the rectangle's size nothing changes.
    EXPECT_EQ(PixelOf(dib, 11, 11)[3], 100);
    EXPECT_EQ(PixelOf(dib, 10, 5)[3], 100);
    EXPECT_EQ(PixelOf(dib, 5, 5)[0], 0);
}

} // namespace
