// Bit-field bitmaps whose header gives a colour count: the table must hold the
// three masks that the pixels are decoded through.
#include "imaging/ImageBMP.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// A 1 x 1 16-bit bit-field picture whose header says the table holds one
// entry: four bytes where the three masks would need twelve. Found by the
// BMP reader's fuzzer; reading it and fetching the pixel read past the raster.
const Bytes kOneEntryBitFields = {
    0x42, 0x4d, 0x52, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00, 0x28, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x10, 0x00, 0x03, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x13, 0x0b, 0x00, 0x00, 0x13, 0x0b, 0x00, 0x00, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xf8,
    0x00, 0x00, 0xe0, 0x4a, 0x6f, 0x94, 0xb9, 0xde, 0x03, 0x3b, 0x60, 0x85, 0xaa};

void Append16(Bytes& out, uint32_t value) {
    out.push_back(BYTE(value));
    out.push_back(BYTE(value >> 8));
}
void Append32(Bytes& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(BYTE(value >> shift));
}

// A 1 x 1 bit-field picture: file header, 40-byte header with the colour
// count, `colorsUsed` table entries starting with the masks, one pixel row.
Bytes BitFieldsFile(int bitCount, uint32_t colorsUsed, const std::vector<uint32_t>& table,
                    uint32_t pixel) {
    const uint32_t pixelOffset = 14 + 40 + 4 * uint32_t(table.size());
    Bytes out = {'B', 'M'};
    Append32(out, pixelOffset + 4);
    Append32(out, 0);
    Append32(out, pixelOffset);
    Append32(out, 40);
    Append32(out, 1);
    Append32(out, 1);
    Append16(out, 1);
    Append16(out, uint32_t(bitCount));
    Append32(out, 3);
    Append32(out, 0);
    Append32(out, 0);
    Append32(out, 0);
    Append32(out, colorsUsed);
    Append32(out, 0);
    for (uint32_t entry : table)
        Append32(out, entry);
    Append32(out, pixel);
    return out;
}

class ImageBMPBitFieldsTest : public ::testing::Test {
protected:
    BOOL Load(CImageBMP& image, const Bytes& bytes) {
        const std::string path = folder.Path("picture.bmp");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        int alphaMode = 0;
        return image.ReadFile(path.c_str(), alphaMode);
    }

    TemporaryFolder folder;
};

struct TooFewMasksCase {
    const char* name;
    Bytes bytes;
};

void PrintTo(const TooFewMasksCase& tooFew, std::ostream* out) {
    *out << tooFew.name;
}

const TooFewMasksCase kTooFewMasksCases[] = {
    {"SixteenBitsOneEntryAsFound", kOneEntryBitFields},
    {"SixteenBitsTwoEntries", BitFieldsFile(16, 2, {0xF800, 0x07E0}, 0xFFFF)},
    {"ThirtyTwoBitsOneEntry", BitFieldsFile(32, 1, {0x00FF0000}, 0x00FFFFFF)},
};

class ImageBMPTooFewMasksTest : public ImageBMPBitFieldsTest,
                                public ::testing::WithParamInterface<TooFewMasksCase> {};

TEST_P(ImageBMPTooFewMasksTest, FailsWithoutRaster) {
    CImageBMP image;
    EXPECT_FALSE(Load(image, GetParam().bytes));
    EXPECT_EQ(image.GetBits(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, ImageBMPTooFewMasksTest, ::testing::ValuesIn(kTooFewMasksCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageBMPBitFieldsTest, ColourCountOfThreeDecodesThroughTheMasks) {
    // 5-6-5 masks; the pixel is full red and full blue.
    CImageBMP image;
    ASSERT_TRUE(Load(image, BitFieldsFile(16, 3, {0xF800, 0x07E0, 0x001F}, 0xF81F)));
    BYTE red = 0, green = 0, blue = 0;
    ASSERT_TRUE(image.GetPixelRGB(0, 0, &red, &green, &blue));
    EXPECT_EQ(red, 255);
    EXPECT_EQ(green, 0);
    EXPECT_EQ(blue, 255);
}

} // namespace
