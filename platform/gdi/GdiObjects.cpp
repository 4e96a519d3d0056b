/*
 * Makes bitmaps, manages the lifetime of drawing objects and answers queries about them. A device
 * context state counts as one holder of each object selected into it: HoldState and ReleaseState
 * move these counts, and DeleteObject only marks an object that is still held, so that the release
 * which drops the last count frees it. Stock objects stay outside the counting and are not freed
 * here. GetObject builds the record that fits the object's kind and passes it to CopyOut, which
 * decides how much the caller receives.
 */
#include "platform/gdi/GdiObjects.h"

#include "platform/gdi/DeviceContext.h"

#include <cstdlib>
#include <cstring>

namespace {

// calloc hands fresh memory over untouched, and drawing reads a pixel
// before it blends into it: a fresh page read first is mapped to the
// system's shared zero page and copied on its first write, and with several
// threads drawing, each such copy interrupts every processor the process
// runs on to flush the stale mapping. A store into each page first has it
// filled in once, as a page the process writes; the stores are volatile so
// that they are not dropped as storing zeros into zeroed memory.
void TouchForWriting(BYTE* bits, size_t bytes) {
    constexpr size_t kSmallestPage = 4096;
    if (bytes == 0)
        return;
    volatile BYTE* const touched = bits;
    for (size_t at = 0; at < bytes; at += kSmallestPage)
        touched[at] = 0;
    // The block need not start on a page boundary, so the loop can miss its last page. With a
    // start 100 bytes before a boundary and 5000 bytes, the stores at 0 and 4096 miss the page
    // that begins at offset 4196.
    touched[bytes - 1] = 0;
}

} // namespace

BitmapObject::~BitmapObject() {
    if (ownsBits)
        std::free(bits);
}

BitmapObject* NewBitmap(int width, int height, int bitsPerPixel, bool topDown, bool isDib,
                        int rowAlignment, bool cleared) {
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
        return nullptr;
    uint64_t rowBits = uint64_t(width) * uint64_t(bitsPerPixel);
    uint64_t alignBits = uint64_t(rowAlignment) * 8;
    // Rounds the row up to whole alignment units: 10 pixels of 24 bits with alignment 4 are 240
    // bits, (240 + 31) / 32 = 8 units, so 32 bytes.
    uint64_t stride = (rowBits + alignBits - 1) / alignBits * uint64_t(rowAlignment);
    uint64_t bytes = stride * uint64_t(height);
    // As height is at least 1, this limit bounds the stride too, and its cast to int below loses
    // nothing.
    if (bytes > kMaxBitmapBytes)
        return nullptr;
    void* bits = cleared ? std::calloc(size_t(bytes), 1) : std::malloc(size_t(bytes));
    if (!bits)
        return nullptr;
    if (cleared)
        TouchForWriting(static_cast<BYTE*>(bits), size_t(bytes));
    auto* bitmap = new BitmapObject;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitsPerPixel = bitsPerPixel;
    bitmap->stride = int(stride);
    bitmap->topDown = topDown;
    bitmap->isDib = isDib;
    bitmap->bits = static_cast<BYTE*>(bits);
    if (bitsPerPixel == 1 && !isDib)
        bitmap->colours = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    return bitmap;
}

void HoldObject(GdiObject* object) {
    if (object && !object->stock)
        ++object->holders;
}

bool ReleaseObject(GdiObject* object) {
    if (!object || object->stock)
        return false;
    // The decrement stands first so that it happens whether or not a delete is pending. An object
    // that was not deleted lives on with a count of 0 and can be selected again.
    if (--object->holders != 0 || !object->deletePending)
        return false;
    delete object;
    return true;
}

// Null members need no test, as HoldObject ignores them. The clip region is not counted here,
// because the state shares it through a shared_ptr.
void HoldState(const DcState& state) {
    HoldObject(state.pen);
    HoldObject(state.brush);
    HoldObject(state.font);
    HoldObject(state.palette);
    HoldObject(state.bitmap);
}

