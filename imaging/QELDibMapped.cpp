// Transfers of one raster into another through the current matrix: for every
// pixel of this raster, the source pixel that lands there is found with a
// nearest-pixel or a bilinear sampler and combined with it. The renderer
// places an object drawn unrotated at its own scale onto the device pixels
// under it this way.
#include "imaging/QELDib.h"

#include <algorithm>

namespace {

constexpr int kChannels = CQELDib::kBytesPerPixel;
constexpr int kTransparent = 255;

struct Sample {
    int blue;
    int green;
    int red;
    int transparency;
};

// A view scale of 0 (possible in a damaged project) has no inverse: no
// device position maps back into the model, so nothing is transferred.
bool ViewMappingInvertible() {
    return CQELMain::s_viewScaleX != 0 && CQELMain::s_viewScaleY != 0;
}

// Pushes the matrix that takes a position of the destination raster into
// the source raster, and pops it however the transfer ends.
class MappingScope {
public:
    MappingScope(const CQELDib& source, bool fullMapping) {
        CQELMain::PushInverse();
        if (!fullMapping)
            return;
        // Device positions are brought back from the view mapping into model
        // coordinates first, then the source origin moves them into the raster.
        CQELMain::Scale(1 / CQELMain::s_viewScaleX, 1 / CQELMain::s_viewScaleY);
        CQELMain::Translate(-CQELMain::s_viewOffsetX, -CQELMain::s_viewOffsetY);
        CQELMain::Offset(source.GetOriginX(), source.GetOriginY());
    }
    ~MappingScope() { CQELMain::PopTransform(); }
    MappingScope(const MappingScope&) = delete;
    MappingScope& operator=(const MappingScope&) = delete;
};

// Walks this raster in memory order; `combine` gets the destination pixel
// and the source pixel that truncation of the mapped position selects.
// Positions are tested as doubles before they become integers, so that
// positions far outside (or not numbers at all) are simply skipped.
template <class Combine>
void WalkNearest(CQELDib& destination, const CQELDib& source, bool fullMapping, Combine combine) {
    if (!destination.HasPixels())
        return;
    if (fullMapping && !ViewMappingInvertible())
        return;
    MappingScope scope(source, fullMapping);
    const BYTE* from = source.GetBits();
    if (!from)
        return;
    const CQELMatrix m = CQELMain::GetTopMatrix();
    const int sourceWidth = source.GetWidth();
    const int sourceHeight = source.GetHeight();
    const int width = destination.GetWidth();
    const int height = destination.GetHeight();
    BYTE* pixel = destination.GetBits();
    for (int j = 0; j < height; ++j) {
        const double y = double(destination.GetOriginY()) + j;
        for (int i = 0; i < width; ++i, pixel += kChannels) {
            const double x = double(destination.GetOriginX()) + i;
            const double u = m.a * x + m.c * y + m.tx;
            const double v = m.b * x + m.d * y + m.ty;
            // trunc(u) lies in 0 .. width - 1 exactly when -1 < u < width.
            if (!(u > -1 && u < sourceWidth && v > -1 && v < sourceHeight))
                continue;
            const size_t column = size_t(int(u));
            const size_t row = size_t(int(v));
            combine(pixel, from + (row * size_t(sourceWidth) + column) * kChannels);
        }
    }
}

// As WalkNearest with the bilinear sampler: rows are taken one further, and
// each touched pixel gets the weighted mean of its four source neighbours,
// neighbours outside the source counting as this pixel's colour, fully
// transparent.
template <class Combine>
void WalkBilinear(CQELDib& destination, const CQELDib& source, bool fullMapping, Combine combine) {
    if (!destination.HasPixels())
        return;
    if (fullMapping && !ViewMappingInvertible())
        return;
    MappingScope scope(source, fullMapping);
    const BYTE* from = source.GetBits();
    if (!from)
        return;
    const CQELMatrix m = CQELMain::GetTopMatrix();
    const int sourceWidth = source.GetWidth();
    const int sourceHeight = source.GetHeight();
    const int width = destination.GetWidth();
    const int height = destination.GetHeight();
    BYTE* pixel = destination.GetBits();
    for (int j = 0; j < height; ++j) {
        const double y = double(destination.GetOriginY()) + 1 + j;
        for (int i = 0; i < width; ++i, pixel += kChannels) {
            const double x = double(destination.GetOriginX()) + i;
            const double u = m.a * x + m.c * y + m.tx;
            const double v = m.b * x + m.d * y + m.ty;
            if (!(u > -1 && u < sourceWidth && v > -1 && v < sourceHeight))
                continue;
            // Above -1, truncating u + 1 rounds down.
            const int e = int(u + 1) - 1;
            const int g = int(v + 1) - 1;
            const double fu = u - e;
            const double fv = v - g;
            const double weights[4] = {(1 - fu) * (1 - fv), fu * (1 - fv), (1 - fu) * fv, fu * fv};
            const int columns[4] = {e, e + 1, e, e + 1};
            const int rows[4] = {g, g, g + 1, g + 1};
            double sums[kChannels] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const bool inside = columns[k] >= 0 && columns[k] < sourceWidth && rows[k] >= 0 &&
                                    rows[k] < sourceHeight;
                if (inside) {
                    const BYTE* neighbour =
                        from +
                        (size_t(rows[k]) * size_t(sourceWidth) + size_t(columns[k])) * kChannels;
                    for (int c = 0; c < kChannels; ++c)
                        sums[c] += weights[k] * neighbour[c];
                } else {
                    for (int c = 0; c < 3; ++c)
                        sums[c] += weights[k] * pixel[c];
                    sums[3] += weights[k] * kTransparent;
                }
            }
            combine(pixel, Sample{int(sums[0]), int(sums[1]), int(sums[2]), int(sums[3])});
        }
    }
}

