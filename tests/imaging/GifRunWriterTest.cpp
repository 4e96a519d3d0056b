/*
 * Checks the run-length GIF writer against hand-written bytes, against exact code sequences and by
 * decoding its output with a reader that shares nothing with it. A test builds a picture top row
 * first, writes it to memory through the fixture and passes the bytes to DecodeGif. That walks the
 * file's blocks, joins the image sub-blocks for DecodeLzw and puts interlaced rows back in order.
 * Both decoders return a message for the first rule broken, so tests check that message before
 * looking at DecodedGif. The remaining tests call the section checks, the cost estimate and the
 * small helpers directly.
 */
#include "imaging/GifRunWriter.h"
#include "imaging/GifWriterTestSupport.h"

#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace gif_fixture;

// ---- An independent GIF reader ---------------------------------------------
// Written from the GIF89a format alone: it reads what any decoder reads and
// refuses whatever a strict one would, so that the writer's output is judged
// by the format rather than by the writer's own idea of it.

struct DecodedGif {
    std::string signature;
    int screenWidth = 0;
    int screenHeight = 0;
    // Bits per primary colour, already raised by the one that the file's 3-bit field leaves out.
    int colourResolution = 0;
    std::vector<std::array<BYTE, 3>> colourTable;
    int background = -1;
    bool hasGraphicControl = false;
    // -1 both without a graphic control extension and when the extension's transparency flag is
    // off.
    int transparent = -1;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    int minimumCodeSize = 0;
    std::vector<int> blockSizes; // of the image data's sub-blocks
    // Kept so that tests can check which codes the writer chose, not only the pixels they stand
    // for.
    std::vector<int> codes;      // every code read, clears and the end code included
    Bytes indices;               // the picture's rows, top row first
};

// Byte and Word do not check for the end, so a caller must ask Has for the full amount first. That
// also keeps m_position within the size, without which the subtraction in Has would wrap.
class ByteReader {
public:
    explicit ByteReader(const Bytes& bytes) : m_bytes(bytes) {}
    bool Has(size_t count) const { return m_bytes.size() - m_position >= count; }
    int Byte() { return m_bytes[m_position++]; }
    int Word() {
        // Read into a variable first because C++ does not fix the order in which the two operands
        // of | are evaluated; two Byte calls in one expression could swap the bytes.
        int low = Byte();
        return low | Byte() << 8;
    }
    bool AtEnd() const { return m_position == m_bytes.size(); }

private:
    const Bytes& m_bytes;
    size_t m_position = 0;
};

