/*
 * Checks palettes built from colour arrays, from packed quadruples and by copying, and the
 * functions that export, look up and search their entries. Most tests create a small palette with
 * CreatePaletteFromArrays and read it back in another form, which exposes mistakes in channel
 * order. Null palettes, indexes out of range and palettes above 256 entries are covered too.
 */
#include "imaging/ImagePalette.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Values wrap at 256 when narrowed, so with step 1 entry 299 holds 43. Counts above 256 are
// therefore usable but repeat colours.
std::vector<BYTE> Ramp(int count, int step) {
    std::vector<BYTE> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        values[size_t(i)] = BYTE(i * step);
    return values;
}

TEST(ImagePalette, ArraysGiveEntriesWithZeroFlags) {
    CImagePalette palette;
    const BYTE reds[2] = {1, 4}, greens[2] = {2, 5}, blues[2] = {3, 6};
    ASSERT_TRUE(CreatePaletteFromArrays(&palette, 2, reds, greens, blues));
    EXPECT_EQ(palette.GetEntryCount(), 2);
    PALETTEENTRY entry{};
    palette.GetPaletteEntries(1, 1, &entry);
    EXPECT_EQ(entry.peRed, 4);
    EXPECT_EQ(entry.peGreen, 5);
    EXPECT_EQ(entry.peBlue, 6);
    EXPECT_EQ(entry.peFlags, 0);
}

TEST(ImagePalette, ArraysRefusePaletteThatAlreadyHoldsOne) {
    CImagePalette palette;
    const BYTE values[1] = {9};
    ASSERT_TRUE(CreatePaletteFromArrays(&palette, 1, values, values, values));
    // The palette object already holds one entry, so creating again must fail instead of replacing
    // it. A null target fails as well.
    EXPECT_FALSE(CreatePaletteFromArrays(&palette, 1, values, values, values));
    EXPECT_FALSE(CreatePaletteFromArrays(nullptr, 1, values, values, values));
}

TEST(ImagePalette, EntryColourAndEntryRgbUseOppositeByteOrders) {
    CImagePalette palette;
    const BYTE reds[1] = {0x11}, greens[1] = {0x22}, blues[1] = {0x33};
    ASSERT_TRUE(CreatePaletteFromArrays(&palette, 1, reds, greens, blues));
    // GetEntryColor puts red in the lowest byte and GetEntryRGB puts it in bits 16 to 23, so the
    // two results can't be swapped. Both return 0xFFFFFFFF for a bad index, which no entry gives
    // here since the top byte of a colour is zero.
    EXPECT_EQ(palette.GetEntryColor(0), 0x00332211u);
    EXPECT_EQ(palette.GetEntryRGB(0), 0x00112233u);
    EXPECT_EQ(palette.GetEntryColor(1), 0xFFFFFFFFu);
    EXPECT_EQ(palette.GetEntryRGB(-1), 0xFFFFFFFFu);
    CImagePalette empty;
    EXPECT_EQ(empty.GetEntryColor(0), 0xFFFFFFFFu);
}

TEST(ImagePalette, QuadrupleConstructorReadsBlueGreenRedFlags) {
    const BYTE quads[8] = {1, 2, 3, 0, 7, 8, 9, PC_NOCOLLAPSE};
    CImagePalette palette(2, quads);
    ASSERT_EQ(palette.GetEntryCount(), 2);
    // The first quadruple 1, 2, 3 is blue, green, red, so the colour is RGB(3, 2, 1). The fourth
    // byte is passed on as the entry's flags.
    EXPECT_EQ(palette.GetEntryColor(0), RGB(3, 2, 1));
    PALETTEENTRY entry{};
    palette.GetPaletteEntries(1, 1, &entry);
    EXPECT_EQ(entry.peFlags, PC_NOCOLLAPSE);
}

