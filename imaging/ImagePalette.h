// The logical palette of a picture of 8 bits per pixel or fewer, and the
// helpers the codecs use to build and read palettes.
#pragma once

#include "platform/base/Color.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/Gdi.h"

inline constexpr WORD kPaletteVersion = 0x300;
inline constexpr int kMaxPaletteEntries = 256;

class CImagePalette : public CPalette {
public:
    // Empty, to be filled by CreatePaletteFromArrays.
    CImagePalette() = default;
    // A copy with all of the other's entries.
    explicit CImagePalette(const CImagePalette& other);
    // count entries from 4-byte groups blue, green, red, flags.
    CImagePalette(int count, const BYTE* quads);
    // Detaches the platform palette and deletes it.
    ~CImagePalette() override;
    CImagePalette& operator=(const CImagePalette&) = delete;

    // 0x00BBGGRR, or 0xFFFFFFFF when n is not an entry.
    COLORREF GetEntryColor(int n) const;
    // 0x00RRGGBB, or 0xFFFFFFFF when n is not an entry.
    DWORD GetEntryRGB(int n) const;
};

// FALSE when the object already holds a platform palette or memory runs out.
BOOL CreatePaletteFromArrays(CImagePalette* palette, int count, const BYTE* reds,
                             const BYTE* greens, const BYTE* blues);
// The platform's nearest-entry search; without a palette its answer for none.
int GetNearestPaletteEntry(const CImagePalette* palette, BYTE red, BYTE green, BYTE blue);
BOOL GetPaletteEntryRGB(const CImagePalette* palette, int n, BYTE* red, BYTE* green, BYTE* blue);
// The first min(entries, 256) entries as blue, green, red, 0 into a 1024-byte
// table whose rest becomes zero; returns that count.
int PaletteToRGBQuads(const CImagePalette* palette, BYTE* table);