// The LZW stream of one image: variable-width codes, least significant bit
// first; a clear code restarts the table; every code after the first adds the
// entry previous string + first byte of this string; a code equal to the next
// free entry stands for previous string + its own first byte; the width grows
// when the next free entry reaches 2^width, up to 12 bits.
std::string DecodeLzw(const Bytes& data, int minimumCodeSize, size_t pixelCount, Bytes& indices,
                      std::vector<int>& codes) {
    // The two control codes follow the pixel values: minimum code size 2 gives clear 4, end 5 and
    // 6 as the first table entry.
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    // Each code's string is stored as a link to the code for all but its last byte, plus that last
    // byte. Length and first byte are kept beside it to save walking the chain. 4096 is the number
    // of codes that 12 bits can hold.
    std::vector<int> prefix(4096), length(4096);
    std::vector<BYTE> suffix(4096), first(4096);
    for (int code = 0; code < clearCode; ++code) {
        prefix[code] = -1;
        length[code] = 1;
        suffix[code] = first[code] = BYTE(code);
    }
    // These starting values equal those set by a clear code, so a stream without a leading clear
    // is accepted too.
    int width = minimumCodeSize + 1;
    int nextFree = clearCode + 2;
    int previous = -1;
    size_t bitPosition = 0;
    auto emit = [&](int code) {
        // The chain runs from the last pixel to the first, so the output is enlarged by the known
        // length and filled backwards. The walk ends at the prefix -1 of a single-pixel code.
        size_t end = indices.size() + size_t(length[code]);
        indices.resize(end);
        for (int walk = code; walk >= 0; walk = prefix[walk])
            indices[--end] = suffix[walk];
    };
    for (;;) {
        // Makes sure the whole code lies inside the data before any bit is read. A stream that
        // lacks its end code stops here.
        if (bitPosition + size_t(width) > data.size() * 8)
            return "data end without an end code";
        int code = 0;
        for (int bit = 0; bit < width; ++bit, ++bitPosition)
            code |= (data[bitPosition / 8] >> (bitPosition % 8) & 1) << bit;
        codes.push_back(code);
        if (code == clearCode) {
            width = minimumCodeSize + 1;
            // Old entries need no erasing: codes above nextFree are refused, and the entry at
            // nextFree is written before it is used.
            nextFree = clearCode + 2;
            previous = -1;
            continue;
        }
        if (code == endCode)
            break;
        // The first code after a clear has no previous string, so it adds no entry. Clear and end
        // were handled above, so what is refused here is a table code whose entry no longer
        // exists.
        if (previous < 0) {
            if (code >= clearCode)
                return "code " + std::to_string(code) + " is not a pixel after a clear";
            emit(code);
            previous = code;
            continue;
        }
        if (code > nextFree)
            return "code " + std::to_string(code) + " is past the table";
        // Keeps the writes below inside the 4096-entry arrays. It also refuses a stream that goes
        // on using a full table instead of clearing it.
        if (nextFree >= 4096)
            return "table full without a clear code";
        // A code equal to nextFree names the entry being built right now. In 256, 7, 258 the
        // previous string is 7, so entry 258 becomes 7 7.
        const BYTE added = code == nextFree ? first[previous] : first[code];
        prefix[nextFree] = previous;
        suffix[nextFree] = added;
        length[nextFree] = length[previous] + 1;
        first[nextFree] = first[previous];
        ++nextFree;
        // Must come after the entry is stored, since code may be that very entry.
        emit(code);
        // With minimum code size 8, adding entry 511 makes nextFree 512 = 2^9, so the next code is
        // read with 10 bits. At 12 bits the width stays.
        if (nextFree == 1 << width && width < 12)
            ++width;
        previous = code;
        // Checked after every table step so that a faulty stream cannot keep enlarging the output.
        if (indices.size() > pixelCount)
            return "more pixels than the picture holds";
    }
    // The end code must finish in the last byte: 27 bits need exactly 4 bytes. The padding bits
    // after it are not examined.
    if ((bitPosition + 7) / 8 != data.size())
        return "bytes after the end code";
    if (indices.size() != pixelCount)
        return "picture has " + std::to_string(indices.size()) + " pixels, not " +
               std::to_string(pixelCount);
    return "";
}

// Rows arrive in the order 0, 8, 16, ...; 4, 12, ...; 2, 6, ...; 1, 3, ...
Bytes Deinterlace(const Bytes& sent, int width, int height) {
    // Expects width * height bytes, which DecodeLzw has confirmed by the time DecodeGif calls
    // this.
    Bytes rows(sent.size());
    // Counts on through all four passes, as the rows arrive without gaps. Five rows arrive as 0,
    // 4, 2, 1, 3.
    int sentRow = 0;
    const int starts[] = {0, 4, 2, 1};
    const int steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int row = starts[pass]; row < height; row += steps[pass], ++sentRow)
            std::memcpy(&rows[size_t(row) * width], &sent[size_t(sentRow) * width], size_t(width));
    }
    return rows;
}

