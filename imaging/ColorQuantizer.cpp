/*
 * Turns a true-colour raster into an indexed one in a fixed sequence run by QuantizeImageColors:
 * pixels are counted into coarse cells, the cells are cut into boxes, each box yields a palette
 * entry, and the pixels are rewritten as indices. The steps share m_table, which holds pixel
 * counts until BuildInverseMap overwrites them with palette indices, so Split and ComputeColors
 * must come before it, FindColorIndex and MapToPalette after it. Box colours stay on the cell
 * scale of 0 to 63 until ScaleColors runs.
 */
#include "imaging/ColorQuantizer.h"

#include "imaging/ImageImpl.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

constexpr int kRed = 0;
constexpr int kGreen = 1;
constexpr int kBlue = 2;
constexpr int kLastCell = kQuantizerAxisCells - 1;
// Boxes up to this count give a 4-bit picture without system colours.
constexpr int kSmallPaletteBoxes = 16;

// The 20 static colours of the system palette: ten at the start, ten at the end.
constexpr BYTE kSystemColorsLow[kReservedSystemColors][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
};
constexpr BYTE kSystemColorsHigh[kReservedSystemColors][3] = {
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255},
};

// The weighted sum stays undivided because keys are only compared with one another.
int LuminanceKey(const BYTE color[3]) {
    return 30 * color[0] + 59 * color[1] + 11 * color[2];
}

// Calls visit(red, green, blue, fourth byte) for every pixel of a 16-, 24- or
// 32-bit picture, rows in memory order, pixels left to right.
template <class Visit> void ForEachPixel(const CImageImpl& picture, Visit visit) {
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    const int bitsPerPixel = picture.GetBitCount();
    const BYTE* row = picture.GetBits();
    for (int y = 0; y < height; ++y, row += picture.GetBytesPerLine()) {
        if (bitsPerPixel == 16) {
            const BITMAPINFO& info = *picture.GetBitmapInfo();
            for (int x = 0; x < width; ++x) {
                BYTE red, green, blue;
                Decode16BitPixel(info, WORD(row[x * 2] | (row[x * 2 + 1] << 8)), red, green, blue);
                visit(x, y, red, green, blue, BYTE(0));
            }
            continue;
        }
        // These pixels are stored blue, green, red, so the channels are handed over in reverse;
        // without a fourth byte the visitor gets 0.
        const int step = bitsPerPixel / 8;
        const BYTE* pixel = row;
        for (int x = 0; x < width; ++x, pixel += step)
            visit(x, y, pixel[2], pixel[1], pixel[0], step == 4 ? pixel[3] : BYTE(0));
    }
}

} // namespace

MedianCutQuant::~MedianCutQuant() = default;

BOOL MedianCutQuant::Init(BOOL reserveSystemColors) {
    // The trailing parentheses zero the counts, which BuildHistogram only increments.
    m_table.reset(new (std::nothrow) uint32_t[kQuantizerCells]());
    if (!m_table)
        return FALSE;
    m_wantedColors =
        reserveSystemColors ? kQuantizerMaxColors - 2 * kReservedSystemColors : kQuantizerMaxColors;
    m_reservedCount = reserveSystemColors ? kReservedSystemColors : 0;
    m_boxCount = 0;
    return TRUE;
}

int MedianCutQuant::BuildHistogram(const CImageImpl& picture, int32_t& color) {
    bool found = false;
    uint32_t* table = m_table.get();
    // Dropping two low bits puts four levels of a channel in one cell: red 200 to 203 all land in
    // 50. The wanted colour is compared at full precision, so a neighbour in the same cell does
    // not count as found.
    ForEachPixel(picture, [&](int, int, BYTE red, BYTE green, BYTE blue, BYTE) {
        ++table[CellIndex(red >> 2, green >> 2, blue >> 2)];
        if (color != -1 && !found && RGB(red, green, blue) == COLORREF(color))
            found = true;
    });
    if (color != -1 && !found)
        color = -1;
    return picture.GetWidth() * picture.GetHeight();
}

