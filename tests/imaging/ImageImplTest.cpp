/*
 * Checks the raster class beneath the image codecs: the memory layout it creates, pixel access,
 * palettes, moving and releasing, and drawing. Most tests create a small raster, set pixels or raw
 * bytes, and read them back by the other route, so accessors and layout are checked against each
 * other. Row 0 of a raster is the bottom of the picture, whereas drawing tests count rows from the
 * top. Those tests draw onto a Canvas, whose bitmap memory is then read directly. The last one
 * builds a codec from a platform bitmap.
 */
#include "imaging/ImageImpl.h"
#include "imaging/ImageBMP.h"

#include "platform/gdi/Gdi.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// A refused read is reported without ending the test, and black is returned in that case.
Rgb PixelAt(const CImageImpl& image, int x, int y) {
    BYTE red = 0, green = 0, blue = 0;
    EXPECT_TRUE(image.GetPixelRGB(x, y, &red, &green, &blue)) << x << "," << y;
    return {red, green, blue};
}

struct CreateCase {
    int bitsPerPixel;
    // Colour table entries between header and pixels: 2 to the power of the depth up to 8 bits,
    // none above.
    DWORD colorsUsed;
    int bytesPerRow; // for a width of 3
    int colorType;
};

class ImageImplCreateTest : public ::testing::TestWithParam<CreateCase> {};

TEST_P(ImageImplCreateTest, RasterBlockIsPackedBitmapAsCreated) {
    const CreateCase& param = GetParam();
    CImageImpl image;
    // The -1 leaves the colour type to Create: 0 for the indexed depths, 2 for 24 bits and 6 for
    // 32 bits.
    image.Create(3, 2, param.bitsPerPixel, -1);
    const BITMAPINFO* info = image.GetBitmapInfo();
    ASSERT_NE(info, nullptr);
    const BITMAPINFOHEADER& header = info->bmiHeader;
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 3);
    EXPECT_EQ(header.biHeight, 2);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, param.bitsPerPixel);
    EXPECT_EQ(header.biCompression, BI_RGB);
    // Rows are rounded up to four bytes. Three 24-bit pixels take 9 bytes and occupy 12, so two
    // rows make 24.
    EXPECT_EQ(header.biSizeImage, DWORD(2 * param.bytesPerRow));
    EXPECT_EQ(header.biClrUsed, param.colorsUsed);
    EXPECT_EQ(image.GetBytesPerLine(), param.bytesPerRow);
    EXPECT_EQ(image.GetColorType(), param.colorType);
    const BYTE* block = reinterpret_cast<const BYTE*>(info);
    // Header, colour table and pixels form one contiguous block. At 8 bits the pixels start at 40
    // + 256 * 4 = 1064, and two rows of 4 bytes bring the block to 1072.
    EXPECT_EQ(image.GetBits(), block + 40 + param.colorsUsed * 4);
    EXPECT_EQ(image.GetRasterBlockSize(), 40 + param.colorsUsed * 4 + 2u * param.bytesPerRow);
    // New pixels are zero; other tests depend on this when they set just some of them.
    for (size_t i = 0; i < 2u * param.bytesPerRow; ++i)
        ASSERT_EQ(image.GetBits()[i], 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, ImageImplCreateTest,
                         ::testing::Values(CreateCase{1, 2, 4, 0}, CreateCase{4, 16, 4, 0},
                                           CreateCase{8, 256, 4, 0}, CreateCase{24, 0, 12, 2},
                                           CreateCase{32, 0, 12, 6}));

// Entry n above 15 equals entry n % 16: 17 repeats the dark red of 1, and 255 repeats the white of
// 15. A one-bit raster gets black and white instead.
TEST(ImageImpl, DefaultColourTablesRepeatTheSixteenStandardColours) {
    CImageImpl image;
    image.Create(1, 1, 8, -1);
    const RGBQUAD* table = image.GetBitmapInfo()->bmiColors;
    auto rgb = [&](int n) { return Rgb{table[n].rgbRed, table[n].rgbGreen, table[n].rgbBlue}; };
    EXPECT_EQ(rgb(1), (Rgb{128, 0, 0}));
    EXPECT_EQ(rgb(8), (Rgb{128, 128, 128}));
    EXPECT_EQ(rgb(14), (Rgb{0, 255, 255}));
    EXPECT_EQ(rgb(17), (Rgb{128, 0, 0}));
    EXPECT_EQ(rgb(255), (Rgb{255, 255, 255}));

    CImageImpl mono;
    mono.Create(1, 1, 1, -1);
    const RGBQUAD* monoTable = mono.GetBitmapInfo()->bmiColors;
    EXPECT_EQ(monoTable[0].rgbRed, 0);
    EXPECT_EQ(monoTable[1].rgbRed, 255);
    EXPECT_EQ(monoTable[1].rgbBlue, 255);
}

