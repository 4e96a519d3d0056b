/*
 * Exercises the image table and the operations an image passes on to its codec. Images enter the
 * table as they are constructed and leave it as they are destroyed, so the tests compare places
 * and counts after each step. The later tests turn to pictures: a path or Create picks the codec,
 * and pixels, palettes, quantizing and platform bitmaps are then checked through the CImage calls.
 * Pictures come from paths that need no file, from byte-built files or from Create. Images on the
 * heap belong to the table's clean-up, while those on the stack give up their place at the end of
 * their scope.
 */
#include "imaging/ImageTableTestSupport.h"

#include "imaging/ImageBMP.h"
#include "imaging/ImageGIF.h"
#include "imaging/ImageJPG.h"
#include "imaging/ImagePNG.h"
#include "imaging/ImagePalette.h"

#include <memory>
#include <vector>

namespace {

using namespace ImageTableTesting;

TEST_F(ImageTableTest, ImagesTakeConsecutivePlacesFromZero) {
    auto* first = new CImage();
    auto* second = new CTempImage();
    EXPECT_EQ(CImage::GetCount(), 2);
    EXPECT_EQ(CImage::GetAt(0), first);
    EXPECT_EQ(CImage::GetAt(1), second);
    EXPECT_EQ(first->GetRegistryIndex(), 0);
    EXPECT_EQ(second->GetRegistryIndex(), 1);
    EXPECT_TRUE(first->IsRegistered());
    // Places run from 0 to GetCount() - 1; an index on either side of that range answers null, so
    // a caller may probe without checking the count.
    EXPECT_EQ(CImage::GetAt(2), nullptr);
    EXPECT_EQ(CImage::GetAt(-1), nullptr);
    EXPECT_EQ(first->GetFormatCode(), CImage::kFormatNone);
    EXPECT_EQ(first->GetCodec(), nullptr);
    EXPECT_EQ(first->GetPath(), nullptr);
    EXPECT_STREQ(second->GetRuntimeClass()->m_lpszClassName, "CTempImage");
    EXPECT_TRUE(second->IsKindOf(RUNTIME_CLASS(CImage)));
}

// Places have no gaps: whatever stood behind a deleted image moves down by one. A stored registry
// index is therefore good only until the next deletion.
TEST_F(ImageTableTest, DeletingAnImageRenumbersTheLaterOnes) {
    std::vector<CImage*> images;
    for (int i = 0; i < 6; ++i)
        images.push_back(new CImage());
    // With six images, removing place 3 moves the images from 4 and 5 to 3 and 4 and leaves 0 to 2
    // alone. images[3] dangles from here on, so the checks below skip it.
    delete images[3];
    ASSERT_EQ(CImage::GetCount(), 5);
    EXPECT_EQ(CImage::GetAt(3), images[4]);
    EXPECT_EQ(CImage::GetAt(4), images[5]);
    EXPECT_EQ(images[4]->GetRegistryIndex(), 3);
    EXPECT_EQ(images[5]->GetRegistryIndex(), 4);
    EXPECT_EQ(CImage::GetAt(5), nullptr);
    EXPECT_EQ(images[2]->GetRegistryIndex(), 2);
}

TEST_F(ImageTableTest, FullTableLeavesRegularImagesPlacelessButTemporaryOnesGetTenMore) {
    for (int i = 0; i < CImage::kTableCapacity; ++i)
        new CImage();
    ASSERT_EQ(CImage::GetCount(), 2500);

    // With 2500 images in place, this constructor call finds no room. The image then takes over
    // nothing from its arguments: no path, format or codec, although the same kind of path gives
    // the temporaries below a codec.
    CImage placeless(PathOf("a.png").c_str(), -1, FALSE, FALSE);
    EXPECT_FALSE(placeless.IsRegistered());
    // An unplaced image answers 0, which is also the index of the first placed image. Only
    // IsRegistered tells the two apart.
    EXPECT_EQ(placeless.GetRegistryIndex(), 0);
    EXPECT_EQ(placeless.GetCodec(), nullptr);
    EXPECT_EQ(placeless.GetPath(), nullptr);
    EXPECT_EQ(placeless.GetFormatCode(), CImage::kFormatNone);
    EXPECT_FALSE(placeless.IsLoaded());
    EXPECT_EQ(CImage::GetCount(), 2500);

    std::vector<std::unique_ptr<CTempImage>> temporaries;
    // Temporary images may go past the regular limit, taking places 2500 to 2509. The eleventh
    // one, made after the loop, gets none and the count stays at 2510.
    for (int i = 0; i < CImage::kTemporaryExtra; ++i) {
        temporaries.push_back(std::make_unique<CTempImage>(PathOf("a.png").c_str(), -1, TRUE));
        EXPECT_TRUE(temporaries.back()->IsRegistered());
        EXPECT_EQ(temporaries.back()->GetRegistryIndex(), 2500 + i);
        EXPECT_NE(temporaries.back()->GetCodec(), nullptr);
    }
    CTempImage beyond;
    EXPECT_FALSE(beyond.IsRegistered());
    EXPECT_EQ(CImage::GetCount(), 2510);

    // The vector frees the temporaries it owns before DeleteAllImages runs, so that call meets
    // just the heap images of the first loop. The two stack images hold no place and are not
    // affected by it.
    temporaries.clear();
    EXPECT_EQ(CImage::GetCount(), 2500);
    DeleteAllImages();
    EXPECT_EQ(CImage::GetCount(), 0);
}

TEST_F(ImageTableTest, CheckTableRoomNeverTakesThePlaceOfAPlacedImage) {
    // This image takes place 0, and the loop starts at 1 so that the table ends up exactly full
    // with 2500 images.
    auto* placed = new CImage(PathOf("a.png").c_str(), -1, TRUE, FALSE);
    for (int i = 1; i < CImage::kTableCapacity; ++i)
        new CImage();
    // The argument selects the limit: FALSE asks about the regular 2500 places, which are used up,
    // and TRUE about the extra temporary ones, which are still free. A refusal must leave an image
    // that already has its place, and its codec, untouched.
    EXPECT_FALSE(placed->CheckTableRoom(FALSE));
    EXPECT_TRUE(placed->IsRegistered());
    EXPECT_EQ(placed->GetRegistryIndex(), 0);
    EXPECT_NE(placed->GetCodec(), nullptr);
    EXPECT_TRUE(placed->CheckTableRoom(TRUE));
}

TEST_F(ImageTableTest, ResetDeletesEveryImage) {
    new CImage();
    new CTempImage();
    CQELMain::ResetProject(1);
    EXPECT_EQ(CImage::GetCount(), 0);
    // Numbering starts again at 0 after a reset; a leftover counter would put this image elsewhere
    // and make GetAt(0) null.
    new CImage();
    EXPECT_EQ(CImage::GetAt(0)->GetRegistryIndex(), 0);
}

TEST_F(ImageTableTest, ClearImageUseFlagsClearsEveryPublishedMark) {
    auto* first = new CImage();
    auto* second = new CImage();
    first->SetPublishedMark(1);
    second->SetPublishedMark(1);
    ClearImageUseFlags();
    EXPECT_EQ(first->GetPublishedMark(), 0u);
    EXPECT_EQ(second->GetPublishedMark(), 0u);
}

struct FormatCase {
    const char* path;
    int32_t format;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the namespace of
// FormatCase. Failures then show the path instead of raw bytes.
void PrintTo(const FormatCase& format, std::ostream* out) {
    *out << format.path;
}

class ImageFormatTable : public ImageTableTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ImageFormatTable, ExtensionSelectsFormatWithoutRegardToCase) {
    EXPECT_EQ(CImage::GetFormatFromPath(GetParam().path), GetParam().format);
}

// The format is -1 wherever no known extension matches in full: "a.pngx" is too long and "a.bm"
// too short. In "folder.png\\a" the dot belongs to the folder, so the file itself has no
// extension.
INSTANTIATE_TEST_SUITE_P(
    Paths, ImageFormatTable,
    ::testing::Values(FormatCase{"C:\\Pictures\\a.bmp", 0}, FormatCase{"a.JPG", 1},
                      FormatCase{"/pictures/a.jpeg", 1}, FormatCase{"a.Gif", 2},
                      FormatCase{"a.xpm", 3}, FormatCase{"a.PNG", 4}, FormatCase{"a.tif", -1},
                      FormatCase{"a", -1}, FormatCase{"a.", -1}, FormatCase{"folder.png\\a", -1},
                      FormatCase{"a.pngx", -1}, FormatCase{"a.bm", -1}, FormatCase{"", -1}));

// None of these files exists; the codec has to follow from the name or the given format alone. A
// dynamic_cast of a null codec is null too, so each check also proves that a codec was made.
TEST_F(ImageTableTest, PathConstructorMakesTheCodecOfTheFormat) {
    CImage bitmap("a.bmp", -1, TRUE, FALSE);
    CImage jpeg("a.JPG", -1, TRUE, FALSE);
    CImage jpegLong("a.jpeg", -1, TRUE, FALSE);
    CImage gif("a.gif", -1, TRUE, FALSE);
    CImage png("a.png", -1, TRUE, FALSE);
    // A format other than -1 overrides the extension, which for ".dat" would select nothing.
    CImage forced("a.dat", CImage::kFormatPNG, TRUE, FALSE);
    EXPECT_NE(dynamic_cast<CImageBMP*>(bitmap.GetCodec()), nullptr);
    EXPECT_NE(dynamic_cast<CImageJPG*>(jpeg.GetCodec()), nullptr);
    EXPECT_NE(dynamic_cast<CImageJPG*>(jpegLong.GetCodec()), nullptr);
    EXPECT_NE(dynamic_cast<CImageGIF*>(gif.GetCodec()), nullptr);
    EXPECT_NE(dynamic_cast<CImagePNG*>(png.GetCodec()), nullptr);
    EXPECT_NE(dynamic_cast<CImagePNG*>(forced.GetCodec()), nullptr);
    EXPECT_EQ(forced.GetFormatCode(), CImage::kFormatPNG);
    EXPECT_TRUE(png.IsLoadPending());
}

// Knowing a format and having a codec for it are separate: ".xpm" yields a format code and keeps
// its path but has no codec, while ".tif" yields neither code nor codec. Loading then fails with
// FALSE.
TEST_F(ImageTableTest, ExtensionsWithoutCodecLeaveTheImageWithoutOne) {
    CImage xpm("a.xpm", -1, FALSE, FALSE);
    EXPECT_EQ(xpm.GetFormatCode(), CImage::kFormatXPM);
    EXPECT_EQ(xpm.GetCodec(), nullptr);
    EXPECT_STREQ(xpm.GetPath(), "a.xpm");
    CImage tif("a.tif", -1, FALSE, FALSE);
    EXPECT_EQ(tif.GetFormatCode(), CImage::kFormatNone);
    EXPECT_EQ(tif.GetCodec(), nullptr);
    EXPECT_FALSE(tif.LoadFile(nullptr, -1, FALSE));
    CImage none;
    EXPECT_FALSE(none.LoadFile(nullptr, -1, FALSE));
    EXPECT_FALSE(none.LoadFile("", -1, FALSE));
}

// Both the backslash and the slash end a folder name, whatever the platform. An image without a
// path answers null, not an empty string.
TEST_F(ImageTableTest, FileNameIsTheLastPathComponent) {
    CImage windows("C:\\Sites\\pics\\logo.gif", -1, TRUE, FALSE);
    EXPECT_STREQ(windows.GetFileName(), "logo.gif");
    CImage native("/home/user/pics/photo.png", -1, TRUE, FALSE);
    EXPECT_STREQ(native.GetFileName(), "photo.png");
    CImage bare("plain.bmp", -1, TRUE, FALSE);
    EXPECT_STREQ(bare.GetFileName(), "plain.bmp");
    CImage none;
    EXPECT_EQ(none.GetFileName(), nullptr);
}

TEST_F(ImageTableTest, CreateWithoutCodecMakesAnInMemoryBitmap) {
    CImage image("old.png", -1, TRUE, FALSE);
    CImage fresh;
    // The colour type -1 leaves the choice to the depth: 24 bits become true colour here, and 8
    // bits a palette in the palette test.
    fresh.Create(3, 2, 24, -1);
    EXPECT_NE(dynamic_cast<CImageBMP*>(fresh.GetCodec()), nullptr);
    EXPECT_EQ(fresh.GetFormatCode(), CImage::kFormatBMP);
    EXPECT_EQ(fresh.GetPath(), nullptr);
    EXPECT_TRUE(fresh.IsLoaded());
    EXPECT_EQ(fresh.GetWidth(), 3);
    EXPECT_EQ(fresh.GetHeight(), 2);
    EXPECT_EQ(fresh.GetBitCount(), 24);
    // Rows are padded to a multiple of four bytes: 3 pixels of 3 bytes make 9, rounded up to 12.
    EXPECT_EQ(fresh.GetBytesPerLine(), 12);
    EXPECT_EQ(fresh.GetColorType(), kColorTypeColor);
    EXPECT_NE(fresh.GetBits(), nullptr);
    EXPECT_NE(fresh.GetBitmapInfo(), nullptr);
    // An image that has a codec keeps it and its path.
    image.Create(1, 1, 8, -1);
    EXPECT_NE(dynamic_cast<CImagePNG*>(image.GetCodec()), nullptr);
    EXPECT_STREQ(image.GetPath(), "old.png");
}

TEST_F(ImageTableTest, PixelCoordinatesCountRowsFromTheBottom) {
    // A 2 x 2 24-bit bitmap: bottom row red, green; top row blue, white.
    Bytes rows = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    // Each row holds two pixels of three bytes, blue first, and two padding bytes, so 8 bytes a
    // row and 16 in all.
    CImage image(WriteFile("p.bmp", BitmapFile(2, 2, 24, {}, rows)).c_str(), -1, TRUE, FALSE);
    ASSERT_TRUE(image.IsLoaded());
    EXPECT_EQ(ColourAt(image, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(ColourAt(image, 1, 1), (Rgb{255, 255, 255}));
    EXPECT_EQ(image.GetPixelIndex(0, 0), 0);   // blue byte of the bottom-left pixel
    EXPECT_EQ(image.GetPixelIndex(0, 1), 255); // blue byte of the top-left pixel
    // Valid coordinates are 0 and 1 in both directions; 2 equals the width and is already outside.
    EXPECT_TRUE(image.IsInside(1, 1));
    EXPECT_FALSE(image.IsInside(2, 0));
    EXPECT_FALSE(image.IsInside(0, -1));
    EXPECT_TRUE(image.SetPixelRGB(1, 0, 1, 2, 3));
    EXPECT_EQ(ColourAt(image, 1, 0), (Rgb{1, 2, 3}));
    EXPECT_FALSE(image.SetPixelIndex(0, 0, 1)); // above 8 bits per pixel
}

// Without a codec each call must return its own failure value rather than reach for one: -1,
// FALSE, null or CLR_INVALID.
TEST_F(ImageTableTest, OperationsWithoutCodecAnswerNothing) {
    CImage image;
    BYTE red = 0, green = 0, blue = 0;
    EXPECT_EQ(image.GetPixelIndex(0, 0), -1);
    EXPECT_FALSE(image.GetPixelRGB(0, 0, &red, &green, &blue));
    EXPECT_FALSE(image.SetPixelRGB(0, 0, 1, 2, 3));
    EXPECT_EQ(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetBits(), nullptr);
    EXPECT_FALSE(image.IsLoaded());
    EXPECT_FALSE(image.HasPixels());
    EXPECT_FALSE(image.IsAnimated());
    EXPECT_EQ(image.QuantizeColors(-1, 255, TRUE), -1);
    EXPECT_EQ(image.GetPaletteColorRef(0), CLR_INVALID);
    // A palette handed to an image without codec is not lost to a leak check.
    image.SetPalette(new CImagePalette());
}

TEST_F(ImageTableTest, PaletteColoursComeInBothByteOrders) {
    CImage image;
    image.Create(2, 1, 8, -1);
    const BYTE triplets[] = {0x11, 0x22, 0x33, 0xAA, 0xBB, 0xCC};
    ASSERT_TRUE(image.SetPaletteRGB(2, triplets));
    EXPECT_EQ(image.GetColorType(), kColorTypePalette);
    // Entry 1 is AA, BB, CC as red, green, blue. GetPaletteColorRef puts red in the lowest byte,
    // 0x00CCBBAA, and GetPaletteColorRGB puts it in the highest of the three, 0x00AABBCC.
    EXPECT_EQ(image.GetPaletteColorRef(1), 0x00CCBBAAu);
    EXPECT_EQ(image.GetPaletteColorRGB(1), 0x00AABBCCu);
    EXPECT_EQ(image.GetPaletteColorRef(2), CLR_INVALID);
    EXPECT_EQ(image.GetPaletteColorRGB(-1), CLR_INVALID);
    const BYTE others[] = {1, 2, 3};
    // The new palette replaces the old one as a whole: with a count of 1, entry 1 no longer exists
    // and answers CLR_INVALID.
    ASSERT_TRUE(image.SetPaletteRGB2(1, others));
    EXPECT_EQ(image.GetPaletteColorRGB(0), 0x00010203u);
    EXPECT_EQ(image.GetPaletteColorRGB(1), CLR_INVALID);

    const BYTE reds[] = {10, 20}, greens[] = {30, 40}, blues[] = {50, 60};
    ASSERT_TRUE(image.CreatePalette(2, reds, greens, blues));
    EXPECT_EQ(image.GetPaletteColorRef(1), RGB(20, 40, 60));

    // The palette constructor takes four bytes an entry with blue first, unlike the triplets
    // above, so 9, 8, 7 reads back as red 7, green 8, blue 9.
    const BYTE quads[] = {9, 8, 7, 0};
    image.SetPalette(new CImagePalette(1, quads));
    EXPECT_EQ(image.GetPaletteColorRGB(0), 0x00070809u);
    ASSERT_TRUE(image.SetPixelIndex(1, 0, 0));
    EXPECT_EQ(ColourAt(image, 1, 0), (Rgb{7, 8, 9}));
}

struct AlphaCase {
    // Also the suffix of the test's name, so it has to be unique among the cases and made of
    // letters and digits.
    const char* name;
    int bits;
    int colorType;
    BOOL enable;
    // A value of -1 means no key; 0 is a real key, black, as the case Opaque32WithKey shows.
    int colourKey;
    BOOL expected;
};

void PrintTo(const AlphaCase& alpha, std::ostream* out) {
    *out << alpha.name;
}

class ImageTrueColorWithAlpha : public ImageTableTest,
                                public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(ImageTrueColorWithAlpha, AnswersByDepthColourTypeAndKey) {
    const AlphaCase& alpha = GetParam();
    CImage image;
    image.Create(1, 1, alpha.bits, alpha.colorType);
    EXPECT_EQ(image.IsTrueColorWithAlpha(alpha.enable, alpha.colourKey), alpha.expected);
}

// Colour type 6 at 32 bits needs no key, while type 2 counts only with one. Eight bits answer
// FALSE even with a key, and a FALSE enable overrules everything else.
INSTANTIATE_TEST_SUITE_P(Cases, ImageTrueColorWithAlpha,
                         ::testing::Values(AlphaCase{"Alpha32", 32, 6, TRUE, -1, TRUE},
                                           AlphaCase{"Disabled", 32, 6, FALSE, 0, FALSE},
                                           AlphaCase{"Opaque32WithoutKey", 32, 2, TRUE, -1, FALSE},
                                           AlphaCase{"Opaque32WithKey", 32, 2, TRUE, 0, TRUE},
                                           AlphaCase{"Colour24WithKey", 24, 2, TRUE, 0xFFFFFF,
                                                     TRUE},
                                           AlphaCase{"Colour24WithoutKey", 24, 2, TRUE, -1, FALSE},
                                           AlphaCase{"Palette8WithKey", 8, 3, TRUE, 5, FALSE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageTableTest, TrueColorWithAlphaNeedsACodec) {
    CImage image;
    EXPECT_FALSE(image.IsTrueColorWithAlpha(TRUE, 0));
}

HBITMAP TwoByOneBitmap(UINT resourceId) {
    if (resourceId != 7)
        return nullptr;
    const DWORD pixels[2] = {0x00FF0000, 0x000000FF}; // red, blue as 0x00RRGGBB words
    return ::CreateBitmap(2, 1, 1, 32, pixels);
}

TEST_F(ImageTableTest, ResourceBitmapsComeThroughTheInstalledLoader) {
    // No loader is installed yet, so the resource number leads to no picture and the image stays
    // without a codec.
    CTempImage before(7);
    EXPECT_EQ(before.GetCodec(), nullptr);
    EXPECT_EQ(before.IsTemporaryFile(), 0);

    InstallBitmapResourceLoader(&TwoByOneBitmap);
    CTempImage loaded(7);
    CTempImage unknown(8);
    // The loader is shared by the whole program, so it is taken out again before an assertion can
    // end the test early. The checks below also show that a loaded picture no longer needs it.
    InstallBitmapResourceLoader(nullptr);

    ASSERT_TRUE(loaded.IsLoaded());
    EXPECT_NE(dynamic_cast<CImageBMP*>(loaded.GetCodec()), nullptr);
    EXPECT_EQ(loaded.GetFormatCode(), CImage::kFormatBMP);
    EXPECT_EQ(loaded.IsTemporaryFile(), 1);
    EXPECT_EQ(loaded.GetPath(), nullptr);
    EXPECT_EQ(loaded.GetWidth(), 2);
    EXPECT_EQ(ColourAt(loaded, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(ColourAt(loaded, 1, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(unknown.GetCodec(), nullptr);
    EXPECT_EQ(unknown.IsTemporaryFile(), 0);
}

TEST_F(ImageTableTest, BitmapConstructorCopiesThePlatformBitmap) {
    CBitmap bitmap;
    const DWORD pixel = 0x00102030;
    ASSERT_TRUE(bitmap.CreateBitmap(1, 1, 1, 32, &pixel));
    CImage image(&bitmap, FALSE);
    // Deleting the platform bitmap first proves that the image holds pixels of its own.
    bitmap.DeleteObject();
    ASSERT_TRUE(image.IsLoaded());
    EXPECT_EQ(image.GetFormatCode(), CImage::kFormatBMP);
    EXPECT_EQ(image.IsTemporaryFile(), 0);
    EXPECT_EQ(ColourAt(image, 0, 0), (Rgb{0x10, 0x20, 0x30}));
}

TEST_F(ImageTableTest, QuantizeColorsReducesTrueColourToPalette) {
    CImage image;
    image.Create(2, 2, 24, -1);
    image.SetPixelRGB(0, 0, 255, 0, 0);
    image.SetPixelRGB(1, 0, 0, 0, 255);
    image.SetPixelRGB(0, 1, 255, 0, 0);
    image.SetPixelRGB(1, 1, 0, 255, 0);
    // Here -1 means that no transparent entry was asked for, not that the call failed; the checks
    // that follow show that the picture was reduced.
    EXPECT_EQ(image.QuantizeColors(-1, 255, TRUE), -1);
    EXPECT_LE(image.GetBitCount(), 8);
    EXPECT_EQ(image.GetColorType(), kColorTypePalette);
    // Only equality is compared, since quantizing may shift a colour: the two red pixels must
    // still match, and red and blue must stay apart.
    EXPECT_EQ(ColourAt(image, 0, 0), ColourAt(image, 0, 1));
    EXPECT_NE(ColourAt(image, 0, 0), ColourAt(image, 1, 0));

    // A colour option asks for a transparent entry: the colour's index.
    CImage keyed;
    keyed.Create(2, 1, 24, -1);
    keyed.SetPixelRGB(0, 0, 255, 0, 0);
    keyed.SetPixelRGB(1, 0, 0, 255, 0);
    const int transparent = keyed.QuantizeColors(int(RGB(0, 255, 0)), 3, TRUE);
    ASSERT_GE(transparent, 0);
    const Rgb green = ColourAt(keyed, 1, 0);
    // The returned index must name the palette entry that the green pixel now uses, whatever exact
    // shade it received.
    EXPECT_EQ(RGB(green.red, green.green, green.blue), keyed.GetPaletteColorRef(transparent));
    EXPECT_NE(ColourAt(keyed, 0, 0), green);
}

} // namespace
