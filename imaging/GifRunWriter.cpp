/*
 * Writes a single-image GIF: WriteGifFile puts out the headers and colour table, then
 * GifRunLengthEncode gathers pixels into runs and GifFlushRun picks how each run is sent. The
 * codes pass through GifPutCode and GifPutByte into length-prefixed blocks. The coder functions
 * share g_coder, which GifRunLengthEncode sets up before the first code. Its count of codes and
 * its code width must stay in step with a decoder's table, or the rest of the stream is misread.
 */
#include "imaging/GifRunWriter.h"

#include "platform/gdi/DeviceContext.h"

#include <algorithm>

namespace {

constexpr int kBlockCapacity = 255;
// Codes are at most 12 bits: a clear goes out before a decoder's table of
// 4096 entries fills up.
constexpr int kTableCodes = 4096;
constexpr int kTableReserve = 3;
constexpr int kMinimumCodeSizeFloor = 2;
constexpr int kLargestBitsPerPixel = 8;
constexpr int kLargestSide = 0xFFFF;
constexpr int kRowAlignment = 4;

constexpr BYTE kScreenDescriptorTableFlag = 0x80;
constexpr BYTE kExtensionIntroducer = 0x21;
constexpr BYTE kGraphicControlLabel = 0xF9;
constexpr BYTE kGraphicControlSize = 4;
constexpr BYTE kTransparentColourFlag = 0x01;
constexpr BYTE kImageSeparator = 0x2C;
constexpr BYTE kInterlaceFlag = 0x40;
constexpr BYTE kTrailer = 0x3B;

struct GifCoder {
    FILE* file = nullptr;
    // Waiting bits, the earliest one lowest. At most 7 are left over between codes, so a 12-bit
    // code on top still fits.
    uint32_t bitBuffer = 0;
    int bitCount = 0;
    BYTE block[kBlockCapacity] = {};
    int blockLength = 0;
    int initBits = 0;
    int clearCode = 0;
    int endCode = 0;
    int baseCode = 0;
    int currentWidth = 0;
    int bumpThreshold = 0;
    int bumpStart = 0;
    int clearThreshold = 0;
    int clearStart = 0;
    int codeCount = 0;
    // Codes from baseCode to baseCode + tableMaximum - 2 stand for runs of 2 to tableMaximum of
    // tablePixel; below 2 there are no such codes to use.
    int tableMaximum = 0;
    int tablePixel = 0;
    bool justCleared = true;
    int maximumCodes = 0;
    int runPixel = 0;
    int64_t runLength = 0;
};

thread_local GifCoder g_coder;

// A length byte of 0 would end the image data, so both callers make sure the block holds
// something.
void GifWriteBlock() {
    std::fputc(g_coder.blockLength, g_coder.file);
    std::fwrite(g_coder.block, 1, size_t(g_coder.blockLength), g_coder.file);
    g_coder.blockLength = 0;
}

void GifPutByte(int value) {
    g_coder.block[g_coder.blockLength++] = BYTE(value);
    if (g_coder.blockLength >= kBlockCapacity)
        GifWriteBlock();
}

// Codes are packed from the low bit up. Code 256 at 9 bits into an empty buffer sends the byte
// 0x00 and keeps a single 1 bit for the next code.
void GifPutCode(int code) {
    g_coder.bitBuffer |= uint32_t(code) << g_coder.bitCount;
    g_coder.bitCount += g_coder.currentWidth;
    while (g_coder.bitCount >= 8) {
        GifPutByte(int(g_coder.bitBuffer & 0xFF));
        g_coder.bitBuffer >>= 8;
        g_coder.bitCount -= 8;
    }
}

void GifFlushBits() {
    if (g_coder.bitCount > 0) {
        GifPutByte(int(g_coder.bitBuffer & 0xFF));
        g_coder.bitBuffer = 0;
        g_coder.bitCount = 0;
    }
    if (g_coder.blockLength > 0)
        GifWriteBlock();
}

void GifResetAfterClear() {
    g_coder.currentWidth = g_coder.initBits;
    g_coder.bumpThreshold = g_coder.bumpStart;
    g_coder.clearThreshold = g_coder.clearStart;
    g_coder.codeCount = 0;
    g_coder.tableMaximum = 0;
    g_coder.justCleared = true;
}

// The clear code itself still goes out at the old width; only then do width and counts start over.
void GifPutClear() {
    GifPutCode(g_coder.clearCode);
    GifResetAfterClear();
}

// Every code after the first one since a clear makes the decoder add a table
// entry; the width grows when the next entry would not fit, and a clear goes
// out before the table is full.
void GifPutPlain(int code) {
    // Done first, since a clear at the end of this function sets the flag again and callers test
    // it.
    g_coder.justCleared = false;
    GifPutCode(code);
    ++g_coder.codeCount;
    // With 9-bit codes, 255 codes after a clear have given the decoder 254 entries, 258 to 511, so
    // the next code needs 10 bits. The width grows before the clear check because that clear must
    // already use the new width.
    if (g_coder.codeCount >= g_coder.bumpThreshold) {
        g_coder.bumpThreshold += 1 << g_coder.currentWidth;
        ++g_coder.currentWidth;
    }
    if (g_coder.codeCount >= g_coder.clearThreshold)
        GifPutClear();
}

// A table run lets the table grow up to its limit; afterwards the ordinary
// clear threshold holds again.
void GifRestoreClearStart() {
    g_coder.clearThreshold = g_coder.clearStart;
    if (g_coder.codeCount >= g_coder.clearStart)
        GifPutClear();
}

// Right after a clear the decoder's next entries are built from this run
// alone: the first code is the pixel, the following ones stand for 2, 3, ...
// pixels, each one the entry the decoder is about to add.
void GifRunFromClear(int64_t count) {
    // Raising the limit lets the run use the whole table. With baseCode 258, a run of 12 goes out
    // as the pixel, 258, 259 and 260 for 1 + 2 + 3 + 4, then 258 for the last 2.
    g_coder.clearThreshold = g_coder.maximumCodes;
    g_coder.tablePixel = g_coder.runPixel;
    int64_t length = 1;
    while (count > 0) {
        if (length == 1) {
            g_coder.tableMaximum = 1;
            GifPutPlain(g_coder.runPixel);
            count -= 1;
        } else if (count >= length) {
            // Set before the code is sent, because a clear inside GifPutPlain must leave this at
            // 0.
            g_coder.tableMaximum = int(length);
            GifPutPlain(g_coder.baseCode + int(length) - 2);
            count -= length;
        } else if (count == 1) {
            // Even a short last code makes the decoder add the previous run plus one pixel, so the
            // longest known run still grows by one.
            ++g_coder.tableMaximum;
            GifPutPlain(g_coder.runPixel);
            count = 0;
        } else {
            ++g_coder.tableMaximum;
            GifPutPlain(g_coder.baseCode + int(count) - 2);
            count = 0;
        }
        // A count of 0 means the last code reached the limit and a clear followed, so lengths
        // begin at 1 again.
        length = g_coder.codeCount == 0 ? 1 : length + 1;
    }
    GifRestoreClearStart();
}

void GifRunClearOrRepeat(int64_t count) {
    // The 1 is the clear code. A run of 5 costs 1 + 3 codes this way against 5 plain ones; a run
    // of 4 would only break even and is sent plain.
    if (1 + GifTriangleCost(count, g_coder.maximumCodes) < count) {
        GifPutClear();
        GifRunFromClear(count);
        return;
    }
    for (int64_t sent = 0; sent < count; ++sent)
        GifPutPlain(g_coder.runPixel);
}

// The table still holds runs of 2 .. table maximum of this pixel: send the
// longest as often as it fits, then the remainder, unless starting over from
// a clear is cheaper.
void GifRunWithTable(int64_t count) {
    // With tableMaximum 10 and baseCode 258, a run of 23 becomes 266, 266 and 259: three codes
    // instead of 8 by way of a clear.
    int64_t repeats = count / g_coder.tableMaximum;
    int64_t left = count % g_coder.tableMaximum;
    int64_t extra = left > 0 ? 1 : 0;
    // If the codes would overrun the table, only as many as fit are counted, and the remainder is
    // priced as a clear plus a fresh run.
    if (g_coder.codeCount + repeats + extra > g_coder.maximumCodes) {
        repeats = g_coder.maximumCodes - g_coder.codeCount;
        left = count - repeats * g_coder.tableMaximum;
        extra = 1 + GifTriangleCost(left, g_coder.maximumCodes);
    }
    if (uint64_t(1 + GifTriangleCost(count, g_coder.maximumCodes)) < uint64_t(repeats + extra)) {
        GifPutClear();
        GifRunFromClear(count);
        return;
    }
    g_coder.clearThreshold = g_coder.maximumCodes;
    const int longestCode = g_coder.baseCode + g_coder.tableMaximum - 2;
    for (int64_t sent = 0; sent < repeats; ++sent)
        GifPutPlain(longestCode);
    if (left > 0) {
        // The loop may have filled the table and caused a clear; the table codes are gone then,
        // and the remainder has to build its own.
        if (g_coder.justCleared)
            GifRunFromClear(left);
        else if (left == 1)
            GifPutPlain(g_coder.runPixel);
        else
            GifPutPlain(g_coder.baseCode + int(left) - 2);
    }
    GifRestoreClearStart();
}

void GifFlushRun() {
    if (g_coder.runLength == 1)
        GifPutPlain(g_coder.runPixel);
    else if (g_coder.justCleared)
        GifRunFromClear(g_coder.runLength);
    else if (g_coder.tableMaximum < 2 || g_coder.tablePixel != g_coder.runPixel)
        GifRunClearOrRepeat(g_coder.runLength);
    else
        GifRunWithTable(g_coder.runLength);
    g_coder.runLength = 0;
}

// Rows of 8-bit sections are aligned to 4 bytes, while the reported width may
// only be even.
bool FixUpSection(BITMAP* bitmap) {
    if (!bitmap || !bitmap->bmBits || bitmap->bmBitsPixel != 8)
        return false;
    if (bitmap->bmWidth < 1 || bitmap->bmWidth > kLargestSide)
        return false;
    if (bitmap->bmHeight < 1 || bitmap->bmHeight > kLargestSide)
        return false;
    if (bitmap->bmWidthBytes < bitmap->bmWidth)
        return false;
    bitmap->bmWidthBytes = (bitmap->bmWidthBytes + kRowAlignment - 1) & ~(kRowAlignment - 1);
    return true;
}

// Picture rows (0 at the top) in the order they are sent.
class RowOrder {
public:
    RowOrder(int height, bool interlace) : m_height(height), m_interlace(interlace) {}

