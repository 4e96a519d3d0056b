// Writes the fuzzers' seed files: small valid pictures of each format in the
// layouts the readers take different paths for. BMP and GIF files are built
// byte by byte; PNG and JPEG files come from the reference libraries, not
// from our writers, so that the seeds do not share our writers' habits.
//
// Project files are the hand-laid files of the project-file tests.
//
// The publish fuzzer's seeds are its choice bytes followed by texts cut at
// zero bytes: plain words, and texts made to break out of where they are
// written.
//
//     seed_corpus FOLDER   ->   FOLDER/{bmp,gif,jpeg,png,project,publish,rtf,settings,
//                                       profiles,browserlist,listparser,barlayout,
//                                       richeditrtf,syntaxcolorizer,bookmarkfile}/*
//
// The rich-edit engine's seeds are the RTF seeds behind a choice byte (how
// the text goes in), and the forms the editors write.
#include "imaging/ImageGIFLzw.h"
#include "imaging/TinyPictures.h"
#include "model/geometry/group/GroupFileBytes.h"
#include "model/project/ProjectFileBytes.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
// The library's header needs size_t and FILE declared first.
#include <jpeglib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;
namespace fs = std::filesystem;

// Low byte first, as BMP and GIF both store numbers: 0x1234 becomes 34 12. Bits above the
// sixteenth are dropped.
void Put16(Bytes& out, uint32_t value) {
    out.push_back(BYTE(value));
    out.push_back(BYTE(value >> 8));
}
// Low byte first as well. A negative number cast to unsigned keeps its two's complement form, so
// -2 is stored as FE FF FF FF.
void Put32(Bytes& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(BYTE(value >> shift));
}
void Append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// A file that cannot be opened leaves the stream in its failed state and the write then does
// nothing, so the one test at the end reports both kinds of failure.
bool Save(const fs::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

// A pixel value that varies over the picture.
BYTE Pattern(int x, int y, int channel) {
    // Depends on its arguments alone, so each run of the program writes the same seeds. For x 2, y
    // 1 and channel 1 the sum is 74 + 59 + 83 = 216; larger sums wrap at 256.
    return BYTE((x * 37 + y * 59 + channel * 83) & 0xFF);
}

// --- BMP ---------------------------------------------------------------------

struct BmpSpec {
    int32_t width = 1;
    int32_t height = 1; // negative: top row first
    int bitCount = 24;
    // 0 is plain rows, 1 and 2 are run-length coding at 8 and 4 bits a pixel, and 3 means that
    // colour masks are given.
    uint32_t compression = 0;
    // 0 stands for the full table of 2^bitCount entries where the depth uses one.
    uint32_t colorsUsed = 0;
    // Written as the header's first field and also used as its real length, so the two cannot
    // disagree.
    uint32_t headerSize = 40;
    Bytes headerTail; // the header's bytes past the first 40 (masks)
    // Goes between the header and the pixels: colour entries, or the three masks of a 40-byte
    // header with compression 3.
    Bytes table;
    Bytes pixels;
    // False leaves out the 14 bytes in front, which gives a packed picture that starts at its
    // information header.
    bool fileHeader = true;
};

// Lays the parts out in file order. Nothing is checked against anything else: the caller has to
// supply a table and pixels that suit the sizes, depth and compression it states.
Bytes BuildBmp(const BmpSpec& spec) {
    Bytes header;
    Put32(header, spec.headerSize);
    Put32(header, uint32_t(spec.width));
    Put32(header, uint32_t(spec.height));
    // The plane count, which the format fixes at 1.
    Put16(header, 1);
    Put16(header, uint32_t(spec.bitCount));
    Put32(header, spec.compression);
    // The size of the pixel data. Run-length data needs it, as its length does not follow from
    // width and height; for uncompressed rows the format allows 0.
    Put32(header,
          spec.compression == 1 || spec.compression == 2 ? uint32_t(spec.pixels.size()) : 0);
    // Pixels per metre across and then down: 2835 is about 72 dots an inch.
    Put32(header, 2835);
    Put32(header, 2835);
    Put32(header, spec.colorsUsed);
    Put32(header, 0);
    Append(header, spec.headerTail);
    // Fills the header with zeros up to its declared size. With 108 bytes and four masks, 40 + 16
    // bytes are written and 52 are added here.
    header.resize(spec.headerSize, 0);

    Bytes out;
    if (spec.fileHeader) {
        // The pixels start after the 14-byte file header, the information header and the table.
        // For the 8-bit seed with six colours that is 14 + 40 + 24 = 78.
        const uint32_t pixelOffset = uint32_t(14 + header.size() + spec.table.size());
        out = {'B', 'M'};
        Put32(out, pixelOffset + uint32_t(spec.pixels.size()));
        Put32(out, 0);
        Put32(out, pixelOffset);
    }
    Append(out, header);
    Append(out, spec.table);
    Append(out, spec.pixels);
    return out;
}

// Plain rows of `bitCount` bits, each padded to 32 bits.
Bytes PlainRows(int width, int height, int bitCount) {
    // Rounds up to whole 32-bit words. Five pixels at 24 bits are 120 bits, so (120 + 31) / 32 = 4
    // words, or 16 bytes; nine pixels at 1 bit take 4 bytes.
    const size_t rowBytes = size_t((width * bitCount + 31) / 32 * 4);
    Bytes rows(rowBytes * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        // Fills just the bytes that hold pixels and leaves the padding zero: in the 24-bit row of
        // five pixels, bytes 0 to 14 are set and byte 15 is not.
        for (size_t i = 0; i < size_t((width * bitCount + 7) / 8); ++i)
            rows[size_t(y) * rowBytes + i] = Pattern(int(i), y, 0);
    }
    return rows;
}

// Table entries of four bytes in the file's order: blue, green, red and a reserved zero.
Bytes Quads(int count) {
    Bytes table;
    for (int i = 0; i < count; ++i) {
        table.push_back(Pattern(i, 0, 0));
        table.push_back(Pattern(i, 1, 1));
        table.push_back(Pattern(i, 2, 2));
        table.push_back(0);
    }
    return table;
}

std::vector<std::pair<std::string, Bytes>> BmpSeeds() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    // The name is copied into the pair's string, so the temporary string that the indexed loop
    // passes in need not outlive the call.
    auto add = [&](const char* name, const BmpSpec& spec) {
        seeds.emplace_back(name, BuildBmp(spec));
    };

    BmpSpec rgb24{.width = 5, .height = 3, .bitCount = 24};
    rgb24.pixels = PlainRows(5, 3, 24);
    add("rgb24.bmp", rgb24);

    // The same picture without its file header, so a reader gets no pixel offset and has to work
    // it out from the header and table.
    BmpSpec packedOnly = rgb24;
    packedOnly.fileHeader = false;
    add("packed-rgb24.dib", packedOnly);

    for (int bits : {1, 2, 4, 8}) {
        BmpSpec indexed{.width = 9, .height = 4, .bitCount = bits};
        // The 8-bit picture states a short table of six colours. The others state 0 and carry the
        // full 2, 4 or 16 entries, which takes a reader through the other way of sizing the table.
        indexed.colorsUsed = bits == 8 ? 6 : 0;
        indexed.table = Quads(bits == 8 ? 6 : 1 << bits);
        indexed.pixels = PlainRows(9, 4, bits);
        if (bits == 8) {
            // Six entries allow the indexes 0 to 5, so every byte is folded into that range; 37
            // becomes 1. The smaller depths need no folding, because their tables cover each value
            // the bits can hold.
            for (BYTE& value : indexed.pixels)
                value %= 6;
        }
        add(("indexed" + std::to_string(bits) + ".bmp").c_str(), indexed);
    }

    // Runs, an absolute stretch, a move and both end codes.
    BmpSpec rle8{.width = 8, .height = 4, .bitCount = 8, .compression = 1, .colorsUsed = 4};
    // Four entries are enough: the pixel data below uses no index above 3.
    rle8.table = Quads(4);
    // In order: three pixels of 1; an absolute stretch of three pixels (2, 3, 1) with a zero to
    // make its length even; end of line; a move 2 right and 1 up; six pixels of 2, which end
    // exactly at the width of 8; end of line; end of picture. The move leaves pixels that no code
    // sets.
    rle8.pixels = {3, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 2, 1, 6, 2, 0, 0, 0, 1};
    add("rle8.bmp", rle8);

    BmpSpec rle4{.width = 7, .height = 3, .bitCount = 4, .compression = 2, .colorsUsed = 16};
    rle4.table = Quads(16);
    // Here a byte holds two pixels. 5, 0x12 gives 1 2 1 2 1; the absolute stretch of four takes
    // just two bytes (3 4 5 6) and needs no padding; 3, 0xAB adds A B A and completes the row of
    // 7. The last row moves 1 right before its two pixels C and D.
    rle4.pixels = {5, 0x12, 0, 0, 0, 4, 0x34, 0x56, 3, 0xAB, 0, 0, 0, 2, 1, 0, 2, 0xCD, 0, 1};
    add("rle4.bmp", rle4);

    // 5-6-5 masks in the table, and 5-5-5 with no masks at all.
    BmpSpec bits565{.width = 4, .height = 2, .bitCount = 16, .compression = 3};
    // Red, green and blue masks in that order. They stand where a colour table would, so the
    // pixels start at 14 + 40 + 12 = 66.
    Put32(bits565.table, 0xF800);
    Put32(bits565.table, 0x07E0);
    Put32(bits565.table, 0x001F);
    bits565.pixels = PlainRows(4, 2, 16);
    add("bitfields565.bmp", bits565);

    BmpSpec bits555{.width = 3, .height = 2, .bitCount = 16};
    // Compression 0 at 16 bits means 5-5-5 by definition. Three pixels fill 6 bytes, and the row
    // is padded to 8.
    bits555.pixels = PlainRows(3, 2, 16);
    add("rgb555.bmp", bits555);

    // 32 bits with alpha, top row first.
    BmpSpec argb{.width = 3, .height = -2, .bitCount = 32};
    // The rows are built with the positive height 2, since PlainRows sizes its buffer from it; the
    // sign appears in the header alone.
    argb.pixels = PlainRows(3, 2, 32);
    add("argb32-topdown.bmp", argb);

    // A 108-byte header carrying four masks in an unusual order.
    BmpSpec v4{.width = 2, .height = 2, .bitCount = 32, .compression = 3, .headerSize = 108};
    // Red, green, blue and alpha masks. Red sits in the lowest byte, so a pixel is stored as R G B
    // A instead of the usual B G R A, and a reader that ignores the masks swaps red and blue.
    Put32(v4.headerTail, 0x000000FF);
    Put32(v4.headerTail, 0x0000FF00);
    Put32(v4.headerTail, 0x00FF0000);
    Put32(v4.headerTail, 0xFF000000);
    v4.pixels = PlainRows(2, 2, 32);
    add("v4-masks32.bmp", v4);

    // The old 12-byte header with a table of triplets.
    Bytes core = {'B', 'M'};
    // Built by hand because this header has 16-bit sizes, which BuildBmp does not write. The parts
    // are the file header, 12 bytes of header, two triplets and two rows of 4 bytes: 40 in all,
    // with the pixels at 32.
    Put32(core, 14 + 12 + 6 + 8);
    Put32(core, 0);
    Put32(core, 14 + 12 + 6);
    // The header's size is what tells a reader that this is the old form.
    Put32(core, 12);
    // Width 3, height 2, one plane and 1 bit a pixel, each in 16 bits.
    Put16(core, 3);
    Put16(core, 2);
    Put16(core, 1);
    Put16(core, 1);
    // Entry 0 is black and entry 1 white, with no reserved fourth byte.
    Append(core, {0, 0, 0, 0xFF, 0xFF, 0xFF});
    // Two rows, each padded to 4 bytes. The top three bits count: 0xA0 is 1 0 1 and 0x40 is 0 1 0.
    Append(core, {0xA0, 0, 0, 0, 0x40, 0, 0, 0});
    seeds.emplace_back("core1.bmp", core);
    return seeds;
}

