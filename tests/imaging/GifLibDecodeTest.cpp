// Both GIF writers checked against giflib: whatever a browser or another
// program decodes from our files must be the indices and colours we meant.
#include "imaging/GifRunWriter.h"
#include "imaging/GifWriterTestSupport.h"
#include "imaging/ImageGIF.h"
#include "platform/gdi/DeviceContext.h"

#include "platform/ui/ScriptedUserInterface.h"
#include "support/SystemTestSupport.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;
using Colour = std::array<BYTE, 3>;

// Holds only what the tests compare. transparent stays -1 when the file has no graphic control
// extension, which matches the -1 that PictureCase uses for an opaque picture.
struct GifLibPicture {
    int width = 0;
    int height = 0;
    int transparent = -1;
    bool interlaced = false;
    std::vector<Colour> colours;
    Bytes indices; // top row first, interlaced files put back in row order
};

// Read cursor handed to giflib as its user data. It borrows the bytes, so the vector must outlive
// the decoding.
struct MemoryReader {
    const Bytes* bytes;
    size_t position;
};

// giflib's read callback. Near the end it copies what is left and returns the smaller count, so a
// truncated file becomes a giflib error instead of a read past the vector.
int ReadFromMemory(GifFileType* file, GifByteType* buffer, int length) {
    auto* reader = static_cast<MemoryReader*>(file->UserData);
    const size_t left = reader->bytes->size() - reader->position;
    const size_t count = std::min(left, size_t(length));
    std::memcpy(buffer, reader->bytes->data() + reader->position, count);
    reader->position += count;
    return int(count);
}

