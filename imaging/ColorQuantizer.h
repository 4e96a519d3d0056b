// Median-cut colour reduction of a true-colour picture to a palette picture
// of 8, 4 or 1 bits, on a 64 x 64 x 64 histogram that later serves as the
// inverse colour map.
#pragma once

#include "platform/base/Color.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <memory>

class CImageImpl;

inline constexpr int kQuantizerAxisCells = 64;
inline constexpr int kQuantizerCells = 64 * 64 * 64;
inline constexpr int kQuantizerMaxColors = 256;
inline constexpr int kReservedSystemColors = 10;
// An inverse-map cell that no box covers.
inline constexpr uint32_t kQuantizerNoBox = 512;
// Threshold that asks for no transparent entry.
inline constexpr int kNoTransparencyThreshold = 255;

class MedianCutQuant {
public:
    // Lowest and highest cell on each axis (inclusive) and the pixel count.
    struct Box {
        int32_t low[3];
        int32_t high[3];
        int32_t count;
    };

    MedianCutQuant() = default;
    virtual ~MedianCutQuant();
    MedianCutQuant(const MedianCutQuant&) = delete;
    MedianCutQuant& operator=(const MedianCutQuant&) = delete;

    // Allocates the zeroed table; FALSE without memory.
    BOOL Init(BOOL reserveSystemColors);
    // Counts every pixel of a 16-, 24- or 32-bit picture into its cell and
    // looks for the colour 0x00BBGGRR (-1 none), which becomes -1 when no pixel
    // has it. Returns width x height.
    int BuildHistogram(const CImageImpl& picture, int32_t& color);
    void Split(int total);
    void ShrinkBox(Box& box) const;
    void ComputeColors();
    void BuildInverseMap();
    void ScaleColors();
    void SetSystemColors();
    // The inverse map's value at the colour's cell.
    int FindColorIndex(int32_t color) const;
    // Replaces the picture's raster by its palette form; FALSE when the
    // picture has no pixels or the new raster cannot be made.
    BOOL MapToPalette(CImageImpl& picture, int32_t color, int transparentIndex, int threshold);

    int GetWantedColors() const { return m_wantedColors; }
    int GetReservedCount() const { return m_reservedCount; }
    int GetBoxCount() const { return m_boxCount; }
    const Box& GetBox(int n) const { return m_boxes[n]; }
    const Box& GetSortedBox(int n) const { return m_sortedBoxes[n]; }
    // Palette entry n as red, green, blue.
    const BYTE* GetPaletteEntry(int n) const { return m_palette[n]; }
    uint32_t GetCell(int red, int green, int blue) const {
        return m_table[CellIndex(red, green, blue)];
    }

    static int CellIndex(int red, int green, int blue) {
        return (red * kQuantizerAxisCells + green) * kQuantizerAxisCells + blue;
    }

private:
    // Pixels in the cells of the box whose coordinate on `axis` is `slice`.
    uint32_t SliceCount(const Box& box, int axis, int slice) const;
    int NearestPaletteEntry(BYTE red, BYTE green, BYTE blue) const;

    int m_wantedColors = kQuantizerMaxColors;
    int m_reservedCount = 0;
    int m_boxCount = 0;
    BYTE m_boxColors[kQuantizerMaxColors][3] = {};
    BYTE m_palette[kQuantizerMaxColors][3] = {};
    std::unique_ptr<uint32_t[]> m_table;
    Box m_boxes[kQuantizerMaxColors] = {};
    Box m_sortedBoxes[kQuantizerMaxColors] = {};
};

// Reduces a picture of 16 bits per pixel or more to a palette picture. The
// colour option (0x00BBGGRR, or null) with a threshold other than 255 asks
// for a transparent entry: the result is its index, else -1. Smaller
// pictures are left alone.
int QuantizeImageColors(CImageImpl& picture, const COLORREF* colorOption, int threshold,
                        BOOL reserveSystemColors);
