// Two-colour gradients written straight into the pixel memory: horizontal,
// vertical (a cylinder with colour B on one row) and radial, and a horizontal
// gradient laid under partly transparent pixels.
#include "imaging/QELDib.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double kPercent = 0.01;
// Beyond these a position or radius lies so far off the raster that every
// weight saturates; keeping them here keeps the squares inside 64 bits.
constexpr int64_t kFarAway = int64_t(1) << 30;
// The radial gradient looks its weights up by distance while the table stays
// this small.
constexpr int64_t kMaxDistanceTable = int64_t(1) << 20;
constexpr int64_t kMaxUnderWeight = int64_t(1) << 16;

// trunc(value) for a value that may lie outside every sensible range.
int64_t TruncClamped(double value) {
    if (std::isnan(value))
        return 0;
    return int64_t(std::clamp(value, double(-kFarAway), double(kFarAway)));
}

// trunc(numerator * 0.01): the integer product first, then the double.
int64_t PercentOf(int64_t numerator) {
    return TruncClamped(double(numerator) * kPercent);
}

struct Channels {
    int value[4]; // blue, green, red, transparency
};

Channels ChannelsOf(COLORREF colour) {
    uint32_t word = CQELDib::ColorToPixel(colour);
    return {{int(word & 0xFF), int((word >> 8) & 0xFF), int((word >> 16) & 0xFF), int(word >> 24)}};
}

uint32_t WordOf(const int value[4]) {
    return uint32_t(BYTE(value[0])) | uint32_t(BYTE(value[1])) << 8 |
           uint32_t(BYTE(value[2])) << 16 | uint32_t(BYTE(value[3])) << 24;
}

// (A * w + B * (256 - w)) >> 8 in every channel, the transparency byte too.
uint32_t Mix(const Channels& a, const Channels& b, int64_t weight) {
    int value[4];
    for (int k = 0; k < 4; ++k)
        value[k] = int((a.value[k] * weight + b.value[k] * (256 - weight)) >> 8);
    return WordOf(value);
}

void FillRow(uint32_t* row, int width, uint32_t word) {
    std::fill(row, row + width, word);
}

} // namespace

void CQELDib::FillGradientHorizontal(COLORREF colourA, COLORREF colourB, int p1, int, int, int) {
    if (!m_bits)
        return;
    Channels a = ChannelsOf(colourA);
    Channels b = ChannelsOf(colourB);
    int64_t start = 256 * PercentOf(-(int64_t(m_width) * p1));
    auto* first = reinterpret_cast<uint32_t*>(m_bits);
    int64_t previous = -1;
    uint32_t word = 0;
    for (int x = 0; x < m_width; ++x) {
        int64_t weight = std::clamp<int64_t>((start + 256 * int64_t(x)) / m_width, 0, 255);
        // The colour changes only where the integer weight does.
        if (weight != previous)
            word = Mix(a, b, weight);
        previous = weight;
        first[x] = word;
    }
    size_t rowBytes = size_t(m_width) * kBytesPerPixel;
    for (int y = 1; y < m_height; ++y)
        std::memcpy(m_bits + size_t(y) * rowBytes, first, rowBytes);
}

void CQELDib::FillGradientVertical(COLORREF colourA, COLORREF colourB, int, int p2, int, int) {
    if (!m_bits)
        return;
    Channels a = ChannelsOf(colourA);
    Channels b = ChannelsOf(colourB);
    // Colour B lies on memory row `centre`, colour A at both edges; the
    // weight is not clamped and reaches 256 on the first row only.
    int64_t centre = PercentOf((50 - int64_t(p2)) * m_height);
    auto* pixels = reinterpret_cast<uint32_t*>(m_bits);
    for (int row = 0; row < m_height; ++row) {
        int64_t i = row - centre;
        int64_t weight = i < 0 ? -((256 * i) / centre) : (256 * i) / (m_height - centre);
        FillRow(pixels + size_t(row) * size_t(m_width), m_width, Mix(a, b, weight));
    }
}

void CQELDib::FillGradientCylinderAxis(COLORREF colourA, COLORREF colourB, int x1, int y1, int x2,
                                       int y2) {
    if (!m_bits)
        return;
    const Channels a = ChannelsOf(colourA);
    const Channels b = ChannelsOf(colourB);
    const double startX = x1 * kPercent;
    const double startY = y1 * kPercent;
    const double axisX = (x2 - x1) * kPercent;
    const double axisY = (y2 - y1) * kPercent;
    const double length = axisX * axisX + axisY * axisY;
    auto* pixels = reinterpret_cast<uint32_t*>(m_bits);
    for (int row = 0; row < m_height; ++row) {
        // Memory rows run bottom-up; the axis is measured from the top.
        const double v = (m_height - 1 - row + 0.5) / m_height - startY;
        uint32_t* line = pixels + size_t(row) * size_t(m_width);
        for (int x = 0; x < m_width; ++x) {
            const double u = (x + 0.5) / m_width - startX;
            const double t =
                length > 0 ? std::clamp((u * axisX + v * axisY) / length, 0.0, 1.0) : 0;
            // Colour A's weight: 256 at the ends, 0 half way.
            const int64_t weight = int64_t(std::lround(256 * std::fabs(1 - 2 * t)));
            line[x] = Mix(a, b, weight);
        }
    }
}