int FadeWeight(int fade) {
    // A negative fade would push the bytes out of range.
    return std::clamp(fade, -1, 255) + 1;
}

void CrossFadePixel(BYTE* pixel, const int source[kChannels], int weight) {
    for (int c = 0; c < kChannels; ++c)
        pixel[c] = BYTE(pixel[c] + (((source[c] - pixel[c]) * weight) >> 8));
}

} // namespace

void CQELDib::BlendMapped(const CQELDib& source) {
    WalkNearest(*this, source, true, [](BYTE* pixel, const BYTE* from) {
        const int q = from[3] + 1;
        for (int c = 0; c < 3; ++c)
            pixel[c] = BYTE((from[c] * 256 + (pixel[c] - from[c]) * q) >> 8);
        pixel[3] = BYTE((from[3] * 256 + (pixel[3] - from[3]) * q) >> 8);
    });
}

void CQELDib::CopyMapped(const CQELDib& source) {
    WalkNearest(*this, source, true, [](BYTE* pixel, const BYTE* from) {
        for (int c = 0; c < 3; ++c)
            pixel[c] = BYTE((from[c] * 255 + pixel[c]) >> 8);
        pixel[3] = from[3];
    });
}

void CQELDib::BlendMappedSmooth(const CQELDib& source) {
    WalkBilinear(*this, source, true, [](BYTE* pixel, Sample sample) {
        const int q = std::min(sample.transparency + 1, 256);
        const int colour[3] = {sample.blue, sample.green, sample.red};
        for (int c = 0; c < 3; ++c)
            pixel[c] = BYTE((colour[c] * 256 + (pixel[c] - colour[c]) * q) >> 8);
        pixel[3] = BYTE((q * (pixel[3] + 256 - q)) >> 8);
    });
}

void CQELDib::CopyMappedSmooth(const CQELDib& source) {
    WalkBilinear(*this, source, true, [](BYTE* pixel, Sample sample) {
        const int colour[3] = {sample.blue, sample.green, sample.red};
        for (int c = 0; c < 3; ++c)
            pixel[c] = BYTE((colour[c] * 255 + pixel[c]) >> 8);
        pixel[3] = BYTE(std::min(sample.transparency, 255));
    });
}

void CQELDib::CopyMappedClamped(const CQELDib& source) {
    // The clamping and the row stride use this raster's size, so a source of
    // another size would be read outside its memory.
    if (!m_bits || !CanMerge(source))
        return;
    if (!ViewMappingInvertible())
        return;
    MappingScope scope(source, true);
    const CQELMatrix m = CQELMain::GetTopMatrix();
    auto clampIndex = [](double position, int size) {
        if (!(position > 0))
            return 0;
        if (position >= size - 1)
            return size - 1;
        return int(position);
    };
    BYTE* pixel = m_bits;
    for (int j = 0; j < m_height; ++j) {
        const double y = double(m_originY) + j;
        for (int i = 0; i < m_width; ++i, pixel += kChannels) {
            const double x = double(m_originX) + i;
            const int column = clampIndex(m.a * x + m.c * y + m.tx, m_width);
            const int row = clampIndex(m.b * x + m.d * y + m.ty, m_height);
            const BYTE* from =
                source.m_bits + (size_t(row) * size_t(m_width) + size_t(column)) * kChannels;
            std::copy(from, from + kChannels, pixel);
        }
    }
}

void CQELDib::BlendMappedUnder(const CQELDib& source) {
    WalkNearest(*this, source, false, [](BYTE* pixel, const BYTE* from) {
        const int weight = pixel[3] + 1;
        for (int c = 0; c < 3; ++c)
            pixel[c] = BYTE((from[c] * 256 + (pixel[c] - from[c]) * weight) >> 8);
    });
}

void CQELDib::BlendMappedUnderSmooth(const CQELDib& source) {
    WalkBilinear(*this, source, true, [](BYTE* pixel, Sample sample) {
        const int weight = pixel[3] + 1;
        const int colour[3] = {sample.blue, sample.green, sample.red};
        for (int c = 0; c < 3; ++c)
            pixel[c] = BYTE((colour[c] * 256 + (pixel[c] - colour[c]) * weight) >> 8);
    });
}

void CQELDib::CrossFadeMapped(const CQELDib& source, int fade) {
    const int weight = FadeWeight(fade);
    WalkNearest(*this, source, true, [weight](BYTE* pixel, const BYTE* from) {
        const int values[kChannels] = {from[0], from[1], from[2], from[3]};
        CrossFadePixel(pixel, values, weight);
    });
}

void CQELDib::CrossFadeMappedSmooth(const CQELDib& source, int fade) {
    const int weight = FadeWeight(fade);
    WalkBilinear(*this, source, true, [weight](BYTE* pixel, Sample sample) {
        const int values[kChannels] = {sample.blue, sample.green, sample.red, sample.transparency};
        CrossFadePixel(pixel, values, weight);
    });
}
