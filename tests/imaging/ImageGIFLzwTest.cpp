#include "imaging/ImageGIFLzw.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

struct Decoded {
    BOOL result = FALSE;
    Bytes pixels;
    std::vector<int> lineLengths;
    size_t position = 0;
};

Decoded Decode(const Bytes& data, int width, int lines) {
    Decoded decoded;
    decoded.result =
        GIFDecodeImage(data.data(), data.size(), decoded.position, width, lines,
                       [&](const BYTE* pixels, int count) {
                           decoded.pixels.insert(decoded.pixels.end(), pixels, pixels + count);
                           decoded.lineLengths.push_back(count);
                       });
    return decoded;
}

// Codes of the hand-assembled streams are 3 bits wide (code size 2: clear 4,
// end 5, first free 6), packed least significant bit first.
TEST(ImageGIFLzw, DecodesHandAssembledStreamWithGrowingCodeWidth) {
    // clear, 0, 1, 7 (not yet defined: 1 + 1), then end at four bits.
    Decoded decoded = Decode({0x02, 0x02, 0x44, 0x5E, 0x00}, 2, 2);
    EXPECT_TRUE(decoded.result);
    EXPECT_EQ(decoded.pixels, (Bytes{0, 1, 1, 1}));
    EXPECT_EQ(decoded.position, 5u);
}

TEST(ImageGIFLzw, CodesMayCrossSubBlocks) {
    Decoded decoded = Decode({0x02, 0x01, 0x44, 0x01, 0x5E, 0x00}, 2, 2);
    EXPECT_TRUE(decoded.result);
    EXPECT_EQ(decoded.pixels, (Bytes{0, 1, 1, 1}));
    EXPECT_EQ(decoded.position, 6u);
}

TEST(ImageGIFLzw, CodeAboveNextFreeStandsForPreviousStringPlusItsFirstByte) {
    // clear, 1, 7 (next free is 6), end.
    Decoded decoded = Decode({0x02, 0x02, 0xCC, 0x0B, 0x00}, 3, 1);
    EXPECT_EQ(decoded.pixels, (Bytes{1, 1, 1}));
}

TEST(ImageGIFLzw, UndefinedCodeRightAfterClearCountsAsZero) {
    // clear, 6, end.
    Decoded decoded = Decode({0x02, 0x02, 0x74, 0x01, 0x00}, 1, 1);
    EXPECT_EQ(decoded.pixels, (Bytes{0}));
}

TEST(ImageGIFLzw, CodeSizeOutsideTwoToNineIsRefused) {
    for (BYTE codeSize : {BYTE(0), BYTE(1), BYTE(10), BYTE(12)}) {
        Decoded decoded = Decode({codeSize, 0x02, 0x44, 0x5E, 0x00}, 2, 2);
        EXPECT_FALSE(decoded.result) << int(codeSize);
        EXPECT_TRUE(decoded.pixels.empty());
    }
}

TEST(ImageGIFLzw, DataEndingInsideLineHandsOverPartialLine) {
    // The first byte only: clear, 0, and two bits of the next code.
    Decoded decoded = Decode({0x02, 0x01, 0x44}, 3, 2);
    EXPECT_FALSE(decoded.result);
    EXPECT_EQ(decoded.pixels, (Bytes{0}));
    EXPECT_EQ(decoded.lineLengths, (std::vector<int>{1}));
}

TEST(ImageGIFLzw, StopsAfterTheLinesOfTheImage) {
    // Endless literal codes without an end code must not run past the image.
    Bytes data = {0x02};
    for (int block = 0; block < 40; ++block) {
        data.push_back(254);
        data.insert(data.end(), 254, 0x00); // literal 0 codes, thousands of them
    }
    data.push_back(0);
    Decoded decoded = Decode(data, 4, 3);
    EXPECT_LE(decoded.pixels.size(), 12u);
    EXPECT_EQ(decoded.position, data.size());
}

struct RoundTripCase {
    int bitsPerPixel;
    int width;
    int height;
    bool random;
};

void PrintTo(const RoundTripCase& param, std::ostream* out) {
    *out << param.bitsPerPixel << " bits, " << param.width << " x " << param.height;
}

class ImageGIFLzwRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The encoder's output must decode to the same pixels, across table resets
// (random 8-bit data fills the 4096-code table many times) and for long runs.
TEST_P(ImageGIFLzwRoundTrip, EncodedPixelsDecodeUnchanged) {
    const RoundTripCase& param = GetParam();
    const int bytesPerRow = ((param.bitsPerPixel * param.width + 31) / 32) * 4;
    Bytes bits(size_t(bytesPerRow) * size_t(param.height), 0);
    std::mt19937 generator(7);
    const int values = 1 << param.bitsPerPixel;
    // Expected pixels, top row first.
    Bytes expected;
    for (int top = 0; top < param.height; ++top) {
        BYTE* row = bits.data() + size_t(param.height - 1 - top) * size_t(bytesPerRow);
        for (int x = 0; x < param.width; ++x) {
            int value = param.random ? int(generator() % unsigned(values)) : (x / 7) % values;
            expected.push_back(BYTE(value));
            int bitOffset = x * param.bitsPerPixel;
            row[bitOffset / 8] |= BYTE(value << (8 - param.bitsPerPixel - bitOffset % 8));
        }
    }
    GifPixelRows rows{bits.data(), param.width, param.height, param.bitsPerPixel, bytesPerRow};
    const int codeSize = std::max(param.bitsPerPixel, 2);
    Bytes data = {BYTE(codeSize)};
    GIFCompress(codeSize + 1, rows, data);
    for (size_t at = 1; at < data.size(); at += data[at] + 1u)
        ASSERT_LE(data[at], 254);
    data.push_back(0);
    Decoded decoded = Decode(data, param.width, param.height);
    EXPECT_TRUE(decoded.result);
    EXPECT_EQ(decoded.pixels, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ImageGIFLzwRoundTrip,
    ::testing::Values(RoundTripCase{8, 300, 200, true}, RoundTripCase{8, 1000, 3, false},
                      RoundTripCase{4, 123, 45, true}, RoundTripCase{1, 77, 31, true},
                      RoundTripCase{2, 5, 5, true}, RoundTripCase{8, 1, 1, false}));

} // namespace
