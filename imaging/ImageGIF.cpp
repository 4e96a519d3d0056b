/*
 * Reads the first image of a GIF file into an 8-bit raster and turns a raster of up to 8 bits per
 * pixel into a GIF. ReadFile takes the whole file into memory and walks its blocks with one
 * advancing position, checking the bytes left as it goes. Extensions met on the way set
 * m_transparentIndex and m_animated, which is why they must be handled before the raster is filled
 * and the palette built. WriteFile and WriteStream share Encode, which builds the complete file in
 * memory before any of it is written out.
 */
#include "imaging/ImageGIF.h"

#include "imaging/ImageGIFLzw.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/NativePath.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int kScreenDescriptorSize = 13;
constexpr int kImageDescriptorSize = 9;
constexpr BYTE kExtensionIntroducer = '!';
constexpr BYTE kImageSeparator = ',';
constexpr BYTE kTrailer = ';';
constexpr BYTE kGraphicControlLabel = 0xF9;
constexpr BYTE kColorTableFlag = 0x80;
constexpr BYTE kInterlaceFlag = 0x40;
constexpr int kApplicationIdSize = 11;
constexpr int kMaxColors = 256;

// The low byte comes first: 0x40 0x01 gives 0x0140, or 320.
WORD ReadLe16(const BYTE* bytes) {
    return WORD(bytes[0] | bytes[1] << 8);
}
void PutLe16(std::vector<BYTE>& out, int value) {
    out.push_back(BYTE(value & 0xFF));
    out.push_back(BYTE((value >> 8) & 0xFF));
}

// The length is tested before the buffer is sized. A file that yields fewer bytes than its stated
// length is no error here: the buffer shrinks to what came, and the parser meets the early end
// itself.
bool ReadWholeFile(const CString& path, std::vector<BYTE>& bytes) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return false;
    try {
        uint64_t length = file.GetLength();
        if (length > kMaxImageBytes)
            return false;
        bytes.resize(size_t(length));
        size_t done = 0;
        while (done < bytes.size()) {
            UINT got = file.Read(bytes.data() + done, UINT(bytes.size() - done));
            if (got == 0)
                break;
            done += got;
        }
        bytes.resize(done);
    } catch (const CFileException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The most pixels that LZW data of this many bytes can stand for: every code
// takes at least 3 bits and gives at most one string of kGifMaxCodes pixels.
uint64_t MostPixelsFrom(size_t dataBytes) {
    // 30 bytes are 240 bits, so at most 80 codes and 80 * kGifMaxCodes pixels. The cast comes
    // first so that the whole product is worked out in 64 bits.
    return uint64_t(dataBytes) * 8 / 3 * kGifMaxCodes;
}

// Whether the image data that starts at `position` (the code size, then
// sub-blocks) is there at all and could hold a frame of `pixels` pixels. The
// code size itself is the decoder's to judge.
bool ImageDataCanHold(const std::vector<BYTE>& data, size_t position, uint64_t pixels) {
    // The least that can hold pixels is three bytes: the code size, a sub-block count and one data
    // byte. `position` must not lie past the end, as the subtraction is unsigned. Later count
    // bytes are taken for data, which only makes the limit more generous.
    if (data.size() - position < 3 || data[position + 1] == 0)
        return false;
    return pixels <= MostPixelsFrom(data.size() - position - 2);
}

// The order in which an interlaced image's rows arrive: every 8th row from
// 0, every 8th from 4, every 4th from 2, every 2nd from 1.
std::vector<int> RowOrder(int height, bool interlaced) {
    // Entry n is the picture row of the nth line to arrive, counted from 0. Ten interlaced rows
    // come as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9, so each row occurs once.
    std::vector<int> order;
    order.reserve(size_t(height));
    if (!interlaced) {
        for (int row = 0; row < height; ++row)
            order.push_back(row);
        return order;
    }
    constexpr int kStarts[4] = {0, 4, 2, 1};
    constexpr int kSteps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int row = kStarts[pass]; row < height; row += kSteps[pass])
            order.push_back(row);
    }
    return order;
}

} // namespace