// Appends to the signature, table, codes and indices, so it needs a freshly constructed
// DecodedGif. On failure gif holds whatever was read up to that point.
std::string DecodeGif(const Bytes& file, DecodedGif& gif) {
    ByteReader reader(file);
    // 6 bytes of signature and 7 of screen descriptor.
    if (!reader.Has(13))
        return "too short for a header";
    for (int index = 0; index < 6; ++index)
        gif.signature += char(reader.Byte());
    if (gif.signature != "GIF87a" && gif.signature != "GIF89a")
        return "bad signature " + gif.signature;
    gif.screenWidth = reader.Word();
    gif.screenHeight = reader.Word();
    const int packed = reader.Byte();
    gif.background = reader.Byte();
    reader.Byte(); // aspect ratio
    // For a packed byte of 0xF7 the middle bits give 7 + 1 = 8 bits per primary, the top bit
    // announces a colour table and the low bits give 2 << 7 = 256 entries.
    gif.colourResolution = (packed >> 4 & 7) + 1;
    if (packed & 0x80) {
        const size_t entries = size_t(2) << (packed & 7);
        if (!reader.Has(entries * 3))
            return "colour table cut short";
        for (size_t entry = 0; entry < entries; ++entry) {
            std::array<BYTE, 3> colour;
            for (BYTE& component : colour)
                component = BYTE(reader.Byte());
            gif.colourTable.push_back(colour);
        }
    }
    // Extensions and images may follow in any number; only the trailer byte leaves the loop
    // without an error.
    for (;;) {
        if (!reader.Has(1))
            return "no trailer";
        const int introducer = reader.Byte();
        if (introducer == 0x3B)
            break;
        if (introducer == 0x21) {
            if (!reader.Has(1))
                return "extension cut short";
            const int label = reader.Byte();
            if (label == 0xF9) {
                if (gif.signature != "GIF89a")
                    return "graphic control extension in a GIF87a file";
                // The six bytes are the block size, which must be 4, the flags, two of delay, the
                // transparent index and the terminator. Has comes first so that the size byte is
                // read only if it is there.
                if (!reader.Has(6) || reader.Byte() != 4)
                    return "bad graphic control extension";
                const int flags = reader.Byte();
                reader.Word(); // delay
                const int transparent = reader.Byte();
                if (reader.Byte() != 0)
                    return "graphic control extension not terminated";
                gif.hasGraphicControl = true;
                // The index byte is present in any case and counts only when flag bit 0 is set.
                gif.transparent = flags & 1 ? transparent : -1;
                continue;
            }
            // Skips any other extension by its sub-blocks up to the zero-length one. If the file
            // ends before that, the outer loop reports the missing trailer.
            for (int size; reader.Has(1) && (size = reader.Byte()) != 0;) {
                if (!reader.Has(size_t(size)))
                    return "extension block cut short";
                for (int skip = 0; skip < size; ++skip)
                    reader.Byte();
            }
            continue;
        }
        if (introducer != 0x2C)
            return "unknown block " + std::to_string(introducer);
        // Nine descriptor bytes and the minimum code size that follows them.
        if (!reader.Has(10))
            return "image descriptor cut short";
        const int left = reader.Word();
        const int top = reader.Word();
        gif.width = reader.Word();
        gif.height = reader.Word();
        const int imagePacked = reader.Byte();
        // Stricter than the format, which allows offsets and local tables. This reader accepts
        // only a picture at the origin that uses the global table.
        if (left != 0 || top != 0 || imagePacked & 0x80)
            return "unexpected placement or local colour table";
        gif.interlaced = (imagePacked & 0x40) != 0;
        gif.minimumCodeSize = reader.Byte();
        if (gif.minimumCodeSize < 2 || gif.minimumCodeSize > 8)
            return "bad minimum code size";
        // The sub-blocks are joined before decoding because a code may begin in one and end in the
        // next.
        Bytes data;
        for (;;) {
            if (!reader.Has(1))
                return "image data cut short";
            const int size = reader.Byte();
            if (size == 0)
                break;
            if (!reader.Has(size_t(size)))
                return "image data block cut short";
            gif.blockSizes.push_back(size);
            for (int index = 0; index < size; ++index)
                data.push_back(BYTE(reader.Byte()));
        }
        const size_t pixelCount = size_t(gif.width) * size_t(gif.height);
        std::string error =
            DecodeLzw(data, gif.minimumCodeSize, pixelCount, gif.indices, gif.codes);
        if (!error.empty())
            return error;
        // Comes after the error check, since Deinterlace copies height full rows and needs all of
        // them to be there.
        if (gif.interlaced)
            gif.indices = Deinterlace(gif.indices, gif.width, gif.height);
    }
    if (!reader.AtEnd())
        return "bytes after the trailer";
    return "";
}

// ---- Pictures made in the test ---------------------------------------------

Picture SolidPicture(int width, int height, BYTE value) {
    // Round brackets on purpose: in braces the two values would be taken as a list of two bytes.
    return Picture{width, height, Bytes(size_t(width) * size_t(height), value)};
}

// Neighbouring pixels seldom match, so there are few runs to shorten. The values stay below
// 2^bits, so the picture must come back exactly.
Picture NoisePicture(int width, int height, int bits, unsigned seed) {
    std::mt19937 random(seed);
    Picture picture{width, height, Bytes(size_t(width) * size_t(height))};
    for (BYTE& pixel : picture.pixels)
        pixel = BYTE(random() & ((1u << bits) - 1));
    return picture;
}

// Runs of random lengths over a few colours: long and short runs, runs that
// come back to a colour whose table codes are still there, single pixels.
Picture RunsPicture(int width, int height, int bits, int longestRun, unsigned seed) {
    std::mt19937 random(seed);
    // At most three colours, so each one returns soon; with 1 bit there are only two.
    const int colours = std::min(1 << bits, 3);
    Picture picture{width, height, Bytes(size_t(width) * size_t(height))};
    size_t position = 0;
    while (position < picture.pixels.size()) {
        const BYTE value = BYTE(random() % colours);
        // Lengths are 1 to longestRun, but neighbouring runs may draw the same colour and merge
        // into a longer one. Runs pass over row ends, and the last is cut off at the end of the
        // picture.
        size_t run = 1 + random() % longestRun;
        for (; run > 0 && position < picture.pixels.size(); --run)
            picture.pixels[position++] = value;
    }
    return picture;
}

