// Reading on first use, giving pixels back on a page change, and saving
// under another name and format.
#include "imaging/ImageTableTestSupport.h"

#include "imaging/ImageBMP.h"
#include "imaging/ImageGIF.h"
#include "imaging/ImagePNG.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using namespace ImageTableTesting;

// 2 x 1, 24 bits: the given colour, then black.
Bytes SmallBitmap(BYTE red, BYTE green, BYTE blue) {
    // Bitmap pixels are stored blue, green, red, and a row is padded to a multiple of four: 2 x 3
    // = 6 bytes of colour plus 2 zeros.
    return BitmapFile(2, 1, 24, {}, {blue, green, red, 0, 0, 0, 0, 0});
}

// 3 x 2 palette PNG: top row 0 1 2, bottom row 2 1 0.
Bytes PalettePng() {
    // Index 0 is red, 1 is (0, 128, 0) and 2 is (10, 20, 30). PNG rows run from the top, while
    // ColourAt takes y from the bottom, so the first row here is y = 1.
    return PngFile(3, 2, 8, 3, {{0, 1, 2}, {2, 1, 0}},
                   {PngChunk("PLTE", {255, 0, 0, 0, 128, 0, 10, 20, 30})});
}

// The size test comes first because std::equal would otherwise run past the end of a short file.
// Casting the expected char to BYTE matters where char is signed: '\x89' would be negative and
// never equal the byte 137.
bool StartsWith(const Bytes& bytes, const std::string& text) {
    return bytes.size() >= text.size() &&
           std::equal(text.begin(), text.end(), bytes.begin(),
                      [](char expected, BYTE actual) { return BYTE(expected) == actual; });
}

TEST_F(ImageTableTest, DeferredPictureIsReadOnFirstUse) {
    const std::string path = PathOf("late.bmp");
    // TRUE as the third argument defers the read. The constructor then just keeps the path, and
    // asking for HasPixels or GetWidth does not start the load.
    CImage image(path.c_str(), -1, TRUE, FALSE);
    EXPECT_TRUE(image.IsLoadPending());
    EXPECT_FALSE(image.HasPixels());
    EXPECT_EQ(image.GetWidth(), 0);
    // The file appears only after the image was made: nothing was read yet.
    WriteFile("late.bmp", SmallBitmap(10, 20, 30));
    // IsLoaded is more than a query: on a pending picture it reads the file, and the pending state
    // ends whether or not that works.
    ASSERT_TRUE(image.IsLoaded());
    EXPECT_FALSE(image.IsLoadPending());
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(ColourAt(image, 0, 0), (Rgb{10, 20, 30}));
    EXPECT_EQ(image.GetFormatCode(), CImage::kFormatBMP);
}

TEST_F(ImageTableTest, UndeferredPictureIsReadAtOnce) {
    const std::string path = WriteFile("now.bmp", SmallBitmap(1, 2, 3));
    CImage image(path.c_str(), -1, FALSE, FALSE);
    EXPECT_FALSE(image.IsLoadPending());
    EXPECT_TRUE(image.HasPixels());
    EXPECT_TRUE(image.LoadFile(nullptr, -1, FALSE)); // the stored path again
}

TEST_F(ImageTableTest, MissingFileFailsOnceUntilPixelsAreReleased) {
    const std::string path = PathOf("missing.bmp");
    CImage image(path.c_str(), -1, TRUE, FALSE);
    // The failed read clears both the format code and the pending state, which is what stops later
    // calls from trying the disk again.
    EXPECT_FALSE(image.IsLoaded());
    EXPECT_EQ(image.GetFormatCode(), CImage::kFormatNone);
    EXPECT_FALSE(image.IsLoadPending());

    // No new attempt on the next use, even though the file is there now.
    WriteFile("missing.bmp", SmallBitmap(5, 6, 7));
    EXPECT_FALSE(image.IsLoaded());

    // The next page change marks it pending again and the file is read.
    EXPECT_EQ(ReleaseAllImagePixels(), 1);
    // The count of 1 shows that a picture which failed to load is also marked, though it had no
    // pixels to give back.
    EXPECT_TRUE(image.IsLoadPending());
    ASSERT_TRUE(image.IsLoaded());
    EXPECT_EQ(image.GetFormatCode(), CImage::kFormatBMP);
    EXPECT_EQ(ColourAt(image, 0, 0), (Rgb{5, 6, 7}));
}

