/*
 * Holds one picture as a single memory block of header, colour table and pixel rows, and reads,
 * changes, draws and writes it. AllocateDIB builds a block and AdoptRasterBlock installs it,
 * setting the size fields and m_pixels, which points into the block and has to change whenever the
 * block does. Create drops the old raster and palette first, so a palette is attached after the
 * raster. Attaching one turns the colour table into indices, and pixel reads and drawing choose
 * their colour source by whether m_palette is set. Encoding goes through the virtual WriteStream,
 * which a codec overrides, into a memory vector.
 */
#include "imaging/ImageImpl.h"

#include "platform/base/FileReplace.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kHeaderSize = int(sizeof(BITMAPINFOHEADER));

// The 16 standard colours (red, green, blue) that a new 4- or 8-bit raster's
// colour table repeats until it is full.
constexpr BYTE kStandardColors[16][3] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// Depths up to 8 in this list divide a byte evenly, so a pixel never straddles two bytes. The
// shift and mask arithmetic for packed pixels depends on that.
bool IsKnownDepth(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

// One colour field of a 16-bit pixel spread over the whole byte range.
BYTE ScaledField(DWORD value, DWORD mask) {
    // A zero mask has to leave here: it would make largest zero and the division below would fail.
    if (!mask)
        return 0;
    DWORD field = (value & mask) >> std::countr_zero(mask);
    DWORD largest = mask >> std::countr_zero(mask);
    // Adding half the divisor rounds to nearest. With mask 0x7C00 and value 0x4000 the field is 16
    // of 31, giving (4080 + 15) / 31 = 132; a full field of 31 gives 255.
    return BYTE((field * 255 + largest / 2) / largest);
}

} // namespace

int BytesPerRow(int width, int bitsPerPixel) {
    // The product is taken in 64 bits so that a large width cannot overflow before the rounding.
    // Ten pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 words, hence 32 bytes.
    int64_t bits = int64_t(bitsPerPixel) * int64_t(width);
    return int((bits + 31) / 32 * 4);
}

int ColorTableEntries(const BITMAPINFOHEADER& header) {
    // A count in the header wins at every depth, including the deep ones that need no table.
    // Everything that finds the pixel rows behind the table goes through this result, so
    // allocation and adoption must agree on it.
    if (header.biClrUsed)
        return int(header.biClrUsed);
    if (header.biBitCount <= 8)
        return 1 << header.biBitCount;
    if (header.biCompression == kCompressionBitFields)
        return 3;
    return 0;
}

void Decode16BitPixel(const BITMAPINFO& info, WORD value, BYTE& red, BYTE& green, BYTE& blue) {
    DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
    // A bit-field bitmap keeps its red, green and blue masks where the colour table would start,
    // so they replace the default of five bits each.
    if (info.bmiHeader.biCompression == kCompressionBitFields)
        std::memcpy(masks, info.bmiColors, sizeof(masks));
    red = ScaledField(value, masks[0]);
    green = ScaledField(value, masks[1]);
    blue = ScaledField(value, masks[2]);
}

CImageImpl::~CImageImpl() = default;

BOOL CImageImpl::IsInside(int x, int y) const {
    return x >= 0 && x < m_width && y >= 0 && y < m_height;
}

void CImageImpl::Create(int width, int height, int bitsPerPixel, int colorType) {
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    // A negative colour type asks for one derived from the depth: 8 bits and less become grey, 16
    // and 24 colour, 32 colour with alpha.
    if (colorType < 0)
        colorType = bitsPerPixel <= 8   ? kColorTypeGrey
                    : bitsPerPixel > 24 ? kColorTypeColorAlpha
                                        : kColorTypeColor;
    m_colorType = colorType;
    m_transparencyDisabled = 0;
    FreeRaster();
    m_bytesPerRow = 0;
    // The result is not passed on. After a failure m_width and m_height still hold the requested
    // values while m_pixels is null, so the pixel pointer, not the size, tells whether there is a
    // raster.
    AllocateDIB(width, height, bitsPerPixel);
}

