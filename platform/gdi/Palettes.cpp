/*
 * Keeps logical palettes as lists of entries and turns colour references into plain RGB. A device
 * context points at its selected palette, and the shared stock palette stands in when none is
 * selected. Drawing colours go through ResolveColour, which either picks an entry by index or
 * searches for the nearest one, the same search that GetNearestPaletteIndex uses. Selecting takes
 * a hold on the new palette and releases the old one, so a palette's lifetime follows those holds.
 */
#include "platform/gdi/Palettes.h"

#include "platform/gdi/DcInternal.h"

#include <algorithm>

namespace {

constexpr WORD kPaletteVersion = 0x300;
constexpr UINT kMaxPaletteEntries = 1024;

// The order matters: stock indexes refer to it directly, and CreateHalftonePalette puts the first
// ten at its start and the last ten at its end.
const PALETTEENTRY kDefaultColours[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};

// Returns 0 for an empty list as well as for a match at entry 0, so callers check for emptiness
// first. The largest possible distance is 3 * 255 * 255 = 195075, well under the starting value,
// so the first entry is accepted whatever its colour.
UINT Nearest(const std::vector<PALETTEENTRY>& entries, COLORREF colour) {
    int red = GetRValue(colour);
    int green = GetGValue(colour);
    int blue = GetBValue(colour);
    UINT best = 0;
    int bestDistance = 1 << 30;
    for (size_t index = 0; index < entries.size(); ++index) {
        int dr = entries[index].peRed - red;
        int dg = entries[index].peGreen - green;
        int db = entries[index].peBlue - blue;
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = UINT(index);
        }
    }
    return best;
}

COLORREF EntryColour(const PALETTEENTRY& entry) {
    return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

} // namespace

// Built on the first call and shared from then on. The stock flag makes SetPaletteEntries and
// ResizePalette refuse it.
PaletteObject* StockPalette() {
    static PaletteObject* palette = [] {
        auto* object = new PaletteObject;
        object->entries.assign(std::begin(kDefaultColours), std::end(kDefaultColours));
        object->stock = true;
        return object;
    }();
    return palette;
}

// The top byte picks the reading: 0x01 is an index, 0x02 a nearest match, and other values are
// just cleared. With the stock palette 0x01000003 selects entry 3, (128, 128, 0), and gives
// 0x00008080.
COLORREF ResolveColour(const DeviceContext& dc, COLORREF colour) {
    BYTE kind = BYTE(colour >> 24);
    if (kind != 0x01 && kind != 0x02)
        return colour & 0x00FFFFFFu;
    const PaletteObject* palette = dc.state.palette ? dc.state.palette : StockPalette();
    if (palette->entries.empty())
        return RGB(0, 0, 0);
    if (kind == 0x01) {
        size_t index = colour & 0xFFFFu;
        // An index past the end falls back to entry 0, which exists because empty palettes have
        // already returned.
        if (index >= palette->entries.size())
            index = 0;
        return EntryColour(palette->entries[index]);
    }
    return EntryColour(palette->entries[Nearest(palette->entries, colour & 0x00FFFFFFu)]);
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (!palette || palette->palVersion != kPaletteVersion || palette->palNumEntries == 0 ||
        palette->palNumEntries > kMaxPaletteEntries)
        return nullptr;
    auto* object = new PaletteObject;
    // The entries follow the header in memory, so the caller must supply palNumEntries of them.
    object->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return object;
}

HPALETTE CreateHalftonePalette(HDC) {
    auto* object = new PaletteObject;
    std::vector<PALETTEENTRY>& entries = object->entries;
    entries.assign(kDefaultColours, kDefaultColours + 10);
    // Steps of 51 run from 0 to 255. Blue varies fastest: red 1, green 2, blue 3 lands at 10 + 36
    // + 12 + 3 = 61 and holds (51, 102, 153).
    for (int red = 0; red < 6; ++red) {
        for (int green = 0; green < 6; ++green) {
            for (int blue = 0; blue < 6; ++blue)
                entries.push_back(
                    PALETTEENTRY{BYTE(red * 51), BYTE(green * 51), BYTE(blue * 51), 0});
        }
    }
    for (int grey = 1; grey <= 20; ++grey) {
        // Adding 10 rounds to the nearest of 21 equal steps: grey 1 gives 12 and grey 20 gives
        // 243. Black and white are left out, as the cube has both.
        BYTE level = BYTE((grey * 255 + 10) / 21);
        entries.push_back(PALETTEENTRY{level, level, level, 0});
    }
    entries.insert(entries.end(), kDefaultColours + 10, kDefaultColours + 20);
    return object;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    PaletteObject* object = AsPalette(palette);
    if (!object)
        return 0;
    UINT size = UINT(object->entries.size());
    // Without a buffer the call asks for the size, and start and count are ignored.
    if (!entries)
        return size;
    if (start >= size)
        return 0;
    // The subtraction cannot wrap, since start is below size. With 20 entries, start 18 and count
    // 5 copy two.
    count = std::min(count, size - start);
    std::copy_n(object->entries.begin() + start, count, entries);
    return count;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    PaletteObject* object = AsPalette(palette);
    if (!object || object->stock || !entries)
        return 0;
    UINT size = UINT(object->entries.size());
    if (start >= size)
        return 0;
    count = std::min(count, size - start);
    std::copy_n(entries, count, object->entries.begin() + start);
    return count;
}

BOOL ResizePalette(HPALETTE palette, UINT count) {
    PaletteObject* object = AsPalette(palette);
    if (!object || object->stock || count == 0 || count > kMaxPaletteEntries)
        return FALSE;
    // Growing adds black entries at the end; shrinking drops the tail and keeps the rest.
    object->entries.resize(count, PALETTEENTRY{0, 0, 0, 0});
    return TRUE;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour) {
    PaletteObject* object = AsPalette(palette);
    if (!object || object->entries.empty())
        return CLR_INVALID;
    return Nearest(object->entries, colour & 0x00FFFFFFu);
}

COLORREF GetNearestColor(HDC dc, COLORREF colour) {
    if (!dc)
        return CLR_INVALID;
    COLORREF resolved = ResolveColour(*dc, colour);
    if (!dc->state.bitmap)
        return resolved;
    // The trip to a pixel and back gives the colour the bitmap can hold: a colour-table entry
    // below 24 bpp, the same RGB otherwise.
    return PixelToColour(*dc->state.bitmap, ColourToPixel(*dc->state.bitmap, resolved));
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    PaletteObject* object = AsPalette(palette);
    if (!dc || !object)
        return nullptr;
    PaletteObject* old = dc->state.palette;
    // Hold before release: when the same palette is selected again, releasing first could drop its
    // last hold and free it.
    HoldObject(object);
    dc->state.palette = object;
    // A palette deleted while selected is freed here and never handed back.
    return ReleaseObject(old) ? nullptr : old;
}

UINT RealizePalette(HDC dc) {
    return dc ? 0 : GDI_ERROR;
}
