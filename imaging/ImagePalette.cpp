/*
 * Builds GDI palettes from another palette, from 4-byte groups or from three channel arrays, and
 * reads their entries back as colours or as a byte table. Each builder fills a LOGPALETTE record
 * held in a byte vector and passes it to CreatePalette; the vector frees the record afterwards. A
 * constructor given nothing usable leaves the object without a handle, which is why the functions
 * that read entries test the handle first.
 */
#include "imaging/ImagePalette.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// A logical palette record with room for `count` entries.
std::vector<BYTE> MakeLogPalette(int count) {
    // LOGPALETTE already ends in one entry, so the record has one to spare: 256 entries take 8 +
    // 1024 = 1032 bytes.
    std::vector<BYTE> record(sizeof(LOGPALETTE) +
                             sizeof(PALETTEENTRY) * size_t(std::max(count, 1)));
    auto* logPalette = reinterpret_cast<LOGPALETTE*>(record.data());
    logPalette->palVersion = kPaletteVersion;
    logPalette->palNumEntries = WORD(count);
    return record;
}

} // namespace

CImagePalette::CImagePalette(const CImagePalette& other) : CPalette() {
    const int count = other.GetSafeHandle() ? other.GetEntryCount() : 0;
    if (count <= 0)
        return;
    std::vector<BYTE> record = MakeLogPalette(count);
    auto* logPalette = reinterpret_cast<LOGPALETTE*>(record.data());
    other.GetPaletteEntries(0, UINT(count), logPalette->palPalEntry);
    CreatePalette(logPalette);
}

CImagePalette::CImagePalette(int count, const BYTE* quads) {
    if (count <= 0 || !quads)
        return;
    std::vector<BYTE> record = MakeLogPalette(count);
    auto* logPalette = reinterpret_cast<LOGPALETTE*>(record.data());
    for (int i = 0; i < count; ++i) {
        PALETTEENTRY& entry = logPalette->palPalEntry[i];
        entry.peBlue = quads[i * 4];
        entry.peGreen = quads[i * 4 + 1];
        entry.peRed = quads[i * 4 + 2];
        // The fourth byte becomes the entry's flags unchanged, whereas PaletteToRGBQuads leaves
        // zero there, so flags do not survive a round trip.
        entry.peFlags = quads[i * 4 + 3];
    }
    CreatePalette(logPalette);
}

CImagePalette::~CImagePalette() {
    // Detaching first leaves the base class no handle to delete a second time.
    HGDIOBJ handle = Detach();
    if (handle)
        ::DeleteObject(handle);
}

COLORREF CImagePalette::GetEntryColor(int n) const {
    PALETTEENTRY entry{};
    if (!GetSafeHandle() || n < 0 || n >= GetEntryCount() ||
        GetPaletteEntries(UINT(n), 1, &entry) == 0)
        return CLR_INVALID;
    return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

DWORD CImagePalette::GetEntryRGB(int n) const {
    COLORREF color = GetEntryColor(n);
    // Tested before the swap, which would otherwise turn the invalid value into 0x00FFFFFF, plain
    // white.
    if (color == CLR_INVALID)
        return CLR_INVALID;
    // Red and blue change places: pure red, 0x000000FF as a COLORREF, becomes 0x00FF0000.
    return DWORD(GetRValue(color)) << 16 | DWORD(GetGValue(color)) << 8 | GetBValue(color);
}

BOOL CreatePaletteFromArrays(CImagePalette* palette, int count, const BYTE* reds,
                             const BYTE* greens, const BYTE* blues) {
    // The record keeps its count in a WORD, so 0xFFFF is the highest that fits; 0x10000 would be
    // stored as 0.
    if (!palette || palette->GetSafeHandle() || count <= 0 || count > 0xFFFF || !reds || !greens ||
        !blues)
        return FALSE;
    std::vector<BYTE> record;
    try {
        record = MakeLogPalette(count);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    auto* logPalette = reinterpret_cast<LOGPALETTE*>(record.data());
    for (int i = 0; i < count; ++i) {
        PALETTEENTRY& entry = logPalette->palPalEntry[i];
        entry.peRed = reds[i];
        entry.peGreen = greens[i];
        entry.peBlue = blues[i];
        entry.peFlags = 0;
    }
    return palette->CreatePalette(logPalette);
}

int GetNearestPaletteEntry(const CImagePalette* palette, BYTE red, BYTE green, BYTE blue) {
    HPALETTE handle = palette ? static_cast<HPALETTE>(palette->GetSafeHandle()) : nullptr;
    return int(::GetNearestPaletteIndex(handle, RGB(red, green, blue)));
}

BOOL GetPaletteEntryRGB(const CImagePalette* palette, int n, BYTE* red, BYTE* green, BYTE* blue) {
    if (!palette || !palette->GetSafeHandle() || n < 0 || n > 255)
        return FALSE;
    PALETTEENTRY entry{};
    if (palette->GetPaletteEntries(UINT(n), 1, &entry) == 0)
        return FALSE;
    *red = entry.peRed;
    *green = entry.peGreen;
    *blue = entry.peBlue;
    return TRUE;
}

int PaletteToRGBQuads(const CImagePalette* palette, BYTE* table) {
    // Clearing all 1024 bytes first gives the early returns a zeroed table and sets each fourth
    // byte. With 16 entries, 64 bytes are then filled and 960 stay zero.
    std::memset(table, 0, size_t(kMaxPaletteEntries) * 4);
    if (!palette || !palette->GetSafeHandle())
        return 0;
    // The limit also keeps the read within the fixed local array.
    const int count = std::min(palette->GetEntryCount(), kMaxPaletteEntries);
    PALETTEENTRY entries[kMaxPaletteEntries];
    if (count <= 0 || palette->GetPaletteEntries(0, UINT(count), entries) == 0)
        return 0;
    for (int i = 0; i < count; ++i) {
        table[i * 4] = entries[i].peBlue;
        table[i * 4 + 1] = entries[i].peGreen;
        table[i * 4 + 2] = entries[i].peRed;
    }
    return count;
}
