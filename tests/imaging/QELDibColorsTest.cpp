/*
 * Checks the colour and transparency edits of a raster on one-row pictures whose expected bytes
 * are worked out by hand. MakeRow lays out pixels as blue, green, red, transparency, one edit runs
 * over them, and PixelOf reads them back. The packed parameters hold red in the low byte, opposite
 * to the pixel order, so several cases give the channels different values to expose a swap.
 */
#include "imaging/QELDibTestSupport.h"

#include <vector>

namespace {

using QELDibColors = DibTest;

void MakeRow(CQELDib& dib, const std::vector<PixelBytes>& pixels) {
    ASSERT_EQ(dib.CreateBlank(int(pixels.size()), 1), 1);
    for (size_t i = 0; i < pixels.size(); ++i)
        SetPixel(dib, int(i), 0, pixels[i]);
}

TEST_F(QELDibColors, AdjustColorsWithNeutralBytesChangesNothing) {
    CQELDib dib;
    MakeRow(dib, {{1, 128, 255, 37}, {0, 0, 0, 255}});
    // An offset byte of 0x7F means 0, and a gain byte of 0x81 means 129 + 127 = 256, which is a
    // factor of one.
    dib.AdjustColors(0x007F7F7F, 0x00818181, 0);
    EXPECT_EQ(PixelOf(dib, 0, 0), (PixelBytes{1, 128, 255, 37}));
    EXPECT_EQ(PixelOf(dib, 1, 0), (PixelBytes{0, 0, 0, 255}));
}

TEST_F(QELDibColors, AdjustColorsUsesEachChannelsOwnBytesAndClamps) {
    // Offsets: red +20, green 0, blue -40. Gains: red 256, green 128, blue 382.
    CQELDib dib;
    MakeRow(dib, {{100, 200, 250, 0}, {10, 0, 0, 200}});
    dib.AdjustColors(0x006B7F89, 0x00FF0181, 0);
    // The gain comes before the offset: blue is 100 * 382 / 256 = 149, less 40 gives 109. Red
    // reaches 270 and is capped.
    EXPECT_EQ(PixelOf(dib, 0, 0), (PixelBytes{109, 100, 255, 0}));
    EXPECT_EQ(PixelOf(dib, 1, 0), (PixelBytes{0, 0, 20, 200}));
}

TEST_F(QELDibColors, AdjustColorsMovesTransparencyTowardTransparent) {
    struct Case {
        int added;
        int transparency;
        int expected;
    };
    // A positive amount shrinks the opacity that is left: 64 on 200 gives 255 - 55 * 191 / 255 =
    // 214. A negative one is subtracted and stops at 0.
    const Case cases[] = {
        {64, 0, 64}, {64, 200, 214},  {64, 255, 255}, {300, 0, 255},
        {-10, 5, 0}, {-10, 200, 190}, {0, 77, 77},
    };
    for (const Case& test : cases) {
        CQELDib dib;
        MakeRow(dib, {{1, 2, 3, test.transparency}});
        dib.AdjustColors(0x007F7F7F, 0x00818181, test.added);
        EXPECT_EQ(PixelOf(dib, 0, 0), (PixelBytes{1, 2, 3, test.expected}))
            << test.added << " on " << test.transparency;
    }
}

TEST_F(QELDibColors, AdjustColorsSharedAddsTheTopBytesToEveryChannel) {
    // Top bytes 100 and 56. Offsets: blue 0, green +10, red -10; gains:
    // blue 256, green 128, red 311.
    CQELDib dib;
    MakeRow(dib, {{100, 200, 100, 77}});
    // The offset sums count from 254: red has 144 + 100 = 244, so -10, and ends as 100 * 311 / 256
    // - 10 = 111.
    dib.AdjustColorsShared(0x649AA490, 0x38C848FF);
    EXPECT_EQ(PixelOf(dib, 0, 0), (PixelBytes{100, 110, 111, 77}));
}

TEST_F(QELDibColors, MakeColorTransparentWithinTheTolerance) {
    struct Case {
        COLORREF key;
        PixelBytes pixel;
        bool transparent;
    };
    // Key colour red 100, green 150, blue 200.
    const Case cases[] = {
        {0x00C89664, {200, 150, 100, 5}, true},  {0x00C89664, {200, 150, 101, 5}, false},
        {0x00C89664, {100, 150, 200, 5}, false}, // red and blue the other way
        {0x0AC89664, {200, 150, 110, 5}, true},  {0x0AC89664, {200, 150, 111, 5}, false},
        {0x0AC89664, {200, 150, 90, 5}, true},   {0x0AC89664, {200, 150, 89, 5}, false},
        {0x0AC89664, {200, 161, 100, 5}, false}, {0x0AC89664, {190, 160, 110, 5}, true},
        {0xFFC89664, {0, 255, 0, 5}, true},      {0xFFC89664, {255, 0, 255, 0}, true},
    };
    // The key's top byte is a tolerance for each channel alone: 10 off in all three matches, 11
    // off in green does not.
    for (const Case& test : cases) {
        CQELDib dib;
        MakeRow(dib, {test.pixel});
        dib.MakeColorTransparent(test.key);
        PixelBytes expected = test.pixel;
        if (test.transparent)
            expected[3] = 255;
        EXPECT_EQ(PixelOf(dib, 0, 0), expected) << std::hex << test.key;
    }
}

TEST_F(QELDibColors, MapLuminanceToTransparencyOrsTheWeightedSum) {
    // Weights red 128, green 64, blue 255, base 10: 10 + 25 + 50 + 99 = 184.
    CQELDib dib;
    MakeRow(dib, {{100, 200, 50, 0}, {100, 200, 50, 8}, {100, 200, 50, 1}});
    dib.MapLuminanceToTransparency(0x0AFF4080);
    EXPECT_EQ(PixelOf(dib, 0, 0), (PixelBytes{100, 200, 50, 184}));
    // 184 already contains the bit 8, so the OR leaves it; adding would give 192.
    EXPECT_EQ(PixelOf(dib, 1, 0), (PixelBytes{100, 200, 50, 184}));
    EXPECT_EQ(PixelOf(dib, 2, 0), (PixelBytes{100, 200, 50, 185}));
}

TEST_F(QELDibColors, MapLuminanceToTransparencyCapsAt255) {
    CQELDib dib;
    MakeRow(dib, {{255, 255, 255, 0}});
    // Each channel contributes 254, so with base 200 the sum is 962.
    dib.MapLuminanceToTransparency(0xC8FFFFFF);
    EXPECT_EQ(PixelOf(dib, 0, 0)[3], 255);
}

} // namespace