// Collapsing one axis to the slice lets the same loops add up a plane across any axis. Cells that
// differ only in blue are adjacent, so a pointer can walk them.
uint32_t MedianCutQuant::SliceCount(const Box& box, int axis, int slice) const {
    int low[3] = {box.low[0], box.low[1], box.low[2]};
    int high[3] = {box.high[0], box.high[1], box.high[2]};
    low[axis] = high[axis] = slice;
    uint32_t sum = 0;
    for (int red = low[kRed]; red <= high[kRed]; ++red) {
        for (int green = low[kGreen]; green <= high[kGreen]; ++green) {
            const uint32_t* cell = &m_table[CellIndex(red, green, low[kBlue])];
            for (int blue = low[kBlue]; blue <= high[kBlue]; ++blue)
                sum += *cell++;
        }
    }
    return sum;
}

// Moves each face inwards past planes without pixels, but keeps at least one cell per axis even in
// an empty box. Afterwards both end planes of an axis wider than one cell hold pixels, which is
// what gives Split two non-empty halves.
void MedianCutQuant::ShrinkBox(Box& box) const {
    for (int axis = kRed; axis <= kBlue; ++axis) {
        while (box.low[axis] < box.high[axis] && SliceCount(box, axis, box.low[axis]) == 0)
            ++box.low[axis];
        while (box.high[axis] > box.low[axis] && SliceCount(box, axis, box.high[axis]) == 0)
            --box.high[axis];
    }
}

// The total must equal the sum of the table, because the halves are worked out from the stored box
// count. Cutting also ends when no box spans more than one cell, so few colours give fewer boxes.
void MedianCutQuant::Split(int total) {
    m_boxes[0] = Box{{0, 0, 0}, {kLastCell, kLastCell, kLastCell}, total};
    ShrinkBox(m_boxes[0]);
    m_boxCount = 1;
    while (m_boxCount < m_wantedColors) {
        int chosen = -1;
        for (int i = 0; i < m_boxCount; ++i) {
            const Box& box = m_boxes[i];
            bool splittable = box.high[kRed] > box.low[kRed] ||
                              box.high[kGreen] > box.low[kGreen] ||
                              box.high[kBlue] > box.low[kBlue];
            if (splittable && (chosen < 0 || box.count > m_boxes[chosen].count))
                chosen = i;
        }
        if (chosen < 0)
            break;
        Box& box = m_boxes[chosen];

        int extent[3];
        for (int axis = kRed; axis <= kBlue; ++axis)
            extent[axis] = box.high[axis] - box.low[axis];
        // The longest axis is cut, and ties favour red, then green: extents 5, 9, 9 choose green.
        int axis = kRed;
        if (extent[kGreen] > extent[kRed])
            axis = kGreen;
        if (extent[kBlue] > extent[kRed] && extent[kBlue] > extent[kGreen])
            axis = kBlue;

        int target = m_boxCount;
        for (int i = 0; i < m_boxCount; ++i) {
            if (m_boxes[i].count == 0) {
                target = i;
                break;
            }
        }

        // Planes are added until they pass half the pixels; if only the last plane does so, it is
        // taken back to leave something for the other box. Planes of 3, 1 and 6 pixels give a half
        // of 5 and sums 3, 4, 10, so the cut is 4 against 6.
        const int64_t half = box.count / 2;
        int64_t sum = 0;
        int stop = box.low[axis];
        for (; stop <= box.high[axis]; ++stop) {
            sum += SliceCount(box, axis, stop);
            if (sum > half)
                break;
        }
        if (stop >= box.high[axis]) {
            stop = box.high[axis];
            sum -= SliceCount(box, axis, stop);
            --stop;
        }

        // The reference points at the stored box, so the copy must be made before its upper bound
        // and count change.
        Box added = box;
        added.low[axis] = stop + 1;
        added.count = int32_t(box.count - sum);
        box.high[axis] = stop;
        box.count = int32_t(sum);
        ShrinkBox(box);
        ShrinkBox(added);
        m_boxes[target] = added;
        if (target == m_boxCount)
            ++m_boxCount;
    }
}