    // False when every row has been visited.
    bool Next(int& row) {
        if (!m_interlace) {
            if (m_row >= m_height)
                return false;
            row = m_row++;
            return true;
        }
        // Ten rows go out as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. A pass that starts below
        // the picture is skipped.
        static constexpr int kPassStart[] = {0, 4, 2, 1};
        static constexpr int kPassStep[] = {8, 8, 4, 2};
        while (m_pass < 4) {
            if (!m_passStarted) {
                m_row = kPassStart[m_pass];
                m_passStarted = true;
            }
            if (m_row < m_height) {
                row = m_row;
                m_row += kPassStep[m_pass];
                return true;
            }
            ++m_pass;
            m_passStarted = false;
        }
        return false;
    }

private:
    int m_height;
    bool m_interlace;
    int m_row = 0;
    int m_pass = 0;
    bool m_passStarted = false;
};

} // namespace

int64_t GifIntSqrt(int64_t value) {
    if (value < 2)
        return value < 0 ? 0 : value;
    // Newton's method, going down from a power of two above the root. The test for root + 1 stops
    // values that would swing: for 8 the steps are 4, 3, 2 and next 3, so 2 is returned.
    int64_t root = 1;
    for (int64_t shifted = value; shifted != 0; shifted >>= 2)
        root <<= 1;
    for (;;) {
        const int64_t next = (root + value / root) / 2;
        if (next == root || next == root + 1)
            return root;
        root = next;
    }
}