// --- GIF ---------------------------------------------------------------------

struct GifSpec {
    int screenWidth = 1;
    int screenHeight = 1;
    // Where the frame lies on the screen; the caller keeps left + width and top + height within
    // the screen's size.
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
    int bits = 2; // colour table of 2^bits entries
    // Puts the table after the frame's descriptor and leaves the global one out, so the file never
    // has both.
    bool localTable = false;
    bool interlaced = false;
    // -1 for none. Any index from 0 up adds a graphic control block.
    int transparentIndex = -1;
    bool looping = false;
    bool comment = false;
};

// Writes one frame in the order that the format demands: signature, screen, global table,
// extension blocks, frame descriptor, local table, coded pixels, end.
Bytes BuildGif(const GifSpec& spec) {
    // Extension blocks belong to the 89a form, so the signature changes as soon as one of them is
    // wanted; interlacing and a local table exist in 87a too.
    const bool extensions = spec.transparentIndex >= 0 || spec.looping || spec.comment;
    const char* signature = extensions ? "GIF89a" : "GIF87a";
    Bytes out(signature, signature + 6);
    Put16(out, uint32_t(spec.screenWidth));
    Put16(out, uint32_t(spec.screenHeight));
    const int entries = 1 << spec.bits;
    Bytes table;
    for (int i = 0; i < entries; ++i) {
        table.push_back(Pattern(i, 0, 0));
        table.push_back(Pattern(i, 3, 1));
        table.push_back(Pattern(i, 5, 2));
    }
    // The high bit announces a global table and the low three bits give its size as 2^(n+1). With
    // 3 bits this is 0xF2, for 8 entries; with a local table the high bit stays clear and no
    // global table follows.
    out.push_back(BYTE(spec.localTable ? 0x70 : 0xF0 | (spec.bits - 1)));
    out.push_back(1); // background
    out.push_back(0);
    if (!spec.localTable)
        Append(out, table);
    if (spec.looping) {
        // An application block whose name is 11 bytes long. The sub-block after it holds 3 bytes,
        // a 1 and a 16-bit loop count, where 0 repeats for ever; the last zero ends the block.
        Append(out, {0x21, 0xFF, 11});
        for (char ch : std::string("NETSCAPE2.0"))
            out.push_back(BYTE(ch));
        Append(out, {3, 1, 0, 0, 0});
    }
    if (spec.comment) {
        Append(out, {0x21, 0xFE, 5, 's', 'e', 'e', 'd', '!', 0});
    }
    // The control block has to come before the frame it applies to. 0x05 sets the transparency
    // flag and the disposal that leaves the frame in place; the delay is 10 hundredths of a
    // second.
    if (spec.transparentIndex >= 0)
        Append(out, {0x21, 0xF9, 4, 0x05, 10, 0, BYTE(spec.transparentIndex), 0});
    out.push_back(',');
    Put16(out, uint32_t(spec.left));
    Put16(out, uint32_t(spec.top));
    Put16(out, uint32_t(spec.width));
    Put16(out, uint32_t(spec.height));
    // 0x40 marks interlacing. Together with a local table of 4 bits the byte becomes 0x40 | 0x80 |
    // 3 = 0xC3.
    BYTE packed = spec.interlaced ? 0x40 : 0;
    if (spec.localTable)
        packed |= BYTE(0x80 | (spec.bits - 1));
    out.push_back(packed);
    if (spec.localTable)
        Append(out, table);

    // The encoder walks bottom-up rows; one byte a pixel.
    const int rowBytes = (spec.width + 3) / 4 * 4;
    Bytes rows(size_t(rowBytes) * size_t(spec.height), 0);
    for (int y = 0; y < spec.height; ++y) {
        // Steps the index every second pixel and shifts the steps by one with each row, which
        // gives the coder repeated strings to join. With two colours the first row is 0 0 1 1 0 0
        // 1 1 0. The remainder keeps each index inside the table.
        for (int x = 0; x < spec.width; ++x)
            rows[size_t(y) * size_t(rowBytes) + size_t(x)] = BYTE((x / 2 + y) % entries);
    }
    GifPixelRows pixelRows;
    pixelRows.bits = rows.data();
    pixelRows.width = spec.width;
    pixelRows.height = spec.height;
    // Describes the buffer made here, one byte a pixel, whatever the depth of the colour table.
    pixelRows.bitsPerPixel = 8;
    pixelRows.bytesPerRow = rowBytes;
    // GIF allows no LZW code size below 2, so a two-colour picture uses 2 as well. The first codes
    // are one bit wider to make room for the clear and end codes: 3 bits here, 9 bits for 256
    // colours.
    const int codeSize = spec.bits < 2 ? 2 : spec.bits;
    out.push_back(BYTE(codeSize));
    GIFCompress(codeSize + 1, pixelRows, out);
    // An empty sub-block ends the pixel data, and the semicolon ends the file.
    out.push_back(0);
    out.push_back(';');
    return out;
}