// With -1, a 32-bit raster would be type 6; an explicit type overrides that choice.
TEST(ImageImpl, ExplicitColourTypeIsKept) {
    CImageImpl image;
    image.Create(1, 1, 32, 2);
    EXPECT_EQ(image.GetColorType(), 2);
}

// Covers a zero and a negative side, a width over the limit, an unsupported depth, and a raster of
// 32768 * 32768 * 4 = 2^32 bytes, which wraps to 0 in 32 bits. Create reports nothing itself, so
// callers recognise failure by the null raster, and pixel access must cope with that state.
TEST(ImageImpl, ImpossibleSizesLeaveNoRaster) {
    struct Size {
        int width, height, bits;
    };
    for (Size size : {Size{0, 1, 8}, Size{1, -1, 8}, Size{40000, 1, 8}, Size{1, 1, 7},
                      Size{32768, 32768, 32}}) {
        CImageImpl image;
        image.Create(size.width, size.height, size.bits, -1);
        EXPECT_EQ(image.GetBits(), nullptr) << size.width << "x" << size.height;
        EXPECT_EQ(image.GetBitmapInfo(), nullptr);
        EXPECT_EQ(image.GetPixelIndex(0, 0), -1);
        EXPECT_FALSE(image.SetPixelRGB(0, 0, 1, 2, 3));
    }
}

// The old palette has to go along with the raster, since it would not fit the new 24-bit picture.
TEST(ImageImpl, CreateReplacesPreviousRasterAndPalette) {
    CImageImpl image;
    image.Create(2, 2, 8, -1);
    ASSERT_TRUE(image.SetGreyPalette(256));
    image.Create(3, 3, 24, -1);
    EXPECT_EQ(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetColorType(), 2);
    EXPECT_EQ(image.GetWidth(), 3);
}

TEST(ImageImpl, PixelZeroZeroIsBottomLeftOfPicture) {
    CImageImpl image;
    image.Create(2, 2, 8, -1);
    image.GetBits()[0] = 7;                       // first byte in memory: bottom row
    image.GetBits()[image.GetBytesPerLine()] = 9; // second row: top
    EXPECT_EQ(image.GetPixelIndex(0, 0), 7);
    EXPECT_EQ(image.GetPixelIndex(0, 1), 9);
    // Valid x runs from 0 to width - 1, so 2 is already outside. Reading answers -1 and writing
    // returns false.
    EXPECT_EQ(image.GetPixelIndex(2, 0), -1);
    EXPECT_EQ(image.GetPixelIndex(0, -1), -1);
    EXPECT_FALSE(image.SetPixelIndex(-1, 0, 1));
}

// Below 8 bits the function does not extract the pixel. For x = 3 it returns the byte holding that
// pixel, 0xA5, although the pixel's own bit is 0.
TEST(ImageImpl, PixelIndexOfPackedRasterIsWholeByte) {
    CImageImpl image;
    image.Create(8, 1, 1, -1);
    image.GetBits()[0] = 0xA5;
    EXPECT_EQ(image.GetPixelIndex(3, 0), 0xA5);
}

TEST(ImageImpl, TrueColourPixelsAreBlueGreenRed) {
    for (int bits : {24, 32}) {
        CImageImpl image;
        image.Create(2, 1, bits, -1);
        ASSERT_TRUE(image.SetPixelRGB(1, 0, 10, 20, 30));
        // Pixel 1 starts after 3 bytes at 24 bits and after 4 at 32.
        const BYTE* pixel = image.GetBits() + bits / 8;
        EXPECT_EQ(pixel[0], 30);
        EXPECT_EQ(pixel[1], 20);
        EXPECT_EQ(pixel[2], 10);
        EXPECT_EQ(PixelAt(image, 1, 0), (Rgb{10, 20, 30}));
        BYTE red;
        // One variable serves for all three channels because just the refusal matters here.
        EXPECT_FALSE(image.GetPixelRGB(2, 0, &red, &red, &red));
        EXPECT_FALSE(image.SetPixelIndex(0, 0, 1)) << "above 8 bits";
    }
}