// Flat bands with single-pixel seams, as a rendered shape with hard edges.
Picture BandsPicture(int width, int height, int bits) {
    Picture picture{width, height, Bytes(size_t(width) * size_t(height))};
    const int mask = (1 << bits) - 1;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Five bands across the width, moving on by one index every 7 rows. At width 120,
            // column 24 of row 0 is in band 24 * 5 / 120 = 1.
            const int band = (column * 5 / width + row / 7) & mask;
            const bool seam = (column + row) % 17 == 0;
            // mask is odd, so mask - band never equals band and a seam always breaks the run: with
            // 4 bits, band 3 gets a seam of 12.
            picture.pixels[size_t(row) * width + column] = BYTE(seam ? mask - band : band);
        }
    }
    return picture;
}

std::string Hex(const Bytes& bytes) {
    std::string text;
    // Room for two digits, the space and the terminating null.
    char digits[4];
    for (BYTE value : bytes) {
        std::snprintf(digits, sizeof digits, "%02X ", value);
        text += digits;
    }
    return text;
}

// Written out component by component because RGBQUAD stores blue first and has a fourth byte,
// while a GIF table holds red, green, blue.
Bytes ExpectedColourTable(int entries) {
    const std::array<RGBQUAD, 256> palette = TestPalette();
    Bytes table;
    for (int index = 0; index < entries; ++index) {
        table.push_back(palette[index].rgbRed);
        table.push_back(palette[index].rgbGreen);
        table.push_back(palette[index].rgbBlue);
    }
    return table;
}

// Lets the expected files be written one block per line, in file order.
Bytes Concatenate(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The pixels must lie below 2^bits, since the writer cuts off higher bits and the picture would
// not come back equal.
struct RoundTripCase {
    const char* name;
    Picture picture;
    int bits;
    int transparent;
    BOOL interlace;
    int background;
};

} // namespace

// ---- Bytes written by hand -------------------------------------------------

TEST(GifRunWriterFile, OnePixelEightBitPictureMatchesHandWrittenBytes) {
    // The arguments reappear in the screen descriptor: 8 bits give the packed byte 0xF7, a
    // 256-entry table with 8 bits per primary, and background 3 is the byte after it.
    const Bytes written = WriteGif(SolidPicture(1, 1, 0x2A), 8, kGifNoTransparency, FALSE, 3);

    // Codes 256 (clear), 42 (the pixel), 257 (end), 9 bits each, least
    // significant bit first: 0x100 | 42 << 9 | 0x101 << 18 = 0x04045500.
    const Bytes expected = Concatenate({
        {'G', 'I', 'F', '8', '7', 'a'},
        {0x01, 0x00, 0x01, 0x00, 0xF7, 0x03, 0x00},
        ExpectedColourTable(256),
        {0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00},
        {0x08},
        {0x04, 0x00, 0x55, 0x04, 0x04},
        {0x00, 0x3B},
    });
    EXPECT_EQ(Hex(written), Hex(expected));
}

TEST(GifRunWriterFile, TwoColourPictureWithTransparencyMatchesHandWrittenBytes) {
    // The five 1s reach from the first row into the second, so the expected codes also show that a
    // run does not stop at a row end.
    Picture picture{4, 2, {1, 1, 1, 1, 1, 0, 0, 1}};
    const Bytes written = WriteGif(picture, 1, 1);

    // Minimum code size 2: clear 4, end 5, first table code 6, codes start 3
    // bits wide. The run of five 1s right after the clear goes out as 1, 6
    // (two pixels, the entry the decoder is adding) and 6 again; the third
    // code takes the width to 4 bits and, being the clear point, a clear
    // follows. Then 0 and 0, the single 1 (again a clear, at 4 bits) and the
    // end code:
    //   4/3 1/3 6/3 6/3 4/4 0/3 0/3 1/3 4/4 5/3 = 32 bits = 0xA8404D8C.
    const Bytes expected = Concatenate({
        {'G', 'I', 'F', '8', '9', 'a'},
        {0x04, 0x00, 0x02, 0x00, 0x80, 0x00, 0x00},
        ExpectedColourTable(2),
        {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x01, 0x00},
        {0x2C, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x02, 0x00, 0x00},
        {0x02},
        {0x04, 0x8C, 0x4D, 0x40, 0xA8},
        {0x00, 0x3B},
    });
    // As hex text, a mismatch shows the differing bytes in readable form.
    EXPECT_EQ(Hex(written), Hex(expected));
}