// Fields that are not named keep the defaults of GifSpec, so each entry shows just what sets it
// apart. The inset frame covers columns 2 to 6 and rows 1 to 6 of a 10 by 8 screen, so there is an
// uncovered edge on every side.
std::vector<std::pair<std::string, Bytes>> GifSeeds() {
    return {
        {"plain87.gif", BuildGif({.screenWidth = 6, .screenHeight = 4, .width = 6, .height = 4})},
        {"two-colours.gif",
         BuildGif({.screenWidth = 9, .screenHeight = 2, .width = 9, .height = 2, .bits = 1})},
        {"transparent-inset.gif", BuildGif({.screenWidth = 10,
                                            .screenHeight = 8,
                                            .left = 2,
                                            .top = 1,
                                            .width = 5,
                                            .height = 6,
                                            .bits = 3,
                                            .transparentIndex = 2})},
        {"interlaced-local.gif", BuildGif({.screenWidth = 7,
                                           .screenHeight = 11,
                                           .width = 7,
                                           .height = 11,
                                           .bits = 4,
                                           .localTable = true,
                                           .interlaced = true})},
        // A full 256-colour table: codes start at 9 bits and grow from there.
        {"animated-256.gif", BuildGif({.screenWidth = 40,
                                       .screenHeight = 24,
                                       .width = 40,
                                       .height = 24,
                                       .bits = 8,
                                       .looping = true,
                                       .comment = true})},
    };
}