void CImageGIF::PaletteFromColorTable(const BYTE* table, int count) {
    BYTE reds[kMaxColors], greens[kMaxColors], blues[kMaxColors];
    for (int i = 0; i < count; ++i) {
        reds[i] = table[i * 3];
        greens[i] = table[i * 3 + 1];
        blues[i] = table[i * 3 + 2];
        // Pure black is kept for the transparent entry.
        if (!reds[i] && !greens[i] && !blues[i])
            blues[i] = 9;
    }
    int entries = count;
    if (m_transparentIndex >= 0 && m_transparentIndex < kMaxColors) {
        const int transparent = m_transparentIndex;
        reds[transparent] = greens[transparent] = blues[transparent] = 0;
        // With a transparent entry the palette grows to 256 entries, padded with white. Only a
        // full table of 256 colours can therefore lack white, and it gives up its last colour for
        // it.
        for (int i = count; i < kMaxColors; ++i)
            reds[i] = greens[i] = blues[i] = 0xFF;
        bool hasWhite = false;
        for (int i = 0; i < kMaxColors && !hasWhite; ++i)
            hasWhite = reds[i] == 0xFF && greens[i] == 0xFF && blues[i] == 0xFF;
        if (!hasWhite)
            reds[kMaxColors - 1] = greens[kMaxColors - 1] = blues[kMaxColors - 1] = 0xFF;
        entries = kMaxColors;
    }
    CreatePalette(entries, reds, greens, blues);
}

