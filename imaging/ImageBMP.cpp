#include "imaging/ImageBMP.h"

#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kCoreHeaderSize = 12;
constexpr int kInfoHeaderSize = 40;
// Headers that carry their colour masks: three from 52 bytes, four from 56.
constexpr int kThreeMaskHeaderSize = 52;
constexpr int kFourMaskHeaderSize = 56;
// No header that exists comes near this; a larger size is damage.
constexpr DWORD kMaxHeaderSize = 4096;
constexpr int kMaxColorEntries = 256;
constexpr DWORD kBitFieldMasks = 3;
constexpr UINT kWritePiece = 32 * 1024;

constexpr DWORD kRedMask = 0x00FF0000;
constexpr DWORD kGreenMask = 0x0000FF00;
constexpr DWORD kBlueMask = 0x000000FF;
constexpr DWORD kAlphaMask = 0xFF000000;

DWORD ReadLe32(const BYTE* bytes) {
    return DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
}
WORD ReadLe16(const BYTE* bytes) {
    return WORD(bytes[0] | bytes[1] << 8);
}
void WriteLe32(BYTE* bytes, DWORD value) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = BYTE(value >> (8 * i));
}

bool ReadExactly(CFile& file, void* buffer, uint64_t count) {
    auto* target = static_cast<BYTE*>(buffer);
    while (count > 0) {
        UINT piece = UINT(std::min<uint64_t>(count, 1u << 30));
        UINT done = file.Read(target, piece);
        if (done == 0)
            return false;
        target += done;
        count -= done;
    }
    return true;
}

// One masked field shifted down to bit 0; a field wider than a byte keeps
// its top eight bits.
BYTE MaskedField(DWORD value, DWORD mask) {
    if (!mask)
        return 0;
    int shift = std::countr_zero(mask);
    DWORD field = (value & mask) >> shift;
    for (DWORD top = mask >> shift; top > 0xFF; top >>= 1)
        field >>= 1;
    return BYTE(field);
}

bool IsValidLayout(const BITMAPINFOHEADER& header) {
    if (header.biWidth <= 0 || header.biWidth > kMaxImageSide)
        return false;
    if (header.biHeight == 0 || header.biHeight < -kMaxImageSide || header.biHeight > kMaxImageSide)
        return false;
    switch (header.biBitCount) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    switch (header.biCompression) {
    case BI_RGB:
        return true;
    case kCompressionRle8:
        return header.biBitCount == 8 && header.biHeight > 0;
    case kCompressionRle4:
        return header.biBitCount == 4 && header.biHeight > 0;
    case kCompressionBitFields:
    case kCompressionAlphaBitFields:
        // A colour count, when given, sizes the table that holds the three
        // masks the pixels are read through.
        return (header.biBitCount == 16 || header.biBitCount == 32) &&
               (header.biClrUsed == 0 || header.biClrUsed >= kBitFieldMasks);
    default:
        return false;
    }
}