// --- PNG ---------------------------------------------------------------------

struct PngSpec {
    int width = 1;
    int height = 1;
    // Bits for each channel, or for each index in a palette picture. The format allows only
    // certain pairs of depth and colour type, and libpng refuses the others.
    int bitDepth = 8;
    int colorType = PNG_COLOR_TYPE_RGB;
    bool interlaced = false;
    // For a palette picture this writes alpha values for its first entries; for the other types it
    // names a single colour as transparent.
    bool transparency = false;
    bool background = false;
    bool gamma = false;
};

// False if the file cannot be opened or closed, or if libpng reports an error. Metadata must be
// set before png_write_info, and the rows follow it.
bool WritePng(const fs::path& path, const PngSpec& spec) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this point, so the jump target has to be set before
    // the first call that can fail. The same branch cleans up when creating either structure
    // failed, in which case no info pointer is passed.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.bitDepth,
                 spec.colorType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // 0 for pictures without a palette, which skips the table loops below. The largest palette, at
    // 8 bits, fills the 256 places exactly.
    const int entries = spec.colorType == PNG_COLOR_TYPE_PALETTE ? 1 << spec.bitDepth : 0;
    png_color palette[256];
    png_byte alphas[256];
    for (int i = 0; i < entries; ++i) {
        palette[i] = {Pattern(i, 0, 0), Pattern(i, 1, 1), Pattern(i, 2, 2)};
        // A ramp from clear towards opaque: with 16 entries, entry 0 gets 0, entry 8 gets 127 and
        // entry 15 gets 239.
        alphas[i] = BYTE(i * 255 / entries);
    }
    if (entries)
        png_set_PLTE(png, info, palette, entries);
    png_color_16 colour{};
    // One structure serves every colour type: a palette picture uses the index, the others use the
    // grey or the red, green and blue values. 1 fits even a depth of one bit.
    colour.index = 1;
    colour.red = colour.green = colour.blue = colour.gray = 1;
    // A palette gets alphas for just over half of its entries, 9 of 16 for example, and readers
    // must take the rest as opaque. Without a palette the count is 0 and the colour is passed
    // instead.
    if (spec.transparency)
        png_set_tRNS(png, info, alphas, entries ? entries / 2 + 1 : 0, entries ? nullptr : &colour);
    if (spec.background)
        png_set_bKGD(png, info, &colour);
    // 0.45455 is 1 / 2.2.
    if (spec.gamma)
        png_set_gAMA(png, info, 0.45455);
    png_write_info(png, info);

    const int channels = png_get_channels(png, info);
    // Asked of libpng because pixels may be packed: five 4-bit pixels take 3 bytes, while five RGB
    // pixels of 8 bits take 15.
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<Bytes> rows(size_t(spec.height), Bytes(rowBytes));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < spec.height; ++y) {
        // Fills packed bytes without regard to pixel borders. That is valid for palettes too,
        // since the table has an entry for each value that the depth can express.
        for (size_t i = 0; i < rowBytes; ++i)
            rows[size_t(y)][i] = Pattern(int(i), y, channels);
        if (entries && spec.bitDepth == 8) {
            for (BYTE& value : rows[size_t(y)])
                value = BYTE(value % entries);
        }
        // The pointers remain good until the picture is written, because the rows were all
        // allocated beforehand and none is resized.
        pointers.push_back(rows[size_t(y)].data());
    }
    // Takes all rows at once, as an interlaced picture is written in seven passes over them.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a disk that fills up late shows here.
    return std::fclose(file) == 0;
}

