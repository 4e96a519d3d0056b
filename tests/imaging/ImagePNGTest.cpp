/*
 * Checks the PNG codec from both sides, using files built chunk by chunk for loading and chunk
 * listings of written files for saving. A PngSpec goes through BuildPng and Load into a CImagePNG,
 * whose raster is then read as raw blue, green, red and alpha bytes, bottom row first. The alpha
 * mode passed to a load is both input and output, so some tests depend on the value left by an
 * earlier call. Damaged files run as a parameterised suite over one table, and each must fail and
 * leave no raster.
 */
#include "imaging/ImagePNG.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Writes the high byte first, as PNG stores its numbers: 0x01020304 is appended as 01 02 03 04.
void AppendBe32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(BYTE(value >> shift));
}
// Each byte is widened before it is shifted, since a plain BYTE would become a signed int and a
// value of 0x80 or more shifted by 24 would reach the sign bit. The caller must supply four
// readable bytes.
uint32_t ReadBe32(const BYTE* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// The length field counts the data alone, while the checksum covers type and data but not the
// length. An empty IEND therefore takes 12 bytes: four each for length, type and checksum. The
// type must have at least four characters.
Bytes Chunk(const char* type, const Bytes& data) {
    Bytes out;
    AppendBe32(out, uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    AppendBe32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
    return out;
}

// Describes a file without checking it: the rows need not agree with width, height or depth, which
// lets the damaged cases claim any size. The defaults give a one-pixel, 8-bit RGB header.
struct PngSpec {
    uint32_t width = 1;
    uint32_t height = 1;
    BYTE bitDepth = 8;
    BYTE colorType = 2;
    std::vector<Bytes> extraChunks; // each a whole chunk, before the data
    std::vector<Bytes> rows;        // unfiltered
};

// A PNG written from its chunks by hand: signature, header, extra chunks, one
// data chunk with every row behind filter byte 0, end.
Bytes BuildPng(const PngSpec& spec) {
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    AppendBe32(header, spec.width);
    AppendBe32(header, spec.height);
    // The three zeros are the compression method, filter method and interlace method, which bring
    // the header to its fixed 13 bytes.
    header.insert(header.end(), {spec.bitDepth, spec.colorType, 0, 0, 0});
    Bytes chunk = Chunk("IHDR", header);
    out.insert(out.end(), chunk.begin(), chunk.end());
    for (const Bytes& extra : spec.extraChunks)
        out.insert(out.end(), extra.begin(), extra.end());
    Bytes raw;
    for (const Bytes& row : spec.rows) {
        raw.push_back(0);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    Bytes packed(compressBound(uLong(raw.size())));
    // The size is input and output for compress: it goes in as the room available and comes back
    // as the bytes used. The vector is then shrunk so that no unused tail ends up in the chunk.
    uLongf packedSize = uLongf(packed.size());
    compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
    packed.resize(packedSize);
    chunk = Chunk("IDAT", packed);
    out.insert(out.end(), chunk.begin(), chunk.end());
    chunk = Chunk("IEND", {});
    out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

// Chunk type to data of a file.
std::multimap<std::string, Bytes> Chunks(const Bytes& file) {
    std::multimap<std::string, Bytes> chunks;
    // The walk starts behind the 8-byte signature and needs 12 bytes for the smallest chunk, so an
    // empty IEND at the very end is still read. Lengths are taken at their word and checksums are
    // not compared, so this suits well-formed files.
    for (size_t at = 8; at + 12 <= file.size();) {
        uint32_t length = ReadBe32(&file[at]);
        std::string type(file.begin() + long(at) + 4, file.begin() + long(at) + 8);
        chunks.emplace(
            type, Bytes(file.begin() + long(at) + 8, file.begin() + long(at) + 8 + long(length)));
        // Skips length, type, data and checksum. An IHDR with 13 data bytes moves the position
        // from 8 to 33.
        at += 12 + length;
    }
    return chunks;
}

// Here y is the row in memory, where 0 is the bottom row of the picture. The depth must be a
// multiple of 8, because a 4-bit pixel would give a step of 0 bytes.
const BYTE* PixelBytes(const CImageImpl& image, int x, int y) {
    return image.GetBits() + size_t(y) * size_t(image.GetBytesPerLine()) +
           size_t(x) * size_t(image.GetBitCount() / 8);
}

class ImagePNGTest : public ::testing::Test {
protected:
    std::string Write(const Bytes& bytes, const char* name = "picture.png") {
        std::string path = folder.Path(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    Bytes ReadBack(const std::string& path) {
        std::string text = ReadTextFile(path);
        return Bytes(text.begin(), text.end());
    }
    // Writes to the same default file name on every call, so a second load in a test replaces the
    // first file. The caller's alpha mode is passed through by reference.
    BOOL Load(CImagePNG& image, const Bytes& bytes, int& alphaMode) {
        return image.ReadFile(Write(bytes).c_str(), alphaMode);
    }

    TemporaryFolder folder;
};

// The transparency table is shorter than the palette: entry 0 is opaque, entry 1 fully
// transparent, and entry 2 counts as opaque because PNG treats missing entries that way. The row
// uses entries 0 and 1, a red pixel and a transparent one.
PngSpec PaletteWithTransparentEntry() {
    PngSpec spec;
    spec.width = 2;
    spec.colorType = 3;
    spec.extraChunks = {Chunk("PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255}), Chunk("tRNS", {255, 0})};
    spec.rows = {{0, 1}};
    return spec;
}

TEST_F(ImagePNGTest, PaletteWithFullyTransparentEntryLoadsAsAlphaPicture) {
    CImagePNG image;
    int alphaMode = 0;
    ASSERT_TRUE(Load(image, BuildPng(PaletteWithTransparentEntry()), alphaMode));
    EXPECT_EQ(image.GetBitCount(), 32);
    EXPECT_EQ(image.GetColorType(), 6);
    EXPECT_EQ(image.GetTransparentIndex(), 1);
    EXPECT_EQ(image.GetPalette(), nullptr);
    // Opaque red in memory order is blue 0, green 0, red 255, alpha 255.
    EXPECT_EQ(Bytes(PixelBytes(image, 0, 0), PixelBytes(image, 0, 0) + 4), (Bytes{0, 0, 255, 255}));
    EXPECT_EQ(PixelBytes(image, 1, 0)[3], 0);
    EXPECT_EQ(alphaMode, 0) << "the file itself has no alpha channel";
}

TEST_F(ImagePNGTest, PaletteWithoutTransparencyStaysEightBitPalettePicture) {
    PngSpec spec;
    spec.width = 3;
    spec.colorType = 3;
    spec.extraChunks = {Chunk("PLTE", {10, 20, 30, 40, 50, 60})};
    spec.rows = {{1, 0, 1}};
    CImagePNG image;
    int alphaMode = 0;
    ASSERT_TRUE(Load(image, BuildPng(spec), alphaMode));
    EXPECT_EQ(image.GetBitCount(), 8);
    EXPECT_EQ(image.GetColorType(), 3);
    EXPECT_EQ(image.GetPixelIndex(0, 0), 1);
    ASSERT_NE(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetPalette()->GetEntryColor(1), RGB(40, 50, 60));
}

// The expected channels are listed in memory order, blue first, so that they compare directly with
// the pixel bytes.
TEST_F(ImagePNGTest, SmallSamplesAndGreyAndSixteenBitsBecomeTwentyFourBitColour) {
    struct Case {
        const char* name;
        PngSpec spec;
        BYTE blue, green, red;
    };
    PngSpec fourBitPalette;
    fourBitPalette.colorType = 3;
    fourBitPalette.bitDepth = 4;
    fourBitPalette.extraChunks = {Chunk("PLTE", {0, 0, 0, 10, 20, 30})};
    // The leftmost 4-bit pixel sits in the high half of the byte, so 0x10 selects entry 1 and the
    // low half is padding.
    fourBitPalette.rows = {{0x10}};
    PngSpec grey;
    grey.colorType = 0;
    grey.rows = {{77}};
    PngSpec sixteen;
    sixteen.bitDepth = 16;
    // The samples are 0x1234, 0x5678 and 0x9ABC with the high byte first. Reduced to 8 bits they
    // are expected as 0x12, 0x56 and 0x9A.
    sixteen.rows = {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}};
    const Case cases[] = {{"FourBitPalette", fourBitPalette, 30, 20, 10},
                          {"Grey", grey, 77, 77, 77},
                          {"SixteenBit", sixteen, 0x9A, 0x56, 0x12}};
    for (const Case& testCase : cases) {
        CImagePNG image;
        int alphaMode = 0;
        ASSERT_TRUE(Load(image, BuildPng(testCase.spec), alphaMode)) << testCase.name;
        EXPECT_EQ(image.GetBitCount(), 24) << testCase.name;
        EXPECT_EQ(image.GetColorType(), 2) << testCase.name;
        const BYTE* pixel = PixelBytes(image, 0, 0);
        EXPECT_EQ(pixel[0], testCase.blue) << testCase.name;
        EXPECT_EQ(pixel[1], testCase.green) << testCase.name;
        EXPECT_EQ(pixel[2], testCase.red) << testCase.name;
    }
}

// Red holds the column and green the file row, so a loaded pixel tells where it came from. The
// alpha of column x is at byte x * 4 + 3 of its row, which the tests use to change single pixels.
PngSpec RgbaRows(int width, int height, BYTE alpha) {
    PngSpec spec;
    spec.width = uint32_t(width);
    spec.height = uint32_t(height);
    spec.colorType = 6;
    for (int y = 0; y < height; ++y) {
        Bytes row;
        for (int x = 0; x < width; ++x)
            row.insert(row.end(), {BYTE(x), BYTE(y), 50, alpha});
        spec.rows.push_back(row);
    }
    return spec;
}

TEST_F(ImagePNGTest, AlphaZeroEverywhereLoadsOpaqueAndRemembersInvertedAlpha) {
    CImagePNG image;
    int alphaMode = 0;
    const Bytes file = BuildPng(RgbaRows(2, 2, 0));
    ASSERT_TRUE(Load(image, file, alphaMode));
    EXPECT_EQ(alphaMode, kAlphaModeInverted);
    EXPECT_EQ(PixelBytes(image, 1, 1)[3], 255);
    EXPECT_EQ(PixelBytes(image, 1, 1)[2], 1) << "red of file pixel (1, 0)";
    // The next load of the same picture inverts alpha in the library.
    image.ReleasePixels();
    // alphaMode still holds the value from the first load, and that is what this call tests.
    // Resetting it to 0 would only repeat the first case.
    ASSERT_TRUE(Load(image, file, alphaMode));
    EXPECT_EQ(alphaMode, kAlphaModeInverted);
    EXPECT_EQ(PixelBytes(image, 0, 0)[3], 255);
}

TEST_F(ImagePNGTest, AlphaInUseIsKept) {
    PngSpec spec = RgbaRows(2, 1, 0);
    // One non-zero alpha is enough here: the first pixel becomes 128 and the second stays 0, and
    // both must be kept as they are.
    spec.rows[0][3] = 128;
    CImagePNG image;
    int alphaMode = 0;
    ASSERT_TRUE(Load(image, BuildPng(spec), alphaMode));
    EXPECT_EQ(alphaMode, kAlphaModeInUse);
    EXPECT_EQ(PixelBytes(image, 0, 0)[3], 128);
    EXPECT_EQ(PixelBytes(image, 1, 0)[3], 0);
}

TEST_F(ImagePNGTest, AlphaOnlyInLastFourPixelsOfLargerPictureCountsAsUnused) {
    // 6 x 5 pixels; the file's first row is the raster's last in memory.
    PngSpec spec = RgbaRows(6, 5, 0);
    // Byte 23 is the alpha of file pixel (5, 0), which lands at raster (5, 4), the last of 30
    // pixels in memory. It does not count as use, and the stored 9 is expected to load as 255, not
    // as its inverse 246.
    spec.rows[0][5 * 4 + 3] = 9;
    CImagePNG image;
    int alphaMode = 0;
    ASSERT_TRUE(Load(image, BuildPng(spec), alphaMode));
    EXPECT_EQ(alphaMode, kAlphaModeInverted);
    EXPECT_EQ(PixelBytes(image, 5, 4)[3], 255);

    // In a picture of 25 pixels or fewer the same pixel counts.
    PngSpec small = RgbaRows(5, 5, 0);
    small.rows[0][4 * 4 + 3] = 9;
    CImagePNG smallImage;
    int smallMode = 0;
    ASSERT_TRUE(Load(smallImage, BuildPng(small), smallMode));
    EXPECT_EQ(smallMode, kAlphaModeInUse);
}

TEST_F(ImagePNGTest, AlphaTakenAsStoredIsNotChecked) {
    CImagePNG image;
    // With this mode passed in, a picture whose alpha is zero everywhere keeps its zeros. The same
    // file loaded with mode 0 would come back opaque.
    int alphaMode = kAlphaModeAsStored;
    ASSERT_TRUE(Load(image, BuildPng(RgbaRows(2, 2, 0)), alphaMode));
    EXPECT_EQ(alphaMode, kAlphaModeAsStored);
    EXPECT_EQ(PixelBytes(image, 0, 0)[3], 0);
}

TEST_F(ImagePNGTest, InterlacedFileIsDeinterlaced) {
    // Written through the library itself, since the passes are its business.
    std::string path = folder.Path("interlaced.png");
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    // A side of 9 is one more than the 8-pixel Adam7 pattern, so the passes also have to handle an
    // incomplete second block in both directions.
    png_set_IHDR(png, info, 9, 9, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_ADAM7,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    BYTE rows[9][9];
    png_bytep pointers[9];
    // The values run from 0 to 80 without repeats, so a pixel put in the wrong place shows up as a
    // wrong value.
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x)
            rows[y][x] = BYTE(y * 9 + x);
        pointers[y] = rows[y];
    }
    // Handles all interlace passes itself, so it needs the whole picture through the row pointers,
    // not one row at a time.
    png_write_image(png, pointers);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);

    CImagePNG image;
    int alphaMode = 0;
    ASSERT_TRUE(image.ReadFile(path.c_str(), alphaMode));
    // File row y is raster row 8 - y. The grey sample is repeated in all three channels, so
    // checking byte 0 is enough.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(PixelBytes(image, x, 8 - y)[0], y * 9 + x) << x << "," << y;
}

struct DamagedCase {
    const char* name;
    Bytes bytes;
};
// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of dumping the file bytes.
void PrintTo(const DamagedCase& damaged, std::ostream* out) {
    *out << damaged.name;
}

Bytes Plain() {
    PngSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    return BuildPng(spec);
}

// Flips the first checksum byte of the named chunk, directly behind its data. XOR with 0xFF is
// certain to change it, and the data stays as it was, so the checksum is the one thing wrong. A
// type that isn't found leaves the file valid.
Bytes WithCrcError(const char* type) {
    Bytes bytes = Plain();
    for (size_t at = 8; at + 12 <= bytes.size();) {
        uint32_t length = ReadBe32(&bytes[at]);
        if (std::memcmp(&bytes[at + 4], type, 4) == 0) {
            bytes[at + 8 + length] ^= 0xFF;
            break;
        }
        at += 12 + length;
    }
    return bytes;
}

// The file carries the same four data bytes whatever size it claims, so huge pictures cost nothing
// to build. No palette chunk is added, which is what makes colour type 3 a damaged case.
Bytes Sized(uint32_t width, uint32_t height, BYTE colorType) {
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = colorType;
    spec.rows = {{0, 0, 0, 0}};
    return BuildPng(spec);
}

// The size must not exceed the current length, since resize would then append zeros instead of
// cutting.
Bytes Cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// The cut at 20 bytes ends just after the width in the header. Cutting 20 bytes from the end
// removes the 12-byte IEND, the data checksum and the last four bytes of compressed data. The area
// case is 900 million pixels with sides well below the 100000 of the side case.
const DamagedCase kDamagedCases[] = {
    {"Empty", {}},
    {"NotPng", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
    {"HeaderCrcError", WithCrcError("IHDR")},
    {"DataCrcError", WithCrcError("IDAT")},
    {"CutInHeader", Cut(Plain(), 20)},
    {"CutInData", Cut(Plain(), Plain().size() - 20)},
    {"ZeroWidth", Sized(0, 1, 2)},
    {"SideAboveLimit", Sized(100000, 1, 2)},
    {"AreaAboveLimit", Sized(30000, 30000, 6)},
    {"PaletteWithoutColours", Sized(1, 1, 3)},
};

class ImagePNGDamagedTest : public ImagePNGTest,
                            public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(ImagePNGDamagedTest, FailsCleanlyWithoutRaster) {
    CImagePNG image;
    int alphaMode = 0;
    EXPECT_FALSE(Load(image, GetParam().bytes, alphaMode));
    EXPECT_EQ(image.GetBits(), nullptr);
}

// The case names become part of the test names, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Files, ImagePNGDamagedTest, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImagePNGTest, PalettePictureWritesPaletteOfDepthSizeAndTransparencyTable) {
    CImagePNG image;
    image.Create(3, 1, 4, -1);
    const BYTE reds[3] = {1, 2, 3}, greens[3] = {4, 5, 6}, blues[3] = {7, 8, 9};
    ASSERT_TRUE(image.CreatePalette(3, reds, greens, blues));
    ImageSaveOptions options;
    options.transparentIndex = 2;
    options.backgroundIndex = 2;
    std::string path = folder.Path("out.png");
    ASSERT_TRUE(image.WriteFile(path.c_str(), options));
    // Keeping the map in a variable matters, because the references taken below point into it.
    auto chunks = Chunks(ReadBack(path));
    const Bytes& header = chunks.find("IHDR")->second;
    // Width and height fill the first eight header bytes, so byte 8 is the bit depth and byte 9
    // the colour type.
    EXPECT_EQ(header[8], 4);
    EXPECT_EQ(header[9], 3);
    const Bytes& palette = chunks.find("PLTE")->second;
    // A 4-bit picture gets all 16 possible entries, 48 bytes, although its palette has three.
    // Entry 0 combines the first value of each array, giving 1, 4, 7.
    ASSERT_EQ(palette.size(), 16u * 3);
    EXPECT_EQ(Bytes(palette.begin(), palette.begin() + 6), (Bytes{1, 4, 7, 2, 5, 8}));
    EXPECT_EQ(palette[3 * 3], 0) << "entries beyond the palette are black";
    ASSERT_EQ(chunks.count("tRNS"), 1u);
    // The transparency table also has 16 entries, all opaque except the index from the save
    // options.
    Bytes expected(16, 255);
    expected[2] = 0;
    EXPECT_EQ(chunks.find("tRNS")->second, expected);
}

TEST_F(ImagePNGTest, ColourPictureWritesTransparentColourFromSaveOptions) {
    CImagePNG image;
    image.Create(1, 1, 24, -1);
    ImageSaveOptions options;
    options.transparentIndex = 0;
    options.transparentColor = RGB(0x11, 0x22, 0x33);
    std::string path = folder.Path("out.png");
    ASSERT_TRUE(image.WriteFile(path.c_str(), options));
    auto chunks = Chunks(ReadBack(path));
    ASSERT_EQ(chunks.count("tRNS"), 1u);
    // For RGB files the chunk holds three 16-bit samples in the order red, green, blue, so each
    // 8-bit value follows a zero byte. The index 0 set above does not appear in it.
    EXPECT_EQ(chunks.find("tRNS")->second, (Bytes{0, 0x11, 0, 0x22, 0, 0x33}));
}

// The same index that yields a transparency chunk for a 24-bit picture must yield none here,
// because the pixels already carry alpha.
TEST_F(ImagePNGTest, AlphaPictureWritesNoTransparencyChunk) {
    CImagePNG image;
    image.Create(1, 1, 32, -1);
    ImageSaveOptions options;
    options.transparentIndex = 0;
    std::string path = folder.Path("out.png");
    ASSERT_TRUE(image.WriteFile(path.c_str(), options));
    EXPECT_EQ(Chunks(ReadBack(path)).count("tRNS"), 0u);
}

TEST_F(ImagePNGTest, TrueColourPicturesRoundTrip) {
    for (int bits : {24, 32}) {
        CImagePNG image;
        image.Create(5, 3, bits, -1);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                BYTE* pixel = image.GetBits() + y * image.GetBytesPerLine() + x * bits / 8;
                pixel[0] = BYTE(x * 40);
                pixel[1] = BYTE(y * 80);
                pixel[2] = BYTE(x + y);
                if (bits == 32)
                    pixel[3] = BYTE(100 + x);
            }
        }
        std::string path = folder.Path("round.png");
        ASSERT_TRUE(image.WriteFile(path.c_str(), ImageSaveOptions{}));
        CImagePNG loaded;
        // Loading alpha as stored keeps the alpha check out of the comparison, so the bytes must
        // match exactly.
        int alphaMode = kAlphaModeAsStored;
        ASSERT_TRUE(loaded.ReadFile(path.c_str(), alphaMode));
        ASSERT_EQ(loaded.GetBitCount(), bits);
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(0, std::memcmp(PixelBytes(loaded, 0, y), PixelBytes(image, 0, y),
                                     size_t(5 * bits / 8)))
                << bits << " bits, row " << y;
    }
}

TEST_F(ImagePNGTest, ThirtyTwoBitWithoutAlphaWritesColourOnly) {
    CImagePNG image;
    // The colour type marks the fourth byte as no alpha, so the 99 put there must be dropped: the
    // header says type 2 and the file loads again at 24 bits.
    image.Create(2, 1, 32, kColorTypeColor);
    image.GetBits()[2] = 200;
    image.GetBits()[3] = 99;
    std::string path = folder.Path("out.png");
    ASSERT_TRUE(image.WriteFile(path.c_str(), ImageSaveOptions{}));
    EXPECT_EQ(Chunks(ReadBack(path)).find("IHDR")->second[9], 2);
    CImagePNG loaded;
    int alphaMode = 0;
    ASSERT_TRUE(loaded.ReadFile(path.c_str(), alphaMode));
    EXPECT_EQ(loaded.GetBitCount(), 24);
    EXPECT_EQ(PixelBytes(loaded, 0, 0)[2], 200);
}

TEST_F(ImagePNGTest, UnwritableCasesFail) {
    CImagePNG sixteen;
    // This is 16 bits per pixel in the raster, a depth the writer refuses, unlike the 16 bits per
    // sample that the loader accepts.
    sixteen.Create(1, 1, 16, -1);
    EXPECT_FALSE(sixteen.WriteFile(folder.Path("a.png").c_str(), ImageSaveOptions{}));
    CImagePNG empty;
    EXPECT_FALSE(empty.WriteFile(folder.Path("b.png").c_str(), ImageSaveOptions{}));
    CImagePNG noFolder;
    noFolder.Create(1, 1, 24, -1);
    EXPECT_FALSE(noFolder.WriteFile(folder.Path("missing/c.png").c_str(), ImageSaveOptions{}));
}

} // namespace