void ReleaseState(const DcState& state) {
    ReleaseObject(state.pen);
    ReleaseObject(state.brush);
    ReleaseObject(state.font);
    ReleaseObject(state.palette);
    ReleaseObject(state.bitmap);
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!object)
        return FALSE;
    if (object->stock)
        return TRUE;
    if (object->holders > 0) {
        object->deletePending = true;
        return TRUE;
    }
    delete object;
    return TRUE;
}

namespace {

// A null buffer asks for the size needed. Otherwise the result is the number of bytes copied: a
// short buffer gets the beginning of the record, and a size of 0 or less gives 0.
int CopyOut(const void* record, int recordSize, int size, void* buffer) {
    if (!buffer)
        return recordSize;
    int count = size < recordSize ? size : recordSize;
    if (count <= 0)
        return 0;
    std::memcpy(buffer, record, size_t(count));
    return count;
}

int BitmapRecord(const BitmapObject& bitmap, int size, void* buffer) {
    BITMAP record{};
    record.bmWidth = bitmap.width;
    record.bmHeight = bitmap.height;
    record.bmWidthBytes = bitmap.stride;
    record.bmPlanes = 1;
    record.bmBitsPixel = WORD(bitmap.bitsPerPixel);
    record.bmBits = bitmap.isDib ? bitmap.bits : nullptr;
    // The size is tested before the buffer, so a query with size 0 and a null buffer answers
    // sizeof(BITMAP) for a DIB section as well.
    if (!bitmap.isDib || size < int(sizeof(DIBSECTION)))
        return CopyOut(&record, sizeof record, size, buffer);
    DIBSECTION section{};
    section.dsBm = record;
    BITMAPINFOHEADER& header = section.dsBmih;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = bitmap.width;
    header.biHeight = bitmap.topDown ? -bitmap.height : bitmap.height;
    header.biPlanes = 1;
    header.biBitCount = WORD(bitmap.bitsPerPixel);
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD(bitmap.stride) * DWORD(bitmap.height);
    header.biClrUsed = DWORD(bitmap.colours.size());
    return CopyOut(&section, sizeof section, size, buffer);
}

} // namespace

int GetObject(HGDIOBJ object, int size, void* buffer) {
    if (!object)
        return 0;
    switch (object->kind) {
    case GdiKind::Bitmap:
        return BitmapRecord(*static_cast<BitmapObject*>(object), size, buffer);
    case GdiKind::Pen: {
        const auto& pen = *static_cast<PenObject*>(object);
        if (pen.Geometric() || (pen.style & ~PS_STYLE_MASK)) {
            EXTLOGPEN record{};
            record.elpPenStyle = pen.style;
            record.elpWidth = DWORD(pen.width);
            record.elpBrushStyle = BS_SOLID;
            record.elpColor = pen.colour;
            return CopyOut(&record, sizeof record, size, buffer);
        }
        LOGPEN record{pen.style, POINT{pen.width, 0}, pen.colour};
        return CopyOut(&record, sizeof record, size, buffer);
    }
    case GdiKind::Brush: {
        const auto& brush = *static_cast<BrushObject*>(object);
        LOGBRUSH record{brush.style, brush.colour, UINT_PTR(brush.hatch)};
        return CopyOut(&record, sizeof record, size, buffer);
    }
    case GdiKind::Font: {
        const auto& font = *static_cast<FontObject*>(object);
        return CopyOut(&font.logFont, sizeof font.logFont, size, buffer);
    }
    case GdiKind::Palette: {
        // A palette answers with its number of entries as a WORD, not with the entries.
        WORD count = WORD(static_cast<PaletteObject*>(object)->entries.size());
        return CopyOut(&count, sizeof count, size, buffer);
    }
    case GdiKind::Region:
        return 0;
    }
    return 0;
}

HGDIOBJ GetStockObject(int id) {
    switch (id) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
        return StockBrush(id);
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
        return StockPen(id);
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT:
        return StockFont(id);
    case DEFAULT_PALETTE:
        return StockPalette();
    default:
        return nullptr;
    }
}