// The initialisers must name fields in the order in which PngSpec declares them. The narrow widths
// are deliberate edge cases for row packing: 11 pixels of 1 bit end inside the second byte, and 9
// by 9 goes one past the 8 by 8 interlace tile.
std::vector<std::pair<std::string, PngSpec>> PngSeeds() {
    return {
        {"rgb8.png", {.width = 5, .height = 3}},
        {"rgba8.png", {.width = 4, .height = 4, .colorType = PNG_COLOR_TYPE_RGBA}},
        {"palette8.png", {.width = 6, .height = 2, .colorType = PNG_COLOR_TYPE_PALETTE}},
        {"palette4-trns.png",
         {.width = 5,
          .height = 3,
          .bitDepth = 4,
          .colorType = PNG_COLOR_TYPE_PALETTE,
          .transparency = true}},
        {"palette2.png",
         {.width = 7, .height = 2, .bitDepth = 2, .colorType = PNG_COLOR_TYPE_PALETTE}},
        {"grey1.png", {.width = 11, .height = 3, .bitDepth = 1, .colorType = PNG_COLOR_TYPE_GRAY}},
        {"grey16-gamma.png",
         {.width = 3,
          .height = 3,
          .bitDepth = 16,
          .colorType = PNG_COLOR_TYPE_GRAY,
          .gamma = true}},
        {"grey-alpha8.png", {.width = 3, .height = 2, .colorType = PNG_COLOR_TYPE_GRAY_ALPHA}},
        {"rgb16-adam7.png", {.width = 9, .height = 9, .bitDepth = 16, .interlaced = true}},
        {"rgb8-trns-bkgd.png", {.width = 4, .height = 3, .transparency = true, .background = true}},
        {"grey8-bkgd.png",
         {.width = 4, .height = 2, .colorType = PNG_COLOR_TYPE_GRAY, .background = true}},
    };
}

// --- JPEG --------------------------------------------------------------------

struct JpegSpec {
    int width = 8;
    int height = 8;
    // Must agree with colorSpace: 1 for grey, 3 for RGB, 4 for CMYK. It also sets the length of a
    // row.
    int components = 3;
    J_COLOR_SPACE colorSpace = JCS_RGB;
    bool progressive = false;
    bool fullChroma = false; // 1x1 sampling of every component
    // Rows of coded blocks between restart markers; 0 writes no markers.
    int restartRows = 0;
    int quality = 75;
};

// False comes only from opening or closing the file. An error inside libjpeg goes to its standard
// handler, which prints a message and ends the program, so there is no clean-up path here.
bool WriteJpeg(const fs::path& path, const JpegSpec& spec) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The error handler has to be in place before the structure is created, because creating it
    // can already report an error.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(spec.width);
    info.image_height = JDIMENSION(spec.height);
    info.input_components = spec.components;
    info.in_color_space = spec.colorSpace;
    // Derives the file's colour space, sampling and tables from the input colour space, so that
    // must be set first, and each change to the defaults must come after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, spec.quality, TRUE);
    if (spec.progressive)
        jpeg_simple_progression(&info);
    // By default the colour channels of an RGB picture are stored at half size in both directions.
    // Setting every factor to 1 keeps them whole and shrinks the coded block from 16 by 16 to 8 by
    // 8 pixels.
    if (spec.fullChroma) {
        for (int i = 0; i < info.num_components; ++i)
            info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    }
    // With blocks 8 pixels high, a picture of 16 rows has two block rows, so a value of 1 puts a
    // marker between them.
    info.restart_in_rows = spec.restartRows;
    jpeg_start_compress(&info, TRUE);
    Bytes row(size_t(spec.width) * size_t(spec.components));
    // The library advances next_scanline itself as it takes each row, which is what ends the loop.
    // One buffer is enough, since it is refilled for each row.
    while (info.next_scanline < info.image_height) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = Pattern(int(i), int(info.next_scanline), 0);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

// 16 by 16 fills one block of the default sampling exactly; 17 by 9 and 9 by 7 leave partly filled
// blocks at the edges.
std::vector<std::pair<std::string, JpegSpec>> JpegSeeds() {
    return {
        {"colour420.jpg", {.width = 16, .height = 16}},
        {"grey.jpg", {.width = 9, .height = 7, .components = 1, .colorSpace = JCS_GRAYSCALE}},
        {"progressive.jpg", {.width = 17, .height = 9, .progressive = true}},
        {"colour444-restarts.jpg",
         {.width = 24, .height = 16, .fullChroma = true, .restartRows = 1, .quality = 95}},
        {"cmyk.jpg", {.width = 8, .height = 8, .components = 4, .colorSpace = JCS_CMYK}},
    };
}

} // namespace

// Files of the versions whose layouts differ, with and without pages, and
// files of groups.
std::vector<std::pair<std::string, Bytes>> ProjectSeeds() {
    using namespace project_fixture;
    std::vector<std::pair<std::string, Bytes>> seeds;
    for (int version : {200, 210, 214, 215, 221, 224, 225})
        seeds.emplace_back("empty-" + std::to_string(version) + ".qel", ProjectFile(version));
    // Both versions below share these two pages, so their files differ only in how each version
    // lays the same contents out.
    SectionContents pages;
    pages.pages = {scene_fixture::PlainPage("home"), scene_fixture::PlainPage("news")};
    pages.pages[1].master = 1;
    for (int version : {199, 225})
        seeds.emplace_back("pages-" + std::to_string(version) + ".qel",
                           ProjectFile(version, SettingsValues{}, pages));
    seeds.emplace_back("sounds-105.qel", Version105File());
    // Groups nested deep, and groups that hold each other in a ring.
    seeds.emplace_back("groups-nested-40.qel", group_fixture::NestedGroupsFile(40));
    seeds.emplace_back("groups-ring.qel", group_fixture::GroupRingFile());
    return seeds;
}

