// Run-length bitmap files are decoded into plain rows when read, so that
// pixel access, drawing and the writer see ordinary rows.
#include "imaging/ImageBMP.h"
#include "imaging/ImageTableTestSupport.h"

#include <string>
#include <vector>

namespace {

using namespace ImageTableTesting;

constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;

Bytes GreyTable(int entries) {
    Bytes table;
    for (int i = 0; i < entries; ++i)
        table.insert(table.end(), {BYTE(i), BYTE(i), BYTE(i), 0});
    return table;
}

class ImageBMPRunLengthTest : public ::testing::Test {
protected:
    BOOL Load(CImageBMP& image, const Bytes& bytes) {
        const std::string path = m_folder.Path("rle.bmp");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        int alphaMode = 0;
        return image.ReadFile(path.c_str(), alphaMode);
    }
    // Row y (0 the bottom) as pixel indices.
    static std::vector<int> Row(const CImageImpl& image, int y) {
        std::vector<int> row;
        const BYTE* bytes = image.GetBits() + size_t(y) * size_t(image.GetBytesPerLine());
        for (int x = 0; x < image.GetWidth(); ++x)
            row.push_back(image.GetBitCount() == 8
                              ? bytes[x]
                              : (x % 2 ? bytes[x / 2] & 0x0F : bytes[x / 2] >> 4));
        return row;
    }