// A 32-bit picture's fourth bytes and colour masks: pictures whose fourth
// bytes are all zero were written without alpha and become opaque; pixels
// in other mask layouts are rebuilt as blue, green, red, alpha.
void NormalizeThirtyTwoBit(BITMAPINFOHEADER& header, BYTE* table, BYTE* pixels, size_t rows,
                           size_t bytesPerRow) {
    const size_t width = size_t(header.biWidth);
    bool anyFourthByte = false;
    for (size_t y = 0; y < rows && !anyFourthByte; ++y) {
        const BYTE* pixel = pixels + y * bytesPerRow;
        for (size_t x = 0; x < width; ++x, pixel += 4) {
            if (pixel[3]) {
                anyFourthByte = true;
                break;
            }
        }
    }
    auto forEachPixel = [&](auto change) {
        for (size_t y = 0; y < rows; ++y) {
            BYTE* pixel = pixels + y * bytesPerRow;
            for (size_t x = 0; x < width; ++x, pixel += 4)
                change(pixel);
        }
    };
    auto makeOpaque = [&] { forEachPixel([](BYTE* pixel) { pixel[3] = 0xFF; }); };
    auto rebuild = [&](DWORD red, DWORD green, DWORD blue, DWORD alpha, bool fourthIsAlpha) {
        forEachPixel([&](BYTE* pixel) {
            DWORD value = ReadLe32(pixel);
            BYTE opacity = alpha ? MaskedField(value, alpha) : fourthIsAlpha ? pixel[3] : 0xFF;
            pixel[0] = MaskedField(value, blue);
            pixel[1] = MaskedField(value, green);
            pixel[2] = MaskedField(value, red);
            pixel[3] = opacity;
        });
        WriteLe32(table, kRedMask);
        WriteLe32(table + 4, kGreenMask);
        WriteLe32(table + 8, kBlueMask);
    };

    const int entries = ColorTableEntries(header);
    if (header.biCompression == kCompressionBitFields && entries >= 4) {
        DWORD red = ReadLe32(table), green = ReadLe32(table + 4), blue = ReadLe32(table + 8);
        DWORD alpha = ReadLe32(table + 12);
        bool standard = red == kRedMask && green == kGreenMask && blue == kBlueMask;
        if (!alpha) {
            if (standard) {
                makeOpaque();
                return;
            }
            rebuild(red, green, blue, 0, false);
            WriteLe32(table + 12, kAlphaMask);
            return;
        }
        if (standard && alpha == kAlphaMask)
            return;
        rebuild(red, green, blue, alpha, false);
        WriteLe32(table + 12, kAlphaMask);
        return;
    }
    if (header.biCompression == kCompressionBitFields && entries == 3) {
        DWORD red = ReadLe32(table), green = ReadLe32(table + 4), blue = ReadLe32(table + 8);
        if (red != kRedMask || green != kGreenMask || blue != kBlueMask) {
            rebuild(red, green, blue, 0, anyFourthByte);
            return;
        }
    }
    if ((entries == 0 || entries == 3) && !anyFourthByte)
        makeOpaque();
}

// Run-length data (8 bits: a byte per pixel; 4 bits: two pixels per byte,
// high nibble first) decoded into zeroed bottom-up rows. Pairs of a count
// and a value repeat the value; a zero count escapes: 0 ends the line, 1 the
// bitmap, 2 moves right and up by the next two bytes, and 3 or more copies
// that many pixels that follow, padded to a 16-bit boundary. Pixels that no
// run reaches stay 0. Every run must stay within its row and the picture;
// a run past the edge, or data that stops inside a code or before the last
// row is closed, fails the read.
bool DecodeRunLength(const BYTE* data, size_t size, int bitsPerPixel, int width, int height,
                     BYTE* rows, size_t bytesPerRow) {
    const bool nibbles = bitsPerPixel == 4;
    int x = 0;
    int y = 0;
    auto put = [&](int column, int value) {
        BYTE* row = rows + size_t(y) * bytesPerRow;
        if (!nibbles) {
            row[column] = BYTE(value);
            return;
        }
        BYTE& target = row[column / 2];
        target = column % 2 == 0 ? BYTE((target & 0x0F) | (value & 0x0F) << 4)
                                 : BYTE((target & 0xF0) | (value & 0x0F));
    };
    auto runFits = [&](int count) { return y < height && count <= width - x; };
    size_t at = 0;
    for (;;) {
        if (size - at < 2)
            // Without an end-of-bitmap code the data is whole only when it
            // stops right after the last row was closed.
            return at == size && y >= height;
        const int count = data[at];
        const int value = data[at + 1];
        at += 2;
        if (count > 0) {
            if (!runFits(count))
                return false;
            for (int i = 0; i < count; ++i)
                put(x + i, nibbles ? (i % 2 == 0 ? value >> 4 : value) : value);
            x += count;
            continue;
        }
        switch (value) {
        case 0:
            x = 0;
            if (++y > height)
                return false;
            break;
        case 1:
            return true;
        case 2:
            if (size - at < 2)
                return false;
            x += data[at];
            y += data[at + 1];
            at += 2;
            if (x > width || y > height)
                return false;
            break;
        default: {
            const size_t bytes = nibbles ? size_t(value + 1) / 2 : size_t(value);
            const size_t padded = bytes + (bytes & 1);
            if (size - at < padded || !runFits(value))
                return false;
            for (int i = 0; i < value; ++i)
                put(x + i, nibbles ? (i % 2 == 0 ? data[at + size_t(i) / 2] >> 4
                                                 : data[at + size_t(i) / 2])
                                   : data[at + size_t(i)]);
            x += value;
            at += padded;
            break;
        }
        }
    }
}