// Decodes the first image with giflib; an empty string on success, else
// giflib's message.
std::string DecodeWithGifLib(const Bytes& file, GifLibPicture& picture) {
    MemoryReader reader{&file, 0};
    int error = 0;
    // DGifOpen already reads the header, so a bad signature fails here, with the reason in error
    // because there is no handle to ask or to close.
    GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
    if (!gif)
        return GifErrorString(error);
    std::string failure;
    if (DGifSlurp(gif) != GIF_OK) {
        failure = GifErrorString(gif->Error);
    } else if (gif->ImageCount < 1) {
        failure = "no image";
    } else {
        const SavedImage& image = gif->SavedImages[0];
        // An image's own colour table takes precedence over the global one. With neither, colours
        // stays empty and the palette comparison fails.
        const ColorMapObject* map =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        picture.width = image.ImageDesc.Width;
        picture.height = image.ImageDesc.Height;
        picture.interlaced = image.ImageDesc.Interlace;
        if (map)
            for (int i = 0; i < map->ColorCount; ++i)
                picture.colours.push_back(
                    {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
        GraphicsControlBlock control;
        // The call fails when image 0 has no graphic control extension, which leaves transparent
        // at -1.
        if (DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK)
            picture.transparent = control.TransparentColor;
        // giflib 5 hands interlaced rows back in picture order already.
        picture.indices.assign(image.RasterBits,
                               image.RasterBits + size_t(picture.width) * size_t(picture.height));
    }
    // Closing frees the saved images and maps, so everything needed has been copied into picture
    // by now. Its own error does not change the result.
    DGifCloseFile(gif, &error);
    return failure;
}

// The BYTE casts wrap modulo 256: entry 7 has red 259 - 256 = 3, green 178 and blue 38. As 37 is
// odd, the 256 possible reds all differ, so swapped entries cannot go unnoticed.
std::vector<Colour> TestColours(int count) {
    std::vector<Colour> colours;
    for (int i = 0; i < count; ++i)
        colours.push_back({BYTE(i * 37), BYTE(255 - i * 11), BYTE(i * 5 + 3)});
    return colours;
}

// The fixed seed makes the picture the same on every run. The mask keeps the low bits, so 4 bits
// give indices 0 to 15.
Bytes NoiseIndices(int width, int height, int bits, unsigned seed) {
    std::mt19937 random(seed);
    Bytes indices(size_t(width) * size_t(height));
    for (BYTE& index : indices)
        index = BYTE(random() & ((1u << bits) - 1));
    return indices;
}

// Long runs with seams, as rendered pictures mostly are.
Bytes BandIndices(int width, int height, int bits) {
    Bytes indices(size_t(width) * size_t(height));
    // XOR with the mask flips every bit of the band's index, so a seam pixel differs from its band
    // and stays in range. With 4 bits, row 0, column 13 lies in band 13 / 9 = 1 and becomes 1 ^ 15
    // = 14.
    const int mask = (1 << bits) - 1;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            indices[size_t(row) * width + column] =
                BYTE(((column / 9 + row / 5) & mask) ^ ((column + row) % 13 == 0 ? mask : 0));
    return indices;
}

// indices holds width * height values below 2^bits, top row first. transparent is -1 for none.
struct PictureCase {
    const char* name;
    int width;
    int height;
    int bits;
    Bytes indices;
    int transparent;
};

// Widths 37 at 1 bit and 13 at 4 bits end a row in the middle of a byte. The single pixel and the
// single row leave the later interlace passes without rows.
std::vector<PictureCase> PictureCases() {
    return {
        {"one pixel, 1 bit", 1, 1, 1, Bytes{1}, -1},
        {"noise, 1 bit, odd width", 37, 23, 1, NoiseIndices(37, 23, 1, 1), 0},
        {"bands, 4 bits", 120, 77, 4, BandIndices(120, 77, 4), -1},
        {"noise, 4 bits, odd width", 13, 11, 4, NoiseIndices(13, 11, 4, 2), 9},
        {"noise, 8 bits", 200, 150, 8, NoiseIndices(200, 150, 8, 3), -1},
        {"bands, 8 bits, one row", 1000, 1, 8, BandIndices(1000, 1, 8), 255},
    };
}

class GifLibDecodeTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    CScriptedUserInterface userInterface;
};

// Goes the whole way through a real file: palette, packed pixels, WriteFile, then the bytes read
// back and given to giflib.
TEST_F(GifLibDecodeTest, ImageFileWriterDecodesToTheSameIndicesAndPalette) {
    for (const PictureCase& testCase : PictureCases()) {
        SCOPED_TRACE(testCase.name);
        const int entries = 1 << testCase.bits;
        const std::vector<Colour> colours = TestColours(entries);
        CImageGIF image;
        image.Create(testCase.width, testCase.height, testCase.bits, -1);
        Bytes reds, greens, blues;
        for (const Colour& colour : colours) {
            reds.push_back(colour[0]);
            greens.push_back(colour[1]);
            blues.push_back(colour[2]);
        }
        ASSERT_TRUE(image.CreatePalette(entries, reds.data(), greens.data(), blues.data()));
        // Packed rows as a bitmap holds them: the bottom row first, the
        // leftmost pixel in the high bits of its byte.
        for (int row = 0; row < testCase.height; ++row) {
            BYTE* bits = image.GetBits() +
                         size_t(testCase.height - 1 - row) * size_t(image.GetBytesPerLine());
            for (int x = 0; x < testCase.width; ++x) {
                const int bitOffset = x * testCase.bits;
                // Depths 1, 4 and 8 divide a byte evenly, so no pixel straddles two bytes. At 4
                // bits, x = 1 gives offset 4 and shift 0, the low half of byte 0. The OR below can
                // only set bits, so it relies on the pixel bytes starting at zero.
                const int shift = 8 - testCase.bits - bitOffset % 8;
                bits[bitOffset / 8] |=
                    BYTE(testCase.indices[size_t(row) * testCase.width + x] << shift);
            }
        }

        ImageSaveOptions options;
        options.transparentIndex = testCase.transparent;
        options.backgroundIndex = 0;
        const std::string path = folder.Path("written.gif");
        ASSERT_TRUE(image.WriteFile(path.c_str(), options));
        // Binary mode matters: text mode on Windows would alter line-end bytes and stop at a 0x1A.
        std::ifstream stream(path, std::ios::binary);
        const Bytes written{std::istreambuf_iterator<char>(stream),
                            std::istreambuf_iterator<char>()};

        GifLibPicture decoded;
        ASSERT_EQ(DecodeWithGifLib(written, decoded), "");
        EXPECT_EQ(decoded.width, testCase.width);
        EXPECT_EQ(decoded.height, testCase.height);
        EXPECT_EQ(decoded.transparent, testCase.transparent);
        EXPECT_TRUE(decoded.colours == colours);
        EXPECT_TRUE(decoded.indices == testCase.indices);
    }
}

// The rendered-object writer takes an 8-bit section, bottom-up with padded
// rows, and a 256-entry palette of which it writes 2^bits entries.
TEST(GifLibDecode, RunWriterDecodesToTheSameIndicesAndPalette) {
    const std::array<RGBQUAD, 256> palette = gif_fixture::TestPalette();
    for (BOOL interlace : {FALSE, TRUE}) {
        for (const PictureCase& testCase : PictureCases()) {
            SCOPED_TRACE(std::string(testCase.name) + (interlace ? ", interlaced" : ""));
            // The case table marks opaque pictures with -1; the writer is given its own constant
            // for that.
            const int transparent =
                testCase.transparent < 0 ? kGifNoTransparency : testCase.transparent;
            const Bytes written = gif_fixture::WriteGif(
                gif_fixture::Picture{testCase.width, testCase.height, testCase.indices},
                testCase.bits, transparent, interlace);

            GifLibPicture decoded;
            ASSERT_EQ(DecodeWithGifLib(written, decoded), "");
            EXPECT_EQ(decoded.width, testCase.width);
            EXPECT_EQ(decoded.height, testCase.height);
            // The flag must be set even for pictures of one row, where interlacing changes no
            // row's place.
            EXPECT_EQ(decoded.interlaced, interlace != FALSE);
            EXPECT_EQ(decoded.transparent, testCase.transparent);
            // giflib reports the table size stored in the file, so a 4-bit picture must come back
            // with exactly 16 entries, not the 256 passed in.
            ASSERT_EQ(decoded.colours.size(), size_t(1) << testCase.bits);
            for (size_t i = 0; i < decoded.colours.size(); ++i) {
                const Colour expected{palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue};
                EXPECT_EQ(decoded.colours[i], expected) << "entry " << i;
            }
            EXPECT_TRUE(decoded.indices == testCase.indices);
        }
    }
}

} // namespace
