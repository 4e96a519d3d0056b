/*
 * Builds GIF files byte by byte, has CImageGIF load them, and compares the raster indices, palette
 * and flags that result. The builder functions return plain vectors which the tests join in file
 * order: header, extensions, descriptor, pixel data, trailer. The fixture's Load writes such a
 * vector into a temporary folder and passes the path to ReadFile. The writing tests go the other
 * way: they fill a raster, call WriteFile, and check the bytes on disk or load the file again.
 * Messages shown on failed writes are collected by the fixture's scripted user interface.
 */
#include "imaging/ImageGIF.h"

#include "platform/ui/ScriptedUserInterface.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

void Append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}
void AppendText(Bytes& out, const char* text) {
    out.insert(out.end(), text, text + std::char_traits<char>::length(text));
}

// "GIF89a", a 2 x 2 screen with a global table of four colours: red, green,
// blue, black.
Bytes Header(int screenWidth = 2, int screenHeight = 2, BYTE background = 0) {
    Bytes out;
    AppendText(out, "GIF89a");
    // 0x81 announces a global table (top bit) of 2^(1+1) = 4 entries. The fixed part is 13 bytes
    // and the table 12, so whatever is appended next starts at offset 25.
    Append(out, {BYTE(screenWidth), BYTE(screenWidth >> 8), BYTE(screenHeight),
                 BYTE(screenHeight >> 8), 0x81, background, 0});
    Append(out, {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0});
    return out;
}

// The high byte of each 16-bit field is fixed at zero, so positions and sizes up to 255 can be
// expressed. In packed, 0x80 announces a local table sized by the low three bits, and 0x40 marks
// interlaced rows.
Bytes Descriptor(int left, int top, int width, int height, BYTE packed = 0) {
    return {',', BYTE(left), 0, BYTE(top), 0, BYTE(width), 0, BYTE(height), 0, packed};
}

// Pixels 0 1 / 1 1 in codes clear, 0, 1, 7, end (the last at four bits).
const Bytes kTwoByTwoData = {0x02, 0x02, 0x44, 0x5E, 0x00};

// Without extensions the file has 41 bytes: header 0 to 24, descriptor 25 to 34, pixel data 35 to
// 39, trailer 40. The cut sizes in kDamagedCases are chosen from these offsets. Extensions go
// before the descriptor because they apply to the image that follows.
Bytes TwoByTwo(const Bytes& extensions = {}) {
    Bytes out = Header();
    Append(out, extensions);
    Append(out, Descriptor(0, 0, 2, 2));
    Append(out, kTwoByTwoData);
    out.push_back(';');
    return out;
}

// Eight bytes in all. The flag byte 0x01 declares the transparent index valid, and the two zeros
// after it are the delay.
Bytes GraphicControl(BYTE transparentIndex) {
    return {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, transparentIndex, 0x00};
}

// The length byte 0x0B is fixed, so id must be exactly 11 characters; another length would shift
// the sub-blocks behind it. A three-byte sub-block and the zero terminator follow.
Bytes ApplicationExtension(const char* id) {
    Bytes out = {0x21, 0xFF, 0x0B};
    AppendText(out, id);
    Append(out, {0x03, 0x01, 0x00, 0x00, 0x00});
    return out;
}

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// Dereferences the palette unchecked, so call it after a load that has succeeded.
Rgb EntryOf(const CImageImpl& image, int n) {
    COLORREF color = image.GetPalette()->GetEntryColor(n);
    return {GetRValue(color), GetGValue(color), GetBValue(color)};
}