// Whether run-length data of `dataBytes` bytes could cover a picture of
// `width` x `rows` pixels. Every code takes at least two bytes and paints at
// most 255 pixels or ends the row it is in. Jumps and an early end of the
// picture leave pixels unpainted, and a picture that is mostly left so comes
// from a damaged file: it is refused before its rows are allocated.
bool RunLengthCanCover(uint64_t dataBytes, int width, uint64_t rows) {
    constexpr uint64_t kCodeBytes = 2;
    constexpr uint64_t kMostRunPixels = 255;
    const uint64_t perCode = std::max<uint64_t>(kMostRunPixels, uint64_t(width));
    return uint64_t(width) * rows <= dataBytes / kCodeBytes * perCode;
}

// Reads a bitmap file, or a packed bitmap without file header, into one
// block: 40-byte header, colour table, bottom-up pixel rows.
bool ReadDIBFile(CFile& file, std::vector<BYTE>& block) {
    const uint64_t length = file.GetLength();
    const uint64_t start = file.GetPosition();
    if (length <= start)
        return false;

    // The file header, when there is one.
    BYTE fileHeader[kFileHeaderSize];
    bool hasFileHeader = false;
    uint64_t pixelOffset = 0;
    if (length - start >= kFileHeaderSize && ReadExactly(file, fileHeader, kFileHeaderSize) &&
        fileHeader[0] == 'B' && fileHeader[1] == 'M') {
        hasFileHeader = true;
        pixelOffset = ReadLe32(fileHeader + 10);
    } else {
        file.Seek(LONGLONG(start), CFile::begin);
    }

    // ReadDIBHeader: the information header, converted to the 40-byte form.
    BYTE sizeBytes[4];
    if (!ReadExactly(file, sizeBytes, 4))
        return false;
    const DWORD headerSize = ReadLe32(sizeBytes);
    BITMAPINFOHEADER header{};
    std::vector<BYTE> headerTail;
    const bool core = headerSize == kCoreHeaderSize;
    if (core) {
        BYTE fields[8];
        if (!ReadExactly(file, fields, sizeof(fields)))
            return false;
        header.biWidth = ReadLe16(fields);
        header.biHeight = ReadLe16(fields + 2);
        header.biPlanes = ReadLe16(fields + 4);
        header.biBitCount = ReadLe16(fields + 6);
    } else {
        if (headerSize < kInfoHeaderSize || headerSize > kMaxHeaderSize)
            return false;
        BYTE fields[kInfoHeaderSize];
        if (!ReadExactly(file, fields + 4, kInfoHeaderSize - 4))
            return false;
        header.biWidth = LONG(ReadLe32(fields + 4));
        header.biHeight = LONG(ReadLe32(fields + 8));
        header.biPlanes = ReadLe16(fields + 12);
        header.biBitCount = ReadLe16(fields + 14);
        header.biCompression = ReadLe32(fields + 16);
        header.biSizeImage = ReadLe32(fields + 20);
        header.biXPelsPerMeter = LONG(ReadLe32(fields + 24));
        header.biYPelsPerMeter = LONG(ReadLe32(fields + 28));
        header.biClrUsed = ReadLe32(fields + 32);
        header.biClrImportant = ReadLe32(fields + 36);
        headerTail.resize(headerSize - kInfoHeaderSize);
        if (!ReadExactly(file, headerTail.data(), headerTail.size()))
            return false;
    }
    header.biSize = kInfoHeaderSize;
    if (!IsValidLayout(header) || header.biClrUsed > kMaxColorEntries)
        return false;

    const bool topDown = header.biHeight < 0;
    const size_t rows = size_t(topDown ? -int64_t(header.biHeight) : header.biHeight);
    const size_t bytesPerRow = size_t(BytesPerRow(header.biWidth, header.biBitCount));
    const uint64_t rasterBytes = uint64_t(rows) * bytesPerRow;
    if (rasterBytes > kMaxImageBytes)
        return false;
    const bool runLength =
        header.biCompression == kCompressionRle8 || header.biCompression == kCompressionRle4;
    if (!runLength)
        header.biSizeImage = DWORD(rasterBytes);
    if (runLength && (header.biSizeImage == 0 || header.biSizeImage > kMaxImageBytes ||
                      !RunLengthCanCover(header.biSizeImage, header.biWidth, rows)))
        return false;

    const bool bitFields = header.biCompression == kCompressionBitFields ||
                           header.biCompression == kCompressionAlphaBitFields;
    const bool masksInHeader =
        bitFields && header.biClrUsed == 0 && headerSize >= kThreeMaskHeaderSize;
    if (header.biClrUsed == 0 && header.biBitCount <= 8)
        header.biClrUsed = 1u << header.biBitCount;
    if (header.biClrUsed == 0 && header.biCompression == kCompressionBitFields)
        header.biClrUsed = headerSize >= kFourMaskHeaderSize ? 4 : 3;
    if (header.biClrUsed == 0 && header.biCompression == kCompressionAlphaBitFields)
        header.biClrUsed = 4;
    if (header.biCompression == kCompressionAlphaBitFields)
        header.biCompression = kCompressionBitFields;
    // The block's colour table is exactly what lies between header and rows.
    const size_t entries = header.biClrUsed;

    const size_t pixelBytes = runLength ? size_t(header.biSizeImage) : size_t(rasterBytes);
    // Nothing is allocated for data that the file cannot hold.
    const uint64_t tableBytes = core ? entries * 3 : masksInHeader ? 0 : entries * 4;
    const uint64_t pixelStart =
        hasFileHeader ? start + pixelOffset : file.GetPosition() + tableBytes;
    if (file.GetPosition() + tableBytes > length || pixelStart > length ||
        length - pixelStart < pixelBytes)
        return false;
    try {
        block.assign(kInfoHeaderSize + entries * 4 + size_t(rasterBytes), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::memcpy(block.data(), &header, kInfoHeaderSize);
    BYTE* table = block.data() + kInfoHeaderSize;
    BYTE* pixels = table + entries * 4;

    if (core) {
        std::vector<BYTE> triplets(entries * 3);
        if (!ReadExactly(file, triplets.data(), triplets.size()))
            return false;
        for (size_t i = 0; i < entries; ++i)
            std::memcpy(table + i * 4, &triplets[i * 3], 3);
    } else if (masksInHeader) {
        std::memcpy(table, headerTail.data(), std::min(entries * 4, headerTail.size()));
    } else if (!ReadExactly(file, table, entries * 4)) {
        return false;
    }

    if (hasFileHeader) {
        if (pixelOffset >= length - start)
            return false;
        file.Seek(LONGLONG(start + pixelOffset), CFile::begin);
    }
    if (length - file.GetPosition() < pixelBytes)
        return false;
    if (runLength) {
        // The block always holds plain rows: run-length data is decoded here.
        std::vector<BYTE> packed;
        try {
            packed.resize(pixelBytes);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (!ReadExactly(file, packed.data(), pixelBytes) ||
            !DecodeRunLength(packed.data(), packed.size(), header.biBitCount, header.biWidth,
                             int(rows), pixels, bytesPerRow))
            return false;
        auto* decoded = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
        decoded->biCompression = BI_RGB;
        decoded->biSizeImage = DWORD(rasterBytes);
    } else if (!ReadExactly(file, pixels, pixelBytes)) {
        return false;
    }

    if (topDown) {
        std::vector<BYTE> swap(bytesPerRow);
        for (size_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
            BYTE* upper = pixels + top * bytesPerRow;
            BYTE* lower = pixels + bottom * bytesPerRow;
            std::memcpy(swap.data(), upper, bytesPerRow);
            std::memcpy(upper, lower, bytesPerRow);
            std::memcpy(lower, swap.data(), bytesPerRow);
        }
        reinterpret_cast<BITMAPINFOHEADER*>(block.data())->biHeight = LONG(rows);
    }
    auto* stored = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
    if (stored->biBitCount == 32 &&
        (stored->biCompression == BI_RGB || stored->biCompression == kCompressionBitFields))
        NormalizeThirtyTwoBit(*stored, table, pixels, rows, bytesPerRow);
    return true;
}

void WriteAll(CFile& file, const BYTE* data, size_t count) {
    while (count > 0) {
        UINT piece = UINT(std::min<size_t>(count, kWritePiece));
        file.Write(data, piece);
        data += piece;
        count -= piece;
    }
}

} // namespace

CImageBMP::CImageBMP(HBITMAP bitmap) : CFileImageImpl("") {
    BITMAP description{};
    if (!bitmap || ::GetObject(bitmap, sizeof(description), &description) == 0)
        return;
    Create(description.bmWidth,
           description.bmHeight < 0 ? -description.bmHeight : description.bmHeight,
           description.bmBitsPixel, -1);
    if (!m_pixels)
        return;
    HDC screen = ::GetDC(nullptr);
    ::GetDIBits(screen, bitmap, 0, UINT(m_height), m_pixels, GetBitmapInfo(), DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
}

BOOL CImageBMP::ReadFile(const char* path, int&) {
    const CString& filePath = TakePath(path);
    CFile file;
    if (!file.Open(filePath, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    std::vector<BYTE> block;
    try {
        if (!ReadDIBFile(file, block))
            return FALSE;
    } catch (const CFileException&) {
        return FALSE;
    }

    FreeRaster();
    AdoptRasterBlock(std::move(block));
    const BITMAPINFO* info = GetBitmapInfo();
    const int entries = ColorTableEntries(info->bmiHeader);
    if (m_bitsPerPixel <= 8 && entries > 0) {
        // The file's colour table becomes the palette, with flags 0.
        BYTE reds[kMaxColorEntries], greens[kMaxColorEntries], blues[kMaxColorEntries];
        for (int i = 0; i < entries; ++i) {
            reds[i] = info->bmiColors[i].rgbRed;
            greens[i] = info->bmiColors[i].rgbGreen;
            blues[i] = info->bmiColors[i].rgbBlue;
        }
        auto palette = std::make_unique<CImagePalette>();
        if (CreatePaletteFromArrays(palette.get(), entries, reds, greens, blues)) {
            m_colorType = kColorTypePalette;
            SetPalette(std::move(palette));
            return TRUE;
        }
    }
    m_colorType = m_bitsPerPixel == 32 ? kColorTypeColorAlpha : kColorTypeColor;
    return TRUE;
}

BOOL CImageBMP::WriteFile(const char* path, const ImageSaveOptions&) {
    const CString& filePath = TakePath(path);
    const BITMAPINFO* info = GetBitmapInfo();
    if (!info || !m_pixels)
        return FALSE;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const int entries = ColorTableEntries(header);

    // The colour table as the file holds it: the palette's colours in place of
    // the raster's index table.
    std::vector<BYTE> table(reinterpret_cast<const BYTE*>(info->bmiColors),
                            reinterpret_cast<const BYTE*>(info->bmiColors) + entries * 4);
    if (m_palette && header.biBitCount <= 8) {
        BYTE quads[kMaxColorEntries * 4];
        PaletteToRGBQuads(m_palette.get(), quads);
        std::memcpy(table.data(), quads, std::min<size_t>(table.size(), sizeof(quads)));
    }

    BYTE fileHeader[kFileHeaderSize] = {'B', 'M'};
    WriteLe32(fileHeader + 2,
              header.biSizeImage + header.biClrUsed * 4 + header.biSize + kFileHeaderSize);
    WriteLe32(fileHeader + 10, DWORD(entries) * 4 + header.biSize + kFileHeaderSize);

    CFile file;
    if (!file.Open(filePath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return FALSE;
    try {
        WriteAll(file, fileHeader, sizeof(fileHeader));
        WriteAll(file, reinterpret_cast<const BYTE*>(&header), kInfoHeaderSize);
        WriteAll(file, table.data(), table.size());
        size_t pixelRoom = m_rasterBlock.size() - size_t(m_pixels - m_rasterBlock.data());
        WriteAll(file, m_pixels, std::min<size_t>(header.biSizeImage, pixelRoom));
        file.Close();
    } catch (const CFileException&) {
        // A full disk must not pass for a written picture.
        file.Abort();
        return FALSE;
    }
    return TRUE;
}