// Settings hives as the store writes them and as people edit them.
std::vector<std::pair<std::string, std::string>> SettingsSeeds() {
    // The doubled backslashes put escapes such as \xe9 and \" into the file as text, for the
    // reader to decode. The second hive mixes in a short dword, an empty hex value, CRLF line ends
    // and key names that differ in case.
    return {
        {"written.reg", "; QELTobbinV2 settings\n\n[HKEY_CURRENT_USER\\Software\\Corvatek]\n"
                        "\"Count\"=dword:0000000a\n\"Title\"=\"Caf\\xe9 \\\"Ole\\\"\"\n"
                        "@=\"the key's default value\"\n\"Names\"=hex(7):61,00,62,00,00\n"
                        "\"Window\"=hex:2c,00,00,00\n\n"
                        "[HKEY_CURRENT_USER\\Software\\Corvatek\\Caf%e9 %25 [x]]\n"},
        {"edited.reg", "[HKEY_CURRENT_USER\\a]\r\n\"v\"=dword:1\r\n"
                       "[HKEY_CURRENT_USER\\A\\b%00c]\r\n\"x\\x00y\"=\"z\"\r\n"
                       "[HKEY_LOCAL_MACHINE\\Other]\r\n\"w\"=hex:\r\n"},
    };
}

// Profile files as the program writes them, older and damaged ones.
std::vector<std::pair<std::string, std::string>> ProfilesSeeds() {
    // The older file claims 120 profiles but has two sections, one of them numbered 07, and it
    // uses bare line feeds.
    return {
        {"written.ini", "[Status]\r\nversion=102\r\ncount=2\r\n[Profile 0]\r\nname=Site\r\n"
                        "type=0\r\naddress=ftp.example.org\r\ndestination=2\r\nuser=me\r\n"
                        "password=P1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\npath=/srv/site\r\n"
                        "flags=524288\r\nport=21\r\nsslchoice=1\r\nSubDirCSSFile=css\r\n"
                        "[Profile 1]\r\nname=\r\ntype=2\r\ndestination=12\r\n"},
        {"old.ini", "[Status]\nversion=100\ncount=120\n[Profile 0]\npassword=hunter2\n"
                    "flags=524288\naddress=FTP://x\nAsciiXFerList=.HTM;\n[Profile 07]\nname=x\n"},
    };
}

// Browser lists as the program writes them and as people edit them.
std::vector<std::pair<std::string, std::string>> BrowserListSeeds() {
    // The edited list claims 25 entries and has sections 0, 1 and 19 only. Its current entry is
    // negative, one mask is empty and one Show value is not a number.
    return {
        {"written.ini", "[Status]\r\nversion=100\r\ncount=2\r\ncurrent=1\r\n[Entry0]\r\n"
                        "name=Preview - default browser\r\nExe=\r\nParam=\r\nVerb=\r\n"
                        "Mask=256\r\nShow=256\r\nDir=[%PATH%]\r\n[Entry1]\r\nname=Firefox\r\n"
                        "Exe=/usr/bin/firefox\r\nParam=\"\"[%PATH%][%FILE%]\"\"\r\n"},
        {"edited.ini", "[Status]\ncount=25\ncurrent=-4\n[Entry0]\nname=[xxx]\n[Entry1]\n"
                       "name=a\nMask=\nShow=x\n[Entry19]\nname=last\n"},
    };
}

// Rich text as the editor writes it, and texts at the reader's edges.
std::vector<std::pair<std::string, std::string>> RtfSeeds() {
    return {
        {"editor.rtf",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
         "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
         "\\viewkind4\\uc1\\pard\\qc\\cf1\\b\\f0\\fs24 Caf\\'e9 \\u8364?\\b0\\par\r\n"
         "\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}"
         "\\fi-720\\li720 item\\par\r\n}\r\n"},
        {"link.rtf", "{\\rtf1 \\v <a href=\"page://0001:index\"><span style=\"color:#ff0000;"
                     "text-decoration:none;\">\\v0 link\\v </span></a>\\v0  after\\par}"},
        {"numbers.rtf", "{\\*\\pn\\pnlvlbody}one\\par two\\par\\pard\\u-3937?\\bin2 {}x"},
        {"double-byte.rtf", "{\\fonttbl{\\f0\\fcharset128 MS Gothic;}}\\f0 \\'82\\'a0"},
    };
}

// The choice byte, then the text: 0 the whole text as it is, 1 with an RTF
// start put in front, 2 pasted over a range, 4 edited afterwards.
// The HTML colourer's seeds: a choice byte (odd: the whole text), two
// range bytes, then HTML with each kind of span.
std::vector<std::pair<std::string, std::string>> SyntaxColorizerSeeds() {
    return {
        {"tag.bin", std::string("\x01\x00\x00<td align=center>")},
        {"comments.bin", std::string("\x01\x00\x00<!--note--> //a\\\r\nb\n/* x */")},
        {"strings.bin", std::string("\x00\x08\x20\"a\" <p title='x' href=\"y\">")},
        {"directive.bin", std::string("\x01\x00\x00<x #include y>*-")},
    };
}

