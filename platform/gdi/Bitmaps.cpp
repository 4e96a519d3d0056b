/*
 * Builds bitmap objects from DIB headers or plain sizes, and copies pixels and colour tables
 * between them and the caller's memory. DIB descriptions pass through ValidHeader and ReadTable on
 * two roads: DibView lays a borrowed view over the caller's pixels, while NewSection makes a
 * bitmap with pixels of its own. GetDIBits wraps the caller's buffer in such a view and converts
 * rows into it. The colour table calls reach a bitmap only through the DC it is selected into.
 * Requests for a bitmap without area share one stock bitmap.
 */
#include "platform/gdi/Bitmaps.h"

#include "platform/gdi/DcInternal.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Palettes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr DWORD kHeaderSize = sizeof(BITMAPINFOHEADER);

bool SupportedDepth(int bitsPerPixel) {
    return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24 ||
           bitsPerPixel == 32;
}

// The number of colour table entries: none above 8 bits, else biClrUsed, where 0 or too large a
// count means the full table. At 8 bits, 16 gives 16, while 0 and 300 both give 256.
int TableSize(const BITMAPINFOHEADER& header) {
    if (header.biBitCount > 8)
        return 0;
    int full = 1 << header.biBitCount;
    if (header.biClrUsed == 0 || header.biClrUsed > DWORD(full))
        return full;
    return int(header.biClrUsed);
}

// The lowest LONG is refused before std::abs sees it, as its positive counterpart does not fit;
// callers can therefore take std::abs of an accepted height. A negative height means rows stored
// top down.
bool ValidHeader(const BITMAPINFOHEADER& header) {
    return header.biSize >= kHeaderSize && header.biWidth > 0 && header.biHeight != 0 &&
           header.biHeight != LONG(0x80000000) && header.biPlanes == 1 &&
           SupportedDepth(header.biBitCount) && header.biCompression == BI_RGB &&
           header.biWidth <= kMaxBitmapSide && std::abs(header.biHeight) <= kMaxBitmapSide;
}

std::vector<RGBQUAD> ReadTable(const BITMAPINFO* info, UINT usage, const DeviceContext* dc) {
    const BITMAPINFOHEADER& header = info->bmiHeader;
    int count = TableSize(header);
    // The table starts after biSize bytes, not after sizeof(BITMAPINFOHEADER), because ValidHeader
    // lets longer headers through.
    const BYTE* table = reinterpret_cast<const BYTE*>(info) + header.biSize;
    std::vector<RGBQUAD> colours(static_cast<size_t>(count));
    if (usage == DIB_PAL_COLORS) {
        const PaletteObject* palette = dc && dc->state.palette ? dc->state.palette : StockPalette();
        for (int k = 0; k < count; ++k) {
            WORD index;
            // Here the table holds 16-bit palette indexes, copied out so that their alignment does
            // not matter; an index past the palette's end becomes black.
            std::memcpy(&index, table + k * 2, 2);
            PALETTEENTRY entry = index < palette->entries.size() ? palette->entries[index]
                                                                 : PALETTEENTRY{0, 0, 0, 0};
            colours[size_t(k)] = RGBQUAD{entry.peBlue, entry.peGreen, entry.peRed, 0};
        }
        return colours;
    }
    if (count > 0)
        std::memcpy(colours.data(), table, size_t(count) * sizeof(RGBQUAD));
    return colours;
}