TEST(GifRunWriterFile, ImageDataAloneAreTheSubBlocksWithoutTerminator) {
    // Same picture as in the one-pixel file, so the same five bytes are expected. The minimum code
    // size before them and the zero byte after them are left to the caller of GifRunLengthEncode.
    Section section(SolidPicture(1, 1, 0x2A));
    const Bytes written = WriteToMemory(
        [&](FILE* stream) { EXPECT_TRUE(GifRunLengthEncode(stream, &section.bitmap, 9)); });
    EXPECT_EQ(Hex(written), Hex({0x04, 0x00, 0x55, 0x04, 0x04}));
}

// ---- Decoded by the independent reader ---------------------------------------

TEST(GifRunWriterFile, DecodesToTheSameIndicesAndPalette) {
    // Widths such as 13 and 37 are not multiples of four, so row padding taken for pixels would
    // show up as a wrong count or wrong indices. The five-row interlaced picture has a single row
    // in each of the first three passes.
    const RoundTripCase cases[] = {
        {"one pixel, 1 bit", SolidPicture(1, 1, 1), 1, kGifNoTransparency, FALSE, 0},
        {"runs, 1 bit", RunsPicture(257, 130, 1, 300, 11), 1, kGifNoTransparency, FALSE, 1},
        {"noise, 1 bit", NoisePicture(33, 17, 1, 12), 1, 0, FALSE, 0},
        {"runs, 2 bits", RunsPicture(7, 3, 2, 4, 13), 2, kGifNoTransparency, FALSE, 2},
        {"noise, 2 bits", NoisePicture(40, 40, 2, 14), 2, kGifNoTransparency, FALSE, 0},
        {"bands, 4 bits", BandsPicture(120, 90, 4), 4, 15, FALSE, 0},
        {"noise, 4 bits, odd width", NoisePicture(13, 11, 4, 15), 4, kGifNoTransparency, FALSE, 0},
        {"noise, 8 bits, many clears", NoisePicture(100, 100, 8, 16), 8, kGifNoTransparency, FALSE,
         0},
        {"runs, 8 bits", RunsPicture(300, 200, 8, 60, 17), 8, 255, FALSE, 200},
        {"short runs, 8 bits", RunsPicture(64, 64, 8, 6, 18), 8, kGifNoTransparency, FALSE, 0},
        {"one row, 8 bits", SolidPicture(1000, 1, 9), 8, kGifNoTransparency, FALSE, 0},
        {"bands, 8 bits, interlaced", BandsPicture(37, 29, 8), 8, kGifNoTransparency, TRUE, 0},
        {"runs, 2 bits, interlaced, 5 rows", RunsPicture(9, 5, 2, 7, 19), 2, kGifNoTransparency,
         TRUE, 0},
    };
    const std::array<RGBQUAD, 256> palette = TestPalette();
    for (const RoundTripCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const Picture& picture = testCase.picture;
        const Bytes written = WriteGif(picture, testCase.bits, testCase.transparent,
                                       testCase.interlace, testCase.background);
        DecodedGif gif;
        // A failed ASSERT leaves the whole test, so the cases after it do not run; the EXPECT
        // lines below let the case go on.
        ASSERT_EQ(DecodeGif(written, gif), "");

        // A transparent index needs the graphic control extension, which only GIF89a has. The
        // version in the signature must therefore follow from it.
        const bool transparency = testCase.transparent >= 0;
        EXPECT_EQ(gif.signature, transparency ? "GIF89a" : "GIF87a");
        EXPECT_EQ(gif.hasGraphicControl, transparency);
        // For opaque pictures the reader reports -1, so this also requires kGifNoTransparency to
        // be -1.
        EXPECT_EQ(gif.transparent, testCase.transparent);
        EXPECT_EQ(gif.screenWidth, picture.width);
        EXPECT_EQ(gif.screenHeight, picture.height);
        EXPECT_EQ(gif.background, testCase.background);
        EXPECT_EQ(gif.colourResolution, testCase.bits);
        ASSERT_EQ(gif.colourTable.size(), size_t(1) << testCase.bits);
        for (size_t index = 0; index < gif.colourTable.size(); ++index) {
            const std::array<BYTE, 3> colour{palette[index].rgbRed, palette[index].rgbGreen,
                                             palette[index].rgbBlue};
            EXPECT_EQ(gif.colourTable[index], colour) << "entry " << index;
        }
        // GIF has no minimum code size of 1; two-colour pictures use 2.
        EXPECT_EQ(gif.minimumCodeSize, std::max(testCase.bits, 2));
        EXPECT_EQ(gif.interlaced, testCase.interlace != FALSE);
        EXPECT_EQ(gif.width, picture.width);
        EXPECT_EQ(gif.height, picture.height);
        // All sub-blocks but the last must be full. Adding 1 on the left, not subtracting on the
        // right, keeps the unsigned bound from wrapping when the list is empty.
        for (size_t block = 0; block + 1 < gif.blockSizes.size(); ++block)
            EXPECT_EQ(gif.blockSizes[block], 255) << "sub-block " << block;
        EXPECT_TRUE(gif.indices == picture.pixels);
    }
}