TEST_F(ImageTableTest, ReleasedPixelsAreReadAgainFromTheFile) {
    const std::string path = WriteFile("page.bmp", SmallBitmap(50, 60, 70));
    auto* loaded = new CImage(path.c_str(), -1, FALSE, FALSE);
    auto* pending = new CImage(path.c_str(), -1, TRUE, FALSE);
    auto* inMemory = new CImage();
    inMemory->Create(1, 1, 24, -1);
    inMemory->SetPixelRGB(0, 0, 9, 9, 9);
    // There is no codec for XPM, so this picture has a path but cannot be read. It must not be
    // marked pending or counted below.
    auto* noCodec = new CImage("a.xpm", -1, FALSE, FALSE);

    // Only the loaded picture with a file gives its pixels back; the one
    // made in memory could not get them back and keeps them.
    EXPECT_EQ(ReleaseAllImagePixels(), 1);
    EXPECT_TRUE(loaded->IsLoadPending());
    EXPECT_FALSE(loaded->HasPixels());
    EXPECT_EQ(loaded->GetPalette(), nullptr);
    EXPECT_TRUE(pending->IsLoadPending());
    EXPECT_FALSE(inMemory->IsLoadPending());
    EXPECT_EQ(ColourAt(*inMemory, 0, 0), (Rgb{9, 9, 9}));
    EXPECT_FALSE(noCodec->IsLoadPending());
    // The loaded picture is pending by now, so a second release finds nothing to do.
    EXPECT_EQ(ReleaseAllImagePixels(), 0);

    // New colours in the same file prove that the pixels come from disk and not from a copy kept
    // in memory.
    WriteFile("page.bmp", SmallBitmap(80, 90, 100));
    ASSERT_TRUE(loaded->IsLoaded());
    EXPECT_EQ(ColourAt(*loaded, 0, 0), (Rgb{80, 90, 100}));
}

TEST_F(ImageTableTest, ReleasedPalettePictureComesBackWithItsPalette) {
    const std::string path = WriteFile("palette.png", PalettePng());
    CImage image(path.c_str(), -1, FALSE, FALSE);
    ASSERT_NE(image.GetPalette(), nullptr);
    EXPECT_EQ(ReleaseAllImagePixels(), 1);
    // The palette goes away together with the pixels. A pointer taken from GetPalette before a
    // release must not be used after it; fetch it again once the picture is loaded.
    EXPECT_EQ(image.GetPalette(), nullptr);
    ASSERT_TRUE(image.IsLoaded());
    ASSERT_NE(image.GetPalette(), nullptr);
    EXPECT_EQ(ColourAt(image, 0, 1), (Rgb{255, 0, 0}));
}

TEST_F(ImageTableTest, ImageOptionFlagReadsAlphaAsStored) {
    // Alpha zero everywhere: read as opaque unless alpha is taken as stored.
    const Bytes png = PngFile(1, 1, 8, 6, {{10, 20, 30, 0}});
    const std::string path = WriteFile("clear.png", png);
    CImage plain(path.c_str(), -1, FALSE, FALSE);
    ASSERT_TRUE(plain.IsLoaded());
    // Pixels lie in memory as blue, green, red, alpha, so byte 3 is the alpha of the single pixel.
    EXPECT_EQ(plain.GetBits()[3], 255);

    // The flag is global and takes effect when a file is read, so it is set after the first
    // picture has been loaded and before the second one is made.
    CQELMain::SetGlobalFlags(kGlobalImageOption, kGlobalImageOption);
    CImage asStored(path.c_str(), -1, FALSE, FALSE);
    ASSERT_TRUE(asStored.IsLoaded());
    EXPECT_EQ(asStored.GetBits()[3], 0);
}

