/*
 * Checks logical palettes: creating them, looking up the nearest entry, reading and writing
 * entries, and resolving palette-relative colours while drawing. Most tests build on the same
 * three greys from MakePalette and delete the palette themselves.
 */
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Has the layout of a LOGPALETTE, which declares room for just one entry, extended to three so
// that it can be cast to one.
struct ThreeColours {
    WORD version = 0x300;
    WORD count = 3;
    PALETTEENTRY entries[3] = {{0, 0, 0, 0}, {100, 100, 100, 0}, {200, 200, 200, 0}};
};

HPALETTE MakePalette() {
    ThreeColours logical;
    return CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical));
}

TEST(Palettes, NearestIndexByDistanceFirstOnTies) {
    HPALETTE palette = MakePalette();
    // Squared distances decide: 10² + 5² + 20² = 525 to entry 1, against 31525 to entry 0. The
    // grey of 50 is 7500 from both entries 0 and 1.
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(90, 95, 120)), 1u);
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(50, 50, 50)), 0u) << "a tie takes the first";
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(255, 255, 255)), 2u);
    EXPECT_EQ(GetNearestPaletteIndex(nullptr, 0), CLR_INVALID);
    DeleteObject(palette);
}

TEST(Palettes, EntriesReadAndWrite) {
    HPALETTE palette = MakePalette();
    PALETTEENTRY entry{1, 2, 3, 0};
    // Only entry 2 is left from that start, so 1 of the 5 is written and just one record is read
    // from `entry`.
    EXPECT_EQ(SetPaletteEntries(palette, 2, 5, &entry), 1u);
    PALETTEENTRY read[3];
    EXPECT_EQ(GetPaletteEntries(palette, 0, 3, read), 3u);
    EXPECT_EQ(read[2].peBlue, 3);
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 3u);
    WORD count = 0;
    EXPECT_EQ(GetObject(palette, sizeof count, &count), 2);
    EXPECT_EQ(count, 3);
    DeleteObject(palette);
}

TEST(Palettes, BadRecordsAreRefused) {
    ThreeColours logical;
    logical.version = 0x200;
    EXPECT_EQ(CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical)), nullptr);
    // The version is made valid again, so that the zero count alone causes the second refusal.
    logical.version = 0x300;
    logical.count = 0;
    EXPECT_EQ(CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical)), nullptr);
}

TEST(Palettes, PaletteRelativeColoursResolveThroughTheSelectedPalette) {
    Canvas canvas(4, 1);
    HPALETTE palette = MakePalette();
    HPALETTE old = SelectPalette(canvas.dc(), palette, FALSE);
    EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(canvas.dc()), 0u);
    SetPixel(canvas.dc(), 0, 0, PALETTEINDEX(1));
    // PALETTERGB takes the nearest entry, here 200 in each channel; plain RGB goes past the
    // palette unchanged.
    SetPixel(canvas.dc(), 1, 0, PALETTERGB(190, 180, 210));
    SetPixel(canvas.dc(), 2, 0, RGB(190, 180, 210));
    EXPECT_EQ(canvas.At(0, 0), RGB(100, 100, 100));
    EXPECT_EQ(canvas.At(1, 0), RGB(200, 200, 200));
    EXPECT_EQ(canvas.At(2, 0), RGB(190, 180, 210));
    SelectPalette(canvas.dc(), old, FALSE);
    DeleteObject(palette);
}

TEST(Palettes, DefaultAndHalftonePalettesHaveTheirSizes) {
    PALETTEENTRY entries[256];
    HPALETTE standard = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    // Asking for 256 returns the number that exist, so entries beyond index 19 stay unset.
    EXPECT_EQ(GetPaletteEntries(standard, 0, 256, entries), 20u);
    EXPECT_EQ(entries[19].peRed, 255);
    EXPECT_EQ(entries[0].peRed, 0);
    HPALETTE halftone = CreateHalftonePalette(nullptr);
    EXPECT_EQ(GetPaletteEntries(halftone, 0, 256, entries), 256u);
    DeleteObject(halftone);
}

} // namespace