void CQELDib::FillGradientRadial(COLORREF colourA, COLORREF colourB, int p1, int p2, int p3,
                                 int p4) {
    if (!m_bits)
        return;
    const int width = m_width;
    const int height = m_height;
    int64_t centreX = PercentOf((int64_t(p1) + 50) * width);
    int64_t centreY = PercentOf((50 - int64_t(p2)) * height);
    // The percentages of the radius are rounded to single precision; the
    // +5 keeps it above 0 when both points coincide.
    auto fraction = [](int64_t percent) { return double(float(double(percent) / 100.0)); };
    int64_t radiusX = TruncClamped(fraction(std::abs(int64_t(p1) - p3) + 5) * width);
    int64_t radiusY = TruncClamped(fraction(std::abs(int64_t(p2) - p4) + 5) * height);
    int64_t radius =
        int64_t(std::sqrt(double(radiusX) * double(radiusX) + double(radiusY) * double(radiusY)));
    if (radius < 1)
        radius = 1;

    // One colour per weight. The transparency byte's weights sum to 255
    // where the colours' sum to 256, so a transparency of 255 comes out as 254.
    Channels a = ChannelsOf(colourA);
    Channels b = ChannelsOf(colourB);
    std::array<uint32_t, 256> colours;
    for (int o = 0; o < 256; ++o) {
        int value[4];
        for (int k = 0; k < 3; ++k)
            value[k] = std::min(255, (a.value[k] * (256 - o) + b.value[k] * o) >> 8);
        value[3] = std::min(255, (a.value[3] * (255 - o) + b.value[3] * o) >> 8);
        colours[size_t(o)] = WordOf(value);
    }

    // From distance `saturated` on the weight is 255: floor(d * 256 / R) >= 255
    // exactly when d >= ceil(255 R / 256), that is when d * d reaches
    // saturated squared.
    int64_t saturated = (255 * radius + 255) / 256;
    int64_t saturatedSquare = saturated * saturated;
    const bool useTable = saturated <= kMaxDistanceTable;
    std::vector<BYTE> weightOfDistance;
    if (useTable) {
        weightOfDistance.resize(size_t(saturated));
        for (int64_t d = 0; d < saturated; ++d)
            weightOfDistance[size_t(d)] = BYTE(std::min<int64_t>(255, d * 256 / radius));
    }

    auto* pixels = reinterpret_cast<uint32_t*>(m_bits);
    for (int row = 0; row < height; ++row) {
        int64_t i = row - centreY;
        int64_t rowSquare = i * i;
        uint32_t* out = pixels + size_t(row) * size_t(width);
        int64_t j = -centreX;
        for (int column = 0; column < width; ++column, ++j) {
            int64_t square = rowSquare + j * j;
            if (square >= saturatedSquare) {
                out[column] = colours[255];
                continue;
            }
            int64_t distance = int64_t(std::sqrt(double(square)));
            int weight = useTable ? weightOfDistance[size_t(distance)]
                                  : int(std::min<int64_t>(255, distance * 256 / radius));
            out[column] = colours[size_t(weight)];
        }
    }
}

void CQELDib::FillGradientUnder(COLORREF colourA, COLORREF colourB, int offset) {
    if (!m_bits)
        return;
    int64_t span = m_width + PercentOf(int64_t(offset) * m_width);
    // A span of 0 or less has no gradient to lay under.
    if (span <= 0)
        return;
    Channels a = ChannelsOf(colourA);
    Channels b = ChannelsOf(colourB);
    std::vector<Channels> gradient(static_cast<size_t>(m_width));
    for (int x = 0; x < m_width; ++x) {
        // Weights run past 256 for negative offsets; the cap only keeps far-off
        // ones inside the integer range.
        int64_t weight = std::min<int64_t>(std::max<int64_t>(0, int64_t(x) - offset) * 256 / span,
                                           kMaxUnderWeight);
        for (int k = 0; k < 4; ++k)
            gradient[size_t(x)].value[k] =
                int((a.value[k] * weight + b.value[k] * (256 - weight)) >> 8);
    }
    BYTE* pixel = m_bits;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x, pixel += kBytesPerPixel) {
            int t = pixel[3];
            const int* g = gradient[size_t(x)].value;
            for (int k = 0; k < 4; ++k)
                pixel[k] = BYTE(std::clamp((pixel[k] * (t + 1) + g[k] * (256 - t)) >> 8, 0, 255));
        }
    }
}
