/*
 * Checks the JPEG codec by sending small pictures through real files: a test fills a raster or
 * assembles bytes, writes them to a temporary folder, loads them with a CImageJPG and inspects
 * pixels, depth and palette. Because the compression is lossy, colours are compared within a
 * tolerance, while quality handling is checked by comparing whole files byte for byte. Raster row
 * 0 is the bottom of the picture, so file row r of a picture of height h appears at y = h - 1 - r.
 * Damaged input is made by cutting or patching bytes of a good file.
 */
#include "imaging/ImageJPG.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

struct Rgb {
    int red, green, blue;
};

constexpr int kTolerance = 12;

// The ASSERT leaves only this helper, not the calling test, so a pixel that can't be read skips
// its three colour checks and the test goes on with its next statement.
void ExpectNear(const CImageImpl& image, int x, int y, Rgb expected) {
    BYTE red = 0, green = 0, blue = 0;
    ASSERT_TRUE(image.GetPixelRGB(x, y, &red, &green, &blue));
    EXPECT_NEAR(red, expected.red, kTolerance) << x << "," << y;
    EXPECT_NEAR(green, expected.green, kTolerance) << x << "," << y;
    EXPECT_NEAR(blue, expected.blue, kTolerance) << x << "," << y;
}

class ImageJPGTest : public ::testing::Test {
protected:
    Bytes ReadBack(const std::string& path) {
        std::string text = ReadTextFile(path);
        return Bytes(text.begin(), text.end());
    }
    std::string Write(const Bytes& bytes, const char* name) {
        std::string path = folder.Path(name);
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before a caller opens the path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // A 16 x 16 picture in four 8 x 8 quarters: top red and green, bottom
    // blue and white.
    std::string WriteQuarters(int quality, const char* name = "quarters.jpg") {
        CImageJPG image;
        image.Create(16, 16, 24, -1);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Rows count from the bottom, so y 8 to 15 is the upper half. Pixel (2, 13) is
                // therefore top left and red, and (2, 2) is bottom left and blue.
                bool top = y >= 8, left = x < 8;
                Rgb color = top ? (left ? Rgb{255, 0, 0} : Rgb{0, 255, 0})
                                : (left ? Rgb{0, 0, 255} : Rgb{255, 255, 255});
                image.SetPixelRGB(x, y, BYTE(color.red), BYTE(color.green), BYTE(color.blue));
            }
        }
        ImageSaveOptions options;
        options.jpegQuality = quality;
        std::string path = folder.Path(name);
        // A function that returns a value can't use ASSERT_TRUE, so a failed write is recorded
        // here and the path is returned all the same.
        EXPECT_TRUE(image.WriteFile(path.c_str(), options));
        return path;
    }

    // GoogleTest builds a new fixture for each test, so file names may repeat between tests
    // without clashing.
    TemporaryFolder folder;
};

TEST_F(ImageJPGTest, ColourPictureRoundTripsWithinTolerance) {
    std::string path = WriteQuarters(95);
    CImageJPG image;
    int alphaMode = 0;
    ASSERT_TRUE(image.ReadFile(path.c_str(), alphaMode));
    EXPECT_EQ(image.GetBitCount(), 24);
    EXPECT_EQ(image.GetColorType(), 2);
    EXPECT_EQ(image.GetPalette(), nullptr);
    // The sampled points lie at least two pixels from the quarter borders, where compression blurs
    // neighbouring colours into each other.
    ExpectNear(image, 2, 13, {255, 0, 0});
    ExpectNear(image, 13, 13, {0, 255, 0});
    ExpectNear(image, 2, 2, {0, 0, 255});
    ExpectNear(image, 13, 2, {255, 255, 255});
}

TEST_F(ImageJPGTest, GreyscaleFileLoadsAsEightBitGreyPalettePicture) {
    // Written through the library directly: one component, grey colour space.
    std::string path = folder.Path("grey.jpg");
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = 8;
    info.image_height = 8;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // The defaults depend on in_color_space, so that field must be set first. The quality call
    // follows because jpeg_set_defaults would reset the quantisation tables.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    JSAMPLE row[8];
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            row[x] = JSAMPLE(y < 4 ? 40 : 200);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing flushes the library's buffered output to the stream but does not close it, so
    // fclose must come after this call and before the picture is read.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);

    CImageJPG image;
    int alphaMode = 0;
    ASSERT_TRUE(image.ReadFile(path.c_str(), alphaMode));
    EXPECT_EQ(image.GetBitCount(), 8);
    EXPECT_EQ(image.GetColorType(), 3);
    ASSERT_NE(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetPalette()->GetEntryCount(), 256);
    EXPECT_EQ(image.GetPalette()->GetEntryColor(77), RGB(77, 77, 77));
    // Raster row 7 is file row 0, which was written as 40, and raster row 0 is file row 7, written
    // as 200.
    EXPECT_NEAR(image.GetPixelIndex(3, 7), 40, 4) << "file row 0 is the top";
    EXPECT_NEAR(image.GetPixelIndex(3, 0), 200, 4);
}