// The colour table GetDIBits gives an indexed format made from a bitmap.
std::vector<RGBQUAD> TableFor(const BitmapObject& bitmap, int bitsPerPixel) {
    // The bitmap's own table goes out as it stands, possibly with fewer entries than the depth
    // allows; otherwise the depth alone decides the table.
    if (bitmap.bitsPerPixel == bitsPerPixel && !bitmap.colours.empty())
        return bitmap.colours;
    std::vector<RGBQUAD> table;
    if (bitsPerPixel == 1)
        return {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    if (bitsPerPixel == 4) {
        const BYTE vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                 {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                 {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                 {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (const auto& colour : vga)
            table.push_back(RGBQUAD{colour[2], colour[1], colour[0], 0});
        return table;
    }
    HPALETTE halftone = CreateHalftonePalette(nullptr);
    PALETTEENTRY entries[256];
    UINT count = GetPaletteEntries(halftone, 0, 256, entries);
    DeleteObject(halftone);
    for (UINT k = 0; k < count; ++k)
        table.push_back(RGBQUAD{entries[k].peBlue, entries[k].peGreen, entries[k].peRed, 0});
    return table;
}

// Made once, at first use, and then shared by all who ask for a bitmap without area; the stock
// mark makes SetBitmapBits refuse it.
BitmapObject* MonoStock() {
    static BitmapObject* bitmap = [] {
        BitmapObject* made = NewBitmap(1, 1, 1, true, false, 2);
        made->stock = true;
        return made;
    }();
    return bitmap;
}

} // namespace

int DibStride(int width, int bitsPerPixel) {
    // Rows are padded to whole 32-bit units: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 =
    // 8 units, so 32 bytes. The 64-bit product keeps wide rows from overflowing.
    return int((int64_t(width) * bitsPerPixel + 31) / 32 * 4);
}

// Copies the colour table but only points at the pixels, so the view must not outlive the caller's
// buffer. After a false return the view may be half filled and is not to be used.
bool DibView(const BITMAPINFO* info, const void* bits, UINT usage, const DeviceContext* dc,
             BitmapObject& view) {
    if (!info || !bits || !ValidHeader(info->bmiHeader) ||
        (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS))
        return false;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    view.width = header.biWidth;
    view.height = std::abs(header.biHeight);
    view.bitsPerPixel = header.biBitCount;
    view.stride = DibStride(view.width, view.bitsPerPixel);
    if (uint64_t(view.stride) * uint64_t(view.height) > kMaxBitmapBytes)
        return false;
    view.topDown = header.biHeight < 0;
    view.isDib = true;
    view.ownsBits = false;
    view.bits = static_cast<BYTE*>(const_cast<void*>(bits));
    view.colours = ReadTable(info, usage, dc);
    return true;
}

BitmapObject* StockMonoBitmap() {
    return MonoStock();
}

namespace {

HBITMAP NewSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, bool cleared) {
    // Nulled before any check, so that a failure below leaves the caller a null pointer rather
    // than a stale one.
    if (bits)
        *bits = nullptr;
    if (!info || !ValidHeader(info->bmiHeader) ||
        (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS))
        return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    BitmapObject* bitmap = NewBitmap(header.biWidth, std::abs(header.biHeight), header.biBitCount,
                                     header.biHeight < 0, true, 4, cleared);
    if (!bitmap)
        return nullptr;
    bitmap->colours = ReadTable(info, usage, dc);
    if (bits)
        *bits = bitmap->bits;
    return bitmap;
}

} // namespace

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    return NewSection(dc, info, usage, bits, true);
}

HBITMAP CreateUnclearedDIBSection(const BITMAPINFO* info, void** bits) {
    return NewSection(nullptr, info, DIB_RGB_COLORS, bits, false);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    if (!dc || width < 0 || height < 0)
        return nullptr;
    if (width == 0 || height == 0)
        return MonoStock();
    // Only a 1-bit bitmap selected in the DC makes the result 1-bit; with a 24-bit DIB or nothing
    // selected it has 32 bits.
    const BitmapObject* selected = dc->state.bitmap;
    if (selected && selected->bitsPerPixel == 1)
        return NewBitmap(width, height, 1, true, false, 2);
    return NewBitmap(width, height, 32, true, false, 4);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (width < 0 || height < 0 || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32))
        return nullptr;
    if (width == 0 || height == 0)
        return MonoStock();
    BitmapObject* bitmap =
        NewBitmap(width, height, int(bitsPerPixel), true, false, bitsPerPixel == 1 ? 2 : 4);
    // The block is copied whole, so the source must hold stride * height bytes, its rows padded as
    // the new bitmap's are.
    if (bitmap && bits)
        std::memcpy(bitmap->bits, bits, size_t(bitmap->stride) * size_t(bitmap->height));
    return bitmap;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap) {
    if (!bitmap)
        return nullptr;
    return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel,
                        bitmap->bmBits);
}