class ImageGIFTest : public ::testing::Test {
protected:
    // The stream is a temporary, closed at the end of its statement, so the file is complete
    // before its path is returned. Writing under the same name again replaces the earlier content,
    // which lets a test load several pictures in turn.
    std::string Write(const Bytes& bytes, const char* name = "picture.gif") {
        std::string path = folder.Path(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    Bytes ReadBack(const std::string& path) {
        std::string text = ReadTextFile(path);
        return Bytes(text.begin(), text.end());
    }
    BOOL Load(CImageGIF& image, const Bytes& bytes) {
        int alphaMode = 0;
        return image.ReadFile(Write(bytes).c_str(), alphaMode);
    }

    TemporaryFolder folder;
    // Keeps the messages shown during a test; the write failure tests read them back through
    // Questions().
    CScriptedUserInterface userInterface;
};

TEST_F(ImageGIFTest, ReadsHandAssembledTwoByTwoPicture) {
    CImageGIF image;
    ASSERT_TRUE(Load(image, TwoByTwo()));
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 2);
    // The file has just four colours, yet the raster is 8 bits deep with one byte per pixel.
    EXPECT_EQ(image.GetBitCount(), 8);
    EXPECT_EQ(image.GetColorType(), 3);
    // Raster row 1 is the top of the picture.
    EXPECT_EQ(image.GetPixelIndex(0, 1), 0);
    EXPECT_EQ(image.GetPixelIndex(1, 1), 1);
    EXPECT_EQ(image.GetPixelIndex(0, 0), 1);
    EXPECT_EQ(image.GetPixelIndex(1, 0), 1);
    EXPECT_FALSE(image.IsAnimated());
    EXPECT_EQ(image.GetTransparentIndex(), -1);
}

// Entry 3 of the header's table is pure black and loads as (0, 0, 9). That leaves exact black free
// for the transparent entry, as the next test shows.
TEST_F(ImageGIFTest, PureBlackBecomesNearlyBlackWithoutTransparency) {
    CImageGIF image;
    ASSERT_TRUE(Load(image, TwoByTwo()));
    EXPECT_EQ(image.GetPalette()->GetEntryCount(), 4);
    EXPECT_EQ(EntryOf(image, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(EntryOf(image, 3), (Rgb{0, 0, 9}));
}

// Index 1 is green in the file but becomes black when it is the transparent one. The four file
// colours are extended to 256 entries, with 4 to 255 white.
TEST_F(ImageGIFTest, TransparentIndexGivesFullPaletteWithBlackEntryAndWhite) {
    CImageGIF image;
    ASSERT_TRUE(Load(image, TwoByTwo(GraphicControl(1))));
    EXPECT_EQ(image.GetTransparentIndex(), 1);
    ASSERT_EQ(image.GetPalette()->GetEntryCount(), 256);
    EXPECT_EQ(EntryOf(image, 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(EntryOf(image, 3), (Rgb{0, 0, 9}));
    EXPECT_EQ(EntryOf(image, 4), (Rgb{255, 255, 255}));
    EXPECT_EQ(EntryOf(image, 255), (Rgb{255, 255, 255}));
}

// The identifier decides, not the mere presence of an application extension: the XMP block has the
// same shape and leaves the flag clear. A new image per identifier keeps one load from hiding the
// result of another.
TEST_F(ImageGIFTest, AnimationExtensionsSetAnimated) {
    for (const char* id : {"NETSCAPE2.0", "ANIMEXTS1.0"}) {
        CImageGIF image;
        ASSERT_TRUE(Load(image, TwoByTwo(ApplicationExtension(id))));
        EXPECT_TRUE(image.IsAnimated()) << id;
    }
    CImageGIF other;
    ASSERT_TRUE(Load(other, TwoByTwo(ApplicationExtension("XMP DataXMP"))));
    EXPECT_FALSE(other.IsAnimated());
}

TEST_F(ImageGIFTest, InterlacedRowsArriveInFourPasses) {
    // A 1 x 5 image whose row r holds the value r; rows arrive as 0, 4, 2, 1, 3.
    Bytes bytes;
    AppendText(bytes, "GIF87a");
    Append(bytes, {1, 0, 5, 0, 0x82, 0, 0});
    // The packed byte 0x82 announces 2^(2+1) = 8 entries, so eight grey triplets have to follow.
    for (int i = 0; i < 8; ++i)
        Append(bytes, {BYTE(i * 30), BYTE(i * 30), BYTE(i * 30)});
    Append(bytes, Descriptor(0, 0, 1, 5, 0x40));
    // Code size 3, codes of four bits: clear 8, 0, 4, 2, 1, 3, end 9.
    Append(bytes, {0x03, 0x04, 0x08, 0x24, 0x31, 0x09, 0x00, ';'});
    CImageGIF image;
    ASSERT_TRUE(Load(image, bytes));
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(image.GetPixelIndex(0, 4 - row), row) << row;
}

// The 2 x 2 image sits at (1, 1) on a 3 x 3 screen, leaving the top row and left column uncovered.
// They take the background index 2, or the transparent index 3 if a control extension names one.
// Screen row 1 is raster row 3 - 1 - 1 = 1.
TEST_F(ImageGIFTest, ImageSmallerThanScreenFillsWithBackgroundOrTransparentIndex) {
    auto build = [](const Bytes& extensions) {
        Bytes out = Header(3, 3, 2);
        Append(out, extensions);
        Append(out, Descriptor(1, 1, 2, 2));
        Append(out, kTwoByTwoData);
        out.push_back(';');
        return out;
    };
    CImageGIF image;
    ASSERT_TRUE(Load(image, build({})));
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetPixelIndex(0, 2), 2); // top-left, outside the image
    EXPECT_EQ(image.GetPixelIndex(1, 1), 0); // the image's top-left pixel
    EXPECT_EQ(image.GetPixelIndex(2, 0), 1);

    CImageGIF transparent;
    ASSERT_TRUE(Load(transparent, build(GraphicControl(3))));
    EXPECT_EQ(transparent.GetPixelIndex(0, 0), 3);
}

// Background index 1 refers to the global table, while the pixels use the local one. The reader
// therefore has to look for the colour, not reuse the number: global entry 1 is green, which is
// local entry 2.
TEST_F(ImageGIFTest, LocalTableMapsBackgroundColourToItsEntry) {
    Bytes out = Header(3, 3, 1); // background: green
    Append(out, Descriptor(1, 1, 2, 2, 0x81));
    Append(out, {0, 0, 255, 255, 255, 255, 0, 255, 0, 9, 9, 9}); // green is entry 2 here
    Append(out, kTwoByTwoData);
    out.push_back(';');
    CImageGIF image;
    ASSERT_TRUE(Load(image, out));
    EXPECT_EQ(image.GetPixelIndex(0, 0), 2);
    EXPECT_EQ(EntryOf(image, 0), (Rgb{0, 0, 255}));
}

TEST_F(ImageGIFTest, DataCutInsideImageKeepsWhatWasDecoded) {
    Bytes bytes = Header();
    Append(bytes, Descriptor(0, 0, 2, 2));
    // 0x14 is 00 010 100 in bits: clear (4), then 2, then two bits too few for a code. The
    // sub-block promises two bytes and delivers one. The load still succeeds, and the undecoded
    // pixels read 0, which is also the background index.
    Append(bytes, {0x02, 0x02, 0x14}); // clear, 2, and the file ends
    CImageGIF image;
    ASSERT_TRUE(Load(image, bytes));
    EXPECT_EQ(image.GetPixelIndex(0, 1), 2);
    EXPECT_EQ(image.GetPixelIndex(1, 1), 0);
}

struct DamagedCase {
    // Doubles as the suffix of the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    Bytes bytes;
};
void PrintTo(const DamagedCase& damaged, std::ostream* out) {
    *out << damaged.name;
}

// The size must not exceed the current length, since resize would otherwise pad with zeros instead
// of cutting.
Bytes Cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// Left 1 plus width 2 reaches column 3 of a screen 2 wide. The pixel data is valid, so the
// position alone causes the refusal.
Bytes ImageBeyondScreen() {
    Bytes out = Header();
    Append(out, Descriptor(1, 0, 2, 2));
    Append(out, kTwoByTwoData);
    return out;
}

Bytes HugeScreen() {
    Bytes out = TwoByTwo();
    // Bytes 6 to 9 are the screen width and height, giving 65535 x 65535.
    out[6] = out[7] = out[8] = out[9] = 0xFF;
    return out;
}

Bytes ExtensionRunningPastEnd() {
    Bytes out = Header();
    // The sub-block claims 0x40 = 64 bytes but a single one follows.
    Append(out, {0x21, 0xFF, 0x40, 'x'});
    return out;
}

// Filled at start-up by calling the builders, and TwoByTwo reads kTwoByTwoData. That constant must
// stay defined above this array, because globals of one source file are initialised in order of
// definition.
const DamagedCase kDamagedCases[] = {
    {"Empty", {}},
    {"WrongSignature",
     [] {
         Bytes out = TwoByTwo();
         // Together with the next line this turns the signature into "JIF79a".
         out[3] = '7';
         out[0] = 'J';
         return out;
     }()},
    {"CutInScreenDescriptor", Cut(TwoByTwo(), 10)},
    {"CutInGlobalTable", Cut(TwoByTwo(), 20)},
    {"CutBeforeImage", Cut(TwoByTwo(), 25)},
    {"CutInImageDescriptor", Cut(TwoByTwo(), 30)},
    {"CutInGraphicControl", Cut(TwoByTwo(GraphicControl(1)), 28)},
    {"ExtensionRunningPastEnd", ExtensionRunningPastEnd()},
    {"ImageBeyondScreen", ImageBeyondScreen()},
    {"ScreenAboveSizeLimit", HugeScreen()},
};

class ImageGIFDamagedTest : public ImageGIFTest,
                            public ::testing::WithParamInterface<DamagedCase> {};

// A refused file must leave no raster behind, not even a partly filled one.
TEST_P(ImageGIFDamagedTest, FailsWithoutPicture) {
    CImageGIF image;
    EXPECT_FALSE(Load(image, GetParam().bytes));
    EXPECT_EQ(image.GetBits(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, ImageGIFDamagedTest, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Code size 12 lies outside the decoder's range of 2 to 9, and the second stream is arbitrary
// bytes at code size 8. Damage inside the pixel data does not fail the load, in contrast to the
// damaged headers above: the picture keeps its screen size.
TEST_F(ImageGIFTest, BadCodeSizeOrGarbageDataNeverWritesOutsideRaster) {
    for (Bytes data : {Bytes{0x0C, 0x02, 0x44, 0x5E, 0x00},
                       Bytes{0x08, 0x05, 0xFF, 0xFE, 0x81, 0x00, 0x37, 0x00}}) {
        Bytes bytes = Header();
        Append(bytes, Descriptor(0, 0, 2, 2));
        Append(bytes, data);
        CImageGIF image;
        EXPECT_TRUE(Load(image, bytes));
        EXPECT_EQ(image.GetWidth(), 2);
    }
}

// A 1-bit picture: top row 0 1, bottom row 1 1.
void MakeOneBitPicture(CImageGIF& image) {
    image.Create(2, 2, 1, -1);
    const BYTE reds[2] = {10, 200}, greens[2] = {20, 210}, blues[2] = {30, 220};
    image.CreatePalette(2, reds, greens, blues);
    // Rows are padded to four bytes, so byte 4 begins the second row. The leftmost pixel is the
    // highest bit: 0xC0 starts with 1 1 and 0x40 with 0 1.
    image.GetBits()[0] = 0xC0; // bottom row
    image.GetBits()[4] = 0x40; // top row
}

TEST_F(ImageGIFTest, WritesOneBitPictureAsHandCountedFile) {
    CImageGIF image;
    MakeOneBitPicture(image);
    ImageSaveOptions options;
    options.backgroundIndex = 0;
    std::string path = folder.Path("out.gif");
    ASSERT_TRUE(image.WriteFile(path.c_str(), options));
    Bytes expected;
    AppendText(expected, "GIF87a");
    // 0x80 means a global table of 2^(0+1) = 2 entries. With no transparent index set, no control
    // extension is needed and the older signature is used.
    Append(expected, {2, 0, 2, 0, 0x80, 0, 0});
    Append(expected, {10, 20, 30, 200, 210, 220});
    Append(expected, Descriptor(0, 0, 2, 2));
    // One-bit pixels are still written with code size 2, the smallest GIF allows, so the stream
    // equals the one used for reading.
    Append(expected, kTwoByTwoData);
    expected.push_back(';');
    EXPECT_EQ(ReadBack(path), expected);
}

TEST_F(ImageGIFTest, EightBitPictureWithTransparencyWritesControlExtension) {
    CImageGIF image;
    image.Create(3, 2, 8, -1);
    ASSERT_TRUE(image.SetGreyPalette(256));
    ImageSaveOptions options;
    options.transparentIndex = 5;
    options.backgroundIndex = 7;
    std::string path = folder.Path("out.gif");
    ASSERT_TRUE(image.WriteFile(path.c_str(), options));
    Bytes file = ReadBack(path);
    // The offsets add up as 13 bytes of signature and screen descriptor, 256 * 3 = 768 of palette,
    // 8 of control extension and 10 of image descriptor, then the code size.
    ASSERT_GT(file.size(), 13u + 768 + 8 + 10 + 1);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "GIF89a");
    EXPECT_EQ(file[10], 0xE7);
    EXPECT_EQ(file[11], 7);
    EXPECT_EQ(file[13 + 3 * 200], 200); // grey entry 200
    const Bytes control(file.begin() + 13 + 768, file.begin() + 13 + 768 + 8);
    EXPECT_EQ(control, GraphicControl(5));
    EXPECT_EQ(file[13 + 768 + 8 + 10], 8); // code size
}

TEST_F(ImageGIFTest, WrittenPictureReadsBackWithSameIndices) {
    CImageGIF image;
    image.Create(37, 23, 4, -1);
    BYTE levels[16];
    for (int i = 0; i < 16; ++i)
        levels[i] = BYTE(i * 16 + 1);
    ASSERT_TRUE(image.CreatePalette(16, levels, nullptr, nullptr));
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            image.SetPixelRGB(x, y, levels[(x * 3 + y) % 16], levels[(x * 3 + y) % 16],
                              levels[(x * 3 + y) % 16]);
    std::string path = folder.Path("out.gif");
    ASSERT_TRUE(image.WriteFile(path.c_str(), ImageSaveOptions{}));
    CImageGIF loaded;
    int alphaMode = 0;
    ASSERT_TRUE(loaded.ReadFile(path.c_str(), alphaMode));
    EXPECT_EQ(loaded.GetBitCount(), 8);
    // Comparing red is enough because the palette is grey. At x = 5, y = 2 the entry is 17 % 16 =
    // 1, so 17 is expected.
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37; ++x) {
            BYTE red, green, blue;
            ASSERT_TRUE(loaded.GetPixelRGB(x, y, &red, &green, &blue));
            EXPECT_EQ(red, levels[(x * 3 + y) % 16]) << x << "," << y;
        }
    }
}

TEST_F(ImageGIFTest, FullDiskIsReportedAndFails) {
    CImageGIF image;
    MakeOneBitPicture(image);
    // On Linux this device can be opened but fails writes for lack of space, so the error arises
    // while writing, not on opening.
    EXPECT_FALSE(image.WriteFile("/dev/full", ImageSaveOptions{}));
    ASSERT_EQ(userInterface.Questions().size(), 1u);
    EXPECT_STREQ(userInterface.Questions()[0].text, "Write Error in GIF file");
}

TEST_F(ImageGIFTest, TrueColourPictureIsRefusedWithMessage) {
    CImageGIF image;
    image.Create(2, 2, 24, -1);
    EXPECT_FALSE(image.WriteFile(folder.Path("out.gif").c_str(), ImageSaveOptions{}));
    ASSERT_EQ(userInterface.Questions().size(), 1u);
    EXPECT_STREQ(userInterface.Questions()[0].text, "GIF Images must be 8 bit or less");
}

TEST_F(ImageGIFTest, UncreatableFileIsRefusedWithMessage) {
    CImageGIF image;
    MakeOneBitPicture(image);
    // The folder "missing" does not exist, so the file cannot be created and the message differs
    // from that of a failed write.
    EXPECT_FALSE(image.WriteFile(folder.Path("missing/out.gif").c_str(), ImageSaveOptions{}));
    ASSERT_EQ(userInterface.Questions().size(), 1u);
    EXPECT_STREQ(userInterface.Questions()[0].text, "Can't open GIF for writing");
}

} // namespace
