// Colour and transparency adjustments over every pixel. Each channel's
// result depends on that channel's byte alone, so the loops look the results
// up in tables of 256 entries made once per call.
#include "imaging/QELDib.h"

#include <algorithm>
#include <array>

namespace {

using ByteTable = std::array<BYTE, 256>;

// The channels of a colour argument in pixel order: blue, green, red, top byte.
std::array<int, 4> PixelChannels(COLORREF colour) {
    uint32_t word = CQELDib::ColorToPixel(colour);
    return {int(word & 0xFF), int((word >> 8) & 0xFF), int((word >> 16) & 0xFF), int(word >> 24)};
}

template <typename Formula> ByteTable MakeTable(Formula formula) {
    ByteTable table;
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = BYTE(std::clamp(formula(v), 0, 255));
    return table;
}

// Runs the four tables over every pixel.
void ApplyTables(BYTE* bits, size_t count, const ByteTable& blue, const ByteTable& green,
                 const ByteTable& red, const ByteTable* transparency) {
    BYTE* end = bits + count * CQELDib::kBytesPerPixel;
    for (BYTE* pixel = bits; pixel != end; pixel += CQELDib::kBytesPerPixel) {
        pixel[0] = blue[pixel[0]];
        pixel[1] = green[pixel[1]];
        pixel[2] = red[pixel[2]];
        if (transparency)
            pixel[3] = (*transparency)[pixel[3]];
    }
}

} // namespace

void CQELDib::AdjustColors(COLORREF offset, COLORREF gain, int addedTransparency) {
    if (!m_bits)
        return;
    std::array<int, 4> a = PixelChannels(offset);
    std::array<int, 4> g = PixelChannels(gain);
    // An offset byte of 127 and a gain byte of 129 leave a channel as it is.
    ByteTable channel[3];
    for (int k = 0; k < 3; ++k) {
        int channelOffset = 2 * a[size_t(k)] - 254;
        int channelGain = g[size_t(k)] + 127;
        channel[k] = MakeTable([&](int v) { return ((v * channelGain) >> 8) + channelOffset; });
    }
    // Beyond +-256 the clamps give the same bytes; the bound keeps the sum in
    // range.
    int added = std::clamp(addedTransparency, -256, 256);
    int factor = std::clamp(256 - added, 0, 256);
    ByteTable transparency = MakeTable([&](int t) { return ((t * factor) >> 8) + added; });
    ApplyTables(m_bits, PixelCount(), channel[0], channel[1], channel[2], &transparency);
}

void CQELDib::AdjustColorsShared(COLORREF offset, COLORREF gain) {
    if (!m_bits)
        return;
    std::array<int, 4> a = PixelChannels(offset);
    std::array<int, 4> g = PixelChannels(gain);
    ByteTable channel[3];
    for (int k = 0; k < 3; ++k) {
        int channelOffset = a[size_t(k)] + a[3] - 254;
        int channelGain = g[size_t(k)] + g[3];
        channel[k] = MakeTable([&](int v) { return ((v * channelGain) >> 8) + channelOffset; });
    }
    ApplyTables(m_bits, PixelCount(), channel[0], channel[1], channel[2], nullptr);
}

void CQELDib::MakeColorTransparent(COLORREF key) {
    if (!m_bits)
        return;
    std::array<int, 4> k = PixelChannels(key);
    int tolerance = k[3];
    int low[3];
    int high[3];
    for (int c = 0; c < 3; ++c) {
        low[c] = std::max(0, k[size_t(c)] - tolerance);
        high[c] = std::min(255, k[size_t(c)] + tolerance);
    }
    BYTE* end = m_bits + PixelCount() * kBytesPerPixel;
    for (BYTE* pixel = m_bits; pixel != end; pixel += kBytesPerPixel) {
        if (pixel[0] >= low[0] && pixel[0] <= high[0] && pixel[1] >= low[1] &&
            pixel[1] <= high[1] && pixel[2] >= low[2] && pixel[2] <= high[2])
            pixel[3] = 255;
    }
}

void CQELDib::MapLuminanceToTransparency(DWORD weights) {
    if (!m_bits)
        return;
    int redWeight = int(weights & 0xFF);
    int greenWeight = int((weights >> 8) & 0xFF);
    int blueWeight = int((weights >> 16) & 0xFF);
    int base = int(weights >> 24);
    std::array<int, 256> red;
    std::array<int, 256> green;
    std::array<int, 256> blue;
    for (int v = 0; v < 256; ++v) {
        red[size_t(v)] = std::min(255, (v * redWeight) >> 8);
        green[size_t(v)] = std::min(255, (v * greenWeight) >> 8);
        blue[size_t(v)] = std::min(255, (v * blueWeight) >> 8);
    }
    BYTE* end = m_bits + PixelCount() * kBytesPerPixel;
    for (BYTE* pixel = m_bits; pixel != end; pixel += kBytesPerPixel) {
        int value = base + red[pixel[2]] + green[pixel[1]] + blue[pixel[0]];
        pixel[3] |= BYTE(std::min(255, value));
    }
}