int GetDIBits(HDC dc, HBITMAP handle, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage) {
    BitmapObject* bitmap = AsBitmap(handle);
    if (!dc || !bitmap || !info || info->bmiHeader.biSize < kHeaderSize || usage != DIB_RGB_COLORS)
        return 0;
    BITMAPINFOHEADER& header = info->bmiHeader;
    if (!bits) {
        // Without a buffer this is a query. Depth 0 asks for the bitmap's own format; another
        // depth is kept, and the size and table below are worked out for it. At 8 bits or less the
        // caller's structure needs room for the table too.
        if (header.biBitCount == 0) {
            header.biWidth = bitmap->width;
            header.biHeight = bitmap->height;
            header.biPlanes = 1;
            header.biBitCount = WORD(bitmap->bitsPerPixel);
            header.biCompression = BI_RGB;
            header.biClrUsed = 0;
            header.biClrImportant = 0;
            header.biXPelsPerMeter = 0;
            header.biYPelsPerMeter = 0;
        } else if (!SupportedDepth(header.biBitCount)) {
            return 0;
        }
        if (header.biWidth <= 0)
            header.biWidth = bitmap->width;
        header.biSizeImage =
            DWORD(DibStride(header.biWidth, header.biBitCount)) * DWORD(std::abs(header.biHeight));
        if (header.biBitCount <= 8) {
            std::vector<RGBQUAD> table = TableFor(*bitmap, header.biBitCount);
            std::copy(table.begin(), table.end(), info->bmiColors);
        }
        return bitmap->height;
    }
    BitmapObject target;
    if (!DibView(info, bits, DIB_RGB_COLORS, nullptr, target))
        return 0;
    target.ownsBits = false;
    if (start >= UINT(bitmap->height))
        return 0;
    // start is below the height here, so the difference cannot wrap: 10 rows, start 8 and 5 lines
    // asked leave 2. The header's height does not limit the count, so the buffer needs room for
    // that many rows.
    lines = std::min<UINT>(lines, UINT(bitmap->height) - start);
    std::vector<RGBQUAD> table;
    if (target.bitsPerPixel <= 8) {
        table = TableFor(*bitmap, target.bitsPerPixel);
        std::copy(table.begin(), table.end(), info->bmiColors);
        target.colours = table;
    }
    // The buffer holds `lines` rows in memory order, scan `start` first.
    target.height = int(lines);
    target.topDown = true;
    int width = std::min(target.width, bitmap->width);
    bool bottomUp = header.biHeight > 0;
    // At 8 bits or less equal depth is not enough: the pixels are indexes and mean the same
    // colours only when the tables match.
    bool samePixels = bitmap->bitsPerPixel == target.bitsPerPixel &&
                      (target.bitsPerPixel > 8 || bitmap->colours == target.colours);
    for (UINT line = 0; line < lines; ++line) {
        UINT scan = start + line;
        // Scan 0 is the bottom row of a bottom-up DIB, the top row of a top-down one.
        int sourceRow = bottomUp ? bitmap->height - 1 - int(scan) : int(scan);
        // Depths of 1 and 4 pack several pixels in a byte, and their bitsPerPixel / 8 would be 0,
        // so they go pixel by pixel even when no colour needs converting.
        if (samePixels && target.bitsPerPixel >= 8) {
            std::memcpy(target.Row(int(line)), bitmap->Row(sourceRow),
                        size_t(width) * size_t(target.bitsPerPixel / 8));
            continue;
        }
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = ReadPixel(*bitmap, x, sourceRow);
            if (!samePixels)
                pixel = ColourToPixel(target, PixelToColour(*bitmap, pixel));
            WritePixel(target, x, int(line), pixel);
        }
    }
    return int(lines);
}

// Recolours pixels through their indexes without touching them, and never grows the table: 16
// entries, start 10 and count 20 set 6. An empty table gives 0 for any start.
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colours) {
    if (!dc || !colours || !dc->state.bitmap || !dc->state.bitmap->isDib)
        return 0;
    std::vector<RGBQUAD>& table = dc->state.bitmap->colours;
    if (start >= table.size())
        return 0;
    count = std::min<UINT>(count, UINT(table.size()) - start);
    std::copy_n(colours, count, table.begin() + start);
    return count;
}

UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colours) {
    if (!dc || !colours || !dc->state.bitmap || !dc->state.bitmap->isDib)
        return 0;
    const std::vector<RGBQUAD>& table = dc->state.bitmap->colours;
    if (start >= table.size())
        return 0;
    count = std::min<UINT>(count, UINT(table.size()) - start);
    std::copy_n(table.begin() + start, count, colours);
    return count;
}

LONG GetBitmapBits(HBITMAP handle, LONG count, void* bits) {
    BitmapObject* bitmap = AsBitmap(handle);
    if (!bitmap || count < 0)
        return 0;
    size_t total = size_t(bitmap->stride) * size_t(bitmap->height);
    if (!bits)
        return LONG(total);
    size_t wanted = std::min(size_t(count), total);
    auto* out = static_cast<BYTE*>(bits);
    // Goes through Row because a bottom-up bitmap's rows lie in memory in reverse order. The last
    // part may be cut short: stride 8 and count 20 copy 8, 8 and 4 bytes.
    for (size_t done = 0, row = 0; done < wanted; ++row) {
        size_t part = std::min(size_t(bitmap->stride), wanted - done);
        std::memcpy(out + done, bitmap->Row(int(row)), part);
        done += part;
    }
    return LONG(wanted);
}

LONG SetBitmapBits(HBITMAP handle, DWORD count, const void* bits) {
    BitmapObject* bitmap = AsBitmap(handle);
    if (!bitmap || !bits || bitmap->stock)
        return 0;
    size_t total = size_t(bitmap->stride) * size_t(bitmap->height);
    // A short count writes the leading rows and leaves the remaining bytes as they were; a long
    // one is cut to the bitmap's size.
    size_t wanted = std::min(size_t(count), total);
    const auto* in = static_cast<const BYTE*>(bits);
    for (size_t done = 0, row = 0; done < wanted; ++row) {
        size_t part = std::min(size_t(bitmap->stride), wanted - done);
        std::memcpy(bitmap->Row(int(row)), in + done, part);
        done += part;
    }
    return LONG(wanted);
}
