// Every format and depth the codecs read and write, read into the table,
// saved and read again: the second picture must show the first one's
// pixels (JPEG within 2 per channel).
#include "imaging/ImageTableTestSupport.h"

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ImageTableTesting;

// Colour tables of the hand-made bitmaps: blue, green, red, 0.
const Bytes kTwoColours = {128, 0, 0, 0, 0, 165, 255, 0}; // navy, orange
Bytes SixteenColours() {
    Bytes table;
    for (int i = 0; i < 16; ++i)
        table.insert(table.end(), {BYTE(i * 16), BYTE(255 - i * 16), BYTE(i * 7), 0});
    return table;
}
Bytes ManyColours() {
    Bytes table;
    for (int i = 0; i < 256; ++i)
        table.insert(table.end(), {BYTE(i), BYTE(i * 3), BYTE(255 - i), 0});
    return table;
}

// 3 x 2 pictures, bottom row first, rows padded to four bytes.
Bytes OneBitBitmap() {
    return BitmapFile(3, 2, 1, kTwoColours, {0xA0, 0, 0, 0, 0x40, 0, 0, 0});
}
Bytes FourBitBitmap() {
    return BitmapFile(3, 2, 4, SixteenColours(), {0x01, 0x20, 0, 0, 0xFE, 0xD0, 0, 0});
}
Bytes EightBitBitmap() {
    return BitmapFile(3, 2, 8, ManyColours(), {0, 17, 255, 0, 128, 64, 3, 0});
}
Bytes TwentyFourBitBitmap() {
    return BitmapFile(3, 2, 24, {}, {1, 2, 3, 40, 50, 60, 255, 0,   128, 0, 0, 0,
                                     9, 8, 7, 0,  0,  0,  255, 255, 255, 0, 0, 0});
}
Bytes ThirtyTwoBitBitmap() {
    // Some fourth bytes are not zero: the alpha is kept.
    return BitmapFile(3, 2, 32, {}, {1, 2, 3, 255, 40, 50, 60, 128, 255, 0,   128, 0,
                                     9, 8, 7, 10,  0,  0,  0,  255, 255, 255, 255, 200});
}
// Run-length pictures: 4 x 2 at 8 bits and 5 x 2 at 4 bits.
Bytes RunLength8Bitmap() {
    return BitmapFile(4, 2, 8, ManyColours(), {1, 7, 0, 3, 9, 10, 11, 0, 0, 0, 4, 200, 0, 1}, 1);
}
Bytes RunLength4Bitmap() {
    return BitmapFile(5, 2, 4, SixteenColours(), {5, 0x1E, 0, 0, 0, 5, 0x23, 0x45, 0x60, 0, 0, 1},
                      2);
}

// A GIF89a of 2 x 2 with a global table of red, green, blue and black and
// the pixels 0 1 / 1 1.
Bytes TwoByTwoGif() {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    out.insert(out.end(), {2, 0, 2, 0, 0x81, 0, 0});
    out.insert(out.end(), {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0});
    out.insert(out.end(), {',', 0, 0, 0, 0, 2, 0, 2, 0, 0});
    out.insert(out.end(), {0x02, 0x02, 0x44, 0x5E, 0x00, ';'});
    return out;
}

Bytes PalettePng() {
    return PngFile(3, 2, 8, 3, {{0, 1, 2}, {2, 1, 0}},
                   {PngChunk("PLTE", {255, 0, 0, 0, 128, 0, 10, 20, 30})});
}
Bytes ColourPng() {
    return PngFile(2, 2, 8, 2, {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 12, 34, 56}});
}
Bytes AlphaPng() {
    return PngFile(2, 2, 8, 6, {{255, 0, 0, 255, 0, 255, 0, 128}, {0, 0, 255, 0, 9, 9, 9, 60}});
}
Bytes GreyPng() {
    return PngFile(2, 2, 8, 0, {{0, 100}, {200, 255}});
}