// The second file holds one address twice, differing only in case. The third has a quote that is
// never closed, an empty address and an href outside any tag.
std::vector<std::pair<std::string, std::string>> BookmarkFileSeeds() {
    return {
        {"two.htm", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                    "<DT><A HREF=\"http://a.example/\">A &amp; B</A>\n"
                    "<DT><A HREF=\"http://b.example/?x=1&amp;y=&quot;2&quot;\">&lt;b&gt;</A>\n"
                    "</DL><p>\n"},
        {"cases.htm", "<a href=\"HTTP://X.example\">x</a>\n<a href=\"http://x.example\">y</a>\n"},
        {"broken.htm", "<a href=\"http://open\n<a href=\"x\">\n<a href=\"\"></a>\nhref\"\"><\n"},
    };
}

std::vector<std::pair<std::string, std::string>> RichEditRtfSeeds() {
    std::vector<std::pair<std::string, std::string>> seeds;
    // 0 takes the text as it is, 6 pastes and then edits, and 5 adds an RTF start and then edits.
    // Each RTF seed is written once for each choice, under names such as 6-link.rtf.
    const char choices[] = {0x00, 0x06, 0x05};
    for (const auto& [name, text] : RtfSeeds())
        for (char choice : choices)
            seeds.push_back(
                {std::to_string(int(choice)) + "-" + name, std::string(1, choice) + text});
    // The choice byte 2 pastes this fragment, so the link lands in the middle of an existing text.
    seeds.push_back({"link-fragment.rtf",
                     "\x02{\\rtf1\\ansi\\ansicpg1252\\protect\\v <a href=\"page://   2:second\">"
                     "\\protect0\\v0 the link\\protect\\v </a>\\protect0\\v0 }"});
    // Choice 4 reads the whole text and then edits it. The text sets indents, spacing, numbering
    // and colours, so these have to survive the round trip.
    seeds.push_back(
        {"paragraphs.rtf",
         "\x04{\\rtf1{\\colortbl ;\\red1\\green2\\blue3;}\\pard\\qj\\fi-360\\li720\\sa120"
         "\\sl360\\slmult1{\\*\\pn\\pnlvlbody\\pnstart3\\pnucrm{\\pntxtb(}{\\pntxta)}}"
         "{\\pntext (III)\\tab}one\\par\\highlight1\\cb1 two\\par\\pard\\sl-300 three}"});
    // The literal is split because a hex escape takes every hex digit that follows: joined to
    // "first", it would swallow the f and become 0x4F. The text has no RTF start and uses all
    // three kinds of line end.
    seeds.push_back({"plain.txt", "\x04"
                                  "first line\r\nsecond\rthird\n"});
    return seeds;
}