TEST(GifRunWriterFile, OneColourPictureSendsRunsOfGrowingLength) {
    // 100 pixels: runs of 1, 2, ..., 13 make 91, and one code for the last
    // 9; every table code is the entry the decoder adds as it reads it.
    const Bytes written = WriteGif(SolidPicture(10, 10, 7), 8);
    DecodedGif gif;
    ASSERT_EQ(DecodeGif(written, gif), "");

    std::vector<int> expected{256, 7};
    // Codes 258 to 269 stand for runs of 2 to 13 pixels, each one longer than the run before.
    for (int code = 258; code <= 269; ++code)
        expected.push_back(code);
    // A run of n pixels has the code 258 + n - 2, so the last 9 pixels are code 265, already in
    // the table.
    expected.push_back(258 + 9 - 2);
    expected.push_back(257);
    EXPECT_EQ(gif.codes, expected);
    // Leaving out the clear and end codes gives 14, which the estimate must match. 4093 - 256 =
    // 3837 is the length of the longest run with a code, as 258 + 3837 - 2 = 4093.
    EXPECT_EQ(int64_t(expected.size() - 2), GifTriangleCost(100, 4093 - 256));
}

TEST(GifRunWriterFile, RunsTakeTheCheaperOfPlainTableAndClearCodes) {
    // One row: 1, 2 x3, 3 x10, 5, 3 x9, 7, 3 x40, 8, 3 x60.
    Picture picture{126, 1, {}};
    // Value and length of each run. The lengths add up to 126, the picture's width, and must go on
    // doing so if a run is changed.
    const std::pair<BYTE, int> runs[] = {{1, 1}, {2, 3},  {3, 10}, {5, 1}, {3, 9},
                                         {7, 1}, {3, 40}, {8, 1},  {3, 60}};
    for (const auto& [value, length] : runs)
        picture.pixels.insert(picture.pixels.end(), size_t(length), value);
    // For the forty 3s a clear costs 10 codes: itself, runs of 1 to 8 for 36 pixels and one code
    // for the last 4. Ten times 260 costs the same, and the expected codes keep the table in a
    // tie. For the sixty 3s a clear costs 12 codes against 15.
    const Bytes written = WriteGif(picture, 8);
    DecodedGif gif;
    ASSERT_EQ(DecodeGif(written, gif), "");

    // clang-format off
    const std::vector<int> expected{
        256, 1,
        2, 2, 2,               // three plain codes beat a clear and two run codes
        256, 3, 258, 259, 260, // a clear and runs of 1 .. 4 beat ten plain codes
        5,
        260, 260, 3,           // the table still holds the run of four 3s
        7,
        260, 260, 260, 260, 260, 260, 260, 260, 260, 260, // a clear would cost as many
        8,
        256, 3, 258, 259, 260, 261, 262, 263, 264, 265, 266, 261, // beats fifteen codes
        257,
    };
    // clang-format on
    EXPECT_EQ(gif.codes, expected);
    EXPECT_TRUE(gif.indices == picture.pixels);
}

TEST(GifRunWriterFile, RunLongerThanAFullTableClearsAndStartsOver) {
    // Runs of 1 .. 3837 pixels fill the table up to code 4093; the picture
    // is larger than their sum, so a clear must come and the runs restart.
    const Picture picture = SolidPicture(2800, 2700, 200);
    // 1 + 2 + ... + 3837 is 7,363,203 and the picture has 7,560,000 pixels, so 196,797 are left
    // when the table has reached its last code.
    const Bytes written = WriteGif(picture, 8);
    DecodedGif gif;
    ASSERT_EQ(DecodeGif(written, gif), "");
    EXPECT_TRUE(gif.indices == picture.pixels);

    int largestCode = 0;
    int clears = 0;
    for (int code : gif.codes) {
        largestCode = std::max(largestCode, code);
        clears += code == 256;
    }
    // The writer stops at 4093 although 12 bits reach 4095. A change to that limit also moves the
    // 3837 used in the cost tests.
    EXPECT_EQ(largestCode, 4093);
    // One clear opens the stream, and at least one more must follow when the table is used up.
    EXPECT_GE(clears, 2);
}