// JPEGs made with the IJG library, 32 x 32 in four flat quarters that
// differ only in brightness: every block is flat and the subsampled colour
// is the same everywhere, so that only rounding can move a value.
Bytes Jpeg(bool colour) {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 32;
    info.image_height = 32;
    info.input_components = colour ? 3 : 1;
    info.in_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    const BYTE quarters[4][3] = {{220, 180, 140}, {100, 60, 20}, {140, 100, 60}, {180, 140, 100}};
    JSAMPLE row[32 * 3];
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const BYTE* quarter = quarters[(y < 16 ? 0 : 2) + (x < 16 ? 0 : 1)];
            if (colour)
                for (int k = 0; k < 3; ++k)
                    row[x * 3 + k] = quarter[k];
            else
                row[x] = quarter[0];
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

struct RoundTripCase {
    const char* name;
    std::function<Bytes()> source;
    const char* sourceName;
    const char* targetName;
    int bitsRead;    // depth of the first picture
    int bitsReread;  // depth of the picture read from the written file
    int tolerance;   // per channel
    bool checkAlpha; // 32-bit pictures: the fourth bytes too
};

void PrintTo(const RoundTripCase& roundTrip, std::ostream* out) {
    *out << roundTrip.name;
}

const RoundTripCase kRoundTrips[] = {
    {"Bitmap1", OneBitBitmap, "a.bmp", "b.bmp", 1, 1, 0, false},
    {"Bitmap4", FourBitBitmap, "a.bmp", "b.bmp", 4, 4, 0, false},
    {"Bitmap8", EightBitBitmap, "a.bmp", "b.bmp", 8, 8, 0, false},
    {"Bitmap24", TwentyFourBitBitmap, "a.bmp", "b.bmp", 24, 24, 0, false},
    {"Bitmap32", ThirtyTwoBitBitmap, "a.bmp", "b.bmp", 32, 32, 0, true},
    {"BitmapRunLength8", RunLength8Bitmap, "a.bmp", "b.bmp", 8, 8, 0, false},
    {"BitmapRunLength4", RunLength4Bitmap, "a.bmp", "b.bmp", 4, 4, 0, false},
    {"Gif", TwoByTwoGif, "a.gif", "b.gif", 8, 8, 0, false},
    {"Bitmap1ToGif", OneBitBitmap, "a.bmp", "b.gif", 1, 8, 0, false},
    {"Bitmap4ToGif", FourBitBitmap, "a.bmp", "b.gif", 4, 8, 0, false},
    {"PngPalette", PalettePng, "a.png", "b.png", 8, 8, 0, false},
    {"PngColour", ColourPng, "a.png", "b.png", 24, 24, 0, false},
    {"PngAlpha", AlphaPng, "a.png", "b.png", 32, 32, 0, true},
    {"PngGrey", GreyPng, "a.png", "b.png", 24, 24, 0, false},
    {"PngToBitmap", AlphaPng, "a.png", "b.bmp", 32, 32, 0, true},
    {"JpegColour", [] { return Jpeg(true); }, "a.jpg", "b.jpg", 24, 24, 2, false},
    {"JpegGrey", [] { return Jpeg(false); }, "a.jpeg", "b.JPG", 8, 24, 2, false},
};

class ImageTableRoundTrip : public ImageTableTest,
                            public ::testing::WithParamInterface<RoundTripCase> {};

int AlphaAt(const CImage& image, int x, int y) {
    return image.GetBits()[size_t(y) * size_t(image.GetBytesPerLine()) + size_t(x) * 4 + 3];
}

TEST_P(ImageTableRoundTrip, ReadWriteReadKeepsThePixels) {
    const RoundTripCase& roundTrip = GetParam();
    const std::string source = WriteFile(roundTrip.sourceName, roundTrip.source());
    auto* first = new CImage(source.c_str(), -1, TRUE, FALSE);
    ASSERT_TRUE(first->IsLoaded());
    ASSERT_EQ(first->GetBitCount(), roundTrip.bitsRead);

    ImageSaveOptions options;
    options.jpegQuality = 100;
    const std::string target = PathOf(roundTrip.targetName);
    ASSERT_TRUE(first->SaveAs(target.c_str(), options));
    EXPECT_EQ(first->GetFormatCode(), CImage::GetFormatFromPath(target.c_str()));

    auto* second = new CImage(target.c_str(), -1, TRUE, FALSE);
    ASSERT_TRUE(second->IsLoaded());
    EXPECT_EQ(second->GetBitCount(), roundTrip.bitsReread);
    ASSERT_EQ(second->GetWidth(), first->GetWidth());
    ASSERT_EQ(second->GetHeight(), first->GetHeight());
    for (int y = 0; y < first->GetHeight(); ++y) {
        for (int x = 0; x < first->GetWidth(); ++x) {
            const Rgb expected = ColourAt(*first, x, y);
            const Rgb actual = ColourAt(*second, x, y);
            ASSERT_NE(expected.red, -1) << x << "," << y;
            EXPECT_NEAR(actual.red, expected.red, roundTrip.tolerance) << x << "," << y;
            EXPECT_NEAR(actual.green, expected.green, roundTrip.tolerance) << x << "," << y;
            EXPECT_NEAR(actual.blue, expected.blue, roundTrip.tolerance) << x << "," << y;
            if (roundTrip.checkAlpha) {
                EXPECT_EQ(AlphaAt(*second, x, y), AlphaAt(*first, x, y)) << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageTableRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// The hand-made files hold the colours they were made with; the round trips
// above then carry them.
TEST_F(ImageTableTest, HandMadeSourcesReadAsMade) {
    CImage oneBit(WriteFile("one.bmp", OneBitBitmap()).c_str(), -1, FALSE, FALSE);
    EXPECT_EQ(ColourAt(oneBit, 0, 1), (Rgb{0, 0, 128})); // top row 1 0 1
    EXPECT_EQ(ColourAt(oneBit, 1, 1), (Rgb{255, 165, 0}));
    EXPECT_EQ(ColourAt(oneBit, 1, 0), (Rgb{0, 0, 128})); // bottom row 0 1 0
    CImage gif(WriteFile("two.gif", TwoByTwoGif()).c_str(), -1, FALSE, FALSE);
    EXPECT_EQ(ColourAt(gif, 0, 1), (Rgb{255, 0, 0}));
    EXPECT_EQ(ColourAt(gif, 0, 0), (Rgb{0, 255, 0}));
    CImage alpha(WriteFile("alpha.png", AlphaPng()).c_str(), -1, FALSE, FALSE);
    EXPECT_EQ(ColourAt(alpha, 1, 1), (Rgb{0, 255, 0}));
    EXPECT_EQ(AlphaAt(alpha, 1, 1), 128);
    CImage jpeg(WriteFile("c.jpg", Jpeg(true)).c_str(), -1, FALSE, FALSE);
    const Rgb topLeft = ColourAt(jpeg, 0, 31);
    EXPECT_NEAR(topLeft.red, 220, 4);
    EXPECT_NEAR(topLeft.green, 180, 4);
    EXPECT_NEAR(topLeft.blue, 140, 4);
}

} // namespace