BOOL CImageGIF::ReadFile(const char* path, int&) {
    m_animated = 0;
    std::vector<BYTE> data;
    if (!ReadWholeFile(TakePath(path), data))
        return FALSE;
    const size_t size = data.size();
    if (size < kScreenDescriptorSize || std::memcmp(data.data(), "GIF8", 4) != 0)
        return FALSE;

    const int screenWidth = ReadLe16(&data[6]);
    const int screenHeight = ReadLe16(&data[8]);
    const BYTE screenFlags = data[10];
    size_t position = kScreenDescriptorSize;

    BYTE colorTable[kMaxColors * 3];
    int colorCount = 0;
    if (screenFlags & kColorTableFlag) {
        // The low three bits give the table's size: 0 stands for 2 colours and 7 for 256, the most
        // that colorTable can hold.
        colorCount = 2 << (screenFlags & 7);
        if (size - position < size_t(colorCount) * 3)
            return FALSE;
        std::memcpy(colorTable, &data[position], size_t(colorCount) * 3);
        position += size_t(colorCount) * 3;
    }
    int backgroundIndex = data[11];
    // Without a global table colorCount is still 0, so no index counts as known.
    const bool backgroundKnown = backgroundIndex < colorCount;
    BYTE background[3] = {0, 0, 0};
    if (backgroundKnown)
        std::memcpy(background, &colorTable[backgroundIndex * 3], 3);

    // Only the first image is read; an animation shows its first frame.
    while (position < size) {
        const BYTE introducer = data[position++];
        if (introducer == kExtensionIntroducer) {
            if (position >= size)
                break;
            const BYTE label = data[position++];
            if (label == kGraphicControlLabel) {
                if (size - position < 5)
                    break;
                const BYTE packed = data[position + 1];
                if (packed & 1)
                    m_transparentIndex = data[position + 4];
                // Steps over the count byte and four data bytes, so that the loop below starts at
                // the next count, normally the zero that ends the extension.
                position += 5;
            }
            bool damaged = false;
            while (true) {
                if (position >= size) {
                    damaged = true;
                    break;
                }
                const size_t length = data[position++];
                if (length == 0)
                    break;
                if (size - position < length) {
                    damaged = true;
                    break;
                }
                if (length == kApplicationIdSize &&
                    (std::memcmp(&data[position], "NETSCAPE2.0", kApplicationIdSize) == 0 ||
                     std::memcmp(&data[position], "ANIMEXTS1.0", kApplicationIdSize) == 0))
                    m_animated = 1;
                position += length;
            }
            // The breaks above leave only the sub-block loop; damage must end the walk through the
            // file as well.
            if (damaged)
                break;
            continue;
        }
        if (introducer != kImageSeparator)
            break;

        if (size - position < kImageDescriptorSize)
            break;
        const int left = ReadLe16(&data[position]);
        const int top = ReadLe16(&data[position + 2]);
        const int width = ReadLe16(&data[position + 4]);
        const int height = ReadLe16(&data[position + 6]);
        const BYTE packed = data[position + 8];
        position += kImageDescriptorSize;
        // The rows are later copied into the screen's raster at `left` and `top`, so a frame that
        // reaches outside it would write out of bounds. The sums of two 16-bit values fit in an
        // int.
        if (left + width > screenWidth || top + height > screenHeight)
            break;
        const bool coversScreen =
            left == 0 && top == 0 && width == screenWidth && height == screenHeight;
        if (packed & kColorTableFlag) {
            const int localCount = 2 << (packed & 7);
            if (size - position < size_t(localCount) * 3)
                break;
            colorCount = localCount;
            std::memcpy(colorTable, &data[position], size_t(colorCount) * 3);
            position += size_t(colorCount) * 3;
            // The background is an index into the global table, but the local table becomes the
            // palette. The first local entry of the same colour takes its place, or index 0 if
            // there is none. A frame that covers the screen needs no fill and skips the search.
            if (!coversScreen && backgroundKnown) {
                backgroundIndex = 0;
                for (int i = 0; i < colorCount; ++i) {
                    if (std::memcmp(&colorTable[i * 3], background, 3) == 0) {
                        backgroundIndex = i;
                        break;
                    }
                }
            }
        }

        // A file too small to hold the frame it declares fails before the
        // screen's raster is made; so does a screen that the image data could
        // not cover, since its raster would cost far more than the file.
        if (!ImageDataCanHold(data, position, uint64_t(width) * uint64_t(height)) ||
            !ImageDataCanHold(data, position, uint64_t(screenWidth) * uint64_t(screenHeight)))
            return FALSE;
        Create(screenWidth, screenHeight, 8, -1);
        if (!m_pixels)
            return FALSE;
        if (!coversScreen) {
            const int fill = m_transparentIndex >= 0 ? m_transparentIndex : backgroundIndex;
            for (int y = 0; y < m_height; ++y)
                std::memset(Row(y), fill, size_t(m_width));
        }
        if (colorCount > 0)
            PaletteFromColorTable(colorTable, colorCount);

        const std::vector<int> order = RowOrder(height, (packed & kInterlaceFlag) != 0);
        int line = 0;
        GIFDecodeImage(data.data(), size, position, width, height,
                       [&](const BYTE* pixels, int count) {
                           // The raster keeps its bottom row first: in a picture 100 rows high, a
                           // frame with top 10 puts its first line in Row(89). The decoder
                           // delivers at most `height` lines, so `order` is not overrun.
                           const int pictureRow = top + order[size_t(line++)];
                           // The smaller count is needed because a line that breaks off is short,
                           // and because a frame of width 0 still delivers lines of one pixel, of
                           // which nothing may be copied.
                           std::memcpy(Row(m_height - 1 - pictureRow) + left, pixels,
                                       size_t(std::min(count, width)));
                       });
        return TRUE;
    }
    // No image was found before the data ended.
    return FALSE;
}

BOOL CImageGIF::WriteFile(const char* path, const ImageSaveOptions& options) {
    const CString& filePath = TakePath(path);
    if (!m_pixels)
        return FALSE;
    if (m_bitsPerPixel > 8) {
        AfxMessageBox("GIF Images must be 8 bit or less");
        return FALSE;
    }
    std::vector<BYTE> out;
    Encode(options, out);
    bool opened = false;
    const BOOL written = WritePictureFile(ToNativePath(filePath), [&](FILE* file) {
        // Set only when the callback runs, which tells a failed write from a file that could not
        // be opened.
        opened = true;
        return std::fwrite(out.data(), 1, out.size(), file) == out.size() ? TRUE : FALSE;
    });
    if (!written) {
        // Kept aside because the message box may change errno.
        const int error = errno;
        AfxMessageBox(opened ? "Write Error in GIF file" : "Can't open GIF for writing");
        errno = error; // the caller reports why
    }
    return written;
}