TEST(GifRunWriterFile, PixelsBeyondTheCodeRangeCannotBecomeControlCodes) {
    // With 4 bits, 16 would be the clear code and 200 a table code.
    Picture picture{3, 2, {200, 16, 17, 3, 3, 31}};
    // The writer keeps the low 4 bits: 200 becomes 8, 16 becomes 0, 17 becomes 1 and 31 becomes
    // 15.
    const Bytes written = WriteGif(picture, 4);
    DecodedGif gif;
    ASSERT_EQ(DecodeGif(written, gif), "");
    EXPECT_EQ(gif.indices, (Bytes{8, 0, 1, 3, 3, 15}));
}

// ---- The section --------------------------------------------------------------

TEST(GifRunWriterSection, ReportedRowWidthIsRoundedUpToFourAndStoredBack) {
    struct Case {
        int width;
        int reportedStride;
        int storedStride;
    };
    // Rows in a section are aligned to four bytes, but the reported width may be rounded only to
    // two. For 13 pixels a reported 14 must be read as 16, while 16 and 8 are multiples of four
    // already and stay.
    const Case cases[] = {{13, 14, 16}, {13, 16, 16}, {6, 6, 8}, {2, 2, 4}, {8, 8, 8}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.reportedStride);
        const Picture picture = NoisePicture(testCase.width, 5, 8, 21);
        Section section(picture, testCase.reportedStride);
        const std::array<RGBQUAD, 256> palette = TestPalette();
        const Bytes written = WriteToMemory([&](FILE* stream) {
            EXPECT_TRUE(WriteGifFile(stream, FALSE, 0, kGifNoTransparency, 8, palette.data(),
                                     &section.bitmap));
        });
        // The writer corrects the caller's BITMAP in place, so bmWidthBytes differs after the call
        // whenever it was not a multiple of four.
        EXPECT_EQ(section.bitmap.bmWidthBytes, testCase.storedStride);
        DecodedGif gif;
        ASSERT_EQ(DecodeGif(written, gif), "");
        // With a wrong stride the first stored row could still be right, but the others would be
        // shifted; five rows of noise make that visible.
        EXPECT_TRUE(gif.indices == picture.pixels);
    }
}

TEST(GifRunWriterSection, UnusableSectionIsRefusedWithoutWriting) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer.
        void (*spoil)(BITMAP&);
    };
    // Each entry spoils one field of a valid 6 by 4 section. A row width of 4 is a multiple of
    // four but shorter than 6 pixels, and 70000 does not fit the 16-bit width field of a GIF.
    const Case cases[] = {
        {"no pixels", [](BITMAP& bitmap) { bitmap.bmBits = nullptr; }},
        {"32 bits per pixel", [](BITMAP& bitmap) { bitmap.bmBitsPixel = 32; }},
        {"zero width", [](BITMAP& bitmap) { bitmap.bmWidth = 0; }},
        {"negative height", [](BITMAP& bitmap) { bitmap.bmHeight = -4; }},
        {"rows narrower than the picture", [](BITMAP& bitmap) { bitmap.bmWidthBytes = 4; }},
        {"wider than a GIF holds", [](BITMAP& bitmap) { bitmap.bmWidth = 70000; }},
    };
    const std::array<RGBQUAD, 256> palette = TestPalette();
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Section section(NoisePicture(6, 4, 8, 22));
        testCase.spoil(section.bitmap);
        // Both entry points write to the same stream, so one check for emptiness shows that
        // neither wrote a byte before refusing.
        const Bytes written = WriteToMemory([&](FILE* stream) {
            EXPECT_FALSE(WriteGifFile(stream, FALSE, 0, kGifNoTransparency, 8, palette.data(),
                                      &section.bitmap));
            EXPECT_FALSE(GifRunLengthEncode(stream, &section.bitmap, 9));
        });
        EXPECT_TRUE(written.empty());
    }

    // The section is valid here and the other arguments are at fault: no palette, then code widths
    // of 2 and 10. Widths start at 3 for minimum code size 2 and at 9 for 8, so these lie just
    // outside.
    Section section(NoisePicture(6, 4, 8, 22));
    const Bytes written = WriteToMemory([&](FILE* stream) {
        EXPECT_FALSE(
            WriteGifFile(stream, FALSE, 0, kGifNoTransparency, 8, nullptr, &section.bitmap));
        EXPECT_FALSE(GifRunLengthEncode(stream, &section.bitmap, 2));
        EXPECT_FALSE(GifRunLengthEncode(stream, &section.bitmap, 10));
    });
    EXPECT_TRUE(written.empty());
}

// ---- Cost estimate and helpers ---------------------------------------------