// Averages the cell coordinates of each box, weighted by their counts and rounded down: 3 pixels
// at red 10 and 1 at red 20 give 50 / 4 = 12. The table must still hold counts here.
void MedianCutQuant::ComputeColors() {
    for (int i = 0; i < m_boxCount; ++i) {
        const Box& box = m_boxes[i];
        int64_t sums[3] = {0, 0, 0};
        int64_t count = 0;
        for (int red = box.low[kRed]; red <= box.high[kRed]; ++red) {
            for (int green = box.low[kGreen]; green <= box.high[kGreen]; ++green) {
                for (int blue = box.low[kBlue]; blue <= box.high[kBlue]; ++blue) {
                    uint32_t cell = m_table[CellIndex(red, green, blue)];
                    sums[kRed] += int64_t(red) * cell;
                    sums[kGreen] += int64_t(green) * cell;
                    sums[kBlue] += int64_t(blue) * cell;
                    count += cell;
                }
            }
        }
        int64_t divisor = box.count > 0 ? box.count : 1;
        for (int axis = kRed; axis <= kBlue; ++axis)
            m_boxColors[i][axis] = BYTE(std::min<int64_t>(sums[axis] / divisor, 255));
    }

    // Luminance order by neighbour exchanges, so that equal keys keep their order.
    int order[kQuantizerMaxColors];
    for (int i = 0; i < m_boxCount; ++i)
        order[i] = i;
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (int i = 0; i + 1 < m_boxCount; ++i) {
            if (LuminanceKey(m_boxColors[order[i]]) > LuminanceKey(m_boxColors[order[i + 1]])) {
                std::swap(order[i], order[i + 1]);
                exchanged = true;
            }
        }
    }

    // Indices must fit in four bits here, and an offset of 10 would push the sixteenth colour to
    // 25. The offset is dropped before any entry is placed, and QuantizeImageColors reads the new
    // count to leave out the system colours.
    if (m_boxCount <= kSmallPaletteBoxes)
        m_reservedCount = 0;
    for (int i = 0; i < m_boxCount; ++i) {
        for (int axis = kRed; axis <= kBlue; ++axis)
            m_palette[m_reservedCount + i][axis] = m_boxColors[order[i]][axis];
        m_sortedBoxes[i] = m_boxes[order[i]];
    }
}

// Destroys the histogram by reusing its table. Boxes do not overlap, so the filling order is free,
// and each sorted box gets the index where ComputeColors put its colour. Cells cut away by
// shrinking keep a marker above any palette index.
void MedianCutQuant::BuildInverseMap() {
    std::fill(m_table.get(), m_table.get() + kQuantizerCells, kQuantizerNoBox);
    for (int i = 0; i < m_boxCount; ++i) {
        const Box& box = m_sortedBoxes[i];
        const uint32_t value = uint32_t(m_reservedCount + i);
        for (int red = box.low[kRed]; red <= box.high[kRed]; ++red) {
            for (int green = box.low[kGreen]; green <= box.high[kGreen]; ++green) {
                uint32_t* cell = &m_table[CellIndex(red, green, box.low[kBlue])];
                std::fill(cell, cell + (box.high[kBlue] - box.low[kBlue] + 1), value);
            }
        }
    }
}

// Undoes the earlier shift by 2, so cell 63 becomes 252. It must run once only; with ten entries
// reserved at each end, it changes entries 10 to 245.
void MedianCutQuant::ScaleColors() {
    for (int n = m_reservedCount; n <= kQuantizerMaxColors - 1 - m_reservedCount; ++n) {
        for (int axis = kRed; axis <= kBlue; ++axis)
            m_palette[n][axis] = BYTE(m_palette[n][axis] * 4);
    }
}

void MedianCutQuant::SetSystemColors() {
    for (int n = 0; n < kReservedSystemColors; ++n) {
        for (int axis = kRed; axis <= kBlue; ++axis) {
            m_palette[n][axis] = kSystemColorsLow[n][axis];
            m_palette[kQuantizerMaxColors - kReservedSystemColors + n][axis] =
                kSystemColorsHigh[n][axis];
        }
    }
}

// Gives 512 when no box covers the cell, so the caller has to check the range first.
int MedianCutQuant::FindColorIndex(int32_t color) const {
    COLORREF value = COLORREF(color);
    return int(
        m_table[CellIndex(GetRValue(value) >> 2, GetGValue(value) >> 2, GetBValue(value) >> 2)]);
}