TEST_F(ImageTableTest, SavingPngUnderGifNameMovesTheRasterToAGifCodec) {
    const std::string source = WriteFile("source.png", PalettePng());
    CImage image(source.c_str(), -1, TRUE, FALSE);
    ASSERT_TRUE(image.IsLoaded());
    const Rgb before = ColourAt(image, 2, 0);

    const std::string target = PathOf("copy.gif");
    // A successful save also changes the picture itself: codec, format code and path switch to the
    // new file while the raster stays in memory.
    ASSERT_TRUE(image.SaveAs(target.c_str(), ImageSaveOptions{}));
    EXPECT_NE(dynamic_cast<CImageGIF*>(image.GetCodec()), nullptr);
    EXPECT_EQ(image.GetFormatCode(), CImage::kFormatGIF);
    EXPECT_EQ(image.GetPath(), target);
    EXPECT_TRUE(image.HasPixels());
    EXPECT_EQ(ColourAt(image, 2, 0), before);
    // Without a transparent index the writer uses the older signature; the transparency test below
    // gets GIF89a.
    EXPECT_TRUE(StartsWith(ReadFile(target), "GIF87a"));

    // The picture now comes back from its new file.
    EXPECT_EQ(ReleaseAllImagePixels(), 1);
    ASSERT_TRUE(image.IsLoaded());
    EXPECT_EQ(ColourAt(image, 2, 0), before);
}

TEST_F(ImageTableTest, FormatWordOverridesTheExtension) {
    CImage image(WriteFile("a.bmp", SmallBitmap(1, 2, 3)).c_str(), -1, FALSE, FALSE);
    CImageImpl* bitmapCodec = image.GetCodec();
    ImageSaveOptions options;
    // The extension .dat does not say PNG, so the format has to come from this word.
    options.format = CImage::kFormatPNG;
    const std::string target = PathOf("picture.dat");
    ASSERT_TRUE(image.SaveAs(target.c_str(), options));
    EXPECT_NE(image.GetCodec(), bitmapCodec);
    EXPECT_EQ(image.GetFormatCode(), CImage::kFormatPNG);
    EXPECT_TRUE(StartsWith(ReadFile(target), "\x89PNG"));
    EXPECT_EQ(ReleaseAllImagePixels(), 1);
    // The reload works from picture.dat as well, so the chosen format still holds after the save
    // although the name does not show it.
    ASSERT_TRUE(image.IsLoaded());
    EXPECT_EQ(ColourAt(image, 0, 0), (Rgb{1, 2, 3}));
}

TEST_F(ImageTableTest, SavingInTheSameFormatKeepsTheCodec) {
    CImage image(WriteFile("a.bmp", SmallBitmap(1, 2, 3)).c_str(), -1, FALSE, FALSE);
    CImageImpl* codec = image.GetCodec();
    // The upper-case extension still counts as BMP, so no new codec is needed.
    ASSERT_TRUE(image.SaveAs(PathOf("b.BMP").c_str(), ImageSaveOptions{}));
    EXPECT_EQ(image.GetCodec(), codec);
    EXPECT_EQ(ReadFile(PathOf("b.BMP")), ReadFile(PathOf("a.bmp")));
}

TEST_F(ImageTableTest, TransparencyWordsReachTheGifWriter) {
    CImage image(WriteFile("p.png", PalettePng()).c_str(), -1, FALSE, FALSE);
    ImageSaveOptions options;
    options.transparentIndex = 2;
    options.backgroundIndex = 1;
    const std::string target = PathOf("t.gif");
    ASSERT_TRUE(image.SaveAs(target.c_str(), options));
    const Bytes written = ReadFile(target);
    ASSERT_TRUE(StartsWith(written, "GIF89a"));
    // The signature takes 6 bytes, width and height 4 and the flags 1, which puts the background
    // index at offset 11.
    EXPECT_EQ(written[11], 1); // background index
    // A graphic control extension: 0x21 0xF9 opens it, 4 is its size, flag 1 turns transparency
    // on, two bytes hold the delay, 2 is the transparent index and 0 ends the block.
    const Bytes control = {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x02, 0x00};
    EXPECT_NE(std::search(written.begin(), written.end(), control.begin(), control.end()),
              written.end());
}

