/*
 * Builds bitmap files byte by byte in memory, sends them through the disk into CImageBMP and
 * checks the raster, palette and header that come out. Small helpers stack the headers, table and
 * rows, and the fixture writes the result into its temporary folder and loads it from there.
 * Parameterised tests cover the stored depths in both row orders and a list of damaged files that
 * must leave the image empty. The last tests run the writer and compare its file with bytes
 * assembled by the same helpers.
 */
#include "imaging/ImageBMP.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Low byte first, as bitmap headers store numbers: 24 becomes 18 00.
void Append16(Bytes& out, int value) {
    out.push_back(BYTE(value));
    out.push_back(BYTE(value >> 8));
}
// The 64-bit parameter takes negative heights as well as masks such as 0xFF000000 without
// narrowing. The cast to uint32_t then gives two's complement, so -2 is stored as FE FF FF FF.
void Append32(Bytes& out, int64_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(BYTE(uint32_t(value) >> (8 * i)));
}
void AppendBytes(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// Gives 14 bytes. The pixel offset is at bytes 10 to 13, where OffsetBeyondEnd patches it.
Bytes FileHeader(uint32_t fileSize, uint32_t pixelOffset) {
    Bytes out = {'B', 'M'};
    Append32(out, fileSize);
    Append32(out, 0);
    Append32(out, pixelOffset);
    return out;
}

// The result is 40 bytes long whatever `size` says, since `size` only fills the first field. A
// caller that passes another size must append the remaining bytes itself, or means the header to
// be wrong.
Bytes InfoHeader(int32_t width, int32_t height, int bitCount, uint32_t compression = 0,
                 uint32_t colorsUsed = 0, uint32_t imageSize = 0, uint32_t size = 40) {
    Bytes out;
    Append32(out, size);
    Append32(out, width);
    Append32(out, height);
    Append16(out, 1);
    Append16(out, bitCount);
    Append32(out, compression);
    Append32(out, imageSize);
    Append32(out, 0);
    Append32(out, 0);
    Append32(out, colorsUsed);
    Append32(out, 0);
    return out;
}

// A whole file: file header, information header, table, rows.
Bytes BitmapFile(const Bytes& header, const Bytes& table, const Bytes& rows) {
    // Size and offset are computed from the parts, so they agree with the bytes present even when
    // the header claims more. A 3 x 2 24-bit picture without a table gives 14 + 40 + 24 = 78
    // bytes, with pixels at 54. Masks that follow a 40-byte header are passed as the table.
    Bytes out = FileHeader(uint32_t(14 + header.size() + table.size() + rows.size()),
                           uint32_t(14 + header.size() + table.size()));
    AppendBytes(out, header);
    AppendBytes(out, table);
    AppendBytes(out, rows);
    return out;
}

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// Row 0 is the bottom one. The check is non-fatal because ASSERT_TRUE cannot be used in a function
// that returns a value; the message names the pixel that failed.
Rgb PixelAt(const CImageImpl& image, int x, int y) {
    BYTE red = 0, green = 0, blue = 0;
    EXPECT_TRUE(image.GetPixelRGB(x, y, &red, &green, &blue)) << x << "," << y;
    return {red, green, blue};
}

class ImageBMPTest : public ::testing::Test {
protected:
    std::string Write(const Bytes& bytes, const char* name = "picture.bmp") {
        std::string path = folder.Path(name);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anyone opens the returned path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    Bytes ReadBack(const std::string& path) {
        std::string text = ReadTextFile(path);
        return Bytes(text.begin(), text.end());
    }
    BOOL Load(CImageBMP& image, const Bytes& bytes) {
        int alphaMode = 0;
        return image.ReadFile(Write(bytes).c_str(), alphaMode);
    }

    TemporaryFolder folder;
};

// Every case is the same 3 x 2 picture: top row red, green, blue; bottom
// row white, black, grey.
const Rgb kTopRow[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
const Rgb kBottomRow[3] = {{255, 255, 255}, {0, 0, 0}, {128, 128, 128}};

// The two rows are kept apart so that one case can be stored bottom-up or top-down.
struct StoredCase {
    const char* name;
    int bitCount;
    uint32_t colorsUsed;
    Bytes table;     // blue, green, red, 0
    Bytes bottomRow; // as stored, padded to 4 bytes
    Bytes topRow;
    int colorType;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of dumping
// the struct's bytes.
void PrintTo(const StoredCase& stored, std::ostream* out) {
    *out << stored.name;
}

// Entries 0 to 2 are the top row's colours and 3 to 5 the bottom row's. It must stay above
// kStoredCases, which copies it during static initialisation.
const Bytes kSixColors = {0,   0,   255, 0, 0, 255, 0, 0, 255, 0,   0,   0,
                          255, 255, 255, 0, 0, 0,   0, 0, 128, 128, 128, 0};

// Packed pixels start at the high end of the byte: at 4 bits, 0x34 0x50 is 3, 4, 5 and a spare
// nibble; at 1 bit, 0xA0 begins 1 0 1. The 24-bit rows hold 9 bytes of pixels and 3 of padding.
const StoredCase kStoredCases[] = {
    // 1 bit can hold only two colours: black and white, top row 1 0 1 as
    // white black white, bottom row 0 1 0.
    {"OneBit", 1, 2, {0, 0, 0, 0, 255, 255, 255, 0}, {0x40, 0, 0, 0}, {0xA0, 0, 0, 0}, 3},
    {"FourBit", 4, 6, kSixColors, {0x34, 0x50, 0, 0}, {0x01, 0x20, 0, 0}, 3},
    {"EightBit", 8, 6, kSixColors, {3, 4, 5, 0}, {0, 1, 2, 0}, 3},
    {"TwentyFourBit",
     24,
     0,
     {},
     {255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0},
     {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0},
     2},
    {"ThirtyTwoBit",
     32,
     0,
     {},
     {255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 255},
     {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255},
     6},
};

class ImageBMPStoredTest : public ImageBMPTest,
                           public ::testing::WithParamInterface<std::tuple<StoredCase, bool>> {};

TEST_P(ImageBMPStoredTest, ReadsRowsInEitherOrderAsBottomUpRaster) {
    const auto& [stored, topDown] = GetParam();
    // A negative height means that the top row is stored first, so the row order has to change
    // together with the sign passed to InfoHeader.
    Bytes rows = topDown ? stored.topRow : stored.bottomRow;
    AppendBytes(rows, topDown ? stored.bottomRow : stored.topRow);
    Bytes bytes = BitmapFile(InfoHeader(3, topDown ? -2 : 2, stored.bitCount, 0, stored.colorsUsed),
                             stored.table, rows);
    CImageBMP image;
    ASSERT_TRUE(Load(image, bytes));
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetBitCount(), stored.bitCount);
    EXPECT_EQ(image.GetColorType(), stored.colorType);
    // The loaded height is positive even when the file said -2, because the raster is bottom-up in
    // both cases.
    EXPECT_EQ(image.GetBitmapInfo()->bmiHeader.biHeight, 2);
    for (int x = 0; x < 3; ++x) {
        // One bit cannot hold the six colours, so the expected rows are white, black, white over
        // black, white, black.
        const bool oneBit = stored.bitCount == 1;
        Rgb top = oneBit ? (x == 1 ? Rgb{0, 0, 0} : Rgb{255, 255, 255}) : kTopRow[x];
        Rgb bottom = oneBit ? (x == 1 ? Rgb{255, 255, 255} : Rgb{0, 0, 0}) : kBottomRow[x];
        EXPECT_EQ(PixelAt(image, x, 1), top) << x;
        EXPECT_EQ(PixelAt(image, x, 0), bottom) << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, ImageBMPStoredTest,
                         ::testing::Combine(::testing::ValuesIn(kStoredCases), ::testing::Bool()),
                         [](const auto& info) {
                             // The row order is part of the name because each stored case runs
                             // twice and test names must be unique.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "TopDown" : "BottomUp");
                         });

TEST_F(ImageBMPTest, PaletteBitmapKeepsIndexTableInRasterAndColoursInPalette) {
    Bytes bytes = BitmapFile(InfoHeader(3, 2, 8, 0, 6), kSixColors, {3, 4, 5, 0, 0, 1, 2, 0});
    CImageBMP image;
    ASSERT_TRUE(Load(image, bytes));
    const BITMAPINFO* info = image.GetBitmapInfo();
    EXPECT_EQ(info->bmiHeader.biClrUsed, 6u);
    // After loading, bmiColors holds 16-bit palette indices instead of colours. Reading it as
    // RGBQUAD entries would give nonsense; the colours are in the palette.
    const auto* indices = reinterpret_cast<const WORD*>(info->bmiColors);
    for (WORD i = 0; i < 6; ++i)
        EXPECT_EQ(indices[i], i);
    ASSERT_NE(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetPalette()->GetEntryColor(4), RGB(0, 0, 0));
    EXPECT_EQ(image.GetPalette()->GetEntryColor(5), RGB(128, 128, 128));
}

// With every fourth byte zero, the picture would be wholly transparent if those bytes were taken
// as alpha. They become 255, and the colour bytes stay as they were.
TEST_F(ImageBMPTest, ThirtyTwoBitWithoutAnyFourthByteLoadsOpaque) {
    Bytes rows = {10, 20, 30, 0, 40, 50, 60, 0};
    CImageBMP image;
    ASSERT_TRUE(Load(image, BitmapFile(InfoHeader(2, 1, 32), {}, rows)));
    EXPECT_EQ(image.GetBits()[3], 255);
    EXPECT_EQ(image.GetBits()[7], 255);
    EXPECT_EQ(image.GetBits()[0], 10);
}

// A single non-zero fourth byte makes them all count as alpha, so the first pixel keeps its 0.
TEST_F(ImageBMPTest, ThirtyTwoBitWithOneFourthByteKeepsItsAlpha) {
    Bytes rows = {10, 20, 30, 0, 40, 50, 60, 7};
    CImageBMP image;
    ASSERT_TRUE(Load(image, BitmapFile(InfoHeader(2, 1, 32), {}, rows)));
    EXPECT_EQ(image.GetBits()[3], 0);
    EXPECT_EQ(image.GetBits()[7], 7);
}

// The data starts with the header's size field, 28 00 00 00, where a file would have "BM".
TEST_F(ImageBMPTest, PackedBitmapWithoutFileHeaderLoadsFromInfoHeader) {
    Bytes bytes = InfoHeader(1, 1, 24);
    AppendBytes(bytes, {1, 2, 3, 0});
    CImageBMP image;
    ASSERT_TRUE(Load(image, bytes));
    EXPECT_EQ(PixelAt(image, 0, 0), (Rgb{3, 2, 1}));
}

// The 12-byte header has 16-bit width and height, and its table entries have no fourth byte. The
// row byte 0x40 starts with bits 0 1, so the pixels use entry 0 and then entry 1.
TEST_F(ImageBMPTest, CoreHeaderWithThreeByteColoursIsWidened) {
    Bytes header;
    Append32(header, 12);
    Append16(header, 2);
    Append16(header, 1);
    Append16(header, 1);
    Append16(header, 1);
    Bytes table = {0, 0, 200, 0, 100, 0}; // blue, green, red: (200,0,0) and (0,100,0)
    CImageBMP image;
    ASSERT_TRUE(Load(image, BitmapFile(header, table, {0x40, 0, 0, 0})));
    EXPECT_EQ(image.GetBitmapInfo()->bmiHeader.biSize, 40u);
    EXPECT_EQ(PixelAt(image, 0, 0), (Rgb{200, 0, 0}));
    EXPECT_EQ(PixelAt(image, 1, 0), (Rgb{0, 100, 0}));
}

// The loaded masks must describe the rebuilt pixels and not the file's: red moves from the low
// byte to 0x00FF0000. The fourth byte, zero in the file, becomes 255.
TEST_F(ImageBMPTest, ThirtyTwoBitMasksInOtherOrderAreRebuiltAsBlueGreenRed) {
    // Masks for red in the low byte: the pixel bytes are red, green, blue, 0.
    Bytes masks;
    Append32(masks, 0x000000FF);
    Append32(masks, 0x0000FF00);
    Append32(masks, 0x00FF0000);
    CImageBMP image;
    ASSERT_TRUE(Load(
        image, BitmapFile(InfoHeader(1, 1, 32, kCompressionBitFields), masks, {90, 80, 70, 0})));
    EXPECT_EQ(PixelAt(image, 0, 0), (Rgb{90, 80, 70}));
    EXPECT_EQ(image.GetBits()[3], 255);
    const auto* table = reinterpret_cast<const DWORD*>(image.GetBitmapInfo()->bmiColors);
    EXPECT_EQ(table[0], 0x00FF0000u);
    EXPECT_EQ(table[2], 0x000000FFu);
    EXPECT_EQ(image.GetColorType(), 6);
}

// InfoHeader supplies bytes 0 to 39, the four masks fill 40 to 55 and the resize pads with zeros
// to 124. The table is empty, so the pixels start at 14 + 124 = 138.
TEST_F(ImageBMPTest, LongHeaderCarriesItsMasksAndAlpha) {
    // A 124-byte header: the masks sit at its bytes 40 to 55.
    Bytes header = InfoHeader(1, 1, 32, kCompressionBitFields, 0, 4, 124);
    Append32(header, 0x00FF0000);
    Append32(header, 0x0000FF00);
    Append32(header, 0x000000FF);
    Append32(header, 0xFF000000);
    header.resize(124, 0);
    CImageBMP image;
    ASSERT_TRUE(Load(image, BitmapFile(header, {}, {1, 2, 3, 128})));
    EXPECT_EQ(PixelAt(image, 0, 0), (Rgb{3, 2, 1}));
    EXPECT_EQ(image.GetBits()[3], 128);
}

// Unlike the 32-bit masks above, these leave the raster at its stored depth and are applied when a
// pixel is read. Red 0xF800 is stored as 00 F8, and its full five bits must widen to 255, not 248.
TEST_F(ImageBMPTest, SixteenBitPixelsWithMasksReadAsColours) {
    Bytes masks;
    Append32(masks, 0xF800);
    Append32(masks, 0x07E0);
    Append32(masks, 0x001F);
    // Pure red, then pure blue, in 5-6-5.
    CImageBMP image;
    ASSERT_TRUE(Load(image, BitmapFile(InfoHeader(2, 1, 16, kCompressionBitFields), masks,
                                       {0x00, 0xF8, 0x1F, 0})));
    EXPECT_EQ(image.GetBitCount(), 16);
    EXPECT_EQ(PixelAt(image, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(image, 1, 0), (Rgb{0, 0, 255}));
}

struct DamagedCase {
    const char* name;
    Bytes bytes;
};
void PrintTo(const DamagedCase& damaged, std::ostream* out) {
    *out << damaged.name;
}

// The pixel byte count is independent of the header, so the header can promise more than the file
// holds.
Bytes WithPixels(Bytes header, size_t pixelBytes) {
    return BitmapFile(header, {}, Bytes(pixelBytes, 0));
}

// Only the size field is wrong; the header is still 40 bytes long and describes a valid 1 x 1
// picture.
Bytes HeaderOfSize(uint32_t size) {
    Bytes header = InfoHeader(1, 1, 24, 0, 0, 0, size);
    return BitmapFile(header, {}, {0, 0, 0, 0});
}

// The file ends after 14 + 20 = 34 bytes, just behind the compression field, although its header
// declares 54.
Bytes HeaderCutShort() {
    Bytes bytes = FileHeader(54, 54);
    Bytes header = InfoHeader(1, 1, 24);
    bytes.insert(bytes.end(), header.begin(), header.begin() + 20);
    return bytes;
}

// Overwrites the two low bytes of the pixel offset, turning 54 into 65535 in a 58-byte file.
Bytes OffsetBeyondEnd() {
    Bytes bytes = WithPixels(InfoHeader(1, 1, 24), 4);
    bytes[10] = 0xFF;
    bytes[11] = 0xFF;
    return bytes;
}

// Several cases aim at arithmetic. HugeArea needs 32768 * 32768 * 4 = 2^32 bytes, which wraps to 0
// in 32 bits; INT_MIN has no positive counterpart in an int; 0x7FFFFFFF table entries of four
// bytes overflow too. Others simply run out of data: PixelsCutShort needs 4 rows of 12 bytes and
// has 20, and ColourTableCutShort needs 256 * 4 bytes and has 100.
const DamagedCase kDamagedCases[] = {
    {"Empty", {}},
    {"OnlyFileHeader", FileHeader(14, 54)},
    {"HeaderCutShort", HeaderCutShort()},
    {"ZeroWidth", WithPixels(InfoHeader(0, 1, 24), 4)},
    {"NegativeWidth", WithPixels(InfoHeader(-5, 1, 24), 4)},
    {"HugeWidth", WithPixels(InfoHeader(1000000, 1, 24), 4)},
    {"ZeroHeight", WithPixels(InfoHeader(1, 0, 24), 4)},
    {"MostNegativeHeight", WithPixels(InfoHeader(1, INT_MIN, 24), 4)},
    {"HugeArea", WithPixels(InfoHeader(32768, 32768, 32), 4)},
    {"OddBitCount", WithPixels(InfoHeader(1, 1, 3), 4)},
    {"HugeColourCount", WithPixels(InfoHeader(1, 1, 8, 0, 0x7FFFFFFF), 4)},
    {"ShortHeaderSize", HeaderOfSize(20)},
    {"HugeHeaderSize", HeaderOfSize(0x7FFFFFFF)},
    {"PixelsCutShort", WithPixels(InfoHeader(4, 4, 24), 20)},
    {"ColourTableCutShort", BitmapFile(InfoHeader(1, 1, 8), Bytes(100, 0), {})},
    {"PixelOffsetBeyondEnd", OffsetBeyondEnd()},
    {"RunLengthSizeBeyondEnd", WithPixels(InfoHeader(4, 4, 8, kCompressionRle8, 0, 0x10000000), 8)},
    {"RunLengthTopDown", WithPixels(InfoHeader(4, -4, 8, kCompressionRle8, 0, 8), 8)},
    {"UnknownCompression", WithPixels(InfoHeader(1, 1, 24, 4), 4)},
};

class ImageBMPDamagedTest : public ImageBMPTest,
                            public ::testing::WithParamInterface<DamagedCase> {};

// A false result is not enough: neither pixels nor header may remain from a load that failed part
// way.
TEST_P(ImageBMPDamagedTest, FailsCleanlyWithoutRaster) {
    CImageBMP image;
    EXPECT_FALSE(Load(image, GetParam().bytes));
    EXPECT_EQ(image.GetBits(), nullptr);
    EXPECT_EQ(image.GetBitmapInfo(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, ImageBMPDamagedTest, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageBMPTest, MissingFileFails) {
    CImageBMP image;
    int alphaMode = 0;
    EXPECT_FALSE(image.ReadFile(folder.Path("absent.bmp").c_str(), alphaMode));
}

TEST_F(ImageBMPTest, WriterPutsPaletteColoursIntoFileAndKeepsIndexTable) {
    // The header states an image size of 8, two rows of 4 bytes, because the written file is
    // compared with this one byte for byte.
    Bytes stored = BitmapFile(InfoHeader(3, 2, 8, 0, 6, 8), kSixColors, {3, 4, 5, 0, 0, 1, 2, 0});
    CImageBMP image;
    ASSERT_TRUE(Load(image, stored));
    std::string path = folder.Path("out.bmp");
    ASSERT_TRUE(image.WriteFile(path.c_str(), ImageSaveOptions{}));
    EXPECT_EQ(ReadBack(path), stored);
    // The file receives colours, but the table in memory must still hold indices afterwards, or
    // later use of the raster would pick wrong colours.
    const auto* indices = reinterpret_cast<const WORD*>(image.GetBitmapInfo()->bmiColors);
    EXPECT_EQ(indices[5], 5);
}

TEST_F(ImageBMPTest, WriterOfCreatedPictureGivesHandCountedHeader) {
    CImageBMP image;
    image.Create(3, 2, 24, -1);
    ASSERT_TRUE(image.SetPixelRGB(0, 1, 255, 0, 0));
    std::string path = folder.Path("out.bmp");
    ASSERT_TRUE(image.WriteFile(path.c_str(), ImageSaveOptions{}));
    Bytes expected = FileHeader(14 + 40 + 24, 54);
    AppendBytes(expected, InfoHeader(3, 2, 24, 0, 0, 24));
    Bytes rows(24, 0);
    // Rows are 9 bytes padded to 12 and the bottom one comes first, so the top row starts at 12;
    // red is the third byte of a pixel. The remaining zeros also check that a created raster
    // starts out black.
    rows[12 + 2] = 255; // top row, first pixel, red byte
    AppendBytes(expected, rows);
    EXPECT_EQ(ReadBack(path), expected);
}

// The parent folder does not exist, so the file cannot be opened for writing.
TEST_F(ImageBMPTest, WriterFailsWhenFileCannotBeCreated) {
    CImageBMP image;
    image.Create(1, 1, 24, -1);
    EXPECT_FALSE(image.WriteFile(folder.Path("missing/out.bmp").c_str(), ImageSaveOptions{}));
}

// On Linux this device opens normally but fails writes with "no space left". The writer must
// therefore notice errors after a successful open, including those that buffering delays until a
// flush or close.
TEST_F(ImageBMPTest, WriterReportsFullDisk) {
    CImageBMP image;
    image.Create(64, 64, 24, -1);
    EXPECT_FALSE(image.WriteFile("/dev/full", ImageSaveOptions{}));
}

TEST_F(ImageBMPTest, WriterWithoutRasterFails) {
    CImageBMP image;
    EXPECT_FALSE(image.WriteFile(folder.Path("out.bmp").c_str(), ImageSaveOptions{}));
}

} // namespace
