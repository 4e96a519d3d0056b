/*
 * Checks how a raster takes its pixels from a picture: converted whole by the constructor, copied
 * over a rectangle, or used only as an index mask that sets transparency bytes. Small pictures
 * with known palette indices or channel bytes are built in memory, or read from a temporary bitmap
 * file, and the raster is then compared pixel by pixel. Rows count from the bottom in both, and
 * expected bytes run blue, green, red, transparency.
 */
#include "imaging/QELDibTestSupport.h"

#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "support/SystemTestSupport.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

// Palette pictures built in memory; pixel indices are given bottom row first.
CImage* PalettePicture(int width, int height, int bits, const std::vector<int>& indices,
                       int transparentIndex) {
    auto* image = new CImage();
    image->Create(width, height, bits, -1);
    // Entry i is red i * 16, green 255 - i * 16, blue i.
    std::vector<BYTE> triplets;
    // The limit of 16 keeps i * 16 within a byte: entry 15 is red 240, green 15, blue 15. An 8-bit
    // picture therefore gets only 16 entries, and the tests must use indices below that.
    for (int i = 0; i < (1 << bits) && i < 16; ++i)
        triplets.insert(triplets.end(), {BYTE(i * 16), BYTE(255 - i * 16), BYTE(i)});
    image->SetPaletteRGB(int(triplets.size() / 3), triplets.data());
    for (int y = 0; y < height; ++y) {
        BYTE* row = image->GetBits() + size_t(y) * size_t(image->GetBytesPerLine());
        for (int x = 0; x < width; ++x) {
            const int index = indices[size_t(y * width + x)];
            const int bitOffset = x * bits;
            // The leftmost pixel takes the highest bits of its byte. At 4 bits, x = 1 has bit
            // offset 4 and shift 0, the low half; at 1 bit, x = 9 lands in byte 1 with shift 6.
            // Because the index is ORed in, the row has to start out zeroed.
            row[bitOffset / 8] |= BYTE(index << (8 - bits - bitOffset % 8));
        }
    }
    image->GetCodec()->SetTransparentIndex(transparentIndex);
    return image;
}

// Must mirror the palette formula in PalettePicture, with the channels reversed to blue first;
// index 3 gives 3, 207, 48.
PixelBytes EntryBytes(int index, int transparency) {
    return {index, 255 - index * 16, index * 16, transparency};
}

class QELDibImageTest : public DibTest {};

TEST_F(QELDibImageTest, ImageConstructorConvertsPalettePixels) {
    CImage* image = PalettePicture(3, 2, 8, {0, 1, 2, 1, 1, 3}, 1);
    // The 200 reaches only pixels holding the transparent index 1; the others get 0, which is
    // opaque.
    CQELDib dib(image, 200);
    EXPECT_EQ(dib.GetTableIndex(), 0);
    ASSERT_EQ(dib.GetWidth(), 3);
    ASSERT_EQ(dib.GetHeight(), 2);
    EXPECT_EQ(PixelOf(dib, 0, 0), EntryBytes(0, 0));
    EXPECT_EQ(PixelOf(dib, 1, 0), EntryBytes(1, 200));
    EXPECT_EQ(PixelOf(dib, 2, 0), EntryBytes(2, 0));
    EXPECT_EQ(PixelOf(dib, 0, 1), EntryBytes(1, 200));
    EXPECT_EQ(PixelOf(dib, 2, 1), EntryBytes(3, 0));
}

TEST_F(QELDibImageTest, PackedPixelsUseTheirOwnBits) {
    // 4 bits: the transparent index 3 must not be confused with the byte
    // that also holds the neighbouring pixel.
    CImage* fourBit = PalettePicture(3, 1, 4, {3, 5, 3}, 3);
    // Indices 3, 5, 3 are packed as the bytes 0x35 and 0x30, so comparing whole bytes with 3 would
    // match nothing.
    CQELDib four(fourBit, 255);
    EXPECT_EQ(PixelOf(four, 0, 0), EntryBytes(3, 255));
    EXPECT_EQ(PixelOf(four, 1, 0), EntryBytes(5, 0));
    EXPECT_EQ(PixelOf(four, 2, 0), EntryBytes(3, 255));

    // Ten pixels spill into a second byte, so pixels 8 and 9 check the step across the byte
    // boundary.
    CImage* oneBit = PalettePicture(10, 1, 1, {0, 1, 1, 0, 0, 0, 0, 0, 1, 0}, 1);
    CQELDib one(oneBit, 77);
    EXPECT_EQ(PixelOf(one, 0, 0), EntryBytes(0, 0));
    EXPECT_EQ(PixelOf(one, 1, 0), EntryBytes(1, 77));
    EXPECT_EQ(PixelOf(one, 8, 0), EntryBytes(1, 77));
    EXPECT_EQ(PixelOf(one, 9, 0), EntryBytes(0, 0));
}