TEST_F(ImageTableTest, TransparentColourWordReachesThePngWriter) {
    CImage image(WriteFile("c.bmp", SmallBitmap(1, 2, 3)).c_str(), -1, FALSE, FALSE);
    ImageSaveOptions options;
    options.transparentIndex = 0;
    options.transparentColor = RGB(1, 2, 3);
    const std::string target = PathOf("c.png");
    ASSERT_TRUE(image.SaveAs(target.c_str(), options));
    const Bytes written = ReadFile(target);
    // For a 24-bit picture tRNS holds a colour, not an index, as three 16-bit numbers with the
    // high byte first: 1, 2, 3 become 0 1, 0 2, 0 3.
    const Bytes chunk = PngChunk("tRNS", {0, 1, 0, 2, 0, 3});
    EXPECT_NE(std::search(written.begin(), written.end(), chunk.begin(), chunk.end()),
              written.end());
}

TEST_F(ImageTableTest, QualityWordReachesTheJpegWriter) {
    CImage image;
    image.Create(32, 32, 24, -1);
    // The pattern changes from pixel to pixel, so that quality has detail to drop; a flat picture
    // could give files of nearly the same size. The largest value is 31 x 8 = 248, which fits a
    // BYTE.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.SetPixelRGB(x, y, BYTE(x * 8), BYTE(y * 8), BYTE((x ^ y) * 8));
    ImageSaveOptions low;
    low.jpegQuality = 10;
    ASSERT_TRUE(image.SaveAs(PathOf("low.jpg").c_str(), low));
    ImageSaveOptions high;
    high.jpegQuality = 100;
    ASSERT_TRUE(image.SaveAs(PathOf("high.jpg").c_str(), high));
    EXPECT_LT(ReadFile(PathOf("low.jpg")).size(), ReadFile(PathOf("high.jpg")).size());
}

TEST_F(ImageTableTest, FailedSaveLeavesThePictureAsItWas) {
    const std::string source = WriteFile("colour.bmp", SmallBitmap(7, 8, 9));
    CImage image(source.c_str(), -1, FALSE, FALSE);
    CImageImpl* codec = image.GetCodec();

    struct Attempt {
        std::string path;
        int32_t format;
    };
    // The attempts run one after another on the same picture, so damage done by one failure would
    // also show in the next. A format of -1 leaves the choice to the extension.
    const Attempt attempts[] = {
        {PathOf("x.xpm"), -1},               // no codec for the format
        {PathOf("x.tif"), -1},               // no format at all
        {PathOf("deep.gif"), -1},            // GIF holds 8 bits or fewer
        {PathOf("absent/folder/x.png"), -1}, // the file cannot be made
        {PathOf("absent/folder/x.bmp"), -1}, // same format, cannot be made
        {PathOf("x.png"), 3},                // XPM asked by the format word
    };
    for (const Attempt& attempt : attempts) {
        ImageSaveOptions options;
        options.format = attempt.format;
        EXPECT_FALSE(image.SaveAs(attempt.path.c_str(), options)) << attempt.path;
        EXPECT_EQ(image.GetCodec(), codec) << attempt.path;
        EXPECT_EQ(image.GetPath(), source) << attempt.path;
        EXPECT_EQ(image.GetFormatCode(), CImage::kFormatBMP) << attempt.path;
        ASSERT_TRUE(image.HasPixels()) << attempt.path;
        EXPECT_EQ(ColourAt(image, 0, 0), (Rgb{7, 8, 9})) << attempt.path;
    }
    // With no codec the save is refused before a file is created.
    EXPECT_FALSE(std::filesystem::exists(PathOf("x.xpm")));

    CImage empty;
    EXPECT_FALSE(empty.SaveAs(PathOf("e.bmp").c_str(), ImageSaveOptions{}));
    // SaveAs does not start a deferred load: it fails here although the source file exists. Call
    // IsLoaded first, as the GIF test above does.
    CImage pending(source.c_str(), -1, TRUE, FALSE);
    EXPECT_FALSE(pending.SaveAs(PathOf("p.bmp").c_str(), ImageSaveOptions{}));
}

} // namespace