int64_t GifTriangleCost(int64_t count, int64_t codes) {
    if (count <= 0 || codes < 1)
        return 0;
    // A full table sends 1 + 2 + ... + codes pixels. With codes 3 and count 14, two tables send 12
    // pixels in 6 codes and the last 2 pixels take 2 more, giving 8. Clears between tables are not
    // counted.
    const int64_t fullTable = codes * (codes + 1) / 2;
    int64_t cost = count / fullTable * codes;
    count %= fullTable;
    if (count == 0)
        return cost;
    int64_t length = GifIntSqrt(count);
    while (length * (length + 1) >= 2 * count)
        --length;
    while (length * (length + 1) < 2 * count)
        ++length;
    return cost + length;
}

bool GifRunLengthEncode(FILE* file, BITMAP* bitmap, int initBits, BOOL interlace) {
    if (!file || initBits < kMinimumCodeSizeFloor + 1 || initBits > kLargestBitsPerPixel + 1)
        return false;
    if (!FixUpSection(bitmap))
        return false;

    g_coder.file = file;
    g_coder.bitBuffer = 0;
    g_coder.bitCount = 0;
    g_coder.blockLength = 0;
    g_coder.initBits = initBits;
    // For 9-bit codes this gives clear 256, end 257, first table entry 258, growth after 255 codes
    // and room for 4096 - 3 - 256 = 3837 codes.
    g_coder.clearCode = 1 << (initBits - 1);
    g_coder.endCode = g_coder.clearCode + 1;
    g_coder.baseCode = g_coder.clearCode + 2;
    g_coder.bumpStart = g_coder.clearCode - 1;
    g_coder.maximumCodes = kTableCodes - kTableReserve - g_coder.clearCode;
    // Clearing where the width would first grow keeps plain pixels at the
    // narrowest width; table runs still use the whole table.
    g_coder.clearStart = g_coder.bumpStart;
    GifResetAfterClear();
    GifPutCode(g_coder.clearCode);

    const int width = bitmap->bmWidth;
    const int height = bitmap->bmHeight;
    const int pixelMask = g_coder.clearCode - 1;
    const BYTE* pixels = static_cast<const BYTE*>(bitmap->bmBits);
    const size_t stride = size_t(bitmap->bmWidthBytes);
    RowOrder order(height, interlace != FALSE);
    // Starting with the first pixel sent makes the first comparison match, so no empty run is
    // flushed. Picture row 0 is the last row in memory.
    g_coder.runPixel = pixels[size_t(height - 1) * stride] & pixelMask;
    g_coder.runLength = 0;
    int pictureRow = 0;
    while (order.Next(pictureRow)) {
        const BYTE* row = pixels + size_t(height - 1 - pictureRow) * stride;
        for (int column = 0; column < width; ++column) {
            const int pixel = row[column] & pixelMask;
            if (pixel == g_coder.runPixel) {
                ++g_coder.runLength;
                continue;
            }
            GifFlushRun();
            g_coder.runPixel = pixel;
            g_coder.runLength = 1;
        }
    }
    if (g_coder.runLength > 0)
        GifFlushRun();

    GifPutCode(g_coder.endCode);
    GifFlushBits();
    g_coder.file = nullptr;
    return true;
}