    TemporaryFolder m_folder;
};

TEST_F(ImageBMPRunLengthTest, EightBitCodesDecodeIntoPlainRows) {
    // 6 x 4, bottom row first.
    const Bytes data = {
        3, 0x11,                         // a run of three
        0, 3,    0x21, 0x22, 0x23, 0,    // three copied, padded to an even count
        0, 0,                            // end of line
        0, 2,    2,    1,                // two right and one up: row 2, column 2
        2, 0x33,                         // a run of two
        0, 0,                            // end of line
        0, 4,    0x41, 0x42, 0x43, 0x44, // four copied, no padding
        0, 1,                            // end of bitmap
    };
    CImageBMP image;
    ASSERT_TRUE(Load(image, BitmapFile(6, 4, 8, GreyTable(256), data, kRle8)));
    const BITMAPINFOHEADER& header = image.GetBitmapInfo()->bmiHeader;
    EXPECT_EQ(header.biCompression, BI_RGB);
    EXPECT_EQ(header.biSizeImage, 4u * 8u);
    EXPECT_EQ(image.GetBytesPerLine(), 8);
    EXPECT_EQ(Row(image, 0), (std::vector<int>{0x11, 0x11, 0x11, 0x21, 0x22, 0x23}));
    EXPECT_EQ(Row(image, 1), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Row(image, 2), (std::vector<int>{0, 0, 0x33, 0x33, 0, 0}));
    EXPECT_EQ(Row(image, 3), (std::vector<int>{0x41, 0x42, 0x43, 0x44, 0, 0}));
    EXPECT_EQ(image.GetPixelIndex(2, 2), 0x33);
}

TEST_F(ImageBMPRunLengthTest, FourBitCodesAlternateNibbles) {
    // 5 x 3.
    const Bytes data = {
        5, 0x12,                         // 1 2 1 2 1
        0, 0,                            // end of line
        0, 3,    0x34, 0x50,             // three copied from two bytes, no padding
        2, 0x6F,                         // 6 F
        0, 0,                            // end of line
        0, 5,    0x78, 0x9A, 0xB0, 0x00, // five copied from three bytes, padded
        0, 1,
    };
    CImageBMP image;
    ASSERT_TRUE(Load(image, BitmapFile(5, 3, 4, GreyTable(16), data, kRle4)));
    EXPECT_EQ(image.GetBitmapInfo()->bmiHeader.biCompression, BI_RGB);
    EXPECT_EQ(image.GetBitCount(), 4);
    EXPECT_EQ(Row(image, 0), (std::vector<int>{1, 2, 1, 2, 1}));
    EXPECT_EQ(Row(image, 1), (std::vector<int>{3, 4, 5, 6, 15}));
    EXPECT_EQ(Row(image, 2), (std::vector<int>{7, 8, 9, 10, 11}));
    // Pixel access reads the decoded rows through the palette.
    BYTE red = 0, green = 0, blue = 0;
    ASSERT_TRUE(image.GetPixelRGB(4, 1, &red, &green, &blue));
    EXPECT_EQ(red, 15);
}

TEST_F(ImageBMPRunLengthTest, DeltaSkipsPixelsThatStayZero) {
    // 4 x 3: one pixel at the bottom left, then a jump to column 3 of row 2.
    const Bytes data = {1, 9, 0, 2, 2, 2, 1, 8, 0, 1};
    CImageBMP image;
    ASSERT_TRUE(Load(image, BitmapFile(4, 3, 8, GreyTable(256), data, kRle8)));
    EXPECT_EQ(Row(image, 0), (std::vector<int>{9, 0, 0, 0}));
    EXPECT_EQ(Row(image, 1), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(Row(image, 2), (std::vector<int>{0, 0, 0, 8}));
}

TEST_F(ImageBMPRunLengthTest, DataEndingRightAfterTheLastLineIsWhole) {
    const Bytes data = {2, 5, 0, 0, 2, 6, 0, 0};
    CImageBMP image;
    ASSERT_TRUE(Load(image, BitmapFile(2, 2, 8, GreyTable(256), data, kRle8)));
    EXPECT_EQ(Row(image, 1), (std::vector<int>{6, 6}));
}

TEST_F(ImageBMPRunLengthTest, DecodedPictureDrawsAndIsWrittenAsPlainRows) {
    const Bytes data = {2, 200, 0, 0, 1, 50, 1, 100, 0, 1};
    CImageBMP image;
    ASSERT_TRUE(Load(image, BitmapFile(2, 2, 8, GreyTable(256), data, kRle8)));
    Canvas canvas(2, 2, RGB(1, 2, 3));
    CPalette* previous = canvas.Dc()->SelectPalette(image.GetPalette(), FALSE);
    ASSERT_TRUE(image.StretchDraw(canvas.Dc(), 0, 0, -1, -1, 0, 0, -1, -1, 0, FALSE));
    canvas.Dc()->SelectPalette(previous, FALSE);
    EXPECT_EQ(canvas.At(0, 1), (Rgb{200, 200, 200})); // bottom row
    EXPECT_EQ(canvas.At(1, 0), (Rgb{100, 100, 100}));

    const std::string path = m_folder.Path("plain.bmp");
    ASSERT_TRUE(image.WriteFile(path.c_str(), ImageSaveOptions{}));
    const std::string written = ReadTextFile(path);
    const Bytes expected =
        BitmapFile(2, 2, 8, GreyTable(256), {200, 200, 0, 0, 50, 100, 0, 0}, 0, 256);
    EXPECT_EQ(Bytes(written.begin(), written.end()), expected);
}

// `runs` runs of 255 pixels of `value`, then the end of the picture.
Bytes FullRuns(int runs, BYTE value) {
    Bytes data;
    for (int i = 0; i < runs; ++i)
        data.insert(data.end(), {255, value});
    data.insert(data.end(), {0, 1});
    return data;
}

// Each code paints at most 255 pixels or ends its row: pictures that their
// codes could cover that way are read, rows left unpainted staying zero.
TEST_F(ImageBMPRunLengthTest, PicturesTheirCodesCouldCoverAreRead) {
    struct Case {
        const char* name;
        int width;
        int height;
        Bytes data;
        std::vector<int> firstRowStart;
    } cases[] = {
        {"wide rows of runs and line ends", 300, 2, {255, 7, 45, 7, 0, 0, 0, 0}, {7, 7, 7}},
        {"two line-end codes for two wide rows", 1000, 2, {0, 0, 0, 1}, {0, 0, 0}},
        {"a small picture ended early", 4, 3, {1, 9, 0, 1}, {9, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageBMP image;
        ASSERT_TRUE(Load(image, BitmapFile(c.width, c.height, 8, GreyTable(256), c.data, kRle8)));
        std::vector<int> row = Row(image, 0);
        row.resize(c.firstRowStart.size());
        EXPECT_EQ(row, c.firstRowStart);
    }
}

struct DamagedCase {
    const char* name;
    int width;
    int height;
    int bits;
    Bytes data;
};

void PrintTo(const DamagedCase& damaged, std::ostream* out) {
    *out << damaged.name;
}

const DamagedCase kDamagedCases[] = {
    {"RunPastRowEnd8", 4, 2, 8, {5, 1, 0, 1}},
    {"RunPastRowEndAfterPixels8", 4, 2, 8, {3, 1, 2, 1, 0, 1}},
    {"CopyPastRowEnd8", 4, 2, 8, {0, 5, 1, 2, 3, 4, 5, 0, 0, 1}},
    {"RunAbovePicture8", 2, 1, 8, {0, 0, 1, 1, 0, 1}},
    {"LineEndBeyondPicture8", 2, 1, 8, {0, 0, 0, 0, 0, 1}},
    {"DeltaPastRightEdge8", 4, 2, 8, {0, 2, 5, 0, 0, 1}},
    {"DeltaPastTop8", 4, 2, 8, {0, 2, 0, 3, 0, 1}},
    {"CopyCutShort8", 4, 2, 8, {0, 4, 1, 2}},
    {"DeltaCutShort8", 4, 2, 8, {0, 2, 1}},
    {"CutInsidePair8", 4, 1, 8, {4, 1, 0}},
    {"NoEndBeforeLastRow8", 4, 2, 8, {4, 1, 0, 0}},
    {"RunPastRowEnd4", 5, 2, 4, {6, 0x11, 0, 1}},
    {"CopyPastRowEnd4", 3, 2, 4, {0, 4, 0x12, 0x34, 0, 1}},
    {"CopyCutShort4", 5, 2, 4, {0, 5, 0x12, 0x34}},
    {"RunAbovePicture4", 2, 1, 4, {0, 0, 2, 0x11, 0, 1}},
    // Pictures many times larger than all their codes could paint or end.
    {"PictureFarBeyondItsData8", 21546, 24624, 8, FullRuns(44, 3)},
    {"PictureFarBeyondItsData4", 30000, 20000, 4, {255, 0x12, 0, 1}},
    {"OneRowMoreThanItsCodesEnd8", 1000, 3, 8, {0, 0, 0, 1}},
};

class ImageBMPRunLengthDamaged : public ImageBMPRunLengthTest,
                                 public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(ImageBMPRunLengthDamaged, FailsCleanlyWithoutRaster) {
    const DamagedCase& damaged = GetParam();
    CImageBMP image;
    EXPECT_FALSE(Load(image, BitmapFile(damaged.width, damaged.height, damaged.bits,
                                        GreyTable(1 << damaged.bits), damaged.data,
                                        damaged.bits == 8 ? kRle8 : kRle4)));
    EXPECT_EQ(image.GetBits(), nullptr);
    EXPECT_EQ(image.GetBitmapInfo(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Streams, ImageBMPRunLengthDamaged, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