// Writes the same bytes as WriteFile, but to a file the caller has opened and without messages:
// too many bits per pixel just give FALSE.
BOOL CImageGIF::WriteStream(FILE* file, const ImageSaveOptions& options) {
    if (!file || !m_pixels || m_bitsPerPixel > 8)
        return FALSE;
    std::vector<BYTE> out;
    Encode(options, out);
    return std::fwrite(out.data(), 1, out.size(), file) == out.size() ? TRUE : FALSE;
}

void CImageGIF::Encode(const ImageSaveOptions& options, std::vector<BYTE>& out) const {
    const int bits = m_bitsPerPixel;
    const bool transparent = options.transparentIndex >= 0;
    const char* signature = transparent ? "GIF89a" : "GIF87a";
    out.assign(signature, signature + 6);
    PutLe16(out, m_width);
    PutLe16(out, m_height);
    // The top bit announces a global table; bits - 1 then goes in twice, as colour resolution and
    // as table size. 8 bits give 0xF7, 4 bits 0xB3. The size must agree with the 1 << bits entries
    // written below.
    out.push_back(BYTE(0x80 | ((bits - 1) << 5) | (bits - 1)));
    out.push_back(BYTE(options.backgroundIndex));
    out.push_back(0);

    // The global colour table: the palette's colours, or without one the
    // raster's own colour table, then black.
    const int entries = 1 << bits;
    const BITMAPINFO* info = GetBitmapInfo();
    const int tableEntries = ColorTableEntries(info->bmiHeader);
    bool paletteReadable = m_palette != nullptr;
    // Each entry writes three bytes whatever its source, as a reader finds the next block from the
    // declared table size. After the first palette entry that can't be read the rest are black;
    // the raster's own table does not step in for them.
    for (int i = 0; i < entries; ++i) {
        BYTE red = 0, green = 0, blue = 0;
        if (paletteReadable) {
            paletteReadable = GetPaletteEntryRGB(m_palette.get(), i, &red, &green, &blue);
            if (!paletteReadable)
                red = green = blue = 0;
        } else if (!m_palette && i < tableEntries) {
            red = info->bmiColors[i].rgbRed;
            green = info->bmiColors[i].rgbGreen;
            blue = info->bmiColors[i].rgbBlue;
        }
        out.push_back(red);
        out.push_back(green);
        out.push_back(blue);
    }

    if (transparent) {
        // Must come before the image it applies to. The 0x04 counts the bytes that follow it up to
        // the closing zero: the transparency flag, a two-byte delay of zero and the index.
        const BYTE control[] = {0x21, kGraphicControlLabel,           0x04, 0x01, 0x00,
                                0x00, BYTE(options.transparentIndex), 0x00};
        out.insert(out.end(), control, control + sizeof(control));
    }
    out.push_back(kImageSeparator);
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, m_width);
    PutLe16(out, m_height);
    out.push_back(0);

    // GIF allows no code size below 2, so a 1-bit picture uses 2 as well and its codes start 3
    // bits wide.
    const int codeSize = std::max(bits, 2);
    out.push_back(BYTE(codeSize));
    GifPixelRows rows;
    rows.bits = m_pixels;
    rows.width = m_width;
    rows.height = m_height;
    rows.bitsPerPixel = bits;
    rows.bytesPerRow = m_bytesPerRow;
    GIFCompress(codeSize + 1, rows, out);
    // GIFCompress closes its last sub-block but does not end the series; this zero count does.
    out.push_back(0);
    out.push_back(kTrailer);
}