// Compares squared distances on full 8-bit channels, so the palette must already be scaled. An
// equal distance keeps the lower index.
int MedianCutQuant::NearestPaletteEntry(BYTE red, BYTE green, BYTE blue) const {
    // A 4- or 1-bit result holds one entry per box; nothing beyond may be chosen.
    const int entries = m_boxCount > kSmallPaletteBoxes ? kQuantizerMaxColors : m_boxCount;
    int best = 0;
    int bestDistance = -1;
    for (int n = 0; n < entries; ++n) {
        int dr = int(red) - m_palette[n][kRed];
        int dg = int(green) - m_palette[n][kGreen];
        int db = int(blue) - m_palette[n][kBlue];
        int distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = n;
            bestDistance = distance;
        }
    }
    return best;
}

BOOL MedianCutQuant::MapToPalette(CImageImpl& picture, int32_t color, int transparentIndex,
                                  int threshold) {
    if (!picture.GetBits() || m_boxCount <= 0)
        return FALSE;
    const int depth = m_boxCount > kSmallPaletteBoxes ? 8 : m_boxCount > 2 ? 4 : 1;
    const int entries = depth == 8 ? kQuantizerMaxColors : m_boxCount;
    CImageImpl target;
    target.Create(picture.GetWidth(), picture.GetHeight(), depth, -1);
    if (!target.GetBits())
        return FALSE;

    // Only 32-bit pictures have a fourth byte to test. A threshold of 55 sends pixels with a
    // fourth byte of 200 or more to the transparent index, whatever their colour.
    const bool alphaDecides = picture.GetBitCount() == 32 && transparentIndex >= 0;
    const int transparentFrom = 255 - threshold;
    // Without a transparent entry the wanted colour is kept exactly: the first pixel that has it
    // replaces the averaged colour of its palette entry.
    bool exactPending = color != -1 && transparentIndex < 0;
    BYTE* targetBits = target.GetBits();
    const int targetStride = target.GetBytesPerLine();
    ForEachPixel(picture, [&](int x, int y, BYTE red, BYTE green, BYTE blue, BYTE fourth) {
        int index;
        if (alphaDecides && fourth >= transparentFrom) {
            index = transparentIndex;
        } else {
            uint32_t cell = m_table[CellIndex(red >> 2, green >> 2, blue >> 2)];
            index = cell == kQuantizerNoBox ? NearestPaletteEntry(red, green, blue) : int(cell);
        }
        if (exactPending && RGB(red, green, blue) == COLORREF(color)) {
            m_palette[index][kRed] = red;
            m_palette[index][kGreen] = green;
            m_palette[index][kBlue] = blue;
            exactPending = false;
        }
        // Packed indices are combined with OR, so the raster must start out zeroed. At x = 3 a
        // 4-bit index goes into the low half of byte 1, a 1-bit index into bit 4 of byte 0.
        BYTE* row = targetBits + size_t(y) * size_t(targetStride);
        if (depth == 8)
            row[x] = BYTE(index);
        else if (depth == 4)
            row[x / 2] |= BYTE((index & 0x0F) << (x % 2 ? 0 : 4));
        else
            row[x / 8] |= BYTE((index & 1) << (7 - x % 8));
    });

    // The palette is handed over after the pixel loop, which may still change one entry.
    if (!target.SetPaletteRGB(entries, &m_palette[0][0]))
        return FALSE;
    picture.MoveFrom(target);
    return TRUE;
}

int QuantizeImageColors(CImageImpl& picture, const COLORREF* colorOption, int threshold,
                        BOOL reserveSystemColors) {
    if (picture.GetBitCount() < 16 || !picture.GetBits())
        return -1;
    MedianCutQuant quantizer;
    if (!quantizer.Init(reserveSystemColors))
        return -1;
    int32_t color = colorOption ? int32_t(*colorOption) : -1;
    // May set the colour to -1 when no pixel has it, which switches off both the transparent entry
    // and the exact colour.
    int total = quantizer.BuildHistogram(picture, color);
    quantizer.Split(total);
    quantizer.ComputeColors();
    quantizer.BuildInverseMap();
    quantizer.ScaleColors();
    if (reserveSystemColors && quantizer.GetReservedCount() == kReservedSystemColors)
        quantizer.SetSystemColors();
    int transparentIndex = -1;
    if (color != -1 && threshold != kNoTransparencyThreshold) {
        transparentIndex = quantizer.FindColorIndex(color);
        if (transparentIndex >= kQuantizerMaxColors)
            transparentIndex = -1;
    }
    if (!quantizer.MapToPalette(picture, color, transparentIndex, threshold))
        return -1;
    return transparentIndex;
}