TEST(GifRunWriterCost, IntegerSquareRootRoundsDown) {
    // Values just below a square catch rounding up: the root of 2^40 - 1 must be 2^20 - 1, where
    // single precision would give 2^20. A negative value gives 0.
    const std::pair<int64_t, int64_t> cases[] = {
        {0, 0},
        {1, 1},
        {2, 1},
        {3, 1},
        {4, 2},
        {15, 3},
        {16, 4},
        {17, 4},
        {99, 9},
        {100, 10},
        {-5, 0},
        {int64_t(1) << 40, int64_t(1) << 20},
        {(int64_t(1) << 40) - 1, (1 << 20) - 1},
    };
    for (const auto& [value, root] : cases)
        EXPECT_EQ(GifIntSqrt(value), root) << value;
}

TEST(GifRunWriterCost, TriangleCostCountsRunsOfGrowingLength) {
    // count is the pixels in the run, codes the longest run the table can hold, and cost the codes
    // sent.
    struct Case {
        int64_t count;
        int64_t codes;
        int64_t cost;
    };
    // With 4 codes, 20 pixels are 1 + 2 + 3 + 4 twice, so 8; the clear between them is not
    // counted. 100 pixels are 1 to 13 for 91 and one more code for the other 9, so 14. 7,363,203
    // is the sum of 1 to 3837, so one more pixel costs one more code.
    const Case cases[] = {
        {10, 4, 4}, // 1 + 2 + 3 + 4
        {11, 4, 5}, // one more code for the pixel left over
        {0, 4, 0},
        {1, 4, 1},
        {3, 4, 2},
        {4, 4, 3},
        {20, 4, 8}, // the table fills after 10 pixels and starts over
        {21, 4, 9},
        {100, 3837, 14},
        {7363203, 3837, 3837},
        {7363204, 3837, 3838},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(GifTriangleCost(testCase.count, testCase.codes), testCase.cost)
            << testCase.count << " pixels, " << testCase.codes << " codes";
    }
}

TEST(GifRunWriterHelpers, PutWordWritesLowByteFirst) {
    // GIF stores its 16-bit fields low byte first. The value 7 shows that the zero high byte is
    // written too.
    const Bytes written = WriteToMemory([](FILE* stream) {
        GifPutWord(0x1234, stream);
        GifPutWord(0xFFFF, stream);
        GifPutWord(7, stream);
    });
    EXPECT_EQ(written, (Bytes{0x34, 0x12, 0xFF, 0xFF, 0x07, 0x00}));
}

TEST(GifRunWriterHelpers, BinaryDigitsAreGroupedInFoursFromTheLowEnd) {
    // The count sets the number of digits, not the value: bits above it are dropped, so 1 digit of
    // 2 is 0, and a count above 32 is held to 32. Grouping from the low end leaves the short group
    // in front, as in 11.0101.
    const std::tuple<int, uint32_t, std::string> cases[] = {
        {8, 0xA5, "1010.0101"},
        {6, 0x35, "11.0101"},
        {4, 0x5, "0101"},
        {5, 0x1F, "1.1111"},
        {1, 0x2, "0"},
        {0, 0xFF, ""},
        {32, 0x80000001u, "1000.0000.0000.0000.0000.0000.0000.0001"},
        {40, 0x3, "0000.0000.0000.0000.0000.0000.0000.0011"},
    };
    for (const auto& [count, value, text] : cases)
        EXPECT_STREQ(FormatBinaryDigits(count, value), text.c_str()) << count;
}

TEST(GifRunWriterHelpers, BinaryDigitsStayValidForEightCalls) {
    // All eight pointers are collected before the first is compared. If the calls shared one
    // buffer, every text would read 111 by then. A caller may rely on no more than these eight.
    std::vector<const char*> texts;
    for (uint32_t value = 0; value < 8; ++value)
        texts.push_back(FormatBinaryDigits(3, value));
    for (uint32_t value = 0; value < 8; ++value) {
        // The three bits from high to low, so 5 gives 101.
        const std::string expected{char('0' + (value >> 2 & 1)), char('0' + (value >> 1 & 1)),
                                   char('0' + (value & 1))};
        EXPECT_EQ(texts[value], expected);
    }
}

TEST(GifRunWriterHelpers, DeviceColourCountIsTwoToThePlanesTimesBits) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    // The depth varies with the display, so the expected count is worked out from the same device
    // context.
    const int bits = GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL);
    // The shift is done in 64 bits because a 32-bit display gives 4294967296, one more than 32
    // bits can hold.
    EXPECT_EQ(DeviceColorCount(dc), uint64_t(1) << bits);
    DeleteDC(dc);
}