bool WriteGifFile(FILE* file, BOOL interlace, int background, int transparent, int bitsPerPixel,
                  const RGBQUAD* palette, BITMAP* bitmap) {
    if (!file || !palette || !FixUpSection(bitmap))
        return false;
    const int bits = std::clamp(bitsPerPixel, 1, kLargestBitsPerPixel);
    const bool hasTransparency = transparent >= 0;

    std::fputs(hasTransparency ? "GIF89a" : "GIF87a", file);

    GifPutWord(bitmap->bmWidth, file);
    GifPutWord(bitmap->bmHeight, file);
    // Both three-bit fields store the depth less one, so 8 bits give 0xF7.
    std::fputc(kScreenDescriptorTableFlag | ((bits - 1) << 4) | (bits - 1), file);
    std::fputc(background & 0xFF, file);
    std::fputc(0, file);

    // The table holds exactly the 2^bits entries its size field announces.
    const int tableEntries = 1 << bits;
    for (int index = 0; index < tableEntries; ++index) {
        std::fputc(palette[index].rgbRed, file);
        std::fputc(palette[index].rgbGreen, file);
        std::fputc(palette[index].rgbBlue, file);
    }

    if (hasTransparency) {
        std::fputc(kExtensionIntroducer, file);
        std::fputc(kGraphicControlLabel, file);
        std::fputc(kGraphicControlSize, file);
        std::fputc(kTransparentColourFlag, file);
        GifPutWord(0, file);
        std::fputc(transparent & 0xFF, file);
        std::fputc(0, file);
    }

    std::fputc(kImageSeparator, file);
    GifPutWord(0, file);
    GifPutWord(0, file);
    GifPutWord(bitmap->bmWidth, file);
    GifPutWord(bitmap->bmHeight, file);
    std::fputc(interlace ? kInterlaceFlag : 0, file);

    // The format has no code size below 2, so a 1-bit picture starts with 3-bit codes and a clear
    // code of 4.
    const int minimumCodeSize = std::max(bits, kMinimumCodeSizeFloor);
    std::fputc(minimumCodeSize, file);
    GifRunLengthEncode(file, bitmap, minimumCodeSize + 1, interlace);
    std::fputc(0, file);
    std::fputc(kTrailer, file);
    // The stream keeps its error state, so one test at the end covers the writes above.
    return std::ferror(file) == 0;
}

void GifPutWord(int value, FILE* file) {
    std::fputc(value & 0xFF, file);
    std::fputc((value >> 8) & 0xFF, file);
}

uint64_t DeviceColorCount(HDC dc) {
    const int bits = GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL);
    if (bits <= 0)
        return 1;
    // Shifting a 64-bit value by 64 or more is undefined, so such depths give the largest value
    // instead.
    if (bits >= 64)
        return UINT64_MAX;
    return uint64_t(1) << bits;
}

const char* FormatBinaryDigits(int count, uint32_t value) {
    constexpr int kBufferCount = 8;
    constexpr int kBufferSize = 64;
    thread_local char buffers[kBufferCount][kBufferSize];
    thread_local int nextBuffer = 0;
    char* text = buffers[nextBuffer];
    nextBuffer = (nextBuffer + 1) % kBufferCount;

    count = std::clamp(count, 0, 32);
    // The text is filled from its end, lowest bit first. At its longest, 32 digits, 7 dots and the
    // ending zero take 40 of the 64 bytes.
    const int dots = count > 0 ? (count - 1) / 4 : 0;
    int position = count + dots;
    text[position] = '\0';
    for (int digit = 0; digit < count; ++digit) {
        if (digit > 0 && digit % 4 == 0)
            text[--position] = '.';
        text[--position] = (value >> digit) & 1 ? '1' : '0';
    }
    return text;
}