// Sixteen choice bytes, then the texts in turn, as many as a project takes
// and some over.
Bytes PublishInput(uint8_t firstChoice, const std::vector<std::string>& texts) {
    // The list of texts must not be empty, since its size is used as a divisor below. The choice
    // bytes step by 7 and wrap at 256: a first choice of 1 gives 1, 8, 15 and so on up to 106.
    Bytes bytes;
    for (int i = 0; i < 16; ++i)
        bytes.push_back(BYTE(firstChoice + i * 7));
    // Goes round the list until 140 texts are written: the 7 plain ones appear 20 times each, the
    // 14 hostile ones 10 times. A zero byte ends each text.
    for (int i = 0; i < 140; ++i) {
        const std::string& text = texts[size_t(i) % texts.size()];
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    return bytes;
}

std::vector<std::pair<std::string, Bytes>> PublishSeeds() {
    const std::vector<std::string> plain = {"home",       "Home page",           "A small site",
                                            "web, pages", "http://example.com/", "index.htm",
                                            "Caf\xe9 42"};
    // "\x07" stands apart from "bell" because the b and e would otherwise be read as further hex
    // digits of the escape.
    const std::vector<std::string> hostile = {"\"><svg onload=alert(1)>",
                                              "</script><script>alert(1)</script>",
                                              "'\";\n\\x",
                                              "]]><x>",
                                              "javascript:alert(1)",
                                              "../../outside",
                                              "/tmp/elsewhere",
                                              "&amp;<b>&#0;",
                                              "\x07"
                                              "bell caf\xe9\r\n",
                                              "page://0001:home",
                                              "ForceURL:data:text/html,x",
                                              "a\\'b\\\"c",
                                              "--><!--",
                                              "*/ /*"};
    // The two hostile inputs hold the same texts; only their choice bytes differ, starting 3, 10,
    // 17 and 9, 16, 23.
    return {{"plain", PublishInput(1, plain)},
            {"hostile", PublishInput(3, hostile)},
            {"hostile-other-kinds", PublishInput(9, hostile)}};
}

// One listing line per seed, of each style the parser knows.
std::vector<std::pair<std::string, std::string>> ListParserSeeds() {
    // Besides its style, a line may carry a case of its own: a year in place of the time and a
    // space in the name, a link with its target after an arrow, or a tab in front of the name.
    return {{"unix-folder", "drwxr-xr-x   2 user group  4096 Mar  5 14:22 docs"},
            {"unix-year", "-rw-r--r--   1 user group 12345 Jan  2  2019 old file.txt"},
            {"unix-link", "lrwxrwxrwx   1 user group     7 Mar  1 09:00 latest -> v1.2.3"},
            {"netware", "d [R----F--] supervisor            512       Jan 16 18:53    login"},
            {"netpresenz", "drwxrwxr-x               folder        2 May 10  1996 network"},
            {"eplf", "+i8388621.48594,m825718503,r,s280,\tdjb.html"},
            {"vms", "CORE.DIR;1      1 8-SEP-1996 16:09 [SYSTEM] (RWE,RWE,RE,RE)"},
            {"msdos", "04-27-00  12:09PM                  403 readme.txt"},
            {"msdos-folder", "01-01-00  09:09PM       <DIR>          folder"}};
}

// The bar texts' seeds: a descriptor-count byte, a band layout, a zero
// byte and a button list.
std::vector<std::pair<std::string, std::string>> BarLayoutSeeds() {
    using namespace std::string_literals;
    // The s suffix makes the first piece a std::string, so that + joins the rest and the zero is
    // appended as a character; inside a plain literal it would end the text early. The last seed
    // leaves out the 0x prefixes and the closing colon.
    return {{"top-default", "\x09"s +
                                "4:0x5978,0,0x6f,0x280:0x590d,1,0xb2,0x280:0x5d41,2,0x12a,"
                                "0x280:0x598f,3,0x96,0x280:" +
                                '\0' + "0,1,2,3,6,7,8,"},
            {"left-tools", "\x0b"s + "1:0x164,0x0,0xffffffff,0x280:" + '\0' + "0,1,-,2,"},
            {"count-out-of-range", "\x03"s + "b:0x162,0,1,0x281:" + '\0' + "2,1,0,"},
            {"unprefixed", "\x07"s + "2:5d53,3,af,280:162,1,2bf,280" + '\0' + "-,-,6,"}};
}

// Returns 2 for a wrong call, 1 if a seed could not be written and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    // The folders must exist first, since opening a file does not create them. One that is already
    // there is no error, so the program can be run again over an old corpus. The names have to
    // match those used below.
    for (const char* format : {"bmp", "gif", "jpeg", "png", "project", "publish", "rtf", "settings",
                               "profiles", "browserlist", "listparser", "barlayout", "richeditrtf",
                               "syntaxcolorizer", "bookmarkfile"})
        fs::create_directories(root / format);
    bool written = true;
    // Save stands to the left of &&, so it runs even after an earlier failure: one bad file does
    // not keep the others from being written, yet it is remembered.
    for (const auto& [name, bytes] : BmpSeeds())
        written = Save(root / "bmp" / name, bytes) && written;
    for (const auto& [name, bytes] : GifSeeds())
        written = Save(root / "gif" / name, bytes) && written;
    // These seeds are descriptions, not bytes: the library writes each file straight to its path.
    for (const auto& [name, spec] : PngSeeds())
        written = WritePng(root / "png" / name, spec) && written;
    for (const auto& [name, bytes] : ProjectSeeds())
        written = Save(root / "project" / name, bytes) && written;
    for (const auto& [name, bytes] : PublishSeeds())
        written = Save(root / "publish" / name, bytes) && written;
    for (const auto& [name, text] : SettingsSeeds())
        written = Save(root / "settings" / name, Bytes(text.begin(), text.end())) && written;
    for (const auto& [name, text] : ProfilesSeeds())
        written = Save(root / "profiles" / name, Bytes(text.begin(), text.end())) && written;
    for (const auto& [name, text] : BrowserListSeeds())
        written = Save(root / "browserlist" / name, Bytes(text.begin(), text.end())) && written;
    // Copying by iterators keeps the zero byte between the band layout and the button list.
    for (const auto& [name, text] : BarLayoutSeeds())
        written = Save(root / "barlayout" / name, Bytes(text.begin(), text.end())) && written;
    for (const auto& [name, text] : ListParserSeeds())
        written = Save(root / "listparser" / name, Bytes(text.begin(), text.end())) && written;
    for (const auto& [name, text] : RtfSeeds())
        written = Save(root / "rtf" / name, Bytes(text.begin(), text.end())) && written;
    for (const auto& [name, text] : RichEditRtfSeeds())
        written = Save(root / "richeditrtf" / name, Bytes(text.begin(), text.end())) && written;
    for (const auto& [name, text] : SyntaxColorizerSeeds())
        written = Save(root / "syntaxcolorizer" / name, Bytes(text.begin(), text.end())) && written;
    for (const auto& [name, text] : BookmarkFileSeeds())
        written = Save(root / "bookmarkfile" / name, Bytes(text.begin(), text.end())) && written;
    for (const auto& [name, spec] : JpegSeeds())
        written = WriteJpeg(root / "jpeg" / name, spec) && written;
    // Tiny files that declare huge pictures, which must fail fast.
    auto tiny = [](const std::vector<uint8_t>& bytes) { return Bytes(bytes.begin(), bytes.end()); };
    written = Save(root / "jpeg" / "tiny.jpg", tiny(tiny_pictures::TinyJpeg())) && written;
    // At 17160 by 28672 the picture would have about 492 million pixels.
    written =
        Save(root / "gif" / "tiny.gif", tiny(tiny_pictures::TinyGif(17160, 28672))) && written;
    written = Save(root / "png" / "tiny.png", tiny(tiny_pictures::TinyPng())) && written;
    // Files that were written stay in place; the exit code tells the caller that the set is
    // incomplete.
    if (!written) {
        std::fprintf(stderr, "could not write every seed into %s\n", root.c_str());
        return 1;
    }
    return 0;
}