TEST_F(QELDibImageTest, TrueColourPixelsAreOpaque) {
    auto* image = new CImage();
    image->Create(2, 1, 32, -1);
    BYTE* bits = image->GetBits();
    // The fourth bytes differ, 40 and 0, yet both pixels must come out with 0: neither that byte
    // nor the 255 passed to the constructor becomes transparency here.
    const BYTE stored[8] = {10, 20, 30, 40, 50, 60, 70, 0};
    std::copy(stored, stored + 8, bits);
    CQELDib dib(image, 255);
    EXPECT_EQ(PixelOf(dib, 0, 0), (PixelBytes{10, 20, 30, 0}));
    EXPECT_EQ(PixelOf(dib, 1, 0), (PixelBytes{50, 60, 70, 0}));

    auto* colour = new CImage();
    colour->Create(1, 2, 24, -1);
    colour->SetPixelRGB(0, 1, 1, 2, 3);
    CQELDib fromColour(colour, 255);
    EXPECT_EQ(PixelOf(fromColour, 0, 1), (PixelBytes{3, 2, 1, 0}));
    EXPECT_EQ(PixelOf(fromColour, 0, 0), (PixelBytes{0, 0, 0, 0}));
}

TEST_F(QELDibImageTest, PendingPictureIsReadFirstAndAMissingOneLeavesTheRasterEmpty) {
    TemporaryFolder folder;
    // 1 x 1, 24 bits, colour (red 9, green 8, blue 7).
    const std::vector<BYTE> file = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  40,
                                    0,   0,   0,  1, 0, 0, 0, 1, 0, 0, 0,  1, 0, 24, 0,
                                    0,   0,   0,  0, 4, 0, 0, 0, 0, 0, 0,  0, 0, 0,  0,
                                    0,   0,   0,  0, 0, 0, 0, 0, 0, 7, 8,  9, 0};
    const std::string path = folder.Path("one.bmp");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    auto* pending = new CImage(path.c_str(), -1, TRUE, FALSE);
    CQELDib dib(pending, 0);
    EXPECT_FALSE(pending->IsLoadPending());
    EXPECT_EQ(PixelOf(dib, 0, 0), (PixelBytes{7, 8, 9, 0}));

    auto* missing = new CImage(folder.Path("absent.bmp").c_str(), -1, TRUE, FALSE);
    CQELDib empty(missing, 0);
    EXPECT_FALSE(empty.HasPixels());
    EXPECT_EQ(empty.GetWidth(), 0);
    // The first raster holds index 0, so a raster that got no pixels still takes the next place in
    // the table.
    EXPECT_EQ(empty.GetTableIndex(), 1);
    CQELDib none(nullptr, 0);
    EXPECT_FALSE(none.HasPixels());
}

TEST_F(QELDibImageTest, RectangleFillTouchesOnlyTheRectangleWithinTheImage) {
    CImage* image = PalettePicture(3, 3, 8, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 4);
    CQELDib dib;
    ASSERT_TRUE(dib.Create(5, 5, 0xFF010203));
    const PixelBytes untouched = {1, 2, 3, 255};

    // The last four arguments are left, bottom, width and height. Width 10 runs past both picture
    // and raster, and columns stop at the picture's third.
    dib.FillFromImageRect(image, 99, 1, 1, 10, 1);
    EXPECT_EQ(PixelOf(dib, 0, 1), untouched);
    EXPECT_EQ(PixelOf(dib, 1, 1), EntryBytes(4, 99));
    EXPECT_EQ(PixelOf(dib, 2, 1), EntryBytes(5, 0));
    EXPECT_EQ(PixelOf(dib, 3, 1), untouched); // beyond the image's width
    EXPECT_EQ(PixelOf(dib, 1, 0), untouched);
    EXPECT_EQ(PixelOf(dib, 1, 2), untouched);

    // Covers columns and rows -2 to 0, leaving just pixel (0, 0). It shows index 0 because picture
    // and raster share one origin; the picture is not shifted to the rectangle's corner.
    dib.FillFromImageRect(image, 99, -2, -2, 3, 3);
    EXPECT_EQ(PixelOf(dib, 0, 0), EntryBytes(0, 0));
    EXPECT_EQ(PixelOf(dib, 1, 0), untouched);
}

TEST_F(QELDibImageTest, AlphaFromImageIndexMarksTheMatchingPixels) {
    // No pixel can hold index -1, so the marking below depends on the index argument alone.
    CImage* image = PalettePicture(3, 1, 4, {2, 7, 2}, -1);
    CQELDib dib;
    ASSERT_TRUE(dib.Create(4, 2, 0x00102030));
    dib.SetAlphaFromImageIndex(image, 2, 10, 250);
    EXPECT_EQ(PixelOf(dib, 0, 0), (PixelBytes{0x10, 0x20, 0x30, 10}));
    EXPECT_EQ(PixelOf(dib, 1, 0), (PixelBytes{0x10, 0x20, 0x30, 250}));
    EXPECT_EQ(PixelOf(dib, 2, 0), (PixelBytes{0x10, 0x20, 0x30, 10}));
    // Outside the image no pixel has an index.
    EXPECT_EQ(PixelOf(dib, 3, 0)[3], 250);
    EXPECT_EQ(PixelOf(dib, 0, 1)[3], 250);

    // A true-colour picture has no palette indices at all.
    auto* colour = new CImage();
    colour->Create(4, 2, 24, -1);
    // Pixel (0, 0) still holds 10 from the previous call, so reading 250 proves it was rewritten,
    // even though index 0 was asked for.
    dib.SetAlphaFromImageIndex(colour, 0, 10, 250);
    EXPECT_EQ(PixelOf(dib, 0, 0)[3], 250);
}

} // namespace