TEST(ImageImpl, PalettePixelsTakeNearestEntryAndReadThroughPalette) {
    CImageImpl image;
    // Nine one-bit pixels spill into a second byte, so x = 8 tests the byte step as well as the
    // bit position.
    image.Create(9, 1, 1, -1);
    const BYTE reds[2] = {0, 250}, greens[2] = {0, 240}, blues[2] = {0, 230};
    ASSERT_TRUE(image.CreatePalette(2, reds, greens, blues));
    ASSERT_TRUE(image.SetPixelRGB(1, 0, 255, 255, 255));
    // (200, 200, 200) differs from entry 1 by 50, 40 and 30, but from black by 200 in every
    // channel, so entry 1 is taken and bit 7 of byte 1 is set.
    ASSERT_TRUE(image.SetPixelRGB(8, 0, 200, 200, 200));
    // Only the pixels' own bits change in the packed bytes.
    EXPECT_EQ(image.GetBits()[0], 0x40);
    EXPECT_EQ(image.GetBits()[1], 0x80);
    EXPECT_EQ(PixelAt(image, 1, 0), (Rgb{250, 240, 230}));
    EXPECT_EQ(PixelAt(image, 2, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(image, 8, 0), (Rgb{250, 240, 230}));
}

// With no palette object present, an index is resolved through the table stored in the raster
// block.
TEST(ImageImpl, PaletteLessIndexRasterReadsColourTable) {
    CImageImpl image;
    image.Create(4, 1, 8, -1);
    image.SetPixelIndex(3, 0, 9); // the standard table's red
    EXPECT_EQ(PixelAt(image, 3, 0), (Rgb{255, 0, 0}));
}

// The type promises a palette but none was created, so there is nothing to match a colour against.
TEST(ImageImpl, PaletteColourTypeWithoutPaletteRefusesColours) {
    CImageImpl image;
    image.Create(1, 1, 8, kColorTypePalette);
    EXPECT_FALSE(image.SetPixelRGB(0, 0, 1, 2, 3));
}

// Creating a palette overwrites the colour table with 16-bit palette indices, 0 to 15 here, the
// form GDI expects for DIB_PAL_COLORS. Code reading bmiColors as RGBQUAD is therefore right only
// before that. The type changes from 0 to 3 at the same time.
TEST(ImageImpl, PalettePutsIndexTableAndPaletteBits) {
    CImageImpl image;
    image.Create(1, 1, 4, -1);
    ASSERT_EQ(image.GetColorType(), 0);
    ASSERT_TRUE(image.SetGreyPalette(16));
    EXPECT_EQ(image.GetColorType(), 3);
    const auto* indices = reinterpret_cast<const WORD*>(image.GetBitmapInfo()->bmiColors);
    for (WORD i = 0; i < 16; ++i)
        EXPECT_EQ(indices[i], i);
    // The grey step is 256 / 16 = 16, so the last entry is 15 * 16 = 240 and not full white.
    EXPECT_EQ(image.GetPalette()->GetEntryColor(15), RGB(240, 240, 240));
}

// A second palette is not refused: the message appears, the call succeeds and the new palette
// takes over. Null green and blue arrays make the entries grey, so 30 becomes (30, 30, 30).
TEST(ImageImpl, SecondPaletteShowsMessageAndReplacesFirst) {
    CScriptedUserInterface userInterface;
    CImageImpl image;
    image.Create(1, 1, 8, -1);
    const BYTE first[1] = {10}, second[2] = {20, 30};
    ASSERT_TRUE(image.CreatePalette(1, first, nullptr, nullptr));
    EXPECT_TRUE(userInterface.Questions().empty());
    ASSERT_TRUE(image.CreatePalette(2, second, nullptr, nullptr));
    ASSERT_EQ(userInterface.Questions().size(), 1u);
    EXPECT_STREQ(userInterface.Questions()[0].text, "CImageImpl::imagePalette already exists!");
    EXPECT_EQ(image.GetPalette()->GetEntryCount(), 2);
    EXPECT_EQ(image.GetPalette()->GetEntryColor(1), RGB(30, 30, 30));
}

// No other entry may share the transparent entry's colour. Entry 0 is white like entry 2, so its
// blue drops to 254; entry 3 already differs and stays as it is. Blue cannot drop below 0, so a
// duplicate of transparent black is raised to (0, 0, 1).
TEST(ImageImpl, TripletPaletteMakesTransparentColourUnique) {
    CImageImpl image;
    image.Create(1, 1, 8, -1);
    image.SetTransparentIndex(2);
    const BYTE triplets[] = {255, 255, 255, 1, 2, 3, 255, 255, 255, 255, 255, 254};
    ASSERT_TRUE(image.SetPaletteRGB(4, triplets));
    EXPECT_EQ(image.GetPalette()->GetEntryColor(0), RGB(255, 255, 254));
    EXPECT_EQ(image.GetPalette()->GetEntryColor(2), RGB(255, 255, 255));
    EXPECT_EQ(image.GetPalette()->GetEntryColor(3), RGB(255, 255, 254));

    CImageImpl blackKey;
    blackKey.Create(1, 1, 8, -1);
    blackKey.SetTransparentIndex(0);
    const BYTE blacks[] = {0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(blackKey.SetPaletteRGB(2, blacks));
    EXPECT_EQ(blackKey.GetPalette()->GetEntryColor(1), RGB(0, 0, 1));
}

TEST(ImageImpl, MoveFromTakesRasterPaletteAndTransparencyAndEmptiesOther) {
    CImageImpl source;
    source.Create(5, 4, 8, -1);
    ASSERT_TRUE(source.SetGreyPalette(256));
    source.SetTransparentIndex(9);
    source.GetBits()[3] = 77;
    // Remembered to prove that the move hands over the same memory instead of copying it.
    const BYTE* bits = source.GetBits();

    CImageImpl target;
    target.Create(1, 1, 24, -1);
    // The target's own 24-bit raster gives way to the source's. The source ends up without raster
    // and palette, so the two objects do not share memory afterwards.
    target.MoveFrom(source);
    EXPECT_EQ(target.GetBits(), bits);
    EXPECT_EQ(target.GetWidth(), 5);
    EXPECT_EQ(target.GetHeight(), 4);
    EXPECT_EQ(target.GetBitCount(), 8);
    EXPECT_EQ(target.GetColorType(), 3);
    EXPECT_EQ(target.GetBytesPerLine(), 8);
    EXPECT_EQ(target.GetTransparentIndex(), 9);
    EXPECT_EQ(target.GetPixelIndex(3, 0), 77);
    ASSERT_NE(target.GetPalette(), nullptr);
    EXPECT_EQ(source.GetBits(), nullptr);
    EXPECT_EQ(source.GetBitmapInfo(), nullptr);
    EXPECT_EQ(source.GetPalette(), nullptr);
}

// Raster and palette go, but the colour type survives and can still be queried.
TEST(ImageImpl, ReleasePixelsKeepsCodecWithoutRaster) {
    CImageImpl image;
    image.Create(2, 2, 8, -1);
    ASSERT_TRUE(image.SetGreyPalette(256));
    image.ReleasePixels();
    EXPECT_EQ(image.GetBits(), nullptr);
    EXPECT_EQ(image.GetBitmapInfo(), nullptr);
    EXPECT_EQ(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetColorType(), 3);
}

TEST(ImageImpl, BaseCodecHasNoFileFormat) {
    CImageImpl image;
    int alphaMode = 0;
    EXPECT_FALSE(image.ReadFile("picture.bmp", alphaMode));
    EXPECT_FALSE(image.WriteFile("picture.bmp", ImageSaveOptions{}));
}

// Pins the memory layout: seven four-byte fields make 28 bytes. Inserting or reordering a field
// breaks this test. The -1 defaults stand for a format or transparent index that was not chosen.
TEST(ImageImpl, SaveOptionsAreSevenWordsInOrder) {
    ImageSaveOptions options;
    EXPECT_EQ(sizeof(options), 28u);
    EXPECT_EQ(offsetof(ImageSaveOptions, format), 0u);
    EXPECT_EQ(offsetof(ImageSaveOptions, jpegQuality), 4u);
    EXPECT_EQ(offsetof(ImageSaveOptions, transparentIndex), 16u);
    EXPECT_EQ(offsetof(ImageSaveOptions, backgroundIndex), 20u);
    EXPECT_EQ(offsetof(ImageSaveOptions, transparentColor), 24u);
    EXPECT_EQ(options.format, -1);
    EXPECT_EQ(options.transparentIndex, -1);
}

// A 32-bit memory canvas, device row 0 at the top.
class Canvas {
public:
    Canvas(int width, int height, COLORREF fill) : m_width(width), m_height(height) {
        m_dc.CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        // A positive height makes the bitmap bottom-up, so its first row in memory is the lowest
        // on the canvas. At depends on that.
        info.bmiHeader = {40, width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        m_section = ::CreateDIBSection(m_dc.GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<BYTE*>(bits);
        // Drawing on the context now lands in m_bits. The bitmap selected before is kept so that
        // the destructor can put it back.
        m_previous = ::SelectObject(m_dc.GetSafeHdc(), m_section);
        // Bytes are stored blue, green, red; the fourth byte of each pixel is left alone.
        for (int n = 0; n < width * height; ++n) {
            m_bits[n * 4] = GetBValue(fill);
            m_bits[n * 4 + 1] = GetGValue(fill);
            m_bits[n * 4 + 2] = GetRValue(fill);
        }
    }
    // The section has to be deselected before it is deleted, because GDI does not delete a bitmap
    // properly while a context holds it. The context goes last.
    ~Canvas() {
        ::SelectObject(m_dc.GetSafeHdc(), m_previous);
        ::DeleteObject(m_section);
        m_dc.DeleteDC();
    }
    CDC* Dc() { return &m_dc; }
    // Flips y, as callers count from the top. On a 4 x 4 canvas, (1, 1) is pixel (4 - 1 - 1) * 4 +
    // 1 = 9, at byte 36. Coordinates are not checked.
    Rgb At(int x, int y) const {
        const BYTE* pixel = m_bits + (size_t(m_height - 1 - y) * m_width + x) * 4;
        return {pixel[2], pixel[1], pixel[0]};
    }

private:
    CDC m_dc;
    int m_width;
    int m_height;
    HBITMAP m_section = nullptr;
    HGDIOBJ m_previous = nullptr;
    // Points into memory owned by m_section and becomes invalid once that is deleted.
    BYTE* m_bits = nullptr;
};

// A missing raster counts as failure, but a missing target does not: both a null context and a CDC
// with no handle attached give success.
TEST(ImageImplDraw, WithoutRasterDrawsNothingAndWithoutContextSucceeds) {
    CImageImpl empty;
    Canvas canvas(2, 2, RGB(0, 0, 0));
    EXPECT_FALSE(empty.StretchDraw(canvas.Dc(), 0, 0, -1, -1, 0, 0, -1, -1, 0, FALSE));
    EXPECT_FALSE(empty.DrawDirect(canvas.Dc(), 0, 0, -1, -1, 0, 0));
    CImageImpl image;
    image.Create(1, 1, 24, -1);
    EXPECT_TRUE(image.StretchDraw(nullptr, 0, 0, -1, -1, 0, 0, -1, -1, 0, FALSE));
    CDC detached;
    EXPECT_TRUE(image.DrawDirect(&detached, 0, 0, -1, -1, 0, 0));
}

// At offset (1, 1) the picture covers canvas pixels 1 to 2 in both directions. The corners (0, 0)
// and (3, 3) must keep the fill, which shows that nothing is drawn outside or scaled.
TEST(ImageImplDraw, DirectDrawCopiesRasterUnscaled) {
    CImageImpl image;
    image.Create(2, 2, 24, -1);
    image.SetPixelRGB(0, 1, 255, 0, 0); // top left
    image.SetPixelRGB(1, 0, 0, 0, 255); // bottom right
    Canvas canvas(4, 4, RGB(0, 255, 0));
    ASSERT_TRUE(image.DrawDirect(canvas.Dc(), 1, 1, -1, -1, 0, 0));
    EXPECT_EQ(canvas.At(1, 1), (Rgb{255, 0, 0}));
    EXPECT_EQ(canvas.At(2, 2), (Rgb{0, 0, 255}));
    EXPECT_EQ(canvas.At(0, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(canvas.At(3, 3), (Rgb{0, 255, 0}));
}

// Going from 2 x 1 to 4 x 2 doubles both sides, so columns 0 and 1 show the red pixel, columns 2
// and 3 the blue one.
TEST(ImageImplDraw, StretchDrawScalesPalettePicture) {
    CImageImpl image;
    image.Create(2, 1, 8, -1);
    const BYTE reds[2] = {255, 0}, greens[2] = {0, 0}, blues[2] = {0, 255};
    ASSERT_TRUE(image.CreatePalette(2, reds, greens, blues));
    image.SetPixelIndex(1, 0, 1);
    Canvas canvas(4, 2, RGB(0, 0, 0));
    // Once an image has a palette its table holds indices, which GDI resolves through the palette
    // selected in the target context.
    canvas.Dc()->SelectPalette(image.GetPalette(), FALSE);
    ASSERT_TRUE(image.StretchDraw(canvas.Dc(), 0, 0, 4, 2, 0, 0, -1, -1, 0, FALSE));
    EXPECT_EQ(canvas.At(0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(canvas.At(1, 1), (Rgb{255, 0, 0}));
    EXPECT_EQ(canvas.At(2, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(canvas.At(3, 1), (Rgb{0, 0, 255}));
}

TEST(ImageImplDraw, TransparentIndexKeepsTargetAndRestoresPictureAndPalette) {
    // As a GIF reader leaves it: the transparent entry pure black.
    CImageImpl image;
    image.Create(3, 1, 8, -1);
    const BYTE reds[3] = {0, 200, 250}, greens[3] = {0, 0, 250}, blues[3] = {0, 0, 250};
    ASSERT_TRUE(image.CreatePalette(3, reds, greens, blues));
    image.SetTransparentIndex(0);
    image.SetPixelIndex(1, 0, 1);
    image.SetPixelIndex(2, 0, 2);
    Canvas canvas(3, 1, RGB(0, 100, 0));
    canvas.Dc()->SelectPalette(image.GetPalette(), FALSE);
    ASSERT_TRUE(image.StretchDraw(canvas.Dc(), 0, 0, -1, -1, 0, 0, -1, -1, 0, FALSE));
    // Pixel 0 has the transparent index, so the canvas green shows through instead of the entry's
    // black.
    EXPECT_EQ(canvas.At(0, 0), (Rgb{0, 100, 0}));
    EXPECT_EQ(canvas.At(1, 0), (Rgb{200, 0, 0}));
    EXPECT_EQ(canvas.At(2, 0), (Rgb{250, 250, 250}));
    // Drawing must leave no trace in the picture: indices and palette colours have to read the
    // same as before the call.
    EXPECT_EQ(image.GetPixelIndex(0, 0), 0);
    EXPECT_EQ(image.GetPixelIndex(2, 0), 2);
    EXPECT_EQ(image.GetPalette()->GetEntryColor(2), RGB(250, 250, 250));
}

// With alpha 255 the red of 200 replaces the white canvas completely. The final TRUE inverts alpha
// to 0, so the pixel contributes nothing and the canvas stays white.
TEST(ImageImplDraw, AlphaPictureBlendsPremultipliedAndCanInvertAlpha) {
    CImageImpl image;
    image.Create(1, 1, 32, -1);
    BYTE* pixel = image.GetBits();
    pixel[2] = 200; // red
    pixel[3] = 255;
    Canvas opaque(1, 1, RGB(255, 255, 255));
    ASSERT_TRUE(image.StretchDraw(opaque.Dc(), 0, 0, -1, -1, 0, 0, -1, -1, 0, FALSE));
    EXPECT_EQ(opaque.At(0, 0), (Rgb{200, 0, 0}));

    Canvas inverted(1, 1, RGB(255, 255, 255));
    ASSERT_TRUE(image.StretchDraw(inverted.Dc(), 0, 0, -1, -1, 0, 0, -1, -1, 0, TRUE));
    EXPECT_EQ(inverted.At(0, 0), (Rgb{255, 255, 255}));
    // Multiplying by the inverted alpha would turn 200 into 0, so the raster must not be where
    // that result is stored.
    EXPECT_EQ(pixel[2], 200) << "the raster itself stays straight";
}

TEST(ImageImplDraw, BitmapCodecReadsPlatformBitmapThroughScreen) {
    BITMAPINFO info{};
    info.bmiHeader = {40, 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP section = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    auto* pixels = static_cast<BYTE*>(bits);
    // The section is bottom-up with 8 bytes per row: byte 2 is the red of the bottom-left pixel,
    // and byte 12 begins the second pixel of the upper row.
    pixels[2] = 123;     // bottom-left red
    pixels[12 + 0] = 45; // top-right blue
    CImageBMP image(section);
    ::DeleteObject(section);
    // The section has already been deleted at this point, so the checks pass only if the codec
    // holds its own copy of the pixels.
    ASSERT_NE(image.GetBits(), nullptr);
    EXPECT_EQ(image.GetBitCount(), 32);
    EXPECT_EQ(image.GetColorType(), 6);
    EXPECT_EQ(PixelAt(image, 0, 0), (Rgb{123, 0, 0}));
    EXPECT_EQ(PixelAt(image, 1, 1), (Rgb{0, 0, 45}));
}

} // namespace
