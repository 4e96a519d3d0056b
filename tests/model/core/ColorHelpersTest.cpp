/*
 * Checks the helpers that move a colour between a COLORREF, three stored bytes and a 0xRRGGBB
 * integer, and the conversions between RGB and HSV. A COLORREF has red in its low byte, while the
 * stored bytes run blue, green, red, so the tests use unequal components to show a swapped pair.
 * The HSV tests check both directions against fixed values, then chain them to show that integers
 * survive the trip.
 */
#include "model/core/ColorHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(StoredColors, PackColorRef3WritesBlueGreenRed) {
    BYTE bytes[3] = {};
    EXPECT_EQ(PackColorRef3(bytes, RGB(0x12, 0x34, 0x56)), bytes);
    EXPECT_EQ(bytes[0], 0x56);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(bytes[2], 0x12);
    PackColorRef3(bytes, 0xFF000000u | RGB(1, 2, 3));
    EXPECT_EQ(bytes[0], 3) << "bits 24-31 are not stored";
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 1);
}

TEST(StoredColors, UnpackColorRef3ReadsTheFileBytes) {
    const BYTE stored[3] = {0x56, 0x34, 0x12}; // blue, green, red as the file holds them
    EXPECT_EQ(UnpackColorRef3(stored), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(ReadColorRGB3(stored), 0x123456) << "0xRRGGBB, the order of #rrggbb";
    EXPECT_EQ(ColorBytesToRGB(stored), 0x123456);

    // The last two colours carry a non-zero top byte, which three bytes cannot hold, so the
    // expected value is masked. PackColorRef3 returns the buffer it was given, which lets the
    // calls nest.
    for (COLORREF colour : {0x00000000u, 0x00FFFFFFu, 0x02ABCDEFu, 0xFF010203u}) {
        BYTE bytes[3];
        EXPECT_EQ(UnpackColorRef3(PackColorRef3(bytes, colour)), colour & 0xFFFFFFu) << colour;
    }
}

TEST(StoredColors, SetRGB3StoresComponentsForUnpackColorRef3) {
    BYTE bytes[3] = {};
    SetRGB3(bytes, 0x12, 0x34, 0x56);
    EXPECT_EQ(bytes[0], 0x56);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(bytes[2], 0x12);
    EXPECT_EQ(UnpackColorRef3(bytes), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(ReadColorRGB3(bytes), 0x123456);
}

TEST(StoredColors, SwapRedBlueExchangesTheOuterBytesAndClearsTheTop) {
    EXPECT_EQ(SwapRedBlue(int(0xFF123456u)), 0x563412);
    EXPECT_EQ(SwapRedBlue(0x00123456), 0x563412);
    // Two swaps restore the low 24 bits but not the top byte: 0x7F00FF01 becomes 0x0001FF00, then
    // 0x0000FF01.
    EXPECT_EQ(SwapRedBlue(SwapRedBlue(0x7F00FF01)), 0x0000FF01);
    EXPECT_EQ(ColorRefToRGB(RGB(1, 2, 3)), 0x010203);
}

TEST(ColorModels, RGBtoHSV) {
    // Greys have no hue and must give 0 for it. For 255,128,0 red is the largest and the spread is
    // 255, so the hue is 128 / 255 * 60, about 30.1.
    struct Case {
        int red, green, blue;
        double hue, saturation, value;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},
        {128, 128, 128, 0, 0, 128 / 255.0},
        {255, 0, 0, 0, 1, 1},
        {0, 255, 0, 120, 1, 1},
        {0, 0, 255, 240, 1, 1},
        {255, 0, 255, 300, 1, 1}, // a tie between red and blue goes to red
        {255, 255, 0, 60, 1, 1},  // a tie between red and green goes to red
        {0, 255, 255, 180, 1, 1}, // a tie between green and blue goes to green
        {255, 128, 0, 128 / 255.0 * 60, 1, 1},
        {100, 50, 50, 0, 0.5, 100 / 255.0},
    };
    for (const Case& c : cases) {
        // Starting at -1, outside the expected results, exposes an output that was never written.
        double hue = -1, saturation = -1, value = -1;
        RGBtoHSV(c.red, c.green, c.blue, hue, saturation, value);
        EXPECT_NEAR(hue, c.hue, 1e-9) << c.red << "," << c.green << "," << c.blue;
        EXPECT_NEAR(saturation, c.saturation, 1e-9) << c.red << "," << c.green << "," << c.blue;
        EXPECT_NEAR(value, c.value, 1e-9) << c.red << "," << c.green << "," << c.blue;
    }
}

TEST(ColorModels, HSVtoRGB) {
    // Hue wraps, so 360 is red and -60 equals 300. Components round to the nearest integer: 0.5 *
    // 255 = 127.5 gives 128.
    struct Case {
        double hue, saturation, value;
        int red, green, blue;
    } cases[] = {
        {360, 1, 1, 255, 0, 0},     {0, 0, 0.5, 128, 128, 128}, {120, 1, 1, 0, 255, 0},
        {240, 1, 0.5, 0, 0, 128},   {300, 1, 1, 255, 0, 255},   {30, 1, 1, 255, 128, 0},
        {0, 0.5, 1, 255, 128, 128}, {-60, 1, 1, 255, 0, 255},
    };
    for (const Case& c : cases) {
        int red = -1, green = -1, blue = -1;
        HSVtoRGB(c.hue, c.saturation, c.value, red, green, blue);
        EXPECT_EQ(red, c.red) << c.hue << "," << c.saturation << "," << c.value;
        EXPECT_EQ(green, c.green) << c.hue << "," << c.saturation << "," << c.value;
        EXPECT_EQ(blue, c.blue) << c.hue << "," << c.saturation << "," << c.value;
    }
}

TEST(ColorModels, RoundTripKeepsEveryComponent) {
    // Pairs one step apart, such as 254 beside 255 and 77 beside 78, would show a conversion that
    // truncates.
    const int colours[][3] = {{12, 200, 99}, {255, 254, 0}, {1, 2, 3}, {77, 77, 78}, {0, 0, 255}};
    for (const auto& colour : colours) {
        double hue, saturation, value;
        RGBtoHSV(colour[0], colour[1], colour[2], hue, saturation, value);
        int red, green, blue;
        HSVtoRGB(hue, saturation, value, red, green, blue);
        EXPECT_EQ(red, colour[0]);
        EXPECT_EQ(green, colour[1]);
        EXPECT_EQ(blue, colour[2]);
    }
}

} // namespace