TEST(ImagePalette, CopyHasEveryEntryAndItsOwnHandle) {
    std::vector<BYTE> ramp = Ramp(200, 1);
    CImagePalette original;
    ASSERT_TRUE(CreatePaletteFromArrays(&original, 200, ramp.data(), ramp.data(), ramp.data()));
    CImagePalette copy(original);
    // Different handles show that the copy is a palette of its own and doesn't share the
    // original's.
    EXPECT_NE(copy.GetSafeHandle(), original.GetSafeHandle());
    ASSERT_EQ(copy.GetEntryCount(), 200);
    EXPECT_EQ(copy.GetEntryColor(199), RGB(199, 199, 199));
}

TEST(ImagePalette, RgbQuadsFillTableAndZeroTheRest) {
    CImagePalette palette;
    const BYTE reds[2] = {10, 40}, greens[2] = {20, 50}, blues[2] = {30, 60};
    ASSERT_TRUE(CreatePaletteFromArrays(&palette, 2, reds, greens, blues));
    // The table has room for 256 entries of four bytes. Filling it with 0xEE first makes any byte
    // that the function leaves untouched visible, both behind the two entries and in the null
    // case.
    std::vector<BYTE> table(1024, 0xEE);
    EXPECT_EQ(PaletteToRGBQuads(&palette, table.data()), 2);
    EXPECT_EQ(std::vector<BYTE>(table.begin(), table.begin() + 8),
              (std::vector<BYTE>{30, 20, 10, 0, 60, 50, 40, 0}));
    for (size_t i = 8; i < table.size(); ++i)
        ASSERT_EQ(table[i], 0) << i;

    std::vector<BYTE> other(1024, 0xEE);
    EXPECT_EQ(PaletteToRGBQuads(nullptr, other.data()), 0);
    EXPECT_EQ(other[5], 0);
}

TEST(ImagePalette, RgbQuadsStopAtTwoHundredFiftySixEntries) {
    std::vector<BYTE> ramp = Ramp(300, 1);
    CImagePalette palette;
    ASSERT_TRUE(CreatePaletteFromArrays(&palette, 300, ramp.data(), ramp.data(), ramp.data()));
    std::vector<BYTE> table(1024);
    // The palette holds 300 entries, but the table ends after 256 * 4 = 1024 bytes, so the export
    // must stop there. Entry lookup keeps the same limit: 255 works and 256 fails although the
    // palette has such an entry.
    EXPECT_EQ(PaletteToRGBQuads(&palette, table.data()), 256);
    BYTE red, green, blue;
    EXPECT_TRUE(GetPaletteEntryRGB(&palette, 255, &red, &green, &blue));
    EXPECT_FALSE(GetPaletteEntryRGB(&palette, 256, &red, &green, &blue));
}

TEST(ImagePalette, NearestEntryIsPlatformSearchAndNoneWithoutPalette) {
    CImagePalette palette;
    const BYTE reds[3] = {0, 250, 0}, greens[3] = {0, 0, 240}, blues[3] = {0, 0, 0};
    ASSERT_TRUE(CreatePaletteFromArrays(&palette, 3, reds, greens, blues));
    // Entry 1 is closest: its squared distance is 50² + 10² + 10² = 2700, against 40200 for black.
    // For the next colour, entry 2 wins with 1800.
    EXPECT_EQ(GetNearestPaletteEntry(&palette, 200, 10, 10), 1);
    EXPECT_EQ(GetNearestPaletteEntry(&palette, 10, 200, 10), 2);
    EXPECT_EQ(GetNearestPaletteEntry(nullptr, 10, 200, 10), -1);
    BYTE red = 1, green = 1, blue = 1;
    EXPECT_FALSE(GetPaletteEntryRGB(nullptr, 0, &red, &green, &blue));
    // Three entries have indexes 0 to 2, so 3 is the first one refused.
    EXPECT_FALSE(GetPaletteEntryRGB(&palette, 3, &red, &green, &blue));
    EXPECT_TRUE(GetPaletteEntryRGB(&palette, 2, &red, &green, &blue));
    EXPECT_EQ(green, 240);
}

} // namespace