TEST_F(ImageJPGTest, QualityOutsideOneToHundredUsesDefault) {
    CImageJPG codec;
    EXPECT_EQ(codec.GetDefaultQuality(), 75);
    // Equal bytes mean equal encoder settings, since the same picture is written each time. The
    // values 0, 101 and -1 must give the file of quality 75, while 100 is still in range and must
    // give a different one.
    const Bytes standard = ReadBack(WriteQuarters(75, "standard.jpg"));
    EXPECT_EQ(ReadBack(WriteQuarters(0, "zero.jpg")), standard);
    EXPECT_EQ(ReadBack(WriteQuarters(101, "above.jpg")), standard);
    EXPECT_EQ(ReadBack(WriteQuarters(-1, "none.jpg")), standard);
    EXPECT_NE(ReadBack(WriteQuarters(100, "best.jpg")), standard);
}

TEST_F(ImageJPGTest, PalettePicturesAreWrittenThroughTheirPalette) {
    for (int bits : {1, 4, 8}) {
        CImageJPG image;
        image.Create(8, 8, bits, -1);
        // Entry 1 holds the drawn colour and entry 0 is black. A writer that stored the index
        // itself as a grey level would give about 1 in each channel, far from the expected blue of
        // 220.
        const BYTE reds[2] = {0, 30}, greens[2] = {0, 60}, blues[2] = {0, 220};
        ASSERT_TRUE(image.CreatePalette(2, reds, greens, blues));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_TRUE(image.SetPixelRGB(x, y, 30, 60, 220));
        std::string path = folder.Path("palette.jpg");
        ASSERT_TRUE(image.WriteFile(path.c_str(), ImageSaveOptions{}));
        CImageJPG loaded;
        int alphaMode = 0;
        ASSERT_TRUE(loaded.ReadFile(path.c_str(), alphaMode));
        ExpectNear(loaded, 4, 4, {30, 60, 220});
    }
}

// Overwrites the size in the first baseline frame header, marker FF C0. Two length bytes and one
// precision byte follow the marker, so height starts at offset 5 and width at 7, high byte first:
// 0xFFF0 becomes FF F0. The vector is taken by value, so the caller's good file stays intact, and
// without a marker the copy returns unchanged.
Bytes PatchedSize(Bytes bytes, int height, int width) {
    for (size_t at = 2; at + 9 < bytes.size(); ++at) {
        if (bytes[at] == 0xFF && bytes[at + 1] == 0xC0) {
            bytes[at + 5] = BYTE(height >> 8);
            bytes[at + 6] = BYTE(height);
            bytes[at + 7] = BYTE(width >> 8);
            bytes[at + 8] = BYTE(width);
            break;
        }
    }
    return bytes;
}

TEST_F(ImageJPGTest, DamagedFilesFailCleanly) {
    const Bytes good = ReadBack(WriteQuarters(90));
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The 100-byte cut needs a good file at least that long. A side of 0xFFF0 is 65520, above
    // libjpeg's maximum of 65500.
    const Case cases[] = {
        {"Empty", {}},
        {"NotJpeg", {'B', 'M', 0, 0, 0, 0}},
        {"CutInHeader", Bytes(good.begin(), good.begin() + 100)},
        {"GarbageAfterStart", {0xFF, 0xD8, 0x12, 0x34, 0x56, 0x78, 0x9A}},
        {"SizeAboveLimit", PatchedSize(good, 0xFFF0, 0xFFF0)},
        {"ZeroHeight", PatchedSize(good, 0, 16)},
    };
    for (const Case& testCase : cases) {
        CImageJPG image;
        int alphaMode = 0;
        EXPECT_FALSE(image.ReadFile(Write(testCase.bytes, "damaged.jpg").c_str(), alphaMode))
            << testCase.name;
        EXPECT_EQ(image.GetBits(), nullptr) << testCase.name;
    }
}

TEST_F(ImageJPGTest, FileCutInsideImageDataReadsWhatIsThere) {
    CImageJPG picture;
    picture.Create(64, 64, 24, -1);
    // A flat top half, and a noisy bottom half that fills most of the file.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            picture.SetPixelRGB(x, y, 255, BYTE(y >= 32 ? 0 : (x * 7919 + y * 104729) % 251), 248);
    std::string path = folder.Path("large.jpg");
    ASSERT_TRUE(picture.WriteFile(path.c_str(), ImageSaveOptions{}));
    const Bytes good = ReadBack(path);
    CImageJPG image;
    int alphaMode = 0;
    // Drops the last quarter of the file, for example 250 of 1000 bytes. The flat rows come first
    // in the file, so the loss falls in the noise, and the pixel checked at y 62, file row 1, must
    // survive.
    Bytes cut(good.begin(), good.end() - good.size() / 4);
    ASSERT_TRUE(image.ReadFile(Write(cut, "cut.jpg").c_str(), alphaMode));
    EXPECT_EQ(image.GetWidth(), 64);
    ExpectNear(image, 2, 62, {255, 0, 248});
    EXPECT_LT(cut.size(), good.size());
}

TEST_F(ImageJPGTest, WriteFailsWithoutRasterOrFolder) {
    CImageJPG empty;
    EXPECT_FALSE(empty.WriteFile(folder.Path("a.jpg").c_str(), ImageSaveOptions{}));
    CImageJPG image;
    image.Create(1, 1, 24, -1);
    // The folder "missing" is never created by this test, so the write has to fail instead of
    // making the folder.
    EXPECT_FALSE(image.WriteFile(folder.Path("missing/b.jpg").c_str(), ImageSaveOptions{}));
}

} // namespace