BOOL CImageImpl::AllocateDIB(int width, int height, int bitsPerPixel) {
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return FALSE;
    if (!IsKnownDepth(bitsPerPixel))
        return FALSE;
    int bytesPerRow = BytesPerRow(width, bitsPerPixel);
    // Sides within the limit can still multiply to too much: 32768 x 32768 at 32 bits is 4 GiB,
    // against a limit of 512 MiB. The 64-bit product keeps that from wrapping before the
    // comparison.
    uint64_t imageSize = uint64_t(bytesPerRow) * uint64_t(height);
    if (imageSize > kMaxImageBytes)
        return FALSE;

    BITMAPINFOHEADER header{};
    header.biSize = kHeaderSize;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = WORD(bitsPerPixel);
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD(imageSize);
    // A 2-bit raster gets a count of 0 here, and ColorTableEntries then derives its 4 entries from
    // the depth.
    header.biClrUsed = bitsPerPixel == 1 ? 2 : bitsPerPixel == 4 ? 16 : bitsPerPixel == 8 ? 256 : 0;
    int entries = ColorTableEntries(header);

    std::vector<BYTE> block;
    try {
        // The block is built in a local vector, so running out of memory returns without having
        // touched the members.
        block.assign(size_t(kHeaderSize) + size_t(entries) * 4 + size_t(imageSize), 0);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    std::memcpy(block.data(), &header, kHeaderSize);
    BYTE* table = block.data() + kHeaderSize;
    for (int i = 0; i < entries; ++i) {
        // A 1-bit raster takes the first and last standard colours, black and white, rather than
        // the first two, black and dark red.
        const BYTE* color =
            bitsPerPixel == 1 ? kStandardColors[i ? 15 : 0] : kStandardColors[i % 16];
        // Table entries are stored blue, green, red, the reverse of kStandardColors; the fourth
        // byte stays zero.
        table[i * 4] = color[2];
        table[i * 4 + 1] = color[1];
        table[i * 4 + 2] = color[0];
    }
    AdoptRasterBlock(std::move(block));
    return TRUE;
}

// The header is believed as it stands, so the caller must pass a block that really holds the table
// and rows it describes. Palette and colour type are left as they were.
void CImageImpl::AdoptRasterBlock(std::vector<BYTE> block) {
    m_rasterBlock = std::move(block);
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(m_rasterBlock.data());
    m_width = header->biWidth;
    m_height = header->biHeight;
    m_bitsPerPixel = header->biBitCount;
    m_bytesPerRow = BytesPerRow(m_width, m_bitsPerPixel);
    // Taken from m_rasterBlock after the move, so the pointer refers to the storage the object now
    // owns. Anything that reallocates that vector would leave it dangling.
    m_pixels = m_rasterBlock.data() + kHeaderSize + size_t(ColorTableEntries(*header)) * 4;
}

void CImageImpl::FreeRaster() {
    // Swapping with an empty temporary gives the memory back at once; clear() would keep the
    // capacity. The palette goes too, but the size fields stay.
    std::vector<BYTE>().swap(m_rasterBlock);
    m_palette.reset();
    m_pixels = nullptr;
}

BITMAPINFO* CImageImpl::GetBitmapInfo() const {
    if (m_rasterBlock.empty())
        return nullptr;
    return reinterpret_cast<BITMAPINFO*>(const_cast<BYTE*>(m_rasterBlock.data()));
}

int CImageImpl::GetPixelIndex(int x, int y) const {
    if (!m_pixels || !IsInside(x, y))
        return -1;
    // In a 4-bit raster x = 5 gives 5 * 4 / 8 = byte 2, which pixels 4 and 5 share. Row counts in
    // memory order, so y = 0 is the bottom line of the picture.
    return Row(y)[size_t(x) * size_t(m_bitsPerPixel) / 8];
}

BOOL CImageImpl::GetPixelRGB(int x, int y, BYTE* red, BYTE* green, BYTE* blue) const {
    if (!m_pixels || !IsInside(x, y))
        return FALSE;
    const BYTE* row = Row(y);
    int index = -1;
    if (m_bitsPerPixel <= 8) {
        // The pixel's own bits, not the byte that packs several pixels.
        int bitOffset = x * m_bitsPerPixel;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 4 starts at bit 16 and is
        // shifted by 4, while x = 5 starts at bit 20 and is shifted by 0, both from byte 2.
        int shift = 8 - m_bitsPerPixel - bitOffset % 8;
        index = (row[bitOffset / 8] >> shift) & ((1 << m_bitsPerPixel) - 1);
    }
    // The palette must be asked before the colour table, because PutIndexTable has overwritten the
    // table with indices once a palette is attached.
    if (m_palette) {
        if (index < 0)
            index = row[size_t(x) * size_t(m_bitsPerPixel) / 8];
        return GetPaletteEntryRGB(m_palette.get(), index, red, green, blue);
    }
    if (index >= 0) {
        // Without a palette the colour table holds the colours.
        const BITMAPINFO* info = GetBitmapInfo();
        // The header may declare fewer entries than the depth can address. With 16 entries in an
        // 8-bit raster, index 200 would otherwise read pixel bytes as a colour.
        if (index >= ColorTableEntries(info->bmiHeader))
            return FALSE;
        const RGBQUAD& quad = info->bmiColors[index];
        *red = quad.rgbRed;
        *green = quad.rgbGreen;
        *blue = quad.rgbBlue;
        return TRUE;
    }
    if (m_bitsPerPixel == 16) {
        // The two bytes are joined low byte first, independent of how the row is aligned.
        Decode16BitPixel(*GetBitmapInfo(), WORD(row[x * 2] | (row[x * 2 + 1] << 8)), *red, *green,
                         *blue);
        return TRUE;
    }
    const BYTE* pixel = row + size_t(x) * size_t(m_bitsPerPixel / 8);
    *blue = pixel[0];
    *green = pixel[1];
    *red = pixel[2];
    return TRUE;
}

BOOL CImageImpl::SetPixelIndex(int x, int y, int value) {
    if (!m_pixels || !IsInside(x, y) || m_bitsPerPixel > 8)
        return FALSE;
    // Replaces the whole byte, the counterpart of GetPixelIndex. At 8 bits that is exactly one
    // pixel; at lower depths the value has to carry the neighbours packed with it.
    Row(y)[size_t(x) * size_t(m_bitsPerPixel) / 8] = BYTE(value);
    return TRUE;
}

BOOL CImageImpl::SetPixelRGB(int x, int y, BYTE red, BYTE green, BYTE blue) {
    if (!m_pixels || !IsInside(x, y))
        return FALSE;
    // A colour type with the palette bit can only store an index, so the requested colour becomes
    // the nearest palette entry and may read back differently.
    if (m_colorType & kColorTypePaletteBits) {
        if (!m_palette || m_bitsPerPixel > 8)
            return FALSE;
        int index = GetNearestPaletteEntry(m_palette.get(), red, green, blue);
        if (m_bitsPerPixel == 8)
            return SetPixelIndex(x, y, index);
        // Only this pixel's bits change in a packed byte.
        int bitOffset = x * m_bitsPerPixel;
        int shift = 8 - m_bitsPerPixel - bitOffset % 8;
        // At 4 bits and x = 4 the shift is 4 and the mask 0xF0, so the low half of the byte, pixel
        // 5, is kept.
        BYTE mask = BYTE(((1 << m_bitsPerPixel) - 1) << shift);
        BYTE& target = Row(y)[bitOffset / 8];
        target = BYTE((target & ~mask) | ((index << shift) & mask));
        return TRUE;
    }
    // Reached without the palette bit: grey or table-based rasters and 16-bit ones cannot be set
    // by colour. For 32 bits the code below leaves the alpha byte unchanged.
    if (m_bitsPerPixel < 24)
        return FALSE;
    BYTE* pixel = Row(y) + size_t(x) * size_t(m_bitsPerPixel / 8);
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
    return TRUE;
}

// The base class has no file format, so reading and both ways of writing report failure until a
// codec overrides them. EncodePicture on such an object therefore returns FALSE with an empty
// vector.
BOOL CImageImpl::ReadFile(const char*, int&) {
    return FALSE;
}

BOOL CImageImpl::WriteFile(const char*, const ImageSaveOptions&) {
    return FALSE;
}

BOOL CImageImpl::WriteStream(FILE*, const ImageSaveOptions&) {
    return FALSE;
}

BOOL WritePictureFile(const std::string& nativePath, const std::function<BOOL(FILE*)>& write) {
    if (nativePath.empty()) {
        errno = ENOENT;
        return FALSE;
    }
    FILE* file = std::fopen(nativePath.c_str(), "wb");
    if (!file)
        return FALSE;
    // Clears what earlier calls left behind, so that a nonzero value after the callback comes from
    // the writing itself.
    errno = 0;
    bool written = write(file) != FALSE;
    int error = errno;
    // Catches a stream error that the callback did not report in its own result.
    written = written && !std::ferror(file);
    // Flush and close run even after a failure, so the stream is always released, but they record
    // their error only if everything before them succeeded. The first cause is the one reported.
    if (std::fflush(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written)
        return TRUE;
    RemoveRegularFile(nativePath);
    // Set after the removal, which may itself change errno. EIO stands in when the writer failed
    // without leaving a reason.
    errno = error != 0 ? error : EIO;
    return FALSE;
}

BOOL WritePictureBytes(const std::string& nativePath, const std::vector<BYTE>& bytes) {
    if (nativePath.empty()) {
        errno = ENOENT;
        return FALSE;
    }
    // A picture published again replaces one of much the same size: it is
    // written over the old bytes and the rest cut off afterwards, as
    // cutting the old file off first frees its blocks (on a file system
    // that hands freed blocks back to the disk, waiting for the disk) only
    // to take new ones.
    const int file = ::open(nativePath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (file < 0)
        return FALSE;
    int error = 0;
    struct stat status {};
    // The size is taken before writing, because it is the old length that decides whether anything
    // must be cut: 4200 bytes written over a file of 5000 leave 800 old ones behind.
    if (::fstat(file, &status) != 0)
        error = errno;
    errno = 0;
    if (error == 0 && !WriteAll(file, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                       bytes.size())))
        error = errno != 0 ? errno : EIO;
    // Only a regular file has an end to cut (a device or a pipe has none).
    if (error == 0 && S_ISREG(status.st_mode) && status.st_size > off_t(bytes.size()) &&
        ::ftruncate(file, off_t(bytes.size())) != 0)
        error = errno;
    // Closed on every path, since a delayed write error may only show here; an earlier error keeps
    // precedence.
    if (::close(file) != 0 && error == 0)
        error = errno;
    if (error == 0)
        return TRUE;
    RemoveRegularFile(nativePath);
    errno = error;
    return FALSE;
}

namespace {

// A stream whose writes land at the end of a byte vector.
ssize_t AppendToBytes(void* cookie, const char* data, size_t size) {
    auto* bytes = static_cast<std::vector<BYTE>*>(cookie);
    bytes->insert(bytes->end(), data, data + size);
    // Returning the full size tells stdio that everything was taken, so it does not retry or flag
    // an error.
    return ssize_t(size);
}

} // namespace

BOOL EncodePicture(CImageImpl& codec, const ImageSaveOptions& options, std::vector<BYTE>& bytes) {
    bytes.clear();
    // Written straight into the vector through a buffer on the stack: no
    // zero-filled stream buffer to make and no copy to take afterwards.
    cookie_io_functions_t functions{};
    functions.write = AppendToBytes;
    FILE* memory = fopencookie(&bytes, "w", functions);
    if (!memory)
        return FALSE;
    char buffer[BUFSIZ];
    // The buffer has to be set before the first write and must outlive the stream, which is why
    // the stream is closed before this function returns.
    std::setvbuf(memory, buffer, _IOFBF, sizeof buffer);
    bool encoded = codec.WriteStream(memory, options) != FALSE;
    // fclose stands first in the expression so that it runs even when encoding failed. It also
    // pushes the last buffered bytes into the vector, so the vector is complete only after it.
    encoded = std::fclose(memory) == 0 && encoded;
    if (!encoded)
        bytes.clear();
    return encoded ? TRUE : FALSE;
}

void CImageImpl::SetPalette(std::unique_ptr<CImagePalette> palette) {
    if (!palette)
        return;
    m_palette = std::move(palette);
    // Sets the colour bit along with the palette bit, so a grey raster becomes a palette one and
    // SetPixelRGB switches to nearest-entry matching.
    m_colorType |= kColorTypePalette;
    PutIndexTable();
}

void CImageImpl::PutIndexTable() {
    BITMAPINFO* info = GetBitmapInfo();
    if (!info || info->bmiHeader.biBitCount > 8)
        return;
    // Palette-relative drawing reads the table as 16-bit indices.
    auto* indices = reinterpret_cast<WORD*>(info->bmiColors);
    int entries = ColorTableEntries(info->bmiHeader);
    // The indices are half the size of the colour entries they overwrite: 256 of them fill 512 of
    // 1024 bytes. The pixel rows stay in place, since drawing passes m_pixels separately. The
    // former table colours are lost.
    for (int i = 0; i < entries; ++i)
        indices[i] = WORD(i);
}

BOOL CImageImpl::CreatePalette(int count, const BYTE* reds, const BYTE* greens, const BYTE* blues) {
    // The message does not stop the call; a valid new palette still replaces the one held.
    if (m_palette)
        AfxMessageBox("CImageImpl::imagePalette already exists!");
    if (!reds || count <= 0 || count > kMaxPaletteEntries)
        return FALSE;
    auto palette = std::make_unique<CImagePalette>();
    if (!CreatePaletteFromArrays(palette.get(), count, reds, greens ? greens : reds,
                                 blues ? blues : reds))
        return FALSE;
    SetPalette(std::move(palette));
    return TRUE;
}

BOOL CImageImpl::SetGreyPalette(int count) {
    if (count <= 0 || count > kMaxPaletteEntries)
        return FALSE;
    BYTE greys[kMaxPaletteEntries];
    for (int i = 0; i < count; ++i)
        greys[i] = BYTE(i * 256 / count);
    return CreatePalette(count, greys, greys, greys);
}

BOOL CImageImpl::SetPaletteRGB(int count, const BYTE* triplets) {
    if (!triplets || count <= 0 || count > kMaxPaletteEntries)
        return FALSE;
    BYTE reds[kMaxPaletteEntries];
    BYTE greens[kMaxPaletteEntries];
    BYTE blues[kMaxPaletteEntries];
    for (int i = 0; i < count; ++i) {
        reds[i] = triplets[i * 3];
        greens[i] = triplets[i * 3 + 1];
        blues[i] = triplets[i * 3 + 2];
    }
    int transparent = m_transparentIndex;
    if (transparent >= 0 && transparent < count) {
        for (int i = 0; i < count; ++i) {
            if (i == transparent || reds[i] != reds[transparent] ||
                greens[i] != greens[transparent] || blues[i] != blues[transparent])
                continue;
            // One step of blue separates a duplicate from the transparent colour: blue 200 becomes
            // 199, and blue 0 becomes 1 because it cannot go lower. The transparent entry itself
            // is skipped, so the value compared against stays fixed throughout the loop.
            blues[i] = blues[transparent] ? BYTE(blues[transparent] - 1) : 1;
        }
    }
    return CreatePalette(count, reds, greens, blues);
}

void CImageImpl::ReleasePixels() {
    FreeRaster();
}

void CImageImpl::MoveFrom(CImageImpl& other) {
    // Moving onto itself would free the picture before it could be taken.
    if (&other == this)
        return;
    FreeRaster();
    // The offset is measured while the other object still owns its block, then applied to the
    // block in its new place.
    size_t pixelOffset = other.m_pixels ? size_t(other.m_pixels - other.m_rasterBlock.data()) : 0;
    m_rasterBlock = std::move(other.m_rasterBlock);
    m_pixels =
        other.m_pixels && !m_rasterBlock.empty() ? m_rasterBlock.data() + pixelOffset : nullptr;
    m_transparentIndex = other.m_transparentIndex;
    m_palette = std::move(other.m_palette);
    m_width = other.m_width;
    m_height = other.m_height;
    m_bitsPerPixel = other.m_bitsPerPixel;
    m_colorType = other.m_colorType;
    m_bytesPerRow = other.m_bytesPerRow;
    // Clears the other object's pixel pointer, which would otherwise still refer to the block that
    // now belongs here.
    other.FreeRaster();
}

UINT CImageImpl::ColorUsage() const {
    return m_palette ? DIB_PAL_COLORS : DIB_RGB_COLORS;
}

BOOL CImageImpl::DrawDirect(CDC* dc, int x, int y, int width, int height, int sourceX,
                            int sourceY) {
    if (m_rasterBlock.empty())
        return FALSE;
    // Only a missing raster counts as failure; without a device context there is simply nothing to
    // draw on.
    if (!dc || !dc->GetSafeHdc())
        return TRUE;
    dc->RealizePalette();
    if (width == -1)
        width = m_width;
    if (height == -1)
        height = m_height;
    ::SetDIBitsToDevice(dc->GetSafeHdc(), x, y, DWORD(width), DWORD(height), sourceX, sourceY, 0,
                        UINT(m_height), m_pixels, GetBitmapInfo(), ColorUsage());
    return TRUE;
}

int CImageImpl::StretchRows(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY,
                            int sourceWidth, int sourceHeight, DWORD rasterOperation) {
    return ::StretchDIBits(dc->GetSafeHdc(), x, y, width, height, sourceX, sourceY, sourceWidth,
                           sourceHeight, m_pixels, GetBitmapInfo(), ColorUsage(), rasterOperation);
}

BOOL CImageImpl::StretchDraw(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY,
                             int sourceWidth, int sourceHeight, DWORD flags, BOOL invertAlpha) {
    if (m_rasterBlock.empty())
        return FALSE;
    if (!dc || !dc->GetSafeHdc())
        return TRUE;
    if (width == -1)
        width = m_width;
    if (height == -1)
        height = m_height;
    // A source size of -1 means the rest of the picture from the source origin, whereas a target
    // size of -1 above means the full picture size.
    if (sourceWidth == -1)
        sourceWidth = m_width - sourceX;
    if (sourceHeight == -1)
        sourceHeight = m_height - sourceY;

    // The colour type must match exactly: a 32-bit raster of another type is copied opaquely
    // further down.
    if (m_bitsPerPixel == 32 && m_colorType == kColorTypeColorAlpha)
        return DrawAlphaBlended(dc, x, y, width, height, sourceWidth, sourceHeight, flags,
                                invertAlpha);
    if (!(flags & kDrawKeepModes)) {
        dc->RealizePalette();
        // This mode drops surplus rows and columns instead of combining them. DrawMasked needs
        // that, as merged mask pixels would no longer be purely black or white; a caller passing
        // kDrawKeepModes must have seen to it.
        dc->SetStretchBltMode(COLORONCOLOR);
    }
    // Masking works by comparing indices, so it needs a transparent index, transparency left
    // enabled and at most 8 bits per pixel.
    if (m_transparentIndex < 0 || m_transparencyDisabled || m_bitsPerPixel > 8) {
        StretchRows(dc, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, SRCCOPY);
        return TRUE;
    }
    DrawMasked(dc, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight);
    return TRUE;
}

BOOL CImageImpl::DrawAlphaBlended(CDC* dc, int x, int y, int width, int height, int sourceWidth,
                                  int sourceHeight, DWORD flags, BOOL invertAlpha) {
    CDC memoryDC;
    if (!memoryDC.CreateCompatibleDC(dc))
        return TRUE;
    if (!(flags & kDrawKeepModes))
        dc->RealizePalette();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = m_width;
    // A positive height makes the section bottom-up like the raster. With no row padding at 32
    // bits, the two can be walked as one run of width x height pixels.
    info.bmiHeader.biHeight = m_height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* sectionBits = nullptr;
    HBITMAP section =
        ::CreateDIBSection(dc->GetSafeHdc(), &info, DIB_RGB_COLORS, &sectionBits, nullptr, 0);
    if (!section || !sectionBits) {
        if (section)
            ::DeleteObject(section);
        memoryDC.DeleteDC();
        return TRUE;
    }
    // The blend takes premultiplied colours.
    const size_t pixelCount = size_t(m_width) * size_t(m_height);
    const BYTE* source = m_pixels;
    auto* target = static_cast<BYTE*>(sectionBits);
    for (size_t n = 0; n < pixelCount; ++n, source += 4, target += 4) {
        // Inversion is for pictures that store transparency instead of opacity: a stored 255
        // becomes alpha 0. A blue of 200 at alpha 128 is stored as 200 * 128 / 255 = 100.
        const unsigned alpha = invertAlpha ? 255u - source[3] : source[3];
        target[0] = BYTE(source[0] * alpha / 255);
        target[1] = BYTE(source[1] * alpha / 255);
        target[2] = BYTE(source[2] * alpha / 255);
        target[3] = BYTE(alpha);
    }
    HGDIOBJ previous = ::SelectObject(memoryDC.GetSafeHdc(), section);
    // The constant alpha of 255 leaves the per-pixel alpha as the only thing that fades the
    // picture.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(dc->GetSafeHdc(), x, y, width, height, memoryDC.GetSafeHdc(), 0, 0, sourceWidth,
                 sourceHeight, blend);
    ::SelectObject(memoryDC.GetSafeHdc(), previous);
    ::DeleteObject(section);
    // The order matters: the section is deselected before it is deleted, as a bitmap still
    // selected into a device context cannot be deleted properly.
    memoryDC.DeleteDC();
    return TRUE;
}

namespace {

// The colour entries a masked draw borrows: the palette's, or the raster's
// own colour table when it has no palette.
class MaskEntries {
public:
    // Keeps plain pointers and owns none of them, so the object must not outlive the draw it
    // serves.
    MaskEntries(CImagePalette* palette, BITMAPINFO* info, CDC* dc)
        : m_palette(palette), m_info(info), m_dc(dc) {}

    int Nearest(BYTE red, BYTE green, BYTE blue) const {
        if (m_palette)
            return GetNearestPaletteEntry(m_palette, red, green, blue);
        const int entries = ColorTableEntries(m_info->bmiHeader);
        int best = 0;
        int bestDistance = -1;
        for (int i = 0; i < entries; ++i) {
            const RGBQUAD& quad = m_info->bmiColors[i];
            int dr = quad.rgbRed - red, dg = quad.rgbGreen - green, db = quad.rgbBlue - blue;
            int distance = dr * dr + dg * dg + db * db;
            // The negative start value lets the first entry win whatever its distance. On a tie
            // the lower index stays, and an empty table yields 0.
            if (bestDistance < 0 || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        return best;
    }
    PALETTEENTRY Get(int n) const {
        PALETTEENTRY entry{};
        if (m_palette) {
            m_palette->GetPaletteEntries(UINT(n), 1, &entry);
            return entry;
        }
        const RGBQUAD& quad = m_info->bmiColors[n];
        return PALETTEENTRY{quad.rgbRed, quad.rgbGreen, quad.rgbBlue, 0};
    }
    void Set(int n, const PALETTEENTRY& entry) {
        if (m_palette) {
            m_palette->SetPaletteEntries(UINT(n), 1, &entry);
            // A changed palette affects drawing only once it is realized. The colour table needs
            // no such step, because StretchRows hands it over with each call.
            m_dc->RealizePalette();
            return;
        }
        RGBQUAD& quad = m_info->bmiColors[n];
        quad = RGBQUAD{entry.peBlue, entry.peGreen, entry.peRed, 0};
    }

private:
    CImagePalette* m_palette;
    BITMAPINFO* m_info;
    CDC* m_dc;
};

// Leaves peFlags out, so entries that differ only in their flags are not rewritten.
bool SameColour(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

} // namespace

void CImageImpl::DrawMasked(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY,
                            int sourceWidth, int sourceHeight) {
    // Pass one turns the target black where the picture is opaque (AND with
    // white over transparent pixels, black elsewhere); pass two ORs the
    // picture in with its transparent pixels black.
    MaskEntries entries(m_palette.get(), GetBitmapInfo(), dc);
    const PALETTEENTRY black{0, 0, 0, 0};
    const PALETTEENTRY white{255, 255, 255, 0};
    const int blackEntry = entries.Nearest(0, 0, 0);
    const int whiteEntry = entries.Nearest(254, 255, 255);
    const PALETTEENTRY blackWas = entries.Get(blackEntry);
    const PALETTEENTRY whiteWas = entries.Get(whiteEntry);
    if (!SameColour(blackWas, black))
        entries.Set(blackEntry, black);
    if (!SameColour(whiteWas, white))
        entries.Set(whiteEntry, white);

    const size_t pixelBytes = size_t(m_bytesPerRow) * size_t(m_height);
    // Both passes overwrite the raster in place, so the original pixels are needed for computing
    // the second pass and for restoring the picture at the end.
    const std::vector<BYTE> remembered(m_pixels, m_pixels + pixelBytes);
    const int bits = m_bitsPerPixel;
    const int perByte = 8 / bits;
    const int valueMask = (1 << bits) - 1;
    // Reads from the copy and writes to the raster, so each pass starts from the original indices
    // and not from the previous pass's mask.
    auto rewrite = [&](auto choose) {
        for (int row = 0; row < m_height; ++row) {
            const BYTE* before = remembered.data() + size_t(row) * size_t(m_bytesPerRow);
            BYTE* after = Row(row);
            for (int column = 0; column < m_width; ++column) {
                // At 2 bits, column 5 lies in byte 1 as its second pixel: 8 - 2 * (1 + 1) = 4, so
                // its index is in bits 4 and 5.
                const int shift = 8 - bits * (column % perByte + 1);
                const int index = (before[column / perByte] >> shift) & valueMask;
                BYTE& target = after[column / perByte];
                const int value = choose(index) & valueMask;
                target = BYTE((target & ~(valueMask << shift)) | (value << shift));
            }
        }
    };
    const int transparent = m_transparentIndex;
    rewrite([&](int index) { return index == transparent ? whiteEntry : blackEntry; });
    StretchRows(dc, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, SRCAND);
    rewrite([&](int index) { return index == transparent ? blackEntry : index; });
    // White is given back before the second pass, since opaque pixels may use that entry in its
    // real colour. Black stays borrowed until after it, because ORing the transparent pixels
    // leaves the target unchanged only if they are exactly zero.
    if (!SameColour(whiteWas, white))
        entries.Set(whiteEntry, whiteWas);
    StretchRows(dc, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, SRCPAINT);
    std::copy(remembered.begin(), remembered.end(), m_pixels);
    if (!SameColour(blackWas, black))
        entries.Set(blackEntry, blackWas);
}

// The reference returned is to m_path itself, so a later call with another path changes what an
// earlier caller sees.
const CString& CFileImageImpl::TakePath(const char* path) {
    if (path && *path)
        m_path = path;
    return m_path;
}
